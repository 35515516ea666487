#pragma once

#include <QLabel>
#include <functional>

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

// Sees each notice as it goes out to assistive technology (which Qt sends only while a screen
// reader listens); returns the previous watcher.
using NoticeWatcher = std::function<void(NoticeLabel& notice)>;
NoticeWatcher setNoticeWatcher(NoticeWatcher watcher);

}  // namespace planorix
