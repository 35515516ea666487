#pragma once

// A program folder with a plan of realistic size, shared by the calendar benchmarks: entry
// types, departments, company holidays and holidays beneath "m1", the plan "Dateien/Plan".
#include <malloc.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "calendar/calendartables.h"
#include "calendar/memolines.h"
#include "settings/appdata.h"

namespace planorix::bench {

inline constexpr int kEntriesEach = 40;

inline const std::vector<EntryType>& entryTypes() {
    static const std::vector<EntryType> types = {
        {"U", "Urlaub", 0, 65535, true, 8},          {"H", "Halber Urlaubstag", 0, 8454143, true, 4},
        {"K", "Krank", 255, 16777215, false, 8},     {"S", "Schulung", 16777215, 32768, false, 8},
        {"D", "Dienstreise", 0, 16744448, false, 8}, {"F", "Freizeitausgleich", 0, 12632256, false, 8},
    };
    return types;
}

// Employees in eight states with 40 entries each over the years 2025 to 2027; `sorted` stores
// each memo in the entry list's order, as the program writes it, else in a random order.
inline std::vector<testing::Employee> staff(int employees, bool sorted) {
    std::mt19937 random(2026);
    const Date start(2025, 1, 1);
    std::vector<testing::Employee> list;
    list.reserve(static_cast<std::size_t>(employees));
    for (int i = 0; i < employees; ++i) {
        testing::Employee e("Name" + std::to_string(random() % 100000), "Vorname",
                            std::to_string(i), "Abteilung " + std::to_string(i % 12),
                            std::string(AppData::aBundeslaender[1 + i % 8]));
        std::vector<Entry> entries;
        for (int j = 0; j < kEntriesEach; ++j) {
            const Date from = start + static_cast<long>(random() % 1090);
            entries.push_back({entryTypes()[random() % entryTypes().size()].text, from,
                               from + static_cast<long>(random() % 10)});
        }
        if (sorted)
            sortEntries(entries);
        e.daten = GetEintraege(entries);
        e.urlaub = GetUrlaub({{2025, 30}, {2026, 30}, {2027, 28}});
        list.push_back(std::move(e));
    }
    return list;
}

struct ProgramFolder {
    ProgramFolder(int employees, bool sorted) : employees(employees) {
        std::filesystem::create_directories(dir.path() / "m1");
        std::filesystem::create_directories(dir.path() / "Dateien");
        testing::writeEntryTypes(m1("Eintraege.dbf"), entryTypes());
        testing::writeDepartments(m1("Abteilungen.dbf"), {});
        testing::writePeriods(m1("Betriebsurlaub.dbf"), {});
        testing::writeHolidays(m1("Feiertage.dbf"), 19,
                               [](int id, int k) { return (id + k) % 3 != 0; });
        testing::writePlan(planTable(), staff(employees, sorted));
    }
    std::string root() const { return dir.path().string() + "/"; }
    std::string m1(const std::string& name) const { return root() + "m1/" + name; }
    std::string planTable() const { return root() + "Dateien/Plan.dbf"; }
    std::string planMemo() const { return root() + "Dateien/Plan.fpt"; }

    TempDir dir;
    int employees = 0;
};

// One folder per size and memo order, made once per run.
inline ProgramFolder& folder(int employees, bool sorted = true) {
    static std::map<std::pair<int, bool>, std::unique_ptr<ProgramFolder>> folders;
    auto& slot = folders[{employees, sorted}];
    if (!slot)
        slot = std::make_unique<ProgramFolder>(employees, sorted);
    return *slot;
}

// Bytes the heap hands out now.
inline std::size_t heapInUse() {
    malloc_trim(0);
    return mallinfo2().uordblks;
}

}  // namespace planorix::bench
