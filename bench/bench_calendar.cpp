// The calendar's row build for 102 visible days beside a plain scan of the same plan table.
#include <benchmark/benchmark.h>

#include "benchplan.h"
#include "calendar/calendartables.h"
#include "settings/appdata.h"
#include "calendar/daytests.h"
#include "calendar/gridrows.h"
#include "calendar/memolines.h"
#include "dbf/dataset.h"
#include "store/schemas.h"

namespace planorix {
namespace {

constexpr int kEmployees = 1000;
constexpr int kEntriesEach = 40;

// A plan of 1,000 employees in eight states with 40 entries each over the years 2025 to 2027.
struct Plan {
    Plan() {
        bench::writeBenchPlan(dir, bench::staff(kEmployees, kEntriesEach, Date(2025, 1, 1), 1090,
                                                {{2025, 30}, {2026, 30}, {2027, 28}}));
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
