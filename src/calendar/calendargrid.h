#pragma once

#include <QAbstractTableModel>
#include <QStringList>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QBrush>
#include <QFont>
#include <QPen>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <vector>

#include "calendar/calendarview.h"
#include "calendar/rows.h"

// The Qt pieces of the calendar grid and the legend list: models over the very row lists the
// window holds, a delegate that paints what a paint handler decides, and a view that never
// scrolls sideways.
namespace planorix {

// Paint handler: the look of the cell at (0-based row, 1-based column).
using CellPainter = std::function<CellLook(int row, int column)>;

// Consecutive day columns (1-based, `first` to `last`) of a row that show one entry; `type`
// stands for the entry's type, the same for every span of that type in one build.
struct CellSpan {
    int first = 0;
    int last = 0;
    const void* type = nullptr;
};

// The calendar grid's rows: column k shows slot k of the row.
class CalendarGridModel : public QAbstractTableModel {
    Q_OBJECT
public:
    static constexpr int kColumns = kNameColumns + kDayColumns;

    explicit CalendarGridModel(QObject* parent = nullptr);

    // Shows the very list given (no copy); the caller keeps it alive.
    void setRows(const std::vector<GridRow>* rows);
    const GridRow* row(int index) const;
    // The text of a row's 1-based column; "" outside the rows and slots.
    std::string cellText(int index, int column) const;
    // The span of days around a row's 1-based column that show one entry, if the cell shows one.
    std::optional<CellSpan> span(int index, int column) const;
    // 1-based column; day columns take "\r\n" titles.
    void setTitle(int column, const std::string& title);
    QString title(int column) const { return titles_.value(column - 1); }
    // The day of the first day column, for the cells' accessible names.
    void setFirstDay(Date first) { first_ = first; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    const std::vector<GridRow>* rows_ = nullptr;
    QStringList titles_;
    Date first_;
};

// The legend rows: abbreviation and text.
class LegendModel : public QAbstractTableModel {
    Q_OBJECT
public:
    using QAbstractTableModel::QAbstractTableModel;
    void setRows(std::vector<LegendRow> rows);
    const std::vector<LegendRow>& rows() const { return rows_; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

private:
    std::vector<LegendRow> rows_;
};

// Paints a cell in the colours a paint handler gives, on the list's normal or selection
// colours; light-grey row dividers, column dividers when asked. With spans on (over a
// CalendarGridModel in a FixedColumnsView), the days of one entry are painted in one go, with
// the brush, pens and font of its type made once per paint.
class PaintHookDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    // `centred` tells by the 1-based column whether its text is centred.
    PaintHookDelegate(CellPainter painter, std::function<bool(int column)> centred,
                      QObject* parent = nullptr);
    void setColumnDividers(bool on) { columnDividers_ = on; }
    bool columnDividers() const { return columnDividers_; }
    void setShowSelection(bool on) { showSelection_ = on; }
    void setPaintSpans(bool on) { paintSpans_ = on; }
    // Forgets the spans and looks of the previous paint.
    void beginPaint() const;

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;

private:
    struct SpanLook {
        QBrush back;
        QPen fore;
        QFont font;
        QString text;
        QString elided;
        int elidedWidth = -1;
    };

    bool paintSpan(QPainter* painter, const QStyleOptionViewItem& option,
                   const QModelIndex& index) const;
    SpanLook& spanLook(const CellSpan& span, const QStyleOptionViewItem& option,
                       const QModelIndex& index) const;
    QRect textRect(const QRect& cell, int column) const;

    CellPainter painter_;
    std::function<bool(int)> centred_;
    bool columnDividers_ = false;
    bool showSelection_ = true;
    bool paintSpans_ = false;
    mutable std::map<const void*, SpanLook> looks_;
    mutable std::set<std::pair<int, int>> paintedSpans_;  // row, first column
};

// A table view without sideways scrolling: the shown columns always start at column 1.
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
