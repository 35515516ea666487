/*
 * Writes small dBase-style tables through Table for the calendar tests: a plan table of employees
 * with day flags and memos, entry types, departments, periods and holidays per state, plus a
 * temporary folder that removes itself. Every writer goes through writeTable, which creates the
 * table from field definitions and, for each record, calls beginAppend, lets a callback set the
 * fields, then writeRecord, and closes at the end. check turns a failed Result into an exception,
 * so a test stops at the first failed write.
 */
#pragma once

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "calendar/rows.h"
#include "dbf/table.h"

// Small plan and master tables written through the engine, for the calendar tests and benchmarks.
namespace planorix::testing {

struct Employee {
    // Every text field defaults to empty. daten, urlaub and the flags are not constructor
    // parameters and are set afterwards.
    explicit Employee(std::string nachname = "", std::string vorname = "",
                      std::string personalnr = "", std::string abteilung = "",
                      std::string bundesland = "")
        : nachname(std::move(nachname)), vorname(std::move(vorname)),
          personalnr(std::move(personalnr)), abteilung(std::move(abteilung)),
          bundesland(std::move(bundesland)) {}
    std::string nachname;
    std::string vorname;
    std::string personalnr;
    std::string abteilung;
    std::string bundesland;
    std::string daten;   // memo DATEN
    std::string urlaub;  // memo URLAUB
    bool inaktiv = false;
    // Indexed Monday first, in the same order as the day fields in writePlan. The default works
    // Monday to Friday.
    WorkWeek works = {true, true, true, true, true, false, false};
    // Passed to setDeleted, so the record is written but marked as deleted.
    bool deleted = false;
};

inline void check(const Result& r) {
    if (!r)
        throw std::runtime_error(r.message());
}

inline std::vector<FieldDef> planFields() {
    // Each definition is a name, a type letter and a width: 'C' for text, 'L' for logical with
    // width 1, 'M' for memo, and 'N' numbers with an optional decimal count, as for ZEIT.
    std::vector<FieldDef> f = {{"VORNAME", 'C', 50}, {"NACHNAME", 'C', 50},
                               {"PERSONALNR", 'C', 20}, {"ABTEILUNG", 'C', 80},
                               {"BUNDESLAND", 'C', 80}};
    // INAKTIV shares the loop because it is a logical field like the seven day flags.
    for (const char* day : {"MONTAG", "DIENSTAG", "MITTWOCH", "DONNERSTAG", "FREITAG",
                            "SAMSTAG", "SONNTAG", "INAKTIV"})
        f.push_back({day, 'L', 1});
    f.push_back({"DATEN", 'M', 10});
    f.push_back({"URLAUB", 'M', 10});
    return f;
}

// Creates a table and appends one record per element, filled by `fill`.
template <class T, class Fill>
void writeTable(const std::string& path, const std::vector<FieldDef>& fields,
                const std::vector<T>& records, Fill fill) {
    Table table;
    check(table.create(path, fields));
    for (const auto& record : records) {
        // beginAppend must come before the field setters. writeRecord then stores the record, and
        // a failed write throws through check.
        table.beginAppend();
        fill(table, record);
        check(table.writeRecord());
    }
    table.close();
}

inline void writePlan(const std::string& path, const std::vector<Employee>& staff) {
    writeTable(path, planFields(), staff, [](Table& t, const Employee& e) {
        t.setString("VORNAME", e.vorname);
        t.setString("NACHNAME", e.nachname);
        t.setString("PERSONALNR", e.personalnr);
        t.setString("ABTEILUNG", e.abteilung);
        t.setString("BUNDESLAND", e.bundesland);
        const char* days[] = {"MONTAG",  "DIENSTAG", "MITTWOCH", "DONNERSTAG",
                              "FREITAG", "SAMSTAG",  "SONNTAG"};
        // works[i] goes to days[i], so index 0 is Monday and index 6 is Sunday.
        for (std::size_t i = 0; i < 7; ++i)
            t.setBool(days[i], e.works[i]);
        t.setBool("INAKTIV", e.inaktiv);
        // Memo fields are written with setString like text fields.
        t.setString("DATEN", e.daten);
        t.setString("URLAUB", e.urlaub);
        t.setDeleted(e.deleted);
    });
}

inline void writeEntryTypes(const std::string& path, const std::vector<EntryType>& types) {
    writeTable(path,
               {{"TEXT", 'C', 50}, {"KUERZEL", 'C', 2}, {"CLRTEXT", 'N', 10},
                {"CLRPANE", 'N', 10}, {"URLAUB", 'L', 1}, {"ZEIT", 'N', 5, 2}},
               types, [](Table& t, const EntryType& e) {
                   t.setString("TEXT", e.text);
                   t.setString("KUERZEL", e.kuerzel);
                   // Colours are stored as numbers in 10-wide numeric fields.
                   t.setNumber("CLRTEXT", static_cast<double>(e.clrText));
                   t.setNumber("CLRPANE", static_cast<double>(e.clrPane));
                   t.setBool("URLAUB", e.urlaub);
                   t.setNumber("ZEIT", e.zeit);
               });
}

inline void writeDepartments(const std::string& path, const std::vector<std::string>& names) {
    writeTable(path, {{"TEXT", 'C', 80}}, names,
               [](Table& t, const std::string& n) { t.setString("TEXT", n); });
}

inline void writePeriods(const std::string& path, const std::vector<Period>& periods) {
    writeTable(path, {{"VON", 'D', 8}, {"BIS", 'D', 8}}, periods, [](Table& t, const Period& p) {
        t.setDate("VON", p.von);
        t.setDate("BIS", p.bis);
    });
}

// A holiday table of `records` records; observed(id, k) says whether state k keeps holiday id.
inline void writeHolidays(const std::string& path, int records,
                          const std::function<bool(int, int)>& observed) {
    std::vector<FieldDef> fields = {{"FEIERTAG", 'C', 30}};
    // Sixteen state columns, BLAND1 to BLAND16, each a logical flag.
    for (int k = 1; k <= 16; ++k)
        fields.push_back({"BLAND" + std::to_string(k), 'L', 1});
    std::vector<int> ids;
    // Ids run from 1 to records, so records of 0 writes an empty table.
    for (int id = 1; id <= records; ++id)
        ids.push_back(id);
    writeTable(path, fields, ids, [&](Table& t, int id) {
        // Records are named "Feiertag 1", "Feiertag 2" and so on, in id order.
        t.setString("FEIERTAG", "Feiertag " + std::to_string(id));
        for (int k = 1; k <= 16; ++k)
            t.setBool("BLAND" + std::to_string(k), observed(id, k));
    });
}

// A temporary folder, removed with the object.
class TempFolder {
public:
    TempFolder() {
        // mkdtemp replaces the trailing XXXXXX in place, so the buffer must be writable, and
        // afterwards pattern holds the path it created.
        std::string pattern = (std::filesystem::temp_directory_path() / "calendar-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr)
            throw std::runtime_error("no temporary folder");
        path_ = pattern;
    }
    ~TempFolder() {
        std::error_code ec;
        // The error_code overload keeps a failed removal from throwing out of the destructor.
        std::filesystem::remove_all(path_, ec);
    }
    // Not copyable, so only one object ever removes the folder.
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    std::string file(const std::string& name) const { return (path_ / name).string(); }

private:
    std::filesystem::path path_;
};

}  // namespace planorix::testing
