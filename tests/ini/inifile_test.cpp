/*
 * Tests of TIni, the INI file reader and writer. Reads are checked through the type of the
 * default, names are matched case-insensitively, and writes are checked byte for byte, line
 * endings included. Further cases cover batches, refused and failed writes, file permissions,
 * non-regular files and the joining of names to a folder. Some tests run TIni in a forked child so
 * that a file size limit or a read that blocks cannot affect or hang the test runner.
 */
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "ini/inifile.h"
#include "support/renamecounter.h"
#include "support/tempdir.h"

using namespace planorix;
namespace fs = std::filesystem;

namespace {

// Gives each test the path tafelplan.ini in its own temporary folder. write and read bypass TIni,
// so tests set and compare the exact bytes, CR and LF included.
class IniTest : public ::testing::Test {
protected:
    void SetUp() override { path = (dir / "tafelplan.ini").string(); }

    // Binary mode with truncation, so "\n" and "\r\n" reach the file exactly as given.
    void write(const std::string& bytes) const { std::ofstream(path, std::ios::binary) << bytes; }
    std::string read() const {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }

    // The files of the folder other than the writers' lock file.
    long filesBesideTheLock() const {
        long n = 0;
        // A temporary file left behind by a rewrite would raise the count above 1, which the
        // failure tests check.
        for (const auto& entry : fs::directory_iterator(dir))
            n += entry.path().filename() != "tafelplan.ini.lock";
        return n;
    }

    TempDir temp;
    // Bound after temp is constructed, because members initialise in declaration order; declaring
    // dir before temp would bind it to an object that does not exist yet.
    const fs::path& dir = temp.path();
    std::string path;
};

// A key that exists is always parsed, even when its text is empty or not a number. "" reads as 0
// and false, not as 99.5 or true, and an unparsable date gives an empty Date, not 2030-01-01.
TEST_F(IniTest, StoredTextsReadByTheTypeOfTheDefault) {
    struct Case {
        const char* stored;
        std::string text;  // with a text default
        double number;
        bool logical;
        Date date;
    };
    // Numbers take their leading numeric part, so "12ab" gives 12 and "-3.25x" gives -3.25. Quotes
    // are stripped only when they match, so "'mixed\"" stays whole.
    const Case cases[] = {
        {"  255", "255", 255, false, {}},
        {"12ab", "12ab", 12, false, {}},
        {"", "", 0, false, {}},
        {"-3.25x", "-3.25x", -3.25, false, {}},
        {"1.2.3", "1.2.3", 1.2, false, Date(2103, 2, 1)},
        {"\"quoted \" ", "quoted ", 0, false, {}},
        {"'t'", "t", 0, true, {}},
        {"'mixed\"", "'mixed\"", 0, false, {}},
        {".t.", ".t.", 0, true, {}},
        {"T.", "T.", 0, true, {}},
        {".", ".", 0, true, {}},
        {"true", "true", 0, false, {}},
        {"1", "1", 1, false, {}},
        {"24.12.2024", "24.12.2024", 24.12, false, Date(2024, 12, 24)},
        {"1.2.06", "1.2.06", 1.2, false, Date(2006, 2, 1)},
        {"31.02.2024", "31.02.2024", 31.02, false, {}},
        {"a=b", "a=b", 0, false, {}},
        {"M\xFCller \x80", "M\xFCller \x80", 0, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        write(std::string("[Allgemein]\r\nKey=") + c.stored + "\r\n");
        const TIni ini(path);
        EXPECT_EQ(ini.GetEntry("Allgemein", "Key", "default"), c.text);
        EXPECT_EQ(ini.GetEntry("Allgemein", "Key"), c.text);
        EXPECT_DOUBLE_EQ(ini.GetEntry("Allgemein", "Key", 99.5), c.number);
        // The long read truncates the same parse, so -3.25 gives -3 and 24.12 gives 24.
        EXPECT_EQ(ini.GetEntry("Allgemein", "Key", long(99)), long(c.number));
        EXPECT_EQ(ini.GetEntry("Allgemein", "Key", true), c.logical);
        EXPECT_EQ(ini.GetEntry("Allgemein", "Key", Date(2030, 1, 1)), c.date);
    }
}

TEST_F(IniTest, MissingFileSectionOrKeyGivesTheDefault) {
    const TIni ini(path);
    EXPECT_EQ(ini.GetEntry("A", "k", "x"), "x");
    EXPECT_EQ(ini.GetEntry("A", "k", 15790320L), 15790320L);
    EXPECT_DOUBLE_EQ(ini.GetEntry("A", "k", 1.5), 1.5);
    EXPECT_EQ(ini.GetEntry("A", "k", -7), -7);
    EXPECT_TRUE(ini.GetEntry("A", "k", true));
    EXPECT_FALSE(ini.GetEntry("A", "k", false));
    EXPECT_EQ(ini.GetEntry("A", "k", Date(2024, 2, 29)), Date(2024, 2, 29));
    EXPECT_TRUE(ini.GetEntry("A", "k", Date()).empty());
    EXPECT_EQ(ini.GetEntry("A", "k"), "");
    EXPECT_FALSE(fs::exists(path));  // reading creates nothing

    // Written after ini was constructed, and these lookups still see it, so each GetEntry reads
    // the file at the time of the call.
    write("[A]\nother=1\n[B]\nk=2\n");
    EXPECT_EQ(ini.GetEntry("A", "k", 5), 5);
    EXPECT_EQ(ini.GetEntry("C", "k", 5), 5);
}

TEST_F(IniTest, NamesIgnoreCaseAndTheFirstEqualsSignSplits) {
    write("; comment=1\n[Farben]\n  SAMSTAG  =  a = b  \r\n[farben]\nSonntag=9\n");
    const TIni ini(path);
    EXPECT_EQ(ini.GetEntry("farben", "samstag", ""), "a = b");
    EXPECT_EQ(ini.GetEntry("FARBEN", "Samstag", ""), "a = b");
    EXPECT_EQ(ini.GetEntry("Farben", "Sonntag", 0), 0);  // only the first section counts
    // A comment line is never taken as a key, even though it contains an equals sign.
    EXPECT_EQ(ini.GetEntry("", "; comment", ""), "");
}

TEST_F(IniTest, ValuesAreCutAtTheLimit) {
    write("[A]\nk=" + std::string(40000, 'x') + "\n");
    EXPECT_EQ(TIni(path).GetEntry("A", "k", "").size(), TIni::kMaxValue);
}

// New sections follow an empty line. Values lose leading blanks, tabs and line breaks. Logicals
// are written as .T. or .F., dates as dd.mm.yyyy, and 15790320.0 without a decimal point.
TEST_F(IniTest, SetEntryCreatesFileAndSectionsWithCrLf) {
    const TIni ini(path);
    EXPECT_TRUE(ini.SetEntry("Farben", "Samstag", 15790320L));
    EXPECT_TRUE(ini.SetEntry("Farben", "Faktor", 1.25));
    EXPECT_TRUE(ini.SetEntry("Allgemein", "Passwort", "  \t\r\n geheim  "));
    EXPECT_TRUE(ini.SetEntry("Allgemein", "Flag", true));
    EXPECT_TRUE(ini.SetEntry("Allgemein", "Aus", false));
    EXPECT_TRUE(ini.SetEntry("Allgemein", "Tag", Date(2024, 3, 5)));
    EXPECT_TRUE(ini.SetEntry("Allgemein", "Zahl", 15790320.0));
    EXPECT_EQ(read(),
              "[Farben]\r\nSamstag=15790320\r\nFaktor=1.25\r\n\r\n"
              "[Allgemein]\r\nPasswort=geheim\r\nFlag=.T.\r\nAus=.F.\r\nTag=05.03.2024\r\n"
              "Zahl=15790320\r\n");
    EXPECT_EQ(ini.GetEntry("Farben", "Samstag", 0L), 15790320L);
    EXPECT_TRUE(ini.GetEntry("Allgemein", "Flag", false));
    EXPECT_EQ(ini.GetEntry("Allgemein", "Tag", Date()), Date(2024, 3, 5));
}

// On a rewrite every kept line gets CRLF. A replaced key takes the spelling given to SetEntry
// ("K"). A new key goes after the section's last key, ahead of its trailing comment and empty
// line. A value of only blanks is stored empty.
TEST_F(IniTest, SetEntryKeepsOtherLinesReplacesInPlaceAndAppendsToItsSection) {
    write("; kept \xE4\r\n[A]\nx=1\nk = old\n; note\n\n[B]\ny=2\n");
    const TIni ini(path);
    EXPECT_TRUE(ini.SetEntry("a", "K", "new"));
    EXPECT_TRUE(ini.SetEntry("A", "z", "3"));
    EXPECT_TRUE(ini.SetEntry("B", "w", "  "));
    EXPECT_EQ(read(), "; kept \xE4\r\n[A]\r\nx=1\r\nK=new\r\nz=3\r\n; note\r\n\r\n[B]\r\ny=2\r\nw=\r\n");
}

TEST_F(IniTest, ABatchIsOneRewriteAndARefusedEntryKeepsTheOthers) {
    write("[Farben]\nSamstag=1\n");
    const TIni ini(path);
    // Counts renames onto path; one rename marks one rewrite of the file.
    RenameCounter renames(path);
    IniBatch batch;
    batch.set("Allgemein", "Passwort", "  geheim ")
        .set("Farben", "Samstag", 255L)
        .set("Farben", "Heute", 1.5)
        .set("Allgemein", "Flag", true)
        .set("Allgemein", "Tag", Date(2024, 3, 5));
    EXPECT_TRUE(ini.SetEntries(batch));
    EXPECT_EQ(renames.take(), 1);
    EXPECT_EQ(read(),
              "[Farben]\r\nSamstag=255\r\nHeute=1.5\r\n\r\n"
              "[Allgemein]\r\nPasswort=geheim\r\nFlag=.T.\r\nTag=05.03.2024\r\n");

    // Returns false for the entry containing a newline, yet the other entry is still written in
    // the one rewrite.
    EXPECT_FALSE(ini.SetEntries(IniBatch().set("A", "k", "two\nlines").set("A", "ok", "1")));
    EXPECT_EQ(renames.take(), 1);
    EXPECT_EQ(ini.GetEntry("A", "ok"), "1");
    EXPECT_EQ(ini.GetEntry("A", "k", "none"), "none");
    EXPECT_TRUE(ini.SetEntries(IniBatch()));  // nothing to write
    EXPECT_EQ(renames.take(), 0);
}

// Only the trailing blank goes; the tab before it and the inner double blank stay.
TEST_F(IniTest, TrailingTabsAndInnerBlanksStay) {
    const TIni ini(path);
    EXPECT_TRUE(ini.SetEntry("A", "k", " a  b\t "));
    EXPECT_EQ(read(), "[A]\r\nk=a  b\t\r\n");
}

// Each refused call returns false without a rewrite, so even the LF line endings survive
// unchanged.
TEST_F(IniTest, RefusedWritesLeaveTheFileAsItWas) {
    write("[A]\nk=1\n");
    const TIni ini(path);
    EXPECT_FALSE(ini.SetEntry("A", "k", "two\r\nlines"));  // would add a key of its own
    EXPECT_FALSE(ini.SetEntry("A", "a=b", "x"));
    EXPECT_FALSE(ini.SetEntry("A]", "k", "x"));
    EXPECT_FALSE(ini.SetEntry("", "k", "x"));
    // Names that would never be found again, each call adding another line.
    EXPECT_FALSE(ini.SetEntry("A", "[k", "x"));
    EXPECT_FALSE(ini.SetEntry(" A", "k", "x"));
    EXPECT_FALSE(ini.SetEntry("A ", "k", "x"));
    EXPECT_FALSE(ini.SetEntry("A", " k", "x"));
    EXPECT_FALSE(ini.SetEntry("A", "k\t", "x"));
    EXPECT_EQ(read(), "[A]\nk=1\n");

    EXPECT_FALSE(TIni((dir / "missing" / "x.ini").string()).SetEntry("A", "k", "x"));
    // A default-constructed TIni has no path, so the write fails.
    EXPECT_FALSE(TIni().SetEntry("A", "k", "x"));
}

TEST_F(IniTest, FailedWriteKeepsTheOldFileAndLeavesNoTemporaryFile) {
    // A full disk, in a child whose file size limit stops the write half-way.
    write("[A]\nk=1\n");
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    // With SIGXFSZ ignored, exceeding the 4-byte limit makes the write fail instead of killing the
    // child. The child exits 0 only if SetEntry reports that failure.
    if (child == 0) {
        signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{4, 4};
        setrlimit(RLIMIT_FSIZE, &limit);
        _exit(TIni(path).SetEntry("A", "k", "a longer value than the limit") ? 1 : 0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the failed write was reported as done";
    EXPECT_EQ(read(), "[A]\nk=1\n");
    EXPECT_EQ(filesBesideTheLock(), 1);

    if (geteuid() == 0)
        return;  // root ignores folder permissions
    // Read and execute only: the folder allows no new file, such as a temporary one. Permissions
    // are restored before the checks so TempDir can still remove the folder if an expectation
    // fails.
    chmod(dir.c_str(), 0500);  // no new files in the folder
    const bool written = TIni(path).SetEntry("A", "k", "2");
    chmod(dir.c_str(), 0700);
    EXPECT_FALSE(written);
    EXPECT_EQ(read(), "[A]\nk=1\n");
    EXPECT_EQ(filesBesideTheLock(), 1);
}

// A rewrite must carry the old file's mode over to the replacing file.
TEST_F(IniTest, RewriteKeepsTheFilePermissions) {
    write("[A]\nk=1\n");
    chmod(path.c_str(), 0644);
    EXPECT_TRUE(TIni(path).SetEntry("A", "k", "2"));
    struct stat st {};
    ASSERT_EQ(stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0644u);
}

TEST(IniText, NumbersAndLogicals) {
    EXPECT_EQ(iniNumberText(15790320), "15790320");
    EXPECT_EQ(iniNumberText(-0.5), "-0.5");
    // Negative zero prints as "0", and 1e20 is printed in full digits with no exponent.
    EXPECT_EQ(iniNumberText(-0.0), "0");
    EXPECT_EQ(iniNumberText(1e20), "100000000000000000000");
    // Accepted forms are a single t or T with an optional dot on either side, and a lone dot.
    // Blanks, "1", "F" and repeated forms fail.
    for (const char* yes : {".", "t", "T", ".T", "t.", ".T."})
        EXPECT_TRUE(iniLogical(yes)) << yes;
    for (const char* no : {"", "1", "Y", "..", ".T.T", " T", "F"})
        EXPECT_FALSE(iniLogical(no)) << no;
}

}  // namespace

// Opening a FIFO for reading waits for a writer. alarm(5) kills the child with SIGALRM, so
// WIFEXITED fails instead of the test hanging.
TEST_F(IniTest, AnIniThatIsNoRegularFileIsUnreadableAndNeverWritten) {
    ASSERT_EQ(mkfifo(path.c_str(), 0644), 0);
    // In a child, so that a read that blocks fails the test instead of hanging it.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        alarm(5);
        const TIni ini(path);
        const bool ok = ini.GetEntry("A", "k", "vorgabe") == "vorgabe" && !ini.SetEntry("A", "k", "x");
        _exit(ok ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status)) << "blocked on the FIFO";
    EXPECT_EQ(WEXITSTATUS(status), 0);
    struct stat st {};
    // lstat shows the FIFO is still in place, so it was not replaced by a regular file.
    ASSERT_EQ(lstat(path.c_str(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
}

// Every rejected name returns Status::Invalid and leaves the TIni's previous path unchanged.
TEST(IniFolder, OnlyPlainNamesAreJoinedToTheFolder) {
    TIni ini("unver\xE4ndert");
    for (const char* name : {"../Eintraege", "/x", "a/b", ".", "..", "a\nb", ""}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(TIni::inFolder("/daten", name, ini).status(), Status::Invalid);
        EXPECT_EQ(ini.path(), "unver\xE4ndert");
    }
    // The literal is split because b is a hex digit and would otherwise be read as part of the \x
    // escape.
    ASSERT_TRUE(TIni::inFolder("/daten",
                               "\xDC"
                               "bersicht",
                               ini));
    EXPECT_EQ(ini.path(),
              "/daten/\xDC"
              "bersicht.ini");
}
