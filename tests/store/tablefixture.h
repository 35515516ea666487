/*
 * Gives each test a fresh temporary folder and writes small tables into it. It creates a Table,
 * then for each Row begins an append, sets values by field name, sets the deletion mark and writes
 * the record.
 */
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "dbf/table.h"
#include "support/tempdir.h"

namespace planorix::testing {

// A fresh temporary folder per test.
class TempFolder : public ::testing::Test {
protected:
    std::string path(const std::string& name) const { return temp_.file(name); }
    bool exists(const std::string& name) const { return std::filesystem::exists(dir_ / name); }

    TempDir temp_;
    // This refers to temp_'s path, so it must stay declared after temp_, which is constructed
    // first.
    const std::filesystem::path& dir_ = temp_.path();
};

// One record to write: values by field name, and its deletion mark.
struct Row {
    std::vector<std::pair<std::string, Value>> values;
    bool deleted = false;
};

inline void writeTable(const std::string& dbf, const std::vector<FieldDef>& fields,
                       const std::vector<Row>& rows) {
    Table t;
    // A failing ASSERT_TRUE here returns from writeTable only; the calling test keeps running
    // unless it checks for fatal failures.
    ASSERT_TRUE(t.create(dbf, fields)) << dbf;
    for (const auto& row : rows) {
        t.beginAppend();
        for (const auto& [name, value] : row.values)
            t.setValue(name, value);
        t.setDeleted(row.deleted);
        ASSERT_TRUE(t.writeRecord());
    }
}

}  // namespace planorix::testing
