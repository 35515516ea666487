/*
 * The main window joins the open plan's session, entry editing and the grid model. FormInitialize
 * opens the master tables and restores the user's view, FormShow opens the last plan, and FileOpen
 * resolves a plan, adapts its structure and builds the calendar. BuildKalender reads rows for the
 * days that fit the grid, fills the month and week bars and puts the selection back; navigation
 * and view options change dCurDate or view_ and build again. Data-layer failures reach a sink that
 * shows each message once per event-loop pass, and stale rows are read again only once no modal
 * dialog is open. Actions are reached by object name, and a missing name throws.
 */
#include "app/mainwindow.h"

#include <algorithm>
#include <set>
#include <utility>
#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProcess>
#include <QScopeGuard>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QStatusBar>
#include <QStyle>
#include <QTimer>
#include <QToolBar>
#include <QUrl>
#include <QWindowStateChangeEvent>

#include "calendar/calendargrid.h"
#include "plan/daytests.h"
#include "plan/entryediting.h"
#include "plan/gridrows.h"
#include "plan/plansession.h"
#include "dbf/dataset.h"
#include "gui/application.h"
#include "gui/errorhandler.h"
#include "gui/messagebox.h"
#include "gui/qtext.h"
#include "gui/screenplace.h"
#include "gui/settingswrite.h"
#include "gui/widgets/headerbar.h"
#include "gui/widgets/shiftpanel.h"
#include "gui/widgets/style.h"
#include "base/kptools.h"
#include "base/numbers.h"
#include "base/files.h"
#include "store/planfiles.h"
#include "store/schemas.h"
#include "store/structure.h"
#include "base/win1252.h"

namespace planorix {

namespace {

// The section of the user's INI that holds this window's settings.
constexpr char kSection[] = "Allgemein";
constexpr int kStaleRetry = 250;  // ms between looks for the end of a dialog
constexpr int kNoticeShown = 15000;  // ms a command's word stays in the status bar

// The toolbar's commands on the open plan.
constexpr const char* kPlanTools[] = {ActionName::ToolHinzufuegen, ActionName::ToolLoeschen,
                                      ActionName::ToolBearbeiten, ActionName::ToolAuswerten};
// The entry items of "Bearbeiten" by the number CheckStateBearbeiten knows them by.
constexpr std::pair<const char*, int> kEntryItems[] = {{ActionName::NeuerEintrag, 1},
                                                       {ActionName::EintragBearbeiten, 2},
                                                       {ActionName::EintragLoeschen, 3},
                                                       {ActionName::EintragKopieren, 5},
                                                       {ActionName::EintragEinfuegen, 6}};

// Both roles are set, so button text and label text in the header take the title colour.
void applyTitleColour(QWidget* widget) {
    QPalette pal = widget->palette();
    pal.setColor(QPalette::ButtonText, kTitleTextColour);
    pal.setColor(QPalette::WindowText, kTitleTextColour);
    widget->setPalette(pal);
}

// The program's file version without its last part ("1.5.2.0" shows as "1.5.2").
QString shortVersion() {
    const QString version = Application::fileVersion();
    // max keeps a version shorter than two characters from giving a negative length; such a
    // version shows as empty.
    return version.left(std::max<qsizetype>(0, version.size() - 2));
}

std::string programFolderOf(std::string given) {
    // An empty argument falls back to the application's folder, encoded for the file system.
    if (given.empty())
        given = QFile::encodeName(Application::programFolder()).toStdString();
    // The trailing slash lets later code append file names directly, as in programFolder_ +
    // "backup.ini".
    if (given.back() != '/')
        given += '/';
    return given;
}

// The data layer's alert: a stop box. One failure gives one box: the rest of the command that
// met it (the rebuild after a store, which reads the plan again) meets it again, so until the
// event loop runs again the same message is not shown twice, nor a second one of a file told
// missing or damaged (the same damage met at another record).
class BoxAlerts : public AlertSink {
public:
    // A plain message is keyed by its own text.
    void alert(const std::string& message) override { tell(message, message); }
    void alertFailure(const Result& failure) override {
        // NotFound and Corrupt failures are keyed by the quoted file name. The same damaged file
        // met at another record, with different wording, therefore gives no second box.
        const bool ofTheFile = failure.status() == Status::NotFound || failure.status() == Status::Corrupt;
        tell(failure.message(), ofTheFile ? fileNamed(failure.message()) : failure.message());
    }

private:
    void tell(const std::string& message, std::string failure) {
        if (told_.contains(failure))
            return;
        stopBox(toQt(message));
        // The first entry schedules the clearing. A zero-time single shot runs only when the event
        // loop next handles events, so repeats during the current command stay silent. forget_ as
        // the context ties the timer to this object's life.
        if (told_.empty())
            QTimer::singleShot(0, &forget_, [this] { told_.clear(); });
        told_.insert(std::move(failure));
    }

    // The first name in quotes (the messages quote the file they are about), else the message.
    static std::string fileNamed(const std::string& message) {
        const auto open = message.find('"');
        const auto close = open == std::string::npos ? open : message.find('"', open + 1);
        // Example: for a message containing "a.dbf" in quotes, the key is "a.dbf" with its quotes.
        // Without a closing quote, the whole message is the key.
        return close == std::string::npos ? message : message.substr(open, close - open + 1);
    }

    std::set<std::string> told_;  // since the event loop last ran
    // The context object of the clearing timer.
    QObject forget_;
};

}  // namespace

// session_ takes *alerts_, and editing_ and aJobDaten take session_, so alerts_ and session_ must
// exist before those are built.
TForm1::TForm1(AppData& appData, QWidget* parent, std::string programFolder)
    : QMainWindow(parent),
      appData_(appData),
      programFolder_(programFolderOf(std::move(programFolder))),
      alerts_(std::make_unique<BoxAlerts>()),
      session_(std::make_unique<PlanSession>(*alerts_, programFolder_)),
      editing_(std::make_unique<EntryEditing>(*session_)),
      aJobDaten(session_->rows()) {
    // Holidays are read through session_ at each call, so the test follows the plan that is loaded
    // at that moment.
    holidayTest_ = [this](Date day, std::string_view state) {
        return IsFeierTag(session_->holidays(), day, state);
    };
    // why is copied into the deferred call, because the one passed in may not outlive the paint or
    // read.
    aJobDaten.setStaleHandler([this](const Result& why) {
        // Reached while a row is painted or read: the rows are read again once that is over.
        QTimer::singleShot(0, this, [this, why] { rebuildWhenStale(why); });
    });
    // CreateForm comes first, because initialisation reaches widgets and actions by name.
    CreateForm();
    FormInitialize();
}

TForm1::~TForm1() = default;

// --- life cycle ---

void TForm1::FormInitialize() {
    SetAppTitle();
    oStatusPanel1->setText(QLatin1Char(' ') + toQt(kAppTitle) + QLatin1Char(' ') + shortVersion());
    // Read-only mode disables the commands that create or change files and hides the editing
    // tools, so they cannot be triggered from the toolbar either.
    if (appData_.lEingeschraenkt) {
        for (const char* name :
             {ActionName::DateiNeu, ActionName::DateiSpeichernUnter, ActionName::DateiAuswerten})
            action(name)->setEnabled(false);
        oMenuBearbeiten->menuAction()->setEnabled(false);
        for (const char* name :
             {ActionName::ToolNeueDatei, ActionName::ToolHinzufuegen, ActionName::ToolLoeschen,
              ActionName::ToolBearbeiten, ActionName::ToolTrennerMitarbeiter, ActionName::ToolEinstellen})
            action(name)->setVisible(false);
    }
    // The master tables open with the read-only flag before any view or row is read.
    session_->openMasterTables(appData_.lEingeschraenkt);
    applyTitleColour(oBrwDaten->horizontalHeader());
    gridDelegate_->setColumnDividers(appData_.lUseColDevider);
    dCurDate = Date::today();
    readUserView(appData_.oIniLocal, appData_.lEingeschraenkt, view_);
    showView();
    oShiftPanelLegende->setOpen(view_.showLegend);
    const auto number = [this](const char* key, const char* def) {
        return readNumber(appData_.oIniLocal.GetEntry(kSection, key, def));
    };
    // The stored value counts from 1 and the index from 0, so the default "2" selects index 1.
    oCbxVorZurueck->setCurrentIndex(int(number("CbxVorZurueck", "2")) - 1);
    // The clamp keeps a damaged or negative entry within range before the int conversion, so a
    // huge value cannot overflow.
    oEditVorZurueck->setValue(int(std::clamp(number("EditVorZurueck", "1"), 0.0, 999999999.0)));
    RefreshAktTag();
    SetVariabeln();
}

void TForm1::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    // showEvent fires on every show, for example after minimising; shown_ makes FormShow run only
    // once.
    if (shown_)
        return;
    shown_ = true;
    FormShow();
}

void TForm1::FormShow() {
    const TIni& user = appData_.oIniLocal;
    const auto stored = storedPlanName(user.GetEntry(kSection, "LastJobName", ""),
                                       user.GetEntry(kSection, "LastJobFileName", ""), appData_.cDateiOrdner);
    // A stored plan is opened only if existingPlanName still finds it in the data folder;
    // otherwise the window shows no plan.
    const auto last = stored ? existingPlanName(appData_.cDateiOrdner, *stored) : std::nullopt;
    if (last)
        openPlan(*last);
    else
        NoFileOpen();
}

void TForm1::closeEvent(QCloseEvent* event) {
    // The close is always accepted, after the plan view and user settings are written.
    FormClose();
    event->accept();
}

void TForm1::FormClose() {
    // The plan's view is saved only while a plan is shown; FileSave also skips read-only mode.
    if (planShown())
        FileSave();
    IniBatch user;  // one rewrite: another instance of this user may close at the same time
    addUserView(user, view_);
    // The +1 matches the value counted from 1 that FormInitialize reads back.
    user.set(kSection, "CbxVorZurueck", STG(oCbxVorZurueck->currentIndex() + 1, 2));
    user.set(kSection, "EditVorZurueck", STG(oEditVorZurueck->value(), 5));
    writeSettings(appData_.oIniLocal, user);
}

void TForm1::SetVariabeln() {
    // The legend rows are recomputed from the shared app data and the session's department,
    // company-holiday and entry tables.
    legendModel_->setRows(planorix::SetVariabeln(appData_, session_->abteilungen(),
                                                 session_->betriebsurlaub(), session_->eintraege()));
}

void TForm1::SetAppTitle() {
    // The title is "plan - program" while a plan is open, else the program title alone.
    const std::string title =
        cJobName.empty() ? std::string(kAppTitle) : cJobName + " - " + std::string(kAppTitle);
    setWindowTitle(toQt(title));
}

void TForm1::NoFileOpen() {
    // Hiding the browse area is what planShown tests, so this also marks the window as having no
    // plan.
    oBevelBrowse->hide();
    setPlanCommands(false);
}

void TForm1::FileOpen() {
    const auto& files = session_->resolve(appData_.cDateiOrdner, cJobName);
    if (!files) {
        closePlan();
        return;
    }
    dCurDate = Date::today();
    // Skipped by itself while the table is open anywhere, this window's plan data set included.
    MODIFYSTRUCTURES(files->name, session_->folder(), false, kPlanLayout);
    readPlanView(session_->openPlanIni(), view_);
    showView();
    // BuildKalender reads the plan's rows. If the plan data set did not open, the window falls
    // back to no plan.
    BuildKalender();
    if (!session_->plan().isOpen()) {
        closePlan();  // the data set has said why; nothing of the plan is kept or recorded
        return;
    }
    setPlanCommands(true);
    SetAppTitle();
    SetColNames();
    // The last plan is recorded only after it opened, so a plan that fails is not reopened at the
    // next start.
    writeSettings(
        appData_.oIniLocal,
        IniBatch().set(kSection, "LastJobName", cJobName).set(kSection, "LastJobFileName", cJobFileName));
}

void TForm1::FileSave() {
    TIni* planIni = session_->planIni();
    // Read-only users never write the plan's INI, and nothing is written without a shown plan or
    // an INI.
    if (!planShown() || appData_.lEingeschraenkt || !planIni)
        return;
    IniBatch plan;
    addPlanView(plan, view_);
    writeSettings(*planIni, plan);
}

void TForm1::SwitchColName1() {
    view_.switchColName1 = !view_.switchColName1;
    // Only the titles and check marks change; the rows are not read again.
    showView();
    SetColNames();
}

void TForm1::SwitchColName2() {
    view_.switchColName2 = !view_.switchColName2;
    showView();
    SetColNames();
}

void TForm1::SetColNames() {
    const std::string first = firstColumnTitle(view_.switchColName1);
    const std::string second = secondColumnTitle(view_.switchColName2);
    gridModel_->setTitle(1, first);
    gridModel_->setTitle(2, second);
    // The sort options carry the current column titles.
    action(ActionName::OptionSortiert1)->setText(toQt(sortCaption(first)));
    action(ActionName::OptionSortiert2)->setText(toQt(sortCaption(second)));
}

void TForm1::setPlanCommands(bool planOpen) {
    for (const char* name : kPlanTools)
        action(name)->setEnabled(planOpen);
    // The tools need only an open plan; the edit menu and evaluation also need write access.
    const bool editing = planOpen && !appData_.lEingeschraenkt;
    oMenuBearbeiten->menuAction()->setEnabled(editing);
    action(ActionName::DateiAuswerten)->setEnabled(editing);
}

void TForm1::updateFileMenu() {
    action(ActionName::DateiSpeichernUnter)->setEnabled(planShown() && !appData_.lEingeschraenkt);
}

void TForm1::updateEditMenu() {
    // Each entry item takes its state from CheckStateBearbeiten under its number. The number 4 is
    // not used, and unknown numbers give false.
    for (const auto& [name, pos] : kEntryItems)
        action(name)->setEnabled(CheckStateBearbeiten(pos));
}

bool TForm1::CheckStateBearbeiten(int nItem) const {
    // Nothing can be edited without a shown plan, without rows, or in read-only mode.
    if (!planShown() || appData_.lEingeschraenkt || aJobDaten.empty())
        return false;
    const bool filled = selectedCellFilled();
    // The first kNameColumns columns hold names and the day columns follow. nColSel counts from 1
    // and is 0 without a selection, so no selection is never a day.
    const bool day = nColSel() > kNameColumns;
    switch (nItem) {
    // A new entry needs only a shown plan with rows, whatever cell is selected.
    case 1: return true;
    case 2:
    case 3:
    case 5: return day && filled;
    // Pasting needs an empty day cell and something copied.
    case 6: return day && !filled && editing_->copied().has_value();
    default: return false;
    }
}

void TForm1::BrwDatenRButtonUp(QPoint pos) {
    if (appData_.lEingeschraenkt)
        return;
    const QModelIndex index = oBrwDaten->indexAt(pos);
    if (!index.isValid())
        return;
    // The clicked cell becomes current first, so the enabled states below are those of that cell.
    oBrwDaten->setCurrentIndex(index);
    const bool filled = selectedCellFilled();
    const bool day = nColSel() > kNameColumns;
    // Unlike the menu item, the popup's "new" needs an empty day cell.
    action(ActionName::PopupNeuerEintrag)->setEnabled(day && !filled);
    for (const char* name : {ActionName::PopupEintragBearbeiten, ActionName::PopupEintragLoeschen,
                             ActionName::PopupEintragKopieren})
        action(name)->setEnabled(day && filled);
    action(ActionName::PopupEintragEinfuegen)->setEnabled(day && !filled && editing_->copied().has_value());
    // The popup opens at the click, mapped from viewport to global coordinates and shifted 4
    // pixels left.
    oPopupEintrag->popup(oBrwDaten->viewport()->mapToGlobal(pos - QPoint(4, 0)));
}

// The backup runs on its own; the status bar says where it writes, as its INI names the folder.
void TForm1::startBackup() {
    // Detached, the backup outlives this window. The program folder is its working directory, so
    // "backup.ini" resolves there.
    const QString folder = QFile::decodeName(programFolder_.c_str());
    if (!QProcess::startDetached(folder + QStringLiteral("Sichomat"), {QStringLiteral("backup.ini")},
                                 folder)) {
        statusBar()->showMessage(toQt("Das Sicherungsprogramm Sichomat konnte nicht gestartet werden."),
                                 kNoticeShown);
        return;
    }
    // The window reads the same INI only to tell the user where the archive goes. An empty target
    // falls back to "Sicherung", like the backup's own default.
    const TIni ini(programFolder_ + "backup.ini");
    const QString target = toQt(TRM(ini.GetEntry("Sicherung", "Zielordner", "Sicherung")));
    statusBar()->showMessage(toQt("Datensicherung gestartet: Sicherung_<Datum>_<Uhrzeit>.tar in %1")
                                 .arg(QDir::toNativeSeparators(QDir(folder).absoluteFilePath(
                                     target.isEmpty() ? QStringLiteral("Sicherung") : target))),
                             kNoticeShown);
}

// The desktop's viewer says nothing when it has no file to show, so the program says it.
void TForm1::openErrorLog() {
    // The log is looked up relative to the current directory and opened through the desktop.
    const auto log = findFileCaseInsensitive(kErrorLogName);
    if (!log || !QDesktopServices::openUrl(
                    QUrl::fromLocalFile(QDir::current().absoluteFilePath(QFile::decodeName(log->c_str())))))
        infoBox(toQt("Die Datei error.log wurde nicht gefunden."));
}

// --- calendar ---

int TForm1::gridAreaWidth() const { return gridPlace_->width(); }

void TForm1::readRows() {
    // The grid holds no rows while the session reads them again; BuildKalender hands them back.
    gridModel_->setRows(nullptr);
    session_->readRows(shownRange(), view_.rowOptions(), stepping_);
}

DayRange TForm1::shownRange() const { return {firstShownDay(dCurDate), nGanttDays, kDayColumns}; }

void TForm1::rebuildWhenStale(const Result& why) {
    // Only a failed why is alerted. The retries pass Result::ok(), so waiting never repeats the
    // message.
    if (!why)
        alerts_->alert(why.message());
    // A dialog may hold the plan data set's pending record: the rebuild waits until it closes.
    if (QApplication::activeModalWidget()) {
        // The check repeats every kStaleRetry ms until no modal widget is open.
        QTimer::singleShot(kStaleRetry, this, [this] { rebuildWhenStale(Result::ok()); });
        return;
    }
    // The rows are read again only when their files changed.
    if (planShown() && aJobDaten.filesChanged())
        readAfresh();
}

void TForm1::BuildKalender(bool lRead) {
    const Date first = firstShownDay(dCurDate);
    // nColSel counts from 1, so this is the column index; with nothing selected, max gives 0.
    const int column = std::max(0, nColSel() - 1);
    // The wait cursor alone: a full event pass here would paint the old rows once more.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The guard restores the cursor on every way out of the build, exceptions included.
    const auto busy = qScopeGuard([] { QApplication::restoreOverrideCursor(); });
    // The day count starts from the whole area's width; fitDaysIntoGrid may lower it once the row
    // count is known.
    nGanttDays = ganttDaysForWidth(gridAreaWidth(), nBrwDayWidth);
    if (lRead)
        readRows();
    // When fewer days fit and only rows with entries are shown, the rows are read again, since a
    // row whose entries lay only in the dropped days must go.
    if (fitDaysIntoGrid() && lRead && view_.onlyWithEntries)
        readRows();  // the rows with an entry among the days now shown
    oBrwDaten->setShownColumns(kNameColumns + nGanttDays);
    oBevelBrowse->show();
    // No event pass comes before the end of the build, so the grid repaints once, and only what
    // the new rows and titles change.
    gridModel_->setRows(&aJobDaten);
    fillBars(first);
    selectRecordRow(column);
    makeRowsOnScreenWhole();
    RefreshAktTag();
}

// With the build rather than at the next paint, so that what the screen shows is of the read
// even when another writer changes the plan before the paint.
void TForm1::makeRowsOnScreenWhole() {
    // rowAt gives -1 outside the rows. The top is clamped to 0, and a bottom of -1 means the
    // viewport reaches past the last row.
    const int top = std::max(0, oBrwDaten->rowAt(0));
    const int bottom = oBrwDaten->rowAt(oBrwDaten->viewport()->height());
    // Example: with 50 rows and row 19 at the bottom, end is 20; with a bottom of -1, end is 50.
    const std::size_t end =
        bottom < 0 ? aJobDaten.size() : std::min(aJobDaten.size(), std::size_t(bottom) + 1);
    for (std::size_t i = std::size_t(top); i < end; ++i)
        static_cast<void>(aJobDaten[i]);  // reaching a row makes it whole
}

// Leaves the day columns that the grid shows whole beside its frame and, while the rows need
// it, its vertical scroll bar; true when those are fewer than the area's width gave.
bool TForm1::fitDaysIntoGrid() {
    const int frame = 2 * oBrwDaten->frameWidth();
    const int rowsHeight = int(aJobDaten.size()) * oBrwDaten->verticalHeader()->defaultSectionSize();
    const int viewHeight = gridPlace_->height() - kGridTop - frame - oBrwDaten->horizontalHeader()->height();
    // The scroll bar's width counts only when the rows are taller than the view.
    const int bar = rowsHeight > viewHeight
                        ? oBrwDaten->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr,
                                                          oBrwDaten->verticalScrollBar())
                        : 0;
    // min keeps the count from ever rising above what the area's width gave.
    const int days = std::min(nGanttDays, ganttDaysForWidth(gridAreaWidth() - frame - bar, nBrwDayWidth));
    const bool fewer = days < nGanttDays;
    nGanttDays = days;
    return fewer;
}

void TForm1::changeEvent(QEvent* event) {
    QMainWindow::changeEvent(event);
    // Only state changes of a visible window matter.
    if (event->type() != QEvent::WindowStateChange || !isVisible())
        return;
    const Qt::WindowStates large = Qt::WindowMaximized | Qt::WindowFullScreen;
    const auto* change = static_cast<QWindowStateChangeEvent*>(event);
    // Leaving maximised or full-screen for a normal, not minimised, state sets the flag.
    if ((change->oldState() & large) && !(windowState() & (large | Qt::WindowMinimized)))
        fitAfterRestore_ = true;  // the restored geometry comes with the next resize
}

void TForm1::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    // exchange reads and clears the flag in one step, so fitting runs once. It is deferred until
    // the resize has finished.
    if (std::exchange(fitAfterRestore_, false))
        QTimer::singleShot(0, this, [this] { fitIntoScreen(*this); });
}

void TForm1::fillBars(Date first) {
    gridModel_->setFirstDay(first);
    std::vector<std::string> titles;
    // Example: with 3 days, the titles are for first, first + 1 and first + 2.
    for (int k = 1; k <= nGanttDays; ++k)
        titles.push_back(dayColumnTitle(first + (k - 1)));
    gridModel_->setDayTitles(titles);
    const CalendarBars bars = calendarBars(first, nGanttDays, nBrwDayWidth);
    oHeaderJahr->clear();
    for (const BarItem& item : bars.months)
        oHeaderJahr->addItem(toQt(item.title), item.width);
    oHeaderKW->clear();
    for (const BarItem& item : bars.weeks)
        oHeaderKW->addItem(toQt(item.title), item.width);
}

// New rows put the selection on the first row; the selected column stays.
void TForm1::selectRecordRow(int column) {
    if (aJobDaten.empty())
        return;
    // The selection goes to the row of the current record.
    const int row = int(rowOfRecord(aJobDaten, nCurRecord));
    // Example: column 40 after a build giving kNameColumns + nGanttDays = 30 is clamped to 29, the
    // last column.
    const int shown = std::min(column, kNameColumns + nGanttDays - 1);  // after a narrower build
    oBrwDaten->setCurrentIndex(gridModel_->index(row, shown));
}

void TForm1::RefreshAktTag() {
    const GridRow* row = gridModel_->row(oBrwDaten->currentIndex().row());
    // Without a current row, the label shows the day with an empty name.
    oLabelAktTag->setText(
        toQt(aktTagText(firstShownDay(dCurDate), nColSel(), row ? row->name : std::string())));
}

ShadingColours TForm1::shadingColours() const {
    return {appData_.nClrPaneHeute, appData_.nClrPaneFeiertag, appData_.nClrPaneSamstag,
            appData_.nClrPaneSonntag, appData_.nClrPaneBetriebsurlaub};
}

// --- navigation, search, options ---

void TForm1::KalenderVor() {
    // The unit is the combo's index counted from 1, the amount is the number field's value, and
    // true steps forward.
    dCurDate = stepDate(dCurDate, oCbxVorZurueck->currentIndex() + 1, oEditVorZurueck->value(), true);
    // stepping_ is true only during this build and is restored at scope end, even on an exception.
    const QScopedValueRollback step(stepping_, true);
    BuildKalender();
}

void TForm1::KalenderZurueck() {
    dCurDate = stepDate(dCurDate, oCbxVorZurueck->currentIndex() + 1, oEditVorZurueck->value(), false);
    const QScopedValueRollback step(stepping_, true);
    BuildKalender();
}

void TForm1::EditSuchenKeyDown(int key) {
    if (key != Qt::Key_Return && key != Qt::Key_Enter)
        return;
    const auto hit = searchRows(aJobDaten, fromQt(oEditSuchen->text()));
    // A search without a hit leaves the selection where it was.
    if (!hit)
        return;
    // hit->column counts from 1, while model indexes count from 0.
    oBrwDaten->setCurrentIndex(gridModel_->index(int(hit->row), hit->column - 1));
}

void TForm1::PopupSortItem1Click() {
    // The two sort options exclude each other.
    view_.sortByName = true;
    view_.sortByDepartment = false;
    showView();
    BuildKalender();
}

void TForm1::PopupSortItem2Click() {
    view_.sortByName = false;
    view_.sortByDepartment = true;
    showView();
    BuildKalender();
}

void TForm1::NurWennEintrag() {
    // The toggle changes which rows are shown, so the calendar is built again.
    view_.onlyWithEntries = !view_.onlyWithEntries;
    showView();
    BuildKalender();
}

void TForm1::ShowInaktiv() {
    view_.showInactive = !view_.showInactive;
    showView();
    BuildKalender();
}

void TForm1::ShowLegende() {
    view_.showLegend = !view_.showLegend;
    showView();
    // The legend toggle rebuilds nothing.
    oShiftPanelLegende->setOpen(view_.showLegend);
}

void TForm1::showView() {
    namespace A = ActionName;
    const std::pair<const char*, bool> marks[] = {{A::OptionSortiert1, view_.sortByName},
                                                  {A::OptionSortiert2, view_.sortByDepartment},
                                                  {A::OptionNurWennEintrag, view_.onlyWithEntries},
                                                  {A::OptionInaktiv, view_.showInactive},
                                                  {A::OptionLegende, view_.showLegend},
                                                  {A::OptionSwitchColName1, view_.switchColName1},
                                                  {A::OptionSwitchColName2, view_.switchColName2}};
    for (const auto& [name, on] : marks)
        action(name)->setChecked(on);
}

// --- small queries ---

TForm1::State TForm1::state() const {
    return {cJobName,        dCurDate,    nGanttDays, aJobDaten, editing_->copied(),
            lEintragEndDrag, planShown(), nColSel(),  nRowSel()};
}

PlanRows TForm1::takeJobDaten() {
    // The grid is pointed at ShownRows() before the move and at the emptied aJobDaten after it, so
    // it never refers to rows being moved from. clear() leaves aJobDaten empty whatever the move
    // left in it.
    gridModel_->setRows(ShownRows());
    PlanRows rows(std::move(aJobDaten));
    aJobDaten.clear();
    gridModel_->setRows(&aJobDaten);
    return rows;
}

TForm1::Controls TForm1::controls() const {
    return {oMenuDatei,       oMenuBearbeiten,    oPopupEintrag,  oToolBar1,       oStatusPanel1,
            oLabelAktTag,     oShiftPanelLegende, oHeaderJahr,    oHeaderKW,       oPanel1,
            oEditSuchen,      oSplitButton1,      oCbxVorZurueck, oEditVorZurueck, oBrwDaten,
            oBtnMonatZurueck, oBtnMonatVor,       gridModel_,     legendModel_,    band_};
}

// The browse area's visibility is the only record of whether a plan is shown.
bool TForm1::planShown() const { return !oBevelBrowse->isHidden(); }

QAction* TForm1::action(const char* name) const {
    auto* found = findChild<QAction*>(QLatin1String(name));
    // A missing name is a programming error in the window, not a user error, so it throws instead
    // of returning null.
    if (!found)
        throw std::logic_error(std::string("no item ") + name + " in the main window");
    return found;
}

int TForm1::nColSel() const {
    const QModelIndex current = oBrwDaten->currentIndex();
    // The column counts from 1, and 0 means no current cell.
    return current.isValid() ? current.column() + 1 : 0;
}

int TForm1::nRowSel() const {
    const QModelIndex current = oBrwDaten->currentIndex();
    return current.isValid() ? current.row() + 1 : 0;
}

Date TForm1::SelectedRowDate() const { return columnDate(firstShownDay(dCurDate), nColSel()); }

bool TForm1::selectedCellFilled() const { return !gridModel_->cellText(nRowSel() - 1, nColSel()).empty(); }

bool TForm1::eventFilter(QObject* watched, QEvent* event) {
    // The null checks cover events that arrive before CreateForm has made the grid.
    if (oBrwDaten && watched == oBevelBrowse && event->type() == QEvent::Resize) {
        layoutGridArea();
        // Returning false lets the resize go on as usual.
        return false;
    }
    if (oEditSuchen && watched == oEditSuchen && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // F2 empties the search field and is consumed.
        if (key->key() == Qt::Key_F2) {
            oEditSuchen->clear();
            return true;
        }
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            EditSuchenKeyDown(key->key());
            return true;
        }
    }
    // The grid's own mouse handling goes first; an event it takes goes no further.
    if (oBrwDaten && watched == oBrwDaten->viewport() && gridMouseEvent(event))
        return true;
    if (oBrwDaten && watched == oBrwDaten->viewport() && event->type() == QEvent::MouseButtonRelease) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        // Releasing the right button opens the entry popup at that point.
        if (mouse->button() == Qt::RightButton) {
            BrwDatenRButtonUp(mouse->position().toPoint());
            return true;
        }
    }
    // All other events go to the base class.
    return QMainWindow::eventFilter(watched, event);
}

}  // namespace planorix
