#pragma once

// The engine as the program sets it up, without the waits for a writer elsewhere: no test
// has one beside it unless it says so (ProgramWaits). Tests of the layers that do not link
// the store (dbf, gui) set the waits alone.
#ifdef PLANORIX_TEST_WITHOUT_STORE
#include "dbf/enginewaits.h"
#else
#include "store/enginesetup.h"
#endif

namespace planorix::testing {

inline void setUpTestEngine() {
#ifdef PLANORIX_TEST_WITHOUT_STORE
    setEngineWaits(EngineWaits::none());
#else
    setUpEngine(EngineWaits::none());
#endif
}

// The program's waits for the scope of a test that runs beside a writer elsewhere.
class ProgramWaits {
public:
    ProgramWaits() : saved_(engineWaits()) { setEngineWaits({}); }
    ~ProgramWaits() { setEngineWaits(saved_); }
    ProgramWaits(const ProgramWaits&) = delete;
    ProgramWaits& operator=(const ProgramWaits&) = delete;

private:
    EngineWaits saved_;
};

}  // namespace planorix::testing
