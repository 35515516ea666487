#include "plan/packedentries.h"

#include <algorithm>
#include <numeric>

#include "plan/memolines.h"
#include "base/win1252.h"

namespace planorix {

namespace {

// Up to this many texts a scan finds a text sooner than a hash would.
constexpr std::size_t kScannedTexts = 16;
// Up to this many entries a sort by insertion moves less than a merge would.
constexpr std::size_t kInsertionSorted = 64;

// Stable: an entry moves only past those that sort strictly after it.
template <class It, class Less>
void insertionSort(It begin, It end, Less less) {
    for (It i = begin; i != end; ++i) {
        auto item = *i;
        It j = i;
        for (; j != begin && less(item, *(j - 1)); --j)
            *j = *(j - 1);
        *j = item;
    }
}

}  // namespace

std::uint32_t PackedEntries::intern(std::string_view text) {
    // Entries of one type mostly come together.
    if (lastText_ < texts_.size() && texts_[lastText_] == text)
        return lastText_;
    if (texts_.size() <= kScannedTexts) {
        for (std::uint32_t t = 0; t < texts_.size(); ++t)
            if (texts_[t] == text)
                return lastText_ = t;
    } else if (const auto found = byText_.find(std::string(text)); found != byText_.end()) {
        return lastText_ = found->second;
    }
    const auto t = static_cast<std::uint32_t>(texts_.size());
    texts_.emplace_back(text);
    if (texts_.size() > kScannedTexts)
        for (std::uint32_t k = std::uint32_t(byText_.size()); k < texts_.size(); ++k)
            byText_.emplace(texts_[k], k);
    return lastText_ = t;
}

const std::vector<std::uint32_t>& PackedEntries::ranks() {
    if (ranks_.size() == texts_.size())
        return ranks_;
    std::vector<std::string> keys;
    keys.reserve(texts_.size());
    for (const auto& t : texts_)
        keys.push_back(padOrCut(t, 20));
    std::vector<std::uint32_t> order(texts_.size());
    std::iota(order.begin(), order.end(), 0u);
    std::sort(order.begin(), order.end(),
              [&](std::uint32_t a, std::uint32_t b) { return lessBytes(keys[a], keys[b]); });
    ranks_.assign(texts_.size(), 0);
    std::uint32_t rank = 0;
    for (std::size_t i = 0; i < order.size(); ++i) {
        if (i > 0 && keys[order[i]] != keys[order[i - 1]])
            ++rank;
        ranks_[order[i]] = rank;
    }
    return ranks_;
}

void PackedEntries::sortFrom(std::size_t offset) {
    const auto first = entries_.begin() + std::ptrdiff_t(offset);
    const std::vector<std::uint32_t>& rank = ranks();
    const auto before = [&](const Packed& a, const Packed& b) {
        return rank[a.text] != rank[b.text] ? rank[a.text] < rank[b.text] : a.from < b.from;
    };
    // Memos are mostly stored in the list's order already.
    if (std::is_sorted(first, entries_.end(), before))
        return;
    // Counted into place by the type's rank, then each type's entries by date; both steps keep
    // equal keys in their order.
    thread_local std::vector<Packed> held;
    held.assign(first, entries_.end());
    thread_local std::vector<std::uint32_t> start;
    start.assign(texts_.size() + 1, 0);
    for (const Packed& p : held)
        ++start[rank[p.text] + 1];
    std::partial_sum(start.begin(), start.end(), start.begin());
    for (const Packed& p : held)
        first[start[rank[p.text]]++] = p;
    const auto earlier = [](const Packed& x, const Packed& y) { return x.from < y.from; };
    for (std::size_t r = 0; r + 1 < start.size(); ++r) {
        // Placing moved each start to its bucket's end, which is where the next bucket begins.
        const auto begin = first + std::ptrdiff_t(r == 0 ? 0 : start[r - 1]);
        const auto end = first + std::ptrdiff_t(start[r]);
        if (end - begin <= std::ptrdiff_t(kInsertionSorted))  // a few entries: no buffer
            insertionSort(begin, end, earlier);
        else
            std::stable_sort(begin, end, earlier);
    }
}

PackedEntries::Slice PackedEntries::addEntries(const std::vector<Entry>& entries) {
    const Slice slice{std::uint32_t(entries_.size()), std::uint32_t(entries.size())};
    for (const Entry& e : entries)
        append({e.from, e.to, intern(e.type)});
    return slice;
}

EntryList::EntryList(const std::vector<Entry>& entries) {
    auto store = std::make_shared<PackedEntries>();
    slice_ = store->addEntries(entries);
    store_ = std::move(store);
}

}  // namespace planorix
