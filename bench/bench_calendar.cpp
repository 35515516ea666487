// The calendar's row build for 102 visible days beside a plain scan of the same plan table.
#include <benchmark/benchmark.h>

#include <random>

#include "calendar/calendartables.h"
#include "settings/appdata.h"
#include "calendar/daytests.h"
#include "calendar/gridrows.h"
#include "calendar/memolines.h"
#include "dbf/dataset.h"
#include "store/schemas.h"

namespace planorix {
namespace {

using testing::Employee;

constexpr int kEmployees = 1000;
constexpr int kEntriesEach = 40;

const std::vector<EntryType> kTypes = {
    {"U", "Urlaub", 0, 65535, true, 8},         {"H", "Halber Urlaubstag", 0, 8454143, true, 4},
    {"K", "Krank", 255, 16777215, false, 8},    {"S", "Schulung", 16777215, 32768, false, 8},
    {"D", "Dienstreise", 0, 16744448, false, 8}, {"F", "Freizeitausgleich", 0, 12632256, false, 8},
};

// A plan of 1,000 employees in eight states with 40 entries each over the years 2025 to 2027.
struct Plan {
    Plan() {
        std::mt19937 random(2026);
        const Date start(2025, 1, 1);
        std::vector<Employee> staff;
        for (int i = 0; i < kEmployees; ++i) {
            Employee e("Name" + std::to_string(i), "Vorname", std::to_string(i),
                       "Abteilung " + std::to_string(i % 12),
                       std::string(AppData::aBundeslaender[1 + i % 8]));
            std::vector<Entry> entries;
            for (int j = 0; j < kEntriesEach; ++j) {
                const Date from = start + static_cast<long>(random() % 1090);
                entries.push_back({kTypes[random() % kTypes.size()].text, from,
                                   from + static_cast<long>(random() % 10)});
            }
            sortEntries(entries);
            e.daten = GetEintraege(entries);
            e.urlaub = GetUrlaub({{2025, 30}, {2026, 30}, {2027, 28}});
            staff.push_back(std::move(e));
        }
        testing::writePlan(dir.file("plan.dbf"), staff);
        testing::writeEntryTypes(dir.file("Eintraege.dbf"), kTypes);
        testing::writeHolidays(dir.file("Feiertage.dbf"), 19,
                               [](int id, int k) { return (id + k) % 3 != 0; });
    }
    TempDir dir;
};

Plan& plan() {
    static Plan p;
    return p;
}

// The baseline: every field of every record, memos included, and nothing more.
void BM_ScanPlan(benchmark::State& state) {
    RecordingAlertSink alerts;
    DataSet data(alerts);
    data.open(plan().dir.file("plan.dbf"));
    const auto& fields = kPlanLayout;
    for (auto _ : state) {
        std::size_t bytes = 0;
        for (bool ok = data.first(); ok && !data.eof(); ok = data.next())
            for (const auto& f : fields)
                bytes += f.type == 'L' ? data.getBool(f.name) : data.getString(f.name).size();
        benchmark::DoNotOptimize(bytes);
    }
    state.SetItemsProcessed(state.iterations() * kEmployees);
}
BENCHMARK(BM_ScanPlan)->Unit(benchmark::kMillisecond);

void BM_ReadDaten(benchmark::State& state) {
    RecordingAlertSink alerts;
    DataSet data(alerts), types(alerts), feiertage(alerts);
    data.open(plan().dir.file("plan.dbf"));
    types.open(plan().dir.file("Eintraege.dbf"));
    feiertage.open(plan().dir.file("Feiertage.dbf"));
    HolidayCalendar holidays(feiertage, AppData::aBundeslaender);
    RowOptions options;
    options.sortByName = true;
    const DayRange range = {Date(2026, 3, 30), 102, 102};
    std::size_t filled = 0;
    for (auto _ : state) {
        const RowBuild build = ReadDaten(data, types, holidays, range, options);
        filled = build.rows.size();
        benchmark::DoNotOptimize(filled);
    }
    state.counters["rows"] = static_cast<double>(filled);
    state.SetItemsProcessed(state.iterations() * kEmployees);
}
BENCHMARK(BM_ReadDaten)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace planorix
