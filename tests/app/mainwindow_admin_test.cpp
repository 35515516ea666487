/*
 * Drives the main window TForm1 over a MasterFolder fixture and checks the settings dialog,
 * read-only mode, the reorganisation, the about box, dialog centring and the print preview. A
 * fresh ScriptedBoxes is made before each test and dropped after it, and the reorganisation test
 * reads the message boxes it recorded. Because a modal dialog blocks inside trigger(), whenModal
 * queues a zero-delay timer before the action fires. The dialog's own event loop then runs that
 * timer while the dialog is the active modal widget, so the handler can inspect or operate it and
 * then close it.
 */
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QtTest>

#include <optional>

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
    // If some other modal widget is up, it is closed so the test cannot hang, and seen is set to
    // false.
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

}  // namespace

class MainWindowAdminTest : public QObject {
    Q_OBJECT
    std::optional<ScriptedBoxes> boxes;

private slots:
    // Each test gets a new ScriptedBoxes, so shown() holds only that test's message boxes.
    void init() { boxes.emplace(); }
    void cleanup() { boxes.reset(); }

    void mainWindowOpensTheSettings();
    void readOnlyModeRefusesTheSettings();
    void mainWindowReorganisesAndShowsTheAboutBox();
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
    whenModal<TFormSetup>(
        [&](TFormSetup* dlg) {
            dlg->oCbxColDivider->click();
            // The flag is read while the dialog is still open, so the check shows that clicking
            // the box changes the grid at once.
            dividedMeanwhile = grid->columnDividers();
            dlg->oBtnBeenden->click();
        },
        &seen);
    w.action(ActionName::ToolEinstellen)->trigger();
    QVERIFY(seen);
    QVERIFY(dividedMeanwhile);
    // After the dialog closes, the flag is set, the ini entry holds "1" and the department list
    // begins with an empty entry.
    QVERIFY(f.app.lUseColDevider);
    QCOMPARE(f.app.oIni.GetEntry("Allgemein", "UseColDevider", "?"), std::string("1"));
    QCOMPARE(f.app.aAbteilungen, (std::vector<std::string>{"", "Lager"}));
}

void MainWindowAdminTest::readOnlyModeRefusesTheSettings() {
    MasterFolder f({"Lager"}, false);
    f.app.lEingeschraenkt = true;
    TForm1 w(f.app, nullptr, f.root());
    w.show();
    // seen starts as true, so it can become false only if the timer ran and found no TFormSetup.
    bool seen = true;
    whenModal<TFormSetup>([](TFormSetup* dlg) { dlg->close(); }, &seen);
    w.action(ActionName::Einstellen)->trigger();
    // No modal loop runs when the action is refused, so this wait gives the queued timer a chance
    // to fire.
    QTest::qWait(20);
    QVERIFY(!seen);
    // An empty ini shows that nothing was written.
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
    w.action(ActionName::DateiReorganisieren)->trigger();
    QCOMPARE(storedRecords(f.m1 + "Abteilungen.dbf"), 1L);
    QCOMPARE(boxes->shown().back().text, QStringLiteral("Die Daten wurden erfolgreich reorganisiert."));
    // The department table must be open again after the reorganisation.
    QVERIFY(w.session().abteilungen().isOpen());

    QString release;
    whenModal<TFormUeber>([&](TFormUeber* about) {
        release = about->oLabelRelease->text();
        about->closeButton->click();
    });
    w.action(ActionName::Ueber)->trigger();
    QCOMPARE(release, TFormUeber::releaseText(Application::fileVersion()));
}

// Centred on the screen, also when the main window lies elsewhere.
void MainWindowAdminTest::dialogsOpenCentredOnTheScreen() {
    MasterFolder f({"Lager"}, false);
    TForm1 w(f.app, nullptr, f.root());
    // A normal-state window at the top left has a centre far from the screen's centre, so a dialog
    // centred on the window would fail this check.
    w.setWindowState(Qt::WindowNoState);
    w.setGeometry(10, 40, 500, 400);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QStringList offCentre;
    const auto measure = [&](QWidget* dialog) {
        const QPoint off = dialog->frameGeometry().center() - dialog->screen()->availableGeometry().center();
        // A Manhattan offset of up to 1 pixel is tolerated to allow for rounding.
        if (off.manhattanLength() > 1)
            offCentre << QStringLiteral("%1 %2,%3").arg(dialog->windowTitle()).arg(off.x()).arg(off.y());
    };
    bool seen = false;
    whenModal<TFormSetup>(
        [&](TFormSetup* dlg) {
            measure(dlg);
            dlg->oBtnBeenden->click();
        },
        &seen);
    w.action(ActionName::ToolEinstellen)->trigger();
    QVERIFY(seen);
    whenModal<TFormUeber>(
        [&](TFormUeber* about) {
            measure(about);
            about->closeButton->click();
        },
        &seen);
    w.action(ActionName::Ueber)->trigger();
    QVERIFY(seen);
    // seen is reused, which works because each handler overwrites it.
    whenModal<TFormReorga>([&](TFormReorga* reorga) { measure(reorga); }, &seen);
    w.action(ActionName::DateiReorganisieren)->trigger();
    QVERIFY(seen);
    QVERIFY2(offCentre.isEmpty(), qPrintable(offCentre.join(QStringLiteral("; "))));
}

void MainWindowAdminTest::printPreviewsTheEntryTypesWithTheEdits() {
    MasterFolder f({"Lager"}, false);
    TForm1 w(f.app, nullptr, f.root());
    w.show();
    QStringList printed;
    // The hook collects the text operations of every page, then rejects the preview on the next
    // event loop turn so that the preview's modal loop ends.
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
        // The new text is typed into the editor but not committed; the test expects listItem(8) to
        // reach the print preview while this edit is still pending.
        edit->insert(QStringLiteral("Betriebsferien"));  // still in the editor
        dlg->listItem(8)->trigger();
        dlg->oBtnBeenden->click();
    });
    w.action(ActionName::Einstellen)->trigger();
    // The hook is cleared so that it no longer refers to the local printed list.
    Printer::shared().setPreviewHook({});
    QVERIFY2(printed.contains(QStringLiteral("Betriebsferien")), qPrintable(printed.join(",")));
    // The old value must be absent, which proves that the pending edit replaced it rather than
    // being printed alongside it.
    QVERIFY(!printed.contains(QStringLiteral("Urlaub")));
}

QTEST_MAIN(MainWindowAdminTest)
#include "mainwindow_admin_test.moc"
