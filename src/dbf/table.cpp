#include "dbf/table.h"

#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <stdexcept>
#include <thread>

#include "dbf/enginewaits.h"
#include "dbf/filestamp.h"
#include "dbf/tableimpl.h"

namespace planorix {

// Reads record n into `record` from the read-ahead cache or the file.
Result Table::Impl::load(long n, bool ahead) {
    const std::size_t len = static_cast<std::size_t>(recordLength());
    if (!(ahead && n >= cacheFirst && n < cacheFirst + cacheCount)) {
        const long want = ahead ? std::max<long>(1, static_cast<long>(kReadAhead / len)) : 1;
        const long count = std::min(want, layout.recordCount - n + 1);
        cache.resize(static_cast<std::size_t>(count) * len);
        long got = fileio::readAt(fd.get(), cache.data(), cache.size(), recordOffset(n));
        // A copy over the file cuts it short for a moment; damage found once is not waited for.
        for (int look = 0;
             got >= 0 && got < static_cast<long>(len) && !damaged && look < engineWaits().tornLooks; ++look) {
            pauseBeforeTornLook(look);
            got = fileio::readAt(fd.get(), cache.data(), cache.size(), recordOffset(n));
        }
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

Result Table::Impl::position(long n, bool ahead) {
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

// Moves from n in steps of `step` to the first record that hiding lets through.
Result Table::Impl::skip(long n, int step) {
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

Value Table::Impl::get(int pos) {
    if (field(pos).type == 'M')
        return memoText(pos);
    return codec().get(record, pos);
}

void Table::Impl::set(int pos, const Value& value) {
    codec().set(record, pos, value);
    modified = true;
    if (field(pos).type == 'M')
        memoEdits[pos] =
            std::holds_alternative<std::string>(value) ? std::get<std::string>(value) : std::string();
}

std::string_view Table::Impl::memoView(int pos) {
    if (auto it = memoEdits.find(pos); it != memoEdits.end())
        return it->second;
    std::string_view text;
    Result r = readMemo(pos, text);
    // A read without the record lock can meet a record half written elsewhere (a write
    // across a page boundary is not seen at once); its memo reference is then torn. A
    // tear comes out the same way again and again while the writer is busy, so a few
    // more looks are taken even when the bytes read are the same.
    for (int look = 0; !r && !damaged && look < engineWaits().memoLooks && reread(look); ++look)
        r = readMemo(pos, text);
    if (!r) {
        damaged = true;
        lastError = r;
        return {};
    }
    return text;
}

Result Table::Impl::readMemo(int pos, std::string_view& text) {
    std::uint32_t block = 0;
    if (!codec().memoBlock(record, pos, block))
        return corruptText("ein Memoverweis ist keine Zahl", recno);
    if (block != 0 && !memo.isOpen())
        return corruptText("die Memodatei fehlt", recno);
    return memo.view(block, text, recno);
}

// Reads the current record again from the file after giving a writer elsewhere its moment
// (longer at each look, for a writer the system holds up); false when it cannot, or when
// the record has changes here in memory that are kept. A file cut short for the moment (a
// copy over it) keeps the record as read, and its memo is looked at again all the same.
bool Table::Impl::reread(int look) {
    if (modified || appending || eof || recno < 1)
        return false;
    std::this_thread::sleep_for(engineWaits().memoPause(look));
    std::string now(record.size(), '\0');
    const long got = fileio::readAt(fd.get(), now.data(), now.size(), recordOffset(recno));
    if (got < 0)
        return false;
    invalidateCache();
    if (got == static_cast<long>(now.size()))
        record = std::move(now);
    return true;
}

Table::Table() : d_(std::make_unique<Impl>()) {}
Table::~Table() = default;
Table::Table(Table&&) noexcept = default;
Table& Table::operator=(Table&&) noexcept = default;

void Table::close() {
    const bool hide = d_->hide;
    d_ = std::make_unique<Impl>();
    d_->hide = hide;
}

bool Table::isOpen() const { return d_->isOpen(); }
OpenMode Table::mode() const { return d_->mode; }
const std::string& Table::path() const { return d_->path; }
const std::string& Table::memoPath() const { return d_->memoPath; }
bool Table::Impl::replacedOnDisk() const {
    const auto moved = [](int open, const std::string& name) {
        struct stat held = {};
        if (open < 0 || ::fstat(open, &held) != 0)
            return false;
        const auto named = statFile(name);
        return !named || named->device != held.st_dev || named->inode != held.st_ino;
    };
    return isOpen() && (moved(fd.get(), path) || (!memoPath.empty() && moved(memo.fd(), memoPath)));
}

bool Table::replacedOnDisk() const { return d_->replacedOnDisk(); }

const std::vector<FieldDef>& Table::fields() const { return d_->layout.fields; }
int Table::fieldCount() const { return static_cast<int>(d_->layout.fields.size()); }

int Table::fieldIndex(std::string_view name) const { return d_->codec().fieldIndex(name); }

long Table::recordCount() {
    // A count that cannot be read keeps the last one: the move that reads a record past the
    // file's end reports the damage, with the record.
    if (d_->isOpen())
        (void)d_->readCount();
    return d_->layout.recordCount;
}

long Table::recno() const { return d_->recno; }
bool Table::eof() const { return d_->eof; }
bool Table::bof() const { return d_->bof; }

Result Table::goTo(long recno) {
    if (!d_->isOpen())
        return Impl::notOpen();
    return d_->position(recno, false);
}

Result Table::first() {
    if (!d_->isOpen())
        return Impl::notOpen();
    d_->invalidateCache();
    Result r = d_->readCount();
    return r ? d_->skip(1, 1) : r;
}

Result Table::next() {
    if (!d_->isOpen())
        return Impl::notOpen();
    if (d_->eof)
        return d_->position(d_->recno, false);
    return d_->skip(d_->recno + 1, 1);
}

Result Table::previous() {
    if (!d_->isOpen())
        return Impl::notOpen();
    if (d_->eof) {
        Result r = d_->readCount();
        if (!r)
            return r;
        return d_->skip(d_->layout.recordCount, -1);
    }
    return d_->skip(d_->recno - 1, -1);
}

Result Table::last() {
    if (!d_->isOpen())
        return Impl::notOpen();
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

Result Table::refresh() {
    if (!d_->isOpen())
        return Impl::notOpen();
    d_->invalidateCache();
    return d_->position(d_->appending ? d_->layout.recordCount + 1 : d_->recno, false);
}

void Table::setHideDeleted(bool hide) { d_->hide = hide; }
bool Table::hideDeleted() const { return d_->hide; }
bool Table::isDeleted() const { return d_->deletedNow(); }

void Table::setDeleted(bool deleted) {
    if (d_->record.empty())
        throw std::logic_error("setDeleted on a table that is not open");
    RecordCodec::setDeleted(d_->record, deleted);
    d_->modified = true;
}

Value Table::value(int pos) { return d_->get(pos); }
Value Table::value(std::string_view name) { return d_->get(d_->codec().checkedPos(name)); }

std::string Table::getString(std::string_view name) {
    const int pos = d_->codec().checkedPos(name);
    if (d_->field(pos).type == 'M')
        return d_->memoText(pos);
    return std::string(d_->raw(pos));
}

double Table::getNumber(std::string_view name) {
    const Value v = value(name);
    if (const auto* d = std::get_if<double>(&v))
        return *d;
    throw std::invalid_argument("Das Feld " + std::string(name) + " ist keine Zahl.");
}

bool Table::getBool(std::string_view name) {
    const Value v = value(name);
    if (const auto* b = std::get_if<bool>(&v))
        return *b;
    throw std::invalid_argument("Das Feld " + std::string(name) + " ist kein logisches Feld.");
}

Date Table::getDate(std::string_view name) {
    const Value v = value(name);
    if (const auto* d = std::get_if<Date>(&v))
        return *d;
    throw std::invalid_argument("Das Feld " + std::string(name) + " ist kein Datum.");
}

const Result& Table::lastError() const { return d_->lastError; }

std::string_view Table::storedBytes(int pos) const { return d_->raw(pos); }

std::string_view Table::memoView(int pos) {
    if (d_->field(pos).type != 'M')
        throw std::invalid_argument("Das Feld " + d_->field(pos).name + " ist kein Memofeld.");
    return d_->memoView(pos);
}

std::optional<std::uint32_t> Table::memoBlock(int pos) const {
    if (d_->field(pos).type != 'M')
        throw std::invalid_argument("Das Feld " + d_->field(pos).name + " ist kein Memofeld.");
    std::uint32_t block = 0;
    if (d_->memoEdits.count(pos) != 0 || !d_->codec().memoBlock(d_->record, pos, block))
        return std::nullopt;
    return block;
}

void Table::checkValue(int pos, const Value& value) const { d_->codec().check(pos, value); }
void Table::setValue(int pos, const Value& value) { d_->set(pos, value); }
void Table::setValue(std::string_view name, const Value& value) {
    d_->set(d_->codec().checkedPos(name), value);
}
void Table::setString(std::string_view name, std::string_view text) { setValue(name, std::string(text)); }
void Table::setNumber(std::string_view name, double number) { setValue(name, number); }
void Table::setBool(std::string_view name, bool flag) { setValue(name, flag); }
void Table::setDate(std::string_view name, Date date) { setValue(name, date); }

void Table::blankRecord() {
    d_->record = d_->codec().blank();
    d_->memoEdits.clear();
    for (std::size_t i = 0; i < d_->layout.fields.size(); ++i)
        if (d_->layout.fields[i].type == 'M')
            d_->memoEdits[static_cast<int>(i)] = "";
    d_->modified = true;
}

bool Table::modified() const { return d_->modified; }
const std::string& Table::recordBytes() const { return d_->record; }

bool Table::damaged() const { return d_->damaged; }

}  // namespace planorix
