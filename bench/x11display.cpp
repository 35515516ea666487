/*
 * Starts a private Xvfb server, connects to it and drives it the way a user would. VirtualDisplay
 * spawns the server and reads the display number it reports over a pipe. It then opens the
 * connection, checks for XTest, and offers window lookup by _NET_WM_PID, focus, pointer motion and
 * clicks. DamageWatch puts a damage object on one window and gathers the damage rectangles until
 * none arrive for a quiet period or a limit runs out. Both wait on the connection's file
 * descriptor with poll, and watch() must be called before the target process starts so that its
 * MapNotify event is caught.
 */
#include "x11display.h"

#include <X11/Xatom.h>
#include <X11/extensions/XTest.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>

namespace planorix::bench {
namespace {

// A window that went away between an event and a query is no reason to stop the run.
int ignoreErrors(Display*, XErrorEvent*) { return 0; }

// A function-local static, because the IO error handler is a plain function pointer with no user
// data and can reach the action set by onLost only this way; the action stays empty until onLost
// is called.
std::function<void()>& lostAction() {
    static std::function<void()> action;
    return action;
}

// Xlib ends the process after this; what the run has started goes first.
int displayLost(Display*) {
    // stdout is flushed first because _Exit below skips stdio cleanup, so results already printed
    // would otherwise be lost.
    std::fflush(stdout);
    std::fprintf(stderr, "the X display ended during the run\n");
    if (lostAction())
        lostAction()();
    // Ends at once, without running atexit handlers or static destructors, which could touch the
    // lost connection.
    std::_Exit(1);
}

// Waits until `fd` can be read, at most `timeout`; false on timeout.
bool waitReadable(int fd, milliseconds timeout) {
    pollfd p{fd, POLLIN, 0};
    // A negative remaining time is clamped to 0, so poll checks once without blocking instead of
    // waiting forever as it would with -1.
    return ::poll(&p, 1, int(std::max<milliseconds::rep>(0, timeout.count()))) > 0;
}

// Reads one byte at a time until a newline, end of file, a read error or the deadline, and drops
// the newline. Each wait gets only the time still left, so the whole call stays within timeout.
std::string readLine(int fd, milliseconds timeout) {
    std::string line;
    const auto deadline = Clock::now() + timeout;
    char c = 0;
    while (waitReadable(fd, std::chrono::duration_cast<milliseconds>(deadline - Clock::now())) &&
           ::read(fd, &c, 1) == 1 && c != '\n')
        line += c;
    return line;
}

// Rounds up, so 0.4 ms left becomes 1 ms rather than 0, which avoids a run of zero-timeout polls
// just before a deadline.
milliseconds until(Clock::time_point t) { return std::chrono::ceil<milliseconds>(t - Clock::now()); }

}  // namespace

// The child inherits the pipe's write end, named by its number. The parent closes its own copy
// after spawning, so readLine sees end of file if Xvfb exits without writing.
VirtualDisplay::VirtualDisplay(int width, int height) {
    int pipeFds[2];
    if (::pipe(pipeFds) != 0)
        throw std::runtime_error("no pipe for Xvfb");
    // Xvfb picks a free display number and writes it to the pipe once it accepts clients.
    const std::string fd = std::to_string(pipeFds[1]);
    const std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
    // Screen 0 gets width x height at 24-bit depth, and -nolisten tcp limits the server to local
    // connections.
    const char* argv[] = {"Xvfb",         "-displayfd", fd.c_str(), "-screen", "0",
                          screen.c_str(), "-nolisten",  "tcp",      nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The child has no use for the read end; closing it there leaves the parent as its only
    // holder.
    posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
    // Xvfb's stderr goes to /dev/null so its messages do not mix with the benchmark output.
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    const int failed = ::posix_spawnp(&server_, "Xvfb", &actions, nullptr, const_cast<char**>(argv), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipeFds[1]);
    if (failed != 0) {
        // Keeps server_ at -1 after a failed spawn, the value that stop() treats as no server.
        server_ = -1;
        ::close(pipeFds[0]);
        throw std::runtime_error("Xvfb did not start (is xvfb installed?)");
    }
    // Waits up to 20 s for the number line.
    const std::string number = readLine(pipeFds[0], milliseconds(20000));
    ::close(pipeFds[0]);
    name_ = ":" + number;
    // An empty line, from a timeout or from Xvfb exiting, skips opening ":" and leads straight to
    // the error below.
    display_ = number.empty() ? nullptr : XOpenDisplay(name_.c_str());
    if (display_ == nullptr) {
        // A destructor does not run when a constructor throws, so stop() is called here to kill
        // and reap the server.
        stop();
        throw std::runtime_error("Xvfb gave no display");
    }
    // Xlib handlers are process-wide, so they also apply to any other connection this process
    // opens.
    XSetErrorHandler(ignoreErrors);
    XSetIOErrorHandler(displayLost);
    int event = 0, error = 0, major = 0, minor = 0;
    // moveTo and click rely on XTest, so a display without it is refused here rather than failing
    // later.
    if (!XTestQueryExtension(display_, &event, &error, &major, &minor)) {
        stop();
        throw std::runtime_error("the display has no XTest");
    }
}

VirtualDisplay::~VirtualDisplay() { stop(); }

// Can run more than once: both members are reset, so a later call does nothing. waitpid reaps the
// server after SIGTERM so no zombie remains.
void VirtualDisplay::stop() {
    if (display_ != nullptr)
        XCloseDisplay(display_);
    display_ = nullptr;
    // Requiring server_ > 0 also rules out 0, for which kill would signal the whole process group.
    if (server_ > 0) {
        ::kill(server_, SIGTERM);
        ::waitpid(server_, nullptr, 0);
    }
    server_ = -1;
}

void VirtualDisplay::onLost(std::function<void()> action) { lostAction() = std::move(action); }

// Selects events of the root's children, which include MapNotify for new top-level windows. XSync
// makes sure the server has applied the selection before the caller starts the process.
void VirtualDisplay::watch() {
    XSelectInput(display_, DefaultRootWindow(display_), SubstructureNotifyMask);
    XSync(display_, False);
}

// Drains the queued events and checks each MapNotify window for a _NET_WM_PID equal to pid. It
// then polls the connection until more events arrive or the deadline passes. Windows without the
// property or of other processes are skipped. A match clears the root selection so that later
// events do not pile up.
std::optional<Window> VirtualDisplay::waitForWindow(pid_t pid, milliseconds timeout) {
    const Atom pidAtom = XInternAtom(display_, "_NET_WM_PID", False);
    const auto deadline = Clock::now() + timeout;
    for (;;) {
        while (XPending(display_) > 0) {
            XEvent e;
            XNextEvent(display_, &e);
            if (e.type != MapNotify)
                continue;
            Atom type = None;
            int format = 0;
            unsigned long count = 0, left = 0;
            unsigned char* data = nullptr;
            // Asks for one CARDINAL; Xlib returns format-32 data as an array of long, which is why
            // it is read as unsigned long below.
            XGetWindowProperty(display_, e.xmap.window, pidAtom, 0, 1, False, XA_CARDINAL, &type, &format,
                               &count, &left, &data);
            const bool ours =
                data != nullptr && count == 1 && pid_t(*reinterpret_cast<unsigned long*>(data)) == pid;
            if (data != nullptr)
                XFree(data);
            if (ours) {
                XSelectInput(display_, DefaultRootWindow(display_), NoEventMask);
                return e.xmap.window;
            }
        }
        if (Clock::now() >= deadline)
            return std::nullopt;
        // Sleeps until the X socket has data or the deadline passes; the loop then checks XPending
        // again.
        waitReadable(ConnectionNumber(display_), until(deadline));
    }
}

// Returns an empty string when the window has no WM_NAME.
std::string VirtualDisplay::title(Window window) const {
    char* name = nullptr;
    XFetchName(display_, window, &name);
    std::string text = name != nullptr ? name : "";
    if (name != nullptr)
        XFree(name);
    return text;
}

void VirtualDisplay::focus(Window window) {
    // With RevertToPointerRoot, focus falls back to the pointer root if the window goes away.
    XSetInputFocus(display_, window, RevertToPointerRoot, CurrentTime);
    XFlush(display_);
}

void VirtualDisplay::moveTo(Window window, int x, int y) {
    int rootX = x, rootY = y;
    Window child = None;
    // XTest motion on screen -1 takes root coordinates, so window coordinates are translated
    // first.
    XTranslateCoordinates(display_, window, DefaultRootWindow(display_), x, y, &rootX, &rootY, &child);
    XTestFakeMotionEvent(display_, -1, rootX, rootY, CurrentTime);
    XFlush(display_);
}

void VirtualDisplay::click() {
    // Press and release go out together in the one XFlush, with no delay between them.
    XTestFakeButtonEvent(display_, 1, True, CurrentTime);
    XTestFakeButtonEvent(display_, 1, False, CurrentTime);
    XFlush(display_);
}

// eventBase_ from the query is the offset that untilQuiet adds to XDamageNotify to recognise
// damage events.
DamageWatch::DamageWatch(Display* display, Window window) : display_(display) {
    int error = 0;
    if (!XDamageQueryExtension(display_, &eventBase_, &error))
        throw std::runtime_error("the display has no X damage");
    // Every drawing reported with its rectangle, none merged into a region first.
    damage_ = XDamageCreate(display_, window, XDamageReportRawRectangles);
    // XSync makes the damage object exist on the server before the caller triggers any drawing.
    XSync(display_, False);
}

DamageWatch::~DamageWatch() {
    // XSync has the server process the destruction before the display is used further.
    XDamageDestroy(display_, damage_);
    XSync(display_, False);
}

// True when r lies wholly inside some ignored area. For example, ignored {10,10,5,20} swallows
// {11,12,2,16}, but not {11,12,2,19}, which reaches y 31, past 30.
bool DamageWatch::ignored(const Rect& r) const {
    return std::any_of(ignored_.begin(), ignored_.end(), [&](const Rect& a) {
        return r.x >= a.x && r.y >= a.y && r.x + r.width <= a.x + a.width && r.y + r.height <= a.y + a.height;
    });
}

// Quiet is measured from the last kept event, or from the call when none has arrived. Ignored
// rectangles do not reset it, and events that are not damage are dropped. For example, with quiet
// 200 ms and damage last seen at 50 ms, the call returns quiet at 250 ms unless limit ends sooner.
DamageWatch::Burst DamageWatch::untilQuiet(milliseconds quiet, milliseconds limit) {
    Burst burst;
    const auto start = Clock::now();
    const auto deadline = start + limit;
    for (;;) {
        while (XPending(display_) > 0) {
            XEvent e;
            XNextEvent(display_, &e);
            if (e.type != eventBase_ + XDamageNotify)
                continue;
            const auto& d = reinterpret_cast<const XDamageNotifyEvent&>(e);
            const Rect area{d.area.x, d.area.y, d.area.width, d.area.height};
            if (ignored(area))
                continue;
            burst.last = Clock::now();
            burst.rects.push_back(area);
        }
        const auto quietEnd = burst.last.value_or(start) + quiet;
        const auto now = Clock::now();
        if (now >= quietEnd) {
            burst.quiet = true;
            return burst;
        }
        if (now >= deadline)
            return burst;
        // Waits for whichever comes first, the end of quiet or the deadline, so each condition is
        // checked on time.
        waitReadable(ConnectionNumber(display_), until(std::min(quietEnd, deadline)));
    }
}

}  // namespace planorix::bench
