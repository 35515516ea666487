#pragma once

#include <vector>

#include "dbf/dataset.h"

// Storing one user's edit of a record that another user may have changed meanwhile.
namespace planorix {

// Every field of the data set's current record, pending changes included, in field order.
std::vector<Value> recordValues(DataSet& set);

enum class MergedPost { Stored, Conflict, Failed };

// Posts the pending edit of a record whose values were `base` when the edit began. When
// another user changed the record meanwhile, the fields this edit changed go onto the record
// as stored now, so that the other user's changes to other fields stay. When the other user
// changed one of the same fields, or deleted the record, nothing is stored and the conflict
// is alerted. A pending new record is simply appended.
MergedPost postMerged(DataSet& set, const std::vector<Value>& base, AlertSink& alerts);

}  // namespace planorix
