#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "plan/packedentries.h"
#include "plan/rows.h"

// The two memo formats of a plan record: DATEN (entry lines "TEXT|dd.mm.yyyy|dd.mm.yyyy")
// and URLAUB (entitlement lines "year|days"), each line ending in CR LF.
namespace planorix {

inline constexpr int kMemoLineWidth = 250;

// The memo's lines as the memo reader sees them: CR LF ends a line, the soft break 141 10 is
// dropped, "|" takes two columns (a blank is put in front of it), tabs become blanks up to the
// next multiple of 4 columns and lines wider than 250 columns are wrapped.
std::vector<std::string> memoLines(std::string_view memo);
// A memo line split at "|" as if padded to 250 columns: an empty field after a final "|" is
// dropped only when the line fills all 250 columns. The padding blanks themselves are left
// off, since every reader of a field ignores trailing blanks.
std::vector<std::string_view> memoFields(std::string_view line);

// The text padded with blanks or cut to exactly `width` bytes (sort keys).
std::string padOrCut(std::string_view text, std::size_t width);

// The entry list's sort key: the type text padded or cut to 20 bytes, then "yyyymmdd".
std::string entrySortKey(const Entry& entry);
// Sorts by entrySortKey byte-wise; equal keys keep their order.
void sortEntries(std::vector<Entry>& entries);

// Puts items[order[i]] at position i, moving each item once along the permutation's cycles.
template <class T>
void applyOrder(std::vector<T>& items, std::vector<std::uint32_t> order) {
    for (std::size_t i = 0; i < order.size(); ++i) {
        if (order[i] == i)
            continue;
        T held = std::move(items[i]);
        std::size_t at = i;
        while (order[at] != i) {
            const std::size_t from = order[at];
            items[at] = std::move(items[from]);
            order[at] = std::uint32_t(at);
            at = from;
        }
        items[at] = std::move(held);
        order[at] = std::uint32_t(at);
    }
}

// Sorts the keys and puts the items in the keys' order; each key names its item's position by `at`.
template <class T, class Key, class Less>
void sortByKeys(std::vector<T>& items, std::vector<Key>& keys, std::uint32_t Key::*at, Less less) {
    std::sort(keys.begin(), keys.end(), less);
    std::vector<std::uint32_t> order(keys.size());
    std::transform(keys.begin(), keys.end(), order.begin(), [at](const Key& k) { return k.*at; });
    applyOrder(items, std::move(order));
}

// Readers of the memo text: sorted lists; lines with too few fields are skipped.
std::vector<Entry> ReadEintraege(std::string_view memo);
// The same list appended to a build's store; its place there.
PackedEntries::Slice ReadEintraege(std::string_view memo, PackedEntries& store);
std::vector<Entitlement> ReadUrlaub(std::string_view memo);

// Writers: one line per element, in the given order.
std::string GetEintraege(const std::vector<Entry>& aDaten);
std::string GetUrlaub(const std::vector<Entitlement>& aUrlaub);

}  // namespace planorix
