/*
 * Exercises entry and employee editing in the main window TForm1 on a real plan in a temporary
 * folder. It covers opening the entry dialog by double-click, menu, popup and toolbar, the rules
 * that enable those commands, copy, paste and delete, and drag ranges. It also covers read-only
 * mode and what happens when another process locks, changes, deletes or packs records meanwhile.
 * Folder writes the master tables and the plan "Team", openWindow shows the window on the
 * reference date, and select, mouse and cellCentre drive the grid by row and column. DialogWatch
 * polls for the modal entry dialog, records what it showed, then cancels or takes it.
 * storeElsewhere and inChild change the plan from a forked process. Outcomes are checked on the
 * bytes and memo DATEN on disk, the window state and the recorded boxes.
 */
#include <QAbstractItemModelTester>
#include <QAction>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QRubberBand>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolBar>
#include <QtTest>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <optional>

#include "calendar/calendargrid.h"
#include "calendar/entrydialog.h"
#include "plan/gridedit.h"
#include "app/mainwindow.h"
#include "plan/memolines.h"
#include "support/calendartables.h"
#include "support/tableholder.h"
#include "support/must.h"
#include "dbf/dataset.h"
#include "dbf/table.h"
#include "gui/messagebox.h"
#include "gui/qtext.h"

using namespace planorix;
using planorix::testing::must;
using namespace std::chrono_literals;
using planorix::testing::Employee;

namespace {

// Takes the day first, with the year defaulting to 2026 to match the December dates used
// throughout.
Date d(int day, int month, int year = 2026) { return Date(year, month, day); }
// Converts to QDate for comparison with the entry dialog's date pickers.
QDate qd(Date day) { return QDate(day.year(), day.month(), day.day()); }

// Reference date 16.12.2026: the first shown day is Monday 7 December.
const Date kCurDate = d(16, 12);
// The first day column; column() counts from here.
const Date kFirst = d(7, 12);
// Meier's three-day entry covers the reference date and Berg's is a single day; both are the
// default staff's stored entries.
const Entry kMeiers{"Urlaub", d(14, 12), d(16, 12)};
const Entry kBergs{"Krank", d(9, 12), d(9, 12)};

// A program folder with master tables and the plan "Team": row 0 Berg, row 1 Meier.
struct Folder {
    // The folder is removed when the Folder is destroyed. root is initialised from dir, which
    // works because dir is declared first.
    QTemporaryDir dir;
    std::string root;
    AppData app;

    explicit Folder(std::vector<Employee> staff = defaultStaff())
        : root(QFile::encodeName(dir.path()).toStdString() + "/") {
        // Making the folder the working directory lets relative paths, like "Dateien/Team.dbf"
        // written to the ini below, resolve inside it.
        QDir::setCurrent(dir.path());
        QDir(dir.path()).mkpath(QStringLiteral("m1"));
        QDir(dir.path()).mkpath(QStringLiteral("Dateien"));
        testing::writeEntryTypes(root + "m1/Eintraege.dbf",
                                 {{"U", "Urlaub", 255, 65535, false, 8}, {"K", "Krank", 0, 255, false, 8}});
        testing::writeDepartments(root + "m1/Abteilungen.dbf", {"Lager"});
        testing::writePeriods(root + "m1/Betriebsurlaub.dbf", {});
        // The predicate answers false for every day, so the holiday table marks no day as a
        // holiday.
        testing::writeHolidays(root + "m1/Feiertage.dbf", 19, [](int, int) { return false; });
        testing::writePlan(plan(), staff);
        app.oIniLocal = TIni(root + "user.ini");
        // must stops the test with the ini's path if an entry cannot be written.
        must(app.oIniLocal.SetEntry("Allgemein", "LastJobName", "Team"), app.oIniLocal.path());
        must(app.oIniLocal.SetEntry("Allgemein", "LastJobFileName", "Dateien/Team.dbf"),
             app.oIniLocal.path());
        app.cDefaultBundesland = "Bayern";
    }

    // Meier is written first and Berg second, so Meier is record 1 and Berg record 2. Rows are
    // sorted by name, so Berg shows in row 0 and Meier in row 1.
    static std::vector<Employee> defaultStaff() {
        Employee meier("Meier", "Anna");
        meier.daten = GetEintraege({kMeiers});
        Employee berg("Berg", "Ute");
        berg.daten = GetEintraege({kBergs});
        return {meier, berg};
    }

    std::string plan() const { return root + "Dateien/Team.dbf"; }
    std::string memoFile() const { return root + "Dateien/Team.fpt"; }
    // The plan table and its memo file joined, so a before-and-after comparison catches any write
    // to either file.
    std::string bytes() const { return readBytes(plan()) + readBytes(memoFile()); }

    // Memo DATEN of a record as stored, read by a fresh open.
    std::string daten(long recno) const {
        // A separate Table opens the file anew, so the value is what reached disk, not what the
        // window holds.
        Table t;
        testing::check(t.open(plan()));
        testing::check(t.goTo(recno));
        return t.getString("DATEN");
    }
};

std::unique_ptr<TForm1> openWindow(Folder& f) {
    auto w = std::make_unique<TForm1>(f.app, nullptr, f.root);
    // Parented to the window, the tester checks the grid model's invariants on every change and
    // reports failures through QtTest; it is deleted with the window.
    new QAbstractItemModelTester(w->controls().gridModel,
                                 QAbstractItemModelTester::FailureReportingMode::QtTest, w.get());
    w->setWindowState(Qt::WindowNoState);
    // A fixed size keeps cell positions repeatable between runs.
    w->resize(1280 + 160, 700);
    w->show();
    if (!QTest::qWaitForWindowExposed(w.get()))
        qFatal("window not shown");
    // The reference date is set after showing and the grid is rebuilt, so the first day column is
    // kFirst.
    w->setCurDate(kCurDate);
    w->BuildKalender();
    return w;
}

// Name columns come first, then one column per day from kFirst; for example 10 December gives
// kNameColumns + 3.
int column(Date day) { return kNameColumns + int(day - kFirst); }  // 0-based

QPoint cellCentre(TForm1& w, int row, int col) {
    return w.controls().oBrwDaten->visualRect(w.controls().gridModel->index(row, col)).center();
}

void select(TForm1& w, int row, int col) {
    w.controls().oBrwDaten->setCurrentIndex(w.controls().gridModel->index(row, col));
}

// Builds the event by hand and sends it straight to the viewport. Press and move then report the
// button as held, a release holds none, and a move names no triggering button, for the left and
// right buttons alike.
void mouse(TForm1& w, QEvent::Type type, QPoint pos, Qt::MouseButton button = Qt::LeftButton) {
    QWidget* viewport = w.controls().oBrwDaten->viewport();
    const Qt::MouseButtons held =
        type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button);
    QMouseEvent event(type, QPointF(pos), QPointF(viewport->mapToGlobal(pos)),
                      type == QEvent::MouseMove ? Qt::NoButton : button, held, Qt::NoModifier);
    QApplication::sendEvent(viewport, &event);
}

void doubleClick(TForm1& w, QPoint pos) {
    // The sequence of a real double-click: press, release, double-click event, then release again.
    for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease,
                              QEvent::MouseButtonDblClick, QEvent::MouseButtonRelease})
        mouse(w, type, pos);
}

// What the entry dialog showed when it opened.
struct Seen {
    QString caption;
    QDate von, bis;
    QString type;
    bool takeEnabled = false;
};

// Watches for the entry dialog; `act` ends it (by default it is cancelled).
class DialogWatch {
public:
    // By default the dialog is ended with done(2), the cancel path that the tests expect to write
    // nothing.
    explicit DialogWatch(std::function<void(TFormEintrag&)> act = [](TFormEintrag& f) { f.done(2); })
        : act_(std::move(act)) {
        // Polls every 5 ms; the event loop keeps running while the dialog is modal, so the timer
        // fires inside the triggering command.
        timer_.setInterval(5);
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            auto* f = qobject_cast<TFormEintrag*>(QApplication::activeModalWidget());
            // Ignores other modal widgets and the moment before the entry dialog becomes visible.
            if (!f || !f->isVisible())
                return;
            // Stopping first ensures act runs only once, even if act itself spins the event loop.
            timer_.stop();
            // The dialog's state is captured before act can change any of it.
            seen = Seen{f->windowTitle(), f->controls().oDatePickerVon->date(),
                        f->controls().oDatePickerBis->date(), f->controls().oCbxEintrag->currentText(),
                        f->controls().oBtnTake->isEnabled()};
            act_(*f);
        });
        timer_.start();
    }
    // Stays empty until the dialog was seen, so tests use it to prove that the dialog opened or
    // that it did not.
    std::optional<Seen> seen;

private:
    QTimer timer_;
    std::function<void(TFormEintrag&)> act_;
};

// Takes over the dialog's values, the path that stores the entry.
void take(TFormEintrag& f) { f.BtnTakeClick(); }

// Runs `body` in a child process; the parent waits for its end.
template <class Body>
void inChild(Body body) {
    // A separate process, so the child's lock and write come from another process, as they would
    // from a second user.
    const pid_t pid = fork();
    if (pid == 0)
        _exit(body() ? 0 : 1);
    int status = 0;
    waitpid(pid, &status, 0);
    // Passes only if the child exited normally with 0, that is, if body returned true.
    QVERIFY(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

// Stores memo DATEN of record 1 (Meier) as another process would.
void storeElsewhere(const std::string& path, const std::string& daten) {
    inChild([&] {
        Table t;
        // Locks record 1 before writing it; failing to open, lock or reach the record fails the
        // child and thus the test.
        if (!t.open(path) || !t.lockRecord(1) || !t.goTo(1))
            return false;
        t.setString("DATEN", daten);
        return bool(t.writeRecord());
    });
}

}  // namespace

class EditingTest : public QObject {
    Q_OBJECT
    std::optional<ScriptedBoxes> boxes;

    // Texts of every box recorded since boxes was last emplaced, in the order they were shown.
    QStringList boxTexts() const {
        QStringList out;
        for (const auto& b : boxes->shown())
            out << b.text;
        return out;
    }

private slots:
    void init() {
        boxes.emplace();
        // Short lock waits keep the locked-record tests quick; cleanup passes an empty value to
        // restore the defaults.
        setLockWait({10ms, 100ms});
    }
    void cleanup() {
        boxes.reset();
        setLockWait({});
    }

    void triggersOpenTheDialogWithTheirPresets() {
        Folder f;
        auto w = openWindow(f);
        // empty is a day with no entry on either row; filled lies inside Meier's 14.-16.12. entry.
        const int empty = column(d(10, 12)), filled = column(d(15, 12));
        struct Case {
            const char* name;
            int row, col;
            std::function<void(TForm1&)> trigger;
            const char* caption;
            Date von, bis;
            const char* type;
        };
        // The menu commands preset today rather than the selected day, so those expected dates
        // depend on when the test runs.
        const Date today = Date::today();
        const std::vector<Case> cases = {
            {"double-click, empty day", 1, empty, [&](TForm1& t) { doubleClick(t, cellCentre(t, 1, empty)); },
             "Meier, Anna: Neuer Eintrag", d(10, 12), d(10, 12), "Urlaub"},
            {"double-click, filled day", 1, filled,
             [&](TForm1& t) { doubleClick(t, cellCentre(t, 1, filled)); }, "Meier, Anna: Eintrag bearbeiten",
             d(14, 12), d(16, 12), "Urlaub"},
            {"menu new entry presets today", 1, filled,
             [](TForm1& t) { t.action(ActionName::NeuerEintrag)->trigger(); }, "Meier, Anna: Neuer Eintrag",
             today, today, "Urlaub"},
            {"menu new entry on a name cell", 0, 0,
             [](TForm1& t) { t.action(ActionName::NeuerEintrag)->trigger(); }, "Berg, Ute: Neuer Eintrag",
             today, today, "Urlaub"},
            {"menu edit", 0, column(d(9, 12)),
             [](TForm1& t) { t.action(ActionName::EintragBearbeiten)->trigger(); },
             "Berg, Ute: Eintrag bearbeiten", d(9, 12), d(9, 12), "Krank"},
            {"popup new entry", 0, empty,
             [](TForm1& t) { t.action(ActionName::PopupNeuerEintrag)->trigger(); },
             "Berg, Ute: Neuer Eintrag", d(10, 12), d(10, 12), "Urlaub"},
            {"popup edit", 1, filled,
             [](TForm1& t) { t.action(ActionName::PopupEintragBearbeiten)->trigger(); },
             "Meier, Anna: Eintrag bearbeiten", d(14, 12), d(16, 12), "Urlaub"},
            {"toolbar edit", 1, empty, [](TForm1& t) { t.action(ActionName::ToolBearbeiten)->trigger(); },
             "Meier, Anna: Neuer Eintrag", d(10, 12), d(10, 12), "Urlaub"},
        };
        // Snapshot used to confirm that cancelling every dialog wrote nothing.
        const std::string before = f.bytes();
        for (const auto& c : cases) {
            select(*w, c.row, c.col);
            DialogWatch watch;
            c.trigger(*w);
            QVERIFY2(watch.seen, c.name);
            QCOMPARE(watch.seen->caption, toQt(c.caption));
            QVERIFY2(watch.seen->von == qd(c.von) && watch.seen->bis == qd(c.bis), c.name);
            QCOMPARE(watch.seen->type, toQt(c.type));
            // Today may lie in an entry; the edited entry never blocks itself.
            const Entry& own = c.row == 1 ? kMeiers : kBergs;
            const bool edit = toQt(c.caption).endsWith(QStringLiteral("bearbeiten"));
            QVERIFY2(watch.seen->takeEnabled == (edit || !findOverlap({own}, c.von, c.bis)), c.name);
        }
        QVERIFY(boxTexts().isEmpty());
        QCOMPARE(f.bytes(), before);  // cancelled: nothing stored

        // The employee commands go through the employee dialog's hook.
        std::vector<std::pair<bool, std::string>> calls;
        // The hook records whether it was called for a new employee and the last name held by the
        // plan's current record, then returns 2 without storing.
        w->setEmployeeDialog([&](bool lNeu) {
            calls.emplace_back(lNeu, w->session().plan().getString("NACHNAME"));
            return 2;
        });
        select(*w, 1, filled);
        w->action(ActionName::MitarbeiterBearbeiten)
            ->trigger();  // "Mitarbeiter bearbeiten" also on a day cell
        w->action(ActionName::PopupNeuerMitarbeiter)->trigger();  // "Neuen Mitarbeiter anlegen"
        doubleClick(*w, cellCentre(*w, 0, 1));
        QCOMPARE(int(calls.size()), 3);
        // The edit command on a day cell reaches Meier. The new-employee command sees a name of
        // only spaces, so its current record is blank. A double-click on a name cell edits Berg.
        QVERIFY(!calls[0].first && calls[0].second.rfind("Meier", 0) == 0);
        QVERIFY(calls[1].first && calls[1].second.find_first_not_of(' ') == std::string::npos);
        QVERIFY(!calls[2].first && calls[2].second.rfind("Berg", 0) == 0);
        QCOMPARE(f.bytes(), before);
    }

    void enabledRulesOfMenuAndPopup() {
        Folder f;
        auto w = openWindow(f);
        const int empty = column(d(10, 12)), filled = column(d(15, 12));
        namespace A = ActionName;
        // Reads each named action's enabled flag into a string of 1s and 0s in the given order.
        // For example "01110" means new off, edit, delete and copy on, and paste off.
        const auto states = [&](std::initializer_list<const char*> names) {
            QString s;
            for (const char* name : names)
                s += w->action(name)->isEnabled() ? QLatin1Char('1') : QLatin1Char('0');
            return s;
        };
        const auto menu = [&] {
            // Emitting aboutToShow lets the window update the menu's actions as if it opened,
            // without showing the menu.
            emit w->controls().oMenuBearbeiten->aboutToShow();
            return states({A::NeuerEintrag, A::EintragBearbeiten, A::EintragLoeschen, A::EintragKopieren,
                           A::EintragEinfuegen});
        };
        const auto popup = [&](int row, int col) {
            // A right-click selects the cell and opens the popup; hiding it at once keeps no popup
            // open between checks.
            mouse(*w, QEvent::MouseButtonPress, cellCentre(*w, row, col), Qt::RightButton);
            mouse(*w, QEvent::MouseButtonRelease, cellCentre(*w, row, col), Qt::RightButton);
            w->controls().oPopupEintrag->hide();
            return states({A::PopupNeuerEintrag, A::PopupEintragBearbeiten, A::PopupEintragLoeschen,
                           A::PopupEintragKopieren, A::PopupEintragEinfuegen});
        };
        // On a filled cell the popup offers edit, delete and copy; on an empty one only new; on a
        // name cell nothing. The employee commands stay enabled there.
        QCOMPARE(popup(1, filled), QStringLiteral("01110"));
        QCOMPARE(w->state().nColSel, filled + 1);  // the right button selected the cell
        QCOMPARE(menu(), QStringLiteral("11110"));
        QCOMPARE(popup(1, empty), QStringLiteral("10000"));
        QCOMPARE(menu(), QStringLiteral("10000"));
        QCOMPARE(popup(0, 0), QStringLiteral("00000"));
        for (const char* name :
             {A::PopupNeuerMitarbeiter, A::PopupMitarbeiterBearbeiten, A::PopupMitarbeiterLoeschen})
            QVERIFY(w->action(name)->isEnabled());
        select(*w, 1, filled);
        menu();  // opened on the filled cell, as the user copies through it
        w->action(ActionName::EintragKopieren)->trigger();
        // After a copy, paste is enabled on an empty day cell, even on another employee's row.
        QCOMPARE(popup(0, empty), QStringLiteral("10001"));
        QCOMPARE(menu(), QStringLiteral("10001"));
        QCOMPARE(popup(0, 1), QStringLiteral("00000"));  // not on a name column
        // The menu's new entry stays enabled on a name cell, where it presets today, while paste
        // needs a day cell.
        QCOMPARE(menu(), QStringLiteral("10000"));
        QCOMPARE(popup(1, filled), QStringLiteral("01110"));
    }

    void copyPasteAndDeleteStoreExactlyTheChange() {
        Folder f;
        auto w = openWindow(f);
        const std::string bergBefore = f.daten(2);
        // Copy Meier's entry, paste it on Berg in another week: the copy's own days.
        select(*w, 1, column(d(15, 12)));
        w->action(ActionName::EintragKopieren)->trigger();
        // The copied entry is kept in the window state with its own dates.
        QVERIFY(w->state().aCopyEintrag == kMeiers);
        select(*w, 0, column(d(28, 12)));
        {
            DialogWatch watch(take);
            w->action(ActionName::EintragEinfuegen)->trigger();
            QVERIFY(watch.seen);
            // The paste presets the copy's own dates, 14.-16.12., not the selected 28.12.
            QVERIFY(watch.seen->von == qd(d(14, 12)) && watch.seen->bis == qd(d(16, 12)));
        }
        // Berg's list gets the copy added after his own entry, and Meier's list is unchanged.
        QCOMPARE(f.daten(2), GetEintraege({kBergs, kMeiers}));
        QCOMPARE(f.daten(1), GetEintraege({kMeiers}));
        QCOMPARE(w->state().nRowSel, 1);  // Berg's row selected again
        // cellText takes 1-based columns, hence the +1; Berg's row now shows the pasted entry on
        // 15.12.
        QCOMPARE(w->controls().gridModel->cellText(0, column(d(15, 12)) + 1), std::string("U|255|65535|2"));

        // Pasting on Meier's own row meets the copied entry at once.
        select(*w, 1, column(d(10, 12)));
        {
            DialogWatch watch;
            w->action(ActionName::EintragEinfuegen)->trigger();
            // On Meier's own row the pasted dates meet his 14.-16.12. entry, so take is disabled.
            QVERIFY(watch.seen && !watch.seen->takeEnabled);
        }

        // The copy outlives the plan.
        w->openPlan("Team");
        // Reopening the plan does not clear the copied entry.
        QVERIFY(w->state().aCopyEintrag == kMeiers);

        // Delete Meier's only entry: "Nein" keeps every byte and the rows, "Ja" stores "".
        w->setCurDate(kCurDate);
        w->BuildKalender();
        select(*w, 1, column(d(14, 12)));
        const std::string before = f.bytes();
        // The address of the first row is kept to show later that the grid was not rebuilt after
        // "Nein".
        const GridRow* rows = &w->state().aJobDaten[0];
        // Scripted answers in order: the popup's question gets No, the menu's gets Yes.
        boxes.emplace(std::vector<BoxAnswer>{BoxAnswer::No, BoxAnswer::Yes});
        w->action(ActionName::PopupEintragLoeschen)->trigger();
        QCOMPARE(f.bytes(), before);
        QCOMPARE(&w->state().aJobDaten[0], rows);  // not rebuilt
        w->action(ActionName::EintragLoeschen)->trigger();
        QCOMPARE(int(boxes->shown().size()), 2);
        QCOMPARE(boxes->shown()[0].kind, BoxKind::YesNo);
        QCOMPARE(boxes->shown()[0].text, toQt("Soll der Eintrag wirklich gel\xF6scht werden?"));
        QCOMPARE(boxes->shown()[0].caption, toQt("Bitte w\xE4hlen"));
        // Meier's memo is emptied, and Berg's keeps the pasted copy.
        QCOMPARE(f.daten(1), std::string());
        QCOMPARE(f.daten(2), GetEintraege({kBergs, kMeiers}));
        QCOMPARE(w->controls().gridModel->cellText(1, column(d(14, 12)) + 1), std::string());
    }

    void editReplacesTheEntryAndCancelWritesNothing() {
        Folder f;
        auto w = openWindow(f);
        select(*w, 1, column(d(16, 12)));
        const std::string before = f.bytes();
        {
            // reject(), as Escape would, writes nothing, like the default cancel.
            DialogWatch esc([](TFormEintrag& d) { d.reject(); });
            w->action(ActionName::ToolBearbeiten)->trigger();
            QVERIFY(esc.seen);
        }
        QCOMPARE(f.bytes(), before);
        DialogWatch edit([](TFormEintrag& d) {
            // Index 1 is Krank, the second type that Folder writes.
            d.controls().oCbxEintrag->setCurrentIndex(1);
            d.controls().oDatePickerBis->setDate(QDate(2026, 12, 18));
            d.BtnTakeClick();
        });
        w->action(ActionName::ToolBearbeiten)->trigger();
        // The edit replaces the entry instead of adding one: Meier's list now holds only
        // 14.-18.12. as Krank.
        QCOMPARE(f.daten(1), GetEintraege({{"Krank", d(14, 12), d(18, 12)}}));
        // nRowSel is 1-based, so 2 is Meier's row 1 selected again after the rebuild.
        QCOMPARE(w->state().nRowSel, 2);
    }

    void dragCreatesTheRangeInEitherDirection() {
        Folder f;
        auto w = openWindow(f);
        // Two days in an empty week of Berg's row, three days apart.
        const int right = column(d(25, 12)), left = column(d(22, 12));
        struct Case {
            const char* name;
            int from, to;
            int dx;  // offset inside the end cell
        };
        for (const Case& c : {Case{"leftwards", right, left, 0}, Case{"rightwards", left, right, 0},
                              Case{"one cell", left, left, 9}}) {
            // The press lands 9 px left of the start cell's centre, so the "one cell" case, ending
            // 9 px right of the same centre, moves 18 px within a single cell.
            const QPoint start = cellCentre(*w, 0, c.from) - QPoint(9, 0);
            // Ending 12 px lower, inside Meier's row, shows that the range stays in the row where
            // the drag began.
            const QPoint end = cellCentre(*w, 0, c.to) + QPoint(c.dx, 12);  // lower, into row 1
            mouse(*w, QEvent::MouseButtonPress, start);
            QCOMPARE(w->state().nColSel, c.from + 1);
            QPoint p = start;
            const int step = c.to < c.from ? -4 : 4;
            // Moves in 4 px steps so the grid sees a continuous drag, stopping within 4 px of the
            // end's x; a last move then lands exactly on the end.
            while (p != QPoint(end.x(), p.y()) && std::abs(p.x() - end.x()) >= 4) {
                p.rx() += step;
                mouse(*w, QEvent::MouseMove, p);
            }
            mouse(*w, QEvent::MouseMove, end);
            // The grid's selection stays on the start cell; the band lies in the start row.
            QVERIFY2(w->state().nColSel == c.from + 1 && w->state().nRowSel == 1, c.name);
            QVERIFY2(w->controls().dragBand->isVisible(), c.name);
            const QRect band = w->controls().dragBand->geometry();
            const QRect row = w->controls().oBrwDaten->visualRect(w->controls().gridModel->index(0, c.from));
            // The band starts 5 px below the row's top, ends above its bottom, and spans exactly
            // from the press x to the current x.
            QCOMPARE(band.top(), row.top() + 5);
            QCOMPARE(band.left(), std::min(start.x(), end.x()));
            QCOMPARE(band.right(), std::max(start.x(), end.x()));
            QVERIFY(band.bottom() < row.bottom());
            DialogWatch watch(take);
            mouse(*w, QEvent::MouseButtonRelease, end);
            QVERIFY(!w->controls().dragBand->isVisible());
            QTRY_VERIFY2(watch.seen.has_value(), c.name);
            QCOMPARE(watch.seen->caption, toQt("Berg, Ute: Neuer Eintrag"));
            // The preset runs from the earlier column to the later one whatever the direction, so
            // leftwards from 25.12. to 22.12. gives von 22.12. and bis 25.12.
            QVERIFY2(watch.seen->von == qd(kFirst + (std::min(c.from, c.to) - kNameColumns)), c.name);
            QVERIFY2(watch.seen->bis == qd(kFirst + (std::max(c.from, c.to) - kNameColumns)), c.name);
            QVERIFY(!w->state().lEintragEndDrag);
            // Undo it for the next case.
            testing::writePlan(f.plan(), Folder::defaultStaff());
            w->BuildKalender();
        }
        QVERIFY(boxTexts().isEmpty());
    }

    void dragsThatOpenNothing() {
        Folder f;
        auto w = openWindow(f);
        const std::string before = f.bytes();
        const int emptyCol = column(d(22, 12));
        const QPoint start = cellCentre(*w, 0, emptyCol);
        const QPoint nameCell = cellCentre(*w, 0, 1);
        // A point 40 px right of the viewport, outside the grid.
        const QPoint outside(w->controls().oBrwDaten->viewport()->width() + 40, start.y());
        DialogWatch watch;
        // Released over the department column, beside the grid: nothing opens.
        for (const QPoint end : {nameCell, outside}) {
            mouse(*w, QEvent::MouseButtonPress, start);
            mouse(*w, QEvent::MouseMove, start + QPoint(30, 0));
            mouse(*w, QEvent::MouseMove, end);
            QVERIFY(w->controls().dragBand->isVisible());
            mouse(*w, QEvent::MouseButtonRelease, end);
            QVERIFY(!w->controls().dragBand->isVisible());
        }
        // Begun on a filled cell or a name cell: no drag at all.
        for (const QPoint from : {cellCentre(*w, 0, column(d(9, 12))), nameCell}) {
            mouse(*w, QEvent::MouseButtonPress, from);
            mouse(*w, QEvent::MouseMove, from + QPoint(60, 0));
            QVERIFY(!w->controls().dragBand->isVisible());
            mouse(*w, QEvent::MouseButtonRelease, from + QPoint(60, 0));
        }
        // Gives a late dialog time to appear before checking that none did.
        QTest::qWait(50);
        QVERIFY(!watch.seen);
        QVERIFY(!w->state().lEintragEndDrag);
        QCOMPARE(f.bytes(), before);
    }

    void readOnlyModeRefusesEditingOnTheGrid() {
        Folder f;
        f.app.lEingeschraenkt = true;
        must(f.app.oIniLocal.SetEntry("Allgemein", "NurWennEintrag", "0"), f.app.oIniLocal.path());
        auto w = openWindow(f);
        select(*w, 0, 0);
        const QPoint cell = cellCentre(*w, 1, column(d(22, 12)));
        DialogWatch watch;
        // In read-only mode a double-click on Meier's filled cell opens nothing.
        doubleClick(*w, cellCentre(*w, 1, column(d(15, 12))));
        select(*w, 0, 0);
        mouse(*w, QEvent::MouseButtonPress, cell, Qt::RightButton);
        mouse(*w, QEvent::MouseButtonRelease, cell, Qt::RightButton);
        // The selection stays on the name cell chosen before (1-based 1 and 1): here the right
        // button neither selects nor opens the popup.
        QCOMPARE(w->state().nRowSel, 1);
        QCOMPARE(w->state().nColSel, 1);
        QVERIFY(!w->controls().oPopupEintrag->isVisible());
        mouse(*w, QEvent::MouseButtonPress, cell);
        mouse(*w, QEvent::MouseMove, cell + QPoint(50, 0));
        // A drag from an empty day cell shows no band in read-only mode.
        QVERIFY(!w->controls().dragBand->isVisible());
        mouse(*w, QEvent::MouseButtonRelease, cell + QPoint(50, 0));
        // The add-employee command opens no dialog and shows no box either.
        w->action(ActionName::ToolHinzufuegen)->trigger();
        QTest::qWait(50);
        QVERIFY(!watch.seen);
        QVERIFY(boxTexts().isEmpty());
    }

    void lockedRecordAlertsAndWritesNothing() {
        Folder f;
        auto w = openWindow(f);
        select(*w, 1, column(d(22, 12)));
        const std::string before = f.bytes();
        // Meier's record 1 is held through another open of the plan while the window tries to
        // store to it.
        testing::TableHolder holder(f.plan(), OpenMode::Shared, 1);  // Meier's record
        QVERIFY(holder.ok());
        DialogWatch watch(take);
        w->action(ActionName::ToolBearbeiten)->trigger();
        QVERIFY(watch.seen);
        QCOMPARE(int(boxes->shown().size()), 1);
        QCOMPARE(boxes->shown()[0].kind, BoxKind::Stop);  // the data layer's alert
        QCOMPARE(f.bytes(), before);
        QCOMPARE(w->state().nRowSel, 2);  // rebuilt, Meier selected again
    }

    void anotherUsersEntryStoredMeanwhileSurvives() {
        Folder f;
        auto w = openWindow(f);
        // A January entry far from Meier's, so it overlaps neither his stored entry nor the new
        // one.
        const Entry theirs{"Krank", d(4, 1, 2027), d(4, 1, 2027)};
        const std::string path = f.plan();
        // Meier: a new entry on 22.12. while another process adds one.
        select(*w, 1, column(d(22, 12)));
        DialogWatch watch([&](TFormEintrag& dialog) {
            // Runs while the dialog is open: after the window read Meier's entries, before it
            // stores the new one.
            storeElsewhere(path, GetEintraege({kMeiers, theirs}));
            dialog.BtnTakeClick();
        });
        w->action(ActionName::ToolBearbeiten)->trigger();
        QVERIFY(watch.seen);
        // The stored list keeps the other process's entry together with Meier's old one and the
        // new one, so the store builds on what is on disk, not on what the window read before.
        QCOMPARE(f.daten(1), GetEintraege({theirs, kMeiers, {"Urlaub", d(22, 12), d(22, 12)}}));
        QVERIFY(boxTexts().isEmpty());
    }

    void entryMeetingOneStoredMeanwhileIsRefused() {
        const Entry urlaub{"Urlaub", d(11, 1, 2027), d(13, 1, 2027)};
        const Entry krank{"Krank", d(12, 1, 2027), d(14, 1, 2027)};
        const Entry later{"Krank", d(18, 12), d(18, 12)};
        const QString overlap = toQt(
            "Der Eintrag \xFC"
            "berschneidet sich zeitlich mit diesem Eintrag:\n");
        struct Case {
            const char* name;
            bool edit;  // edits Meier's entry 14.-16.12. instead of adding one
            Entry taken;  // what this user takes over
            Entry theirs;  // what the other user added meanwhile
            QString notice;
        };
        // Three collisions: a new entry overlapping theirs, a new entry identical to theirs, and
        // Meier's entry grown to 19.12. across their 18.12.
        const std::vector<Case> cases = {
            {"overlapping new entry", false, urlaub, krank, overlap + toQt("Krank, 12.01.2027 - 14.01.2027")},
            {"identical new entry", false, urlaub, urlaub, overlap + toQt("Urlaub, 11.01.2027 - 13.01.2027")},
            {"edit grown into theirs",
             true,
             {"Urlaub", d(14, 12), d(19, 12)},
             later,
             overlap + toQt("Krank, 18.12.2026 - 18.12.2026")},
        };
        for (const Case& c : cases) {
            boxes.emplace();
            Folder f;
            auto w = openWindow(f);
            const std::string path = f.plan();
            const std::string theirs = GetEintraege({kMeiers, c.theirs});
            select(*w, 1, column(c.edit ? d(15, 12) : d(22, 12)));
            DialogWatch watch([&](TFormEintrag& dialog) {
                dialog.controls().oCbxEintrag->setCurrentText(toQt(c.taken.type));
                dialog.controls().oDatePickerVon->setDate(qd(c.taken.from));
                dialog.controls().oDatePickerBis->setDate(qd(c.taken.to));
                // Written after the dialog's values are set and just before take, so the overlap
                // check made when the dialog opened could not have seen it.
                storeElsewhere(path, theirs);
                dialog.BtnTakeClick();
            });
            w->action(ActionName::ToolBearbeiten)->trigger();
            QVERIFY2(watch.seen, c.name);
            // Refused: DATEN stays exactly as the other process left it.
            QVERIFY2(f.daten(1) == theirs, c.name);
            QCOMPARE(boxTexts(), QStringList{c.notice});
            QCOMPARE(boxes->shown()[0].kind, BoxKind::Stop);
            // The 18.12. cell shows an entry only in the case where theirs is that later entry,
            // which shows that the grid was rebuilt from what is stored.
            QVERIFY2(
                w->controls().gridModel->cellText(1, column(d(18, 12)) + 1).empty() != (c.theirs == later),
                c.name);
        }
    }

    void deletingAnEntryChangedMeanwhileSaysSo() {
        const std::string changed = "Der Eintrag wurde inzwischen von einem anderen Benutzer ge\xE4ndert.";
        struct Case {
            const char* name;
            std::vector<Entry> theirs;  // Meier's list as the other user left it
            // Whether a second box reports that the entry changed meanwhile.
            bool said;
        };
        const std::vector<Case> cases = {
            {"longer", {{"Urlaub", d(14, 12), d(18, 12)}}, true},
            {"other type", {{"Krank", d(14, 12), d(16, 12)}}, true},
            {"gone, another entry elsewhere", {{"Krank", d(1, 12), d(2, 12)}}, false},
        };
        for (const Case& c : cases) {
            Folder f;
            auto w = openWindow(f);
            const std::string path = f.plan();
            const std::string theirs = GetEintraege(c.theirs);
            select(*w, 1, column(d(15, 12)));
            // Stored before the command, so the grid still shows the old entry when the delete is
            // asked.
            storeElsewhere(path, theirs);
            boxes.emplace(std::vector<BoxAnswer>{BoxAnswer::Yes});
            w->action(ActionName::EintragLoeschen)->trigger();
            QVERIFY2(f.daten(1) == theirs, c.name);
            QStringList expected{toQt("Soll der Eintrag wirklich gel\xF6scht werden?")};
            if (c.said)
                expected << toQt(changed);
            QCOMPARE(boxTexts(), expected);
            // When said, the last box is a stop; otherwise the Yes/No question is the only box.
            QCOMPARE(boxes->shown().back().kind, c.said ? BoxKind::Stop : BoxKind::YesNo);
        }
    }

    void vanishedEntryIsNotWritten() {
        Folder f;
        auto w = openWindow(f);
        const std::string path = f.plan();
        const std::string theirs = GetEintraege({{"Krank", d(1, 12), d(2, 12)}});
        // Replaces Meier's whole list with one entry elsewhere, which removes the entry being
        // edited.
        const auto removeMeiersEntry = [&] { storeElsewhere(path, theirs); };
        // Edited in the dialog while another user removes it.
        select(*w, 1, column(d(15, 12)));
        DialogWatch watch([&](TFormEintrag& dialog) {
            removeMeiersEntry();
            dialog.controls().oDatePickerBis->setDate(QDate(2026, 12, 17));
            dialog.BtnTakeClick();
        });
        w->action(ActionName::ToolBearbeiten)->trigger();
        QVERIFY(watch.seen);
        QCOMPARE(f.daten(1), theirs);
        QCOMPARE(boxTexts(),
                 QStringList{toQt("Der Eintrag wurde inzwischen von einem anderen Benutzer ge\xE4ndert.")});
        QCOMPARE(boxes->shown()[0].kind, BoxKind::Stop);
        // The grid was rebuilt: Meier's cell on 15.12. is now empty.
        QCOMPARE(w->controls().gridModel->cellText(1, column(d(15, 12)) + 1), std::string());

        // Gone before the command starts: the grid's cell is stale, the reading is not.
        testing::writePlan(f.plan(), Folder::defaultStaff());
        w->BuildKalender();
        select(*w, 1, column(d(15, 12)));
        removeMeiersEntry();
        boxes.emplace(std::vector<BoxAnswer>{BoxAnswer::Yes});
        DialogWatch none;
        w->action(ActionName::ToolBearbeiten)->trigger();  // edit: says so, no dialog
        QCOMPARE(int(boxes->shown().size()), 1);
        QVERIFY(!none.seen);
        testing::writePlan(f.plan(), Folder::defaultStaff());
        w->BuildKalender();
        select(*w, 1, column(d(15, 12)));
        removeMeiersEntry();
        const std::string before = f.bytes();
        boxes.emplace(std::vector<BoxAnswer>{BoxAnswer::Yes});
        w->action(ActionName::EintragLoeschen)->trigger();  // delete: already gone, only the question
        QCOMPARE(int(boxes->shown().size()), 1);
        QCOMPARE(f.bytes(), before);
    }

    // One failure, one box, naming the file that fails: the plan's files gone or its memo file cut
    // short under an open dialog, or the memo cut short before the dialog opens, which then
    // does not open on entries it cannot read.
    void aFailingPlanFileIsToldOnceByName() {
        // Keeps only the first 512 bytes of the memo file.
        const auto cutShort = [](const std::string& memo) { std::filesystem::resize_file(memo, 512); };
        const struct {
            const char* name;
            bool inDialog;
            std::function<void(Folder&)> damage;
            const char* told;
        } cases[] = {
            {"the plan's files deleted", true,
             [](Folder& f) {
                 std::filesystem::remove(f.plan());
                 std::filesystem::remove(f.memoFile());
             },
             "Die Tabelle \"%1\" wurde nicht gefunden."},
            {"the memo file deleted", true, [](Folder& f) { std::filesystem::remove(f.memoFile()); },
             "Die Memodatei \"%2\" fehlt."},
            {"the memo cut short under the dialog", true, [&](Folder& f) { cutShort(f.memoFile()); },
             "Die Memodatei \"%2\" ist besch\xE4"
             "digt"},
            {"the memo cut short before", false, [&](Folder& f) { cutShort(f.memoFile()); },
             "Die Memodatei \"%2\" ist besch\xE4"
             "digt"},
        };
        for (const auto& c : cases) {
            Folder f;
            auto w = openWindow(f);
            boxes.emplace();
            select(*w, 1, column(d(22, 12)));
            DialogWatch watch([&](TFormEintrag& dialog) {
                if (c.inDialog)
                    c.damage(f);
                dialog.BtnTakeClick();
            });
            if (!c.inDialog)
                c.damage(f);
            w->action(ActionName::ToolBearbeiten)->trigger();
            QTest::qWait(50);  // what the rebuild left for the event loop
            // The dialog opens only when the damage comes while it is open; with the memo already
            // cut short it never opens.
            QVERIFY2(bool(watch.seen) == c.inDialog, c.name);
            // %1 becomes the plan's path and %2 the memo's path; startsWith lets the rest of the
            // message vary.
            const QString told = toQt(c.told)
                                     .replace(QStringLiteral("%1"), toQt(f.plan()))
                                     .replace(QStringLiteral("%2"), toQt(f.memoFile()));
            QVERIFY2(boxTexts().size() == 1 && boxTexts()[0].startsWith(told),
                     qPrintable(QString::fromUtf8(c.name) + ": " + boxTexts().join(" | ")));
        }
    }

    void recordDeletedElsewhereIsNeverWritten() {
        Folder f;
        auto w = openWindow(f);
        const std::string path = f.plan();
        inChild([&] {
            Table t;
            if (!t.open(path) || !t.lockRecord(1) || !t.goTo(1))
                return false;
            // Marks Meier's record deleted without packing, as another instance's delete would.
            t.setDeleted(true);
            return bool(t.writeRecord());
        });
        const std::string before = f.bytes();
        select(*w, 1, column(d(22, 12)));  // Meier's row, stale
        DialogWatch watch;
        w->action(ActionName::ToolBearbeiten)->trigger();
        // The window finds the record deleted before opening the dialog, and rebuilds instead of
        // writing.
        QVERIFY(!watch.seen);
        QCOMPARE(f.bytes(), before);
        QCOMPARE(int(w->state().aJobDaten.size()), 1);  // rebuilt without Meier
    }

    void newEmployeeIsStoredWithThePresets() {
        Folder f;
        auto w = openWindow(f);
        const std::string before = f.bytes();
        // A hook returning 0, as when the new-employee dialog is closed without taking.
        w->setEmployeeDialog([&](bool) { return 0; });
        w->action(ActionName::ToolHinzufuegen)->trigger();
        QCOMPARE(f.bytes(), before);  // closed: no record left behind
        w->setEmployeeDialog([&](bool lNeu) {
            if (lNeu)
                w->session().plan().setString("NACHNAME", "Adam");
            return 1;
        });
        w->action(ActionName::ToolHinzufuegen)->trigger();
        Table t;
        QVERIFY(t.open(f.plan()));
        // The new employee is appended as record 3.
        QCOMPARE(t.recordCount(), 3L);
        QVERIFY(t.goTo(3));
        const std::vector<bool> works = {
            t.getBool("MONTAG"),  t.getBool("DIENSTAG"), t.getBool("MITTWOCH"), t.getBool("DONNERSTAG"),
            t.getBool("FREITAG"), t.getBool("SAMSTAG"),  t.getBool("SONNTAG")};
        // Preset working days are Monday to Friday, with the weekend off.
        QVERIFY(works == std::vector<bool>({true, true, true, true, true, false, false}));
        // Filled from the app's default "Bayern" and padded with spaces in its fixed-width field.
        QCOMPARE(t.getString("BUNDESLAND").substr(0, 7), std::string("Bayern "));
        QCOMPARE(w->state().nRowSel, 1);  // "Adam" sorts first and is selected
        // The first row, "Adam", is record 3.
        QCOMPARE(w->state().aJobDaten[0].recno, 3L);
    }

    // Another tool deletes Meier (record 1) and packs while the plan is open, writing the files
    // in place or putting new ones in their place: Berg's row still names record 2, which holds
    // Cäsar now. A new entry or a delete on Berg's row reaches Berg where the pack put him,
    // never Cäsar.
    void outsidePackWritesOnlyToTheRowsEmployeeWhereverItWent() {
        const std::vector<Employee> staff = {Employee("Meier"), Employee("Berg"), Employee("C\xE4sar")};
        // Writes the packed plan under another name, then copies its bytes over the plan's files:
        // the same files, new contents.
        const auto packInPlace = [&staff](Folder& f) {
            testing::writePlan(f.root + "packed.dbf", std::vector<Employee>{staff[1], staff[2]});
            writeBytes(f.plan(), readBytes(f.root + "packed.dbf"));
            writeBytes(f.memoFile(), readBytes(f.root + "packed.fpt"));
        };
        // Renames the packed files over the originals: new files at the same paths.
        const auto packAside = [&staff](Folder& f) {
            testing::writePlan(f.root + "packed.dbf", std::vector<Employee>{staff[1], staff[2]});
            std::filesystem::rename(f.root + "packed.fpt", f.memoFile());
            std::filesystem::rename(f.root + "packed.dbf", f.plan());
        };
        // Each live record's last name with its memo DATEN.
        const auto records = [](Folder& f) {
            std::map<std::string, std::string> out;
            Table t;
            testing::check(t.open(f.plan()));
            for (Result r = t.first(); r && !t.eof(); r = t.next()) {
                const std::string name = t.getString("NACHNAME");
                // Trims the trailing spaces of the fixed-width last name to form the map key.
                out[name.substr(0, name.find_last_not_of(' ') + 1)] = t.getString("DATEN");
            }
            return out;
        };
        const Entry added{"Urlaub", d(10, 12), d(10, 12)};
        for (const auto& pack :
             {std::function<void(Folder&)>(packInPlace), std::function<void(Folder&)>(packAside)}) {
            // command 0 packs before a new entry, command 1 packs only while the entry dialog is
            // open, and command 2 packs before deleting Berg.
            for (int command = 0; command < 3; ++command) {
                Folder f(staff);
                auto w = openWindow(f);
                QCOMPARE(w->state().aJobDaten[0].nachname, std::string("Berg"));
                select(*w, 0, column(d(10, 12)));
                // Yes answers the delete question of command 2; the other commands ask nothing.
                boxes.emplace(std::vector<BoxAnswer>{BoxAnswer::Yes});
                DialogWatch watch([&](TFormEintrag& dialog) {
                    // In command 0 this repacks the plan that was packed already; in command 2 the
                    // dialog never opens.
                    pack(f);  // while the dialog is open: found again under the lock
                    dialog.BtnTakeClick();
                });
                if (command != 1)
                    pack(f);
                if (command == 2)
                    w->action(ActionName::ToolLoeschen)->trigger();
                else
                    w->action(ActionName::ToolBearbeiten)->trigger();
                const QByteArray what = QByteArray::number(command);
                QVERIFY2(watch.seen.has_value() == (command != 2), what);
                QVERIFY2(boxTexts().size() == (command == 2 ? 1 : 0), what);  // the delete question only
                const auto now = records(f);
                // Cäsar, now record 2, is never written.
                QVERIFY2(now.at("C\xE4sar").empty(), what);
                if (command == 2) {
                    QVERIFY2(!now.count("Berg"), what);
                    continue;
                }
                QVERIFY2(ReadEintraege(now.at("Berg")) == std::vector<Entry>{added}, what);
                // After the pack Berg is record 1, and the window has read him afresh.
                QCOMPARE(w->state().aJobDaten[0].recno, 1L);  // read afresh
                // Berg stays selected wherever the pack put him.
                QCOMPARE(w->state().aJobDaten[std::size_t(w->state().nRowSel - 1)].nachname,
                         std::string("Berg"));
            }
        }
    }

    // Another instance deletes Meier while the entry dialog is open on his row.
    void anEntryForAnEmployeeDeletedMeanwhileSaysSo() {
        Folder f;
        auto w = openWindow(f);
        const std::string path = f.plan();
        select(*w, 1, column(d(22, 12)));
        std::string before;
        DialogWatch watch([&](TFormEintrag& dialog) {
            inChild([&] {
                Table t;
                if (!t.open(path) || !t.lockRecord(1) || !t.goTo(1))
                    return false;
                t.setDeleted(true);
                return bool(t.writeRecord());
            });
            before = f.bytes();
            dialog.BtnTakeClick();
        });
        w->action(ActionName::ToolBearbeiten)->trigger();
        QVERIFY(watch.seen);
        QCOMPARE(boxTexts(), QStringList{toQt("Der Datensatz wurde inzwischen von einem anderen Benutzer "
                                              "gel\xF6scht. Der Eintrag wird nicht gespeichert.")});
        QCOMPARE(f.bytes(), before);
        QCOMPARE(int(w->state().aJobDaten.size()), 1);  // rebuilt without Meier
    }

    void deletingEmployeesPacksOnceThePlanIsFree() {
        // Records: X (1), Adam (2), Berg (3), Cäsar (4), Dora (5); shown sorted by name.
        std::vector<Employee> staff;
        for (const char* name : {"X", "Adam", "Berg", "C\xE4sar", "Dora"})
            staff.emplace_back(name);
        Folder f(staff);
        auto w = openWindow(f);
        // X, the last row, while another process holds the plan: marked, hidden, not packed.
        {
            // Another open of the whole plan keeps the pack from running.
            testing::TableHolder holder(f.plan(), OpenMode::Shared);
            QVERIFY(holder.ok());
            // Row 4 is X, the last of the sorted rows.
            select(*w, 4, 0);
            w->action(ActionName::ToolLoeschen)->trigger();
            QCOMPARE(boxes->shown()[0].text, toQt("Soll der Datensatz wirklich gel\xF6scht werden?"));
            QCOMPARE(boxes->shown()[0].caption, toQt("Bitte w\xE4hlen"));
            // The record is deleted; the pack waits for a later delete without a word.
            QCOMPARE(int(boxes->shown().size()), 1);
            Table t;
            t.setHideDeleted(false);
            QVERIFY(t.open(f.plan()));
            QCOMPARE(t.recordCount(), 5L);
            // X is still in the file with its delete mark, so all 5 records remain.
            QVERIFY(t.goTo(1) && t.isDeleted());
            QCOMPARE(int(w->state().aJobDaten.size()), 4);
            // The selection moves to the row above, Dora.
            QCOMPARE(gridCellText(w->state().aJobDaten[std::size_t(w->state().nRowSel - 1)], 0),
                     std::string("Dora"));
        }
        // Cäsar (row 3) once the plan is free: both go, Berg above is selected by its new number.
        select(*w, 2, 0);
        w->action(ActionName::ToolLoeschen)->trigger();
        Table t;
        QVERIFY(t.open(f.plan()));
        // The pack removed both X and Cäsar: 3 of the 5 records remain.
        QCOMPARE(t.recordCount(), 3L);
        QCOMPARE(int(w->state().aJobDaten.size()), 3);
        QCOMPARE(gridCellText(w->state().aJobDaten[std::size_t(w->state().nRowSel - 1)], 0),
                 std::string("Berg"));
        // The first row: the new first row; the only row: none.
        select(*w, 0, 0);
        // Deleting Adam, the first row, selects Berg as the new first row.
        w->action(ActionName::ToolLoeschen)->trigger();
        QCOMPARE(gridCellText(w->state().aJobDaten[std::size_t(w->state().nRowSel - 1)], 0),
                 std::string("Berg"));
        // Berg and Dora remain, and these two deletes empty the grid.
        w->action(ActionName::ToolLoeschen)->trigger();
        w->action(ActionName::ToolLoeschen)->trigger();
        QVERIFY(w->state().aJobDaten.empty());
        boxes.emplace();
        w->action(ActionName::ToolLoeschen)->trigger();
        // With no row left, the delete command only tells that no record exists.
        QCOMPARE(boxTexts(), QStringList{toQt("Es wurde noch kein Datensatz angelegt.")});
    }

    void noRowShownLeavesTheRowCommandsIdle() {
        std::vector<Employee> staff(1, Employee("Meier"));
        staff[0].inaktiv = true;  // hidden by the view options
        Folder f(staff);
        auto w = openWindow(f);
        QVERIFY(w->state().aJobDaten.empty());
        const std::string before = f.bytes();
        DialogWatch watch;
        w->action(ActionName::ToolBearbeiten)->trigger();
        w->action(ActionName::NeuerEintrag)->trigger();
        w->action(ActionName::ToolLoeschen)->trigger();
        w->action(ActionName::EintragLoeschen)->trigger();
        w->action(ActionName::EintragEinfuegen)->trigger();
        // With no row shown, none of these commands opens a dialog, asks a question or writes.
        QVERIFY(!watch.seen);
        QVERIFY(boxTexts().isEmpty());
        QCOMPARE(f.bytes(), before);
        bool asked = false;
        w->setEmployeeDialog([&](bool lNeu) {
            asked = lNeu;
            return 2;
        });
        w->action(ActionName::ToolHinzufuegen)->trigger();  // a new employee still can be made
        QVERIFY(asked);
    }
};

// QTEST_MAIN supplies main with the application object and runs every private slot, with init and
// cleanup around each.
QTEST_MAIN(EditingTest)
#include "editing_test.moc"
