#pragma once

#include <QAbstractTableModel>
#include <string>
#include <vector>

#include "dbf/dataset.h"
#include "gui/celleditors.h"

// The rows of a grid over a data set. The model reads the records into its own rows and keeps
// a row edit in its own buffer: the window that owns the data set moves its cursor freely
// meanwhile, and the edit is stored in one go when it is confirmed, as an edit of the record
// as the model read it, so that the data set refuses it when another user stored the record
// since.
namespace planorix {

struct GridColumn {
    std::string field;
    QString header;  // "\n" splits it over two lines
    CellFormat format;
    int width = 80;
};

class DataSetGridModel : public QAbstractTableModel {
    Q_OBJECT
public:
    DataSetGridModel(DataSet& data, std::vector<GridColumn> columns, QObject* parent = nullptr);

    DataSet& dataSet() { return data_; }
    const GridColumn& column(int c) const { return columns_[std::size_t(c)]; }
    int columnCount(const QModelIndex& parent = {}) const override;
    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    void addColumn(GridColumn column);
    // Reads every record of the data set again; a row edit is dropped.
    void reload();
    long recnoAt(int row) const;  // 0 for the new row and outside the rows
    int rowOf(long recno) const;  // -1 when not shown
    // Where the record that a row shows stands in the table now, found by its content (the
    // nearest to the number shown when several match), as other instances' inserts move it;
    // 0 when no record holds it any more. Meant to run under the table's file lock.
    long recnoNowHolding(int row);
    // The value the grid shows (or edits) in a cell, as a cell value of its column's kind.
    QVariant cellValue(int row, int column) const;

    // The row edit. `columns` are the columns that take editors; empty means every editable one.
    bool editing() const { return editRow_ >= 0; }
    int editRow() const { return editRow_; }
    const std::vector<int>& editColumns() const { return editColumns_; }
    void beginEdit(int row, std::vector<int> columns = {});
    // A row after the last one, stored as a new record when confirmed.
    void beginNewRow(const std::vector<QVariant>& values);
    bool isNewRow(int row) const { return newRow_ && row == int(rows_.size()); }
    // Stores the edit (false when nothing could be stored; the alert has said why) and reads
    // the rows again. Only cells whose editors the user changed are written, and only if the
    // record still holds what the grid read (the data set's check).
    bool commitEdit();
    void cancelEdit();

    // Marks the records deleted, each only if it still holds what the grid shows (the data
    // set's check); reads the rows again. The count of records deleted.
    int deleteRecords(std::vector<long> recnos);

    // Orders the data set by the column's field; the grid follows.
    void sortBy(int column, bool ascending);
    int sortColumn() const { return sortColumn_; }
    bool sortAscending() const { return ascending_; }

    void setCurrentRow(int row);  // the record selector's mark

private:
    struct Row {
        long recno = 0;
        std::vector<Value> stored;  // as read, per column
        std::string bytes;  // the record as the grid read it, for the data set's check
    };
    bool storeEdit();

    DataSet& data_;
    std::vector<GridColumn> columns_;
    std::vector<Row> rows_;
    int editRow_ = -1;
    bool newRow_ = false;
    std::vector<int> editColumns_;
    std::vector<QVariant> buffer_;
    int sortColumn_ = -1;
    bool ascending_ = true;
    int currentRow_ = -1;
};

}  // namespace planorix
