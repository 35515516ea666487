#pragma once

#include <QDialog>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "plan/calendarview.h"
#include "plan/rows.h"
#include "plan/wholeread.h"
#include "reports/evaluationsettings.h"

class QButtonGroup;
class QCheckBox;
class QDateEdit;
class QDoubleSpinBox;
class QGroupBox;
class QLabel;
class QListWidget;
class QPrinter;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QWidget;

namespace planorix {

class TIni;
namespace print {
class PrintJob;
}

// "Auswertungen": prints or previews the evaluations of the open plan and keeps their
// settings in the plan INI section "Auswerten".
class TFormAuswerten : public QDialog {
    Q_OBJECT
public:
    // The evaluation choices, 1-based as the radio group numbers them.
    enum Choice { Kalender = 1, TageJeArt, StundenJeArt, ListeArten, MitarbeiterDaten, Urlaubskonten };

    // What the dialog runs for choices other than the calendar; unset ones stay disabled.
    struct Printouts {
        std::function<void(int nMode)> entryTypeList;
        std::function<void(int nMode)> employeeSheet;
        std::function<void(TFormAuswerten&, int choice, int nMode)> report;  // choices 2, 3, 6
    };

    // What the dialog reads of the open plan.
    struct Source {
        std::vector<std::string> departments;  // the names to choose from
        std::string title1, title2;  // the grid's two column captions as shown
        TIni* planIni = nullptr;  // settings read from and stored on close; none: defaults only
        ShadingColours colors;  // of empty day cells, as on the screen
        std::vector<Period> betriebsurlaub;
        HolidayTest isHoliday;
        // Asked as a print starts; unset, the plan counts as without records.
        std::function<bool()> hasRecords;
        // The evaluation rows of the period, filtered and sorted as the grid's, from one read
        // of the plan, or the failure that refused it; unset, none.
        std::function<WholeRead(Date dVon, Date dBis)> rows;
        Printouts printouts;
    };

    // `printer` is the shared print job; `qprinter` its device for the setup dialogs.
    TFormAuswerten(Source source, print::PrintJob& printer, QPrinter* qprinter, QWidget* parent = nullptr);
    ~TFormAuswerten() override;

    void Drucken(int mode);
    bool KalenderDrucken();
    void CbxQuerformatChange(QCheckBox* sender);
    void PrinterSetup();
    void BtnPageSetupClick();
    void BtnSchriftClick();
    void HyperLinkStandardClick();
    void RadioAuswahlChange(int choice);

    // The settings as the controls show them now.
    EvaluationSettings settings() const;
    int choice() const;
    bool gesamterZeitraum() const;
    bool spaltenDrucken() const;
    // The department filter as chosen: every department, or the selected list entries.
    bool alleAbteilungen() const;
    std::vector<std::string> abteilungen() const;
    std::vector<bool> abteilungenGewaehlt() const;

    // The controls tests look at and drive.
    QRadioButton* choiceButton(int choice) const;
    struct Controls {
        QPushButton* const oBtnPrint;
        QPushButton* const oButton1;
        QPushButton* const oButton2;
        QGroupBox* const oGroupBoxOptionen;
        QWidget* const oBevelOptionen;
        QDateEdit* const oDatePickerVon;
        QDateEdit* const oDatePickerBis;
        QCheckBox* const oCbxGesZeitraum;
        QCheckBox* const oCbxSpaltenDrucken;
        QCheckBox* const oCbxKopfNurErste;
        QCheckBox* const oCbxVertLines;
        QCheckBox* const oCbxQuerformat;
        QCheckBox* const oCbxBlockumbruch;
        QSpinBox* const oEditUmbruchTage;
        QRadioButton* const oUmbruchTage;
        QRadioButton* const oUmbruchMonate;
        QDoubleSpinBox* const oEditHoehe;
        QDoubleSpinBox* const oEditBreite;
        QDoubleSpinBox* const oEditRandOben;
        QDoubleSpinBox* const oEditRandLinks;
        QPushButton* const oBtnPrinterSetup;
        QPushButton* const oBtnSchrift;
        QPushButton* const oBtnPageSetup;
        QLabel* const oHyperLinkStandard;
        QLabel* const oLabelAbteilung;
        QRadioButton* const oAbteilungAlle;
        QRadioButton* const oAbteilungAuswahl;
        QListWidget* const oLbxAbteilungen;
    };
    Controls controls() const;

protected:
    void done(int result) override;
    void closeEvent(QCloseEvent* event) override;

private:
    QPushButton* oBtnPrint = nullptr;
    QPushButton* oButton1 = nullptr;
    QPushButton* oButton2 = nullptr;
    QGroupBox* oGroupBoxOptionen = nullptr;
    QWidget* oBevelOptionen = nullptr;
    QDateEdit* oDatePickerVon = nullptr;
    QDateEdit* oDatePickerBis = nullptr;
    QCheckBox* oCbxGesZeitraum = nullptr;
    QCheckBox* oCbxSpaltenDrucken = nullptr;
    QCheckBox* oCbxKopfNurErste = nullptr;
    QCheckBox* oCbxVertLines = nullptr;
    QCheckBox* oCbxQuerformat = nullptr;
    QCheckBox* oCbxBlockumbruch = nullptr;
    QSpinBox* oEditUmbruchTage = nullptr;
    QRadioButton* oUmbruchTage = nullptr;
    QRadioButton* oUmbruchMonate = nullptr;
    QDoubleSpinBox* oEditHoehe = nullptr;
    QDoubleSpinBox* oEditBreite = nullptr;
    QDoubleSpinBox* oEditRandOben = nullptr;
    QDoubleSpinBox* oEditRandLinks = nullptr;
    QPushButton* oBtnPrinterSetup = nullptr;
    QPushButton* oBtnSchrift = nullptr;
    QPushButton* oBtnPageSetup = nullptr;
    QLabel* oHyperLinkStandard = nullptr;
    QLabel* oLabelAbteilung = nullptr;
    QRadioButton* oAbteilungAlle = nullptr;
    QRadioButton* oAbteilungAuswahl = nullptr;
    QListWidget* oLbxAbteilungen = nullptr;

    // The font of the calendar printout, shown with the other settings in FormInitialize.
    std::string cFontName;
    int nFontSize = 0;
    bool lFontBold = false;
    bool lFontItalic = false;
    int nMode = 1;  // of the print running: 2 previews

    void CreateForm();
    QWidget* createChoices();
    QWidget* createOptions();
    QWidget* createCalendarOptions();
    QWidget* createDepartments();
    void FormInitialize();
    void FormClose();
    void showSettings(const EvaluationSettings& s);
    void setOrientation(bool landscape);
    template <class SetupDialog>
    void runSetupDialog();

    Source source_;
    print::PrintJob& printer_;
    QPrinter* qprinter_;
    QButtonGroup* oRadioAuswahl_ = nullptr;
    bool closed_ = false;
};

}  // namespace planorix
