#pragma once

#include <string>

namespace planorix {

// The German text of a system error code (errno), for the reasons the store's callers show.
// The one place of this mapping above the table engine; the engine's messages have one of
// their own, and the two are meant to become one.
std::string storeErrnoText(int error);

}  // namespace planorix
