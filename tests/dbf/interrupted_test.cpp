#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string_view>

#include "dbf/table.h"
#include "support/interruption.h"
#include "support/tempdir.h"

using namespace planorix;
using namespace planorix::testing;
using namespace std::chrono_literals;

namespace {

const std::vector<FieldDef> kFields = {{"NAME", 'C', 6, 0}, {"TEXT", 'M', 10, 0}};
constexpr int kRecords = 200;

std::string nameOf(int i) { return "n" + std::to_string(i); }
std::string memoOf(int i) {
    return "Text " + std::to_string(i) + std::string(static_cast<std::size_t>(i % 90), '.');
}

// Records with memos of many lengths; every tenth deleted, so that a pack moves the rest.
std::string makeTable(const TempDir& dir, int records = kRecords) {
    Table t;
    EXPECT_TRUE(t.create(dir.file("x"), kFields));
    for (int i = 1; i <= records; ++i) {
        t.beginAppend();
        t.setString("NAME", nameOf(i));
        t.setString("TEXT", memoOf(i));
        t.setDeleted(i % 10 == 0);
        EXPECT_TRUE(t.writeRecord());
    }
    return t.path();
}

// What dbfread should list for the records of makeTable not deleted.
std::string expectedLines(int records = kRecords) {
    std::string out;
    for (int i = 1; i <= records; ++i)
        if (i % 10 != 0)
            out += nameOf(i) + "|" + memoOf(i) + "\n";
    return out;
}

// The records the engine shows (deleted ones hidden), in readWithDbfread's form.
std::string readWithEngine(const std::string& path) {
    Table t;
    std::string out;
    if (!t.open(path))
        return "nicht lesbar\n";
    for (Result r = t.first(); r && !t.eof(); r = t.next()) {
        const std::string name = t.getString("NAME");
        out += name.substr(0, name.find_last_not_of(' ') + 1) + "|" + t.getString("TEXT") + "\n";
    }
    return out;
}

}  // namespace

// A pack killed after its marker, whose memo file's rename cannot be finished (a folder in
// place of the new memo file): the open says why, naming the file, rather than "busy".
TEST(Interrupted, PackRenameThatCannotBeFinishedIsToldNamingTheFile) {
    TempDir dir;
    const std::string path = makeTable(dir);
    ASSERT_TRUE(killedAtStep("swap marked", 1, [&] {
        Table t;
        if (t.open(path, OpenMode::Exclusive))
            (void)t.pack();
    }));
    std::filesystem::remove(dir.file(".x.swap.fpt"));
    std::filesystem::create_directory(dir.file(".x.swap.fpt"));
    Table t;
    const Result r = t.open(path);
    EXPECT_EQ(r.status(), Status::IoError);
    EXPECT_NE(r.message().find(".x.swap.fpt"), std::string::npos) << r.message();
}

TEST(Interrupted, KilledAppendIsSeenByNoReader) {
    for (const char* step : {"append written", "append counted"}) {
        SCOPED_TRACE(step);
        TempDir dir;
        const std::string path = makeTable(dir, 3);
        ASSERT_TRUE(killedAtStep(step, 1, [&] {
            Table t;
            if (t.open(path)) {
                t.beginAppend();
                t.setString("NAME", "neu");
                t.setString("TEXT", "neuer Text");
                (void)t.writeRecord();  // killed on the way; a failure before shows as not killed
            }
        }));
        const std::string fpt = dir.file("x.fpt");
        EXPECT_EQ(readWithEngine(path), expectedLines(3));
        EXPECT_EQ(readWithDbfread(path), expectedLines(3));
        EXPECT_EQ(readWithPgdbf(path, fpt), expectedLines(3));

        Table t;
        ASSERT_TRUE(t.open(path));
        t.beginAppend();
        t.setString("NAME", "danach");
        t.setString("TEXT", "danach");
        ASSERT_TRUE(t.writeRecord());
        t.close();
        const std::string after = expectedLines(3) + "danach|danach\n";
        EXPECT_EQ(readWithEngine(path), after);
        EXPECT_EQ(readWithDbfread(path), after);
        EXPECT_EQ(readWithPgdbf(path, fpt), after);
    }
}

namespace {
int gReady = -1;
void pauseWhenCounted(const char* step) {
    if (std::string_view(step) == "append counted") {
        ::write(gReady, "x", 1);
        ::pause();
    }
}
}  // namespace

// Between counting the record and giving it its flag, other opens of the engine do not count
// it yet (an order built meanwhile would otherwise miss it for good).
TEST(Interrupted, AnAppendUnderWayIsNotCountedByOtherOpens) {
    TempDir dir;
    const std::string path = makeTable(dir, 3);
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t pid = ::fork();
    if (pid == 0) {
        gReady = ready[1];
        fileio::setStepHook(&pauseWhenCounted);
        Table t;
        if (t.open(path)) {
            t.beginAppend();
            t.setString("NAME", "neu");
            (void)t.writeRecord();  // held at the count and killed there
        }
        ::_exit(0);
    }
    char c = 0;
    ASSERT_EQ(::read(ready[0], &c, 1), 1);
    Table t;
    ASSERT_TRUE(t.open(path));
    t.setHideDeleted(false);
    EXPECT_EQ(t.recordCount(), 3);
    EXPECT_EQ(readWithEngine(path), expectedLines(3));
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
    ::close(ready[0]);
    ::close(ready[1]);
    EXPECT_EQ(readWithEngine(path), expectedLines(3));
}

TEST(Interrupted, ReadOnlyOpenRefusesLocksAtOnceAsWriteProtected) {
    TempDir dir;
    const std::string path = makeTable(dir, 2);
    const EngineOverride wait([](EngineSettings& s) { s.lockWait = {10ms, 60s}; });
    const int verdict = asReaderWithoutWritePermission(dir.path(), [&] {
        Table t;
        if (!t.open(path))
            return 1;
        const Result record = t.lockRecord(1);
        const Result file = t.lockFile();
        const bool refused = record.status() == Status::IoError && file.status() == Status::IoError &&
                             record.message().find("schreibgesch\xFCtzt") != std::string::npos;
        return refused ? 0 : 2;
    });
    EXPECT_EQ(verdict, 0);
}
