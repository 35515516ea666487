#pragma once

class QWidget;

// Where top-level windows go on their screen: within its available area, that is without the
// desktop's panels and task bars.
namespace planorix {

// Centres the window (its frame, once the window system has given it one) on the available
// area of its screen. A window with a layout first takes the layout's minimum size, so that it
// does not grow off centre when it is shown.
void centreOnScreen(QWidget& window);
// Centres the window as centreOnScreen does each time it is shown, when the window system
// has made it and knows its frame.
void centreWhenShown(QWidget& window);

// Shrinks the window until its frame fits the available area of its screen and moves it in
// where it sticks out; a window that fits stays where it is.
void fitIntoScreen(QWidget& window);

}  // namespace planorix
