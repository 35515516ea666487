#include "store/dbins.h"

#include <vector>

namespace planorix {

namespace {

// Copies record n - 1 into record n, deletion mark included.
Result moveDown(Table& table, long n) {
    if (Result r = table.goTo(n - 1); !r)
        return r;
    std::vector<Value> values;
    for (int i = 0; i < table.fieldCount(); ++i)
        values.push_back(table.value(i));
    if (table.damaged())
        return table.lastError();
    const bool deleted = table.isDeleted();
    if (Result r = table.goTo(n); !r)
        return r;
    for (int i = 0; i < table.fieldCount(); ++i)
        table.setValue(i, values[static_cast<std::size_t>(i)]);
    table.setDeleted(deleted);
    return table.writeRecord();
}

Result insertAt(Table& table, long p) {
    if (Result r = table.appendBlank(); !r)
        return r;
    long n = table.recordCount();
    for (; n > p; --n)
        if (Result r = moveDown(table, n); !r)
            return r;
    if (Result r = table.goTo(n); !r)
        return r;
    table.blankRecord();
    return table.writeRecord();
}

}  // namespace

Result FT_DBINS(Table& table, bool lBefore) {
    const bool ownLock = table.mode() == OpenMode::Shared && !table.fileLocked();
    if (ownLock)
        if (Result r = table.lockFile(); !r)
            return r;
    const long p = lBefore ? table.recno() : table.recno() + 1;
    const bool hide = table.hideDeleted();
    table.setHideDeleted(false);
    const Result result = insertAt(table, p);
    const long inserted = table.recno();
    table.setHideDeleted(hide);
    if (table.recno() != inserted)
        table.goTo(inserted);
    if (ownLock)
        table.unlock();
    return result;
}

}  // namespace planorix
