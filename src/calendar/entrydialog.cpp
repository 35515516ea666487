/*
 * Builds the fixed-size entry dialog, fills it from the given Values, and re-checks the chosen
 * range whenever the type or a date changes. FormInitialize loads the entry types and, when
 * editing, takes the edited entry out of aCheckDaten so it is not checked against itself. It then
 * applies the presets with signals blocked and runs CheckEintrag once. CheckEintrag enables
 * oBtnTake only while entryNotice reports nothing, and grows the dialog to fit the notice.
 * BtnTakeClick appends the new entry, sorts the list, hands the list back to the employee dialog's
 * grid when opened from there, and ends the dialog with result 1.
 */
#include "calendar/entrydialog.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>

#include "base/kptools.h"
#include "plan/gridedit.h"
#include "plan/memolines.h"
#include "gui/datepicker.h"
#include "gui/qtext.h"
#include "gui/screenplace.h"
#include "gui/widgets/noticelabel.h"

namespace planorix {

namespace {

constexpr int kClientWidth = 479;
constexpr int kClientHeight = 65;  // without the notice line
constexpr int kNoticeGrowth = 20;  // what the notice's two lines add
// The notice line's place; its height of 28 is the least height the dialog calculation in
// CheckEintrag allows for it.
constexpr QRect kNotice(12, 52, 366, 28);

QString q(const char* win1252) { return toQt(win1252); }

QPushButton* button(const char* caption, QRect bounds, QWidget* parent) {
    auto* b = new QPushButton(q(caption), parent);
    b->setGeometry(bounds);
    b->setAutoDefault(false);  // no default button: Enter moves the focus
    return b;
}

QLabel* label(const char* caption, QRect bounds, QWidget* parent) {
    auto* l = new QLabel(q(caption), parent);
    l->setGeometry(bounds);
    l->resize(std::max(bounds.width(), l->sizeHint().width()), bounds.height());  // whole text
    return l;
}

QDateEdit* datePicker(QRect bounds, QWidget* parent) {
    auto* picker = newDatePicker(parent);
    picker->setGeometry(bounds);
    // Starts on today, so a picker that gets no preset still shows a valid day; setDate leaves the
    // picker unchanged for an empty Date.
    picker->setDate(QDate::currentDate());
    return picker;
}

}  // namespace

// The controls must exist before FormInitialize fills them, so CreateForm runs first.
TFormEintrag::TFormEintrag(const AppData& appData, Values values, QWidget* parent)
    : QDialog(parent),
      appData_(appData),
      lEdit(values.lEdit),
      lDirectEdit(values.lDirectEdit),
      lDirectNew(values.lDirectNew),
      nCurRow(values.nCurRow),
      aCheckDaten(std::move(values.aCheckDaten)),
      dDefaultEintrag(std::move(values.dDefaultEintrag)),
      dDefaultDate(values.dDefaultDate),
      dDefaultBis(values.dDefaultBis),
      cName(std::move(values.cName)),
      oEntryGrid(std::move(values.oEntryGrid)) {
    CreateForm();
    FormInitialize();
}

TFormEintrag::Controls TFormEintrag::controls() const {
    return {oBtnBmp2,       oBtnTake,       oLabel1, oCbxEintrag, oLabel2,
            oDatePickerVon, oDatePickerBis, oLabel3, oLabelInfo};
}

void TFormEintrag::CreateForm() {
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                   Qt::MSWindowsFixedSizeDialogHint);
    // Set before any child is made, so every control inherits the 8-point font and the label size
    // hints measure text in it.
    QFont small = font();
    small.setPointSize(8);
    setFont(small);
    oBtnBmp2 = button("Abbrechen", {385, 34, 90, 25}, this);
    oBtnTake = button(
        "\xDC"
        "bernehmen",
        {385, 6, 90, 25}, this);
    oLabel1 = label("Eintragsart:", {10, 8, 54, 14}, this);
    oCbxEintrag = new QComboBox(this);
    oCbxEintrag->setGeometry(10, 24, 166, 21);
    oLabel1->setBuddy(oCbxEintrag);  // on Linux a combo box is named by its value alone
    oLabel2 = label("Zeitraum von:", {186, 8, 66, 14}, this);
    oDatePickerVon = datePicker({184, 24, 94, 20}, this);
    oLabel2->setBuddy(oDatePickerVon);
    oLabel3 = label("bis:", {282, 8, 17, 14}, this);
    oDatePickerBis = datePicker({282, 24, 94, 20}, this);
    oLabel3->setBuddy(oDatePickerBis);
    oLabelInfo = new NoticeLabel(this);
    oLabelInfo->setGeometry(kNotice);
    oLabelInfo->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    oLabelInfo->setWordWrap(true);  // a long type name wraps; the dialog grows for it
    oLabelInfo->hide();
    // Each control hands the focus to the next: type, start, end, take, cancel.
    QWidget* const order[] = {oCbxEintrag, oDatePickerVon, oDatePickerBis, oBtnTake, oBtnBmp2};
    for (std::size_t i = 1; i < std::size(order); ++i)
        setTabOrder(order[i - 1], order[i]);
    oCbxEintrag->setFocus();  // the buttons were made first: the dialog would start on them
    // The height without a notice; CheckEintrag sets the final size.
    setFixedSize(kClientWidth, kClientHeight);

    connect(oCbxEintrag, &QComboBox::currentIndexChanged, this, &TFormEintrag::CheckEintrag);
    connect(oDatePickerVon, &QDateEdit::dateChanged, this, &TFormEintrag::CheckEintrag);
    connect(oDatePickerBis, &QDateEdit::dateChanged, this, &TFormEintrag::CheckEintrag);
    connect(oBtnTake, &QPushButton::clicked, this, &TFormEintrag::BtnTakeClick);
    // Cancel ends with 2, unlike Esc or the close box, which reject the dialog with 0.
    connect(oBtnBmp2, &QPushButton::clicked, this, [this] { done(2); });
}

void TFormEintrag::FormInitialize() {
    {
        // The values set here are not the user's changes: one test at the end.
        const QSignalBlocker blockTypes(oCbxEintrag);
        const QSignalBlocker blockVon(oDatePickerVon);
        const QSignalBlocker blockBis(oDatePickerBis);
        const std::string name = TRM(cName);
        oCbxEintrag->clear();
        for (const std::string& type : appData_.aEintraege2)
            oCbxEintrag->addItem(toQt(type));
        // The first type is preselected, or none when the type list is empty.
        oCbxEintrag->setCurrentIndex(oCbxEintrag->count() > 0 ? 0 : -1);
        // Opened from the employee dialog, the grid's current list and selected row replace the
        // given ones, each only when its callback is set.
        if (fromEmployeeDialog()) {
            if (oEntryGrid.aArrayData)
                aCheckDaten = oEntryGrid.aArrayData();
            if (oEntryGrid.nArrayAt)
                nCurRow = oEntryGrid.nArrayAt();
        }
        if (lEdit || lDirectEdit) {
            // The row is 1-based; a row outside the list leaves the list and the pickers
            // unchanged, though the caption still says editing.
            if (nCurRow >= 1 && std::size_t(nCurRow) <= aCheckDaten.size()) {
                const Entry edited = aCheckDaten[std::size_t(nCurRow - 1)];
                selectType(edited.type);
                // selectType found no matching type, so the text is kept for BtnTakeClick to
                // reuse.
                if (oCbxEintrag->currentIndex() < 0)
                    keptType_ = edited.type;
                setDate(oDatePickerVon, edited.from);
                setDate(oDatePickerBis, edited.to);
                // The edited entry leaves the list so the overlap test skips it; BtnTakeClick
                // appends the changed version.
                aCheckDaten.erase(aCheckDaten.begin() + (nCurRow - 1));
            }
            setWindowTitle(toQt(name + ": Eintrag bearbeiten"));
        } else {
            setWindowTitle(toQt(name + ": Neuer Eintrag"));
        }
        // Preset days win over the edited entry's days; an empty end preset takes the start day as
        // well.
        if (!dDefaultDate.empty()) {
            setDate(oDatePickerVon, dDefaultDate);
            setDate(oDatePickerBis, dDefaultBis.empty() ? dDefaultDate : dDefaultBis);
        }
        // A preset type that is not in the list leaves the combo box with no selection.
        if (dDefaultEintrag)
            selectType(*dDefaultEintrag);
    }
    // Runs after the blockers have gone out of scope, so the check sees the final state exactly
    // once.
    CheckEintrag();
}

// The name equal to the text, or none.
void TFormEintrag::selectType(const std::string& text) {
    const auto& names = appData_.aEintraege2;
    const auto it = std::find(names.begin(), names.end(), text);
    // The combo box items were added in aEintraege2's order, so the list position is the item
    // index.
    oCbxEintrag->setCurrentIndex(it == names.end() ? -1 : int(it - names.begin()));
}

void TFormEintrag::CheckEintrag() {
    const std::string notice = entryNotice(aCheckDaten, dateOf(oDatePickerVon), dateOf(oDatePickerBis));
    oBtnTake->setEnabled(notice.empty());
    // CR LF becomes LF so the label breaks its lines there.
    oLabelInfo->showNotice(toQt(notice).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    // Example: a notice needing 40 pixels gives needed 40 and a height of 65 + 20 + 40 - 28 = 97;
    // a notice fitting in 28 gives 65 + 20 = 85.
    const int needed = std::max(kNotice.height(), oLabelInfo->heightForWidth(kNotice.width()));
    oLabelInfo->resize(kNotice.width(), needed);
    setFixedSize(kClientWidth,
                 kClientHeight + (notice.empty() ? 0 : kNoticeGrowth + needed - kNotice.height()));
}

void TFormEintrag::BtnTakeClick() {
    // BtnTakeClick is public, so a direct call while the range is invalid does nothing.
    if (!oBtnTake->isEnabled())
        return;
    const int index = oCbxEintrag->currentIndex();
    const auto& names = appData_.aEintraege2;
    // An edited entry whose type names no entry type keeps it unless another type is chosen.
    taken_ = {index >= 0 && std::size_t(index) < names.size() ? TRM(names[std::size_t(index)]) : keptType_,
              dateOf(oDatePickerVon), dateOf(oDatePickerBis)};
    // The list then holds every entry again, the new one at its sorted place.
    aCheckDaten.push_back(taken_);
    sortEntries(aCheckDaten);
    if (fromEmployeeDialog() && oEntryGrid.SetArray)
        oEntryGrid.SetArray(aCheckDaten);
    // Result 1 tells the caller that entries() and takenEntry() hold the result.
    done(1);
}

void TFormEintrag::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Centres after the base class has shown the dialog, so its final size is used.
    centreOnScreen(*this);
}

Date TFormEintrag::dateOf(const QDateEdit* picker) const {
    const QDate d = picker->date();
    return Date(d.year(), d.month(), d.day());
}

void TFormEintrag::setDate(QDateEdit* picker, Date day) {
    // An empty Date leaves the picker's current day.
    if (!day.empty())
        picker->setDate(QDate(day.year(), day.month(), day.day()));
}

}  // namespace planorix
