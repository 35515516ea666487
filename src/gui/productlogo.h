#pragma once

#include <QPixmap>

namespace planorix {

// The product logo, 200 x 52 with a transparent background, drawn from the program icon.
QPixmap productLogo();

}  // namespace planorix
