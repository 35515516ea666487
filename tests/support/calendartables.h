/*
 * Writes plan and master tables through Table for the calendar tests. Every writer goes through
 * writeTable, which creates the file and then handles one record per element. For each record it
 * calls beginAppend, lets a fill callback set the fields, and writes the record. Any failed Result
 * throws through check, so a broken set-up stops the test instead of leaving a partial table.
 * writeProgramFolder combines the master-table writers into the "m1" and "Dateien" layout.
 */
#pragma once

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "plan/rows.h"
#include "dbf/table.h"
#include "store/schemas.h"
#include "support/tempdir.h"

// Small plan and master tables written through the engine, for the calendar tests and benchmarks.
namespace planorix::testing {

struct Employee {
    explicit Employee(std::string nachname = "", std::string vorname = "", std::string personalnr = "",
                      std::string abteilung = "", std::string bundesland = "")
        : nachname(std::move(nachname)),
          vorname(std::move(vorname)),
          personalnr(std::move(personalnr)),
          abteilung(std::move(abteilung)),
          bundesland(std::move(bundesland)) {}
    std::string nachname;
    std::string vorname;
    std::string personalnr;
    std::string abteilung;
    std::string bundesland;
    std::string daten;  // memo DATEN
    std::string urlaub;  // memo URLAUB
    bool inaktiv = false;
    // The index runs Monday to Sunday, matching the days array in writePlan, so the default marks
    // Monday to Friday as working days.
    WorkWeek works = {true, true, true, true, true, false, false};
    bool deleted = false;
};

// A failed Result becomes a std::runtime_error carrying its message, which the test framework
// reports as a failure.
inline void check(const Result& r) {
    if (!r)
        throw std::runtime_error(r.message());
}

// Creates a table and appends one record per element, filled by `fill`.
template <class T, class Fill>
void writeTable(const std::string& path, const std::vector<FieldDef>& fields, const std::vector<T>& records,
                Fill fill) {
    Table table;
    check(table.create(path, fields));
    for (const auto& record : records) {
        table.beginAppend();
        // Fields are set only between beginAppend and writeRecord, so fill must not write records
        // itself.
        fill(table, record);
        check(table.writeRecord());
    }
    // This is reached only when every record was written; a throw from check leaves the loop
    // before it.
    table.close();
}

inline void writePlan(const std::string& path, const std::vector<Employee>& staff) {
    writeTable(path, kPlanLayout, staff, [](Table& t, const Employee& e) {
        t.setString("VORNAME", e.vorname);
        t.setString("NACHNAME", e.nachname);
        t.setString("PERSONALNR", e.personalnr);
        t.setString("ABTEILUNG", e.abteilung);
        t.setString("BUNDESLAND", e.bundesland);
        // Position i pairs with works[i], so for example works[5] sets SAMSTAG.
        const char* days[] = {"MONTAG",  "DIENSTAG", "MITTWOCH", "DONNERSTAG",
                              "FREITAG", "SAMSTAG",  "SONNTAG"};
        for (std::size_t i = 0; i < 7; ++i)
            t.setBool(days[i], e.works[i]);
        t.setBool("INAKTIV", e.inaktiv);
        t.setString("DATEN", e.daten);
        t.setString("URLAUB", e.urlaub);
        t.setDeleted(e.deleted);
    });
}

inline void writeEntryTypes(const std::string& path, const std::vector<EntryType>& types) {
    writeTable(path, kEntryTypeLayout, types, [](Table& t, const EntryType& e) {
        t.setString("TEXT", e.text);
        t.setString("KUERZEL", e.kuerzel);
        // The colours go to setNumber as doubles; the same holds for ZEIT.
        t.setNumber("CLRTEXT", static_cast<double>(e.clrText));
        t.setNumber("CLRPANE", static_cast<double>(e.clrPane));
        t.setBool("URLAUB", e.urlaub);
        t.setNumber("ZEIT", e.zeit);
    });
}

inline void writeDepartments(const std::string& path, const std::vector<std::string>& names) {
    writeTable(path, kDepartmentLayout, names,
               [](Table& t, const std::string& n) { t.setString("TEXT", n); });
}

inline void writePeriods(const std::string& path, const std::vector<Period>& periods) {
    writeTable(path, kCompanyHolidayLayout, periods, [](Table& t, const Period& p) {
        t.setDate("VON", p.von);
        t.setDate("BIS", p.bis);
    });
}

// A holiday table of `records` records; observed(id, k) says whether state k keeps holiday id.
inline void writeHolidays(const std::string& path, int records,
                          const std::function<bool(int, int)>& observed) {
    // The record ids run from 1 to records, so records = 19 writes "Feiertag 1" through "Feiertag
    // 19".
    std::vector<int> ids;
    for (int id = 1; id <= records; ++id)
        ids.push_back(id);
    writeTable(path, kHolidayLayout, ids, [&](Table& t, int id) {
        t.setString("FEIERTAG", "Feiertag " + std::to_string(id));
        // There are sixteen state columns, BLAND1 to BLAND16, and each takes observed(id, k) for
        // that record.
        for (int k = 1; k <= 16; ++k)
            t.setBool("BLAND" + std::to_string(k), observed(id, k));
    });
}

// A program folder beneath `root` (ending in "/"): master tables in "m1" with no company
// holidays and no public holidays, and an empty plan folder "Dateien".
inline void writeProgramFolder(const std::string& root, const std::vector<EntryType>& types,
                               const std::vector<std::string>& departments) {
    std::filesystem::create_directories(root + "m1");
    std::filesystem::create_directories(root + "Dateien");
    writeEntryTypes(root + "m1/Eintraege.dbf", types);
    writeDepartments(root + "m1/Abteilungen.dbf", departments);
    // An empty list gives a table with its fields and no records.
    writePeriods(root + "m1/Betriebsurlaub.dbf", {});
    // All 19 records answer false for every state, so no state keeps any holiday.
    writeHolidays(root + "m1/Feiertage.dbf", 19, [](int, int) { return false; });
}

}  // namespace planorix::testing
