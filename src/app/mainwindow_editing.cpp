// The main window's editing on the grid: entries through the entry dialog (new, edit, delete,
// copy, paste, drag-to-create) and employees (new, edit through the employee dialog, delete).
#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMouseEvent>
#include <QRubberBand>
#include <QScopeGuard>
#include <QTimer>
#include <QToolBar>

#include "calendar/calendargrid.h"
#include "calendar/entrydialog.h"
#include "plan/entryediting.h"
#include "plan/gridedit.h"
#include "plan/plansession.h"
#include "app/mainwindow.h"
#include "plan/memolines.h"
#include "dbf/dataset.h"
#include "gui/messagebox.h"
#include "gui/qtext.h"
#include "store/recordmerge.h"

namespace planorix {

namespace {

// Shown by EditMitarbeiter and DeleteMitarbeiter when the plan table is closed or holds no record,
// so there is nothing to edit or delete.
constexpr char kNoRecord[] = "Es wurde noch kein Datensatz angelegt.";
// Shown when the entry a command acted on is no longer found as it was in the stored list: by
// entryVanished when told to speak, and by storeEntries on the Vanished outcome.
constexpr char kChangedMeanwhile[] = "Der Eintrag wurde inzwischen von einem anderen Benutzer ge\xE4ndert.";
// The caption of the yes/no questions asked before an employee or an entry is deleted.
constexpr char kChoose[] = "Bitte w\xE4hlen";
// Used by storeEntries on Deleted when the change carried a new or edited entry; a pure delete
// gets kDeletedText instead.
constexpr char kEntryOfDeleted[] =
    "Der Datensatz wurde inzwischen von einem anderen Benutzer gel\xF6scht. Der Eintrag wird nicht "
    "gespeichert.";
// The band lies inside the start row: 5 pixels below its top, 6 above the next row.
constexpr int kBandInset = 5;
// With a row top t and height h the band runs from t+5 to t+5+h-11 = t+h-6; for a 20-pixel row at
// t=40 that is 45 to 54.
constexpr int kBandShorter = 11;

// The message texts are byte strings with escapes, as the parameter name marks them; toQt turns
// them into the QString the message boxes take.
QString q(const char* win1252) { return toQt(win1252); }

}  // namespace

// This must run after the actions and oBrwDaten exist: action() throws for a name it does not
// know, and the band is created on the grid's viewport.
void TForm1::wireEditing() {
    // With this as the context object, each connection ends when the window is destroyed.
    const auto on = [this](QAction* item, auto handler) {
        connect(item, &QAction::triggered, this, handler);
    };
    namespace A = ActionName;
    // The menu "Bearbeiten" and the grid's popup share these commands.
    const auto both = [&](const char* item, const char* popup, auto handler) {
        // A menu item and its popup twin call the same handler, so the two cannot drift apart.
        on(action(item), handler);
        on(action(popup), handler);
    };
    both(A::EintragBearbeiten, A::PopupEintragBearbeiten, [this] { EditMitarbeiter(false); });
    both(A::EintragLoeschen, A::PopupEintragLoeschen, [this] { EintragLoeschen(); });
    both(A::EintragKopieren, A::PopupEintragKopieren, [this] { EintragKopieren(); });
    both(A::EintragEinfuegen, A::PopupEintragEinfuegen, [this] { EintragEinfuegen(); });
    both(A::NeuerMitarbeiter, A::PopupNeuerMitarbeiter, [this] { EditMitarbeiter(true); });
    both(A::MitarbeiterBearbeiten, A::PopupMitarbeiterBearbeiten, [this] { EditMitarbeiter(false, true); });
    both(A::MitarbeiterLoeschen, A::PopupMitarbeiterLoeschen, [this] { DeleteMitarbeiter(); });
    // lDirectNew forces the entry dialog preset to today even when a name column is selected.
    on(action(A::NeuerEintrag), [this] { EditMitarbeiter(false, false, true); });  // preset today
    on(action(A::PopupNeuerEintrag), [this] { EditMitarbeiter(false); });  // preset the cell's day
    // The toolbar's items take the same paths as the plain commands: ToolBearbeiten on a day
    // column opens the entry dialog, and on a name column the employee dialog.
    on(action(A::ToolHinzufuegen), [this] { EditMitarbeiter(true); });
    on(action(A::ToolLoeschen), [this] { DeleteMitarbeiter(); });
    on(action(A::ToolBearbeiten), [this] { EditMitarbeiter(false); });
    // A double-click edits the employee on a name column and the entry on a day column.
    connect(oBrwDaten, &QAbstractItemView::doubleClicked, this, [this] { EditMitarbeiter(false); });
    // The band is a child of the viewport, so its geometry is in the same viewport pixels as
    // nFromX to nToY, and the viewport owns it.
    band_ = new QRubberBand(QRubberBand::Rectangle, oBrwDaten->viewport());
}

// --- commands ---

bool TForm1::EditMitarbeiter(bool lNew, bool lEditEmployee, bool lDirectNew) {
    if (appData_.lEingeschraenkt)
        return false;
    // Editing needs an employee record; a new employee does not.
    if (!lNew && !planHasEmployees()) {
        stopBox(q(kNoRecord));
        return false;
    }
    const GridRow* row = selectedRow();
    if (!lNew && !row)
        return false;  // every employee is hidden by the view options
    // For example, nColSel 1 with lNew false goes to the employee dialog, while nColSel
    // kNameColumns+1 goes to the entry dialog unless lEditEmployee is set; lDirectNew always takes
    // the entry dialog.
    const bool entryDialog = !lNew && ((nColSel() > kNameColumns && !lEditEmployee) || lDirectNew);
    if (!entryDialog) {
        editEmployee(lNew);
        return true;
    }
    // A filled cell edits its entry; an empty cell or lDirectNew creates one. cellEntry takes the
    // 0-based column.
    const bool filled = !lDirectNew && selectedCellFilled();
    const std::optional<Entry> shown = filled ? cellEntry(*row, nColSel() - 1) : std::nullopt;
    const Date day = lDirectNew ? Date::today() : SelectedRowDate();
    // The entries are read again as stored, not taken from the grid; on failure
    // readSelectedEntries has already rebuilt the grid, so true still reports the command as
    // handled.
    const auto read = readSelectedEntries();
    if (!read)
        return true;
    TFormEintrag::Values values;
    EntryChange change;
    if (filled) {
        // When the shown entry is no longer in the fresh list, the user is told and the grid is
        // rebuilt instead of editing an entry that is out of date.
        const auto at = shown ? findEntry(read->entries, *shown) : std::nullopt;
        if (!at) {
            entryVanished(read->recno, true);
            return true;
        }
        values.lDirectEdit = true;
        // nCurRow is 1-based: an entry at index 2 is row 3.
        values.nCurRow = int(*at) + 1;
        // before holds the entry as the grid showed it, so the store can tell edits made elsewhere
        // from this one.
        change.before = shown;
    } else {
        values.lDirectNew = true;
        values.dDefaultDate = day;
    }
    openEntryDialog(std::move(values), *read, change);
    return true;
}

void TForm1::editEmployee(bool lNew) {
    DataSet& plan = session_->plan();
    // Without an open plan table there is no record to put the dialog on.
    if (!plan.isOpen())
        return;
    if (lNew) {
        plan.append();
        // A new record gets the five day flags set true, BUNDESLAND from the application's
        // default, and URLAUB and DATEN empty.
        for (const char* day : {"MONTAG", "DIENSTAG", "MITTWOCH", "DONNERSTAG", "FREITAG"})
            plan.setBool(day, true);
        plan.setString("BUNDESLAND", appData_.cDefaultBundesland);
        plan.setString("URLAUB", "");
        plan.setString("DATEN", "");
    } else {
        const GridRow* row = selectedRow();
        const long recno = row ? row->recno : 0;
        const EmployeeIdentity who = row ? identityOf(*row) : EmployeeIdentity{};
        // recno and identity are taken before moving, so the rebuild can select the same employee
        // wherever it now sits.
        if (!goToSelectedRecord(true)) {
            rebuildKeeping(recno, who);  // the record went away or holds another employee
            return;
        }
        // The dialog works on this pending record; cancel below discards it.
        plan.edit();
    }
    // Any result but 1 discards the pending record; for an edit, the record is checked again
    // without a message, and the grid is rebuilt when it no longer holds this employee.
    if (runEmployeeDialog(lNew) != 1) {
        plan.cancel();
        if (const GridRow* row = selectedRow(); !lNew && row && !goToSelectedRecord(false))
            rebuildKeeping(row->recno, identityOf(*row));  // the dialog has said why
        return;
    }
    plan.post();  // a refused lock or append has alerted; the rebuild shows what is stored
    // The posted record is selected after the rebuild, so a new employee comes up selected.
    nCurRecord = plan.recno();
    BuildKalender();
}

void TForm1::DeleteMitarbeiter() {
    if (appData_.lEingeschraenkt)
        return;
    if (!planHasEmployees()) {
        stopBox(q(kNoRecord));
        return;
    }
    if (!selectedRow())
        return;
    if (!askYesNo(q("Soll der Datensatz wirklich gel\xF6scht werden?"), q(kChoose)))
        return;
    // nRowSel 3 gives index 2, and above is the recno of the shown row at index 1; at the top row
    // 0 is passed. deleteEmployee gets it alongside the row.
    const int index = nRowSel() - 1;
    const long above = index > 0 ? aJobDaten.shown().asRead(std::size_t(index - 1)).recno : 0;
    // The identity is taken before deleting, since selectedRow points into aJobDaten, which
    // BuildKalender fills anew.
    const EmployeeIdentity who = identityOf(*selectedRow());
    const auto deleted = editing_->deleteEmployee(*selectedRow(), above);
    if (!deleted)
        return;  // the plan's files could not be opened: alerted
    // A failure alerts but still rebuilds, as every outcome but Replaced does.
    if (deleted->result.outcome == EntryStore::Failed)
        alerts_->alertFailure(deleted->result.result);
    // Replaced means the record holds another employee now: the conflict text is shown and the
    // rebuild selects the deleted row's employee by identity.
    if (deleted->result.outcome != EntryStore::Replaced) {
        nCurRecord = deleted->select;
        BuildKalender();
        return;
    }
    stopBox(q(DataSet::kConflictText));
    rebuildKeeping(deleted->select, who);
}

void TForm1::EintragLoeschen() {
    const GridRow* row = selectedRow();
    if (appData_.lEingeschraenkt || !row || nColSel() <= kNameColumns || !selectedCellFilled())
        return;
    const std::optional<Entry> shown = cellEntry(*row, nColSel() - 1);
    // This copy is what the user saw; changedElsewhere compares it with the fresh read to tell an
    // entry changed elsewhere from one removed altogether.
    const std::vector<Entry> seen = row->daten;
    if (!askYesNo(q("Soll der Eintrag wirklich gel\xF6scht werden?"), q(kChoose)))
        return;
    const auto read = readSelectedEntries();
    if (!read)
        return;
    const auto at = shown ? findEntry(read->entries, *shown) : std::nullopt;
    if (!at) {
        // Only an entry that is gone altogether passes without a word.
        entryVanished(read->recno, shown && changedElsewhere(seen, read->entries, *shown));
        return;
    }
    std::vector<Entry> entries = read->entries;
    // The entry is erased from the fresh list by its index; before set and after empty marks the
    // change as a delete.
    entries.erase(entries.begin() + std::ptrdiff_t(*at));
    storeEntries(*read, entries, {shown, std::nullopt});
}

void TForm1::EintragKopieren() {
    const GridRow* row = selectedRow();
    if (!row || nColSel() <= kNameColumns)
        return;
    // The column is passed 0-based; editing_ keeps the entry until it is pasted.
    editing_->copy(*row, std::size_t(nColSel() - 1));
}

void TForm1::EintragEinfuegen() {
    if (appData_.lEingeschraenkt || !editing_->copied() || !selectedRow())
        return;
    const Entry copy = *editing_->copied();
    const auto read = readSelectedEntries();
    if (!read)
        return;
    TFormEintrag::Values values;
    values.lDirectNew = true;
    values.dDefaultEintrag = copy.type;
    values.dDefaultDate = copy.from;
    values.dDefaultBis = copy.to;
    openEntryDialog(std::move(values), *read, {});
}

// --- drag-to-create ---

bool TForm1::BrwDatenBeginDrag(QPoint pos) {
    // A drag starts only in writable mode, with rows shown, on an empty day cell under the press.
    if (appData_.lEingeschraenkt || aJobDaten.empty() || !selectCellAt(pos))
        return false;
    if (nColSel() <= kNameColumns || selectedCellFilled())
        return false;
    dDragDatumVon = SelectedRowDate();
    const int row = nRowSel() - 1;
    nFromX = nToX = pos.x();
    // The band's height is fixed to the start row here; only its x changes while dragging.
    nFromY = oBrwDaten->rowViewportPosition(row) + kBandInset;
    nToY = nFromY + oBrwDaten->rowHeight(row) - kBandShorter;
    return true;
}

bool TForm1::BrwDatenDragOver(QPoint pos) {
    nToX = pos.x();  // the band follows the pointer sideways only
    DATENDRAWRECT(*band_, nFromX, nFromY, nToX, nToY);
    return true;
}

void TForm1::BrwDatenEndDrag(QPoint pos) {
    // The end cell is taken at the release x but at the band's y, so the end day comes from the
    // start row even when the pointer left it.
    if (selectCellAt({pos.x(), nToY}))
        lEintragEndDrag = true;
}

void TForm1::BrwDatenLButtonUp(QPoint pos) {
    if (!lEintragEndDrag)
        return;
    // The guard clears the flag on every return path, so a later release without a drag opens no
    // dialog.
    const auto clear = qScopeGuard([this] { lEintragEndDrag = false; });
    if (!selectCellAt({pos.x(), nToY}) || nColSel() <= kNameColumns)
        return;
    dDragDatumBis = SelectedRowDate();
    const auto read = readSelectedEntries();
    if (!read)
        return;
    TFormEintrag::Values values;
    values.lDirectNew = true;
    // min and max make a leftward drag give the same range: dragging from the 10th to the 7th
    // presets the 7th to the 10th.
    values.dDefaultDate = std::min(dDragDatumVon, dDragDatumBis);
    values.dDefaultBis = std::max(dDragDatumVon, dDragDatumBis);
    openEntryDialog(std::move(values), *read, {});
}

void TForm1::DATENDRAWRECT(QRubberBand& band, int left, int top, int right, int bottom) {
    // Equal corners mean a band of no size, so it is hidden rather than drawn.
    if (left == right && top == bottom) {
        band.hide();
        return;
    }
    band.setGeometry(QRect(QPoint(std::min(left, right), std::min(top, bottom)),
                           QPoint(std::max(left, right), std::max(top, bottom))));
    band.show();
}

// The grid viewport's mouse events for drag-to-create and the popup. True when taken.
bool TForm1::gridMouseEvent(QEvent* event) {
    const QEvent::Type type = event->type();
    // Any other event passes to the view untouched.
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseMove && type != QEvent::MouseButtonRelease)
        return false;
    const auto* mouse = static_cast<QMouseEvent*>(event);
    const QPoint pos = mouse->position().toPoint();
    if (mouse->button() == Qt::RightButton) {
        // Read-only: the right button neither selects nor opens the popup; nor does a release
        // outside the cells.
        return appData_.lEingeschraenkt ||
               (type == QEvent::MouseButtonRelease && !oBrwDaten->viewport()->rect().contains(pos));
    }
    // The press is not taken, so the view still moves the selection; only the start point is
    // remembered.
    if (type == QEvent::MouseButtonPress) {
        pressed_ = mouse->button() == Qt::LeftButton;
        dragging_ = false;
        pressPos_ = pos;
        return false;
    }
    if (type == QEvent::MouseMove) {
        if (!pressed_ || !(mouse->buttons() & Qt::LeftButton))
            return false;
        // Within the drag distance the selection stays where the press put it.
        if (!dragging_ && (pos - pressPos_).manhattanLength() < QApplication::startDragDistance())
            return true;
        // When the drag cannot begin (a filled cell, a name column, read-only), pressed_ is
        // dropped and later moves pass to the view.
        if (!dragging_ && !(dragging_ = BrwDatenBeginDrag(pressPos_))) {
            pressed_ = false;
            return false;
        }
        BrwDatenDragOver(pos);
        return true;
    }
    // Releases of other buttons pass to the view.
    if (mouse->button() != Qt::LeftButton)
        return false;
    pressed_ = false;
    if (!dragging_)
        return false;
    dragging_ = false;
    band_->hide();
    // The viewport point is mapped into the view's coordinates; a release outside the view never
    // sets lEintragEndDrag, so the deferred call returns without a dialog.
    if (oBrwDaten->rect().contains(oBrwDaten->viewport()->mapTo(oBrwDaten, pos)))
        BrwDatenEndDrag(pos);
    // The dialog opens once the release has been handled, so that no button stays grabbed.
    QTimer::singleShot(0, this, [this, pos] { BrwDatenLButtonUp(pos); });
    return true;
}

// --- helpers ---

// Puts the plan data set on the selected row's record, when it still holds that row's employee.
// A record that holds another one now (an outside pack, a backup copied over the plan) is
// reported with `say`.
bool TForm1::goToSelectedRecord(bool say) {
    const GridRow* row = selectedRow();
    // Without a selected row the record counts as gone.
    const auto reach = row ? editing_->goToRecord(*row) : EntryEditing::Reach::Gone;
    if (reach == EntryEditing::Reach::Other && say)
        stopBox(q(DataSet::kConflictText));
    return reach == EntryEditing::Reach::Here;
}

bool TForm1::rowsCurrent() {
    // Unchanged files mean the rows as read still hold.
    if (!aJobDaten.filesChanged())
        return true;
    const GridRow* row = selectedRow();
    const auto before = row ? std::optional(identityOf(*row)) : std::nullopt;
    readAfresh();
    const GridRow* now = selectedRow();
    // False when nothing was selected before or after the read, or another employee now sits at
    // the selection.
    return before && now && identityOf(*now) == *before;
}

void TForm1::readAfresh() {
    if (const GridRow* row = selectedRow())
        rebuildKeeping(row->recno, identityOf(*row));
    else
        BuildKalender();
}

bool TForm1::planHasEmployees() { return session_->plan().isOpen() && session_->plan().count() > 0; }

const GridRow* TForm1::selectedRow() const {
    // nRowSel 0 (no selection) gives -1, so null is returned.
    const int row = nRowSel() - 1;
    return row >= 0 && std::size_t(row) < aJobDaten.size() ? &aJobDaten[std::size_t(row)] : nullptr;
}

bool TForm1::selectCellAt(QPoint pos) {
    // Outside the viewport or between cells, the selection is left unchanged and false is
    // returned.
    if (!oBrwDaten->viewport()->rect().contains(pos))
        return false;
    const QModelIndex index = oBrwDaten->indexAt(pos);
    if (!index.isValid())
        return false;
    oBrwDaten->setCurrentIndex(index);
    return true;
}

// The selected employee's entries as stored now. A record gone or marked deleted by another
// instance, or one whose memo cannot be read (told), is not edited: the calendar is rebuilt
// instead.
std::optional<EntryListRead> TForm1::readSelectedEntries() {
    const GridRow* row = selectedRow();
    if (!row)
        return std::nullopt;
    const long recno = row->recno;
    const EmployeeIdentity who = identityOf(*row);
    EntryEditing::Reach reach{};
    // reach tells why reading failed, which picks the message below.
    auto read = editing_->readEntries(*row, reach);
    if (!read) {
        if (reach == EntryEditing::Reach::Other)
            stopBox(q(DataSet::kConflictText));
        if (reach == EntryEditing::Reach::Damaged)
            alerts_->alertFailure(session_->plan().table().lastError());
        // The rebuild keeps the employee selected, so a retry works on current data; callers stop
        // on the empty result.
        rebuildKeeping(recno, who);
    }
    return read;
}

void TForm1::openEntryDialog(TFormEintrag::Values values, const EntryListRead& read, EntryChange change) {
    // The dialog gets the fresh list and the name from the row's first column.
    values.aCheckDaten = read.entries;
    if (const GridRow* row = selectedRow())
        values.cName = gridCellText(*row, 0);
    TFormEintrag dialog(appData_, std::move(values), this);
    // Only result 1 stores; after is the entry the dialog took.
    if (dialog.exec() != 1)
        return;
    change.after = dialog.takenEntry();
    storeEntries(read, dialog.entries(), change);
}

void TForm1::storeEntries(const EntryListRead& read, const std::vector<Entry>& entries,
                          const EntryChange& change) {
    const auto result = editing_->store(read, entries, change);
    // An empty result means the data set has already alerted; the grid is only rebuilt.
    if (!result) {
        entryVanished(read.recno, false);  // the data set has alerted
        return;
    }
    const EntryStoreResult& stored = *result;
    switch (stored.outcome) {
    case EntryStore::Failed: alerts_->alertFailure(stored.result); break;
    case EntryStore::Vanished:
        if (change.after || changedElsewhere(read.entries, stored.stored, *change.before))
            stopBox(q(kChangedMeanwhile));
        break;
    case EntryStore::Replaced: stopBox(q(DataSet::kConflictText)); break;
    case EntryStore::Overlaps:
        stopBox(toQt(stored.notice).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
        break;
    case EntryStore::Deleted: stopBox(q(change.after ? kEntryOfDeleted : kDeletedText)); break;
    case EntryStore::Written: break;
    }
    // The stored result's recno is preferred when it is nonzero; otherwise the record read is
    // selected again.
    rebuildKeeping(stored.recno ? stored.recno : read.recno, read.who);
}

// A fresh read that keeps the employee selected: on the record `recno`, or wherever the
// employee is now when another one holds it (an outside pack renumbered the records).
void TForm1::rebuildKeeping(long recno, const EmployeeIdentity& who) {
    nCurRecord = recno;
    BuildKalender();
    const GridRow* row = selectedRow();
    if (!row || identityOf(*row) == who)
        return;
    // When the record now holds another employee, that employee's row is selected at the same
    // column, clamped to the first.
    if (const auto at = rowOfEmployee(aJobDaten, who))
        oBrwDaten->setCurrentIndex(gridModel_->index(int(*at), std::max(0, nColSel() - 1)));
}

void TForm1::entryVanished(long recno, bool say) {
    if (say)
        stopBox(q(kChangedMeanwhile));
    // The record is selected again after the rebuild, so the grid shows what is stored now.
    nCurRecord = recno;
    BuildKalender();
}

}  // namespace planorix
