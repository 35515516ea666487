#pragma once

#include <array>
#include <string>
#include <string_view>
#include <variant>

#include "ini/inifile.h"
#include "settings/appdata.h"

namespace planorix {

// A setting of the program INI held in AppData. Its default is the member's value in a fresh
// AppData; numbers are stored as decimal, switches as "1"/"0".
struct ProgramSetting {
    std::string_view section;
    std::string_view key;
    std::variant<long AppData::*, bool AppData::*, std::string AppData::*> member;
};

// The program INI's settings in the order they are written; adding one is one line here.
inline constexpr std::array<ProgramSetting, 7> kProgramSettings = {{
    {"Farben", "Samstag", &AppData::nClrPaneSamstag},
    {"Farben", "Sonntag", &AppData::nClrPaneSonntag},
    {"Farben", "Heute", &AppData::nClrPaneHeute},
    {"Farben", "Feiertag", &AppData::nClrPaneFeiertag},
    {"Farben", "Betriebsurlaub", &AppData::nClrPaneBetriebsurlaub},
    {"Allgemein", "DefaultBundesland", &AppData::cDefaultBundesland},
    {"Allgemein", "UseColDevider", &AppData::lUseColDevider},
}};

// Reads every setting of the table from `ini` into `appData`, the members' values as defaults.
void readProgramSettings(const TIni& ini, AppData& appData);
// Adds every setting of the table with its value in `appData` to `keys`.
void addProgramSettings(IniBatch& keys, const AppData& appData);

}  // namespace planorix
