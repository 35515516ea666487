/*
 * Tests TFormEintrag, the dialog that creates or edits one entry: the caption, type and dates it
 * opens with for each way of opening, the overlap and reversed-date notices and the height they
 * add, the screen-reader alerts and field labels, and what a take-over does to the entry list.
 * Values carries the opening state; AppData's aEintraege2 supplies the type names in combo-box
 * order. Each test builds its own dialog and reads the outcome through controls(), entries(),
 * result() and takenEntry(), sometimes calling BtnTakeClick directly without showing the dialog.
 */
#include "calendar/entrydialog.h"

#include <QAccessible>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QPushButton>
#include <QtTest>
#include <functional>

#include "plan/gridedit.h"
#include "gui/enterfilter.h"
#include "gui/qtext.h"
#include "gui/widgets/noticelabel.h"

using namespace planorix;

namespace {

// Day first, then month, in a fixed year.
Date d(int day, int month) { return Date(2026, month, day); }
QDate qd(Date day) { return QDate(day.year(), day.month(), day.day()); }

const Entry kUrlaub{"Urlaub", d(10, 3), d(12, 3)};
const Entry kKrank{"Krank", d(20, 3), d(20, 3)};

// Names go to aEintraege2 in order, so by default "Urlaub" is combo index 0 and "Krank" index 1.
AppData types(std::vector<std::string> names = {"Urlaub", "Krank"}) {
    AppData app;
    app.aEintraege2 = std::move(names);
    return app;
}

}  // namespace

class EntryDialogTest : public QObject {
    Q_OBJECT

private slots:
    // The opening sequence for each way the dialog is opened.
    void openingFollowsWhoSetsWhat() {
        struct Case {
            const char* name;
            std::function<void(TFormEintrag::Values&)> set;
            const char* caption;
            int type;  // selected index, -1 none
            Date von, bis;
            std::size_t others;  // entries left to test against
        };
        const Date today = Date::today();
        // Krank comes before Urlaub, and gridRow 2 counts from 1, so the employee-dialog edit case
        // expects Urlaub's dates.
        std::vector<Entry> grid = {kKrank, kUrlaub};
        int gridRow = 2;
        std::vector<Entry> handedBack;
        // The three callables read the grid's list, read its current row, and receive the list on
        // take-over. They capture the locals by reference, so every case sees the same grid.
        const TFormEintrag::EntryGridLink link{[&] { return grid; }, [&] { return gridRow; },
                                               [&](std::vector<Entry> l) { handedBack = l; }};
        const std::vector<Case> cases = {
            {"menu new entry",
             [&](TFormEintrag::Values& v) {
                 v.lDirectNew = true;
                 v.dDefaultDate = today;
             },
             "Meier, Anna: Neuer Eintrag", 0, today, today, 2},
            {"empty day cell",
             [&](TFormEintrag::Values& v) {
                 v.lDirectNew = true;
                 v.dDefaultDate = d(5, 3);
             },
             "Meier, Anna: Neuer Eintrag", 0, d(5, 3), d(5, 3), 2},
            {"filled day cell",
             [&](TFormEintrag::Values& v) {
                 // nCurRow counts from 1: aCheckDaten is Krank then Urlaub, so row 2 edits Urlaub
                 // and one other entry remains to test against.
                 v.lDirectEdit = true;
                 v.nCurRow = 2;
             },
             "Meier, Anna: Eintrag bearbeiten", 0, d(10, 3), d(12, 3), 1},
            {"paste",
             [&](TFormEintrag::Values& v) {
                 v.lDirectNew = true;
                 // The preselected type is looked up by name, and "Krank" is index 1.
                 v.dDefaultEintrag = "Krank";
                 v.dDefaultDate = d(2, 1);
                 v.dDefaultBis = d(6, 1);
             },
             "Meier, Anna: Neuer Eintrag", 1, d(2, 1), d(6, 1), 2},
            {"paste of a type that is no longer there",
             [&](TFormEintrag::Values& v) {
                 v.lDirectNew = true;
                 // "Kur" is not among the names, so nothing is selected. With no default date,
                 // both pickers show today.
                 v.dDefaultEintrag = "Kur";
             },
             "Meier, Anna: Neuer Eintrag", -1, today, today, 2},
            {"drag",
             [&](TFormEintrag::Values& v) {
                 v.lDirectNew = true;
                 v.dDefaultDate = d(3, 3);
                 v.dDefaultBis = d(7, 3);
             },
             "Meier, Anna: Neuer Eintrag", 0, d(3, 3), d(7, 3), 2},
            {"employee dialog, new",
             [&](TFormEintrag::Values& v) {
                 // With aCheckDaten cleared, the cases still expect 2 or 1 other entries, so those
                 // come from the link's grid list.
                 v.aCheckDaten.clear();
                 v.oEntryGrid = link;
             },
             "Meier, Anna: Neuer Eintrag", 0, today, today, 2},
            {"employee dialog, edit",
             [&](TFormEintrag::Values& v) {
                 v.aCheckDaten.clear();
                 // lEdit with the link edits the grid's current row, 2, which again is Urlaub.
                 v.lEdit = true;
                 v.oEntryGrid = link;
             },
             "Meier, Anna: Eintrag bearbeiten", 0, d(10, 3), d(12, 3), 1},
        };
        const AppData app = types();
        for (const auto& c : cases) {
            TFormEintrag::Values values;
            // The blanks are trimmed: the captions start "Meier, Anna:".
            values.cName = " Meier, Anna ";
            values.aCheckDaten = {kKrank, kUrlaub};
            c.set(values);
            // Values is moved into the dialog, so a fresh one is built for each case.
            TFormEintrag f(app, std::move(values));
            QCOMPARE(f.windowTitle(), toQt(c.caption));
            QVERIFY2(f.controls().oCbxEintrag->currentIndex() == c.type, c.name);
            QVERIFY2(f.controls().oDatePickerVon->date() == qd(c.von), c.name);
            QVERIFY2(f.controls().oDatePickerBis->date() == qd(c.bis), c.name);
            QVERIFY2(f.entries().size() == c.others, c.name);
            // The edited entry left the list before the test: it does not block itself.
            QVERIFY2(f.controls().oBtnTake->isEnabled(), c.name);
            QVERIFY2(!f.controls().oLabelInfo->isVisibleTo(&f), c.name);
        }
        QVERIFY(handedBack.empty());  // the grid's list stays untouched until taken over
        QCOMPARE(grid.size(), std::size_t(2));
    }

    void overlapNoticeFollowsTheDates() {
        const AppData app = types();
        TFormEintrag::Values values;
        values.lDirectNew = true;
        values.aCheckDaten = {kUrlaub};
        // From the 12th to the 14th touches Urlaub (10th to 12th) on the 12th, so the dialog opens
        // with take-over disabled and the notice shown.
        values.dDefaultDate = d(12, 3);
        values.dDefaultBis = d(14, 3);
        TFormEintrag f(app, std::move(values));
        f.show();
        // Dialog height without a notice; a shown notice adds 20 in the checks below.
        const int plain = 65;
        QVERIFY(!f.controls().oBtnTake->isEnabled());
        QVERIFY(f.controls().oLabelInfo->isVisible());
        QCOMPARE(f.controls().oLabelInfo->text(), toQt("Der Eintrag \xFC"
                                                       "berschneidet sich zeitlich mit diesem Eintrag:\n"
                                                       "Urlaub, 10.03.2026 - 12.03.2026"));
        QCOMPARE(f.height(), plain + 20);
        f.controls().oDatePickerVon->setDate(QDate(2026, 3, 13));  // a free range at once
        QVERIFY(f.controls().oBtnTake->isEnabled());
        QVERIFY(!f.controls().oLabelInfo->isVisible());
        QCOMPARE(f.height(), plain);
        f.controls().oDatePickerBis->setDate(QDate(2026, 3, 1));  // reversed
        QVERIFY(!f.controls().oBtnTake->isEnabled());
        QCOMPARE(f.controls().oLabelInfo->text(), toQt(kReversedNotice));
        QCOMPARE(f.height(), plain + 20);
        // The notice adds height only; the width stays the same.
        QCOMPARE(f.width(), 479);
        // A type change alone does not free the range.
        f.controls().oDatePickerBis->setDate(QDate(2026, 3, 11));
        f.controls().oDatePickerVon->setDate(QDate(2026, 3, 11));
        f.controls().oCbxEintrag->setCurrentIndex(1);
        QVERIFY(!f.controls().oBtnTake->isEnabled());
    }

    // The notice is an alert that a screen reader hears as it appears and as it changes, and
    // the fields are named by their labels.
    void noticesAreAnnouncedAndFieldsNamed() {
        QList<QPair<QLabel*, QString>> alerts;
        // setNoticeWatcher returns the previous watcher, which is put back later so other dialogs
        // are not affected. Each call records the notice and the accessible name it has at that
        // moment.
        const NoticeWatcher before = setNoticeWatcher([&](NoticeLabel& notice) {
            alerts.append({&notice, QAccessible::queryAccessibleInterface(&notice)->text(QAccessible::Name)});
        });
        const AppData app = types();
        TFormEintrag::Values values;
        values.lDirectNew = true;
        values.aCheckDaten = {kUrlaub};
        values.dDefaultDate = d(13, 3);
        TFormEintrag f(app, std::move(values));
        f.show();
        QLabel* notice = f.controls().oLabelInfo;
        // The opening range, the 13th alone, does not touch Urlaub, so no notice and no alert.
        QVERIFY(alerts.isEmpty());
        f.controls().oDatePickerVon->setDate(QDate(2026, 3, 12));  // overlaps
        f.controls().oDatePickerBis->setDate(QDate(2026, 3, 11));  // reversed
        f.controls().oDatePickerBis->setDate(QDate(2026, 3, 10));  // still reversed: no news
        setNoticeWatcher(before);
        // One alert for the overlap and one for the first reversed range; the second reversed date
        // leaves the notice text as it was and raises none.
        QCOMPARE(alerts.size(), 2);
        QCOMPARE(alerts[0].first, notice);
        QVERIFY(
            alerts[0].second.startsWith(toQt("Der Eintrag \xFC"
                                             "berschneidet sich")));
        QCOMPARE(alerts[1].second, toQt(kReversedNotice));
        QCOMPARE(QAccessible::queryAccessibleInterface(notice)->role(), QAccessible::AlertMessage);

        // Gives the accessible name of the field's first Label relation, or an empty string when
        // it has none.
        const auto labelOf = [](QWidget* field) {
            const auto labels = QAccessible::queryAccessibleInterface(field)->relations(QAccessible::Label);
            return labels.isEmpty() ? QString() : labels.first().first->text(QAccessible::Name);
        };
        QCOMPARE(labelOf(f.controls().oCbxEintrag), QStringLiteral("Eintragsart:"));
        QCOMPARE(labelOf(f.controls().oDatePickerVon), QStringLiteral("Zeitraum von:"));
        QCOMPARE(labelOf(f.controls().oDatePickerBis), QStringLiteral("bis:"));
    }

    // A notice naming a long type wraps, and the dialog grows until all of it shows.
    void longNoticeShowsWhole() {
        // The first 50 characters give a long type name with spaces that must wrap; "Urlaub" runs
        // the same checks for the short case.
        const std::string spaced = "Weiterbildung Fortbildung Seminar Schulung Kurs Tagung";
        for (const std::string& type : {spaced.substr(0, 50), std::string("Urlaub")}) {
            const AppData app = types({type});
            TFormEintrag::Values values;
            values.lDirectNew = true;
            // The entry runs to a later date, so the notice ends with it, and the default day, the
            // 12th, lies inside it.
            values.aCheckDaten = {{type, d(10, 3), d(21, 12)}};
            values.dDefaultDate = d(12, 3);
            TFormEintrag f(app, std::move(values));
            f.show();
            QLabel* notice = f.controls().oLabelInfo;
            QVERIFY(notice->isVisible());
            QVERIFY(notice->text().endsWith(QStringLiteral("21.12.2026")));
            // A height of 10000 leaves room for any number of lines, so `needed` is the full
            // wrapped height at the label's current width.
            const QRect needed = notice->fontMetrics().boundingRect(QRect(0, 0, notice->width(), 10000),
                                                                    Qt::TextWordWrap, notice->text());
            QVERIFY2(notice->wordWrap() && needed.height() <= notice->height(), qPrintable(notice->text()));
            // Both values are in the dialog's coordinates, so this means the label ends inside the
            // dialog.
            QVERIFY(notice->geometry().bottom() < f.height());
        }
    }

    void takeOverAppendsSortsAndEndsWithOne() {
        const AppData app = types();
        std::vector<Entry> handedBack;
        TFormEintrag::Values values;
        values.lEdit = true;
        // The dialog edits row 1 of Krank then Urlaub, which is Krank. The picker changes turn it
        // into Urlaub from the 1st to the 2nd.
        values.oEntryGrid = {[] {
                                 return std::vector<Entry>{kKrank, kUrlaub};
                             },
                             [] { return 1; }, [&](std::vector<Entry> l) { handedBack = std::move(l); }};
        TFormEintrag f(app, std::move(values));  // edits Krank 20.03.
        f.controls().oCbxEintrag->setCurrentIndex(0);
        f.controls().oDatePickerVon->setDate(QDate(2026, 3, 1));
        f.controls().oDatePickerBis->setDate(QDate(2026, 3, 2));
        f.show();
        QTest::mouseClick(f.controls().oBtnTake, Qt::LeftButton);
        // Result 1 means taken over; Escape gives 0 and oBtnBmp2 gives 2 in keysAndButtons.
        QCOMPARE(f.result(), 1);
        // The changed entry replaces Krank, and the list is sorted by start, so it comes before
        // kUrlaub.
        const std::vector<Entry> expected = {{"Urlaub", d(1, 3), d(2, 3)}, kUrlaub};
        QVERIFY(f.entries() == expected);
        QVERIFY(handedBack == expected);
        QVERIFY(f.takenEntry() == expected[0]);
    }

    // An entry far in the past or at the last day a date can hold comes back unchanged.
    void pickersKeepDatesNearTheEndsOfTheRange() {
        const AppData app = types();
        // One pair at very early dates and one ending on the last day, each taken over without any
        // picker change.
        const Entry entries[] = {{"Urlaub", Date(1600, 1, 1), Date(9999, 12, 31)},
                                 {"Krank", Date(100, 1, 1), Date(100, 1, 2)}};
        for (const Entry& old : entries) {
            TFormEintrag::Values values;
            values.lDirectEdit = true;
            values.nCurRow = 1;
            values.aCheckDaten = {old};
            TFormEintrag f(app, std::move(values));
            // Called directly without showing the dialog: only the dates the pickers hold decide
            // what comes back.
            f.BtnTakeClick();
            QVERIFY2(f.entries() == std::vector<Entry>{old}, old.from.toText().c_str());
        }
    }

    void unknownTypeIsKeptAndNoTypesGiveAnEmptyOne() {
        const Entry old{"Kur", d(1, 4), d(3, 4)};
        {
            const AppData app = types();
            TFormEintrag::Values values;
            values.lDirectEdit = true;
            values.nCurRow = 1;
            values.aCheckDaten = {old};
            TFormEintrag f(app, std::move(values));
            // "Kur" is not among the names, yet take-over keeps the old type text.
            QCOMPARE(f.controls().oCbxEintrag->currentIndex(), -1);
            f.BtnTakeClick();
            QVERIFY(f.entries() == std::vector<Entry>{old});  // taken over unchanged
        }
        // With no type names the combo box stays empty, and the new entry gets an empty type.
        const AppData none = types({});
        TFormEintrag::Values values;
        values.lDirectNew = true;
        values.dDefaultDate = d(5, 5);
        TFormEintrag f(none, std::move(values));
        f.BtnTakeClick();
        QCOMPARE(f.result(), 1);
        QVERIFY(f.entries() == std::vector<Entry>({{"", d(5, 5), d(5, 5)}}));
    }

    void keysAndButtons() {
        const AppData app = types();
        EnterAsTabFilter enterAsTab;
        // Installed on the whole application, so Return in a field moves the focus as Tab does. It
        // is removed at the end of the test.
        qApp->installEventFilter(&enterAsTab);
        TFormEintrag::Values values;
        values.lDirectNew = true;
        values.aCheckDaten = {kUrlaub};
        TFormEintrag f(app, std::move(values));
        f.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f));
        // Neither button is auto-default, so Return in a field cannot trigger one.
        QVERIFY(!f.controls().oBtnTake->autoDefault() && !f.controls().oBtnBmp2->autoDefault());
        f.controls().oCbxEintrag->setFocus();
        QTest::keyClick(f.controls().oCbxEintrag, Qt::Key_Return);  // no default button: the focus moves on
        QVERIFY(f.isVisible());
        QCOMPARE(QApplication::focusWidget(), f.controls().oDatePickerVon);
        // Escape closes with result 0 and leaves the list as it was, with one entry.
        QTest::keyClick(&f, Qt::Key_Escape);
        QVERIFY(!f.isVisible());
        QCOMPARE(f.result(), 0);
        QVERIFY(f.entries().size() == 1);
        f.show();
        QTest::mouseClick(f.controls().oBtnBmp2, Qt::LeftButton);
        QCOMPARE(f.result(), 2);
        // Enter on a button in focus presses it.
        for (QPushButton* button : {f.controls().oBtnBmp2, f.controls().oBtnTake}) {
            f.show();
            QVERIFY(QTest::qWaitForWindowExposed(&f));
            button->setFocus();
            QTest::keyClick(button, Qt::Key_Return);
            QVERIFY(!f.isVisible());
            QCOMPARE(f.result(), button == f.controls().oBtnTake ? 1 : 2);
        }
        // One of the loop's presses was oBtnTake, which added today's entry next to kUrlaub.
        QCOMPARE(f.entries().size(), std::size_t(2));
        qApp->removeEventFilter(&enterAsTab);
    }
};

QTEST_MAIN(EntryDialogTest)
#include "entrydialog_test.moc"
