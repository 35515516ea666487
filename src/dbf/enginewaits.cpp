#include "dbf/enginewaits.h"

#include <algorithm>

namespace planorix {

namespace {

EngineWaits gWaits;

}  // namespace

std::chrono::milliseconds EngineWaits::memoPause(int look) const {
    std::chrono::milliseconds pause = memoFirstPause;
    for (int i = 0; i < look && pause < memoLongestPause; ++i)
        pause *= 2;
    return std::min(pause, memoLongestPause);
}

const EngineWaits& engineWaits() { return gWaits; }
void setEngineWaits(const EngineWaits& waits) { gWaits = waits; }

}  // namespace planorix
