// The calendar's row build beside a raw read and an engine scan of the same plan, for plans of
// 100 to 20,000 employees with 40 entries each, and a Python reader (dbfread) on the same plan.
// After the table the run prints the ratios the build aims at.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "benchplan.h"
#include "plan/daytests.h"
#include "plan/gridrows.h"
#include "plan/planrows.h"
#include "plan/plansession.h"
#include "dbf/dataset.h"
#include "ratios.h"

namespace planorix::bench {
namespace {

const int kSizes[] = {100, 1000, 5000, 20000};

void sizes(benchmark::internal::Benchmark* b) {
    for (int n : kSizes)
        b->Arg(n);
    b->Unit(benchmark::kMillisecond);
}

// The floor: the bytes of both files, read in large blocks.
void BM_RawRead(benchmark::State& state) {
    const ProgramFolder& f = folder(int(state.range(0)));
    std::vector<char> buffer(1 << 16);
    for (auto _ : state) {
        std::size_t total = 0;
        for (const std::string& file : {f.planTable(), f.planMemo()}) {
            const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
            for (ssize_t n; (n = ::read(fd, buffer.data(), buffer.size())) > 0;)
                total += std::size_t(n);
            ::close(fd);
        }
        benchmark::DoNotOptimize(total);
    }
}
BENCHMARK(BM_RawRead)->Apply(sizes);

// The engine's scan: every field of every record, memos included, and nothing more.
void BM_Scan(benchmark::State& state) {
    Table table;
    if (!table.open(folder(int(state.range(0))).planTable()))
        state.SkipWithError("open failed");
    for (auto _ : state) {
        std::size_t bytes = 0;
        for (Result r = table.first(); r && !table.eof(); r = table.next())
            for (int i = 0; i < table.fieldCount(); ++i) {
                const Value v = table.value(i);
                if (const auto* s = std::get_if<std::string>(&v))
                    bytes += s->size();
            }
        benchmark::DoNotOptimize(bytes);
    }
}
BENCHMARK(BM_Scan)->Apply(sizes);

RowOptions byName() {
    RowOptions options;
    options.sortByName = true;
    return options;
}
const DayRange kRange = {Date(2026, 3, 30), 102, 102};

// The open plan and master tables of a size; range(1) 1: memos stored in the entry list's order.
struct Plan {
    explicit Plan(const benchmark::State& state) : f(folder(int(state.range(0)), state.range(1) != 0)) {
        f.settle();
        data.open(f.planTable());
        types.open(f.m1("Eintraege.dbf"));
        feiertage.open(f.m1("Feiertage.dbf"));
    }
    const ProgramFolder& f;
    RecordingAlertSink alerts;
    DataSet data{alerts}, types{alerts}, feiertage{alerts};
    HolidayCalendar holidays{feiertage, AppData::aBundeslaender};
};

// The window's build over 102 days, sorted by name: every row read and sorted, the rows of
// one screen (40) made whole.
void BM_BuildRows(benchmark::State& state) {
    Plan p(state);
    const auto build = [&](PlanRows& rows) {
        if (const Result r = rows.read(p.data, p.f.planTable(), p.types, p.holidays, kRange, byName()); !r)
            state.SkipWithError(r.message().c_str());
        for (std::size_t i = 0; i < std::min<std::size_t>(40, rows.size()); ++i)
            benchmark::DoNotOptimize(rows[i].runs.data());
    };
    for (auto _ : state) {
        PlanRows rows;
        build(rows);
    }
    // What the rows of one build hold on the heap, per employee.
    const std::size_t before = heapInUse();
    PlanRows kept;
    build(kept);
    state.counters["bytes_per_employee"] =
        double(heapInUse() - before) / double(std::max<std::size_t>(1, kept.size()));
}
BENCHMARK(BM_BuildRows)->ArgsProduct({{100, 1000, 5000, 20000}, {1, 0}})->Unit(benchmark::kMillisecond);

// What the build adds to tell that the plan's files changed: one look before and after a
// read, and one before each row made whole from its memos.
void BM_FilesChanged(benchmark::State& state) {
    Plan p(state);
    PlanRows rows;
    if (const Result r = rows.read(p.data, p.f.planTable(), p.types, p.holidays, kRange, byName()); !r)
        state.SkipWithError(r.message().c_str());
    for (auto _ : state)
        benchmark::DoNotOptimize(rows.filesChanged());
}
BENCHMARK(BM_FilesChanged)->Args({1000, 1})->Unit(benchmark::kMicrosecond);

// A step of a week and back, as the window's arrows make it, with the 40 rows of one screen
// made whole: the rows of the last read refilled where its look vouches for the files, a read
// afresh where none can (range(1) 1: the plan's folder counts as a network share).
void BM_Step(benchmark::State& state) {
    const ProgramFolder& f = folder(int(state.range(0)));
    f.settle();
    const bool share = state.range(1) != 0;
    const EngineOverride remote([share](EngineSettings& s) {
        if (share)
            s.remote = [](const std::string&) { return true; };
    });
    RecordingAlertSink alerts;
    PlanSession session(alerts, f.root());
    session.openMasterTables(true);
    if (!session.resolve("Dateien", "Plan"))
        state.SkipWithError("no plan");
    const DayRange ranges[] = {kRange, {kRange.first + 7L, kRange.days, kRange.columns}};
    session.readRows(ranges[0], byName(), false);
    std::size_t step = 0;
    for (auto _ : state) {
        session.readRows(ranges[++step % 2], byName(), true);
        const PlanRows& rows = session.rows();
        for (std::size_t i = 0; i < std::min<std::size_t>(40, rows.size()); ++i)
            benchmark::DoNotOptimize(rows[i].runs.data());
    }
    if (!alerts.messages.empty())
        state.SkipWithError(alerts.messages.front().c_str());
}
BENCHMARK(BM_Step)->ArgsProduct({{1000, 20000}, {0, 1}})->Unit(benchmark::kMillisecond);

// ReadDaten, every row made whole (as the evaluation period and item 4 need them).
void BM_ReadDaten(benchmark::State& state) {
    Plan p(state);
    for (auto _ : state) {
        const RowBuild build = ReadDaten(p.data, p.types, p.holidays, kRange, byName());
        benchmark::DoNotOptimize(build.rows.data());
    }
}
BENCHMARK(BM_ReadDaten)->ArgsProduct({{100, 1000, 5000, 20000}, {1, 0}})->Unit(benchmark::kMillisecond);

// dbfread reading every record with both memos, timed inside Python (start-up excluded).
void BM_Dbfread(benchmark::State& state) {
    const std::string command = "/usr/bin/python3 '" PLANORIX_BENCH_DIR "/dbfread_time.py' '" +
                                folder(int(state.range(0))).planTable() + "' 3";
    for (auto _ : state) {
        FILE* out = ::popen(command.c_str(), "r");
        double ms = -1;
        if (out == nullptr || std::fscanf(out, "%lf", &ms) != 1)
            ms = -1;
        if (out != nullptr)
            ::pclose(out);
        if (ms < 0) {
            state.SkipWithError("dbfread did not run (python3-dbfread installed?)");
            break;
        }
        state.SetIterationTime(ms / 1000);
    }
}
BENCHMARK(BM_Dbfread)->Apply(sizes)->UseManualTime()->Iterations(2);

// pgdbf converting the plan with both memos to SQL text, its output thrown away (the program's
// start included: a few milliseconds at most).
void BM_Pgdbf(benchmark::State& state) {
    const ProgramFolder& f = folder(int(state.range(0)));
    const std::string command =
        "pgdbf -m '" + f.planMemo() + "' -s cp1252 '" + f.planTable() + "' > /dev/null 2>&1";
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        if (std::system(command.c_str()) != 0) {
            state.SkipWithError("pgdbf did not run (pgdbf installed?)");
            break;
        }
        state.SetIterationTime(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
}
BENCHMARK(BM_Pgdbf)->Apply(sizes)->UseManualTime()->Iterations(3);

void printAims(const RatioReporter& r) {
    const auto cpu = [&](const std::string& name) -> std::optional<double> {
        if (const auto t = r.find(name))
            return t->cpuMs;
        return std::nullopt;
    };
    std::printf("\nAims (CPU time ratios):\n");
    for (int n : kSizes) {
        const std::string size = "/" + std::to_string(n);
        std::printf(" %d employees:\n", n);
        printRatio("scan / raw read", cpu("BM_Scan" + size), cpu("BM_RawRead" + size), "<= 3");
        printRatio("build sorted memos / scan", cpu("BM_BuildRows" + size + "/1"), cpu("BM_Scan" + size),
                   "<= 3");
        printRatio("build unsorted memos / scan", cpu("BM_BuildRows" + size + "/0"), cpu("BM_Scan" + size),
                   "<= 3");
        printRatio("all rows whole, sorted / scan", cpu("BM_ReadDaten" + size + "/1"), cpu("BM_Scan" + size),
                   "none");
        printRatio("all rows whole, unsorted / scan", cpu("BM_ReadDaten" + size + "/0"),
                   cpu("BM_Scan" + size), "none");
        const auto manual = [&](const std::string& name) -> std::optional<double> {
            if (const auto t = r.find(name))
                return t->realMs;
            return std::nullopt;
        };
        const auto sorted = cpu("BM_BuildRows" + size + "/1");
        printRatio("dbfread / build sorted", manual("BM_Dbfread" + size + "/iterations:2/manual_time"),
                   sorted, ">= 10");
        printRatio("pgdbf / build sorted", manual("BM_Pgdbf" + size + "/iterations:3/manual_time"), sorted,
                   ">= 4");
        if (const auto t = r.find("BM_BuildRows" + size + "/1"))
            std::printf("  %-34s %7.0f  (aim <= 1024)\n", "bytes per employee",
                        t->counters.at("bytes_per_employee"));
        if (sorted)
            std::printf("  %-34s %7.2f\n", "build us per employee", *sorted * 1000 / n);
    }
    // Linear growth: the time per employee at the largest plan against the smallest.
    const auto perEmployee = [&](int n) -> std::optional<double> {
        if (const auto t = cpu("BM_BuildRows/" + std::to_string(n) + "/1"))
            return *t / n;
        return std::nullopt;
    };
    printRatio("growth: us per employee 20,000 / 100", perEmployee(20000), perEmployee(100), "about 1");
}

}  // namespace
}  // namespace planorix::bench

int main(int argc, char** argv) {
    return planorix::bench::runAndPrint(argc, argv, planorix::bench::printAims);
}
