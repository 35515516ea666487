#pragma once

#include <sys/types.h>

#include <array>
#include <optional>
#include <string>

#include "dbf/enginewaits.h"

// What tells, without reading a table, whether its files changed since an earlier look.
namespace planorix {

// One file as the system describes it.
struct FileStamp {
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    long long changeSeconds = 0;  // change time (status or contents)
    long changeNanoseconds = 0;
    long long modifySeconds = 0;
    long modifyNanoseconds = 0;
    friend bool operator==(const FileStamp&, const FileStamp&) = default;
};

// A table's DBF and memo file, with the DBF header's date and record count and the memo
// file's next free block.
struct TableStamp {
    FileStamp dbf;
    FileStamp memo;  // all zero for a table without a memo file
    std::array<unsigned char, 8> head{};  // version, date of the last change, record count
    std::array<unsigned char, 4> memoHead{};
    friend bool operator==(const TableStamp&, const TableStamp&) = default;
};

// A look at a table's files: each file's identity and stamp taken from a descriptor opened
// for the look (a network client then asks its server rather than its attribute cache), with
// the heads of both files. Equal looks alone do not prove that nothing was written between:
// a write within the file system's time resolution can leave a stamp as it was. A look
// vouches for that only when the files' last change is older than the change settle and
// they lie on a local file system (a server's clock is not ours, its client caches).
class TableLook {
public:
    TableLook() = default;  // no look: vouches for nothing
    static TableLook take(const std::string& dbfPath, const std::string& memoPath);

    const std::string& dbfPath() const { return dbfPath_; }
    bool taken() const { return !dbfPath_.empty(); }
    // Whether both files could be read.
    bool readable() const { return stamp_.has_value(); }
    // Whether a later write to the files shows in any later look.
    bool vouches() const { return vouches_; }
    // Whether either file lies on a network file system.
    bool remote() const { return remote_; }
    // Whether two looks saw the same files, as far as the file system tells: for telling that
    // the files changed between them, not that they did not.
    bool sameAs(const TableLook& other) const { return stamp_ == other.stamp_; }
    // Whether the files are provably as this look saw them: it vouched, and a look now sees the
    // same. False on any doubt.
    bool unchangedNow() const;

private:
    std::string dbfPath_, memoPath_;
    std::optional<TableStamp> stamp_;
    bool vouches_ = false;
    bool remote_ = false;
};

// The file's identity and stamp as the system describes it now, without reading the file or
// waiting for a change to settle: for telling that a file changed since an earlier look (a
// write, a copy over it, another file put in its place), not that it did not. Nothing when
// the file is missing.
std::optional<FileStamp> statFile(const std::string& path);

// Whether the file system holding the open descriptor is a network one (NFS, SMB/CIFS, a FUSE
// mount such as sshfs, and the like), or the engine's settings make the path count as one.
bool onNetworkFileSystem(int fd, const std::string& path);

}  // namespace planorix
