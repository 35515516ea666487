#include "plan/planrows.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>

#include "settings/appdata.h"
#include "plan/daytests.h"
#include "support/calendartables.h"
#include "support/tornlooks.h"
#include "planfiles.h"
#include "dbf/dataset.h"
#include "dbf/table.h"

namespace planorix {
namespace {

using namespace std::chrono_literals;
using testing::Employee;

const DayRange kMay = {Date(2012, 4, 30), 37, 102};
const DayRange kJune = {Date(2012, 6, 25), 37, 102};

// Record number and cell texts of each shown row.
std::vector<std::string> cells(ShownRows rows) {
    std::vector<std::string> out;
    for (const GridRow& r : rows) {
        out.push_back(std::to_string(r.recno));
        for (std::size_t c = 0; c < gridColumnCount(r); ++c)
            out.push_back(gridCellText(r, c));
    }
    return out;
}

class PlanRowsTest : public testing::PlanFiles {
protected:
    void SetUp() override {
        setChangeSettle(0ms);  // every stamp vouches at once
        testing::writeEntryTypes(dir.file("Eintraege.dbf"), {{"K", "Krank", 255, 16777215, false, 8}});
        testing::writeHolidays(dir.file("Feiertage.dbf"), 19, [](int, int) { return false; });
        ASSERT_TRUE(types.open(dir.file("Eintraege.dbf")));
        ASSERT_TRUE(feiertage.open(dir.file("Feiertage.dbf")));
        Employee may{"May"}, june{"June"}, none{"None"};
        may.daten = "Krank|02.05.2012|03.05.2012\r\n";
        june.daten = "Krank|26.06.2012|27.06.2012\r\n";
        testing::writePlan(dir.file("plan.dbf"), {may, june, none});
        ASSERT_TRUE(plan.open(dir.file("plan.dbf")));
    }
    void TearDown() override { setChangeSettle(2000ms); }

    Result read(PlanRows& rows, const DayRange& range, const RowOptions& options) {
        return rows.read(plan, dir.file("plan.dbf"), types, holidays, range, options);
    }
    bool refill(PlanRows& rows, const DayRange& range, const RowOptions& options,
                const std::string& table = {}) {
        return rows.refill(plan, table.empty() ? dir.file("plan.dbf") : table, types, holidays, range,
                           options);
    }
    // What a fresh read shows.
    std::vector<std::string> freshly(const DayRange& range, const RowOptions& options) {
        DataSet other(alerts);
        EXPECT_TRUE(other.open(dir.file("plan.dbf")));
        return cells(ReadDaten(other, types, holidays, range, options).rows);
    }
};

TEST_F(PlanRowsTest, StepOverUnchangedFilesRefillsAsAReadWould) {
    for (const RowOptions options :
         {RowOptions{true, false, false, false}, RowOptions{false, false, true, false}}) {
        PlanRows rows;
        EXPECT_FALSE(refill(rows, kJune, options));  // nothing read yet
        ASSERT_TRUE(read(rows, kMay, options));
        EXPECT_EQ(cells(rows), freshly(kMay, options));
        ASSERT_TRUE(refill(rows, kJune, options));
        EXPECT_EQ(cells(rows), freshly(kJune, options));
        ASSERT_TRUE(refill(rows, kMay, options));
        EXPECT_EQ(cells(rows), freshly(kMay, options));
        EXPECT_EQ(rows.size(), options.onlyWithEntries ? 1u : 3u);
    }
}

// Any doubt that the rows are still the plan's: no refill, and the rows stay as they were.
TEST_F(PlanRowsTest, NoRefillOnAnyDoubt) {
    const RowOptions options{false, false, true, false};
    const std::pair<const char*, std::function<bool(PlanRows&)>> doubts[] = {
        {"other options", [&](PlanRows& r) { return refill(r, kJune, RowOptions{}); }},
        {"other table", [&](PlanRows& r) { return refill(r, kJune, options, dir.file("other.dbf")); }},
        {"plan closed",
         [&](PlanRows& r) {
             plan.close();
             return refill(r, kJune, options);
         }},
        {"written meanwhile",
         [&](PlanRows& r) {
             Table other;
             testing::check(other.open(dir.file("plan.dbf")));
             testing::check(other.goTo(3));
             testing::check(other.lockRecord());
             other.setString("NACHNAME", "Nona");
             testing::check(other.writeRecord());
             return refill(r, kJune, options);
         }},
        {"written too recently to tell",
         [&](PlanRows& r) {
             setChangeSettle(60000ms);
             return refill(r, kJune, options);
         }},
    };
    for (const auto& [what, doubt] : doubts) {
        SCOPED_TRACE(what);
        plan.close();
        types.close();
        feiertage.close();
        SetUp();
        PlanRows rows;
        ASSERT_TRUE(read(rows, kMay, options));
        const auto before = cells(rows);
        EXPECT_FALSE(doubt(rows));
        EXPECT_EQ(cells(rows), before);
    }
}

TEST_F(PlanRowsTest, DamagedPlanIsReadButNeverRefilled) {
    plan.close();
    std::filesystem::resize_file(dir.file("plan.fpt"), 512);  // memo blocks gone
    ASSERT_TRUE(plan.open(dir.file("plan.dbf")));
    PlanRows rows;
    EXPECT_FALSE(read(rows, kMay, {}));
    EXPECT_FALSE(rows.empty());
    EXPECT_FALSE(refill(rows, kJune, {}));
}

// Writes `bytes` over the file in place, as `cp` of a backup does: same inode, new content.
void copyOver(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

// A backup copied over the open plan (or a memo rewritten in its old blocks): the blocks the
// read noted now hold other employees' entries, so rows reached afterwards show none until the
// owner reads again, and the owner is told once.
TEST_F(PlanRowsTest, RowsReachedAfterTheFilesChangedShowNoForeignEntries) {
    PlanRows rows;
    int told = 0;
    rows.setStaleHandler([&](const Result& why) {
        EXPECT_TRUE(why);
        ++told;
    });
    ASSERT_TRUE(read(rows, kMay, {}));
    EXPECT_FALSE(rows.filesChanged());

    Employee may{"May"}, june{"June"}, none{"None"};
    none.daten = "Krank|07.05.2012|08.05.2012\r\n";  // the memo block May's entries had
    june.daten = "Krank|26.06.2012|27.06.2012\r\n";
    testing::writePlan(dir.file("backup.dbf"), {none, may, june});
    copyOver(dir.file("plan.fpt"), readBytes(dir.file("backup.fpt")));
    copyOver(dir.file("plan.dbf"), readBytes(dir.file("backup.dbf")));

    EXPECT_TRUE(rows.filesChanged());
    for (const GridRow& row : rows.shown())
        EXPECT_TRUE(row.daten.empty() && row.runs.empty()) << row.name;
    EXPECT_EQ(told, 1);

    ASSERT_TRUE(read(rows, kMay, {}));  // the owner's fresh read
    EXPECT_FALSE(rows.filesChanged());
    EXPECT_EQ(cells(rows), freshly(kMay, {}));
}

// A copy over the plan cuts the memo file short between the look at the files and the memo's
// read: the rows are read again as for any change, without a word of damage.
TEST_F(PlanRowsTest, AMemoFileCutShortByACopyIsReadAgainNotTakenForDamage) {
    // May's entitlements between the rows' entries: June's lie beyond what one memo read takes.
    Employee may{"May"}, june{"June"};
    may.daten = "Krank|02.05.2012|03.05.2012\r\n";
    for (int i = 0; i < 1000; ++i)
        may.urlaub += "2012|30\r\n";
    june.daten = "Krank|26.06.2012|27.06.2012\r\n";
    plan.close();
    testing::writePlan(dir.file("plan.dbf"), {may, june});
    ASSERT_TRUE(plan.open(dir.file("plan.dbf")));
    PlanRows rows;
    std::vector<Result> told;
    rows.setStaleHandler([&](const Result& why) { told.push_back(why); });
    ASSERT_TRUE(read(rows, kMay, {}));
    const std::string memo = readBytes(dir.file("plan.fpt"));
    const testing::TornLooks torn(2, [&] { copyOver(dir.file("plan.fpt"), memo); });
    EXPECT_EQ(rows[0].daten.size(), 1u);  // the files looked at, and as read
    std::filesystem::resize_file(dir.file("plan.fpt"), 512);  // within the time that look serves
    EXPECT_TRUE(rows[1].daten.empty());
    ASSERT_EQ(told.size(), 1u);
    EXPECT_TRUE(told[0]) << told[0].message();
    EXPECT_TRUE(rows.filesChanged());
}

// A read that met the table cut short while the copy over it went on: read again on a fresh
// open, so that the rows are whole and the plan stays writable.
TEST_F(PlanRowsTest, DamageMetWhileTheFilesChangedIsNotKept) {
    const std::string whole = readBytes(dir.file("plan.dbf"));
    const std::string cut = whole.substr(0, whole.size() - 40);
    int looks = 0;
    const testing::TornLooks torn(1, [&] {
        copyOver(dir.file("plan.dbf"), ++looks == 1 ? cut : whole);  // still cut at the first look
    });
    copyOver(dir.file("plan.dbf"), cut);
    PlanRows rows;
    const Result r = read(rows, kMay, {});
    EXPECT_TRUE(r) << r.message();
    EXPECT_EQ(cells(rows), freshly(kMay, {}));
    EXPECT_FALSE(plan.table().damaged());
}

}  // namespace
}  // namespace planorix
