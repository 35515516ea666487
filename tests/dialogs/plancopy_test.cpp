#include <gtest/gtest.h>

#include <filesystem>

#include "support/calendartables.h"
#include "base/kptools.h"
#include "dbf/table.h"
#include "dialogs/plancopy.h"
#include "store/planfiles.h"
#include "store/workfolder.h"
#include "support/interruption.h"

using namespace planorix;
using namespace planorix::testing;

namespace {

class PlanCopy : public ::testing::Test {
protected:
    PlanFiles plan(const std::string& name) const { return *planFiles(dir.path().string(), name); }

    // Each file of the folder with its bytes.
    std::map<std::string, std::string> snapshot() const {
        std::map<std::string, std::string> files;
        for (const auto& e : std::filesystem::recursive_directory_iterator(dir.path()))
            files[e.path().string()] = e.is_regular_file() ? readBytes(e.path().string()) : "<dir>";
        return files;
    }

    void writeTeam() {
        Employee a = employee("Meier", "Urlaub|01.02.2027|05.02.2027", "2027|30");
        Employee gone = employee("Weg", "Krank|01.03.2027|02.03.2027");
        gone.deleted = true;
        writePlan(plan("Team").table, {a, gone, employee("Berg", "Krank|03.03.2027|04.03.2027")});
    }

    static Employee employee(std::string name, std::string daten, std::string urlaub = {}) {
        Employee e(std::move(name), "Ute");
        e.daten = std::move(daten);
        e.urlaub = std::move(urlaub);
        return e;
    }

    // The plan as the engine opens it: "-" when there is none, "busy", else one line per
    // record of its name and both memos.
    std::string contents(const std::string& name) const {
        if (!std::filesystem::exists(plan(name).table))
            return std::filesystem::exists(plan(name).memo) ? "lone memo" : "-";
        Table t;
        const Result r = t.open(plan(name).table);
        if (r.status() == Status::Busy)
            return "busy";
        if (!r)
            return r.message();
        std::string out;
        for (Result s = t.first(); s && !t.eof(); s = t.next())
            out += TRM(t.getString("NACHNAME")) + "|" + t.getString("DATEN") + "|" + t.getString("URLAUB") +
                   "\n";
        return t.damaged() ? "damaged" : out;
    }

    // Hidden files and folders of the plan folder.
    std::vector<std::string> hidden() const {
        std::vector<std::string> out;
        for (const auto& e : std::filesystem::directory_iterator(dir.path()))
            if (e.path().filename().string().starts_with("."))
                out.push_back(e.path().filename().string());
        return out;
    }

    TempDir dir;
};

TEST_F(PlanCopy, CopyGivesBothFilesOfTheSource) {
    writeTeam();
    writePlan(plan("Kopie").table, {employee("Alt", "Urlaub|01.01.2027|01.01.2027")});
    const auto before = snapshot();
    ASSERT_TRUE(copyPlanFiles(plan("Team"), plan("Kopie"), false));
    EXPECT_EQ(readBytes(plan("Kopie").table), readBytes(plan("Team").table));
    EXPECT_EQ(readBytes(plan("Kopie").memo), readBytes(plan("Team").memo));
    EXPECT_EQ(std::filesystem::last_write_time(plan("Kopie").table),
              std::filesystem::last_write_time(plan("Team").table));
    // The source is untouched and no work file is left.
    auto after = snapshot();
    for (const char* file : {"Kopie.dbf", "Kopie.fpt"})
        after.erase((dir.path() / file).string());
    auto expected = before;
    for (const char* file : {"Kopie.dbf", "Kopie.fpt"})
        expected.erase((dir.path() / file).string());
    EXPECT_EQ(after, expected);
}

TEST_F(PlanCopy, EmptiedCopyKeepsEmployeesAndEntitlementsOnly) {
    writeTeam();
    const auto source = snapshot();
    ASSERT_TRUE(copyPlanFiles(plan("Team"), plan("Kopie"), true));
    EXPECT_EQ(snapshot().at(plan("Team").table), source.at(plan("Team").table));
    EXPECT_EQ(snapshot().at(plan("Team").memo), source.at(plan("Team").memo));
    Table copy;
    ASSERT_TRUE(copy.open(plan("Kopie").table));
    copy.setHideDeleted(false);
    ASSERT_EQ(copy.recordCount(), 2);  // the deleted record is gone
    std::vector<std::string> names;
    for (Result r = copy.first(); r && !copy.eof(); r = copy.next()) {
        names.push_back(TRM(copy.getString("NACHNAME")));
        EXPECT_EQ(copy.getString("DATEN"), "");
    }
    EXPECT_EQ(names, (std::vector<std::string>{"Meier", "Berg"}));
    ASSERT_TRUE(copy.first());
    EXPECT_EQ(copy.getString("URLAUB"), "2027|30");
    // Nothing of the source's entries can be read from the new memo file.
    const std::string memo = readBytes(plan("Kopie").memo);
    for (const char* entry : {"Urlaub|", "Krank|"})
        EXPECT_EQ(memo.find(entry), std::string::npos) << entry;
}

TEST_F(PlanCopy, RefusalsChangeNothing) {
    writeTeam();
    writePlan(plan("Offen").table, {employee("Alt", "")});
    std::filesystem::create_hard_link(plan("Team").table, dir.file("Link.dbf"));
    const auto before = snapshot();
    Table other;  // another instance has the target open
    ASSERT_TRUE(other.open(plan("Offen").table));
    EXPECT_EQ(copyPlanFiles(plan("Team"), plan("Offen"), true).status(), Status::Busy);
    other.close();
    EXPECT_EQ(copyPlanFiles(plan("Team"), plan("Team"), true).status(), Status::Invalid);
    EXPECT_EQ(copyPlanFiles(plan("Team"), plan("TEAM"), false).status(), Status::Invalid);
    EXPECT_EQ(copyPlanFiles(plan("Team"), plan("Link"), true).status(), Status::Invalid);
    EXPECT_EQ(copyPlanFiles(plan("Fehlt"), plan("Neu"), false).status(), Status::NotFound);
    writeBytes(dir.file("Kaputt.dbf"), "damaged");
    const auto withDamaged = snapshot();
    EXPECT_FALSE(copyPlanFiles(plan("Kaputt"), plan("Offen"), false));
    EXPECT_EQ(snapshot(), withDamaged);
    std::filesystem::remove(dir.file("Kaputt.dbf"));
    EXPECT_EQ(snapshot(), before);
}

// The reason a refused copy gives, for the second line of the dialog's message.
TEST_F(PlanCopy, RefusalsSayWhy) {
    writeTeam();
    writePlan(plan("Offen").table, {employee("Alt", "")});
    Table other;
    ASSERT_TRUE(other.open(plan("Offen").table));
    EXPECT_EQ(copyRefusalText(copyPlanFiles(plan("Team"), plan("Offen"), false)),
              "Die Datei wird gerade benutzt.");
    other.close();
    EXPECT_EQ(copyRefusalText(copyPlanFiles(plan("Team"), plan("Team"), false)),
              "Quelle und Ziel sind dieselbe Datei.");
    std::filesystem::create_directories(plan("Ordner").table);
    EXPECT_EQ(copyRefusalText(copyPlanFiles(plan("Team"), plan("Ordner"), false)),
              "Ein Ordner tr\xE4gt diesen Namen.");
    const auto before = snapshot();
    // Another user, who may read the folder only: onto a new name and onto an existing plan.
    const int reader = asReaderWithoutWritePermission(dir.path(), [&] {
        const std::string expected = "Zugriff verweigert (keine Berechtigung).";
        return copyRefusalText(copyPlanFiles(plan("Team"), plan("Neu"), false)) != expected     ? 1
               : copyRefusalText(copyPlanFiles(plan("Team"), plan("Offen"), false)) != expected ? 2
                                                                                                : 0;
    });
    EXPECT_EQ(reader, 0);
    EXPECT_EQ(snapshot(), before);
    EXPECT_EQ(planNameProblem(".Team"), "Der Name darf nicht mit einem Punkt beginnen.");
    EXPECT_EQ(planNameProblem(std::string(kMaxPlanNameBytes + 1, 'x')), "Der Name ist zu lang.");
    EXPECT_EQ(planNameProblem("Team"), "");
}

TEST_F(PlanCopy, TableThatCannotBeReplacedKeepsTheOldMemoFile) {
    writeTeam();
    writeBytes(plan("Ziel").memo, "old memo");
    std::filesystem::create_directories(plan("Ziel").table + "/in-the-way");
    const auto before = snapshot();
    EXPECT_FALSE(copyPlanFiles(plan("Team"), plan("Ziel"), false));
    EXPECT_EQ(snapshot(), before);
}

TEST_F(PlanCopy, SourceWithoutMemoFileRemovesTheTargetsStaleOne) {
    writeTable(dir.file("Schlicht.dbf"), {{"NACHNAME", 'C', 50, 0}}, std::vector<int>{1},
               [](Table& t, int) { t.setString("NACHNAME", "Meier"); });
    ASSERT_FALSE(std::filesystem::exists(dir.file("Schlicht.fpt")));
    writeTeam();
    ASSERT_TRUE(copyPlanFiles(plan("Schlicht"), plan("Team"), false));
    EXPECT_EQ(readBytes(plan("Team").table), readBytes(dir.file("Schlicht.dbf")));
    EXPECT_FALSE(std::filesystem::exists(plan("Team").memo));
}

// Each way of the dialog (template, employees of a plan, save as), onto an existing plan and
// onto a new name, killed at every rename: the plan is the old one or the new one whole, as
// soon as it is opened or the program starts next; then nothing hidden is left over.
TEST_F(PlanCopy, KilledAtEachRenameLeavesTheOldPlanOrTheNewOneWhole) {
    writeTeam();
    const std::string oldPlan = "Alt|Krank|01.01.2027|02.01.2027|2026|12\n";
    const std::string full = contents("Team");
    const std::string emptied = "Meier||2027|30\nBerg||\n";
    for (const bool onto : {true, false}) {
        for (const bool empty : {false, true}) {
            bool killed = true;
            for (int step = 1; killed; ++step) {
                SCOPED_TRACE(std::string(onto ? "onto a plan" : "new name") + (empty ? ", emptied" : "") +
                             ", rename " + std::to_string(step));
                std::filesystem::remove(plan("Ziel").table);
                std::filesystem::remove(plan("Ziel").memo);
                if (onto)
                    writePlan(plan("Ziel").table,
                              {employee("Alt", "Krank|01.01.2027|02.01.2027", "2026|12")});
                killed =
                    killedAtStep("rename", step, [&] { copyPlanFiles(plan("Team"), plan("Ziel"), empty); });
                const std::string now = contents("Ziel");
                const std::string before = onto ? oldPlan : "-";
                const std::string after = empty ? emptied : full;
                // Between its renames the engine refuses a reader the half-swapped pair.
                EXPECT_TRUE(now == before || now == after || now == "busy" || (!onto && now == "lone memo"))
                    << now;
                removeAbandonedWork(dir.path().string());  // the next start
                const std::string next = contents("Ziel");
                EXPECT_TRUE(next == before || next == after) << next;
                EXPECT_EQ(hidden(), std::vector<std::string>{});
            }
            // The copy that ran through.
            EXPECT_EQ(contents("Ziel"), empty ? emptied : full);
        }
    }
}

// The folders of killed copies go at the next copy, those of running ones stay.
TEST_F(PlanCopy, WorkFoldersOfKilledCopiesGoAtTheNextCopy) {
    writeTeam();
    ASSERT_TRUE(killedAtStep("rename", 1, [&] { copyPlanFiles(plan("Team"), plan("Ziel"), false); }));
    const WorkFolder running(plan("Ziel").table);
    ASSERT_TRUE(running.made());
    ASSERT_EQ(hidden().size(), 2u);
    ASSERT_TRUE(copyPlanFiles(plan("Team"), plan("Ziel"), false));
    EXPECT_EQ(hidden(), std::vector<std::string>{
                            std::filesystem::path(running.newDbf()).parent_path().filename().string()});
}

TEST_F(PlanCopy, TheLongestPlanNameCanBeCopiedOnto) {
    writeTeam();
    const std::string longest(kMaxPlanNameBytes, 'x');
    ASSERT_TRUE(copyPlanFiles(plan("Team"), plan(longest), true));
    Table copy;
    ASSERT_TRUE(copy.open(plan(longest).table));
    EXPECT_EQ(copy.recordCount(), 2);  // packed in its work folder
}

}  // namespace
