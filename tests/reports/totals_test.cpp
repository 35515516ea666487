/*
 * Checks the counting behind the totals reports: which entry types each choice includes, day and
 * hour totals per employee and type over an optional period, vacation accounts, exact hour sums,
 * and entries at the ends of the date range. Most tests count over the ReportPlan rows, whose
 * entries cover weekends, holidays per state, overlaps, reversed ranges and an unknown type.
 * Results are compared as plain value vectors per employee, in record order.
 */
#include "reports/totals.h"

#include <gtest/gtest.h>

#include "reportplan.h"

namespace planorix {
namespace {

using Values = std::vector<double>;

// Drops the names so whole tables can be compared as numbers.
std::vector<Values> valuesOf(const std::vector<TotalsLine>& lines) {
    std::vector<Values> out;
    for (const auto& l : lines)
        out.push_back(l.values);
    return out;
}

TEST(Totals, ChosenTypes) {
    const auto all = testing::reportTypes();
    // The days choice takes every type.
    EXPECT_EQ(chosenTypes(all, TotalsChoice::Days).size(), 4u);
    const auto hours = chosenTypes(all, TotalsChoice::Hours);
    ASSERT_EQ(hours.size(), 3u);  // Schulung has no hours per day
    EXPECT_EQ(hours[1].kuerzel, "K");
    EXPECT_EQ(hours[2].kuerzel, "X");
    const auto vacation = vacationTypes(all);
    // U and X are the vacation types, and X shares the text "Urlaub" with U.
    ASSERT_EQ(vacation.size(), 2u);
    EXPECT_EQ(vacation[1].kuerzel, "X");
}

TEST(Totals, DaysAndHoursPerTypeAndEmployee) {
    testing::ReportPlan plan;
    const auto types = testing::reportTypes();
    const Period december{Date(2026, 12, 12), Date(2026, 12, 31)};
    // A period whose end lies before its start counts nothing.
    const Period reversed{december.bis, december.von};
    const Period twelfth{Date(2026, 12, 12), Date(2026, 12, 20)};
    struct Case {
        const char* what;
        TotalsChoice choice;
        std::optional<Period> period;
        std::vector<Values> expected;  // Anna, Bernd, Clara, Dora; U, K, S, X (no S for hours)
    };
    const Case cases[] = {
        // Anna: sickness Fri-Mon 4 days, vacation on the same days 2; Bernd: vacation across
        // the year end without the holidays 24., 25., 31.12., 1.1. and 6.1., overlapping
        // sickness 3 + 3;
        // Clara (no state) works Monday and Saturday: 26.12. counts; Dora (Bayern) not.
        {"whole",
         TotalsChoice::Days,
         std::nullopt,
         {{2, 4, 3, 0}, {10, 6, 0, 0}, {2, 0, 0, 0}, {1, 0, 0, 0}}},
        {"period", TotalsChoice::Days, december, {{1, 3, 1, 0}, {6, 0, 0, 0}, {2, 0, 0, 0}, {1, 0, 0, 0}}},
        {"first day inclusive",
         TotalsChoice::Days,
         twelfth,
         {{1, 3, 1, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}}},
        {"reversed period",
         TotalsChoice::Days,
         reversed,
         {{0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}}},
        {"hours", TotalsChoice::Hours, std::nullopt, {{16, 30, 0}, {80, 45, 0}, {16, 0, 0}, {8, 0, 0}}},
        {"hours in a period",
         TotalsChoice::Hours,
         december,
         {{8, 22.5, 0}, {48, 0, 0}, {16, 0, 0}, {8, 0, 0}}},
    };
    // For "first day inclusive", Anna counts vacation 1 (Monday the 14th; the weekend is skipped),
    // sickness 3 (every calendar day from the 12th to the 14th) and Schulung 1, while her reversed
    // sickness adds nothing. Hours are days times the type's hours per day, so Bernd's 10 vacation
    // days × 8 give 80 and his 6 sick days × 7.5 give 45.
    for (const auto& c : cases) {
        const auto lines =
            countEntryTypes(plan.rows, chosenTypes(types, c.choice), c.choice, c.period, plan.holidays);
        EXPECT_EQ(valuesOf(lines), c.expected) << c.what;
        ASSERT_EQ(lines.size(), 4u);
        EXPECT_EQ(lines[0].name, "Arndt, Anna");
    }
}

TEST(Totals, HoursAddUpExactly) {
    // One employee with thirty one-day Kurs entries of 0.1 hours each.
    std::vector<testing::Employee> staff(1, testing::Employee{"Meier"});
    for (int day = 1; day <= 30; ++day) {
        const std::string d = (day < 10 ? "0" : "") + std::to_string(day) + ".11.2026";
        staff[0].daten += testing::entryLine("Kurs", d, d);
    }
    staff[0].daten += testing::entryLine("Kurs", "  .  .    ", "05.11.2026");  // no days
    const std::vector<EntryType> types = {{"C", "Kurs", 0, 0, false, 0.1}};
    testing::ReportPlan plan(staff, types);
    const auto lines = countEntryTypes(plan.rows, types, TotalsChoice::Hours, std::nullopt, plan.holidays);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].values, Values{3.0});  // thirty times 0.1, not 3.0000000000000004
    // With no rows there are no lines at all, not a line of zeros.
    EXPECT_TRUE(countEntryTypes({}, types, TotalsChoice::Days, std::nullopt, plan.holidays).empty());
}

TEST(Totals, VacationAccounts) {
    testing::ReportPlan plan;
    const auto lines = countVacationAccounts(plan.rows, vacationTypes(testing::reportTypes()), plan.holidays);
    ASSERT_EQ(lines.size(), 4u);
    struct Expected {
        const char* name;
        const char* department;
        double entitlement;
        double rest;
        Values taken;
    };
    // Every year counts: Anna's 30 + 28, Clara's future 5; Bernd has none and goes negative.
    const Expected expected[] = {
        {"Arndt, Anna", "Verkauf", 58, 56, {2, 0}},
        {"Berg, Bernd", "Lager", 0, -10, {10, 0}},
        {"Cramer, Clara", "Lager", 5, 3, {2, 0}},
        {"Dietz, Dora", "Verkauf", 1, 0, {1, 0}},
    };
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(lines[i].name, expected[i].name);
        EXPECT_EQ(lines[i].department, expected[i].department);
        EXPECT_EQ(lines[i].entitlement, expected[i].entitlement) << i;
        EXPECT_EQ(lines[i].rest, expected[i].rest) << i;
        EXPECT_EQ(lines[i].taken, expected[i].taken) << i;
    }
}

// Entries at the first and the last day a date can hold count like any others.
TEST(Totals, EntriesAtTheEndsOfTheDateRange) {
    testing::Employee ende{"Ende", "", "", "Lager", "Bayern"};  // 31.12. is a holiday there
    ende.daten = testing::entryLine("Urlaub", "27.12.9999", "31.12.9999") +  // Monday to Friday
                 testing::entryLine("Krank", "30.12.9999", "31.12.9999");
    ende.urlaub = "9999|30\r\n";
    testing::Employee anfang{"Anfang", "", "", "Verkauf", ""};
    anfang.daten = testing::entryLine("Urlaub", "01.01.0001", "07.01.0001") +  // Monday to Sunday
                   testing::entryLine("Krank", "01.01.0001", "01.01.0001") +
                   testing::entryLine("Schulung", "01.01.0001", "31.12.9999");
    anfang.urlaub = "1|2\r\n";
    testing::ReportPlan plan({ende, anfang});
    const auto types = testing::reportTypes();
    const Date first(1, 1, 1);
    const Date last(9999, 12, 31);
    // Ende's vacation skips the 31 December holiday (4 of 5 days), while sickness counts both
    // calendar days. Anfang has no state, so her vacation counts Monday to Friday (5). Schulung
    // over the whole range counts every day.
    const struct {
        const char* what;
        std::optional<Period> period;
        std::vector<Values> expected;  // Ende, Anfang (record order); U, K, S, X
    } cases[] = {
        {"whole", std::nullopt, {{4, 2, 0, 0}, {5, 1, 3652059, 0}}},
        {"every day", Period{first, last}, {{4, 2, 0, 0}, {5, 1, 3652059, 0}}},
        {"the last day", Period{last, last}, {{0, 1, 0, 0}, {0, 0, 1, 0}}},
        {"the first day", Period{first, first}, {{0, 0, 0, 0}, {1, 1, 1, 0}}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(valuesOf(countEntryTypes(plan.rows, types, TotalsChoice::Days, c.period, plan.holidays)),
                  c.expected)
            << c.what;

    const auto accounts = countVacationAccounts(plan.rows, vacationTypes(types), plan.holidays);
    ASSERT_EQ(accounts.size(), 2u);
    EXPECT_EQ(accounts[0].taken, (Values{4, 0}));
    // Rest is entitlement minus taken: 30 - 4 = 26 for Ende and 2 - 5 = -3 for Anfang.
    EXPECT_EQ(accounts[0].rest, 26);
    EXPECT_EQ(accounts[1].taken, (Values{5, 0}));
    EXPECT_EQ(accounts[1].rest, -3);
}

}  // namespace
}  // namespace planorix
