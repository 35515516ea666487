#include <gtest/gtest.h>

#include "plan/memolines.h"
#include "dialogs/employeerecord.h"

using namespace planorix;

TEST(ListEntryFor, EqualTextWinsOverALongerEntryThatBeginsWithIt) {
    const std::vector<std::string> items{"", "Verkauf Nord", "Verkauf", "Lager"};
    const struct {
        const char* stored;
        int entry;
    } cases[] = {
        {"Verkauf", 2}, {"verkauf   ", 2},       {"Verk", 1}, {"  LAGER", 3}, {"", 0},
        {"Einkauf", 0}, {"Verkauf Nord Ost", 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(listEntryFor(items, c.stored), c.entry) << c.stored;
    // a-z only: umlauts keep their case.
    EXPECT_EQ(listEntryFor({"", "\xC4mter"}, "\xE4mter"), 0);
}

TEST(MemosToWrite, OnlyChangedListsInTheirOrder) {
    const MemoBase base = readMemoBase("2026|30\r\n",  // entries unsorted
                                       "Urlaub|10.03.2026|12.03.2026\r\nKrank|01.03.2026|01.03.2026\r\n");

    // Untouched: nothing written, even though the stored memo is in another order.
    MemoWrite w = memosToWrite(base, base.aUrlaub, base.aDaten);
    EXPECT_FALSE(w.urlaub || w.daten);

    // Re-sorted entries are a change; written in the list's order.
    std::vector<Entry> resorted = base.aDaten;
    std::swap(resorted[0], resorted[1]);
    w = memosToWrite(base, base.aUrlaub, resorted);
    ASSERT_TRUE(w.daten);
    EXPECT_EQ(*w.daten, GetEintraege(resorted));
    EXPECT_FALSE(w.urlaub);

    std::vector<Entitlement> more = base.aUrlaub;
    more.push_back({2027, 28});
    w = memosToWrite(base, more, base.aDaten);
    EXPECT_TRUE(w.urlaub && !w.daten);
}
