#include "app/startup.h"

#include <QFile>
#include <cstdlib>
#include <exception>
#include <filesystem>

#include "app/accessdialog.h"
#include "settings/crypt.h"
#include "calendar/mainwindow.h"
#include "gui/application.h"
#include "gui/errorhandler.h"
#include "gui/qtext.h"
#include "store/structure.h"

namespace planorix {

std::unique_ptr<TForm1> STARTAKTIONEN(AppData& appData, const StartFolders& folders) {
    std::error_code ignored;  // a folder that cannot be made leaves the per-user defaults
    std::filesystem::create_directories(folders.userFolder, ignored);
    appData = loadAppData(folders, kPasswordKey);
    appData.aDateiStuktur = kPlanLayout;
    UPDATEDATABASES(appData.cDbfOrdner);
    if (hasPassword(appData)) {
        TFormZugang access(appData);
        if (access.exec() != 1)
            return nullptr;
    }
    auto window = std::make_unique<TForm1>(appData, nullptr, folders.programFolder);
    window->show();
    return window;
}

int MAIN(int argc, char** argv) {
    Application app(argc, argv);
    try {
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
