#pragma once

#include <QColor>

class QWidget;

namespace planorix {

// Colour number 11168318 (0x00BBGGRR) of the header and panel titles.
inline const QColor kTitleTextColour{0x3E, 0x6A, 0xAA};

// Bold default font and the title text colour as WindowText.
void applyTitleStyle(QWidget& widget);

}  // namespace planorix
