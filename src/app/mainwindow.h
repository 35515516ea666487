#pragma once

#include <QMainWindow>
#include <QSpinBox>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "settings/appdata.h"
#include "store/employeesheet.h"
#include "calendar/entrydialog.h"
#include "plan/calendarview.h"
#include "plan/gridrows.h"
#include "plan/planrows.h"
#include "plan/plansession.h"
#include "store/employeeidentity.h"
#include "plan/rows.h"
#include "plan/viewstate.h"
#include "reports/evaluationdialog.h"
#include "app/actionnames.h"

class QAction;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QToolBar;
class QToolButton;
class QTableView;
class QRubberBand;

namespace planorix {

class AlertSink;
class DataSet;
class HolidayCalendar;
class EntryEditing;
class PlanSession;
class CalendarGridModel;
class LegendModel;
class PaintHookDelegate;
class FixedColumnsView;
class HeaderBar;
class ShiftPanel;
struct EntryChange;
struct EntryListRead;

// The step count: an edit with an up-down control. The arrows stay within 1 to 99, a typed
// value is taken as it is.
class StepCountBox : public QSpinBox {
    Q_OBJECT
public:
    static constexpr int kMinStep = 1;
    static constexpr int kMaxStep = 99;
    explicit StepCountBox(QWidget* parent = nullptr);
    void stepBy(int steps) override;

protected:
    StepEnabled stepEnabled() const override;
};

// The main window: calendar grid, menus, toolbar, legend, navigation and the open plan. Its
// commands are private and run through their menu, popup and toolbar items (action()).
class TForm1 : public QMainWindow {
    Q_OBJECT
public:
    // The program folder holds "m1", "Dateien" and the backup program; empty means the
    // executable's folder.
    explicit TForm1(AppData& appData, QWidget* parent = nullptr, std::string programFolder = {});
    ~TForm1() override;

    // Opens the plan as FileOpen does, under the error handler, whose "Wiederholen" opens it
    // again; a plan that fails to open leaves the empty state.
    bool openPlan(const std::string& name);
    // Builds the grid around dCurDate; lRead false keeps the rows already read.
    void BuildKalender(bool lRead = true);
    // The date the next BuildKalender shows the weeks around.
    void setCurDate(Date day) { dCurDate = day; }

    // The master tables, the open plan's data set and its rows.
    PlanSession& session() { return *session_; }
    // A menu, popup or toolbar item by its object name (ActionName); throws std::logic_error
    // for a name the window does not know.
    QAction* action(const char* name) const;

    // What tests and measurements read of the window's state: the plan shown and the rows the
    // grid shows, and the grid's selection and state as of the call.
    struct State {
        const std::string& cJobName;
        const Date& dCurDate;  // the calendar is built around it
        const int& nGanttDays;
        const PlanRows& aJobDaten;  // the rows shown
        const std::optional<Entry>& aCopyEintrag;
        const bool& lEintragEndDrag;
        const bool planShown;  // the grid area shows a plan
        const int nColSel, nRowSel;  // 1-based column and row of the grid's selection, 0 when none
    };
    State state() const;
    // Hands the rows shown out, the grid empty until the next BuildKalender: what they hold
    // on the heap can then be measured.
    PlanRows takeJobDaten();

    // The controls tests look at and drive.
    struct Controls {
        QMenu* const oMenuDatei;
        QMenu* const oMenuBearbeiten;
        QMenu* const oPopupEintrag;
        QToolBar* const oToolBar1;
        QLabel* const oStatusPanel1;
        QLabel* const oLabelAktTag;
        ShiftPanel* const oShiftPanelLegende;
        HeaderBar* const oHeaderJahr;
        HeaderBar* const oHeaderKW;
        QWidget* const oPanel1;
        QLineEdit* const oEditSuchen;
        QToolButton* const oSplitButton1;
        QComboBox* const oCbxVorZurueck;
        StepCountBox* const oEditVorZurueck;
        FixedColumnsView* const oBrwDaten;
        QToolButton* const oBtnMonatZurueck;
        QToolButton* const oBtnMonatVor;
        CalendarGridModel* const gridModel;
        LegendModel* const legendModel;
        QRubberBand* const dragBand;  // drag-to-create's band
    };
    Controls controls() const;

    // The employee dialog, shown modally over the plan data set's pending record (a new one
    // with its presets when lNeu, else an edit of the selected employee's record); it returns
    // the modal result (1 take over, 2 cancel, 0 closed). On 1 it has stored the record itself,
    // merged with other users' changes; EditMitarbeiter posts whatever is still pending and
    // rebuilds. The window wires the real dialog; tests put a hook of their own in its place.
    using EmployeeDialog = std::function<int(bool lNeu)>;
    void setEmployeeDialog(EmployeeDialog dialog) { runEmployeeDialog = std::move(dialog); }

    // The toolbar is fixed: no context menu offers to hide it.
    QMenu* createPopupMenu() override { return nullptr; }

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    static constexpr int kGridTop = 34;  // the grid's top in the grid area, below the bars

    // --- life cycle and the plan shown (mainwindow.cpp) ---
    void FormInitialize();
    void FormShow();
    void FormClose();
    void SetVariabeln();
    void SetAppTitle();
    void NoFileOpen();
    void FileOpen();
    void FileSave();
    void setPlanCommands(bool planOpen);
    void updateFileMenu();
    void updateEditMenu();
    bool CheckStateBearbeiten(int nItem) const;
    void startBackup();
    void openErrorLog();

    // --- plan files: new, open, save as (mainwindow_files.cpp) ---
    void DateiNeu();
    void DateiOeffnen();
    void DateiSpeichernUnter();
    void runNewPlanDialog(bool lSpeichernUnter);
    // The empty state with nothing of a plan kept: no name, no plan INI, no rows.
    void closePlan();

    // --- the calendar grid, navigation, search and view options (mainwindow.cpp) ---
    void readRows();
    DayRange shownRange() const;  // the days the grid shows
    void rebuildWhenStale(const Result& why);
    void makeRowsOnScreenWhole();
    bool fitDaysIntoGrid();
    void fillBars(Date first);
    void selectRecordRow(int column);
    void RefreshAktTag();
    void KalenderVor();
    void KalenderZurueck();
    void EditSuchenKeyDown(int key);
    void BrwDatenRButtonUp(QPoint pos);
    void PopupSortItem1Click();
    void PopupSortItem2Click();
    void NurWennEintrag();
    void ShowInaktiv();
    void ShowLegende();
    void SwitchColName1();
    void SwitchColName2();
    void SetColNames();
    // The option items' check marks as the view has them.
    void showView();
    bool planShown() const;
    int gridAreaWidth() const;
    // 1-based column and row of the grid's selection (0 when none).
    int nColSel() const;
    int nRowSel() const;
    // The date of the selected day column; meaningful on a day column only.
    Date SelectedRowDate() const;
    bool selectedCellFilled() const;
    ShadingColours shadingColours() const;

    // --- building the widgets (mainwindow_widgets.cpp) ---
    void CreateForm();
    void createMenus();
    void createToolBar();
    void createOptions();
    void createGridArea(QWidget* parent);
    void createLegend();
    void createStatusBar();
    void layoutGridArea();

    // --- evaluation (mainwindow_evaluation.cpp) ---
    void wireEvaluation();
    // "Auswerten": the evaluation dialog, modal.
    void Auswerten();
    TFormAuswerten::Source evaluationSource();
    // Choices 2, 3 and 6 of that dialog: the totals reports of the grid's rows.
    void totalsReport(TFormAuswerten& dialog, int choice, int nMode);

    // --- printouts (mainwindow_printouts.cpp): the list of entry types and an employee's data
    // sheet (mode 2 previews, any other mode prints). With the mode alone the sheet shows the
    // grid's selected row.
    void Eintragsartenliste(int nMode);
    void Mitarbeiterdaten(int nMode);
    void Mitarbeiterdaten(int nMode, const EmployeeSheet& sheet);

    // --- settings dialog, reorganisation and about box (mainwindow_admin.cpp) ---
    void Einstellen();
    void setColumnDividers(bool on);
    void Reorganisation(bool lShowMsg);
    void Ueber();

    // --- editing on the grid: entries and employees (mainwindow_editing.cpp) ---
    void wireEditing();
    bool EditMitarbeiter(bool lNew, bool lEditEmployee = false, bool lDirectNew = false);
    void editEmployee(bool lNew);
    void DeleteMitarbeiter();
    void EintragLoeschen();
    void EintragKopieren();
    void EintragEinfuegen();
    // Drag-to-create; points in grid viewport pixels.
    bool BrwDatenBeginDrag(QPoint pos);
    bool BrwDatenDragOver(QPoint pos);
    void BrwDatenEndDrag(QPoint pos);
    void BrwDatenLButtonUp(QPoint pos);
    // Shows the band over the rectangle of the two corners; hides it when they coincide.
    static void DATENDRAWRECT(QRubberBand& band, int left, int top, int right, int bottom);
    bool gridMouseEvent(QEvent* event);
    bool planHasEmployees();
    const GridRow* selectedRow() const;
    bool selectCellAt(QPoint pos);
    std::optional<EntryListRead> readSelectedEntries();
    void openEntryDialog(TFormEintrag::Values values, const EntryListRead& read, EntryChange change);
    void storeEntries(const EntryListRead& read, const std::vector<Entry>& entries,
                      const EntryChange& change);
    void entryVanished(long recno, bool say);
    void rebuildKeeping(long recno, const EmployeeIdentity& who);
    // Reads the plan again, the selected employee kept selected.
    void readAfresh();
    // Puts the plan data set on the selected row's record, when it still holds that row's
    // employee; false when there is no row, or the record is gone or holds another one.
    bool goToSelectedRecord(bool say);
    // Before a printout of the selected row: when the plan's files changed since the rows were
    // read, they are read again; true when the selected row then shows the same employee.
    bool rowsCurrent();

    // --- the employee dialog behind the employee commands (mainwindow_employee.cpp) ---
    void wireEmployeeDialog();

    // The plan shown (its name and table file), the record to select after a build, the view,
    // and drag-to-create's band and dates.
    int nFromX = 0, nFromY = 0, nToX = 0, nToY = 0;  // drag-to-create's band, viewport pixels
    bool lEintragEndDrag = false;
    long nCurRecord = 0;  // the record to select after a build; 0: unset
    ViewState view_;  // what the option items show, the day and the day count
    int& nGanttDays = view_.nGanttDays;
    int nBrwDayWidth = kDayWidth;
    std::string cJobFileName;
    std::string cJobName;
    Date& dCurDate = view_.dCurDate;
    Date dDragDatumVon, dDragDatumBis;

    // The widgets.
    QMenu* oMenuDatei = nullptr;
    QMenu* oMenuBearbeiten = nullptr;
    QMenu* oMenuHilfe = nullptr;
    QMenu* oPopupOptionen = nullptr;
    QMenu* oPopupEintrag = nullptr;
    QToolBar* oToolBar1 = nullptr;
    QLabel* oStatusPanel1 = nullptr;
    QLabel* oLabelAktTag = nullptr;
    ShiftPanel* oShiftPanelLegende = nullptr;
    QTableView* oBrwLegende = nullptr;
    QWidget* oBevelBrowse = nullptr;
    HeaderBar* oHeaderJahr = nullptr;
    HeaderBar* oHeaderKW = nullptr;
    QWidget* oPanel1 = nullptr;
    QLineEdit* oEditSuchen = nullptr;
    QToolButton* oSplitButton1 = nullptr;
    QComboBox* oCbxVorZurueck = nullptr;
    StepCountBox* oEditVorZurueck = nullptr;
    QToolButton* oBtnMonatZurueck = nullptr;
    QToolButton* oBtnMonatVor = nullptr;
    FixedColumnsView* oBrwDaten = nullptr;
    QRubberBand* band_ = nullptr;

    AppData& appData_;
    std::string programFolder_;  // ends with "/"
    std::unique_ptr<AlertSink> alerts_;
    std::unique_ptr<PlanSession> session_;
    std::unique_ptr<EntryEditing> editing_;
    PlanRows& aJobDaten;  // the rows the grid shows, held by the session
    HolidayTest holidayTest_;
    CalendarGridModel* gridModel_ = nullptr;
    LegendModel* legendModel_ = nullptr;
    PaintHookDelegate* gridDelegate_ = nullptr;
    QWidget* gridPlace_ = nullptr;  // holds the grid area; its width is the area's width
    EmployeeDialog runEmployeeDialog;
    bool shown_ = false;
    bool fitAfterRestore_ = false;
    QPoint pressPos_;
    bool pressed_ = false;  // left button down on a cell where a drag may start
    bool dragging_ = false;  // a drag-to-create runs
    bool stepping_ = false;  // a navigation step builds: the rows already read may be refilled
};

}  // namespace planorix
