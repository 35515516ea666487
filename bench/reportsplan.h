#pragma once

#include <random>
#include <string>
#include <vector>

#include "calendar/calendartables.h"
#include "calendar/memolines.h"
#include "settings/appdata.h"

// The plan of the calendar and report benchmarks: employees in eight states, each with
// entries of six types at random over a span of days.
namespace planorix::bench {

inline const std::vector<EntryType> kTypes = {
    {"U", "Urlaub", 0, 65535, true, 8},         {"H", "Halber Urlaubstag", 0, 8454143, true, 4},
    {"K", "Krank", 255, 16777215, false, 8},    {"S", "Schulung", 16777215, 32768, false, 8},
    {"D", "Dienstreise", 0, 16744448, false, 8}, {"F", "Freizeitausgleich", 0, 12632256, false, 8},
};

// Entries start on one of `spanDays` days from `start` and last 1 to 10 days.
inline std::vector<testing::Employee> staff(int employees, int entriesEach, Date start,
                                            int spanDays,
                                            const std::vector<Entitlement>& urlaub) {
    std::mt19937 random(2026);
    std::vector<testing::Employee> all;
    for (int i = 0; i < employees; ++i) {
        testing::Employee e("Name" + std::to_string(i), "Vorname", std::to_string(i),
                            "Abteilung " + std::to_string(i % 12),
                            std::string(AppData::aBundeslaender[1 + i % 8]));
        std::vector<Entry> entries;
        for (int j = 0; j < entriesEach; ++j) {
            const Date from = start + static_cast<long>(random() % unsigned(spanDays));
            entries.push_back({kTypes[random() % kTypes.size()].text, from,
                               from + static_cast<long>(random() % 10)});
        }
        sortEntries(entries);
        e.daten = GetEintraege(entries);
        e.urlaub = GetUrlaub(urlaub);
        all.push_back(std::move(e));
    }
    return all;
}

// Writes the plan, the entry types and a holiday table into `dir`.
inline void writeBenchPlan(const TempDir& dir, const std::vector<testing::Employee>& employees) {
    testing::writePlan(dir.file("plan.dbf"), employees);
    testing::writeEntryTypes(dir.file("Eintraege.dbf"), kTypes);
    testing::writeHolidays(dir.file("Feiertage.dbf"), 19,
                           [](int id, int k) { return (id + k) % 3 != 0; });
}

}  // namespace planorix::bench
