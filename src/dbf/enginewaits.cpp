#include "dbf/enginewaits.h"

#include <algorithm>
#include <thread>
#include <utility>

namespace planorix {

namespace {

EngineWaits gWaits;
std::function<void()> gTornLookHook;

}  // namespace

std::chrono::milliseconds EngineWaits::memoPause(int look) const {
    std::chrono::milliseconds pause = memoFirstPause;
    for (int i = 0; i < look && pause < memoLongestPause; ++i)
        pause *= 2;
    return std::min(pause, memoLongestPause);
}

const EngineWaits& engineWaits() { return gWaits; }
void setEngineWaits(const EngineWaits& waits) { gWaits = waits; }

void pauseBeforeTornLook() {
    if (gTornLookHook)
        gTornLookHook();
    else
        std::this_thread::sleep_for(gWaits.tornPause);
}

void setTornLookHook(std::function<void()> hook) { gTornLookHook = std::move(hook); }

}  // namespace planorix
