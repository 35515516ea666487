#pragma once

// Plans of realistic size for the calendar and report benchmarks. ProgramFolder is a program
// folder: entry types, departments, company holidays and holidays beneath "m1", the plan
// "Dateien/Plan".
#include <malloc.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "support/calendartables.h"
#include "dbf/enginewaits.h"
#include "plan/memolines.h"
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

// Who the generated plan holds: employees in eight states, each with entries of six types
// starting on one of `spanDays` days from `start` and lasting 1 to 10 days; `sorted` stores
// each memo in the entry list's order, as the program writes it, else in a random order.
struct StaffPlan {
    int employees = 0;
    int entriesEach = kEntriesEach;
    Date start{2025, 1, 1};
    int spanDays = 1090;
    std::vector<Entitlement> urlaub = {{2025, 30}, {2026, 30}, {2027, 28}};
    bool sorted = true;
};

inline std::vector<testing::Employee> staff(const StaffPlan& plan) {
    std::mt19937 random(2026);
    std::vector<testing::Employee> list;
    list.reserve(static_cast<std::size_t>(plan.employees));
    for (int i = 0; i < plan.employees; ++i) {
        testing::Employee e("Name" + std::to_string(random() % 100000), "Vorname", std::to_string(i),
                            "Abteilung " + std::to_string(i % 12),
                            std::string(AppData::aBundeslaender[1 + i % 8]));
        std::vector<Entry> entries;
        for (int j = 0; j < plan.entriesEach; ++j) {
            const Date from = plan.start + static_cast<long>(random() % unsigned(plan.spanDays));
            entries.push_back({entryTypes()[random() % entryTypes().size()].text, from,
                               from + static_cast<long>(random() % 10)});
        }
        if (plan.sorted)
            sortEntries(entries);
        e.daten = GetEintraege(entries);
        e.urlaub = GetUrlaub(plan.urlaub);
        list.push_back(std::move(e));
    }
    return list;
}

// Writes the plan, the entry types and a holiday table side by side into `dir`.
inline void writeBenchPlan(const TempDir& dir, const std::vector<testing::Employee>& employees) {
    testing::writePlan(dir.file("plan.dbf"), employees);
    testing::writeEntryTypes(dir.file("Eintraege.dbf"), entryTypes());
    testing::writeHolidays(dir.file("Feiertage.dbf"), 19, [](int id, int k) { return (id + k) % 3 != 0; });
}

// Where the plans are made: beneath PLANORIX_BENCH_FOLDER when set (a share, a loop-mounted
// file system), else in the temporary folder.
inline std::filesystem::path benchParent() {
    const char* folder = std::getenv("PLANORIX_BENCH_FOLDER");
    return folder != nullptr && *folder != '\0' ? std::filesystem::path(folder)
                                                : std::filesystem::temp_directory_path();
}

struct ProgramFolder {
    ProgramFolder(int employees, bool sorted) : dir(benchParent()), employees(employees) {
        std::filesystem::create_directories(dir.path() / "m1");
        std::filesystem::create_directories(dir.path() / "Dateien");
        testing::writeEntryTypes(m1("Eintraege.dbf"), entryTypes());
        testing::writeDepartments(m1("Abteilungen.dbf"), {});
        testing::writePeriods(m1("Betriebsurlaub.dbf"), {});
        testing::writeHolidays(m1("Feiertage.dbf"), 19, [](int id, int k) { return (id + k) % 3 != 0; });
        testing::writePlan(planTable(), staff({.employees = employees, .sorted = sorted}));
        made = std::chrono::system_clock::now();
    }
    std::string root() const { return dir.path().string() + "/"; }
    std::string m1(const std::string& name) const { return root() + "m1/" + name; }
    std::string planTable() const { return root() + "Dateien/Plan.dbf"; }
    std::string planMemo() const { return root() + "Dateien/Plan.fpt"; }
    // Waits until the files were written longer ago than the change settle: a look at them
    // then vouches, as at a plan nobody wrote just now.
    void settle() const {
        std::this_thread::sleep_until(made + changeSettle() + std::chrono::milliseconds(50));
    }

    TempDir dir;
    int employees = 0;
    std::chrono::system_clock::time_point made;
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
