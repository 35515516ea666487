/*
 * Tests the Windows-1252 helpers: case mapping that touches only ASCII letters, byte-wise
 * comparison as unsigned values, a lossless round trip through UTF-8 for bytes 1 to 255, and
 * readNumber, which reads only the leading number of a text.
 */
#include <gtest/gtest.h>

#include "base/numbers.h"
#include "base/win1252.h"

using namespace planorix;

TEST(Win1252, CaseChangesOnlyAsciiLetters) {
    // Split after the escape because "e" is a hex digit and would extend it.
    EXPECT_EQ(upper("m\xFCller stra\xDF"
                    "e"),
              "M\xFCLLER STRA\xDF"
              "E");
    EXPECT_EQ(lower("\xC4RGER Ab"), "\xC4rger ab");
}

TEST(Win1252, ComparesUnsignedBytes) {
    EXPECT_LT(compareBytes("z", "\xE4"), 0);  // umlauts after z
    EXPECT_LT(compareBytes("Z", "a"), 0);  // upper before lower case
    EXPECT_LT(compareBytes("Mai", "Maier"), 0);
    EXPECT_EQ(compareBytes("abc", "abc"), 0);
    EXPECT_GT(compareBytes("\x80", "\x7F"), 0);
}

TEST(Win1252, Utf8RoundTrip) {
    const std::string all = [] {
        std::string s;
        for (int b = 1; b < 256; ++b)
            s += char(b);
        return s;
    }();
    EXPECT_EQ(utf8ToWin1252(win1252ToUtf8(all)), all);
    EXPECT_EQ(win1252ToUtf8("M\xE4rz \x80"), "M\xC3\xA4rz \xE2\x82\xAC");
    // A three-byte UTF-8 sequence and a lone lead byte at the end each become one '?'.
    EXPECT_EQ(utf8ToWin1252("\xE6\x97\xA5 ok \xC3"), "? ok ?");
}

TEST(Numbers, ReadsTheLeadingNumber) {
    struct Case {
        const char* text;
        double value;
    };
    // Reading stops at the first character that cannot continue a number ("1.2.3" gives 1.2).
    // Blanks, a lone sign or no digits give 0, and a leading tab is not skipped.
    const Case cases[] = {{"  255", 255},
                          {"12ab", 12},
                          {"", 0},
                          {"-3.5x", -3.5},
                          {"+7", 7},
                          {"1.2.3", 1.2},
                          {"abc", 0},
                          {"  -", 0},
                          {".5", 0.5},
                          {"\t5", 0},
                          {"15790320", 15790320},
                          {"-0", 0},
                          {"007|", 7},
                          {"999999999999999", 999999999999999},
                          {"1234567890123456789012345", 1234567890123456789012345.0},
                          {"1234567890123456.5", 1234567890123456.5}};
    // EXPECT_DOUBLE_EQ allows a few units in the last place, so the 25-digit case checks the
    // nearest double.
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(readNumber(c.text), c.value) << c.text;
}
