#include <QtTest>
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <optional>
#include <thread>

#include "app/mainwindow.h"
#include "dialogs/dialogfixture.h"
#include "gui/messagebox.h"

// The main window's master sets beside another instance that starts meanwhile: a run of a few
// seconds by design.
using namespace planorix;
using namespace planorix::testing;

namespace {

// A second process that, like instances starting one after another, takes each master table
// exclusively for a moment whenever it can, until it is killed. It writes one byte to `report`
// for each exclusive open it got.
pid_t startExclusiveOpener(const std::vector<std::string>& paths, int report) {
    const pid_t pid = fork();
    if (pid != 0)
        return pid;
    // The parent's open files would hold their locks on in this process; the report stays.
    dup2(report, 3);
    close_range(4, ~0U, 0);
    for (;;) {
        for (const std::string& path : paths) {
            Table t;
            if (t.open(path, OpenMode::Exclusive)) {
                (void)!write(3, "x", 1);
                std::this_thread::sleep_for(std::chrono::milliseconds(30));
            }
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

// The bytes waiting in a non-blocking pipe, read away.
int drained(int fd) {
    char buffer[256];
    int count = 0;
    for (ssize_t n; (n = read(fd, buffer, sizeof buffer)) > 0;)
        count += int(n);
    return count;
}

}  // namespace

class MasterSetsTest : public QObject {
    Q_OBJECT
    std::optional<ScriptedBoxes> boxes;

private slots:
    void init() { boxes.emplace(); }
    void cleanup() { boxes.reset(); }

    void stayOpenWhileAnotherInstanceStarts();
};

void MasterSetsTest::stayOpenWhileAnotherInstanceStarts() {
    using namespace std::chrono;
    MasterFolder f({"Lager", "Vertrieb"}, false);
    TForm1 w(f.app, nullptr, f.root());
    w.show();
    setLockWait({milliseconds(10), milliseconds(2000)});
    int report[2];
    QVERIFY(pipe2(report, O_NONBLOCK) == 0);
    const pid_t opener = startExclusiveOpener(
        {f.m1 + "Eintraege.dbf", f.m1 + "Abteilungen.dbf", f.m1 + "Betriebsurlaub.dbf"}, report[1]);
    ::close(report[1]);
    // Four seconds, longer on a loaded machine until the other process got its turn.
    const auto start = steady_clock::now();
    int runs = 0, closedAfter = 0, taken = 0;
    while (closedAfter == 0 && steady_clock::now() - start < seconds(30) &&
           (steady_clock::now() - start < seconds(4) || taken == 0)) {
        w.action(ActionName::DateiReorganisieren)->trigger();
        ++runs;
        for (DataSet* set :
             {&w.session().eintraege(), &w.session().abteilungen(), &w.session().betriebsurlaub()})
            closedAfter += set->isOpen() ? 0 : 1;
        taken += drained(report[0]);
    }
    kill(opener, SIGKILL);
    waitpid(opener, nullptr, 0);
    taken += drained(report[0]);
    ::close(report[0]);
    setLockWait({});
    int alerts = 0;
    for (const BoxRequest& box : boxes->shown())
        alerts += box.kind == BoxKind::Stop ? 1 : 0;
    qInfo(
        "%d reorganisations, %d exclusive opens by the other process, %d alerts, "
        "%d sets left closed",
        runs, taken, alerts, closedAfter);
    QCOMPARE(closedAfter, 0);
    QVERIFY(taken > 0);
    // The lists of the window are whole again.
    QVERIFY(w.session().abteilungen().count() == 2);
    QVERIFY(w.session().eintraege().count() > 0);
}

QTEST_MAIN(MasterSetsTest)
#include "mastersets_test.moc"
