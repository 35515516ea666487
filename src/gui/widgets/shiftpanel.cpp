/*
 * Implements a side panel that a click on its caption bar toggles between an open width and a
 * narrow closed strip. setOpen is the one place the state changes: it updates the caption's look,
 * the fixed width, the body's visibility and the child geometry. It then lays out the parent
 * before emitting toggled(). layoutChildren, run from the constructor, setBody, setOpen and
 * resizeEvent, gives the caption the whole panel when closed and a top strip above the body when
 * open.
 */
#include "gui/widgets/shiftpanel.h"

#include <QLayout>
#include <QMouseEvent>
#include <QPainter>
#include <algorithm>
#include <functional>

#include "gui/widgets/style.h"

namespace planorix {

// The caption bar: horizontal on top while open, a vertical strip when closed.
class ShiftPanelCaption : public QWidget {
public:
    ShiftPanelCaption(const QString& text, QWidget* parent) : QWidget(parent), text_(text) {
        applyTitleStyle(*this);
        setCursor(Qt::PointingHandCursor);
    }

    QString text() const { return text_; }
    void setOpenLook(bool open) {
        open_ = open;
        update();
    }
    std::function<void()> onClick;

protected:
    void mouseReleaseEvent(QMouseEvent* event) override {
        // Fires only if the release is still inside the bar, so dragging off before releasing
        // cancels the click.
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && onClick)
            onClick();
    }

    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(rect(), palette().color(QPalette::Button));
        p.setRenderHint(QPainter::Antialiasing);
        drawArrow(p);
        p.setPen(palette().color(QPalette::WindowText));
        const int s = ShiftPanel::kCaptionHeight;
        if (open_) {
            // The text stops one caption height short of the right edge, which holds the arrow; at
            // the open width of 160 the text box is 160 - 22 - 6 = 132 pixels wide.
            p.drawText(QRect(6, 0, width() - s - 6, s), Qt::AlignLeft | Qt::AlignVCenter, text_);
        } else {
            // Reads top to bottom beneath the arrow.
            p.translate(s, s);
            // With the origin at (s, s) and turned 90 degrees, x runs down the strip, and the text
            // box spans the full 22-pixel closed width below the arrow square.
            p.rotate(90);
            p.drawText(QRect(0, 0, height() - s, s), Qt::AlignLeft | Qt::AlignVCenter, text_);
        }
    }

private:
    // Points the way the panel moves on a click: right to collapse, left to open.
    void drawArrow(QPainter& p) {
        const int s = ShiftPanel::kCaptionHeight;
        // The arrow is centred in the rightmost caption-sized square when open and in the top
        // square when closed, at (11, 11) for s = 22.
        const QPointF c(open_ ? width() - s / 2.0 : s / 2.0, s / 2.0);
        const qreal d = open_ ? 3 : -3;
        const QPointF tri[] = {c + QPointF(-d, -4), c + QPointF(d, 0), c + QPointF(-d, 4)};
        p.setPen(Qt::NoPen);
        p.setBrush(palette().color(QPalette::WindowText));
        p.drawPolygon(tri, 3);
    }

    QString text_;
    bool open_ = true;
};

ShiftPanel::ShiftPanel(const QString& caption, QWidget* parent)
    : QWidget(parent), captionBar_(new ShiftPanelCaption(caption, this)) {
    captionBar_->onClick = [this] { toggle(); };
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    setFixedWidth(kOpenWidth);
    layoutChildren();
}

QString ShiftPanel::caption() const { return captionBar_->text(); }

void ShiftPanel::setBody(QWidget* body) {
    delete body_;
    body_ = body;
    if (body_) {
        body_->setParent(this);
        body_->setVisible(open_);
    }
    layoutChildren();
}

void ShiftPanel::setOpen(bool open) {
    if (open == open_)
        return;
    open_ = open;
    captionBar_->setOpenLook(open_);
    setFixedWidth(open_ ? kOpenWidth : kClosedWidth);
    if (body_)
        body_->setVisible(open_);
    layoutChildren();
    // Lay out the neighbours now: a handler of toggled() measures their new widths.
    if (parentWidget() && parentWidget()->layout())
        parentWidget()->layout()->activate();
    emit toggled(open_);
}

void ShiftPanel::resizeEvent(QResizeEvent*) { layoutChildren(); }

void ShiftPanel::layoutChildren() {
    if (!open_) {
        captionBar_->setGeometry(0, 0, width(), height());
        return;
    }
    captionBar_->setGeometry(0, 0, width(), kCaptionHeight);
    if (body_)
        body_->setGeometry(0, kCaptionHeight, width(), std::max(0, height() - kCaptionHeight));
}

}  // namespace planorix
