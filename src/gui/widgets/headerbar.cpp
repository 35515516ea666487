/*
 * Paints a passive row of titled sections. addItem and clear edit the item list, setOffset shifts
 * all items, and each change schedules a repaint. paintEvent and titleRect both sum the widths
 * from the offset to find an item's left edge, so they agree on where each item lies.
 */
#include "gui/widgets/headerbar.h"

#include <QPainter>
#include <algorithm>

#include "gui/widgets/style.h"

namespace planorix {

namespace {
constexpr int kTextMargin = 4;
}

HeaderBar::HeaderBar(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    setAutoFillBackground(true);
    setFixedHeight(kHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    applyTitleStyle(*this);
}

void HeaderBar::clear() {
    items_.clear();
    update();
}

void HeaderBar::addItem(const QString& title, int width) {
    // A negative width is stored as 0; such an item takes no space and is not painted.
    items_.append({title, std::max(0, width)});
    update();
}

void HeaderBar::setOffset(int px) {
    if (px == offset_)
        return;
    offset_ = px;
    update();
}

QSize HeaderBar::sizeHint() const {
    // The hint is the offset plus all widths, so a negative offset makes it smaller.
    int w = offset_;
    for (const Item& item : items_)
        w += item.width;
    return {w, kHeight};
}

QRect HeaderBar::titleRect(int index) const {
    // Sums the widths of the items before index. The sum is worked out before the range check but
    // is used only for a valid index.
    int x = offset_;
    for (int i = 0; i < index && i < items_.size(); ++i)
        x += items_[i].width;
    if (index < 0 || index >= items_.size())
        return {};
    const QRect item(x, 0, items_[index].width, height());
    // Clipping to the widget before applying the margins keeps the title at the first visible
    // pixel. For example, an offset of -50 with a first item 120 wide spans x -50 to 69; clipping
    // gives 0 to 69, and the margins give 4 to 65.
    return item.intersected(rect()).adjusted(kTextMargin, 0, -kTextMargin, 0);
}

void HeaderBar::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const QColor face = palette().color(QPalette::Button);
    const QColor border = palette().color(QPalette::Mid);
    const QColor text = palette().color(QPalette::WindowText);
    int x = offset_;
    for (int i = 0; i < items_.size(); ++i) {
        const Item& item = items_[i];
        // Items run from left to right, so once one starts past the right edge, none of the rest
        // can be seen.
        if (x >= width())
            break;
        if (item.width > 0) {
            const QRect r(x, 0, item.width, height());
            p.fillRect(r, face);
            p.setPen(border);
            // Each section draws only its right and bottom border lines; the neighbouring
            // section's right line closes the gap on the left.
            p.drawLine(r.topRight(), r.bottomRight());
            p.drawLine(r.bottomLeft(), r.bottomRight());
            // Left-aligned, so that a month cut off at the right still shows its name.
            p.setPen(text);
            p.drawText(titleRect(i), Qt::AlignLeft | Qt::AlignVCenter, item.title);
        }
        x += item.width;
    }
}

}  // namespace planorix
