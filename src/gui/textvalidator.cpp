#include "gui/textvalidator.h"

#include "gui/qtext.h"

namespace planorix {

// Returns Acceptable only when the input has no refused character, fits width_ bytes in
// Windows-1252, and comes back unchanged from the round trip through Windows-1252. Any other input
// is Invalid; Intermediate is never returned.
QValidator::State Win1252Validator::validate(QString& input, int&) const {
    for (QChar c : refused_)
        if (input.contains(c))
            return Invalid;
    const std::string stored = fromQt(input);
    if (width_ > 0 && int(stored.size()) > width_)
        return Invalid;
    return toQt(stored) == input ? Acceptable : Invalid;
}

}  // namespace planorix
