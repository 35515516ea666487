#include "plan/plansession.h"

#include <utility>

#include "base/files.h"
#include "settings/appdata.h"

namespace planorix {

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
        if (readOnly && !findFileCaseInsensitive(m1 + name))
            continue;
        set->open(m1 + name);
    }
}

const std::optional<PlanFiles>& PlanSession::resolve(const std::string& planFolder, std::string_view name) {
    const bool absolute = !planFolder.empty() && planFolder.front() == '/';
    folder_ = absolute ? planFolder : programFolder_ + planFolder;
    files_ = planFiles(folder_, name);
    return files_;
}

void PlanSession::close() {
    rows_.clear();
    plan_.close();
    files_.reset();
}

void PlanSession::readRows(const DayRange& range, const RowOptions& options, bool step) {
    const std::string table = files_ ? files_->table : std::string();
    if (step && rows_.refill(plan_, table, eintraege_, holidays_, range, options))
        return;
    rows_.clear();
    plan_.close();
    if (table.empty() || !plan_.open(table))
        return;  // the data set has alerted; no rows
    if (const Result status = rows_.read(plan_, table, eintraege_, holidays_, range, options); !status)
        alerts_.alertFailure(status);
}

bool PlanSession::filesOpen() { return !plan_.table().replacedOnDisk() || plan_.reopen(); }

}  // namespace planorix
