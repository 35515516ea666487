// The umask belongs to the whole process: a thread creating a file while another changes it
// would get the wrong permissions. The INI writer must leave it alone.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>

#include "ini/inifile.h"
#include "support/tempdir.h"

using namespace planorix;

namespace {
std::atomic<int> umaskCalls{0};
mode_t realUmask(mode_t mask) { return mode_t(syscall(SYS_umask, mask)); }
}  // namespace

// Takes the place of the C library's umask in this test program.
extern "C" mode_t umask(mode_t mask) {
    ++umaskCalls;
    return realUmask(mask);
}

TEST(IniUmask, NewFilesFollowTheUmaskWithoutChangingIt) {
    TempDir dir;
    const mode_t before = realUmask(027);
    umaskCalls = 0;
    const std::string path = dir.file("neu.ini");
    EXPECT_TRUE(TIni(path).SetEntry("A", "k", "1"));
    EXPECT_TRUE(TIni(path).SetEntry("A", "k", "2"));
    EXPECT_EQ(umaskCalls, 0);
    realUmask(before);
    struct stat st {};
    ASSERT_EQ(stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
}
