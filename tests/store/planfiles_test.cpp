/*
 * GoogleTest cases for turning plan names, given in Windows-1252, into files inside the plan
 * folder. They cover which names planFiles and isPlanName accept, and their UTF-8 file names; the
 * longest name with its backup files; DELETEFORBIDDENCHAR; storedPlanName checking that the stored
 * name and path agree; GETALLJOBFILENAMES listing only names that lead back to their file; and
 * existingPlanName folding only A-Z case.
 */
#include <gtest/gtest.h>

#include <dirent.h>

#include <algorithm>
#include <filesystem>

#include "base/files.h"
#include "dbf/table.h"
#include "store/planfiles.h"
#include "store/structure.h"
#include "support/tempdir.h"

using namespace planorix;

namespace {

const std::string kUe = "\xDC";  // "Ü" in Windows-1252
const std::string kUeUtf8 = "\xC3\x9C";  // and in UTF-8

struct NameCase {
    std::string name;  // Windows-1252
    std::string onDisk;  // the table's file name, "" when the name is refused
};

TEST(PlanFiles, NamesBecomePathsInsideThePlanFolderOrAreRefused) {
    // Accepted names keep inner dots and blanks, a ".dbf" in the name gets a second extension, and
    // bytes such as 0x80 or the umlaut become UTF-8. Refused are empty names, separators, a drive
    // colon, dot names, control and unused codes, blanks at either end, and wildcard or reserved
    // characters.
    const std::vector<NameCase> cases = {
        {"Team", "Team.dbf"},
        {"Q1.2025", "Q1.2025.dbf"},
        {"Plan.dbf", "Plan.dbf.dbf"},
        {kUe + "bersicht", kUeUtf8 + "bersicht.dbf"},
        {"Team_bak", "Team_bak.dbf"},
        {"Plan 2", "Plan 2.dbf"},
        {"\x80 Budget", "\xE2\x82\xAC Budget.dbf"},
        {"", ""},
        {"/x", ""},
        {"a/b", ""},
        {"a\\b", ""},
        {"C:x", ""},
        {"..", ""},
        {".", ""},
        {"../Eintraege", ""},
        {".Team.rebuild", ""},
        {".hidden", ""},
        {"a\r\nb", ""},
        {"a\tb", ""},
        {std::string("a\0b", 3), ""},
        {"a\x7F", ""},
        {"a\x81", ""},
        {" Plan", ""},
        {"Plan ", ""},
        {"   ", ""},
        {"a*b", ""},
        {"a?b", ""},
        {"a\"b", ""},
        {"a<b>", ""},
        {"a|b", ""},
    };
    for (const NameCase& c : cases) {
        const auto files = planFiles("Dateien", c.name);
        EXPECT_EQ(isPlanName(c.name), !c.onDisk.empty()) << c.name;
        if (c.onDisk.empty()) {
            EXPECT_FALSE(files) << c.name;
            continue;
        }
        ASSERT_TRUE(files) << c.name;
        // Dropping the four bytes of ".dbf" gives the stem that the memo and INI file names share.
        const std::string stem = c.onDisk.substr(0, c.onDisk.size() - 4);
        EXPECT_EQ(files->name, stem);
        EXPECT_EQ(files->table, "Dateien/" + c.onDisk);
        EXPECT_EQ(files->memo, "Dateien/" + stem + ".fpt");
        EXPECT_EQ(files->ini, "Dateien/" + stem + ".ini");
    }
}

TEST(PlanFiles, TheLongestNameStillFitsEveryNameDerivedFromIt) {
    const std::string longest(kMaxPlanNameBytes, 'a');
    EXPECT_TRUE(isPlanName(longest));
    EXPECT_FALSE(isPlanName(longest + "a"));
    // Umlauts take two bytes on disk.
    const std::string umlauts(kMaxPlanNameBytes / 2, '\xFC');
    // Each umlaut takes two bytes in UTF-8; for example, with a limit of 101, 50 umlauts plus "a"
    // fill exactly 101 bytes, while with 100 they go one byte over.
    EXPECT_EQ(isPlanName(umlauts + "a"), kMaxPlanNameBytes % 2 == 1);
    EXPECT_FALSE(isPlanName(umlauts + "ab"));

    // The engine's work files for the longest name can be made: its structure check creates
    // the table and rebuilds one of an older layout, with backups beside it.
    TempDir dir;
    const auto files = planFiles(dir.path().string(), longest);
    ASSERT_TRUE(files);
    // Dropping the last field gives an older layout, so MODIFYSTRUCTURES has to rebuild the table
    // and write the _bak backup checked below.
    FieldList older = kPlanLayout;
    older.pop_back();
    Table table;
    ASSERT_TRUE(table.create(files->table, older));
    table.close();
    EXPECT_TRUE(MODIFYSTRUCTURES(files->name, dir.path().string(), true, kPlanLayout));
    ASSERT_TRUE(table.open(files->table));
    EXPECT_EQ(table.fields(), kPlanLayout);
    EXPECT_TRUE(fileExists(dir.file(files->name + "_bak.dbf")));
}

TEST(PlanFiles, DeleteForbiddenCharRemovesFileNameCharactersAndControls) {
    // Slash and colon are removed, while blanks stay, including those at either end.
    EXPECT_EQ(DELETEFORBIDDENCHAR(" Plan: 2025/Q1 "), " Plan 2025Q1 ");
    EXPECT_EQ(DELETEFORBIDDENCHAR("\\/:*?\"<>|"), "");
    EXPECT_EQ(DELETEFORBIDDENCHAR(std::string("a\r\nb\tc\0d\x7F"
                                              "e\x81",
                                              11)),
              "abcde");
    // Dots and bytes above 0x7F are kept.
    EXPECT_EQ(DELETEFORBIDDENCHAR(kUe + "bersicht.dbf \x80"), kUe + "bersicht.dbf \x80");
}

TEST(PlanFiles, StoredLastPlanMustBeAPlainNameThatBothKeysAgreeOn) {
    struct Stored {
        std::string name, path;
        bool taken;
    };
    // A name is taken when the path names the same plan file directly in the plan folder, written
    // with either separator, with an optional "./", and in any case of the stem or extension.
    // Other files, other folders, subfolders, absolute paths, ".." and a differently cased folder
    // are refused.
    const std::vector<Stored> cases = {
        {"Team", "Dateien\\Team.dbf", true},
        {"Team", "Dateien/Team.dbf", true},
        {"Team", ".\\Dateien\\team.DBF", true},
        {"Team", "./Dateien/Team.dbf", true},
        {kUe + "bersicht", "Dateien\\" + kUe + "bersicht.dbf", true},
        {"Team", "Dateien/Other.dbf", false},
        {"Team", "Dateien/Team.fpt", false},
        {"Team", "Team.dbf", false},
        {"Team", "m1/Team.dbf", false},
        {"Team", (std::filesystem::temp_directory_path() / "Dateien" / "Team.dbf").string(), false},
        {"Team", "Dateien/sub/Team.dbf", false},
        {"Team", "../Dateien/Team.dbf", false},
        {"Team", "dateien/Team.dbf", false},
        {"../Eintraege", "Dateien/../Eintraege.dbf", false},
        {"../m1/Eintraege", "Dateien\\../m1/Eintraege.dbf", false},
        {"", "Dateien/.dbf", false},
        {"Team ", "Dateien/Team .dbf", false},
        {"a\nb", "Dateien/a\nb.dbf", false},
    };
    for (const Stored& c : cases) {
        const auto name = storedPlanName(c.name, c.path, "Dateien");
        EXPECT_EQ(name.has_value(), c.taken) << c.name << " / " << c.path;
        if (name) {
            EXPECT_EQ(*name, c.name);
        }
    }
}

// What readdir gives, for the order of the listing.
std::vector<std::string> folderOrder(const std::string& folder) {
    std::vector<std::string> names;
    DIR* d = ::opendir(folder.c_str());
    while (const dirent* e = ::readdir(d))
        names.emplace_back(e->d_name);
    ::closedir(d);
    return names;
}

TEST(PlanFiles, ListingShowsOnlyNamesThatOpenTheFileListed) {
    TempDir dir;
    const std::vector<std::string> listed = {"Team",  "team",    kUeUtf8 + "bersicht", "Q1.2025", "Plan.dbf",
                                             "UPPER", "Team_bak"};
    // Refused shapes, non-table files, and names whose bytes do not turn back into an accepted
    // Windows-1252 plan name.
    const std::vector<std::string> unlisted = {" Plan.dbf",
                                               "Plan .dbf",
                                               ".hidden.dbf",
                                               "bad\xFF.dbf",
                                               "\xE4\xB8\xAD.dbf",
                                               "a\nb.dbf",
                                               "Team.fpt",
                                               "notes.txt",
                                               ".dbf",
                                               "a\xC0\xAF"
                                               "b.dbf",
                                               "x\xC1\x81.dbf"};
    for (const auto& name : listed)
        writeBytes(dir.file(name == "UPPER" ? name + ".DBF" : name + ".dbf"), "x");
    for (const auto& name : unlisted)
        writeBytes(dir.file(name), "x");
    // Folders named like tables must not be listed.
    std::filesystem::create_directory(dir.path() / "dir.dbf");
    std::filesystem::create_directory(dir.path() / ".Team.rebuild");

    const std::vector<std::string> names = GETALLJOBFILENAMES(dir.path().string());
    std::vector<std::string> expected;  // in the folder's order, as Windows-1252
    for (const auto& file : folderOrder(dir.path().string())) {
        // Names of four bytes or fewer get an empty stem and are skipped.
        const std::string stem = file.size() > 4 ? file.substr(0, file.size() - 4) : "";
        const std::string extension = file.size() > 4 ? file.substr(file.size() - 4) : "";
        if ((extension == ".dbf" || extension == ".DBF") &&
            std::find(listed.begin(), listed.end(), stem) != listed.end())
            expected.push_back(stem == kUeUtf8 + "bersicht" ? kUe + "bersicht" : stem);
    }
    EXPECT_EQ(names, expected);
    EXPECT_EQ(names.size(), listed.size());
    // Every listed name leads back to a file that exists.
    for (const auto& name : names)
        EXPECT_TRUE(fileExists(planFiles(dir.path().string(), name)->table)) << name;
    // A missing folder gives an empty list.
    EXPECT_TRUE(GETALLJOBFILENAMES(dir.file("missing")).empty());
}

TEST(PlanFiles, ExistingPlanMatchesAToZCaseAndTakesTheFilesSpelling) {
    TempDir dir;
    const std::string folder = dir.path().string();
    writeBytes(dir.file("Team.dbf"), "x");
    writeBytes(dir.file(kUeUtf8 + "bersicht.dbf"), "x");
    // Only A-Z fold, so "TEAM" finds Team.dbf, while a lowercase umlaut does not match the
    // uppercase one.
    EXPECT_EQ(existingPlanName(folder, "TEAM"), "Team");
    EXPECT_EQ(existingPlanName(folder, "Team"), "Team");
    EXPECT_EQ(existingPlanName(folder, kUe + "BERSICHT"), kUe + "bersicht");
    EXPECT_FALSE(existingPlanName(folder,
                                  "\xFC"
                                  "bersicht"));  // only a-z fold
    EXPECT_FALSE(existingPlanName(folder, "Other"));
    EXPECT_FALSE(existingPlanName(folder, "../Team"));
    // Case-only twins: the exact spelling wins.
    writeBytes(dir.file("team.dbf"), "y");
    // When two files differ only in case, the exact spelling is returned.
    EXPECT_EQ(existingPlanName(folder, "team"), "team");
    EXPECT_EQ(existingPlanName(folder, "Team"), "Team");
    EXPECT_TRUE(samePlanName("Team", "tEAM"));
    EXPECT_FALSE(samePlanName(kUe, "\xFC"));
}

}  // namespace
