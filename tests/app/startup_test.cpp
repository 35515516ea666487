#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <filesystem>
#include <fstream>

#include "app/accessdialog.h"
#include "settings/crypt.h"
#include "app/startup.h"
#include "app/mainwindow.h"
#include "store/schemas.h"
#include "store/structure.h"
#include "support/calendartables.h"
#include "support/interruption.h"
#include "gui/application.h"
#include "gui/messagebox.h"

using namespace planorix;

namespace {
constexpr const char* kStartAsReader = "--start-as-reader";
}

class StartupTest : public QObject {
    Q_OBJECT
private slots:
    // A program folder of its own, with the delivered m1 folder, as the current folder.
    void init() {
        boxes.emplace();  // the main window alerts about the master tables this folder lacks
        dir.emplace();
        QVERIFY(QDir(dir->path()).mkpath(QStringLiteral("m1")));
        previous = QDir::currentPath();
        QDir::setCurrent(dir->path());
        const std::string root = QFile::encodeName(dir->path()).toStdString();
        folders = {root + "/", "tafelplan.ini", root + "/config/tafelplan"};
    }
    void cleanup() { QDir::setCurrent(previous); }
    void noPasswordStartsInEditModeWithoutTheDialog();
    void dialogClosedWithoutChoiceEndsTheStart();
    void readOnlyChoiceGoesOn();
    void userWhoMayOnlyReadStartsInReadOnlyModeAndIsToldOnce();

private:
    void setPassword(const std::string& password) const {
        const std::string scrambled = CRYPT(password, kPasswordKey);
        QVERIFY(scrambled.find_first_of("\r\n\"' ") == std::string::npos);
        std::ofstream(folders.programIni, std::ios::binary)
            << "[Allgemein]\r\nPasswort=" << scrambled << "\r\n";
    }
    // Acts on the access dialog once the modal loop runs; notes whether it came up.
    void onDialog(std::function<void(TFormZugang*)> act) {
        dialogSeen = false;
        QTimer::singleShot(0, [this, act] {
            auto* dlg = qobject_cast<TFormZugang*>(QApplication::activeModalWidget());
            dialogSeen = dlg != nullptr;
            if (dlg)
                act(dlg);
        });
    }

    std::optional<ScriptedBoxes> boxes;
    std::optional<QTemporaryDir> dir;
    QString previous;
    StartFolders folders;
    bool dialogSeen = false;
};

void StartupTest::noPasswordStartsInEditModeWithoutTheDialog() {
    AppData appData;
    appData.lEingeschraenkt = true;
    onDialog([](TFormZugang* dlg) { dlg->reject(); });
    const auto window = STARTAKTIONEN(appData, folders);
    QVERIFY(!dialogSeen);
    QVERIFY(window);
    QVERIFY(window->isVisible());
    QCOMPARE(window->windowTitle(), QStringLiteral("tafelplan"));
    QVERIFY(!appData.lEingeschraenkt);
    QCOMPARE(appData.cDbfOrdner, folders.programFolder + "m1");
    QCOMPARE(appData.aDateiStuktur, kPlanLayout);
    QVERIFY(QFile::exists(QStringLiteral("Dateivorlage.dbf")));
    QVERIFY(QFile::exists(QStringLiteral("m1/Eintraege.dbf")));
    QVERIFY(QFileInfo(QFile::decodeName(folders.userFolder.c_str())).isDir());
    QApplication::processEvents();  // the pending timer finds no dialog
}

void StartupTest::dialogClosedWithoutChoiceEndsTheStart() {
    setPassword("Geheim");
    AppData appData;
    onDialog([](TFormZugang* dlg) { QTest::keyClick(dlg, Qt::Key_Escape); });
    const auto window = STARTAKTIONEN(appData, folders);
    QVERIFY(dialogSeen);
    QVERIFY(!window);
    QCOMPARE(appData.cPasswort, std::string("Geheim"));
}

void StartupTest::readOnlyChoiceGoesOn() {
    setPassword("Geheim");
    AppData appData;
    onDialog([](TFormZugang* dlg) { dlg->readOnlyButton()->click(); });
    const auto window = STARTAKTIONEN(appData, folders);
    QVERIFY(dialogSeen);
    QVERIFY(window && window->isVisible());
    QVERIFY(appData.lEingeschraenkt);
}

// Run as another user who may read the program folder but not write it: the program starts,
// in read-only mode, without the access dialog, and says once why.
void StartupTest::userWhoMayOnlyReadStartsInReadOnlyModeAndIsToldOnce() {
    setPassword("Geheim");
    QVERIFY(QDir(dir->path()).mkpath(QStringLiteral("Dateien")));
    const std::string root = QFile::encodeName(dir->path()).toStdString();
    UPDATEDATABASES(root + "/m1", root);
    testing::writeTable(root + "/m1/Abteilungen.dbf", {{"TEXT", 'C', 40, 0}}, std::vector<int>{1},
                        [](Table& t, int) { t.setString("TEXT", "Lager"); });  // a rebuild is due
    for (const bool rebuildDue : {true, false}) {
        if (!rebuildDue)
            UPDATEDATABASES(root + "/m1", root);
        // A process of its own: a forked copy of this one would inherit Qt's threads.
        const int outcome = testing::asReaderWithoutWritePermission(root, [&] {
            ::execl("/proc/self/exe", "startup_test", kStartAsReader, folders.userFolder.c_str(), nullptr);
            return 102;
        });
        QCOMPARE(outcome, 0);
    }
    // A folder as delivered, never started by a user who may write it: its master tables
    // count as empty, and the one notice is all the reader sees.
    for (const auto& entry : std::filesystem::directory_iterator(root + "/m1"))
        if (entry.path().filename().string().rfind("Feiertage", 0) != 0)
            std::filesystem::remove(entry.path());
    const int delivered = testing::asReaderWithoutWritePermission(root, [&] {
        ::execl("/proc/self/exe", "startup_test", kStartAsReader, folders.userFolder.c_str(), nullptr);
        return 102;
    });
    QCOMPARE(delivered, 0);
}

namespace {

// The start as the reader sees it, in the current folder: 0 when the main window is shown in
// read-only mode, without the access dialog, after one box that says why.
int startAsReader(const std::string& userFolder) {
    ScriptedBoxes boxes;
    AppData appData;
    bool dialogSeen = false;
    QTimer::singleShot(0, [&] {
        if (auto* dlg = qobject_cast<TFormZugang*>(QApplication::activeModalWidget())) {
            dialogSeen = true;
            dlg->reject();
        }
    });
    const std::string root = QFile::encodeName(QDir::currentPath()).toStdString();
    const auto window = STARTAKTIONEN(appData, {root + "/", "tafelplan.ini", userFolder});
    QApplication::processEvents();
    int infos = 0;
    for (const auto& box : boxes.shown())
        infos += box.kind == BoxKind::Information &&
                 box.text.startsWith(QStringLiteral("Planorix wird im Nur-Lesen-Modus gestartet.\r\n")) &&
                 box.text.contains(QStringLiteral("kann nicht beschrieben werden: "));
    if (boxes.shown().size() != 1)
        return 5;  // anything beside the notice
    return !window || !window->isVisible() ? 1
           : !appData.lEingeschraenkt      ? 2
           : dialogSeen                    ? 3
           : infos != 1                    ? 4
                                           : 0;
}

}  // namespace

int main(int argc, char** argv) {
    Application app(argc, argv);
    if (argc == 3 && std::string(argv[1]) == kStartAsReader)
        return startAsReader(argv[2]);
    StartupTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "startup_test.moc"
