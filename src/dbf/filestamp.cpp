/*
 * Takes stamps of a table's DBF and memo file that later looks can be compared against. Each file
 * is opened once and stat'd through that descriptor, and its head is read through the same
 * descriptor, so stamp and head describe one file even if the path is replaced meanwhile.
 * TableLook::take joins the two files' looks. unchangedNow takes a fresh look and compares it with
 * the stored one. settled weighs the file's last change against the change settle by the real-time
 * clock.
 */
#include "dbf/filestamp.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/vfs.h>

#include <algorithm>
#include <chrono>
#include <ctime>

#include "base/fileio.h"

namespace planorix {

namespace {

// The statfs magic numbers of network file systems.
constexpr unsigned long kNetworkMagics[] = {
    0x6969,  // NFS
    0x517B,  // SMB
    0xFF534D42,  // CIFS
    0xFE534D42,  // SMB2
    0x65735546,  // FUSE (sshfs and other user space mounts)
    0x01021997,  // 9P
    0x00C36400,  // Ceph
    0x5346414F,  // AFS
};

std::chrono::nanoseconds sinceEpoch(long long seconds, long nanoseconds) {
    return std::chrono::seconds(seconds) + std::chrono::nanoseconds(nanoseconds);
}

FileStamp stampOf(const struct stat& st) {
    return {st.st_dev,          st.st_ino,         st.st_size,        st.st_ctim.tv_sec,
            st.st_ctim.tv_nsec, st.st_mtim.tv_sec, st.st_mtim.tv_nsec};
}

// Whether the file's last change is at least the change settle old by our clock.
bool settled(const FileStamp& stamp) {
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    // The later of the change and modify times counts. A stamp ahead of our clock gives a negative
    // age and is not settled. With the default 2000 ms, a file last changed 1.5 s ago does not
    // vouch.
    const auto age = sinceEpoch(now.tv_sec, now.tv_nsec) -
                     std::max(sinceEpoch(stamp.changeSeconds, stamp.changeNanoseconds),
                              sinceEpoch(stamp.modifySeconds, stamp.modifyNanoseconds));
    return age >= changeSettle();
}

struct FileLook {
    bool read = false;
    bool remote = false;
    bool settled = false;
};

// The file's stamp and its first `head.size()` bytes, through one descriptor.
template <std::size_t n>
FileLook lookAt(const std::string& path, FileStamp& stamp, std::array<unsigned char, n>& head) {
    // O_NONBLOCK keeps an open of a FIFO at the path from waiting for a writer; the S_ISREG check
    // below then refuses it.
    const fileio::Fd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    struct stat st {};
    if (!fd.valid() || ::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode))
        return {};
    // A file shorter than the head gives an unread look, just as a failed open does.
    if (fileio::readAt(fd.get(), head.data(), head.size(), 0) != static_cast<long>(head.size()))
        return {};
    stamp = stampOf(st);
    return {true, onNetworkFileSystem(fd.get(), path), settled(stamp)};
}

}  // namespace

TableLook TableLook::take(const std::string& dbfPath, const std::string& memoPath) {
    TableLook look;
    look.dbfPath_ = dbfPath;
    look.memoPath_ = memoPath;
    TableStamp stamp;
    FileLook dbf = lookAt(dbfPath, stamp.dbf, stamp.head);
    // With no memo path the memo counts as read, local and settled, so only the DBF decides;
    // stamp.memo and memoHead stay zero.
    FileLook memo =
        memoPath.empty() ? FileLook{true, false, true} : lookAt(memoPath, stamp.memo, stamp.memoHead);
    // stamp_ stays empty and vouches_ false, so unchangedNow on such a look is always false.
    if (!dbf.read || !memo.read)
        return look;
    look.stamp_ = stamp;
    look.remote_ = dbf.remote || memo.remote;
    look.vouches_ = !look.remote_ && dbf.settled && memo.settled;
    return look;
}

// Only this look must vouch; the fresh look needs only an equal stamp.
bool TableLook::unchangedNow() const { return vouches_ && sameAs(take(dbfPath_, memoPath_)); }

std::optional<FileStamp> statFile(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0)
        return std::nullopt;
    return stampOf(st);
}

bool onNetworkFileSystem(int fd, const std::string& path) {
    // A remote test in the settings replaces the file system check entirely.
    if (const auto& remote = engineSettings().remote)
        return remote(path);
    struct statfs fs {};
    // When fstatfs fails, the file counts as remote, so its stamps never vouch.
    if (::fstatfs(fd, &fs) != 0)
        return true;  // not known to be local
    // Only the low 32 bits of f_type are compared, so a value that a signed field widened still
    // matches the 32-bit constants.
    const auto magic = static_cast<unsigned long>(fs.f_type) & 0xFFFFFFFFul;
    return std::find(std::begin(kNetworkMagics), std::end(kNetworkMagics), magic) != std::end(kNetworkMagics);
}

}  // namespace planorix
