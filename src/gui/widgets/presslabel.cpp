/*
 * Makes a QLabel work as a button or link. Clicks, keys and the accessibility press action all end
 * in press(), which runs the callback given at construction. A factory installed on first
 * construction reports the label as a Link or Button by its role. It names the label by its text
 * when no accessible name is set, and lists the press action before the inherited ones. QLabel
 * draws no focus cue, so paintEvent adds the style's focus rectangle while the label has focus.
 */
#include "gui/widgets/presslabel.h"

#include <QAccessibleWidget>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QStyleOptionFocusRect>
#include <QStylePainter>

#include "gui/enterfilter.h"

namespace planorix {
namespace {

class PressLabelAccessible : public QAccessibleWidget {
public:
    explicit PressLabelAccessible(PressLabel* label)
        : QAccessibleWidget(
              label, label->role() == PressLabel::Role::Link ? QAccessible::Link : QAccessible::Button) {}

    QString text(QAccessible::Text t) const override {
        const auto* label = static_cast<const PressLabel*>(widget());
        if (t == QAccessible::Name && label->accessibleName().isEmpty())
            return label->text();
        return QAccessibleWidget::text(t);
    }
    QStringList actionNames() const override {
        return QStringList(pressAction()) + QAccessibleWidget::actionNames();
    }
    // Runs press() for the press action; any other action name goes to QAccessibleWidget.
    void doAction(const QString& name) override {
        if (name == pressAction())
            static_cast<PressLabel*>(widget())->press();
        else
            QAccessibleWidget::doAction(name);
    }
};

QAccessibleInterface* pressLabelAccessible(const QString&, QObject* object) {
    auto* label = qobject_cast<PressLabel*>(object);
    return label ? new PressLabelAccessible(label) : nullptr;
}

}  // namespace

PressLabel::PressLabel(const QString& text, Role role, std::function<void()> onPress, QWidget* parent)
    : QLabel(text, parent), role_(role), onPress_(std::move(onPress)) {
    static const bool installed = (QAccessible::installFactory(pressLabelAccessible), true);
    (void)installed;
    setTextFormat(Qt::PlainText);
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    keepOwnEnter(this);  // Enter presses, as on a button
    if (role == Role::Link) {
        QFont underlined = font();
        underlined.setUnderline(true);
        setFont(underlined);
    }
}

void PressLabel::press() {
    // A label made without a callback does nothing when pressed.
    if (onPress_)
        onPress_();
}

void PressLabel::mousePressEvent(QMouseEvent* event) {
    // Only the left button presses, on button down; the event is not passed on to QLabel.
    if (event->button() == Qt::LeftButton)
        press();
}

void PressLabel::keyPressEvent(QKeyEvent* event) {
    const int key = event->key();
    // Auto-repeats are ignored, so holding the key presses once; all other keys go to QLabel.
    if ((key == Qt::Key_Space || key == Qt::Key_Return || key == Qt::Key_Enter) && !event->isAutoRepeat())
        press();
    else
        QLabel::keyPressEvent(event);
}

void PressLabel::paintEvent(QPaintEvent* event) {
    QLabel::paintEvent(event);
    if (!hasFocus())
        return;
    QStylePainter painter(this);
    QStyleOptionFocusRect focus;
    focus.initFrom(this);
    const int inset = frameShape() == QFrame::NoFrame ? 0 : 3;  // inside a box's frame
    focus.rect = rect().adjusted(inset, inset, -inset, -inset);
    painter.drawPrimitive(QStyle::PE_FrameFocusRect, focus);
}

}  // namespace planorix
