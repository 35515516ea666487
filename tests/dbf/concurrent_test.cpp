#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <iostream>

#include "dbf/dbfheader.h"
#include "dbf/table.h"
#include "support/tempdir.h"
#include "support/testengine.h"

using namespace planorix;
using namespace std::chrono_literals;

// Readers beside a writer in another process, each for a few seconds; the counts are printed.
namespace {

std::chrono::steady_clock::duration runTime() {
    const char* seconds = std::getenv("PLANORIX_CONCURRENT_SECONDS");
    return std::chrono::seconds(seconds ? std::atoi(seconds) : 3);
}

// Runs `writer` in a child process until the parent has run `reader` for runTime().
template <class Writer, class Reader>
void besideWriter(Writer writer, Reader reader) {
    const pid_t pid = ::fork();
    if (pid == 0) {
        for (;;)
            writer();
    }
    const auto end = std::chrono::steady_clock::now() + runTime();
    while (std::chrono::steady_clock::now() < end)
        reader();
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
}

}  // namespace

TEST(Concurrent, OpensBesideAMemoWriterFindNoDamage) {
    const planorix::testing::ProgramWaits waits;
    TempDir dir;
    const std::string path = dir.file("x.dbf");
    {
        Table t;
        ASSERT_TRUE(t.create(path, {{"NAME", 'C', 6, 0}, {"TEXT", 'M', 10, 0}}, OpenMode::Shared));
        ASSERT_TRUE(t.appendBlank());
    }
    long opens = 0, damaged = 0, failed = 0;
    Table writer;
    int round = 0;
    besideWriter(
        [&] {
            if (!writer.isOpen() && !writer.open(path))
                return;
            if (writer.lockRecord(1)) {
                writer.setString("TEXT", "Text " + std::to_string(++round));
                (void)writer.writeRecord();  // a refused write leaves the readers less to meet
                writer.unlock();
            }
        },
        [&] {
            Table t;
            const Result r = t.open(path);
            ++opens;
            damaged += r.status() == Status::Corrupt || t.damaged();
            failed += !r && r.status() != Status::Corrupt;
        });
    std::cout << opens << " opens, " << damaged << " found damaged, " << failed << " failed otherwise\n";
    EXPECT_GT(opens, 100);
    EXPECT_EQ(damaged, 0);
    EXPECT_EQ(failed, 0);
}

// A record whose memo reference straddles a page boundary, rewritten in one write elsewhere
// between two stored forms; a read can see the first bytes of one and the last of the other.
TEST(Concurrent, RecordsTornByAWriteElsewhereAreReadAgainNotTakenForDamage) {
    const planorix::testing::ProgramWaits waits;
    TempDir dir;
    const std::string path = dir.file("x.dbf");
    const std::vector<FieldDef> fields = {{"NAME", 'C', 5, 0}, {"TEXT", 'M', 10, 0}};
    Table t;
    ASSERT_TRUE(t.create(path, fields));
    // The record whose reference has its first 8 or 9 bytes before the 4 KB boundary.
    const std::string dbf = readBytes(path);
    const long header = static_cast<unsigned char>(dbf[8]) | static_cast<unsigned char>(dbf[9]) << 8;
    const long length = 1 + 5 + 10;
    long target = 0;
    for (long n = 1; target == 0; ++n)
        if (const long before = 4096 - (header + (n - 1) * length + 6); before == 8 || before == 9)
            target = n;
    for (long n = 1; n <= target; ++n)
        ASSERT_TRUE(t.appendBlank());
    // Memo blocks up to one that ends in "00", so that the last digits of the one before
    // ("99") joined to it point past the memo file's end.
    std::string older, newer, olderText, newerText;
    for (int i = 0; newer.empty() || std::stoul(newer.substr(6, 10)) % 100 != 0; ++i) {
        older = newer;
        olderText = newerText;
        newerText = "Text " + std::to_string(i);
        t.setString("TEXT", newerText);
        ASSERT_TRUE(t.writeRecord());
        newer = t.recordBytes();
    }
    t.close();

    long reads = 0, torn = 0, damaged = 0, wrong = 0;
    const int fd = ::open(path.c_str(), O_RDWR);
    ASSERT_GE(fd, 0);
    const off_t offset = header + (target - 1) * length;
    bool flip = false;
    Table reader;
    ASSERT_TRUE(reader.open(path));
    besideWriter(
        [&] {
            const std::string& bytes = (flip = !flip) ? older : newer;
            if (::pwrite(fd, bytes.data(), bytes.size(), offset) < 0)
                ::_exit(1);
        },
        [&] {
            EXPECT_TRUE(reader.goTo(target));
            ++reads;
            torn += reader.recordBytes() != older && reader.recordBytes() != newer;
            const std::string text = reader.getString("TEXT");
            if (reader.damaged()) {
                if (++damaged == 1)
                    std::cout << reader.lastError().message() << "\n";
                EXPECT_TRUE(reader.open(path));
            } else if (text != olderText && text != newerText) {
                ++wrong;
            }
        });
    ::close(fd);
    std::cout << reads << " reads, " << torn << " torn, " << damaged << " found damaged, " << wrong
              << " read another memo\n";
    EXPECT_GT(reads, 1000);
    EXPECT_EQ(damaged, 0);
}
