#include "plan/wholeread.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "plan/memolines.h"
#include "planfiles.h"
#include "support/calendartables.h"
#include "support/tornlooks.h"

namespace planorix {
namespace {

using testing::Employee;

const DayRange kMay = {Date(2012, 4, 30), 37, 102};

// Ten employees, each with an entry in the month of `month`: the month tells the version of
// the files a row was read from.
std::vector<Employee> staffOf(int month) {
    std::vector<Employee> staff;
    for (int i = 1; i <= 10; ++i) {
        Employee e("E" + std::to_string(i));
        e.daten = GetEintraege({{"Krank", Date(2012, month, 2), Date(2012, month, 3)}});
        staff.push_back(e);
    }
    return staff;
}

// The months of the rows' entries; 0 for a row without one.
std::vector<int> monthsOf(const std::vector<GridRow>& rows) {
    std::vector<int> months;
    for (const GridRow& row : rows)
        months.push_back(row.daten.empty() ? 0 : row.daten[0].from.month());
    return months;
}

class WholeReadTest : public testing::PlanFiles {
protected:
    void SetUp() override {
        testing::writeEntryTypes(dir.file("Eintraege.dbf"), {{"K", "Krank", 255, 16777215, false, 8}});
        testing::writeHolidays(dir.file("Feiertage.dbf"), 19, [](int, int) { return false; });
        ASSERT_TRUE(types.open(dir.file("Eintraege.dbf")));
        ASSERT_TRUE(feiertage.open(dir.file("Feiertage.dbf")));
        for (const int month : {5, 6}) {
            const std::string name = "v" + std::to_string(month);
            testing::writePlan(dir.file(name + ".dbf"), staffOf(month));
            versions.push_back({readBytes(dir.file(name + ".dbf")), readBytes(dir.file(name + ".fpt"))});
        }
        copyOver(0);
    }
    void TearDown() override { setWholeReadHook({}); }

    // Another program copies version `v` over the plan, as `cp` does: the memo file first.
    void copyOver(std::size_t v) {
        writeBytes(dir.file("plan.fpt"), versions[v].second);
        writeBytes(dir.file("plan.dbf"), versions[v].first);
    }
    WholeRead read() { return readWhole(dir.file("plan.dbf"), types, holidays, kMay, {}); }

    std::vector<std::pair<std::string, std::string>> versions;
};

TEST_F(WholeReadTest, EveryRowIsWholeFromOneVersionOfTheFiles) {
    const WholeRead unchanged = read();
    ASSERT_TRUE(unchanged.status) << unchanged.status.message();
    EXPECT_EQ(monthsOf(unchanged.rows), std::vector<int>(10, 5));

    int reads = 0;
    setWholeReadHook([&] {
        if (++reads == 1)
            copyOver(1);  // during the first read only
    });
    const WholeRead changed = read();
    ASSERT_TRUE(changed.status) << changed.status.message();
    EXPECT_EQ(monthsOf(changed.rows), std::vector<int>(10, 6));
    EXPECT_EQ(reads, 2);
    EXPECT_TRUE(alerts.messages.empty());
}

TEST_F(WholeReadTest, FilesChangingDuringEveryReadAreRefusedNamingThePlan) {
    std::size_t next = 1;
    setWholeReadHook([&] {
        copyOver(next);
        next = 1 - next;
    });
    const WholeRead r = read();
    EXPECT_EQ(r.status.status(), Status::Busy);
    EXPECT_NE(
        r.status.message().find("\"" + dir.file("plan.dbf") + "\" wird gerade von einem anderen Programm"),
        std::string::npos)
        << r.status.message();
    EXPECT_TRUE(r.rows.empty());
    EXPECT_TRUE(alerts.messages.empty());
}

// Cut short by a copy at the first read and whole at the next: the rows, not "no data".
TEST_F(WholeReadTest, APlanCutShortForAMomentIsReadWhenWholeAgain) {
    for (const std::size_t keep : {std::size_t(0), std::size_t(200), versions[0].first.size() - 30}) {
        SCOPED_TRACE(keep);
        writeBytes(dir.file("plan.dbf"), versions[0].first.substr(0, keep));
        const testing::TornLooks torn(0, [&] { copyOver(0); });  // the copy done before the next try
        const WholeRead r = read();
        ASSERT_TRUE(r.status) << r.status.message();
        EXPECT_EQ(monthsOf(r.rows), std::vector<int>(10, 5));
    }
}

TEST_F(WholeReadTest, APlanThatStaysDamagedIsRefusedWithItsDamage) {
    std::filesystem::resize_file(dir.file("plan.fpt"), 512);  // memo blocks gone
    const WholeRead r = read();
    EXPECT_EQ(r.status.status(), Status::Corrupt);
    EXPECT_NE(r.status.message().find(dir.file("plan.fpt")), std::string::npos) << r.status.message();
    EXPECT_TRUE(r.rows.empty());
}

}  // namespace
}  // namespace planorix
