#pragma once

#include <QDir>
#include <QProcess>
#include <QStringList>
#include <memory>
#include <string>
#include <vector>

#include "support/calendartables.h"
#include "dbf/dataset.h"
#include "dialogs/setupdialog.h"
#include "settings/appdata.h"
#include "support/tempdir.h"

// A program folder with the four master tables and the main window's data sets over them.
namespace planorix::testing {

struct MasterFolder {
    TempDir dir;
    std::string m1;
    AppData app;
    RecordingAlertSink alerts;
    DataSet eintraege{alerts}, abteilungen{alerts}, betriebsurlaub{alerts}, feiertage{alerts};

    explicit MasterFolder(std::vector<std::string> departments = {"Lager", "Vertrieb", "Einkauf"},
                          bool openSets = true) {
        m1 = dir.file("m1") + "/";
        std::filesystem::create_directories(m1);
        QDir::setCurrent(QString::fromStdString(dir.path().string()));
        writeEntryTypes(m1 + "Eintraege.dbf",
                        {{"U", "Urlaub", 0, 65535, true, 8}, {"K", "Krank", 255, 16777215, false, 0}});
        writeDepartments(m1 + "Abteilungen.dbf", departments);
        writePeriods(m1 + "Betriebsurlaub.dbf", {{Date(2026, 12, 24), Date(2026, 12, 31)}});
        writeHolidays(m1 + "Feiertage.dbf", 19, [](int id, int k) { return id == 1 || k == 2; });
        app.oIni = TIni(dir.file("tafelplan.ini"));
        app.oIniLocal = TIni(dir.file("user.ini"));
        if (openSets)
            open();
    }

    void open() {
        eintraege.open(m1 + "Eintraege.dbf");
        abteilungen.open(m1 + "Abteilungen.dbf");
        betriebsurlaub.open(m1 + "Betriebsurlaub.dbf");
        feiertage.open(m1 + "Feiertage.dbf");
    }

    std::string root() const { return dir.path().string() + "/"; }
    MasterSets sets() { return {eintraege, abteilungen, betriebsurlaub, feiertage}; }
    std::string ini() const { return readBytes(dir.file("tafelplan.ini")); }
};

// The records stored in the table, deleted ones included; -1 when it does not open.
inline long storedRecords(const std::string& path) {
    Table t;
    if (!t.open(path, OpenMode::Shared))
        return -1;
    t.setHideDeleted(false);
    return t.recordCount();
}

// The records of a table as dbfread reads them: one line per record, "*" before a deleted one,
// the values joined by "|".
inline QStringList dbfreadRecords(const std::string& path) {
    // dbfread yields the live records and the deleted ones separately; merge them by position.
    const char* merge =
        "import sys, struct, dbfread\n"
        "path = sys.argv[1]\n"
        "data = open(path, 'rb').read()\n"
        "n, hl, rl = struct.unpack('<IHH', data[4:12])\n"
        "t = dbfread.DBF(path, encoding='cp1252')\n"
        "live = iter(list(t.records)); dead = iter(list(t.deleted))\n"
        "def text(v):\n"
        "    if v is None: return ''\n"
        "    if isinstance(v, bool): return 'T' if v else 'F'\n"
        "    if isinstance(v, float) and v.is_integer(): return str(int(v))\n"
        "    return str(v)\n"
        "for i in range(n):\n"
        "    mark = data[hl + i * rl:hl + i * rl + 1]\n"
        "    r = next(dead) if mark == b'*' else next(live)\n"
        "    print(('*' if mark == b'*' else '') + '|'.join(text(v) for v in r.values()))\n";
    QProcess python;
    python.start(QStringLiteral("/usr/bin/python3"),
                 {QStringLiteral("-c"), QString::fromUtf8(merge), QString::fromStdString(path)});
    python.waitForFinished(30000);
    QStringList lines = QString::fromUtf8(python.readAllStandardOutput()).split(QLatin1Char('\n'));
    if (!lines.isEmpty() && lines.back().isEmpty())
        lines.removeLast();  // after the last line break
    return lines;
}

}  // namespace planorix::testing
