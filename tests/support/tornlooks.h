#pragma once

#include <functional>
#include <utility>

#include "dbf/enginewaits.h"

namespace planorix::testing {

// The engine's looks at a file that seemed cut short, for the scope of a test: `looks` of
// them, each calling `writer` in place of the pause, which does what a copy over the file
// does meanwhile.
class TornLooks {
public:
    TornLooks(int looks, std::function<void()> writer) : saved_(engineWaits()) {
        EngineWaits waits = saved_;
        waits.tornLooks = looks;
        setEngineWaits(waits);
        setTornLookHook(std::move(writer));
    }
    ~TornLooks() {
        setTornLookHook({});
        setEngineWaits(saved_);
    }
    TornLooks(const TornLooks&) = delete;
    TornLooks& operator=(const TornLooks&) = delete;

private:
    EngineWaits saved_;
};

}  // namespace planorix::testing
