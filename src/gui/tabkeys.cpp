/*
 * Lets the keyboard leave item views with Tab. tabLeavesAtEnds keeps the view's own Tab navigation
 * but adds a filter that calls focusNextControl at the first or last cell, or whenever Ctrl is
 * held. focusNextControl sends a synthetic Tab press with the view's Tab navigation turned off, so
 * the key moves on through the window's focus chain. The file-wide flag sendingTab marks that
 * synthetic key, so every filter lets it through.
 */
#include "gui/tabkeys.h"

#include <QAbstractItemView>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QToolBar>
#include <QToolButton>

namespace planorix {
namespace {

bool sendingTab = false;  // the Tab that focusNextControl sends passes every filter

class TabAtEndsFilter : public QObject {
public:
    explicit TabAtEndsFilter(QAbstractItemView* view) : QObject(view), view_(view) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (sendingTab || watched != view_ || event->type() != QEvent::KeyPress)
            return false;
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() != Qt::Key_Tab && key->key() != Qt::Key_Backtab)
            return false;
        // Backtab, and Tab together with Shift, both count as moving backward.
        const bool forward = key->key() == Qt::Key_Tab && !(key->modifiers() & Qt::ShiftModifier);
        // Ctrl leaves from any cell. A plain Tab leaves only at the end in its direction;
        // otherwise it falls through to the view's own move to the next cell.
        if ((key->modifiers() & Qt::ControlModifier) || atEnd(forward)) {
            focusNextControl(view_, forward);
            return true;
        }
        return false;
    }

private:
    bool atEnd(bool forward) const {
        const QAbstractItemModel* model = view_->model();
        const QModelIndex current = view_->currentIndex();
        // A view without a model or a current cell counts as being at its end, so Tab leaves it at
        // once.
        if (!model || !current.isValid())
            return true;
        // The forward end is the bottom-right cell and the backward end the top-left. For example,
        // with 3 rows and 4 columns, Tab leaves from row 2, column 3.
        if (forward)
            return current.row() == model->rowCount() - 1 && current.column() == model->columnCount() - 1;
        return current.row() == 0 && current.column() == 0;
    }

    QAbstractItemView* view_;
};

}  // namespace

void tabLeavesView(QAbstractItemView* view) { view->setTabKeyNavigation(false); }

void tabLeavesAtEnds(QAbstractItemView* view) {
    view->setTabKeyNavigation(true);
    view->installEventFilter(new TabAtEndsFilter(view));
}

void focusNextControl(QWidget* from, bool forward) {
    // A plain Tab to a view that does not take it goes up to the window's focus chain.
    if (sendingTab)
        return;
    // A call made while the synthetic Tab is being delivered returns at once, so it cannot send
    // another.
    auto* view = qobject_cast<QAbstractItemView*>(from);
    const bool takesTab = view && view->tabKeyNavigation();
    // With Tab navigation off, the view passes the key on instead of moving to the next cell. The
    // previous setting is restored after the event.
    if (view)
        view->setTabKeyNavigation(false);
    sendingTab = true;
    QKeyEvent tab(QEvent::KeyPress, forward ? Qt::Key_Tab : Qt::Key_Backtab,
                  forward ? Qt::NoModifier : Qt::ShiftModifier);
    // sendEvent delivers the event synchronously, so the flag is set only while this key is being
    // handled.
    QCoreApplication::sendEvent(from, &tab);
    sendingTab = false;
    if (view)
        view->setTabKeyNavigation(takesTab);
}

void buttonsTakeFocus(QToolBar* bar) {
    // TabFocus puts each tool button into the tab order without letting it take the focus on a
    // click.
    for (QAction* action : bar->actions())
        if (auto* button = qobject_cast<QToolButton*>(bar->widgetForAction(action)))
            button->setFocusPolicy(Qt::TabFocus);
}

}  // namespace planorix
