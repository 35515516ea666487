/*
 * Builds the evaluation dialog in code, loads its print settings from the plan INI or from
 * defaults, and sends the print and preview buttons either to the calendar printout or to the
 * callbacks in Source.printouts. The constructor runs CreateForm to build every widget, then
 * FormInitialize to fill the department list and captions and to put the stored settings into the
 * controls. settings() reads the controls back, and FormClose writes them once, whether the dialog
 * ends through done or through closeEvent. The landscape checkbox sets the shared print job's
 * orientation through its toggled signal, and the setup dialogs feed the printer's orientation
 * back into that box. The radio group's ids are the Choice values, and RadioAuswahlChange enables
 * only the option panels that the chosen evaluation uses.
 */
#include "reports/evaluationdialog.h"

#include <QButtonGroup>
#include <QCloseEvent>
#include <QCheckBox>
#include <QDateEdit>
#include <QDoubleSpinBox>
#include <QFontDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "base/kptools.h"
#include "gui/celleditors.h"
#include "gui/colors.h"
#include "gui/datepicker.h"
#include "gui/messagebox.h"
#include "gui/numberfield.h"
#include "gui/qtext.h"
#include "gui/settingswrite.h"
#include "gui/widgets/presslabel.h"
#include "print/printjob.h"
#include "print/printjobscope.h"
#include "reports/calendarprintout.h"

namespace planorix {
namespace {

// Auto-default is off so that Enter pressed inside a field does not fire whichever button last had
// focus.
QPushButton* button(const char* text) {
    auto* b = new QPushButton(toQt(text));
    b->setAutoDefault(false);
    return b;
}

// A millimetre field "@E 99.9": decimal comma, one decimal, whole steps.
QDoubleSpinBox* millimetreField() {
    auto* f = new NumberField(true);
    f->setDecimals(1);
    f->setRange(0, kMaxMillimetres);
    // Arrow keys move by whole millimetres while one decimal can still be typed, so 5.6 steps to
    // 6.6.
    f->setSingleStep(1);
    f->setAlignment(Qt::AlignRight);
    f->setMaximumWidth(70);
    return f;
}

}  // namespace

// CreateForm must run before FormInitialize, because FormInitialize writes into the widgets that
// CreateForm creates.
TFormAuswerten::TFormAuswerten(Source source, print::PrintJob& printer, QPrinter* qprinter, QWidget* parent)
    : QDialog(parent), source_(std::move(source)), printer_(printer), qprinter_(qprinter) {
    CreateForm();
    FormInitialize();
}

TFormAuswerten::~TFormAuswerten() = default;

void TFormAuswerten::CreateForm() {
    setWindowTitle(toQt("Auswertungen"));
    // The fixed-size hint and SetFixedSize below keep the dialog at its layout's size, and only a
    // close button is offered in the title bar.
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowCloseButtonHint |
                   Qt::WindowTitleHint);
    auto* left = new QVBoxLayout;
    left->addWidget(createChoices());
    left->addWidget(createOptions());

    oBtnPrint = button("&Drucken");
    oButton1 = button("Druck&vorschau");
    oButton2 = button("&Beenden");
    // Mode 1 prints and mode 2 previews; Drucken stores the mode for KalenderDrucken to read.
    connect(oBtnPrint, &QPushButton::clicked, this, [this] { Drucken(1); });
    connect(oButton1, &QPushButton::clicked, this, [this] { Drucken(2); });
    // Beenden ends with result 2 through the overridden done, so the settings are saved as on any
    // other way out.
    connect(oButton2, &QPushButton::clicked, this, [this] { done(2); });
    auto* right = new QVBoxLayout;
    right->addWidget(oBtnPrint);
    right->addWidget(oButton1);
    right->addWidget(oButton2);
    right->addStretch();

    auto* all = new QHBoxLayout(this);
    all->addLayout(left);
    all->addLayout(right);
    all->setSizeConstraint(QLayout::SetFixedSize);
}

TFormAuswerten::Controls TFormAuswerten::controls() const {
    // The braces fill Controls by position, so this list must follow the struct's member order
    // exactly; swapping two pointers of the same type would still compile and hand tests the wrong
    // control.
    return {oBtnPrint,        oButton1,          oButton2,         oGroupBoxOptionen,  oBevelOptionen,
            oDatePickerVon,   oDatePickerBis,    oCbxGesZeitraum,  oCbxSpaltenDrucken, oCbxKopfNurErste,
            oCbxVertLines,    oCbxQuerformat,    oCbxBlockumbruch, oEditUmbruchTage,   oUmbruchTage,
            oUmbruchMonate,   oEditHoehe,        oEditBreite,      oEditRandOben,      oEditRandLinks,
            oBtnPrinterSetup, oBtnSchrift,       oBtnPageSetup,    oHyperLinkStandard, oLabelAbteilung,
            oAbteilungAlle,   oAbteilungAuswahl, oLbxAbteilungen};
}

QWidget* TFormAuswerten::createChoices() {
    auto* box = new QGroupBox(toQt("Auswahl"));
    auto* lay = new QVBoxLayout(box);
    // Owned by the dialog as a QObject child; choice() returns its ids, not the position of a
    // button in the layout.
    oRadioAuswahl_ = new QButtonGroup(this);
    const char* items[] = {"Kalender",
                           "Auswertung der Eintragsarten (Tage)",
                           "Auswertung der Eintragsarten (Stunden)",
                           "Liste der Eintragsarten",
                           "Daten des gew\xE4hlten Mitarbeiters",
                           ("Urlaubskonten\xFC"
                            "bersicht")};
    QFont bold = font();
    bold.setBold(true);
    QPalette pal;
    pal.setColor(QPalette::WindowText, toQColor(11168318));
    pal.setColor(QPalette::ButtonText, toQColor(11168318));
    for (int i = 0; i < 6; ++i) {
        auto* r = new QRadioButton(toQt(items[i]));
        r->setFont(bold);
        r->setPalette(pal);
        // Ids start at 1 so that they equal the Choice values: Kalender is 1 and Urlaubskonten is
        // 6.
        oRadioAuswahl_->addButton(r, i + 1);
        lay->addWidget(r);
    }
    // This is checked before the idToggled connection below exists, so RadioAuswahlChange does not
    // run for the start state; the options' initial enabled states are set by hand to match the
    // calendar choice.
    choiceButton(Kalender)->setChecked(true);
    // The calendar is printed by this dialog itself and stays enabled; each other choice is
    // disabled when the callback that would print it is unset.
    if (!source_.printouts.report)
        for (int c : {TageJeArt, StundenJeArt, Urlaubskonten})
            choiceButton(c)->setEnabled(false);
    if (!source_.printouts.entryTypeList)
        choiceButton(ListeArten)->setEnabled(false);
    if (!source_.printouts.employeeSheet)
        choiceButton(MitarbeiterDaten)->setEnabled(false);
    // idToggled fires for the button switched off as well as for the one switched on; only the one
    // switched on should update the panels.
    connect(oRadioAuswahl_, &QButtonGroup::idToggled, this, [this](int id, bool on) {
        if (on)
            RadioAuswahlChange(id);
    });
    return box;
}

QWidget* TFormAuswerten::createOptions() {
    oGroupBoxOptionen = new QGroupBox(toQt("Optionen"));
    auto* lay = new QVBoxLayout(oGroupBoxOptionen);
    auto* period = new QHBoxLayout;
    oDatePickerVon = newDatePicker();
    oDatePickerBis = newDatePicker();
    auto* von = new QLabel(toQt("Zeitraum von:"));
    auto* bis = new QLabel(toQt("bis"));
    bis->setAlignment(Qt::AlignCenter);
    von->setBuddy(oDatePickerVon);  // else a screen reader names both fields by the group box
    bis->setBuddy(oDatePickerBis);
    period->addWidget(von);
    period->addWidget(oDatePickerVon);
    period->addWidget(bis);
    period->addWidget(oDatePickerBis);
    oCbxGesZeitraum = new QCheckBox(toQt("gesamter Zeitraum"));
    // Disabled from the start because the initial choice is the calendar, for which
    // RadioAuswahlChange also leaves it disabled.
    oCbxGesZeitraum->setEnabled(false);
    period->addWidget(oCbxGesZeitraum);
    period->addStretch();
    lay->addLayout(period);

    // One container holds the calendar options and the department filter, so RadioAuswahlChange
    // can enable or disable both together.
    oBevelOptionen = new QWidget;
    auto* panel = new QHBoxLayout(oBevelOptionen);
    panel->setContentsMargins(0, 0, 0, 0);
    panel->addWidget(createCalendarOptions());
    panel->addWidget(createDepartments());
    lay->addWidget(oBevelOptionen);
    return oGroupBoxOptionen;
}

QWidget* TFormAuswerten::createCalendarOptions() {
    auto* w = new QWidget;
    auto* lay = new QVBoxLayout(w);
    lay->setContentsMargins(0, 0, 0, 0);
    oCbxSpaltenDrucken = new QCheckBox(toQt("Spalten Mitarbeiter und Abteilung drucken"));
    // Checked by default; this box is not part of EvaluationSettings, so it is neither read from
    // the INI nor saved to it.
    oCbxSpaltenDrucken->setChecked(true);
    oCbxKopfNurErste = new QCheckBox(toQt("Kalenderkopf nur auf der ersten Seite"));
    oCbxVertLines = new QCheckBox(toQt("senkrechte Linien zeichnen"));
    oCbxQuerformat = new QCheckBox(toQt("im Querformat drucken"));
    for (QCheckBox* c : {oCbxSpaltenDrucken, oCbxKopfNurErste, oCbxVertLines, oCbxQuerformat})
        lay->addWidget(c);
    // However the box changes (a click, a key, a screen reader's toggle), the orientation
    // follows; where the program sets a box it sets the orientation to match just after.
    connect(oCbxQuerformat, &QCheckBox::toggled, this, [this] { CbxQuerformatChange(oCbxQuerformat); });

    auto* block = new QHBoxLayout;
    oCbxBlockumbruch = new QCheckBox(toQt("Blockumbruch alle"));
    connect(oCbxBlockumbruch, &QCheckBox::toggled, this, [this] { CbxQuerformatChange(oCbxBlockumbruch); });
    oEditUmbruchTage = new QSpinBox;
    // The range is the same 0 to kMaxBlockLength that wholeNumber cuts the stored UmbruchTage to,
    // so a stored value always fits the box.
    oEditUmbruchTage->setRange(0, kMaxBlockLength);
    oEditUmbruchTage->setAlignment(Qt::AlignRight);
    // The checkbox serves as the visible caption, so the spin box gets the same accessible name.
    oEditUmbruchTage->setAccessibleName(toQt("Blockumbruch alle"));
    oUmbruchTage = new QRadioButton(toQt("Tage"));
    oUmbruchMonate = new QRadioButton(toQt("Monate"));
    // Ids 1 and 2 mirror the values of umbruchArt, although showSettings and settings() test the
    // two buttons directly rather than through these ids.
    auto* unit = new QButtonGroup(this);
    unit->addButton(oUmbruchTage, 1);
    unit->addButton(oUmbruchMonate, 2);
    block->addWidget(oCbxBlockumbruch);
    block->addWidget(oEditUmbruchTage);
    block->addWidget(oUmbruchTage);
    block->addWidget(oUmbruchMonate);
    block->addStretch();
    lay->addLayout(block);

    auto* sizes = new QGridLayout;
    const char* labels[] = {"Zellenh\xF6he:", "Zellenbreite:", "Rand oben:", "Rand links:"};
    // Pointers to the member pointers let one loop create each field and store it in its member,
    // in the same order as labels.
    QDoubleSpinBox** fields[] = {&oEditHoehe, &oEditBreite, &oEditRandOben, &oEditRandLinks};
    for (int i = 0; i < 4; ++i) {
        auto* label = new QLabel(toQt(labels[i]));
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        *fields[i] = millimetreField();
        (*fields[i])->setAccessibleName(toQt(labels[i]));
        label->setBuddy(*fields[i]);
        sizes->addWidget(label, i, 0);
        sizes->addWidget(*fields[i], i, 1);
        sizes->addWidget(new QLabel(toQt("mm")), i, 2);
    }
    // An empty fourth column takes the spare width, which keeps the labels, fields and "mm" packed
    // to the left.
    sizes->setColumnStretch(3, 1);
    lay->addLayout(sizes);

    oBtnPrinterSetup = button("Drucker einstellen");
    oBtnSchrift = button("Schriftart w\xE4hlen");
    oBtnPageSetup = button("Seite einrichten");
    connect(oBtnPrinterSetup, &QPushButton::clicked, this, &TFormAuswerten::PrinterSetup);
    connect(oBtnSchrift, &QPushButton::clicked, this, &TFormAuswerten::BtnSchriftClick);
    connect(oBtnPageSetup, &QPushButton::clicked, this, &TFormAuswerten::BtnPageSetupClick);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(oBtnPrinterSetup);
    buttons->addWidget(oBtnSchrift);
    buttons->addWidget(oBtnPageSetup);
    lay->addLayout(buttons);

    // One stop in tab order, as a link, and Enter or Space runs it.
    oHyperLinkStandard = new PressLabel(toQt("Standardwerte einstellen"), PressLabel::Role::Link,
                                        [this] { HyperLinkStandardClick(); });
    QPalette black = oHyperLinkStandard->palette();
    black.setColor(QPalette::WindowText, Qt::black);
    oHyperLinkStandard->setPalette(black);
    lay->addWidget(oHyperLinkStandard, 0, Qt::AlignLeft);
    lay->addStretch();
    return w;
}

QWidget* TFormAuswerten::createDepartments() {
    auto* w = new QWidget;
    auto* lay = new QVBoxLayout(w);
    lay->setContentsMargins(0, 0, 0, 0);
    oLabelAbteilung = new QLabel(toQt("Abteilung:"));
    oAbteilungAlle = new QRadioButton(toQt("alle"));
    oAbteilungAuswahl = new QRadioButton(toQt("Auswahl:"));
    auto* group = new QButtonGroup(this);
    group->addButton(oAbteilungAlle);
    group->addButton(oAbteilungAuswahl);
    // "alle" is checked at start, so the filter covers every department until entries are
    // selected.
    oAbteilungAlle->setChecked(true);
    auto* radios = new QHBoxLayout;
    radios->addWidget(oAbteilungAlle);
    radios->addWidget(oAbteilungAuswahl);
    oLbxAbteilungen = new QListWidget;
    // ExtendedSelection is what the hint below describes: Ctrl-click adds single entries and
    // Shift-click extends a range.
    oLbxAbteilungen->setSelectionMode(QAbstractItemView::ExtendedSelection);
    oLbxAbteilungen->setAccessibleName(toQt("Abteilungen"));
    // Any change of selection, including clearing it, switches the filter to "Auswahl", so
    // selecting entries alone is enough to filter.
    connect(oLbxAbteilungen, &QListWidget::itemSelectionChanged, this,
            [this] { oAbteilungAuswahl->setChecked(true); });
    auto* hint =
        new QLabel(toQt("Halten Sie die Strg-Taste gedr\xFC"
                        "ckt, um mehrere Eintr\xE4ge auszuw\xE4hlen."));
    hint->setWordWrap(true);
    QPalette grey = hint->palette();
    grey.setColor(QPalette::WindowText, toQColor(8421504));
    hint->setPalette(grey);
    lay->addWidget(oLabelAbteilung);
    lay->addLayout(radios);
    lay->addWidget(oLbxAbteilungen);
    lay->addWidget(hint);
    w->setFixedWidth(200);
    return w;
}

void TFormAuswerten::FormInitialize() {
    // Entries are added in source order; abteilungen() and abteilungenGewaehlt() read the list
    // back by index, so their positions line up with these entries.
    for (const std::string& department : source_.departments)
        oLbxAbteilungen->addItem(toQt(department));
    // The trimmed captions go into the checkbox text and the department label, while
    // KalenderDrucken passes on the untrimmed ones.
    const std::string t1 = TRM(source_.title1);
    const std::string t2 = TRM(source_.title2);
    oCbxSpaltenDrucken->setText(toQt("Spalten '" + t1 + "' und '" + t2 + "' drucken"));
    oLabelAbteilung->setText(toQt(t2 + ":"));
    const TIni* ini = source_.planIni;
    // Without a plan INI the dialog starts from the defaults, and FormClose writes nothing.
    showSettings(ini ? readEvaluationSettings(*ini, Date::today())
                     : defaultEvaluationSettings(Date::today()));
    // This is needed because setChecked in showSettings emits toggled only on a change: a stored
    // portrait setting leaves the box unchanged, no signal fires, and the print job would keep
    // whatever orientation it had before.
    setOrientation(oCbxQuerformat->isChecked());
}

void TFormAuswerten::showSettings(const EvaluationSettings& s) {
    // The font has no control of its own; it lives in these members until BtnSchriftClick or
    // HyperLinkStandardClick changes it and settings() copies it out.
    cFontName = s.fontName;
    nFontSize = s.fontSize;
    lFontBold = s.fontBold;
    lFontItalic = s.fontItalic;
    oDatePickerVon->setDate(toQDate(s.datumVon));
    oDatePickerBis->setDate(toQDate(s.datumBis));
    oEditHoehe->setValue(s.zellenhoehe);
    oEditBreite->setValue(s.zellenbreite);
    oEditRandOben->setValue(s.randOben);
    oEditRandLinks->setValue(s.randLinks);
    oCbxKopfNurErste->setChecked(s.kopfNurErste);
    oCbxVertLines->setChecked(s.vertLines);
    // When the value differs, checking the box here also turns the print job through the toggled
    // connection.
    oCbxQuerformat->setChecked(s.querformat);
    oCbxBlockumbruch->setChecked(s.blockumbruch);
    // For the unit that follows, any stored value other than 2 checks "Tage", the same 1-or-2 rule
    // used when reading the INI.
    oEditUmbruchTage->setValue(s.umbruchTage);
    (s.umbruchArt == 2 ? oUmbruchMonate : oUmbruchTage)->setChecked(true);
}

EvaluationSettings TFormAuswerten::settings() const {
    EvaluationSettings s;
    s.fontName = cFontName;
    s.fontSize = nFontSize;
    s.fontBold = lFontBold;
    s.fontItalic = lFontItalic;
    s.datumVon = fromQDate(oDatePickerVon->date());
    s.datumBis = fromQDate(oDatePickerBis->date());
    s.zellenhoehe = oEditHoehe->value();
    s.zellenbreite = oEditBreite->value();
    s.randOben = oEditRandOben->value();
    s.randLinks = oEditRandLinks->value();
    s.kopfNurErste = oCbxKopfNurErste->isChecked();
    s.vertLines = oCbxVertLines->isChecked();
    s.querformat = oCbxQuerformat->isChecked();
    s.blockumbruch = oCbxBlockumbruch->isChecked();
    s.umbruchTage = oEditUmbruchTage->value();
    // If neither unit button were checked this would give 1, but showSettings always checks one of
    // them.
    s.umbruchArt = oUmbruchMonate->isChecked() ? 2 : 1;
    return s;
}

void TFormAuswerten::FormClose() {
    // Closing from the title bar runs closeEvent, whose base implementation rejects the dialog and
    // so reaches done as well; the flag keeps the settings from being written twice.
    if (closed_)
        return;
    closed_ = true;
    // A failed write is reported with the INI's path, and the dialog still closes.
    if (source_.planIni && !writeEvaluationSettings(*source_.planIni, settings()))
        settingsNotWritten(source_.planIni->path());
}

void TFormAuswerten::done(int result) {
    // Covers Beenden, Escape and any other accept or reject, all of which pass through done.
    FormClose();
    QDialog::done(result);
}

void TFormAuswerten::closeEvent(QCloseEvent* event) {
    FormClose();
    QDialog::closeEvent(event);
}

QRadioButton* TFormAuswerten::choiceButton(int c) const {
    // Returns null for an id the group does not hold; the ids 1 to 6 all belong to radio buttons,
    // so the cast succeeds for them.
    return qobject_cast<QRadioButton*>(oRadioAuswahl_->button(c));
}

// Returns -1 only when no button is checked, which does not arise here because Kalender is checked
// at start and the group is exclusive.
int TFormAuswerten::choice() const { return oRadioAuswahl_->checkedId(); }
bool TFormAuswerten::gesamterZeitraum() const { return oCbxGesZeitraum->isChecked(); }
bool TFormAuswerten::spaltenDrucken() const { return oCbxSpaltenDrucken->isChecked(); }
bool TFormAuswerten::alleAbteilungen() const { return oAbteilungAlle->isChecked(); }

// Returns every entry, selected or not; alleAbteilungen and abteilungenGewaehlt decide which of
// them count.
std::vector<std::string> TFormAuswerten::abteilungen() const {
    std::vector<std::string> out;
    for (int i = 0; i < oLbxAbteilungen->count(); ++i)
        out.push_back(fromQt(oLbxAbteilungen->item(i)->text()));
    return out;
}

// Runs parallel to abteilungen(): element i tells whether entry i is selected.
std::vector<bool> TFormAuswerten::abteilungenGewaehlt() const {
    std::vector<bool> out;
    for (int i = 0; i < oLbxAbteilungen->count(); ++i)
        out.push_back(oLbxAbteilungen->item(i)->isSelected());
    return out;
}

void TFormAuswerten::RadioAuswahlChange(int c) {
    // Enabling a parent again keeps children that are disabled themselves disabled.
    oGroupBoxOptionen->setEnabled(c <= StundenJeArt);
    // The group is enabled only for choices 1 to 3, the calendar options and department filter
    // only for the calendar, and "gesamter Zeitraum" only for the two entry-type reports, choices
    // 2 and 3.
    oBevelOptionen->setEnabled(c == Kalender);
    oCbxGesZeitraum->setEnabled(c == TageJeArt || c == StundenJeArt);
}

void TFormAuswerten::Drucken(int mode) {
    // Kept in a member because KalenderDrucken, which takes no argument, reads it to choose
    // between printing and previewing.
    nMode = mode;
    // Checked before the choice is dispatched, so no printout, whether the dialog's own or a
    // supplied one, runs on a plan without records.
    if (!source_.hasRecords || !source_.hasRecords()) {
        stopBox(toQt("Es wurde noch kein Datensatz angelegt."));
        return;
    }
    switch (choice()) {
    case Kalender: KalenderDrucken(); break;
    case ListeArten: source_.printouts.entryTypeList(mode); break;
    case MitarbeiterDaten: source_.printouts.employeeSheet(mode); break;
    // Handles choices 2, 3 and 6; the check covers an unset report, although createChoices
    // disables those choices in that case.
    default:
        if (source_.printouts.report)
            source_.printouts.report(*this, choice(), mode);
    }
}

bool TFormAuswerten::KalenderDrucken() {
    CalendarPrintInput in;
    in.settings = settings();
    // The difference of the two dates plus one counts both ends, so the 1st to the 31st of one
    // month gives 31 days; Bis before Von gives 0 or less and stops here, before the plan is read.
    const int days = int(in.settings.datumBis - in.settings.datumVon) + 1;
    if (days < 1) {
        stopBox(
            toQt("Bitte \xFC"
                 "berarbeiten Sie den eingegebenen Zeitraum."));
        return false;
    }
    // The period is read once: an error status stops with its own message, and an empty result
    // stops with a separate one.
    const WholeRead read =
        source_.rows ? source_.rows(in.settings.datumVon, in.settings.datumBis) : WholeRead{};
    if (!read.status) {
        stopBox(toQt(read.status.message()));
        return false;
    }
    const std::vector<GridRow>& rows = read.rows;
    if (rows.empty()) {
        stopBox(toQt("Es wurden keine Daten gefunden."));
        return false;
    }
    // Points at the local vector, which lives until this function returns, after layoutCalendar
    // has finished with it.
    in.rows = &rows;
    in.printColumns = spaltenDrucken();
    in.title1 = source_.title1;
    in.title2 = source_.title2;
    // The filter has three parts: whether all departments count, every name in list order, and
    // which of those names are selected.
    in.filter = {alleAbteilungen(), abteilungen(), abteilungenGewaehlt()};
    in.colors = source_.colors;
    in.betriebsurlaub = source_.betriebsurlaub;
    in.today = Date::today();
    in.isHoliday = source_.isHoliday;
    // The paper of "im Querformat drucken" as it is now, whatever turned the printer meanwhile.
    setOrientation(in.settings.querformat);
    // Mode 2, from the preview button, shows a modal preview; mode 1 prints.
    printer_.setPreview(nMode == 2);
    printer_.setPreviewWindow(print::PreviewWindow::Modal);
    printer_.setTitle("Kalender");
    // A failed beginDocument returns false before anything is laid out; otherwise endDocument's
    // result becomes this function's result.
    print::PrintJobScope scope(printer_);
    if (!scope.beginDocument())
        return false;
    layoutCalendar(printer_, in);
    return scope.endDocument();  // a print that fails has been reported by the printer
}

void TFormAuswerten::setOrientation(bool landscape) {
    printer_.setOrientation(landscape ? print::Orientation::Landscape : print::Orientation::Portrait);
}

void TFormAuswerten::CbxQuerformatChange(QCheckBox* sender) { setOrientation(sender->isChecked()); }

// A confirmed print or page-setup dialog may have changed the orientation.
template <class SetupDialog>
void TFormAuswerten::runSetupDialog() {
    // Without a device the printer and page setup buttons do nothing.
    if (!qprinter_)
        return;
    // The dialog is built anew on each click, so hiding its margin fields affects this run only;
    // if no child named "topMargin" exists, the dialog is shown unchanged.
    SetupDialog dialog(qprinter_, this);
    // The page setup offers no margins: the printouts place everything from the paper's corner.
    if (auto* margins = dialog.template findChild<QWidget*>(QStringLiteral("topMargin")))
        margins->parentWidget()->hide();
    // Only an accepted dialog feeds back. Setting the box emits toggled only on a change, and
    // CbxQuerformatChange then gives the print job the orientation it already reports.
    if (dialog.exec() == QDialog::Accepted)
        oCbxQuerformat->setChecked(printer_.orientation() == print::Orientation::Landscape);
}

void TFormAuswerten::PrinterSetup() { runSetupDialog<QPrintDialog>(); }

void TFormAuswerten::BtnPageSetupClick() { runSetupDialog<QPageSetupDialog>(); }

void TFormAuswerten::BtnSchriftClick() {
    // printFontSize turns a stored size below 1 into 10 points, so the font dialog never opens
    // with a size of zero.
    QFont preset(toQt(cFontName), printFontSize(nFontSize));
    preset.setBold(lFontBold);
    preset.setItalic(lFontItalic);
    bool ok = false;
    const QFont chosen = QFontDialog::getFont(&ok, preset, this, toQt("Schriftart w\xE4hlen"));
    if (!ok)
        return;
    cFontName = fromQt(chosen.family());
    // pointSize() returns -1 for a font sized in pixels, and the floor of 1 keeps the stored size
    // positive.
    nFontSize = std::max(1, chosen.pointSize());
    lFontBold = chosen.bold();
    lFontItalic = chosen.italic();
}

// The font, the cells, the headers, the lines and the paper as a new plan has them; the period,
// the margins and the block break stay.
void TFormAuswerten::HyperLinkStandardClick() {
    // Built for today only to reuse the defaults; the default period it carries is not applied.
    const EvaluationSettings d = defaultEvaluationSettings(Date::today());
    cFontName = d.fontName;
    nFontSize = d.fontSize;
    lFontBold = d.fontBold;
    lFontItalic = d.fontItalic;
    oEditHoehe->setValue(d.zellenhoehe);
    oEditBreite->setValue(d.zellenbreite);
    oCbxKopfNurErste->setChecked(d.kopfNurErste);
    oCbxVertLines->setChecked(d.vertLines);
    // The explicit setOrientation after it covers the case where the box already shows the
    // default, so toggled does not fire.
    oCbxQuerformat->setChecked(d.querformat);
    setOrientation(d.querformat);
    infoBox(toQt("Die Standardwerte wurden eingestellt."));
}

}  // namespace planorix
