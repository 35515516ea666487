#include "dialogs/employeedialog.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QToolButton>
#include <QVBoxLayout>

#include "base/kptools.h"
#include "plan/gridrows.h"
#include "plan/memolines.h"
#include "dbf/dataset.h"
#include "gui/listgrid.h"
#include "gui/messagebox.h"
#include "gui/qtext.h"
#include "gui/textvalidator.h"
#include "gui/widgets/icons.h"
#include "store/employeeidentity.h"
#include "store/recordmerge.h"

namespace planorix {

namespace {

constexpr const char* kDayFields[7] = {"MONTAG",  "DIENSTAG", "MITTWOCH", "DONNERSTAG",
                                       "FREITAG", "SAMSTAG",  "SONNTAG"};
constexpr const char* kDayCaptions[7] = {"Mo", "Di", "Mi", "Do", "Fr", "Sa", "So"};

// A stored C field shows without the blanks that pad it.
QString fieldText(const std::string& stored) {
    std::string text = stored;
    while (!text.empty() && text.back() == ' ')
        text.pop_back();
    return toQt(text);
}

std::vector<ListColumn> entitlementColumns() {
    const CellFormat number = CellFormat::picture("9999").aligned(Qt::AlignRight);
    return {{toQt("Jahr"), 68, number, true, 0.0}, {toQt("Urlaubstage"), 70, number, true, 0.0}};
}

std::vector<ListColumn> entryColumns() {
    const CellFormat date = CellFormat::date().locked();
    return {{toQt("Art"), 120, CellFormat::text(0).locked(), false, {}},
            {toQt("von"), 70, date, false, {}},
            {toQt("bis"), 70, date, false, {}}};
}

QToolButton* imageButton(const char* caption, const char* image, QWidget* parent) {
    auto* button = new QToolButton(parent);
    button->setIcon(icon(QString::fromLatin1(image)));
    button->setIconSize(QSize(16, 16));
    button->setAutoRaise(true);
    if (*caption) {
        button->setText(toQt(caption));
        button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    }
    return button;
}

QHBoxLayout* buttonRow(std::initializer_list<QToolButton*> buttons) {
    auto* row = new QHBoxLayout;
    row->setSpacing(2);
    for (QToolButton* b : buttons)
        row->addWidget(b);
    row->addStretch(1);
    return row;
}

}  // namespace

TFormMitarbeiter::TFormMitarbeiter(bool neu, DataSet& plan, const AppData& appData, AlertSink& alerts,
                                   Openers openers, QWidget* parent)
    : QDialog(parent),
      lNeu(neu),
      plan_(plan),
      appData_(appData),
      alerts_(alerts),
      openEntryDialog_(std::move(openers.openEntryDialog)),
      printSheet_(std::move(openers.printSheet)) {
    CreateForm();
    FormInitialize();
}

TFormMitarbeiter::~TFormMitarbeiter() {
    oBrwUrlaub->cancelEdit();  // before the lists that the grids show go
}

TFormMitarbeiter::Controls TFormMitarbeiter::controls() const {
    return {oEditVorname, oEditName,  oEditPersonalNr, oCbxAbteilung, oCbxBundesland, oCbxTage,
            oCbxInaktiv,  oBrwUrlaub, oBrwDaten,       oBtnTake,      oBtnBmp2,       oBtnDrucken,
            oBtnBmp3,     oBtnBmp4,   oBtnBmp5,        oBtnBmp6,      oBtnBmp7,       oBtnBmp8};
}

void TFormMitarbeiter::CreateForm() {
    QFont small = font();
    small.setPointSize(8);
    setFont(small);
    setWindowTitle(toQt("Mitarbeiter bearbeiten"));
    setSizeGripEnabled(true);

    // Created in the order of the focus chain: the fields first, the buttons last.
    auto* grid = new QGridLayout(this);
    grid->addWidget(createGeneral(), 0, 0, 1, 2);
    grid->addWidget(createEntitlements(), 1, 0);
    grid->addWidget(createEntries(), 1, 1, 1, 2);
    oBtnTake = new QPushButton(toQt("\xDC"
                                    "bernehmen"),
                               this);
    oBtnBmp2 = new QPushButton(toQt("Abbrechen"), this);
    oBtnDrucken = new QPushButton(toQt("Drucken"), this);
    auto* buttons = new QVBoxLayout;
    for (QPushButton* b : {oBtnTake, oBtnBmp2, oBtnDrucken}) {
        b->setAutoDefault(false);  // no default button: Enter moves the focus
        b->setDefault(false);
        b->setMinimumWidth(90);
        buttons->addWidget(b);
    }
    buttons->addStretch(1);
    connect(oBtnTake, &QPushButton::clicked, this, &TFormMitarbeiter::BtnTakeClick);
    connect(oBtnBmp2, &QPushButton::clicked, this, [this] { done(2); });
    connect(oBtnDrucken, &QPushButton::clicked, this, &TFormMitarbeiter::BtnDruckenClick);
    grid->addLayout(buttons, 0, 2);
    grid->setColumnStretch(1, 1);
    grid->setRowStretch(1, 1);

    // The layout sets the minimum size; without it the window grows on showing and sits off centre.
    grid->activate();
    resize(QSize(623, 559).expandedTo(minimumSize()));
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

QGroupBox* TFormMitarbeiter::createGeneral() {
    auto* box = new QGroupBox(toQt("Allgemein"), this);
    auto* grid = new QGridLayout(box);
    const auto label = [box](const char* text) {
        auto* l = new QLabel(toQt(text), box);
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        return l;
    };
    oEditVorname = boundEdit("VORNAME", 50);
    oEditName = boundEdit("NACHNAME", 50);
    oEditPersonalNr = boundEdit("PERSONALNR", 20);
    for (QLineEdit* edit : {oEditVorname, oEditName})  // room for a whole name
        edit->setMinimumWidth(
            edit->fontMetrics().horizontalAdvance(QString(edit->maxLength(), QLatin1Char('n'))) + 8);
    const std::pair<const char*, QLineEdit*> edits[] = {
        {"Vorname:", oEditVorname}, {"Name:", oEditName}, {"Personalnr.:", oEditPersonalNr}};
    int row = 0;
    for (const auto& [caption, edit] : edits) {
        QLabel* l = label(caption);
        l->setBuddy(edit);
        grid->addWidget(l, row, 0);
        grid->addWidget(edit, row++, 1);
    }
    oCbxAbteilung = boundList("ABTEILUNG");
    oCbxBundesland = boundList("BUNDESLAND");
    const std::pair<const char*, QComboBox*> lists[] = {{"Abteilung:", oCbxAbteilung},
                                                        {"Bundesland:", oCbxBundesland}};
    row = 0;
    for (const auto& [caption, list] : lists) {
        QLabel* l = label(caption);
        l->setBuddy(list);  // else a screen reader names the list by its group box
        grid->addWidget(l, row, 2);
        grid->addWidget(list, row++, 3);
    }
    grid->addWidget(label("Arbeitstage:"), 2, 2);
    auto* days = new QHBoxLayout;
    for (std::size_t i = 0; i < oCbxTage.size(); ++i) {
        oCbxTage[i] = boundCheck(toQt(kDayCaptions[i]), kDayFields[i]);
        days->addWidget(oCbxTage[i]);
    }
    days->addStretch(1);
    grid->addLayout(days, 2, 3);
    oCbxInaktiv = boundCheck(toQt("inaktiv (Der Mitarbeiter wird in der \xDC"
                                  "bersicht nicht angezeigt)"),
                             "INAKTIV");
    grid->addWidget(oCbxInaktiv, 3, 0, 1, 4);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);
    return box;
}

QGroupBox* TFormMitarbeiter::createEntitlements() {
    auto* box = new QGroupBox(toQt("Urlaubsverwaltung"), this);
    oBtnBmp6 = imageButton("Neu", "RecordAppend", box);
    oBtnBmp7 = imageButton("", "RecordDelete", box);
    oBtnBmp7->setToolTip(toQt("L\xF6schen"));
    oBtnBmp8 = imageButton("Bearbeiten", "properties", box);
    // Both lists have their "Löschen" and "Bearbeiten": the name says which list they act on.
    oBtnBmp7->setAccessibleName(toQt("Urlaubsanspruch l\xF6schen"));
    oBtnBmp8->setAccessibleName(toQt("Urlaubsanspruch bearbeiten"));
    connect(oBtnBmp6, &QToolButton::clicked, this, [this] { EditDaten(1, 1); });
    connect(oBtnBmp7, &QToolButton::clicked, this, [this] { EditDaten(1, 2); });
    connect(oBtnBmp8, &QToolButton::clicked, this, [this] { EditDaten(1, 3); });
    oBrwUrlaub = new ListGrid(entitlementColumns(), box);
    oBrwUrlaub->setAccessibleName(toQt("Urlaubsverwaltung"));
    auto* column = new QVBoxLayout(box);
    column->addLayout(buttonRow({oBtnBmp6, oBtnBmp7, oBtnBmp8}));
    column->addWidget(oBrwUrlaub, 1);
    box->setFixedWidth(std::max(box->sizeHint().width(), 68 + 70 + 40));
    return box;
}

QGroupBox* TFormMitarbeiter::createEntries() {
    auto* box = new QGroupBox(toQt("Daten"), this);
    oBtnBmp3 = imageButton("Neu hinzuf\xFCgen", "RecordAppend", box);
    oBtnBmp4 = imageButton("L\xF6schen", "RecordDelete", box);
    oBtnBmp5 = imageButton("Bearbeiten", "properties", box);
    oBtnBmp4->setAccessibleName(toQt("Eintrag l\xF6schen"));
    oBtnBmp5->setAccessibleName(toQt("Eintrag bearbeiten"));
    connect(oBtnBmp3, &QToolButton::clicked, this, [this] {
        if (openEntryDialog_)
            openEntryDialog_(*this, false);
    });
    connect(oBtnBmp4, &QToolButton::clicked, this, [this] { EditDaten(2, 2); });
    connect(oBtnBmp5, &QToolButton::clicked, this, &TFormMitarbeiter::EditEintraege);
    oBrwDaten = new ListGrid(entryColumns(), box);
    oBrwDaten->setAccessibleName(toQt("Daten"));
    connect(oBrwDaten, &QAbstractItemView::doubleClicked, this, &TFormMitarbeiter::EditEintraege);
    auto* column = new QVBoxLayout(box);
    column->addLayout(buttonRow({oBtnBmp3, oBtnBmp4, oBtnBmp5}));
    column->addWidget(oBrwDaten, 1);
    return box;
}

// The bound controls: each shows its field of the data set's current (pending) record and
// writes what the user changes into the pending record at once.
QLineEdit* TFormMitarbeiter::boundEdit(const char* field, int width) {
    auto* edit = new QLineEdit(this);
    edit->setMaxLength(width);
    edit->setValidator(new Win1252Validator(edit));
    edit->setMinimumWidth(140);
    connect(edit, &QLineEdit::textEdited, this,
            [this, field](const QString& text) { plan_.setString(field, fromQt(text)); });
    showBound_.push_back([this, edit, field] {
        edit->setText(fieldText(plan_.getString(field)));
        edit->setReadOnly(!plan_.pending());
    });
    return edit;
}

QComboBox* TFormMitarbeiter::boundList(const char* field) {
    auto* list = new QComboBox(this);
    list->setEditable(false);
    list->setMinimumWidth(150);
    // Only the user's pick writes; filling the list or setting it does not.
    connect(list, &QComboBox::activated, this,
            [this, list, field](int index) { plan_.setString(field, fromQt(list->itemText(index))); });
    showBound_.push_back([this, list, field] {
        std::vector<std::string> items;
        for (int i = 0; i < list->count(); ++i)
            items.push_back(fromQt(list->itemText(i)));
        list->setCurrentIndex(listEntryFor(items, plan_.getString(field)));
    });
    return list;
}

QCheckBox* TFormMitarbeiter::boundCheck(const QString& caption, const char* field) {
    auto* box = new QCheckBox(caption, this);
    // However the box changes (a click, a key, a screen reader's toggle), the record follows.
    connect(box, &QCheckBox::toggled, this, [this, field](bool checked) { plan_.setBool(field, checked); });
    showBound_.push_back([this, box, field] {
        const QSignalBlocker quiet(box);
        box->setChecked(plan_.getBool(field));
    });
    return box;
}

void TFormMitarbeiter::FirstCreate() {
    for (const auto& show : showBound_)
        show();
}

void TFormMitarbeiter::FormInitialize() {
    if (lNeu)
        setWindowTitle(toQt("Neuen Mitarbeiter anlegen"));
    for (const std::string& name : appData_.aAbteilungen)
        oCbxAbteilung->addItem(toQt(name));
    for (std::string_view state : AppData::aBundeslaender)
        oCbxBundesland->addItem(toQt(state));
    oBrwUrlaub->setColumnDefault(0, double(Date::today().year()));
    if (!lNeu) {
        recordBase_ = recordValues(plan_);
        takeRecordRead();
        base_ = readMemoBase(plan_.getString("URLAUB"), plan_.getString("DATEN"));
    }
    aUrlaub_ = base_.aUrlaub;
    aDaten_ = base_.aDaten;
    showEntitlements();
    showEntries();
    FirstCreate();
}

// The stored record the pending edit began on, to know it again after a conflict.
void TFormMitarbeiter::takeRecordRead() {
    signature_ = recordSignature(plan_.table());
    who_ = identityOfRecord(plan_.table());
    openCount_ = plan_.openCount();
}

void TFormMitarbeiter::showEntitlements() {
    oBrwUrlaub->setList(std::make_unique<VectorList<Entitlement>>(
        aUrlaub_, std::vector{field(&Entitlement::year), field(&Entitlement::days)}));
}

void TFormMitarbeiter::showEntries() {
    oBrwDaten->setList(std::make_unique<VectorList<Entry>>(
        aDaten_, std::vector{field(&Entry::type), field(&Entry::from), field(&Entry::to)}));
}

void TFormMitarbeiter::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (shown_)
        return;
    shown_ = true;
    FirstCreate();  // the caller has opened the pending record by now
}

int TFormMitarbeiter::nArrayAt() const { return oBrwDaten->nArrayAt(); }

void TFormMitarbeiter::SetArray(std::vector<Entry> list) {
    aDaten_ = std::move(list);
    showEntries();
}

void TFormMitarbeiter::EditDaten(int grid, int action) {
    ListGrid* target = grid == 1 ? oBrwUrlaub : oBrwDaten;
    switch (action) {
    case 1: target->appendRow(); break;
    case 2:
        if (target->nArrayAt() == 0)
            return;
        target->commitEdit();
        if (askYesNo(toQt("Soll der Datensatz wirklich gel\xF6scht werden?")))
            target->removeSelected();
        break;
    case 3: target->editRow(); break;
    default: break;
    }
}

void TFormMitarbeiter::EditEintraege() {
    if (aDaten_.empty() || !openEntryDialog_)
        return;
    openEntryDialog_(*this, true);
}

void TFormMitarbeiter::BtnTakeClick() {
    oBrwUrlaub->commitEdit();
    const MemoWrite write = memosToWrite(base_, aUrlaub_, aDaten_);
    if (write.urlaub)
        plan_.setString("URLAUB", *write.urlaub);
    if (write.daten)
        plan_.setString("DATEN", *write.daten);
    const std::vector<Value> mine = recordValues(plan_);
    // Nothing is merged onto a record that is not the employee's (refusals have alerted).
    EmployeeRecord found;
    const MergedPost result = lNeu ? postMerged(plan_, recordBase_, alerts_, kIdentityFields)
                                   : postMerged(plan_, recordBase_, alerts_,
                                                [&](DataSet& set) { return stillTheEmployee(set, found); });
    if (result == MergedPost::Stored || result == MergedPost::Deleted) {
        done(1);
        return;
    }
    if (result == MergedPost::Elsewhere && !showEmployeeAgain(found)) {
        done(1);  // the caller rebuilds: the employee is gone or cannot be told apart
        return;
    }
    const Rebased rebased = rebaseEdit(plan_, recordBase_, mine);
    if (result == MergedPost::Failed && rebased.clashed)
        alerts_.alert(DataSet::kConflictText);
    takeStoredBase(rebased.stored);
}

// After a conflict, with the data set on the record as stored now: whether it is still the
// employee's. In the files the edit began in, records keep their numbers, and one that nobody
// else can be is the employee's, renamed meanwhile; files put in place since may hold the
// employee in another record (`found`), or in none that can be told.
bool TFormMitarbeiter::stillTheEmployee(DataSet& set, EmployeeRecord& found) {
    const long recno = set.recno();
    found = locateEmployee(set.table(), recno, signature_, who_);
    const bool renamed = found.found == EmployeeRecord::Found::Other && set.openCount() == openCount_;
    return set.goTo(recno) && (renamed || (found.here() && found.recno == recno));
}

// After an outside pack put the employee into another record: the conflict told, and the data
// set on that record, when there is one record that is the employee's.
bool TFormMitarbeiter::showEmployeeAgain(const EmployeeRecord& found) {
    const bool deleted = found.found == EmployeeRecord::Found::Deleted;
    alerts_.alert(deleted ? kDeletedText : DataSet::kConflictText);
    return found.here() && plan_.goTo(found.recno);
}

// After a take-over that stored nothing: the record as stored now is the new base; a list
// that another user changed meanwhile shows their version, the user's own list stays otherwise.
void TFormMitarbeiter::takeStoredBase(const std::vector<Value>& stored) {
    if (!lNeu) {
        const auto memo = [&](const char* name) {
            const int pos = plan_.table().fieldIndex(name);
            const auto* text = pos >= 0 && std::size_t(pos) < stored.size()
                                   ? std::get_if<std::string>(&stored[std::size_t(pos)])
                                   : nullptr;
            return text ? *text : std::string();
        };
        MemoBase now = readMemoBase(memo("URLAUB"), memo("DATEN"));
        if (now.urlaub != base_.urlaub)
            aUrlaub_ = now.aUrlaub;
        if (now.daten != base_.daten)
            aDaten_ = now.aDaten;
        base_ = std::move(now);
        recordBase_ = stored;
        takeRecordRead();
    }
    showEntitlements();
    showEntries();
    FirstCreate();
}

EmployeeSheet TFormMitarbeiter::currentSheet() const {
    GridRow row;
    row.nachname = TRM(fromQt(oEditName->text()));
    row.vorname = TRM(fromQt(oEditVorname->text()));
    row.personalnr = TRM(fromQt(oEditPersonalNr->text()));
    row.inaktiv = oCbxInaktiv->isChecked();
    EmployeeSheet sheet{displayName(row),
                        TRM(fromQt(oCbxAbteilung->currentText())),
                        TRM(fromQt(oCbxBundesland->currentText())),
                        {},
                        aUrlaub_,
                        aDaten_};
    for (std::size_t i = 0; i < oCbxTage.size(); ++i)
        sheet.works[i] = oCbxTage[i]->isChecked();
    return sheet;
}

void TFormMitarbeiter::BtnDruckenClick() {
    oBrwUrlaub->commitEdit();
    if (printSheet_)
        printSheet_(currentSheet());
}

// No cancel button: Esc does not close the dialog.
void TFormMitarbeiter::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

int showEmployeeDialog(DataSet& plan, const AppData& appData, bool lNeu, AlertSink& alerts, QWidget* parent,
                       TFormMitarbeiter::Openers openers) {
    TFormMitarbeiter dialog(lNeu, plan, appData, alerts, std::move(openers), parent);
    const int result = dialog.exec();
    plan.cancel();  // stored on "Übernehmen"; dropped on any other way out
    return result;
}

}  // namespace planorix
