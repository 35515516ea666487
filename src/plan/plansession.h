#pragma once

#include <optional>
#include <string>

#include "dbf/dataset.h"
#include "ini/inifile.h"
#include "plan/daytests.h"
#include "plan/planrows.h"
#include "plan/wholeread.h"
#include "store/planfiles.h"

// The plan a window works on, and the tables beside it, for the whole run.
namespace planorix {

// The master tables beneath the program folder, the open plan's data set with its files
// resolved once when the plan opens, and the rows read from it. Failures of the tables go to
// the alert sink the session was made with.
class PlanSession {
public:
    // `programFolder` ends with "/".
    PlanSession(AlertSink& alerts, std::string programFolder);
    PlanSession(const PlanSession&) = delete;
    PlanSession& operator=(const PlanSession&) = delete;

    // Opens the master tables of the folder "m1". Read-only mode cannot make the tables a
    // folder as delivered lacks: they count as empty.
    void openMasterTables(bool readOnly);

    // Makes `name` the session's plan, its files in the plan folder `planFolder` (relative to
    // the program folder unless absolute). Nothing when the name is no
    // plan name. The plan open so far stays open until the next readRows opens this one.
    const std::optional<PlanFiles>& resolve(const std::string& planFolder, std::string_view name);
    // No plan: the data set closed, no rows, no files, no plan INI.
    void close();
    const std::optional<PlanFiles>& files() const { return files_; }
    const std::string& folder() const { return folder_; }  // the plan folder resolve found
    // The resolved plan's plan INI, opened when the plan opens (after its structure upgrade);
    // none while no plan is open.
    TIni& openPlanIni();
    TIni* planIni() { return planIni_ ? &*planIni_ : nullptr; }

    // The rows for the range: a step refills the rows read last when the plan's files are as
    // that read left them; otherwise the table is opened afresh and read. Open and read
    // failures have been alerted.
    void readRows(const DayRange& range, const RowOptions& options, bool step);
    // Puts the data set on files that another writer put in place of the plan's; false when
    // they cannot be opened (alerted).
    bool filesOpen();
    // What a report is printed from: the rows for the range and options read afresh in one
    // read that the files did not change during (readWhole), or the failure to show instead.
    WholeRead readWhole(const DayRange& range, const RowOptions& options);
    // The sheet of the employee that `shown` (a row of the grid) shows, from such a read: the
    // failure when the plan was refused, or when the read no longer holds that employee in
    // that record (changed meanwhile).
    Result readSheet(const GridRow& shown, const DayRange& range, const RowOptions& options,
                     EmployeeSheet& sheet);

    DataSet& plan() { return plan_; }
    DataSet& eintraege() { return eintraege_; }
    DataSet& abteilungen() { return abteilungen_; }
    DataSet& betriebsurlaub() { return betriebsurlaub_; }
    DataSet& feiertage() { return feiertage_; }
    HolidayCalendar& holidays() { return holidays_; }
    PlanRows& rows() { return rows_; }
    const PlanRows& rows() const { return rows_; }
    const std::string& programFolder() const { return programFolder_; }

private:
    // Opens the plan and reads its rows; false when a failure was alerted.
    bool openAndRead(const std::string& table, const DayRange& range, const RowOptions& options);

    AlertSink& alerts_;
    std::string programFolder_;
    DataSet plan_, eintraege_, abteilungen_, betriebsurlaub_, feiertage_;
    HolidayCalendar holidays_;
    PlanRows rows_;
    std::string folder_;
    std::optional<PlanFiles> files_;
    std::optional<TIni> planIni_;
};

}  // namespace planorix
