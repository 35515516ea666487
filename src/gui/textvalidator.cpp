#include "gui/textvalidator.h"

#include "gui/qtext.h"

namespace planorix {

QValidator::State Win1252Validator::validate(QString& input, int&) const {
    return toQt(fromQt(input)) == input ? Acceptable : Invalid;
}

}  // namespace planorix
