/*
 * Keeps the engine's settings in one process-wide value that every accessor here reads and writes
 * directly. EngineOverride copies the whole value when it is made and writes that copy back when
 * it is destroyed, so nested overrides must end in the reverse order of their start. The torn-look
 * pause either runs a test's hook or sleeps.
 */
#include "dbf/enginewaits.h"

#include <algorithm>
#include <thread>
#include <utility>

namespace planorix {

namespace {

EngineSettings gSettings;
std::function<void()> gTornLookHook;

}  // namespace

// The pause doubles once per earlier look and stops at the cap. With 1 ms and 32 ms, look 0 gives
// 1 ms and look 3 gives 8 ms. Look 7 reaches 32 ms after five doublings, and the loop then stops.
std::chrono::milliseconds EngineWaits::memoPause(int look) const {
    std::chrono::milliseconds pause = memoFirstPause;
    for (int i = 0; i < look && pause < memoLongestPause; ++i)
        pause *= 2;
    return std::min(pause, memoLongestPause);
}

const EngineSettings& engineSettings() { return gSettings; }
void setEngineSettings(const EngineSettings& settings) { gSettings = settings; }

EngineOverride::EngineOverride(const std::function<void(EngineSettings&)>& change) : saved_(gSettings) {
    change(gSettings);
}
EngineOverride::~EngineOverride() { gSettings = saved_; }

std::function<void(EngineSettings&)> EngineOverride::settle(std::chrono::milliseconds settle) {
    return [settle](EngineSettings& s) { s.changeSettle = settle; };
}

const EngineWaits& engineWaits() { return gSettings.waits; }
void setEngineWaits(const EngineWaits& waits) { gSettings.waits = waits; }
LockWait lockWait() { return gSettings.lockWait; }
void setLockWait(LockWait wait) { gSettings.lockWait = wait; }
std::chrono::milliseconds changeSettle() { return gSettings.changeSettle; }

void pauseBeforeTornLook(int look) {
    if (gTornLookHook)
        gTornLookHook();
    else
        std::this_thread::sleep_for(gSettings.waits.tornPause * (1 << std::clamp(look, 0, 8)));
}

void setTornLookHook(std::function<void()> hook) { gTornLookHook = std::move(hook); }

}  // namespace planorix
