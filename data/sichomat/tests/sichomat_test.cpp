/*
 * Tests the backup library and its program end to end. Each test gets a fresh temporary folder,
 * fills it with table and INI files, then calls runBackup or the built executable. The archive is
 * inspected by running the system tar in a child process. run forks a child, optionally caps the
 * size of files it may write and sends its stdout to a temporary file, so both the program's
 * output and a failure from an over-full disk can be checked. A fixed stamp makes archive names
 * predictable, which lets one test force two archives with the same time.
 */
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <fstream>
#include <set>
#include <sstream>

#include "backup.h"

using namespace planorix::sichomat;
namespace fs = std::filesystem;

namespace {

// 15 December 2026, 18:30:00.
std::tm stamp() {
    // Value-initialising the struct leaves the seconds at zero, so the archive name ends in
    // "183000". tm_year counts from 1900 and tm_mon from zero, as the C library defines them.
    std::tm t{};
    t.tm_year = 2026 - 1900;
    t.tm_mon = 11;
    t.tm_mday = 15;
    t.tm_hour = 18;
    t.tm_min = 30;
    return t;
}

void writeFile(const fs::path& p, const std::string& content) {
    // Missing parent folders are created, so tests can name nested paths such as
    // "Dateien/Archiv/..." directly.
    fs::create_directories(p.parent_path());
    // Binary mode keeps "\r\n" line ends byte for byte. The temporary stream is flushed and closed
    // at the end of the statement, before anything reads the file.
    std::ofstream(p, std::ios::binary) << content;
}

std::string readFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    // Copying through rdbuf takes every byte, high ones included. A missing file gives an empty
    // string.
    s << in.rdbuf();
    return s.str();
}

// Runs a program with an argument list (no shell) in cwd; returns its exit
// status and leaves its stdout in out. limitBytes caps the files it may write.
int run(const std::vector<std::string>& args, const fs::path& cwd, std::string& out,
        rlim_t limitBytes = RLIM_INFINITY) {
    // The name carries this process's pid, so test processes running side by side do not share the
    // file. Calls within one process can share it because run waits for the child before reading.
    const fs::path outFile = fs::temp_directory_path() / ("sichomat_out_" + std::to_string(getpid()));
    const pid_t pid = fork();
    if (pid == 0) {
        // 126 marks a failure to set up the child and 127 a failure of exec. _exit skips the
        // parent's atexit handlers and does not flush duplicated stdio buffers.
        if (chdir(cwd.c_str()) != 0)
            _exit(126);
        // RLIMIT_FSIZE caps the size of each file the child writes. The default RLIM_INFINITY sets
        // no cap. It is set before exec, so it still holds for the started program.
        const rlimit limit{limitBytes, limitBytes};
        setrlimit(RLIMIT_FSIZE, &limit);
        // An ignored signal stays ignored across execvp, so the cap reaches the started program as
        // well.
        signal(SIGXFSZ, SIG_IGN);  // a write past the cap fails with EFBIG instead
        if (!freopen(outFile.c_str(), "w", stdout))
            _exit(126);
        std::vector<char*> argv;
        for (const std::string& a : args)
            argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        // execvp searches PATH, so "tar" needs no full path. The argument array must end with
        // nullptr. The call returns only when exec fails.
        execvp(argv[0], argv.data());
        _exit(127);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    out = readFile(outFile);
    fs::remove(outFile);
    // A child ended by a signal gives -1, which never equals an expected exit code.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::set<std::string> tarList(const fs::path& archive) {
    std::string out;
    // EXPECT rather than ASSERT, because ASSERT cannot be used in a function that returns a value.
    // A failed listing still returns whatever was read.
    EXPECT_EQ(run({"tar", "-tf", archive.string()}, archive.parent_path(), out), 0);
    std::set<std::string> names;
    std::istringstream lines(out);
    // tar -t prints one member per line, and folder members end in "/", as the expected sets below
    // show.
    for (std::string line; std::getline(lines, line);)
        names.insert(line);
    return names;
}

std::string tarExtract(const fs::path& archive, const std::string& member) {
    std::string out;
    // -O sends the member to stdout, where run captures it, so nothing is extracted to disk.
    EXPECT_EQ(run({"tar", "-xOf", archive.string(), member}, archive.parent_path(), out), 0);
    return out;
}

std::vector<fs::path> filesIn(const fs::path& folder) {
    std::vector<fs::path> files;
    // A missing folder gives an empty list instead of throwing, so "folder absent" and "folder
    // empty" test alike. Entries are bare file names in directory order.
    if (fs::exists(folder))
        for (const auto& e : fs::directory_iterator(folder))
            files.push_back(e.path().filename());
    return files;
}

class SichomatTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp replaces the XXXXXX in place, which is why a writable string buffer is passed.
        std::string tmpl = (fs::temp_directory_path() / "sichomatXXXXXX").string();
        ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
        dir = tmpl;
    }
    // remove_all also takes the archives and target folders the program wrote.
    void TearDown() override { fs::remove_all(dir); }

    // A program folder with every source, a long plan name and a stray file.
    void fillProgramFolder() {
        writeFile(dir / "m1/Feiertage.dbf", "holidays");
        // The upper-case extension must still be packed, as the expected list shows.
        writeFile(dir / "m1/Eintraege.DBF", "types");
        // 1500 bytes span three 512-byte tar blocks, so the content crosses block boundaries.
        writeFile(dir / "Dateien/Urlaub 2027.dbf", std::string(1500, '\xE4'));
        writeFile(dir / "Dateien/Urlaub 2027.ini", "[Allgemein]\r\n");
        writeFile(dir / ("Dateien/" + longName), "long");
        writeFile(dir / "Dateien/Archiv" / deepName, "deep");
        writeFile(dir / "Dateivorlage.dbf", "template");
        writeFile(dir / "Dateivorlage.fpt", "memo");
        writeFile(dir / "TAFELPLAN.INI", "[Allgemein]\r\n");
        // This file must be left out of the archive; it is absent from every expected list.
        writeFile(dir / "Error.log", "not data");
    }

    fs::path dir;
    // At 124 characters, the name is longer than the 100-byte name field of a plain tar header.
    const std::string longName = std::string(120, 'p') + ".dbf";  // needs a pax header
    // The full member path is 15 + 60 + 1 + 64 = 140 characters. It can be split at the slash into
    // a 75-character prefix and a 64-character name.
    const std::string deepName = std::string(60, 'q') + "/" + std::string(60, 'r') + ".dbf";  // prefix field
};

}  // namespace

TEST_F(SichomatTest, PacksTheSourcesReadablyByTar) {
    fillProgramFolder();
    const Outcome out = runBackup(dir, Settings{}, stamp());
    ASSERT_TRUE(out.ok) << out.error;
    // Every source exists, so there are no notes. The archive lands in the default "Sicherung"
    // folder and must be the only file there.
    EXPECT_TRUE(out.notes.empty());
    EXPECT_EQ(out.archive, dir / "Sicherung" / "Sicherung_20261215_183000.tar");
    EXPECT_EQ(filesIn(dir / "Sicherung"), std::vector<fs::path>{"Sicherung_20261215_183000.tar"});

    // Each folder along a path gets its own member, including the intermediate 60-character
    // folder. The stray log file and the target folder are absent.
    const std::set<std::string> expected{"m1/",
                                         "m1/Eintraege.DBF",
                                         "m1/Feiertage.dbf",
                                         "Dateien/",
                                         "Dateien/Urlaub 2027.dbf",
                                         "Dateien/Urlaub 2027.ini",
                                         "Dateien/" + longName,
                                         "Dateien/Archiv/",
                                         "Dateien/Archiv/" + deepName.substr(0, 60) + "/",
                                         "Dateien/Archiv/" + deepName,
                                         "Dateivorlage.dbf",
                                         "Dateivorlage.fpt",
                                         "TAFELPLAN.INI"};
    EXPECT_EQ(tarList(out.archive), expected);
    EXPECT_EQ(tarExtract(out.archive, "Dateien/Urlaub 2027.dbf"), std::string(1500, '\xE4'));
    EXPECT_EQ(tarExtract(out.archive, "Dateien/" + longName), "long");
    EXPECT_EQ(tarExtract(out.archive, "Dateien/Archiv/" + deepName), "deep");
}

TEST_F(SichomatTest, NeverOverwritesAnArchive) {
    // Both runs use the same stamp, so the second archive name collides with the first and gets
    // the "_2" suffix instead of replacing it.
    writeFile(dir / "tafelplan.ini", "first");
    const Outcome first = runBackup(dir, Settings{}, stamp());
    ASSERT_TRUE(first.ok) << first.error;
    const std::string firstBytes = readFile(first.archive);
    writeFile(dir / "tafelplan.ini", "second");

    const Outcome second = runBackup(dir, Settings{}, stamp());
    ASSERT_TRUE(second.ok) << second.error;
    EXPECT_EQ(second.archive.filename(), "Sicherung_20261215_183000_2.tar");
    EXPECT_EQ(readFile(first.archive), firstBytes);
    EXPECT_EQ(tarExtract(second.archive, "tafelplan.ini"), "second");
}

TEST_F(SichomatTest, SkipsMissingSourcesAndTheTargetItself) {
    writeFile(dir / "Dateien/a.dbf", "a");
    // The target lies inside a source folder. The archive must not contain it, nor itself.
    const Outcome out = runBackup(dir, Settings{"Dateien/Sicherung"}, stamp());
    ASSERT_TRUE(out.ok) << out.error;
    EXPECT_EQ(tarList(out.archive), (std::set<std::string>{"Dateien/", "Dateien/a.dbf"}));
    // The sources are m1, Dateien, Dateivorlage.dbf, Dateivorlage.fpt and TAFELPLAN.INI. Dateien
    // exists, so 5 - 1 = 4 notes are expected, and m1's comes first.
    EXPECT_EQ(out.notes.size(), 4u);
    EXPECT_NE(out.notes[0].find("m1"), std::string::npos);
}

TEST_F(SichomatTest, UnusableTargetFailsAndLeavesNothing) {
    writeFile(dir / "m1/Feiertage.dbf", "holidays");
    writeFile(dir / "blocker", "a file, not a folder");
    // "blocker" is a file, so no target folder can be created beneath it.
    const Outcome out = runBackup(dir, Settings{"blocker/Sicherung"}, stamp());
    EXPECT_FALSE(out.ok);
    EXPECT_NE(out.error.find("blocker/Sicherung"), std::string::npos) << out.error;
    // Only m1 and blocker remain, so no archive or partly made folder is left behind.
    EXPECT_EQ(filesIn(dir).size(), 2u);
}

TEST_F(SichomatTest, ReadsTargetFromIni) {
    // The cases cover CRLF lines, section and key matched regardless of case with trimmed spaces,
    // and an empty value falling back to "Sicherung". A key under another section, or one
    // commented out with ";", is ignored.
    struct Case {
        const char* content;
        const char* target;
    } cases[] = {
        {"[Sicherung]\r\nZielordner=Backups\r\n", "Backups"},
        {"[sicherung]\n  zielordner =  /mnt/usb/Plan Sicherung  \n", "/mnt/usb/Plan Sicherung"},
        {"[Sicherung]\nZielordner=\n", "Sicherung"},
        {"[Anderes]\nZielordner=Falsch\n[Sicherung]\n; Zielordner=Kommentar\n", "Sicherung"},
    };
    for (const Case& c : cases) {
        writeFile(dir / "backup.ini", c.content);
        const SettingsResult r = readSettings(dir / "backup.ini");
        EXPECT_EQ(r.settings.targetFolder, c.target) << c.content;
        EXPECT_TRUE(r.warning.empty());
    }
    const SettingsResult missing = readSettings(dir / "fehlt.ini");
    EXPECT_EQ(missing.settings.targetFolder, "Sicherung");
    // A missing INI still yields the default target, plus a warning that names the file.
    EXPECT_NE(missing.warning.find("fehlt.ini"), std::string::npos);
}

TEST_F(SichomatTest, ProgramRunsInTheProgramFolder) {
    fillProgramFolder();
    writeFile(dir / "backup.ini", "[Sicherung]\r\nZielordner=Sich\r\n");
    std::string out;
    // The program runs from the program folder and is given the relative INI name, so it must find
    // everything relative to its working directory.
    ASSERT_EQ(run({SICHOMAT_EXE, "backup.ini"}, dir, out), 0);
    const std::vector<fs::path> archives = filesIn(dir / "Sich");
    ASSERT_EQ(archives.size(), 1u);
    // Its stdout must name the archive it wrote.
    EXPECT_NE(out.find(archives[0].string()), std::string::npos) << out;
    EXPECT_EQ(tarList(dir / "Sich" / archives[0]).count("Dateivorlage.fpt"), 1u);
}

TEST_F(SichomatTest, ProgramRemovesHalfWrittenArchive) {
    fillProgramFolder();
    writeFile(dir / "Dateien/gross.dbf", std::string(64 * 1024, 'x'));
    std::string out;
    // The 64 KiB table cannot fit under the 16 KiB cap, so a write of the archive fails part way
    // through. The program must then exit with 1 and delete the partial archive; an absent folder
    // also counts as empty here.
    EXPECT_EQ(run({SICHOMAT_EXE, "backup.ini"}, dir, out, 16 * 1024), 1);
    EXPECT_TRUE(filesIn(dir / "Sicherung").empty());
}
