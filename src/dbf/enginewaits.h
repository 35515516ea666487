#pragma once

#include <chrono>
#include <functional>
#include <string>

// The engine's settings, chosen once where it is set up (setUpEngine): how long it gives a
// writer elsewhere before it takes what it reads for damage, how long locks are retried, and
// when a look at a table's files vouches that they are unchanged. The program keeps the
// defaults; tests and the fuzz target, with no writer beside them, set EngineWaits::none(), so
// that damage is reported at once, and change the rest for a scope (EngineOverride).
namespace planorix {

struct EngineWaits {
    // A memo reference that reads as damaged is read again up to memoLooks times, the pause
    // doubling from memoFirstPause up to memoLongestPause: a record half written elsewhere
    // tears the same way again and again while its writer is held up.
    int memoLooks = 12;
    std::chrono::milliseconds memoFirstPause{1};
    std::chrono::milliseconds memoLongestPause{32};
    // A memo file's next free block beyond its end is looked at again after a pause: a file
    // system that reports sizes late (a network share).
    int nextFreeLooks = 3;
    std::chrono::milliseconds nextFreePause{20};
    // A file found cut short or unreadable (at an open, a record or the record count read, a
    // memo read after the scan) is looked at again up to tornLooks times, tornPause apart:
    // a copy over the file (`cp`) truncates it before it writes it again. The pause doubles
    // at each look, for a copy that the system holds up.
    int tornLooks = 3;
    std::chrono::milliseconds tornPause{25};

    static EngineWaits none() { return {0, {}, {}, 0, {}, 0, {}}; }
    // The pause before the memo's re-read `look` (from 0).
    std::chrono::milliseconds memoPause(int look) const;
};

// How long record locks, file locks and appends are retried before they fail with Locked.
struct LockWait {
    std::chrono::milliseconds step{500};
    std::chrono::milliseconds total{5000};
};

struct EngineSettings {
    EngineWaits waits;
    LockWait lockWait;
    // How old a file's last change must be before its stamp vouches that a later write
    // changes it: the coarsest time stamps of the file systems plans live on (FAT's 2 s).
    std::chrono::milliseconds changeSettle{2000};
    // Whether the file at a path lies on a network file system, whose stamps never vouch;
    // unset, the file system's type tells (tests make a local folder count as remote).
    std::function<bool(const std::string& path)> remote;
};

const EngineSettings& engineSettings();
void setEngineSettings(const EngineSettings& settings);

// The engine's settings changed for a scope and put back as they were at its end.
class EngineOverride {
public:
    explicit EngineOverride(const std::function<void(EngineSettings&)>& change);
    ~EngineOverride();
    EngineOverride(const EngineOverride&) = delete;
    EngineOverride& operator=(const EngineOverride&) = delete;

    // A change settle of `settle` for the scope.
    static std::function<void(EngineSettings&)> settle(std::chrono::milliseconds settle);

private:
    EngineSettings saved_;
};

// Parts of the settings, as the engine asks for them.
const EngineWaits& engineWaits();
void setEngineWaits(const EngineWaits& waits);
LockWait lockWait();
void setLockWait(LockWait wait);
std::chrono::milliseconds changeSettle();

// The pause before a file that seemed cut short is looked at again (`look` from 0). A test puts
// a hook in its place that changes the files there, as a writer elsewhere would; an empty hook
// pauses again.
void pauseBeforeTornLook(int look);
void setTornLookHook(std::function<void()> hook);

}  // namespace planorix
