// BuildKalender with the painting of one full 1920 x 1080 screen, for a plan of 1,000 employees.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <cstdlib>
#include <memory>

#include "calendar/mainwindow.h"
#include "calendar/calendargrid.h"
#include "calendar/memolines.h"
#include "dbf/table.h"
#include "store/schemas.h"

namespace planorix {
namespace {

constexpr int kEmployees = 1000;
const char* const kStates[] = {"Bayern", "Berlin", "Hessen", "Sachsen"};
const char* const kTypes[] = {"Urlaub", "Krank", "Schulung"};

void writeTable(const std::string& path, const FieldList& layout, int records,
                void (*fill)(Table&, int)) {
    Table t;
    if (!t.create(path, layout))
        std::abort();
    for (int i = 0; i < records; ++i) {
        t.beginAppend();
        fill(t, i);
        if (!t.writeRecord())
            std::abort();
    }
}

// A program folder with three entry types and a plan whose employees hold a year of entries.
struct BenchFolder {
    QTemporaryDir dir;
    std::string root = QFile::encodeName(dir.path()).toStdString() + "/";
    AppData app;

    BenchFolder() {
        QDir::setCurrent(dir.path());
        QDir(dir.path()).mkpath("m1");
        QDir(dir.path()).mkpath("Dateien");
        writeTable(root + "m1/Eintraege.dbf", kEntryTypeLayout, 3, [](Table& t, int i) {
            t.setString("TEXT", kTypes[i]);
            t.setString("KUERZEL", std::string(1, kTypes[i][0]));
            t.setNumber("CLRPANE", 65535.0 * (i + 1));
            t.setBool("URLAUB", i == 0);
        });
        writeTable(root + "m1/Abteilungen.dbf", kDepartmentLayout, 0, [](Table&, int) {});
        writeTable(root + "m1/Betriebsurlaub.dbf", kCompanyHolidayLayout, 0, [](Table&, int) {});
        writeTable(root + "m1/Feiertage.dbf", kHolidayLayout, 19, [](Table& t, int) {
            for (int k = 1; k <= kFederalStateCount; ++k)
                t.setBool("BLAND" + std::to_string(k), true);
        });
        writeTable(root + "Dateien/Plan.dbf", kPlanLayout, kEmployees, [](Table& t, int i) {
            t.setString("NACHNAME", "Name" + std::to_string(i));
            t.setString("ABTEILUNG", "Abteilung" + std::to_string(i % 20));
            t.setString("BUNDESLAND", kStates[i % 4]);
            for (const char* day : {"MONTAG", "DIENSTAG", "MITTWOCH", "DONNERSTAG", "FREITAG"})
                t.setBool(day, true);
            std::vector<Entry> entries;
            const Date start = Date::today().addDays(-180 + i % 17);
            for (int e = 0; e < 12; ++e)
                entries.push_back({kTypes[e % 3], start + 30 * e, start + 30 * e + 4});
            t.setString("DATEN", GetEintraege(entries));
        });
        app.oIniLocal = TIni(root + "user.ini");
        app.oIniLocal.SetEntry("Allgemein", "LastJobName", "Plan");
        app.oIniLocal.SetEntry("Allgemein", "LastJobFileName", "Dateien/Plan.dbf");
    }
};

QApplication& application() {
    static int argc = 1;
    static char name[] = "bench_buildkalender";
    static char* argv[] = {name, nullptr};
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QApplication app(argc, argv);
    return app;
}

// The window over the plan, on a full 1920 x 1080 screen.
struct Screen {
    QApplication& app = application();
    BenchFolder folder;
    TForm1 window{folder.app, nullptr, folder.root};
    Screen() {
        window.setWindowState(Qt::WindowNoState);
        window.resize(1920, 1080);
        window.show();
    }
};

void BM_BuildKalenderAndPaint(benchmark::State& state) {
    Screen screen;
    TForm1& window = screen.window;
    for (auto _ : state) {
        window.BuildKalender();
        benchmark::DoNotOptimize(window.oBrwDaten->viewport()->grab());
    }
    state.counters["rows"] = double(window.aJobDaten.size());
    state.counters["days"] = window.nGanttDays;
}
BENCHMARK(BM_BuildKalenderAndPaint)->Unit(benchmark::kMillisecond);

void BM_PaintScreen(benchmark::State& state) {
    Screen screen;
    for (auto _ : state)
        benchmark::DoNotOptimize(screen.window.oBrwDaten->viewport()->grab());
}
BENCHMARK(BM_PaintScreen)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace planorix
