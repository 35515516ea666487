#pragma once

#include <random>
#include <string>
#include <vector>

#include "base/kptools.h"
#include "base/win1252.h"
#include "plan/memolines.h"
#include "settings/appdata.h"
#include "store/schemas.h"
#include "support/calendartables.h"

// Generated plans as users' files hold them: unsorted memos, soft breaks, tabs, short lines,
// unknown and duplicate types, empty dates and entries far from the shown days.
namespace planorix::testing {

inline const std::vector<EntryType> kGeneratedTypes = {
    {"U", "Urlaub", 0, 65535, true, 8},
    {"K", "Krank", 255, 16777215, false, 8},
    {"H", "Halber Urlaubstag", 0, 8454143, true, 4},
    {"X", "Urlaub", 1, 2, false, 8},  // a second "Urlaub": the first one counts
    {"", "Leer", 3, 4, false, 0},
    {"F1", "Fortbildung extern lang", 5, 6, false, 8},
    {"F2", "Fortbildung extern langsam", 7, 8, true, 8},  // same 20-byte key as F1
};
// Type texts the memos use: known ones, blanks around, another case, unknown.
inline const std::vector<std::string> kMemoTypes = {"Urlaub",
                                                    "Krank",
                                                    "Halber Urlaubstag",
                                                    " Urlaub ",
                                                    "urlaub",
                                                    "Unbekannt",
                                                    "Leer",
                                                    "Fortbildung extern lang",
                                                    "Fortbildung extern langsam"};

// The entries as a plain reading of the memo gives them: the general line reader, then a
// stable sort by the entry key.
inline std::vector<Entry> referenceEntries(const std::string& memo) {
    std::vector<Entry> entries;
    for (const std::string& line : memoLines(memo)) {
        const auto f = memoFields(line);
        if (f.size() >= 3)
            entries.push_back({TRM(f[0]), Date::fromText(f[1]), Date::fromText(f[2])});
    }
    std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
        return lessBytes(entrySortKey(a), entrySortKey(b));
    });
    return entries;
}

inline std::string dateText(std::mt19937& random, Date around) {
    if (random() % 25 == 0)
        return "  .  .    ";
    return (around + long(random() % 500) - 250).toText();
}

// A memo line as users' files hold them, now and then with a soft break, a tab or a field short.
inline std::string memoLine(std::mt19937& random, Date around) {
    const std::string& type = kMemoTypes[random() % kMemoTypes.size()];
    const std::string from = dateText(random, around);
    const std::string to =
        random() % 8 == 0
            ? dateText(random, around)
            : (Date::fromText(from).empty() ? from : (Date::fromText(from) + long(random() % 12)).toText());
    std::string line = type + "|" + from + "|" + to;
    switch (random() % 14) {
    case 0: line.insert(random() % line.size(), "\x8d\n"); break;
    case 1: line.insert(random() % type.size(), "\t"); break;
    case 2: line = type + "|" + from; break;
    case 3: line += "|Notiz"; break;
    default: break;
    }
    return line + "\r\n";
}

inline std::vector<Employee> generatedStaff(unsigned seed, int count, Date around) {
    std::mt19937 random(seed);
    const std::vector<std::string> lastNames = {"Meier", "meier", "\xd6zer", "van Dyk", "Zander", " Abel "};
    std::vector<Employee> staff;
    for (int i = 0; i < count; ++i) {
        const int state = int(random() % (kFederalStateCount + 2));  // past the last: unknown
        Employee e(lastNames[random() % lastNames.size()], random() % 4 ? "Anna" : "", std::to_string(i),
                   random() % 3 ? "Abteilung " + std::to_string(random() % 4) : "",
                   state <= kFederalStateCount ? std::string(AppData::aBundeslaender[std::size_t(state)])
                                               : "Atlantis");
        e.inaktiv = random() % 6 == 0;
        for (bool& w : e.works)
            w = random() % 4 != 0;
        const int lines = int(random() % 20 == 0 ? 90 : random() % 30);  // now and then a long list
        for (int j = 0; j < lines; ++j)
            e.daten += memoLine(random, around);
        if (random() % 2) {  // stored in the list's order, as the program writes
            e.daten = GetEintraege(referenceEntries(e.daten));
        } else if (random() % 5 == 0 && !e.daten.empty()) {
            e.daten.resize(e.daten.size() - 2);  // a last line without CR LF
        }
        // Entitlements for most, now and then not by year; from the number, so that the random
        // draws stay as they were.
        if (i % 4 == 1)
            e.urlaub = "2027|  28\r\n2026|  30\r\n";
        else if (i % 4 != 0)
            e.urlaub = GetUrlaub({{2026, 20.0 + i % 11}, {2027, 30}});
        staff.push_back(std::move(e));
    }
    return staff;
}

}  // namespace planorix::testing
