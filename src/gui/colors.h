#pragma once

#include <QColor>

namespace planorix {

// Colour numbers are Windows colour values 0x00BBGGRR; these two are the only conversions.
inline QColor toQColor(long number) {
    return QColor(int(number & 0xFF), int((number >> 8) & 0xFF), int((number >> 16) & 0xFF));
}

inline long toColourNumber(const QColor& colour) {
    return long(colour.red()) | (long(colour.green()) << 8) | (long(colour.blue()) << 16);
}

}  // namespace planorix
