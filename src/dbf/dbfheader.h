#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "dbf/table.h"
#include "base/date.h"

// The DBF file header and field list, read and written.
namespace planorix::dbfheader {

constexpr int kFixedSize = 32;
constexpr int kDescriptorSize = 32;
constexpr int kBacklinkSize = 263;  // Visual FoxPro's area after the field list
constexpr unsigned char kFoxProMemo = 0xF5;
constexpr unsigned char kPlain = 0x03;
constexpr unsigned char kCodePage1252 = 0x03;
constexpr unsigned char kEndOfFile = 0x1A;

struct Layout {
    unsigned char version = kPlain;
    long recordCount = 0;
    int headerLength = 0;
    int recordLength = 0;
    bool visualFoxPro = false;
    std::vector<FieldDef> fields;  // the visible fields, in order
    std::vector<int> offsets;  // each visible field's offset in the record
    std::vector<std::pair<int, int>> systemAreas;  // hidden columns: offset, length
    bool hasMemo() const;
};

// Parses the header bytes (at least the header length, or all the file has); an empty
// string when they make a table, else what is wrong. `fileSize` checks the records fit.
std::string parse(std::string_view bytes, long long fileSize, Layout& layout);

// The first kFixedSize bytes' length field, or -1 when too short.
int headerLengthOf(std::string_view bytes);

// Checks a field list for a new table; an empty string when it is good.
std::string checkFields(const std::vector<FieldDef>& fields);

// A FoxPro 2.x header (version, date, counts, descriptors, terminator) for a new table.
std::string build(const std::vector<FieldDef>& fields, Date today);

// Four bytes, least significant first (record counts, field offsets, binary memo pointers).
unsigned long little32(const unsigned char* p);
void putLittle32(unsigned char* p, unsigned long v);

// The three date bytes (year - 1900, month, day).
void putDate(unsigned char* p, Date day);

// Blank record: deletion mark ' ', texts and numbers blank, logicals 'F', memo pointers empty.
std::string blankRecord(const Layout& layout);

}  // namespace planorix::dbfheader
