/*
 * Shows a DataSetGridModel in a table and runs its row edits. Editing a row opens persistent
 * CellEditors on the model's edit columns, with the grid installed as their event filter. Enter,
 * Esc and Tab reach eventFilter and turn into confirmEdit, abandonEdit or focusEditor. confirmEdit
 * checks the editors, copies their values into the model's buffer, closes them, commits, and puts
 * the current cell back on the stored record. A current-row change away from the edited row
 * confirms the edit after the move has finished; quietMove_ marks the moves the grid makes itself,
 * so they do not end the edit. The optional frozen view shares the model, selection model and
 * delegate, and lies over the left edge of the main view.
 */
#include "gui/datasetgrid.h"

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QScrollBar>
#include <QMouseEvent>
#include <QTimer>
#include <algorithm>

#include "gui/colors.h"
#include "gui/messagebox.h"
#include "gui/qtext.h"
#include "gui/tabkeys.h"

namespace planorix {

namespace {

// Fixed width of the vertical header, which serves as the record selector.
constexpr int kSelectorWidth = 16;
// Dynamic property on a CellEditor that holds the value it showed right after setEditorData;
// setModelData compares against it.
constexpr const char* kShownValue = "planorixShownValue";

}  // namespace

// Lets the window set a cell's colours, drawn so whatever the selection.
class DataSetGrid::Delegate : public CellEditorDelegate {
public:
    using CellEditorDelegate::CellEditorDelegate;
    // Asked once per drawn cell; when empty, cells are drawn as by the base delegate.
    DrawCellHook hook;

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
        CellEditorDelegate::initStyleOption(option, index);
        if (!hook)
            return;
        const CellLook look = hook(index.row(), index.column());
        if (!look.textColour && !look.background)
            return;
        // The selected state is cleared only when the look sets a colour, so that the selection
        // highlight does not paint over the hook's colours.
        option->state &= ~QStyle::State_Selected;
        if (look.textColour)
            option->palette.setColor(QPalette::Text, toQColor(*look.textColour));
        if (look.background)
            option->backgroundBrush = toQColor(*look.background);
    }

public:
    // An editor holds only what its kind can show (a colour up to white, a time from 0): as
    // long as it holds what it was given, the cell keeps the stored value, whatever it was.
    void setEditorData(QWidget* editor, const QModelIndex& index) const override {
        // The base delegate fills the editor first, so the recorded value is what the editor could
        // actually show, not necessarily the stored one.
        CellEditorDelegate::setEditorData(editor, index);
        if (auto* cell = qobject_cast<CellEditor*>(editor))
            cell->setProperty(kShownValue, cell->value());
    }
    // Editors that are not CellEditors always write. A CellEditor still holding its recorded value
    // writes nothing, so a stored value it could not show survives the edit.
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override {
        if (auto* cell = qobject_cast<CellEditor*>(editor);
            cell && cell->value() == cell->property(kShownValue))
            return;
        CellEditorDelegate::setModelData(editor, model, index);
    }
};

// The delegate's formats are keyed by the same 0-based column index as the model's columns.
// NoEditTriggers leaves editing to the explicit calls from Enter, double-click, Ins and Down.
DataSetGrid::DataSetGrid(DataSet& data, std::vector<GridColumn> columns, QWidget* parent)
    : QTableView(parent) {
    model_ = new DataSetGridModel(data, columns, this);
    delegate_ = new Delegate(this);
    for (std::size_t c = 0; c < columns.size(); ++c)
        delegate_->setFormat(int(c), columns[c].format);
    setItemDelegate(delegate_);
    setModel(model_);
    setSelectionBehavior(SelectRows);
    setSelectionMode(ExtendedSelection);
    setEditTriggers(NoEditTriggers);
    setStyleSheet(QStringLiteral("QTableView { gridline-color: #d3d3d3; }"));
    QHeaderView* top = horizontalHeader();
    top->setSectionsClickable(true);
    top->setSortIndicatorShown(false);
    top->setHighlightSections(false);
    top->setDefaultAlignment(Qt::AlignCenter);
    for (std::size_t c = 0; c < columns.size(); ++c)
        setColumnWidth(int(c), std::max(columns[c].width, top->sectionSizeHint(int(c))));
    connect(top, &QHeaderView::sectionClicked, this, &DataSetGrid::headerClicked);
    QHeaderView* side = verticalHeader();
    side->setFixedWidth(kSelectorWidth);
    side->setSectionsClickable(true);
    side->setDefaultSectionSize(fontMetrics().height() + 6);
    side->setSectionResizeMode(QHeaderView::Fixed);
    // The model always learns the current row. A row edit ends only when the move leaves the
    // edited row and is not a quiet move.
    connect(selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current, const QModelIndex&) {
                model_->setCurrentRow(current.row());
                if (!model_->editing() || current.row() == model_->editRow() || quietMove_)
                    return;
                // Leaving the edited row stores it; the reload waits until the move is done.
                const long target = model_->recnoAt(current.row());
                // The record number is taken before the deferred call, because the commit can
                // shift rows. A zero record number means no record to return to, so the grid then
                // stays where the commit left it.
                QTimer::singleShot(0, this, [this, target] {
                    if (!model_->editing())
                        return;
                    if (!finishEdit())
                        return;  // refused: the row stays in editing
                    if (target)
                        goToRecno(target);
                });
            });
    tabLeavesAtEnds(this);
}

// The format is set at the column count taken before the model grows, so delegate and model
// columns line up.
void DataSetGrid::addColumn(GridColumn column) {
    const int c = model_->columnCount();
    delegate_->setFormat(c, column.format);
    const int width = column.width;
    model_->addColumn(std::move(column));
    setColumnWidth(c, std::max(width, horizontalHeader()->sectionSizeHint(c)));  // the whole title
}

CellEditorDelegate* DataSetGrid::cellDelegate() const { return delegate_; }

void DataSetGrid::setDrawCell(DrawCellHook hook) { delegate_->hook = std::move(hook); }

// The frozen view's header gets the same height so that its rows line up with the main view's.
void DataSetGrid::setHeaderHeight(int height) {
    horizontalHeader()->setFixedHeight(height);
    if (frozen_)
        frozen_->horizontalHeader()->setFixedHeight(height);
}

// A second view over the same model and selection, showing the first column on top.
void DataSetGrid::freezeFirstColumn() {
    // A second call changes nothing.
    if (frozen_)
        return;
    frozen_ = new QTableView(this);
    frozen_->setModel(model_);
    // The shared selection model makes selection and current row follow in both views.
    frozen_->setSelectionModel(selectionModel());
    frozen_->setItemDelegate(delegate_);
    // The frozen view takes no focus, so keys and the edit's editors stay with the main grid.
    frozen_->setFocusPolicy(Qt::NoFocus);
    frozen_->setEditTriggers(NoEditTriggers);
    frozen_->setStyleSheet(styleSheet());
    frozen_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    frozen_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    frozen_->setFrameShape(QFrame::NoFrame);
    frozen_->horizontalHeader()->setFixedHeight(horizontalHeader()->height());
    frozen_->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    frozen_->verticalHeader()->setFixedWidth(verticalHeader()->width());
    frozen_->verticalHeader()->setDefaultSectionSize(verticalHeader()->defaultSectionSize());
    frozen_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // Only column 0 stays visible, at the main view's width. This runs again after a model reset
    // or column insert, since new columns would otherwise show in the frozen view.
    const auto hideOthers = [this] {
        for (int c = 1; c < model_->columnCount(); ++c)
            frozen_->setColumnHidden(c, true);
        frozen_->setColumnWidth(0, columnWidth(0));
    };
    hideOthers();
    connect(model_, &QAbstractItemModel::modelReset, frozen_, hideOthers);
    connect(model_, &QAbstractItemModel::columnsInserted, frozen_, hideOthers);
    connect(frozen_->horizontalHeader(), &QHeaderView::sectionClicked, this, &DataSetGrid::headerClicked);
    // Both vertical scroll bars drive each other, so the rows stay aligned. A slider emits
    // valueChanged only on a change, so the coupling does not loop.
    connect(frozen_->verticalScrollBar(), &QScrollBar::valueChanged, verticalScrollBar(),
            &QScrollBar::setValue);
    connect(verticalScrollBar(), &QScrollBar::valueChanged, frozen_->verticalScrollBar(),
            &QScrollBar::setValue);
    // The main viewport is put beneath the frozen view, so the frozen view covers the left part of
    // the main view.
    viewport()->stackUnder(frozen_);
    placeFrozen();
    frozen_->show();
}

// Covers the vertical header plus column 0, over the full header-and-viewport height, inside the
// frame.
void DataSetGrid::placeFrozen() {
    if (frozen_)
        frozen_->setGeometry(frameWidth(), frameWidth(), verticalHeader()->width() + columnWidth(0),
                             viewport()->height() + horizontalHeader()->height());
}

void DataSetGrid::resizeEvent(QResizeEvent* event) {
    QTableView::resizeEvent(event);
    // The frozen view's height follows the viewport, so it is placed again on every resize.
    placeFrozen();
}

void DataSetGrid::reload() {
    // The record and row are taken before the editors close and the model reloads. Example: record
    // gone, grid on row 5, 3 rows left → target min(5, 2) = 2. An empty model gives −1, and the
    // current cell is left unset.
    const long recno = currentRecno();
    const int row = currentIndex().row();
    closeEditors();
    model_->reload();
    const int found = model_->rowOf(recno);
    // A grid that stood on no row yet stands on its first one.
    const int target = found >= 0 ? found : std::min(std::max(row, 0), model_->rowCount() - 1);
    if (target >= 0)
        setCurrentIndex(model_->index(target, std::max(0, currentIndex().column())));
}

long DataSetGrid::currentRecno() const { return model_->recnoAt(currentIndex().row()); }

void DataSetGrid::goToRecno(long recno) {
    const int row = model_->rowOf(recno);
    if (row >= 0)
        setCurrentIndex(model_->index(row, std::max(0, currentIndex().column())));
}

// Rows whose record number is 0 are left out, and so is a current row with no record.
std::vector<long> DataSetGrid::selectedRecnos() const {
    std::vector<long> recnos;
    for (const QModelIndex& index : selectionModel()->selectedRows())
        if (const long recno = model_->recnoAt(index.row()))
            recnos.push_back(recno);
    if (recnos.empty() && currentRecno())
        recnos.push_back(currentRecno());
    return recnos;
}

int DataSetGrid::selectedRowCount() const { return int(selectionModel()->selectedRows().size()); }

// Any running edit is dropped before deleting. A record number not in the grid counts as row 0.
int DataSetGrid::deleteRecords(std::vector<long> recnos) {
    closeEditors();
    model_->cancelEdit();
    int first = model_->rowCount();
    for (long recno : recnos)
        first = std::min(first, std::max(0, model_->rowOf(recno)));
    const int column = std::max(0, currentIndex().column());
    const int deleted = model_->deleteRecords(std::move(recnos));
    // Example: rows 2 and 4 deleted out of 6 → first 2, four rows remain, target row 2, the row
    // after the first one deleted.
    const int target = std::min(first, model_->rowCount() - 1);
    if (target >= 0)
        setCurrentIndex(model_->index(target, column));
    return deleted;
}

// Returns true at once when this row is already in editing. An edit on another row must be stored
// first; the result is whether beginEdit actually started an edit.
bool DataSetGrid::editCurrentRow() {
    const int row = currentIndex().row();
    if (row < 0 || row >= model_->rowCount())
        return false;
    if (model_->editing() && model_->editRow() == row)
        return true;
    if (model_->editing() && !confirmEdit())
        return false;
    model_->beginEdit(currentIndex().row());
    openEditors();
    return model_->editing();
}

// Read-only columns refuse. Any running edit, even on the same row, is confirmed before a
// one-column edit begins.
bool DataSetGrid::editCurrentCell() {
    const QModelIndex current = currentIndex();
    if (!current.isValid() || model_->column(current.column()).format.readOnly)
        return false;
    if (model_->editing() && !confirmEdit())
        return false;
    model_->beginEdit(currentIndex().row(), {currentIndex().column()});
    openEditors();
    return model_->editing();
}

// Each editor gets the grid as its event filter so that its keys reach eventFilter. The text is
// deselected in every editor, and only the focused one selects all. The focus goes to the current
// column's editor, or else to the first opened one.
void DataSetGrid::openEditors() {
    if (!model_->editing())
        return;
    QWidget* focus = nullptr;
    for (int c : model_->editColumns()) {
        const QModelIndex index = model_->index(model_->editRow(), c);
        openPersistentEditor(index);
        QWidget* editor = indexWidget(index);
        if (!editor)
            continue;
        editor->installEventFilter(this);
        if (auto* cell = qobject_cast<CellEditor*>(editor))
            for (QLineEdit* edit : cell->findChildren<QLineEdit*>())
                edit->deselect();
        if (!focus || c == currentIndex().column())
            focus = editor;
    }
    if (focus) {
        focus->setFocus();
        if (QLineEdit* edit = focus->findChild<QLineEdit*>())
            edit->selectAll();
    }
}

// Closing persistent editors can move the current cell, and quietMove_ keeps that move from
// starting a deferred commit.
void DataSetGrid::closeEditors() {
    if (!model_->editing())
        return;
    quietMove_ = true;
    for (int c : model_->editColumns())
        closePersistentEditor(model_->index(model_->editRow(), c));
    quietMove_ = false;
}

// Goes through the grid's Delegate, so editors still holding their shown value leave the buffer as
// it was.
void DataSetGrid::takeEditorValues() {
    for (int c : model_->editColumns()) {
        const QModelIndex index = model_->index(model_->editRow(), c);
        if (QWidget* editor = indexWidget(index))
            delegate_->setModelData(editor, model_, index);
    }
}

// Stops at the first editor without a valid value: the grid moves there quietly, shows the typed
// text in a notice, and returns true.
bool DataSetGrid::refuseInvalidInput() {
    for (int c : model_->editColumns()) {
        const QModelIndex index = model_->index(model_->editRow(), c);
        auto* cell = qobject_cast<CellEditor*>(indexWidget(index));
        if (!cell || cell->value().isValid())
            continue;
        quietMove_ = true;
        setCurrentIndex(index);
        quietMove_ = false;
        auto* edit = qobject_cast<QLineEdit*>(cell->control());
        // A spin box has no QLineEdit as its control, so its inner edit is searched for.
        if (!edit)
            edit = cell->control()->findChild<QLineEdit*>();  // a spin box's own edit
        const QString typed = edit ? edit->text() : QString();
        stopBox(cell->format().kind == CellKind::Date
                    ? QStringLiteral("Das Datum %1 gibt es nicht.").arg(typed)
                    : toQt("Die Eingabe %1 ist ung\xFCltig.").arg(typed));
        cell->setFocus();
        return true;
    }
    return false;
}

// Order matters: inputs are checked, values are taken and the row's facts are read while the
// editors still exist, and only then are the editors closed and the edit committed.
bool DataSetGrid::confirmEdit() {
    if (!model_->editing())
        return true;
    if (refuseInvalidInput())
        return false;
    takeEditorValues();
    const bool wasNew = model_->isNewRow(model_->editRow());
    const long recno = model_->recnoAt(model_->editRow());
    const int row = model_->editRow();
    const int column = std::max(0, currentIndex().column());
    closeEditors();
    const bool ok = model_->commitEdit();
    // A committed new row is found by the data set's current record number, and any other row by
    // its old number. If the record is not found, the old row index is kept, limited to the last
    // row.
    const int found = model_->rowOf(wasNew && ok ? model_->dataSet().recno() : recno);
    const int target = found >= 0 ? found : std::min(row, model_->rowCount() - 1);
    if (target >= 0)
        setCurrentIndex(model_->index(target, column));
    emit editFinished();
    return ok;
}

void DataSetGrid::abandonEdit() {
    if (!model_->editing())
        return;
    // The row is read before the cancel, since afterwards no row is in editing.
    const int row = model_->editRow();
    closeEditors();
    model_->cancelEdit();
    const int target = std::min(row, model_->rowCount() - 1);
    if (target >= 0)
        setCurrentIndex(model_->index(target, std::max(0, currentIndex().column())));
    emit editFinished();
}

void DataSetGrid::beginNewRow() {
    if (model_->editing() && !confirmEdit())
        return;
    // The new row's editors open with the current cell on its first column.
    model_->beginNewRow(newRowValues_);
    setCurrentIndex(model_->index(model_->editRow(), 0));
    openEditors();
}

void DataSetGrid::headerClicked(int section) {
    if (!finishEdit())
        return;
    const long recno = currentRecno();
    // Clicking the sorted column again flips the direction; any other column sorts ascending. The
    // current record stays current.
    const bool ascending = section == model_->sortColumn() ? !model_->sortAscending() : true;
    model_->sortBy(section, ascending);
    goToRecno(recno);
}

void DataSetGrid::focusEditor(int step) {
    const std::vector<int>& columns = model_->editColumns();
    if (columns.empty())
        return;
    // When no editor holds the focus, the move counts from the first edit column.
    int at = 0;
    for (std::size_t i = 0; i < columns.size(); ++i) {
        QWidget* editor = indexWidget(model_->index(model_->editRow(), columns[i]));
        if (editor && editor->isAncestorOf(QApplication::focusWidget()))
            at = int(i);
    }
    const int next = at + step;
    if (next < 0 || next >= int(columns.size())) {  // past the row's last cell: out of the grid
        leaveEdit(step > 0);
        return;
    }
    const QModelIndex index = model_->index(model_->editRow(), columns[std::size_t(next)]);
    // Example: three edit columns, focus in the last, step +1 → next 3, so leaveEdit runs instead.
    quietMove_ = true;  // moving within the row is no row change
    setCurrentIndex(index);
    quietMove_ = false;
    // A Tab focus selects a text cell and puts a masked date's cursor on its first place, so
    // typing replaces the value instead of landing behind a full mask.
    if (QWidget* editor = indexWidget(index))
        editor->setFocus(step > 0 ? Qt::TabFocusReason : Qt::BacktabFocusReason);
}

// The row is stored as by Enter, and the focus goes on from the grid.
void DataSetGrid::leaveEdit(bool forward) {
    confirmEdit();
    setFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    focusNextControl(this, forward);
}

bool DataSetGrid::eventFilter(QObject* watched, QEvent* event) {
    // Only key presses on CellEditors during an edit are handled here; every other event goes on
    // to the base class.
    if (event->type() == QEvent::KeyPress && model_->editing() && qobject_cast<CellEditor*>(watched)) {
        switch (static_cast<QKeyEvent*>(event)->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            // The grid takes the focus back only when the edit ended; a refused edit keeps the
            // focus on the offending cell.
            if (finishEdit())
                setFocus();
            return true;
        case Qt::Key_Escape:
            abandonEdit();
            setFocus();
            return true;
        case Qt::Key_Tab:
        case Qt::Key_Backtab: {
            const auto* key = static_cast<QKeyEvent*>(event);
            // Shift+Tab counts as backward whether it arrives as Tab or as Backtab. With Ctrl the
            // grid is left; without it the focus moves between the row's editors.
            const bool forward = key->key() == Qt::Key_Tab && !(key->modifiers() & Qt::ShiftModifier);
            if (key->modifiers() & Qt::ControlModifier)
                leaveEdit(forward);
            else
                focusEditor(forward ? 1 : -1);
            return true;
        }
        default: break;
        }
    }
    return QTableView::eventFilter(watched, event);
}

void DataSetGrid::keyPressEvent(QKeyEvent* event) {
    if (!model_->editing()) {
        const int row = currentIndex().row();
        // With no current row, Down counts as being at the end.
        const bool atEnd = row < 0 || row == model_->rowCount() - 1;
        switch (event->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter: cellEditing_ ? editCurrentCell() : editCurrentRow(); return;
        case Qt::Key_Insert:
            if (!newRowValues_.empty())
                beginNewRow();
            return;
        case Qt::Key_Down:
            // On the last row, Down never moves; it only opens a new row when new-row values are
            // set.
            if (atEnd) {
                if (!newRowValues_.empty())
                    beginNewRow();
                return;
            }
            break;
        case Qt::Key_Delete: return;  // deleting goes through the list toolbar
        default: break;
        }
    }
    // During an edit, every key goes to the base view.
    QTableView::keyPressEvent(event);
}

void DataSetGrid::mouseDoubleClickEvent(QMouseEvent* event) {
    const QModelIndex index = indexAt(event->position().toPoint());
    // A double-click outside any cell, or during an edit, keeps the base behaviour.
    if (!index.isValid() || model_->editing())
        return QTableView::mouseDoubleClickEvent(event);
    setCurrentIndex(index);
    cellEditing_ ? editCurrentCell() : editCurrentRow();
}

}  // namespace planorix
