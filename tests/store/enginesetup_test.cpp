// Links no insert: a table opened through the engine's set-up alone still gets its repair.
#include <gtest/gtest.h>

#include <filesystem>

#include "base/kptools.h"
#include "tablefixture.h"

using namespace planorix;

namespace fs = std::filesystem;

namespace {
class EngineSetUp : public planorix::testing::TempFolder {};
}  // namespace

// An insert before "B" of A, B, C killed after its append and one record moved: the table
// holds A, B, C, C, and its journal says where the shift stands.
TEST_F(EngineSetUp, AnInsertKilledHalfWayIsFinishedByTheNextOpen) {
    for (const char* name : {"Liste.dbf", ".Liste.insert"})
        fs::copy_file(fs::path(PLANORIX_TEST_DATA) / "fixtures/killed-insert" / name, dir_ / name);
    Table table;
    ASSERT_TRUE(table.open(path("Liste.dbf")));
    std::string shown;
    for (Result r = table.first(); r && !table.eof(); r = table.next())
        shown += TRM(table.getString("TEXT")) + ",";
    EXPECT_EQ(shown, "A,,B,C,");
    EXPECT_FALSE(exists(".Liste.insert"));
}
