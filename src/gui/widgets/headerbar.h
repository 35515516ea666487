#pragma once

#include <QList>
#include <QString>
#include <QWidget>

namespace planorix {

// A row of titled sections laid end to end from a left offset, like the
// sections of a header control, but passive: it ignores the mouse. Used for
// the month and calendar-week bars above the day columns; items may reach past
// either edge, where they are cut off.
class HeaderBar : public QWidget {
    Q_OBJECT
public:
    struct Item {
        QString title;
        int width = 0;  // pixels
    };

    static constexpr int kHeight = 18;

    explicit HeaderBar(QWidget* parent = nullptr);

    void clear();
    void addItem(const QString& title, int width);
    const QList<Item>& items() const { return items_; }

    // x of the first item's left edge, in this widget's pixels.
    void setOffset(int px);
    int offset() const { return offset_; }

    QSize sizeHint() const override;
    // Where the item's title is drawn: within the part of the item that the bar shows, so that
    // an item cut off at either edge still shows its title from its first visible pixel.
    QRect titleRect(int index) const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QList<Item> items_;
    int offset_ = 0;
};

}  // namespace planorix
