#pragma once

#include <QMainWindow>
#include <QSpinBox>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "settings/appdata.h"
#include "calendar/calendarview.h"
#include "calendar/gridrows.h"
#include "calendar/rows.h"
#include "dbf/filestamp.h"

class QAction;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QToolBar;
class QToolButton;
class QTableView;

namespace planorix {

class AlertSink;
class DataSet;
class HolidayCalendar;
class CalendarGridModel;
class LegendModel;
class PaintHookDelegate;
class FixedColumnsView;
class HeaderBar;
class ShiftPanel;

// Positions of the options popup's items, separators counted. The row build and the INI files
// address the check marks by these positions.
namespace OptionPos {
inline constexpr int Sort1 = 1;
inline constexpr int Sort2 = 2;
inline constexpr int NurWennEintrag = 4;
inline constexpr int Inaktiv = 5;
inline constexpr int Legende = 6;
inline constexpr int SwitchColName1 = 8;
inline constexpr int SwitchColName2 = 9;
}  // namespace OptionPos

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

// The main window: calendar grid, menus, toolbar, legend, navigation and the open plan.
class TForm1 : public QMainWindow {
    Q_OBJECT
public:
    // The program folder holds "m1", "Dateien" and the backup program; empty means the
    // executable's folder.
    explicit TForm1(AppData& appData, QWidget* parent = nullptr, std::string programFolder = {});
    ~TForm1() override;

    // Members named as the rest of the program knows them.
    int nFromX = 0, nFromY = 0, nToX = 0, nToY = 0;
    bool lEintragEndDrag = false;
    long nCurRecord = 0;  // 0: unset
    int nGanttDays = 0;
    int nBrwDayWidth = kDayWidth;
    std::string cJobFileName;
    std::string cJobName;
    Date dCurDate;
    Date dDragDatumVon, dDragDatumBis;
    std::vector<GridRow> aJobDaten;
    std::vector<GridRow> aAuswertDaten;
    std::optional<Entry> aCopyEintrag;

    AppData& appData() { return appData_; }
    // The data sets: the open plan and the master tables beneath the program folder.
    DataSet& oDbfDaten() { return *oDbfDaten_; }
    DataSet& oDbfEintraege() { return *oDbfEintraege_; }
    DataSet& oDbfAbteilungen() { return *oDbfAbteilungen_; }
    DataSet& oDbfBetriebsurlaub() { return *oDbfBetriebsurlaub_; }
    DataSet& oDbfFeiertage() { return *oDbfFeiertage_; }
    HolidayCalendar& holidays() { return *holidays_; }
    const std::string& programFolder() const { return programFolder_; }

    // The date of the selected day column; meaningful on a day column only.
    Date SelectedRowDate() const;
    // 1-based column and row of the grid's selection (0 when none).
    int nColSel() const;
    int nRowSel() const;

    void FormInitialize();
    void FormShow();
    void FormClose();
    void SetVariabeln();
    void SetAppTitle();
    void Reorganisation(bool lShowMsg);
    void NoFileOpen();
    void FileOpen();
    void FileSave();
    void SwitchColName1();
    void SwitchColName2();
    void SetColNames();
    void RefreshAktTag();
    void BuildKalender(bool lRead = true);
    CellLook ShowGanttCell(int row, int column) const;
    CellLook ShowGanttCell2(int row, int column) const;
    CellLook ShowLegendeFarben(int row, int column) const;
    bool CheckStateBearbeiten(int nItem) const;
    void BrwDatenRButtonUp(QPoint pos);
    void DateiSpeichernUnter();
    void EditSuchenKeyDown(int key);
    void PopupSortItem1Click();
    void PopupSortItem2Click();
    void NurWennEintrag();
    void ShowInaktiv();
    void ShowLegende();
    void KalenderVor();
    void KalenderZurueck();

    // Whether a plan is shown: the grid area's state.
    bool planShown() const;
    bool optionChecked(int pos) const;

    // Items by their 1-based position, separators counted.
    QAction* fileItem(int pos) const;
    QAction* editItem(int pos) const;
    QAction* helpItem(int pos) const;
    QAction* toolItem(int pos) const;
    QAction* optionItem(int pos) const;
    QAction* popupItem(int pos) const;

    // Controls, for the dialogs that reach this window and for tests.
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
    CalendarGridModel* gridModel() const { return gridModel_; }
    LegendModel* legendModel() const { return legendModel_; }
    // The toolbar is fixed: no context menu offers to hide it.
    QMenu* createPopupMenu() override { return nullptr; }

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void CreateForm();
    void createMenus();
    void createToolBar();
    void createOptions();
    void createGridArea(QWidget* parent);
    void createLegend();
    void createStatusBar();
    void layoutGridArea();
    void setPlanCommands(bool planOpen);
    void updateFileMenu();
    void updateEditMenu();
    void notYet(const QString& caption);
    void toggleOption(int pos);
    void openMasterTables();
    std::string planTablePath() const;
    void readRows();
    void fillBars(Date first);
    void selectRecordRow(int column);
    void startBackup();
    void openErrorLog();
    int gridAreaWidth() const;
    bool selectedCellFilled() const;

    AppData& appData_;
    std::string programFolder_;  // ends with "/"
    std::unique_ptr<AlertSink> alerts_;
    std::unique_ptr<DataSet> oDbfDaten_;
    std::unique_ptr<DataSet> oDbfEintraege_;
    std::unique_ptr<DataSet> oDbfAbteilungen_;
    std::unique_ptr<DataSet> oDbfBetriebsurlaub_;
    std::unique_ptr<DataSet> oDbfFeiertage_;
    std::unique_ptr<HolidayCalendar> holidays_;
    HolidayTest holidayTest_;
    CalendarGridModel* gridModel_ = nullptr;
    LegendModel* legendModel_ = nullptr;
    PaintHookDelegate* gridDelegate_ = nullptr;
    QWidget* gridPlace_ = nullptr;  // holds the grid area; its width is the area's width
    bool shown_ = false;

    // Calendar build: what the last full read of the plan saw, so that a navigation step over
    // unchanged files refills the rows already read.
    struct PlanRead {
        std::string table;
        RowOptions options;
        TableStamp stamp;
    };
    bool refillRows(const RowOptions& options, const DayRange& range);
    std::optional<PlanRead> lastRead_;
    std::vector<GridRow> withoutEntries_;
    bool stepping_ = false;
};

}  // namespace planorix
