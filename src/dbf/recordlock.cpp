/*
 * Tracks the record locks held through this open as a set of record numbers plus a file-lock flag.
 * Record locks are one-byte write locks at locks::recordByte; the file lock is the range of
 * kFileLockLength bytes from kAppendByte. An exclusive open or a held file lock makes system locks
 * unnecessary, so record numbers are then only recorded. RecordLock takes a lock only when none is
 * held and releases only what it took.
 */
#include "dbf/recordlock.h"

#include <fcntl.h>

#include "dbf/locks.h"
#include "dbf/tableimpl.h"

// The table's record and file locks, and the guard that holds a record lock for a scope.
namespace planorix {

bool Table::Impl::holdsWriteLock(long n) const {
    return exclusive() || fileLock || recordLocks.count(n) != 0;
}

// Takes a lock unless this open already excludes everybody else.
bool Table::Impl::lockByte(off_t byte) {
    return exclusive() || fileLock || locks::lockWithRetry(fd.get(), F_WRLCK, byte, 1);
}

void Table::Impl::unlockByte(off_t byte) {
    if (!exclusive() && !fileLock)
        locks::unlock(fd.get(), byte, 1);
}

Result Table::lockRecord() { return lockRecord(d_->recno); }

Result Table::lockRecord(long recno) {
    if (!d_->isOpen())
        return Impl::notOpen();
    if (!d_->writable)  // the system grants no write lock on a read-only file
        return d_->writeProtected();
    // Drops the records read ahead, so reads after locking come from the file and not from bytes
    // read before the lock.
    d_->invalidateCache();
    if (d_->exclusive() || d_->fileLock || d_->recordLocks.count(recno)) {
        // The number is recorded even without a system lock, so that unlockFile later keeps this
        // record's byte locked.
        d_->recordLocks.insert(recno);
        return Result::ok();
    }
    if (!locks::lockWithRetry(d_->fd.get(), F_WRLCK, locks::recordByte(recno), 1))
        return {Status::Locked, "Der Satz ist gesperrt: " + quotedPath(d_->path) + Impl::recordText(recno)};
    d_->recordLocks.insert(recno);
    return Result::ok();
}

Result Table::lockFile() {
    if (!d_->isOpen())
        return Impl::notOpen();
    if (!d_->writable)
        return d_->writeProtected();
    d_->invalidateCache();
    if (!d_->exclusive() && !d_->fileLock &&
        !locks::lockWithRetry(d_->fd.get(), F_WRLCK, locks::kAppendByte, locks::kFileLockLength))
        return {Status::Locked, "Die Tabelle " + quotedPath(d_->path) + " ist gesperrt."};
    d_->fileLock = true;
    return Result::ok();
}

void Table::unlock() {
    if (d_->isOpen() && !d_->exclusive())
        locks::unlock(d_->fd.get(), locks::kAppendByte, locks::kFileLockLength);
    d_->recordLocks.clear();
    d_->fileLock = false;
}

void Table::unlockFile() {
    if (!d_->fileLock)
        return;
    d_->fileLock = false;
    if (!d_->isOpen() || d_->exclusive())
        return;
    // Release the range piece by piece around the record bytes still held, so that they
    // never come free in between.
    off_t from = locks::kAppendByte;
    const off_t end = locks::kAppendByte + locks::kFileLockLength;
    // Releases the gaps between held record bytes. With the range starting at 100 and bytes 105
    // and 110 held, it frees 100-104, 106-109 and then 111 to the end.
    for (long recno : d_->recordLocks) {
        const off_t byte = locks::recordByte(recno);
        if (byte > from)
            locks::unlock(d_->fd.get(), from, byte - from);
        from = byte + 1;
    }
    if (end > from)
        locks::unlock(d_->fd.get(), from, end - from);
}

void Table::unlockRecord(long recno) {
    // Under the file lock or an exclusive open the record is only forgotten, because the system
    // lock belongs to the file lock.
    if (d_->recordLocks.erase(recno) && d_->isOpen() && !d_->exclusive() && !d_->fileLock)
        locks::unlock(d_->fd.get(), locks::recordByte(recno), 1);
}

bool Table::isLocked(long recno) const { return d_->holdsWriteLock(recno) && d_->isOpen(); }
bool Table::fileLocked() const { return d_->isOpen() && (d_->fileLock || d_->exclusive()); }

RecordLock::RecordLock(Table& table, long recno) : table_(table), recno_(recno) {
    // Nothing is taken when the lock is already held, so taken_ stays false and the destructor
    // leaves the lock to its holder.
    if (!table_.isLocked(recno_)) {
        result_ = table_.lockRecord(recno_);
        taken_ = result_.isOk();
    }
}

RecordLock::~RecordLock() {
    if (taken_)
        table_.unlockRecord(recno_);
}

}  // namespace planorix
