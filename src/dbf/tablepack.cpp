/*
 * Packing copies every record that is not marked deleted, with its memo texts, into a new DBF (and
 * a new FPT) written beside the old ones. It then swaps the new files into place and adopts them
 * as this open's files. pack checks that a write is allowed and that the open is exclusive. It
 * creates and locks the new DBF, has writePacked fill it behind the header, and writes the old
 * header last with only its date and count changed. Any failure removes the new files and puts the
 * table back on record 1. A swap left pending closes the table so that the next open can finish
 * it.
 */
#include "dbf/table.h"

#include <fcntl.h>
#include <unistd.h>

#include "base/files.h"
#include "dbf/fileswap.h"
#include "dbf/locks.h"
#include "dbf/tableimpl.h"

namespace planorix {

// Copies the records not marked deleted (their memos into newMemo) behind the header in out.
Result Table::Impl::writePacked(int out, MemoFile* newMemo, long& written) {
    std::string chunk;
    written = 0;
    off_t offset = layout.headerLength;
    // Each record is read through position with read-ahead. This overwrites the current record, so
    // the table no longer stands where it stood before the pack.
    for (long n = 1; n <= layout.recordCount; ++n) {
        Result r = position(n, true);
        if (!r)
            return r;
        if (deletedNow())
            continue;
        // Runs only when a memo file is copied. Each memo text is written to a new block of
        // newMemo, and the record's pointer is replaced; an empty text gets block 0.
        for (std::size_t i = 0; i < layout.fields.size() && newMemo; ++i) {
            const int pos = static_cast<int>(i);
            if (layout.fields[i].type != 'M')
                continue;
            const std::string text = memoText(pos);
            // A damaged memo reads as "". The damaged check stops the pack instead of storing that
            // empty text.
            if (damaged)
                return lastError;
            std::uint32_t block = 0;
            if (!text.empty() && !(r = newMemo->write(text, block)))
                return r;
            codec().putMemoBlock(record, pos, block);
        }
        chunk += record;
        ++written;
        // Flushes once 32 KiB have gathered or at the last record. If the last record is deleted,
        // `continue` skips this step, and the check after the loop writes what is left.
        if (chunk.size() >= kReadAhead || n == layout.recordCount) {
            if (!fileio::writeAt(out, chunk.data(), chunk.size(), offset))
                return ioError("Schreiben der neuen Tabelle zu");
            offset += static_cast<off_t>(chunk.size());
            chunk.clear();
        }
    }
    if (!chunk.empty() && !fileio::writeAt(out, chunk.data(), chunk.size(), offset))
        return ioError("Schreiben der neuen Tabelle zu");
    const char eofMark = static_cast<char>(dbfheader::kEndOfFile);
    // The end mark goes right after the last record kept. With nothing written it lands at
    // headerLength.
    if (!fileio::writeAt(out, &eofMark, 1, recordOffset(written + 1)))
        return ioError("Schreiben der neuen Tabelle zu");
    return Result::ok();
}

Result Table::pack() {
    Result r = d_->refuseWrite();
    if (!r)
        return r;
    if (!d_->exclusive())
        return {Status::Invalid,
                "Zum Packen wird die Tabelle " + quotedPath(d_->path) + " exklusiv ben\xF6tigt."};
    Impl& d = *d_;
    const std::string dbfPack = fileswap::newDbfBeside(d.path);
    const std::string fptPack = fileswap::newFptBeside(d.path);
    const bool withMemo = d.memo.isOpen();
    // The old header is copied whole; only its date and record count are changed before it is
    // written back.
    std::string header(static_cast<std::size_t>(d.layout.headerLength), '\0');
    if (fileio::readAt(d.fd.get(), header.data(), header.size(), 0) != static_cast<long>(header.size()))
        return d.ioError("Lesen von");

    fileio::Fd out(::open(dbfPack.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0644));
    // Locked before it goes into place, so nobody opens the new table half done.
    if (!out.valid() || !locks::tryLock(out.get(), F_WRLCK, locks::kOpenByte, 1))
        return d.ioError("Anlegen der neuen Tabelle zu");
    MemoFile newMemo;
    // Removes the new files and, because writePacked moved the current record, goes back to record
    // 1, ignoring that step's result.
    auto cleanUp = [&](Result failure) {
        ::unlink(dbfPack.c_str());
        if (withMemo)
            ::unlink(fptPack.c_str());
        d.invalidateCache();
        (void)d.position(1, false);  // the pack's failure is the one to tell
        return failure;
    };
    if (withMemo) {
        fileio::Fd memoOut(
            ::open(fptPack.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0644));
        if (!memoOut.valid() || !MemoFile::writeEmpty(memoOut.get(), d.memo.blockSize()))
            return cleanUp(d.ioError("Anlegen der neuen Memodatei zu"));
        if (!(r = newMemo.open(fptPack, true)))
            return cleanUp(r);
    }
    long written = 0;
    r = d.writePacked(out.get(), withMemo ? &newMemo : nullptr, written);
    if (!r)
        return cleanUp(r);
    // The header goes in only after all records are stored.
    const Date today = Date::today();
    auto* h = reinterpret_cast<unsigned char*>(header.data());
    dbfheader::putDate(h + 1, today);
    dbfheader::putLittle32(h + 4, static_cast<unsigned long>(written));
    if (!fileio::writeAt(out.get(), header.data(), header.size(), 0))
        return cleanUp(d.ioError("Schreiben der neuen Tabelle zu"));
    // When the swap is marked Pending, the new files are needed by the open that finishes the
    // swap. They are kept and the table is closed instead of cleaned up.
    if (!(r = fileswap::swapIn(d.path, dbfPack, withMemo ? fptPack : std::string()))) {
        if (fileswap::left(d.path) != fileswap::Left::Pending)
            return cleanUp(r);
        close();  // marked: the next open finishes the swap
        return r;
    }
    // The new DBF's descriptor, which already holds the exclusive open lock, becomes this open's
    // file.
    d.fd = std::move(out);
    if (withMemo) {
        // Opened again under its own name, which messages then give.
        newMemo.close();
        if (!(r = d.memo.open(d.memoPath, true))) {
            close();
            return r;
        }
    }
    // The in-memory state follows the new file: its count and date, no locks, no read-ahead and a
    // blank position before first().
    d.layout.recordCount = written;
    d.headerDate = today;
    d.recordLocks.clear();
    d.fileLock = false;
    d.invalidateCache();
    d.resetPosition();
    return first();
}

}  // namespace planorix
