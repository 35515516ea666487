#include "dbf/dataset.h"

#include <algorithm>
#include <cstdlib>

#include "base/messagetext.h"
#include "base/win1252.h"
#include "dbf/locks.h"
#include "dbf/recordlock.h"

namespace planorix {

namespace {

// Orders values of one field: texts byte by byte, the empty value first.
bool lessValue(const Value& a, const Value& b) {
    if (a.index() != b.index())
        return a.index() < b.index();
    if (const auto* s = std::get_if<std::string>(&a))
        return lessBytes(*s, std::get<std::string>(b));
    if (const auto* d = std::get_if<double>(&a))
        return *d < std::get<double>(b);
    if (const auto* f = std::get_if<bool>(&a))
        return !*f && std::get<bool>(b);
    if (const auto* t = std::get_if<Date>(&a))
        return *t < std::get<Date>(b);
    return false;
}

}  // namespace

DataSet::DataSet(AlertSink& alerts) : alerts_(alerts) {}

bool DataSet::report(const Result& result) {
    if (!result)
        alerts_.alertFailure(result);
    return result.isOk();
}

bool DataSet::open(const std::string& path) {
    close();
    path_ = path;
    table_.setHideDeleted(hideDeleted_);
    if (!report(table_.open(path, OpenMode::Shared)))
        return false;
    ++openCount_;
    return first();
}

void DataSet::close() {
    cancel();
    table_.close();
    order_.clear();
    orderCount_ = -1;
}

bool DataSet::isOpen() const { return table_.isOpen(); }
const std::string& DataSet::path() const { return path_; }
Table& DataSet::table() { return table_; }

void DataSet::setHideDeleted(bool hide) {
    hideDeleted_ = hide;
    table_.setHideDeleted(hide);
    orderCount_ = -1;
}

bool DataSet::hideDeleted() const { return hideDeleted_; }

void DataSet::setOrder(std::string_view field, bool ascending) {
    orderField_ = table_.fieldIndex(field);
    ascending_ = ascending;
    orderCount_ = -1;
    first();
}

void DataSet::clearOrder() {
    orderField_ = -1;
    order_.clear();
    first();
}

bool DataSet::ordered() const { return orderField_ >= 0; }

// The records in the set order; rebuilt when the table grew or shrank since. The data set
// stays on the record it stood on.
void DataSet::rebuildOrder() {
    const long count = table_.recordCount();
    if (orderCount_ == count)
        return;
    const bool atEnd = table_.eof();
    const long current = table_.recno();
    std::vector<std::pair<Value, long>> keyed;
    for (Result r = table_.first(); r && !table_.eof(); r = table_.next())
        keyed.emplace_back(table_.value(orderField_), table_.recno());
    auto less = [this](const auto& a, const auto& b) {
        return ascending_ ? lessValue(a.first, b.first) : lessValue(b.first, a.first);
    };
    std::stable_sort(keyed.begin(), keyed.end(), less);
    order_.clear();
    for (const auto& k : keyed)
        order_.push_back(k.second);
    orderCount_ = count;
    const auto it = atEnd ? order_.end() : std::find(order_.begin(), order_.end(), current);
    orderIndex_ = static_cast<std::size_t>(it - order_.begin());
    returnTo(atEnd, current);
}

// Back where a scan began: a record that cannot be read again there is told, or the data set
// would show what it stood on as if it were still there.
void DataSet::returnTo(bool atEnd, long recno) {
    report(table_.goTo(atEnd ? table_.recordCount() + 1 : recno));
}

// Back on the record as stored, and the failed write told. A record that cannot be read back
// either is told at the next move onto it: one box for one failed write.
void DataSet::failedWrite(long recno, const Result& failure) {
    (void)table_.goTo(recno);
    report(failure);
}

bool DataSet::settle() { return !pending_ || post(); }

bool DataSet::moveTo(std::size_t index) {
    orderIndex_ = index;
    if (index >= order_.size())
        return report(table_.goTo(table_.recordCount() + 1));
    return report(table_.goTo(order_[index]));
}

long DataSet::count() {
    if (ordered()) {
        rebuildOrder();
        return static_cast<long>(order_.size());
    }
    const bool atEnd = table_.eof();
    const long current = table_.recno();
    long n = 0;
    for (Result r = table_.first(); r && !table_.eof(); r = table_.next())
        ++n;
    returnTo(atEnd, current);
    return n;
}

long DataSet::recno() const { return table_.recno(); }
bool DataSet::eof() const { return table_.eof(); }
bool DataSet::bof() const { return bof_; }

bool DataSet::first() {
    if (!isOpen() || !settle())
        return false;
    bof_ = false;
    if (!ordered())
        return report(table_.first());
    rebuildOrder();
    return moveTo(0);
}

bool DataSet::next() {
    if (!isOpen() || !settle())
        return false;
    bof_ = false;
    if (!ordered())
        return report(table_.next());
    rebuildOrder();
    return moveTo(std::min(orderIndex_ + 1, order_.size()));
}

bool DataSet::previous() {
    if (!isOpen() || !settle())
        return false;
    if (!ordered()) {
        bool ok = report(table_.previous());
        bof_ = table_.bof();
        return ok;
    }
    rebuildOrder();
    bof_ = orderIndex_ == 0;
    return moveTo(orderIndex_ == 0 ? 0 : std::min(orderIndex_, order_.size()) - 1);
}

bool DataSet::last() {
    if (!isOpen() || !settle())
        return false;
    bof_ = false;
    if (!ordered())
        return report(table_.last());
    rebuildOrder();
    return moveTo(order_.empty() ? 0 : order_.size() - 1);
}

bool DataSet::goTo(long recno) {
    if (!isOpen() || !settle())
        return false;
    bof_ = false;
    if (ordered()) {
        rebuildOrder();
        const auto it = std::find(order_.begin(), order_.end(), recno);
        orderIndex_ = static_cast<std::size_t>(it - order_.begin());
    }
    return report(table_.goTo(recno));
}

bool DataSet::refresh() {
    cancel();
    return isOpen() && report(table_.refresh());
}

int DataSet::fieldPos(std::string_view field) const {
    const int pos = table_.fieldIndex(field);
    if (pos < 0)
        throw std::out_of_range("Das Feld \"" + std::string(field) + "\" fehlt in " + quotedPath(path_));
    return pos;
}

Value DataSet::value(std::string_view field) {
    const int pos = fieldPos(field);
    if (auto it = changes_.find(pos); it != changes_.end())
        return it->second;
    if (appendPending_)
        return std::monostate{};
    return table_.value(pos);
}

std::string DataSet::getString(std::string_view field) {
    Value v = value(field);
    if (std::holds_alternative<std::monostate>(v)) {
        const auto& f = table_.fields()[static_cast<std::size_t>(fieldPos(field))];
        return f.type == 'C' ? std::string(static_cast<std::size_t>(f.length), ' ') : std::string();
    }
    return std::get<std::string>(std::move(v));
}

double DataSet::getNumber(std::string_view field) {
    const Value v = value(field);
    return std::holds_alternative<std::monostate>(v) ? 0.0 : std::get<double>(v);
}

bool DataSet::getBool(std::string_view field) {
    const Value v = value(field);
    return std::holds_alternative<std::monostate>(v) ? false : std::get<bool>(v);
}

Date DataSet::getDate(std::string_view field) {
    const Value v = value(field);
    return std::holds_alternative<std::monostate>(v) ? Date() : std::get<Date>(v);
}

bool DataSet::isDeleted() { return !appendPending_ && table_.isDeleted(); }

void DataSet::append() {
    if (pending_)
        settle();
    changes_.clear();
    pending_ = true;
    appendPending_ = true;
}

void DataSet::edit() {
    if (pending_)
        return;
    changes_.clear();
    pending_ = true;
    appendPending_ = false;
    editRecno_ = table_.eof() ? 0 : table_.recno();
    editBase_ = table_.recordBytes();
}

bool DataSet::editAsRead(long recno, std::string stored) {
    if (!goTo(recno))
        return false;
    edit();
    editRecno_ = recno;  // past the last record too: then it is gone, a conflict
    editBase_ = std::move(stored);
    return true;
}

void DataSet::markDeleted() {
    edit();
    deletePending_ = true;
}

bool DataSet::pending() const { return pending_; }
bool DataSet::appendPending() const { return appendPending_; }

void DataSet::setValue(std::string_view field, const Value& value) {
    const int pos = fieldPos(field);
    edit();
    changes_[pos] = value;
}

void DataSet::setString(std::string_view field, std::string_view text) { setValue(field, std::string(text)); }
void DataSet::setNumber(std::string_view field, double number) { setValue(field, number); }
void DataSet::setBool(std::string_view field, bool flag) { setValue(field, flag); }
void DataSet::setDate(std::string_view field, Date date) { setValue(field, date); }

DataSet::PostResult DataSet::postChecked(ConflictAlert alert) {
    if (!pending_)
        return PostResult::Stored;
    const bool isNew = appendPending_;
    const bool deleted = deletePending_;
    const long recno = isNew ? table_.recno() : editRecno_;
    const Changes changes = std::move(changes_);
    const std::string base = std::move(editBase_);
    cancel();
    if (!isNew && !recno)
        return PostResult::Stored;  // an edit past the last record has nothing to store
    // A value that cannot be stored throws here, before anything is locked.
    for (const auto& [pos, value] : changes)
        table_.checkValue(pos, value);
    // New files at the plan's paths: the write goes there, an edit only onto the bytes it began on.
    if (table_.replacedOnDisk() && !reopen())
        return PostResult::Failed;
    if (!isNew) {
        const PostResult result = writeLocked(recno, changes, deleted, &base, alert);
        if (result == PostResult::Stored && ordered()) {
            orderCount_ = -1;
            goTo(table_.recno());
        }
        return result;
    }
    table_.beginAppend();
    for (const auto& [pos, value] : changes)
        table_.setValue(pos, value);
    if (const Result r = table_.writeRecord(); !r) {
        if (r.status() == Status::Replaced)
            return replacedMeanwhile(recno, alert);
        failedWrite(recno, r);
        return PostResult::Failed;
    }
    if (ordered()) {
        orderCount_ = -1;
        goTo(table_.recno());
    }
    return PostResult::Stored;
}

// Reads the record again under its lock and writes the changes into it; with a base, only
// while it still holds those bytes. Ends on the record as stored.
DataSet::PostResult DataSet::writeLocked(long recno, const Changes& changes, bool deleted,
                                         const std::string* base, ConflictAlert alert) {
    Result r;
    bool conflict = false;
    {
        const RecordLock lock(table_, recno);
        if (!report(lock.result()))
            return PostResult::Failed;
        r = table_.goTo(recno);
        conflict = r && base && (table_.eof() || table_.recordBytes() != *base);
        if (r && !conflict) {
            for (const auto& [pos, value] : changes)
                table_.setValue(pos, value);
            if (deleted)
                table_.setDeleted(true);
            r = table_.writeRecord();
        }
    }
    if (conflict) {  // alerted once the lock is gone: the box must not hold it
        if (alert == ConflictAlert::Show)
            alerts_.alert(kConflictText);
        return PostResult::Conflict;
    }
    if (r.status() == Status::Replaced)
        return replacedMeanwhile(recno, alert);
    if (!r) {
        failedWrite(recno, r);
        return PostResult::Failed;
    }
    return PostResult::Stored;
}

// Other files were put at the table's paths between the check before a write and its lock:
// what was written went to the old files, unseen. A conflict, on the record as stored now.
DataSet::PostResult DataSet::replacedMeanwhile(long recno, ConflictAlert alert) {
    if (reopen())
        (void)goTo(recno);
    if (alert == ConflictAlert::Show)
        alerts_.alert(kConflictText);
    return PostResult::Conflict;
}

void DataSet::cancel() {
    const bool wasNew = appendPending_;
    pending_ = false;
    appendPending_ = false;
    deletePending_ = false;
    changes_.clear();
    if (wasNew && table_.appending())
        report(table_.refresh());
}

bool DataSet::deleteRecord() {
    cancel();
    if (!isOpen() || table_.eof())
        return false;
    const long recno = table_.recno();
    // In new files at the plan's paths only the record as read here is deleted.
    const std::string read = table_.recordBytes();
    const bool replaced = table_.replacedOnDisk();
    if (replaced && !reopen())
        return false;
    if (writeLocked(recno, {}, true, replaced ? &read : nullptr, ConflictAlert::Show) != PostResult::Stored)
        return false;
    orderCount_ = -1;
    if (ordered()) {
        // The record that takes the deleted one's place in the order comes next.
        const std::size_t index = orderIndex_;
        rebuildOrder();
        return moveTo(std::min(index, order_.size()));
    }
    return next();
}

long DataSet::recnoHolding(const std::string& stored, long near) {
    const bool atEnd = table_.eof();
    const long current = table_.recno();
    long best = 0;
    for (long recno = 1, count = table_.recordCount(); recno <= count; ++recno)
        if (table_.goTo(recno) && table_.recordBytes() == stored &&
            (!best || std::labs(recno - near) < std::labs(best - near)))
            best = recno;
    returnTo(atEnd, current);
    return best;
}

bool DataSet::lockFile() { return isOpen() && report(table_.lockFile()); }
void DataSet::unlock() { table_.unlock(); }

bool DataSet::pack(BusyAlert busy) {
    if (!isOpen())
        return false;
    cancel();
    table_.close();
    Result r = table_.open(path_, OpenMode::Exclusive);
    if (r)
        r = table_.pack();
    table_.close();
    const bool reopened = reopen();
    if (!r) {
        if (busy == BusyAlert::Show || r.status() != Status::Busy)
            alerts_.alertFailure(r);
        return false;
    }
    return reopened;
}

bool DataSet::reopen(bool* busy) {
    close();
    table_.setHideDeleted(hideDeleted_);
    Result r = Result::ok();
    locks::retryOverLockWait([&] {
        r = table_.open(path_, OpenMode::Shared);
        return r.status() != Status::Busy;
    });
    if (busy)
        *busy = r.status() == Status::Busy;
    if (r)
        ++openCount_;
    return report(r) && first();
}

}  // namespace planorix
