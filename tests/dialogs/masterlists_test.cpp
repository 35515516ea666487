/*
 * Drives the master-lists dialog (TFormSetup) through Qt Test over a MasterFolder fixture, with
 * four grid pages: entry types, departments, company holidays and public holidays. Open builds the
 * folder and the dialog, then attaches a model tester to each grid. The helpers find a cell's
 * editor, type into it, press Return on it and select rows, much as a user would. Most checks read
 * the stored tables back with dbfreadRecords, so they see what reached the disk rather than what
 * the grid shows. Other processes or second DataSets stand in for other instances that change,
 * insert or lock records.
 */
#include <QAbstractItemModelTester>
#include <QAction>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QtTest>
#include <optional>
#include <sys/wait.h>
#include <unistd.h>

#include "dialogfixture.h"
#include "gui/colors.h"
#include "gui/datasetgrid.h"
#include "gui/messagebox.h"
#include "gui/qtext.h"
#include "store/dbins.h"

using namespace planorix;
using namespace planorix::testing;

namespace {

// The dialog over a master folder; boxes answered Yes unless scripted otherwise.
struct Open {
    // Declared before dlg, so the folder is built first and, members being destroyed in reverse
    // order, outlives the dialog that was given its app, data sets and alert sink.
    MasterFolder f;
    // Held in an optional so that the dialog can be built in the constructor body, once f exists
    // and can hand over its members.
    std::optional<TFormSetup> dlg;
    explicit Open(std::vector<std::string> departments = {"Lager", "Vertrieb", "Einkauf"})
        : f(std::move(departments)) {
        dlg.emplace(f.app, f.sets(), f.alerts, SetupHooks{});
        // Each tester is parented to the dialog, so it lives exactly as long as the grids it
        // watches. In QtTest mode any inconsistent model signal fails the running test function
        // rather than aborting the run.
        for (DataSetGrid* grid :
             {dlg->oBrwEintraege, dlg->oBrwAbteilungen, dlg->oBrwBetriebsurlaub, dlg->oBrwFeiertage})
            new QAbstractItemModelTester(grid->model(),
                                         QAbstractItemModelTester::FailureReportingMode::QtTest, &*dlg);
        // Shown, so that focus, key clicks and geometry behave as they would on screen.
        dlg->show();
    }
    // p is 1-based and maps to tab index p-1; any p above 3 yields the holiday grid. The tab is
    // switched first, because the toolbar's enabled actions follow the current page.
    DataSetGrid* page(int p) {
        dlg->oFolder2->setCurrentIndex(p - 1);
        return p == 1   ? dlg->oBrwEintraege
               : p == 2 ? dlg->oBrwAbteilungen
               : p == 3 ? dlg->oBrwBetriebsurlaub
                        : dlg->oBrwFeiertage;
    }
    // Read from the file, not the grid: a record marked deleted comes back with a leading "*", as
    // the deletion tests expect.
    QStringList departments() { return dbfreadRecords(f.m1 + "Abteilungen.dbf"); }
};

// Returns the editor placed as an index widget at the grid's current edit row and the given
// column. The result is null when that cell is not being edited.
CellEditor* editorAt(DataSetGrid* grid, int column) {
    return qobject_cast<CellEditor*>(
        grid->indexWidget(grid->model()->index(grid->gridModel()->editRow(), column)));
}

// A QVERIFY failure here leaves only this helper, yet is still recorded against the test. The
// control is either a line edit itself or a composite that holds one; selecting all first makes
// the insert replace the old text.
void typeInto(DataSetGrid* grid, int column, const QString& text) {
    CellEditor* editor = editorAt(grid, column);
    QVERIFY(editor);
    auto* edit = qobject_cast<QLineEdit*>(editor->control());
    if (!edit)
        edit = editor->control()->findChild<QLineEdit*>();
    QVERIFY(edit);
    edit->selectAll();
    edit->insert(text);
}

// Return goes to the first edited column's editor, which stores the whole row. editColumns() must
// not be empty here, because front() is taken unchecked.
void confirm(DataSetGrid* grid) {
    CellEditor* editor = editorAt(grid, grid->gridModel()->editColumns().front());
    QVERIFY(editor);
    QTest::keyClick(editor->control(), Qt::Key_Return);
}

// Column 0 is enough, because every check here is by row.
void select(DataSetGrid* grid, int row) { grid->setCurrentIndex(grid->model()->index(row, 0)); }

// Another program (python3-dbf) changes a record's TEXT, 0-based.
bool anotherProcessSetsText(const std::string& path, int record, const char* text) {
    // The record number is an index into the table, so record 1 is the second record, "Vertrieb"
    // in the default folder.
    const QString script = QStringLiteral(
        "import sys, dbf\n"
        "t = dbf.Table(sys.argv[1]); t.open(dbf.READ_WRITE)\n"
        "with t[int(sys.argv[2])] as r:\n"
        "    r['text'] = sys.argv[3]\n"
        "t.close()\n");
    QProcess python;
    python.start(QStringLiteral("/usr/bin/python3"),
                 {QStringLiteral("-c"), script, QString::fromStdString(path), QString::number(record),
                  QString::fromLatin1(text)});
    // Gives false if python3 or its dbf module is missing, if the script fails, or if it runs
    // longer than 30 seconds.
    return python.waitForFinished(30000) && python.exitCode() == 0;
}

// Starts a row edit of a department ("Bearbeiten") and types into it, not yet confirmed.
DataSetGrid* typeDepartment(Open& o, int row, const QString& text) {
    DataSetGrid* grid = o.page(2);
    select(grid, row);
    o.dlg->EditDbf(0);
    typeInto(grid, 0, text);
    return grid;
}

// Another instance inserts a blank record before record 1, in a process of its own.
void anotherInstanceInsertsFirst(const std::string& path) {
    // A forked child owns its own DataSet, open file and locks, as a separate instance would.
    const pid_t pid = fork();
    if (pid == 0) {
        RecordingAlertSink quiet;
        DataSet theirs(quiet);
        // The && chain stops at the first step that fails, and the child exits with 1. FT_DBINS is
        // called only once the whole file is locked.
        const bool ok =
            theirs.open(path) && theirs.goTo(1) && theirs.lockFile() && FT_DBINS(theirs.table(), true);
        // _exit leaves without running exit handlers or destructors that were copied from the test
        // process.
        _exit(ok ? 0 : 1);
    }
    int status = 0;
    // Blocks until the child ends. An exit code other than 0 fails the calling test.
    waitpid(pid, &status, 0);
    QCOMPARE(WEXITSTATUS(status), 0);
}

// Stores numbers into record 1 past what the grid's editors can show.
void storeOutOfRange(const std::string& path) {
    // Written through a plain shared Table under a record lock, as another program would, and
    // unlocked at once so that the dialog can write later.
    Table t;
    QVERIFY(t.open(path, OpenMode::Shared));
    QVERIFY(t.lockRecord(1));
    QVERIFY(t.goTo(1));
    // Neither value can be shown by the editors. editingOneCellWritesOnlyThatField expects both to
    // survive unchanged as "2147483653" and "-1.5".
    t.setNumber("CLRPANE", 2147483653.0);
    t.setNumber("ZEIT", -1.5);
    QVERIFY(t.writeRecord());
    t.unlock();
}

// Focus-dependent key clicks need the active window. This only warns, so a window manager that
// refuses activation does not stop the test by itself.
QWidget* activate(QWidget* window) {
    QApplication::setActiveWindow(window);
    if (!QTest::qWaitForWindowActive(window))
        qWarning("window not active");
    return window;
}

}  // namespace

// Each private slot is a test function. Every slot named with _data supplies the rows for the slot
// of the same name without it.
class MasterListsTest : public QObject {
    Q_OBJECT
    std::optional<ScriptedBoxes> boxes;

private slots:
    // Every test function, and every data row, gets fresh scripted boxes, so answers and recorded
    // boxes never carry over from an earlier one.
    void init() { boxes.emplace(); }
    void cleanup() { boxes.reset(); }

    void pagesColumnsAndToolbar();
    void appendStoresABlankRecordAndEditsIt();
    void insertPlacesTheBlankRecord_data();
    void insertPlacesTheBlankRecord();
    void deleteAsksAndMarks_data();
    void deleteAsksAndMarks();
    void emptyGridIgnoresDeleteAndEdit();
    void editsEachColumnKind();
    void newRowBelowTheLastEntryType();
    void rowEditWaitsInTheGridsBuffer();
    void typingAfterTabFillsTheNextCell();
    void tabLeavesTheGridAtItsEnd();
    void headerClickSortsTheDataSet();
    void editOfARecordChangedElsewhereIsRefused();
    void deleteOfARecordChangedElsewhereIsRefused();
    void insertWhileAnotherHoldsARecordLock();
    void editAndDeleteLeaveNoRecordLock_data();
    void editAndDeleteLeaveNoRecordLock();
    void editingOneCellWritesOnlyThatField_data();
    void editingOneCellWritesOnlyThatField();
    void insertFindsTheRecordShownAfterAnotherInsert();
    void insertBeforeARecordChangedElsewhereIsRefused();
    void aPipeIsRefusedInAnEntryTypeName();
    void anImpossibleDateIsRefusedAndStaysInEditing_data();
    void anImpossibleDateIsRefusedAndStaysInEditing();
    void everyGridStandsOnItsFirstRecord();
    void longNamesCanBeReadWhole();
    void abbreviationsShowTheirTypesColours();
};

// Checks the captions, the toolbar with separators shown as "|", and the holiday grid: its name
// column plus sixteen state columns, and 19 rows. It also checks the Ja/Nein display, the decimal
// comma in "8,00" and a header tall enough for the two-line captions.
void MasterListsTest::pagesColumnsAndToolbar() {
    Open o;
    QStringList captions;
    for (int i = 0; i < o.dlg->oFolder2->count(); ++i)
        captions << o.dlg->oFolder2->tabText(i);
    QCOMPARE(captions, (QStringList{"Eintragarten", "Abteilungen", "Betriebsurlaub", "Feiertage"}));
    QStringList tools;
    for (QAction* a : o.dlg->oToolBarListen->actions())
        tools << (a->isSeparator() ? QStringLiteral("|") : a->text());
    QCOMPARE(tools, (QStringList{QString::fromUtf8("Neu hinzufügen"), QString::fromUtf8("Neu einfügen"), "|",
                                 QString::fromUtf8("Löschen"), "|", "Bearbeiten", "|", "Drucken"}));
    QAbstractItemModel* holidays = o.dlg->oBrwFeiertage->model();
    QCOMPARE(holidays->columnCount(), 17);
    QCOMPARE(holidays->rowCount(), 19);
    QCOMPARE(holidays->headerData(1, Qt::Horizontal).toString(), QString::fromUtf8("Baden-\nWürttemberg"));
    QCOMPARE(holidays->headerData(16, Qt::Horizontal).toString(), QString::fromUtf8("Thüringen"));
    QCOMPARE(holidays->index(0, 5).data().toString(), QStringLiteral("Ja"));  // holiday 1
    QCOMPARE(holidays->index(3, 2).data().toString(), QStringLiteral("Ja"));  // Bayern
    QCOMPARE(holidays->index(3, 3).data().toString(), QStringLiteral("Nein"));
    QAbstractItemModel* types = o.dlg->oBrwEintraege->model();
    QCOMPARE(types->headerData(4, Qt::Horizontal).toString(), QStringLiteral("vom Urlaubs-\nkonto abziehen"));
    QCOMPARE(types->index(0, 5).data().toString(), QStringLiteral("8,00"));
    QCOMPARE(o.dlg->oBrwEintraege->horizontalHeader()->height(), 32);

    // Positions 1, 2, 4, 6 and 8 are the non-separator toolbar items, counted from 1: add, insert,
    // delete, edit and print, as listItem(1) and listItem(4) show below.
    const auto enabled = [&] {
        QList<bool> states;
        for (int pos : {1, 2, 4, 6, 8})
            states << o.dlg->listItem(pos)->isEnabled();
        return states;
    };
    QCOMPARE(enabled(), (QList<bool>{true, true, true, true, true}));
    o.page(4);
    // On the holiday page only "Bearbeiten" is enabled, because records there are neither added
    // nor removed.
    QCOMPARE(enabled(), (QList<bool>{false, false, false, true, false}));
    o.page(2);
    QCOMPARE(enabled(), (QList<bool>{true, true, true, true, false}));
    o.page(1);
    QCOMPARE(enabled(), (QList<bool>{true, true, true, true, true}));
}

// Appending writes a blank record at once and opens it for editing at row 3, below the three
// departments. Confirming then overwrites that blank record rather than adding another.
void MasterListsTest::appendStoresABlankRecordAndEditsIt() {
    Open o;
    DataSetGrid* grid = o.page(2);
    o.dlg->listItem(1)->trigger();
    QCOMPARE(o.departments(), (QStringList{"Lager", "Vertrieb", "Einkauf", ""}));  // stored at once
    QVERIFY(grid->editing());
    QCOMPARE(grid->gridModel()->editRow(), 3);
    typeInto(grid, 0, QString::fromUtf8("Küche"));
    confirm(grid);
    QTRY_VERIFY(!grid->editing());
    QCOMPARE(o.departments(), (QStringList{"Lager", "Vertrieb", "Einkauf", QString::fromUtf8("Küche")}));
    QVERIFY(o.f.alerts.messages.empty());
}

void MasterListsTest::insertPlacesTheBlankRecord_data() {
    QTest::addColumn<int>("row");
    QTest::addColumn<QStringList>("order");
    QTest::newRow("before the first") << 0 << QStringList{"Neu", "Lager", "Vertrieb", "Einkauf"};
    QTest::newRow("before the middle") << 1 << QStringList{"Lager", "Neu", "Vertrieb", "Einkauf"};
    QTest::newRow("before the last") << 2 << QStringList{"Lager", "Vertrieb", "Neu", "Einkauf"};
}

// EditDbf(2) inserts a blank record before the current one, and the edit row is that same
// position. For example, row 1 gives Lager, Neu, Vertrieb, Einkauf.
void MasterListsTest::insertPlacesTheBlankRecord() {
    QFETCH(int, row);
    QFETCH(QStringList, order);
    Open o;
    DataSetGrid* grid = o.page(2);
    select(grid, row);
    o.dlg->EditDbf(2);
    QVERIFY(grid->editing());
    QCOMPARE(grid->gridModel()->editRow(), row);
    typeInto(grid, 0, QStringLiteral("Neu"));
    confirm(grid);
    QTRY_VERIFY(!grid->editing());
    QCOMPARE(o.departments(), order);
}

// The question is singular for one record and plural for more. Marked records are stored with "*"
// and stay in the file.
void MasterListsTest::deleteAsksAndMarks_data() {
    QTest::addColumn<QList<int>>("rows");
    QTest::addColumn<QString>("question");
    QTest::addColumn<QStringList>("stored");
    QTest::newRow("one") << QList<int>{1} << QStringLiteral("Soll der Datensatz wirklich gelöscht werden?")
                         << QStringList{"Lager", "*Vertrieb", "Einkauf", "Kasse"};
    QTest::newRow("three") << QList<int>{0, 2, 3}
                           << QStringLiteral("Sollen die Datensätze wirklich gelöscht werden?")
                           << QStringList{"*Lager", "Vertrieb", "*Einkauf", "*Kasse"};
}

void MasterListsTest::deleteAsksAndMarks() {
    QFETCH(QList<int>, rows);
    QFETCH(QString, question);
    QFETCH(QStringList, stored);
    Open o({"Lager", "Vertrieb", "Einkauf", "Kasse"});
    DataSetGrid* grid = o.page(2);
    // Without this, the first row that the dialog starts on would join the selection and be
    // deleted as well.
    grid->selectionModel()->clearSelection();  // it opened on the first row
    for (int row : rows)
        grid->selectionModel()->select(grid->model()->index(row, 0),
                                       QItemSelectionModel::Select | QItemSelectionModel::Rows);
    // NoUpdate moves the current index without touching the rows selected above.
    grid->selectionModel()->setCurrentIndex(grid->model()->index(rows.front(), 0),
                                            QItemSelectionModel::NoUpdate);

    // Answered No first: nothing is marked. Both sides of the text comparison are brought to
    // normalization form C, so the umlauts compare in the same composed form.
    boxes.emplace(std::vector<BoxAnswer>{BoxAnswer::No});
    o.dlg->listItem(4)->trigger();
    QCOMPARE(o.departments(), (QStringList{"Lager", "Vertrieb", "Einkauf", "Kasse"}));
    QCOMPARE(boxes->shown().at(0).kind, BoxKind::NoYes);
    QCOMPARE(boxes->shown().at(0).caption, QString::fromUtf8("Bitte wählen"));
    QCOMPARE(boxes->shown().at(0).text, question.normalized(QString::NormalizationForm_C));

    // Answered Yes: the grid hides the marked records. For example, three deleted leave 4 - 3 = 1
    // row.
    boxes.emplace(std::vector<BoxAnswer>{BoxAnswer::Yes});
    o.dlg->listItem(4)->trigger();
    QCOMPARE(o.departments(), stored);
    QCOMPARE(grid->model()->rowCount(), 4 - int(rows.size()));
}

// With no records, delete (3) and edit (0) do nothing and ask nothing. Insert (2) still works and
// stores the table's first, blank record.
void MasterListsTest::emptyGridIgnoresDeleteAndEdit() {
    Open o(std::vector<std::string>{});
    DataSetGrid* grid = o.page(2);
    o.dlg->EditDbf(3);
    o.dlg->EditDbf(0);
    QVERIFY(boxes->shown().empty());
    QVERIFY(!grid->editing());
    o.dlg->EditDbf(2);  // the first record on an empty table
    QVERIFY(grid->editing());
    QCOMPARE(o.departments(), QStringList{""});
}

// One row edit of an entry type covers text, an abbreviation cut to two characters, the colour
// button, a yes/no combo and a decimal number. The injected chooser returns 12345, which lands in
// the third stored field, while the background value stays as it was.
void MasterListsTest::editsEachColumnKind() {
    Open o;
    DataSetGrid* types = o.page(1);
    o.dlg->setColourChooser([](QWidget*, long) { return 12345L; });
    select(types, 1);
    o.dlg->EditDbf(0);
    QVERIFY(types->editing());
    typeInto(types, 0, QStringLiteral("Kur"));
    auto* abbreviation = static_cast<QLineEdit*>(editorAt(types, 1)->control());
    abbreviation->selectAll();
    QTest::keyClicks(abbreviation, QStringLiteral("KUR"));  // two characters fit
    editorAt(types, 2)->findChild<QToolButton*>()->click();
    static_cast<QComboBox*>(editorAt(types, 4)->control())->setCurrentIndex(1);
    typeInto(types, 5, QStringLiteral("7,5"));
    confirm(types);
    QTRY_VERIFY(!types->editing());
    QCOMPARE(dbfreadRecords(o.f.m1 + "Eintraege.dbf").at(1), QStringLiteral("Kur|KU|12345|16777215|T|7.5"));

    DataSetGrid* periods = o.page(3);
    select(periods, 0);
    o.dlg->EditDbf(0);
    // A two-digit year is stored as 2027, and the empty "bis" date is stored empty.
    typeInto(periods, 0, QStringLiteral("01.02.27"));
    static_cast<QLineEdit*>(editorAt(periods, 1)->control())->clear();  // "bis" left empty
    confirm(periods);
    QTRY_VERIFY(!periods->editing());
    QCOMPARE(dbfreadRecords(o.f.m1 + "Betriebsurlaub.dbf"), QStringList{"2027-02-01|"});

    DataSetGrid* holidays = o.page(4);
    holidays->setCurrentIndex(holidays->model()->index(4, 0));
    // Return on a holiday's name starts nothing. On a state cell it edits only that one column,
    // and the stored row shows that state flipped to T.
    QTest::keyClick(holidays, Qt::Key_Return);  // the name column is not editable
    QVERIFY(!holidays->editing());
    holidays->setCurrentIndex(holidays->model()->index(4, 3));
    QTest::keyClick(holidays, Qt::Key_Return);  // one state cell
    QCOMPARE(holidays->gridModel()->editColumns(), std::vector<int>{3});
    static_cast<QComboBox*>(editorAt(holidays, 3)->control())->setCurrentIndex(1);
    confirm(holidays);
    QTRY_VERIFY(!holidays->editing());
    QVERIFY(dbfreadRecords(o.f.m1 + "Feiertage.dbf").at(4).startsWith(QStringLiteral("Feiertag 5|F|T|T|F")));
    // Through "Bearbeiten", by contrast, every state column is open at once.
    o.dlg->EditDbf(0);  // "Bearbeiten": all sixteen states
    QCOMPARE(holidays->gridModel()->editColumns().size(), std::size_t(16));
    QVERIFY(o.f.alerts.messages.empty());
}

// Down on the last entry type opens an unsaved new row whose background starts white. Escape drops
// it, so the file still holds two records.
void MasterListsTest::newRowBelowTheLastEntryType() {
    Open o;
    DataSetGrid* types = o.page(1);
    select(types, 1);
    types->setFocus();
    QTest::keyClick(types, Qt::Key_Down);
    QVERIFY(types->editing());
    QVERIFY(types->gridModel()->isNewRow(2));
    QCOMPARE(types->gridModel()->cellValue(2, 3).toLongLong(), 16777215LL);  // white background
    QTest::keyClick(editorAt(types, 0)->control(), Qt::Key_Escape);
    QVERIFY(!types->editing());
    QCOMPARE(types->model()->rowCount(), 2);
    QCOMPARE(dbfreadRecords(o.f.m1 + "Eintraege.dbf").size(), 2);

    DataSetGrid* departments = o.page(2);
    select(departments, 2);
    // Neither Down past the end nor Insert opens a new row on the department page.
    QTest::keyClick(departments, Qt::Key_Down);  // the other grids refuse it
    QTest::keyClick(departments, Qt::Key_Insert);
    QVERIFY(!departments->editing());
}

// takeEditorValues moves the typed text into the grid's own buffer. Walking the shared data set,
// as the main window does, must neither store nor lose that text.
void MasterListsTest::rowEditWaitsInTheGridsBuffer() {
    Open o;
    DataSetGrid* grid = typeDepartment(o, 0, QStringLiteral("Halb"));
    grid->takeEditorValues();
    // The main window moves the same data set meanwhile, as its lists and holiday test do.
    for (bool ok = o.f.abteilungen.first(); ok && !o.f.abteilungen.eof(); ok = o.f.abteilungen.next()) {
    }
    QCOMPARE(o.departments(), (QStringList{"Lager", "Vertrieb", "Einkauf"}));
    QVERIFY(grid->editing());
    // Moving to another row stores the waiting edit, and the current row ends up on the row that
    // was chosen, not on the edited one.
    select(grid, 2);  // leaving the row stores it
    QTRY_VERIFY(!grid->editing());
    QCOMPARE(o.departments(), (QStringList{"Halb", "Vertrieb", "Einkauf"}));
    QCOMPARE(grid->currentIndex().row(), 2);
}

// Typing into the cell that Tab or Backtab moved to replaces its value, masked dates included.
void MasterListsTest::typingAfterTabFillsTheNextCell() {
    Open o;
    // Keys go to QApplication::focusWidget() here, which needs the dialog to be the active window.
    QApplication::setActiveWindow(o.dlg.operator->());
    QVERIFY(QTest::qWaitForWindowActive(o.dlg.operator->()));
    DataSetGrid* periods = o.page(3);
    select(periods, 0);
    o.dlg->EditDbf(0);
    QVERIFY(periods->editing());
    const auto typeHere = [](const char* keys) {
        QWidget* focus = QApplication::focusWidget();
        QVERIFY(focus);
        QTest::keyClicks(focus, QString::fromLatin1(keys));
    };
    // Digits typed into the masked date editors. Backtab returns to the first cell, where
    // "02022027" replaces "01022027", giving 2027-02-02.
    typeHere("01022027");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    typeHere("05022027");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
    typeHere("02022027");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QTRY_VERIFY(!periods->editing());
    QCOMPARE(dbfreadRecords(o.f.m1 + "Betriebsurlaub.dbf"), QStringList{"2027-02-02|2027-02-05"});

    DataSetGrid* types = o.page(1);
    select(types, 0);
    o.dlg->EditDbf(0);
    typeHere("Kur");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    typeHere("KR");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QTRY_VERIFY(!types->editing());
    QVERIFY(dbfreadRecords(o.f.m1 + "Eintraege.dbf").at(0).startsWith(QStringLiteral("Kur|KR|")));
}

// Tab moves from cell to cell and on past the last one; Ctrl+Tab leaves at once.
void MasterListsTest::tabLeavesTheGridAtItsEnd() {
    Open o;
    QApplication::setActiveWindow(o.dlg.operator->());
    QVERIFY(QTest::qWaitForWindowActive(o.dlg.operator->()));
    DataSetGrid* grid = o.page(2);
    // True while the focus is on the grid itself or on an editor inside it.
    const auto inGrid = [grid] {
        return grid->isAncestorOf(QApplication::focusWidget()) || QApplication::focusWidget() == grid;
    };
    grid->setFocus();
    select(grid, 0);
    // The department grid has one column, so each Tab moves down a row: 0 to 1 to 2. The third Tab
    // leaves the grid and keeps row 2 current.
    QTest::keyClick(grid, Qt::Key_Tab);
    QCOMPARE(grid->currentIndex().row(), 1);
    QTest::keyClick(grid, Qt::Key_Tab);
    QTest::keyClick(grid, Qt::Key_Tab);
    QVERIFY(!inGrid());
    QCOMPARE(grid->currentIndex().row(), 2);
    grid->setFocus();
    select(grid, 0);
    // Backtab on the first row leaves the grid backwards.
    QTest::keyClick(grid, Qt::Key_Backtab);
    QVERIFY(!inGrid());
    grid->setFocus();
    select(grid, 1);
    // Ctrl+Tab leaves at once and does not move the current row.
    QTest::keyClick(grid, Qt::Key_Tab, Qt::ControlModifier);
    QVERIFY(!inGrid());
    QCOMPARE(grid->currentIndex().row(), 1);

    // In a row edit Tab past the last cell stores the row as Enter does.
    DataSetGrid* periods = o.page(3);
    select(periods, 0);
    o.dlg->EditDbf(0);
    QVERIFY(periods->editing());
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("01022027"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("05022027"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QTRY_VERIFY(!periods->editing());
    QVERIFY(!periods->isAncestorOf(QApplication::focusWidget()) && QApplication::focusWidget() != periods);
    QCOMPARE(dbfreadRecords(o.f.m1 + "Betriebsurlaub.dbf"), QStringList{"2027-02-01|2027-02-05"});
    select(periods, 0);
    o.dlg->EditDbf(0);
    // Ctrl+Tab during a row edit also ends the edit before the focus leaves.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, Qt::ControlModifier);
    QTRY_VERIFY(!periods->editing());
    QVERIFY(!periods->isAncestorOf(QApplication::focusWidget()));
}

// The first click sorts ascending, with Einkauf on top; a second click reverses the order, with
// Vertrieb on top. The order is set on the main window's data set, not on a copy.
void MasterListsTest::headerClickSortsTheDataSet() {
    Open o;
    DataSetGrid* grid = o.page(2);
    QTest::mouseClick(grid->horizontalHeader()->viewport(), Qt::LeftButton, {},
                      QPoint(grid->columnViewportPosition(0) + 5, 5));
    QCOMPARE(grid->model()->index(0, 0).data().toString(), QStringLiteral("Einkauf"));
    QVERIFY(o.f.abteilungen.ordered());  // kept on the main window's data set
    QTest::mouseClick(grid->horizontalHeader()->viewport(), Qt::LeftButton, {},
                      QPoint(grid->columnViewportPosition(0) + 5, 5));
    QCOMPARE(grid->model()->index(0, 0).data().toString(), QStringLiteral("Vertrieb"));
}

// The other program rewrites the record after typing has begun. Confirming raises the conflict
// alert, stores nothing of "Mine", and the grid rereads the record.
void MasterListsTest::editOfARecordChangedElsewhereIsRefused() {
    Open o;
    DataSetGrid* grid = typeDepartment(o, 1, QStringLiteral("Mine"));
    QVERIFY(anotherProcessSetsText(o.f.m1 + "Abteilungen.dbf", 1, "Theirs"));
    confirm(grid);
    QTRY_VERIFY(!grid->editing());
    QCOMPARE(o.f.alerts.messages, std::vector<std::string>{DataSet::kConflictText});
    QCOMPARE(o.departments(), (QStringList{"Lager", "Theirs", "Einkauf"}));
    QCOMPARE(grid->model()->index(1, 0).data().toString(), QStringLiteral("Theirs"));  // read again
}

void MasterListsTest::deleteOfARecordChangedElsewhereIsRefused() {
    Open o;
    DataSetGrid* grid = o.page(2);
    {
        RecordingAlertSink theirAlerts;
        DataSet theirs(theirAlerts);  // another instance inserts before the first record
        QVERIFY(theirs.open(o.f.m1 + "Abteilungen.dbf"));
        QVERIFY(theirs.lockFile());
        QVERIFY(FT_DBINS(theirs.table(), true));
        theirs.unlock();
    }
    select(grid, 0);  // still shows "Lager" as record 1
    // Deleting what the grid calls record 1 is refused as a conflict, because that record now
    // differs. The blank record and the other three stay as they are.
    o.dlg->EditDbf(3);
    QCOMPARE(o.f.alerts.messages, std::vector<std::string>{DataSet::kConflictText});
    QCOMPARE(o.departments(), (QStringList{"", "Lager", "Vertrieb", "Einkauf"}));
    QCOMPARE(grid->model()->rowCount(), 4);
}

void MasterListsTest::insertWhileAnotherHoldsARecordLock() {
    // The lock wait is shortened so that the refused lock fails fast. It is restored before any
    // check, so a failing check cannot leave it short for later tests.
    const LockWait wait = lockWait();
    setLockWait({std::chrono::milliseconds(20), std::chrono::milliseconds(100)});
    Open o;
    DataSetGrid* grid = o.page(2);
    Table theirs;
    QVERIFY(theirs.open(o.f.m1 + "Abteilungen.dbf", OpenMode::Shared));
    QVERIFY(theirs.lockRecord(3));
    const std::string before = readBytes(o.f.m1 + "Abteilungen.dbf");
    select(grid, 0);
    // The insert before record 1 cannot complete while another holder locks record 3. It gives
    // exactly one alert, leaves the file byte for byte unchanged, and opens no edit.
    o.dlg->EditDbf(2);
    setLockWait(wait);
    QCOMPARE(o.f.alerts.messages.size(), std::size_t(1));
    QVERIFY(!grid->editing());
    QCOMPARE(readBytes(o.f.m1 + "Abteilungen.dbf"), before);
    QCOMPARE(grid->model()->rowCount(), 3);
}

void MasterListsTest::editAndDeleteLeaveNoRecordLock_data() {
    QTest::addColumn<bool>("deleteIt");
    QTest::newRow("edit") << false;
    QTest::newRow("delete") << true;
}

// Another instance can write the record at once after this one stored or deleted it.
void MasterListsTest::editAndDeleteLeaveNoRecordLock() {
    QFETCH(bool, deleteIt);
    Open o;
    DataSetGrid* grid = o.page(2);
    if (deleteIt) {
        select(grid, 1);
        o.dlg->EditDbf(3);
    } else {
        typeDepartment(o, 1, QStringLiteral("Mine"));
        confirm(grid);
        QTRY_VERIFY(!grid->editing());
    }
    QCOMPARE(o.departments().at(1), deleteIt ? QStringLiteral("*Vertrieb") : QStringLiteral("Mine"));
    const LockWait wait = lockWait();
    setLockWait({std::chrono::milliseconds(20), std::chrono::milliseconds(100)});
    Table theirs;
    QVERIFY(theirs.open(o.f.m1 + "Abteilungen.dbf", OpenMode::Shared));
    const bool locked = theirs.lockRecord(2).isOk();
    setLockWait(wait);
    QVERIFY(locked);
    QVERIFY(o.f.alerts.messages.empty());
}

void MasterListsTest::editingOneCellWritesOnlyThatField_data() {
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("stored");
    QTest::newRow("Bezeichnung") << 0 << QStringLiteral("Ferien")
                                 << QStringLiteral("Ferien|U|0|2147483653|T|-1.5");
    QTest::newRow("Zeit") << 5 << QStringLiteral("7,5") << QStringLiteral("Urlaub|U|0|2147483653|T|7.5");
}

// The editors cannot show the stored colour and time; passing through them changes nothing.
void MasterListsTest::editingOneCellWritesOnlyThatField() {
    QFETCH(int, column);
    QFETCH(QString, typed);
    QFETCH(QString, stored);
    Open o;
    storeOutOfRange(o.f.m1 + "Eintraege.dbf");
    activate(&*o.dlg);
    DataSetGrid* types = o.page(1);
    // The values were written after the dialog opened, so the grid rereads them before the edit
    // starts.
    types->reload();
    select(types, 0);
    o.dlg->EditDbf(0);
    // Through every cell and back, each losing the focus once (Tab past the last one would
    // store the row and leave the grid).
    for (int c = 0; c < 5; ++c)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    for (int c = 0; c < 5; ++c)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
    typeInto(types, column, typed);
    confirm(types);
    QTRY_VERIFY(!types->editing());
    QCOMPARE(dbfreadRecords(o.f.m1 + "Eintraege.dbf").at(0), stored);
    QVERIFY(o.f.alerts.messages.empty());
}

// The grid still shows the records as they were before another instance's insert.
void MasterListsTest::insertFindsTheRecordShownAfterAnotherInsert() {
    Open o;
    DataSetGrid* grid = o.page(2);
    select(grid, 1);  // "Vertrieb", shown as record 2
    anotherInstanceInsertsFirst(o.f.m1 + "Abteilungen.dbf");
    o.dlg->EditDbf(2);
    QVERIFY(grid->editing());
    typeInto(grid, 0, QStringLiteral("Neu"));
    confirm(grid);
    QTRY_VERIFY(!grid->editing());
    QCOMPARE(o.departments(), (QStringList{"", "Lager", "Neu", "Vertrieb", "Einkauf"}));
    QVERIFY(o.f.alerts.messages.empty());
}

// An insert before a record that another program has changed is refused, opens no edit, and shows
// the new text after a reread.
void MasterListsTest::insertBeforeARecordChangedElsewhereIsRefused() {
    Open o;
    DataSetGrid* grid = o.page(2);
    select(grid, 1);
    QVERIFY(anotherProcessSetsText(o.f.m1 + "Abteilungen.dbf", 1, "Theirs"));
    o.dlg->EditDbf(2);
    QCOMPARE(o.f.alerts.messages, std::vector<std::string>{DataSet::kConflictText});
    QVERIFY(!grid->editing());
    QCOMPARE(o.departments(), (QStringList{"Lager", "Theirs", "Einkauf"}));
    QCOMPARE(grid->model()->index(1, 0).data().toString(), QStringLiteral("Theirs"));
}

// An entry's memo line separates its values by "|": an entry type's name cannot hold one.
void MasterListsTest::aPipeIsRefusedInAnEntryTypeName() {
    Open o;
    DataSetGrid* types = o.page(1);
    select(types, 0);
    o.dlg->EditDbf(0);
    auto* name = qobject_cast<QLineEdit*>(editorAt(types, 0)->control());
    QVERIFY(name);
    name->clear();
    QTest::keyClicks(name, QStringLiteral("Kur|s"));
    QCOMPARE(name->text(), QStringLiteral("Kurs"));
    name->insert(QStringLiteral("a|b"));  // a paste
    QCOMPARE(name->text(), QStringLiteral("Kurs"));
    confirm(types);
    QTRY_VERIFY(!types->editing());
    QVERIFY(dbfreadRecords(o.f.m1 + "Eintraege.dbf").at(0).startsWith(QStringLiteral("Kurs|U|")));

    DataSetGrid* departments = typeDepartment(o, 0, QString());
    auto* text = qobject_cast<QLineEdit*>(editorAt(departments, 0)->control());
    // Department names keep the pipe, since the rule applies only to entry types' names.
    QTest::keyClicks(text, QStringLiteral("A|B"));  // only the entry types' names refuse it
    QCOMPARE(text->text(), QStringLiteral("A|B"));
}

void MasterListsTest::anImpossibleDateIsRefusedAndStaysInEditing_data() {
    QTest::addColumn<bool>("newRecord");
    // leaveBy 1 selects row 1, 2 switches to tab index 1, and 3 clicks the close button.
    QTest::addColumn<int>("leaveBy");  // 0 Enter, 1 another row, 2 another page, 3 "Beenden"
    QTest::newRow("edited, Enter") << false << 0;
    QTest::newRow("edited, another row") << false << 1;
    QTest::newRow("edited, another page") << false << 2;
    QTest::newRow("edited, Beenden") << false << 3;
    QTest::newRow("new, Enter") << true << 0;
}

void MasterListsTest::anImpossibleDateIsRefusedAndStaysInEditing() {
    QFETCH(bool, newRecord);
    QFETCH(int, leaveBy);
    Open o;
    activate(&*o.dlg);
    // A second period record gives row 1 a place to move to. With newRecord, the appended record
    // then becomes record index 2.
    o.f.betriebsurlaub.append();  // a second row to move to
    QVERIFY(o.f.betriebsurlaub.post());
    DataSetGrid* periods = o.page(3);
    periods->reload();
    select(periods, 0);
    const QString before = dbfreadRecords(o.f.m1 + "Betriebsurlaub.dbf").join(QLatin1Char(';'));
    // Mode 1 appends a record, as the ";|" expected in the file for the new case shows: the blank
    // record is stored before any date is checked.
    o.dlg->EditDbf(newRecord ? 1 : 0);
    QVERIFY(periods->editing());
    const int row = periods->gridModel()->editRow();
    typeInto(periods, 0, QStringLiteral("31.02.2026"));
    switch (leaveBy) {
    case 0: confirm(periods); break;
    case 1: select(periods, 1); break;
    case 2: o.dlg->oFolder2->setCurrentIndex(1); break;
    default: o.dlg->oBtnBeenden->click(); break;
    }
    // Lets queued reactions to the leave attempt run before the checks.
    QCoreApplication::processEvents();
    // Whichever way was tried, the edit, row, page and dialog all stay. A single box names the
    // date, and the editor keeps the text and the focus.
    QVERIFY(periods->editing());
    QCOMPARE(periods->gridModel()->editRow(), row);
    QCOMPARE(periods->currentIndex().row(), row);
    QCOMPARE(o.dlg->oFolder2->currentIndex(), 2);
    QVERIFY(o.dlg->isVisible());
    QCOMPARE(boxes->shown().size(), std::size_t(1));
    QCOMPARE(boxes->shown()[0].text, QStringLiteral("Das Datum 31.02.2026 gibt es nicht."));
    QCOMPARE(qobject_cast<QLineEdit*>(editorAt(periods, 0)->control())->text(), QStringLiteral("31.02.2026"));
    QVERIFY(editorAt(periods, 0)->isAncestorOf(QApplication::focusWidget()));
    QCOMPARE(dbfreadRecords(o.f.m1 + "Betriebsurlaub.dbf").join(QLatin1Char(';')),
             newRecord ? before + QStringLiteral(";|") : before);

    // A valid date then stores normally, at index 0 for the edited record or at index 2 for the
    // appended one.
    typeInto(periods, 0, QStringLiteral("28.02.2026"));
    confirm(periods);
    QTRY_VERIFY(!periods->editing());
    QVERIFY(dbfreadRecords(o.f.m1 + "Betriebsurlaub.dbf")
                .at(newRecord ? 2 : 0)
                .startsWith(QStringLiteral("2026-02-28|")));
}

void MasterListsTest::everyGridStandsOnItsFirstRecord() {
    Open o;
    // Counting down shows every page in turn, and each starts on record 1 at row 0.
    for (int p = 4; p >= 1; --p) {
        DataSetGrid* grid = o.page(p);
        QCOMPARE(grid->currentRecno(), 1L);
        QCOMPARE(grid->currentIndex().row(), 0);
    }
    DataSetGrid* departments = o.page(2);
    // Insert with the first record current puts the blank record before it. abandonEdit ends the
    // edit but leaves that stored blank record in place.
    o.dlg->EditDbf(2);  // before the first, not appended
    QVERIFY(departments->editing());
    QCOMPARE(departments->gridModel()->editRow(), 0);
    departments->abandonEdit();
    QCOMPARE(o.departments(), (QStringList{"", "Lager", "Vertrieb", "Einkauf"}));
    // Leaving the page and coming back keeps row 0, and a later edit opens there.
    o.page(3);
    o.page(2);
    QCOMPARE(departments->currentIndex().row(), 0);
    o.dlg->EditDbf(0);
    QCOMPARE(departments->gridModel()->editRow(), 0);
}

// The holiday names are never edited: their column shows each whole. Every text cell also
// carries its whole text as a tooltip, for columns narrower than their texts.
void MasterListsTest::longNamesCanBeReadWhole() {
    MasterFolder f({"Lager"}, false);
    {
        // Record 3 gets a long name before the dialog opens, so the column width is computed from
        // it. It is shown at row 2.
        Table t;
        QVERIFY(t.open(f.m1 + "Feiertage.dbf"));
        QVERIFY(t.lockRecord(3));
        QVERIFY(t.goTo(3));
        t.setString("FEIERTAG", "Maifeiertag (Tag der Arbeit)");
        QVERIFY(t.writeRecord());
        t.unlock();
    }
    f.open();
    TFormSetup dlg(f.app, f.sets(), f.alerts, SetupHooks{});
    dlg.show();
    dlg.oFolder2->setCurrentIndex(3);
    DataSetGrid* holidays = dlg.oBrwFeiertage;
    const QModelIndex mai = holidays->model()->index(2, 0);
    QCOMPARE(mai.data().toString(), QStringLiteral("Maifeiertag (Tag der Arbeit)"));
    // The column holds the whole name plus at least 8 pixels.
    QVERIFY(holidays->columnWidth(0) >= holidays->fontMetrics().horizontalAdvance(mai.data().toString()) + 8);
    QCOMPARE(mai.data(Qt::ToolTipRole).toString(), mai.data().toString());
    const QAbstractItemModel* types = dlg.oBrwEintraege->model();
    QCOMPARE(types->index(0, 0).data(Qt::ToolTipRole).toString(), QStringLiteral("Urlaub"));
    // "Ja" fits its cell, so that cell has no tooltip.
    QVERIFY(!types->index(0, 4).data(Qt::ToolTipRole).isValid());  // "Ja": nothing to cut
}

void MasterListsTest::abbreviationsShowTheirTypesColours() {
    // On the selected row too; the other columns keep the grid's colours.
    Open o;
    DataSetGrid* grid = o.page(1);
    grid->selectRow(0);
    // A snapshot of the viewport, sampled 2 pixels inside each cell's top-left corner, away from
    // the grid lines.
    const QImage shown = grid->viewport()->grab().toImage();
    const auto colourAt = [&](int row, int column) {
        return shown.pixelColor(grid->visualRect(grid->model()->index(row, column)).topLeft() + QPoint(2, 2));
    };
    // The abbreviation column is painted in its type's colour, read from column 3, even on the
    // selected row 0.
    for (int row : {0, 1}) {
        const long pane = long(grid->gridModel()->cellValue(row, 3).toLongLong());
        QCOMPARE(colourAt(row, 1), toQColor(pane));
    }
    // Column 0 keeps the grid's own colours: the highlight on the selected row and the base colour
    // elsewhere.
    QCOMPARE(colourAt(0, 0), grid->palette().color(QPalette::Highlight));
    QCOMPARE(colourAt(1, 0), grid->palette().color(QPalette::Base));
}

// The class sits in this .cpp file, so the moc output included below is needed for its Q_OBJECT
// code.
QTEST_MAIN(MasterListsTest)
#include "masterlists_test.moc"
