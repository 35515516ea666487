// Writes a sample table or prints a table's records as JSON lines, for the interop test
// that compares the engine with independent readers and writers.
#include <cstdio>
#include <iostream>
#include <string>

#include "dbf/table.h"
#include "base/win1252.h"
#include "store/enginesetup.h"

using namespace planorix;

namespace {

std::string json(const std::string& win1252) {
    std::string out = "\"";
    for (unsigned char c : win1252ToUtf8(win1252)) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c < 0x20) {
            char buffer[8];
            std::snprintf(buffer, sizeof buffer, "\\u%04x", c);
            out += buffer;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out + "\"";
}

std::string json(const Value& v, char type) {
    // Character fields lose trailing spaces ("Anna      " becomes "Anna"); for a field of only
    // spaces npos+1 wraps to 0, giving "". Other strings such as memos stay as read.
    if (const auto* s = std::get_if<std::string>(&v))
        return json(type == 'C' ? s->substr(0, s->find_last_not_of(' ') + 1) : *s);
    if (const auto* d = std::get_if<double>(&v)) {
        char buffer[64];
        // Ten significant digits: -500 prints as -500 and 732.25 as 732.25.
        std::snprintf(buffer, sizeof buffer, "%.10g", *d);
        return buffer;
    }
    if (const auto* b = std::get_if<bool>(&v))
        return *b ? "true" : "false";
    if (const auto* date = std::get_if<Date>(&v)) {
        if (date->empty())
            return "null";
        const std::string ymd = date->toYmd();
        // The eight YYYYMMDD characters are split into YYYY-MM-DD, so 20060103 becomes 2006-01-03.
        return "\"" + ymd.substr(0, 4) + "-" + ymd.substr(4, 2) + "-" + ymd.substr(6, 2) + "\"";
    }
    // Any other kind of value prints as null.
    return "null";
}

int dump(const std::string& path) {
    Table t;
    Result r = t.open(path, OpenMode::Shared);
    // Deleted records are listed too, each marked with _deleted true.
    t.setHideDeleted(false);
    // The loop starts only if the open succeeded and stops at the first failing step, leaving that
    // failure in r for the report below.
    for (r = r ? t.first() : r; r && !t.eof(); r = t.next()) {
        std::string line = "{\"_deleted\": " + std::string(t.isDeleted() ? "true" : "false");
        for (int i = 0; i < t.fieldCount(); ++i) {
            const FieldDef& f = t.fields()[static_cast<std::size_t>(i)];
            line += ", " + json(f.name) + ": " + json(t.value(i), f.type);
        }
        std::cout << line << "}\n";
    }
    // A failed step reports its own message; a run that succeeded but left the table damaged
    // reports the table's last error.
    if (!r || t.damaged()) {
        std::cerr << (r ? t.lastError() : r).message() << "\n";
        return 1;
    }
    return 0;
}

std::string memoText(int i) {
    // Cycles by i%6 through empty, one character, lengths either side of 64, text with CRLF and
    // bytes above 0x7F, and one memo over 9000 bytes.
    switch (i % 6) {
    case 0: return "";
    case 1: return "x";
    case 2: return std::string(63, 'a');
    case 3: return std::string(64, 'b') + "\r\nzweite Zeile \xE4\xF6\xFC\xDF";
    case 4: return std::string(65, 'c');
    default: return std::string(9000 + static_cast<std::size_t>(i), 'z') + "Ende";
    }
}

int write(const std::string& path) {
    Table t;
    Result r = t.create(path, {{"NAME", 'C', 20, 0},
                               {"BETRAG", 'N', 10, 2},
                               {"ANZAHL", 'N', 4, 0},
                               {"AKTIV", 'L', 1, 0},
                               {"TAG", 'D', 8, 0},
                               {"NOTIZ", 'M', 10, 0},
                               {"URLAUB", 'M', 10, 0}});
    // Writes 12 records and stops at the first failed write.
    for (int i = 0; r && i < 12; ++i) {
        t.beginAppend();
        t.setString("NAME", i % 3 == 0 ? "M\xFCller, J\xFCrgen" : "Name " + std::to_string(i));
        t.setNumber("BETRAG", i * 123.25 - 500);
        t.setNumber("ANZAHL", i * 7);
        t.setBool("AKTIV", i % 2 == 0);
        // Records 1, 5 and 9 leave TAG unset, so a dump shows null for them.
        if (i % 4 != 1)
            t.setDate("TAG", Date(2006 + i, 1 + i % 12, 1 + i * 2));
        t.setString("NOTIZ", memoText(i));
        // Records 0, 5 and 10 get an empty memo.
        t.setString("URLAUB", i % 5 == 0 ? "" : "2024;30\r\n2025;28");
        // Only record 7 is marked deleted; it is still written.
        t.setDeleted(i == 7);
        r = t.writeRecord();
    }
    if (!r)
        std::cerr << r.message() << "\n";
    return r ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: dbf_tool write|dump table.dbf\n";
        return 2;
    }
    planorix::setUpEngine();
    const std::string command = argv[1];
    // An unknown command exits with 2, the same code as wrong usage.
    return command == "write" ? write(argv[2]) : command == "dump" ? dump(argv[2]) : 2;
}
