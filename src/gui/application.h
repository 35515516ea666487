#pragma once

#include <QApplication>
#include <QString>
#include <functional>

class QEvent;

// The application object in place of the GUI kit's: title, icon, program folder, version,
// Enter moving the focus, Space in menus, and the error handler around every event handler.
namespace planorix {

class Application : public QApplication {
    Q_OBJECT
public:
    Application(int& argc, char** argv);
    ~Application() override;

    // The executable's folder, ending with "/".
    static QString programFolder();
    static QString fileVersion();

    // Runs the error handler for an exception that escaped an event handler; the choice
    // "Wiederholen" delivers the event again, "Ignorieren" drops it, "Beenden" quits.
    bool notify(QObject* receiver, QEvent* event) override;

    // What "Beenden" does; tests replace the default, which ends the process at once.
    static void setQuitAction(std::function<void()> quit);

private:
    QObject* enterFilter_ = nullptr;
};

// Runs `operation` under the error handler: an exception that escapes it goes to Error.log and
// the error window, whose "Wiederholen" runs the operation again; "Ignorieren" gives false and
// "Beenden" quits. True when the operation ran through.
bool runGuarded(const std::function<void()>& operation, const QString& where);

// Sets the busy cursor for its lifetime; pending events run once it is set.
class BusyCursor {
public:
    BusyCursor();
    ~BusyCursor();
    BusyCursor(const BusyCursor&) = delete;
    BusyCursor& operator=(const BusyCursor&) = delete;
};

}  // namespace planorix
