#pragma once

#include <QDialog>
#include <QPointer>

class QLabel;
class QPushButton;

// The small window beside a report run: the job name, the page in work and "Abbrechen".
namespace planorix {

class ReportProgressWindow : public QDialog {
    Q_OBJECT
public:
    explicit ReportProgressWindow(const QString& jobName, QWidget* parent = nullptr);

    // Shows the page in work and lets pending events run; false once "Abbrechen" was clicked.
    bool update(int page);
    bool cancelled() const { return cancelled_; }
    QPushButton* cancelButton() const { return cancel_; }

private:
    QLabel* page_;
    QPushButton* cancel_;
    int shown_ = 0;
    bool cancelled_ = false;
};

// A report run as the user sees it: the progress window opens at the first line and the
// calling window is disabled until the pages are laid out.
class ReportProgressSession {
public:
    ReportProgressSession(QWidget* caller, QString jobName);
    ~ReportProgressSession() { finish(); }
    ReportProgressSession(const ReportProgressSession&) = delete;
    ReportProgressSession& operator=(const ReportProgressSession&) = delete;

    bool update(int page);
    // Closes the window and enables the caller again, before the pages print or show, so
    // that the preview opens over the caller and not over the progress window.
    void finish();

private:
    QPointer<QWidget> caller_;
    QString jobName_;
    ReportProgressWindow* window_ = nullptr;
    bool callerWasEnabled_ = true;
};

}  // namespace planorix
