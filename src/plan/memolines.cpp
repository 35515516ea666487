#include "plan/memolines.h"

#include <algorithm>
#include <array>
#include <optional>
#include <cmath>
#include <cstring>

#include "base/kptools.h"
#include "base/numbers.h"
#include "base/trim.h"
#include "base/win1252.h"

namespace planorix {

namespace {

constexpr std::size_t kWidth = kMemoLineWidth;
constexpr char kSoftBreak = '\x8d';

// Cuts the text of a memo into lines, handing each to emit(line, columns) as it is complete;
// the line's buffer is reused, so `emit` must copy what it keeps. A line that needs neither tab
// expansion nor wrapping is passed as it stands, without the blanks in front of "|": `columns`
// is then larger than its size.
template <class Emit>
class LineWrapper {
public:
    explicit LineWrapper(Emit& emit) : emit_(emit) {}

    void add(char c) {
        if (c == '\t') {
            const std::size_t blanks = 4 - line_.size() % 4;
            for (std::size_t i = 0; i < blanks; ++i)
                put(' ');
            return;
        }
        if (c == '|')
            put(' ');
        put(c);
    }

    void finish() {
        emit_(std::string_view(line_), line_.size());
        line_.clear();
    }

    // A whole hard line, handed on as it stands when it has no tab and needs no wrap.
    void addLine(std::string_view text) {
        const auto bars = static_cast<std::size_t>(std::count(text.begin(), text.end(), '|'));
        if (text.size() + bars <= kWidth && text.find('\t') == std::string_view::npos) {
            emit_(text, text.size() + bars);
            return;
        }
        for (char c : text)
            add(c);
        finish();
    }

private:
    void put(char c) {
        if (line_.size() == kWidth)
            wrap();
        line_ += c;
    }

    // Breaks after the last blank within the width (not the first column); that blank is dropped.
    void wrap() {
        const std::size_t blank = line_.find_last_of(' ');
        if (blank == std::string::npos || blank == 0) {
            finish();
            return;
        }
        std::string rest = line_.substr(blank + 1);
        line_.resize(blank);
        finish();
        line_ = std::move(rest);
    }

    Emit& emit_;
    std::string line_;
};

// True at a soft line break (141 10), which the reader drops.
bool softBreakAt(std::string_view text, std::size_t i) {
    return text[i] == kSoftBreak && i + 1 < text.size() && text[i + 1] == '\n';
}

std::string withoutSoftBreaks(std::string_view memo) {
    std::string text;
    text.reserve(memo.size());
    for (std::size_t i = 0; i < memo.size(); ++i) {
        if (softBreakAt(memo, i))
            ++i;
        else
            text += memo[i];
    }
    return text;
}

// The position of the next CR LF from `from`, npos when there is none.
std::size_t crlfFrom(std::string_view text, std::size_t from) {
    const char* const end = text.data() + text.size();
    for (const char* p = text.data() + from; p < end;) {
        const auto* cr = static_cast<const char*>(std::memchr(p, '\r', std::size_t(end - p)));
        if (cr == nullptr || cr + 1 == end)
            return std::string_view::npos;
        if (cr[1] == '\n')
            return std::size_t(cr - text.data());
        p = cr + 1;
    }
    return std::string_view::npos;
}

// Hands each hard line to `plain` first; the lines it does not take go through the wrapper.
template <class Emit, class Plain>
void visitLines(std::string_view memo, Emit emit, Plain plain) {
    std::string copy;
    if (memo.find(kSoftBreak) != std::string_view::npos) {
        copy = withoutSoftBreaks(memo);
        memo = copy;
    }
    LineWrapper<Emit> wrapper(emit);
    const auto add = [&](std::string_view text) {
        if (!plain(text))
            wrapper.addLine(text);
    };
    std::size_t start = 0;
    while (start < memo.size()) {
        const std::size_t end = crlfFrom(memo, start);
        if (end == std::string_view::npos) {
            add(memo.substr(start));
            return;
        }
        add(memo.substr(start, end - start));
        start = end + 2;
    }
}

template <class Emit>
void visitLines(std::string_view memo, Emit emit) {
    visitLines(memo, emit, [](std::string_view) { return false; });
}

// Calls field(i, text) for the fields of a memo line as memoFields gives them; returns their count.
// `columns` is the line's width (see LineWrapper); blanks that would pad a field are left off.
template <class Field>
std::size_t visitFields(std::string_view line, std::size_t columns, Field field) {
    std::size_t count = 0;
    std::size_t start = 0;
    for (std::size_t bar = line.find('|'); bar != std::string_view::npos; bar = line.find('|', start)) {
        field(count++, line.substr(start, bar - start));
        start = bar + 1;
    }
    // On the padded line the rest is blanks, so it is a field unless "|" was in column 250.
    if (start < line.size() || columns < kWidth)
        field(count++, line.substr(start));
    return count;
}

// The first `n` fields of a line, or nothing when it has fewer.
template <std::size_t n>
std::optional<std::array<std::string_view, n>> firstFields(std::string_view line, std::size_t columns) {
    std::array<std::string_view, n> fields;
    const std::size_t count = visitFields(line, columns, [&](std::size_t i, std::string_view f) {
        if (i < n)
            fields[i] = f;
    });
    if (count < n)
        return std::nullopt;
    return fields;
}

// The first 20 bytes of two type texts, blank-padded, compared by unsigned byte value.
int compareTypeKeys(std::string_view a, std::string_view b) {
    a = a.substr(0, 20);
    b = b.substr(0, 20);
    const std::size_t common = std::min(a.size(), b.size());
    if (const int c = std::memcmp(a.data(), b.data(), common); c != 0)
        return c < 0 ? -1 : 1;
    // Past the shorter text only blanks stand against the longer one's bytes.
    for (std::size_t i = common; i < std::max(a.size(), b.size()); ++i) {
        const auto x = static_cast<unsigned char>(i < a.size() ? a[i] : ' ');
        const auto y = static_cast<unsigned char>(i < b.size() ? b[i] : ' ');
        if (x != y)
            return x < y ? -1 : 1;
    }
    return 0;
}

}  // namespace

std::vector<std::string> memoLines(std::string_view memo) {
    std::vector<std::string> lines;
    visitLines(memo, [&](std::string_view line, std::size_t columns) {
        std::string& out = lines.emplace_back();
        out.reserve(columns);
        for (char c : line) {
            if (c == '|' && columns > line.size())
                out += ' ';
            out += c;
        }
    });
    return lines;
}

std::vector<std::string_view> memoFields(std::string_view line) {
    std::vector<std::string_view> fields;
    line = line.substr(0, kWidth);
    visitFields(line, line.size(), [&](std::size_t, std::string_view f) { fields.push_back(f); });
    return fields;
}

std::string padOrCut(std::string_view text, std::size_t width) {
    std::string out(text.substr(0, width));
    out.resize(width, ' ');
    return out;
}

std::string entrySortKey(const Entry& entry) { return padOrCut(entry.type, 20) + entry.from.toYmd(); }

void sortEntries(std::vector<Entry>& entries) {
    // The same order as comparing entrySortKey: "yyyymmdd" orders as the dates do, and the
    // blanks of the empty date sort before digits as the empty date sorts before every date.
    const auto before = [](const Entry& a, const Entry& b) {
        const int c = compareTypeKeys(a.type, b.type);
        return c != 0 ? c < 0 : a.from < b.from;
    };
    // Memos are mostly stored in key order already.
    if (std::is_sorted(entries.begin(), entries.end(), before))
        return;
    // Otherwise the keys side by side: the type's first eight bytes as a number that orders as
    // they do, the whole 20 bytes, the date and the position, so that equal keys keep their order.
    struct Key {
        std::uint64_t head;
        std::array<char, 20> type;
        Date from;
        std::uint32_t at;
    };
    thread_local std::vector<Key> keys;
    keys.resize(entries.size());
    for (std::size_t i = 0; i < entries.size(); ++i) {
        Key& k = keys[i];
        k.type.fill(' ');
        entries[i].type.copy(k.type.data(), k.type.size());
        k.head = 0;
        for (std::size_t b = 0; b < 8; ++b)
            k.head = (k.head << 8) | static_cast<unsigned char>(k.type[b]);
        k.from = entries[i].from;
        k.at = std::uint32_t(i);
    }
    sortByKeys(entries, keys, &Key::at, [](const Key& a, const Key& b) {
        if (a.head != b.head)
            return a.head < b.head;
        if (const int c = std::memcmp(a.type.data() + 8, b.type.data() + 8, a.type.size() - 8))
            return c < 0;
        return a.from != b.from ? a.from < b.from : a.at < b.at;
    });
}

namespace {

// Serial days since 1.1.1970 of 1 January of each year 0 to 9999 (the civil calendar's
// arithmetic, done once), so that a date takes two lookups.
const std::array<std::int32_t, 10000>& yearStarts() {
    static const auto starts = [] {
        std::array<std::int32_t, 10000> out{};
        for (int y = 0; y < 10000; ++y) {
            const int yy = y - 1;  // 1 January counts from March of the year before
            const int era = (yy >= 0 ? yy : yy - 399) / 400;
            const int yoe = yy - era * 400;
            const int doe = yoe * 365 + yoe / 4 - yoe / 100 + 306;
            out[std::size_t(y)] = era * 146097 + doe - 719468;
        }
        return out;
    }();
    return starts;
}

bool leapYear(int y) { return y % 4 == 0 && (y % 100 != 0 || y % 400 == 0); }

// "dd.mm.yyyy" with its digits and points in place, read as Date::fromText reads it; nothing
// for any other text, which goes the general reader's way.
std::optional<Date> fixedDate(const char* p) {
    const auto digit = [&](int i) { return static_cast<unsigned>(static_cast<unsigned char>(p[i]) - '0'); };
    if (digit(0) > 9 || digit(1) > 9 || digit(3) > 9 || digit(4) > 9 || digit(6) > 9 || digit(7) > 9 ||
        digit(8) > 9 || digit(9) > 9 || p[2] != '.' || p[5] != '.')
        return std::nullopt;
    const int day = int(digit(0) * 10 + digit(1));
    const int month = int(digit(3) * 10 + digit(4));
    const int year = int(digit(6) * 1000 + digit(7) * 100 + digit(8) * 10 + digit(9));
    // Days before each month, and each month's length, in a common year.
    static constexpr int kBefore[] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};
    static constexpr int kLength[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (year < 1 || month < 1 || month > 12 || day < 1)
        return Date();
    const int leapDay = month >= 2 && leapYear(year) ? 1 : 0;
    if (day > kLength[month - 1] + (month == 2 ? leapDay : 0))
        return Date();
    const long serial =
        yearStarts()[std::size_t(year)] + kBefore[month - 1] + (month > 2 ? leapDay : 0) + day - 1;
    return Date(std::chrono::sys_days(std::chrono::days(serial)));
}

// Appends an entry line "TEXT|dd.mm.yyyy|dd.mm.yyyy" that the wrapper would pass as it stands
// (no tab, exactly two "|", narrow enough) and whose dates are plain; false for any other line.
bool addPlainEntry(std::string_view line, PackedEntries& store) {
    constexpr std::size_t date = 10;  // "dd.mm.yyyy"
    if (line.size() < 2 * (date + 1) || line.size() + 2 > kWidth)
        return false;
    const std::size_t bar = line.size() - 2 * (date + 1);
    const char* text = line.data();
    // Plain dates hold neither "|" nor a tab, so only the type text needs looking at.
    if (text[bar] != '|' || text[bar + date + 1] != '|' || std::memchr(text, '|', bar) != nullptr ||
        std::memchr(text, '\t', bar) != nullptr)
        return false;
    const auto from = fixedDate(text + bar + 1);
    const auto to = from ? fixedDate(text + bar + date + 2) : std::nullopt;
    if (!to)
        return false;
    store.append({*from, *to, store.intern(trimmedView(std::string_view(text, bar)))});
    return true;
}

}  // namespace

PackedEntries::Slice ReadEintraege(std::string_view memo, PackedEntries& store) {
    const std::size_t offset = store.size();
    visitLines(
        memo,
        [&](std::string_view line, std::size_t columns) {
            if (const auto f = firstFields<3>(line, columns))
                store.append(
                    {Date::fromText((*f)[1]), Date::fromText((*f)[2]), store.intern(trimmedView((*f)[0]))});
        },
        [&](std::string_view line) { return addPlainEntry(line, store); });
    store.sortFrom(offset);
    return {std::uint32_t(offset), std::uint32_t(store.size() - offset)};
}

std::vector<Entry> ReadEintraege(std::string_view memo) {
    PackedEntries store;
    const PackedEntries::Slice slice = ReadEintraege(memo, store);
    std::vector<Entry> entries;
    entries.reserve(slice.count);
    for (std::size_t i = 0; i < slice.count; ++i)
        entries.push_back(store.entry(slice.offset + i));
    return entries;
}

std::vector<Entitlement> ReadUrlaub(std::string_view memo) {
    std::vector<Entitlement> list;
    visitLines(memo, [&](std::string_view line, std::size_t columns) {
        // Years are whole numbers; a fraction is rounded as the writer would round it.
        if (const auto f = firstFields<2>(line, columns))
            list.push_back({static_cast<int>(std::lround(readNumber((*f)[0]))), readNumber((*f)[1])});
    });
    const auto earlier = [](const Entitlement& a, const Entitlement& b) { return a.year < b.year; };
    // Mostly stored by year already, and a sort that keeps equal years in order takes a buffer.
    if (!std::is_sorted(list.begin(), list.end(), earlier))
        std::stable_sort(list.begin(), list.end(), earlier);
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
