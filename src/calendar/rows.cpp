/*
 * Maps the negative slot numbers onto the named tail members of a GridRow, and reads its grid
 * cells with a bounds check. Out-of-range slots throw; out-of-range columns give "".
 */
#include "calendar/rows.h"

#include <stdexcept>

namespace planorix {

const std::string& tailText(const GridRow& row, int pos) {
    switch (pos) {
    case -16: return row.vorname;
    case -15: return row.nachname;
    case -14: return row.personalnr;
    case -13: return row.abteilung;
    case -12: return row.bundesland;
    default: throw std::out_of_range("no text slot " + std::to_string(pos) + " in a grid row");
    }
}

bool tailFlag(const GridRow& row, int pos) {
    if (pos >= -11 && pos <= -5)
        return row.works[static_cast<std::size_t>(pos + 11)];
    if (pos == -4)
        return row.inaktiv;
    throw std::out_of_range("no logical slot " + std::to_string(pos) + " in a grid row");
}

std::string gridCellText(const GridRow& row, std::size_t column) {
    // A column past the row's cells gives an empty text instead of throwing.
    return column < row.cells.size() ? row.cells[column] : std::string();
}

std::size_t gridColumnCount(const GridRow& row) { return row.cells.size(); }

}  // namespace planorix
