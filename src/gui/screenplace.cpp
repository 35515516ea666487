/*
 * Places top-level windows within the available area of their screen, falling back to the primary
 * screen. centreWhenShown installs an event filter owned by the window that calls centreOnScreen
 * on each show event. fitIntoScreen shrinks the client area and clamps the frame's position so
 * that the frame lies inside the area.
 */
#include "gui/screenplace.h"

#include <QEvent>
#include <QGuiApplication>
#include <QLayout>
#include <QScreen>
#include <QWidget>
#include <algorithm>

namespace planorix {

namespace {

QRect availableArea(const QWidget& window) {
    const QScreen* screen = window.screen() ? window.screen() : QGuiApplication::primaryScreen();
    // With no screen at all the area is empty, and the callers then leave the window where it is.
    return screen ? screen->availableGeometry() : QRect();
}

class CentreOnShow : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show && watched == parent())
            centreOnScreen(*static_cast<QWidget*>(watched));
        // Returns false so that the show event still reaches the window itself.
        return false;
    }
};

}  // namespace

// The filter is parented to the window, so it is deleted together with the window.
void centreWhenShown(QWidget& window) { window.installEventFilter(new CentreOnShow(&window)); }

void centreOnScreen(QWidget& window) {
    if (QLayout* layout = window.layout())
        layout->activate();
    // Grows the window to the minimum size that the layout it has just activated requires.
    window.resize(window.size().expandedTo(window.minimumSize()));
    const QRect area = availableArea(window);
    if (area.isEmpty())
        return;
    QRect frame = window.frameGeometry();
    frame.moveCenter(area.center());
    window.move(frame.topLeft());  // a window's position is that of its frame
}

void fitIntoScreen(QWidget& window) {
    const QRect area = availableArea(window);
    QRect frame = window.frameGeometry();
    if (area.isEmpty() || area.contains(frame))
        return;
    // The frame's margins around the client area are kept when the client is shrunk, so that the
    // whole frame fits the area.
    const QSize margins = frame.size() - window.size();
    const QSize client = window.size().boundedTo(area.size() - margins);
    window.resize(client);
    frame.setSize(client + margins);
    // Moves the frame in from whichever edge it passes. The expression right() + 1 is the first
    // column past the area, because QRect's right() is inclusive.
    frame.moveLeft(std::clamp(frame.left(), area.left(), area.right() + 1 - frame.width()));
    frame.moveTop(std::clamp(frame.top(), area.top(), area.bottom() + 1 - frame.height()));
    window.move(frame.topLeft());
}

}  // namespace planorix
