#include "calendar/calendargrid.h"

#include <QPainter>
#include <QScrollBar>

#include "gui/colors.h"
#include "gui/qtext.h"

namespace planorix {

namespace {

const QColor kDividerColour(192, 192, 192);

QString headerText(const std::string& title) {
    QString text = toQt(title);
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return text;
}

}  // namespace

CalendarGridModel::CalendarGridModel(QObject* parent) : QAbstractTableModel(parent) {
    for (int i = 0; i < kColumns; ++i)
        titles_.append(QString());
}

void CalendarGridModel::setRows(const std::vector<GridRow>* rows) {
    beginResetModel();
    rows_ = rows;
    endResetModel();
}

const GridRow* CalendarGridModel::row(int index) const {
    if (!rows_ || index < 0 || std::size_t(index) >= rows_->size())
        return nullptr;
    return &(*rows_)[std::size_t(index)];
}

std::string CalendarGridModel::cellText(int index, int column) const {
    const GridRow* r = row(index);
    return r && column >= 1 ? gridCellText(*r, std::size_t(column - 1)) : std::string();
}

void CalendarGridModel::setTitle(int column, const std::string& title) {
    const QString text = headerText(title);
    if (titles_[column - 1] == text)
        return;
    titles_[column - 1] = text;
    emit headerDataChanged(Qt::Horizontal, column - 1, column - 1);
}

int CalendarGridModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() || !rows_ ? 0 : int(rows_->size());
}

int CalendarGridModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : kColumns;
}

QVariant CalendarGridModel::data(const QModelIndex& index, int role) const {
    const GridRow* r = row(index.row());
    if (!r)
        return {};
    if (role == Qt::DisplayRole)
        return toQt(cellText(index.row(), index.column() + 1));
    if (role == Qt::AccessibleTextRole)  // not the stored form "U|0|65535|1"
        return toQt(cellSpokenName(*r, index.column() + 1, first_));
    return {};
}

QVariant CalendarGridModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole)
        return {};
    if (orientation == Qt::Vertical)
        return QString();  // the row selector carries no numbers
    return titles_.value(section);
}

void LegendModel::setRows(std::vector<LegendRow> rows) {
    beginResetModel();
    rows_ = std::move(rows);
    endResetModel();
}

int LegendModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(rows_.size());
}

int LegendModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : 2; }

QVariant LegendModel::data(const QModelIndex& index, int role) const {
    if (role != Qt::DisplayRole || index.row() >= int(rows_.size()))
        return {};
    const auto& r = rows_[std::size_t(index.row())];
    return toQt(index.column() == 0 ? r.kuerzel : r.text);
}

PaintHookDelegate::PaintHookDelegate(CellPainter painter, std::function<bool(int)> centred,
                                     QObject* parent)
    : QStyledItemDelegate(parent), painter_(std::move(painter)), centred_(std::move(centred)) {}

void PaintHookDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const {
    const bool selected = showSelection_ && (option.state & QStyle::State_Selected);
    const QPalette& pal = option.palette;
    QColor back = selected ? pal.color(QPalette::Highlight) : pal.color(QPalette::Base);
    QColor fore = selected ? pal.color(QPalette::HighlightedText) : pal.color(QPalette::Text);
    const CellLook look = painter_(index.row(), index.column() + 1);
    if (look.background)
        back = toQColor(*look.background);
    if (look.textColour)
        fore = toQColor(*look.textColour);

    painter->save();
    painter->fillRect(option.rect, back);
    const bool centred = centred_(index.column() + 1);
    painter->setPen(fore);
    painter->setFont(option.font);
    const QRect textRect = option.rect.adjusted(centred ? 0 : 3, 0, centred ? 0 : -2, 0);
    const Qt::Alignment align = centred ? Qt::AlignCenter : Qt::AlignLeft | Qt::AlignVCenter;
    painter->drawText(textRect, int(align),
                      option.fontMetrics.elidedText(toQt(look.text), Qt::ElideRight,
                                                    textRect.width()));
    painter->setPen(kDividerColour);
    painter->drawLine(option.rect.bottomLeft(), option.rect.bottomRight());
    if (columnDividers_)
        painter->drawLine(option.rect.topRight(), option.rect.bottomRight());
    painter->restore();
}

FixedColumnsView::FixedColumnsView(QWidget* parent) : QTableView(parent) {
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    setShowGrid(false);
    connect(horizontalScrollBar(), &QScrollBar::valueChanged, this, [this](int value) {
        if (value != 0)
            horizontalScrollBar()->setValue(0);
    });
}

void FixedColumnsView::setShownColumns(int count) {
    const int columns = model() ? model()->columnCount() : 0;
    for (int c = 0; c < columns; ++c)
        setColumnHidden(c, c >= count);
}

void FixedColumnsView::scrollTo(const QModelIndex& index, ScrollHint hint) {
    // The first column is always in view, so only the vertical position can change.
    QTableView::scrollTo(index.sibling(index.row(), 0), hint);
}

}  // namespace planorix
