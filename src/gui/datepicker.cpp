#include "gui/datepicker.h"

#include <QCoreApplication>
#include <QDateEdit>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QStyle>
#include <QStyleOptionComboBox>

namespace planorix {
namespace {

// Opens the calendar as a click on the picker's arrow does: Qt offers no other way in, and
// this one sets the calendar to the picker's date and takes the chosen day back.
void openCalendar(QDateEdit* picker) {
    QStyleOptionComboBox option;
    option.initFrom(picker);
    option.editable = true;
    option.subControls = QStyle::SC_All;
    const QPoint arrow = picker->style()
                             ->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxArrow, picker)
                             .center();
    QMouseEvent press(QEvent::MouseButtonPress, arrow, picker->mapToGlobal(arrow), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(picker, &press);
}

// F4 and Alt+Down open the calendar, as in a desktop date picker. Alt+Up, which closes it
// there, does nothing: a spin box would take both arrows as steps and change the date.
class CalendarKeys : public QObject {
public:
    explicit CalendarKeys(QDateEdit* picker) : QObject(picker), picker_(picker) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched != picker_ || event->type() != QEvent::KeyPress)
            return false;
        const auto* key = static_cast<QKeyEvent*>(event);
        const Qt::KeyboardModifiers modifiers = key->modifiers() & ~Qt::KeypadModifier;
        const bool f4 = key->key() == Qt::Key_F4 && modifiers == Qt::NoModifier;
        const bool altArrow =
            (key->key() == Qt::Key_Down || key->key() == Qt::Key_Up) && modifiers == Qt::AltModifier;
        if (!f4 && !altArrow)
            return false;
        if (key->key() != Qt::Key_Up && !picker_->isReadOnly())
            openCalendar(picker_);
        return true;
    }

private:
    QDateEdit* picker_;
};

}  // namespace

QDateEdit* newDatePicker(QWidget* parent) {
    auto* picker = new QDateEdit(parent);
    picker->setDateRange(QDate(100, 1, 1), QDate(9999, 12, 31));
    picker->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    picker->setCalendarPopup(true);
    picker->installEventFilter(new CalendarKeys(picker));
    return picker;
}

}  // namespace planorix
