// The reports and the employee sheet over the window's rows, which are made whole as they are
// reached, against the same over rows all made at once, on generated plans.
#include <gtest/gtest.h>

#include "calendar/printouts.h"
#include "dbf/dataset.h"
#include "plan/planrows.h"
#include "reports/totals.h"
#include "support/generatedplan.h"
#include "support/tempdir.h"

namespace planorix {

// Where the algorithms' lookup finds them.
inline bool operator==(const TotalsLine& a, const TotalsLine& b) {
    // Totals lines compare by name and values only.
    return a.name == b.name && a.values == b.values;
}
// Account lines compare field by field across all five fields the reports print.
inline bool operator==(const AccountLine& a, const AccountLine& b) {
    return a.name == b.name && a.department == b.department && a.entitlement == b.entitlement &&
           a.rest == b.rest && a.taken == b.taken;
}

namespace {

TEST(RowsReports, SameOverRowsMadeWholeWhenReached) {
    const Date monday(2026, 12, 7);
    const DayRange screen{monday, 37, 102};
    // The period starts before the screen's first day, so entries outside the screen range take
    // part in the counts.
    const Period period{Date(2026, 11, 1), Date(2027, 1, 31)};
    TempDir dir;
    testing::writeEntryTypes(dir.file("Eintraege.dbf"), testing::kGeneratedTypes);
    // Whether a holiday is kept depends on its id and column, so the states differ from one
    // another.
    testing::writeHolidays(dir.file("Feiertage.dbf"), 19, [](int id, int k) { return (id + k) % 3 != 0; });
    RecordingAlertSink alerts;
    DataSet types(alerts), feiertage(alerts), plan(alerts);
    ASSERT_TRUE(types.open(dir.file("Eintraege.dbf")));
    ASSERT_TRUE(feiertage.open(dir.file("Feiertage.dbf")));
    HolidayCalendar holidays(feiertage, AppData::aBundeslaender);
    for (unsigned seed = 1; seed <= 3; ++seed) {
        // Closed before the file is rewritten for the next seed.
        plan.close();
        testing::writePlan(dir.file("plan.dbf"), testing::generatedStaff(seed, 50, monday));
        ASSERT_TRUE(plan.open(dir.file("plan.dbf")));
        // The default options, and a second set with showInactive that also takes inactive
        // employees in, so both row selections are compared.
        for (const RowOptions options : {RowOptions{}, RowOptions{false, true, false, true}}) {
            SCOPED_TRACE("plan " + std::to_string(seed) + (options.showInactive ? " all" : ""));
            const std::vector<GridRow> whole = ReadDaten(plan, types, holidays, screen, options).rows;
            PlanRows reached;
            // These rows are completed only as they are reached, so each count must complete every
            // row it reads and give the same result as the build made all at once.
            ASSERT_TRUE(reached.read(plan, dir.file("plan.dbf"), types, holidays, screen, options));
            ASSERT_EQ(reached.size(), whole.size());
            for (const TotalsChoice choice : {TotalsChoice::Days, TotalsChoice::Hours}) {
                const auto chosen = chosenTypes(testing::kGeneratedTypes, choice);
                EXPECT_EQ(countEntryTypes(reached, chosen, choice, period, holidays),
                          countEntryTypes(whole, chosen, choice, period, holidays));
            }
            const auto vacation = vacationTypes(testing::kGeneratedTypes);
            EXPECT_EQ(countVacationAccounts(reached, vacation, holidays),
                      countVacationAccounts(whole, vacation, holidays));
            // A fresh build, each sheet the first thing asked of its row.
            ASSERT_TRUE(reached.read(plan, dir.file("plan.dbf"), types, holidays, screen, options));
            // Straight after a fresh read, each sheet has to complete its own row before it can
            // match the row made at once.
            for (std::size_t i = 0; i < whole.size(); ++i) {
                const EmployeeSheet a = employeeSheetOf(reached[i]), b = employeeSheetOf(whole[i]);
                EXPECT_EQ(a.name, b.name);
                EXPECT_EQ(a.daten, b.daten) << a.name;
                EXPECT_EQ(a.urlaub, b.urlaub) << a.name;
            }
        }
    }
}

}  // namespace
}  // namespace planorix
