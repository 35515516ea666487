/*
 * Checks the file helpers: copyFile keeps bytes and modification time and reports failures through
 * Status and a message, and lookup and removal match names regardless of case.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include "base/files.h"
#include "support/tempdir.h"

using namespace planorix;

TEST(Files, CopyKeepsBytesAndTimeOfLastChange) {
    TempDir dir;
    std::string bytes;
    // 5000 bytes stepping by 7 through every char value, so only a byte-exact copy passes.
    for (int i = 0; i < 5000; ++i)
        bytes.push_back(static_cast<char>(i * 7));
    writeBytes(dir.file("Quelle.DBF"), bytes);
    std::filesystem::last_write_time(dir.file("Quelle.DBF"),
                                     std::filesystem::file_time_type::clock::now() - std::chrono::hours(50));
    writeBytes(dir.file("ziel.dbf"), "old and longer than nothing");
    // Both names are given in a different case than on disk; copyFile must find both and overwrite
    // the existing ziel.dbf instead of creating ZIEL.dbf.
    ASSERT_TRUE(copyFile(dir.file("quelle.dbf"), dir.file("ZIEL.dbf")));
    EXPECT_EQ(readBytes(dir.file("ziel.dbf")), bytes);  // the existing target, under its own name
    EXPECT_FALSE(std::filesystem::exists(dir.file("ZIEL.dbf")) &&
                 !std::filesystem::equivalent(dir.file("ZIEL.dbf"), dir.file("ziel.dbf")));
    EXPECT_EQ(std::filesystem::last_write_time(dir.file("ziel.dbf")),
              std::filesystem::last_write_time(dir.file("Quelle.DBF")));
    // Exactly the two original files remain: no second target and no leftover file.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 2);
}

TEST(Files, FailedCopyLeavesTheTargetAsItWas) {
    TempDir dir;
    writeBytes(dir.file("ziel.dbf"), "unchanged");
    // A missing source gives NotFound, and the existing target keeps its content.
    EXPECT_EQ(copyFile(dir.file("fehlt.dbf"), dir.file("ziel.dbf")).status(), Status::NotFound);
    EXPECT_EQ(readBytes(dir.file("ziel.dbf")), "unchanged");
    writeBytes(dir.file("quelle.dbf"), "new");
    const Result r = copyFile(dir.file("quelle.dbf"), dir.file("kein/ordner/ziel.dbf"));
    EXPECT_EQ(r.status(), Status::IoError);
    // A missing target folder gives IoError, and the message names the target file.
    EXPECT_NE(r.message().find("ziel.dbf"), std::string::npos);
}

TEST(Files, FindAndRemoveIgnoreTheCaseOfNames) {
    TempDir dir;
    writeBytes(dir.file("Eintraege.DBF"), "x");
    EXPECT_EQ(findFileCaseInsensitive(dir.file("eintraege.dbf")), dir.file("Eintraege.DBF"));
    EXPECT_EQ(findFileCaseInsensitive(dir.file("Eintraege.DBF")), dir.file("Eintraege.DBF"));
    EXPECT_FALSE(findFileCaseInsensitive(dir.file("eintraege.cdx")));
    EXPECT_FALSE(findFileCaseInsensitive(dir.file("nicht/da.dbf")));
    // Removing a file that does not exist counts as success.
    EXPECT_TRUE(removeFile(dir.file("eintraege.cdx")));
    EXPECT_TRUE(removeFile(dir.file("EINTRAEGE.dbf")));
    EXPECT_FALSE(fileExists(dir.file("Eintraege.DBF")));
}

// Paths are UTF-8 on disk, messages Windows-1252; the system's reason comes in German.
TEST(Files, MessagesNameUmlautPathsAndTheReasonInGerman) {
    TempDir dir;
    writeBytes(dir.file("quelle.dbf"), "new");
    // The target folder does not exist, so the message must show the path in the single-byte form,
    // quoted up to ziel.dbf.
    const Result r = copyFile(dir.file("quelle.dbf"), dir.file("\xC3\x9C"
                                                               "bersicht/ziel.dbf"));
    EXPECT_EQ(r.status(), Status::IoError);
    EXPECT_NE(r.message().find("/\xDC"
                               "bersicht/ziel.dbf\""),
              std::string::npos)
        << r.message();
    EXPECT_NE(r.message().find("Die Datei oder der Ordner wurde nicht gefunden"), std::string::npos)
        << r.message();
}
