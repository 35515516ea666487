// Plans on a file system whose time stamps keep whole seconds, as shares and NAS disks keep
// them: a look right after a write cannot vouch for the files, so a rewrite within the same
// second never passes for the plan as read.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "dbf/dataset.h"
#include "plan/daytests.h"
#include "plan/planrows.h"
#include "settings/appdata.h"
#include "support/calendartables.h"
#include "support/loopfolder.h"

namespace planorix {
namespace {

using namespace std::chrono_literals;
using testing::Employee;

const DayRange kMay = {Date(2012, 4, 30), 37, 102};
const DayRange kJune = {Date(2012, 6, 25), 37, 102};

std::vector<std::string> cells(ShownRows rows) {
    std::vector<std::string> out;
    for (const GridRow& r : rows) {
        out.push_back(r.name);
        for (std::size_t c = 0; c < gridColumnCount(r); ++c)
            out.push_back(gridCellText(r, c));
    }
    return out;
}

void copyOver(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

void waitForTheNextSecond() {
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    std::this_thread::sleep_for(1s - now % 1s + 10ms);
}

class SharedFolder : public ::testing::Test {
protected:
    void SetUp() override {
        if (!folder.mounted())
            GTEST_SKIP() << folder.reason();
        testing::writeEntryTypes(folder.file("Eintraege.dbf"), {{"K", "Krank", 255, 16777215, false, 8}});
        testing::writeHolidays(folder.file("Feiertage.dbf"), 19, [](int, int) { return false; });
        ASSERT_TRUE(types.open(folder.file("Eintraege.dbf")));
        ASSERT_TRUE(feiertage.open(folder.file("Feiertage.dbf")));
        may.daten = "Krank|02.05.2012|03.05.2012\r\n";
        june.daten = "Krank|26.06.2012|27.06.2012\r\n";
        // A backup of the same sizes and heads, June first: the memo blocks the plan's rows
        // point at hold the other employee's entries there.
        testing::writePlan(folder.file("backup.dbf"), {june, may, none});
        backupDbf = readBytes(folder.file("backup.dbf"));
        backupFpt = readBytes(folder.file("backup.fpt"));
    }
    void TearDown() override { plan.close(); }

    // Writes the plan anew and reads it.
    void writeAndRead(PlanRows& rows) {
        plan.close();
        testing::writePlan(folder.file("plan.dbf"), {may, june, none});
        ASSERT_EQ(readBytes(folder.file("plan.dbf")).size(), backupDbf.size());
        ASSERT_EQ(readBytes(folder.file("plan.fpt")).size(), backupFpt.size());
        ASSERT_TRUE(plan.open(folder.file("plan.dbf")));
        ASSERT_TRUE(rows.read(plan, folder.file("plan.dbf"), types, holidays, kMay, {}));
    }
    // The backup copied over the plan in place, as `cp` does.
    void restoreBackup() {
        copyOver(folder.file("plan.fpt"), backupFpt);
        copyOver(folder.file("plan.dbf"), backupDbf);
    }
    bool refill(PlanRows& rows) {
        return rows.refill(plan, folder.file("plan.dbf"), types, holidays, kJune, {});
    }

    testing::LoopFolder folder;  // first made, last gone: the tables are closed before the unmount
    RecordingAlertSink alerts;
    DataSet plan{alerts}, types{alerts}, feiertage{alerts};
    HolidayCalendar holidays{feiertage, AppData::aBundeslaender};
    Employee may{"May"}, june{"June"}, none{"None"};
    std::string backupDbf, backupFpt;
};

TEST_F(SharedFolder, ARewriteInTheSecondOfTheReadIsNotTakenForTheRead) {
    PlanRows rows;
    int told = 0;
    rows.setStaleHandler([&](const Result&) { ++told; });
    // Within one second: the plan written, read, and the backup copied over it. Its files then
    // show the stamps, sizes and heads the read saw.
    waitForTheNextSecond();
    writeAndRead(rows);
    std::vector<std::string> asRead;
    {
        DataSet other(alerts);
        ASSERT_TRUE(other.open(folder.file("plan.dbf")));
        asRead = cells(ReadDaten(other, types, holidays, kMay, {}).rows);
    }
    restoreBackup();
    EXPECT_EQ(cells(rows), asRead);  // every row whole from the read, none from the backup
    EXPECT_EQ(told, 0);
    EXPECT_TRUE(rows.filesChanged());
    EXPECT_FALSE(refill(rows));

    // Once the files' last change is older than the settle, a look vouches: a step refills, and
    // the next rewrite shows, however alike the files are.
    writeAndRead(rows);
    std::this_thread::sleep_for(changeSettle());
    ASSERT_TRUE(rows.read(plan, folder.file("plan.dbf"), types, holidays, kMay, {}));
    EXPECT_TRUE(refill(rows));
    restoreBackup();
    EXPECT_TRUE(rows.filesChanged());
    EXPECT_FALSE(refill(rows));
    for (const GridRow& row : rows.shown())
        EXPECT_TRUE(row.daten.empty() && row.runs.empty()) << row.name;
    EXPECT_EQ(told, 1);
}

}  // namespace
}  // namespace planorix
