#pragma once

#include <stdexcept>
#include <string>

#include "base/status.h"

// Set-up steps a test cannot go on without, usable in any helper: a failure throws, which
// fails the test (GoogleTest and QtTest both report an escaping exception).
namespace planorix::testing {

inline void must(const Result& result) {
    if (!result)
        throw std::runtime_error(result.message());
}

inline void must(bool done, const std::string& what) {
    if (!done)
        throw std::runtime_error("failed: " + what);
}

}  // namespace planorix::testing
