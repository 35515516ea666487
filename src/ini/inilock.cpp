#include "ini/inilock.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <filesystem>
#include <thread>

namespace planorix {
namespace {

bool tryLock(int fd) {
    struct flock fl {};
    fl.l_type = F_WRLCK;
    fl.l_whence = SEEK_SET;
    return ::fcntl(fd, F_OFD_SETLK, &fl) == 0;  // the whole file
}

// Everyone who may replace the INI file in its folder must be able to lock the side file, and
// a write lock needs it open for writing: it takes the folder's read and write bits.
void shareLikeTheFolder(int fd, const std::string& path) {
    const std::filesystem::path parent = std::filesystem::path(path).parent_path();
    struct stat folder {};
    if (::stat(parent.empty() ? "." : parent.c_str(), &folder) == 0)
        ::fchmod(fd, folder.st_mode & 0666);
}

// The side file, created when missing. `retry` is set when it exists but cannot be opened yet:
// another user may just have created it and not yet given it its mode.
fileio::Fd openSideFile(const std::string& path, bool& retry) {
    constexpr int flags = O_RDWR | O_NOFOLLOW | O_CLOEXEC;
    fileio::Fd fd(::open(path.c_str(), flags | O_CREAT | O_EXCL, 0666));
    retry = false;
    if (fd.valid()) {
        shareLikeTheFolder(fd.get(), path);
    } else if (errno == EEXIST) {
        fd = fileio::Fd(::open(path.c_str(), flags));
        retry = !fd.valid() && errno == EACCES;
    }
    return fd;
}

}  // namespace

IniWriteLock::IniWriteLock(const std::string& iniPath, std::chrono::milliseconds wait) {
    using Clock = std::chrono::steady_clock;
    constexpr auto step = std::chrono::milliseconds(2);
    const std::string path = sideFile(iniPath);
    const auto deadline = Clock::now() + wait;
    for (;;) {
        bool retry = false;
        fileio::Fd fd = openSideFile(path, retry);
        if (fd.valid()) {
            if (tryLock(fd.get())) {
                fd_ = std::move(fd);
                return;
            }
            retry = errno == EAGAIN || errno == EACCES;  // another writer holds it
        }
        if (!retry || Clock::now() >= deadline)
            return;
        std::this_thread::sleep_for(step);
    }
}

}  // namespace planorix
