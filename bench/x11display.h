#pragma once

// A virtual X display of its own (Xvfb on a free display number) and what a benchmark does on
// it as a user would: wait for a program's window, move the pointer and click through XTest,
// and see when the window's pixels change through X damage events.
#include <X11/Xlib.h>
#include <X11/extensions/Xdamage.h>
#include <sys/types.h>

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace planorix::bench {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

struct Rect {
    int x = 0, y = 0, width = 0, height = 0;
};

class VirtualDisplay {
public:
    VirtualDisplay(int width, int height);
    ~VirtualDisplay();
    VirtualDisplay(const VirtualDisplay&) = delete;
    VirtualDisplay& operator=(const VirtualDisplay&) = delete;

    const std::string& name() const { return name_; }  // ":7"
    Display* display() const { return display_; }

    // What to undo should the display end during the run (Xlib then ends the process).
    static void onLost(std::function<void()> action);

    // The top-level window process `pid` maps next; watch() must come before the process starts.
    void watch();
    std::optional<Window> waitForWindow(pid_t pid, milliseconds timeout);
    std::string title(Window window) const;

    void focus(Window window);
    void moveTo(Window window, int x, int y);  // to a point of `window`
    void click();  // the left button, pressed and released where the pointer is

private:
    void stop();

    pid_t server_ = -1;
    std::string name_;
    Display* display_ = nullptr;
};

// The damage of one window. A burst is what arrives until no damage came for a quiet period.
class DamageWatch {
public:
    DamageWatch(Display* display, Window window);
    ~DamageWatch();
    DamageWatch(const DamageWatch&) = delete;
    DamageWatch& operator=(const DamageWatch&) = delete;

    struct Burst {
        std::optional<Clock::time_point> last;  // when the last damage event arrived
        std::vector<Rect> rects;  // in the window's coordinates
        bool quiet = false;  // false: cut off by the limit
    };
    // Waits at most `limit` in all.
    Burst untilQuiet(milliseconds quiet, milliseconds limit);
    // Damage wholly inside `area` is passed over from now on (a blinking text cursor).
    void ignore(const Rect& area) { ignored_.push_back(area); }

private:
    bool ignored(const Rect& r) const;

    Display* display_;
    Damage damage_;
    int eventBase_ = 0;
    std::vector<Rect> ignored_;
};

}  // namespace planorix::bench
