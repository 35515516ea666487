#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

#include "dbf/dbfheader.h"
#include "dbf/table.h"

namespace planorix {

// A record's bytes read and written field by field after the table's layout, without the
// files: the deletion mark, the field formats and the memo references. Memo texts live in the
// memo file, so a memo field here is only its reference. Views the layout and the table's name
// (for messages); both must outlive it.
class RecordCodec {
public:
    RecordCodec(const dbfheader::Layout& layout, const std::string& tablePath)
        : layout_(layout), path_(tablePath) {}

    // 0-based, -1 when missing (any case).
    int fieldIndex(std::string_view name) const;
    // As fieldIndex, but throws std::out_of_range naming the field and the table.
    int checkedPos(std::string_view name) const;
    // Throws std::out_of_range when the table has no field at pos.
    const FieldDef& field(int pos) const {
        if (pos < 0 || pos >= static_cast<int>(layout_.fields.size()))
            outOfRange(pos);
        return layout_.fields[static_cast<std::size_t>(pos)];
    }
    // The field's bytes in the record as stored (C texts padded).
    std::string_view raw(std::string_view record, int pos) const {
        const auto length = static_cast<std::size_t>(field(pos).length);
        return record.substr(static_cast<std::size_t>(layout_.offsets[static_cast<std::size_t>(pos)]),
                             length);
    }

    // Blanks, logicals 'F', memo references empty, the deletion mark clear.
    std::string blank() const { return dbfheader::blankRecord(layout_); }
    static bool isDeleted(std::string_view record) { return !record.empty() && record[0] == '*'; }
    static void setDeleted(std::string& record, bool deleted) { record[0] = deleted ? '*' : ' '; }

    // The field's value; a memo field (and a type the engine does not know) comes as its
    // stored bytes, the memo's text being the memo file's.
    Value get(std::string_view record, int pos) const;
    // Throws std::invalid_argument when the value cannot go into the field.
    void check(int pos, const Value& value) const;
    // Writes the value into the field's bytes after check(). The empty value blanks the field,
    // a memo reference too; a memo text leaves the reference as it is, for the table stores
    // the text first and then its new reference.
    void set(std::string& record, int pos, const Value& value) const;

    // The memo field's block: ASCII digits with blanks before them (and after them in foreign
    // files), or 4 binary bytes; 0 for the empty memo. False when the bytes are no reference.
    bool memoBlock(std::string_view record, int pos, std::uint32_t& block) const;
    void putMemoBlock(std::string& record, int pos, std::uint32_t block) const;

    // The number right-aligned in `length` characters with `decimals` places, "*" filled when
    // it does not fit.
    static std::string formatNumber(double number, int length, int decimals);

private:
    [[noreturn]] void outOfRange(int pos) const;
    char* bytes(std::string& record, int pos) const {
        return record.data() + layout_.offsets[static_cast<std::size_t>(pos)];
    }

    const dbfheader::Layout& layout_;
    const std::string& path_;
};

}  // namespace planorix
