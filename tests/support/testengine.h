#pragma once

// The engine as the program sets it up, without the waits for a writer elsewhere: no test
// has one beside it unless it says so (ProgramWaits). Tests of the dbf layer, which does not
// link the store, set the settings alone.
#ifdef PLANORIX_TEST_DBF_LAYER
#include "dbf/enginewaits.h"
#else
#include "store/enginesetup.h"
#endif

namespace planorix::testing {

inline EngineSettings testEngineSettings() {
    EngineSettings settings;
    settings.waits = EngineWaits::none();
    return settings;
}

inline void setUpTestEngine() {
#ifdef PLANORIX_TEST_DBF_LAYER
    setEngineSettings(testEngineSettings());
#else
    setUpEngine(testEngineSettings());
#endif
}

// The program's waits for the scope of a test that runs beside a writer elsewhere.
class ProgramWaits {
public:
    ProgramWaits() : override_([](EngineSettings& s) { s.waits = {}; }) {}

private:
    EngineOverride override_;
};

}  // namespace planorix::testing
