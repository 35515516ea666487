/*
 * Shows a one-line plain-text notice and, when a new notice appears, sends Qt accessibility
 * ObjectShow and Alert events for it, then calls the process-wide watcher if one is set. A factory
 * installed on first construction gives each NoticeLabel an AlertMessage interface, named by its
 * text unless an accessible name is set.
 */
#include "gui/widgets/noticelabel.h"

#include <QAccessibleWidget>
#include <utility>

namespace planorix {
namespace {

class NoticeAccessible : public QAccessibleWidget {
public:
    explicit NoticeAccessible(QLabel* label) : QAccessibleWidget(label, QAccessible::AlertMessage) {}

    QString text(QAccessible::Text t) const override {
        const auto* label = static_cast<const QLabel*>(widget());
        if (t == QAccessible::Name && label->accessibleName().isEmpty())
            return label->text();
        return QAccessibleWidget::text(t);
    }
};

NoticeWatcher& noticeWatcher() {
    static NoticeWatcher watcher;
    return watcher;
}

QAccessibleInterface* noticeAccessible(const QString&, QObject* object) {
    auto* label = qobject_cast<NoticeLabel*>(object);
    return label ? new NoticeAccessible(label) : nullptr;
}

}  // namespace

NoticeWatcher setNoticeWatcher(NoticeWatcher watcher) {
    return std::exchange(noticeWatcher(), std::move(watcher));
}

NoticeLabel::NoticeLabel(QWidget* parent) : QLabel(parent) {
    // The static's initializer runs once per process, so the factory is installed once however
    // many labels are made.
    static const bool installed = (QAccessible::installFactory(noticeAccessible), true);
    (void)installed;
    setTextFormat(Qt::PlainText);
}

void NoticeLabel::showNotice(const QString& text) {
    // Repeating the text while it is shown sends nothing, but repeating it after it was hidden
    // announces it again. An empty text only hides the line.
    const bool news = !text.isEmpty() && (text != this->text() || isHidden());
    setText(text);
    setVisible(!text.isEmpty());
    if (!news)
        return;
    // Shown again, so that a reader that speaks alerts as they appear hears the new text too.
    QAccessibleEvent shown(this, QAccessible::ObjectShow);
    QAccessible::updateAccessibility(&shown);
    QAccessibleEvent alert(this, QAccessible::Alert);
    QAccessible::updateAccessibility(&alert);
    if (noticeWatcher())
        noticeWatcher()(*this);
}

}  // namespace planorix
