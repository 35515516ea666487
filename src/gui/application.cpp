#include "gui/application.h"

#include <QCursor>
#include <QIcon>
#include <cstdlib>
#include <exception>

#include "gui/enterfilter.h"
#include "gui/errorhandler.h"
#include "gui/qtext.h"
#include "planorix_version.h"

// Resources of a static library must be registered by hand, outside any namespace.
static void initResources() { Q_INIT_RESOURCE(gui); }

namespace planorix {
namespace {

std::function<void()>& quitAction() {
    static std::function<void()> quit = [] { std::exit(EXIT_FAILURE); };
    return quit;
}

QString describe(const QObject* receiver, const QEvent* event) {
    return QStringLiteral("Ereignis %1 an %2 \"%3\"")
        .arg(int(event->type()))
        .arg(QString::fromLatin1(receiver->metaObject()->className()), receiver->objectName());
}

}  // namespace

Application::Application(int& argc, char** argv) : QApplication(argc, argv) {
    initResources();
    setApplicationName(QStringLiteral("tafelplan"));
    setApplicationVersion(fileVersion());
    setWindowIcon(QIcon(QStringLiteral(":/icon.png")));
    enterFilter_ = new EnterAsTabFilter(this);
    installEventFilter(enterFilter_);
}

Application::~Application() = default;

QString Application::programFolder() { return applicationDirPath() + QLatin1Char('/'); }

QString Application::fileVersion() { return QString::fromLatin1(kVersion); }

void Application::setQuitAction(std::function<void()> quit) { quitAction() = std::move(quit); }

bool Application::notify(QObject* receiver, QEvent* event) {
    for (;;) {
        QString what;
        try {
            return QApplication::notify(receiver, event);
        } catch (const std::exception& e) {
            what = toQt(e.what());
        } catch (...) {
            what = QStringLiteral("Unbekannter Fehler");
        }
        switch (reportError(what, describe(receiver, event), true)) {
        case BoxAnswer::Retry:
            continue;
        case BoxAnswer::Ignore:
            return false;
        default:
            quitAction()();
            return false;
        }
    }
}

BusyCursor::BusyCursor() {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    QApplication::processEvents();
}

BusyCursor::~BusyCursor() { QApplication::restoreOverrideCursor(); }

}  // namespace planorix
