#include "plan/daytests.h"

#include <gtest/gtest.h>

#include "settings/appdata.h"
#include "support/calendartables.h"
#include "dbf/dataset.h"

namespace planorix {
namespace {

using testing::writeHolidays;

constexpr int kBayern = 2;
const WorkWeek kMoFr = {true, true, true, true, true, false, false};

class DayTests : public ::testing::Test {
protected:
    // Opens a holiday table of `records` records; observed(id, k) as for writeHolidays.
    HolidayCalendar& open(int records, const std::function<bool(int, int)>& observed) {
        writeHolidays(dir.file("Feiertage.dbf"), records, observed);
        EXPECT_TRUE(feiertage.open(dir.file("Feiertage.dbf")));
        holidays.emplace(feiertage, AppData::aBundeslaender);
        return *holidays;
    }

    TempDir dir;
    RecordingAlertSink alerts;
    DataSet feiertage{alerts};
    std::optional<HolidayCalendar> holidays;
};

TEST_F(DayTests, StateMatchedExactly) {
    auto& cal = open(19, [](int, int k) { return k == kBayern; });
    const Date neujahr(2012, 1, 1);
    EXPECT_TRUE(IsFeierTag(cal, neujahr, "Bayern"));
    for (const char* state : {"", "bayern", "Bayern ", "Bay", "Hessen"})
        EXPECT_FALSE(IsFeierTag(cal, neujahr, state)) << state;
    EXPECT_FALSE(IsFeierTag(cal, Date(2012, 1, 2), "Bayern"));
    EXPECT_TRUE(IsFeierTag(cal, Date(2012, 5, 17), "Bayern"));  // Christi Himmelfahrt
    EXPECT_TRUE(alerts.messages.empty());
}

TEST_F(DayTests, Collision2008FollowsTheFirstItem) {
    // Christi Himmelfahrt (id 15) falls on 1 May (id 3) in 2008: record 3 decides.
    const Date day(2008, 5, 1);
    EXPECT_TRUE(IsFeierTag(open(19, [](int id, int) { return id == 3; }), day, "Bayern"));
    feiertage.close();
    EXPECT_FALSE(IsFeierTag(open(19, [](int id, int) { return id == 15; }), day, "Bayern"));
    EXPECT_TRUE(IsFeierTag(*holidays, Date(2009, 5, 21), "Bayern"));
}

TEST_F(DayTests, MissingAndDeletedRecords) {
    auto& cal = open(2, [](int, int) { return true; });
    EXPECT_TRUE(IsFeierTag(cal, Date(2012, 1, 6), "Hessen"));
    EXPECT_FALSE(IsFeierTag(cal, Date(2012, 12, 25), "Hessen"));  // record 9 does not exist
    EXPECT_TRUE(alerts.messages.empty());

    // A deleted record is still read; a change is seen once the cache is cleared.
    ASSERT_TRUE(feiertage.goTo(1));
    feiertage.setBool("BLAND7", false);
    ASSERT_TRUE(feiertage.post());
    ASSERT_TRUE(feiertage.goTo(1));
    ASSERT_TRUE(feiertage.deleteRecord());
    cal.clear();
    EXPECT_FALSE(IsFeierTag(cal, Date(2012, 1, 1), "Hessen"));
    EXPECT_TRUE(IsFeierTag(cal, Date(2012, 1, 1), "Bayern"));
}

TEST_F(DayTests, VacationDays) {
    // Bayern keeps every holiday but Heilige drei Koenige (id 2).
    auto& cal = open(19, [](int id, int k) { return k == kBayern && id != 2; });
    WorkWeek saturdayToo = kMoFr;
    saturdayToo[5] = true;
    WorkWeek noMonday = kMoFr;
    noMonday[0] = false;
    struct Case {
        Date day;
        const char* state;
        WorkWeek works;
        bool expected;
    };
    const Case cases[] = {
        {Date(2012, 1, 2), "Bayern", kMoFr, true},  // Monday
        {Date(2012, 1, 2), "Bayern", noMonday, false},
        {Date(2012, 1, 7), "Bayern", kMoFr, false},  // Saturday
        {Date(2012, 1, 7), "Bayern", saturdayToo, true},
        {Date(2012, 1, 8), "Bayern", saturdayToo, false},  // Sunday
        {Date(2012, 5, 1), "Bayern", kMoFr, false},  // holiday on a Tuesday
        {Date(2012, 5, 1), "", kMoFr, true},  // no state, no holidays
        {Date(2012, 1, 6), "Bayern", kMoFr, true},  // a holiday the state does not keep
        {Date(2012, 1, 1), "", kMoFr, false},  // Sunday, no state
        {Date(), "Bayern", kMoFr, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CheckUrlaubstag(cal, c.day, c.state, c.works), c.expected)
            << c.day.toText() << " " << c.state;
}

}  // namespace
}  // namespace planorix
