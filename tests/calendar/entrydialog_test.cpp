#include "calendar/entrydialog.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QPushButton>
#include <QtTest>
#include <functional>

#include "plan/gridedit.h"
#include "gui/enterfilter.h"
#include "gui/qtext.h"

using namespace planorix;

namespace {

Date d(int day, int month) { return Date(2026, month, day); }
QDate qd(Date day) { return QDate(day.year(), day.month(), day.day()); }

const Entry kUrlaub{"Urlaub", d(10, 3), d(12, 3)};
const Entry kKrank{"Krank", d(20, 3), d(20, 3)};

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
            std::function<void(TFormEintrag&)> set;
            const char* caption;
            int type;  // selected index, -1 none
            Date von, bis;
            std::size_t others;  // entries left to test against
        };
        const Date today = Date::today();
        std::vector<Entry> grid = {kKrank, kUrlaub};
        int gridRow = 2;
        std::vector<Entry> handedBack;
        const TFormEintrag::EntryGridLink link{[&] { return grid; }, [&] { return gridRow; },
                                               [&](std::vector<Entry> l) { handedBack = l; }};
        const std::vector<Case> cases = {
            {"menu new entry", [&](TFormEintrag& f) { f.lDirectNew = true; f.dDefaultDate = today; },
             "Meier, Anna: Neuer Eintrag", 0, today, today, 2},
            {"empty day cell", [&](TFormEintrag& f) { f.lDirectNew = true; f.dDefaultDate = d(5, 3); },
             "Meier, Anna: Neuer Eintrag", 0, d(5, 3), d(5, 3), 2},
            {"filled day cell",
             [&](TFormEintrag& f) { f.lDirectEdit = true; f.nCurRow = 2; },
             "Meier, Anna: Eintrag bearbeiten", 0, d(10, 3), d(12, 3), 1},
            {"paste",
             [&](TFormEintrag& f) {
                 f.lDirectNew = true;
                 f.dDefaultEintrag = "Krank";
                 f.dDefaultDate = d(2, 1);
                 f.dDefaultBis = d(6, 1);
             },
             "Meier, Anna: Neuer Eintrag", 1, d(2, 1), d(6, 1), 2},
            {"paste of a type that is no longer there",
             [&](TFormEintrag& f) { f.lDirectNew = true; f.dDefaultEintrag = "Kur"; },
             "Meier, Anna: Neuer Eintrag", -1, today, today, 2},
            {"drag", [&](TFormEintrag& f) { f.lDirectNew = true; f.dDefaultDate = d(3, 3); f.dDefaultBis = d(7, 3); },
             "Meier, Anna: Neuer Eintrag", 0, d(3, 3), d(7, 3), 2},
            {"employee dialog, new",
             [&](TFormEintrag& f) { f.aCheckDaten.clear(); f.oEntryGrid = link; },
             "Meier, Anna: Neuer Eintrag", 0, today, today, 2},
            {"employee dialog, edit",
             [&](TFormEintrag& f) { f.aCheckDaten.clear(); f.lEdit = true; f.oEntryGrid = link; },
             "Meier, Anna: Eintrag bearbeiten", 0, d(10, 3), d(12, 3), 1},
        };
        const AppData app = types();
        for (const auto& c : cases) {
            TFormEintrag f(app);
            f.cName = " Meier, Anna ";
            f.aCheckDaten = {kKrank, kUrlaub};
            c.set(f);
            f.FormInitialize();
            QCOMPARE(f.windowTitle(), toQt(c.caption));
            QVERIFY2(f.oCbxEintrag->currentIndex() == c.type, c.name);
            QVERIFY2(f.oDatePickerVon->date() == qd(c.von), c.name);
            QVERIFY2(f.oDatePickerBis->date() == qd(c.bis), c.name);
            QVERIFY2(f.aCheckDaten.size() == c.others, c.name);
            // The edited entry left the list before the test: it does not block itself.
            QVERIFY2(f.oBtnTake->isEnabled(), c.name);
            QVERIFY2(!f.oLabelInfo->isVisibleTo(&f), c.name);
        }
        QVERIFY(handedBack.empty());  // the grid's list stays untouched until taken over
        QCOMPARE(grid.size(), std::size_t(2));
    }

    void overlapNoticeFollowsTheDates() {
        const AppData app = types();
        TFormEintrag f(app);
        f.lDirectNew = true;
        f.aCheckDaten = {kUrlaub};
        f.dDefaultDate = d(12, 3);
        f.dDefaultBis = d(14, 3);
        f.FormInitialize();
        f.show();
        const int plain = 65;
        QVERIFY(!f.oBtnTake->isEnabled());
        QVERIFY(f.oLabelInfo->isVisible());
        QCOMPARE(f.oLabelInfo->text(),
                 toQt("Der Eintrag \xFC" "berschneidet sich zeitlich mit diesem Eintrag:\n"
                      "Urlaub, 10.03.2026 - 12.03.2026"));
        QCOMPARE(f.height(), plain + 20);
        f.oDatePickerVon->setDate(QDate(2026, 3, 13));  // a free range at once
        QVERIFY(f.oBtnTake->isEnabled());
        QVERIFY(!f.oLabelInfo->isVisible());
        QCOMPARE(f.height(), plain);
        f.oDatePickerBis->setDate(QDate(2026, 3, 1));  // reversed
        QVERIFY(!f.oBtnTake->isEnabled());
        QCOMPARE(f.oLabelInfo->text(), toQt(kReversedNotice));
        QCOMPARE(f.height(), plain + 20);
        QCOMPARE(f.width(), 479);
        // A type change alone does not free the range.
        f.oDatePickerBis->setDate(QDate(2026, 3, 11));
        f.oDatePickerVon->setDate(QDate(2026, 3, 11));
        f.oCbxEintrag->setCurrentIndex(1);
        QVERIFY(!f.oBtnTake->isEnabled());
    }

    // A notice naming a long type wraps, and the dialog grows until all of it shows.
    void longNoticeShowsWhole() {
        const std::string spaced = "Weiterbildung Fortbildung Seminar Schulung Kurs Tagung";
        for (const std::string& type : {spaced.substr(0, 50), std::string("Urlaub")}) {
            const AppData app = types({type});
            TFormEintrag f(app);
            f.lDirectNew = true;
            f.aCheckDaten = {{type, d(10, 3), d(21, 12)}};
            f.dDefaultDate = d(12, 3);
            f.FormInitialize();
            f.show();
            QLabel* notice = f.oLabelInfo;
            QVERIFY(notice->isVisible());
            QVERIFY(notice->text().endsWith(QStringLiteral("21.12.2026")));
            const QRect needed = notice->fontMetrics().boundingRect(
                QRect(0, 0, notice->width(), 10000), Qt::TextWordWrap, notice->text());
            QVERIFY2(notice->wordWrap() && needed.height() <= notice->height(), qPrintable(notice->text()));
            QVERIFY(notice->geometry().bottom() < f.height());
        }
    }

    void takeOverAppendsSortsAndEndsWithOne() {
        const AppData app = types();
        std::vector<Entry> handedBack;
        TFormEintrag f(app);
        f.aCheckDaten.clear();
        f.lEdit = true;
        f.oEntryGrid = {[] { return std::vector<Entry>{kKrank, kUrlaub}; }, [] { return 1; },
                        [&](std::vector<Entry> l) { handedBack = std::move(l); }};
        f.FormInitialize();  // edits Krank 20.03.
        f.oCbxEintrag->setCurrentIndex(0);
        f.oDatePickerVon->setDate(QDate(2026, 3, 1));
        f.oDatePickerBis->setDate(QDate(2026, 3, 2));
        f.show();
        QTest::mouseClick(f.oBtnTake, Qt::LeftButton);
        QCOMPARE(f.result(), 1);
        const std::vector<Entry> expected = {{"Urlaub", d(1, 3), d(2, 3)}, kUrlaub};
        QVERIFY(f.aCheckDaten == expected);
        QVERIFY(handedBack == expected);
        QVERIFY(f.takenEntry() == expected[0]);
    }

    // An entry far in the past or at the last day a date can hold comes back unchanged.
    void pickersKeepDatesNearTheEndsOfTheRange() {
        const AppData app = types();
        const Entry entries[] = {{"Urlaub", Date(1600, 1, 1), Date(9999, 12, 31)},
                                 {"Krank", Date(100, 1, 1), Date(100, 1, 2)}};
        for (const Entry& old : entries) {
            TFormEintrag f(app);
            f.lDirectEdit = true;
            f.nCurRow = 1;
            f.aCheckDaten = {old};
            f.FormInitialize();
            f.BtnTakeClick();
            QVERIFY2(f.aCheckDaten == std::vector<Entry>{old}, old.from.toText().c_str());
        }
    }

    void unknownTypeIsKeptAndNoTypesGiveAnEmptyOne() {
        const Entry old{"Kur", d(1, 4), d(3, 4)};
        {
            const AppData app = types();
            TFormEintrag f(app);
            f.lDirectEdit = true;
            f.nCurRow = 1;
            f.aCheckDaten = {old};
            f.FormInitialize();
            QCOMPARE(f.oCbxEintrag->currentIndex(), -1);
            f.BtnTakeClick();
            QVERIFY(f.aCheckDaten == std::vector<Entry>{old});  // taken over unchanged
        }
        const AppData none = types({});
        TFormEintrag f(none);
        f.lDirectNew = true;
        f.dDefaultDate = d(5, 5);
        f.FormInitialize();
        f.BtnTakeClick();
        QCOMPARE(f.result(), 1);
        QVERIFY(f.aCheckDaten == std::vector<Entry>({{"", d(5, 5), d(5, 5)}}));
    }

    void keysAndButtons() {
        const AppData app = types();
        EnterAsTabFilter enterAsTab;
        qApp->installEventFilter(&enterAsTab);
        TFormEintrag f(app);
        f.lDirectNew = true;
        f.aCheckDaten = {kUrlaub};
        f.FormInitialize();
        f.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f));
        QVERIFY(!f.oBtnTake->autoDefault() && !f.oBtnBmp2->autoDefault());
        f.oBtnTake->setFocus();
        QTest::keyClick(f.oBtnTake, Qt::Key_Return);  // no default button: the focus moves on
        QVERIFY(f.isVisible());
        QCOMPARE(QApplication::focusWidget(), f.oBtnBmp2);
        QTest::keyClick(&f, Qt::Key_Escape);
        QVERIFY(!f.isVisible());
        QCOMPARE(f.result(), 0);
        QVERIFY(f.aCheckDaten.size() == 1);
        f.show();
        QTest::mouseClick(f.oBtnBmp2, Qt::LeftButton);
        QCOMPARE(f.result(), 2);
        qApp->removeEventFilter(&enterAsTab);
    }
};

QTEST_MAIN(EntryDialogTest)
#include "entrydialog_test.moc"
