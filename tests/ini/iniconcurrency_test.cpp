// Writers in several processes at once, as users of one shared folder are.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "ini/inifile.h"
#include "ini/inilock.h"
#include "support/tempdir.h"

using namespace planorix;

namespace {

using Clock = std::chrono::steady_clock;
constexpr auto kRun = std::chrono::seconds(3);
constexpr int kKeys = 150;

std::string keyOf(int writer, int n) {
    return "w" + std::to_string(writer) + "k" + std::to_string(n % kKeys);
}

// Runs `work` in a child process that reports a number back; the parent collects them.
template <typename Work>
pid_t spawn(int pipeFd, Work work) {
    const pid_t child = fork();
    if (child == 0) {
        const long n = work();
        (void)!::write(pipeFd, &n, sizeof n);
        _exit(0);
    }
    return child;
}

std::vector<long> collect(const std::vector<pid_t>& children, int pipeFd) {
    std::vector<long> results;
    for (const pid_t child : children) {
        int status = 0;
        EXPECT_EQ(waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    long n = 0;
    while (::read(pipeFd, &n, sizeof n) == long(sizeof n))
        results.push_back(n);
    return results;
}

}  // namespace

// Each writer keeps rewriting its own keys with a counter; afterwards every key must hold the
// last value its writer gave it.
TEST(IniConcurrency, WritersInTwoProcessesLoseNoKey) {
    TempDir dir;
    const std::string path = dir.file("tafelplan.ini");
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    std::vector<pid_t> children;
    for (int writer = 0; writer < 2; ++writer) {
        children.push_back(spawn(fds[1], [&, writer] {
            const TIni ini(path);
            const auto end = Clock::now() + kRun;
            long n = 0;
            for (; n < kKeys || Clock::now() < end; ++n)
                if (!ini.SetEntry("Allgemein", keyOf(writer, int(n)), n))
                    _exit(1);  // a refused write is a lost key as well
            return writer * 1000000 + n;  // the writer and how many writes it made
        }));
    }
    ::close(fds[1]);
    const std::vector<long> results = collect(children, fds[0]);
    ::close(fds[0]);
    ASSERT_EQ(results.size(), 2u);
    const TIni ini(path);
    int lost = 0;
    for (const long result : results) {
        const int writer = int(result / 1000000);
        const long writes = result % 1000000;
        std::printf("writer %d: %ld writes\n", writer, writes);
        for (long n = writes - kKeys; n < writes; ++n)
            lost += ini.GetEntry("Allgemein", keyOf(writer, int(n)), -1L) != n;
    }
    std::printf("%d of %d keys lost\n", lost, 2 * kKeys);
    EXPECT_EQ(lost, 0);
}

// A batch is one rewrite: a reader never sees the keys of one batch from different writers.
TEST(IniConcurrency, ABatchIsWrittenWhole) {
    TempDir dir;
    const std::string path = dir.file("tafelplan.ini");
    const char* keys[] = {"Samstag", "Sonntag", "Heute", "Feiertag", "Betriebsurlaub"};
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    std::vector<pid_t> children;
    for (int writer = 1; writer <= 2; ++writer) {
        children.push_back(spawn(fds[1], [&, writer] {
            const TIni ini(path);
            const auto end = Clock::now() + kRun;
            long n = 0;
            for (; Clock::now() < end; ++n) {
                IniBatch batch;
                for (const char* key : keys)
                    batch.set("Farben", key, writer * 1000000 + n);
                if (!ini.SetEntries(batch))
                    return -1L;
            }
            return n;
        }));
    }
    ::close(fds[1]);
    const TIni snapshot(dir.file("snapshot.ini"));  // the file as one read found it
    long reads = 0;
    long mixed = 0;
    const auto end = Clock::now() + kRun;
    while (Clock::now() < end) {
        writeBytes(snapshot.path(), readBytes(path));
        const long first = snapshot.GetEntry("Farben", keys[0], 0L);
        for (const char* key : keys)
            mixed += snapshot.GetEntry("Farben", key, 0L) != first;
        ++reads;
    }
    const std::vector<long> writes = collect(children, fds[0]);
    ::close(fds[0]);
    ASSERT_EQ(writes.size(), 2u);
    std::printf("%ld and %ld batches written, %ld reads, %ld mixed\n", writes[0], writes[1], reads, mixed);
    EXPECT_GT(writes[0], 0);
    EXPECT_GT(writes[1], 0);
    EXPECT_EQ(mixed, 0);
}

TEST(IniLock, OneHolderAtATimeAndTheSideFileStays) {
    TempDir dir;
    const std::string path = dir.file("plan.ini");
    {
        const IniWriteLock held(path);
        ASSERT_TRUE(held.held());
        // Another open, in this process too, cannot take it while it is held.
        EXPECT_FALSE(IniWriteLock(path, std::chrono::milliseconds(50)).held());
    }
    EXPECT_TRUE(TIni(path).SetEntry("A", "k", "2"));
    EXPECT_EQ(TIni(path).GetEntry("A", "k"), "2");
    EXPECT_TRUE(std::filesystem::exists(IniWriteLock::sideFile(path)));
}
