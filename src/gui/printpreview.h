#pragma once

#include <QDialog>
#include <QPageSize>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

#include "print/recording.h"

class QLabel;
class QPrinter;
class QPrintPreviewWidget;
class QSpinBox;
class QStatusBar;

// The print preview: the recorded pages of one document, repainted by replaying them, with
// printing, PDF export and sending the PDF by mail.
namespace planorix {

// Where "PDF exportieren" saves; empty when the user cancels. Tests replace the save dialog.
// `suggested` is a path: the file name in the folder of the last export of this run, at first
// in the user's documents folder.
using SaveFileHook = std::function<QString(QWidget* parent, const QString& suggested)>;
SaveFileHook setSaveFileHook(SaveFileHook hook);  // returns the previous hook
// Starts a program with an argument list, no shell; false when it cannot start.
using StartProcessHook = std::function<bool(const QString& program, const QStringList& args)>;
StartProcessHook setStartProcessHook(StartProcessHook hook);
// Removes the PDFs that "Per E-Mail senden" left for the mail program; the program's end does
// it by itself.
void removeMailAttachments();

class PrintPreviewWindow : public QDialog {
    Q_OBJECT
public:
    // `print` puts the document on the chosen printer (and reports a failure itself).
    using PrintFunction = std::function<bool(const print::RecordedDocument&)>;
    PrintPreviewWindow(print::RecordedDocument document, const QPageSize& pageSize, PrintFunction print,
                       QWidget* parent = nullptr);
    ~PrintPreviewWindow() override;

    const print::RecordedDocument& document() const { return document_; }
    QPrintPreviewWidget* previewWidget() const { return preview_; }
    // The status line: what the last command did.
    QStatusBar* statusLine() const { return status_; }
    // How often a page was painted for the view.
    int pagesPainted() const { return pagesPainted_; }

    // The three commands, as their buttons run them.
    bool printDocument();
    bool exportPdf();
    bool sendMail();

private:
    void paintPages(QPrinter* printer);
    void createToolBar();
    void namePageView();
    void showPageNumber();
    QString suggestedFileName() const;

    print::RecordedDocument document_;
    QPageSize pageSize_;
    PrintFunction print_;
    std::unique_ptr<QPrinter> previewPrinter_;
    QPrintPreviewWidget* preview_ = nullptr;
    QSpinBox* pageBox_ = nullptr;
    QLabel* pageCount_ = nullptr;
    QStatusBar* status_ = nullptr;
    int pagesPainted_ = 0;
};

}  // namespace planorix
