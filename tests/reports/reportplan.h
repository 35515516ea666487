#pragma once

#include <optional>
#include <string>
#include <vector>

#include "support/calendartables.h"
#include "plan/daytests.h"
#include "plan/gridrows.h"
#include "dbf/dataset.h"
#include "settings/appdata.h"

// A small plan for the totals reports: four employees in December 2026, Bayern keeping every
// holiday (24, 25, 26 and 31 December, 1 and 6 January), and entry types with a duplicate text.
namespace planorix::testing {

inline std::string entryLine(const std::string& type, const std::string& from, const std::string& to) {
    return type + "|" + from + "|" + to + "\r\n";
}

inline std::vector<EntryType> reportTypes() {
    return {{"U", "Urlaub", 0, 65535, true, 8},
            {"K", "Krank", 255, 16777215, false, 7.5},
            {"S", "Schulung", 0, 0, false, 0},
            {"X", "Urlaub", 0, 0, true, 4}};
}

inline std::vector<Employee> reportStaff() {
    Employee anna{"Arndt", "Anna", "", "Verkauf", "Bayern"};
    anna.daten = entryLine("Krank", "11.12.2026", "14.12.2026") +  // Friday to Monday
                 entryLine("Urlaub", "11.12.2026", "14.12.2026") +
                 entryLine("Schulung", "10.12.2026", "12.12.2026") +
                 entryLine("Krank", "20.12.2026", "19.12.2026");  // reversed
    anna.urlaub = "2026|30\r\n2027|28\r\n";
    Employee bernd{"Berg", "Bernd", "", "Lager", "Bayern"};
    bernd.daten = entryLine("Urlaub", "21.12.2026", "08.01.2027") +  // across the year end
                  entryLine("Krank", "01.12.2026", "03.12.2026") +
                  entryLine("Krank", "02.12.2026", "04.12.2026") +  // overlapping
                  entryLine("Unbekannt", "01.12.2026", "31.12.2026");
    Employee clara{"Cramer", "Clara", "", "Lager", ""};  // no state: no holidays
    clara.works = {true, false, false, false, false, true, false};
    clara.daten = entryLine("Urlaub", "25.12.2026", "28.12.2026");
    clara.urlaub = "2030|5\r\n";
    Employee dora{"Dietz", "Dora", "", "Verkauf", "Bayern"};
    dora.works = clara.works;
    dora.daten = clara.daten;
    dora.urlaub = "2026|1\r\n";
    return {anna, bernd, clara, dora};
}

// Writes the tables in `dir` and builds the grid rows of the staff through the row build.
class ReportPlan {
public:
    explicit ReportPlan(const std::vector<Employee>& staff = reportStaff(),
                        const std::vector<EntryType>& types = reportTypes()) {
        writeEntryTypes(dir.file("Eintraege.dbf"), types);
        writeHolidays(dir.file("Feiertage.dbf"), 19, [](int, int k) { return k == 2; });
        writePlan(dir.file("plan.dbf"), staff);
        if (!eintraege.open(dir.file("Eintraege.dbf")) || !feiertage.open(dir.file("Feiertage.dbf")) ||
            !plan.open(dir.file("plan.dbf")))
            throw std::runtime_error("report plan tables do not open");
        rows = ReadDaten(plan, eintraege, holidays, {Date(2026, 11, 30), 102, 102}, {}).rows;
    }

    TempDir dir;
    RecordingAlertSink alerts;
    DataSet plan{alerts};
    DataSet eintraege{alerts};
    DataSet feiertage{alerts};
    HolidayCalendar holidays{feiertage, AppData::aBundeslaender};
    std::vector<GridRow> rows;
};

}  // namespace planorix::testing
