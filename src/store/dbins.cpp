#include "store/dbins.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "base/fileio.h"
#include "dbf/locks.h"
#include "base/messagetext.h"

namespace planorix {

namespace {

// The shift's journal beside the table, ".<table>.insert": the insertion point, the record
// count before the insert and the next record to be written (0 until the appended record is
// counted). Written before the shift starts and kept up to date after every record moved, so
// that the next writable open can finish a shift that was interrupted.
struct Journal {
    long p = 0;
    long count = 0;
    long next = 0;
};
constexpr int kNumberWidth = 20;
constexpr off_t kNextOffset = 2 * (kNumberWidth + 1);

std::string journalPath(const Table& table) {
    const std::filesystem::path dbf(table.path());
    return (dbf.parent_path() / ("." + dbf.stem().string() + ".insert")).string();
}

Result noteNext(int fd, long next) {
    char text[kNumberWidth + 1];
    std::snprintf(text, sizeof text, "%0*ld", kNumberWidth, next);
    if (!fileio::writeAt(fd, text, kNumberWidth, kNextOffset))
        return {Status::IoError, "Das Journal des Einf\xFCgens kann nicht geschrieben werden: " +
                                     systemErrorText(errno) + "."};
    fileio::step("insert");
    return Result::ok();
}

bool readJournal(int fd, Journal& journal) {
    char text[3 * (kNumberWidth + 1) + 1] = {};
    if (fileio::readAt(fd, text, sizeof text - 1, 0) != static_cast<long>(sizeof text - 1))
        return false;
    return std::sscanf(text, "%ld %ld %ld", &journal.p, &journal.count, &journal.next) == 3 &&
           journal.p >= 1 && journal.p <= journal.count + 1 && journal.next <= journal.count + 1;
}

// Made under a unique name, locked, and renamed into place: the lock tells a running insert
// from one that was killed.
fileio::Fd writeJournal(const Table& table, const Journal& journal) {
    std::string temp = journalPath(table) + "-XXXXXX";
    fileio::Fd fd(::mkstemp(temp.data()));
    char text[3 * (kNumberWidth + 1) + 1];
    std::snprintf(text, sizeof text, "%0*ld %0*ld %0*ld\n", kNumberWidth, journal.p, kNumberWidth,
                  journal.count, kNumberWidth, journal.next);
    const bool written = fd.valid() && locks::tryLock(fd.get(), F_WRLCK, 0, 1) &&
                         fileio::writeAt(fd.get(), text, sizeof text - 1, 0) &&
                         ::rename(temp.c_str(), journalPath(table).c_str()) == 0;
    if (!written) {
        ::unlink(temp.c_str());
        return {};
    }
    fileio::step("insert");
    return fd;
}

// Copies record n - 1 into record n, deletion mark included.
Result moveDown(Table& table, long n) {
    if (Result r = table.goTo(n - 1); !r)
        return r;
    std::vector<Value> values;
    for (int i = 0; i < table.fieldCount(); ++i)
        values.push_back(table.value(i));
    if (table.damaged())
        return table.lastError();
    const bool deleted = table.isDeleted();
    if (Result r = table.goTo(n); !r)
        return r;
    for (int i = 0; i < table.fieldCount(); ++i)
        table.setValue(i, values[static_cast<std::size_t>(i)]);
    table.setDeleted(deleted);
    return table.writeRecord();
}

// Moves the records before `from` down to p one place back, each noted in the journal once
// written (a move repeated after an interruption copies the same record again), then empties p.
Result shift(Table& table, long p, long from, int journal) {
    for (long n = from; n > p; --n) {
        if (Result r = moveDown(table, n); !r)
            return r;
        fileio::step("insert");
        if (Result r = noteNext(journal, n - 1); !r)
            return r;
    }
    if (Result r = table.goTo(p); !r)
        return r;
    table.blankRecord();
    Result r = table.writeRecord();
    fileio::step("insert");
    return r;
}

// Whether the current record is blank apart from the deletion flag (an append interrupted
// before its flag leaves its record marked deleted); an error when it cannot be read back.
Result isBlank(Table& table, bool& blank) {
    const std::string stored = table.recordBytes();
    table.blankRecord();
    blank = std::string_view(table.recordBytes()).substr(1) == std::string_view(stored).substr(1);
    return table.refresh();
}

// Finishes the shift a journal describes, or drops it when the insert never counted its record.
Result finishShift(Table& table, int journal) {
    Journal j;
    if (!readJournal(journal, j))
        return Result::ok();
    long from = j.next;
    if (from == 0) {
        // Killed around the append: a blank record at the end is ours, anything else another's.
        if (table.recordCount() <= j.count || !table.goTo(j.count + 1))
            return Result::ok();
        bool blank = false;
        if (Result r = isBlank(table, blank); !r || !blank)
            return r;  // kept for a later open when the record could not be read back
        from = j.count + 1;
    }
    return shift(table, j.p, from, journal);
}

bool sameFile(int fd, const std::string& path) {
    struct stat open {
    }, named{};
    return ::fstat(fd, &open) == 0 && ::lstat(path.c_str(), &named) == 0 && open.st_dev == named.st_dev &&
           open.st_ino == named.st_ino;
}

}  // namespace

void repairInterruptedInsert(Table& table) {
    const std::string path = journalPath(table);
    if (::access(path.c_str(), F_OK) != 0)
        return;
    fileio::Fd journal(::open(path.c_str(), O_RDWR | O_NOFOLLOW | O_CLOEXEC));
    if (!journal.valid() || !locks::tryLock(journal.get(), F_WRLCK, 0, 1))
        return;
    const bool ownLock = table.mode() == OpenMode::Shared && !table.fileLocked();
    if (ownLock && !table.lockFile())
        return;
    if (sameFile(journal.get(), path)) {  // not repaired by another open meanwhile
        const bool hide = table.hideDeleted();
        table.setHideDeleted(false);
        if (finishShift(table, journal.get()))
            ::unlink(path.c_str());
        table.setHideDeleted(hide);
    }
    if (ownLock)
        table.unlockFile();
}

Result FT_DBINS(Table& table, bool lBefore) {
    const bool ownLock = table.mode() == OpenMode::Shared && !table.fileLocked();
    if (ownLock)
        if (Result r = table.lockFile(); !r)
            return r;
    const long current = table.recno();
    repairInterruptedInsert(table);
    const bool hide = table.hideDeleted();
    table.setHideDeleted(false);
    const long count = table.recordCount();
    const long p = std::min(lBefore ? current : current + 1, count + 1);
    fileio::Fd journal = writeJournal(table, {p, count, 0});
    Result result = journal.valid() ? table.appendBlank()
                                    : Result{Status::IoError,
                                             "Das Journal des Einf\xFCgens kann nicht angelegt werden: " +
                                                 systemErrorText(errno) + "."};
    const bool appended = result.isOk();
    if (result)
        result = noteNext(journal.get(), count + 1);
    if (result)
        result = shift(table, p, count + 1, journal.get());
    // A shift that failed half-way is left to the repair of the next writable open.
    if (journal.valid() && (result || !appended))
        ::unlink(journalPath(table).c_str());
    table.setHideDeleted(hide);
    if (ownLock)
        table.unlockFile();
    return result;
}

}  // namespace planorix
