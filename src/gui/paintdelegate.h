#pragma once

#include <QBrush>
#include <QFont>
#include <QFontMetrics>
#include <QPen>
#include <QStaticText>
#include <QStyledItemDelegate>
#include <QTableView>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <tuple>
#include <vector>

#include "base/celllook.h"

// A delegate that paints a cell's look as its model answers it, and a view that never scrolls
// sideways: the pieces of the calendar grid, the legend and the plan list.
namespace planorix {

// A look as the item roles give it: the text for Qt::DisplayRole, its colours as QColor for
// Qt::ForegroundRole and Qt::BackgroundRole; an unset colour, as any other role, is no value.
QVariant cellLookData(const CellLook& look, int role);
void setCellLookData(const CellLook& look, QModelRoleDataSpan roles);

// Consecutive columns (1-based, `first` to `last`) of a row that show one entry; `type` stands
// for the entry's type, the same for every span of that type in one paint.
struct CellSpan {
    int first = 0;
    int last = 0;
    const void* type = nullptr;
};

// The span of columns around a row's 1-based column that show one entry, if the cell shows one.
using SpanSource = std::function<std::optional<CellSpan>(int row, int column)>;

// Paints a cell's text in the colours and font its model answers (Qt::ForegroundRole,
// Qt::BackgroundRole, Qt::FontRole), else in the list's normal or selection colours and the
// view's font; light-grey row dividers, column dividers when asked. With a span source (in a
// FixedColumnsView), the days of one entry are painted in one go, with
// the brush, pens and font of its type made once per paint.
class PaintHookDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    // `centred` tells by the 1-based column whether its text is centred.
    explicit PaintHookDelegate(std::function<bool(int column)> centred, QObject* parent = nullptr);
    void setColumnDividers(bool on) { columnDividers_ = on; }
    bool columnDividers() const { return columnDividers_; }
    void setShowSelection(bool on) { showSelection_ = on; }
    void setPaintSpans(SpanSource spans) { spans_ = std::move(spans); }
    // Forgets the spans and looks of the previous paint.
    void beginPaint() const;

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;

private:
    struct SpanLook {
        QColor back;
        QColor fore;
        QFont font;
        QString text;
    };
    // A text elided to a width and laid out once, drawn again as it is.
    struct LaidText {
        QStaticText text;
        qreal width = 0;
        qreal height = 0;
    };
    using TextKey = std::tuple<QString, QFont, int>;

    bool paintSpan(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const;
    const SpanLook& spanLook(const CellSpan& span, const QStyleOptionViewItem& option,
                             const QModelIndex& index) const;
    QRect textRect(const QRect& cell, int column) const;
    const LaidText& laidText(const QString& text, const QFont& font, int width) const;
    void drawText(QPainter* painter, const QRect& cell, int column, const QColor& fore, const QString& text,
                  const QFont& font) const;
    void drawDividers(QPainter* painter, const std::vector<QRect>& cells) const;

    std::function<bool(int)> centred_;
    bool columnDividers_ = false;
    bool showSelection_ = true;
    SpanSource spans_;
    mutable std::map<const void*, SpanLook> looks_;
    mutable std::set<std::pair<int, int>> paintedSpans_;  // row, first column
    mutable std::map<TextKey, LaidText> texts_;
};

// A table view without sideways scrolling: the shown columns always start at column 1. Tab and
// Shift+Tab move to the next and previous control.
class FixedColumnsView : public QTableView {
    Q_OBJECT
public:
    explicit FixedColumnsView(QWidget* parent = nullptr);
    // Hides the columns from `count` on, so that neither keys nor clicks select a day column
    // that does not fit the area.
    void setShownColumns(int count);
    void scrollTo(const QModelIndex& index, ScrollHint hint = EnsureVisible) override;

protected:
    void paintEvent(QPaintEvent* event) override;
};

}  // namespace planorix
