// The settings dialog's master lists: four grids over the main window's master data sets and
// the list toolbar that appends, inserts, deletes and edits their records.
#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QStyle>
#include <QTabWidget>
#include <QToolBar>
#include <QVBoxLayout>
#include <algorithm>

#include "dbf/dataset.h"
#include "dialogs/setupdialog.h"
#include "gui/datasetgrid.h"
#include "gui/messagebox.h"
#include "gui/qtext.h"
#include "gui/tabkeys.h"
#include "gui/widgets/icons.h"
#include "store/dbins.h"

namespace planorix {

namespace {

// New entry types get this as their background colour value (see the new-row values in
// createGrid).
constexpr long kWhite = 16777215;
constexpr int kTwoLineHeader = 32;
constexpr int kStateColumnWidth = 92;
// Pages count from 1 and match tab index + 1. Column indexes the entry-type grid's columns in the
// order createGrid builds them: kText is 0 and kZeit is 5.
enum Page { kEintraege = 1, kAbteilungen, kBetriebsurlaub, kFeiertage };
enum Column { kText, kKuerzel, kClrText, kClrPane, kUrlaub, kZeit };

// Widens the column to its longest text, for texts the user cannot edit (or see otherwise).
void fitToTexts(DataSetGrid& grid, int column) {
    // The focus frame's horizontal margin plus one is taken twice, once per side, and 4 more
    // pixels are added.
    const int margins = 2 * (grid.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &grid) + 1) + 4;
    const QAbstractItemModel* model = grid.model();
    // The current width is the starting maximum, so this only ever widens the column and never
    // narrows it.
    int widest = grid.columnWidth(column);
    for (int row = 0; row < model->rowCount(); ++row)
        widest = std::max(
            widest,
            grid.fontMetrics().horizontalAdvance(model->index(row, column).data().toString()) + margins);
    grid.setColumnWidth(column, widest);
}

GridColumn column(const char* field, const char* header, CellFormat format, int width) {
    return {field, toQt(header), std::move(format), width};
}

}  // namespace

// Builds the list toolbar above a tab widget of four grids; loop page p takes caption and data set
// p - 1. The toolbar's enabled state follows the page only through Folder2Change on later tab
// switches.
QWidget* TFormSetup::createMasterLists(QWidget* page) {
    auto* side = new QWidget(page);
    auto* layout = new QVBoxLayout(side);
    layout->setContentsMargins(0, 0, 0, 0);
    createListToolBar(side);
    layout->addWidget(oToolBarListen);
    oFolder2 = new QTabWidget(side);
    const char* captions[] = {"Eintragarten", "Abteilungen", "Betriebsurlaub", "Feiertage"};
    DataSet* sets[] = {&sets_.eintraege, &sets_.abteilungen, &sets_.betriebsurlaub, &sets_.feiertage};
    for (int p = kEintraege; p <= kFeiertage; ++p) {
        auto* tab = new QWidget(oFolder2);
        auto* tabLayout = new QVBoxLayout(tab);
        DataSetGrid* grid = createGrid(*sets[p - 1], p);
        grid->setParent(tab);
        grid->setAccessibleName(toQt(captions[p - 1]));
        tabLayout->addWidget(grid, 1);
        // The holiday grid selects single cells (see createGrid), so it gets no multi-selection
        // hint.
        if (p != kFeiertage)
            tabLayout->addWidget(new QLabel(toQt("Dr\xFC"
                                                 "cken Sie die Strg- oder Hochstelltaste, um mit der "
                                                 "linken Maustaste mehrere Datens\xE4tze auszuw\xE4hlen."),
                                            tab));
        oFolder2->addTab(tab, toQt(captions[p - 1]));
    }
    // A switch first finishes pending edits on all four grids; if one is refused, confirmGridEdits
    // returns to that page with signals blocked, so Folder2Change is not called for the page left.
    connect(oFolder2, &QTabWidget::currentChanged, this, [this](int index) {
        if (confirmGridEdits())
            Folder2Change(index + 1);
    });
    layout->addWidget(oFolder2, 1);
    return side;
}

void TFormSetup::createListToolBar(QWidget* parent) {
    oToolBarListen = new QToolBar(toQt("Listen"), parent);
    oToolBarListen->setIconSize(QSize(16, 16));
    oToolBarListen->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    // A null caption makes a separator. An action of 1 to 3 goes to EditDbf as append, insert or
    // delete; 0 falls to EditDbf's default (edit the current row); -1 prints.
    const struct {
        const char* caption;
        const char* image;
        int action;
    } items[] = {{"Neu hinzuf\xFCgen", "RecordAppend", 1},
                 {"Neu einf\xFCgen", "RecordInsert", 2},
                 {nullptr, nullptr, 0},
                 {"L\xF6schen", "RecordDelete", 3},
                 {nullptr, nullptr, 0},
                 {"Bearbeiten", "properties", 0},
                 {nullptr, nullptr, 0},
                 {"Drucken", "printer_1", -1}};
    for (const auto& item : items) {
        if (!item.caption) {
            oToolBarListen->addSeparator();
            continue;
        }
        QAction* a = oToolBarListen->addAction(icon(QString::fromLatin1(item.image)), toQt(item.caption));
        const int action = item.action;
        if (action < 0)
            connect(a, &QAction::triggered, this, &TFormSetup::EintragsartenDrucken);
        else
            connect(a, &QAction::triggered, this, [this, action] { EditDbf(action); });
    }
    buttonsTakeFocus(oToolBarListen);
}

// The position counts from 1 over all toolbar actions, separators included: 1 append, 2 insert, 4
// delete, 6 edit, 8 print. A position out of range gives nullptr.
QAction* TFormSetup::listItem(int pos) const { return oToolBarListen->actions().value(pos - 1); }

// Builds the columns for the page, then stores the grid in the member for that page; any page
// number other than 1 to 3 builds the holiday grid.
DataSetGrid* TFormSetup::createGrid(DataSet& data, int page) {
    std::vector<GridColumn> columns;
    switch (page) {
    case kEintraege: {
        CellFormat colour = CellFormat::colour();
        colour.chooseColour = [this](QWidget*, long value) { return BrwEintraegeColumn3BtnClick(value); };
        // An entry's memo line separates its values by "|", and it holds the type's name.
        columns = {column("TEXT", "Bezeichnung", CellFormat::text(50).refusing(QStringLiteral("|")), 160),
                   column("KUERZEL", "K\xFCrzel", CellFormat::text(2).aligned(Qt::AlignHCenter), 50),
                   column("CLRTEXT", "Farbe:\nSchrift", colour, 100),
                   column("CLRPANE", "Hinter-\ngrund", colour, 100),
                   column("URLAUB", "vom Urlaubs-\nkonto abziehen", CellFormat::logical(), 100),
                   column("ZEIT", "Zeit in\nStunden", CellFormat::picture("@E 99.99"), 60)};
        break;
    }
    case kAbteilungen: columns = {column("TEXT", "Bezeichnung", CellFormat::text(80), 300)}; break;
    case kBetriebsurlaub:
        columns = {column("VON", "Zeitraum von", CellFormat::date(), 100),
                   column("BIS", "bis", CellFormat::date(), 100)};
        break;
    default:
        // Holiday names are read-only and start with a single state column; further state columns
        // come from AddBundesland.
        columns = {column("FEIERTAG", "Feiertag", CellFormat::text(0).locked(), 170),
                   column("BLAND1", "Baden-\nW\xFCrttemberg", CellFormat::logical(), kStateColumnWidth)};
        break;
    }
    auto* grid = new DataSetGrid(data, std::move(columns), this);
    switch (page) {
    case kEintraege:
        oBrwEintraege = grid;
        grid->setHeaderHeight(kTwoLineHeader);
        // Only the fourth value is set, which is the CLRPANE column, so a new entry type starts
        // with the kWhite background; the other cells stay empty.
        grid->setNewRowValues({QVariant(), QVariant(), QVariant(), QVariant(qlonglong(kWhite))});
        // Only the Kürzel cell is drawn in the row's own colours, as a preview; every other cell
        // keeps the default look.
        grid->setDrawCell([this](int row, int col) {
            return col == kKuerzel ? BrwEintraegeColumn2DrawCell(row) : CellLook();
        });
        break;
    case kAbteilungen: oBrwAbteilungen = grid; break;
    case kBetriebsurlaub: oBrwBetriebsurlaub = grid; break;
    default:
        oBrwFeiertage = grid;
        grid->setHeaderHeight(kTwoLineHeader);
        // Single cells with in-cell editing, so each state's tick box of a holiday can be changed
        // on its own.
        grid->setSelectionBehavior(QAbstractItemView::SelectItems);
        grid->setSelectionMode(QAbstractItemView::SingleSelection);
        grid->setCellEditing(true);
        // "Maifeiertag (Tag der Arbeit)" whole; before the frozen column takes the width.
        connect(grid->model(), &QAbstractItemModel::modelReset, grid, [grid] { fitToTexts(*grid, 0); });
        grid->freezeFirstColumn();
        break;
    }
    return grid;
}

void TFormSetup::AddBundesland(const QString& header, const char* field) {
    oBrwFeiertage->addColumn({field, header, CellFormat::logical(), kStateColumnWidth});
}

// Any page outside 1 to 3 yields the holiday grid.
DataSetGrid* TFormSetup::pageGrid(int page) const {
    switch (page) {
    case kEintraege: return oBrwEintraege;
    case kAbteilungen: return oBrwAbteilungen;
    case kBetriebsurlaub: return oBrwBetriebsurlaub;
    default: return oBrwFeiertage;
    }
}

// Pages are checked in order 1 to 4, and the first grid that refuses to finish its edit stops the
// check. Grids not yet created (null) are skipped.
bool TFormSetup::confirmGridEdits() {
    for (int page = kEintraege; page <= kFeiertage; ++page) {
        DataSetGrid* grid = pageGrid(page);
        if (grid && !grid->finishEdit()) {
            const QSignalBlocker quiet(oFolder2);  // back on the refused cell's page as it was
            oFolder2->setCurrentIndex(page - 1);
            return false;
        }
    }
    return true;
}

void TFormSetup::EditDbf(int nAction) {
    // The tab index is 0-based, so the first tab gives page 1.
    const int page = oFolder2->currentIndex() + 1;
    DataSetGrid* grid = pageGrid(page);
    DataSet& data = grid->gridModel()->dataSet();
    switch (nAction) {
    case 1: {
        if (!grid->finishEdit())
            break;
        // The record number is read after post and used to move the reloaded grid only when the
        // post succeeded; otherwise the grid stays where reload leaves it.
        data.append();
        const bool added = data.post();  // the data layer alerts when the table stays busy
        const long recno = data.recno();
        grid->reload();
        if (added)
            grid->goToRecno(recno);
        // Pending events, such as those from the reload, run before editing of the current row
        // starts.
        QApplication::processEvents();
        grid->editCurrentRow();
        break;
    }
    case 2: {
        if (!grid->finishEdit())
            break;
        // The file lock is taken before the target record is found, so the record position cannot
        // change between finding it and inserting.
        if (!data.lockFile())
            break;  // the data layer has alerted; nothing is inserted
        // Another instance's insert may have moved the record shown: found by its content.
        const long at = grid->currentRecno() ? grid->gridModel()->recnoNowHolding(grid->currentIndex().row())
                                             : data.table().recordCount() + 1;
        if (!at || !data.goTo(at)) {
            // The lock is released on every path out. Only a vanished record (at is 0) raises the
            // conflict alert; a failed goTo just reloads.
            data.table().unlockFile();
            if (!at)
                alerts_.alert(DataSet::kConflictText);
            grid->reload();
            break;
        }
        const Result inserted = FT_DBINS(data.table(), true);
        // The new record's number is read before unlocking, and the grid goes there after the
        // reload only when the insert worked.
        const long recno = data.table().recno();
        data.table().unlockFile();
        if (!inserted)
            alerts_.alert(inserted.message());
        grid->reload();
        if (inserted)
            grid->goToRecno(recno);
        QApplication::processEvents();
        if (inserted)
            grid->editCurrentRow();
        break;
    }
    case 3: {
        // Nothing happens without a current record.
        if (!grid->currentRecno())
            break;
        // With more than one selected row, the plural question is asked and every selected record
        // is deleted; otherwise only the current record is deleted.
        const bool several = grid->selectedRowCount() > 1;
        const QString question = several ? toQt("Sollen die Datens\xE4tze wirklich gel\xF6scht werden?")
                                         : toQt("Soll der Datensatz wirklich gel\xF6scht werden?");
        if (!askNoYes(question, toQt("Bitte w\xE4hlen")))
            break;
        // A pending edit is discarded, not posted, before the deletion.
        grid->abandonEdit();
        grid->deleteRecords(several ? grid->selectedRecnos() : std::vector<long>{grid->currentRecno()});
        break;
    }
    // Action 0 (Bearbeiten) and any unknown action open the current row for editing.
    default: grid->editCurrentRow(); break;
    }
}

// The chooser gets the cell's current colour value and returns the value to store.
long TFormSetup::BrwEintraegeColumn3BtnClick(long value) { return chooseColour_(this, value); }

CellLook TFormSetup::BrwEintraegeColumn2DrawCell(int row) const {
    const DataSetGridModel* model = oBrwEintraege->gridModel();
    // A row outside the model gets the default look.
    if (row < 0 || row >= model->rowCount())
        return {};
    // Empty text, drawn with the row's text colour (CLRTEXT) and background colour (CLRPANE).
    return {"", long(model->cellValue(row, kClrText).toLongLong()),
            long(model->cellValue(row, kClrPane).toLongLong())};
}

void TFormSetup::Folder2Change(int nIndex) {
    // On the holiday page, append, insert and delete are disabled; edit (position 6) is never
    // changed here.
    for (int pos : {1, 2, 4})
        listItem(pos)->setEnabled(nIndex != kFeiertage);
    // Printing applies only to entry types, so it is enabled only on page 1.
    listItem(8)->setEnabled(nIndex == kEintraege);
}

void TFormSetup::EintragsartenDrucken() {
    // Pending grid edits must be finished first; if one is refused, nothing is printed.
    if (!confirmGridEdits())
        return;
    // The print hook is optional; without one, the button does nothing.
    if (hooks_.printEntryTypes)
        hooks_.printEntryTypes();
}

}  // namespace planorix
