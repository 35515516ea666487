#pragma once

#include <QDialog>
#include <array>
#include <functional>

#include "base/celllook.h"
#include "gui/celleditors.h"

class QAction;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QToolBar;

namespace planorix {

struct AppData;
class AlertSink;
class DataSet;
class IniBatch;
class DataSetGrid;

// The main window's master data sets, which the dialog's grids edit in place.
struct MasterSets {
    DataSet& eintraege;
    DataSet& abteilungen;
    DataSet& betriebsurlaub;
    DataSet& feiertage;
};

// What the dialog asks of the main window.
struct SetupHooks {
    std::function<void(bool)> setColumnDividers;  // applied to the calendar grid at once
    std::function<void()> reloadLists;  // lists reloaded, calendar rebuilt if shown
    std::function<void()> printEntryTypes;  // the entry-type list in the preview
};

// The settings dialog: colours, federal state preset, column dividers, password, and the
// master lists. Every way of closing it stores the settings, exactly once.
class TFormSetup : public QDialog {
    Q_OBJECT
public:
    TFormSetup(AppData& appData, MasterSets sets, AlertSink& alerts, SetupHooks hooks,
               QWidget* parent = nullptr);
    ~TFormSetup() override;

    // The colour dialog of the colour labels and colour columns; tests replace it.
    void setColourChooser(ColourChooser chooser) { chooseColour_ = std::move(chooser); }

    void GetColor(int nLabel);
    void EditDbf(int nAction);
    long BrwEintraegeColumn3BtnClick(long value);
    // The abbreviation cell in the entry type's own colours.
    CellLook BrwEintraegeColumn2DrawCell(int row) const;
    void Folder2Change(int nIndex);
    void EintragsartenDrucken();
    void CbxColDivider();

    // Controls, for tests.
    QPushButton* oBtnBeenden = nullptr;
    QTabWidget* oFolder1 = nullptr;
    QComboBox* oCbxBundeslaender = nullptr;
    QCheckBox* oCbxColDivider = nullptr;
    QLineEdit* oEditPasswort = nullptr;
    QLineEdit* oEditPasswort2 = nullptr;
    std::array<QLabel*, 5> colourLabels{};  // Samstag, Sonntag, Heute, Feiertag, Betriebsurlaub
    QToolBar* oToolBarListen = nullptr;
    QTabWidget* oFolder2 = nullptr;
    DataSetGrid* oBrwEintraege = nullptr;
    DataSetGrid* oBrwAbteilungen = nullptr;
    DataSetGrid* oBrwBetriebsurlaub = nullptr;
    DataSetGrid* oBrwFeiertage = nullptr;
    QAction* listItem(int pos) const;  // 1-based, separators counted
    long labelColour(int nLabel) const { return colours_[std::size_t(nLabel - 1)]; }

    void done(int result) override;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void CreateForm();
    QWidget* createGeneralSide(QWidget* page);
    QWidget* createMasterLists(QWidget* page);
    void createListToolBar(QWidget* parent);
    DataSetGrid* createGrid(DataSet& data, int page);
    void FormInitialize();
    void AddBundesland(const QString& header, const char* field);
    void FormClose();
    void storePassword(IniBatch& keys);
    void setLabelColour(int nLabel, long colour);
    DataSetGrid* pageGrid(int page) const;
    // Stores the grids' row edits; false when one is refused and stays in editing.
    bool confirmGridEdits();

    AppData& appData_;
    MasterSets sets_;
    AlertSink& alerts_;
    SetupHooks hooks_;
    ColourChooser chooseColour_;
    std::array<long, 5> colours_{};
    bool closed_ = false;
};

}  // namespace planorix
