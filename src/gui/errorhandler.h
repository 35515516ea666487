#pragma once

#include <QString>

#include "gui/messagebox.h"

// Unexpected errors: written to "Error.log" in the current folder (replacing the previous
// one) and shown in the error window.
namespace planorix {

inline constexpr const char* kErrorLogName = "Error.log";

// `where` names what was running (the event and its receiver); with canContinue the window
// offers "Wiederholen" and "Ignorieren" beside "Beenden".
BoxAnswer reportError(const QString& what, const QString& where, bool canContinue);

}  // namespace planorix
