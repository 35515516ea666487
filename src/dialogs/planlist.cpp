/*
 * Supplies the shared base of the plan dialogs and their single-column list of plan names.
 * PlanDialog sets an 8-point font, sizes the window, centres it on the primary screen and swallows
 * Esc. PlanList keeps the names it was given in names_, index-aligned with the displayed model, so
 * a 1-based row from nArrayAt maps straight back to the stored string.
 */
#include "dialogs/planlist.h"

#include <QGuiApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPushButton>
#include <QScreen>
#include <QStringListModel>

#include "gui/paintdelegate.h"
#include "gui/qtext.h"
#include "gui/tabkeys.h"

namespace planorix {

namespace {
constexpr int kColumnWidth = 294;
}

PlanDialog::PlanDialog(QWidget* parent, int width, int height) : QDialog(parent) {
    QFont small = font();
    small.setPointSize(8);
    setFont(small);
    resize(width, height);
    centreOnScreen();
}

// With no primary screen the window stays where it is. Example: an available area of 1920x1040 at
// the origin has centre (959, 519), and a 400x300 dialog's rect centre is (199, 149), so the
// dialog moves to (760, 370).
void PlanDialog::centreOnScreen() {
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

QPushButton* PlanDialog::plainButton(const char* caption) {
    auto* button = new QPushButton(toQt(caption), this);
    button->setAutoDefault(false);  // no default button: Enter moves the focus on
    return button;
}

void PlanDialog::keyPressEvent(QKeyEvent* event) {
    if (event->key() != Qt::Key_Escape)
        QDialog::keyPressEvent(event);
}

PlanList::PlanList(QWidget* parent) : QTableView(parent) {
    setModel(new QStringListModel(this));
    setItemDelegate(new PaintHookDelegate([](int) { return false; }, this));
    horizontalHeader()->hide();
    verticalHeader()->hide();
    setShowGrid(false);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setAccessibleName(QStringLiteral("Dateien"));
    tabLeavesView(this);
}

void PlanList::setNames(std::vector<std::string> names) {
    names_ = std::move(names);
    QStringList texts;
    for (const std::string& name : names_)
        texts << toQt(name);
    // The model is the QStringListModel created in the constructor, so this cast holds.
    static_cast<QStringListModel*>(model())->setStringList(texts);
    horizontalHeader()->resizeSection(0, kColumnWidth);
    if (!names_.empty())
        setCurrentIndex(model()->index(0, 0));
}

int PlanList::nArrayAt() const {
    if (names_.empty())
        return 0;
    // With names but no valid current index, the first row counts as selected: three names and no
    // current index give 1.
    return currentIndex().isValid() ? currentIndex().row() + 1 : 1;
}

std::optional<std::string> PlanList::selectedName() const {
    const int at = nArrayAt();
    if (at == 0)
        return std::nullopt;
    return names_[std::size_t(at - 1)];
}

}  // namespace planorix
