#pragma once

#include <QAbstractTableModel>
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

#include "plan/calendarview.h"
#include "plan/planrows.h"
#include "plan/rows.h"
#include "gui/paintdelegate.h"

// The Qt models of the calendar grid and the legend list, over the very row lists the window
// holds.
namespace planorix {

// What shades an empty day cell beyond its row's federal state; read as each cell is painted.
struct DayShading {
    HolidayTest isHoliday;
    std::function<ShadingColours()> colours;
    const std::vector<Period>* betriebsurlaub = nullptr;  // kept alive by the caller
    std::function<Date()> today = [] { return Date::today(); };
};

// The calendar grid's rows: column k shows slot k of the row, in the look the cell rules give
// (Qt::DisplayRole the shown text, Qt::ForegroundRole and Qt::BackgroundRole its colours).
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
    // The titles of the day columns from the first on, "" for those after them; the header
    // hears of the changed ones at once.
    void setDayTitles(const std::vector<std::string>& titles);
    QString title(int column) const { return titles_.value(column - 1); }
    // The day of the first day column.
    void setFirstDay(Date first) { first_ = first; }
    void setShading(DayShading shading) { shading_ = std::move(shading); }
    // The look of a row's 1-based column: a day cell's entry or shading, a name cell's grey
    // for inactive employees.
    CellLook look(int index, int column) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    void multiData(const QModelIndex& index, QModelRoleDataSpan roleDataSpan) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    ShownRows rows_;
    QStringList titles_;
    Date first_;
    DayShading shading_;
};

// The legend rows: abbreviation and text.
class LegendModel : public QAbstractTableModel {
    Q_OBJECT
public:
    using QAbstractTableModel::QAbstractTableModel;
    void setRows(std::vector<LegendRow> rows);
    const std::vector<LegendRow>& rows() const { return rows_; }
    // The look of a row's 1-based column: the colour column in the type's colours.
    CellLook look(int index, int column) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    void multiData(const QModelIndex& index, QModelRoleDataSpan roleDataSpan) const override;

private:
    std::vector<LegendRow> rows_;
};

}  // namespace planorix
