#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// The drawing surface every printout draws on. All lengths are tenths of a millimetre,
// origin at the top-left corner of the paper, x to the right and y downwards. Texts are
// Windows-1252 bytes, as everywhere below the window code.
namespace planorix::print {

struct Point {
    double x = 0;
    double y = 0;
    friend bool operator==(const Point&, const Point&) = default;
};

struct Rect {
    double left = 0;
    double top = 0;
    double right = 0;
    double bottom = 0;
    double width() const { return right - left; }
    double height() const { return bottom - top; }
    friend bool operator==(const Rect&, const Rect&) = default;
};

// A colour number 0x00BBGGRR, converted only when painting.
using Color = std::uint32_t;
inline constexpr Color kBlack = 0x000000;
inline constexpr Color kWhite = 0xFFFFFF;

// A font as a value; size in points. "Arial" is measured and drawn as its metric twin.
struct Font {
    std::string name = "Arial";
    double size = 10;
    bool bold = false;
    bool italic = false;
    friend bool operator==(const Font&, const Font&) = default;
};

enum class Align { Left, Center, Right };

// How a text fills its rectangle: one clipped line, or broken at words.
enum class TextFlow { SingleLine, WordWrap };

enum class Orientation { Portrait = 1, Landscape = 2 };

// Paper and printable area in the current orientation, tenths of a millimetre.
struct PageGeometry {
    double paperWidth = 2100;
    double paperLength = 2970;
    Rect printable{0, 0, 2100, 2970};
    // A4 with the given margin on every side.
    static PageGeometry a4(Orientation orientation, double margin = 0);
    friend bool operator==(const PageGeometry&, const PageGeometry&) = default;
};

// Measures texts in tenths of a millimetre. Tests give fixed metrics; the window layer
// measures with the real fonts.
class TextMeasurer {
public:
    virtual ~TextMeasurer() = default;
    virtual double textWidth(const Font& font, std::string_view text) const = 0;
    // Height of one line of the font (ascent plus descent).
    virtual double textHeight(const Font& font) const = 0;
};

// The state a text is drawn with.
struct TextStyle {
    Font font;
    Align align = Align::Left;
    bool opaque = false;  // paint the text background in the background colour
    Color background = kWhite;  // background colour
    friend bool operator==(const TextStyle&, const TextStyle&) = default;
};

class Canvas {
public:
    virtual ~Canvas() = default;

    // State; a new document starts with the default style (Arial 10, left, transparent,
    // white background).
    void setFont(const Font& font) { style_.font = font; }
    const Font& font() const { return style_.font; }
    void setTextAlign(Align align) { style_.align = align; }
    Align textAlign() const { return style_.align; }
    void setOpaque(bool opaque) { style_.opaque = opaque; }
    bool opaque() const { return style_.opaque; }
    void setBackgroundColor(Color color) { style_.background = color; }
    Color backgroundColor() const { return style_.background; }
    const TextStyle& style() const { return style_; }
    void setStyle(const TextStyle& style) { style_ = style; }

    // Text into a rectangle in the current alignment, vertically centred and clipped to the
    // rectangle; without a colour in the default text colour (black).
    virtual void drawText(const Rect& rect, std::string_view text, std::optional<Color> color = std::nullopt,
                          TextFlow flow = TextFlow::SingleLine) = 0;
    // Text with its top-left corner at (x, y).
    virtual void drawTextAt(double x, double y, std::string_view text) = 0;
    // Text right-aligned within [x, x + width]: its top-right corner at (x + width, y).
    virtual void drawTextRightAligned(double x, double y, double width, std::string_view text) = 0;
    // Fill with the current background colour, or with the given one.
    virtual void fillRect(const Rect& rect) = 0;
    virtual void fillRect(const Rect& rect, Color color) = 0;
    // A line in the default pen (black, thin).
    virtual void drawLine(Point from, Point to) = 0;

    // Ends the current page and starts the next one, keeping the style. A printout breaks
    // its pages through this (the print job's newPage is the same).
    virtual void newPage() = 0;

    // Measuring in the current font.
    virtual double textWidth(std::string_view text) const = 0;
    virtual double textHeight() const = 0;

    // 1 on the first page of a document.
    virtual int pageNumber() const = 0;
    virtual const PageGeometry& geometry() const = 0;
    double paperWidth() const { return geometry().paperWidth; }
    double paperLength() const { return geometry().paperLength; }
    Rect printableArea() const { return geometry().printable; }

protected:
    TextStyle style_;
};

}  // namespace planorix::print
