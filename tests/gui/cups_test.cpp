// Printing through a CUPS spooler of its own to a PDF queue. Skipped with a message where
// the spooler or the PDF backend cannot run.
#include <QDir>
#include <QFile>
#include <QPrinter>
#include <QPrinterInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>
#include <pwd.h>
#include <unistd.h>

#include "gui/messagebox.h"
#include "gui/printer.h"
#include "support/pdfread.h"

using namespace planorix;
using namespace planorix::print;

// One spooler serves all test functions: initTestCase starts it and creates the queue,
// cleanupTestCase stops it. QtTest runs the slots in declaration order, so spoolerDownStopsTheJob,
// which stops the spooler itself, comes last.
class CupsTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void defaultQueueIsTheStartPrinter();
    void printsThroughTheSpooler();
    void spoolerDownStopsTheJob();

private:
    // Runs a program to the end; true only if it exits normally with code 0 within 20 seconds.
    bool run(const QString& program, const QStringList& args);
    void stopSpooler();

    // Root of the spooler's configuration, spool, logs and socket; deleted with the test object.
    QTemporaryDir dir_;
    QProcess cupsd_;
    // The effective user's home folder plus /PDF, where the PDF queue is expected to put each job.
    QString pdfFolder_;
};

namespace {

const QString kQueue = QStringLiteral("PlanorixPDF");
const char* const kPpd = "/usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd";
const char* const kBackend = "/usr/lib/cups/backend/cups-pdf";

// True only if the file opened and all its UTF-8 bytes were written.
bool writeFile(const QString& path, const QString& text) {
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(text.toUtf8()) == text.toUtf8().size();
}

}  // namespace

bool CupsTest::run(const QString& program, const QStringList& args) {
    QProcess p;
    p.start(program, args);
    return p.waitForFinished(20000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

void CupsTest::initTestCase() {
    // With search paths given, findExecutable looks only in those folders, not in PATH.
    const QString cupsd = QStandardPaths::findExecutable("cupsd", {"/usr/sbin", "/sbin"});
    const QString lpadmin = QStandardPaths::findExecutable("lpadmin", {"/usr/sbin", "/usr/bin"});
    if (cupsd.isEmpty() || lpadmin.isEmpty() || !QFile::exists(kPpd) || !QFile::exists(kBackend))
        QSKIP("cups and printer-driver-cups-pdf are not installed");
    // The PDF backend only runs as root, under a spooler started by root.
    if (::geteuid() != 0)
        QSKIP("the PDF queue needs a spooler running as root");

    const QString root = dir_.path();
    for (const char* sub : {"etc/ppd", "spool", "cache", "state", "tmp", "log"})
        QVERIFY(QDir(root).mkpath(sub));
    // Qt's permission flags hold one hex digit each for owner, user, group and other: 0x7777 gives
    // everyone full access to tmp, 0x7755 leaves the root writable only by owner and user.
    QFile::setPermissions(root + "/tmp", QFileDevice::Permissions(0x7777));
    QFile::setPermissions(root, QFileDevice::Permissions(0x7755));
    // Points every folder of the spooler into the temporary root, taking its programs and data
    // from the system install.
    const QString files = QString(
                              "ServerRoot %1/etc\nRequestRoot %1/spool\nCacheDir %1/cache\n"
                              "StateDir %1/state\nTempDir %1/tmp\nErrorLog %1/log/error_log\n"
                              "AccessLog %1/log/access_log\nPageLog %1/log/page_log\n"
                              "ServerBin /usr/lib/cups\nDataDir /usr/share/cups\n"
                              "SystemGroup root\n")
                              .arg(root);
    // The spooler listens only on a socket in the root, without browsing or web interface, and
    // lets any local client do anything.
    const QString conf = QString(
                             "Listen %1/cups.sock\nBrowsing Off\nWebInterface No\n"
                             "DefaultAuthType None\n<Location />\n  Order allow,deny\n"
                             "  Allow all\n</Location>\n<Policy default>\n  <Limit All>\n"
                             "    Order deny,allow\n  </Limit>\n</Policy>\n")
                             .arg(root);
    QVERIFY(writeFile(root + "/etc/cups-files.conf", files));
    QVERIFY(writeFile(root + "/etc/cupsd.conf", conf));

    cupsd_.setProcessChannelMode(QProcess::ForwardedChannels);
    // -f keeps cupsd in the foreground, so cupsd_ holds the spooler's own process and can stop it
    // later.
    cupsd_.start(cupsd, {"-f", "-c", root + "/etc/cupsd.conf", "-s", root + "/etc/cups-files.conf"});
    if (!cupsd_.waitForStarted(5000))
        QSKIP("the CUPS spooler cannot start here");
    // Every CUPS client of this process, Qt's included, talks to this spooler.
    qputenv("CUPS_SERVER", (root + "/cups.sock").toLocal8Bit());
    // Waits up to 10 seconds for the socket, giving up at once if cupsd exits.
    QDeadlineTimer ready(10000);
    while (!QFile::exists(root + "/cups.sock") && !ready.hasExpired() && cupsd_.state() == QProcess::Running)
        QTest::qWait(100);
    if (!QFile::exists(root + "/cups.sock")) {
        stopSpooler();
        QSKIP("the CUPS spooler does not listen here");
    }
    // Creates the queue enabled on the cups-pdf backend with its PPD, then makes it the default,
    // which defaultQueueIsTheStartPrinter relies on.
    QVERIFY(run(lpadmin, {"-p", kQueue, "-E", "-v", "cups-pdf:/", "-P", kPpd}));
    QVERIFY(run(lpadmin, {"-d", kQueue}));
    pdfFolder_ = QString::fromLocal8Bit(::getpwuid(::geteuid())->pw_dir) + "/PDF";
}

void CupsTest::stopSpooler() {
    // Returning early when nothing runs lets spoolerDownStopsTheJob and cleanupTestCase both call
    // this.
    if (cupsd_.state() == QProcess::NotRunning)
        return;
    cupsd_.terminate();
    // A spooler that ignores terminate for 5 seconds is killed.
    if (!cupsd_.waitForFinished(5000))
        cupsd_.kill();
    cupsd_.waitForFinished(2000);
}

void CupsTest::cleanupTestCase() { stopSpooler(); }

void CupsTest::defaultQueueIsTheStartPrinter() {
    QVERIFY(QPrinterInfo::availablePrinterNames().contains(kQueue));
    // A fresh Printer picks the default queue with native output.
    Printer printer;  // as at program start
    QCOMPARE(printer.qprinter().outputFormat(), QPrinter::NativeFormat);
    QCOMPARE(printer.qprinter().printerName(), kQueue);
}

void CupsTest::printsThroughTheSpooler() {
    Printer& printer = Printer::shared();
    printer.qprinter().setPrinterName(kQueue);
    QCOMPARE(printer.qprinter().outputFormat(), QPrinter::NativeFormat);
    // The process id in the title keeps files from other runs from matching.
    const QString title = QString("planorixcups%1").arg(::getpid());
    printer.setTitle(title.toStdString());
    printer.setPreview(false);
    ScriptedBoxes boxes;
    QVERIFY(printer.beginDocument());
    printer.canvas().drawTextAt(200, 150, "Erste Seite");
    printer.canvas().fillRect({200, 400, 600, 800}, 0x000000);
    printer.newPage();
    printer.canvas().drawTextAt(200, 150, "Zweite Seite");
    QVERIFY(printer.endDocument());
    QVERIFY(boxes.shown().empty());

    // The queue writes the job into the user's PDF folder under the job title.
    QString pdf;
    QDeadlineTimer done(60000);
    // The file may appear late or still empty; polls every 200 ms for up to a minute until a
    // non-empty file named after the title shows up.
    while (pdf.isEmpty() && !done.hasExpired()) {
        const QStringList found = QDir(pdfFolder_).entryList({title + "*.pdf"}, QDir::Files);
        if (!found.isEmpty() && QFileInfo(pdfFolder_ + "/" + found[0]).size() > 0)
            pdf = pdfFolder_ + "/" + found[0];
        else
            QTest::qWait(200);
    }
    QVERIFY2(!pdf.isEmpty(), "the PDF queue wrote no file");
    QTest::qWait(500);  // let the backend finish writing
    const QString info = runTool("pdfinfo", {pdf});
    // Two pages show that newPage started a second page.
    QVERIFY2(info.contains(QRegularExpression("Pages:\\s+2\\b")), qPrintable(info));
    const QImage page = pdfPage(pdf);
    QVERIFY(!page.isNull());
    // One point inside the filled rectangle must be dark and one beside it light, so the canvas
    // coordinates reached the page.
    QVERIFY(qGray(page.pixel(400, 600)) < 64);  // the filled box, where the canvas put it
    QVERIFY(qGray(page.pixel(800, 600)) > 192);
    QFile::remove(pdf);
}

void CupsTest::spoolerDownStopsTheJob() {
    stopSpooler();
    Printer& printer = Printer::shared();
    // Printer::shared keeps its state between tests, so queue and preview are set again here.
    printer.qprinter().setPrinterName(kQueue);
    printer.setPreview(false);
    ScriptedBoxes boxes;
    // With no spooler the job cannot begin: beginDocument returns false and the user is told once.
    QVERIFY(!printer.beginDocument());
    QCOMPARE(boxes.shown().size(), std::size_t(1));
    QCOMPARE(boxes.shown()[0].text, QString("Der Ausdruck konnte nicht gestartet werden."));
}

QTEST_MAIN(CupsTest)
#include "cups_test.moc"
