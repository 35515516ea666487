// A navigation step as the user sees it: the installed program on a virtual X display, a click
// on the toolbar's step arrows sent through XTest, timed to the last X damage of the repaint
// that follows. Plans of 1,000 to 20,000 employees with 40 entries each, and an empty plan; in the
// same run the floor (bench_step_floor beside this program: a plain Qt table of the grid's
// geometry with a lean delegate), filled and empty, each step's median given as its multiple.
//
//   bench_step_x11 <installed program folder> [--steps=30] [--warmups=3] [--quiet-ms=150]
//                  [--sizes=0,1000,5000,20000] [--no-floor] [--verbose]
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <thread>

#include "benchplan.h"
#include "dbf/filestamp.h"
#include "ini/inifile.h"
#include "x11display.h"

namespace planorix::bench {
namespace {

namespace fs = std::filesystem;
using Ms = std::chrono::duration<double, std::milli>;

struct Options {
    fs::path program;
    int steps = 30;
    int warmups = 3;
    milliseconds quiet{150};
    std::vector<int> sizes = {0, 1000, 5000, 20000};
    fs::path floor;  // empty: not measured
    bool verbose = false;  // each step's time and damage on stderr
};

// The floor's rows when filled; the window shows 31 of them either way.
constexpr int kFloorRows = 1000;

// The size of the step arrows, which the toolbar fixes.
constexpr int kArrowWidth = 24;
constexpr int kArrowHeight = 29;

struct Arrows {
    Rect back, forward;
};

// A program folder as the installation lays it out, over the benchmark plan "Plan", with a
// per-user folder of its own whose INI names that plan as the last one opened.
struct InstalledPlan {
    InstalledPlan(const fs::path& program, int employees) : folder(employees, true) {
        // The benchmark plans' master tables stay, the installed holiday table among them.
        fs::copy(program, folder.dir.path(), fs::copy_options::recursive | fs::copy_options::skip_existing);
        const std::string title(kAppTitle);
        fs::create_directories(configHome() + "/" + title);
        const TIni user(configHome() + "/" + title + "/" + title + ".ini");
        if (!user.SetEntries(IniBatch()
                                 .set("Allgemein", "LastJobName", "Plan")
                                 .set("Allgemein", "LastJobFileName", "Dateien/Plan.dbf")))
            throw std::runtime_error("cannot write " + user.path());
    }
    std::string configHome() const { return folder.root() + "config"; }
    std::string log() const { return folder.root() + "program.log"; }

    ProgramFolder folder;
};

// The environment the program starts in: this one, on `display`, under C.UTF-8 as the screenshots.
std::vector<std::string> programEnvironment(const InstalledPlan& plan, const std::string& display) {
    std::vector<std::string> env;
    for (char** e = environ; *e != nullptr; ++e) {
        const std::string_view v = *e;
        const bool replaced = v.starts_with("DISPLAY=") || v.starts_with("XDG_CONFIG_HOME=") ||
                              v.starts_with("LANG=") || v.starts_with("LC_ALL=") ||
                              v.starts_with("QT_QPA_PLATFORM=");
        if (!replaced)
            env.emplace_back(v);
    }
    env.push_back("DISPLAY=" + display);
    env.push_back("XDG_CONFIG_HOME=" + plan.configHome());
    env.push_back("LANG=C.UTF-8");
    env.push_back("QT_QPA_PLATFORM=xcb");
    return env;
}

// `exe` with `args`, started in `folder` with `env`, its output into `log`.
pid_t spawn(const std::string& exe, std::vector<std::string> args, const std::string& folder,
            std::vector<std::string> env, const std::string& log) {
    std::vector<char*> envp;
    for (std::string& e : env)
        envp.push_back(e.data());
    envp.push_back(nullptr);
    args.insert(args.begin(), exe);
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
    posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT, 0644);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    pid_t pid = -1;
    const int failed = ::posix_spawn(&pid, exe.c_str(), &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (failed != 0)
        throw std::runtime_error("cannot start " + exe + ": " + std::strerror(failed));
    return pid;
}

pid_t startProgram(const InstalledPlan& plan, const std::string& display) {
    // The program finds its plan folder relative to the current folder, as when started there.
    return spawn(plan.folder.root() + "planorix", {}, plan.folder.root(), programEnvironment(plan, display),
                 plan.log());
}

// The step arrows, found as a pointer finds them: an arrow lights up when the pointer enters
// it, and that repaint is one rectangle of the arrow's size. Scans the top of the window.
std::optional<Arrows> findArrows(VirtualDisplay& x, Window window, DamageWatch& damage) {
    for (int y = 4; y < 160; y += 8) {
        std::vector<Rect> found;
        for (int px = 4; px < 900; px += 12) {
            x.moveTo(window, px, y);
            for (const Rect& r : damage.untilQuiet(milliseconds(30), milliseconds(2000)).rects)
                if (r.width == kArrowWidth && r.height == kArrowHeight &&
                    std::none_of(found.begin(), found.end(), [&](const Rect& f) { return f.x == r.x; }))
                    found.push_back(r);
        }
        std::sort(found.begin(), found.end(), [](const Rect& a, const Rect& b) { return a.x < b.x; });
        // "Back" and "forward" stand side by side; nothing else in the bar has their size.
        for (std::size_t i = 0; i + 1 < found.size(); ++i)
            if (found[i + 1].x - found[i].x <= kArrowWidth + 2 && found[i + 1].y == found[i].y)
                return Arrows{found[i], found[i + 1]};
    }
    return std::nullopt;
}

struct Figures {
    std::vector<double> stepsMs;
    std::string problem;
};

// "step  12.96 ms: 24x29+413+63 ..." on stderr, each damaged rectangle as width x height + x + y.
void printStep(const char* what, double ms, const std::vector<Rect>& rects) {
    std::fprintf(stderr, "%-8s %7.2f ms:", what, ms);
    for (const Rect& r : rects)
        std::fprintf(stderr, " %dx%d+%d+%d", r.width, r.height, r.x, r.y);
    std::fprintf(stderr, "\n");
}

// Gives the window the keyboard, as a window manager would: the search field then shows its
// focus and its text cursor blinks. Such small repaints, seen while nothing happens, are
// passed over from then on; a large one would hide a step's repaint, and is reported.
std::string activate(VirtualDisplay& x, Window window, DamageWatch& damage) {
    x.focus(window);
    damage.untilQuiet(milliseconds(300), milliseconds(5000));  // Qt blinks every 500 ms
    constexpr milliseconds kBlinkCycles{1200};
    for (const Rect& r : damage.untilQuiet(kBlinkCycles, kBlinkCycles).rects) {
        if (r.width * r.height > 32 * 32)
            return "the window repaints " + std::to_string(r.width) + "x" + std::to_string(r.height) +
                   " pixels while idle";
        damage.ignore(r);
    }
    return {};
}

// Clicks the arrows in turn, forward and back, so that the shown range stays where the plan's
// entries are. Each click is timed from its sending to the last damage before `quiet` passed
// without any; the pointer is moved onto the arrow first and its hover repaint let settle.
Figures clickSteps(VirtualDisplay& x, Window window, DamageWatch& damage, const Arrows& arrows,
                   const Options& o) {
    Figures f;
    for (int i = 0; i < o.warmups + o.steps; ++i) {
        const Rect& r = i % 2 == 0 ? arrows.forward : arrows.back;
        x.moveTo(window, r.x + r.width / 2, r.y + r.height / 2);
        damage.untilQuiet(o.quiet, milliseconds(5000));
        const auto sent = Clock::now();
        x.click();
        const DamageWatch::Burst burst = damage.untilQuiet(o.quiet, milliseconds(20000));
        if (!burst.quiet) {
            f.problem = "the window did not come to rest after a step";
            return f;
        }
        // A click that missed, or a step that did not rebuild, repaints only the arrow.
        // An empty grid's step may repaint no more than the day titles.
        if (std::none_of(burst.rects.begin(), burst.rects.end(),
                         [](const Rect& d) { return d.width >= 500; })) {
            f.problem = "a click repainted no more than the arrow";
            return f;
        }
        if (i >= o.warmups)
            f.stepsMs.push_back(Ms(*burst.last - sent).count());
        if (o.verbose)
            printStep(i < o.warmups ? "warm-up" : "step", Ms(*burst.last - sent).count(), burst.rects);
    }
    return f;
}

// The window at rest after the start, showing the plan, with the keyboard; the arrows found.
std::string ready(VirtualDisplay& x, Window window, DamageWatch& damage, std::optional<Arrows>& arrows,
                  const std::string& wanted) {
    if (!damage.untilQuiet(milliseconds(1000), milliseconds(120000)).quiet)
        return "the window did not come to rest after the start";
    if (const std::string title = x.title(window); title != wanted)
        return "the window shows \"" + title + "\", not the plan";
    if (std::string problem = activate(x, window, damage); !problem.empty())
        return problem;
    if (!arrows && !(arrows = findArrows(x, window, damage)))
        return "no step arrows found in the window";
    return {};
}

// The steps in the window of the process `pid` titled `title`; ends the process.
Figures measureWindow(VirtualDisplay& x, const Options& o, pid_t pid, const std::string& title,
                      std::optional<Arrows>& arrows, const std::string& log) {
    Figures f;
    if (const auto window = x.waitForWindow(pid, milliseconds(120000))) {
        DamageWatch damage(x.display(), *window);
        f.problem = ready(x, *window, damage, arrows, title);
        if (f.problem.empty())
            f = clickSteps(x, *window, damage, *arrows, o);
    } else {
        f.problem = "no window appeared";
    }
    VirtualDisplay::onLost({});
    ::kill(pid, SIGTERM);
    ::waitpid(pid, nullptr, 0);
    if (!f.problem.empty()) {
        const std::string written = readBytes(log);
        const std::size_t tail = std::min<std::size_t>(written.size(), 2000);
        f.problem += "; the program wrote: \"" + written.substr(written.size() - tail) + "\"";
    }
    return f;
}

Figures measure(VirtualDisplay& x, const Options& o, int employees, std::optional<Arrows>& arrows) {
    InstalledPlan plan(o.program, employees);
    // Files this young do not vouch for themselves; a user's plan is older than that.
    std::this_thread::sleep_for(changeSettle());
    x.watch();
    const pid_t pid = startProgram(plan, x.name());
    VirtualDisplay::onLost([&] {
        ::kill(pid, SIGTERM);
        std::error_code ignored;
        fs::remove_all(plan.folder.dir.path(), ignored);
    });
    return measureWindow(x, o, pid, "Plan - " + std::string(kAppTitle), arrows, plan.log());
}

Figures measureFloor(VirtualDisplay& x, const Options& o, int rows, std::optional<Arrows>& arrows) {
    const TempDir dir;
    std::vector<std::string> env;
    for (char** e = environ; *e != nullptr; ++e)
        if (const std::string_view v = *e; !v.starts_with("DISPLAY=") && !v.starts_with("QT_QPA_PLATFORM="))
            env.emplace_back(v);
    env.push_back("DISPLAY=" + x.name());
    env.push_back("QT_QPA_PLATFORM=xcb");
    x.watch();
    const std::string log = dir.file("floor.log");
    const pid_t pid =
        spawn(o.floor.string(), {"--rows=" + std::to_string(rows)}, dir.path().string(), env, log);
    VirtualDisplay::onLost([&] { ::kill(pid, SIGTERM); });
    return measureWindow(x, o, pid, "Plan - Floor", arrows, log);
}

double percentile(std::vector<double> v, double p) {
    std::sort(v.begin(), v.end());
    const auto rank = std::size_t(std::ceil(p * double(v.size())));
    return v[std::clamp<std::size_t>(rank, 1, v.size()) - 1];
}

// "1.23", or "-" where the other figure is missing.
std::string multiple(std::optional<double> median, std::optional<double> of) {
    if (!median || !of || *of <= 0)
        return "-";
    char text[16];
    std::snprintf(text, sizeof text, "%.2f", *median / *of);
    return text;
}

std::optional<double> found(const std::map<int, double>& medians, int key) {
    const auto it = medians.find(key);
    return it == medians.end() ? std::nullopt : std::optional(it->second);
}

void printAims(const std::map<int, double>& medians, const std::map<int, double>& floor) {
    std::printf("\nAims (median):\n");
    for (const auto& [n, aim] : {std::pair{1000, "<= 16 ms"}, std::pair{20000, "<= 20 ms"}}) {
        const std::string what = "step at " + std::to_string(n) + " employees, ms";
        if (const auto median = found(medians, n))
            std::printf("  %-34s %7.2f  (aim %s); %s x the floor (aim <= 1.25)\n", what.c_str(), *median, aim,
                        multiple(median, found(floor, kFloorRows)).c_str());
        else
            std::printf("  %-34s   (not measured)\n", what.c_str());
    }
    if (const auto empty = found(medians, 0))
        std::printf("  %-34s %7.2f  %s x the empty floor (aim <= 1.5)\n", "step of the empty plan, ms",
                    *empty, multiple(empty, found(floor, 0)).c_str());
}

void printRow(const std::string& what, const std::vector<double>& steps, const std::string& timesEmpty,
              const std::string& timesFloor) {
    std::printf("%12s %10.2f %10s %10s %10.2f %10.2f %10.2f\n", what.c_str(), percentile(steps, 0.5),
                timesEmpty.c_str(), timesFloor.c_str(), percentile(steps, 0.9),
                *std::min_element(steps.begin(), steps.end()), *std::max_element(steps.begin(), steps.end()));
    std::fflush(stdout);
}

int run(const Options& o) {
    VirtualDisplay x(1920, 1080);
    std::printf(
        "Step in the real window: Xvfb %s 1920x1080x24, no window manager; a click on a step\n"
        "arrow to the last X damage, %d steps after %d warm-ups, the %lld ms of quiet not "
        "counted\n\n",
        x.name().c_str(), o.steps, o.warmups, static_cast<long long>(o.quiet.count()));
    std::printf("%12s %10s %10s %10s %10s %10s %10s\n", "employees", "median ms", "x empty", "x floor",
                "p90 ms", "min ms", "max ms");
    int failures = 0;
    std::map<int, double> floor;  // by rows, 0 and kFloorRows
    if (!o.floor.empty()) {
        std::optional<Arrows> arrows;
        for (const int rows : {0, kFloorRows}) {
            const Figures f = measureFloor(x, o, rows, arrows);
            const std::string what = rows == 0 ? "floor, 0" : "floor, " + std::to_string(rows);
            if (!f.problem.empty()) {
                std::printf("%12s   %s\n", what.c_str(), f.problem.c_str());
                ++failures;
                continue;
            }
            floor[rows] = percentile(f.stepsMs, 0.5);
            printRow(what, f.stepsMs, "-", "1");
        }
    }
    std::optional<Arrows> arrows;
    std::map<int, double> medians;
    for (int n : o.sizes) {
        const Figures f = measure(x, o, n, arrows);
        if (!f.problem.empty()) {
            std::printf("%12d   %s\n", n, f.problem.c_str());
            ++failures;
            continue;
        }
        medians[n] = percentile(f.stepsMs, 0.5);
        printRow(std::to_string(n), f.stepsMs, multiple(medians[n], found(medians, 0)),
                 multiple(medians[n], found(floor, n == 0 ? 0 : kFloorRows)));
    }
    printAims(medians, floor);
    return failures == 0 ? 0 : 1;
}

std::optional<Options> parse(int argc, char** argv) {
    Options o;
    bool noFloor = false;
    for (int i = 1; i < argc; ++i) {
        const std::string_view a = argv[i];
        const auto value = [&](std::string_view name) -> std::optional<std::string> {
            if (!a.starts_with(name))
                return std::nullopt;
            return std::string(a.substr(name.size()));
        };
        if (a == "--verbose")
            o.verbose = true;
        else if (a == "--no-floor")
            noFloor = true;
        else if (const auto v = value("--steps="))
            o.steps = std::stoi(*v);
        else if (const auto v = value("--warmups="))
            o.warmups = std::stoi(*v);
        else if (const auto v = value("--quiet-ms="))
            o.quiet = milliseconds(std::stoi(*v));
        else if (const auto v = value("--sizes=")) {
            o.sizes.clear();
            for (std::size_t p = 0; p < v->size();) {
                const std::size_t comma = std::min(v->find(',', p), v->size());
                o.sizes.push_back(std::stoi(v->substr(p, comma - p)));
                p = comma + 1;
            }
        } else if (o.program.empty() && !a.starts_with("--"))
            o.program = a;
        else
            return std::nullopt;
    }
    if (o.program.empty() || !fs::exists(o.program / "planorix") || o.steps < 1 || o.warmups < 0)
        return std::nullopt;
    // The floor is built beside this program.
    if (const fs::path floor = fs::absolute(argv[0]).parent_path() / "bench_step_floor"; !noFloor)
        o.floor = fs::exists(floor) ? floor : fs::path();
    return o;
}

}  // namespace
}  // namespace planorix::bench

int main(int argc, char** argv) {
    const auto options = planorix::bench::parse(argc, argv);
    if (!options) {
        std::fprintf(stderr,
                     "usage: %s <installed program folder> [--steps=30] [--warmups=3] "
                     "[--quiet-ms=150] [--sizes=0,1000,5000,20000] [--no-floor] [--verbose]\n",
                     argv[0]);
        return 2;
    }
    try {
        return planorix::bench::run(*options);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
}
