#pragma once

#include <QAbstractTableModel>
#include <QDate>
#include <QElapsedTimer>
#include <QTableView>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/date.h"
#include "base/win1252.h"
#include "gui/celleditors.h"
#include "gui/qtext.h"

// A grid over an in-memory list: it shows the very list it is given, sorts that list itself on
// a header click and edits rows in place, one row at a time.
namespace planorix {

struct ListColumn {
    QString title;
    int width = 80;
    CellFormat format;  // how the cell shows and edits its value
    bool editable = false;
    QVariant defaultValue;  // what a new row's cell holds until the user edits it
};

// The list behind a grid, addressed by row and column. Values: QString for texts, double for
// numbers, QDate for dates (a null QDate for the empty date), as the cell editors take them.
class ListAdapter {
public:
    virtual ~ListAdapter() = default;
    virtual int count() const = 0;
    virtual QVariant value(int row, int column) const = 0;
    // Writes the values of one row; row == count() appends a new one.
    virtual void setRow(int row, const std::vector<QVariant>& values) = 0;
    virtual void remove(int row) = 0;
    // Sorts the list itself by the column's values (texts byte by byte).
    virtual void sort(int column, bool ascending) = 0;
};

// One member of a list element as a column value.
template <class T>
struct ListField {
    std::function<QVariant(const T&)> get;
    std::function<void(T&, const QVariant&)> set;
    std::function<bool(const T&, const T&)> less;
};

namespace listfield {
inline QVariant toVariant(const std::string& v) { return toQt(v); }
inline QVariant toVariant(int v) { return double(v); }
inline QVariant toVariant(double v) { return v; }
inline QVariant toVariant(Date v) { return toQDate(v); }
inline void assign(std::string& m, const QVariant& v) { m = fromQt(v.toString()); }
inline void assign(int& m, const QVariant& v) { m = int(v.toDouble()); }
inline void assign(double& m, const QVariant& v) { m = v.toDouble(); }
inline void assign(Date& m, const QVariant& v) { m = fromQDate(v.toDate()); }
inline bool less(const std::string& a, const std::string& b) { return lessBytes(a, b); }
template <class V>
bool less(const V& a, const V& b) {
    return a < b;
}
}  // namespace listfield

// A column over a data member: field(&Entry::type).
template <class T, class V>
ListField<T> field(V T::*member) {
    return {[member](const T& row) { return listfield::toVariant(row.*member); },
            [member](T& row, const QVariant& v) { listfield::assign(row.*member, v); },
            [member](const T& a, const T& b) { return listfield::less(a.*member, b.*member); }};
}

// The adapter over a std::vector that the caller keeps alive.
template <class T>
class VectorList : public ListAdapter {
public:
    VectorList(std::vector<T>& list, std::vector<ListField<T>> fields)
        : list_(list), fields_(std::move(fields)) {}
    int count() const override { return int(list_.size()); }
    QVariant value(int row, int column) const override {
        return fields_[std::size_t(column)].get(list_[std::size_t(row)]);
    }
    void setRow(int row, const std::vector<QVariant>& values) override {
        if (row == count())
            list_.emplace_back();
        T& element = list_[std::size_t(row)];
        for (std::size_t c = 0; c < fields_.size() && c < values.size(); ++c)
            fields_[c].set(element, values[c]);
    }
    void remove(int row) override { list_.erase(list_.begin() + row); }
    void sort(int column, bool ascending) override {
        const auto& less = fields_[std::size_t(column)].less;
        std::sort(list_.begin(), list_.end(),
                  [&](const T& a, const T& b) { return ascending ? less(a, b) : less(b, a); });
    }
    std::vector<T>& list() { return list_; }

private:
    std::vector<T>& list_;
    std::vector<ListField<T>> fields_;
};

class ListGridModel;

class ListGrid : public QTableView {
    Q_OBJECT
public:
    explicit ListGrid(std::vector<ListColumn> columns, QWidget* parent = nullptr);
    ~ListGrid() override;

    // Shows the list behind the adapter (no copy) and selects its first row. The caller
    // keeps the adapter's list alive; an open row edit is dropped.
    void setList(std::unique_ptr<ListAdapter> list);
    ListAdapter* list() const { return list_.get(); }
    void setColumnDefault(int column, const QVariant& value);
    const std::vector<ListColumn>& columns() const { return columns_; }

    // The selected row, 1-based; 0 when the list is empty.
    int nArrayAt() const;
    void selectRow(int row1);  // 1-based, within the list

    // A new row at the end, its editable cells opened one after another.
    void appendRow();
    // The selected row's editable cells, one after another; nothing on an empty list.
    void editRow();
    // One cell of the selected row; nothing on an empty list or a read-only column.
    void editCell(int column);
    // Removes the selected row; the selection keeps its position or moves to the new last row.
    void removeSelected();
    // Ends an open row edit as if the user left it: the row goes into the list.
    void commitEdit();
    // Drops an open row edit: a new row disappears, an edited one is restored.
    void cancelEdit();
    bool editing() const { return edit_.has_value(); }

    // Header click sorts the list itself: ascending first, then alternately.
    void sortByColumn(int column);
    int sortedColumn() const { return sortColumn_; }

signals:
    // The list's contents or order changed through the grid.
    void listChanged();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyboardSearch(const QString& search) override;
    void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override;

private:
    friend class ListGridModel;
    struct RowEdit {
        int row = 0;
        bool isNew = false;
        std::vector<QVariant> values;
        std::vector<int> cells;  // the columns that open one after another
        std::size_t at = 0;  // index into cells of the open one
    };
    void beginEdit(int row, bool isNew, std::vector<int> cells);
    void openCell();
    void finishEdit();
    std::vector<int> editableColumns() const;

    std::vector<ListColumn> columns_;
    std::unique_ptr<ListAdapter> list_;
    ListGridModel* model_ = nullptr;
    std::optional<RowEdit> edit_;
    int sortColumn_ = -1;
    bool sortAscending_ = true;
    QString typed_;
    QElapsedTimer typedTimer_;
};

}  // namespace planorix
