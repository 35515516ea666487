/*
 * Presents the window's calendar rows and legend rows to Qt views as two table models. The grid
 * model keeps a view of rows owned elsewhere together with header titles, first day and shading,
 * and works out each cell's look from these when a view asks, so changes to first day or shading
 * show at the next repaint. Public helpers take 1-based columns while Qt indexes are 0-based,
 * hence the shifts at each boundary. data delegates to multiData, which answers several roles with
 * one look computation.
 */
#include "calendar/calendargrid.h"

#include "gui/qtext.h"

namespace planorix {

namespace {

// CR LF becomes LF so "Mo\r\n01" shows as two header lines without a stray CR.
QString headerText(const std::string& title) {
    QString text = toQt(title);
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return text;
}

}  // namespace

// titles_ keeps exactly kColumns entries from here on, which the title setters index into.
CalendarGridModel::CalendarGridModel(QObject* parent) : QAbstractTableModel(parent) {
    for (int i = 0; i < kColumns; ++i)
        titles_.append(QString());
}

// The whole row set changes at once, so views are reset instead of told of single rows.
void CalendarGridModel::setRows(ShownRows rows) {
    beginResetModel();
    rows_ = rows;
    endResetModel();
}

// Every cell query goes through this bounds check; null means the index lies outside the rows.
const GridRow* CalendarGridModel::row(int index) const {
    if (index < 0 || std::size_t(index) >= rows_.size())
        return nullptr;
    return &rows_[std::size_t(index)];
}

std::string CalendarGridModel::cellText(int index, int column) const {
    const GridRow* r = row(index);
    return r && column >= 1 ? gridCellText(*r, std::size_t(column - 1)) : std::string();
}

// column must lie from 1 to kColumns; an unchanged title emits nothing, so repeated calls cause no
// header repaint.
void CalendarGridModel::setTitle(int column, const std::string& title) {
    const QString text = headerText(title);
    if (titles_[column - 1] == text)
        return;
    titles_[column - 1] = text;
    emit headerDataChanged(Qt::Horizontal, column - 1, column - 1);
}

// Tracks the lowest and highest changed day column and emits once for that range: changes at day
// columns 2 and 5 notify 2 to 5.
void CalendarGridModel::setDayTitles(const std::vector<std::string>& titles) {
    int first = kColumns;
    int last = -1;
    for (int k = 0; k < kDayColumns; ++k) {
        const QString text = std::size_t(k) < titles.size() ? headerText(titles[std::size_t(k)]) : QString();
        QString& shown = titles_[kNameColumns + k];
        if (shown == text)
            continue;
        shown = text;
        first = std::min(first, kNameColumns + k);
        last = kNameColumns + k;
    }
    if (last >= 0)
        emit headerDataChanged(Qt::Horizontal, first, last);
}

// A run whose type index lies outside the row's type list counts as no entry.
std::optional<CellSpan> CalendarGridModel::entrySpan(int index, int column) const {
    const GridRow* r = row(index);
    if (!r || column < 1 || !r->types)
        return std::nullopt;
    const DayRun* run = runAtColumn(*r, std::size_t(column - 1));
    if (!run || run->type >= r->types->size())
        return std::nullopt;
    // run->first counts day slots from 0, so first 0 and count 3 give the first three day columns,
    // 1-based like the argument.
    const int first = kNameColumns + 1 + int(run->first);
    return CellSpan{first, first + int(run->count) - 1, &(*r->types)[run->type]};
}

int CalendarGridModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(rows_.size());
}

int CalendarGridModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : kColumns;
}

// Rows outside the list give a default look; name columns get only the inactive grey.
CellLook CalendarGridModel::look(int index, int column) const {
    const GridRow* r = row(index);
    if (!r)
        return {};
    const std::string text = cellText(index, column);
    if (column <= kNameColumns)
        return nameCellLook(text, r->inaktiv);
    // Without a company-holiday list the rules get this empty one, which outlives the call, and
    // default colours without a colour source.
    static const std::vector<Period> none;
    return ganttCellLook(text, columnDate(first_, column), shading_.today(), r->bundesland,
                         shading_.isHoliday, shading_.betriebsurlaub ? *shading_.betriebsurlaub : none,
                         shading_.colours ? shading_.colours() : ShadingColours());
}

QVariant CalendarGridModel::data(const QModelIndex& index, int role) const {
    QModelRoleData data(role);
    multiData(index, data);
    return data.data();
}

// The rules run only if some asked role needs them; rows outside the list clear every role.
void CalendarGridModel::multiData(const QModelIndex& index, QModelRoleDataSpan roleDataSpan) const {
    const GridRow* r = row(index.row());
    const int column = index.column() + 1;
    std::optional<CellLook> shown;  // the cell rules run once for all roles asked
    for (QModelRoleData& data : roleDataSpan) {
        if (!r) {
            data.clearData();
        } else if (data.role() == Qt::AccessibleTextRole) {  // not the stored form "U|0|65535|1"
            data.setData(toQt(cellSpokenName(*r, column, first_)));
        } else {
            if (!shown)
                shown = look(index.row(), column);
            data.setData(cellLookData(*shown, data.role()));
        }
    }
}

// section is 0-based; value() gives an empty string past the list's end.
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

// Column 1 takes the type's colours; any other column shows only the row's text.
CellLook LegendModel::look(int index, int column) const {
    if (index < 0 || std::size_t(index) >= rows_.size())
        return {};
    const LegendRow& r = rows_[std::size_t(index)];
    if (column != 1)
        return {r.text, std::nullopt, std::nullopt};
    return legendCellLook(r);
}

QVariant LegendModel::data(const QModelIndex& index, int role) const {
    QModelRoleData data(role);
    multiData(index, data);
    return data.data();
}

void LegendModel::multiData(const QModelIndex& index, QModelRoleDataSpan roleDataSpan) const {
    const CellLook shown = look(index.row(), index.column() + 1);
    for (QModelRoleData& data : roleDataSpan) {
        // The type's name whole, where the narrow column cuts it.
        const bool whole = data.role() == Qt::ToolTipRole || data.role() == Qt::AccessibleTextRole;
        // index.column() 1 is the text column, whose full text serves tooltips and screen readers.
        if (whole && index.column() == 1)
            data.setData(toQt(shown.text));
        else
            data.setData(cellLookData(shown, data.role()));
    }
}

}  // namespace planorix
