// The floor for the step in the real window: a plain Qt window of the calendar grid's geometry
// (two name columns, 56 day columns under two-line day titles, the row selector, 1,000 rows or
// none), its cells shaded and filled with entries of the benchmark plan's kind, and two step
// arrows of the toolbar's size. A step moves the days by four weeks and tells the view once:
// one change of the cells, one of the titles, under headers that do not measure their titles. bench_step_x11 times it beside the program.
//
//   bench_step_floor [--rows=1000] [--delegate=lean|qt]
#include <QApplication>
#include <QDate>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QMainWindow>
#include <QPainter>
#include <QScreen>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <array>
#include <cstdio>
#include <random>
#include <vector>

namespace {

// Two name columns and 56 day columns make 58 columns, and a step of 28 days moves the view by
// half the visible days.
constexpr int kNameColumns = 2;
constexpr int kDays = 56;
constexpr int kSpanDays = 1090;  // entries start within these days, as in the benchmark plans
constexpr int kStepDays = 28;

// One entry type: the text shown in its cells and its text and fill colours. A day stores the
// type's index in kTypes.
struct Type {
    const char* text;
    QColor fore;
    QColor back;
};
const std::array<Type, 6> kTypes = {{{"U", QColor(0, 0, 0), QColor(255, 255, 0)},
                                     {"H", QColor(0, 0, 0), QColor(255, 255, 128)},
                                     {"K", QColor(255, 0, 0), QColor(255, 255, 255)},
                                     {"S", QColor(255, 255, 255), QColor(0, 128, 0)},
                                     {"D", QColor(0, 0, 0), QColor(0, 128, 255)},
                                     {"F", QColor(0, 0, 0), QColor(192, 192, 192)}}};
// Weekend days without an entry get these shades. The divider is the one-pixel line LeanDelegate
// draws under each cell.
const QColor kSaturday(240, 240, 240);
const QColor kSunday(236, 236, 236);
const QColor kDivider(192, 192, 192);

// Rows of 40 entries each, 1 to 10 days long, of six types; -1 where a day has none.
class FloorModel : public QAbstractTableModel {
public:
    // The fixed seed gives the same names and entries on every run. days_ holds rows × 1,100
    // bytes, so 1,000 rows take 1,100,000 bytes. The 10 extra days cover the longest entry: one
    // starting on day 1089 and lasting 10 days ends on day 1098. Where entries overlap, the later
    // one overwrites the earlier. first_ is a Monday, 369 days after start_.
    explicit FloorModel(int rows) : start_(2025, 1, 1), first_(2026, 1, 5) {
        for (const Type& t : kTypes)
            texts_.append(QString::fromLatin1(t.text));
        for (int a = 0; a < 12; ++a)
            departments_.append(QStringLiteral("Abteilung %1").arg(a));
        makeTitles();
        std::mt19937 random(2026);
        days_.assign(std::size_t(rows) * (kSpanDays + 10), -1);
        for (int r = 0; r < rows; ++r) {
            names_.append(QStringLiteral("Name%1, Vorname").arg(random() % 100000));
            for (int j = 0; j < 40; ++j) {
                const int from = int(random() % kSpanDays);
                const int type = int(random() % kTypes.size());
                const int count = 1 + int(random() % 10);
                for (int d = from; d < from + count; ++d)
                    days_[std::size_t(r) * (kSpanDays + 10) + std::size_t(d)] = std::int8_t(type);
            }
        }
    }
    // One row per name.
    int rowCount(const QModelIndex& = {}) const override { return int(names_.size()); }
    int columnCount(const QModelIndex& = {}) const override { return kNameColumns + kDays; }
    // Name columns answer only DisplayRole, and the department cycles through 12 names. A day cell
    // with an entry gives its text and colours. A day without one gives only a background, and
    // only on Saturday (6) or Sunday (7).
    QVariant data(const QModelIndex& index, int role) const override {
        if (index.column() < kNameColumns)
            return role == Qt::DisplayRole
                       ? QVariant(index.column() == 0 ? names_[index.row()] : departments_[index.row() % 12])
                       : QVariant();
        const QDate day = dayOf(index.column());
        const int type = typeAt(index.row(), day);
        if (type >= 0) {
            const Type& t = kTypes[std::size_t(type)];
            switch (role) {
            case Qt::DisplayRole: return texts_[type];
            case Qt::ForegroundRole: return t.fore;
            case Qt::BackgroundRole: return t.back;
            default: return {};
            }
        }
        if (role != Qt::BackgroundRole || day.dayOfWeek() < 6)
            return {};
        return day.dayOfWeek() == 6 ? kSaturday : kSunday;
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
        // The row selector gets empty titles, and other roles return an invalid value.
        if (role != Qt::DisplayRole || orientation == Qt::Vertical)
            return role == Qt::DisplayRole ? QVariant(QString()) : QVariant();
        // value() returns an empty variant for a section outside the titles.
        return titles_.value(section);
    }
    // Moves the days and tells the view once for the cells and once for the titles.
    void step(int days) {
        // The titles are remade before the signals, so the header reads the new days.
        first_ = first_.addDays(days);
        makeTitles();
        // With no rows, index(-1, …) would be invalid, so the cell signal is sent only when rows
        // exist.
        if (rowCount() > 0)
            emit dataChanged(index(0, kNameColumns), index(rowCount() - 1, columnCount() - 1));
        // Only the day columns' titles change. The two name titles stay the same.
        emit headerDataChanged(Qt::Horizontal, kNameColumns, columnCount() - 1);
    }

private:
    // Each day title has two lines: the day of the month and the first two letters of the C-locale
    // day name, so 5 January 2026 gives "5\nMo".
    void makeTitles() {
        titles_ = QStringList{QStringLiteral("Mitarbeiter"), QStringLiteral("Abteilung")};
        for (int c = kNameColumns; c < columnCount(); ++c) {
            const QDate day = dayOf(c);
            titles_.append(
                QStringLiteral("%1\n%2").arg(day.day()).arg(QLocale::c().dayName(day.dayOfWeek()).left(2)));
        }
    }
    QDate dayOf(int column) const { return first_.addDays(column - kNameColumns); }
    // Days before start_ or from start_ + 1,100 on have no entry. The first day column for 5
    // January 2026 reads offset 369.
    int typeAt(int row, QDate day) const {
        const qint64 d = start_.daysTo(day);
        if (d < 0 || d >= kSpanDays + 10)
            return -1;
        // The storage is row-major, with a stride of 1,100 days per row.
        return days_[std::size_t(row) * (kSpanDays + 10) + std::size_t(d)];
    }

    QDate start_;
    QDate first_;
    QStringList names_;
    QStringList departments_;
    QStringList texts_;
    QStringList titles_;
    std::vector<std::int8_t> days_;
};

// What a delegate needs at least: the fill, the text, one line per cell.
class LeanDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        // Without a background, the cell is filled with the palette's Base colour, so weekday
        // cells are painted too.
        const QVariant back = index.data(Qt::BackgroundRole);
        painter->fillRect(option.rect,
                          back.isValid() ? back.value<QColor>() : option.palette.color(QPalette::Base));
        const QString text = index.data(Qt::DisplayRole).toString();
        if (!text.isEmpty()) {
            const QVariant fore = index.data(Qt::ForegroundRole);
            painter->setPen(fore.isValid() ? fore.value<QColor>() : option.palette.color(QPalette::Text));
            const bool day = index.column() >= kNameColumns;
            // Day text is centred. Name text is left-aligned, 3 px in from the left and 2 px from
            // the right.
            painter->drawText(option.rect.adjusted(day ? 0 : 3, 0, day ? 0 : -2, 0),
                              day ? Qt::AlignCenter : Qt::AlignLeft | Qt::AlignVCenter, text);
        }
        // A one-pixel divider along the cell's bottom edge takes the place of the grid, which is
        // turned off.
        painter->fillRect(QRect(option.rect.left(), option.rect.bottom(), option.rect.width(), 1), kDivider);
    }
};

// Headers of fixed breadth need not measure their titles to tell their size.
class FixedHeader : public QHeaderView {
public:
    // For a horizontal header the breadth is the height; for a vertical one it is the width. The
    // length comes from the default section size.
    FixedHeader(Qt::Orientation orientation, int breadth) : QHeaderView(orientation), breadth_(breadth) {}
    QSize sizeHint() const override {
        return orientation() == Qt::Horizontal ? QSize(defaultSectionSize(), breadth_)
                                               : QSize(breadth_, defaultSectionSize());
    }

private:
    int breadth_;
};

// The button is 24 × 29 px and gets no parent here; the toolbar holds it once it is added.
QToolButton* arrow(Qt::ArrowType type) {
    auto* button = new QToolButton;
    button->setArrowType(type);
    button->setAutoRaise(true);
    button->setFixedSize(24, 29);
    return button;
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    int rows = 1000;
    bool lean = true;
    for (int i = 1; i < argc; ++i) {
        const QString a = QString::fromLocal8Bit(argv[i]);
        // mid(7) skips the seven characters of "--rows=". A value that is not a number gives 0, a
        // view with no rows.
        if (a.startsWith(QLatin1String("--rows=")))
            rows = a.mid(7).toInt();
        else if (a == QLatin1String("--delegate=qt"))
            lean = false;
        else if (a != QLatin1String("--delegate=lean")) {
            std::fprintf(stderr, "usage: %s [--rows=1000] [--delegate=lean|qt]\n", argv[0]);
            // Exit code 2 for any unknown argument.
            return 2;
        }
    }
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Plan - Floor"));
    auto* bar = new QToolBar;
    bar->setFixedHeight(42);
    bar->setMovable(false);
    QToolButton* back = arrow(Qt::LeftArrow);
    QToolButton* forward = arrow(Qt::RightArrow);
    bar->addWidget(back);
    bar->addWidget(forward);
    window.addToolBar(bar);

    FloorModel model(rows);
    auto* view = new QTableView;
    // Breadths of 32 and 22 match the fixed height and width set below.
    view->setHorizontalHeader(new FixedHeader(Qt::Horizontal, 32));
    view->setVerticalHeader(new FixedHeader(Qt::Vertical, 22));
    view->setModel(&model);
    // With --delegate=qt, the view keeps Qt's default delegate.
    if (lean)
        view->setItemDelegate(new LeanDelegate(view));
    // The grid is off, so rows are divided only by LeanDelegate's line, or by none with Qt's
    // delegate.
    view->setShowGrid(false);
    view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    QHeaderView* top = view->horizontalHeader();
    top->setFixedHeight(32);
    top->setMinimumSectionSize(24);
    top->setSectionResizeMode(QHeaderView::Fixed);
    // 2 × 180 + 56 × 24 = 1,704 px of columns.
    for (int c = 0; c < model.columnCount(); ++c)
        top->resizeSection(c, c < kNameColumns ? 180 : 24);
    view->verticalHeader()->setFixedWidth(22);
    view->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // The current cell sits on row 0's first day cell when there is a row.
    if (rows > 0)
        view->setCurrentIndex(model.index(0, kNameColumns));

    auto* central = new QWidget;
    auto* across = new QHBoxLayout(central);
    across->setContentsMargins(0, 34, 0, 0);  // where the month and week bars stand
    across->addWidget(view, 1);
    auto* legend = new QWidget;
    // A 160 px empty widget takes the legend's place beside the grid.
    legend->setFixedWidth(160);
    across->addWidget(legend);
    window.setCentralWidget(central);
    // The lambdas hold model by reference, which holds because model lives in main until exec
    // returns.
    QObject::connect(forward, &QToolButton::clicked, [&] { model.step(kStepDays); });
    QObject::connect(back, &QToolButton::clicked, [&] { model.step(-kStepDays); });
    // The window covers the primary screen's whole geometry.
    window.setGeometry(app.primaryScreen()->geometry());
    window.show();
    return app.exec();
}
