/*
 * Checks that every control Tab can reach gives screen readers a non-blank accessible name, across
 * the program's windows and dialogs. unnamed() walks all child widgets of a window, skipping those
 * hidden within it, those outside the tab chain and those that pass their focus on. It collects
 * the ones whose QAccessible name is blank, and checkNamed fails with that list. init builds a
 * temporary program folder with two entry types and the plan "Team" and starts the main window.
 * The tests then check the main window, the dialogs it opens, each setup tab, standalone dialogs,
 * exact names of chosen fields and the legend's tooltip and accessible text.
 */
#include <QAccessible>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableView>
#include <QtTest>
#include <functional>
#include <optional>

#include "app/accessdialog.h"
#include "calendar/entrydialog.h"
#include "dialogs/setupdialog.h"
#include "gui/application.h"
#include "gui/messagebox.h"
#include "gui/paintdelegate.h"
#include "gui/printpreview.h"
#include "gui/qtext.h"
#include "reports/evaluationdialog.h"
#include "support/programfolder.h"
#include "support/whenmodal.h"
#include "support/windowdialogs.h"

using namespace planorix;
using namespace planorix::testing;

namespace {

// Returns an empty string when Qt supplies no accessible interface for the widget, so such a
// widget is reported as unnamed.
QString nameOf(QWidget* w) {
    QAccessibleInterface* a = QAccessible::queryAccessibleInterface(w);
    return a ? a->text(QAccessible::Name) : QString();
}

// A control that hands its focus on (a tab widget to its tab bar, a spin box's edit to the
// spin box) is heard as the control it hands it to.
bool handsItsFocusOn(const QWidget* w) { return w->focusProxy() != nullptr; }

// Every control that Tab reaches and a screen reader names by nothing.
QStringList unnamed(QWidget& window) {
    QStringList found;
    for (QWidget* w : window.findChildren<QWidget*>()) {
        // isVisibleTo(&window) skips controls on hidden tab pages, which is why the setup check
        // makes each page current before checking it.
        if (!w->isVisibleTo(&window) || !(w->focusPolicy() & Qt::TabFocus) || handsItsFocusOn(w))
            continue;
        // A name of only whitespace counts as missing.
        if (nameOf(w).trimmed().isEmpty())
            found << QStringLiteral("%1 \"%2\" in %3")
                         .arg(QString::fromLatin1(w->metaObject()->className()), w->objectName(),
                              QString::fromLatin1(w->parentWidget()->metaObject()->className()));
    }
    return found;
}

void checkNamed(QWidget& window, const QString& name) {
    // Waits until the window is exposed so the visibility tests in unnamed() see it as shown.
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    const QStringList found = unnamed(window);
    QVERIFY2(found.isEmpty(), qPrintable(name + QStringLiteral(": ") + found.join(QStringLiteral(", "))));
}

// Its long text is wider than the legend's narrow column, which the legend test needs in order to
// check that cut names stay whole for tooltips and screen readers.
const EntryType kLongType{"S", "Sonderurlaub (Umzug, Hochzeit)", 0, 16777215, false, 8};

}  // namespace

class AccessibleNamesTest : public QObject {
    Q_OBJECT
    std::optional<ScriptedBoxes> boxes;
    // Created fresh in init for each test and destroyed in cleanup, so every test starts from its
    // own folder, window and box recorder.
    std::optional<ProgramFolder> f;
    std::unique_ptr<TForm1> w;

private slots:
    void init() {
        boxes.emplace();
        f.emplace();
        // Writes the long type after an ordinary one, so the legend holds both a short and a long
        // name.
        writeEntryTypes(f->root + "m1/Eintraege.dbf", {{"U", "Urlaub", 255, 65535, true, 8}, kLongType});
        f->writePlanNamed("Team", {employee("Meier", "Urlaub|01.02.2027|05.02.2027", "2027|30")});
        f->remember("Team", "Dateien/Team.dbf");
        w = f->start();
    }
    // Destroyed in the reverse order of creation: the window first, then the folder it was started
    // from, then the box recorder.
    void cleanup() {
        w.reset();
        f.reset();
        boxes.reset();
    }

    void everyControlOfEveryWindowHasAName() {
        checkNamed(*w, QStringLiteral("Hauptfenster"));
        // Hands each dialog that the main window offers to checkNamed, with its name for the
        // failure message.
        testing::forEachWindowDialog(*w, [](QDialog& d, const QString& name) { checkNamed(d, name); });
        bool seen = false;
        // The check is registered before the action is triggered because the setup dialog runs
        // modally inside trigger(); seen proves the check actually ran.
        whenModal<TFormSetup>(
            [](TFormSetup& d) {
                // Each tab page is made current in turn, because unnamed() skips controls on pages
                // that are not shown.
                for (int page = 0; page < d.oFolder2->count(); ++page) {
                    d.oFolder2->setCurrentIndex(page);
                    checkNamed(d, d.oFolder2->tabText(page));
                }
            },
            &seen);
        w->action(ActionName::Einstellen)->trigger();
        QVERIFY(seen);

        // These windows are built on their own, each with just enough data: a password for the
        // access dialog, and one entry type with lDirectNew for the entry dialog.
        AppData app;
        app.cPasswort = "geheim";
        TFormZugang access(app);
        access.show();
        checkNamed(access, QStringLiteral("Willkommen!"));
        AppData types;
        types.aEintraege2 = {"Urlaub"};
        TFormEintrag::Values values;
        values.lDirectNew = true;
        TFormEintrag entry(types, std::move(values));
        entry.show();
        checkNamed(entry, QStringLiteral("Eintrag"));
        // An empty preview on A4 paper; only the preview's own controls are checked.
        PrintPreviewWindow preview({}, QPageSize(QPageSize::A4), {});
        preview.show();
        checkNamed(preview, QStringLiteral("Vorschau"));
    }

    // The search field is the first control at start; the fields beside the grid and the grid
    // say what they are.
    void mainWindowControlsSayWhatTheyAre() {
        const TForm1::Controls c = w->controls();
        // The names come from the labels beside the fields, including the label's colon.
        QCOMPARE(nameOf(c.oEditSuchen), QStringLiteral("Suche:"));
        QCOMPARE(nameOf(c.oEditVorZurueck), toQt("Anzahl zum Bl\xE4ttern"));
        QCOMPARE(nameOf(c.oBrwDaten), QStringLiteral("Kalender"));
    }

    void evaluationDatesAreNamedByTheirLabels() {
        bool seen = false;
        whenModal<TFormAuswerten>(
            [](TFormAuswerten& d) {
                // Each date picker takes its name from its label, so the second one is named just
                // "bis".
                QCOMPARE(nameOf(d.controls().oDatePickerVon), QStringLiteral("Zeitraum von:"));
                QCOMPARE(nameOf(d.controls().oDatePickerBis), QStringLiteral("bis"));
            },
            &seen);
        w->action(ActionName::DateiAuswerten)->trigger();
        QVERIFY(seen);
    }

    // The legend's narrow column cuts long names: each carries its whole name as a tip and
    // for screen readers.
    void legendNamesAreWholeWithoutTheMouse() {
        QTableView* legend = nullptr;
        // Keeps the last table view found under the legend panel.
        for (QTableView* view : w->controls().oShiftPanelLegende->findChildren<QTableView*>())
            legend = view;
        QVERIFY(legend);
        QCOMPARE(legend->accessibleName(), QStringLiteral("Legende"));
        const QAbstractItemModel* model = legend->model();
        int row = 0;
        // Searches column 1 for the row showing the long type's text; the check below fails if it
        // is not there.
        while (row < model->rowCount() && model->index(row, 1).data().toString() != toQt(kLongType.text))
            ++row;
        QVERIFY(row < model->rowCount());
        const QModelIndex cell = model->index(row, 1);
        // Confirms that the text is wider than column 1 less 5 pixels, so it really is cut on
        // screen and the two checks below matter.
        QVERIFY(legend->fontMetrics().horizontalAdvance(cell.data().toString()) > legend->columnWidth(1) - 5);
        QCOMPARE(cell.data(Qt::ToolTipRole).toString(), toQt(kLongType.text));
        QCOMPARE(cell.data(Qt::AccessibleTextRole).toString(), toQt(kLongType.text));
    }
};

int main(int argc, char** argv) {
    Application app(argc, argv);
    AccessibleNamesTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "accessiblenames_test.moc"
