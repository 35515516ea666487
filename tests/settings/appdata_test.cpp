/*
 * GoogleTest cases for loading application settings. A fixture creates a temporary program folder
 * and user config folder, writes INI text into either file, and loads through loadAppData with
 * kPasswordKey. The tests check the defaults when no file exists, values read from both files,
 * blank passwords, how UseColDevider is parsed, the master folder path with Windows separators,
 * and how the user folder comes from XDG and home paths.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "settings/appdata.h"
#include "settings/crypt.h"
#include "base/kptools.h"
#include "support/tempdir.h"

using namespace planorix;
namespace fs = std::filesystem;

namespace {

class AppDataTest : public ::testing::Test {
protected:
    void SetUp() override {
        fs::create_directories(dir / "config" / "tafelplan");
        // The fields are brace-initialised in StartFolders member order: the program folder with a
        // trailing slash, the program INI path, and the user folder.
        folders = {dir.string() + "/prog/", (dir / "tafelplan.ini").string(),
                   (dir / "config" / "tafelplan").string()};
    }

    void programIni(const std::string& text) const {
        // Binary mode writes the text byte for byte, so the "\r\n" line ends reach the file
        // unchanged.
        std::ofstream(folders.programIni, std::ios::binary) << text;
    }
    void userIni(const std::string& text) const {
        std::ofstream(folders.userFolder + "/tafelplan.ini", std::ios::binary) << text;
    }
    AppData load() const { return loadAppData(folders, kPasswordKey); }

    TempDir temp;
    const fs::path& dir = temp.path();
    StartFolders folders;
};

TEST_F(AppDataTest, NoIniFilesGiveTheDefaults) {
    const AppData a = load();
    EXPECT_EQ(a.oIni.path(), folders.programIni);
    EXPECT_EQ(a.oIniLocal.path(), folders.userFolder + "/tafelplan.ini");
    EXPECT_EQ(a.cDbfOrdner, dir.string() + "/prog/m1");
    EXPECT_EQ(a.cDateiOrdner, "Dateien");
    EXPECT_EQ(a.cPasswort, "");
    EXPECT_FALSE(hasPassword(a));
    EXPECT_EQ(a.nClrPaneSamstag, 15790320);
    EXPECT_EQ(a.nClrPaneSonntag, 15527148);
    EXPECT_EQ(a.nClrPaneHeute, 14024661);
    EXPECT_EQ(a.nClrPaneFeiertag, 14145535);
    EXPECT_EQ(a.nClrPaneBetriebsurlaub, 16773360);
    EXPECT_EQ(a.cDefaultBundesland, "");
    EXPECT_FALSE(a.lUseColDevider);
    EXPECT_FALSE(a.lEingeschraenkt);
    // Loading must not create the program INI file when it is missing.
    EXPECT_FALSE(fs::exists(folders.programIni));  // reading writes nothing
    EXPECT_EQ(AppData::aBundeslaender[16], "Th\xFCringen");
    EXPECT_EQ(AppData::aBundeslaender[0], "");
}

TEST_F(AppDataTest, StoredValuesAreRead) {
    const std::string scrambled = CRYPT("geheim", kPasswordKey);
    // The scrambled password must survive trimming and hold no line break or quote, so a plain
    // "Passwort=" line stores it unchanged.
    ASSERT_EQ(TRM(scrambled), scrambled);  // a form the INI keeps
    ASSERT_EQ(scrambled.find_first_of("\r\n\"'"), std::string::npos);
    programIni(std::string("[Allgemein]\r\nPasswort=") + scrambled +
               "\r\nDefaultBundesland=Bayern\r\nUseColDevider=1\r\n"
               "[Farben]\r\nSamstag=  255\r\nSonntag=12ab\r\nHeute=\r\n");
    // Blanks around the folder value are trimmed away.
    userIni("[Allgemein]\r\nDbfOrdner=  /srv/planorix/m1  \r\n");
    const AppData a = load();
    EXPECT_EQ(a.cPasswort, "geheim");
    EXPECT_TRUE(hasPassword(a));
    EXPECT_EQ(a.cDefaultBundesland, "Bayern");
    EXPECT_TRUE(a.lUseColDevider);
    EXPECT_EQ(a.nClrPaneSamstag, 255);
    EXPECT_EQ(a.nClrPaneSonntag, 12);
    EXPECT_EQ(a.nClrPaneHeute, 0);  // present but empty
    EXPECT_EQ(a.nClrPaneFeiertag, 14145535);
    EXPECT_EQ(a.cDbfOrdner, "/srv/planorix/m1");
}

TEST_F(AppDataTest, BlankPasswordsMeanNone) {
    for (const char* stored : {"", "   ", "\t"}) {
        SCOPED_TRACE(stored);
        programIni(std::string("[Allgemein]\nPasswort=") + stored + "\n");
        EXPECT_FALSE(hasPassword(load()));
    }
}

TEST_F(AppDataTest, OnlyExactlyOneTurnsColumnDividersOn) {
    // Only a value that is exactly 1 after trimming turns the dividers on; "01", "true" and "2" do
    // not.
    const std::pair<const char*, bool> cases[] = {
        {"1", true},    {" 1 ", true}, {"01", false}, {"true", false},
        {".T.", false}, {"", false},   {"0", false},  {"2", false},
    };
    for (const auto& [stored, on] : cases) {
        SCOPED_TRACE(stored);
        // The lowercase section and key names still match.
        programIni(std::string("[allgemein]\nusecoldevider=") + stored + "\n");
        EXPECT_EQ(load().lUseColDevider, on);
    }
}

TEST_F(AppDataTest, WindowsSeparatorsInTheMasterFolderBecomeSlashes) {
    userIni("[Allgemein]\nDbfOrdner=\\\\server\\plan\\m1\n");
    EXPECT_EQ(load().cDbfOrdner, "//server/plan/m1");
}

TEST(UserFolder, FollowsXdgThenHome) {
    // An absolute XDG folder is used as given; a relative or empty one falls back to home/.config,
    // and with neither set the result starts at "/".
    EXPECT_EQ(userFolderFor("/x/cfg/", "/home/u"), "/x/cfg/tafelplan");
    EXPECT_EQ(userFolderFor("cfg", "/home/u"), "/home/u/.config/tafelplan");
    EXPECT_EQ(userFolderFor("", "/home/u"), "/home/u/.config/tafelplan");
    EXPECT_EQ(userFolderFor(nullptr, nullptr), "/tafelplan");
    const StartFolders f = startFolders("/opt/p/", nullptr, "/home/u");
    EXPECT_EQ(f.programIni, "tafelplan.ini");
    EXPECT_EQ(f.userFolder, "/home/u/.config/tafelplan");
}

}  // namespace
