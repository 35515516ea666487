#include "store/workfolder.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include "base/files.h"
#include "dbf/rebuildswap.h"
#include "dbf/table.h"

namespace planorix {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kWorkMark = ".copy-";
constexpr std::size_t kUniquePart = 6;  // the XXXXXX of mkdtemp
constexpr std::string_view kRebuildMark = ".rebuild";

int openFolder(const std::string& path) {
    return ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
}

bool sameInode(int fd, const std::string& path) {
    struct stat open {
    }, named{};
    return ::fstat(fd, &open) == 0 && ::lstat(path.c_str(), &named) == 0 && open.st_dev == named.st_dev &&
           open.st_ino == named.st_ino;
}

std::string leaf(const std::string& path) { return fs::path(path).filename().string(); }

// The table a work folder or rebuild folder name belongs to, when it is one.
std::string tableOfWorkFolder(const std::string& name) {
    if (name.size() <= 1 + kWorkMark.size() + kUniquePart || name[0] != '.')
        return {};
    const std::size_t mark = name.size() - kUniquePart - kWorkMark.size();
    if (name.compare(mark, kWorkMark.size(), kWorkMark) != 0)
        return {};
    return name.substr(1, mark - 1);
}

std::string tableOfRebuildFolder(const std::string& name) {
    if (name.size() <= 1 + kRebuildMark.size() || name[0] != '.' || !name.ends_with(kRebuildMark))
        return {};
    return name.substr(1, name.size() - 1 - kRebuildMark.size());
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

// An interrupted hand-over of an existing table is finished by its next writer's open; one
// that only left its rebuild folder behind is cleared under an exclusive open.
void finishSwapOfExistingTable(const std::string& dbf) {
    Table table;
    // A folder that cannot be removed now is removed, or its failure told, by the finish
    // that begins the table's next hand-over.
    if (table.open(dbf, OpenMode::Exclusive))
        (void)rebuildswap::finish(dbf);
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
    if (!path_.empty())
        fs::remove_all(path_, ignored);
    if (fd_ >= 0)
        ::close(fd_);
}

std::string WorkFolder::file(const std::string& name) const { return (fs::path(path_) / name).string(); }
std::string WorkFolder::newDbf() const { return file(leaf(rebuildswap::newDbf(dbf_))); }
std::string WorkFolder::newFpt() const { return file(leaf(rebuildswap::newFpt(dbf_))); }

Result WorkFolder::putInPlace() {
    // A rebuild folder a finished swap left behind would stand in the way of the rename.
    if (Result r = rebuildswap::finish(dbf_); !r)
        return r;
    if (Result r = renameFile(path_, rebuildswap::workFolder(dbf_)); !r)
        return r;
    path_.clear();
    return rebuildswap::finish(dbf_);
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
    if (fileExists(dbfPath) || !rebuildswap::pending(dbfPath))
        return Result::ok();
    const FolderLock lock(fs::path(dbfPath).parent_path().string());
    return fileExists(dbfPath) ? Result::ok() : rebuildswap::finish(dbfPath);
}

void removeAbandonedWork(const std::string& folder, const std::string& table) {
    const std::string in = folder.empty() ? "." : folder;
    std::vector<std::string> names;
    std::error_code ec;
    for (fs::directory_iterator it(in, ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code kind;
        if (it->is_directory(kind) && !it->is_symlink(kind))
            names.push_back(it->path().filename().string());
    }
    for (const std::string& name : names) {
        const std::string work = tableOfWorkFolder(name);
        if (!work.empty() && (table.empty() || work == table))
            removeIfAbandoned((fs::path(in) / name).string());
        const std::string rebuilt = tableOfRebuildFolder(name);
        if (rebuilt.empty() || (!table.empty() && rebuilt != table))
            continue;
        const std::string dbf = (fs::path(in) / (rebuilt + ".dbf")).string();
        if (fileExists(dbf)) {
            finishSwapOfExistingTable(dbf);
        } else {
            const FolderLock lock(in);
            // One that fails stays pending: finishSwapOfMissingTable tells it when that table
            // is wanted (a copy onto it, its creation).
            if (!fileExists(dbf))
                (void)rebuildswap::finish(dbf);
        }
    }
}

}  // namespace planorix
