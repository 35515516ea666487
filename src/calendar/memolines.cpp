/*
 * Converts between memo text and entry or entitlement lists. memoLines drops soft breaks, splits
 * at CR LF, expands tabs and wraps each hard line at the memo width. memoFields then splits one
 * line at its bars. The readers parse and sort the fields; the writers join the values with bars
 * and end each line with CR LF.
 */
#include "calendar/memolines.h"

#include <algorithm>
#include <cmath>

#include "store/kptools.h"
#include "store/numbers.h"
#include "store/win1252.h"

namespace planorix {

namespace {

constexpr std::size_t kWidth = kMemoLineWidth;
// Dropped together with the LF that follows it; alone it stays an ordinary character.
constexpr char kSoftBreak = '\x8d';

// Builds the lines of one hard line (between two CR LF), wrapping at the memo width.
class LineWrapper {
public:
    explicit LineWrapper(std::vector<std::string>& out) : out_(out) {}

    void add(char c) {
        if (c == '\t') {
            // Pads to the next multiple of four: after 5 characters a tab adds 3 blanks, reaching
            // column 8.
            const std::size_t blanks = 4 - line_.size() % 4;
            for (std::size_t i = 0; i < blanks; ++i)
                put(' ');
            return;
        }
        // Puts a blank before each bar, so wrap can break the line in front of it.
        if (c == '|')
            put(' ');
        put(c);
    }

    void finish() {
        out_.push_back(std::move(line_));
        line_.clear();
    }

private:
    void put(char c) {
        // Wrapping before the character is added keeps every line at most kWidth long.
        if (line_.size() == kWidth)
            wrap();
        line_ += c;
    }

    // Breaks after the last blank within the width (not the first column); that blank is dropped.
    void wrap() {
        const std::size_t blank = line_.find_last_of(' ');
        // With no usable blank the line is cut hard at the full width.
        if (blank == std::string::npos || blank == 0) {
            finish();
            return;
        }
        // Example with width 10: "abc defghi" followed by 'j' emits "abc" and continues with
        // "defghij".
        std::string rest = line_.substr(blank + 1);
        line_.resize(blank);
        finish();
        line_ = std::move(rest);
    }

    std::vector<std::string>& out_;
    std::string line_;
};

std::string withoutSoftBreaks(std::string_view memo) {
    std::string text;
    text.reserve(memo.size());
    for (std::size_t i = 0; i < memo.size(); ++i) {
        if (memo[i] == kSoftBreak && i + 1 < memo.size() && memo[i + 1] == '\n')
            ++i;
        else
            text += memo[i];
    }
    return text;
}

}  // namespace

std::vector<std::string> memoLines(std::string_view memo) {
    const std::string text = withoutSoftBreaks(memo);
    std::vector<std::string> lines;
    LineWrapper wrapper(lines);
    // A text ending in CR LF gives no trailing empty line; an empty memo gives no lines; two CR LF
    // in a row give an empty line.
    bool open = false;  // characters since the last CR LF
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        // A CR without a following LF is handled as an ordinary character.
        if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
            wrapper.finish();
            open = false;
            ++i;
            continue;
        }
        wrapper.add(c);
        open = true;
    }
    if (open)
        wrapper.finish();
    return lines;
}

std::vector<std::string> memoFields(std::string_view line) {
    // Cut to the width and padded with blanks, so the last field carries the padding; "a|b" gives
    // "a" and "b" followed by blanks.
    std::string padded(line.substr(0, kWidth));
    padded.resize(kWidth, ' ');
    std::vector<std::string> fields;
    std::size_t start = 0;
    for (std::size_t bar = padded.find('|'); bar != std::string::npos;
         bar = padded.find('|', start)) {
        fields.push_back(padded.substr(start, bar - start));
        start = bar + 1;
    }
    // A bar in the last column leaves no trailing field.
    if (start < padded.size())
        fields.push_back(padded.substr(start));
    return fields;
}

std::string padOrCut(std::string_view text, std::size_t width) {
    std::string out(text.substr(0, width));
    out.resize(width, ' ');
    return out;
}

// Sorts by type, then by start date; types that agree in their first 20 characters are ordered by
// date.
std::string entrySortKey(const Entry& entry) { return padOrCut(entry.type, 20) + entry.from.toYmd(); }

void sortEntries(std::vector<Entry>& entries) {
    std::vector<std::pair<std::string, Entry>> keyed;
    keyed.reserve(entries.size());
    for (auto& e : entries)
        keyed.emplace_back(entrySortKey(e), std::move(e));
    // Stable, so entries with equal keys keep their input order.
    std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) {
        return lessBytes(a.first, b.first);
    });
    for (std::size_t i = 0; i < keyed.size(); ++i)
        entries[i] = std::move(keyed[i].second);
}

std::vector<Entry> ReadEintraege(std::string_view memo) {
    std::vector<Entry> entries;
    for (const auto& line : memoLines(memo)) {
        const auto fields = memoFields(line);
        // Lines with fewer than three fields are skipped; fields beyond the third are ignored.
        if (fields.size() < 3)
            continue;
        entries.push_back({TRM(fields[0]), Date::fromText(fields[1]),
                           Date::fromText(fields[2])});
    }
    sortEntries(entries);
    return entries;
}

std::vector<Entitlement> ReadUrlaub(std::string_view memo) {
    std::vector<Entitlement> list;
    for (const auto& line : memoLines(memo)) {
        const auto fields = memoFields(line);
        if (fields.size() < 2)
            continue;
        // Years are whole numbers; a fraction is rounded as the writer would round it.
        list.push_back({static_cast<int>(std::lround(readNumber(fields[0]))),
                        readNumber(fields[1])});
    }
    // Stable, so entitlements of the same year keep their memo order.
    std::stable_sort(list.begin(), list.end(),
                     [](const Entitlement& a, const Entitlement& b) { return a.year < b.year; });
    return list;
}

std::string GetEintraege(const std::vector<Entry>& aDaten) {
    std::string memo;
    for (const auto& e : aDaten)
        memo += TRM(e.type) + "|" + e.from.toText() + "|" + e.to.toText() + "\r\n";
    return memo;
}

std::string GetUrlaub(const std::vector<Entitlement>& aUrlaub) {
    std::string memo;
    for (const auto& u : aUrlaub)
        memo += STG(u.year, 4) + "|" + STG(u.days, 4) + "\r\n";
    return memo;
}

}  // namespace planorix
