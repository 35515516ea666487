#include "gui/datepicker.h"

#include <QDateEdit>

namespace planorix {

QDateEdit* newDatePicker(QWidget* parent) {
    auto* picker = new QDateEdit(parent);
    picker->setDateRange(QDate(100, 1, 1), QDate(9999, 12, 31));
    picker->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    picker->setCalendarPopup(true);
    return picker;
}

}  // namespace planorix
