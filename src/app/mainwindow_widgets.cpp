// TForm1: building the window's widgets: menus, toolbar, the options popup, the grid area
// with its search and step bar, the legend and the status bar, and the grid area's layout.
#include "app/mainwindow.h"

#include <QAction>
#include <QComboBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QStatusBar>
#include <QTableView>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

#include "calendar/calendargrid.h"
#include "gui/colors.h"
#include "gui/enterfilter.h"
#include "gui/qtext.h"
#include "gui/screenplace.h"
#include "gui/widgets/headerbar.h"
#include "gui/widgets/icons.h"
#include "gui/widgets/shiftpanel.h"
#include "gui/widgets/style.h"

namespace planorix {

namespace {

// Colours as the long values that toQColor takes.
constexpr long kWindowColour = 15785687;
constexpr long kWhite = 16777215;
// The search bar's least width and its fixed height, in pixels.
constexpr int kPanel1Width = 384;
constexpr int kPanel1Height = 35;
// The day header's height and the legend's two column widths, in pixels.
constexpr int kHeaderHeight = 32;
constexpr int kLegendTypeWidth = 24;
constexpr int kLegendTextWidth = 114;
constexpr int kStatusPanelWidth = 300;

// Captions are written as byte strings and converted to QString by toQt.
QString q(const char* win1252) { return toQt(win1252); }

// A menu's items as object name and caption; {} is a separator.
struct Item {
    // With no caption the item is a separator, and its name is not used.
    const char* name = nullptr;
    const char* caption = nullptr;
};

void addItem(QMenu* menu, const Item& item) {
    // The object name set here is the one later passed to action() when connecting the item.
    if (item.caption)
        menu->addAction(q(item.caption))->setObjectName(QLatin1String(item.name));
    else
        menu->addSeparator();
}

void addItems(QMenu* menu, std::initializer_list<Item> items) {
    for (const Item& item : items)
        addItem(menu, item);
}

// The entry and employee commands, in "Bearbeiten" and in the grid's popup alike, each under a
// name of its own in both; {} is a separator.
struct SharedItem {
    // The item's name in the Edit menu, its name in the popup, and the caption both share.
    const char* menu = nullptr;
    const char* popup = nullptr;
    const char* caption = nullptr;
};
namespace A = ActionName;
// Eight commands and two separators; the Edit menu and the grid's popup get the same captions but
// separate actions.
constexpr SharedItem kSharedItems[] = {
    {A::NeuerEintrag, A::PopupNeuerEintrag, "Neuen Eintrag anlegen"},
    {A::EintragBearbeiten, A::PopupEintragBearbeiten, "Eintrag bearbeiten"},
    {A::EintragLoeschen, A::PopupEintragLoeschen, "Eintrag l\xF6schen"},
    {},
    {A::EintragKopieren, A::PopupEintragKopieren, "Eintrag kopieren"},
    {A::EintragEinfuegen, A::PopupEintragEinfuegen, "Eintrag einf\xFCgen"},
    {},
    {A::NeuerMitarbeiter, A::PopupNeuerMitarbeiter, "Neuen Mitarbeiter anlegen"},
    {A::MitarbeiterBearbeiten, A::PopupMitarbeiterBearbeiten, "Mitarbeiter bearbeiten"},
    {A::MitarbeiterLoeschen, A::PopupMitarbeiterLoeschen, "Mitarbeiter l\xF6schen"},
};

// popup picks each item's popup name, otherwise its menu name.
void addSharedItems(QMenu* menu, bool popup) {
    for (const SharedItem& item : kSharedItems)
        addItem(menu, {popup ? item.popup : item.menu, item.caption});
}

}  // namespace

// The box's own range reaches nine digits, which also sets the size hint used as its fixed width;
// stepping stays within kMinStep..kMaxStep.
StepCountBox::StepCountBox(QWidget* parent) : QSpinBox(parent) {
    setRange(0, 999999999);
    setAlignment(Qt::AlignRight);
    setValue(1);
}

// Arrows and keys clamp to kMinStep..kMaxStep instead of the box's range, so at kMaxStep a step up
// leaves the value where it is.
void StepCountBox::stepBy(int steps) { setValue(std::clamp(value() + steps, kMinStep, kMaxStep)); }

QAbstractSpinBox::StepEnabled StepCountBox::stepEnabled() const {
    // Each arrow is enabled only while its direction has room inside kMinStep..kMaxStep.
    StepEnabled enabled = StepNone;
    if (value() < kMaxStep)
        enabled |= StepUpEnabled;
    if (value() > kMinStep)
        enabled |= StepDownEnabled;
    return enabled;
}

// Order matters: wireEvaluation looks up actions made by createMenus and createToolBar, and
// createGridArea gives the split button the popup that createOptions builds.
void TForm1::CreateForm() {
    QPalette pal = palette();
    // The window fills its own background in the window colour.
    pal.setColor(QPalette::Window, toQColor(kWindowColour));
    setPalette(pal);
    setAutoFillBackground(true);
    QFont small = font();  // the window's font is size 8
    small.setPointSize(8);
    setFont(small);
    createMenus();
    createToolBar();
    wireEvaluation();
    createOptions();

    // One row: the grid's place takes all spare width (stretch 1), and the legend panel sits to
    // its right.
    auto* central = new QWidget(this);
    auto* row = new QHBoxLayout(central);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    gridPlace_ = new QWidget(central);
    auto* placeLayout = new QVBoxLayout(gridPlace_);
    placeLayout->setContentsMargins(0, 0, 0, 0);
    createGridArea(gridPlace_);
    placeLayout->addWidget(oBevelBrowse);
    row->addWidget(gridPlace_, 1);
    createLegend();
    row->addWidget(oShiftPanelLegende);
    setCentralWidget(central);
    createStatusBar();

    // The first build divides the width the window has when shown, which under a window
    // manager comes before the maximised size: start at the screen's size, not the design size.
    // A restore from maximised is fitted into the screen by resizeEvent.
    resize(960, 664);
    // Without a primary screen the window keeps the 960 by 664 size.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        resize(screen->availableGeometry().size());
    fitIntoScreen(*this);
    setWindowState(Qt::WindowMaximized);
}

void TForm1::createMenus() {
    oMenuDatei = menuBar()->addMenu(q("Datei"));
    addItems(oMenuDatei, {{A::DateiNeu, "Neu"},
                          {A::DateiOeffnen,
                           "\xD6"
                           "ffnen"},
                          {A::DateiSpeichernUnter, "Speichern unter"},
                          {},
                          {A::DateiAuswerten, "Auswerten"},
                          {},
                          {A::DateiSichern, "Daten sichern"},
                          {A::DateiReorganisieren, "Reorganisieren"},
                          {},
                          {A::DateiBeenden, "Beenden"}});
    connect(action(ActionName::DateiNeu), &QAction::triggered, this, &TForm1::DateiNeu);
    connect(action(ActionName::DateiOeffnen), &QAction::triggered, this, &TForm1::DateiOeffnen);
    connect(action(ActionName::DateiSpeichernUnter), &QAction::triggered, this, &TForm1::DateiSpeichernUnter);
    connect(action(ActionName::DateiSichern), &QAction::triggered, this, &TForm1::startBackup);
    // A lambda passes true, whatever the action's checked flag.
    connect(action(ActionName::DateiReorganisieren), &QAction::triggered, this,
            [this] { Reorganisation(true); });
    // Beenden closes the window the same way as the toolbar's button.
    connect(action(ActionName::DateiBeenden), &QAction::triggered, this, &QWidget::close);
    // Each menu calls its update slot just before it opens.
    connect(oMenuDatei, &QMenu::aboutToShow, this, &TForm1::updateFileMenu);

    oMenuBearbeiten = menuBar()->addMenu(q("Bearbeiten"));
    addSharedItems(oMenuBearbeiten, false);
    addItems(oMenuBearbeiten, {{}, {A::Einstellen, "Einstellen"}});
    connect(action(ActionName::Einstellen), &QAction::triggered, this, &TForm1::Einstellen);
    connect(oMenuBearbeiten, &QMenu::aboutToShow, this, &TForm1::updateEditMenu);

    oMenuHilfe = menuBar()->addMenu(q("Hilfe"));
    addItems(oMenuHilfe, {{A::Fehlerprotokoll, "letztes Fehlerprotokol"},
                          {},
                          {A::Ueber,
                           "\xDC"
                           "ber"}});
    connect(action(ActionName::Fehlerprotokoll), &QAction::triggered, this, &TForm1::openErrorLog);
    connect(action(ActionName::Ueber), &QAction::triggered, this, &TForm1::Ueber);

    // The grid's popup gets the same commands under its own popup names.
    oPopupEintrag = new QMenu(this);
    addSharedItems(oPopupEintrag, true);
}

void TForm1::createToolBar() {
    oToolBar1 = addToolBar(q("Symbolleiste"));
    oToolBar1->setMovable(false);
    oToolBar1->setFloatable(false);
    oToolBar1->setIconSize(QSize(32, 32));
    oToolBar1->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    // A fixed height of 42 for 32-pixel icons shown beside their text.
    oToolBar1->setFixedHeight(42);
    // A null caption makes a separator; separators still get a name, so they can be found like
    // buttons.
    const struct {
        const char* name;
        const char* caption;  // none for a separator
        const char* image;
    } buttons[] = {{A::ToolNeueDatei, "Neue Datei", "32PageAdd"},
                   {A::ToolDateiOeffnen,
                    "Datei \xF6"
                    "ffnen",
                    "32PageFind"},
                   {"toolTrennerDatei", nullptr, nullptr},
                   {A::ToolHinzufuegen, "Hinzuf\xFCgen", "UserAdd"},
                   {A::ToolLoeschen, "L\xF6schen", "UserDelete"},
                   {A::ToolBearbeiten, "Bearbeiten", "UserEdit"},
                   {A::ToolTrennerMitarbeiter, nullptr, nullptr},
                   {A::ToolAuswerten, "Auswerten", "32Print"},
                   {A::ToolEinstellen, "Einstellen", "Settings"},
                   {"toolTrennerBeenden", nullptr, nullptr},
                   {A::ToolBeenden, "Beenden", "32Exit"}};
    for (const auto& b : buttons) {
        // addSeparator returns an action too, so every entry, button or separator, gets its object
        // name.
        QAction* item = b.caption ? oToolBar1->addAction(icon(QString::fromLatin1(b.image)), q(b.caption))
                                  : oToolBar1->addSeparator();
        item->setObjectName(QLatin1String(b.name));
    }
    // Auswerten is connected by wireEvaluation, which CreateForm calls after this.
    connect(action(ActionName::ToolEinstellen), &QAction::triggered, this, &TForm1::Einstellen);
    connect(action(ActionName::ToolBeenden), &QAction::triggered, this, &QWidget::close);
    connect(action(ActionName::ToolNeueDatei), &QAction::triggered, this, &TForm1::DateiNeu);
    connect(action(ActionName::ToolDateiOeffnen), &QAction::triggered, this, &TForm1::DateiOeffnen);
}

void TForm1::createOptions() {
    oPopupOptionen = new QMenu(this);
    addItems(oPopupOptionen,
             {{A::OptionSortiert1, "Sortiert nach Mitarbeiter"},
              {A::OptionSortiert2, "Sortiert nach Abteilung"},
              {},
              {A::OptionNurWennEintrag, "Mitarbeiter nur anzeigen, wenn ein Eintrag vorhanden ist"},
              {A::OptionInaktiv, "Inaktive Mitarbeiter anzeigen"},
              {A::OptionLegende, "Legende einblenden"},
              {},
              {A::OptionSwitchColName1, "Bezeichnung 'Projekt' statt 'Mitarbeiter'"},
              {A::OptionSwitchColName2, "Bezeichnung 'Mitarbeiter' statt 'Abteilung'"}});
    // Every item but the separators shows a check mark.
    for (QAction* item : oPopupOptionen->actions()) {
        if (!item->isSeparator())
            item->setCheckable(true);
    }
    // Runs after the items are made checkable, so the marks of the current view can be set.
    showView();
    // Each handler changes the view, which then sets the marks (showView): the click's own
    // toggle of a mark does not count.
    const auto bind = [this](const char* name, void (TForm1::*handler)()) {
        connect(action(name), &QAction::triggered, this, [this, handler] { (this->*handler)(); });
    };
    bind(A::OptionSortiert1, &TForm1::PopupSortItem1Click);
    bind(A::OptionSortiert2, &TForm1::PopupSortItem2Click);
    bind(A::OptionNurWennEintrag, &TForm1::NurWennEintrag);
    bind(A::OptionInaktiv, &TForm1::ShowInaktiv);
    bind(A::OptionLegende, &TForm1::ShowLegende);
    bind(A::OptionSwitchColName1, &TForm1::SwitchColName1);
    bind(A::OptionSwitchColName2, &TForm1::SwitchColName2);
}

void TForm1::createGridArea(QWidget* parent) {
    oBevelBrowse = new QWidget(parent);
    oBevelBrowse->hide();  // no plan until the window has been shown
    oBevelBrowse->installEventFilter(this);  // lays out its children on resize

    oPanel1 = new QWidget(oBevelBrowse);
    oPanel1->setFixedHeight(kPanel1Height);
    auto* bar = new QHBoxLayout(oPanel1);
    bar->setContentsMargins(2, 3, 2, 3);
    bar->setSpacing(1);
    auto* searchLabel = new QLabel(q("Suche:"), oPanel1);
    bar->addWidget(searchLabel);
    oEditSuchen = new QLineEdit(oPanel1);
    searchLabel->setBuddy(oEditSuchen);
    oEditSuchen->setFixedWidth(90);
    keepOwnEnter(oEditSuchen);  // Enter searches, it does not move on
    // Its events, like those of the grid area and of the grid's viewport, go to
    // TForm1::eventFilter.
    oEditSuchen->installEventFilter(this);
    // A trailing button inside the field empties it.
    QAction* clear = oEditSuchen->addAction(icon(QStringLiteral("checkno3")), QLineEdit::TrailingPosition);
    clear->setText(q("Suchtext l\xF6schen"));  // the icon's name for screen readers, and its tip
    connect(clear, &QAction::triggered, oEditSuchen, &QLineEdit::clear);
    bar->addWidget(oEditSuchen);
    oSplitButton1 = new QToolButton(oPanel1);
    oSplitButton1->setText(q("Optionen"));
    oSplitButton1->setAutoRaise(true);
    oSplitButton1->setPopupMode(QToolButton::MenuButtonPopup);
    oSplitButton1->setMenu(oPopupOptionen);
    // A click on the button's main part opens the menu too, so both halves show the options.
    connect(oSplitButton1, &QToolButton::clicked, oSplitButton1, &QToolButton::showMenu);
    bar->addWidget(oSplitButton1);
    oCbxVorZurueck = new QComboBox(oPanel1);
    // The unit the arrows step the calendar by; the count is in the box beside it.
    oCbxVorZurueck->addItems({q("Woche(n):"), q("Monat(e):"), q("Jahre(e):")});
    oCbxVorZurueck->setSizeAdjustPolicy(QComboBox::AdjustToContents);  // the whole "Monat(e):"
    oCbxVorZurueck->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    bar->addWidget(oCbxVorZurueck);
    oEditVorZurueck = new StepCountBox(oPanel1);
    oEditVorZurueck->setAccessibleName(q("Anzahl zum Bl\xE4ttern"));  // the list beside it says of what
    oEditVorZurueck->setFixedWidth(oEditVorZurueck->sizeHint().width());  // its widest value
    bar->addWidget(oEditVorZurueck);
    // Both arrows are flat 24 by 29 pixel buttons with 20-pixel icons.
    const auto arrow = [this](const char* image) {
        auto* button = new QToolButton(oPanel1);
        button->setIcon(icon(QString::fromLatin1(image)));
        button->setIconSize(QSize(20, 20));
        button->setAutoRaise(true);
        button->setFixedSize(24, 29);
        return button;
    };
    oBtnMonatZurueck = arrow("32Previous");
    oBtnMonatVor = arrow("32Next");
    oBtnMonatZurueck->setAccessibleName(
        q("Zur\xFC"
          "ckbl\xE4ttern"));
    oBtnMonatVor->setAccessibleName(q("Vorbl\xE4ttern"));
    bar->addWidget(oBtnMonatZurueck);
    bar->addWidget(oBtnMonatVor);
    connect(oBtnMonatZurueck, &QToolButton::clicked, this, &TForm1::KalenderZurueck);
    connect(oBtnMonatVor, &QToolButton::clicked, this, &TForm1::KalenderVor);
    // 384 pixels, or what the controls need in the desktop's font.
    oPanel1->setFixedWidth(std::max(kPanel1Width, bar->sizeHint().width()));

    // Two header bars above the day columns, the year on top and the week below; being disabled,
    // they take no input.
    oHeaderJahr = new HeaderBar(oBevelBrowse);
    oHeaderKW = new HeaderBar(oBevelBrowse);
    for (HeaderBar* header : {oHeaderJahr, oHeaderKW}) {
        applyTitleStyle(*header);
        header->setEnabled(false);
    }

    oBrwDaten = new FixedColumnsView(oBevelBrowse);
    oBrwDaten->setAccessibleName(q("Kalender"));
    gridModel_ = new CalendarGridModel(this);
    // evaluationSource reads these two titles back for the reports.
    gridModel_->setTitle(1, "Mitarbeiter");
    gridModel_->setTitle(2, "Abteilung");
    oBrwDaten->setModel(gridModel_);
    gridModel_->setRows(&aJobDaten);
    // Shading gets the holiday test, a callback that fetches the colours at each use, and a
    // pointer to the company holidays, so later changes to these are seen.
    gridModel_->setShading({holidayTest_, [this] { return shadingColours(); }, &appData_.aBetriebsurlaub});
    // The paint hook applies only to columns above kNameColumns; the spans come from the model for
    // each cell.
    gridDelegate_ = new PaintHookDelegate([](int column) { return column > kNameColumns; }, this);
    gridDelegate_->setPaintSpans([this](int row, int column) { return gridModel_->entrySpan(row, column); });
    oBrwDaten->setItemDelegate(gridDelegate_);
    // One cell at a time, no editing in place, scrolling by whole rows.
    oBrwDaten->setSelectionMode(QAbstractItemView::SingleSelection);
    oBrwDaten->setSelectionBehavior(QAbstractItemView::SelectItems);
    oBrwDaten->setEditTriggers(QAbstractItemView::NoEditTriggers);
    oBrwDaten->setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    // Day headers are fixed: not movable, not clickable, and not highlighted with the selection.
    QHeaderView* top = oBrwDaten->horizontalHeader();
    top->setFixedHeight(kHeaderHeight);
    top->setSectionsMovable(false);
    top->setSectionsClickable(false);
    top->setHighlightSections(false);
    top->setMinimumSectionSize(kDayWidth);
    top->setSectionResizeMode(QHeaderView::Fixed);
    top->setStretchLastSection(false);
    // Name columns are kNameColumnWidth wide each and all others nBrwDayWidth, none narrower than
    // kDayWidth.
    for (int c = 0; c < CalendarGridModel::kColumns; ++c)
        top->resizeSection(c, c < kNameColumns ? kNameColumnWidth : nBrwDayWidth);
    QHeaderView* side = oBrwDaten->verticalHeader();
    // The row header keeps a fixed width, the same constant layoutGridArea counts in to find the
    // first day column.
    side->setFixedWidth(kRowSelectorWidth);
    side->setSectionResizeMode(QHeaderView::Fixed);
    side->setSectionsClickable(false);
    connect(oBrwDaten->selectionModel(), &QItemSelectionModel::currentChanged, this, &TForm1::RefreshAktTag);
    wireEditing();
    wireEmployeeDialog();
    oBrwDaten->viewport()->installEventFilter(this);
}

void TForm1::createLegend() {
    // The legend panel sits beside the grid; its body is a white, frameless table that cannot be
    // selected, focused or scrolled.
    oShiftPanelLegende = new ShiftPanel(q("Legende"), this);
    auto* bevel = new QWidget;
    QPalette white = bevel->palette();
    white.setColor(QPalette::Window, toQColor(kWhite));
    white.setColor(QPalette::Base, toQColor(kWhite));
    bevel->setPalette(white);
    bevel->setAutoFillBackground(true);
    auto* fill = new QVBoxLayout(bevel);
    fill->setContentsMargins(0, 0, 0, 0);
    auto* list = new QTableView(bevel);
    legendModel_ = new LegendModel(this);
    list->setModel(legendModel_);
    // Its delegate hooks the painting of the second column only and draws no selection.
    auto* delegate = new PaintHookDelegate([](int column) { return column == 1; }, list);
    delegate->setShowSelection(false);
    list->setItemDelegate(delegate);
    list->horizontalHeader()->hide();
    list->verticalHeader()->hide();
    list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list->setFrameShape(QFrame::NoFrame);
    list->setShowGrid(false);
    list->setSelectionMode(QAbstractItemView::NoSelection);
    list->setFocusPolicy(Qt::NoFocus);
    list->setAccessibleName(q("Legende"));  // read by screen readers though it takes no focus
    // The type column is 24 pixels wide and the text column 114.
    list->horizontalHeader()->resizeSection(0, kLegendTypeWidth);
    list->horizontalHeader()->resizeSection(1, kLegendTextWidth);
    // The table gets the same white palette, so its base matches the body around it.
    list->setPalette(white);
    fill->addWidget(list);
    oBrwLegende = list;
    oShiftPanelLegende->setBody(bevel);
    // Showing or hiding the legend changes the grid's width, so the calendar is rebuilt whenever a
    // plan is shown.
    connect(oShiftPanelLegende, &ShiftPanel::toggled, this, [this] {
        if (planShown())
            BuildKalender(false);
    });
}

void TForm1::createStatusBar() {
    oStatusPanel1 = new QLabel(this);
    // A fixed 300-pixel panel first, then the day label taking the rest of the bar.
    oStatusPanel1->setFixedWidth(kStatusPanelWidth);
    oLabelAktTag = new QLabel(this);
    applyTitleStyle(*oLabelAktTag);
    statusBar()->addWidget(oStatusPanel1);
    statusBar()->addWidget(oLabelAktTag, 1);
    statusBar()->setFixedHeight(23);
}

// Places the bevel's children on each of its resizes: the search bar top left, the grid from
// kGridTop filling the rest, and the header bars above the day columns.
void TForm1::layoutGridArea() {
    const int w = oBevelBrowse->width();
    const int h = oBevelBrowse->height();
    oPanel1->move(0, 0);
    // std::max keeps the grid's height at zero, not negative, when the area is lower than
    // kGridTop.
    oBrwDaten->setGeometry(0, kGridTop, w, std::max(0, h - kGridTop));
    // The bars start at the first day column, whatever the grid's frame.
    const int firstDayX =
        oBrwDaten->x() + oBrwDaten->frameWidth() + kRowSelectorWidth + kNameColumns * kNameColumnWidth;
    // The bars start at whichever is further right, the first day column or the search bar's right
    // edge, and the negative offset keeps their drawing aligned. For example, firstDayX 300 and a
    // 384-pixel bar give left 384 and offset -84, so the bar draws as if it began at 300.
    const int left = std::max(firstDayX, oPanel1->width());
    for (HeaderBar* header : {oHeaderJahr, oHeaderKW}) {
        header->setOffset(firstDayX - left);
        header->setGeometry(left, header == oHeaderJahr ? 0 : HeaderBar::kHeight, std::max(0, w - left),
                            HeaderBar::kHeight);
    }
    // The week bar is then stretched down to kGridTop, filling the gap between the year bar and
    // the grid.
    oHeaderKW->resize(oHeaderKW->width(), kGridTop - HeaderBar::kHeight);
}

}  // namespace planorix
