/*
 * Runs a newcomer's first session on a freshly installed program folder, then starts the program
 * again on the same folder. The session uses real widgets throughout: the new-plan dialog, the
 * employee dialog, the setup dialog for an entry type, and a mouse drag over three day cells that
 * opens the entry dialog. Each dialog step registers its handler with whenModal before the click
 * that opens it. At the end, an outside Python reader checks the plan table on disk, and no
 * message box may have appeared.
 */
#include <QCalendarWidget>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolBar>
#include <QtTest>
#include <functional>
#include <optional>

#include "app/startup.h"
#include "base/holidays.h"
#include "calendar/calendargrid.h"
#include "plan/calendarview.h"
#include "calendar/entrydialog.h"
#include "app/mainwindow.h"
#include "dialogs/employeedialog.h"
#include "dialogs/newplandialog.h"
#include "dialogs/setupdialog.h"
#include "gui/celleditors.h"
#include "gui/datasetgrid.h"
#include "gui/application.h"
#include "gui/messagebox.h"
#include "support/whenmodal.h"

using namespace planorix;
using namespace planorix::testing;

namespace {

// Types characters that the test library's key table lacks (umlauts).
void typeText(QWidget* widget, const QString& text) {
    // Sends only key presses, with key code 0 and the character as the event text, so the widget
    // inserts the text even where the test library has no key for it.
    for (const QChar ch : text) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(ch));
        QApplication::sendEvent(widget, &press);
    }
}

void clickTool(TForm1& w, const QString& text) {
    // Looks the action up by its visible text and clicks the toolbar's widget for it, as a user
    // would; with no match, the test fails and names the text it asked for.
    for (QAction* action : w.controls().oToolBar1->actions())
        if (action->text() == text) {
            QTest::mouseClick(w.controls().oToolBar1->widgetForAction(action), Qt::LeftButton);
            return;
        }
    QFAIL(qPrintable(QStringLiteral("no tool button ") + text));
}

// Types into the open row edit's cell editor of a master grid.
void typeInto(DataSetGrid* grid, int column, const QString& text) {
    // The editor sits as an index widget in the grid model's edit row, so this works only while a
    // row edit is open, and its inner control must be a line edit.
    auto* editor = qobject_cast<CellEditor*>(
        grid->indexWidget(grid->model()->index(grid->gridModel()->editRow(), column)));
    QVERIFY(editor);
    auto* edit = qobject_cast<QLineEdit*>(editor->control());
    QVERIFY(edit);
    QTest::keyClicks(edit, text);
}

QString shown(TForm1& w, int row, int column) {
    // Display text of a cell in the main window's grid; column 0 holds the employee's name, and
    // the day columns follow the name columns.
    return w.controls().gridModel->index(row, column).data().toString();
}

// Monday to Wednesday of a shown week after the first one without a public holiday anywhere.
Date quietMonday(Date firstShown) {
    // Steps a week at a time, starting one week after the first shown day, so the weekday stays
    // that of firstShown. Each of the three days is checked against the holidays of its own year,
    // which covers a week that spans New Year. If the Tuesday at +7 is a holiday, the week at +14
    // is tried next.
    for (Date monday = firstShown + 7;; monday = monday + 7) {
        bool quiet = true;
        for (int i = 0; i < 3; ++i)
            for (const PublicHoliday& h : ALLFREEDAYS((monday + i).year()))
                quiet = quiet && !(h.date == monday + i);
        if (quiet)
            return monday;
    }
}

}  // namespace

class NewcomerTest : public QObject {
    Q_OBJECT
    std::optional<ScriptedBoxes> boxes;
    QTemporaryDir dir;
    QString previous;
    std::string root;
    StartFolders folders;

private slots:
    // A program folder as it is installed: the delivered holiday table and an empty plan folder.
    void init() {
        boxes.emplace();
        previous = QDir::currentPath();
        // Byte path with a trailing slash, encoded for the file system, in the form the program's
        // std::string paths take.
        root = QFile::encodeName(dir.path()).toStdString() + "/";
        QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("m1")));
        QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("Dateien")));
        // Only the holiday table is copied and there is no plan template, so a new plan starts
        // with no rows.
        QVERIFY(QFile::copy(QStringLiteral(PLANORIX_HOLIDAY_TABLE),
                            dir.filePath(QStringLiteral("m1/Feiertage.dbf"))));
        // Relative paths then resolve inside the temporary folder; cleanup restores the directory
        // kept in previous.
        QDir::setCurrent(dir.path());
        folders = {root, "tafelplan.ini", root + "config/tafelplan"};
    }
    void cleanup() {
        QDir::setCurrent(previous);
        boxes.reset();
    }

    void newPlanEmployeeAndDraggedEntryComeBackAtTheNextStart();
};

void NewcomerTest::newPlanEmployeeAndDraggedEntryComeBackAtTheNextStart() {
    const QString plan = QStringLiteral("\u00DCbersicht");
    const QString caption = plan + QStringLiteral(" - tafelplan");
    AppData first;
    auto w = STARTAKTIONEN(first, folders);
    // With an empty plan folder, the start shows no plan.
    QVERIFY(w && !w->state().planShown);
    w->setWindowState(Qt::WindowNoState);
    // A fixed normal size, so the grid lays out the day cells whose rectangles the drag uses.
    w->resize(1400, 700);
    QVERIFY(QTest::qWaitForWindowExposed(w.get()));

    bool seen = false;
    whenModal<TFormDateiNeu>(
        [&](TFormDateiNeu& d) {
            QCOMPARE(d.windowTitle(), QStringLiteral("Neue Datei erstellen"));
            // The plan name begins with a character that the key table lacks, hence typeText.
            typeText(d.oEditFileName, plan);
            QTest::mouseClick(d.oBtnErstellen, Qt::LeftButton);
        },
        &seen);
    clickTool(*w, QStringLiteral("Neue Datei"));
    QVERIFY(seen);
    QVERIFY(w->state().planShown);
    QCOMPARE(w->windowTitle(), caption);
    QCOMPARE(w->controls().gridModel->rowCount(), 0);

    whenModal<TFormMitarbeiter>(
        [](TFormMitarbeiter& d) {
            QCOMPARE(d.windowTitle(), QStringLiteral("Neuen Mitarbeiter anlegen"));
            QTest::keyClicks(d.controls().oEditName, QStringLiteral("Berg"));
            QTest::keyClicks(d.controls().oEditVorname, QStringLiteral("Ute"));
            QTest::mouseClick(d.controls().oBtnTake, Qt::LeftButton);
        },
        &seen);
    clickTool(*w, QStringLiteral("Hinzuf\u00FCgen"));
    QVERIFY(seen);
    QCOMPARE(w->controls().gridModel->rowCount(), 1);
    QCOMPARE(shown(*w, 0, 0), QStringLiteral("Berg, Ute"));
    QCOMPARE(w->state().nRowSel, 1);

    // The start made an empty table of entry types: the user sets one up first.
    whenModal<TFormSetup>(
        [](TFormSetup& d) {
            // Shows the first tab; list item 1 is the append action, and its text is checked
            // before the click.
            d.oFolder2->setCurrentIndex(0);
            QWidget* append = d.oToolBarListen->widgetForAction(d.listItem(1));
            QCOMPARE(d.listItem(1)->text(), QStringLiteral("Neu hinzuf\u00FCgen"));
            QTest::mouseClick(append, Qt::LeftButton);
            // The row edit may open after the click returns, so the typing waits for it. Column 0
            // takes the entry type's name, and column 1 takes the abbreviation that the day cells
            // show later.
            QTRY_VERIFY(d.oBrwEintraege->editing());
            typeInto(d.oBrwEintraege, 0, QStringLiteral("Urlaub"));
            typeInto(d.oBrwEintraege, 1, QStringLiteral("U"));
            // Return in the focused cell editor commits the row; the dialog is closed only after
            // editing has ended.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            QTRY_VERIFY(!d.oBrwEintraege->editing());
            QTest::mouseClick(d.oBtnBeenden, Qt::LeftButton);
        },
        &seen);
    clickTool(*w, QStringLiteral("Einstellen"));
    QVERIFY(seen);

    // A drag over Monday to Wednesday of a quiet week, in the employee's row.
    const Date firstShown = firstShownDay(w->state().dCurDate);
    const Date monday = quietMonday(firstShown);
    // Day columns follow the kNameColumns name columns, one per day from firstShown: with Monday
    // 14 days after firstShown, from is kNameColumns + 14.
    const int from = kNameColumns + int(monday - firstShown);
    const auto centre = [&](int column) {
        return w->controls().oBrwDaten->visualRect(w->controls().gridModel->index(0, column)).center();
    };
    // The cells around the three days are empty before the drag, so the later check proves that
    // the drag wrote exactly Monday to Wednesday.
    for (int column = from - 1; column <= from + 3; ++column)
        QVERIFY(shown(*w, 0, column).isEmpty());
    QWidget* viewport = w->controls().oBrwDaten->viewport();
    const QPoint start = centre(from), end = centre(from + 2);
    // The window must be active for the press to move focus to the grid, which the next comparison
    // checks.
    w->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(w.get()));
    QTest::mousePress(viewport, Qt::LeftButton, {}, start);
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(w->controls().oBrwDaten));
    // Moves in steps of 4 pixels so the drag crosses each cell in between, then lands exactly on
    // Wednesday's centre.
    for (QPoint p = start; p.x() < end.x(); p.rx() += 4)
        QTest::mouseMove(viewport, p);
    QTest::mouseMove(viewport, end);
    // Registered before the release, which ends the drag and opens the entry dialog; QTRY_VERIFY
    // then waits for the handler to run.
    whenModal<TFormEintrag>(
        [&](TFormEintrag& d) {
            QCOMPARE(d.windowTitle(), QStringLiteral("Berg, Ute: Neuer Eintrag"));
            QCOMPARE(d.focusWidget(),
                     static_cast<QWidget*>(d.controls().oCbxEintrag));  // the first of the tab order
            // German on a system that is not (the tests run under LANG=C.UTF-8).
            QCalendarWidget* calendar = d.controls().oDatePickerVon->calendarWidget();
            // January 2027 is shown so that the month button and the weekday header can be
            // compared with fixed German text; the child object names are Qt's own for these
            // calendar parts.
            calendar->setCurrentPage(2027, 1);
            const auto* month = calendar->findChild<QToolButton*>(QStringLiteral("qt_calendar_monthbutton"));
            QVERIFY(month);
            QCOMPARE(month->text(), QStringLiteral("Januar"));
            const auto* days = calendar->findChild<QTableView*>(QStringLiteral("qt_calendar_calendarview"));
            QVERIFY(days);
            QStringList names;
            for (int column = 0; column < days->model()->columnCount(); ++column)
                names << days->model()->index(0, column).data().toString();
            names.removeAll(QString());  // a week number column has no title
            QCOMPARE(names, (QStringList{"Mo.", "Di.", "Mi.", "Do.", "Fr.", "Sa.", "So."}));
            // The from and to dates come from the dragged cells: Monday and the day two later.
            QCOMPARE(d.controls().oDatePickerVon->date(), QDate(monday.year(), monday.month(), monday.day()));
            const Date wednesday = monday + 2;
            QCOMPARE(d.controls().oDatePickerBis->date(),
                     QDate(wednesday.year(), wednesday.month(), wednesday.day()));
            QTest::mouseClick(d.controls().oBtnTake, Qt::LeftButton);
        },
        &seen);
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, end);
    QTRY_VERIFY(seen);
    // The focus is back on the grid.
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(w->controls().oBrwDaten));
    // A day cell's display text begins with the entry type's abbreviation.
    const auto showsTheEntry = [&](TForm1& window) {
        QVERIFY(shown(window, 0, from - 1).isEmpty());
        for (int column = from; column <= from + 2; ++column)
            QCOMPARE(shown(window, 0, column).section(QLatin1Char('|'), 0, 0), QStringLiteral("U"));
        QVERIFY(shown(window, 0, from + 3).isEmpty());
    };
    showsTheEntry(*w);

    clickTool(*w, QStringLiteral("Beenden"));
    QVERIFY(!w->isVisible());
    // The first window is destroyed before the second start, which gets a fresh AppData, so
    // everything it shows comes from what the first session left in the folder.
    w.reset();

    AppData second;
    w = STARTAKTIONEN(second, folders);
    QVERIFY(w && w->state().planShown);
    w->setWindowState(Qt::WindowNoState);
    w->resize(1400, 700);
    QCOMPARE(w->windowTitle(), caption);
    QCOMPARE(w->controls().gridModel->rowCount(), 1);
    QCOMPARE(shown(*w, 0, 0), QStringLiteral("Berg, Ute"));
    showsTheEntry(*w);
    w.reset();

    // Another reader finds the employee and the entry line in the table.
    QProcess python;
    // Reads the plan table with dbfread in cp1252; json.dumps prints DATEN with escapes, so its
    // line break stays on one output line.
    python.start(
        QStringLiteral("/usr/bin/python3"),
        {QStringLiteral("-c"),
         QStringLiteral("import json, sys, dbfread\n"
                        "for r in dbfread.DBF(sys.argv[1], encoding='cp1252'):\n"
                        "    print(r['NACHNAME'], r['VORNAME'], json.dumps(r['DATEN']), sep='\\t')\n"),
         dir.filePath(QStringLiteral("Dateien/") + plan + QStringLiteral(".dbf"))});
    QVERIFY(python.waitForFinished(30000));
    QVERIFY2(python.exitCode() == 0, python.readAllStandardError().constData());
    const QStringList lines =
        QString::fromUtf8(python.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), 1);
    const QStringList fields = lines[0].split('\t');
    QCOMPARE(fields.value(0), QStringLiteral("Berg"));
    QCOMPARE(fields.value(1), QStringLiteral("Ute"));
    const auto text = [](Date d) {
        return QDate(d.year(), d.month(), d.day()).toString(QStringLiteral("dd.MM.yyyy"));
    };
    // DATEN holds the entry type's name rather than its abbreviation, plus both dates and CR LF: a
    // Monday of 4 January 2027 gives "Urlaub|04.01.2027|06.01.2027\r\n" in JSON quotes.
    QCOMPARE(fields.value(2), QStringLiteral("\"Urlaub|%1|%2\\r\\n\"").arg(text(monday), text(monday + 2)));
    QVERIFY(boxes->shown().empty());
}

int main(int argc, char** argv) {
    // The program's own Application is built before the test runs, which QTEST_MAIN would not do.
    Application app(argc, argv);
    NewcomerTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "newcomer_test.moc"
