#pragma once

#include <QPointer>
#include <QWidget>
#include <optional>
#include <string>
#include <vector>

#include "plan/daytests.h"
#include "plan/rows.h"
#include "print/printjob.h"
#include "reports/totals.h"
#include "settings/appdata.h"

// The two totals reports as the evaluation dialog runs them: messages, the progress window,
// the dialog disabled while the pages are laid out, print or a preview beside the dialog.
namespace planorix {

// The evaluation window whose report runs or ran last, null once that window is gone. AppData
// would hold it, but the settings are below the window layer and have no Qt; here a QPointer
// lets it go with its window.
QPointer<QWidget>& oActiveForm();

// Day or hour totals per entry type of the grid rows `aJobDaten` (in their order), inside
// `period` or over all days when it is empty ("gesamter Zeitraum"); the types are app's
// aEintraege. `preview`: the preview opens beside `dialog`, else the job prints. False when it
// stopped with a message ("Es wurden keine Daten gefunden.") or the job did not print.
bool EintragsartenAuswerten(QWidget* dialog, print::PrintJob& printer, bool preview, TotalsChoice choice,
                            const std::optional<Period>& period, ShownRows aJobDaten,
                            const std::string& firstColumnTitle, AppData& app, HolidayCalendar& holidays);

// The vacation accounts of the grid rows over every recorded year; the column captions are the
// grid's first two column titles. False when it stopped with a message.
bool Urlaubskonten(QWidget* dialog, print::PrintJob& printer, bool preview, ShownRows aJobDaten,
                   const std::string& firstColumnTitle, const std::string& secondColumnTitle, AppData& app,
                   HolidayCalendar& holidays);

}  // namespace planorix
