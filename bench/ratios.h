#pragma once

// A console reporter that keeps each benchmark's time per iteration, so that a run can print
// the ratios between benchmarks after the usual table.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace planorix::bench {

class RatioReporter : public benchmark::ConsoleReporter {
public:
    struct Times {
        double realMs = 0;
        double cpuMs = 0;
        std::map<std::string, double> counters;
    };

    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            if (run.error_occurred || run.run_type != Run::RT_Iteration)
                continue;
            const double toMs = 1e3 / benchmark::GetTimeUnitMultiplier(run.time_unit);
            Times& t = times_[run.benchmark_name()];
            t.realMs = run.GetAdjustedRealTime() * toMs;
            t.cpuMs = run.GetAdjustedCPUTime() * toMs;
            for (const auto& [name, counter] : run.counters)
                t.counters[name] = counter.value;
        }
        ConsoleReporter::ReportRuns(runs);
    }

    // By the name the table shows ("BM_Scan/1000").
    std::optional<Times> find(const std::string& name) const {
        const auto it = times_.find(name);
        if (it == times_.end())
            return std::nullopt;
        return it->second;
    }

private:
    std::map<std::string, Times> times_;
};

// "  scan / raw read            2.41  (aim <= 3)" or the reason it is missing.
inline void printRatio(const char* what, std::optional<double> a, std::optional<double> b, const char* aim) {
    if (!a || !b || *b <= 0) {
        std::printf("  %-34s   (not measured)\n", what);
        return;
    }
    std::printf("  %-34s %7.2f  (aim %s)\n", what, *a / *b, aim);
}

// Runs the benchmarks the command line selects, then `print` with their times.
template <class Print>
int runAndPrint(int& argc, char** argv, Print print) {
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    print(reporter);
    benchmark::Shutdown();
    return 0;
}

}  // namespace planorix::bench
