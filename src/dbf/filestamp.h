#pragma once

#include <sys/types.h>

#include <array>
#include <chrono>
#include <optional>
#include <string>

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
// file's next free block. Equal stamps taken at two moments mean that no write reached the
// files in between, as far as the file system can tell.
struct TableStamp {
    FileStamp dbf;
    FileStamp memo;  // all zero for a table without a memo file
    std::array<unsigned char, 8> head{};  // version, date of the last change, record count
    std::array<unsigned char, 4> memoHead{};
    friend bool operator==(const TableStamp&, const TableStamp&) = default;
};

// The stamp of the files now. Nothing when a file cannot be read, or when one changed less
// than changeSettle() ago (or seemingly in the future): a further write within the file
// system's time resolution could then leave its stamp as it is.
std::optional<TableStamp> stampTable(const std::string& dbfPath, const std::string& memoPath);

// The file's identity and stamp as the system describes it now, without reading the file or
// waiting for a change to settle: for telling that a file changed since an earlier look (a
// write, a copy over it, another file put in its place), not that it did not. Nothing when
// the file is missing.
std::optional<FileStamp> statFile(const std::string& path);

// How old a change must be before a stamp vouches for it; 2 seconds unless set (tests).
std::chrono::milliseconds changeSettle();
void setChangeSettle(std::chrono::milliseconds settle);

}  // namespace planorix
