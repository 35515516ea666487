/*
 * Installs the built program with cmake into a temporary prefix, then starts the installed binary
 * offscreen with its own config folder and no ini file present. The test waits for the last table
 * file to appear, checks that the process is still running, and stops it with SIGTERM. It then
 * checks the config folder and the field layouts of the tables the program created against the
 * schema constants, and checks that no ini file or error log was written. start forks and execs,
 * waitFor turns the wait status into an exit code, and fieldsOf reads a table's field list.
 */
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "dbf/table.h"
#include "store/schemas.h"
#include "support/tempdir.h"

namespace fs = std::filesystem;

namespace {

// Runs a program with the given working folder and extra environment; returns its pid.
pid_t start(const std::vector<std::string>& args, const fs::path& cwd, const std::vector<std::string>& env) {
    // In the child, every failure path ends in _exit(127), so the parent sees exit code 127 and
    // the child never returns into the test.
    const pid_t pid = fork();
    if (pid == 0) {
        if (chdir(cwd.c_str()) != 0)
            _exit(127);
        for (const std::string& e : env)
            putenv(const_cast<char*>(e.c_str()));
        std::vector<char*> argv;
        for (const std::string& a : args)
            argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        // execv does no PATH search, so args[0] must be a full path to the program.
        execv(argv[0], argv.data());
        _exit(127);
    }
    return pid;
}

// The field list of a table the program wrote, or nothing when it cannot be opened.
std::vector<planorix::FieldDef> fieldsOf(const fs::path& dbf) {
    planorix::Table table;
    if (!table.open(dbf.string()).isOk())
        return {};
    return table.fields();
}

int waitFor(pid_t pid) {
    int status = 0;
    waitpid(pid, &status, 0);
    // A process ended by a signal, such as the SIGTERM below, yields -1 rather than an exit code.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

class InstalledProgram : public ::testing::Test {
protected:
    void SetUp() override {
        // The prefix lies inside the temporary folder, so each test starts from a fresh install.
        prefix = root / "Planorix";
        const pid_t install =
            start({PLANORIX_CMAKE, "--install", PLANORIX_BUILD_DIR, "--prefix", prefix.string()}, root, {});
        ASSERT_EQ(waitFor(install), 0);
    }
    TempDir temp;
    // root is bound after temp because members are initialised in declaration order.
    const fs::path& root = temp.path();
    fs::path prefix;
};

TEST_F(InstalledProgram, ComesUpOnAFreshMachineWithoutIniFiles) {
    ASSERT_TRUE(fs::exists(prefix / "planorix"));
    ASSERT_TRUE(fs::is_directory(prefix / "Dateien"));
    ASSERT_TRUE(fs::exists(prefix / "m1" / "Feiertage.dbf"));
    const fs::path config = root / "config";
    const std::string xdg = "XDG_CONFIG_HOME=" + config.string();
    // The offscreen platform lets the program run without a display, and XDG_CONFIG_HOME keeps its
    // config folder inside the temporary tree for the check further down.
    const pid_t pid = start({(prefix / "planorix").string()}, prefix, {"QT_QPA_PLATFORM=offscreen", xdg});
    ASSERT_GT(pid, 0);

    // Up: the tables are made before the main window, and the message loop keeps it running.
    const fs::path last = prefix / "m1" / "Betriebsurlaub.dbf";
    // Polls every 50 ms for up to 20 s, then waits one more second so that an early exit would
    // already have happened.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!fs::exists(last) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    std::this_thread::sleep_for(std::chrono::seconds(1));
    int status = 0;
    // With WNOHANG, waitpid returns 0 only while the child is still running.
    EXPECT_EQ(waitpid(pid, &status, WNOHANG), 0) << "the program ended by itself";
    kill(pid, SIGTERM);
    // The blocking wait reaps the terminated child so it does not linger as a zombie.
    waitpid(pid, &status, 0);

    EXPECT_TRUE(fs::is_directory(config / "tafelplan"));
    EXPECT_EQ(fieldsOf(prefix / "Dateivorlage.dbf"), planorix::kPlanLayout);
    EXPECT_EQ(fieldsOf(prefix / "m1" / "Eintraege.dbf"), planorix::kEntryTypeLayout);
    EXPECT_EQ(fieldsOf(prefix / "m1" / "Abteilungen.dbf"), planorix::kDepartmentLayout);
    EXPECT_EQ(fieldsOf(last), planorix::kCompanyHolidayLayout);
    EXPECT_FALSE(fs::exists(prefix / "tafelplan.ini"));  // nothing is written at start
    EXPECT_FALSE(fs::exists(prefix / "Error.log"));
}

}  // namespace
