#include "dbf/table.h"

#include <fcntl.h>

#include "dbf/locks.h"
#include "dbf/tableimpl.h"

// Writing records: the checks before a write, memo storage, append and rewrite.
namespace planorix {

Result Table::Impl::refuseWrite() {
    if (!isOpen())
        return Impl::notOpen();
    if (damaged)
        return {Status::Corrupt, "Die Tabelle " + quotedPath(path) +
                                     " ist besch\xE4"
                                     "digt und wird nicht beschrieben."};
    if (!writable)
        return writeProtected();
    return Result::ok();
}

Result Table::Impl::writeProtected() const {
    return {Status::IoError, "Die Tabelle " + quotedPath(path) + " ist schreibgesch\xFCtzt."};
}

// A shared open's locks guard the files it holds; another writer that put new files at the
// paths locks those. So a write checks, under its lock, before and after writing, that these
// are still the plan's files.
Result Table::Impl::stillInPlace(long n) const {
    if (exclusive() || !replacedOnDisk())
        return Result::ok();
    return {Status::Replaced, "Die Tabelle " + quotedPath(path) +
                                  " wurde inzwischen durch eine andere Datei ersetzt" +
                                  (n > 0 ? recordText(n) : std::string()) + "."};
}

Result Table::Impl::storeMemos() {
    if (memoEdits.empty())
        return Result::ok();
    if (!memo.isOpen())
        return corrupt("die Memodatei fehlt", recno);
    if (!lockByte(locks::kMemoByte))
        return {Status::Locked,
                "Die Memodatei " + quotedPath(memoPath) + " ist gesperrt" + recordText(recno) + "."};
    Result r;
    for (auto& [pos, text] : memoEdits) {
        std::uint32_t block = 0;
        if (!text.empty())
            r = memo.write(text, block);
        if (r.status() == Status::Corrupt) {
            damaged = true;
            lastError = r;
        }
        if (!r)
            break;
        codec().putMemoBlock(record, pos, block);
    }
    unlockByte(locks::kMemoByte);
    return r;
}

Result Table::Impl::writeHeader(long count) {
    unsigned char bytes[7];
    const Date today = Date::today();
    dbfheader::putDate(bytes, today);
    dbfheader::putLittle32(bytes + 3, static_cast<unsigned long>(count));
    if (!fileio::writeAt(fd.get(), bytes, sizeof bytes, 1))
        return ioError("Schreiben des Kopfes von");
    headerDate = today;
    return Result::ok();
}

Result Table::Impl::keepDateCurrent() {
    const Date today = Date::today();
    if (headerDate == today)
        return Result::ok();
    unsigned char bytes[3];
    dbfheader::putDate(bytes, today);
    if (!fileio::writeAt(fd.get(), bytes, sizeof bytes, 1))
        return ioError("Schreiben des Kopfes von");
    headerDate = today;
    return Result::ok();
}

Result Table::Impl::appendRecord() {
    const Result appendLocked{Status::Locked, "An die Tabelle " + quotedPath(path) +
                                                  " kann gerade kein Satz angeh\xE4ngt werden (gesperrt)."};
    if (!lockByte(locks::kAppendByte))
        return appendLocked;
    Result r = stillInPlace(0);
    if (r)
        r = readCount();
    const long n = layout.recordCount + 1;
    if (r)
        r = storeMemos();
    // The record goes in marked deleted, is counted, and only then gets its flag: every
    // reader, whether it goes by the count or by the file's size, passes over it until it
    // is acknowledged, and after an interruption at any step. Other opens of the engine
    // leave it out of the count meanwhile (finishedCount).
    const char flag = record[0];
    const bool marked = exclusive() || locks::lockWithRetry(fd.get(), F_WRLCK, locks::kAppendingByte, 1);
    if (r && !marked)
        r = appendLocked;
    if (r) {
        std::string bytes = record;
        bytes[0] = '*';
        bytes.push_back(static_cast<char>(dbfheader::kEndOfFile));
        if (!fileio::writeAt(fd.get(), bytes.data(), bytes.size(), recordOffset(n)))
            r = ioError("Anh\xE4ngen an", n);
    }
    fileio::step("append written");
    if (r)
        r = writeHeader(n);
    fileio::step("append counted");
    if (r && !fileio::writeAt(fd.get(), &flag, 1, recordOffset(n)))
        r = ioError("Anh\xE4ngen an", n);
    const Result moved = r ? stillInPlace(n) : Result::ok();
    if (marked && !exclusive())
        locks::unlock(fd.get(), locks::kAppendingByte, 1);
    unlockByte(locks::kAppendByte);
    if (r) {
        layout.recordCount = n;
        recno = n;
        eof = false;
        appending = false;
        memoEdits.clear();
        modified = false;
    }
    return r ? moved : r;
}

Result Table::Impl::rewriteRecord() {
    if (!holdsWriteLock(recno))
        return {Status::Invalid, "Der Satz ist nicht gesperrt: " + quotedPath(path) + recordText(recno)};
    Result r = stillInPlace(recno);
    if (r)
        r = storeMemos();
    if (r && !fileio::writeAt(fd.get(), record.data(), record.size(), recordOffset(recno)))
        r = ioError("Schreiben von", recno);
    if (r)
        r = keepDateCurrent();
    if (r) {
        memoEdits.clear();
        modified = false;
        r = stillInPlace(recno);  // moved while writing: the write missed the plan
    }
    return r;
}

Result Table::writeRecord() {
    Result r = d_->refuseWrite();
    if (!r)
        return r;
    if (d_->appending)
        return d_->appendRecord();
    if (d_->eof)
        return {Status::Invalid, "Kein Satz ausgew\xE4hlt in " + quotedPath(d_->path) + "."};
    d_->invalidateCache();
    return d_->rewriteRecord();
}

void Table::beginAppend() {
    d_->invalidateCache();
    d_->resetPosition();
    d_->appending = true;
    d_->modified = true;
    d_->eof = false;
    d_->bof = false;
    d_->recno = d_->layout.recordCount + 1;
}

bool Table::appending() const { return d_->appending; }

Result Table::appendBlank() {
    beginAppend();
    return writeRecord();
}

}  // namespace planorix
