#pragma once

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <memory>
#include <string>

#include "support/calendartables.h"
#include "app/mainwindow.h"
#include "gui/widgets/shiftpanel.h"
#include "store/planfiles.h"

// A program folder for window tests: master tables, an empty plan folder, the per-user INI;
// it is the current folder while it lives.
namespace planorix::testing {

struct ProgramFolder {
    QTemporaryDir dir;
    std::string root = QFile::encodeName(dir.path()).toStdString() + "/";
    AppData app;

    ProgramFolder() {
        QDir::setCurrent(dir.path());
        QDir(dir.path()).mkpath(QStringLiteral("m1"));
        QDir(dir.path()).mkpath(QStringLiteral("Dateien"));
        writeEntryTypes(root + "m1/Eintraege.dbf", {{"U", "Urlaub", 255, 65535, true, 8}});
        writeDepartments(root + "m1/Abteilungen.dbf", {"Lager"});
        writePeriods(root + "m1/Betriebsurlaub.dbf", {});
        writeHolidays(root + "m1/Feiertage.dbf", 19, [](int, int) { return false; });
        app.oIniLocal = TIni(root + "user.ini");
        app.aDateiStuktur = kPlanLayout;
    }

    // The plan's files in the plan folder (the current folder's "Dateien").
    PlanFiles files(const std::string& plan) const { return *planFiles(root + "Dateien", plan); }

    void writePlanNamed(const std::string& plan, const std::vector<Employee>& staff) {
        writePlan(files(plan).table, staff);
    }

    std::string plan(const std::string& name, const char* key) const {
        return TIni(files(name).ini).GetEntry("Allgemein", key, "?");
    }

    void remember(const std::string& name, const std::string& path) {
        app.oIniLocal.SetEntry("Allgemein", "LastJobName", name);
        app.oIniLocal.SetEntry("Allgemein", "LastJobFileName", path);
    }

    // The main window, created and shown as the start does.
    std::unique_ptr<TForm1> start() {
        auto w = std::make_unique<TForm1>(app, nullptr, root);
        w->setWindowState(Qt::WindowNoState);
        w->resize(1280 + ShiftPanel::kOpenWidth, 700);
        w->show();
        return w;
    }
};

inline Employee employee(std::string nachname, std::string daten = {}, std::string urlaub = {}) {
    Employee e(std::move(nachname), "Anna", "7", "Lager", "Bayern");
    e.daten = std::move(daten);
    e.urlaub = std::move(urlaub);
    return e;
}

}  // namespace planorix::testing
