// BuildKalender and a navigation step, each with the painting of one full 1920 x 1080 screen,
// for plans of 100 to 20,000 employees with 40 entries each. After the table the run prints
// the step's time against its aim and what the rows hold per employee.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QToolButton>
#include <cstdio>
#include <memory>
#include <thread>

#include "benchplan.h"
#include "calendar/calendargrid.h"
#include "app/mainwindow.h"
#include "dbf/filestamp.h"
#include "ratios.h"
#include "support/must.h"

namespace planorix::bench {

using testing::must;

namespace {

const int kSizes[] = {100, 1000, 5000, 20000};

// The window over the plan of `employees` employees, on a full 1920 x 1080 screen.
struct Screen {
    explicit Screen(int employees) : folder(bench::folder(employees)) {
        QDir::setCurrent(QString::fromStdString(folder.root()));
        app.oIniLocal = TIni(folder.root() + "user.ini");
        must(app.oIniLocal.SetEntry("Allgemein", "LastJobName", "Plan"), app.oIniLocal.path());
        must(app.oIniLocal.SetEntry("Allgemein", "LastJobFileName", "Dateien/Plan.dbf"),
             app.oIniLocal.path());
        window = std::make_unique<TForm1>(app, nullptr, folder.root());
        window->setWindowState(Qt::WindowNoState);
        window->resize(1920, 1080);
        window->show();
    }
    void paint() { benchmark::DoNotOptimize(window->controls().oBrwDaten->viewport()->grab()); }

    ProgramFolder& folder;
    AppData app;
    std::unique_ptr<TForm1> window;
};

void BM_BuildKalenderAndPaint(benchmark::State& state) {
    Screen screen(int(state.range(0)));
    for (auto _ : state) {
        screen.window->BuildKalender();
        screen.paint();
    }
    state.counters["rows"] = double(screen.window->state().aJobDaten.size());
    state.counters["days"] = screen.window->state().nGanttDays;
}
BENCHMARK(BM_BuildKalenderAndPaint)->Arg(1000)->Unit(benchmark::kMillisecond);

// What the shown rows hold on the heap, per row.
double rowBytes(TForm1& window) {
    std::size_t rowCount = 0, with = 0;
    {
        const PlanRows rows = window.takeJobDaten();
        rowCount = rows.size();
        with = heapInUse();
    }
    const std::size_t without = heapInUse();
    window.BuildKalender();
    return double(with - without) / double(std::max<std::size_t>(1, rowCount));
}

// One step forward or back (a week), as the toolbar's arrows make it, and the repaint.
void BM_NavigationStep(benchmark::State& state) {
    Screen screen(int(state.range(0)));
    TForm1& window = *screen.window;
    // Files just written are not trusted to be unchanged: wait until they are, then read once.
    std::this_thread::sleep_for(changeSettle());
    window.BuildKalender();
    bool forward = true;
    for (auto _ : state) {
        if (forward)
            window.controls().oBtnMonatVor->click();
        else
            window.controls().oBtnMonatZurueck->click();
        forward = !forward;
        screen.paint();
    }
    state.counters["rows"] = double(window.state().aJobDaten.size());
    state.counters["bytes_per_row"] = rowBytes(window);
}
BENCHMARK(BM_NavigationStep)->Arg(100)->Arg(1000)->Arg(5000)->Arg(20000)->Unit(benchmark::kMillisecond);

void BM_PaintScreen(benchmark::State& state) {
    Screen screen(1000);
    for (auto _ : state)
        screen.paint();
}
BENCHMARK(BM_PaintScreen)->Unit(benchmark::kMillisecond);

void printAims(const RatioReporter& r) {
    std::printf("\nAims:\n");
    for (int n : kSizes) {
        const auto t = r.find("BM_NavigationStep/" + std::to_string(n));
        if (!t)
            continue;
        std::printf(
            " %5d employees: step with repaint %7.2f ms wall, %7.2f ms CPU (aim <= 16 at 1,000, "
            "<= 20 at 20,000); %5.2f us per employee; rows hold %5.0f bytes each (aim <= 1024)\n",
            n, t->realMs, t->cpuMs, t->cpuMs * 1000 / n, t->counters.at("bytes_per_row"));
    }
}

}  // namespace
}  // namespace planorix::bench

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Owned here, so that it ends before Qt's own globals do.
    QApplication app(argc, argv);
    return planorix::bench::runAndPrint(argc, argv, planorix::bench::printAims);
}
