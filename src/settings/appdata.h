#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "store/records.h"
#include "ini/inifile.h"
#include "store/schemas.h"
#include "base/win1252.h"

namespace planorix {

// The shared settings of the run. Members in the order in which the start fills them.
struct AppData {
    TIni oIni;  // the program INI
    TIni oIniLocal;  // the per-user INI
    std::string cDbfOrdner;  // folder of the start-up upgrade of the master tables
    std::string cDateiOrdner = "Dateien";  // plan folder, relative to the current folder
    std::string cPasswort;  // edit-mode password in clear text; blank = none
    long nClrPaneSamstag = 15790320;  // colour numbers 0x00BBGGRR
    long nClrPaneSonntag = 15527148;
    long nClrPaneHeute = 14024661;
    long nClrPaneFeiertag = 14145535;
    long nClrPaneBetriebsurlaub = 16773360;
    std::string cDefaultBundesland;  // federal state preset for new employees
    bool lUseColDevider = false;  // vertical column dividers in the calendar grid
    bool lEingeschraenkt = false;  // read-only mode
    std::vector<EntryType> aEintraege;
    std::vector<std::string> aEintraege2;  // entry type names
    std::vector<std::string> aAbteilungen;  // department names after a leading ""
    std::vector<Period> aBetriebsurlaub;  // company holiday periods

    // Position k + 1 stands for the holiday table's field BLANDk. Windows-1252.
    static constexpr std::array<std::string_view, 17> aBundeslaender = {
        "",
        "Baden-W\xFCrttemberg",
        "Bayern",
        "Berlin",
        "Brandenburg",
        "Bremen",
        "Hamburg",
        "Hessen",
        "Mecklenburg-Vorpommern",
        "Niedersachsen",
        "Nordrhein-Westfalen",
        "Rheinland-Pfalz",
        "Saarland",
        "Sachsen",
        "Sachsen-Anhalt",
        "Schleswig-Holstein",
        "Th\xFCringen",
    };

    FieldList aDateiStuktur;  // the plan record layout, added by the structure upgrade
};

inline constexpr std::string_view kAppTitle = "tafelplan";

// Where the start looks for its files.
struct StartFolders {
    std::string programFolder;  // the executable's folder, ending with "/"
    std::string programIni;  // "tafelplan.ini" in the current folder
    std::string userFolder;  // the per-user folder
};

// The per-user folder: "tafelplan" in $XDG_CONFIG_HOME, else in ~/.config, else at the root.
std::string userFolderFor(const char* xdgConfigHome, const char* home);
StartFolders startFolders(std::string programFolder, const char* xdgConfigHome, const char* home);

// Members 1 to 33 from the program INI and the per-user INI, with their defaults.
AppData loadAppData(const StartFolders& folders, std::string_view passwordKey);

// A password is set when it holds anything but blanks, tabs, CR and LF.
inline bool hasPassword(const AppData& appData) { return !isBlank(appData.cPasswort); }

}  // namespace planorix
