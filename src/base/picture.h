#pragma once

#include <string>
#include <string_view>

// Numbers through xBase pictures ("@ 999", "@E 9,999.99"), shared by reports and masked edits.
namespace planorix {

// A picture taken apart: "@" and its function letters up to a blank, then the template.
struct Picture {
    std::string mask;  // the template: "9" a digit place, "." the decimal point,
        // "," a thousands mark; other characters print as they are
    bool swapMarks = false;  // "@E": decimal comma and thousands point on output
    int integerPlaces = 0;  // digit places before the decimal point
    int decimals = 0;  // digit places after it
};
Picture parsePicture(std::string_view picture);

// The value through the picture, as wide as its template: leading zeros as blanks, a zero
// integer part as "0" before the decimal point, thousands marks only between digits, the
// minus sign before the first digit, rounded half away from zero. Asterisks fill the width
// when the value does not fit. A picture without a template gives plainNumber(value).
std::string formatPicture(double value, std::string_view picture);

// The shortest plain decimal form: "30", "-3", "22.5".
std::string plainNumber(double value);

}  // namespace planorix
