#include "gui/paintdelegate.h"

#include <QPainter>
#include <QScrollBar>
#include <array>

#include "gui/colors.h"
#include "gui/qtext.h"
#include "gui/tabkeys.h"

namespace planorix {

namespace {

const QColor kDividerColour(192, 192, 192);

// What the model answers for a cell's look, asked in one call.
struct ShownCell {
    QString text;
    QVariant fore;
    QVariant back;
    QVariant font;
};

ShownCell shownCell(const QModelIndex& index) {
    std::array<QModelRoleData, 4> roles{QModelRoleData(Qt::DisplayRole), QModelRoleData(Qt::ForegroundRole),
                                        QModelRoleData(Qt::BackgroundRole), QModelRoleData(Qt::FontRole)};
    index.multiData(roles);
    return {roles[0].data().toString(), roles[1].data(), roles[2].data(), roles[3].data()};
}

// The back and text colours of a cell: the model's, else the list's normal or selection ones.
std::pair<QColor, QColor> cellColours(const ShownCell& cell, const QPalette& pal, bool selected) {
    QColor back = selected ? pal.color(QPalette::Highlight) : pal.color(QPalette::Base);
    QColor fore = selected ? pal.color(QPalette::HighlightedText) : pal.color(QPalette::Text);
    if (cell.back.isValid())
        back = cell.back.value<QColor>();
    if (cell.fore.isValid())
        fore = cell.fore.value<QColor>();
    return {back, fore};
}

QFont cellFont(const ShownCell& cell, const QStyleOptionViewItem& option) {
    return cell.font.isValid() ? cell.font.value<QFont>() : option.font;
}

QFontMetrics cellMetrics(const ShownCell& cell, const QStyleOptionViewItem& option) {
    return cell.font.isValid() ? QFontMetrics(cellFont(cell, option)) : option.fontMetrics;
}

int textAlignment(bool centred) { return int(centred ? Qt::AlignCenter : Qt::AlignLeft | Qt::AlignVCenter); }

}  // namespace

QVariant cellLookData(const CellLook& look, int role) {
    switch (role) {
    case Qt::DisplayRole: return toQt(look.text);
    case Qt::ForegroundRole: return look.textColour ? QVariant(toQColor(*look.textColour)) : QVariant();
    case Qt::BackgroundRole: return look.background ? QVariant(toQColor(*look.background)) : QVariant();
    default: return {};
    }
}

void setCellLookData(const CellLook& look, QModelRoleDataSpan roles) {
    for (QModelRoleData& data : roles)
        data.setData(cellLookData(look, data.role()));
}

PaintHookDelegate::PaintHookDelegate(std::function<bool(int)> centred, QObject* parent)
    : QStyledItemDelegate(parent), centred_(std::move(centred)) {}

void PaintHookDelegate::beginPaint() const {
    looks_.clear();
    paintedSpans_.clear();
}

QRect PaintHookDelegate::textRect(const QRect& cell, int column) const {
    const bool centred = centred_(column);
    return cell.adjusted(centred ? 0 : 3, 0, centred ? 0 : -2, 0);
}

void PaintHookDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const {
    if (spans_ && paintSpan(painter, option, index))
        return;
    const int column = index.column() + 1;
    const bool selected = showSelection_ && (option.state & QStyle::State_Selected);
    const ShownCell cell = shownCell(index);
    const auto [back, fore] = cellColours(cell, option.palette, selected);

    painter->save();
    painter->fillRect(option.rect, back);
    // Most day cells hold no text: they are spared the font and the text layout.
    if (!cell.text.isEmpty()) {
        painter->setPen(fore);
        painter->setFont(cellFont(cell, option));
        const QRect text = textRect(option.rect, column);
        painter->drawText(text, textAlignment(centred_(column)),
                          cellMetrics(cell, option).elidedText(cell.text, Qt::ElideRight, text.width()));
    }
    painter->setPen(kDividerColour);
    painter->drawLine(option.rect.bottomLeft(), option.rect.bottomRight());
    if (columnDividers_)
        painter->drawLine(option.rect.topRight(), option.rect.bottomRight());
    painter->restore();
}

PaintHookDelegate::SpanLook& PaintHookDelegate::spanLook(const CellSpan& span,
                                                         const QStyleOptionViewItem& option,
                                                         const QModelIndex& index) const {
    const auto found = looks_.find(span.type);
    if (found != looks_.end())
        return found->second;
    const ShownCell cell = shownCell(index);
    const auto [back, fore] = cellColours(cell, option.palette, false);
    const SpanLook look{
        QBrush(back), QPen(fore), cellFont(cell, option), cellMetrics(cell, option), cell.text, {}, -1};
    return looks_.emplace(span.type, look).first->second;
}

bool PaintHookDelegate::paintSpan(QPainter* painter, const QStyleOptionViewItem& option,
                                  const QModelIndex& index) const {
    // The selected cell paints itself, over what the style and its span drew before.
    if (showSelection_ && (option.state & QStyle::State_Selected))
        return false;
    // Only that view tells when a paint begins.
    const auto* view = qobject_cast<const FixedColumnsView*>(option.widget);
    const auto span = view ? spans_(index.row(), index.column() + 1) : std::nullopt;
    if (!span)
        return false;
    if (!paintedSpans_.insert({index.row(), span->first}).second)
        return true;
    // The span's shown cells, placed as the view placed this one.
    const int here = index.column();
    std::vector<QRect> cells;
    for (int c = span->first - 1; c < span->last && !view->isColumnHidden(c); ++c)
        cells.emplace_back(
            option.rect.x() + view->columnViewportPosition(c) - view->columnViewportPosition(here),
            option.rect.y(), option.rect.width() + view->columnWidth(c) - view->columnWidth(here),
            option.rect.height());
    SpanLook& look = spanLook(*span, option, index);

    painter->save();
    painter->fillRect(cells.front().united(cells.back()), look.back);
    painter->setPen(look.fore);
    painter->setFont(look.font);
    for (std::size_t i = 0; i < cells.size(); ++i) {
        const int column = span->first + int(i);
        const QRect text = textRect(cells[i], column);
        if (look.elidedWidth != text.width()) {
            look.elided = look.metrics.elidedText(look.text, Qt::ElideRight, text.width());
            look.elidedWidth = text.width();
        }
        painter->drawText(text, textAlignment(centred_(column)), look.elided);
    }
    painter->setPen(kDividerColour);
    painter->drawLine(cells.front().bottomLeft(), cells.back().bottomRight());
    if (columnDividers_)
        for (const QRect& cell : cells)
            painter->drawLine(cell.topRight(), cell.bottomRight());
    painter->restore();
    return true;
}

FixedColumnsView::FixedColumnsView(QWidget* parent) : QTableView(parent) {
    tabLeavesView(this);  // the arrows move between cells; Tab is for leaving the grid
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

void FixedColumnsView::paintEvent(QPaintEvent* event) {
    if (const auto* delegate = qobject_cast<const PaintHookDelegate*>(itemDelegate()))
        delegate->beginPaint();
    QTableView::paintEvent(event);
}

void FixedColumnsView::scrollTo(const QModelIndex& index, ScrollHint hint) {
    // The first column is always in view, so only the vertical position can change.
    QTableView::scrollTo(index.sibling(index.row(), 0), hint);
}

}  // namespace planorix
