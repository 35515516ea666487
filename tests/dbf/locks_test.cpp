/*
 * Checks the engine's open modes and locks, both between two Table objects in one process and
 * between forked processes. Each test builds table "t" in a fresh temp folder through the fixture.
 * The fixture's lock-wait override has a 50ms total, so a refused lock fails quickly; tests that
 * expect a wait raise the total themselves. Child processes run through inChild and report by exit
 * code, which exitCode collects. Pipes set the order of steps between parent and child.
 */
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <map>
#include <thread>

#include "dbf/table.h"
#include "support/tempdir.h"

using namespace planorix;
using namespace std::chrono_literals;

namespace {

const std::vector<FieldDef> kFields = {{"WER", 'C', 10, 0}, {"NR", 'N', 6, 0}, {"TEXT", 'M', 10, 0}};

// Short waits so that a refused lock fails fast.
class Locks : public ::testing::Test {
protected:
    // With a 50ms total, a lock held by another open fails with Locked almost at once instead of
    // making the test wait.
    const EngineOverride lockWait_{[](EngineSettings& s) { s.lockWait = {10ms, 50ms}; }};
    std::string makeTable(int records = 0) {
        Table t;
        EXPECT_TRUE(t.create(dir.file("t"), kFields));
        for (int i = 0; i < records; ++i)
            EXPECT_TRUE(t.appendBlank());
        return t.path();
    }
    TempDir dir;
};

// Runs `body` in a child process; its exit code is the test's verdict there.
template <class Body>
pid_t inChild(Body body) {
    // The child calls _exit with the body's result, so it skips exit handlers and the test
    // framework's teardown that belong to the parent.
    const pid_t pid = fork();
    if (pid == 0)
        _exit(body());
    return pid;
}

int exitCode(pid_t pid) {
    int status = 0;
    waitpid(pid, &status, 0);
    // A child killed by a signal gives 100, which no body returns, so it can never pass as a
    // verdict.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 100;
}

}  // namespace

struct OpenCase {
    OpenMode first;
    OpenMode second;
    Status expected;
};

TEST_F(Locks, ExclusiveOpenConflictsWithAnyOtherOpenInThisProcess) {
    const std::string path = makeTable();
    // Only Shared next to Shared may coexist; Exclusive on either side makes the second open Busy.
    const std::vector<OpenCase> cases = {
        {OpenMode::Shared, OpenMode::Shared, Status::Ok},
        {OpenMode::Shared, OpenMode::Exclusive, Status::Busy},
        {OpenMode::Exclusive, OpenMode::Shared, Status::Busy},
        {OpenMode::Exclusive, OpenMode::Exclusive, Status::Busy},
    };
    for (const auto& c : cases) {
        Table a, b;
        ASSERT_TRUE(a.open(path, c.first));
        EXPECT_EQ(b.open(path, c.second).status(), c.expected);
        // A refused open leaves b closed rather than half open.
        EXPECT_EQ(b.isOpen(), c.expected == Status::Ok);
        a.close();
        EXPECT_TRUE(b.open(path, c.second)) << "free again once the first open closed";
    }
}

TEST_F(Locks, ExclusiveOpenIsRefusedWhileAnotherProcessHasTheTable) {
    const std::string path = makeTable();
    // The child writes to ready once it holds the table, and waits on done so it keeps the table
    // open until the parent has finished its checks.
    int ready[2], done[2];
    ASSERT_EQ(pipe(ready), 0);
    ASSERT_EQ(pipe(done), 0);
    const pid_t child = inChild([&] {
        Table t;
        const bool ok = t.open(path, OpenMode::Shared).isOk();
        char c = 'x';
        (void)!write(ready[1], &c, 1);
        (void)!read(done[0], &c, 1);
        return ok ? 0 : 1;
    });
    char c;
    ASSERT_EQ(read(ready[0], &c, 1), 1);
    Table t;
    const Result r = t.open(path, OpenMode::Exclusive);
    EXPECT_EQ(r.status(), Status::Busy);
    // The Busy message names the table's file so the user can tell which table is in use.
    EXPECT_NE(r.message().find("t.dbf"), std::string::npos);
    ASSERT_EQ(write(done[1], &c, 1), 1);
    EXPECT_EQ(exitCode(child), 0);
    // Once the child has exited and its open is gone, the exclusive open succeeds.
    EXPECT_TRUE(t.open(path, OpenMode::Exclusive));
}

TEST_F(Locks, RecordAndFileLocksConflictBetweenOpens) {
    const std::string path = makeTable(3);
    Table a, b;
    ASSERT_TRUE(a.open(path));
    ASSERT_TRUE(b.open(path));
    ASSERT_TRUE(a.lockRecord(2));
    EXPECT_EQ(b.lockRecord(2).status(), Status::Locked);
    EXPECT_TRUE(b.lockRecord(3));
    // A file lock is refused while another open holds any record lock.
    EXPECT_EQ(a.lockFile().status(), Status::Locked);  // b holds record 3
    b.unlock();
    EXPECT_EQ(b.lockFile().status(), Status::Locked);  // a holds record 2
    a.unlockRecord(2);
    ASSERT_TRUE(b.lockFile());
    // While b holds the file lock, a can neither lock a record nor append, and the count stays at
    // 3.
    EXPECT_EQ(a.lockRecord(1).status(), Status::Locked);
    EXPECT_EQ(a.appendBlank().status(), Status::Locked);
    EXPECT_EQ(a.recordCount(), 3);
    b.unlock();
    EXPECT_TRUE(a.appendBlank());
}

TEST_F(Locks, SharedWriteNeedsTheRecordLock) {
    const std::string path = makeTable(1);
    Table t;
    ASSERT_TRUE(t.open(path));
    ASSERT_TRUE(t.goTo(1));
    t.setString("WER", "ohne");
    // Writing in shared mode without the record lock fails at once with Invalid instead of
    // waiting.
    EXPECT_EQ(t.writeRecord().status(), Status::Invalid);
    ASSERT_TRUE(t.lockRecord());
    EXPECT_TRUE(t.writeRecord());
    t.unlock();
    ASSERT_TRUE(t.refresh());
    // The character field is padded to its width of 10: "ohne" plus six spaces.
    EXPECT_EQ(t.getString("WER"), "ohne      ");
}

TEST_F(Locks, LockIsRetriedUntilTheOtherSideLetsGo) {
    // A 3000ms total lets the child keep retrying beyond the parent's 300ms hold.
    const EngineOverride wait([](EngineSettings& s) { s.lockWait = {10ms, 3000ms}; });
    const std::string path = makeTable(1);
    Table t;
    ASSERT_TRUE(t.open(path));
    ASSERT_TRUE(t.lockRecord(1));
    const pid_t child = inChild([&] {
        Table other;
        if (!other.open(path))
            return 2;
        const auto start = std::chrono::steady_clock::now();
        const bool locked = other.lockRecord(1).isOk();
        // The lock counts only if it was granted after at least 100ms, which shows the child
        // waited for it and was not just free to take it.
        return locked && std::chrono::steady_clock::now() - start >= 100ms ? 0 : 1;
    });
    std::this_thread::sleep_for(300ms);
    t.unlock();
    EXPECT_EQ(exitCode(child), 0);
}

TEST_F(Locks, TwoProcessesAppendingAtOnceKeepEveryRecordAndMemo) {
    // Retries every 1ms for up to 5s, so each appender waits out the other's locks instead of
    // failing.
    const EngineOverride wait([](EngineSettings& s) { s.lockWait = {1ms, 5000ms}; });
    const std::string path = makeTable();
    constexpr int kEach = 150;
    auto appender = [&](const char* who) {
        return [=] {
            Table t;
            if (!t.open(path))
                return 2;
            for (int i = 1; i <= kEach; ++i) {
                t.beginAppend();
                t.setString("WER", who);
                t.setNumber("NR", i);
                t.setString("TEXT",
                            std::string(static_cast<std::size_t>(50 + i * 7), who[0]) + std::to_string(i));
                if (!t.writeRecord())
                    return 1;
            }
            return 0;
        };
    };
    const pid_t a = inChild(appender("anna"));
    const pid_t b = inChild(appender("bert"));
    EXPECT_EQ(exitCode(a), 0);
    EXPECT_EQ(exitCode(b), 0);

    Table t;
    ASSERT_TRUE(t.open(path));
    EXPECT_EQ(t.recordCount(), 2 * kEach);
    std::map<std::string, int> lastSeen;
    for (Result r = t.first(); r && !t.eof(); r = t.next()) {
        // The first four characters, "anna" or "bert", name the writer without the field's
        // padding.
        const std::string who = t.getString("WER").substr(0, 4);
        const int nr = static_cast<int>(t.getNumber("NR"));
        // The two writers may interleave, but each writer's NR must rise by exactly one in record
        // order; lastSeen starts at 0 through the map's default.
        EXPECT_EQ(nr, lastSeen[who] + 1) << "record " << t.recno();
        lastSeen[who] = nr;
        EXPECT_EQ(t.getString("TEXT"),
                  std::string(static_cast<std::size_t>(50 + nr * 7), who[0]) + std::to_string(nr));
    }
    // Both writers reached 150, so no record was lost.
    EXPECT_EQ(lastSeen["anna"], kEach);
    EXPECT_EQ(lastSeen["bert"], kEach);
}
