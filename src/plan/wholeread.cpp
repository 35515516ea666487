/*
 * Produces a report's rows from a private open of the plan table and checks that its files did not
 * change while the read ran. Each try stats the file before opening it, then afterwards compares
 * both the file stamp and the table look. A try counts only when its status succeeded and nothing
 * changed. readWhole makes up to three tries with a pause between them. If any try saw a change it
 * refuses with Busy; otherwise it returns the last try's failure.
 */
#include "plan/wholeread.h"

#include <optional>
#include <utility>

#include "base/files.h"
#include "base/messagetext.h"
#include "dbf/dataset.h"
#include "dbf/enginewaits.h"
#include "dbf/filestamp.h"

namespace planorix {

namespace {

constexpr int kTries = 3;

std::function<void()> gAfterRead;

TableLook lookAt(Table& plan) { return TableLook::take(plan.path(), plan.memoPath()); }

struct Try {
    WholeRead read;
    bool changed = false;  // the files changed during the try
};

// A damaged table's own error comes first, then the first alert the quiet sink caught, then the
// read's status.
Result failureOf(DataSet& plan, const RecordingAlertSink& alerts, const Result& status) {
    if (plan.table().damaged())
        return plan.table().lastError();
    if (!alerts.messages.empty())
        return {Status::IoError, alerts.messages.front()};
    return status;
}

Try readOnce(const std::string& table, DataSet& eintraege, HolidayCalendar& holidays, const DayRange& range,
             const RowOptions& options) {
    RecordingAlertSink quiet;
    DataSet plan(quiet);
    const std::string found = findFileCaseInsensitive(table).value_or(table);
    const std::optional<FileStamp> opened = statFile(found);
    Try t;
    if (!plan.open(found)) {
        t.read.status = failureOf(plan, quiet, {});
        // An open that failed while the file was being replaced counts as a change, so it is
        // retried and may end as Busy.
        t.changed = statFile(found) != opened;
        return t;
    }
    const TableLook before = lookAt(plan.table());
    RowBuild build = ReadDaten(plan, eintraege, holidays, range, options);
    if (gAfterRead)
        gAfterRead();
    t.changed = statFile(found) != opened || !before.sameAs(lookAt(plan.table()));
    t.read.status = failureOf(plan, quiet, build.status);
    // The rows are kept only from a try that both succeeded and saw no change, so a refused try
    // never returns rows.
    if (t.read.status && !t.changed)
        t.read.rows = std::move(build.rows);
    return t;
}

}  // namespace

WholeRead readWhole(const std::string& table, DataSet& eintraege, HolidayCalendar& holidays,
                    const DayRange& range, const RowOptions& options) {
    bool changing = false;
    for (int attempt = 1;; ++attempt) {
        Try t = readOnce(table, eintraege, holidays, range, options);
        if (t.read.status && !t.changed)
            return std::move(t.read);
        changing = changing || t.changed;
        if (attempt == kTries)
            return {{}, changing ? planChanging(table) : t.read.status};
        pauseBeforeTornLook(attempt - 1);
    }
}

Result planChanging(const std::string& table) {
    return {Status::Busy, "Die Plandatei " + quotedPath(table) +
                              " wird gerade von einem anderen Programm ge\xE4ndert. Bitte versuchen Sie es "
                              "gleich noch einmal."};
}

void setWholeReadHook(std::function<void()> hook) { gAfterRead = std::move(hook); }

}  // namespace planorix
