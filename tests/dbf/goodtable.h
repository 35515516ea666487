#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dbf/table.h"
#include "support/tempdir.h"

// A small table with memos whose byte layout the damage tests cut into.
namespace planorix::testing {

inline const std::vector<FieldDef> kFields = {{"NAME", 'C', 10, 0}, {"TEXT", 'M', 10, 0}};
constexpr std::size_t kHeader = 32 + 2 * 32 + 1;
constexpr std::size_t kRecord = 21;

// "x" in `dir`: three records with memos.
inline void makeGood(const TempDir& dir) {
    Table t;
    ASSERT_TRUE(t.create(dir.file("x"), kFields));
    for (int i = 1; i <= 3; ++i) {
        t.beginAppend();
        t.setString("NAME", "n" + std::to_string(i));
        t.setString("TEXT", "Text " + std::to_string(i));
        ASSERT_TRUE(t.writeRecord());
    }
}

}  // namespace planorix::testing
