/*
 * Table::Impl holds all the state of one open table, reached only through Table's d_ pointer: the
 * DBF descriptor and its parsed layout, the memo file, the current position with the current
 * record's bytes, the memo texts changed in memory, the locks this open holds and the records read
 * ahead. Positioning loads a record into `record`, setters change it and fill `memoEdits`, and the
 * write paths store both. The small helpers here build the Status results and messages that the
 * other members return. `resetPosition` and `invalidateCache` are the two resets the other files
 * call whenever the file or the position changes under them.
 */
#pragma once

// The table's state, shared by the files that implement Table: table.cpp (positioning,
// values, writes), tableopen.cpp (making, opening, recovery), tablepack.cpp and
// recordlock.cpp (locks). Not for use outside them.

#include <sys/types.h>

#include <map>
#include <set>
#include <string>

#include "base/fileio.h"
#include "base/messagetext.h"
#include "dbf/dbfheader.h"
#include "dbf/memofile.h"
#include "dbf/recordcodec.h"
#include "dbf/table.h"

namespace planorix {

struct Table::Impl {
    // 32 KiB (1 << 15). Pack also uses it as the size at which its collected records are flushed
    // to the new file.
    static constexpr std::size_t kReadAhead = 1 << 15;

    std::string path;
    std::string memoPath;
    OpenMode mode = OpenMode::Shared;
    fileio::Fd fd;
    bool writable = false;
    dbfheader::Layout layout;
    MemoFile memo;

    // Before any positioning the table stands at recno 0 and eof. openFiles sets recno to 0 when
    // records exist and to 1 for an empty table.
    long recno = 0;
    bool eof = true;
    bool bof = false;
    std::string record;
    bool appending = false;
    bool modified = false;
    // Cleared by resetPosition together with `modified`, so moving away from a record drops these
    // texts unless storeMemos has written them first.
    std::map<int, std::string> memoEdits;  // field position -> new text

    bool hide = true;
    bool damaged = false;
    Result lastError;

    // Record numbers locked by this open. Pack empties the set, because the locks belonged to the
    // replaced file.
    std::set<long> recordLocks;
    bool fileLock = false;

    // Holds cacheCount records starting at record cacheFirst. Setting cacheCount to 0 is enough to
    // make every later read go to the file.
    std::string cache;  // records read ahead for next()/previous()
    long cacheFirst = 0;
    long cacheCount = 0;
    Date headerDate;

    // Set when the opened descriptor no longer matches the name, or when this open finished a
    // swap. Table::open then reopens, at most three times.
    bool replacedWhileOpening = false;

    static Result notOpen() {
        return {Status::Invalid,
                "Die Tabelle ist nicht ge\xF6"
                "ffnet."};
    }
    static std::string recordText(long n) { return " (Satz " + std::to_string(n) + ")"; }

    bool isOpen() const { return fd.valid(); }
    bool exclusive() const { return mode == OpenMode::Exclusive; }
    int recordLength() const { return layout.recordLength; }
    // Record n starts at headerLength + (n - 1) * recordLength. For example, with a 97-byte header
    // and 20-byte records, record 3 starts at 137. Record count + 1 gives the offset of the end
    // mark.
    off_t recordOffset(long n) const {
        return layout.headerLength + static_cast<off_t>(n - 1) * layout.recordLength;
    }

    // A fresh RecordCodec is built from layout and path on each call. field, raw and deletedNow
    // all go through it.
    RecordCodec codec() const { return {layout, path}; }
    const FieldDef& field(int pos) const { return codec().field(pos); }
    std::string_view raw(int pos) const { return codec().raw(record, pos); }
    bool deletedNow() const { return RecordCodec::isDeleted(record); }

    // Sets damaged, after which writes are refused with Corrupt.
    Result corrupt(const std::string& what, long n = 0) {
        // Kept for callers that learn of the damage through damaged() alone.
        damaged = true;
        lastError = corruptText(what, n);
        return lastError;
    }
    Result corruptText(const std::string& what, long n) const {
        return {Status::Corrupt, "Die Tabelle " + quotedPath(path) +
                                     " ist besch\xE4"
                                     "digt" +
                                     (n > 0 ? recordText(n) : std::string()) + ": " + what};
    }
    Result ioError(const std::string& what, long n = 0) const {
        return {Status::IoError, what + " " + quotedPath(path) + (n > 0 ? recordText(n) : std::string()) +
                                     ": " + fileio::lastErrorText()};
    }
    Result busy() const {
        return {Status::Busy, "Die Tabelle " + quotedPath(path) + " wird gerade benutzt."};
    }

    // Also drops the memo file's read-ahead, so that neither buffer outlives a change to the
    // files.
    void invalidateCache() {
        cacheCount = 0;
        memo.forgetReadAhead();
    }
    // Leaves a blank record and no pending edits. Open and pack call it before first().
    void resetPosition() {
        record = codec().blank();
        memoEdits.clear();
        appending = false;
        modified = false;
    }

    // Positioning and values (table.cpp).
    Result load(long n, bool ahead);
    Result position(long n, bool ahead);
    Result skip(long n, int step);
    Value get(int pos);
    void set(int pos, const Value& value);
    std::string memoText(int pos) { return std::string(memoView(pos)); }
    std::string_view memoView(int pos);
    Result readMemo(int pos, std::string_view& text);
    bool reread(int look);

    // Writes (table.cpp).
    Result refuseWrite();
    Result writeProtected() const;
    Result storeMemos();
    Result writeHeader(long count);
    Result keepDateCurrent();
    Result appendRecord();
    Result rewriteRecord();
    bool replacedOnDisk() const;
    Result stillInPlace(long n) const;

    // Opening and recovery (tableopen.cpp).
    long finishedCount(long count) const;
    struct CountRead {
        long count = 0;
        std::string problem;  // empty when the file holds the count
    };
    CountRead countNow() const;
    Result readCount();
    Result openFiles(const std::string& dbfPath, OpenMode openMode);
    Result finishSwapLeft();
    bool exclusiveForRepair();

    // Pack (tablepack.cpp).
    Result writePacked(int out, MemoFile* newMemo, long& written);

    // Locks (recordlock.cpp).
    bool holdsWriteLock(long n) const;
    bool lockByte(off_t byte);
    void unlockByte(off_t byte);
};

}  // namespace planorix
