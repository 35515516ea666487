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

void pauseBeforeTornLook(int look) {
    if (gTornLookHook)
        gTornLookHook();
    else
        std::this_thread::sleep_for(gWaits.tornPause * (1 << std::clamp(look, 0, 8)));
}

void setTornLookHook(std::function<void()> hook) { gTornLookHook = std::move(hook); }

}  // namespace planorix
