#pragma once

#include <functional>
#include <string>
#include <vector>

#include "plan/rows.h"
#include "print/canvas.h"
#include "print/printjob.h"
#include "store/employeesheet.h"
#include "store/records.h"

// The main window's two printouts, the list of entry types and an employee's data sheet, as
// layouts over the canvas, and the frame that runs them as a print job of their own.
namespace planorix {

inline constexpr const char* kEntryTypeListTitle = "Liste der Eintragsarten";
inline constexpr const char* kEmployeeSheetTitle = "Mitarbeiterdaten";

// "Mo | Di | ..." of the set working days, "" when none is set.
std::string workingDaysText(const WorkWeek& works);

void layoutEntryTypeList(print::Canvas& canvas, const std::vector<EntryType>& types);
void layoutEmployeeSheet(print::Canvas& canvas, const EmployeeSheet& sheet);

// Runs a layout as one portrait job: mode 2 previews, any other mode prints. The job's
// orientation is set back afterwards, also when the layout throws (the document is then
// dropped and the exception passed on). False when the job could not start or print.
bool runPortraitPrintout(print::PrintJob& job, int nMode, const std::string& title,
                         const std::function<void(print::Canvas&)>& layout);

}  // namespace planorix
