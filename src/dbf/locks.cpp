/*
 * Wraps fcntl's open-file-description locks. Each call builds one range counted from the file's
 * start, and every lock or unlock is a single attempt that does not block. Waiting comes only from
 * retrying over the engine's lock wait.
 */
#include "dbf/locks.h"

#include <fcntl.h>

#include <thread>

#include "dbf/table.h"

namespace planorix::locks {

namespace {
struct flock range(short type, off_t start, off_t length) {
    struct flock fl {};
    fl.l_type = type;
    fl.l_whence = SEEK_SET;
    fl.l_start = start;
    fl.l_len = length;
    return fl;
}
}  // namespace

bool tryLock(int fd, short type, off_t start, off_t length) {
    struct flock fl = range(type, start, length);
    // F_OFD_SETLK fails at once on a conflicting lock rather than waiting.
    return fcntl(fd, F_OFD_SETLK, &fl) == 0;
}

bool retryOverLockWait(const std::function<bool()>& attempt) {
    using Clock = std::chrono::steady_clock;
    const LockWait wait = lockWait();
    const auto deadline = Clock::now() + wait.total;
    // With step 500 ms and total 5000 ms, attempts run about every half second. Each sleep is cut
    // to the time left, so the last attempt falls at the deadline. A total of 0 gives one attempt.
    while (!attempt()) {
        const auto now = Clock::now();
        if (now >= deadline)
            return false;
        std::this_thread::sleep_for(std::min<Clock::duration>(wait.step, deadline - now));
    }
    return true;
}

bool lockWithRetry(int fd, short type, off_t start, off_t length) {
    return retryOverLockWait([&] { return tryLock(fd, type, start, length); });
}

void unlock(int fd, off_t start, off_t length) {
    struct flock fl = range(F_UNLCK, start, length);
    // A failed unlock is not reported.
    fcntl(fd, F_OFD_SETLK, &fl);
}

bool heldElsewhere(int fd, off_t start, off_t length) {
    struct flock fl = range(F_WRLCK, start, length);
    // Asking as for a write lock finds any read or write lock held through another open. GETLK
    // leaves l_type F_UNLCK when nothing conflicts.
    return fcntl(fd, F_OFD_GETLK, &fl) == 0 && fl.l_type != F_UNLCK;
}

}  // namespace planorix::locks
