/*
 * Drives the main window's employee dialog end to end. Each test builds a temporary program folder
 * whose plan "Team" holds Meier with a week of vacation, opens the main window on it, and fires a
 * toolbar or menu action. The dialog is modal, so withDialog first queues its work on a zero-delay
 * timer and only then fires the action. The queued work runs inside the dialog's own event loop,
 * finds the dialog as the active modal widget, drives its controls, and clicks oBtnBmp2 if the
 * dialog is still showing so that the action call can return. After that, the test checks the grid
 * state the window kept: aJobDaten, nRowSel and the cell texts.
 */
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPrinter>
#include <QPushButton>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QtTest>

#include "base/kptools.h"
#include "plan/calendarview.h"
#include "calendar/entrydialog.h"
#include "app/mainwindow.h"
#include "plan/memolines.h"
#include "support/calendartables.h"
#include "support/must.h"
#include "dialogs/employeedialog.h"
#include "gui/listgrid.h"
#include "gui/printer.h"
#include "gui/printpreview.h"
#include "gui/qtext.h"

using namespace planorix;
using namespace planorix::testing;

namespace {

// The Monday two weeks after the first shown day: a week that the grid shows whole.
Date shownMonday() { return GETMONDAYOFDATE(Date::today()) + 7; }

// The plan "Team" in a program folder that is the current folder, reopened at start: Meier
// has a vacation entry over a whole week.
AppData teamFolder(const std::string& root) {
    // The INI written below names the plan by the relative path "Dateien\\Team.dbf", so the
    // current folder must be the root before the window opens.
    QDir::setCurrent(QFile::decodeName(root.c_str()));
    writeProgramFolder(root, {{"U", "Urlaub", 255, 65535, true, 8}}, {"Verkauf Nord", "Verkauf"});
    Employee meier("Meier", "Anna", "", "Verkauf", "Bayern");
    // The entry covers all seven days of the shown week. Which of those days show a cell depends
    // on Meier's working days, and workingDaysChangeTheVacationCellsAfterTheRebuild relies on
    // exactly that.
    meier.daten = GetEintraege({{"Urlaub", shownMonday(), shownMonday() + 6}});
    writePlan(root + "Dateien/Team.dbf", {meier});
    AppData app;
    // Meier lives in "Bayern", so a dialog showing "Hessen" proves that a new employee takes this
    // default and not the selected row's state.
    app.cDefaultBundesland = "Hessen";
    app.oIniLocal = TIni(root + "user.ini");
    // The job name and the file name must describe the same plan, because the window reopens it at
    // start from these two keys.
    must(app.oIniLocal.SetEntry("Allgemein", "LastJobName", "Team"), app.oIniLocal.path());
    must(app.oIniLocal.SetEntry("Allgemein", "LastJobFileName", "Dateien\\Team.dbf"), app.oIniLocal.path());
    return app;
}

// Members initialise in declaration order: dir, then root from dir, then app from root. Reordering
// them would build the folder from an empty root.
struct Folder {
    TempDir dir;
    std::string root = dir.path().string() + "/";
    AppData app = teamFolder(root);
};

// Types characters that the test library's key table lacks (umlauts, the euro sign).
void typeText(QWidget* widget, const QString& text) {
    // Each character goes out as a bare KeyPress with key code 0 and the character as the event
    // text, so no key table is consulted. The line edit inserts the text as typed; no release
    // event is sent.
    for (const QChar ch : text) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(ch));
        QApplication::sendEvent(widget, &press);
    }
}

// Works the employee dialog that `trigger` opens.
void withDialog(QAction* trigger, const std::function<void(TFormMitarbeiter&)>& act) {
    // The zero-delay timer fires only once an event loop runs. trigger() below opens the modal
    // dialog and blocks in that dialog's loop, and that is where this lambda runs. If no dialog
    // opens, QVERIFY fails and leaves only the lambda.
    QTimer::singleShot(0, [act] {
        auto* dialog = qobject_cast<TFormMitarbeiter*>(QApplication::activeModalWidget());
        QVERIFY(dialog);
        act(*dialog);
        // A dialog that act already closed, for instance by its take button, is left alone.
        // Otherwise oBtnBmp2 ends it so that trigger() returns.
        if (dialog->isVisible())
            dialog->controls().oBtnBmp2->click();
    });
    trigger->trigger();
}

// Wide enough for three weeks of day columns.
std::unique_ptr<TForm1> open(Folder& f) {
    auto w = std::make_unique<TForm1>(f.app, nullptr, f.root);
    // A maximised window would ignore the resize below, so the state is cleared first.
    w->setWindowState(Qt::WindowNoState);
    w->resize(1400, 700);
    w->show();
    return w;
}

std::string cell(const TForm1& w, std::size_t row, Date day) {
    // Columns 0 and 1 come before the day columns, so a day maps to 2 plus its distance from the
    // first shown day. The first shown day itself lands in column 2, and a day nine days later
    // lands in column 11.
    return gridCellText(w.state().aJobDaten[row], std::size_t(2 + (day - firstShownDay(w.state().dCurDate))));
}

}  // namespace

class MainWindowEmployeeTest : public QObject {
    Q_OBJECT
private slots:
    void aNewEmployeeFromTheToolbarAppearsSelected() {
        Folder f;
        auto window = open(f);
        TForm1& w = *window;
        // Only Meier is in the plan at start.
        QCOMPARE(w.state().aJobDaten.size(), std::size_t(1));
        withDialog(w.action(ActionName::ToolHinzufuegen), [](TFormMitarbeiter& d) {
            QCOMPARE(d.windowTitle(), QStringLiteral("Neuen Mitarbeiter anlegen"));
            // A new employee works indices 0 to 4, Monday to Friday, and has Saturday and Sunday
            // unchecked.
            for (std::size_t i = 0; i < 7; ++i)
                QCOMPARE(d.controls().oCbxTage[i]->isChecked(), i < 5);
            QCOMPARE(d.controls().oCbxBundesland->currentText(), QStringLiteral("Hessen"));
            // The department list starts at its first entry rather than at Meier's department.
            QCOMPARE(d.controls().oCbxAbteilung->currentIndex(), 0);
            // Meier stands selected in the grid; the new employee's grids start empty.
            QCOMPARE(d.controls().oBrwDaten->model()->rowCount(), 0);
            QCOMPARE(d.controls().oBrwUrlaub->model()->rowCount(), 0);
            typeText(d.controls().oEditName, QStringLiteral("Zöller"));
            typeText(d.controls().oEditVorname, QStringLiteral("Jo€☺"));  // no ☺ in Windows-1252
            // The character that Windows-1252 cannot hold is dropped as it is typed; the euro sign
            // stays.
            QCOMPARE(d.controls().oEditVorname->text(), QStringLiteral("Jo€"));
            d.controls().oBtnTake->click();
        });
        // Taking the dialog adds a second grid row.
        QCOMPARE(w.state().aJobDaten.size(), std::size_t(2));
        // nRowSel counts rows from 1, hence the minus one.
        const GridRow& chosen = w.state().aJobDaten[std::size_t(w.state().nRowSel - 1)];
        // The name cell reads "surname, first name" in Windows-1252 bytes, where ö and € each take
        // a single byte.
        QCOMPARE(gridCellText(chosen, 0), std::string("Z\xF6ller, Jo\x80"));
        QCOMPARE(chosen.bundesland, std::string("Hessen"));
        // The default working days reach the grid row: index 4, Friday, is set and index 5,
        // Saturday, is not.
        QVERIFY(chosen.works[4] && !chosen.works[5]);
    }

    void workingDaysChangeTheVacationCellsAfterTheRebuild() {
        Folder f;
        auto window = open(f);
        TForm1& w = *window;
        const Date saturday = shownMonday() + 5;
        // The vacation covers both days, but only the working day shows a cell.
        QVERIFY(!cell(w, 0, shownMonday()).empty());
        QVERIFY(cell(w, 0, saturday).empty());
        withDialog(w.action(ActionName::MitarbeiterBearbeiten), [](TFormMitarbeiter& d) {
            QCOMPARE(d.controls().oCbxAbteilung->currentText(), QStringLiteral("Verkauf"));
            // Each click toggles a box, which swaps the working days: Saturday is switched on and
            // Monday off.
            d.controls().oCbxTage[5]->click();
            d.controls().oCbxTage[0]->click();
            d.controls().oBtnTake->click();
        });
        // After the take, the rebuilt grid fills the new working day and empties the old one.
        QVERIFY(cell(w, 0, shownMonday()).empty());
        QVERIFY(!cell(w, 0, saturday).empty());
    }

    void entriesChangeOnlyThroughTheEntryDialog() {
        Folder f;
        auto window = open(f);
        TForm1& w = *window;
        // This only queues the handler. It must be armed before the click that opens the entry
        // dialog, because that click blocks in the entry dialog's own modal loop.
        const auto inEntryDialog = [](const std::function<void(TFormEintrag&)>& act) {
            QTimer::singleShot(0, [act] {
                auto* entry = qobject_cast<TFormEintrag*>(QApplication::activeModalWidget());
                QVERIFY(entry);
                act(*entry);
            });
        };
        withDialog(w.action(ActionName::MitarbeiterBearbeiten), [&](TFormMitarbeiter& d) {
            inEntryDialog([](TFormEintrag& e) {
                QVERIFY(e.windowTitle().endsWith(QStringLiteral(": Neuer Eintrag")));
                e.controls().oDatePickerVon->setDate(QDate(2020, 5, 4));
                e.controls().oDatePickerBis->setDate(QDate(2020, 5, 8));
                e.controls().oBtnTake->click();
            });
            // oBtnBmp3 opens the entry dialog for a new entry.
            d.controls().oBtnBmp3->click();
            // The entries are the existing vacation plus the one just added.
            QCOMPARE(d.entries().size(), std::size_t(2));
            QCOMPARE(d.entries()[0].from, Date(2020, 5, 4));  // sorted by type, then start
            QCOMPARE(d.nArrayAt(), 1);
            // oBtnBmp5 opens the entry dialog in edit mode. The end date is changed there, and
            // then oBtnBmp2 is clicked instead of the take button.
            inEntryDialog([](TFormEintrag& e) {
                QVERIFY(e.windowTitle().endsWith(QStringLiteral(": Eintrag bearbeiten")));
                e.controls().oDatePickerBis->setDate(QDate(2020, 5, 5));
                e.controls().oBtnBmp2->click();
            });
            d.controls().oBtnBmp5->click();
            QCOMPARE(d.entries()[0].to, Date(2020, 5, 8));  // cancelled on a copy
            d.controls().oBtnTake->click();
        });
        // Both entries reach the main window only through the employee dialog's take button.
        QCOMPARE(w.state().aJobDaten[0].daten.size(), std::size_t(2));
    }

    void printingPreviewsTheSheetOfTheValuesShown() {
        Folder f;
        auto window = open(f);
        TForm1& w = *window;
        // The plan file is snapshotted so the test can show at the end that printing saved
        // nothing.
        const std::string before = readBytes(f.root + "Dateien/Team.dbf");
        std::vector<std::string> texts;
        Printer::shared().qprinter().setOutputFormat(QPrinter::PdfFormat);
        // The hook gathers the texts drawn on the first page, then queues the preview's close so
        // the preview returns.
        Printer::shared().setPreviewHook([&](PrintPreviewWindow& window) {
            for (const auto& op : window.document().pages.at(0).ops)
                if (const auto* text = std::get_if<print::TextOp>(&op))
                    texts.push_back(text->text);
            QTimer::singleShot(0, &window, &QWidget::close);
        });
        withDialog(w.action(ActionName::MitarbeiterBearbeiten), [](TFormMitarbeiter& d) {
            // The inactive flag is changed in the dialog only. The printed title shows that the
            // sheet prints the values on screen, not the stored ones.
            d.controls().oCbxInaktiv->click();
            d.controls().oBtnDrucken->click();
            // Printing leaves the employee dialog open; withDialog then ends it with oBtnBmp2.
            QVERIFY(d.isVisible());
        });
        // The hook captures texts by reference, so it is cleared before that vector goes out of
        // scope.
        Printer::shared().setPreviewHook({});
        QVERIFY(!texts.empty());
        QCOMPARE(texts.front(), std::string("Meier, Anna - inaktiv"));
        // The file's bytes are unchanged: neither the print nor closing without the take button
        // wrote the plan.
        QVERIFY(readBytes(f.root + "Dateien/Team.dbf") == before);
    }
};

QTEST_MAIN(MainWindowEmployeeTest)
#include "mainwindow_employee_test.moc"
