/*
 * Checks the Date value type: the empty date, reading text with a two-digit year window, the
 * YYYYMMDD form, weekday numbering, ISO weeks and month arithmetic.
 */
#include <gtest/gtest.h>

#include "base/date.h"

using planorix::Date;

TEST(Date, EmptySortsFirstAndWritesBlanks) {
    const Date empty;
    EXPECT_TRUE(empty.empty());
    EXPECT_LT(empty, Date(1, 1, 1));
    // An empty date writes blanks in the width of the filled form: ten for text, eight for
    // YYYYMMDD, and arithmetic on it stays empty.
    EXPECT_EQ(empty.toText(), "  .  .    ");
    EXPECT_EQ(empty.toYmd(), "        ");
    EXPECT_EQ(empty.weekday(), 0);
    EXPECT_TRUE(empty.addDays(3).empty());
    // An impossible day such as 29 February in a common year gives the empty date rather than a
    // rolled-over one.
    EXPECT_TRUE(Date(2023, 2, 29).empty());
}

TEST(Date, ReadsTextWithTheYearWindow) {
    struct Case {
        const char* text;
        const char* expected;  // "" for the empty date
    };
    // Short years follow a window: 06 to 99 become 2006 to 2099, and 00 to 05 become 2100 to 2105.
    // Spaces around the parts are allowed, while trailing characters, impossible days and
    // impossible months give the empty date.
    const Case cases[] = {
        {"24.12.2024", "24.12.2024"},
        {"1.2.24", "01.02.2024"},
        {"01.01.06", "01.01.2006"},
        {"31.12.05", "31.12.2105"},
        {"15.03.99", "15.03.2099"},
        {" 07 . 01 . 2018 ", "07.01.2018"},
        {"  .  .    ", ""},
        {"", ""},
        {"31.02.2024", ""},
        {"2012|", ""},
        {"12.13.2024", ""},
        {"01.01.2024x", ""},
        {"29.02.2024", "29.02.2024"},
        {"29.02.2023", ""},
        {"abc", ""},
        {"01.01.00", "01.01.2100"},
        {"5.5.5", "05.05.2105"},
        {"1.1.6", "01.01.2006"},
    };
    for (const auto& c : cases) {
        const Date d = Date::fromText(c.text);
        EXPECT_EQ(d.empty() ? std::string() : d.toText(), c.expected) << c.text;
    }
}

TEST(Date, YmdRoundTrip) {
    EXPECT_EQ(Date::fromYmd("20240131"), Date(2024, 1, 31));
    EXPECT_EQ(Date(2024, 1, 31).toYmd(), "20240131");
    EXPECT_TRUE(Date::fromYmd("        ").empty());
    EXPECT_TRUE(Date::fromYmd("2024013").empty());
    EXPECT_TRUE(Date::fromYmd("20241301").empty());
}

TEST(Date, WeekdaysNamesAndIsoWeeks) {
    // Weekdays run from 1 for Sunday to 7 for Saturday, and the empty date gives 0.
    EXPECT_EQ(Date(2018, 1, 7).weekday(), 1);  // Sunday
    EXPECT_EQ(Date(2018, 1, 1).weekday(), 2);  // Monday
    EXPECT_EQ(Date(2018, 1, 6).weekday(), 7);  // Saturday
    EXPECT_EQ(Date(2018, 1, 1).dayName(), "Montag");
    EXPECT_EQ(Date(2024, 3, 1).monthName(), "M\xE4rz");
    struct Case {
        Date date;
        int week;
        int weekYear;
    };
    // An ISO week can belong to a neighbouring year: 3 January 2021 is in week 53 of 2020, and 30
    // December 2024 is in week 1 of 2025.
    const Case cases[] = {
        {Date(2021, 1, 3), 53, 2020},   {Date(2021, 1, 4), 1, 2021},  {Date(2024, 12, 30), 1, 2025},
        {Date(2026, 12, 31), 53, 2026}, {Date(2027, 1, 1), 53, 2026}, {Date(2024, 6, 15), 24, 2024},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.date.isoWeek(), c.week) << c.date.toText();
        EXPECT_EQ(c.date.isoWeekYear(), c.weekYear) << c.date.toText();
    }
}

TEST(Date, AddingMonthsClipsTheDay) {
    // The day is kept unless the target month is shorter, in which case its last day is taken: 31
    // January plus one month gives 29 February in 2024 and 28 February in 2023.
    EXPECT_EQ(Date(2024, 1, 31).addMonths(1), Date(2024, 2, 29));
    EXPECT_EQ(Date(2023, 1, 31).addMonths(1), Date(2023, 2, 28));
    EXPECT_EQ(Date(2024, 3, 31).addMonths(-1), Date(2024, 2, 29));
    EXPECT_EQ(Date(2024, 12, 15).addMonths(1), Date(2025, 1, 15));
    EXPECT_EQ(Date(2024, 1, 15).addMonths(-13), Date(2022, 12, 15));
    EXPECT_EQ(Date(2024, 2, 29).addYears(1), Date(2025, 2, 28));
    // The difference of two dates is a count of days; February 2024 has 29.
    EXPECT_EQ(Date(2024, 3, 1) - Date(2024, 2, 1), 29);
    EXPECT_EQ(Date(2024, 2, 10).endOfMonth(), Date(2024, 2, 29));
}
