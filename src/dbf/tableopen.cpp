#include "dbf/table.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>

#include <sys/stat.h>

#include "base/files.h"
#include "base/win1252.h"
#include "dbf/enginewaits.h"
#include "dbf/locks.h"
#include "dbf/fileswap.h"
#include "dbf/tableimpl.h"

// Making and opening a table: the header read and checked, and what an interrupted swap or
// append left finished or passed over.
namespace planorix {

namespace {

std::string withExtension(const std::string& path, const std::string& ext) {
    const auto slash = path.find_last_of('/');
    const auto dot = path.find_last_of('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return path + ext;
    return path.substr(0, dot) + ext;
}

bool namesOpenFile(int fd, const std::string& path) {
    struct stat open {
    }, named{};
    return ::fstat(fd, &open) == 0 && ::stat(path.c_str(), &named) == 0 && open.st_dev == named.st_dev &&
           open.st_ino == named.st_ino;
}

Table::WritableOpenHook gWritableOpenHook = nullptr;

}  // namespace

// The header's count, less a last record that an append has not finished: one another
// open is appending now (marked deleted while it holds the appending byte), or one that
// an interrupted append of earlier versions left with the end mark as its deletion flag.
long Table::Impl::finishedCount(long count) const {
    char flag = 0;
    if (count < 1 || fileio::readAt(fd.get(), &flag, 1, recordOffset(count)) != 1)
        return count;
    if (flag == static_cast<char>(dbfheader::kEndOfFile))
        return count - 1;
    if (flag == '*' && !exclusive() && locks::heldElsewhere(fd.get(), locks::kAppendingByte, 1))
        return count - 1;
    return count;
}

// The header's finished count, or what keeps the file from holding it.
Table::Impl::CountRead Table::Impl::countNow() const {
    unsigned char bytes[4];
    if (fileio::readAt(fd.get(), bytes, sizeof bytes, 4) != 4)
        return {0, "der Kopf ist nicht lesbar"};
    const long count = finishedCount(static_cast<long>(dbfheader::little32(bytes)));
    if (fileio::fileSize(fd.get()) < recordOffset(count + 1))
        return {count, "die Datei endet vor dem letzten Satz"};
    return {count, {}};
}

Result Table::Impl::readCount() {
    if (exclusive() && layout.recordCount >= 0)
        return Result::ok();
    // A copy over the file cuts it short for a moment; damage found once is not waited for.
    CountRead read = countNow();
    for (int look = 0; !read.problem.empty() && !damaged && look < engineWaits().tornLooks; ++look) {
        pauseBeforeTornLook(look);
        read = countNow();
    }
    if (!read.problem.empty())
        return corrupt(read.problem, read.count);
    if (read.count < layout.recordCount) {
        invalidateCache();  // a pack elsewhere cannot happen while we hold the table open
    }
    layout.recordCount = read.count;
    return Result::ok();
}

// Takes this open's lock up to exclusive, so that an interrupted swap can be finished.
bool Table::Impl::exclusiveForRepair() {
    return exclusive() || (writable && locks::tryLock(fd.get(), F_WRLCK, locks::kOpenByte, 1));
}

// A swap of the files an interruption left: finished by a writer, refused to a reader while
// the pair may not match; leftovers of one killed before its marker are passed over.
Result Table::Impl::finishSwapLeft() {
    const fileswap::Left left = fileswap::left(path);
    if (left == fileswap::Left::Nothing)
        return Result::ok();
    if (!exclusiveForRepair())
        return left == fileswap::Left::Pending ? busy() : Result::ok();
    Result r = fileswap::finish(path);
    replacedWhileOpening = r.isOk();
    return r ? busy() : r;
}

Result Table::Impl::openFiles(const std::string& dbfPath, OpenMode openMode) {
    path = dbfPath;
    mode = openMode;
    writable = true;
    fd = fileio::Fd(::open(path.c_str(), O_RDWR | O_CLOEXEC));
    if (!fd.valid() && (errno == EACCES || errno == EROFS) && openMode == OpenMode::Shared) {
        writable = false;
        fd = fileio::Fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    }
    if (!fd.valid())
        return {errno == ENOENT ? Status::NotFound : Status::IoError, "Die Tabelle " + quotedPath(path) +
                                                                          " kann nicht ge\xF6"
                                                                          "ffnet werden: " +
                                                                          fileio::lastErrorText()};
    const short type = openMode == OpenMode::Exclusive ? F_WRLCK : F_RDLCK;
    if (!locks::tryLock(fd.get(), type, locks::kOpenByte, 1))
        return busy();
    // A pack elsewhere may have renamed its new table into place between our open and our
    // lock; we would then hold the old, unlinked file, and the caller opens the name afresh.
    if (!namesOpenFile(fd.get(), path)) {
        replacedWhileOpening = true;
        return busy();
    }
    if (Result r = finishSwapLeft(); !r)
        return r;

    std::string head(dbfheader::kFixedSize, '\0');
    long got = fileio::readAt(fd.get(), head.data(), head.size(), 0);
    if (got < 0)
        return ioError("Lesen von");
    head.resize(static_cast<std::size_t>(got));
    const int headerLength = dbfheader::headerLengthOf(head);
    if (headerLength > dbfheader::kFixedSize) {
        head.resize(static_cast<std::size_t>(headerLength));
        got = fileio::readAt(fd.get(), head.data(), head.size(), 0);
        head.resize(static_cast<std::size_t>(std::max(got, 0L)));
    }
    // The size after the header: an append elsewhere writes its record before counting it.
    const off_t size = fileio::fileSize(fd.get());
    const std::string problem = dbfheader::parse(head, size, layout);
    if (!problem.empty())
        return corrupt(problem);
    layout.recordCount = finishedCount(layout.recordCount);

    if (layout.hasMemo()) {
        const std::string wanted = withExtension(path, ".fpt");
        const auto found = findFileCaseInsensitive(wanted);
        memoPath = found.value_or(wanted);
        if (!found)
            return {Status::NotFound, "Die Memodatei " + quotedPath(wanted) + " fehlt."};
    }
    if (layout.hasMemo()) {
        Result r = memo.open(memoPath, writable);
        if (!r) {
            damaged = r.status() == Status::Corrupt;
            return r;
        }
        // Readable still, but never written.
        if (r = memo.checkNextFree(); !r) {
            damaged = true;
            lastError = r;
        }
    }
    recno = layout.recordCount >= 1 ? 0 : 1;
    return Result::ok();
}

Result Table::create(const std::string& path, const std::vector<FieldDef>& fields, OpenMode mode) {
    close();
    const std::string problem = dbfheader::checkFields(fields);
    const std::string dbfPath = lower(path).ends_with(".dbf") ? path : path + ".dbf";
    if (!problem.empty())
        return {Status::Invalid,
                "Die Tabelle " + quotedPath(dbfPath) + " kann nicht angelegt werden: " + problem};
    const std::string dbfTarget = findFileCaseInsensitive(dbfPath).value_or(dbfPath);
    bool memo = false;
    for (const auto& f : fields)
        memo = memo || f.type == 'M';

    // New files are written beside the old ones and renamed into place.
    auto writeNew = [](const std::string& target, const std::string& bytes, bool memoFile) {
        const std::string temp = target + ".new";
        fileio::Fd out(::open(temp.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0644));
        bool ok = out.valid() && (memoFile ? MemoFile::writeEmpty(out.get())
                                           : fileio::writeAt(out.get(), bytes.data(), bytes.size(), 0));
        ok = ok && ::fsync(out.get()) == 0 && ::rename(temp.c_str(), target.c_str()) == 0;
        if (!ok) {
            Result failure{Status::IoError, "Die Datei " + quotedPath(target) +
                                                " kann nicht angelegt werden: " + fileio::lastErrorText()};
            ::unlink(temp.c_str());
            return failure;
        }
        return Result::ok();
    };
    if (memo) {
        const std::string fptPath = withExtension(dbfTarget, ".fpt");
        Result r = writeNew(findFileCaseInsensitive(fptPath).value_or(fptPath), {}, true);
        if (!r)
            return r;
    }
    std::string bytes = dbfheader::build(fields, Date::today());
    bytes.push_back(static_cast<char>(dbfheader::kEndOfFile));
    Result r = writeNew(dbfTarget, bytes, false);
    if (!r)
        return r;
    return open(dbfTarget, mode);
}

Result Table::open(const std::string& path, OpenMode mode) {
    close();
    const auto found = findFileCaseInsensitive(path);
    if (!found)
        return {Status::NotFound, "Die Tabelle " + quotedPath(path) + " wurde nicht gefunden."};
    Result r = d_->openFiles(*found, mode);
    for (int retry = 0; !r && d_->replacedWhileOpening && retry < 3; ++retry) {
        close();
        r = d_->openFiles(*found, mode);
    }
    // A file that a copy over it has cut short is whole again a moment later; damage stays.
    for (int look = 0; r.status() == Status::Corrupt && look < engineWaits().tornLooks; ++look) {
        pauseBeforeTornLook(look);
        close();
        r = d_->openFiles(*found, mode);
    }
    if (!r) {
        close();
        return r;
    }
    if (d_->writable && gWritableOpenHook)
        gWritableOpenHook(*this);
    d_->resetPosition();
    return first();
}

void Table::setWritableOpenHook(WritableOpenHook hook) { gWritableOpenHook = hook; }

}  // namespace planorix
