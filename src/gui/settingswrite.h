#pragma once

#include <string>

#include "ini/inifile.h"

// Settings writes whose failure the user is told of: the settings are then lost at the next
// start, so the file that refused them is named.
namespace planorix {

// Writes the batch in one rewrite; false, after a stop box naming the file, when it failed.
bool writeSettings(const TIni& ini, const IniBatch& batch);

// The stop box of a settings write to `iniPath` that failed.
void settingsNotWritten(const std::string& iniPath);

}  // namespace planorix
