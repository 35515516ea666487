#include "gui/paintdelegate.h"

#include <QFontMetricsF>
#include <QHeaderView>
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

// Laid-out texts kept across paints; beyond this many (names scrolled through) they start afresh.
constexpr std::size_t kKeptTexts = 4096;

// The current cell framed in the selection colour: an entry's or a shaded day's own colours
// would hide the selection's background.
void drawCurrentFrame(QPainter* painter, const QRect& cell, const QColor& colour) {
    constexpr int kThick = 2;
    const QRect r = cell.adjusted(0, 0, 0, -1);  // above the row line
    painter->fillRect(QRect(r.left(), r.top(), r.width(), kThick), colour);
    painter->fillRect(QRect(r.left(), r.bottom() - kThick + 1, r.width(), kThick), colour);
    painter->fillRect(QRect(r.left(), r.top(), kThick, r.height()), colour);
    painter->fillRect(QRect(r.right() - kThick + 1, r.top(), kThick, r.height()), colour);
}

void setPenColour(QPainter* painter, const QColor& colour) {
    if (painter->pen().color() != colour || painter->pen().style() != Qt::SolidLine)
        painter->setPen(colour);
}

// A header of fixed breadth tells its size without measuring its sections' texts, which a
// change of titles would have it do again.
class FixedBreadthHeader : public QHeaderView {
public:
    explicit FixedBreadthHeader(Qt::Orientation orientation, QWidget* parent)
        : QHeaderView(orientation, parent) {
        setSectionsClickable(true);
        setHighlightSections(true);
    }
    QSize sizeHint() const override {
        const bool across = orientation() == Qt::Horizontal;
        const int most = across ? maximumHeight() : maximumWidth();
        if ((across ? minimumHeight() : minimumWidth()) != most)
            return QHeaderView::sizeHint();
        return across ? QSize(defaultSectionSize(), most) : QSize(most, defaultSectionSize());
    }
};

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

const PaintHookDelegate::LaidText& PaintHookDelegate::laidText(const QString& text, const QFont& font,
                                                               int width) const {
    TextKey key{text, font, width};
    const auto found = texts_.find(key);
    if (found != texts_.end())
        return found->second;
    if (texts_.size() >= kKeptTexts)
        texts_.clear();
    const QFontMetricsF metrics(font);
    const QString elided = QFontMetrics(font).elidedText(text, Qt::ElideRight, width);
    LaidText laid{QStaticText(elided), metrics.horizontalAdvance(elided), metrics.height()};
    laid.text.setTextFormat(Qt::PlainText);
    laid.text.prepare(QTransform(), font);
    return texts_.emplace(std::move(key), std::move(laid)).first->second;
}

// Placed as drawText() with the cell's alignment places it, to the fraction of a pixel.
void PaintHookDelegate::drawText(QPainter* painter, const QRect& cell, int column, const QColor& fore,
                                 const QString& text, const QFont& font) const {
    const QRect area = textRect(cell, column);
    const LaidText& laid = laidText(text, font, area.width());
    const qreal x = centred_(column) ? area.x() + (area.width() - laid.width) / 2 : area.x();
    setPenColour(painter, fore);
    if (painter->font() != font)
        painter->setFont(font);
    painter->drawStaticText(QPointF(x, area.y() + (area.height() - laid.height) / 2), laid.text);
}

// One-pixel lines as filled rectangles: the row's bottom line, column lines when asked.
void PaintHookDelegate::drawDividers(QPainter* painter, const std::vector<QRect>& cells) const {
    const QRect& first = cells.front();
    painter->fillRect(QRect(first.left(), first.bottom(), cells.back().right() - first.left() + 1, 1),
                      kDividerColour);
    if (columnDividers_)
        for (const QRect& cell : cells)
            painter->fillRect(QRect(cell.right(), cell.top(), 1, cell.height()), kDividerColour);
}

void PaintHookDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const {
    if (spans_ && paintSpan(painter, option, index))
        return;
    const bool selected = showSelection_ && (option.state & QStyle::State_Selected);
    const ShownCell cell = shownCell(index);
    const auto [back, fore] = cellColours(cell, option.palette, selected);
    painter->fillRect(option.rect, back);
    // Most day cells hold no text: they are spared the font and the text layout.
    if (!cell.text.isEmpty())
        drawText(painter, option.rect, index.column() + 1, fore, cell.text, cellFont(cell, option));
    drawDividers(painter, {option.rect});
    if (selected)
        drawCurrentFrame(painter, option.rect, option.palette.color(QPalette::Highlight));
}

const PaintHookDelegate::SpanLook& PaintHookDelegate::spanLook(const CellSpan& span,
                                                               const QStyleOptionViewItem& option,
                                                               const QModelIndex& index) const {
    const auto found = looks_.find(span.type);
    if (found != looks_.end())
        return found->second;
    const ShownCell cell = shownCell(index);
    const auto [back, fore] = cellColours(cell, option.palette, false);
    return looks_.emplace(span.type, SpanLook{back, fore, cellFont(cell, option), cell.text}).first->second;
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
    const SpanLook& look = spanLook(*span, option, index);
    painter->fillRect(cells.front().united(cells.back()), look.back);
    if (!look.text.isEmpty())
        for (std::size_t i = 0; i < cells.size(); ++i)
            drawText(painter, cells[i], span->first + int(i), look.fore, look.text, look.font);
    drawDividers(painter, cells);
    // A span painted after the selected cell covers it: its frame comes again.
    const QModelIndex current = view->currentIndex();
    const std::size_t at = std::size_t(current.column() + 1 - span->first);
    if (showSelection_ && current.row() == index.row() && current.column() + 1 >= span->first &&
        at < cells.size() && view->selectionModel()->isSelected(current))
        drawCurrentFrame(painter, cells[at], option.palette.color(QPalette::Highlight));
    return true;
}

FixedColumnsView::FixedColumnsView(QWidget* parent) : QTableView(parent) {
    setHorizontalHeader(new FixedBreadthHeader(Qt::Horizontal, this));
    setVerticalHeader(new FixedBreadthHeader(Qt::Vertical, this));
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
