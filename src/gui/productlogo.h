#pragma once

#include <QPixmap>

namespace planorix {

// The product logo, 200 x 52 with a transparent background, drawn from the program icon.
QPixmap productLogo();

// The picture below the about box's band: a calendar sheet on a light blue ground.
QPixmap startPanePicture(QSize size);

}  // namespace planorix
