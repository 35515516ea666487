/*
 * Checks how RecordCodec turns values into the fixed-width bytes of one DBF record and reads them
 * back, using a layout parsed from a header the engine builds itself. Each test starts from
 * blank() and changes one field through the with() helper. Any byte that set, putMemoBlock or
 * setDeleted touches outside that field therefore makes the whole-record comparison fail. The
 * cases cover rounding and overflow of numbers, tolerant reading of foreign logical, date and
 * numeric bytes, and memo references in text and binary form. They also cover the exceptions for
 * wrong value types or missing fields, whose messages name the field and the table path.
 */
#include <gtest/gtest.h>

#include "dbf/recordcodec.h"

using namespace planorix;

namespace {

// ART is of a type the engine does not know; BILD a binary memo reference as foreign files have.
const std::vector<FieldDef> kFields = {
    {"NAME", 'C', 10, 0}, {"BETRAG", 'N', 8, 2}, {"MENGE", 'F', 6, 1}, {"AKTIV", 'L', 1, 0},
    {"TAG", 'D', 8, 0},   {"NOTIZ", 'M', 10, 0}, {"BILD", 'M', 4, 0},  {"ART", 'X', 3, 0},
};
// The path appears only in the expected error messages; no file is read or written by these tests.
const std::string kPath = "plan.dbf";

class Codec : public ::testing::Test {
protected:
    void SetUp() override {
        // The header date is fixed, so the built header does not depend on the day the test runs;
        // parse must return an empty string or the test stops before any codec call.
        const std::string header = dbfheader::build(kFields, Date(2024, 1, 1));
        ASSERT_EQ(dbfheader::parse(header, static_cast<long long>(header.size()), layout), "");
    }

    // A blank record with the bytes of one field replaced.
    std::string with(std::string_view field, std::string_view bytes) const {
        std::string record = codec.blank();
        const int pos = codec.fieldIndex(field);
        // The field's offset already counts the deletion byte at position 0, and only bytes.size()
        // bytes are replaced, so a shorter string leaves the rest of the field blank.
        record.replace(static_cast<std::size_t>(layout.offsets[static_cast<std::size_t>(pos)]), bytes.size(),
                       bytes);
        return record;
    }

    // Declared before codec so it exists when codec is constructed; it is still empty then and is
    // only filled in SetUp.
    dbfheader::Layout layout;
    RecordCodec codec{layout, kPath};
};

// in is passed to set, stored is the exact field bytes expected afterwards, and out is what get
// returns from those bytes; out differs from in where writing pads, truncates, rounds or
// overflows.
struct ValueCase {
    const char* field;
    Value in;
    std::string stored;
    Value out;
};

}  // namespace

TEST_F(Codec, ValuesGoIntoTheirFieldsBytesAndComeBack) {
    // BETRAG has 8 places with 2 decimals, so 123456.0 would need 9 characters as 123456.00 and is
    // written as asterisks, which read back as 0.0. MENGE 99999.96 at one decimal rounds to
    // 100000.0, 8 characters for a 6-wide field. 2.675 rounds to 2.68 from its decimal text, and
    // -0.001 gives 0.00 with no sign.
    const std::vector<ValueCase> cases = {
        {"NAME", std::string("M\xFCller"), "M\xFCller    ", std::string("M\xFCller    ")},
        {"NAME", std::string("Abcdefghijklm"), "Abcdefghij", std::string("Abcdefghij")},
        {"NAME", std::monostate{}, "          ", std::string("          ")},
        {"BETRAG", -3.456, "   -3.46", -3.46},
        {"BETRAG", 2.675, "    2.68", 2.68},
        {"BETRAG", -0.001, "    0.00", 0.0},
        {"BETRAG", 123456.0, "********", 0.0},
        {"BETRAG", std::monostate{}, "        ", 0.0},
        {"MENGE", 2.25, "   2.3", 2.3},
        {"MENGE", 99999.96, "******", 0.0},
        {"AKTIV", true, "T", true},
        {"AKTIV", false, "F", false},
        {"AKTIV", std::monostate{}, "F", false},
        {"TAG", Date(2024, 2, 29), "20240229", Date(2024, 2, 29)},
        {"TAG", Date(), "        ", Date()},
    };
    for (const auto& c : cases) {
        // Filling the field with '#' first proves that set rewrites every byte of it, padding
        // included, and the comparison with with() proves no other byte changed.
        std::string record = with(c.field, std::string(c.stored.size(), '#'));
        const int pos = codec.fieldIndex(c.field);
        codec.set(record, pos, c.in);
        EXPECT_EQ(record, with(c.field, c.stored)) << c.field << " " << c.stored;
        EXPECT_EQ(codec.raw(record, pos), c.stored);
        EXPECT_EQ(codec.get(record, pos), c.out) << c.field << " " << c.stored;
    }
}

TEST_F(Codec, ForeignOrDamagedBytesReadAsTheyAlwaysHave) {
    // The four lists line up by index with fields below. A logical reads true for T, t, Y or y. An
    // impossible or non-digit date reads as Date(). A number is read up to the first character
    // that does not fit, so 1,50 gives 1.0. The unknown type ART hands back its raw bytes, the NUL
    // included.
    const std::vector<std::pair<std::string, Value>> cases[] = {
        {{"t", true}, {"Y", true}, {"y", true}, {"?", false}, {" ", false}},
        {{"20240230", Date()}, {"2024-2-1", Date()}, {"        ", Date()}},
        {{"  1,50  ", 1.0}, {"  abc   ", 0.0}, {"   -.5  ", -0.5}},
        {{std::string("a\0c", 3), std::string("a\0c", 3)}},
    };
    const char* fields[] = {"AKTIV", "TAG", "BETRAG", "ART"};
    for (std::size_t f = 0; f < std::size(fields); ++f)
        for (const auto& [bytes, value] : cases[f])
            EXPECT_EQ(codec.get(with(fields[f], bytes), codec.fieldIndex(fields[f])), value)
                << fields[f] << " \"" << bytes << "\"";
}

TEST_F(Codec, MemoReferencesInTextAndBinaryForm) {
    // isReference is what memoBlock must return; block is compared only when it is true.
    struct Case {
        const char* field;
        std::string stored;
        bool isReference;
        std::uint32_t block;
    };
    // Text references take digits aligned either way, and all blanks or all NULs mean block 0;
    // 0x0FFFFFFF is the largest accepted, and inner blanks or letters make the bytes no reference.
    // BILD holds the block as four little-endian bytes, so \x08 followed by three zero bytes is
    // block 8.
    const std::vector<Case> cases = {
        {"NOTIZ", "         8", true, 8},
        {"NOTIZ", "8         ", true, 8},  // blanks after the digits in foreign files
        {"NOTIZ", std::string(10, '\0'), true, 0},
        {"NOTIZ", "          ", true, 0},
        {"NOTIZ", " 268435455", true, 0x0FFFFFFF},
        {"NOTIZ", " 268435456", false, 0},  // beyond any memo file
        {"NOTIZ", "   1 2    ", false, 0},
        {"NOTIZ", "  12x     ", false, 0},
        {"BILD", std::string("\x08\0\0\0", 4), true, 8},
        {"BILD", "\xFF\xFF\xFF\xFF", true, 0xFFFFFFFF},
    };
    for (const auto& c : cases) {
        const int pos = codec.fieldIndex(c.field);
        // Preset to a number no case expects, so a reference that left block untouched would fail
        // the comparison.
        std::uint32_t block = 12345;
        EXPECT_EQ(codec.memoBlock(with(c.field, c.stored), pos, block), c.isReference)
            << c.field << " " << c.stored;
        if (c.isReference) {
            EXPECT_EQ(block, c.block) << c.field << " " << c.stored;
        }
    }

    // Writing puts a text reference right-aligned in ten places, 4000000000 included. Block 0 is
    // written as blanks in a text field but as four zero bytes in a binary one.
    const std::vector<Case> written = {
        {"NOTIZ", "         8", true, 8},        {"NOTIZ", "4000000000", true, 4000000000u},
        {"NOTIZ", "          ", true, 0},        {"BILD", std::string("\x08\0\0\0", 4), true, 8},
        {"BILD", std::string(4, '\0'), true, 0},
    };
    for (const auto& c : written) {
        std::string record = with(c.field, std::string(c.stored.size(), '#'));
        codec.putMemoBlock(record, codec.fieldIndex(c.field), c.block);
        EXPECT_EQ(record, with(c.field, c.stored)) << c.block;
    }

    // A text leaves the reference to the table, which stores the text first; empty clears it.
    const int notiz = codec.fieldIndex("NOTIZ");
    std::string record = with("NOTIZ", "         8");
    // Setting a string on a memo field leaves the reference bytes alone; monostate resets the
    // field to its blank form, blanks for NOTIZ and zero bytes for BILD.
    codec.set(record, notiz, std::string("neu"));
    EXPECT_EQ(record, with("NOTIZ", "         8"));
    codec.set(record, notiz, std::monostate{});
    EXPECT_EQ(record, codec.blank());
    record = with("BILD", "\x08\x01\x02\x03");
    codec.set(record, codec.fieldIndex("BILD"), std::monostate{});
    EXPECT_EQ(record, codec.blank());
}

TEST_F(Codec, WrongValuesAndMissingFieldsThrowNamingFieldAndTable) {
    // ART rejects every value here, monostate included, while NAME accepts monostate, as the first
    // test shows.
    const std::vector<std::pair<const char*, Value>> wrong = {
        {"BETRAG", std::string("1")},
        {"MENGE", true},
        {"TAG", true},
        {"AKTIV", Date(2024, 1, 1)},
        {"NAME", 1.0},
        {"NOTIZ", 1.0},
        {"ART", std::string("abc")},
        {"ART", std::monostate{}},
    };
    for (const auto& [field, value] : wrong) {
        // NAME carries marker bytes, so the check after the catch shows that a rejected set left
        // the whole record as it was.
        const std::string record = with("NAME", "unchanged");
        std::string written = record;
        try {
            codec.set(written, codec.fieldIndex(field), value);
            ADD_FAILURE() << field << " took a wrong value";
        } catch (const std::invalid_argument& e) {
            EXPECT_EQ(e.what(), "Falscher Wert f\xFCr das Feld " + std::string(field) + " in \"plan.dbf\"");
        }
        EXPECT_EQ(written, record);
        // check applies the same type rule without touching a record.
        EXPECT_THROW(codec.check(codec.fieldIndex(field), value), std::invalid_argument) << field;
    }

    // Names match regardless of case; an unknown name gives -1 instead of throwing, unlike
    // checkedPos below.
    EXPECT_EQ(codec.fieldIndex("notiz"), 5);
    EXPECT_EQ(codec.fieldIndex("NOSUCH"), -1);
    const std::string record = codec.blank();
    // 8 is one past the last of the eight fields.
    for (int pos : {-1, 8}) {
        try {
            codec.get(record, pos);
            ADD_FAILURE() << pos;
        } catch (const std::out_of_range& e) {
            EXPECT_EQ(e.what(), "Feldposition " + std::to_string(pos) + " fehlt in \"plan.dbf\"");
        }
    }
    try {
        codec.checkedPos("Nosuch");
        ADD_FAILURE();
    } catch (const std::out_of_range& e) {
        EXPECT_EQ(std::string(e.what()), "Das Feld \"Nosuch\" fehlt in \"plan.dbf\"");
    }
}

TEST_F(Codec, BlankRecordAndDeletionMark) {
    std::string record = codec.blank();
    // Byte 0 is the deletion flag. NAME, BETRAG and MENGE follow as 24 blanks, then AKTIV as F and
    // TAG and NOTIZ as 18 blanks. BILD is four zero bytes and ART three blanks.
    EXPECT_EQ(record, " " + std::string(24, ' ') + "F" + std::string(18, ' ') + std::string(4, '\0') + "   ");
    EXPECT_FALSE(RecordCodec::isDeleted(record));
    RecordCodec::setDeleted(record, true);
    EXPECT_EQ(record[0], '*');
    EXPECT_TRUE(RecordCodec::isDeleted(record));
    RecordCodec::setDeleted(record, false);
    EXPECT_EQ(record, codec.blank());
    // An empty record has no flag byte and counts as not deleted.
    EXPECT_FALSE(RecordCodec::isDeleted(""));
}
