#pragma once

#include <QColor>

namespace planorix {

// Colour numbers are Windows colour values 0x00BBGGRR.
inline QColor toQColor(long number) {
    return QColor(int(number & 0xFF), int((number >> 8) & 0xFF), int((number >> 16) & 0xFF));
}

}  // namespace planorix
