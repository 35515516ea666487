#pragma once

#include "print/canvas.h"

#include <string_view>

// Text metrics that do not depend on installed fonts: every byte is as wide as
// charWidth tenths of a millimetre per point of font size, and a line is lineHeight
// tenths of a millimetre per point high. Bold adds a tenth to the width.
class FixedMeasurer : public planorix::print::TextMeasurer {
public:
    explicit FixedMeasurer(double charWidth = 0.2, double lineHeight = 0.4)
        : charWidth_(charWidth), lineHeight_(lineHeight) {}
    double textWidth(const planorix::print::Font& font, std::string_view text) const override {
        return double(text.size()) * font.size * charWidth_ * (font.bold ? 1.1 : 1.0);
    }
    double textHeight(const planorix::print::Font& font) const override { return font.size * lineHeight_; }

private:
    double charWidth_;
    double lineHeight_;
};
