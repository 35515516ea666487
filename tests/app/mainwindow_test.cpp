/*
 * Drives the main window TForm1 through QtTest against a throwaway program folder. Folder builds
 * the master tables, a plan table and the per-user INI in a temporary directory through the table
 * engine. openWindow constructs and sizes the window with model testers attached. Each test slot
 * then reads the window's controls(), state() and named actions to check menus, the day grid,
 * headers, navigation, search, option persistence and helper programs. A ScriptedBoxes instance,
 * renewed around every test function, is read through shown() for the boxes a test caused. Tests
 * declare the Folder before the window, so the window is destroyed before the temporary directory
 * goes.
 */
#include "app/mainwindow.h"

#include <QAbstractItemModelTester>
#include <QAccessible>
#include <QAction>
#include <QComboBox>
#include <QToolButton>
#include <QDesktopServices>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QScrollBar>
#include <QStatusBar>
#include <QTableView>
#include <QTemporaryDir>
#include <QToolBar>
#include <QtTest>
#include <optional>

#include "calendar/calendargrid.h"
#include "plan/memolines.h"
#include "dbf/filestamp.h"
#include "dbf/table.h"
#include "gui/colors.h"
#include "support/renamecounter.h"
#include "support/must.h"
#include "support/unwritable.h"
#include "gui/enterfilter.h"
#include "gui/messagebox.h"
#include "gui/qtext.h"
#include "gui/widgets/headerbar.h"
#include "gui/widgets/shiftpanel.h"
#include "store/schemas.h"

using namespace planorix;
using planorix::testing::must;

namespace {

// The toolbar's commands on the open plan.
constexpr const char* kPlanTools[] = {ActionName::ToolHinzufuegen, ActionName::ToolLoeschen,
                                      ActionName::ToolBearbeiten, ActionName::ToolAuswerten};

// One plan row as makePlan writes it: an inaktiv row stays hidden unless the inactive option is
// on, and daten becomes the DATEN field.
struct Employee {
    std::string nachname;
    std::string vorname;
    std::string abteilung;
    std::string bundesland;
    bool inaktiv = false;
    std::vector<Entry> daten;
};

// Stops the whole test run with the result's message when a table operation fails, so no test goes
// on with a half-built fixture.
void check(const Result& r) {
    if (!r)
        qFatal("%s", r.message().c_str());
}

// Creates a table at path with the given fields and appends count records, each filled by fill
// with its zero-based index before being written; a count of 0 leaves a table with only its
// structure.
void makeTable(const std::string& path, const std::vector<FieldDef>& fields,
               const std::function<void(Table&, int)>& fill, int count) {
    Table t;
    check(t.create(path, fields));
    for (int i = 0; i < count; ++i) {
        t.beginAppend();
        fill(t, i);
        check(t.writeRecord());
    }
}

// Text and pane colours of the one entry type; shadingAndEntryColours expects exactly these on a
// cell covered by an Urlaub entry.
constexpr long kUrlaubText = 255, kUrlaubPane = 65535;

// A program folder with master tables and a plan, made through the table engine; the current
// folder and the per-user folder point into it.
struct Folder {
    // Owns the temporary directory; as the first member it is destroyed last, after app and root.
    QTemporaryDir dir;
    // Path of the temporary directory in local 8-bit encoding with a trailing slash, so file names
    // are appended directly, as in root + "m1/...".
    std::string root;
    AppData app;

    Folder() : root(QFile::encodeName(dir.path()).toStdString() + "/") {
        // Makes the temporary directory the process's current folder, so files created by relative
        // name, such as Error.log in missingErrorLogIsSaid, land inside it.
        QDir::setCurrent(dir.path());
        QDir(dir.path()).mkpath(QStringLiteral("m1"));
        QDir(dir.path()).mkpath(QStringLiteral("Dateien"));
        // Entry type table with a single record, abbreviation U and text Urlaub, the text the
        // entries in staff() carry.
        makeTable(
            root + "m1/Eintraege.dbf", kEntryTypeLayout,
            [](Table& t, int) {
                t.setString("KUERZEL", "U");
                t.setString("TEXT", "Urlaub");
                t.setNumber("CLRTEXT", kUrlaubText);
                t.setNumber("CLRPANE", kUrlaubPane);
                t.setBool("URLAUB", false);
            },
            1);
        makeTable(
            root + "m1/Abteilungen.dbf", kDepartmentLayout,
            [](Table& t, int) { t.setString("TEXT", "Lager"); }, 1);
        // Company holidays stay empty: with a count of 0 the fill callback is never called.
        makeTable(
            root + "m1/Betriebsurlaub.dbf", kCompanyHolidayLayout, [](Table&, int) {}, 0);
        // Bayern (BLAND2) keeps only the first Christmas day (holiday 9).
        makeTable(
            root + "m1/Feiertage.dbf", kHolidayLayout,
            [](Table& t, int i) { t.setBool("BLAND2", i + 1 == 9); }, 19);
        // Per-user INI in the folder root; rememberPlan and user() both go through this object,
        // and the window receives it through app.
        app.oIniLocal = TIni(root + "user.ini");
    }

    // Writes Dateien/<name>.dbf with one record per employee in the given order, each working
    // Monday to Friday; the entries are turned into the DATEN text by GetEintraege.
    void makePlan(const std::string& name, const std::vector<Employee>& staff) {
        makeTable(
            root + "Dateien/" + name + ".dbf", kPlanLayout,
            [&staff](Table& t, int i) {
                const Employee& e = staff[std::size_t(i)];
                t.setString("NACHNAME", e.nachname);
                t.setString("VORNAME", e.vorname);
                t.setString("ABTEILUNG", e.abteilung);
                t.setString("BUNDESLAND", e.bundesland);
                for (const char* day : {"MONTAG", "DIENSTAG", "MITTWOCH", "DONNERSTAG", "FREITAG"})
                    t.setBool(day, true);
                t.setBool("INAKTIV", e.inaktiv);
                t.setString("DATEN", GetEintraege(e.daten));
            },
            int(staff.size()));
    }

    // Records name as the last plan in the per-user INI, so a window shown afterwards reopens it;
    // must reports the INI's path if a write fails.
    void rememberPlan(const std::string& name) {
        must(app.oIniLocal.SetEntry("Allgemein", "LastJobName", name), app.oIniLocal.path());
        must(app.oIniLocal.SetEntry("Allgemein", "LastJobFileName", "Dateien\\" + name + ".dbf"),
             app.oIniLocal.path());
    }

    // Both readers return "?" for a missing key, which tests compare against to show that nothing
    // was written.
    std::string user(const char* key) const { return app.oIniLocal.GetEntry("Allgemein", key, "?"); }
    // Reads the plan's own INI, which sits beside the plan table under Dateien.
    std::string plan(const std::string& name, const char* key) const {
        return TIni(root + "Dateien/" + name + ".ini").GetEntry("Allgemein", key, "?");
    }
};

// Takes day, month, year so test dates read in German order, while Date itself is built from year,
// month, day.
Date d(int day, int month, int year) { return Date(year, month, day); }

// Meier has an Urlaub entry over today and tomorrow, Berg has none and works in department
// Meierei, and Zander is inactive without a first name. Sorted by name the visible rows are Berg
// then Meier. Meierei lets a search for "mei" hit Berg's department column before Meier's name.
std::vector<Employee> staff() {
    const Date today = Date::today();
    return {{"Meier", "Anna", "Vertrieb", "Bayern", false, {{"Urlaub", today, today + 1}}},
            {"Berg", "Ute", "Meierei", "Berlin", false, {}},
            {"Zander", "", "Lager", "Bayern", true, {}}};
}

// Opens the window with a grid area of the given width (legend open: 160 pixels beside it).
std::unique_ptr<TForm1> openWindow(Folder& f, int areaWidth = 1280) {
    // The folder root is passed as the program folder.
    auto w = std::make_unique<TForm1>(f.app, nullptr, f.root);
    // Both testers are parented to the window, so they check every change of the grid and legend
    // models while the window lives and are deleted with it.
    new QAbstractItemModelTester(w->controls().gridModel,
                                 QAbstractItemModelTester::FailureReportingMode::QtTest, w.get());
    new QAbstractItemModelTester(w->controls().legendModel,
                                 QAbstractItemModelTester::FailureReportingMode::QtTest, w.get());
    // Leaves any maximized state so that resize sets the grid area; the added panel width depends
    // on whether the stored option opened the legend.
    w->setWindowState(Qt::WindowNoState);
    w->resize(areaWidth + (w->controls().oShiftPanelLegende->isOpen() ? ShiftPanel::kOpenWidth
                                                                      : ShiftPanel::kClosedWidth),
              700);
    w->show();
    return w;
}

// Texts of the visible toolbar actions in order, with "|" for each visible separator, so a layout
// can be compared as one list.
QStringList visibleTools(const TForm1& w) {
    QStringList shown;
    for (QAction* a : w.controls().oToolBar1->actions())
        if (a->isVisible())
            shown << (a->isSeparator() ? QStringLiteral("|") : a->text());
    return shown;
}

// Turns header items into "title/width" strings, e.g. "Dezember 2026/600".
QStringList titles(const QList<HeaderBar::Item>& items) {
    QStringList out;
    for (const auto& i : items)
        out << QStringLiteral("%1/%2").arg(i.title).arg(i.width);
    return out;
}

// Stands in for the desktop's viewer.
class UrlCatcher : public QObject {
    Q_OBJECT
public:
    // Each URL handed to open, in order.
    QList<QUrl> opened;
public slots:
    // Registered by slot name with QDesktopServices::setUrlHandler; it only records the URL.
    void open(const QUrl& url) { opened << url; }
};

}  // namespace

// Each private slot is a test function run by QTEST_MAIN; init and cleanup run around every one of
// them, whatever their position in the class.
class MainWindowTest : public QObject {
    Q_OBJECT
    std::optional<ScriptedBoxes> boxes;

private slots:
    // Every item of the menus, the grid's popup and the toolbar is reached by a name of its own.
    void everyItemHasAName() {
        Folder f;
        auto w = openWindow(f);
        const auto c = w->controls();
        QSet<QString> names;
        // Collects the toolbar, the grid's popup and the top-level items of each menu-bar menu;
        // items inside submenus are not walked.
        QList<QAction*> items = c.oToolBar1->actions() + c.oPopupEintrag->actions();
        // Every menu-bar action must carry a menu, since menu() is dereferenced without a check.
        for (QAction* menu : w->menuBar()->actions())
            items += menu->menu()->actions();
        for (QAction* item : items) {
            if (item->isSeparator())
                continue;
            QVERIFY2(!item->objectName().isEmpty(), qPrintable(item->text()));
            // An object name seen twice fails here and is printed.
            QVERIFY2(!names.contains(item->objectName()), qPrintable(item->objectName()));
            names.insert(item->objectName());
            // The window's lookup by name must return this very action.
            QCOMPARE(w->action(item->objectName().toLatin1().constData()), item);
        }
        // An unknown name throws std::logic_error instead of yielding null.
        QVERIFY_THROWS_EXCEPTION(std::logic_error, w->action("actionUnknown"));
    }

    // A fresh recorder for each test function, so shown() holds only that test's boxes.
    void init() { boxes.emplace(); }
    void cleanup() { boxes.reset(); }

    void firstStartIsTheEmptyState() {
        Folder f;
        auto w = openWindow(f);
        // A fresh folder has no remembered plan: nothing opens and the title is the bare program
        // name.
        QVERIFY(!w->state().planShown);
        QCOMPARE(w->windowTitle(), QStringLiteral("tafelplan"));
        QCOMPARE(w->controls().oCbxVorZurueck->currentText(), QStringLiteral("Monat(e):"));
        QCOMPARE(w->controls().oEditVorZurueck->value(), 1);
        QVERIFY(w->controls().oShiftPanelLegende->isOpen());
        QVERIFY(w->action(ActionName::OptionLegende)->isChecked());
        // Emitting aboutToShow mimics opening the File menu, so the items are checked in the state
        // a user would see.
        emit w->controls().oMenuDatei->aboutToShow();
        QVERIFY(w->action(ActionName::DateiNeu)->isEnabled());
        QVERIFY(w->action(ActionName::DateiOeffnen)->isEnabled());
        QVERIFY(!w->action(ActionName::DateiSpeichernUnter)->isEnabled());
        QVERIFY(!w->action(ActionName::DateiAuswerten)->isEnabled());
        QVERIFY(w->action(ActionName::DateiSichern)->isEnabled());
        QVERIFY(!w->controls().oMenuBearbeiten->menuAction()->isEnabled());
        for (const char* name : kPlanTools)
            QVERIFY2(!w->action(name)->isEnabled(), name);
        for (const char* name : {ActionName::ToolNeueDatei, ActionName::ToolDateiOeffnen,
                                 ActionName::ToolEinstellen, ActionName::ToolBeenden})
            QVERIFY2(w->action(name)->isEnabled(), name);
        // The literal is split so the hex escape ends where intended; a hex escape would otherwise
        // swallow the following letters that are valid hex digits.
        QCOMPARE(w->action(ActionName::DateiOeffnen)->text(), toQt("\xD6"
                                                                   "ffnen"));
        QCOMPARE(w->action(ActionName::EintragEinfuegen)->text(), toQt("Eintrag einf\xFCgen"));
        QCOMPARE(w->action(ActionName::Ueber)->text(), toQt("\xDC"
                                                            "ber"));
        QVERIFY(w->controls().oStatusPanel1->text().startsWith(QStringLiteral(" tafelplan ")));
        QVERIFY(!w->createPopupMenu());  // no menu to hide the toolbar
        QVERIFY(boxes->shown().empty());
    }

    void nothingIsShownBeforeThePlanOpens() {
        Folder f;
        f.makePlan("Team", staff());
        f.rememberPlan("Team");
        must(f.app.oIniLocal.SetEntry("Allgemein", "ShowLegende", "0"), f.app.oIniLocal.path());
        TForm1 w(f.app, nullptr, f.root);  // initialised, not yet shown
        // With the legend switched off in the per-user INI, the constructed but never shown window
        // already has it closed, yet has opened no plan and laid out no days.
        QVERIFY(!w.controls().oShiftPanelLegende->isOpen());
        QVERIFY(!w.state().planShown);
        QCOMPARE(w.state().nGanttDays, 0);
    }

    void lastPlanIsReopenedWithCommandsEnabled() {
        Folder f;
        f.makePlan("Team", staff());
        f.rememberPlan("Team");
        auto w = openWindow(f);
        QVERIFY(w->state().planShown);
        QCOMPARE(w->windowTitle(), QStringLiteral("Team - tafelplan"));
        // Reopening starts on today's date.
        QCOMPARE(w->state().dCurDate, Date::today());
        QCOMPARE(int(w->state().aJobDaten.size()), 2);  // the inactive one is hidden
        QCOMPARE(w->controls().gridModel->rowCount(), 2);
        QCOMPARE(gridCellText(w->state().aJobDaten[0], 0), std::string("Berg, Ute"));  // sorted by name
        emit w->controls().oMenuDatei->aboutToShow();
        QVERIFY(w->action(ActionName::DateiSpeichernUnter)->isEnabled());
        QVERIFY(w->action(ActionName::DateiAuswerten)->isEnabled());
        QVERIFY(w->controls().oMenuBearbeiten->menuAction()->isEnabled());
        for (const char* name : kPlanTools)
            QVERIFY2(w->action(name)->isEnabled(), name);
        QCOMPARE(f.user("LastJobName"), std::string("Team"));
        QCOMPARE(w->controls().legendModel->rowCount(), 1 + 1 + 5);
        // The navigation controls show their texts whole.
        for (QWidget* control :
             std::initializer_list<QWidget*>{w->controls().oCbxVorZurueck, w->controls().oSplitButton1})
            QVERIFY(control->width() >= control->sizeHint().width());
        QVERIFY(boxes->shown().empty());

        // The entry items follow the selected cell.
        const int todayColumn = int(Date::today() - firstShownDay(w->state().dCurDate)) + 3;
        w->controls().oBrwDaten->setCurrentIndex(
            w->controls().gridModel->index(1, todayColumn - 1));  // Meier
        // Meier has an entry today, so editing is offered and inserting is not.
        emit w->controls().oMenuBearbeiten->aboutToShow();
        QVERIFY(w->action(ActionName::NeuerEintrag)->isEnabled());
        QVERIFY(w->action(ActionName::EintragBearbeiten)->isEnabled());
        QVERIFY(!w->action(ActionName::EintragEinfuegen)->isEnabled());
        // On the name cell at 0,0 only a new entry is offered.
        w->controls().oBrwDaten->setCurrentIndex(w->controls().gridModel->index(0, 0));
        emit w->controls().oMenuBearbeiten->aboutToShow();
        QVERIFY(w->action(ActionName::NeuerEintrag)->isEnabled());
        QVERIFY(!w->action(ActionName::EintragBearbeiten)->isEnabled());
    }

    void readOnlyModeHidesTheEditingCommands() {
        Folder f;
        f.makePlan("Team", staff());
        f.rememberPlan("Team");
        // Restricted mode is set before the window is built, so the window starts in it.
        f.app.lEingeschraenkt = true;
        auto w = openWindow(f);
        QCOMPARE(visibleTools(*w), (QStringList{toQt("Datei \xF6"
                                                     "ffnen"),
                                                "|", "Auswerten", "|", "Beenden"}));
        QVERIFY(w->action(ActionName::ToolAuswerten)->isEnabled());
        emit w->controls().oMenuDatei->aboutToShow();
        QVERIFY(!w->action(ActionName::DateiNeu)->isEnabled());
        QVERIFY(!w->action(ActionName::DateiSpeichernUnter)->isEnabled());
        QVERIFY(!w->action(ActionName::DateiAuswerten)->isEnabled());
        QVERIFY(w->action(ActionName::DateiReorganisieren)->isEnabled());
        QVERIFY(!w->controls().oMenuBearbeiten->menuAction()->isEnabled());
        QVERIFY(w->action(ActionName::OptionNurWennEintrag)->isChecked());  // per-user default "1"
        // Only Meier has an entry, so the default filter leaves one row.
        QCOMPARE(int(w->state().aJobDaten.size()), 1);

        // Options changed here reach the per-user INI, never the plan INI.
        w->action(ActionName::OptionSortiert2)->trigger();
        // Closing writes the options; the plan INI gets no Sortierung2 key, so plan() returns "?".
        w->close();
        QCOMPARE(f.plan("Team", "Sortierung2"), std::string("?"));
        QCOMPARE(f.user("NurWennEintrag"), std::string("1"));
        QCOMPARE(f.user("ShowLegende"), std::string("1"));
    }

    // Closing stores the plan's options in its INI and the window's in the user's.
    void settingsThatCannotBeStoredAreToldNamingTheFile() {
        Folder f;
        f.makePlan("Team", staff());
        f.rememberPlan("Team");
        auto w = openWindow(f);
        QVERIFY(w->state().planShown);
        // Named as the program opens them: the plan's INI beside the plan, in the program folder.
        const std::vector<std::string> inis = {f.root + "Dateien/Team.ini", f.app.oIniLocal.path()};
        // Both files are made unwritable before closing, so each write on close fails.
        for (const std::string& ini : inis)
            testing::makeUnwritable(ini);
        w->close();
        // One Stop box per INI, plan INI first, then the user INI, each quoting the full path in
        // double quotes.
        QCOMPARE(boxes->shown().size(), inis.size());
        for (std::size_t i = 0; i < inis.size(); ++i) {
            QCOMPARE(boxes->shown()[i].kind, BoxKind::Stop);
            QVERIFY2(boxes->shown()[i].text.contains("\"" + QString::fromStdString(inis[i]) + "\""),
                     qPrintable(boxes->shown()[i].text));
        }
    }

    void referenceDateBuildsTitlesAndBars() {
        Folder f;
        f.makePlan("Team", staff());
        f.rememberPlan("Team");
        auto w = openWindow(f, 1280);
        // 16.12.2026 is a Wednesday; the first shown day is Monday 7.12.2026, the Monday of the
        // week before.
        w->setCurDate(d(16, 12, 2026));
        w->BuildKalender(false);
        // The 1280-pixel area holds 37 days, 7.12.2026 to 12.1.2027, in title columns 3 to 39;
        // column 40 lies past the last day and has no title.
        QCOMPARE(w->state().nGanttDays, 37);
        QCOMPARE(w->controls().gridModel->title(3), QStringLiteral("7\nMo"));
        QCOMPARE(w->controls().gridModel->title(39), QStringLiteral("12\nDi"));
        QCOMPARE(w->controls().gridModel->title(40), QString());
        // Item widths are day counts times 24 pixels: December from the 7th has 25 days, so 600,
        // January counts its full 31 days, so 744, and each week is 168.
        QCOMPARE(titles(w->controls().oHeaderJahr->items()),
                 (QStringList{"Dezember 2026/600", "Januar 2027/744"}));
        QCOMPARE(
            titles(w->controls().oHeaderKW->items()),
            (QStringList{"50. KW/168", "51. KW/168", "52. KW/168", "53. KW/168", "1. KW/168", "2. KW/168"}));
        // The bars start above the first day column.
        const QPoint dayX = w->controls().oBrwDaten->viewport()->mapTo(
            w.get(), QPoint(w->controls().oBrwDaten->columnViewportPosition(2), 0));
        // The week bar's offset maps to the same window x as the grid's first day column, 0-based
        // column 2.
        QCOMPARE(w->controls().oHeaderKW->mapTo(w.get(), QPoint(w->controls().oHeaderKW->offset(), 0)).x(),
                 dayX.x());

        // The selected-day label, with the employee of the current row.
        w->controls().oBrwDaten->setCurrentIndex(w->controls().gridModel->index(0, 11));
        // Index column 11 is 9 days after column 2, so 16.12.2026, and row 0 is Berg.
        QCOMPARE(w->controls().oLabelAktTag->text(),
                 QStringLiteral("Gew\u00e4hlter Tag: Mittwoch, 16.12.2026 \u2013 Berg, Ute"));
        // Moving down keeps the day and names the next row's employee.
        QTest::keyClick(w->controls().oBrwDaten, Qt::Key_Down);
        QCOMPARE(w->controls().oLabelAktTag->text(),
                 QStringLiteral("Gew\u00e4hlter Tag: Mittwoch, 16.12.2026 \u2013 Meier, Anna"));
        // Column 1 is not a day column, so the label empties.
        w->controls().oBrwDaten->setCurrentIndex(w->controls().gridModel->index(0, 1));
        QCOMPARE(w->controls().oLabelAktTag->text(), QString());
    }

    void buildKeepsTheGridFocusAndColumn() {
        Folder f;
        f.makePlan("Team", staff());
        f.rememberPlan("Team");
        auto w = openWindow(f);
        // The window must be active for hasFocus to report the grid's focus.
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w.get()));
        w->setCurDate(d(16, 12, 2026));
        w->BuildKalender(false);
        w->controls().oBrwDaten->setFocus();
        w->controls().oBrwDaten->setCurrentIndex(
            w->controls().gridModel->index(1, 11));  // Wednesday 16.12.2026
        // Index 0 of the step combo with the default count 1 moves the date 7 days, from 16.12 to
        // 23.12.2026.
        w->controls().oCbxVorZurueck->setCurrentIndex(0);
        w->controls().oBtnMonatVor->click();
        // The new rows put the selection on the first row; the day column stays.
        QVERIFY(w->controls().oBrwDaten->hasFocus());
        // State counts rows and columns from 1: index column 11 is nColSel 12.
        QCOMPARE(w->state().nRowSel, 1);
        QCOMPARE(w->state().nColSel, 12);
        QCOMPARE(w->controls().oLabelAktTag->text(),
                 QStringLiteral("Gew\u00e4hlter Tag: Mittwoch, 23.12.2026 \u2013 Berg, Ute"));
        w->action(ActionName::OptionLegende)->trigger();  // the narrower rebuild keeps them too
        QVERIFY(w->controls().oBrwDaten->hasFocus());
        QCOMPARE(w->state().nColSel, 12);
    }

    // Each expected count equals (width - 382) / 24 truncated: 1280 gives 898 / 24, so 37; 1000
    // gives 25 and 1920 gives 64.
    void dayCountFollowsTheAreaWidth_data() {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("days");
        QTest::newRow("1000") << 1000 << 25;
        QTest::newRow("1280") << 1280 << 37;
        QTest::newRow("1920") << 1920 << 64;
    }
    void dayCountFollowsTheAreaWidth() {
        QFETCH(int, width);
        QFETCH(int, days);
        Folder f;
        f.makePlan("Team", staff());
        f.rememberPlan("Team");
        auto w = openWindow(f, width);
        QCOMPARE(w->state().nGanttDays, days);
        // Collapsing the legend widens the area by 138 pixels and rebuilds.
        w->action(ActionName::OptionLegende)->trigger();
        QVERIFY(!w->controls().oShiftPanelLegende->isOpen());
        // With the legend collapsed the area grows by 138, so 1280 gives 1036 / 24, that is 43
        // days.
        QCOMPARE(w->state().nGanttDays, (width + 138 - 382) / 24);
    }

    // Nothing of the calendar lies under the search panel or the grid's scroll bar.
    void calendarFitsItsArea() {
        Folder f;
        std::vector<Employee> many;
        // Sixty employees named Name100 to Name159, enough rows for a vertical scroll bar.
        for (int i = 0; i < 60; ++i)
            many.push_back({"Name" + std::to_string(100 + i), "", "Lager", "Berlin", false, {}});
        f.makePlan("Team", many);
        f.rememberPlan("Team");
        auto w = openWindow(f, 1280);
        w->setCurDate(d(16, 12, 2026));
        w->BuildKalender();
        // The scroll bar may appear only after layout, so the check retries until it is visible.
        QTRY_VERIFY(w->controls().oBrwDaten->verticalScrollBar()->isVisible());
        // The count may fall below the 37 of this width, but not under 35.
        QVERIFY(w->state().nGanttDays >= 35);
        const int last = kNameColumns + w->state().nGanttDays - 1;  // 0-based
        // The last day column's right edge lies within the viewport, so no day hides under the
        // scroll bar.
        QVERIFY(w->controls().oBrwDaten->columnViewportPosition(last) +
                    w->controls().oBrwDaten->columnWidth(last) <=
                w->controls().oBrwDaten->viewport()->width());
        // The bars start right of the search panel; a first item that begins under the panel
        // shows its title from the bar's left edge.
        const int panelRight =
            w->controls().oPanel1->mapTo(w.get(), QPoint(w->controls().oPanel1->width(), 0)).x();
        for (HeaderBar* bar : {w->controls().oHeaderJahr, w->controls().oHeaderKW}) {
            QVERIFY(bar->mapTo(w.get(), QPoint(0, 0)).x() >= panelRight);
            // The first item's title rectangle must start inside the bar and be wide enough for
            // its whole title.
            const QRect title = bar->titleRect(0);
            QVERIFY2(title.left() >= 0, qPrintable(QString::number(title.left())));
            QVERIFY(title.width() >= bar->fontMetrics().horizontalAdvance(bar->items()[0].title));
        }
    }

    void restoredWindowFitsTheScreen() {
        Folder f;
        // A fresh folder holds no stored geometry, and the first show is expected maximized.
        TForm1 w(f.app, nullptr, f.root);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QVERIFY(w.isMaximized());
        w.showNormal();
        QTest::qWait(50);  // the restored geometry comes from the window system
        const QRect area = w.screen()->availableGeometry();
        // Retries until the restored frame lies within the screen's available area, printing the
        // geometry on failure.
        QTRY_VERIFY2(area.contains(w.frameGeometry()), qPrintable(QStringLiteral("%1,%2 %3x%4")
                                                                      .arg(w.frameGeometry().x())
                                                                      .arg(w.frameGeometry().y())
                                                                      .arg(w.frameGeometry().width())
                                                                      .arg(w.frameGeometry().height())));
        // The status bar, in global coordinates, must be on screen too.
        const QRect status(w.statusBar()->mapToGlobal(QPoint(0, 0)), w.statusBar()->size());
        QVERIFY(area.contains(status));
    }

    // Screen readers hear what a day cell shows, not its stored form.
    void dayCellsNameTheirEntries() {
        Folder f;
        // A single employee whose Urlaub entry runs from 14 to 16.12.2026.
        f.makePlan(
            "Team",
            {{"Meier", "Anna", "Vertrieb", "Bayern", false, {{"Urlaub", d(14, 12, 2026), d(16, 12, 2026)}}}});
        f.rememberPlan("Team");
        auto w = openWindow(f);
        w->setCurDate(d(16, 12, 2026));  // first shown day 7.12.2026
        w->BuildKalender();
        // Accessible columns are 0-based like model indexes, the first day being column 2.
        QAccessibleInterface* grid = QAccessible::queryAccessibleInterface(w->controls().oBrwDaten);
        QVERIFY(grid && grid->tableInterface());
        const auto name = [&](int column) {
            QAccessibleInterface* cell = grid->tableInterface()->cellAt(0, column);
            return cell ? cell->text(QAccessible::Name) : QStringLiteral("?");
        };
        QCOMPARE(name(0), QStringLiteral("Meier, Anna"));
        QCOMPARE(name(1), QStringLiteral("Vertrieb"));
        // Days 7 and 9 after the first, 14.12 and 16.12, name the entry with its range; day 10,
        // 17.12, has no entry and names only its date.
        QCOMPARE(name(2 + 7), QStringLiteral("Urlaub, 14.12.2026 \u2013 16.12.2026"));
        QCOMPARE(name(2 + 9), QStringLiteral("Urlaub, 14.12.2026 \u2013 16.12.2026"));
        QCOMPARE(name(2 + 10), QStringLiteral("17.12.2026"));
        QCOMPARE(name(2), QStringLiteral("07.12.2026"));
    }

    void shadingAndEntryColours() {
        Folder f;
        f.makePlan("Team", staff());
        f.rememberPlan("Team");
        auto w = openWindow(f);
        w->setCurDate(d(23, 12, 2026));  // first shown day 14.12.2026
        w->BuildKalender();
        // 25.12 is 11 days after 14.12, so title column 14; the 0-based index used for painting is
        // 13.
        const int christmas = int(d(25, 12, 2026) - d(14, 12, 2026)) + 3;
        // Row 0 Berg (Berlin), row 1 Meier (Bayern).
        QCOMPARE(w->controls().gridModel->look(1, christmas).background, f.app.nClrPaneFeiertag);
        // Only Bayern has holiday 9, so Meier in row 1 gets the holiday pane and Berg in Berlin
        // does not; 26.12.2026 is a Saturday and is shaded for Berg.
        QVERIFY(w->controls().gridModel->look(0, christmas).background != f.app.nClrPaneFeiertag);
        QCOMPARE(w->controls().gridModel->look(0, christmas + 1).background, f.app.nClrPaneSamstag);
        // What is painted is what the handler gave.
        const QRect cell =
            w->controls().oBrwDaten->visualRect(w->controls().gridModel->index(1, christmas - 1));
        // Grabs the painted viewport so that the colour on screen, not only look(), is compared.
        const QImage shot = w->controls().oBrwDaten->viewport()->grab().toImage();
        QCOMPARE(shot.pixelColor(cell.center() + QPoint(0, -4)), toQColor(f.app.nClrPaneFeiertag));

        // An entry on today shows in the entry's colours, not today's.
        w->setCurDate(Date::today());
        w->BuildKalender();
        // Meier's entry covers today: look() gives the entry type's abbreviation and colours,
        // while Berg's plain cell on today gets the today pane.
        const int todayColumn = int(Date::today() - firstShownDay(w->state().dCurDate)) + 3;
        const CellLook look = w->controls().gridModel->look(1, todayColumn);
        QCOMPARE(look.text, std::string("U"));
        QCOMPARE(look.background, kUrlaubPane);
        QCOMPARE(look.textColour, kUrlaubText);
        QCOMPARE(w->controls().gridModel->look(0, todayColumn).background, f.app.nClrPaneHeute);
    }

    void columnDividersFollowTheSetting() {
        // Runs with the setting off and on, each time with a fresh folder and window.
        for (const bool dividers : {false, true}) {
            Folder f;
            f.app.lUseColDevider = dividers;
            f.makePlan("Team", staff());
            f.rememberPlan("Team");
            auto w = openWindow(f);
            w->setCurDate(d(16, 12, 2026));
            w->BuildKalender();
            // Row 0 (Berg) on Tuesday 8 December: a plain working day, no shading.
            const QRect cell = w->controls().oBrwDaten->visualRect(w->controls().gridModel->index(0, 3));
            const QImage shot = w->controls().oBrwDaten->viewport()->grab().toImage();
            // A divider shows as a right-edge pixel that differs from the cell's centre; without
            // dividers the two match.
            const QColor edge = shot.pixelColor(cell.right(), cell.center().y());
            QCOMPARE(edge != shot.pixelColor(cell.center()), dividers);
        }
    }

    void inactiveEmployeesAndSearch() {
        Folder f;
        f.makePlan("Team", staff());
        f.rememberPlan("Team");
        auto w = openWindow(f);
        // Installed on the application so that Return in the search field passes the same filter
        // the program uses.
        EnterAsTabFilter enterAsTab;  // as the application has it, whenever it comes
        qApp->installEventFilter(&enterAsTab);
        w->controls().oEditSuchen->setText(QStringLiteral("inaktiv"));
        QTest::keyClick(w->controls().oEditSuchen, Qt::Key_Return);
        QCOMPARE(w->state().nRowSel, 1);  // no inactive row shown: nothing moves
        // Showing inactive employees adds Zander as the third row in the inactive text colour;
        // active rows have no text colour set.
        w->action(ActionName::OptionInaktiv)->trigger();
        QCOMPARE(int(w->state().aJobDaten.size()), 3);
        QCOMPARE(w->controls().gridModel->look(2, 1).textColour, kInactiveTextColour);
        QVERIFY(!w->controls().gridModel->look(0, 1).textColour);

        w->controls().oEditSuchen->setFocus();
        // The same search now reaches Zander's row, 3 in 1-based state, column 1.
        QTest::keyClick(w->controls().oEditSuchen, Qt::Key_Return);
        QCOMPARE(w->state().nRowSel, 3);
        QCOMPARE(w->state().nColSel, 1);
        w->controls().oEditSuchen->setText(QStringLiteral("mei"));  // department of Berg before Meier
        QTest::keyClick(w->controls().oEditSuchen, Qt::Key_Enter);
        // Berg's department in column 2 is found before Meier's name.
        QCOMPARE(w->state().nRowSel, 1);
        QCOMPARE(w->state().nColSel, 2);
        QCOMPARE(w->controls().oEditSuchen->text(), QStringLiteral("mei"));
        // F2 empties the search field.
        QTest::keyClick(w->controls().oEditSuchen, Qt::Key_F2);
        QVERIFY(w->controls().oEditSuchen->text().isEmpty());
    }

    // Tab leaves the grid for the controls around it; the arrows move inside.
    void tabLeavesTheGrid() {
        Folder f;
        f.makePlan("Team", staff());
        f.rememberPlan("Team");
        auto w = openWindow(f);
        // The window must be active for keyboard focus to move as checked.
        QVERIFY(QTest::qWaitForWindowActive(w.get()));
        const TForm1::Controls c = w->controls();
        c.oBrwDaten->setFocus();
        c.oBrwDaten->setCurrentIndex(w->controls().gridModel->index(0, 0));
        // Right then Down from 0,0 moves to 1-based column 2 and row 2.
        QTest::keyClick(c.oBrwDaten, Qt::Key_Right);
        QTest::keyClick(c.oBrwDaten, Qt::Key_Down);
        QCOMPARE(w->state().nColSel, 2);
        QCOMPARE(w->state().nRowSel, 2);
        // Tab moves focus to another control of the same window and leaves the selected column as
        // it was.
        QTest::keyClick(c.oBrwDaten, Qt::Key_Tab);
        QVERIFY(QApplication::focusWidget() != c.oBrwDaten);
        QCOMPARE(QApplication::focusWidget()->window(), w.get());
        QCOMPARE(w->state().nColSel, 2);

        c.oBrwDaten->setFocus();
        c.oBrwDaten->setCurrentIndex(w->controls().gridModel->index(0, 0));
        // Backtab from the first cell goes to the forward button, and the selection stays at
        // column 1, row 1.
        QTest::keyClick(c.oBrwDaten, Qt::Key_Backtab);
        QCOMPARE(QApplication::focusWidget(), c.oBtnMonatVor);
        QCOMPARE(w->state().nColSel, 1);
        QCOMPARE(w->state().nRowSel, 1);
    }

    void iconButtonsHaveGermanNames() {
        Folder f;
        f.makePlan("Team", staff());
        f.rememberPlan("Team");
        auto w = openWindow(f);
        const TForm1::Controls c = w->controls();
        // Reads the accessible name, or an empty string when the widget has no accessible
        // interface.
        const auto name = [](QWidget* widget) {
            QAccessibleInterface* a = QAccessible::queryAccessibleInterface(widget);
            return a ? a->text(QAccessible::Name) : QString();
        };
        QCOMPARE(name(c.oBtnMonatZurueck), toQt("Zur\xFC"
                                                "ckbl\xE4ttern"));
        QCOMPARE(name(c.oBtnMonatVor), toQt("Vorbl\xE4ttern"));
        // The search field must hold exactly one tool button, its clear button, and clicking it
        // empties the text.
        const auto clear = c.oEditSuchen->findChildren<QToolButton*>();
        QCOMPARE(clear.size(), 1);
        QCOMPARE(name(clear.front()), toQt("Suchtext l\xF6schen"));
        c.oEditSuchen->setText(QStringLiteral("Mei"));
        clear.front()->click();
        QVERIFY(c.oEditSuchen->text().isEmpty());
    }

    void missingErrorLogIsSaid() {
        Folder f;
        auto w = openWindow(f);
        UrlCatcher viewer;
        // File URLs go to the catcher instead of a desktop viewer; the scope guard unregisters the
        // handler when the test returns, also on a failed check.
        QDesktopServices::setUrlHandler(QStringLiteral("file"), &viewer, "open");
        const auto unset = qScopeGuard([] { QDesktopServices::unsetUrlHandler(QStringLiteral("file")); });
        // Without an error log, one information box is shown and nothing is opened.
        w->action(ActionName::Fehlerprotokoll)->trigger();
        QCOMPARE(boxes->shown().size(), std::size_t(1));
        QCOMPARE(boxes->shown()[0].kind, BoxKind::Information);
        QCOMPARE(boxes->shown()[0].text, QStringLiteral("Die Datei error.log wurde nicht gefunden."));
        QVERIFY(viewer.opened.isEmpty());

        // An empty Error.log in the current folder, which Folder made the temporary one, is then
        // opened as a file URL with its absolute path, and no further box appears.
        QFile log(QStringLiteral("Error.log"));
        QVERIFY(log.open(QIODevice::WriteOnly));
        log.close();
        w->action(ActionName::Fehlerprotokoll)->trigger();
        QCOMPARE(boxes->shown().size(), std::size_t(1));
        QCOMPARE(
            viewer.opened,
            QList<QUrl>{QUrl::fromLocalFile(QDir::current().absoluteFilePath(QStringLiteral("Error.log")))});
    }

    void navigationSteps() {
        Folder f;
        f.makePlan("Team", staff());
        f.rememberPlan("Team");
        auto w = openWindow(f);
        // 31.1.2027 plus one month gives 28.2.2027, the last day of February.
        w->setCurDate(d(31, 1, 2027));
        w->controls().oCbxVorZurueck->setCurrentIndex(1);
        w->controls().oEditVorZurueck->setValue(1);
        w->controls().oBtnMonatVor->click();
        QCOMPARE(w->state().dCurDate, d(28, 2, 2027));
        // 28.2.2027 is a Sunday, so the first shown day is Monday 15.2.
        QCOMPARE(w->controls().gridModel->title(3), QStringLiteral("15\nMo"));
        w->controls().oBtnMonatVor->click();
        QCOMPARE(w->state().dCurDate, d(28, 3, 2027));
        // With index 2 and count 1 the step moves 16.12.2027 to 15.12.2028.
        w->controls().oCbxVorZurueck->setCurrentIndex(2);
        w->setCurDate(d(16, 12, 2027));
        w->controls().oBtnMonatVor->click();
        QCOMPARE(w->state().dCurDate, d(15, 12, 2028));
        // A count of 0 leaves the date where it is.
        w->controls().oEditVorZurueck->setValue(0);
        w->controls().oBtnMonatZurueck->click();
        QCOMPARE(w->state().dCurDate, d(15, 12, 2028));
        // The arrows keep the count within 1 to 99.
        w->controls().oEditVorZurueck->setValue(99);
        // Stepping past the maximum stays at 99.
        w->controls().oEditVorZurueck->stepBy(1);
        QCOMPARE(w->controls().oEditVorZurueck->value(), 99);
    }

    void stepsSeeOtherUsersChanges() {
        // The override lives until the test returns.
        const EngineOverride settle(EngineOverride::settle(std::chrono::milliseconds(0)));  // steps refill
        Folder f;
        f.makePlan("Team", staff());
        f.rememberPlan("Team");
        auto w = openWindow(f);
        // With the filter on, only Meier with her entry remains.
        w->action(ActionName::OptionNurWennEintrag)->trigger();
        QCOMPARE(int(w->state().aJobDaten.size()), 1);
        w->controls().oCbxVorZurueck->setCurrentIndex(1);
        // Three months forward lies past her entry, which is at today.
        w->controls().oEditVorZurueck->setValue(3);
        w->controls().oBtnMonatVor->click();
        QVERIFY(w->state().aJobDaten.empty());  // her entry lies before the shown days
        w->controls().oBtnMonatZurueck->click();
        QCOMPARE(int(w->state().aJobDaten.size()), 1);
        QCOMPARE(gridCellText(w->state().aJobDaten[0], 0), std::string("Meier, Anna"));
        // Another user renames her in place: both files keep their sizes and counts.
        QTest::qWait(30);
        {
            // A second Table on the same file changes record 1, Meier as written first, under a
            // record lock; the block ends its life before the window steps again.
            Table other;
            check(other.open(f.root + "Dateien/Team.dbf"));
            check(other.goTo(1));
            check(other.lockRecord());
            other.setString("NACHNAME", "Maier");
            check(other.writeRecord());
        }
        // A step forward and back rereads the rows, and the new name shows.
        w->controls().oBtnMonatVor->click();
        w->controls().oBtnMonatZurueck->click();
        QCOMPARE(int(w->state().aJobDaten.size()), 1);
        QCOMPARE(gridCellText(w->state().aJobDaten[0], 0), std::string("Maier, Anna"));
    }

    void optionsAreStoredAndReadBack() {
        Folder f;
        f.makePlan("Team", staff());
        f.rememberPlan("Team");
        {
            auto w = openWindow(f);
            // Sorting by option 2 puts Berg, department Meierei, first.
            w->action(ActionName::OptionSortiert2)->trigger();
            QVERIFY(!w->action(ActionName::OptionSortiert1)->isChecked());
            QCOMPARE(gridCellText(w->state().aJobDaten[0], 1), std::string("Meierei"));
            w->action(ActionName::OptionSwitchColName1)->trigger();
            // Switching column 1's name renames both the header and the sort item.
            QCOMPARE(w->controls().gridModel->title(1), QStringLiteral("Projekt"));
            QCOMPARE(w->action(ActionName::OptionSortiert1)->text(), QStringLiteral("Sortiert nach Projekt"));
            w->action(ActionName::OptionNurWennEintrag)->trigger();
            QCOMPARE(int(w->state().aJobDaten.size()), 1);
            w->action(ActionName::OptionInaktiv)->trigger();
            w->action(ActionName::OptionLegende)->trigger();  // through the popup item
            QVERIFY(!w->controls().oShiftPanelLegende->isOpen());
            w->controls().oCbxVorZurueck->setCurrentIndex(0);
            // A count far above the range; it is stored as "*****" and reads back as 0.
            w->controls().oEditVorZurueck->setValue(123456);
            // Each counter counts the renames of its INI, that is the rewrites, during close.
            RenameCounter userRewrites(f.root + "user.ini");
            RenameCounter planRewrites(f.root + "Dateien/Team.ini");
            w->close();
            // Each INI's keys in one rewrite, so that another instance closing at once loses none.
            QCOMPARE(userRewrites.take(), 1);
            QCOMPARE(planRewrites.take(), 1);
        }
        // Plan options went to the plan INI and window options to the user INI; step combo index 0
        // is stored as "1".
        QCOMPARE(f.plan("Team", "Sortierung1"), std::string("0"));
        QCOMPARE(f.plan("Team", "Sortierung2"), std::string("1"));
        QCOMPARE(f.plan("Team", "SwitchColName1"), std::string("1"));
        QCOMPARE(f.plan("Team", "SwitchColName2"), std::string("0"));
        QCOMPARE(f.user("NurWennEintrag"), std::string("1"));
        QCOMPARE(f.user("ShowLegende"), std::string("0"));
        QCOMPARE(f.user("CbxVorZurueck"), std::string("1"));
        QCOMPARE(f.user("EditVorZurueck"), std::string("*****"));

        auto w = openWindow(f);
        QVERIFY(w->action(ActionName::OptionSortiert2)->isChecked());
        QVERIFY(w->action(ActionName::OptionSwitchColName1)->isChecked());
        QCOMPARE(w->controls().gridModel->title(1), QStringLiteral("Projekt"));
        QVERIFY(!w->action(ActionName::OptionNurWennEintrag)->isChecked());  // starts clear outside read-only
        QVERIFY(!w->action(ActionName::OptionInaktiv)->isChecked());
        QVERIFY(!w->controls().oShiftPanelLegende->isOpen());
        QCOMPARE(w->controls().oCbxVorZurueck->currentIndex(), 0);
        QCOMPARE(w->controls().oEditVorZurueck->value(), 0);
        // Collapsing by the caption bar leaves the tick, which is what is stored.
        w->action(ActionName::OptionLegende)->trigger();
        w->controls().oShiftPanelLegende->toggle();
        w->close();
        QCOMPARE(f.user("ShowLegende"), std::string("1"));
    }

    void backupProgramStartsInTheProgramFolder() {
        Folder f;
        // The backup program is a shell script in the program folder that writes its arguments and
        // working folder to called.tmp and only then renames it to called.txt, so the poll below
        // never reads a half-written file.
        QFile script(QString::fromStdString(f.root + "Sichomat"));
        QVERIFY(script.open(QIODevice::WriteOnly));
        script.write("#!/bin/sh\necho \"$@\" > called.tmp\npwd >> called.tmp\nmv called.tmp called.txt\n");
        script.close();
        script.setPermissions(script.permissions() | QFileDevice::ExeOwner);
        QDir::setCurrent(QDir::tempPath());  // the program folder, not the current one
        auto w = openWindow(f);
        w->action(ActionName::DateiSichern)->trigger();
        const QString called = QString::fromStdString(f.root + "called.txt");
        // The file appears only once the script has run, so it is polled for up to 5 seconds.
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(called), 5000);
        QFile out(called);
        QVERIFY(out.open(QIODevice::ReadOnly));
        const QStringList lines = QString::fromLocal8Bit(out.readAll()).split('\n');
        // The first line holds the arguments, only backup.ini, and the second the working folder,
        // which must be the program folder.
        QCOMPARE(lines.value(0), QStringLiteral("backup.ini"));
        QCOMPARE(QFileInfo(lines.value(1)).canonicalFilePath(),
                 QFileInfo(QString::fromStdString(f.root)).canonicalFilePath());
        // The status bar says where the backup goes: the folder its INI names, else "Sicherung".
        const QString root = QString::fromStdString(f.root);
        QCOMPARE(w->statusBar()->currentMessage(),
                 QStringLiteral("Datensicherung gestartet: Sicherung_<Datum>_<Uhrzeit>.tar in ") + root +
                     QStringLiteral("Sicherung"));
        // With Zielordner set in backup.ini, the message names that folder instead.
        QFile ini(root + QStringLiteral("backup.ini"));
        QVERIFY(ini.open(QIODevice::WriteOnly));
        ini.write("[Sicherung]\r\nZielordner=/srv/ablage\r\n");
        ini.close();
        w->action(ActionName::DateiSichern)->trigger();
        QVERIFY(w->statusBar()->currentMessage().endsWith(QStringLiteral(".tar in /srv/ablage")));
        // A program that cannot start is said so, not passed over.
        QFile::remove(script.fileName());
        // With the script removed, the status bar reports the failed start.
        w->action(ActionName::DateiSichern)->trigger();
        QCOMPARE(w->statusBar()->currentMessage(),
                 QStringLiteral("Das Sicherungsprogramm Sichomat konnte nicht gestartet werden."));
    }

    void openingChecksThePlanStructure() {
        Folder f;
        f.makePlan("Team", staff());
        f.rememberPlan("Team");
        auto w = openWindow(f);
        // A missing plan table is created empty and shows without rows and without a box.
        QVERIFY(w->openPlan("Neu"));
        QVERIFY(QFile::exists(QString::fromStdString(f.root + "Dateien/Neu.dbf")));
        QVERIFY(w->state().aJobDaten.empty());
        QCOMPARE(w->windowTitle(), QStringLiteral("Neu - tafelplan"));
        QVERIFY(boxes->shown().empty());
        // Reopening the plan that is shown: its options are kept, the date returns to today.
        QVERIFY(w->openPlan("Team"));
        w->action(ActionName::OptionSortiert2)->trigger();
        w->setCurDate(d(1, 1, 2030));
        w->close();  // stores the view options
        // The window, closed but still alive, opens the plan again.
        QVERIFY(w->openPlan("Team"));
        QCOMPARE(w->state().dCurDate, Date::today());
        QVERIFY(w->action(ActionName::OptionSortiert2)->isChecked());
        // Two active rows as before.
        QCOMPARE(int(w->state().aJobDaten.size()), 2);
    }
};

// QTEST_MAIN builds the application object and runs the test functions; the moc include supplies
// the Q_OBJECT code for the classes defined in this file.
QTEST_MAIN(MainWindowTest)
#include "mainwindow_test.moc"
