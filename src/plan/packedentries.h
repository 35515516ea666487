#pragma once

#include <cstdint>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "store/records.h"

// The entries of a calendar build packed side by side, and a row's view of its own.
namespace planorix {

// Every entry of a build as {from, to, type text number}; each distinct type text is kept once.
class PackedEntries {
public:
    struct Packed {
        Date from;
        Date to;
        std::uint32_t text = 0;
    };
    struct Slice {
        std::uint32_t offset = 0;
        std::uint32_t count = 0;
    };

    // Appends entries as they are (a list made elsewhere); the memo reader fills the store too.
    Slice addEntries(const std::vector<Entry>& entries);

    const Packed& packed(std::size_t i) const { return entries_[i]; }
    const std::string& text(std::uint32_t t) const { return texts_[t]; }
    std::size_t textCount() const { return texts_.size(); }
    std::size_t size() const { return entries_.size(); }
    Entry entry(std::size_t i) const {
        const Packed& p = entries_[i];
        return {texts_[p.text], p.from, p.to};
    }
    void shrink() { entries_.shrink_to_fit(); }

    // Used by the memo reader: the number of a (trimmed) type text, added when new.
    std::uint32_t intern(std::string_view text);
    void append(const Packed& p) { entries_.push_back(p); }
    // Sorts entries from `offset` to the end as the entry list is sorted (stable).
    void sortFrom(std::size_t offset);

private:
    // The texts' places in the order of their 20-byte blank-padded sort keys; equal keys share one.
    const std::vector<std::uint32_t>& ranks();

    std::vector<Packed> entries_;
    std::vector<std::string> texts_;
    std::vector<std::uint32_t> ranks_;
    std::unordered_map<std::string, std::uint32_t> byText_;  // once there are many texts
    std::uint32_t lastText_ = 0;
};

// A row's entry list: a slice of its build's store, each entry formatted as it is asked for.
class EntryList {
public:
    EntryList() = default;
    EntryList(std::shared_ptr<const PackedEntries> store, PackedEntries::Slice slice)
        : store_(std::move(store)), slice_(slice) {}
    // A list of its own (rows made by hand).
    EntryList(const std::vector<Entry>& entries);  // NOLINT: stands in for the list
    EntryList(std::initializer_list<Entry> entries) : EntryList(std::vector<Entry>(entries)) {}

    std::size_t size() const { return slice_.count; }
    bool empty() const { return slice_.count == 0; }
    Entry operator[](std::size_t i) const { return store_->entry(slice_.offset + i); }
    // Without formatting: the packed entry and the text of its type.
    const PackedEntries::Packed& packed(std::size_t i) const { return store_->packed(slice_.offset + i); }
    const PackedEntries* store() const { return store_.get(); }
    void pop_back() { --slice_.count; }

    class const_iterator {
    public:
        using iterator_category = std::input_iterator_tag;
        using value_type = Entry;
        using difference_type = std::ptrdiff_t;
        using pointer = void;
        using reference = Entry;
        const_iterator(const EntryList* list, std::size_t i) : list_(list), i_(i) {}
        Entry operator*() const { return (*list_)[i_]; }
        const_iterator& operator++() {
            ++i_;
            return *this;
        }
        const_iterator operator++(int) {
            const_iterator was = *this;
            ++i_;
            return was;
        }
        friend bool operator==(const const_iterator& a, const const_iterator& b) { return a.i_ == b.i_; }

    private:
        const EntryList* list_;
        std::size_t i_;
    };
    const_iterator begin() const { return {this, 0}; }
    const_iterator end() const { return {this, size()}; }

    std::vector<Entry> toVector() const { return {begin(), end()}; }
    operator std::vector<Entry>() const { return toVector(); }  // NOLINT: as the list it was
    friend bool operator==(const EntryList& a, const std::vector<Entry>& b) { return a.toVector() == b; }
    friend bool operator==(const EntryList& a, const EntryList& b) { return a.toVector() == b.toVector(); }

private:
    std::shared_ptr<const PackedEntries> store_;
    PackedEntries::Slice slice_;
};

}  // namespace planorix
