#include "plan/planrows.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>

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
    const EngineOverride settle_{EngineOverride::settle(0ms)};  // every stamp vouches at once
    void SetUp() override {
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

// The plan of the fixture as another writer leaves it: June first, so that the memo block June's
// entries had now holds May's.
void writeShuffled(const TempDir& dir) {
    Employee may{"May"}, june{"June"}, none{"None"};
    may.daten = "Krank|02.05.2012|03.05.2012\r\n";
    june.daten = "Krank|26.06.2012|27.06.2012\r\n";
    testing::writePlan(dir.file("shuffled.dbf"), {june, may, none});
}

// A writer between the look before a row's memos are read and the read itself: the look after
// the read catches it, and the row shows no entries. The writer comes in where a look asks the
// engine's settings whether the memo file is remote, when both stamps are taken. A long memo
// between May's and June's keeps June's out of what the memo file read ahead for May's.
TEST_F(PlanRowsTest, AChangeWhileARowIsReachedNeverReachesTheScreen) {
    Employee may{"May"}, filler{"Filler"}, june{"June"};
    may.daten = "Krank|02.05.2012|03.05.2012\r\n";
    june.daten = "Krank|26.06.2012|27.06.2012\r\n";
    for (int i = 0; i < 200; ++i)
        filler.daten += "Krank|02.01.2011|03.01.2011\r\n";
    plan.close();
    testing::writePlan(dir.file("plan.dbf"), {may, filler, june});
    testing::writePlan(dir.file("shuffled.dbf"), {june, filler, may});  // May's memo where June's was
    const std::string dbf = readBytes(dir.file("shuffled.dbf")), fpt = readBytes(dir.file("shuffled.fpt"));
    ASSERT_TRUE(plan.open(dir.file("plan.dbf")));
    // Files older than the settle, which is longer than the file system's time stamp tick.
    const EngineOverride settle(EngineOverride::settle(50ms));
    std::this_thread::sleep_for(60ms);
    bool armed = false;
    const EngineOverride writer([&](EngineSettings& s) {
        s.remote = [&](const std::string& path) {
            if (armed && path == dir.file("plan.fpt")) {
                armed = false;
                copyOver(dir.file("plan.fpt"), fpt);
                copyOver(dir.file("plan.dbf"), dbf);
            }
            return false;
        };
    });
    PlanRows rows;
    int told = 0;
    rows.setStaleHandler([&](const Result&) { ++told; });
    ASSERT_TRUE(read(rows, kMay, {}));
    EXPECT_EQ(rows[0].name, "May");
    std::this_thread::sleep_for(10ms);  // no earlier look serves the next row
    armed = true;
    const GridRow& reached = rows[2];
    EXPECT_FALSE(armed);
    EXPECT_EQ(reached.name, "June");
    EXPECT_TRUE(reached.daten.empty() && reached.runs.empty());
    EXPECT_EQ(told, 1);
}

// Where no look at the files can vouch that they are unchanged, a read parses every memo at
// once and a step reads afresh: what the rows show stays the read's, whatever is written after.
TEST_F(PlanRowsTest, FilesNoLookVouchesForAreReadWholeAndNeverRefilled) {
    const std::pair<const char*, std::function<void(EngineSettings&)>> cases[] = {
        {"network share", [](EngineSettings& s) { s.remote = [](const std::string&) { return true; }; }},
        {"changed too recently", EngineOverride::settle(60000ms)},
    };
    writeShuffled(dir);
    for (const auto& [what, setting] : cases) {
        SCOPED_TRACE(what);
        plan.close();
        types.close();
        feiertage.close();
        SetUp();
        const EngineOverride override(setting);
        PlanRows rows;
        int told = 0;
        rows.setStaleHandler([&](const Result&) { ++told; });
        ASSERT_TRUE(read(rows, kMay, {}));
        const auto asRead = freshly(kMay, {});
        EXPECT_FALSE(refill(rows, kJune, {}));
        copyOver(dir.file("plan.fpt"), readBytes(dir.file("shuffled.fpt")));
        copyOver(dir.file("plan.dbf"), readBytes(dir.file("shuffled.dbf")));
        EXPECT_EQ(cells(rows), asRead);
        EXPECT_EQ(told, 0);
        EXPECT_TRUE(rows.filesChanged());
    }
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
