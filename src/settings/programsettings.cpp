/*
 * Copies each setting listed in kProgramSettings between the program INI and AppData, one loop per
 * direction. std::visit on the entry's member-pointer variant picks the lambda for the member's
 * type, so adding a setting of an existing type needs no change here.
 */
#include "settings/programsettings.h"

namespace planorix {
namespace {

// Merges the lambdas into one visitor with a call operator for each member-pointer type.
template <class... Ts>
struct Overloaded : Ts... {
    using Ts::operator()...;
};

}  // namespace

void readProgramSettings(const TIni& ini, AppData& appData) {
    for (const ProgramSetting& s : kProgramSettings) {
        std::visit(
            Overloaded{
                [&](long AppData::*m) { appData.*m = ini.GetEntry(s.section, s.key, appData.*m); },
                [&](bool AppData::*m) {
                    // The stored text must equal "1" exactly; any other value, such as "true",
                    // reads as false.
                    appData.*m = ini.GetEntry(s.section, s.key, appData.*m ? "1" : "0") == "1";
                },
                [&](std::string AppData::*m) { appData.*m = ini.GetEntry(s.section, s.key, appData.*m); },
            },
            s.member);
    }
}

void addProgramSettings(IniBatch& keys, const AppData& appData) {
    for (const ProgramSetting& s : kProgramSettings) {
        std::visit(
            Overloaded{
                [&](long AppData::*m) { keys.set(s.section, s.key, appData.*m); },
                [&](bool AppData::*m) { keys.set(s.section, s.key, appData.*m ? "1" : "0"); },
                [&](std::string AppData::*m) { keys.set(s.section, s.key, std::string_view(appData.*m)); },
            },
            s.member);
    }
}

}  // namespace planorix
