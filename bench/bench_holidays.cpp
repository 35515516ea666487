/*
 * Times the calendar's holiday test on every day from 2020 through 2029 in two ways: once with the
 * year's list taken from ALLFREEDAYS, and once with computeFreeDays called anew for each day. Both
 * ways share the same loop, so the difference between the two times is the cost of getting a
 * year's list.
 */
#include <benchmark/benchmark.h>

#include <algorithm>

#include "base/holidays.h"

using namespace planorix;

namespace {

// The holiday test of the calendar: the first holiday of the date's year on that date.
template <class ListOf>
void testEveryDayOfTenYears(benchmark::State& state, ListOf listOf) {
    const Date first(2020, 1, 1);
    const Date end(2030, 1, 1);
    for (auto _ : state) {
        int found = 0;
        for (Date d = first; d < end; d = d + 1) {
            // The uncached lambda returns a vector by value, and binding it to const auto& keeps
            // that temporary alive until the end of this day's step.
            const auto& days = listOf(d.year());
            const auto it =
                std::find_if(days.begin(), days.end(), [&](const PublicHoliday& h) { return h.date == d; });
            // Summing the ids of the holidays found gives a result the optimiser cannot drop.
            found += it != days.end() ? it->id : 0;
        }
        benchmark::DoNotOptimize(found);
    }
}

void BM_HolidayTestCached(benchmark::State& state) {
    testEveryDayOfTenYears(state,
                           [](int year) -> const std::vector<PublicHoliday>& { return ALLFREEDAYS(year); });
}

void BM_HolidayTestUncached(benchmark::State& state) {
    testEveryDayOfTenYears(state, [](int year) { return computeFreeDays(year); });
}

}  // namespace

BENCHMARK(BM_HolidayTestCached)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_HolidayTestUncached)->Unit(benchmark::kMicrosecond);
