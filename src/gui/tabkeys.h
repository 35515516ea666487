#pragma once

class QAbstractItemView;
class QToolBar;
class QWidget;

// Tab in lists and grids. A Qt table view takes Tab for moving from cell to cell and wraps
// around at its end, so the keyboard alone can never leave it.
namespace planorix {

// Tab and Shift+Tab move the focus to the next and previous control; the arrows move inside.
void tabLeavesView(QAbstractItemView* view);

// Tab and Shift+Tab move from cell to cell, but past the last cell (before the first) they move
// to the next (previous) control; Ctrl+Tab and Ctrl+Shift+Tab move there from any cell.
void tabLeavesAtEnds(QAbstractItemView* view);

// Moves the focus from the widget to the next or previous control of its window, also out of a
// view that takes Tab itself.
void focusNextControl(QWidget* from, bool forward);

// A tool bar's buttons take the focus in tab order (Space runs the one in focus); Qt leaves
// them to the mouse.
void buttonsTakeFocus(QToolBar* bar);

}  // namespace planorix
