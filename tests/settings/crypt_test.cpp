/*
 * Tests CRYPT: the result keeps the input's length, applying it twice with the same key restores
 * the text, keys shorter than two characters give an empty result, each output byte depends only
 * on the input up to it, and fixed outputs pin the stored form.
 */
#include <gtest/gtest.h>

#include "settings/crypt.h"

using namespace planorix;

namespace {

// Deterministic bytes: i = 0 gives 11 and i = 1 gives 48; because 37 shares no factor with 256,
// 256 bytes take every value once.
std::string bytes(std::size_t n) {
    std::string s;
    for (std::size_t i = 0; i < n; ++i)
        s += static_cast<char>((i * 37 + 11) % 256);
    return s;
}

}  // namespace

TEST(Crypt, RoundTripsKeepTheLength) {
    for (std::size_t n : {0u, 1u, 4u, 5u, 300u}) {
        const std::string text = bytes(n);
        const std::string scrambled = CRYPT(text, kPasswordKey);
        EXPECT_EQ(scrambled.size(), n);
        EXPECT_EQ(CRYPT(scrambled, kPasswordKey), text) << n;
        if (n > 0) {
            EXPECT_NE(scrambled, text) << n;
        }
    }
    // A two-character key is enough for a round trip.
    EXPECT_EQ(CRYPT(CRYPT("geheim", "ab"), "ab"), "geheim");
}

TEST(Crypt, ShortKeyGivesEmptyText) {
    for (const char* key : {"", "q"}) {
        EXPECT_EQ(CRYPT("geheim", key), "");
        EXPECT_EQ(CRYPT("", key), "");
    }
}

TEST(Crypt, SamePrefixSameResultPrefix) {
    const std::string a = CRYPT("Passwort1", kPasswordKey);
    const std::string b = CRYPT("Passwort2", kPasswordKey);
    // "Passwort1" and "Passwort2" share their first 8 characters, so their results share 8 bytes
    // and differ first at index 8.
    EXPECT_EQ(a.substr(0, 8), b.substr(0, 8));
    EXPECT_NE(a[8], b[8]);
    EXPECT_NE(CRYPT("Passwort", "qevp"), CRYPT("Passwort", kPasswordKey));
}

// Stored passwords must keep reading back: these bytes pin the key, seed, mixing constant and
// addend. They come from a separate implementation of the routine.
TEST(Crypt, StoredFormIsStable) {
    EXPECT_EQ(kPasswordKey, "qevo");
    EXPECT_EQ(CRYPT("geheim", kPasswordKey), "\x73\xFD\xBB\xAE\x1E\x45");
    EXPECT_EQ(CRYPT("A", kPasswordKey), "\x55");
    EXPECT_EQ(CRYPT("Passwort 2024!", kPasswordKey),
              std::string("\x44\xF9\xA0\xB8\x00\x47\x70\x21\xAC\x52\x4B\x51\xAC\xAB", 14));
}
