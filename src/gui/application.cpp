#include "gui/application.h"

#include <QCursor>
#include <QIcon>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>
#include <cstdlib>
#include <exception>

#include "gui/enterfilter.h"
#include "gui/errorhandler.h"
#include "gui/focusreturn.h"
#include "gui/menukeys.h"
#include "gui/qtext.h"
#include "gui/widgets/icons.h"
#include "planorix_version.h"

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
    setApplicationName(QStringLiteral("tafelplan"));
    setApplicationVersion(fileVersion());
    setWindowIcon(applicationIcon());
    // The program speaks German only, so Qt's own dialogs (file, colour, print) and its date
    // pickers must too, whatever the system's locale.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    auto* qtTexts = new QTranslator(this);
    if (qtTexts->load(QStringLiteral("qtbase_de"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        installTranslator(qtTexts);
    enterFilter_ = new EnterAsTabFilter(this);
    installEventFilter(enterFilter_);
    installEventFilter(new FocusReturnFilter(this));
    installEventFilter(new MenuSpaceFilter(this));
}

Application::~Application() = default;

QString Application::programFolder() { return applicationDirPath() + QLatin1Char('/'); }

QString Application::fileVersion() { return QString::fromLatin1(kVersion); }

void Application::setQuitAction(std::function<void()> quit) { quitAction() = std::move(quit); }

namespace {

// The error window's choice: true to run the failed operation again, false to go on without
// it; "Beenden" quits.
bool retryAfter(const QString& what, const QString& where) {
    switch (reportError(what, where, true)) {
    case BoxAnswer::Retry: return true;
    case BoxAnswer::Ignore: return false;
    default: quitAction()(); return false;
    }
}

// Runs the operation until it goes through or the error window says otherwise; `where` is
// asked only when something failed.
template <class Operation, class Where>
bool guarded(Operation&& operation, Where&& where) {
    for (;;) {
        QString what;
        try {
            operation();
            return true;
        } catch (const std::exception& e) {
            what = toQt(e.what());
        } catch (...) {
            what = QStringLiteral("Unbekannter Fehler");
        }
        if (!retryAfter(what, where()))
            return false;
    }
}

}  // namespace

bool Application::notify(QObject* receiver, QEvent* event) {
    bool handled = false;
    guarded([&] { handled = QApplication::notify(receiver, event); },
            [&] { return describe(receiver, event); });
    return handled;
}

bool runGuarded(const std::function<void()>& operation, const QString& where) {
    return guarded(operation, [&] { return where; });
}

BusyCursor::BusyCursor() {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    QApplication::processEvents();
}

BusyCursor::~BusyCursor() { QApplication::restoreOverrideCursor(); }

}  // namespace planorix
