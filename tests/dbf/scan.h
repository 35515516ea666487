#pragma once

#include <cstdint>
#include <cstring>
#include <string>

#include "dbf/table.h"

// Opens a table and reads every record and field, memos included, both ways round and with
// hiding off; the outcome is Ok or the first failure. Shared by the damaged-file tests and
// the fuzz target.
inline planorix::Result scanWholeTable(const std::string& path) {
    using namespace planorix;
    Table t;
    Result r = t.open(path, OpenMode::Shared);
    if (!r)
        return r;
    for (bool hide : {true, false}) {
        t.setHideDeleted(hide);
        for (r = t.first(); r && !t.eof(); r = t.next()) {
            for (int i = 0; i < t.fieldCount(); ++i)
                t.value(i);
            (void)t.isDeleted();
        }
        if (!r)
            return r;
        for (r = t.last(); r && !t.eof() && !t.bof(); r = t.previous()) {
        }
        if (!r)
            return r;
    }
    r = t.goTo(t.recordCount() + 1);
    return r && t.damaged() ? t.lastError() : r;
}

// Opens the table exclusively and, unless it is damaged, gives every field of the first
// record a value of its type and stores it, then appends a record filled the same way; the
// outcome is Ok or the first failure. Shared by the damaged-file tests and the fuzz target.
inline planorix::Result writeEveryField(const std::string& path) {
    using namespace planorix;
    Table t;
    Result r = t.open(path, OpenMode::Exclusive);
    if (!r || t.damaged())
        return r;
    const auto fill = [&t] {
        for (int i = 0; i < t.fieldCount(); ++i) {
            switch (t.fields()[static_cast<std::size_t>(i)].type) {
            case 'C':
            case 'M': t.setValue(i, std::string("Text von 20 Zeichen.")); break;
            case 'N':
            case 'F': t.setValue(i, 12.5); break;
            case 'L': t.setValue(i, true); break;
            case 'D': t.setValue(i, Date(2024, 2, 29)); break;
            default: break;
            }
        }
    };
    if (t.recordCount() > 0 && (r = t.goTo(1))) {
        fill();
        r = t.writeRecord();
    }
    if (r) {
        t.beginAppend();
        fill();
        r = t.writeRecord();
    }
    return r;
}

// A fuzz input: two bytes giving the DBF part's length (little-endian), the DBF bytes, then
// the FPT bytes.
struct FuzzFiles {
    std::string dbf;
    std::string fpt;
};

inline FuzzFiles splitFuzzInput(const std::uint8_t* data, std::size_t size) {
    FuzzFiles files;
    if (size < 2)
        return files;
    const std::size_t length = std::min<std::size_t>(data[0] | (data[1] << 8), size - 2);
    files.dbf.assign(reinterpret_cast<const char*>(data) + 2, length);
    files.fpt.assign(reinterpret_cast<const char*>(data) + 2 + length, size - 2 - length);
    return files;
}
