/*
 * Holds a plan's data sets and the master tables beside it, and brings the calendar's rows in
 * through PlanRows. resolve sets the plan's files, and openPlanIni and readRows rely on it having
 * found them. readRows tries a refill for a navigation step first, then full reads that are
 * repeated while the files change under them. readWhole and readSheet read the table afresh, apart
 * from the kept rows.
 */
#include "plan/plansession.h"

#include <utility>

#include "base/files.h"
#include "dbf/filestamp.h"
#include "plan/gridedit.h"
#include "settings/appdata.h"

namespace planorix {

namespace {

// Reads after the box of a failed one, while the files changed meanwhile.
constexpr int kReadsAfterBox = 2;

// The stamps of the table and memo file, found case-insensitively, or an empty pair without files;
// readRows compares them from before and after a read to tell a torn read from damage.
std::pair<std::optional<FileStamp>, std::optional<FileStamp>> filesSeen(
    const std::optional<PlanFiles>& files) {
    if (!files)
        return {};
    const auto seen = [](const std::string& path) {
        return statFile(findFileCaseInsensitive(path).value_or(path));
    };
    return {seen(files->table), seen(files->memo)};
}

}  // namespace

PlanSession::PlanSession(AlertSink& alerts, std::string programFolder)
    : alerts_(alerts),
      programFolder_(std::move(programFolder)),
      plan_(alerts),
      eintraege_(alerts),
      abteilungen_(alerts),
      betriebsurlaub_(alerts),
      feiertage_(alerts),
      holidays_(feiertage_, AppData::aBundeslaender) {}

void PlanSession::openMasterTables(bool readOnly) {
    const std::string m1 = programFolder_ + "m1/";
    const std::pair<DataSet*, const char*> tables[] = {{&eintraege_, "Eintraege.dbf"},
                                                       {&abteilungen_, "Abteilungen.dbf"},
                                                       {&betriebsurlaub_, "Betriebsurlaub.dbf"},
                                                       {&feiertage_, "Feiertage.dbf"}};
    for (const auto& [set, name] : tables) {
        // When read-only, a table not found under m1/ is skipped; otherwise every table is opened.
        if (readOnly && !findFileCaseInsensitive(m1 + name))
            continue;
        set->open(m1 + name);
    }
}

const std::optional<PlanFiles>& PlanSession::resolve(const std::string& planFolder, std::string_view name) {
    // A folder starting with '/' is taken as it is; any other, such as "plans/", is taken under
    // the program folder.
    const bool absolute = !planFolder.empty() && planFolder.front() == '/';
    folder_ = absolute ? planFolder : programFolder_ + planFolder;
    files_ = planFiles(folder_, name);
    return files_;
}

void PlanSession::close() {
    rows_.clear();
    plan_.close();
    files_.reset();
    planIni_.reset();
}

TIni& PlanSession::openPlanIni() {
    // files_ must be set by resolve first; it is dereferenced unchecked.
    const std::string& ini = files_->ini;
    return planIni_.emplace(findFileCaseInsensitive(ini).value_or(ini));
}

void PlanSession::readRows(const DayRange& range, const RowOptions& options, bool step) {
    const std::string table = files_ ? files_->table : std::string();
    if (step && rows_.refill(plan_, table, eintraege_, holidays_, range, options))
        return;
    // A failure met while another writer changed the files (a copy over the plan) is read
    // again once its box is closed, rather than leave the grid empty; files that did not
    // change are damaged, and that is told once.
    for (int read = 0; read <= kReadsAfterBox; ++read) {
        const auto before = filesSeen(files_);
        // Ends on success or on unchanged stamps, so at most three reads (0, 1, 2) run, and damage
        // in files that did not change is alerted only once.
        if (openAndRead(table, range, options) || filesSeen(files_) == before)
            return;
    }
}

bool PlanSession::openAndRead(const std::string& table, const DayRange& range, const RowOptions& options) {
    rows_.clear();
    plan_.close();
    // With no table there is nothing to read, which counts as success and ends the loop in
    // readRows.
    if (table.empty())
        return true;
    if (!plan_.open(table))
        return false;  // the data set has alerted; no rows
    const Result status = rows_.read(plan_, table, eintraege_, holidays_, range, options);
    if (!status)
        alerts_.alertFailure(status);
    return status.isOk();
}

WholeRead PlanSession::readWhole(const DayRange& range, const RowOptions& options) {
    if (!files_)
        return {};
    return planorix::readWhole(files_->table, eintraege_, holidays_, range, options);
}

Result PlanSession::readSheet(const GridRow& shown, const DayRange& range, const RowOptions& options,
                              EmployeeSheet& sheet) {
    const WholeRead read = readWhole(range, options);
    if (!read.status)
        return read.status;
    const EmployeeIdentity who = identityOf(shown);
    // The record number alone is not enough: the identity must match too, else the plan is taken
    // as changing.
    for (const GridRow& row : read.rows)
        if (row.recno == shown.recno && identityOf(row) == who) {
            sheet = employeeSheetOf(row);
            return Result::ok();
        }
    return planChanging(files_->table);
}

// True while the table is still the file on disk, else whether reopening it worked.
bool PlanSession::filesOpen() { return !plan_.table().replacedOnDisk() || plan_.reopen(); }

}  // namespace planorix
