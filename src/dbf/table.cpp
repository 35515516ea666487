#include "dbf/table.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <set>
#include <stdexcept>
#include <thread>

#include <sys/stat.h>

#include "dbf/dbfheader.h"
#include "base/fileio.h"
#include "base/files.h"
#include "dbf/locks.h"
#include "dbf/memofile.h"
#include "dbf/rebuildswap.h"
#include "base/messagetext.h"
#include "base/numbers.h"
#include "base/win1252.h"

namespace planorix {

namespace {

LockWait gLockWait;

constexpr std::size_t kReadAhead = 1 << 15;

std::string withExtension(const std::string& path, const std::string& ext)
{
    const auto slash = path.find_last_of('/');
    const auto dot = path.find_last_of('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return path + ext;
    return path.substr(0, dot) + ext;
}

Result notOpen() { return {Status::Invalid, "Die Tabelle ist nicht ge\xF6" "ffnet."}; }

std::string recordText(long recno) { return " (Satz " + std::to_string(recno) + ")"; }

// Rounds the shortest decimal form of the number half away from zero, so that 2.675 stores
// as 2.68 as written; to_chars keeps the point whatever locale the GUI kit has set.
std::string formatNumber(double number, int length, int decimals)
{
    const std::string stars(static_cast<std::size_t>(length), '*');
    char buffer[400];
    const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, std::fabs(number),
                                         std::chars_format::fixed);
    if (!std::isfinite(number) || ec != std::errc())
        return stars;
    const std::string_view shortest(buffer, static_cast<std::size_t>(end - buffer));
    const auto point = shortest.find('.');
    std::string digits(shortest.substr(0, point));
    std::string fraction(point == std::string_view::npos ? "" : shortest.substr(point + 1));
    const bool roundUp = static_cast<int>(fraction.size()) > decimals && fraction[decimals] >= '5';
    fraction.resize(static_cast<std::size_t>(decimals), '0');
    digits += fraction;
    for (auto i = digits.size(); roundUp; --i) {
        if (i == 0) {
            digits.insert(digits.begin(), '1');
            break;
        }
        const bool carry = digits[i - 1] == '9';
        digits[i - 1] = carry ? '0' : static_cast<char>(digits[i - 1] + 1);
        if (!carry)
            break;
    }
    const bool zero = digits.find_first_not_of('0') == std::string::npos;
    if (decimals > 0)
        digits.insert(digits.size() - static_cast<std::size_t>(decimals), ".");
    if (number < 0 && !zero)
        digits.insert(digits.begin(), '-');
    if (static_cast<int>(digits.size()) > length)
        return stars;
    return std::string(static_cast<std::size_t>(length) - digits.size(), ' ') + digits;
}

bool isTrue(char c) { return c == 'T' || c == 't' || c == 'Y' || c == 'y'; }

}  // namespace

LockWait lockWait() { return gLockWait; }
void setLockWait(LockWait wait) { gLockWait = wait; }

struct Table::Impl {
    std::string path;
    std::string memoPath;
    OpenMode mode = OpenMode::Shared;
    fileio::Fd fd;
    bool writable = false;
    dbfheader::Layout layout;
    MemoFile memo;

    long recno = 0;
    bool eof = true;
    bool bof = false;
    std::string record;
    bool appending = false;
    bool modified = false;
    std::map<int, std::string> memoEdits;  // field position -> new text

    bool hide = true;
    bool damaged = false;
    Result lastError;

    std::set<long> recordLocks;
    bool fileLock = false;

    std::string cache;  // records read ahead for next()/previous()
    long cacheFirst = 0;
    long cacheCount = 0;
    Date headerDate;

    bool isOpen() const { return fd.valid(); }
    bool exclusive() const { return mode == OpenMode::Exclusive; }
    int recordLength() const { return layout.recordLength; }
    off_t recordOffset(long n) const
    {
        return layout.headerLength + static_cast<off_t>(n - 1) * layout.recordLength;
    }

    Result corrupt(const std::string& what, long n = 0)
    {
        // Kept for callers that learn of the damage through damaged() alone.
        damaged = true;
        lastError = corruptText(what, n);
        return lastError;
    }
    Result corruptText(const std::string& what, long n) const
    {
        return {Status::Corrupt, "Die Tabelle " + quotedPath(path) + " ist besch\xE4" "digt" +
                                     (n > 0 ? recordText(n) : std::string()) + ": " + what};
    }
    Result ioError(const std::string& what, long n = 0) const
    {
        return {Status::IoError, what + " " + quotedPath(path) + (n > 0 ? recordText(n) : std::string()) +
                                     ": " + fileio::lastErrorText()};
    }

    void invalidateCache()
    {
        cacheCount = 0;
        memo.forgetReadAhead();
    }

    void resetPosition()
    {
        record = dbfheader::blankRecord(layout);
        memoEdits.clear();
        appending = false;
        modified = false;
    }

    // The header's count, less a last record that an append has not finished: one another
    // open is appending now (marked deleted while it holds the appending byte), or one that
    // an interrupted append of earlier versions left with the end mark as its deletion flag.
    long finishedCount(long count) const
    {
        char flag = 0;
        if (count < 1 || fileio::readAt(fd.get(), &flag, 1, recordOffset(count)) != 1)
            return count;
        if (flag == static_cast<char>(dbfheader::kEndOfFile))
            return count - 1;
        if (flag == '*' && !exclusive() && locks::heldElsewhere(fd.get(), locks::kAppendingByte, 1))
            return count - 1;
        return count;
    }

    Result readCount()
    {
        if (exclusive() && layout.recordCount >= 0)
            return Result::ok();
        unsigned char bytes[4];
        if (fileio::readAt(fd.get(), bytes, sizeof bytes, 4) != 4)
            return corrupt("der Kopf ist nicht lesbar");
        const long count = finishedCount(static_cast<long>(dbfheader::little32(bytes)));
        if (count < layout.recordCount) {
            invalidateCache();  // a pack elsewhere cannot happen while we hold the table open
        }
        const off_t size = fileio::fileSize(fd.get());
        if (size < recordOffset(count + 1))
            return corrupt("die Datei endet vor dem letzten Satz", count);
        layout.recordCount = count;
        return Result::ok();
    }

    // Reads record n into `record` from the read-ahead cache or the file.
    Result load(long n, bool ahead)
    {
        const std::size_t len = static_cast<std::size_t>(recordLength());
        if (!(ahead && n >= cacheFirst && n < cacheFirst + cacheCount)) {
            const long want = ahead ? std::max<long>(1, static_cast<long>(kReadAhead / len)) : 1;
            const long count = std::min(want, layout.recordCount - n + 1);
            cache.resize(static_cast<std::size_t>(count) * len);
            const long got = fileio::readAt(fd.get(), cache.data(), cache.size(), recordOffset(n));
            if (got < static_cast<long>(len)) {
                invalidateCache();
                return got < 0 ? ioError("Lesen von", n) : corrupt("der Satz fehlt", n);
            }
            cacheFirst = n;
            cacheCount = got / static_cast<long>(len);
        }
        record.assign(cache, static_cast<std::size_t>(n - cacheFirst) * len, len);
        if (!ahead)
            invalidateCache();
        memoEdits.clear();
        appending = false;
        modified = false;
        return Result::ok();
    }

    Result position(long n, bool ahead)
    {
        bof = false;
        if (n < 1 || n > layout.recordCount) {
            Result r = readCount();
            if (!r)
                return r;
        }
        if (n < 1 || n > layout.recordCount) {
            recno = layout.recordCount + 1;
            eof = true;
            resetPosition();
            return Result::ok();
        }
        recno = n;
        eof = false;
        return load(n, ahead);
    }

    bool deletedNow() const { return !record.empty() && record[0] == '*'; }

    // Moves from n in steps of `step` to the first record that hiding lets through.
    Result skip(long n, int step)
    {
        for (;; n += step) {
            if (step < 0 && n < 1) {
                Result r = position(layout.recordCount >= 1 ? 1 : 0, false);
                bof = true;
                if (r && !eof && hide && deletedNow()) {
                    // no visible record before: stand on the first visible one
                    r = skip(1, 1);
                    bof = true;
                }
                return r;
            }
            Result r = position(n, true);
            if (!r || eof || !hide || !deletedNow())
                return r;
        }
    }

    int fieldIndex(std::string_view name) const
    {
        const std::string wanted = upper(name);
        for (std::size_t i = 0; i < layout.fields.size(); ++i)
            if (layout.fields[i].name == wanted)
                return static_cast<int>(i);
        return -1;
    }
    int checkedPos(std::string_view name) const
    {
        const int pos = fieldIndex(name);
        if (pos < 0)
            throw std::out_of_range("Das Feld \"" + std::string(name) + "\" fehlt in " + quotedPath(path));
        return pos;
    }
    const FieldDef& field(int pos) const
    {
        if (pos < 0 || pos >= static_cast<int>(layout.fields.size()))
            throw std::out_of_range("Feldposition " + std::to_string(pos) + " fehlt in " + quotedPath(path));
        return layout.fields[static_cast<std::size_t>(pos)];
    }
    std::string_view raw(int pos) const
    {
        return std::string_view(record).substr(static_cast<std::size_t>(layout.offsets[pos]),
                                               static_cast<std::size_t>(field(pos).length));
    }
    char* rawWrite(int pos) { return record.data() + layout.offsets[pos]; }

    // ASCII digits, blanks before them (and after them in foreign files), or 4 binary bytes.
    bool memoBlock(int pos, std::uint32_t& block) const
    {
        const std::string_view text = raw(pos);
        block = 0;
        if (text.size() == 4) {
            block = static_cast<std::uint32_t>(
                dbfheader::little32(reinterpret_cast<const unsigned char*>(text.data())));
            return true;
        }
        auto blank = [](char c) { return c == ' ' || c == '\0'; };
        std::size_t i = 0;
        while (i < text.size() && blank(text[i]))
            ++i;
        for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
            block = block * 10 + static_cast<std::uint32_t>(text[i] - '0');
            if (block > 0x0FFFFFFF)
                return false;
        }
        for (; i < text.size(); ++i)
            if (!blank(text[i]))
                return false;
        return true;
    }

    void putMemoBlock(int pos, std::uint32_t block)
    {
        char* p = rawWrite(pos);
        if (field(pos).length == 4) {
            dbfheader::putLittle32(reinterpret_cast<unsigned char*>(p), block);
        } else if (block == 0) {
            std::memset(p, ' ', static_cast<std::size_t>(field(pos).length));
        } else {
            char digits[16];
            std::snprintf(digits, sizeof digits, "%10u", static_cast<unsigned>(block));
            std::memcpy(p, digits, std::min<std::size_t>(10, static_cast<std::size_t>(field(pos).length)));
        }
    }

    std::string memoText(int pos) { return std::string(memoView(pos)); }

    std::string_view memoView(int pos)
    {
        if (auto it = memoEdits.find(pos); it != memoEdits.end())
            return it->second;
        std::string_view text;
        Result r = readMemo(pos, text);
        // A read without the record lock can meet a record half written elsewhere (a write
        // across a page boundary is not seen at once); its memo reference is then torn. A
        // tear comes out the same way again and again while the writer is busy, so a few
        // more looks are taken even when the bytes read are the same.
        for (int look = 0; !r && !damaged && look < 12 && reread(look); ++look)
            r = readMemo(pos, text);
        if (!r) {
            damaged = true;
            lastError = r;
            return {};
        }
        return text;
    }

    Result readMemo(int pos, std::string_view& text)
    {
        std::uint32_t block = 0;
        if (!memoBlock(pos, block))
            return corruptText("ein Memoverweis ist keine Zahl", recno);
        if (block != 0 && !memo.isOpen())
            return corruptText("die Memodatei fehlt", recno);
        return memo.view(block, text, recno);
    }

    // Reads the current record again from the file after giving a writer elsewhere its moment
    // (longer at each look, for a writer the system holds up); false when it cannot, or when
    // the record has changes here in memory that are kept.
    bool reread(int look)
    {
        if (modified || appending || eof || recno < 1)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1 << std::min(look, 5)));
        std::string now(record.size(), '\0');
        if (fileio::readAt(fd.get(), now.data(), now.size(), recordOffset(recno)) !=
            static_cast<long>(now.size()))
            return false;
        invalidateCache();
        record = std::move(now);
        return true;
    }

    Value get(int pos)
    {
        const FieldDef& f = field(pos);
        const std::string_view text = raw(pos);
        switch (f.type) {
        case 'C': return std::string(text);
        case 'M': return memoText(pos);
        case 'N':
        case 'F': return readNumber(text);
        case 'L': return isTrue(text[0]);
        case 'D': return Date::fromYmd(text);
        default: return std::string(text);
        }
    }

    void setMemo(int pos, std::string_view text)
    {
        memoEdits[pos] = std::string(text);
    }

    // Throws std::invalid_argument when the value cannot go into the field.
    void check(int pos, const Value& value) const
    {
        const FieldDef& f = field(pos);
        bool fits = std::holds_alternative<std::monostate>(value);
        switch (f.type) {
        case 'C':
        case 'M': fits = fits || std::holds_alternative<std::string>(value); break;
        case 'N':
        case 'F': fits = fits || std::holds_alternative<double>(value); break;
        case 'L': fits = fits || std::holds_alternative<bool>(value); break;
        case 'D': fits = fits || std::holds_alternative<Date>(value); break;
        default: fits = false;
        }
        if (!fits)
            throw std::invalid_argument("Falscher Wert f\xFCr das Feld " + f.name + " in " + quotedPath(path));
    }

    void set(int pos, const Value& value)
    {
        check(pos, value);
        const FieldDef& f = field(pos);
        char* p = rawWrite(pos);
        const auto len = static_cast<std::size_t>(f.length);
        modified = true;
        if (std::holds_alternative<std::monostate>(value)) {
            const std::string blank = dbfheader::blankRecord(layout);
            std::memcpy(p, blank.data() + layout.offsets[pos], len);
            if (f.type == 'M')
                setMemo(pos, "");
            return;
        }
        switch (f.type) {
        case 'M': setMemo(pos, std::get<std::string>(value)); return;
        case 'C': {
            const std::string& text = std::get<std::string>(value);
            std::memset(p, ' ', len);
            std::memcpy(p, text.data(), std::min(len, text.size()));
            return;
        }
        case 'N':
        case 'F': std::memcpy(p, formatNumber(std::get<double>(value), f.length, f.decimals).data(), len); return;
        case 'L': p[0] = std::get<bool>(value) ? 'T' : 'F'; return;
        case 'D': std::memcpy(p, std::get<Date>(value).toYmd().data(), std::min<std::size_t>(8, len)); return;
        }
    }

    bool holdsWriteLock(long n) const
    {
        return exclusive() || fileLock || recordLocks.count(n) != 0;
    }

    Result refuseWrite()
    {
        if (!isOpen())
            return notOpen();
        if (damaged)
            return {Status::Corrupt, "Die Tabelle " + quotedPath(path) +
                                         " ist besch\xE4" "digt und wird nicht beschrieben."};
        if (!writable)
            return writeProtected();
        return Result::ok();
    }
    Result writeProtected() const
    {
        return {Status::IoError, "Die Tabelle " + quotedPath(path) + " ist schreibgesch\xFCtzt."};
    }

    // Takes a lock unless this open already excludes everybody else.
    bool lockByte(off_t byte)
    {
        return exclusive() || fileLock || locks::lockWithRetry(fd.get(), F_WRLCK, byte, 1);
    }
    void unlockByte(off_t byte)
    {
        if (!exclusive() && !fileLock)
            locks::unlock(fd.get(), byte, 1);
    }

    Result storeMemos()
    {
        if (memoEdits.empty())
            return Result::ok();
        if (!memo.isOpen())
            return corrupt("die Memodatei fehlt", recno);
        if (!lockByte(locks::kMemoByte))
            return {Status::Locked, "Die Memodatei " + quotedPath(memoPath) +
                                        " ist gesperrt" + recordText(recno) + "."};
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
            putMemoBlock(pos, block);
        }
        unlockByte(locks::kMemoByte);
        return r;
    }

    Result writeHeader(long count)
    {
        unsigned char bytes[7];
        const Date today = Date::today();
        dbfheader::putDate(bytes, today);
        dbfheader::putLittle32(bytes + 3, static_cast<unsigned long>(count));
        if (!fileio::writeAt(fd.get(), bytes, sizeof bytes, 1))
            return ioError("Schreiben des Kopfes von");
        headerDate = today;
        return Result::ok();
    }

    Result keepDateCurrent()
    {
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

    Result appendRecord()
    {
        const Result appendLocked{Status::Locked, "An die Tabelle " + quotedPath(path) +
                                                      " kann gerade kein Satz angeh\xE4ngt werden (gesperrt)."};
        if (!lockByte(locks::kAppendByte))
            return appendLocked;
        Result r = readCount();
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
        return r;
    }

    Result rewriteRecord()
    {
        if (!holdsWriteLock(recno))
            return {Status::Invalid, "Der Satz ist nicht gesperrt: " + quotedPath(path) + recordText(recno)};
        Result r = storeMemos();
        if (r && !fileio::writeAt(fd.get(), record.data(), record.size(), recordOffset(recno)))
            r = ioError("Schreiben von", recno);
        if (r)
            r = keepDateCurrent();
        if (r) {
            memoEdits.clear();
            modified = false;
        }
        return r;
    }

    Result openFiles(const std::string& dbfPath, OpenMode openMode);
    bool replacedWhileOpening = false;
    Result busy() const { return {Status::Busy, "Die Tabelle " + quotedPath(path) + " wird gerade benutzt."}; }
    enum class PackLeft { Nothing, Leftovers, MemoToFollow };
    PackLeft packLeft() const;
    void recoverPack(PackLeft left);
    bool exclusiveForRepair();
    Result writePacked(int out, MemoFile* newMemo, long& written);
};

// What an interrupted pack left: its new table written but not in place (the old pair is
// whole; the leftovers go), or its new table in place and its memo file still to follow
// (the pair does not match until the memo file is renamed too).
Table::Impl::PackLeft Table::Impl::packLeft() const
{
    const std::string fptPack = memoPath + ".pack";
    if (::access((path + ".pack").c_str(), F_OK) == 0)
        return PackLeft::Leftovers;
    if (!memoPath.empty() && ::access(fptPack.c_str(), F_OK) == 0)
        return PackLeft::MemoToFollow;
    return PackLeft::Nothing;
}

void Table::Impl::recoverPack(PackLeft left)
{
    const std::string fptPack = memoPath + ".pack";
    if (left == PackLeft::Leftovers) {
        ::unlink((path + ".pack").c_str());
        if (!memoPath.empty())
            ::unlink(fptPack.c_str());
    } else if (left == PackLeft::MemoToFollow) {
        renameFile(fptPack, memoPath);
    }
}

// Takes this open's lock up to exclusive, so that an interrupted swap can be finished.
bool Table::Impl::exclusiveForRepair()
{
    return exclusive() || (writable && locks::tryLock(fd.get(), F_WRLCK, locks::kOpenByte, 1));
}

namespace {
bool namesOpenFile(int fd, const std::string& path)
{
    struct stat open {}, named {};
    return ::fstat(fd, &open) == 0 && ::stat(path.c_str(), &named) == 0 &&
           open.st_dev == named.st_dev && open.st_ino == named.st_ino;
}
}  // namespace

Result Table::Impl::openFiles(const std::string& dbfPath, OpenMode openMode)
{
    path = dbfPath;
    mode = openMode;
    writable = true;
    fd = fileio::Fd(::open(path.c_str(), O_RDWR | O_CLOEXEC));
    if (!fd.valid() && (errno == EACCES || errno == EROFS) && openMode == OpenMode::Shared) {
        writable = false;
        fd = fileio::Fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    }
    if (!fd.valid())
        return {errno == ENOENT ? Status::NotFound : Status::IoError,
                "Die Tabelle " + quotedPath(path) + " kann nicht ge\xF6" "ffnet werden: " +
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
    // A rebuild interrupted between its renames: finished by a writer, refused to a reader.
    if (rebuildswap::pending(path)) {
        if (!exclusiveForRepair())
            return busy();
        Result r = rebuildswap::finish(path);
        replacedWhileOpening = r.isOk();
        return r ? busy() : r;
    }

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
    if (const PackLeft left = packLeft(); left != PackLeft::Nothing) {
        if (exclusiveForRepair()) {
            recoverPack(left);
            replacedWhileOpening = true;
            return busy();
        }
        if (left == PackLeft::MemoToFollow)
            return busy();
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

Table::Table() : d_(std::make_unique<Impl>()) {}
Table::~Table() = default;
Table::Table(Table&&) noexcept = default;
Table& Table::operator=(Table&&) noexcept = default;

Result Table::create(const std::string& path, const std::vector<FieldDef>& fields, OpenMode mode)
{
    close();
    const std::string problem = dbfheader::checkFields(fields);
    const std::string dbfPath = lower(path).ends_with(".dbf") ? path : path + ".dbf";
    if (!problem.empty())
        return {Status::Invalid, "Die Tabelle " + quotedPath(dbfPath) + " kann nicht angelegt werden: " + problem};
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
            Result failure{Status::IoError, "Die Datei " + quotedPath(target) + " kann nicht angelegt werden: " +
                                                fileio::lastErrorText()};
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

namespace {
Table::WritableOpenHook gWritableOpenHook = nullptr;
}

Result Table::open(const std::string& path, OpenMode mode)
{
    close();
    const auto found = findFileCaseInsensitive(path);
    if (!found)
        return {Status::NotFound, "Die Tabelle " + quotedPath(path) + " wurde nicht gefunden."};
    Result r = d_->openFiles(*found, mode);
    for (int retry = 0; !r && d_->replacedWhileOpening && retry < 3; ++retry) {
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

void Table::close()
{
    const bool hide = d_->hide;
    d_ = std::make_unique<Impl>();
    d_->hide = hide;
}

bool Table::isOpen() const { return d_->isOpen(); }
OpenMode Table::mode() const { return d_->mode; }
const std::string& Table::path() const { return d_->path; }
const std::string& Table::memoPath() const { return d_->memoPath; }
const std::vector<FieldDef>& Table::fields() const { return d_->layout.fields; }
int Table::fieldCount() const { return static_cast<int>(d_->layout.fields.size()); }

int Table::fieldIndex(std::string_view name) const { return d_->fieldIndex(name); }

long Table::recordCount()
{
    if (d_->isOpen())
        d_->readCount();
    return d_->layout.recordCount;
}

long Table::recno() const { return d_->recno; }
bool Table::eof() const { return d_->eof; }
bool Table::bof() const { return d_->bof; }

Result Table::goTo(long recno)
{
    if (!d_->isOpen())
        return notOpen();
    return d_->position(recno, false);
}

Result Table::first()
{
    if (!d_->isOpen())
        return notOpen();
    d_->invalidateCache();
    Result r = d_->readCount();
    return r ? d_->skip(1, 1) : r;
}

Result Table::next()
{
    if (!d_->isOpen())
        return notOpen();
    if (d_->eof)
        return d_->position(d_->recno, false);
    return d_->skip(d_->recno + 1, 1);
}

Result Table::previous()
{
    if (!d_->isOpen())
        return notOpen();
    if (d_->eof) {
        Result r = d_->readCount();
        if (!r)
            return r;
        return d_->skip(d_->layout.recordCount, -1);
    }
    return d_->skip(d_->recno - 1, -1);
}

Result Table::last()
{
    if (!d_->isOpen())
        return notOpen();
    d_->invalidateCache();
    Result r = d_->readCount();
    if (!r || d_->layout.recordCount == 0)
        return r ? d_->position(1, false) : r;
    r = d_->skip(d_->layout.recordCount, -1);
    if (r && d_->bof) {
        // every record hidden: past the end, as for an empty table
        d_->bof = false;
        return d_->position(d_->layout.recordCount + 1, false);
    }
    return r;
}

Result Table::refresh()
{
    if (!d_->isOpen())
        return notOpen();
    d_->invalidateCache();
    return d_->position(d_->appending ? d_->layout.recordCount + 1 : d_->recno, false);
}

void Table::setHideDeleted(bool hide) { d_->hide = hide; }
bool Table::hideDeleted() const { return d_->hide; }
bool Table::isDeleted() const { return d_->deletedNow(); }

void Table::setDeleted(bool deleted)
{
    if (d_->record.empty())
        throw std::logic_error("setDeleted on a table that is not open");
    d_->record[0] = deleted ? '*' : ' ';
    d_->modified = true;
}

Value Table::value(int pos) { return d_->get(pos); }
Value Table::value(std::string_view name) { return d_->get(d_->checkedPos(name)); }

std::string Table::getString(std::string_view name)
{
    const int pos = d_->checkedPos(name);
    if (d_->field(pos).type == 'M')
        return d_->memoText(pos);
    return std::string(d_->raw(pos));
}

double Table::getNumber(std::string_view name)
{
    const Value v = value(name);
    if (const auto* d = std::get_if<double>(&v))
        return *d;
    throw std::invalid_argument("Das Feld " + std::string(name) + " ist keine Zahl.");
}

bool Table::getBool(std::string_view name)
{
    const Value v = value(name);
    if (const auto* b = std::get_if<bool>(&v))
        return *b;
    throw std::invalid_argument("Das Feld " + std::string(name) + " ist kein logisches Feld.");
}

Date Table::getDate(std::string_view name)
{
    const Value v = value(name);
    if (const auto* d = std::get_if<Date>(&v))
        return *d;
    throw std::invalid_argument("Das Feld " + std::string(name) + " ist kein Datum.");
}

const Result& Table::lastError() const { return d_->lastError; }

std::string_view Table::storedBytes(int pos) const { return d_->raw(pos); }

std::string_view Table::memoView(int pos)
{
    if (d_->field(pos).type != 'M')
        throw std::invalid_argument("Das Feld " + d_->field(pos).name + " ist kein Memofeld.");
    return d_->memoView(pos);
}

std::optional<std::uint32_t> Table::memoBlock(int pos) const
{
    if (d_->field(pos).type != 'M')
        throw std::invalid_argument("Das Feld " + d_->field(pos).name + " ist kein Memofeld.");
    std::uint32_t block = 0;
    if (d_->memoEdits.count(pos) != 0 || !d_->memoBlock(pos, block))
        return std::nullopt;
    return block;
}

void Table::checkValue(int pos, const Value& value) const { d_->check(pos, value); }
void Table::setValue(int pos, const Value& value) { d_->set(pos, value); }
void Table::setValue(std::string_view name, const Value& value) { d_->set(d_->checkedPos(name), value); }
void Table::setString(std::string_view name, std::string_view text) { setValue(name, std::string(text)); }
void Table::setNumber(std::string_view name, double number) { setValue(name, number); }
void Table::setBool(std::string_view name, bool flag) { setValue(name, flag); }
void Table::setDate(std::string_view name, Date date) { setValue(name, date); }

void Table::blankRecord()
{
    d_->record = dbfheader::blankRecord(d_->layout);
    d_->memoEdits.clear();
    for (std::size_t i = 0; i < d_->layout.fields.size(); ++i)
        if (d_->layout.fields[i].type == 'M')
            d_->memoEdits[static_cast<int>(i)] = "";
    d_->modified = true;
}

bool Table::modified() const { return d_->modified; }
const std::string& Table::recordBytes() const { return d_->record; }

Result Table::writeRecord()
{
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

void Table::beginAppend()
{
    d_->invalidateCache();
    d_->resetPosition();
    d_->appending = true;
    d_->modified = true;
    d_->eof = false;
    d_->bof = false;
    d_->recno = d_->layout.recordCount + 1;
}

bool Table::appending() const { return d_->appending; }

Result Table::appendBlank()
{
    beginAppend();
    return writeRecord();
}

Result Table::lockRecord() { return lockRecord(d_->recno); }

Result Table::lockRecord(long recno)
{
    if (!d_->isOpen())
        return notOpen();
    if (!d_->writable)  // the system grants no write lock on a read-only file
        return d_->writeProtected();
    d_->invalidateCache();
    if (d_->exclusive() || d_->fileLock || d_->recordLocks.count(recno)) {
        d_->recordLocks.insert(recno);
        return Result::ok();
    }
    if (!locks::lockWithRetry(d_->fd.get(), F_WRLCK, locks::recordByte(recno), 1))
        return {Status::Locked, "Der Satz ist gesperrt: " + quotedPath(d_->path) + recordText(recno)};
    d_->recordLocks.insert(recno);
    return Result::ok();
}

Result Table::lockFile()
{
    if (!d_->isOpen())
        return notOpen();
    if (!d_->writable)
        return d_->writeProtected();
    d_->invalidateCache();
    if (!d_->exclusive() && !d_->fileLock &&
        !locks::lockWithRetry(d_->fd.get(), F_WRLCK, locks::kAppendByte, locks::kFileLockLength))
        return {Status::Locked, "Die Tabelle " + quotedPath(d_->path) + " ist gesperrt."};
    d_->fileLock = true;
    return Result::ok();
}

void Table::unlock()
{
    if (d_->isOpen() && !d_->exclusive())
        locks::unlock(d_->fd.get(), locks::kAppendByte, locks::kFileLockLength);
    d_->recordLocks.clear();
    d_->fileLock = false;
}

void Table::unlockFile()
{
    if (!d_->fileLock)
        return;
    d_->fileLock = false;
    if (!d_->isOpen() || d_->exclusive())
        return;
    // Release the range piece by piece around the record bytes still held, so that they
    // never come free in between.
    off_t from = locks::kAppendByte;
    const off_t end = locks::kAppendByte + locks::kFileLockLength;
    for (long recno : d_->recordLocks) {
        const off_t byte = locks::recordByte(recno);
        if (byte > from)
            locks::unlock(d_->fd.get(), from, byte - from);
        from = byte + 1;
    }
    if (end > from)
        locks::unlock(d_->fd.get(), from, end - from);
}

void Table::unlockRecord(long recno)
{
    if (d_->recordLocks.erase(recno) && d_->isOpen() && !d_->exclusive() && !d_->fileLock)
        locks::unlock(d_->fd.get(), locks::recordByte(recno), 1);
}

// Copies the records not marked deleted (their memos into newMemo) behind the header in out.
Result Table::Impl::writePacked(int out, MemoFile* newMemo, long& written)
{
    std::string chunk;
    written = 0;
    off_t offset = layout.headerLength;
    for (long n = 1; n <= layout.recordCount; ++n) {
        Result r = position(n, true);
        if (!r)
            return r;
        if (deletedNow())
            continue;
        for (std::size_t i = 0; i < layout.fields.size() && newMemo; ++i) {
            const int pos = static_cast<int>(i);
            if (layout.fields[i].type != 'M')
                continue;
            const std::string text = memoText(pos);
            if (damaged)
                return lastError;
            std::uint32_t block = 0;
            if (!text.empty() && !(r = newMemo->write(text, block)))
                return r;
            putMemoBlock(pos, block);
        }
        chunk += record;
        ++written;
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
    if (!fileio::writeAt(out, &eofMark, 1, recordOffset(written + 1)))
        return ioError("Schreiben der neuen Tabelle zu");
    return Result::ok();
}

Result Table::pack()
{
    Result r = d_->refuseWrite();
    if (!r)
        return r;
    if (!d_->exclusive())
        return {Status::Invalid, "Zum Packen wird die Tabelle " + quotedPath(d_->path) + " exklusiv ben\xF6tigt."};
    Impl& d = *d_;
    const std::string dbfPack = d.path + ".pack";
    const std::string fptPack = d.memoPath + ".pack";
    const bool withMemo = d.memo.isOpen();
    std::string header(static_cast<std::size_t>(d.layout.headerLength), '\0');
    if (fileio::readAt(d.fd.get(), header.data(), header.size(), 0) != static_cast<long>(header.size()))
        return d.ioError("Lesen von");

    fileio::Fd out(::open(dbfPack.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0644));
    // Locked before it goes into place, so nobody opens the new table half done.
    if (!out.valid() || !locks::tryLock(out.get(), F_WRLCK, locks::kOpenByte, 1))
        return d.ioError("Anlegen der neuen Tabelle zu");
    MemoFile newMemo;
    auto cleanUp = [&](Result failure) {
        ::unlink(dbfPack.c_str());
        if (withMemo)
            ::unlink(fptPack.c_str());
        d.invalidateCache();
        d.position(1, false);
        return failure;
    };
    if (withMemo) {
        fileio::Fd memoOut(::open(fptPack.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0644));
        if (!memoOut.valid() || !MemoFile::writeEmpty(memoOut.get(), d.memo.blockSize()))
            return cleanUp(d.ioError("Anlegen der neuen Memodatei zu"));
        if (!(r = newMemo.open(fptPack, true)))
            return cleanUp(r);
    }
    long written = 0;
    r = d.writePacked(out.get(), withMemo ? &newMemo : nullptr, written);
    if (!r)
        return cleanUp(r);
    const Date today = Date::today();
    auto* h = reinterpret_cast<unsigned char*>(header.data());
    dbfheader::putDate(h + 1, today);
    dbfheader::putLittle32(h + 4, static_cast<unsigned long>(written));
    if (!fileio::writeAt(out.get(), header.data(), header.size(), 0) || ::fsync(out.get()) != 0 ||
        (withMemo && ::fsync(newMemo.fd()) != 0))
        return cleanUp(d.ioError("Schreiben der neuen Tabelle zu"));
    // The table's rename is the moment the pack takes effect; an open finishes the memo file's.
    if (!renameFile(dbfPack, d.path))
        return cleanUp(d.ioError("Umbenennen der neuen Tabelle zu"));
    if (withMemo && !(r = renameFile(fptPack, d.memoPath)))
        return r;
    d.fd = std::move(out);
    if (withMemo) {
        // Opened again under its own name, which messages then give.
        newMemo.close();
        if (!(r = d.memo.open(d.memoPath, true))) {
            close();
            return r;
        }
    }
    d.layout.recordCount = written;
    d.headerDate = today;
    d.recordLocks.clear();
    d.fileLock = false;
    d.invalidateCache();
    d.resetPosition();
    return first();
}

bool Table::isLocked(long recno) const { return d_->holdsWriteLock(recno) && d_->isOpen(); }
bool Table::fileLocked() const { return d_->isOpen() && (d_->fileLock || d_->exclusive()); }
bool Table::damaged() const { return d_->damaged; }

}  // namespace planorix
