/*
 * Reads and writes the header of a dBASE-style table: the fixed part, one descriptor per field,
 * then a 0x0D terminator. parse checks a header read from disk against the file size and fills a
 * Layout with the visible fields, their byte offsets in a record and the hidden system areas.
 * checkFields validates field definitions; build then writes a new header from them. blankRecord
 * gives an empty record for a Layout.
 */
#include "dbf/dbfheader.h"

#include <cstring>
#include <set>

#include "base/win1252.h"

namespace planorix::dbfheader {

namespace {

// Little-endian read: bytes 0x34 0x12 give 0x1234.
unsigned little16(const unsigned char* p) { return p[0] | (p[1] << 8); }
void putLittle16(unsigned char* p, unsigned v) {
    p[0] = static_cast<unsigned char>(v);
    p[1] = static_cast<unsigned char>(v >> 8);
}

bool isVisualFoxPro(unsigned char version) { return version >= 0x30 && version <= 0x32; }

// Visual FoxPro's hidden null-flags column.
bool isSystemField(const unsigned char* d) { return d[11] == '0' || (d[18] & 0x01) != 0; }

// Descriptor names take at most 11 bytes. strnlen stops at the first NUL or after byte 11, so a
// name filling all 11 bytes is read without running past the descriptor.
std::string fieldName(const unsigned char* d) {
    std::string name(reinterpret_cast<const char*>(d), strnlen(reinterpret_cast<const char*>(d), 11));
    return upper(name);
}

}  // namespace

// p[3] is widened before the shift by 24: promoted to int, a byte of 0x80 or more shifted that far
// would not fit.
unsigned long little32(const unsigned char* p) {
    return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<unsigned long>(p[3]) << 24);
}

// Low half first, so 0x00010002 is written as 02 00 01 00.
void putLittle32(unsigned char* p, unsigned long v) {
    putLittle16(p, v & 0xFFFF);
    putLittle16(p + 2, (v >> 16) & 0xFFFF);
}

bool Layout::hasMemo() const {
    for (const auto& f : fields)
        if (f.type == 'M')
            return true;
    return false;
}

// Returns -1 when the fixed part is incomplete. Otherwise it returns the stored length unchecked.
int headerLengthOf(std::string_view bytes) {
    if (bytes.size() < kFixedSize)
        return -1;
    return static_cast<int>(little16(reinterpret_cast<const unsigned char*>(bytes.data()) + 8));
}

// Returns "" on success, or a message naming the damage. A header too short to read leaves layout
// as it was; any later failure leaves it partly filled.
std::string parse(std::string_view bytes, long long fileSize, Layout& layout) {
    const auto* b = reinterpret_cast<const unsigned char*>(bytes.data());
    if (bytes.size() < kFixedSize + 1)
        return "der Kopf ist zu kurz";
    layout = Layout{};
    layout.version = b[0];
    layout.visualFoxPro = isVisualFoxPro(b[0]);
    layout.recordCount = static_cast<long>(little32(b + 4));
    layout.headerLength = static_cast<int>(little16(b + 8));
    layout.recordLength = static_cast<int>(little16(b + 10));
    // The stated header length must leave room for the fixed part plus the terminator, and must
    // lie within the bytes read.
    if (layout.headerLength < kFixedSize + 1 || static_cast<std::size_t>(layout.headerLength) > bytes.size())
        return "der Kopf ist k\xFCrzer als angegeben";
    int end = kFixedSize;
    int width = 1;
    std::set<std::string> names;
    // Walks the descriptors until the terminator, or until the next descriptor would pass the
    // stated header length.
    for (; end + kDescriptorSize <= layout.headerLength && b[end] != 0x0D; end += kDescriptorSize) {
        const unsigned char* d = b + end;
        const int length = d[16];
        if (length == 0)
            return "ein Feld hat die L\xE4nge 0";
        // System fields still take space in the record, so width grows past them. blankRecord
        // zeroes their areas.
        if (!isSystemField(d)) {
            FieldDef f{fieldName(d), static_cast<char>(upper(std::string(1, static_cast<char>(d[11])))[0]),
                       length, d[17]};
            if (f.name.empty() || !names.insert(f.name).second)
                return "ein Feldname fehlt oder steht doppelt";
            // Memo pointers and dates have fixed forms; any other length is damage.
            if ((f.type == 'M' && f.length != 4 && f.length != 10) || (f.type == 'D' && f.length != 8))
                return "das Feld " + f.name + " hat die unzul\xE4ssige L\xE4nge " + std::to_string(length);
            layout.fields.push_back(f);
            layout.offsets.push_back(width);
        } else {
            layout.systemAreas.emplace_back(width, length);
        }
        // Offsets start at 1 because byte 0 of a record is the delete flag. Fields of lengths 10
        // and 8 get offsets 1 and 11, and a width of 19.
        width += length;
    }
    // Either the descriptors filled the header with no room for the terminator, or a byte other
    // than 0x0D stands there.
    if (end >= layout.headerLength || b[end] != 0x0D)
        return "die Feldliste endet nicht";
    if (layout.fields.empty())
        return "die Tabelle hat keine Felder";
    if (width != layout.recordLength)
        return "die Satzl\xE4nge passt nicht zu den Feldern";
    const long long needed =
        layout.headerLength + static_cast<long long>(layout.recordCount) * layout.recordLength;
    // With headerLength 98, recordLength 19 and fileSize 136, (136 - 98) / 19 gives 2 whole
    // records, so the message names record 3.
    if (fileSize < needed) {
        const long complete = static_cast<long>((fileSize - layout.headerLength) / layout.recordLength);
        return "die Datei endet in Satz " + std::to_string(complete + 1);
    }
    return {};
}

// Checks definitions before build uses them. At most 255 fields are allowed, and names must be 1
// to 10 characters, unique regardless of case.
std::string checkFields(const std::vector<FieldDef>& fields) {
    if (fields.empty() || fields.size() > 255)
        return "die Feldliste ist leer oder zu lang";
    std::set<std::string> names;
    int width = 1;
    for (const auto& f : fields) {
        const std::string what = "Feld \"" + f.name + "\": ";
        if (f.name.empty() || f.name.size() > 10 || !names.insert(upper(f.name)).second)
            return what + "Name leer, zu lang oder doppelt";
        bool ok = false;
        switch (f.type) {
        case 'C': ok = f.length >= 1 && f.length <= 254 && f.decimals == 0; break;
        case 'N':
            // Decimals must leave two places of the length free: a length of 5 allows at most 3.
            ok = f.length >= 1 && f.length <= 20 && f.decimals >= 0 &&
                 (f.decimals == 0 || f.decimals <= f.length - 2);
            break;
        case 'L': ok = f.length == 1 && f.decimals == 0; break;
        case 'D': ok = f.length == 8 && f.decimals == 0; break;
        case 'M': ok = f.length == 10 && f.decimals == 0; break;
        default: break;
        }
        if (!ok)
            return what + "Typ, L\xE4nge oder Nachkommastellen ung\xFCltig";
        width += f.length;
    }
    // The width, delete byte included, must fit the 16-bit record length that build writes.
    if (width > 65535)
        return "die S\xE4tze sind zu lang";
    return {};
}

void putDate(unsigned char* p, Date day) {
    p[0] = static_cast<unsigned char>(day.year() - 1900);
    p[1] = static_cast<unsigned char>(day.month());
    p[2] = static_cast<unsigned char>(day.day());
}

// Expects fields that passed checkFields. The header starts zero-filled, so name bytes after the
// name stay NUL.
std::string build(const std::vector<FieldDef>& fields, Date today) {
    const int headerLength = kFixedSize + kDescriptorSize * static_cast<int>(fields.size()) + 1;
    std::string header(static_cast<std::size_t>(headerLength), '\0');
    auto* b = reinterpret_cast<unsigned char*>(header.data());
    bool memo = false;
    int width = 1;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        unsigned char* d = b + kFixedSize + kDescriptorSize * i;
        const std::string name = upper(fields[i].name);
        std::memcpy(d, name.data(), name.size());
        d[11] = static_cast<unsigned char>(fields[i].type);
        // Each descriptor also records its field's offset within the record.
        putLittle32(d + 12, static_cast<unsigned long>(width));
        d[16] = static_cast<unsigned char>(fields[i].length);
        d[17] = static_cast<unsigned char>(fields[i].decimals);
        width += fields[i].length;
        memo = memo || fields[i].type == 'M';
    }
    b[0] = memo ? kFoxProMemo : kPlain;
    putDate(b + 1, today);
    putLittle16(b + 8, static_cast<unsigned>(headerLength));
    putLittle16(b + 10, static_cast<unsigned>(width));
    b[29] = kCodePage1252;
    b[headerLength - 1] = 0x0D;
    return header;
}

// Blanks are spaces, including the delete flag. Logical fields get 'F', 4-byte memo pointers and
// system areas get zero bytes.
std::string blankRecord(const Layout& layout) {
    std::string record(static_cast<std::size_t>(layout.recordLength), ' ');
    for (std::size_t i = 0; i < layout.fields.size(); ++i) {
        const auto& f = layout.fields[i];
        char* p = record.data() + layout.offsets[i];
        if (f.type == 'L')
            p[0] = 'F';
        else if (f.type == 'M' && f.length == 4)
            std::memset(p, 0, 4);
    }
    for (const auto& [offset, length] : layout.systemAreas)
        std::memset(record.data() + offset, 0, static_cast<std::size_t>(length));
    return record;
}

}  // namespace planorix::dbfheader
