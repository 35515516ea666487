#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "dbf/table.h"

namespace planorix {

// Where the data layer reports what it cannot do (open failures, lock timeouts, a busy pack).
// The window code shows the message in a box; tests record it.
class AlertSink {
public:
    virtual ~AlertSink() = default;
    virtual void alert(const std::string& message) = 0;
    // A failed result; its message unless a sink makes more of the status.
    virtual void alertFailure(const Result& failure) { alert(failure.message()); }
};

// An alert sink that keeps the messages.
class RecordingAlertSink : public AlertSink {
public:
    void alert(const std::string& message) override { messages.push_back(message); }
    std::vector<std::string> messages;
};

// A data set over one table, opened shared.
//
// Deleted records are hidden unless switched off. An order set by a column stays until it is
// cleared; otherwise records come in record-number order. Values read show the pending
// record's changes. A pending new record (append) or pending edit (edit, or any setter) is
// stored by post() and dropped by cancel(); moving to another record posts it first.
// Failures go to the alert sink and give false; nothing is stored then.
//
// An edit is checked against other users: the data set keeps the stored bytes of the record
// the edit began on (or those a caller read it with earlier, editAsRead), and post() stores
// nothing when the record was changed or deleted elsewhere meanwhile (a conflict). This check
// is the one that decides for every caller, grids included.
class DataSet {
public:
    explicit DataSet(AlertSink& alerts);
    DataSet(const DataSet&) = delete;
    DataSet& operator=(const DataSet&) = delete;

    bool open(const std::string& path);
    void close();
    bool isOpen() const;
    const std::string& path() const;
    Table& table();

    void setHideDeleted(bool hide);
    bool hideDeleted() const;

    // Sorts by the field's values (texts byte by byte); the order is kept, new records
    // included, until clearOrder().
    void setOrder(std::string_view field, bool ascending = true);
    void clearOrder();
    bool ordered() const;

    // Records that navigation reaches (deleted ones not counted while hidden).
    long count();
    long recno() const;
    bool eof() const;
    bool bof() const;
    bool first();
    bool next();
    bool previous();
    bool last();
    bool goTo(long recno);
    // Re-reads the current record; drops a pending record.
    bool refresh();

    Value value(std::string_view field);
    std::string getString(std::string_view field);
    double getNumber(std::string_view field);
    bool getBool(std::string_view field);
    Date getDate(std::string_view field);
    bool isDeleted();

    void append();  // pending new record, every field empty
    void edit();  // pending edit of the current record
    // A pending edit of record `recno` as the caller read it earlier (`stored`, its bytes
    // then), for a caller that shows records while the data set moves on: post() stores nothing
    // when the record holds anything else by then, or is gone. Goes to the record first; false
    // when that fails (alerted).
    bool editAsRead(long recno, std::string stored);
    // The pending edit of a stored record (begun here if none) also marks it deleted when it
    // is stored, under the same check.
    void markDeleted();
    bool pending() const;
    bool appendPending() const;
    void setValue(std::string_view field, const Value& value);  // starts an edit if none
    void setString(std::string_view field, std::string_view text);
    void setNumber(std::string_view field, double number);
    void setBool(std::string_view field, bool flag);
    void setDate(std::string_view field, Date date);
    enum class PostResult { Stored, Conflict, Failed };
    enum class ConflictAlert { Show, Quiet };
    // Stores the pending record: a new one is appended, an edit is written under the record
    // lock (locked, re-read, compared with the bytes the edit began on, changed, written,
    // unlocked); only the fields set are written. Ends on the stored record.
    // A conflict drops the pending edit, stores nothing and leaves the data set on the record
    // as it is stored now, so that value() reads the other user's values; a caller that can
    // merge starts a new edit from them and posts again. The conflict is alerted (kConflictText)
    // unless `alert` is Quiet; other failures are always alerted. When other files were put at
    // the table's paths, they are opened first and written to (an edit only while the record
    // there holds the bytes the edit began on); files replaced under the lock are a conflict.
    PostResult postChecked(ConflictAlert alert = ConflictAlert::Show);
    bool post() { return postChecked() == PostResult::Stored; }
    void cancel();
    static constexpr const char* kConflictText =
        "Der Datensatz wurde inzwischen von einem anderen Benutzer ge\xE4ndert. "
        "Die \xC4nderung wird nicht gespeichert.";

    // Marks the current record deleted under its record lock and moves to the next one; in
    // files put in place of the table's, only while the record there is the one read here.
    bool deleteRecord();
    // The record that holds `stored` (its bytes as read earlier) now, the nearest to `near`
    // when several do: found by content, as other instances' inserts move records. 0 when
    // none does. Meant to run under the file lock; the data set stays where it stood.
    long recnoHolding(const std::string& stored, long near);
    bool lockFile();
    void unlock();

    // Reopens the table exclusively, packs it and reopens it shared. While another open
    // holds the table the pack does not happen, the alert says so and the table stays open
    // shared as before.
    // Quiet: a pack that another open prevents is not alerted (the records stay marked, hidden,
    // for a later pack); any other failure is.
    enum class BusyAlert { Show, Quiet };
    bool pack(BusyAlert busy = BusyAlert::Show);
    // Opens the table of the last open() again, shared. An exclusive open elsewhere (another
    // instance's start or pack) is waited out over the lock wait; what still refuses the open
    // is alerted, and `busy` then says whether it was such an open.
    bool reopen(bool* busy = nullptr);
    // How many times open() or reopen() opened the table: record numbers kept from an earlier
    // open may name other records in files put in place since.
    long openCount() const { return openCount_; }

private:
    using Changes = std::map<int, Value>;
    bool report(const Result& result);
    bool settle();
    bool moveTo(std::size_t index);
    void rebuildOrder();
    void returnTo(bool atEnd, long recno);
    void failedWrite(long recno, const Result& failure);
    int fieldPos(std::string_view field) const;
    PostResult writeLocked(long recno, const Changes& changes, bool deleted, const std::string* base,
                           ConflictAlert alert);
    PostResult replacedMeanwhile(long recno, ConflictAlert alert);

    AlertSink& alerts_;
    Table table_;
    std::string path_;
    bool hideDeleted_ = true;
    int orderField_ = -1;
    bool ascending_ = true;
    std::vector<long> order_;  // record numbers in the set order
    std::size_t orderIndex_ = 0;
    long orderCount_ = -1;  // record count the order was built for
    bool pending_ = false;
    bool appendPending_ = false;
    Changes changes_;
    long editRecno_ = 0;  // the record of the pending edit; 0 when it began past the last
    std::string editBase_;  // the stored bytes of that record when the edit began
    bool deletePending_ = false;
    bool bof_ = false;
    long openCount_ = 0;
};

}  // namespace planorix
