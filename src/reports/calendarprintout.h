#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "plan/calendarview.h"
#include "plan/rows.h"
#include "print/printjob.h"
#include "reports/evaluationsettings.h"

namespace planorix {

// The department choice of the evaluation dialog: every row, or the rows whose department
// stands for a selected entry of the department list.
struct DepartmentFilter {
    bool all = true;
    std::vector<std::string> entries;  // the list's texts in its order
    std::vector<bool> selected;  // one flag per entry
};

// The list entry a department stands for: the first equal one (trimmed, a-z case ignored),
// else the first that begins with it (case distinguished); -1 when none.
int departmentEntry(std::string_view department, const std::vector<std::string>& entries);
bool departmentPasses(const DepartmentFilter& filter, std::string_view department);

struct CalendarPrintInput {
    const std::vector<GridRow>* rows = nullptr;  // evaluation rows of the period
    EvaluationSettings settings;  // period, geometry, font, head and line flags
    bool printColumns = true;  // the name and department columns
    std::string title1;  // the grid's first and second column captions
    std::string title2;
    DepartmentFilter filter;
    ShadingColours colors;  // of empty day cells, as on the screen
    std::vector<Period> betriebsurlaub;
    Date today;
    std::function<bool(Date, std::string_view)> isHoliday;  // public holiday of a state
};

// Draws the calendar of the period on a begun document, blocks one below the other, with
// page breaks; the caller ends the document.
void layoutCalendar(print::PrintJob& job, const CalendarPrintInput& in);

}  // namespace planorix
