/*
 * Backs a Qt table view with rows copied from a DataSet. reload walks the data set from first to
 * eof and keeps, per record, its number, its value for each column and its raw bytes, then resets
 * the model. A row edit lives only in buffer_, one entry per column: editRow_ marks the edited
 * row, and newRow_ adds one extra row after the read ones. commitEdit writes the buffer through
 * storeEdit, which edits the record against the kept bytes, and then reloads whatever the outcome;
 * cancelEdit only drops the buffer. Deleting and sorting also go through the data set and end in a
 * reload.
 */
#include "gui/datasetgridmodel.h"

#include <algorithm>

namespace planorix {

namespace {

// Character fields come padded to their width; the grid shows and edits the text without it.
QVariant shownValue(const Value& value, CellKind kind) {
    // Only trailing spaces are cut, so "  ab  " shows as "  ab"; values of other kinds pass
    // through unchanged.
    QVariant v = toCellValue(value, kind);
    if (kind == CellKind::Text) {
        QString text = v.toString();
        qsizetype end = text.size();
        while (end > 0 && text[end - 1] == QLatin1Char(' '))
            --end;
        text.truncate(end);
        return text;
    }
    return v;
}

}  // namespace

DataSetGridModel::DataSetGridModel(DataSet& data, std::vector<GridColumn> columns, QObject* parent)
    : QAbstractTableModel(parent), data_(data), columns_(std::move(columns)) {}

int DataSetGridModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(columns_.size());
}

int DataSetGridModel::rowCount(const QModelIndex& parent) const {
    // The new row, when there is one, has the index rows_.size(), after every read row.
    return parent.isValid() ? 0 : int(rows_.size()) + (newRow_ ? 1 : 0);
}

QVariant DataSetGridModel::cellValue(int row, int column) const {
    if (column < 0 || column >= columnCount())
        return {};
    // This is tested before the range check so that the new row, whose index equals rows_.size(),
    // still yields its buffered values. The edited row shows the buffer, not what was read.
    if (row == editRow_)
        return buffer_[std::size_t(column)];
    if (row < 0 || row >= int(rows_.size()))
        return {};
    // Stored values go through shownValue, so text cells come back without padding; storeEdit
    // compares the buffer against this same form.
    return shownValue(rows_[std::size_t(row)].stored[std::size_t(column)],
                      columns_[std::size_t(column)].format.kind);
}

QVariant DataSetGridModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid())
        return {};
    const CellFormat& format = columns_[std::size_t(index.column())].format;
    switch (role) {
    case Qt::DisplayRole: return cellDisplayText(format, cellValue(index.row(), index.column()));
    case Qt::EditRole: return cellValue(index.row(), index.column());
    case Qt::TextAlignmentRole: return QVariant::fromValue(format.alignment);
    case Qt::ToolTipRole: {
        // The whole text, for a column narrower than it.
        if (format.kind != CellKind::Text)
            return {};
        const QString text = cellDisplayText(format, cellValue(index.row(), index.column()));
        // An empty or all-blank text gives no tooltip.
        return text.trimmed().isEmpty() ? QVariant() : QVariant(text);
    }
    default: return {};
    }
}

bool DataSetGridModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    // Only the row under edit takes values. flags offers editors only for editColumns_, but
    // setData accepts any column of that row. An invalid QVariant is refused, and the buffer stays
    // as it was.
    if (role != Qt::EditRole || !index.isValid() || index.row() != editRow_ || !value.isValid())
        return false;
    // Only the buffer changes; nothing reaches the data set until commitEdit.
    buffer_[std::size_t(index.column())] = value;
    emit dataChanged(index, index);
    return true;
}

QVariant DataSetGridModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    if (orientation == Qt::Horizontal)
        return section >= 0 && section < columnCount() ? columns_[std::size_t(section)].header : QString();
    // When both marks fall on the same row, the edit mark wins over the current-row mark.
    if (section == editRow_)
        return QString::fromUtf8("\u270E");
    return section == currentRow_ ? QString::fromUtf8("\u25BA") : QString();
}

Qt::ItemFlags DataSetGridModel::flags(const QModelIndex& index) const {
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    // A cell is editable only on the edited row and only in a column listed in editColumns_.
    if (index.row() == editRow_ &&
        std::find(editColumns_.begin(), editColumns_.end(), index.column()) != editColumns_.end())
        f |= Qt::ItemIsEditable;
    return f;
}

void DataSetGridModel::addColumn(GridColumn column) {
    const int c = columnCount();
    beginInsertColumns({}, c, c);
    columns_.push_back(std::move(column));
    // Each read row and an open edit's buffer get a slot for the new column, so that stored and
    // buffer_ keep one entry per column.
    for (Row& row : rows_)
        row.stored.emplace_back();
    if (editing())
        buffer_.push_back(emptyCellValue(columns_.back().format.kind));
    endInsertColumns();
    // The reload reads the new column's real values and also ends any row edit, since reload
    // clears the buffer.
    reload();
}

void DataSetGridModel::reload() {
    beginResetModel();
    rows_.clear();
    editRow_ = -1;
    newRow_ = false;
    editColumns_.clear();
    buffer_.clear();
    if (data_.isOpen()) {
        // The loop stops when first() or next() fails, or at eof. A data set that is not open
        // yields no rows.
        for (bool ok = data_.first(); ok && !data_.eof(); ok = data_.next()) {
            Row row{data_.recno(), {}, {}};
            for (const GridColumn& c : columns_)
                row.stored.push_back(data_.value(c.field));
            // The raw record is taken while the cursor still stands on it; storeEdit and
            // deleteRecords hand it back to the data set's check.
            row.bytes = data_.table().recordBytes();
            rows_.push_back(std::move(row));
        }
    }
    endResetModel();
}

long DataSetGridModel::recnoAt(int row) const {
    // The new row's index, rows_.size(), also gives 0.
    return row >= 0 && row < int(rows_.size()) ? rows_[std::size_t(row)].recno : 0;
}

int DataSetGridModel::rowOf(long recno) const {
    const auto it =
        std::find_if(rows_.begin(), rows_.end(), [recno](const Row& r) { return r.recno == recno; });
    // The first row with that number counts.
    return it == rows_.end() ? -1 : int(it - rows_.begin());
}

long DataSetGridModel::recnoNowHolding(int row) {
    if (row < 0 || row >= int(rows_.size()))
        return 0;
    const Row& shown = rows_[std::size_t(row)];
    return data_.recnoHolding(shown.bytes, shown.recno);
}

void DataSetGridModel::beginEdit(int row, std::vector<int> columns) {
    if (row < 0 || row >= int(rows_.size()))
        return;
    // An empty list means every column whose format is not read-only, in column order.
    if (columns.empty()) {
        for (int c = 0; c < columnCount(); ++c)
            if (!columns_[std::size_t(c)].format.readOnly)
                columns.push_back(c);
    }
    buffer_.clear();
    // The buffer starts from what the cells show, so text cells begin without their padding.
    for (int c = 0; c < columnCount(); ++c)
        buffer_.push_back(cellValue(row, c));
    editRow_ = row;
    editColumns_ = std::move(columns);
    // Only the vertical header is refreshed, for the edit mark; the cells look the same, since the
    // buffer equals what was shown.
    emit headerDataChanged(Qt::Vertical, row, row);
}

void DataSetGridModel::beginNewRow(const std::vector<QVariant>& values) {
    const int row = int(rows_.size());
    beginInsertRows({}, row, row);
    buffer_.clear();
    editColumns_.clear();
    for (int c = 0; c < columnCount(); ++c) {
        const CellFormat& format = columns_[std::size_t(c)].format;
        // A value counts as given only if the list reaches that column and the value is valid.
        // With two values for four columns, columns 2 and 3 start empty.
        const bool given = std::size_t(c) < values.size() && values[std::size_t(c)].isValid();
        buffer_.push_back(given ? values[std::size_t(c)] : emptyCellValue(format.kind));
        if (!format.readOnly)
            editColumns_.push_back(c);
    }
    // These are set before endInsertRows, so rowCount already counts the extra row when the views
    // react to the insertion.
    newRow_ = true;
    editRow_ = row;
    endInsertRows();
}

// The data set stores only the cells changed, and only while the record still holds what the
// rows were read from.
bool DataSetGridModel::storeEdit() {
    std::vector<int> cells;
    if (newRow_) {
        data_.append();
        // A new record gets every editable column written, changed or not.
        cells = editColumns_;
    } else {
        const Row& row = rows_[std::size_t(editRow_)];
        for (int c : editColumns_)
            if (buffer_[std::size_t(c)] !=
                shownValue(row.stored[std::size_t(c)], columns_[std::size_t(c)].format.kind))
                cells.push_back(c);
        // When nothing changed, the edit succeeds without touching the data set.
        if (cells.empty())
            return true;
        // When editAsRead returns false, the store ends with no cell written.
        if (!data_.editAsRead(row.recno, row.bytes))
            return false;
    }
    for (int c : cells) {
        const GridColumn& col = columns_[std::size_t(c)];
        data_.setValue(col.field, fromCellValue(buffer_[std::size_t(c)], col.format.kind));
    }
    return data_.post();
}

bool DataSetGridModel::commitEdit() {
    if (!editing())
        return true;
    const bool ok = storeEdit();
    // The reload runs whether or not the store worked, so the edit is dropped either way and the
    // rows show what the data set now holds.
    reload();
    return ok;
}

void DataSetGridModel::cancelEdit() {
    if (!editing())
        return;
    const int row = editRow_;
    if (newRow_) {
        // The extra row is dropped within the remove announcements, so the views see rowCount fall
        // from n+1 to n.
        beginRemoveRows({}, row, row);
        newRow_ = false;
        editRow_ = -1;
        endRemoveRows();
    } else {
        // editRow_ is reset before dataChanged, so the views re-read the stored values instead of
        // the buffer.
        editRow_ = -1;
        emit dataChanged(index(row, 0), index(row, columnCount() - 1));
        emit headerDataChanged(Qt::Vertical, row, row);
    }
    editColumns_.clear();
    buffer_.clear();
}

int DataSetGridModel::deleteRecords(std::vector<long> recnos) {
    // Descending order: the largest record numbers are handled first.
    std::sort(recnos.rbegin(), recnos.rend());
    int deleted = 0;
    for (long recno : recnos) {
        const int row = rowOf(recno);
        // Records that are not among the read rows, or that editAsRead refuses, are skipped and
        // not counted.
        if (row < 0 || !data_.editAsRead(recno, rows_[std::size_t(row)].bytes))
            continue;
        data_.markDeleted();
        if (data_.post())
            ++deleted;
    }
    reload();
    return deleted;
}

void DataSetGridModel::sortBy(int column, bool ascending) {
    if (column < 0 || column >= columnCount())
        return;
    sortColumn_ = column;
    ascending_ = ascending;
    // Only the data set's order changes. The rows follow through the reload, which also drops any
    // edit.
    data_.setOrder(columns_[std::size_t(column)].field, ascending);
    reload();
}

void DataSetGridModel::setCurrentRow(int row) {
    const int old = currentRow_;
    currentRow_ = row;
    // Both the old and the new row's headers are refreshed so that the mark moves; -1 stands for
    // no row.
    if (old >= 0)
        emit headerDataChanged(Qt::Vertical, old, old);
    if (row >= 0)
        emit headerDataChanged(Qt::Vertical, row, row);
}

}  // namespace planorix
