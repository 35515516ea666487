/*
 * Starts the program. MAIN prepares the table engine and the application object. STARTAKTIONEN
 * then makes the per-user folder, loads the settings, chooses between read-only and full mode,
 * runs the access dialog when a password is set, and shows the main window. The returned window
 * must outlive app.exec(), so MAIN holds it for the whole message loop. Any exception during the
 * start or the loop goes to reportError with "Programmstart" and ends the program with a failure
 * code.
 */
#include "app/startup.h"

#include <QFile>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <string>
#include <vector>

#include "app/accessdialog.h"
#include "settings/crypt.h"
#include "app/mainwindow.h"
#include "gui/application.h"
#include "gui/errorhandler.h"
#include "gui/qtext.h"
#include "base/files.h"
#include "gui/messagebox.h"
#include "store/enginesetup.h"
#include "store/structure.h"
#include "store/workfolder.h"

namespace planorix {

namespace {

// What edit mode writes: the master tables the program works on, their folder, the plan folder.
std::vector<std::string> sharedFiles(const std::string& programFolder, const std::string& planFolder) {
    // programFolder is joined by plain concatenation, so it must already end in a separator for m1
    // to name its subfolder.
    const std::string m1 = programFolder + "m1";
    std::vector<std::string> files{m1, planFolder};
    // Tables that do not exist are left out; found ones are added under their spelling on disk, so
    // the write check tests the real files.
    for (const char* table : {"Eintraege", "Abteilungen", "Betriebsurlaub", "Feiertage"})
        if (const auto found = findFileCaseInsensitive(m1 + "/" + table + ".dbf"))
            files.push_back(*found);
    return files;
}

}  // namespace

std::unique_ptr<TForm1> STARTAKTIONEN(AppData& appData, const StartFolders& folders) {
    std::error_code ignored;  // a folder that cannot be made leaves the per-user defaults
    std::filesystem::create_directories(folders.userFolder, ignored);
    appData = loadAppData(folders, kPasswordKey);
    appData.aDateiStuktur = kPlanLayout;
    // A user who may only read the shared folder starts in read-only mode, and is told why.
    std::string readOnly = UPDATEDATABASES(appData.cDbfOrdner);
    removeAbandonedWork(appData.cDateiOrdner);
    // Write access to the shared files is tested only when the update gave no reason, so the first
    // reason found is the one shown.
    if (readOnly.empty())
        readOnly = writeRefusal(sharedFiles(folders.programFolder, appData.cDateiOrdner));
    if (!readOnly.empty()) {
        appData.lEingeschraenkt = true;
        infoBox(toQt("Planorix wird im Nur-Lesen-Modus gestartet.\r\n" + readOnly));
    } else if (hasPassword(appData)) {
        TFormZugang access(appData);
        // Any result but 1 counts as leaving the dialog; the null return makes MAIN end with
        // success without entering the message loop.
        if (access.exec() != 1)
            return nullptr;
    }
    // With no parent the window is top-level, owned only by the returned pointer.
    auto window = std::make_unique<TForm1>(appData, nullptr, folders.programFolder);
    window->show();
    return window;
}

int MAIN(int argc, char** argv) {
    // Called outside the try block, so an exception here is not reported by the handlers below.
    setUpEngine();
    Application app(argc, argv);
    try {
        // QFile::encodeName gives the folder in the local 8-bit file-name encoding, the form the
        // std::string file functions take.
        const std::string programFolder = QFile::encodeName(Application::programFolder()).toStdString();
        AppData appData;
        const auto window = STARTAKTIONEN(
            appData, startFolders(programFolder, std::getenv("XDG_CONFIG_HOME"), std::getenv("HOME")));
        if (!window)
            return EXIT_SUCCESS;
        return app.exec();
    } catch (const std::exception& e) {
        reportError(toQt(e.what()), QStringLiteral("Programmstart"), false);
        return EXIT_FAILURE;
    } catch (...) {
        reportError(QStringLiteral("Unbekannter Fehler"), QStringLiteral("Programmstart"), false);
        return EXIT_FAILURE;
    }
}

}  // namespace planorix
