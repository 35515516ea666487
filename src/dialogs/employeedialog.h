#pragma once

#include <QDialog>
#include <array>
#include <functional>
#include <string>
#include <vector>

#include "dialogs/employeerecord.h"
#include "settings/appdata.h"
#include "store/employeeidentity.h"
#include "store/employeesheet.h"
#include "store/records.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QToolButton;

namespace planorix {

class AlertSink;
class DataSet;
class ListGrid;

// The employee dialog: the fields of one plan record, bound to the plan data set's pending
// record, with the employee's vacation entitlements and entries. "Übernehmen" puts the memo
// texts into the pending record and stores it, merged with what other users stored meanwhile,
// and ends with 1 (also when the record was deleted meanwhile, or when after an outside pack no
// single record is the employee's: nothing is stored then). When another user changed a value
// this user changed too, the store failed, or an outside pack moved the employee to another
// record, the dialog stays open on the employee's record as stored now, with the user's other
// input kept. "Abbrechen" ends with 2,
// the close box with 0; the caller drops the pending record then.
class TFormMitarbeiter : public QDialog {
    Q_OBJECT
public:
    // Opens the entry dialog over this one: a new entry, or (lEdit) the selected one. It
    // reads entries() and nArrayAt() and hands a taken-over list back through SetArray.
    using EntryDialogOpener = std::function<void(TFormMitarbeiter& dialog, bool lEdit)>;
    using SheetPrinter = std::function<void(const EmployeeSheet& sheet)>;
    // What the dialog opens over itself; an unset one does nothing.
    struct Openers {
        EntryDialogOpener openEntryDialog;
        SheetPrinter printSheet;
    };

    // `plan` stands on the employee's record unless lNeu; the caller opens the pending edit
    // before the dialog is shown.
    TFormMitarbeiter(bool lNeu, DataSet& plan, const AppData& appData, AlertSink& alerts,
                     Openers openers = {}, QWidget* parent = nullptr);
    ~TFormMitarbeiter() override;

    const bool lNeu;

    // The entries grid's list and selected row (1-based, 0 when empty), and the hand-back
    // that makes a list the grid's list and selects its first row.
    const std::vector<Entry>& entries() const { return aDaten_; }
    const std::vector<Entitlement>& entitlements() const { return aUrlaub_; }
    int nArrayAt() const;
    void SetArray(std::vector<Entry> list);

    void BtnTakeClick();
    // grid: 1 entitlements, 2 entries; action: 1 append, 2 delete, 3 edit in place.
    void EditDaten(int grid, int action);
    void EditEintraege();
    void BtnDruckenClick();
    // The values as they stand in the dialog, for the data sheet.
    EmployeeSheet currentSheet() const;

    // The controls tests look at and drive.
    struct Controls {
        QLineEdit* const oEditVorname;
        QLineEdit* const oEditName;
        QLineEdit* const oEditPersonalNr;
        QComboBox* const oCbxAbteilung;
        QComboBox* const oCbxBundesland;
        std::array<QCheckBox*, 7> const oCbxTage;  // Mo ... So
        QCheckBox* const oCbxInaktiv;
        ListGrid* const oBrwUrlaub;
        ListGrid* const oBrwDaten;
        QPushButton* const oBtnTake;
        QPushButton* const oBtnBmp2;
        QPushButton* const oBtnDrucken;
        QToolButton* const oBtnBmp3;
        QToolButton* const oBtnBmp4;
        QToolButton* const oBtnBmp5;
        QToolButton* const oBtnBmp6;
        QToolButton* const oBtnBmp7;
        QToolButton* const oBtnBmp8;
    };
    Controls controls() const;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    QLineEdit* oEditVorname = nullptr;
    QLineEdit* oEditName = nullptr;
    QLineEdit* oEditPersonalNr = nullptr;
    QComboBox* oCbxAbteilung = nullptr;
    QComboBox* oCbxBundesland = nullptr;
    std::array<QCheckBox*, 7> oCbxTage = {};  // Mo ... So
    QCheckBox* oCbxInaktiv = nullptr;
    ListGrid* oBrwUrlaub = nullptr;
    ListGrid* oBrwDaten = nullptr;
    QPushButton* oBtnTake = nullptr;
    QPushButton* oBtnBmp2 = nullptr;
    QPushButton* oBtnDrucken = nullptr;
    QToolButton* oBtnBmp3 = nullptr;
    QToolButton* oBtnBmp4 = nullptr;
    QToolButton* oBtnBmp5 = nullptr;
    QToolButton* oBtnBmp6 = nullptr;
    QToolButton* oBtnBmp7 = nullptr;
    QToolButton* oBtnBmp8 = nullptr;

    void CreateForm();
    void FormInitialize();
    QGroupBox* createGeneral();
    QGroupBox* createEntitlements();
    QGroupBox* createEntries();
    QLineEdit* boundEdit(const char* field, int width);
    QComboBox* boundList(const char* field);
    QCheckBox* boundCheck(const QString& caption, const char* field);
    void FirstCreate();  // shows the record's values in the bound controls
    void showEntitlements();
    void showEntries();
    void takeStoredBase(const std::vector<Value>& stored);
    void takeRecordRead();
    bool stillTheEmployee(DataSet& set, EmployeeRecord& found);
    bool showEmployeeAgain(const EmployeeRecord& found);

    DataSet& plan_;
    const AppData& appData_;
    AlertSink& alerts_;
    std::vector<Value> recordBase_;  // the record's values the pending edit began on
    std::size_t signature_ = 0;  // its signature then (recordSignature)
    EmployeeIdentity who_;  // its employee
    long openCount_ = 0;  // the plan's openCount() then
    std::vector<Entitlement> aUrlaub_;
    std::vector<Entry> aDaten_;
    MemoBase base_;
    std::vector<std::function<void()>> showBound_;
    const EntryDialogOpener openEntryDialog_;
    const SheetPrinter printSheet_;
    bool shown_ = false;
};

// Runs the employee dialog over the plan data set's pending record (a new record with its
// presets when lNeu, else an edit of the employee's record begun just now) and gives its
// modal result. Nothing is pending afterwards.
int showEmployeeDialog(DataSet& plan, const AppData& appData, bool lNeu, AlertSink& alerts, QWidget* parent,
                       TFormMitarbeiter::Openers openers = {});

}  // namespace planorix
