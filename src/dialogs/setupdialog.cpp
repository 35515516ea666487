/*
 * Builds and runs the settings dialog, which edits the colour presets, default federal state,
 * column-divider option and password held in AppData, along with grids over the main window's
 * master data sets. The constructor builds the widgets, and then FormInitialize loads the current
 * values; the second tab widget and the grids must exist by then. Every close goes through done,
 * which first has the grid edits confirmed and then runs FormClose once, guarded by closed_.
 * FormClose writes all settings in one IniBatch and asks the main window to reload its lists.
 */
#include "dialogs/setupdialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "base/kptools.h"
#include "dbf/dataset.h"
#include "gui/colors.h"
#include "gui/datasetgrid.h"
#include "gui/messagebox.h"
#include "gui/qtext.h"
#include "gui/screenplace.h"
#include "gui/settingswrite.h"
#include "settings/programsettings.h"
#include "settings/appdata.h"
#include "settings/crypt.h"
#include "settings/storedpassword.h"
#include "gui/textvalidator.h"
#include "gui/widgets/presslabel.h"

namespace planorix {

namespace {

constexpr long kNoteColour = 8421504;
constexpr const char* kColourKeys[5] = {"Samstag", "Sonntag", "Heute", "Feiertag", "Betriebsurlaub"};

// Builds a word-wrapped explanatory label whose text takes the colour kNoteColour through
// toQColor.
QLabel* note(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setWordWrap(true);
    QPalette pal = label->palette();
    pal.setColor(QPalette::WindowText, toQColor(kNoteColour));
    label->setPalette(pal);
    return label;
}

}  // namespace

TFormSetup::TFormSetup(AppData& appData, MasterSets sets, AlertSink& alerts, SetupHooks hooks,
                       QWidget* parent)
    : QDialog(parent),
      appData_(appData),
      sets_(sets),
      alerts_(alerts),
      hooks_(std::move(hooks)),
      chooseColour_(chooseColourNumber) {
    CreateForm();
    FormInitialize();
    centreWhenShown(*this);
}

TFormSetup::~TFormSetup() = default;

void TFormSetup::CreateForm() {
    setWindowTitle(toQt("Einstellungen"));
    setSizeGripEnabled(true);
    resize(1100, 600);
    auto* layout = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    top->addStretch(1);
    oBtnBeenden = new QPushButton(toQt("Beenden"), this);
    oBtnBeenden->setAutoDefault(false);
    // done is virtual, so this click goes through TFormSetup::done and its save-on-close path.
    connect(oBtnBeenden, &QPushButton::clicked, this, [this] { done(1); });
    top->addWidget(oBtnBeenden);
    layout->addLayout(top);

    oFolder1 = new QTabWidget(this);
    auto* page = new QWidget(oFolder1);
    auto* row = new QHBoxLayout(page);
    row->addWidget(createGeneralSide(page));
    // The master lists get stretch factor 1 and take all the width that the fixed-width side
    // leaves.
    row->addWidget(createMasterLists(page), 1);
    oFolder1->addTab(page, toQt("Allgemein"));
    layout->addWidget(oFolder1, 1);
}

QWidget* TFormSetup::createGeneralSide(QWidget* page) {
    auto* side = new QWidget(page);
    // At least the designed width, wider where the texts need it.
    side->setMinimumWidth(330);
    side->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    auto* column = new QVBoxLayout(side);
    column->setContentsMargins(0, 0, 0, 0);

    auto* options = new QGroupBox(toQt("Optionen"), side);
    auto* optionsLayout = new QGridLayout(options);
    auto* stateLabel = new QLabel(toQt("Voreingestelltes Bundesland:"), options);
    oCbxBundeslaender = new QComboBox(options);
    oCbxBundeslaender->setAccessibleName(stateLabel->text());
    stateLabel->setBuddy(oCbxBundeslaender);
    optionsLayout->addWidget(stateLabel, 0, 0);
    optionsLayout->addWidget(oCbxBundeslaender, 0, 1);
    oCbxBundeslaender->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    oCbxColDivider = new QCheckBox(toQt("Tabellenspalten durch senkrechte Linie trennen"), options);
    optionsLayout->addWidget(oCbxColDivider, 1, 0, 1, 2);
    column->addWidget(options);

    auto* access = new QGroupBox(toQt("Zugangsberechtigung"), side);
    auto* accessLayout = new QGridLayout(access);
    // Both password fields share this setup: masked echo, a Win1252Validator on the input, bold
    // text and an accessible name taken from the label.
    const auto passwordEdit = [access](const QString& caption) {
        auto* edit = new QLineEdit(access);
        edit->setEchoMode(QLineEdit::Password);
        edit->setValidator(new Win1252Validator(edit));
        QFont bold = edit->font();
        bold.setBold(true);
        edit->setFont(bold);
        edit->setAccessibleName(caption);
        return edit;
    };
    auto* pwLabel = new QLabel(toQt("Passwort f\xFCr den Bearbeiten-Modus:"), access);
    auto* pw2Label = new QLabel(toQt("Passwort best\xE4tigen:"), access);
    oEditPasswort = passwordEdit(pwLabel->text());
    oEditPasswort2 = passwordEdit(pw2Label->text());
    pwLabel->setBuddy(oEditPasswort);
    pw2Label->setBuddy(oEditPasswort2);
    for (QLabel* l : {pwLabel, pw2Label})
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    accessLayout->addWidget(pwLabel, 0, 0);
    accessLayout->addWidget(oEditPasswort, 0, 1);
    accessLayout->addWidget(pw2Label, 1, 0);
    accessLayout->addWidget(oEditPasswort2, 1, 1);
    accessLayout->addWidget(
        note(toQt("Wenn ein Passwort festgelegt wird, hat man nur Zugriff auf Funktionen wie "
                  "'Mitarbeiter anlegen' oder 'Eintr\xE4ge bearbeiten', wenn beim Programmstart "
                  "das richtige Passwort eingetragen wird."),
             access),
        2, 0, 1, 2);
    column->addWidget(access);

    auto* colours = new QGroupBox(toQt("Farben"), side);
    auto* coloursLayout = new QGridLayout(colours);
    for (int i = 0; i < 5; ++i) {
        auto* label = new PressLabel(
            toQt(kColourKeys[i]), PressLabel::Role::Button, [this, i] { GetColor(i + 1); }, colours);
        label->setFrameShape(QFrame::Box);
        label->setAlignment(Qt::AlignCenter);
        label->setAutoFillBackground(true);
        label->setMinimumHeight(24);
        colourLabels[std::size_t(i)] = label;
        // Three labels per row: i = 3 goes to row 1, column 0, and i = 4 to row 1, column 1, while
        // the note below takes row 2 across all three columns.
        coloursLayout->addWidget(label, i / 3, i % 3);
    }
    coloursLayout->addWidget(
        note(toQt("Bitte klicken Sie auf ein Feld, um die Hintergrundfarbe zu \xE4ndern.\n"
                  "W\xE4hlen Sie wei\xDF als Hintergrundfarbe, falls Sie ein Feld nicht "
                  "hervorheben m\xF6"
                  "chten."),
             colours),
        2, 0, 1, 3);
    column->addWidget(colours);
    column->addStretch(1);
    return side;
}

void TFormSetup::FormInitialize() {
    oFolder2->setCurrentIndex(0);
    // Each master data set is moved to its first record before the grids are reloaded.
    for (DataSet* set : {&sets_.eintraege, &sets_.abteilungen, &sets_.betriebsurlaub, &sets_.feiertage})
        set->first();
    const long initial[5] = {appData_.nClrPaneSamstag, appData_.nClrPaneSonntag, appData_.nClrPaneHeute,
                             appData_.nClrPaneFeiertag, appData_.nClrPaneBetriebsurlaub};
    for (int i = 0; i < 5; ++i)
        setLabelColour(i + 1, initial[i]);
    for (std::string_view state : AppData::aBundeslaender)
        oCbxBundeslaender->addItem(toQt(state));
    // selected stays -1 when the stored state matches no entry, and setCurrentIndex(-1) leaves the
    // box without a selection, whose empty currentText is what FormClose then stores.
    int selected = -1;
    for (std::size_t i = 0; i < AppData::aBundeslaender.size() && selected < 0; ++i)
        if (AppData::aBundeslaender[i] == appData_.cDefaultBundesland)
            selected = int(i);
    oCbxBundeslaender->setCurrentIndex(selected);
    oCbxColDivider->setChecked(appData_.lUseColDevider);
    // Connected after setChecked, so loading the stored value does not call the setColumnDividers
    // hook.
    connect(oCbxColDivider, &QCheckBox::toggled, this, &TFormSetup::CbxColDivider);
    oEditPasswort->setText(toQt(appData_.cPasswort));
    oEditPasswort2->setText(toQt(appData_.cPasswort));
    static const char* const states[] = {"Bayern",
                                         "Berlin",
                                         "Brandenburg",
                                         "Bremen",
                                         "Hamburg",
                                         "Hessen",
                                         "Mecklenburg-\nVorpommern",
                                         "Nieder-\nsachsen",
                                         "Nordrhein-\nWestfalen",
                                         "Rheinland-\nPfalz",
                                         "Saarland",
                                         "Sachsen",
                                         "Sachsen-\nAnhalt",
                                         "Schleswig-\nHolstein",
                                         "Th\xFCringen"};
    // Fifteen headers for fields BLAND2 to BLAND16: k = 2 pairs "Bayern" with "BLAND2", and k = 16
    // pairs the last entry with "BLAND16". Hyphenated names carry a line break, which gives a
    // two-line header.
    for (int k = 2; k <= 16; ++k)
        AddBundesland(toQt(states[k - 2]), ("BLAND" + std::to_string(k)).c_str());
    for (DataSetGrid* grid : {oBrwEintraege, oBrwAbteilungen, oBrwBetriebsurlaub, oBrwFeiertage})
        grid->reload();
}

void TFormSetup::setLabelColour(int nLabel, long colour) {
    // colours_ holds the value that FormClose writes back to AppData; the label only shows it
    // through its Window palette role, which autoFillBackground paints.
    colours_[std::size_t(nLabel - 1)] = colour;
    QLabel* label = colourLabels[std::size_t(nLabel - 1)];
    QPalette pal = label->palette();
    pal.setColor(QPalette::Window, toQColor(colour));
    label->setPalette(pal);
}

void TFormSetup::GetColor(int nLabel) {
    if (nLabel < 1 || nLabel > 5)
        return;
    // Numbers outside 1 to 5 are ignored. The chooser receives the current colour and its result
    // is stored as is; chooseColourNumber returns the current colour when its dialog is not
    // accepted, so the label stays unchanged.
    setLabelColour(nLabel, chooseColour_(this, labelColour(nLabel)));
}

void TFormSetup::CbxColDivider() {
    // The hook is optional; without it the checkbox only changes the value stored on close.
    if (hooks_.setColumnDividers)
        hooks_.setColumnDividers(oCbxColDivider->isChecked());
}

void TFormSetup::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape)
        return;  // no cancel: Esc does not close the dialog
    QDialog::keyPressEvent(event);
}

void TFormSetup::done(int result) {
    // closed_ makes the store run once even if done is called again. When confirmGridEdits
    // refuses, QDialog::done is not reached and closed_ stays false, so a later close tries again.
    if (!closed_) {
        if (!confirmGridEdits())
            return;  // an input refused: the dialog stays open on it
        closed_ = true;
        FormClose();
    }
    QDialog::done(result);
}

void TFormSetup::storePassword(IniBatch& keys) {
    const std::string first = TRM(fromQt(oEditPasswort->text()));
    const std::string second = TRM(fromQt(oEditPasswort2->text()));
    // Both inputs are trimmed before they are compared. On a mismatch, or a password that
    // passwordIniValue cannot turn into a stored value, nothing is added to keys and cPasswort
    // keeps its old value.
    if (first != second) {
        infoBox(toQt("Die beiden Passworteingaben stimmen nicht \xFC"
                     "berein.\n"
                     "Das neue Passwort wird nicht gespeichert."),
                toQt("Information"));
        return;
    }
    const std::optional<std::string> stored = passwordIniValue(first, kPasswordKey);
    if (!stored) {
        infoBox(toQt("Dieses Passwort kann nicht gespeichert werden.\n"
                     "Das bisherige Passwort bleibt g\xFCltig."),
                toQt("Information"));
        return;
    }
    keys.set("Allgemein", "Passwort", *stored);
    appData_.cPasswort = first;
}

void TFormSetup::FormClose() {
    confirmGridEdits();
    IniBatch keys;  // one rewrite, so that another instance closing at once loses none
    storePassword(keys);
    appData_.nClrPaneSamstag = colours_[0];
    appData_.nClrPaneSonntag = colours_[1];
    appData_.nClrPaneHeute = colours_[2];
    appData_.nClrPaneFeiertag = colours_[3];
    appData_.nClrPaneBetriebsurlaub = colours_[4];
    appData_.cDefaultBundesland = fromQt(oCbxBundeslaender->currentText());
    appData_.lUseColDevider = oCbxColDivider->isChecked();
    // The password entry added by storePassword and the program settings go into the same batch,
    // which writeSettings applies in one go.
    addProgramSettings(keys, appData_);
    writeSettings(appData_.oIni, keys);
    for (DataSet* set : {&sets_.eintraege, &sets_.abteilungen, &sets_.betriebsurlaub, &sets_.feiertage})
        set->first();
    // reloadLists is optional, like the other hooks.
    if (hooks_.reloadLists)
        hooks_.reloadLists();
}

}  // namespace planorix
