#pragma once

#include <QDialog>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "settings/appdata.h"
#include "store/records.h"

class QComboBox;
class QDateEdit;
class QLabel;
class QPushButton;

namespace planorix {

class NoticeLabel;

// The entry dialog: the type and the date range of one entry of one employee. It works on the
// entry list it is given and hands it back changed; it reads and writes no table. As long as
// the range overlaps another entry of the list (or ends before it starts) the notice line names
// the reason and "Übernehmen" stays disabled.
//
// Use: construct with the values, exec(). The result is 1 after "Übernehmen" (entries() then
// holds the result), 2 after "Abbrechen", 0 after Esc or the close box.
class TFormEintrag : public QDialog {
    Q_OBJECT
public:
    // The employee dialog's entries grid, for the two cases opened from there (neither
    // lDirectEdit nor lDirectNew set): its list (a copy), its selected row (1-based) and the
    // hand-back that makes a list the grid's list.
    struct EntryGridLink {
        std::function<std::vector<Entry>()> aArrayData;
        std::function<int()> nArrayAt;
        std::function<void(std::vector<Entry>)> SetArray;
    };

    // What the dialog opens on.
    struct Values {
        bool lEdit = false;  // from the employee dialog: edit its selected entry
        bool lDirectEdit = false;  // from the main window: edit entry nCurRow of aCheckDaten
        bool lDirectNew = false;  // from the main window: add an entry
        int nCurRow = 0;  // 1-based position of the edited entry
        std::vector<Entry> aCheckDaten;
        std::optional<std::string> dDefaultEintrag;  // preset type text
        Date dDefaultDate;  // preset start day; the empty date leaves it unset
        Date dDefaultBis;  // preset end day; the empty date leaves it unset
        std::string cName;  // the employee's display name, for the caption
        EntryGridLink oEntryGrid;
    };

    TFormEintrag(const AppData& appData, Values values, QWidget* parent = nullptr);

    void CheckEintrag();
    void BtnTakeClick();
    // aCheckDaten: the entry list, with the entry appended by the last "Übernehmen".
    const std::vector<Entry>& entries() const { return aCheckDaten; }
    // The entry appended by the last "Übernehmen".
    const Entry& takenEntry() const { return taken_; }

    // The controls tests look at and drive.
    struct Controls {
        QPushButton* const oBtnBmp2;  // "Abbrechen"
        QPushButton* const oBtnTake;  // "Übernehmen"
        QLabel* const oLabel1;
        QComboBox* const oCbxEintrag;
        QLabel* const oLabel2;
        QDateEdit* const oDatePickerVon;
        QDateEdit* const oDatePickerBis;
        QLabel* const oLabel3;
        QLabel* const oLabelInfo;
    };
    Controls controls() const;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void CreateForm();
    void FormInitialize();
    void selectType(const std::string& text);
    Date dateOf(const QDateEdit* picker) const;
    void setDate(QDateEdit* picker, Date day);
    bool fromEmployeeDialog() const { return !lDirectEdit && !lDirectNew; }

    QPushButton* oBtnBmp2 = nullptr;
    QPushButton* oBtnTake = nullptr;
    QLabel* oLabel1 = nullptr;
    QComboBox* oCbxEintrag = nullptr;
    QLabel* oLabel2 = nullptr;
    QDateEdit* oDatePickerVon = nullptr;
    QDateEdit* oDatePickerBis = nullptr;
    QLabel* oLabel3 = nullptr;
    NoticeLabel* oLabelInfo = nullptr;

    const AppData& appData_;
    const bool lEdit;
    const bool lDirectEdit;
    const bool lDirectNew;
    int nCurRow;
    std::vector<Entry> aCheckDaten;
    const std::optional<std::string> dDefaultEintrag;
    const Date dDefaultDate;
    const Date dDefaultBis;
    const std::string cName;
    const EntryGridLink oEntryGrid;
    std::string keptType_;  // the edited entry's type text when it names no entry type
    Entry taken_;
};

}  // namespace planorix
