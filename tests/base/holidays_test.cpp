/*
 * Checks Easter dates and the per-year list of public holidays. FT_EASTER accepts a year number, a
 * year text or any date in the year, and ALLFREEDAYS returns a cached list of 19 holidays ordered
 * by id. The tests cover Easter's earliest and latest possible dates, a year in which two holidays
 * share a day, and the Wednesday rule of the repentance day. They also check that the cache keeps
 * earlier lists in place while more years are added.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "base/holidays.h"

using namespace planorix;

TEST(Holidays, EasterSundays) {
    struct Case {
        int year;
        Date easter;
    };
    const Case cases[] = {
        {1583, Date(1583, 4, 10)}, {1954, Date(1954, 4, 18)}, {1981, Date(1981, 4, 19)},
        {2008, Date(2008, 3, 23)}, {2024, Date(2024, 3, 31)}, {2038, Date(2038, 4, 25)},
        {2285, Date(2285, 3, 22)}, {2019, Date(2019, 4, 21)}, {9999, Date(9999, 3, 28)},
    };
    for (const auto& c : cases) {
        // Each year is checked three ways: as a number, through a date 100 days after Easter in
        // the same year, and as text.
        EXPECT_EQ(FT_EASTER(c.year), c.easter) << c.year;
        EXPECT_EQ(FT_EASTER(c.easter.addDays(100)), c.easter) << c.year;
        EXPECT_EQ(FT_EASTER(std::to_string(c.year)), c.easter) << c.year;
    }
    EXPECT_EQ(FT_EASTER(" 2024"), Date(2024, 3, 31));
    EXPECT_EQ(FT_EASTER(Date(2024, 12, 31)), Date(2024, 3, 31));
    // Years before 1583 or above 9999, and texts that are not a year, give the empty date.
    for (const char* noYear : {"1582", "abc", "", "10000"})
        EXPECT_TRUE(FT_EASTER(noYear).empty()) << noYear;
    EXPECT_TRUE(FT_EASTER(1582).empty());
    EXPECT_TRUE(FT_EASTER(Date()).empty());
}

TEST(Holidays, ListOf2024InIdOrder) {
    const auto& days = ALLFREEDAYS(2024);
    ASSERT_EQ(days.size(), 19u);
    // Ids run from 1 to 19, each stored at index id minus 1, which the lookups below rely on.
    for (int i = 0; i < 19; ++i)
        EXPECT_EQ(days[i].id, i + 1);
    struct Case {
        int id;
        Date date;
        const char* name;
    };
    const Case cases[] = {
        {1, Date(2024, 1, 1), "Neujahr"},
        {2, Date(2024, 1, 6), "Heilige drei K\xF6nige"},
        {3, Date(2024, 5, 1), "Maifeiertag (Tag der Arbeit)"},
        {4, Date(2024, 8, 15), "Mari\xE4 Himmelfahrt"},
        {11, Date(2024, 12, 31), "Sylvester"},
        {12, Date(2024, 3, 29), "Karfreitag"},
        {14, Date(2024, 4, 1), "Ostermontag"},
        {15, Date(2024, 5, 9), "Christi Himmelfahrt"},
        {17, Date(2024, 5, 20), "Pfingstmontag"},
        {18, Date(2024, 5, 30), "Fronleichnam"},
        {19, Date(2024, 11, 20), "Bu\xDF- und Bettag"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(days[c.id - 1].date, c.date) << c.id;
        EXPECT_EQ(days[c.id - 1].name, c.name) << c.id;
    }
    // Index 18 holds id 19, the repentance day.
    EXPECT_EQ(ALLFREEDAYS(2026)[18].date, Date(2026, 11, 18));
}

TEST(Holidays, AscensionOnMayDay2008ComesSecond) {
    const auto& days = ALLFREEDAYS(2008);
    const Date mayDay(2008, 5, 1);
    // In 2008, Ascension (id 15) falls on 1 May, so a search by date finds May Day (id 3) first.
    EXPECT_EQ(days[14].date, mayDay);
    const auto first =
        std::find_if(days.begin(), days.end(), [&](const PublicHoliday& h) { return h.date == mayDay; });
    EXPECT_EQ(first->id, 3);
}

TEST(Holidays, RepentanceDayIsAWednesdayInItsWeek) {
    for (int year = 1583; year <= 2600; ++year) {
        const Date d = ALLFREEDAYS(year)[18].date;
        ASSERT_EQ(d.weekday(), 4) << year;
        ASSERT_EQ(d.month(), 11) << year;
        ASSERT_GE(d.day(), 16) << year;
        ASSERT_LE(d.day(), 22) << year;
        // The other way round: the Saturday on 17 to 23 December, minus 31 days.
        Date saturday(year, 12, 17);
        // Weekday 7 is Saturday; stepping one day at a time reaches it within six steps.
        while (saturday.weekday() != 7)
            saturday = saturday + 1;
        ASSERT_EQ(d, saturday - 31) << year;
    }
}

TEST(Holidays, CachedListEqualsAFreshOne) {
    for (int year : {2008, 2024, 2038}) {
        const auto fresh = computeFreeDays(year);
        const auto& cached = ALLFREEDAYS(year);
        ASSERT_EQ(cached.size(), fresh.size());
        for (std::size_t i = 0; i < fresh.size(); ++i) {
            EXPECT_EQ(cached[i].date, fresh[i].date);
            EXPECT_EQ(cached[i].name, fresh[i].name);
        }
    }
    // Filling the cache with a hundred more years must not move the 2030 list, so references taken
    // earlier stay valid. Index 12 is id 13, Easter Sunday.
    const auto* before = &ALLFREEDAYS(2030);
    for (int year = 1600; year < 1700; ++year)
        ALLFREEDAYS(year);
    EXPECT_EQ(before, &ALLFREEDAYS(2030));
    EXPECT_EQ(ALLFREEDAYS(2030)[12].date, Date(2030, 4, 21));
}
