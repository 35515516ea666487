/*
 * Renders the calendar grid in a FixedColumnsView and compares pixels: a delegate that paints
 * whole runs of entries must give the same image as one that paints cell by cell, a repaint of one
 * cell must match the full paint, the current cell must stand out on every kind of cell, and the
 * whole grid must match a stored image. The Grid fixture builds four rows, wires the shading
 * callbacks and the span callback into the model, sizes the columns and shows the view before any
 * test grabs it.
 */
#include "calendar/calendargrid.h"

#include <QHeaderView>
#include <QtTest>
#include <memory>

#include "plan/calendarview.h"
#include "gui/colors.h"

using namespace planorix;

namespace {

// The checks in spansPaintLikeSingleCells place day d, counted from kFirst at 0, at test column d
// + 3: today, two days after kFirst, at 5, and the holiday eleven days later at 14.
constexpr int kDays = 21;
const Date kFirst(2026, 12, 14);  // a Monday
const Date kToday(2026, 12, 16);
const ShadingColours kShades{0xC0FFC0, 0x8080FF, 0xE0E0E0, 0xC0C0C0, 0xFFC0C0};
const std::vector<Period> kBetriebsurlaub{{Date(2026, 12, 28), Date(2026, 12, 30)}};

// One holiday applies to every state and one only to "BY", so rows in other states differ on that
// second day.
bool holiday(Date day, std::string_view land) {
    return day == Date(2026, 12, 25) || (land == "BY" && day == Date(2027, 1, 1));
}

GridRow row(std::string name, std::string land, std::vector<DayRun> runs, bool inaktiv = false) {
    // Static, so every row shares one CellTypes object. The entry check in
    // spansPaintLikeSingleCells expects 65535, the value that stands in the first type's string.
    static const auto types =
        std::make_shared<const CellTypes>(CellTypes{"U|0|65535|", "K|16777215|255|", "Sem|0|8454143|"});
    GridRow r;
    r.name = std::move(name);
    r.abteilung = "Lager";
    r.bundesland = std::move(land);
    r.dayColumns = kDays;
    r.runs = std::move(runs);
    r.types = types;
    r.inaktiv = inaktiv;
    return r;
}

// Vacation over today, sick days right after it, a seminar over a weekend and one into the
// company holidays, and a run that leaves the shown columns.
std::vector<GridRow> plan() {
    return {
        row("Meier, Anna", "BY", {{1, 4, 1, 0}, {7, 2, 2, 1}, {9, 3, 3, 0}}),
        row("Schulz, Bernd", "HH", {{4, 5, 1, 2}, {13, 3, 2, 2}}, true),
        row("Weber, Carla", "BY", {}),
        row("Yilmaz, Deniz", "NW", {{0, 1, 1, 1}, {16, 5, 2, 0}}),
    };
}

// The grid as the main window sets it up, with a second, per-cell delegate for comparison.
struct Grid {
    // Declared first so that it is destroyed last: the model keeps the address passed to setRows.
    std::vector<GridRow> rows = plan();
    FixedColumnsView view;
    CalendarGridModel model;
    PaintHookDelegate* spans;
    PaintHookDelegate* cells;

    Grid() {
        // The same predicate goes to both delegates, so the only difference between them is span
        // painting.
        const auto centred = [](int column) { return column > kNameColumns; };
        spans = new PaintHookDelegate(centred, &view);
        cells = new PaintHookDelegate(centred, &view);
        model.setFirstDay(kFirst);
        model.setShading({holiday, [] { return kShades; }, &kBetriebsurlaub, [] { return kToday; }});
        // Only `spans` gets a span callback. `cells` keeps painting each cell alone and serves as
        // the reference.
        spans->setPaintSpans([this](int r, int c) { return model.entrySpan(r, c); });
        model.setRows(&rows);
        view.setModel(&model);
        view.horizontalHeader()->setMinimumSectionSize(kDayWidth);
        for (int c = 0; c < CalendarGridModel::kColumns; ++c)
            view.setColumnWidth(c, c < kNameColumns ? 90 : kDayWidth);
        view.setShownColumns(kNameColumns + kDays - 2);  // the last run leaves the area
        view.setSelectionMode(QAbstractItemView::SingleSelection);
        // Room for two 90-pixel name columns, 40 pixels more, and every day column.
        view.resize(2 * 90 + 40 + kDays * kDayWidth, 160);
        view.show();
    }
    QImage render(PaintHookDelegate* delegate) {
        view.setItemDelegate(delegate);
        return view.grab().toImage();
    }
    // Tests count columns from 1, so test column c is model column c - 1. The point is in viewport
    // coordinates.
    QPoint cellCentre(int r, int column) { return view.visualRect(model.index(r, column - 1)).center(); }
};

}  // namespace

class CalendarGridTest : public QObject {
    Q_OBJECT
private slots:
    void spansPaintLikeSingleCells_data() {
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("column");
        QTest::addColumn<bool>("dividers");
        QTest::newRow("inside a run") << 0 << 5 << false;
        QTest::newRow("first of a run") << 1 << 7 << true;
        QTest::newRow("last shown day of a cut run") << 3 << 21 << false;
        QTest::newRow("today") << 2 << 5 << true;
        QTest::newRow("weekend") << 2 << 8 << false;
        QTest::newRow("name") << 1 << 1 << true;
    }
    void spansPaintLikeSingleCells() {
        QFETCH(int, row);
        QFETCH(int, column);
        QFETCH(bool, dividers);
        Grid grid;
        for (PaintHookDelegate* d : {grid.spans, grid.cells})
            d->setColumnDividers(dividers);
        // Set before either render, so the current-cell marker is part of both images.
        grid.view.setCurrentIndex(grid.model.index(row, column - 1));
        const QImage reference = grid.render(grid.cells);
        // The fixture shows what it means to: an entry, today and a holiday in their colours.
        const QPoint origin = grid.view.viewport()->mapTo(&grid.view, QPoint());
        const auto colourAt = [&](int r, int c) {
            return reference.pixelColor(grid.cellCentre(r, c) + origin + QPoint(8, 0));
        };
        QCOMPARE(colourAt(0, 4), toQColor(65535));
        QCOMPARE(colourAt(2, 5), toQColor(kShades.heute));
        QCOMPARE(colourAt(2, 14), toQColor(kShades.feiertag));
        QCOMPARE(colourAt(2, 17), toQColor(kShades.betriebsurlaub));
        // Same view state, only the delegate swapped: any pixel that span painting changes fails
        // here.
        QVERIFY(grid.render(grid.spans) == reference);
    }

    void aRepaintOfOneCellMatches() {
        // A selection change repaints a cell or two: the run around them must come out whole.
        Grid grid;
        QWidget* viewport = grid.view.viewport();
        grid.view.setItemDelegate(grid.cells);
        // Converted to RGB32 so it compares with the RGB32 parts rendered below.
        const QImage reference = viewport->grab().toImage().convertToFormat(QImage::Format_RGB32);
        grid.view.setItemDelegate(grid.spans);
        for (const int column : {4, 5, 6, 12}) {
            const QRect cell = grid.view.visualRect(grid.model.index(0, column - 1));
            QImage part(cell.size(), QImage::Format_RGB32);
            // Magenta marks any pixel that the partial render leaves unpainted, so it shows up as
            // a mismatch.
            part.fill(Qt::magenta);
            // Only one cell's region is repainted, yet the span delegate must draw its share of
            // the surrounding run exactly as in the full paint.
            viewport->render(&part, QPoint(), QRegion(cell));
            QCOMPARE(part, reference.copy(cell));
        }
    }

    void theCurrentCellShowsOnEveryKindOfCell_data() {
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("column");
        QTest::newRow("entry") << 0 << 5;
        QTest::newRow("first of a run") << 1 << 7;
        QTest::newRow("today") << 2 << 5;
        QTest::newRow("weekend") << 2 << 8;
        QTest::newRow("holiday") << 2 << 14;
        QTest::newRow("plain day") << 2 << 4;
        QTest::newRow("name") << 1 << 1;
    }
    void theCurrentCellShowsOnEveryKindOfCell() {
        // Colours of the cell's own must not hide where the keyboard stands.
        QFETCH(int, row);
        QFETCH(int, column);
        Grid grid;
        grid.view.setItemDelegate(grid.spans);
        const QRect cell = grid.view.visualRect(grid.model.index(row, column - 1));
        // Moving the current cell to row 3 first gives an image of the cell under test without the
        // marker.
        grid.view.setCurrentIndex(grid.model.index(3, 0));
        const QImage elsewhere = grid.view.viewport()->grab(cell).toImage();
        grid.view.setCurrentIndex(grid.model.index(row, column - 1));
        QVERIFY(grid.view.viewport()->grab(cell).toImage() != elsewhere);
    }

    void looksAsTheStoredImage() {
        // The grid as painted before its look moved into the model, to the pixel.
        Grid grid;
        grid.spans->setColumnDividers(true);
        // Model index (1, 7) is test column 8 in the 1-based scheme the other tests use.
        grid.view.setCurrentIndex(grid.model.index(1, 7));
        const QImage shown = grid.render(grid.spans).convertToFormat(QImage::Format_RGB32);
        const QImage stored(QStringLiteral(CALENDAR_FIXTURES) + QStringLiteral("/calendargrid.png"));
        // Fails here when the file cannot be loaded, instead of comparing against an empty image.
        QVERIFY(!stored.isNull());
        QCOMPARE(shown, stored.convertToFormat(QImage::Format_RGB32));
    }
};

QTEST_MAIN(CalendarGridTest)
#include "calendargrid_test.moc"
