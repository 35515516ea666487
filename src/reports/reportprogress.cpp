/*
 * Shows page progress while a report is laid out. ReportProgressSession creates its window lazily
 * on the first update. At that moment it disables the calling window and remembers whether the
 * caller was enabled. finish, which the destructor also runs, deletes the window and restores that
 * enabled state. The window's update refreshes the page label only when the page changes, pumps
 * the event queue so a click on Abbrechen can arrive, and returns false once cancel was clicked.
 */
#include "reports/reportprogress.h"

#include <QCoreApplication>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "gui/qtext.h"
#include "settings/appdata.h"

namespace planorix {

ReportProgressWindow::ReportProgressWindow(const QString& jobName, QWidget* parent)
    : QDialog(parent), page_(new QLabel(this)), cancel_(new QPushButton("Abbrechen", this)) {
    setWindowTitle(toQt(kAppTitle));
    auto* layout = new QVBoxLayout(this);
    auto* job = new QLabel(jobName, this);
    layout->addWidget(job);
    layout->addWidget(page_);
    layout->addWidget(cancel_, 0, Qt::AlignCenter);
    cancel_->setAutoDefault(false);
    connect(cancel_, &QPushButton::clicked, this, [this] { cancelled_ = true; });
    setMinimumWidth(280);
    // shown_ starts at 0, so this first call always sets the label to page 1.
    update(1);
}

bool ReportProgressWindow::update(int page) {
    if (page != shown_) {
        shown_ = page;
        page_->setText(QString("Seite: %1").arg(page));
    }
    // Without this, a click on Abbrechen would not be handled until the layout finished.
    QCoreApplication::processEvents();
    return !cancelled_;
}

ReportProgressSession::ReportProgressSession(QWidget* caller, QString jobName)
    : caller_(caller), jobName_(std::move(jobName)) {}

void ReportProgressSession::finish() {
    // A second call, or a call with no update before it, does nothing.
    if (!window_)
        return;
    delete window_;
    window_ = nullptr;
    // caller_ is a QPointer, so a caller that was deleted in the meantime is skipped.
    if (caller_)
        caller_->setEnabled(callerWasEnabled_);
}

bool ReportProgressSession::update(int page) {
    if (!window_) {
        if (caller_) {
            callerWasEnabled_ = caller_->isEnabled();
            caller_->setEnabled(false);
        }
        // A window of its own, so that disabling the caller leaves its button usable, and
        // modal, so that the modal caller does not block it.
        window_ = new ReportProgressWindow(jobName_);
        window_->setWindowModality(Qt::ApplicationModal);
        window_->show();
    }
    return window_->update(page);
}

}  // namespace planorix
