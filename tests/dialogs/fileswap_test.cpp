#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "dbf/table.h"
#include "dialogs/plancopy.h"
#include "store/planfiles.h"
#include "store/structure.h"
#include "store/workfolder.h"
#include "support/interruption.h"
#include "support/tempdir.h"

// Every writer that replaces a table whole (pack, structure upgrade, plan copy) hands its new
// files over the same way; killed at each step of it, the table is the old one or the new one
// whole, as soon as a writer opens it, and nothing is left over after the next start.
using namespace planorix;
using namespace planorix::testing;

namespace {

namespace fs = std::filesystem;

const std::vector<FieldDef> kFields = {{"NAME", 'C', 8, 0}, {"TEXT", 'M', 10, 0}};
const std::vector<FieldDef> kWider = {{"NAME", 'C', 8, 0}, {"TEXT", 'M', 10, 0}, {"MEHR", 'C', 4, 0}};

// Records with memos of many lengths; every tenth deleted, so that a pack moves the rest.
void makeTable(const std::string& path, const std::string& text, int records) {
    Table t;
    ASSERT_TRUE(t.create(path, kFields));
    for (int i = 1; i <= records; ++i) {
        t.beginAppend();
        t.setString("NAME", "n" + std::to_string(i));
        t.setString("TEXT", text + std::to_string(i) + std::string(static_cast<std::size_t>(i % 90), '.'));
        t.setDeleted(i % 10 == 0);
        ASSERT_TRUE(t.writeRecord());
    }
}

// The table as the engine reads it, deleted records too: "busy", an error, or its field count
// and every record with its memo.
std::string state(const std::string& path) {
    Table t;
    const Result r = t.open(path);
    if (r.status() == Status::Busy)
        return "busy";
    if (!r)
        return r.message();
    t.setHideDeleted(false);
    std::string out = std::to_string(t.fieldCount()) + " fields\n";
    for (Result s = t.first(); s && !t.eof(); s = t.next())
        out += t.getString("NAME") + (t.isDeleted() ? "*|" : "|") + t.getString("TEXT") + "\n";
    return t.damaged() ? "damaged" : out;
}

struct User {
    const char* name;
    std::function<void(const fs::path& folder)> run;
};

const User kUsers[] = {
    {"pack",
     [](const fs::path& folder) {
         Table t;
         if (t.open((folder / "Ziel.dbf").string(), OpenMode::Exclusive))
             (void)t.pack();
     }},
    {"rebuild", [](const fs::path& folder) { MODIFYSTRUCTURES("Ziel", folder.string(), false, kWider); }},
    {"plan copy",
     [](const fs::path& folder) {
         (void)copyPlanFiles(*planFiles(folder.string(), "Quelle"), *planFiles(folder.string(), "Ziel"),
                             false);
     }},
};

void makeFolder(const fs::path& folder) {
    makeTable((folder / "Ziel.dbf").string(), "Alt ", 120);
    makeTable((folder / "Quelle.dbf").string(), "Quelle mit anderem Text ", 40);
}

std::vector<std::string> hidden(const fs::path& folder) {
    std::vector<std::string> out;
    for (const auto& e : fs::directory_iterator(folder))
        if (e.path().filename().string().starts_with("."))
            out.push_back(e.path().filename().string());
    return out;
}

}  // namespace

TEST(FileSwap, KilledAtEachStepLeavesTheOldTableOrTheNewOneWhole) {
    enum Seen { kOld, kNew, kBusy };
    struct Case {
        const char* step;
        Seen reader;  // a reader that may not write, and so cannot finish the swap
        Seen after;  // once a writer has opened the table
    };
    // Until the marker is written the old pair stands; from then on the swap goes forward.
    const Case cases[] = {{"swap synced", kOld, kOld},
                          {"swap marked", kBusy, kNew},
                          {"swap memo moved", kBusy, kNew},
                          {"swap table moved", kBusy, kNew}};
    for (const User& user : kUsers) {
        // The old and the new table, from a run that was not interrupted.
        TempDir whole;
        makeFolder(whole.path());
        const std::string table = (whole.path() / "Ziel.dbf").string();
        const std::string oldState = state(table);
        const std::string oldRead = readWithDbfread(table);
        user.run(whole.path());
        const std::string newState = state(table);
        const std::string newRead = readWithDbfread(table);
        ASSERT_NE(newState, oldState) << user.name;
        const auto seen = [&](const std::string& s) {
            return s == oldState ? kOld : s == newState ? kNew : s == "busy" ? kBusy : 3;
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(user.name) + ", killed at " + c.step);
            TempDir dir;
            makeFolder(dir.path());
            const std::string path = (dir.path() / "Ziel.dbf").string();
            ASSERT_TRUE(killedAtStep(c.step, 1, [&] { user.run(dir.path()); }));
            EXPECT_EQ(asReaderWithoutWritePermission(dir.path(), [&] { return seen(state(path)); }),
                      c.reader);
            EXPECT_EQ(seen(state(path)), c.after);
            EXPECT_EQ(readWithDbfread(path), c.after == kNew ? newRead : oldRead);
            removeAbandonedWork(dir.path().string());  // the next start
            EXPECT_EQ(hidden(dir.path()), std::vector<std::string>{});
            EXPECT_EQ(seen(state(path)), c.after);
        }
    }
}

// A marker that names files of another table is not followed: the open says why.
TEST(FileSwap, MarkerNamingOtherFilesIsRefusedNamingIt) {
    TempDir dir;
    makeFolder(dir.path());
    ASSERT_TRUE(killedAtStep("swap marked", 1, [&] { kUsers[0].run(dir.path()); }));
    writeBytes(dir.file(".Ziel.swap"), "Quelle.dbf\tZiel.dbf\nend\n");
    const std::string before = readBytes(dir.file("Ziel.dbf"));
    Table t;
    const Result r = t.open(dir.file("Ziel.dbf"));
    EXPECT_EQ(r.status(), Status::Corrupt);
    EXPECT_NE(r.message().find(".Ziel.swap"), std::string::npos) << r.message();
    EXPECT_EQ(readBytes(dir.file("Ziel.dbf")), before);
    EXPECT_TRUE(fs::exists(dir.file("Quelle.dbf")));
}
