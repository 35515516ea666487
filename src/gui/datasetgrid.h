#pragma once

#include <QTableView>
#include <functional>
#include <vector>

#include "base/celllook.h"
#include "gui/celleditors.h"
#include "gui/datasetgridmodel.h"

// A grid over a data set: the view over a DataSetGridModel with the editors of a row edit, the
// record selector, sorting by a header click and an optional frozen first column.
namespace planorix {

class DataSetGrid : public QTableView {
    Q_OBJECT
public:
    // Failures and conflicts go to the data set's alert sink.
    DataSetGrid(DataSet& data, std::vector<GridColumn> columns, QWidget* parent = nullptr);

    // The look of the cell at (0-based row, 0-based column): its colours are drawn whatever
    // the selection; the text stays the data set's.
    using DrawCellHook = std::function<CellLook(int row, int column)>;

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

    // Deletes through the model and moves to the row after the first one deleted.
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
