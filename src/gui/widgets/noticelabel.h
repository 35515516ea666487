#pragma once

#include <QLabel>

namespace planorix {

// A notice line that a screen reader announces: it is an alert to assistive technology, and
// each notice that appears or changes while shown is sent as an alert, which a label in
// view alone would not be.
class NoticeLabel : public QLabel {
    Q_OBJECT
public:
    explicit NoticeLabel(QWidget* parent = nullptr);

    // Shows the text, or hides the line when the text is empty.
    void showNotice(const QString& text);
};

}  // namespace planorix
