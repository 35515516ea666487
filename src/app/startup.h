#pragma once

#include <memory>

#include "settings/appdata.h"

namespace planorix {

class TForm1;

// The start actions: per-user folder, settings, access dialog, main window (created and shown).
// Null when the access dialog was closed without a choice: the program then ends at once.
std::unique_ptr<TForm1> STARTAKTIONEN(AppData& appData, const StartFolders& folders);

// The program entry: application object, start actions, message loop.
int MAIN(int argc, char** argv);

}  // namespace planorix
