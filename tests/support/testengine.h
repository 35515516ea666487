#pragma once

// The engine as the program sets it up, without the waits for a writer elsewhere: no test
// has one beside it unless it says so (ProgramWaits). Tests of the layers that do not link
// the store (dbf, gui) set the settings alone.
#ifdef PLANORIX_TEST_WITHOUT_STORE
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
#ifdef PLANORIX_TEST_WITHOUT_STORE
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
