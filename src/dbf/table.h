#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "base/status.h"
#include "base/date.h"
#include "dbf/enginewaits.h"

namespace planorix {

// One field of a field list. Types: C text, N number, L logical, D date, M memo.
// Names are upper case, at most 10 characters.
struct FieldDef {
    std::string name;
    char type = 'C';
    int length = 0;
    int decimals = 0;
    friend bool operator==(const FieldDef&, const FieldDef&) = default;
};

// A field's value: text (C and M, Windows-1252), number (N), logical (L), date (D).
// std::monostate stands for "the empty value of the field's type".
using Value = std::variant<std::monostate, std::string, double, bool, Date>;

enum class OpenMode { Shared, Exclusive };

// A DBF table with its FPT memo file.
//
// Positioning: records are numbered from 1. goTo reaches any record, deleted or not; first,
// next, previous and last skip deleted records while hiding is on (the default). Past the last
// record (or before the first) the table stands at eof() with recno() == recordCount() + 1 and
// a blank record.
//
// Values: getters read the current record; C texts come padded as stored, memo texts whole.
// Setters change the current record in memory; writeRecord() stores it. In a shared open a
// record can only be written while this open holds its record lock or the file lock.
// A getter or setter naming no field of the table throws std::out_of_range; a value of the
// wrong type for the field throws std::invalid_argument.
class Table {
public:
    Table();
    ~Table();
    Table(Table&&) noexcept;
    Table& operator=(Table&&) noexcept;
    Table(const Table&) = delete;
    Table& operator=(const Table&) = delete;

    // Creates the table (and the FPT when the list has memo fields), replacing files of the
    // same names, and opens it. The DBF is spelled as given (".dbf" added when missing).
    Result create(const std::string& path, const std::vector<FieldDef>& fields,
                  OpenMode mode = OpenMode::Exclusive);
    // Opens an existing table, its name found whatever its case. An exclusive open that
    // another open prevents fails with Busy; a damaged file with Corrupt. A swap of the table's
    // files (see fileswap.h) that was interrupted is finished first when this open can have the table to
    // itself and may write; otherwise the open fails with Busy rather than read a table and a
    // memo file that do not belong together. Without write permission the table opens for
    // reading only: writes and locks are then refused at once as write-protected.
    Result open(const std::string& path, OpenMode mode = OpenMode::Shared);
    // Releases every lock and closes the files; unwritten changes are dropped.
    void close();
    // Called by every open that may write, before it stands on the first record: a layer
    // above the engine repairs there what an interrupted write of its own left.
    using WritableOpenHook = void (*)(Table&);
    static void setWritableOpenHook(WritableOpenHook hook);

    bool isOpen() const;
    OpenMode mode() const;
    const std::string& path() const;  // the DBF as opened
    const std::string& memoPath() const;  // the FPT, empty without memo fields

    // True when the files open here are no longer the ones at their paths (another writer put
    // new files in their place): what is read or written here would miss the plan.
    bool replacedOnDisk() const;

    const std::vector<FieldDef>& fields() const;
    int fieldCount() const;
    int fieldIndex(std::string_view name) const;  // 0-based, -1 when missing (any case)

    // Records in the file, deleted ones counted; re-read from the header in a shared open.
    long recordCount();

    long recno() const;
    bool eof() const;
    bool bof() const;  // previous() moved before the first record
    Result goTo(long recno);
    Result first();
    Result next();
    Result previous();
    Result last();
    // Re-reads the current record from the file, dropping unwritten changes.
    Result refresh();

    void setHideDeleted(bool hide);
    bool hideDeleted() const;

    bool isDeleted() const;
    void setDeleted(bool deleted);

    // Typed access by 0-based position or by name (any case).
    Value value(int pos);
    Value value(std::string_view name);
    std::string getString(std::string_view name);  // C or M
    double getNumber(std::string_view name);
    bool getBool(std::string_view name);
    Date getDate(std::string_view name);
    // A memo whose blocks are damaged reads as "" and the table counts as damaged; the
    // failure is kept in lastError().
    const Result& lastError() const;
    // For scans, without a copy: a field's bytes as the current record stores them (C texts
    // padded), and a memo's text (read as getString reads it) as a view that stays valid until
    // the table moves, reads another memo or writes.
    std::string_view storedBytes(int pos) const;
    std::string_view memoView(int pos);
    // The block a memo field of the current record points at as stored (0: no memo), for a
    // reader that reads the memo later through a memo file of its own. Nothing when the
    // pointer is no number or the memo was changed in memory.
    std::optional<std::uint32_t> memoBlock(int pos) const;

    // Throws std::invalid_argument, as setValue does, when the value does not fit the field's
    // type; changes nothing.
    void checkValue(int pos, const Value& value) const;
    void setValue(int pos, const Value& value);
    void setValue(std::string_view name, const Value& value);
    void setString(std::string_view name, std::string_view text);  // C (padded or cut) or M
    void setNumber(std::string_view name, double number);  // "*" filled when too wide
    void setBool(std::string_view name, bool flag);
    void setDate(std::string_view name, Date date);
    // Sets every field to its empty value and clears the deletion mark (in memory).
    void blankRecord();
    bool modified() const;
    // The current record's bytes as last read or written (deletion mark, fields, memo
    // pointers); changes made by setters since show as well.
    const std::string& recordBytes() const;

    // Stores the current record: memo texts into new blocks first, then the record.
    // A pending new record (beginAppend) is appended under the append lock with retries: the
    // record is written marked deleted, counted in the header, and then given its flag, so
    // that no reader shows it before it is stored and an interruption leaves it deleted (or
    // uncounted). Other opens do not count it until it has its flag.
    Result writeRecord();
    // Makes the current record a new blank one, not yet in the file, at recordCount() + 1.
    void beginAppend();
    bool appending() const;
    // beginAppend() and writeRecord() in one.
    Result appendBlank();

    // Locks are retried by lockWait(); Locked when not obtained.
    Result lockRecord();  // the current record
    Result lockRecord(long recno);
    Result lockFile();
    void unlock();  // every record lock and the file lock of this open
    void unlockRecord(long recno);
    // Releases the file lock only; record locks taken before it stay held.
    void unlockFile();
    bool isLocked(long recno) const;
    bool fileLocked() const;

    // Removes the deleted records: the new files are written beside the old ones and swapped
    // into place (fileswap.h). Needs an exclusive open (Invalid otherwise). Ends on the first record.
    Result pack();

    // True once a damaged part was found; writes are then refused with Corrupt.
    bool damaged() const;

private:
    struct Impl;
    std::unique_ptr<Impl> d_;
};

}  // namespace planorix
