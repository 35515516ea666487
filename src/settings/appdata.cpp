/*
 * Finds the start folders and loads the shared settings. The program INI is read by its bare name,
 * relative to the current folder, and the per-user INI is read from the user folder. The
 * plan-table folder comes from the per-user INI and the password from the program INI;
 * readProgramSettings fills in the rest from the program INI.
 */
#include "settings/appdata.h"

#include <algorithm>

#include "settings/programsettings.h"
#include "settings/storedpassword.h"
#include "base/kptools.h"

namespace planorix {
namespace {

std::string iniName() { return std::string(kAppTitle) + ".ini"; }

// Stored folder paths may use the Windows separator.
std::string withSlashes(std::string path) {
    std::replace(path.begin(), path.end(), '\\', '/');
    return path;
}

}  // namespace

std::string userFolderFor(const char* xdgConfigHome, const char* home) {
    std::string base;
    // Only an absolute XDG_CONFIG_HOME is used. Otherwise the base is HOME/.config, and with
    // neither set the base stays empty, so the folder becomes "/tafelplan".
    if (xdgConfigHome && xdgConfigHome[0] == '/')
        base = xdgConfigHome;  // relative values are to be ignored
    else if (home && home[0] != '\0')
        base = std::string(home) + "/.config";
    // A single trailing slash is dropped, so "/home/u/.config/" and "/home/u/.config" give the
    // same folder.
    if (!base.empty() && base.back() == '/')
        base.pop_back();
    return base + "/" + std::string(kAppTitle);
}

StartFolders startFolders(std::string programFolder, const char* xdgConfigHome, const char* home) {
    return {std::move(programFolder), iniName(), userFolderFor(xdgConfigHome, home)};
}

AppData loadAppData(const StartFolders& folders, std::string_view passwordKey) {
    AppData a;
    a.oIni = TIni(folders.programIni);
    a.oIniLocal = TIni(folders.userFolder + "/" + iniName());
    a.cDbfOrdner =
        withSlashes(TRM(a.oIniLocal.GetEntry("Allgemein", "DbfOrdner", folders.programFolder + "m1")));
    // The stored entry is decoded by passwordFromIni with the caller's key.
    a.cPasswort = passwordFromIni(a.oIni.GetEntry("Allgemein", "Passwort", ""), passwordKey);
    readProgramSettings(a.oIni, a);
    return a;
}

}  // namespace planorix
