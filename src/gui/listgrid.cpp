/*
 * Shows a ListAdapter's rows in a table view and edits one row at a time through the cell editor
 * delegate. ListGridModel reads the grid's list_, columns_ and edit_ directly. For the row under
 * edit it shows edit_'s values, and it adds one extra row while a new row is being added. An edit
 * visits its cells in order: closeEditor opens the next cell on Enter or Tab, cancels on Esc and
 * finishes otherwise. finishEdit hands the values to the list with setRow and emits listChanged.
 * Row numbers in the grid's calls count from 1, model indexes from 0.
 */
#include "gui/listgrid.h"

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>

#include "gui/colors.h"
#include "gui/tabkeys.h"

namespace planorix {

namespace {

// This value goes through toQColor to become the palette's alternate row colour.
constexpr long kAlternateRowColour = 16119285;
const QColor kDividerColour(0xD3, 0xD3, 0xD3);

}  // namespace

// The list's rows, with the row under edit shown from the edit's own values.
class ListGridModel : public QAbstractTableModel {
public:
    explicit ListGridModel(ListGrid& grid) : QAbstractTableModel(&grid), grid_(grid) {}

    void reset() {
        beginResetModel();
        endResetModel();
    }
    // The change that adds or drops the row runs between the announcements, so that views
    // and proxies see the old row count until they are told.
    void addRow(int row, const std::function<void()>& change) {
        beginInsertRows({}, row, row);
        change();
        endInsertRows();
    }
    void removeRow(int row, const std::function<void()>& change) {
        beginRemoveRows({}, row, row);
        change();
        endRemoveRows();
    }
    void rowChanged(int row) { emit dataChanged(index(row, 0), index(row, columnCount() - 1)); }
    void allChanged() {
        // The guard is there because an empty model has no index to name.
        if (rowCount() > 0)
            emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
    }

    int rowCount(const QModelIndex& parent = {}) const override {
        if (parent.isValid() || !grid_.list_)
            return 0;
        // The new row's index equals list_->count(), so it sits after every list row.
        const bool extra = grid_.edit_ && grid_.edit_->isNew;
        return grid_.list_->count() + (extra ? 1 : 0);
    }
    int columnCount(const QModelIndex& parent = {}) const override {
        return parent.isValid() ? 0 : int(grid_.columns_.size());
    }
    QVariant value(int row, int column) const {
        // The edit's values stand in for the list's on the row under edit.
        if (grid_.edit_ && grid_.edit_->row == row)
            return grid_.edit_->values[std::size_t(column)];
        return grid_.list_->value(row, column);
    }
    QVariant data(const QModelIndex& index, int role) const override {
        if (!index.isValid())
            return {};
        const ListColumn& column = grid_.columns_[std::size_t(index.column())];
        switch (role) {
        case Qt::DisplayRole: return cellDisplayText(column.format, value(index.row(), index.column()));
        case Qt::EditRole: return value(index.row(), index.column());
        case Qt::TextAlignmentRole: return QVariant::fromValue(column.format.alignment);
        default: return {};
        }
    }
    bool setData(const QModelIndex& index, const QVariant& value, int role) override {
        // Only the row under edit takes values. They stay in edit_ until finishEdit hands them to
        // the list.
        if (role != Qt::EditRole || !grid_.edit_ || grid_.edit_->row != index.row())
            return false;
        grid_.edit_->values[std::size_t(index.column())] = value;
        emit dataChanged(index, index);
        return true;
    }
    Qt::ItemFlags flags(const QModelIndex& index) const override {
        Qt::ItemFlags f = QAbstractTableModel::flags(index);
        // Every row of an editable column carries the flag. Since the view's edit triggers are
        // off, the grid itself decides which cell opens.
        if (index.isValid() && grid_.columns_[std::size_t(index.column())].editable)
            f |= Qt::ItemIsEditable;
        return f;
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
        if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section < int(grid_.columns_.size()))
            return grid_.columns_[std::size_t(section)].title;
        return QAbstractTableModel::headerData(section, orientation, role);
    }

private:
    ListGrid& grid_;
};

ListGrid::ListGrid(std::vector<ListColumn> columns, QWidget* parent)
    : QTableView(parent), columns_(std::move(columns)) {
    model_ = new ListGridModel(*this);
    setModel(model_);
    auto* delegate = new CellEditorDelegate(this);
    // The delegate gets each column's format by its index, so it formats and edits each cell
    // according to its column.
    for (std::size_t c = 0; c < columns_.size(); ++c)
        delegate->setFormat(int(c), columns_[c].format);
    setItemDelegate(delegate);
    setEditTriggers(NoEditTriggers);  // the grid opens its cells itself
    setSelectionMode(SingleSelection);
    setSelectionBehavior(SelectRows);
    setAlternatingRowColors(true);
    QPalette pal = palette();
    pal.setColor(QPalette::AlternateBase, toQColor(kAlternateRowColour));
    pal.setColor(QPalette::Mid, kDividerColour);  // the grid lines
    setPalette(pal);
    verticalHeader()->hide();  // no record selector
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    QHeaderView* top = horizontalHeader();
    top->setSectionsClickable(true);
    top->setHighlightSections(false);
    top->setStretchLastSection(false);
    // Room for the sort mark beside each title, whichever column is sorted later.
    top->setSortIndicatorShown(true);
    // With column -1, no title carries the sort mark yet.
    top->setSortIndicator(-1, Qt::AscendingOrder);
    for (std::size_t c = 0; c < columns_.size(); ++c)
        top->resizeSection(int(c), std::max(columns_[c].width, top->sectionSizeHint(int(c))));
    connect(top, &QHeaderView::sectionClicked, this, &ListGrid::sortByColumn);
    tabLeavesView(this);
}

ListGrid::~ListGrid() {
    // Editors close while the children go; by then the list may be gone.
    edit_.reset();
    list_.reset();
}

void ListGrid::setList(std::unique_ptr<ListAdapter> list) {
    // Any edit of the previous list is dropped without being written. The first row then becomes
    // current, if there is one.
    edit_.reset();
    list_ = std::move(list);
    model_->reset();
    selectRow(1);
}

void ListGrid::setColumnDefault(int column, const QVariant& value) {
    columns_[std::size_t(column)].defaultValue = value;
}

int ListGrid::nArrayAt() const {
    if (!list_ || list_->count() == 0)
        return 0;
    const QModelIndex current = currentIndex();
    // This gives the current row counted from 1, clamped to the list: with five rows and the new
    // row current (index 5), the result is 5. With no current index it is 1, and with an empty or
    // absent list it is 0.
    return current.isValid() ? std::min(current.row(), list_->count() - 1) + 1 : 1;
}

void ListGrid::selectRow(int row1) {
    // row1 may reach rowCount, which includes a new row under edit.
    if (!list_ || row1 < 1 || row1 > model_->rowCount())
        return;
    // The current column is kept; without a current index the result is -1, and the max turns it
    // into column 0.
    const int column = std::max(0, currentIndex().column());
    setCurrentIndex(model_->index(row1 - 1, column));
}

std::vector<int> ListGrid::editableColumns() const {
    std::vector<int> cells;
    for (std::size_t c = 0; c < columns_.size(); ++c)
        if (columns_[c].editable)
            cells.push_back(int(c));
    return cells;
}

void ListGrid::appendRow() {
    if (!list_ || editableColumns().empty())
        return;
    // Any open edit is written first. The new row then takes index count, after every list row.
    commitEdit();
    beginEdit(list_->count(), true, editableColumns());
}

void ListGrid::editRow() {
    if (!list_ || list_->count() == 0 || editableColumns().empty())
        return;
    commitEdit();
    // The current row opens with all editable cells, starting at the first.
    beginEdit(nArrayAt() - 1, false, editableColumns());
}

void ListGrid::editCell(int column) {
    if (!list_ || list_->count() == 0 || column < 0 || column >= int(columns_.size()) ||
        !columns_[std::size_t(column)].editable)
        return;
    commitEdit();
    // Only this one cell is opened, in the current row.
    beginEdit(nArrayAt() - 1, false, {column});
}

void ListGrid::beginEdit(int row, bool isNew, std::vector<int> cells) {
    RowEdit edit{row, isNew, {}, std::move(cells), 0};
    for (std::size_t c = 0; c < columns_.size(); ++c)
        edit.values.push_back(isNew ? columns_[c].defaultValue : list_->value(row, int(c)));
    if (isNew)
        model_->addRow(row, [&] { edit_ = std::move(edit); });
    else
        edit_ = std::move(edit);
    openCell();
}

void ListGrid::openCell() {
    // This requires edit_ to be set and at to index into cells. AllEditTriggers lets edit() open
    // the editor even though the view's own triggers are off.
    const QModelIndex index = model_->index(edit_->row, edit_->cells[edit_->at]);
    setCurrentIndex(index);
    scrollTo(index);
    edit(index, AllEditTriggers, nullptr);
}

void ListGrid::closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) {
    // ours is taken before the base call, which leaves the editing state. An editor closed outside
    // a row edit is left to the view.
    const bool ours = state() == EditingState && edit_;
    // The hint is withheld from the base class so that the view does not move on by itself; the
    // switch below decides instead.
    QTableView::closeEditor(editor, QAbstractItemDelegate::NoHint);
    if (!ours)
        return;
    switch (hint) {
    case QAbstractItemDelegate::RevertModelCache:  // Esc
        cancelEdit();
        break;
    case QAbstractItemDelegate::SubmitModelCache:  // Enter
    case QAbstractItemDelegate::EditNextItem:  // Tab
        // With cells {1, 3}, Enter in column 1 opens column 3, and Enter there finishes the edit.
        if (edit_->at + 1 < edit_->cells.size()) {
            ++edit_->at;
            openCell();
        } else {
            finishEdit();
        }
        break;
    default:  // the focus went elsewhere
        finishEdit();
        break;
    }
}

void ListGrid::commitEdit() {
    if (!edit_)
        return;
    // The open editor's text reaches edit_ through the delegate before the row is handed to the
    // list.
    if (QWidget* editor = indexWidget(currentIndex())) {
        // Takes the open cell's text and closes it; the close ends the row edit.
        itemDelegate()->setModelData(editor, model_, currentIndex());
        QTableView::closeEditor(editor, QAbstractItemDelegate::NoHint);
    }
    finishEdit();
}

void ListGrid::finishEdit() {
    if (!edit_)
        return;
    const RowEdit edit = std::move(*edit_);
    // edit_ is emptied before setRow, so the model shows the list's values from then on.
    edit_.reset();
    list_->setRow(edit.row, edit.values);
    model_->rowChanged(edit.row);
    emit listChanged();
}

void ListGrid::cancelEdit() {
    if (!edit_)
        return;
    if (QWidget* editor = indexWidget(currentIndex()))
        QTableView::closeEditor(editor, QAbstractItemDelegate::NoHint);
    const int row = edit_->row;
    if (edit_->isNew) {
        // The extra row is dropped inside the remove announcement, and the last list row becomes
        // current.
        model_->removeRow(row, [this] { edit_.reset(); });
        selectRow(list_->count());
    } else {
        // The edit's values are dropped, and rowChanged makes the view show the list's values
        // again.
        edit_.reset();
        model_->rowChanged(row);
    }
}

void ListGrid::removeSelected() {
    if (!list_ || list_->count() == 0)
        return;
    // An open edit is dropped, not written, before the current row is removed.
    cancelEdit();
    const int row = nArrayAt() - 1;
    const int column = std::max(0, currentIndex().column());
    model_->removeRow(row, [this, row] { list_->remove(row); });
    // The same position stays current, or the new last row when the last one went: removing index
    // 4 of five rows leaves index 3 current.
    if (list_->count() > 0)
        setCurrentIndex(model_->index(std::min(row, list_->count() - 1), column));
    emit listChanged();
}

void ListGrid::sortByColumn(int column) {
    if (!list_ || column < 0 || column >= int(columns_.size()))
        return;
    commitEdit();
    // A click on the sorted column flips its order; any other column starts ascending.
    sortAscending_ = column == sortColumn_ ? !sortAscending_ : true;
    sortColumn_ = column;
    list_->sort(column, sortAscending_);
    horizontalHeader()->setSortIndicatorShown(true);
    horizontalHeader()->setSortIndicator(column, sortAscending_ ? Qt::AscendingOrder : Qt::DescendingOrder);
    // The row count is unchanged, so every cell is announced as changed rather than the model
    // being reset.
    model_->allChanged();
    emit listChanged();
}

void ListGrid::keyboardSearch(const QString& search) {
    // The search works only once a column is sorted, and it matches the typed text against that
    // column's display text.
    if (sortColumn_ < 0 || !list_ || search.isEmpty())
        return;
    // A pause longer than the application's keyboard input interval starts a new search. Quicker
    // keys extend it, so "a" then "b" look for "AB".
    if (!typedTimer_.isValid() || typedTimer_.elapsed() > QApplication::keyboardInputInterval())
        typed_.clear();
    typedTimer_.start();
    typed_ += search;
    const std::string wanted = upper(fromQt(typed_));
    const ListColumn& column = columns_[std::size_t(sortColumn_)];
    // The first row whose text starts with the typed text becomes current; upper-casing both sides
    // ignores case. No match leaves the selection as it was.
    for (int row = 0; row < list_->count(); ++row) {
        if (beginsWith(upper(fromQt(cellDisplayText(column.format, list_->value(row, sortColumn_)))),
                       wanted)) {
            selectRow(row + 1);
            return;
        }
    }
}

void ListGrid::keyPressEvent(QKeyEvent* event) {
    if (edit_) {
        event->accept();  // a key the open cell left over, such as its Enter
        return;
    }
    const bool editable = !editableColumns().empty();
    switch (event->key()) {
    case Qt::Key_Insert:
    // Insert and Delete end here and never reach the view.
    case Qt::Key_Delete: event->accept(); return;
    case Qt::Key_Down:
        // Down on the last row, or in an empty list (nArrayAt() is 0), starts a new row instead of
        // moving.
        if (editable && (nArrayAt() == 0 || nArrayAt() == list_->count())) {
            appendRow();
            event->accept();
            return;
        }
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (editable) {
            // Enter opens the current column's cell; editCell does nothing when that column is not
            // editable, but the key is still taken.
            editCell(currentIndex().column());
            event->accept();
            return;
        }
        break;
    default: break;
    }
    QTableView::keyPressEvent(event);
}

void ListGrid::mouseDoubleClickEvent(QMouseEvent* event) {
    const QModelIndex index = indexAt(event->position().toPoint());
    // A double click on an editable cell makes it current and opens only that cell. Elsewhere the
    // view handles the click.
    if (index.isValid() && columns_[std::size_t(index.column())].editable) {
        setCurrentIndex(index);
        editCell(index.column());
        event->accept();
        return;
    }
    QTableView::mouseDoubleClickEvent(event);
}

}  // namespace planorix
