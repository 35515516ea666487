/*
 * Reads and writes EvaluationSettings as the keys of one INI section, using a single table that
 * pairs each key with a member pointer and a value kind. readSetting and storedText visit the same
 * table entries in the same order. Reading starts from today's defaults and cuts every value to
 * the range the dialog can show, while writing clamps and formats each value into its stored text
 * and hands all keys to one batch. calendarBlocks splits a print period into blocks of n days or
 * of n calendar months.
 */
#include "reports/evaluationsettings.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <variant>

#include "base/kptools.h"
#include "base/numbers.h"
#include "ini/inifile.h"

namespace planorix {
namespace {

constexpr std::string_view kSection = "Auswerten";

std::string text(const TIni& ini, std::string_view key, std::string_view def) {
    return ini.GetEntry(kSection, key, def);
}

// Gives both the stored form of a flag and the text a missing key's default turns into, so flag
// reads a missing key as its default, and any other stored text, such as "true", reads as false.
std::string flagText(bool value) { return value ? "1" : "0"; }

// A missing key reads as its default written in the stored form.
bool flag(const TIni& ini, std::string_view key, bool def) { return text(ini, key, flagText(def)) == "1"; }

// The default is formatted exactly as a stored value would be, so a missing key and a stored one
// go through the same parse and clamp.
double millimetres(const TIni& ini, std::string_view key, double def) {
    return std::clamp(readNumber(text(ini, key, millimetreText(def))), 0.0, kMaxMillimetres);
}

// Read from the start of the text and cut to 0 .. high.
int wholeNumber(const TIni& ini, std::string_view key, int def, int high) {
    const double value = readNumber(text(ini, key, std::to_string(def)));
    // A non-finite number gives 0 rather than the default.
    if (!std::isfinite(value))
        return 0;
    // Truncates toward zero and then cuts to the range: 12.7 gives 12, -5 gives 0, and 1500
    // against a high of 999 gives 999.
    return int(std::clamp(std::trunc(value), 0.0, double(high)));
}

Date storedDate(const TIni& ini, std::string_view key, Date def) {
    // A missing key parses the default's own yyyymmdd text, so it yields the default date; blanks
    // around a stored text are trimmed first.
    const Date d = Date::fromYmd(TRM(text(ini, key, def.toYmd())));
    return d.empty() ? Date::today() : d;
}

using S = EvaluationSettings;

// The kinds of value the section holds, each with its member.
struct Text {
    // Each kind holds a pointer to its member of EvaluationSettings, so readSetting and storedText
    // reach the field through s.*m without naming it.
    std::string S::*m;
};  // trimmed
struct Whole {
    int S::*m;
    // The upper bound used both when reading and when writing, so a value written out reads back
    // unchanged.
    int high;
};  // cut to 0 .. high
struct Flag {
    bool S::*m;
};  // "1"/"0"
struct Day {
    Date S::*m;
};  // yyyymmdd
struct Millimetres {
    double S::*m;
};  // "5.0"
struct OneOrTwo {
    int S::*m;
};  // 2, else 1

struct Setting {
    std::string_view key;
    std::variant<Text, Whole, Flag, Day, Millimetres, OneOrTwo> field;
};

// The section's keys in their stored order; adding one is one line here.
const Setting kSettings[] = {
    {"FontName", Text{&S::fontName}},
    {"FontSize", Whole{&S::fontSize, 999}},
    {"FontBold", Flag{&S::fontBold}},
    {"FontItalic", Flag{&S::fontItalic}},
    {"DatumVon", Day{&S::datumVon}},
    {"DatumBis", Day{&S::datumBis}},
    {"Zellenhoehe", Millimetres{&S::zellenhoehe}},
    {"Zellenbreite", Millimetres{&S::zellenbreite}},
    {"RandOben", Millimetres{&S::randOben}},
    {"RandLinks", Millimetres{&S::randLinks}},
    {"KopfNurErste", Flag{&S::kopfNurErste}},
    {"VertLines", Flag{&S::vertLines}},
    {"Querformat", Flag{&S::querformat}},
    {"Blockumbruch", Flag{&S::blockumbruch}},
    {"UmbruchTage", Whole{&S::umbruchTage, kMaxBlockLength}},
    {"UmbruchArt", OneOrTwo{&S::umbruchArt}},
};

// Merges the lambdas below into one visitor for std::visit; C++20 aggregate deduction needs no
// deduction guide for it.
template <class... Ts>
struct Overloaded : Ts... {
    using Ts::operator()...;
};

// Reads one key into `s`, the value in `d` as its default.
void readSetting(const TIni& ini, const Setting& k, const S& d, S& s) {
    // Each value takes the same member of d as its default. A OneOrTwo value is read with a high
    // of 9, and anything but 2 becomes 1, so a stored "3" gives 1.
    std::visit(Overloaded{
                   [&](Text f) { s.*f.m = TRM(text(ini, k.key, d.*f.m)); },
                   [&](Whole f) { s.*f.m = wholeNumber(ini, k.key, d.*f.m, f.high); },
                   [&](Flag f) { s.*f.m = flag(ini, k.key, d.*f.m); },
                   [&](Day f) { s.*f.m = storedDate(ini, k.key, d.*f.m); },
                   [&](Millimetres f) { s.*f.m = millimetres(ini, k.key, d.*f.m); },
                   [&](OneOrTwo f) { s.*f.m = wholeNumber(ini, k.key, d.*f.m, 9) == 2 ? 2 : 1; },
               },
               k.field);
}

// The stored form of one key's value in `s`.
std::string storedText(const Setting& k, const S& s) {
    // Whole values are clamped before they are written, so a font size of 1200 is stored as "999";
    // text is trimmed, so reading it back gives the same value.
    return std::visit(Overloaded{
                          [&](Text f) { return TRM(s.*f.m); },
                          [&](Whole f) { return std::to_string(std::clamp(s.*f.m, 0, f.high)); },
                          [&](Flag f) { return flagText(s.*f.m); },
                          [&](Day f) { return (s.*f.m).toYmd(); },
                          [&](Millimetres f) { return millimetreText(s.*f.m); },
                          [&](OneOrTwo f) { return std::string(s.*f.m == 2 ? "2" : "1"); },
                      },
                      k.field);
}

// Counts months continuously across years, so consecutive months differ by 1, even from December
// to January.
long monthIndex(Date d) { return long(d.year()) * 12 + d.month(); }

}  // namespace

EvaluationSettings defaultEvaluationSettings(Date today) {
    EvaluationSettings s;
    s.datumVon = today;
    s.datumBis = today.addMonths(1);
    return s;
}

// s starts from the initialisers, but each table entry overwrites its member, so every field comes
// from the INI or from d.
EvaluationSettings readEvaluationSettings(const TIni& ini, Date today) {
    const EvaluationSettings d = defaultEvaluationSettings(today);
    EvaluationSettings s;
    for (const Setting& k : kSettings)
        readSetting(ini, k, d, s);
    return s;
}

std::string millimetreText(double mm) {
    char buf[16];
    // Rounds to tenths before clamping: 5.64 gives "5.6", and 99.96 rounds to 100.0 and is cut to
    // "99.9"; the longest result fits the 16-byte buffer easily.
    std::snprintf(buf, sizeof buf, "%.1f", std::clamp(std::round(mm * 10) / 10, 0.0, kMaxMillimetres));
    return buf;
}

bool writeEvaluationSettings(const TIni& ini, const EvaluationSettings& s) {
    IniBatch batch;  // one rewrite of the plan INI
    for (const Setting& k : kSettings)
        batch.set(kSection, k.key, storedText(k, s));
    return ini.SetEntries(batch);
}

int printFontSize(int storedSize) { return storedSize < 1 ? 10 : storedSize; }

std::vector<CalendarBlock> calendarBlocks(Date first, int days, bool blockBreak, int n, int unit) {
    // Without block break, or for a period of 0 days or fewer, the whole period is returned as a
    // single block.
    if (!blockBreak || days < 1)
        return {{first, days}};
    std::vector<CalendarBlock> blocks;
    CalendarBlock cur{first, 0};
    for (int i = 1; i <= days; ++i) {
        ++cur.days;
        const Date next = first.addDays(i);
        // Unit 2 closes a block after the last day of its n-th month, so with n 2 a block
        // beginning mid-month runs to the end of the following month. Any other unit closes after
        // n days, so 150 days with n 60 give 60, 60 and 30, and n 0 never matches, giving one
        // block.
        const bool close = unit == 2 ? monthIndex(next) > monthIndex(cur.first) + (n - 1) : cur.days == n;
        if (close) {
            blocks.push_back(cur);
            // The next block starts on the day after the one just closed; if that day lies past
            // the period, the block stays empty and is dropped below.
            cur = {next, 0};
        }
    }
    if (cur.days > 0)
        blocks.push_back(cur);
    return blocks;
}

}  // namespace planorix
