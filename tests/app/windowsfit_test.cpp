/*
 * Opens the main window on a prepared program folder and checks that its dialogs show every
 * control uncut and fit a 1280x800 screen. Each test's init writes a plan named Team with one
 * employee, registers it and starts the main window, and cleanup releases window, folder and
 * scripted boxes in the reverse order. Modal dialogs are inspected through whenModal callbacks,
 * which run once the dialog is up and set a flag the test checks afterwards, so a dialog that
 * never appears fails the test. checkFits does the shared work: it waits until the window is
 * exposed, asks cutOff for clipped parts and compares the frame size with kScreen.
 */
#include <QLayout>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <QtTest>
#include <functional>
#include <optional>

#include "app/accessdialog.h"
#include "calendar/entrydialog.h"
#include "support/programfolder.h"
#include "dialogs/aboutdialog.h"
#include "dialogs/employeedialog.h"
#include "dialogs/newplandialog.h"
#include "dialogs/openplandialog.h"
#include "dialogs/reorgadialog.h"
#include "dialogs/setupdialog.h"
#include "gui/application.h"
#include "gui/messagebox.h"
#include "support/whenmodal.h"
#include "support/windowdialogs.h"
#include "gui/qtext.h"
#include "reports/evaluationdialog.h"
#include "support/cutoff.h"

using namespace planorix;
using namespace planorix::testing;

namespace {

// Limit for every checked window; frameGeometry includes the window frame, so the inner area must
// be smaller still.
const QSize kScreen(1280, 800);

// Nothing cut off, and the window would fit the screen; `name` says which window failed.
void checkFits(QWidget& window, const QString& name) {
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    const QStringList cut = cutOff(&window);
    // The failure message names the window and joins every clipped part that cutOff reports.
    QVERIFY2(cut.isEmpty(), qPrintable(name + QStringLiteral(": ") + cut.join(QStringLiteral("; "))));
    const QSize size = window.frameGeometry().size();
    QVERIFY2(size.width() <= kScreen.width() && size.height() <= kScreen.height(),
             qPrintable(name + QStringLiteral(" %1x%2").arg(size.width()).arg(size.height())));
}

}  // namespace

class WindowsFitTest : public QObject {
    Q_OBJECT
    std::optional<ScriptedBoxes> boxes;
    std::optional<ProgramFolder> f;
    std::unique_ptr<TForm1> w;

private slots:
    void init() {
        boxes.emplace();
        f.emplace();
        f->writePlanNamed("Team", {employee("Meier", "Urlaub|01.02.2027|05.02.2027", "2027|30")});
        f->remember("Team", "Dateien/Team.dbf");
        w = f->start();
    }
    void cleanup() {
        // Window first, then the folder it works in, then the boxes: the reverse of init.
        w.reset();
        f.reset();
        boxes.reset();
    }

    void dialogsOfTheMainWindow() {
        testing::forEachWindowDialog(*w, [](QDialog& d, const QString& name) { checkFits(d, name); });
    }

    // The name fields have room for their 50 characters and widen with the dialog.
    void employeeNameFields() {
        bool seen = false;
        whenModal<TFormMitarbeiter>(
            [](TFormMitarbeiter& d) {
                // Both fields are checked in turn, and the dialog is widened by 200 pixels after
                // each, so the second field is measured in an already widened dialog.
                for (QLineEdit* edit : {d.controls().oEditVorname, d.controls().oEditName}) {
                    QVERIFY(QTest::qWaitForWindowExposed(&d));
                    const int before = edit->width();
                    // A run of maxLength letters n in the field's own font must fit its current
                    // width.
                    QVERIFY(edit->fontMetrics().horizontalAdvance(
                                QString(edit->maxLength(), QLatin1Char('n'))) <= edit->width());
                    d.resize(d.width() + 200, d.height());
                    // Polls while events run, since the layout widens the field only once the
                    // resize has been processed.
                    QTRY_VERIFY(edit->width() > before);
                }
            },
            &seen);
        w->action(ActionName::MitarbeiterBearbeiten)->trigger();
        QVERIFY(seen);
    }

    void everyPageOfTheSettings() {
        bool seen = false;
        whenModal<TFormSetup>(
            [](TFormSetup& d) {
                // Each tab page is made current before the check, so cutOff sees the controls of
                // that page, and a failure names the tab by its text.
                for (int page = 0; page < d.oFolder2->count(); ++page) {
                    d.oFolder2->setCurrentIndex(page);
                    checkFits(d, d.oFolder2->tabText(page));
                }
            },
            &seen);
        w->action(ActionName::Einstellen)->trigger();
        QVERIFY(seen);
    }

    void accessEntryAndReorganisation() {
        AppData app;
        app.cPasswort = "geheim";
        TFormZugang access(app);
        access.show();
        checkFits(access, QStringLiteral("Willkommen!"));

        // A type name of exactly 50 characters that the entry dialog must show without clipping.
        const std::string type = "Weiterbildung Fortbildung Seminar Schulung Kurs Ta";
        AppData types;
        types.aEintraege2 = {"Urlaub"};
        TFormEintrag::Values values;
        values.lDirectNew = true;
        values.aCheckDaten = {{type, Date(2026, 12, 1), Date(2026, 12, 21)}};
        values.dDefaultDate = Date(2026, 12, 14);
        TFormEintrag entry(types, std::move(values));
        entry.show();
        checkFits(entry, QStringLiteral("Eintrag"));

        // The reorganisation dialog is never shown: activating its layout gives the label its
        // size, and each of the two progress texts is then checked with labelCut.
        TFormReorga reorg({});
        reorg.lShowMsg = false;
        reorg.layout()->activate();
        for (const char* text :
             {"Die Datenbanken werden reorganisiert, bitte warten...",
              "Als gel\xF6scht markierten Datens\xE4tze werden endg\xFCltig gel\xF6scht, bitte warten..."}) {
            reorg.oLabelInfo->setText(toQt(text));
            QStringList cut;
            labelCut(reorg.oLabelInfo, cut);
            QVERIFY2(cut.isEmpty(), qPrintable(cut.join(QStringLiteral("; "))));
        }
    }

    // The refusal of a name too long for the file system names it whole, inside the box.
    void refusalOfALongName() {
        // Dropping the scripted boxes lets the real QMessageBox appear, so the nested whenModal
        // can inspect it.
        boxes.reset();  // the real message box
        bool seen = false, boxSeen = false;
        whenModal<TFormDateiNeu>(
            [&](TFormDateiNeu& d) {
                // 240 copies of a single non-ASCII character, a name the file system is expected
                // to refuse.
                d.oEditFileName->setText(QString(240, QChar(0xE4)));
                whenModal<QMessageBox>(
                    [](QMessageBox& box) {
                        // Every U+200B is removed before the search, so only the visible
                        // characters of the 240-character name must appear in one piece.
                        QVERIFY(box.text().remove(QChar(0x200B)).contains(QString(240, QChar(0xE4))));
                        checkFits(box, QStringLiteral("Meldung"));
                        // Every visible child must lie inside the box's own rectangle, and a
                        // failure names the child's class.
                        const QRect inside = box.rect();
                        for (const QWidget* child : box.findChildren<QWidget*>())
                            if (child->isVisibleTo(&box))
                                QVERIFY2(
                                    inside.contains(QRect(child->mapTo(&box, QPoint(0, 0)), child->size())),
                                    child->metaObject()->className());
                    },
                    &boxSeen);
                // Clicking create raises the refusal box, and its callback runs while this
                // dialog's callback is still active.
                d.oBtnErstellen->click();
            },
            &seen);
        w->action(ActionName::DateiNeu)->trigger();
        QVERIFY(seen);
        QVERIFY(boxSeen);
    }
};

int main(int argc, char** argv) {
    Application app(argc, argv);
    WindowsFitTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "windowsfit_test.moc"
