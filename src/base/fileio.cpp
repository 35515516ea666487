/*
 * Wraps POSIX file calls for the table engine. Fd closes its descriptor when it goes away, and
 * readAt and writeAt repeat pread or pwrite until the range is done. step calls an optional global
 * hook between stages of writes that take several steps.
 */
#include "base/fileio.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "base/messagetext.h"

namespace planorix::fileio {

void Fd::reset() {
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = -1;
}

long readAt(int fd, void* buffer, std::size_t size, off_t offset) {
    auto* out = static_cast<char*>(buffer);
    std::size_t done = 0;
    while (done < size) {
        // pread leaves the file position alone, so each call names its offset; EINTR just repeats
        // the call.
        ssize_t n = ::pread(fd, out + done, size - done, offset + static_cast<off_t>(done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return -1;
        // At end of file the shorter count is returned, not an error.
        if (n == 0)
            break;
        done += static_cast<std::size_t>(n);
    }
    return static_cast<long>(done);
}

bool writeAt(int fd, const void* buffer, std::size_t size, off_t offset) {
    const auto* in = static_cast<const char*>(buffer);
    std::size_t done = 0;
    while (done < size) {
        ssize_t n = ::pwrite(fd, in + done, size - done, offset + static_cast<off_t>(done));
        if (n < 0 && errno == EINTR)
            continue;
        // A write that returns 0 makes no progress, so it counts as failure rather than looping.
        if (n <= 0)
            return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

off_t fileSize(int fd) {
    struct stat st {};
    if (::fstat(fd, &st) != 0)
        return -1;
    return st.st_size;
}

std::string lastErrorText() { return systemErrorText(errno); }

namespace {
// Null by default, so step() does nothing until a hook is set.
StepHook gStepHook = nullptr;
}

void setStepHook(StepHook hook) { gStepHook = hook; }

void step(const char* name) {
    if (gStepHook)
        gStepHook(name);
}

}  // namespace planorix::fileio
