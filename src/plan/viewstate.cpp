/*
 * Loads and stores the view's check marks as "1" or "0" in the INI section "Allgemein". Each flag
 * is described by a table entry that pairs a ViewState member pointer with its key and its
 * default. The sort and column-name flags go to the plan INI. The entries-only filter and the
 * legend go to the user INI.
 */
#include "plan/viewstate.h"

namespace planorix {
namespace {

constexpr char kSection[] = "Allgemein";

// A flag, its key and its default in the INI.
struct Flag {
    bool ViewState::*member;
    const char* key;
    const char* def;
};

constexpr Flag kPlanFlags[] = {{&ViewState::sortByName, "Sortierung1", "1"},
                               {&ViewState::sortByDepartment, "Sortierung2", "0"},
                               {&ViewState::switchColName1, "SwitchColName1", "0"},
                               {&ViewState::switchColName2, "SwitchColName2", "0"}};
constexpr Flag kOnlyWithEntries = {&ViewState::onlyWithEntries, "NurWennEintrag", "1"};
constexpr Flag kLegend = {&ViewState::showLegend, "ShowLegende", "1"};

void read(const TIni& ini, const Flag& flag, ViewState& view) {
    // Only the exact text "1" turns a flag on, and `def` is passed as the fallback for the key.
    view.*flag.member = ini.GetEntry(kSection, flag.key, flag.def) == "1";
}

void add(IniBatch& keys, const Flag& flag, const ViewState& view) {
    keys.set(kSection, flag.key, view.*flag.member ? "1" : "0");
}

}  // namespace

void readPlanView(const TIni& planIni, ViewState& view) {
    for (const Flag& flag : kPlanFlags)
        read(planIni, flag, view);
}

void addPlanView(IniBatch& keys, const ViewState& view) {
    for (const Flag& flag : kPlanFlags)
        add(keys, flag, view);
}

void readUserView(const TIni& userIni, bool readOnly, ViewState& view) {
    // Outside read-only mode, onlyWithEntries keeps the value it came in with, although
    // addUserView still writes it.
    if (readOnly)
        read(userIni, kOnlyWithEntries, view);
    read(userIni, kLegend, view);
}

void addUserView(IniBatch& keys, const ViewState& view) {
    add(keys, kOnlyWithEntries, view);
    add(keys, kLegend, view);
}

}  // namespace planorix
