#pragma once

#include <sys/types.h>

#include <functional>

// Byte-range locks on a table's DBF file. Open-file-description locks, so that two opens in
// one process conflict just as two processes do. The bytes lie far beyond any file's end.
namespace planorix::locks {

constexpr off_t kOpenByte = off_t{1} << 40;  // read lock: shared open, write: exclusive
constexpr off_t kAppendByte = kOpenByte + 1;  // held while the record count grows
constexpr off_t kMemoByte = kOpenByte + 2;  // held while memo blocks are allocated
constexpr off_t kAppendingByte = kOpenByte - 1;  // held while an appended record is unfinished
constexpr off_t kFirstRecordByte = kOpenByte + 16;  // record n locks kFirstRecordByte + n
constexpr off_t kFileLockLength = (off_t{1} << 33);  // append, memo and every record byte

inline off_t recordByte(long recno) { return kFirstRecordByte + recno; }

// One attempt; false when another open holds a conflicting lock (or the system refuses).
bool tryLock(int fd, short type, off_t start, off_t length);
// Runs `attempt` until it succeeds or the table engine's lock wait is over, pausing a step
// between attempts; the last attempt's answer.
bool retryOverLockWait(const std::function<bool()>& attempt);
// Retried by the table engine's lock wait.
bool lockWithRetry(int fd, short type, off_t start, off_t length);
void unlock(int fd, off_t start, off_t length);
// True when another open holds a lock on any of the bytes.
bool heldElsewhere(int fd, off_t start, off_t length);

}  // namespace planorix::locks
