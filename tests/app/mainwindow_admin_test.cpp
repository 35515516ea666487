#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QtTest>
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <optional>
#include <thread>

#include "app/mainwindow.h"
#include "calendar/calendargrid.h"
#include "dialogs/aboutdialog.h"
#include "dialogs/dialogfixture.h"
#include "dialogs/reorgadialog.h"
#include "gui/application.h"
#include "gui/datasetgrid.h"
#include "gui/messagebox.h"
#include "gui/printer.h"
#include "gui/printpreview.h"
#include "gui/qtext.h"

// The main window's side of the settings, the reorganisation and the about box.
using namespace planorix;
using namespace planorix::testing;

namespace {

// Runs `act` on the modal dialog of type T once it is up.
template <class T>
void whenModal(std::function<void(T*)> act, bool* seen = nullptr) {
    QTimer::singleShot(0, [act, seen] {
        auto* dialog = qobject_cast<T*>(QApplication::activeModalWidget());
        if (seen)
            *seen = dialog != nullptr;
        if (dialog)
            act(dialog);
        else if (QWidget* other = QApplication::activeModalWidget())
            other->close();
    });
}

// A second process that, like instances starting one after another, takes each master table
// exclusively for a moment whenever it can, until it is killed. It writes one byte to `report`
// for each exclusive open it got.
pid_t startExclusiveOpener(const std::vector<std::string>& paths, int report) {
    const pid_t pid = fork();
    if (pid != 0)
        return pid;
    // The parent's open files would hold their locks on in this process; the report stays.
    dup2(report, 3);
    close_range(4, ~0U, 0);
    for (;;) {
        for (const std::string& path : paths) {
            Table t;
            if (t.open(path, OpenMode::Exclusive)) {
                (void)!write(3, "x", 1);
                std::this_thread::sleep_for(std::chrono::milliseconds(30));
            }
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

// The bytes waiting in a non-blocking pipe, read away.
int drained(int fd) {
    char buffer[256];
    int count = 0;
    for (ssize_t n; (n = read(fd, buffer, sizeof buffer)) > 0;)
        count += int(n);
    return count;
}

}  // namespace

class MainWindowAdminTest : public QObject {
    Q_OBJECT
    std::optional<ScriptedBoxes> boxes;

private slots:
    void init() { boxes.emplace(); }
    void cleanup() { boxes.reset(); }

    void mainWindowOpensTheSettings();
    void readOnlyModeRefusesTheSettings();
    void mainWindowReorganisesAndShowsTheAboutBox();
    void masterSetsStayOpenWhileAnotherInstanceStarts();
    void dialogsOpenCentredOnTheScreen();
    void printPreviewsTheEntryTypesWithTheEdits();
};

void MainWindowAdminTest::mainWindowOpensTheSettings() {
    MasterFolder f({"Lager"}, false);
    TForm1 w(f.app, nullptr, f.root());
    w.show();
    auto* grid = qobject_cast<PaintHookDelegate*>(w.controls().oBrwDaten->itemDelegate());
    QVERIFY(grid);
    bool dividedMeanwhile = false;
    bool seen = false;
    whenModal<TFormSetup>([&](TFormSetup* dlg) {
        dlg->oCbxColDivider->click();
        dividedMeanwhile = grid->columnDividers();
        dlg->oBtnBeenden->click();
    }, &seen);
    w.toolItem(9)->trigger();
    QVERIFY(seen);
    QVERIFY(dividedMeanwhile);
    QVERIFY(f.app.lUseColDevider);
    QCOMPARE(f.app.oIni.GetEntry("Allgemein", "UseColDevider", "?"), std::string("1"));
    QCOMPARE(f.app.aAbteilungen, (std::vector<std::string>{"", "Lager"}));
}

void MainWindowAdminTest::readOnlyModeRefusesTheSettings() {
    MasterFolder f({"Lager"}, false);
    f.app.lEingeschraenkt = true;
    TForm1 w(f.app, nullptr, f.root());
    w.show();
    bool seen = true;
    whenModal<TFormSetup>([](TFormSetup* dlg) { dlg->close(); }, &seen);
    w.Einstellen();
    QTest::qWait(20);
    QVERIFY(!seen);
    QCOMPARE(f.ini(), std::string());
}

void MainWindowAdminTest::mainWindowReorganisesAndShowsTheAboutBox() {
    MasterFolder f({"Lager", "Vertrieb"}, false);
    {
        RecordingAlertSink alerts;
        DataSet departments(alerts);
        departments.open(f.m1 + "Abteilungen.dbf");
        QVERIFY(departments.deleteRecord());
    }
    TForm1 w(f.app, nullptr, f.root());
    w.show();
    w.fileItem(8)->trigger();
    QCOMPARE(storedRecords(f.m1 + "Abteilungen.dbf"), 1L);
    QCOMPARE(boxes->shown().back().text, QStringLiteral("Die Daten wurden erfolgreich reorganisiert."));
    QVERIFY(w.oDbfAbteilungen().isOpen());

    QString release;
    whenModal<TFormUeber>([&](TFormUeber* about) {
        release = about->oLabelRelease->text();
        about->closeButton->click();
    });
    w.helpItem(3)->trigger();
    QCOMPARE(release, TFormUeber::releaseText(Application::fileVersion()));
}

void MainWindowAdminTest::masterSetsStayOpenWhileAnotherInstanceStarts() {
    using namespace std::chrono;
    MasterFolder f({"Lager", "Vertrieb"}, false);
    TForm1 w(f.app, nullptr, f.root());
    w.show();
    setLockWait({milliseconds(10), milliseconds(2000)});
    int report[2];
    QVERIFY(pipe2(report, O_NONBLOCK) == 0);
    const pid_t opener = startExclusiveOpener(
        {f.m1 + "Eintraege.dbf", f.m1 + "Abteilungen.dbf", f.m1 + "Betriebsurlaub.dbf"},
        report[1]);
    ::close(report[1]);
    // Four seconds, longer on a loaded machine until the other process got its turn.
    const auto start = steady_clock::now();
    int runs = 0, closedAfter = 0, taken = 0;
    while (closedAfter == 0 && steady_clock::now() - start < seconds(30) &&
           (steady_clock::now() - start < seconds(4) || taken == 0)) {
        w.Reorganisation(true);
        ++runs;
        for (DataSet* set : {&w.oDbfEintraege(), &w.oDbfAbteilungen(), &w.oDbfBetriebsurlaub()})
            closedAfter += set->isOpen() ? 0 : 1;
        taken += drained(report[0]);
    }
    kill(opener, SIGKILL);
    waitpid(opener, nullptr, 0);
    taken += drained(report[0]);
    ::close(report[0]);
    setLockWait({});
    int alerts = 0;
    for (const BoxRequest& box : boxes->shown())
        alerts += box.kind == BoxKind::Stop ? 1 : 0;
    qInfo("%d reorganisations, %d exclusive opens by the other process, %d alerts, "
          "%d sets left closed",
          runs, taken, alerts, closedAfter);
    QCOMPARE(closedAfter, 0);
    QVERIFY(taken > 0);
    // The lists of the window are whole again.
    QVERIFY(w.oDbfAbteilungen().count() == 2);
    QVERIFY(w.oDbfEintraege().count() > 0);
}

// Centred on the screen, also when the main window lies elsewhere.
void MainWindowAdminTest::dialogsOpenCentredOnTheScreen() {
    MasterFolder f({"Lager"}, false);
    TForm1 w(f.app, nullptr, f.root());
    w.setWindowState(Qt::WindowNoState);
    w.setGeometry(10, 40, 500, 400);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QStringList offCentre;
    const auto measure = [&](QWidget* dialog) {
        const QPoint off =
            dialog->frameGeometry().center() - dialog->screen()->availableGeometry().center();
        if (off.manhattanLength() > 1)
            offCentre << QStringLiteral("%1 %2,%3").arg(dialog->windowTitle()).arg(off.x()).arg(off.y());
    };
    bool seen = false;
    whenModal<TFormSetup>([&](TFormSetup* dlg) {
        measure(dlg);
        dlg->oBtnBeenden->click();
    }, &seen);
    w.toolItem(9)->trigger();
    QVERIFY(seen);
    whenModal<TFormUeber>([&](TFormUeber* about) {
        measure(about);
        about->closeButton->click();
    }, &seen);
    w.helpItem(3)->trigger();
    QVERIFY(seen);
    whenModal<TFormReorga>([&](TFormReorga* reorga) { measure(reorga); }, &seen);
    w.fileItem(8)->trigger();
    QVERIFY(seen);
    QVERIFY2(offCentre.isEmpty(), qPrintable(offCentre.join(QStringLiteral("; "))));
}

void MainWindowAdminTest::printPreviewsTheEntryTypesWithTheEdits() {
    MasterFolder f({"Lager"}, false);
    TForm1 w(f.app, nullptr, f.root());
    w.show();
    QStringList printed;
    Printer::shared().setPreviewHook([&](PrintPreviewWindow& window) {
        for (const auto& page : window.document().pages)
            for (const auto& op : page.ops)
                if (const auto* text = std::get_if<print::TextOp>(&op))
                    printed << toQt(text->text);
        QTimer::singleShot(0, &window, &QDialog::reject);
    });
    whenModal<TFormSetup>([](TFormSetup* dlg) {
        DataSetGrid* grid = dlg->oBrwEintraege;
        grid->setCurrentIndex(grid->model()->index(0, 0));
        dlg->EditDbf(0);
        auto* edit = grid->indexWidget(grid->model()->index(0, 0))->findChild<QLineEdit*>();
        edit->selectAll();
        edit->insert(QStringLiteral("Betriebsferien"));  // still in the editor
        dlg->listItem(8)->trigger();
        dlg->oBtnBeenden->click();
    });
    w.editItem(12)->trigger();
    Printer::shared().setPreviewHook({});
    QVERIFY2(printed.contains(QStringLiteral("Betriebsferien")), qPrintable(printed.join(",")));
    QVERIFY(!printed.contains(QStringLiteral("Urlaub")));
}

QTEST_MAIN(MainWindowAdminTest)
#include "mainwindow_admin_test.moc"
