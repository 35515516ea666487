#pragma once

#include <compare>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "plan/packedentries.h"
#include "store/employeesheet.h"
#include "store/records.h"

// The in-memory calendar model shared by the grid, the printouts and the reports.
namespace planorix {

// Days of a row that show one entry in one entry type: `count` day columns from day column
// `first` (0-based) show entry `entry` (1-based index in the row's entry list) in the type
// whose cell prefix is at `type` in the row's cell types.
struct DayRun {
    std::uint32_t first = 0;
    std::uint32_t count = 0;
    std::uint32_t entry = 0;
    std::uint32_t type = 0;
};

// The day cell prefixes "KUERZEL|clrText|clrPane|" of the entry types at a build, shared by
// the rows of that build.
using CellTypes = std::vector<std::string>;

// One employee of the plan. The grid's columns (display name, department, then one day cell
// per day column) are read through gridCellText; the day cells are kept as runs of the days
// that show an entry, their texts formatted when asked. The members after `types` are the
// employee's record as read: names, department, federal state, working days, the inactive mark,
// the vacation entitlements, the entries and the record's number in the plan table.
struct GridRow {
    std::string name;  // display name, grid column 0 (column 1 is `abteilung`)
    std::uint32_t dayColumns = 0;  // day columns of the row
    std::vector<DayRun> runs;  // by `first`, not overlapping
    std::shared_ptr<const CellTypes> types;
    std::string vorname;
    std::string nachname;
    std::string personalnr;
    std::string abteilung;
    std::string bundesland;
    WorkWeek works = {};
    bool inaktiv = false;
    std::vector<Entitlement> urlaub;
    EntryList daten;  // the entries of the build's store, formatted when asked for
    long recno = 0;
    std::size_t recordHash = 0;  // the record's signature as read (RecordSignature), to know it again
};

// The text of the row's grid column `column`: 0 the display name, 1 the department, 2 + k the
// day cell of day column k ("U|0|65535|3", "" for no entry). "" past the row's columns.
std::string gridCellText(const GridRow& row, std::size_t column);
// How many grid columns the row holds (2 + its day columns).
std::size_t gridColumnCount(const GridRow& row);
// The 1-based index in `daten` of the entry that grid column `column` (numbered as for
// gridCellText) shows; 0 for a day without an entry, a name column or a column past the row's.
int gridEntryIndex(const GridRow& row, std::size_t column);
// The run that grid column `column` (numbered as for gridCellText) shows, or nullptr.
const DayRun* runAtColumn(const GridRow& row, std::size_t column);
// The sheet of a grid row: display name, department, federal state, working days and the
// lists parsed when the grid was built.
EmployeeSheet employeeSheetOf(const GridRow& row);

// The owner of rows whose entries and day cells are made when a row is first asked for.
class RowSource {
public:
    // Makes row `i` of the source's list whole: its entry list and its day cells.
    virtual void ready(std::size_t i) const = 0;

protected:
    ~RowSource() = default;
};

// The rows a grid, a report or the search goes through, in their shown order, without a copy:
// a list as it stands, or the rows of a list picked and ordered by an index. It follows the
// lists it was made of as they change; their owner keeps them alive. Rows of a source are made
// whole as they are reached.
class ShownRows {
public:
    ShownRows() = default;
    ShownRows(std::nullptr_t) {}  // NOLINT: no rows
    ShownRows(const std::vector<GridRow>& rows) : rows_(&rows) {}  // NOLINT: the list as it is
    ShownRows(const std::vector<GridRow>* rows) : rows_(rows) {}  // NOLINT: the same, or none
    ShownRows(const std::vector<GridRow>& rows, const std::vector<std::uint32_t>& index,
              const RowSource* source = nullptr)
        : rows_(&rows), index_(&index), source_(source) {}

    std::size_t size() const { return index_ ? index_->size() : rows_ ? rows_->size() : 0; }
    bool empty() const { return size() == 0; }
    const GridRow& operator[](std::size_t i) const { return at(rows_, index_, source_, i); }
    // The row as the read left it: its table values and record number, its entries and day
    // cells perhaps not made yet. For going through the rows by those values alone.
    const GridRow& asRead(std::size_t i) const { return at(rows_, index_, nullptr, i); }

    class const_iterator {
    public:
        using iterator_category = std::random_access_iterator_tag;
        using value_type = GridRow;
        using difference_type = std::ptrdiff_t;
        using pointer = const GridRow*;
        using reference = const GridRow&;
        const_iterator() = default;
        reference operator*() const { return at(rows_, index_, source_, i_); }
        pointer operator->() const { return &**this; }
        reference operator[](difference_type n) const { return *(*this + n); }
        const_iterator& operator++() { return *this += 1; }
        const_iterator operator++(int) {
            const_iterator was = *this;
            ++*this;
            return was;
        }
        const_iterator& operator--() { return *this -= 1; }
        const_iterator operator--(int) {
            const_iterator was = *this;
            --*this;
            return was;
        }
        const_iterator& operator+=(difference_type n) {
            i_ = std::size_t(difference_type(i_) + n);
            return *this;
        }
        const_iterator& operator-=(difference_type n) { return *this += -n; }
        friend const_iterator operator+(const_iterator a, difference_type n) { return a += n; }
        friend const_iterator operator+(difference_type n, const_iterator a) { return a += n; }
        friend const_iterator operator-(const_iterator a, difference_type n) { return a -= n; }
        friend difference_type operator-(const const_iterator& a, const const_iterator& b) {
            return difference_type(a.i_) - difference_type(b.i_);
        }
        friend bool operator==(const const_iterator& a, const const_iterator& b) { return a.i_ == b.i_; }
        friend auto operator<=>(const const_iterator& a, const const_iterator& b) { return a.i_ <=> b.i_; }

    private:
        friend class ShownRows;
        // The view's lists, not the view: a view made for a loop may end before its iterators.
        const_iterator(const ShownRows& rows, std::size_t i)
            : rows_(rows.rows_), index_(rows.index_), source_(rows.source_), i_(i) {}
        const std::vector<GridRow>* rows_ = nullptr;
        const std::vector<std::uint32_t>* index_ = nullptr;
        const RowSource* source_ = nullptr;
        std::size_t i_ = 0;
    };
    const_iterator begin() const { return {*this, 0}; }
    const_iterator end() const { return {*this, size()}; }

private:
    static const GridRow& at(const std::vector<GridRow>* rows, const std::vector<std::uint32_t>* index,
                             const RowSource* source, std::size_t i) {
        const std::size_t row = index ? (*index)[i] : i;
        if (source)
            source->ready(row);
        return (*rows)[row];
    }
    const std::vector<GridRow>* rows_ = nullptr;
    const std::vector<std::uint32_t>* index_ = nullptr;
    const RowSource* source_ = nullptr;
};

}  // namespace planorix
