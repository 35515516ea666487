// The day totals of the entry-type report for 1,000 employees with 40 entries each over one
// year: the counting and the layout apart, each beside the calendar row build of the plan.
#include <benchmark/benchmark.h>

#include <chrono>

#include "benchplan.h"
#include "plan/daytests.h"
#include "plan/gridrows.h"
#include "plan/memolines.h"
#include "dbf/dataset.h"
#include "print/recording.h"
#include "reports/reportframe.h"
#include "settings/appdata.h"
#include "support/fixedmeasurer.h"

namespace planorix {
namespace {

// One thousand employees with 40 entries each make 40,000 entries for the day totals.
constexpr int kEmployees = 1000;
constexpr int kEntriesEach = 40;
const Period kYear{Date(2026, 1, 1), Date(2026, 12, 31)};

const std::vector<EntryType>& kTypes = bench::entryTypes();

// The plan's tables, opened, and the screen rows built from them.
struct Plan {
    // Members are declared so that dir and alerts come before the DataSets, and feiertage comes
    // before holidays, which is built from it. The body then writes the plan, opens its three
    // tables and builds the rows once, for the counting and layout benchmarks to share.
    Plan() {
        // Entries start within 360 days from 1 January 2026, and each employee has 30 days of
        // leave for 2026.
        bench::writeBenchPlan(dir, bench::staff({.employees = kEmployees,
                                                 .entriesEach = kEntriesEach,
                                                 .start = kYear.von,
                                                 .spanDays = 360,
                                                 .urlaub = {{2026, 30}}}));
        data.open(dir.file("plan.dbf"));
        types.open(dir.file("Eintraege.dbf"));
        feiertage.open(dir.file("Feiertage.dbf"));
        rows = buildRows().rows;
    }
    // Builds rows over 102 days from 30 March 2026, with 102 columns and default row options.
    RowBuild buildRows() { return ReadDaten(data, types, holidays, {Date(2026, 3, 30), 102, 102}, {}); }

    TempDir dir;
    RecordingAlertSink alerts;
    DataSet data{alerts}, types{alerts}, feiertage{alerts};
    HolidayCalendar holidays{feiertage, AppData::aBundeslaender};
    std::vector<GridRow> rows;
};

Plan& plan() {
    // One Plan per process, built on the first call and kept until exit.
    static Plan p;
    return p;
}

using Clock = std::chrono::steady_clock;

// Milliseconds of one calendar row build of the plan, the mean of a few.
double rowBuildMs() {
    // Measured once and cached: five builds on the wall clock, averaged, so five builds taking 400
    // ms in all give 80 ms.
    static const double ms = [] {
        constexpr int kRuns = 5;
        const auto start = Clock::now();
        for (int i = 0; i < kRuns; ++i)
            benchmark::DoNotOptimize(plan().buildRows());
        return std::chrono::duration<double, std::milli>(Clock::now() - start).count() / kRuns;
    }();
    return ms;
}

// Runs `body` per iteration and reports its mean time against the row build.
template <class Body>
void againstRowBuild(benchmark::State& state, Body body) {
    // The baseline is fetched before the clock starts, so its first measurement is not counted in
    // this benchmark's time.
    const double baseline = rowBuildMs();
    const auto start = Clock::now();
    for (auto _ : state)
        body();
    // Times the whole loop on its own clock and divides by the iteration count, so 120 ms over 10
    // iterations against an 80 ms baseline gives a ratio of 0.15.
    const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count() /
                      static_cast<double>(state.iterations());
    state.counters["row_build_ms"] = baseline;
    state.counters["ratio_to_row_build"] = ms / baseline;
    // Counting each iteration as 1,000 items makes items per second read as employees per second.
    state.SetItemsProcessed(state.iterations() * kEmployees);
}

void BM_RowBuild(benchmark::State& state) {
    for (auto _ : state)
        benchmark::DoNotOptimize(plan().buildRows());
    state.SetItemsProcessed(state.iterations() * kEmployees);
}
BENCHMARK(BM_RowBuild)->Unit(benchmark::kMillisecond);

void BM_CountDayTotals(benchmark::State& state) {
    Plan& p = plan();
    // Only the types chosen for day totals are counted.
    const auto chosen = chosenTypes(kTypes, TotalsChoice::Days);
    againstRowBuild(state, [&] {
        benchmark::DoNotOptimize(countEntryTypes(p.rows, chosen, TotalsChoice::Days, kYear, p.holidays));
    });
}
BENCHMARK(BM_CountDayTotals)->Unit(benchmark::kMillisecond);

void BM_LayoutDayTotals(benchmark::State& state) {
    Plan& p = plan();
    const auto chosen = chosenTypes(kTypes, TotalsChoice::Days);
    // The counting is done once outside the timing, so only the layout of its lines is measured.
    const auto lines = countEntryTypes(p.rows, chosen, TotalsChoice::Days, kYear, p.holidays);
    const print::Report report = entryTypesReport(lines, chosen, TotalsChoice::Days, periodLine(kYear),
                                                  "Mitarbeiter", Date(2026, 12, 15));
    // Text is measured by a FixedMeasurer, not by Qt's measurer.
    const FixedMeasurer measurer(2.0, 4.0);
    // One job is made before the loop and runReport is run on it in every iteration, and the pages
    // counter is read from it afterwards.
    print::RecordingJob job(measurer);
    againstRowBuild(state, [&] {
        print::runReport(job, report);
        benchmark::DoNotOptimize(job.document().pages.size());
    });
    state.counters["pages"] = static_cast<double>(job.document().pages.size());
}
BENCHMARK(BM_LayoutDayTotals)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace planorix
