#pragma once

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "settings/appdata.h"
#include "store/planfiles.h"
#include "store/schemas.h"
#include "support/calendartables.h"
#include "support/tempdir.h"
#include "support/must.h"

// A program folder for window and dialog tests: master tables, an empty plan folder, the
// per-user INI; it is the current folder while it lives.
namespace planorix::testing {

struct PlanFolder {
    QTemporaryDir dir;
    std::string root = QFile::encodeName(dir.path()).toStdString() + "/";
    AppData app;

    PlanFolder() {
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
        must(app.oIniLocal.SetEntry("Allgemein", "LastJobName", name), app.oIniLocal.path());
        must(app.oIniLocal.SetEntry("Allgemein", "LastJobFileName", path), app.oIniLocal.path());
    }
};

inline Employee employee(std::string nachname, std::string daten = {}, std::string urlaub = {}) {
    Employee e(std::move(nachname), "Anna", "7", "Lager", "Bayern");
    e.daten = std::move(daten);
    e.urlaub = std::move(urlaub);
    return e;
}

// Every file below the folder with its bytes, "<dir>" for a folder.
inline std::map<std::string, std::string> snapshot(const std::string& folder) {
    std::map<std::string, std::string> files;
    for (const auto& e : std::filesystem::recursive_directory_iterator(folder))
        files[e.path().string()] = e.is_regular_file() ? readBytes(e.path().string()) : "<dir>";
    return files;
}

}  // namespace planorix::testing
