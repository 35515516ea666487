// Writes m1/Feiertage.dbf from the readable holiday table feiertage.csv at build time.
#include <array>
#include <fstream>
#include <iostream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "dbf/table.h"
#include "base/holidays.h"
#include "base/kptools.h"
#include "store/enginesetup.h"
#include "store/schemas.h"
#include "base/win1252.h"

namespace {

using namespace planorix;

// The number of BLAND columns; each CSV row therefore has kStates + 1 cells, with the name first.
constexpr int kStates = 16;

struct HolidayRow {
    std::string name;  // Windows-1252
    // Index k stands for column BLAND(k+1).
    std::array<bool, kStates> observed{};
};

// Empty fields between semicolons are kept. A trailing empty field after a final semicolon is not,
// because getline fails at end of input when it has read nothing.
std::vector<std::string> splitCells(const std::string& line) {
    std::vector<std::string> cells;
    std::stringstream in(line);
    for (std::string cell; std::getline(in, cell, ';');)
        cells.push_back(TRM(cell));
    return cells;
}

// Gives FEIERTAG;BLAND1;…;BLAND16.
std::string expectedHeader() {
    std::string header = "FEIERTAG";
    for (int k = 1; k <= kStates; ++k)
        header += ";BLAND" + std::to_string(k);
    return header;
}

// Strict: a wrong row count, a name out of id order or a flag other than "x"/"-" stops the build.
std::vector<HolidayRow> readRows(const std::string& csvName) {
    std::ifstream in(csvName);
    if (!in)
        throw std::runtime_error(csvName + ": cannot be read");
    // The computed holiday list fixes the expected names and their order. The CSV must hold
    // exactly that many rows, each name matching its position.
    const auto& holidays = computeFreeDays(2026);
    std::vector<HolidayRow> rows;
    bool headerSeen = false;
    int lineNo = 0;
    for (std::string line; std::getline(in, line);) {
        ++lineNo;
        const std::string where = csvName + ":" + std::to_string(lineNo) + ": ";
        // Strips a CR so that files with Windows line endings compare equal.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        // Blank lines and # lines are skipped both before and after the header; the first other
        // line must be the header.
        if (isBlank(line) || line[0] == '#')
            continue;
        std::vector<std::string> cells = splitCells(line);
        if (!headerSeen) {
            // The cells are joined again after trimming, so spaces around the separators do not
            // fail the header check.
            std::string header;
            for (const auto& c : cells)
                header += (header.empty() ? "" : ";") + c;
            if (header != expectedHeader())
                throw std::runtime_error(where + "header must be " + expectedHeader());
            headerSeen = true;
            continue;
        }
        if (cells.size() != kStates + 1)
            throw std::runtime_error(where + "17 cells expected");
        if (rows.size() >= holidays.size())
            throw std::runtime_error(where + "more than 19 holidays");
        // The name is converted to Windows-1252 before comparing, because the computed names are
        // in that encoding, as the error message's conversion back shows.
        HolidayRow row{utf8ToWin1252(cells[0]), {}};
        if (row.name != holidays[rows.size()].name)
            throw std::runtime_error(where + "holiday " + std::to_string(rows.size() + 1) + " must be " +
                                     win1252ToUtf8(holidays[rows.size()].name));
        for (int k = 0; k < kStates; ++k) {
            const std::string& flag = cells[static_cast<std::size_t>(k) + 1];
            if (flag != "x" && flag != "-")
                throw std::runtime_error(where + "flag must be x or -");
            row.observed[static_cast<std::size_t>(k)] = flag == "x";
        }
        rows.push_back(row);
    }
    if (rows.size() != holidays.size())
        throw std::runtime_error(csvName + ": 19 holidays expected");
    return rows;
}

}  // namespace

namespace {

// Creates the dbf with kHolidayLayout and appends one record per row, in CSV order. A failed
// create or write throws with the table's message.
void writeTable(const std::vector<HolidayRow>& rows, const std::string& dbfName) {
    Table table;
    auto check = [&](const Result& r) {
        if (!r)
            throw std::runtime_error(r.message());
    };
    check(table.create(dbfName, kHolidayLayout));
    for (const auto& row : rows) {
        table.beginAppend();
        table.setString("FEIERTAG", row.name);
        for (int k = 0; k < kStates; ++k)
            table.setBool("BLAND" + std::to_string(k + 1), row.observed[static_cast<std::size_t>(k)]);
        check(table.writeRecord());
    }
    table.close();
}

}  // namespace

int main(int argc, char** argv) {
    planorix::setUpEngine();
    if (argc != 3) {
        std::cerr << "usage: make_holiday_table feiertage.csv Feiertage.dbf\n";
        return 2;
    }
    try {
        // readRows finishes before the table is created, so a faulty CSV leaves no new dbf behind.
        writeTable(readRows(argv[1]), argv[2]);
    } catch (const std::exception& e) {
        std::cerr << e.what() << '\n';
        return 1;
    }
    return 0;
}
