#pragma once

#include <functional>
#include <span>
#include <string_view>
#include <vector>

#include "dbf/dataset.h"

// Storing one user's edit of a record that another user may have changed meanwhile.
namespace planorix {

// Every field of the data set's current record, pending changes included, in field order.
std::vector<Value> recordValues(DataSet& set);

enum class MergedPost { Stored, Conflict, Deleted, Failed, Elsewhere };

constexpr const char* kDeletedText = "Der Datensatz wurde inzwischen von einem anderen Benutzer gel\xF6scht.";

// Posts the pending edit of a record whose values were `base` when the edit began. When
// another user changed the record meanwhile, the fields this edit changed go onto the record
// as stored now, so that the other user's changes to other fields stay. When the other user
// changed one of the same fields (Conflict) or deleted the record (Deleted), nothing is stored
// and the alert says which. A pending new record (empty base) is simply appended.
// `keys` name the fields that tell whose record it is: when another user's change reached one
// of them, the record may hold someone else now, and nothing is merged onto it (Conflict).
MergedPost postMerged(DataSet& set, const std::vector<Value>& base, AlertSink& alerts,
                      std::span<const std::string_view> keys = {});
// The same, where `same` tells after a conflict whether the record the data set stands on is
// still the one the edit began on: when not, nothing is stored or alerted (Elsewhere), and the
// caller finds its record again.
using SameRecord = std::function<bool(DataSet& set)>;
MergedPost postMerged(DataSet& set, const std::vector<Value>& base, AlertSink& alerts,
                      const SameRecord& same);

// After a post that stored nothing, with the data set on the record as stored now: a new
// pending edit of it that carries the changes of `mine` (against `base`) which no other user
// made meanwhile; a field changed on both sides keeps the stored value (`clashed`). A new
// record is pending again with every value of `mine`. `stored` is the base of the new edit.
struct Rebased {
    std::vector<Value> stored;
    bool clashed = false;
};
Rebased rebaseEdit(DataSet& set, const std::vector<Value>& base, const std::vector<Value>& mine);

}  // namespace planorix
