#pragma once

#include <chrono>
#include <functional>

// How long the engine gives a writer elsewhere before it takes what it reads for damage. The
// program keeps the defaults; tests and the fuzz target, with no writer beside them, set
// none(), so that damage is reported at once.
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

// Set once where the engine is set up, before any table is opened.
const EngineWaits& engineWaits();
void setEngineWaits(const EngineWaits& waits);

// The pause before a file that seemed cut short is looked at again (`look` from 0). A test puts
// a hook in its place that changes the files there, as a writer elsewhere would; an empty hook
// pauses again.
void pauseBeforeTornLook(int look);
void setTornLookHook(std::function<void()> hook);

}  // namespace planorix
