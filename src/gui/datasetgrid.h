#pragma once

#include <QAbstractTableModel>
#include <QTableView>
#include <functional>
#include <string>
#include <vector>

#include "dbf/dataset.h"
#include "gui/celleditors.h"

// A grid over a data set. The grid reads the records into its own rows and keeps a row edit
// in its own buffer: the window that owns the data set moves its cursor freely meanwhile, and
// the edit is stored in one go when it is confirmed, only if the record still holds what the
// grid showed.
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
    DataSetGridModel(DataSet& data, AlertSink& alerts, std::vector<GridColumn> columns,
                     QObject* parent = nullptr);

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
    // the rows again. Only cells whose editors the user changed are written.
    bool commitEdit();
    void cancelEdit();

    // Marks the records deleted, each only if it still holds what the grid shows; reads the
    // rows again. The count of records deleted.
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
        std::string bytes;          // the record as the grid read it
    };
    bool unchangedSince(const Row& row);
    bool lockedAndUnchanged(const Row& row);
    bool storeEdit();

    DataSet& data_;
    AlertSink& alerts_;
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

class DataSetGrid : public QTableView {
    Q_OBJECT
public:
    DataSetGrid(DataSet& data, AlertSink& alerts, std::vector<GridColumn> columns,
                QWidget* parent = nullptr);

    // Sets a cell's text and background colour numbers; true when it did.
    using DrawCellHook = std::function<bool(int row, int column, long& clrText, long& clrPane)>;

    DataSetGridModel* gridModel() const { return model_; }
    CellEditorDelegate* cellDelegate() const;
    void setDrawCell(DrawCellHook hook);

    // Adds a column at the end (the holiday grid's state columns).
    void addColumn(GridColumn column);

    // Entry-type grid: Down past the last row and Ins begin a new row with these values.
    void setNewRowValues(std::vector<QVariant> values) { newRowValues_ = std::move(values); }
    // Enter and double-click edit only the cell in focus (else the whole row).
    void setCellEditing(bool on) { cellEditing_ = on; }
    void setHeaderHeight(int height);
    // The first column stays in view when the grid scrolls sideways.
    void freezeFirstColumn();

    // Reads the data set again and stays on the current record where it can.
    void reload();
    long currentRecno() const;
    void goToRecno(long recno);
    // Record numbers of the selected rows (the current row when none is selected).
    std::vector<long> selectedRecnos() const;
    int selectedRowCount() const;

    // Deletes through the model's check and moves to the row after the first one deleted.
    int deleteRecords(std::vector<long> recnos);

    // Opens editors on every editable cell of the current row (false without a current row).
    bool editCurrentRow();
    bool editCurrentCell();
    // Puts what the open editors hold into the row's buffer; nothing is stored.
    void takeEditorValues();
    // Stores the row edit. An editor holding no value of its kind (an impossible date) refuses
    // it with a notice: false, and the row stays in editing with that cell in focus.
    bool confirmEdit();
    // Confirms a running row edit; false only when it was refused and stays in editing (a
    // conflict drops the edit, so that the caller may go on).
    bool finishEdit() { return confirmEdit() || !editing(); }
    void abandonEdit();
    bool editing() const { return model_->editing(); }

signals:
    void editFinished();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    class Delegate;
    void openEditors();
    void closeEditors();
    bool refuseInvalidInput();
    void beginNewRow();
    void headerClicked(int section);
    void focusEditor(int step);
    void leaveEdit(bool forward);
    void placeFrozen();

    DataSetGridModel* model_ = nullptr;
    Delegate* delegate_ = nullptr;
    std::vector<QVariant> newRowValues_;
    QTableView* frozen_ = nullptr;
    bool cellEditing_ = false;
    bool quietMove_ = false;  // a move of the current cell that does not end the row edit
};

}  // namespace planorix
