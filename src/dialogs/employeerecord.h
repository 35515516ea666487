#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "store/records.h"

// What the employee dialog decides without a window: which list entry a stored text shows,
// and which memo texts a take-over writes.
namespace planorix {

// The entry a drop-down list shows for a stored text: the first one equal to it (both
// trimmed, a-z case ignored), else the first one that begins with it, else the first entry.
int listEntryFor(const std::vector<std::string>& items, std::string_view stored);

// The two memo texts of a plan record as stored in the file now, read through an open of
// their own so that a pending edit stays untouched. Nothing when the record cannot be read.
struct StoredMemos {
    bool deleted = false;
    std::string urlaub;
    std::string daten;
};
std::optional<StoredMemos> readStoredMemos(const std::string& tablePath, long recno);

// The memo texts and lists as the dialog read them at opening.
struct MemoBase {
    std::string urlaub;
    std::string daten;
    std::vector<Entitlement> aUrlaub;
    std::vector<Entry> aDaten;
};

// What a take-over writes into the pending record: a memo only when its list differs, in
// order, from the list read at opening. `conflict` when such a memo was changed in the file
// meanwhile (or the record was deleted there): then nothing may be written.
struct MemoWrite {
    std::optional<std::string> urlaub;
    std::optional<std::string> daten;
    bool conflict = false;
};
MemoWrite memosToWrite(const MemoBase& base, const std::vector<Entitlement>& aUrlaub,
                       const std::vector<Entry>& aDaten, const std::optional<StoredMemos>& now);

}  // namespace planorix
