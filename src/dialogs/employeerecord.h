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

// The memo texts and lists as the dialog read them at opening (or at the last conflict).
struct MemoBase {
    std::string urlaub;
    std::string daten;
    std::vector<Entitlement> aUrlaub;
    std::vector<Entry> aDaten;
};
MemoBase readMemoBase(std::string urlaub, std::string daten);

// What a take-over writes into the pending record: a memo only when its list differs, in
// order, from the base list.
struct MemoWrite {
    std::optional<std::string> urlaub;
    std::optional<std::string> daten;
};
MemoWrite memosToWrite(const MemoBase& base, const std::vector<Entitlement>& aUrlaub,
                       const std::vector<Entry>& aDaten);

}  // namespace planorix
