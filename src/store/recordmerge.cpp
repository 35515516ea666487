/*
 * Merges one user's edit onto a record that another user may have changed since the edit began.
 * The values captured when the edit began (`base`) are compared with the pending values to find
 * the fields this edit changed. A quiet checked post is tried first. On a conflict, only those
 * fields are set again on the record as now stored, unless the record was deleted, the caller's
 * check refuses, or the other user changed one of the same fields. rebaseEdit turns such an
 * unstored edit into a new pending edit of the stored record.
 */
#include "store/recordmerge.h"

#include <algorithm>
#include <optional>

namespace planorix {

namespace {

// Text fields are stored padded, so trailing blanks make no difference there.
std::string_view unpadded(const Value& v) {
    // A value that is not a string yields an empty view, so in a 'C' field an empty value equals a
    // text of blanks.
    const auto* s = std::get_if<std::string>(&v);
    if (!s)
        return {};
    std::string_view text = *s;
    // Example: "ab  " becomes "ab", so it equals a stored "ab".
    while (!text.empty() && text.back() == ' ')
        text.remove_suffix(1);
    return text;
}

bool sameValue(const FieldDef& field, const Value& a, const Value& b) {
    if (field.type == 'C')
        return unpadded(a) == unpadded(b);
    return a == b;
}

std::vector<std::size_t> changedFields(const std::vector<FieldDef>& fields, const std::vector<Value>& from,
                                       const std::vector<Value>& to) {
    std::vector<std::size_t> changed;
    // The loop stops at the shortest of the three lists, so an empty `base` (a new record) yields
    // no changed fields.
    for (std::size_t i = 0; i < fields.size() && i < from.size() && i < to.size(); ++i)
        if (!sameValue(fields[i], from[i], to[i]))
            changed.push_back(i);
    return changed;
}

// Whether the current record holds the values of `keys` that `base` held.
bool holdsKeys(DataSet& set, const std::vector<FieldDef>& fields, const std::vector<Value>& base,
               std::span<const std::string_view> keys) {
    for (const std::string_view key : keys) {
        // A key the table does not know (negative index) is skipped and counts as held.
        const int pos = set.table().fieldIndex(key);
        if (pos >= 0 && std::size_t(pos) < base.size() &&
            !sameValue(fields[std::size_t(pos)], base[std::size_t(pos)], set.value(key)))
            return false;
    }
    return true;
}

// Failed falls out of the switch to the final return, the same as any value the cases do not name.
MergedPost merged(DataSet::PostResult r) {
    switch (r) {
    case DataSet::PostResult::Stored: return MergedPost::Stored;
    case DataSet::PostResult::Conflict: return MergedPost::Conflict;
    case DataSet::PostResult::Failed: break;
    }
    return MergedPost::Failed;
}

}  // namespace

std::vector<Value> recordValues(DataSet& set) {
    std::vector<Value> values;
    for (const FieldDef& f : set.table().fields())
        values.push_back(set.value(f.name));
    return values;
}

namespace {

MergedPost postWith(DataSet& set, const std::vector<Value>& base, AlertSink& alerts,
                    const std::function<std::optional<MergedPost>(const std::vector<FieldDef>&)>& refuse) {
    const std::vector<FieldDef> fields = set.table().fields();
    const std::vector<Value> mine = recordValues(set);
    const std::vector<std::size_t> changed = changedFields(fields, base, mine);
    // With nothing changed and no new record pending, the edit is dropped and reported as Stored.
    if (changed.empty() && !set.appendPending()) {
        set.cancel();  // nothing to store: no lock, no write
        return MergedPost::Stored;
    }
    // Any result other than Conflict is passed on as it is; only a conflict goes on to the merge.
    if (const auto first = set.postChecked(DataSet::ConflictAlert::Quiet);
        first != DataSet::PostResult::Conflict)
        return merged(first);
    // The data set stands on the record as the other user stored it.
    if (set.isDeleted()) {
        alerts.alert(kDeletedText);
        return MergedPost::Deleted;
    }
    // Each postMerged overload supplies this check; a returned value ends the post with that
    // result and nothing stored.
    if (const auto refused = refuse(fields))
        return *refused;
    bool clash = false;
    // A clash is a field this edit changed whose stored value no longer equals `base`. Example:
    // base "A", mine "B", stored now "C".
    for (std::size_t i : changed)
        clash = clash || !sameValue(fields[i], base[i], set.value(fields[i].name));
    if (clash) {
        alerts.alert(DataSet::kConflictText);
        return MergedPost::Conflict;
    }
    set.edit();
    for (std::size_t i : changed)
        set.setValue(fields[i].name, mine[i]);
    // The second post uses the default alert mode.
    return merged(set.postChecked());
}

}  // namespace

MergedPost postMerged(DataSet& set, const std::vector<Value>& base, AlertSink& alerts,
                      std::span<const std::string_view> keys) {
    return postWith(set, base, alerts, [&](const std::vector<FieldDef>& fields) -> std::optional<MergedPost> {
        // All key fields still equal to `base` let the merge go on.
        if (holdsKeys(set, fields, base, keys))
            return std::nullopt;
        alerts.alert(DataSet::kConflictText);
        return MergedPost::Conflict;
    });
}

MergedPost postMerged(DataSet& set, const std::vector<Value>& base, AlertSink& alerts,
                      const SameRecord& same) {
    return postWith(set, base, alerts, [&](const std::vector<FieldDef>&) -> std::optional<MergedPost> {
        if (same(set))
            return std::nullopt;
        // Unlike the key check, this result comes without an alert.
        return MergedPost::Elsewhere;
    });
}

Rebased rebaseEdit(DataSet& set, const std::vector<Value>& base, const std::vector<Value>& mine) {
    const std::vector<FieldDef> fields = set.table().fields();
    // With an empty `base` the record is appended again with every value of `mine`, and an empty
    // Rebased is returned.
    if (base.empty()) {
        set.append();
        for (std::size_t i = 0; i < fields.size() && i < mine.size(); ++i)
            set.setValue(fields[i].name, mine[i]);
        return {};
    }
    Rebased rebased{recordValues(set), false};
    const std::vector<std::size_t> theirs = changedFields(fields, base, rebased.stored);
    set.edit();
    // Example: base {A,1}, stored {A,2}, mine {B,3}. Field 0 takes B, field 1 keeps 2, and clashed
    // becomes true.
    for (std::size_t i : changedFields(fields, base, mine)) {
        const bool clash = std::find(theirs.begin(), theirs.end(), i) != theirs.end();
        rebased.clashed = rebased.clashed || clash;
        if (!clash)
            set.setValue(fields[i].name, mine[i]);
    }
    return rebased;
}

}  // namespace planorix
