#pragma once

#include "dbf/table.h"

namespace planorix {

// Inserts an empty record physically: at the current record's place when `lBefore`, else right
// after it; the records from there on move one place back with their deletion marks and memo
// texts. Ends on the inserted record. Takes the file lock itself when a shared open does not
// hold it yet (Locked, and nothing changed, when it cannot be had). Hiding of deleted records is
// restored afterwards.
Result FT_DBINS(Table& table, bool lBefore = false);

// Finishes or drops the shift an insert killed half-way left, when no insert is running on
// the table. The hook of every writable open (setUpEngine); FT_DBINS runs it first itself.
void repairInterruptedInsert(Table& table);

}  // namespace planorix
