#include "dbf/filestamp.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <ctime>

#include "base/fileio.h"

namespace planorix {

namespace {

std::chrono::milliseconds gSettle{2000};

std::chrono::nanoseconds sinceEpoch(long long seconds, long nanoseconds) {
    return std::chrono::seconds(seconds) + std::chrono::nanoseconds(nanoseconds);
}

FileStamp stampOf(const struct stat& st) {
    return {st.st_dev,          st.st_ino,         st.st_size,        st.st_ctim.tv_sec,
            st.st_ctim.tv_nsec, st.st_mtim.tv_sec, st.st_mtim.tv_nsec};
}

// The file's stamp and its first `head.size()` bytes; false when it cannot be read, is no
// regular file or changed too recently to vouch for.
template <std::size_t n>
bool stampFile(const std::string& path, FileStamp& stamp, std::array<unsigned char, n>& head) {
    const fileio::Fd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    struct stat st {};
    if (!fd.valid() || ::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode))
        return false;
    if (fileio::readAt(fd.get(), head.data(), head.size(), 0) != static_cast<long>(head.size()))
        return false;
    stamp = stampOf(st);
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    const auto age = sinceEpoch(now.tv_sec, now.tv_nsec) -
                     std::max(sinceEpoch(stamp.changeSeconds, stamp.changeNanoseconds),
                              sinceEpoch(stamp.modifySeconds, stamp.modifyNanoseconds));
    return age >= gSettle;
}

}  // namespace

std::optional<TableStamp> stampTable(const std::string& dbfPath, const std::string& memoPath) {
    TableStamp stamp;
    if (!stampFile(dbfPath, stamp.dbf, stamp.head))
        return std::nullopt;
    if (!memoPath.empty() && !stampFile(memoPath, stamp.memo, stamp.memoHead))
        return std::nullopt;
    return stamp;
}

std::optional<FileStamp> statFile(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0)
        return std::nullopt;
    return stampOf(st);
}

std::chrono::milliseconds changeSettle() { return gSettle; }
void setChangeSettle(std::chrono::milliseconds settle) { gSettle = settle; }

}  // namespace planorix
