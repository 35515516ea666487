// The calendar printout for 500 employees over a year: laid out on the canvas and replayed
// into a PDF, against laying out the screen grid's cells for the same rows.
#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QPageSize>
#include <QTemporaryDir>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "plan/calendarview.h"
#include "gui/printpainter.h"
#include "print/recording.h"
#include "reports/calendarprintout.h"

namespace planorix {
namespace {

// At 500 rows and 365 days the printout spans many pages, and the screen-grid pass below looks at
// 500 × 365 = 182,500 cells.
constexpr int kEmployees = 500;
constexpr int kDays = 365;
const Date kFirst(2026, 1, 1);

// Rows as the evaluation build makes them: 40 entries of 3 to 5 days in three types.
const std::vector<GridRow>& rows() {
    // Built once on the first call and shared by every benchmark and by input(), so making the
    // rows stays outside every timed loop.
    static const std::vector<GridRow> all = [] {
        // All 500 rows point to this one CellTypes object through the shared pointer, so the type
        // descriptions exist once.
        auto types = std::make_shared<CellTypes>(CellTypes{"U|0|65535|", "K|255|16777215|", "S|0|12632256|"});
        std::vector<GridRow> out(kEmployees);
        for (int i = 0; i < kEmployees; ++i) {
            GridRow& r = out[std::size_t(i)];
            r.name = "Mitarbeiter, Name " + std::to_string(i);
            r.nachname = r.name;
            r.abteilung = "Abteilung " + std::to_string(i % 20);
            r.bundesland = i % 2 ? "Bayern" : "Berlin";
            r.dayColumns = kDays;
            r.types = types;
            // Each row gets 40 runs derived from the entry index e: a start of e * 9 shifted by i
            // % 5, a length of 3 + e % 3, then e + 1 and e % 3. For example, row 7 and entry 2
            // start at 20 and last 5 days. The last entry, e = 39, starts at most at 355 and lasts
            // 3 days, so every run ends inside the 365 days.
            for (std::uint32_t e = 0; e < 40; ++e)
                r.runs.push_back({e * 9 + std::uint32_t(i % 5), 3 + e % 3, e + 1, e % 3});
        }
        return out;
    }();
    return all;
}

CalendarPrintInput input() {
    CalendarPrintInput in;
    in.rows = &rows();
    in.settings = defaultEvaluationSettings(kFirst);
    // The period runs from kFirst to kFirst + 364, the 365th day.
    in.settings.datumBis = kFirst.addDays(kDays - 1);
    in.settings.blockumbruch = true;
    in.settings.umbruchArt = 2;
    in.settings.umbruchTage = 1;
    in.title1 = "Mitarbeiter";
    in.title2 = "Abteilung";
    in.colors = {14024661, 14145535, 15790320, 15527148, 16773360};
    in.today = kFirst.addDays(40);
    // Marks the first of January, May and September, the months where month % 4 == 1.
    in.isHoliday = [](Date d, std::string_view) { return d.day() == 1 && d.month() % 4 == 1; };
    return in;
}

// Records into a job instead of a printer, so that both the page count and the PDF replay work
// from the same document. Each call builds a fresh job and a fresh input.
print::RecordedDocument layout() {
    print::RecordingJob job(qtTextMeasurer());
    job.setOrientation(print::Orientation::Landscape);
    job.beginDocument();
    const CalendarPrintInput in = input();
    layoutCalendar(job, in);
    job.endDocument();
    return job.document();
}

// Only the last iteration's page count survives the loop to become the counter.
void CalendarPrintLayout(benchmark::State& state) {
    std::size_t pages = 0;
    for (auto _ : state)
        pages = layout().pages.size();
    state.counters["pages"] = double(pages);
}
BENCHMARK(CalendarPrintLayout)->Unit(benchmark::kMillisecond);

// Each of the three iterations writes the same k.pdf in a temporary folder that is removed when
// dir leaves scope. A failed write aborts the whole run.
void CalendarPrintLayoutAndPdf(benchmark::State& state) {
    QTemporaryDir dir;
    for (auto _ : state) {
        const auto doc = layout();
        if (!writePdf(doc, QPageSize(QPageSize::A4), dir.filePath("k.pdf")))
            std::abort();
    }
}
BENCHMARK(CalendarPrintLayoutAndPdf)->Unit(benchmark::kMillisecond)->Iterations(3);

// The screen's paint rule for every cell of the same rows, the work the grid does per paint.
long screenGridLooks() {
    const CalendarPrintInput in = input();
    const HolidayTest holiday = in.isHoliday;
    long filled = 0;
    for (const GridRow& r : rows())
        for (int k = 0; k < kDays; ++k)
            filled += ganttCellLook(gridCellText(r, std::size_t(2 + k)), kFirst.addDays(k), in.today,
                                    r.bundesland, holiday, in.betriebsurlaub, in.colors)
                          .background.has_value();
    return filled;
}

void ScreenGridLooks(benchmark::State& state) {
    for (auto _ : state)
        benchmark::DoNotOptimize(screenGridLooks());
}
BENCHMARK(ScreenGridLooks)->Unit(benchmark::kMillisecond);

// Times one call of f on a steady clock and returns seconds.
template <class F>
double seconds(F f) {
    const auto start = std::chrono::steady_clock::now();
    f();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// One run of each, and the ratio the aim is stated in (printout under 2 s).
void printRatio() {
    QTemporaryDir dir;
    const double print =
        seconds([&] { writePdf(layout(), QPageSize(QPageSize::A4), dir.filePath("k.pdf")); });
    const double screen = seconds([] { benchmark::DoNotOptimize(screenGridLooks()); });
    std::printf("calendar printout with PDF: %.2f s (aim < 2 s); screen grid looks: %.1f ms; ratio %.0fx\n",
                print, screen * 1000, print / screen);
}

}  // namespace
}  // namespace planorix

int main(int argc, char** argv) {
    // Offscreen is set only when the caller chose no platform, and it must be set before the
    // QGuiApplication is built.
    if (!std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // Printed after Shutdown, so the line appears below the benchmark table.
    planorix::printRatio();
}
