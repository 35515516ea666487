#pragma once

#include <chrono>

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

    static EngineWaits none() { return {0, {}, {}, 0, {}}; }
    // The pause before the memo's re-read `look` (from 0).
    std::chrono::milliseconds memoPause(int look) const;
};

// Set once where the engine is set up, before any table is opened.
const EngineWaits& engineWaits();
void setEngineWaits(const EngineWaits& waits);

}  // namespace planorix
