#include "settings/storedpassword.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <random>

#include "ini/inifile.h"
#include "settings/crypt.h"
#include "support/tempdir.h"

using namespace planorix;

namespace {

// What a user can type: every character of Windows-1252 but the control characters and the
// five unused codes, no blank at either end (passwords are stored trimmed).
std::string typeablePassword(std::mt19937& random, std::size_t length, bool lettersOnly) {
    std::string chars;
    for (int c = 0x20; c < 0x100; ++c) {
        const bool unused = c == 0x7F || c == 0x81 || c == 0x8D || c == 0x8F || c == 0x90 || c == 0x9D;
        const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
        if (!unused && (!lettersOnly || letter))
            chars += char(c);
    }
    std::string p;
    while (p.size() < length) {
        const char c = chars[random() % chars.size()];
        if (c != ' ' || (!p.empty() && p.size() + 1 < length))
            p += c;
    }
    return p;
}

}  // namespace

// Every password that can be typed is stored and read back at the next start: through the INI
// file, as the settings dialog writes it and the start reads it.
TEST(StoredPassword, RandomPasswordsRoundTripThroughTheIniFile) {
    TempDir dir;
    const TIni ini(dir.file("tafelplan.ini"));
    std::mt19937 random(20240601);
    std::vector<std::string> passwords;
    for (int i = 0; i < 3000; ++i)
        passwords.push_back(i % 2 ? typeablePassword(random, 12, true)
                                  : typeablePassword(random, 1 + random() % 24, false));
    IniBatch batch;
    int refused = 0;
    int escaped = 0;
    for (std::size_t i = 0; i < passwords.size(); ++i) {
        const std::optional<std::string> value = passwordIniValue(passwords[i], kPasswordKey);
        refused += !value;
        const std::string scrambled = CRYPT(passwords[i], kPasswordKey);
        if (scrambled.find_first_of("\r\n") != std::string::npos) {
            ++escaped;
        } else if (value) {  // the forms stored before stay as they were
            EXPECT_TRUE(*value == scrambled || *value == "\"" + scrambled + "\"") << passwords[i];
        }
        batch.set("P", "k" + std::to_string(i), value.value_or(""));
    }
    ASSERT_TRUE(ini.SetEntries(batch));
    int wrong = 0;
    for (std::size_t i = 0; i < passwords.size(); ++i)
        wrong +=
            passwordFromIni(ini.GetEntry("P", "k" + std::to_string(i), ""), kPasswordKey) != passwords[i];
    std::printf("%zu passwords: %d refused, %d read back wrong, %d stored escaped\n", passwords.size(),
                refused, wrong, escaped);
    EXPECT_EQ(refused, 0);
    EXPECT_EQ(wrong, 0);
    EXPECT_GT(escaped, 0);
}

TEST(StoredPassword, EscapedFormIsStableAndOnlyTakenWhereWritten) {
    // A password whose scrambled form holds a line feed.
    const std::string password = CRYPT("ab\ncd", kPasswordKey);
    EXPECT_EQ(passwordIniValue(password, kPasswordKey), "461620A6364");
    EXPECT_EQ(passwordFromIni("461620A6364", kPasswordKey), password);
    // Values of the same shape that were never written escaped read as before.
    for (const std::string stored : {"4616263", "461620A636", "461620x6364", "4"})
        EXPECT_EQ(passwordFromIni(stored, kPasswordKey), CRYPT(stored, kPasswordKey)) << stored;
}
