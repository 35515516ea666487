#pragma once

#include <QApplication>
#include <QDialog>
#include <QTimer>
#include <functional>

namespace planorix::testing {

// Answers the next modal dialog of type T once it is up (it may open from a queued call).
template <class T>
void whenModal(std::function<void(T&)> act, bool* seen) {
    *seen = false;
    auto* poll = new QTimer;
    poll->setInterval(5);
    QObject::connect(poll, &QTimer::timeout, [poll, act, seen, tries = 0]() mutable {
        if (auto* dialog = qobject_cast<T*>(QApplication::activeModalWidget())) {
            poll->deleteLater();
            poll->stop();
            *seen = true;
            act(*dialog);
            if (dialog->isVisible())  // a failed check inside `act` must not leave it open
                static_cast<QDialog*>(dialog)->done(0);  // public in QDialog, if not in T
        } else if (++tries > 1000) {
            poll->deleteLater();
            poll->stop();
        }
    });
    poll->start();
}

}  // namespace planorix::testing
