#pragma once

#include <QString>
#include <QWidget>

namespace planorix {

class ShiftPanelCaption;

// A side panel that collapses to its caption bar: 160 pixels wide when open,
// 22 when closed. A click on the caption bar toggles it. The body widget is
// shown below the caption while open and hidden while closed.
class ShiftPanel : public QWidget {
    Q_OBJECT
public:
    static constexpr int kOpenWidth = 160;
    static constexpr int kClosedWidth = 22;
    static constexpr int kCaptionHeight = 22;

    explicit ShiftPanel(const QString& caption, QWidget* parent = nullptr);

    // Takes ownership; replaces (and deletes) a previous body.
    void setBody(QWidget* body);
    QWidget* body() const { return body_; }

    QString caption() const;
    bool isOpen() const { return open_; }

public slots:
    // Emits toggled() only when the state changes, after the parent's layout
    // has given the neighbours their new widths.
    void setOpen(bool open);
    void toggle() { setOpen(!open_); }

signals:
    void toggled(bool open);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void layoutChildren();

    ShiftPanelCaption* captionBar_;
    QWidget* body_ = nullptr;
    bool open_ = true;
};

}  // namespace planorix
