/*
 * Writes a batch of settings to an ini file and, when the write fails, shows a stop box that
 * quotes the file's path.
 */
#include "gui/settingswrite.h"

#include "base/messagetext.h"
#include "gui/messagebox.h"
#include "gui/qtext.h"

namespace planorix {

bool writeSettings(const TIni& ini, const IniBatch& batch) {
    const bool written = ini.SetEntries(batch);
    if (!written)
        settingsNotWritten(ini.path());
    return written;
}

// The message is assembled as Windows-1252 text and converted with toQt before it is shown.
void settingsNotWritten(const std::string& iniPath) {
    stopBox(toQt("Die Einstellungen k\xF6nnen nicht in der Datei " + quotedPath(iniPath) +
                 " gespeichert werden."));
}

}  // namespace planorix
