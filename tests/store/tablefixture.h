#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

#include "dbf/table.h"

namespace planorix::testing {

// A fresh temporary folder per test.
class TempFolder : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        dir_ = std::filesystem::temp_directory_path() /
               ("planorix_" + std::string(info->name()) + "_" + std::to_string(::getpid()));
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }

    std::string path(const std::string& name) const { return (dir_ / name).string(); }
    bool exists(const std::string& name) const { return std::filesystem::exists(dir_ / name); }

    std::filesystem::path dir_;
};

// One record to write: values by field name, and its deletion mark.
struct Row {
    std::vector<std::pair<std::string, Value>> values;
    bool deleted = false;
};

inline void writeTable(const std::string& dbf, const std::vector<FieldDef>& fields,
                       const std::vector<Row>& rows) {
    Table t;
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
