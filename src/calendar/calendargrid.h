#pragma once

#include <QAbstractTableModel>
#include <QStringList>
#include <optional>
#include <vector>

#include "plan/calendarview.h"
#include "plan/planrows.h"
#include "plan/rows.h"
#include "gui/paintdelegate.h"

// The Qt models of the calendar grid and the legend list, over the very row lists the window
// holds.
namespace planorix {

// The calendar grid's rows: column k shows slot k of the row.
class CalendarGridModel : public QAbstractTableModel {
    Q_OBJECT
public:
    static constexpr int kColumns = kNameColumns + kDayColumns;

    explicit CalendarGridModel(QObject* parent = nullptr);

    // Shows the very rows given (no copy); the caller keeps them alive.
    void setRows(ShownRows rows);
    void setRows(const PlanRows* rows) { setRows(rows ? rows->shown() : ShownRows()); }
    const GridRow* row(int index) const;
    // The text of a row's 1-based column; "" outside the rows and slots.
    std::string cellText(int index, int column) const;
    // The span of days around a row's 1-based column that show one entry, if the cell shows one.
    std::optional<CellSpan> entrySpan(int index, int column) const;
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
    ShownRows rows_;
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

}  // namespace planorix
