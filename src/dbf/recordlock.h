#pragma once

#include "dbf/table.h"

namespace planorix {

// A record lock held for a scope: taken when made, unless the open holds it already (its own
// record lock, the file lock or an exclusive open), and released on every way out of the scope
// when it was taken here.
class RecordLock {
public:
    RecordLock(Table& table, long recno);
    ~RecordLock();
    RecordLock(const RecordLock&) = delete;
    RecordLock& operator=(const RecordLock&) = delete;

    // Ok when the record is locked for this scope; else why not (Locked, write-protected).
    const Result& result() const { return result_; }

private:
    Table& table_;
    long recno_;
    bool taken_ = false;
    Result result_;
};

}  // namespace planorix
