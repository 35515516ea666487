#pragma once

class QDateEdit;
class QWidget;

namespace planorix {

// A date picker "dd.MM.yyyy" with a calendar popup. It spans every date it can show of those a
// Date holds: 01.01.0100 (the earliest a QDateEdit takes) to 31.12.9999, so that a stored
// date comes back from it unchanged. F4 and Alt+Down open the calendar.
QDateEdit* newDatePicker(QWidget* parent = nullptr);

}  // namespace planorix
