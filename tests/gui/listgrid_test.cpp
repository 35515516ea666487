/*
 * Checks ListGrid, a table view over a list of records: a VectorList binds a std::vector of
 * Entitlement to the grid's columns through field accessors, and the tests read that vector back
 * as text after edits, sorting and removal. The Window fixture puts the grid beside one line edit,
 * attaches a QAbstractItemModelTester to the grid's model and replays a script of words as
 * commands and keys. keyRules runs a table of such scripts and compares the resulting list and the
 * selected row; nArrayAt counts rows from 1 and is 0 in an empty grid. The other tests cover
 * headers, Tab, committing an open cell, sorting, type-ahead and alternate row colours.
 */
#include <QAbstractItemModelTester>
#include <QHeaderView>
#include <QLineEdit>
#include <QVBoxLayout>
#include <QtTest>

#include "gui/listgrid.h"
#include "store/records.h"

using namespace planorix;

namespace {

std::vector<ListColumn> entitlementColumns() {
    // The picture of four 9s limits input to four digits, as the four-digits row shows, and the
    // numbers sit right-aligned.
    const CellFormat number = CellFormat::picture("9999").aligned(Qt::AlignRight);
    // Per column: title, width, format, a flag, and the value a new row's cell starts with; the
    // row about an untouched new row expects exactly these defaults, 2026 and 0.
    return {{"Jahr", 68, number, true, 2026.0}, {"Urlaubstage", 70, number, true, 0.0}};
}

std::vector<ListField<Entitlement>> entitlementFields() {
    // Field order follows column order: year first, then days.
    return {field(&Entitlement::year), field(&Entitlement::days)};
}

// Writes the rows as year|days joined by semicolons, the same form the test table uses for start
// and expected lists; days is a double, but a whole value prints without a fraction, so 30.0 gives
// 30.
QString listText(const std::vector<Entitlement>& list) {
    QStringList rows;
    for (const Entitlement& e : list)
        rows << QStringLiteral("%1|%2").arg(e.year).arg(e.days);
    return rows.join(QLatin1Char(';'));
}

// A window with the grid and one other control to move the focus to.
struct Window {
    std::vector<Entitlement> list;  // outlives the grid
    QWidget window;
    // Owned by the window through Qt's parent chain.
    ListGrid* grid;
    QLineEdit* other;

    explicit Window(std::vector<Entitlement> start) : list(std::move(start)) {
        auto* layout = new QVBoxLayout(&window);
        grid = new ListGrid(entitlementColumns(), &window);
        other = new QLineEdit(&window);
        layout->addWidget(grid);
        layout->addWidget(other);
        // The grid takes the VectorList; the tests compare this list after every script, so the
        // edits have to land in this vector.
        grid->setList(std::make_unique<VectorList<Entitlement>>(list, entitlementFields()));
        // Parented to the grid, the tester checks every model signal while the grid lives and
        // reports a broken one as a QtTest failure.
        new QAbstractItemModelTester(grid->model(), QAbstractItemModelTester::FailureReportingMode::QtTest,
                                     grid);
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        grid->setFocus();
    }

    // Keys go to the open cell editor's control when the current cell has one, and to the grid
    // otherwise, where typing searches rows instead of editing.
    QWidget* target() const {
        auto* editor = qobject_cast<CellEditor*>(grid->indexWidget(grid->currentIndex()));
        return editor ? editor->control() : grid;
    }

    // Words: Neu, Bearbeiten, Down, Up, Enter, Esc, Ins, Del, Leave (focus to the other
    // control); anything else is typed.
    void run(const QString& script) {
        // Empty words from repeated spaces are skipped.
        for (const QString& word : script.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
            static const QMap<QString, Qt::Key> keys{{"Down", Qt::Key_Down},    {"Up", Qt::Key_Up},
                                                     {"Enter", Qt::Key_Return}, {"Esc", Qt::Key_Escape},
                                                     {"Ins", Qt::Key_Insert},   {"Del", Qt::Key_Delete}};
            // Neu and Bearbeiten call the grid's append and edit commands directly instead of
            // sending keys.
            if (word == "Neu")
                grid->appendRow();
            else if (word == "Bearbeiten")
                grid->editRow();
            else if (word == "Leave")
                other->setFocus();
            else if (keys.contains(word))
                QTest::keyClick(target(), keys[word]);
            else
                QTest::keyClicks(target(), word);
            QCoreApplication::processEvents();  // the editor closes after its key
        }
    }
};

}  // namespace

class ListGridTest : public QObject {
    Q_OBJECT
private slots:
    // Each row gives the start list, the script, the list expected afterwards and the selected
    // row, counted from 1.
    void keyRules_data() {
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("script");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<int>("selected");
        QTest::newRow("Neu, both cells") << ""
                                         << "Neu 2025 Enter 30 Enter"
                                         << "2025|30" << 1;
        QTest::newRow("Neu untouched takes the defaults") << ""
                                                          << "Neu Enter Enter"
                                                          << "2026|0" << 1;
        // Esc while a new row is open drops the whole row, even after its first cell was
        // confirmed.
        QTest::newRow("Neu then Esc adds nothing") << "2020|10"
                                                   << "Neu 2025 Enter Esc"
                                                   << "2020|10" << 1;
        QTest::newRow("Down in an empty grid appends") << ""
                                                       << "Down 2024 Enter Enter"
                                                       << "2024|0" << 1;
        QTest::newRow("Down on the last row appends") << "2020|10"
                                                      << "Down Enter 28 Enter"
                                                      << "2020|10;2026|28" << 2;
        QTest::newRow("a year twice stays twice") << "2020|10"
                                                  << "Neu 2020 Enter 5 Enter"
                                                  << "2020|10;2020|5" << 2;
        QTest::newRow("Down on another row only moves") << "2020|10;2021|12"
                                                        << "Up Down"
                                                        << "2020|10;2021|12" << 2;
        // Esc after Bearbeiten restores both cells, including the one already confirmed with
        // Enter.
        QTest::newRow("Bearbeiten then Esc restores both cells") << "2020|10"
                                                                 << "Bearbeiten 2022 Enter 3 Esc"
                                                                 << "2020|10" << 1;
        QTest::newRow("Bearbeiten changes both cells") << "2020|10"
                                                       << "Bearbeiten 2022 Enter 3 Enter"
                                                       << "2022|3" << 1;
        QTest::newRow("Enter opens the selected cell alone") << "2020|10"
                                                             << "Enter 2019 Enter"
                                                             << "2019|10" << 1;
        QTest::newRow("Enter in an empty grid does nothing") << ""
                                                             << "Enter 5 Enter"
                                                             << "" << 0;
        // Moving the focus away keeps the open new row, with the days typed so far.
        QTest::newRow("leaving the grid takes the new row") << ""
                                                            << "Neu 2030 Enter 7 Leave"
                                                            << "2030|7" << 1;
        // Digits beyond four are dropped: typing 123456 keeps 1234.
        QTest::newRow("four digits at most") << ""
                                             << "Neu 123456 Enter Enter"
                                             << "1234|0" << 1;
        QTest::newRow("Insert and Delete do nothing") << "2020|10"
                                                      << "Ins Del"
                                                      << "2020|10" << 1;
    }
    void keyRules() {
        QFETCH(QString, start);
        QFETCH(QString, script);
        std::vector<Entitlement> list;
        // Each start row is split at the bar into year and days.
        for (const QString& row : start.split(QLatin1Char(';'), Qt::SkipEmptyParts))
            list.push_back({row.section('|', 0, 0).toInt(), row.section('|', 1, 1).toDouble()});
        Window w(list);
        // Passing the list's size selects the last row, since rows count from 1.
        w.grid->selectRow(int(list.size()));
        w.run(script);
        QFETCH(QString, expected);
        QFETCH(int, selected);
        QCOMPARE(listText(w.list), expected);
        QCOMPARE(w.grid->nArrayAt(), selected);
        // Every script must end with no editor open.
        QVERIFY(!w.grid->editing());
    }

    // A sorted column's title shows whole beside its sort mark.
    void sortedTitlesShowWhole() {
        Window w({{2020, 10}});
        QHeaderView* top = w.grid->horizontalHeader();
        for (int c = 0; c < 2; ++c) {
            w.grid->sortByColumn(c);
            // Once the column is sorted, its size hint includes room for the sort mark, so the
            // section must be at least that wide.
            QVERIFY2(top->sectionSizeHint(c) <= top->sectionSize(c),
                     qPrintable(w.grid->columns()[std::size_t(c)].title));
        }
    }

    // Tab and Shift+Tab go to the other control; the selected row stays.
    void tabLeavesTheGrid() {
        Window w({{2020, 10}, {2021, 12}});
        for (Qt::Key key : {Qt::Key_Tab, Qt::Key_Backtab}) {
            w.grid->setFocus();
            w.grid->selectRow(1);
            QTest::keyClick(w.grid, key);
            QCOMPARE(QApplication::focusWidget(), w.other);
            // The focus leaves, but the grid keeps its selected row.
            QCOMPARE(w.grid->nArrayAt(), 1);
        }
    }

    void commitTakesTheOpenCell() {
        Window w({});
        // The script leaves the days cell open with 15 typed and not confirmed.
        w.run("Neu 2027 Enter 15");
        QVERIFY(w.grid->editing());
        w.grid->commitEdit();
        QCOMPARE(listText(w.list), QStringLiteral("2027|15"));
    }

    void headerClickSortsTheListItselfAndTypeAheadFindsARow() {
        Window w({{2021, 30}, {2019, 5}, {2020, 12}});
        QHeaderView* header = w.grid->horizontalHeader();
        // Five pixels into the first section, half-way down the header: a click on the year title.
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                          QPoint(header->sectionViewportPosition(0) + 5, header->height() / 2));
        // The click sorts ascending by year and reorders the vector itself.
        QCOMPARE(listText(w.list), QStringLiteral("2019|5;2020|12;2021|30"));
        const QImage painted = w.grid->viewport()->grab().toImage();
        // Samples a pixel three pixels inside the top-left corner of the row's days cell, clear of
        // the grid lines.
        const auto background = [&](int row) {
            const QRect cell = w.grid->visualRect(w.grid->model()->index(row, 1));
            return painted.pixelColor(cell.left() + 3, cell.top() + 3);
        };
        QCOMPARE(background(1), QColor(0xF5, 0xF5, 0xF5));  // every second row
        QVERIFY(background(2) != QColor(0xF5, 0xF5, 0xF5));
        w.grid->sortByColumn(0);
        // Sorting the same column again reverses the order.
        QCOMPARE(listText(w.list), QStringLiteral("2021|30;2020|12;2019|5"));
        w.grid->sortByColumn(1);  // another column starts ascending
        QCOMPARE(listText(w.list), QStringLiteral("2019|5;2020|12;2021|30"));
        // Typed into the grid, 12 searches the sorted days column and finds the row with 12 days,
        // the second.
        QTest::keyClicks(w.grid, "12");
        QCOMPARE(w.grid->nArrayAt(), 2);
        // The selection stays at position 2, which now holds the row after the removed one.
        w.grid->removeSelected();
        QCOMPARE(listText(w.list), QStringLiteral("2019|5;2021|30"));
        QCOMPARE(w.grid->nArrayAt(), 2);
        w.grid->removeSelected();  // the last row: the selection moves to the new last row
        QCOMPARE(w.grid->nArrayAt(), 1);
        // Removes the only row left, so the list is empty.
        w.grid->removeSelected();
        w.grid->sortByColumn(0);  // an empty list sorts without announcing a change
        QCOMPARE(listText(w.list), QString());
    }

    // The grid has no window and is never shown; keys go to it directly. Before any sort, k does
    // not find Krank, so the first row stays selected; after sorting, case no longer matters.
    void typeAheadIgnoresCaseOnlyOnceSorted() {
        std::vector<Entry> entries{{"Urlaub", Date(2026, 1, 5), Date(2026, 1, 6)},
                                   {"Krank", Date(2026, 2, 1), Date(2026, 2, 1)}};
        // Art is a text column and von a date column; neither has a default value.
        ListGrid grid(
            {{"Art", 120, CellFormat::text(0), false, {}}, {"von", 70, CellFormat::date(), false, {}}});
        grid.setList(std::make_unique<VectorList<Entry>>(
            entries, std::vector{field(&Entry::type), field(&Entry::from)}));
        QAbstractItemModelTester tester(grid.model(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        QTest::keyClicks(&grid, "k");
        QCOMPARE(grid.nArrayAt(), 1);
        grid.sortByColumn(1);
        // Sorted by date, the search runs on the date text: 01 matches the entry whose date text
        // begins with 01, the second row after the sort.
        QTest::keyClicks(&grid, "01");
        QCOMPARE(grid.nArrayAt(), 2);  // "05.01.2026" sorts first by date
        // Waiting longer than the keyboard input interval starts a new search instead of adding to
        // 01.
        QTest::qWait(QApplication::keyboardInputInterval() + 50);
        grid.sortByColumn(0);
        // Mixed-case uR finds Urlaub, which sorts second after Krank by type.
        QTest::keyClicks(&grid, "uR");
        QCOMPARE(grid.nArrayAt(), 2);
        // The order confirms the sort: the second row holds Urlaub's start date.
        QCOMPARE(grid.model()->index(1, 1).data().toString(), QStringLiteral("05.01.2026"));
    }
};

// QTEST_MAIN creates the QApplication the widgets need and runs every test slot.
QTEST_MAIN(ListGridTest)
#include "listgrid_test.moc"
