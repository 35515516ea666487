#include "store/workfolder.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <vector>

#include "base/files.h"
#include "dbf/fileswap.h"
#include "dbf/table.h"

namespace planorix {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kWorkMark = ".copy-";
constexpr std::size_t kUniquePart = 6;  // the XXXXXX of mkdtemp

int openFolder(const std::string& path) {
    return ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
}

bool sameInode(int fd, const std::string& path) {
    struct stat open {
    }, named{};
    return ::fstat(fd, &open) == 0 && ::lstat(path.c_str(), &named) == 0 && open.st_dev == named.st_dev &&
           open.st_ino == named.st_ino;
}

// The table a work folder name belongs to, when it is one.
std::string tableOfWorkFolder(const std::string& name) {
    if (name.size() <= 1 + kWorkMark.size() + kUniquePart || name[0] != '.')
        return {};
    const std::size_t mark = name.size() - kUniquePart - kWorkMark.size();
    if (name.compare(mark, kWorkMark.size(), kWorkMark) != 0)
        return {};
    return name.substr(1, mark - 1);
}

// Removes the work folder when nobody holds it.
void removeIfAbandoned(const std::string& path) {
    const int fd = openFolder(path);
    if (fd < 0)
        return;
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0 && sameInode(fd, path)) {
        std::error_code ignored;
        fs::remove_all(path, ignored);
    }
    ::close(fd);
}

// An interrupted hand-over of an existing table is finished by its next writer's open. One
// that fails (the table held elsewhere, a rename refused) stays for the open after.
void finishSwapOfExistingTable(const std::string& dbf) {
    Table table;
    (void)table.open(dbf, OpenMode::Exclusive);
}

}  // namespace

WorkFolder::WorkFolder(const std::string& dbfPath) : dbf_(dbfPath) {
    const fs::path table(dbfPath);
    // A sweep elsewhere may remove the folder between its making and its lock: made anew then.
    for (int attempt = 0; attempt < 5 && path_.empty(); ++attempt) {
        std::string pattern =
            (table.parent_path() / ("." + table.stem().string() + std::string(kWorkMark) + "XXXXXX"))
                .string();
        if (!::mkdtemp(pattern.data())) {
            error_ = errno;
            return;
        }
        fd_ = openFolder(pattern);
        if (fd_ >= 0 && ::flock(fd_, LOCK_EX) == 0 && sameInode(fd_, pattern)) {
            path_ = pattern;
            break;
        }
        error_ = errno;
        if (fd_ >= 0)
            ::close(fd_);
        fd_ = -1;
    }
}

WorkFolder::~WorkFolder() {
    std::error_code ignored;
    if (!path_.empty() && !marked_)
        fs::remove_all(path_, ignored);
    if (fd_ >= 0)
        ::close(fd_);
}

std::string WorkFolder::file(const std::string& name) const { return (fs::path(path_) / name).string(); }
std::string WorkFolder::newDbf() const { return file("new.dbf"); }
std::string WorkFolder::newFpt() const { return file("new.fpt"); }

Result WorkFolder::putInPlace() {
    // A marker a killed swap left would stand in the way of this one's.
    if (Result r = fileswap::finish(dbf_); !r)
        return r;
    Result r = fileswap::swapIn(dbf_, newDbf(), fileExists(newFpt()) ? newFpt() : std::string());
    // Once marked, the new files stay here for the finish of the table's next open.
    marked_ = !r && fileswap::left(dbf_) == fileswap::Left::Pending;
    return r;
}

FolderLock::FolderLock(const std::string& folder) : fd_(openFolder(folder.empty() ? "." : folder)) {
    if (fd_ >= 0)
        ::flock(fd_, LOCK_EX);
}

FolderLock::~FolderLock() {
    if (fd_ >= 0)
        ::close(fd_);
}

Result finishSwapOfMissingTable(const std::string& dbfPath) {
    if (fileExists(dbfPath) || fileswap::left(dbfPath) == fileswap::Left::Nothing)
        return Result::ok();
    const FolderLock lock(fs::path(dbfPath).parent_path().string());
    return fileExists(dbfPath) ? Result::ok() : fileswap::finish(dbfPath);
}

void removeAbandonedWork(const std::string& folder, const std::string& table) {
    const std::string in = folder.empty() ? "." : folder;
    std::vector<std::string> folders;
    std::set<std::string> swapped;
    std::error_code ec;
    for (fs::directory_iterator it(in, ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code kind;
        const std::string name = it->path().filename().string();
        if (it->is_symlink(kind))
            continue;
        if (it->is_directory(kind))
            folders.push_back(name);
        else if (const std::string of = fileswap::tableOf(name);
                 !of.empty() && (table.empty() || of == table))
            swapped.insert(of);
    }
    // Swaps first: a marked one still needs the new files in its work folder.
    for (const std::string& name : swapped) {
        const std::string dbf = (fs::path(in) / (name + ".dbf")).string();
        if (fileExists(dbf))
            finishSwapOfExistingTable(dbf);
        else
            (void)finishSwapOfMissingTable(dbf);  // one that fails is told when that table is wanted
    }
    for (const std::string& name : folders) {
        const std::string work = tableOfWorkFolder(name);
        const std::string dbf = (fs::path(in) / (work + ".dbf")).string();
        if (!work.empty() && (table.empty() || work == table) &&
            fileswap::left(dbf) != fileswap::Left::Pending)
            removeIfAbandoned((fs::path(in) / name).string());
    }
}

}  // namespace planorix
