#pragma once

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "base/fileio.h"

// Helpers for tests that interrupt the engine at one step of a write (kill -9 there) and then
// look at what is left: as a reader without write permission, and through dbfread.
namespace planorix::testing {

namespace interruption {
inline const char* gStep = nullptr;
inline int gLeft = 0;
inline void killAtStep(const char* step) {
    if (std::strcmp(step, gStep) == 0 && --gLeft == 0)
        ::kill(::getpid(), SIGKILL);
}
}  // namespace interruption

// Runs `body` in a child process that is killed at the `nth` (from 1) step named `step`.
// True when it was killed there, false when the body finished before reaching it.
template <class Body>
bool killedAtStep(const char* step, int nth, Body body) {
    const pid_t pid = ::fork();
    if (pid == 0) {
        interruption::gStep = step;
        interruption::gLeft = nth;
        fileio::setStepHook(&interruption::killAtStep);
        body();
        ::_exit(0);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
}

// Runs `body` (returning an exit code) in a child process that may read but not write the
// files of `folder`: as another user when run as root, else with the write bits taken away
// for the child's run. The child's exit code, 100 when it did not exit.
template <class Body>
int asReaderWithoutWritePermission(const std::filesystem::path& folder, Body body) {
    namespace fs = std::filesystem;
    const bool root = ::geteuid() == 0;
    // Taken away from everybody, given back to the owner (the files are the test's own).
    const auto strip = [&](bool writable) {
        const auto perm = writable ? fs::perm_options::add : fs::perm_options::remove;
        const auto bits = writable
                              ? fs::perms::owner_write
                              : fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write;
        std::error_code ec;
        for (auto it = fs::recursive_directory_iterator(folder, ec); !ec && it != fs::end(it);
             it.increment(ec))
            fs::permissions(it->path(), bits, perm, ec);
        fs::permissions(folder, bits, perm, ec);
    };
    if (root)
        fs::permissions(folder, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                    fs::perms::others_read | fs::perms::others_exec);
    else
        strip(false);
    const pid_t pid = ::fork();
    if (pid == 0) {
        if (root && (::setgid(65534) != 0 || ::setuid(65534) != 0))
            ::_exit(101);
        ::_exit(body());
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    if (!root)
        strip(true);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 100;
}

// What a shell command writes.
inline std::string commandOutput(const std::string& command) {
    std::string out;
    if (FILE* pipe = ::popen(command.c_str(), "r")) {
        char buf[4096];
        for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, pipe)) > 0;)
            out.append(buf, n);
        ::pclose(pipe);
    }
    return out;
}

// The records dbfread (the Python reader, which stops at the end mark) finds, deleted ones
// left out: one line per record, the fields' values joined by "|".
inline std::string readWithDbfread(const std::string& dbf) {
    const std::string script =
        "import dbfread,sys\n"
        "for r in dbfread.DBF(sys.argv[1], encoding='cp1252'):\n"
        "    print('|'.join('' if v is None else str(v) for v in r.values()))\n";
    ::setenv("PLANORIX_DBFREAD", script.c_str(), 1);
    return commandOutput("/usr/bin/python3 -c \"$PLANORIX_DBFREAD\" '" + dbf + "' 2>&1");
}

// The records pgdbf (which goes by the file's size and passes over records marked deleted)
// finds, in readWithDbfread's form; memos read from `fpt`.
inline std::string readWithPgdbf(const std::string& dbf, const std::string& fpt) {
    const std::string out = commandOutput("pgdbf -m '" + fpt + "' -s cp1252 '" + dbf + "' 2>&1");
    // The rows between the COPY line and its end mark, columns tab-separated.
    const auto start = out.find("\n", out.find("\\COPY"));
    const auto end = out.find("\\.\n", start);
    if (start == std::string::npos || end == std::string::npos)
        return out;
    std::string rows = out.substr(start + 1, end - start - 1);
    for (char& c : rows)
        c = c == '\t' ? '|' : c;
    return rows;
}

}  // namespace planorix::testing
