#include "reports/evaluationsettings.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "base/kptools.h"
#include "base/numbers.h"
#include "ini/inifile.h"

namespace planorix {
namespace {

constexpr std::string_view kSection = "Auswerten";

std::string text(const TIni& ini, std::string_view key, std::string_view def) {
    return ini.GetEntry(kSection, key, def);
}

std::string flagText(bool value) { return value ? "1" : "0"; }

// A missing key reads as its default written in the stored form.
bool flag(const TIni& ini, std::string_view key, bool def) { return text(ini, key, flagText(def)) == "1"; }

double millimetres(const TIni& ini, std::string_view key, double def) {
    return std::clamp(readNumber(text(ini, key, millimetreText(def))), 0.0, kMaxMillimetres);
}

// Read from the start of the text and cut to 0 .. high.
int wholeNumber(const TIni& ini, std::string_view key, int def, int high) {
    const double value = readNumber(text(ini, key, std::to_string(def)));
    if (!std::isfinite(value))
        return 0;
    return int(std::clamp(std::trunc(value), 0.0, double(high)));
}

Date storedDate(const TIni& ini, std::string_view key, Date def) {
    const Date d = Date::fromYmd(TRM(text(ini, key, def.toYmd())));
    return d.empty() ? Date::today() : d;
}

long monthIndex(Date d) { return long(d.year()) * 12 + d.month(); }

}  // namespace

EvaluationSettings defaultEvaluationSettings(Date today) {
    EvaluationSettings s;
    s.datumVon = today;
    s.datumBis = today.addMonths(1);
    return s;
}

EvaluationSettings readEvaluationSettings(const TIni& ini, Date today) {
    const EvaluationSettings d = defaultEvaluationSettings(today);
    EvaluationSettings s;
    s.fontName = TRM(text(ini, "FontName", d.fontName));
    s.fontSize = wholeNumber(ini, "FontSize", d.fontSize, 999);
    s.fontBold = flag(ini, "FontBold", d.fontBold);
    s.fontItalic = flag(ini, "FontItalic", d.fontItalic);
    s.datumVon = storedDate(ini, "DatumVon", d.datumVon);
    s.datumBis = storedDate(ini, "DatumBis", d.datumBis);
    s.zellenhoehe = millimetres(ini, "Zellenhoehe", d.zellenhoehe);
    s.zellenbreite = millimetres(ini, "Zellenbreite", d.zellenbreite);
    s.randOben = millimetres(ini, "RandOben", d.randOben);
    s.randLinks = millimetres(ini, "RandLinks", d.randLinks);
    s.kopfNurErste = flag(ini, "KopfNurErste", d.kopfNurErste);
    s.vertLines = flag(ini, "VertLines", d.vertLines);
    s.querformat = flag(ini, "Querformat", d.querformat);
    s.blockumbruch = flag(ini, "Blockumbruch", d.blockumbruch);
    s.umbruchTage = wholeNumber(ini, "UmbruchTage", d.umbruchTage, kMaxBlockLength);
    s.umbruchArt = wholeNumber(ini, "UmbruchArt", d.umbruchArt, 9) == 2 ? 2 : 1;
    return s;
}

std::string millimetreText(double mm) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%.1f", std::clamp(std::round(mm * 10) / 10, 0.0, kMaxMillimetres));
    return buf;
}

bool writeEvaluationSettings(const TIni& ini, const EvaluationSettings& s) {
    const std::pair<std::string_view, std::string> keys[] = {
        {"FontName", TRM(s.fontName)},
        {"FontSize", std::to_string(std::clamp(s.fontSize, 0, 999))},
        {"FontBold", flagText(s.fontBold)},
        {"FontItalic", flagText(s.fontItalic)},
        {"DatumVon", s.datumVon.toYmd()},
        {"DatumBis", s.datumBis.toYmd()},
        {"Zellenhoehe", millimetreText(s.zellenhoehe)},
        {"Zellenbreite", millimetreText(s.zellenbreite)},
        {"RandOben", millimetreText(s.randOben)},
        {"RandLinks", millimetreText(s.randLinks)},
        {"KopfNurErste", flagText(s.kopfNurErste)},
        {"VertLines", flagText(s.vertLines)},
        {"Querformat", flagText(s.querformat)},
        {"Blockumbruch", flagText(s.blockumbruch)},
        {"UmbruchTage", std::to_string(std::clamp(s.umbruchTage, 0, kMaxBlockLength))},
        {"UmbruchArt", s.umbruchArt == 2 ? "2" : "1"},
    };
    IniBatch batch;  // one rewrite of the plan INI
    for (const auto& [key, value] : keys)
        batch.set(kSection, key, value);
    return ini.SetEntries(batch);
}

int printFontSize(int storedSize) { return storedSize < 1 ? 10 : storedSize; }

std::vector<CalendarBlock> calendarBlocks(Date first, int days, bool blockBreak, int n, int unit) {
    if (!blockBreak || days < 1)
        return {{first, days}};
    std::vector<CalendarBlock> blocks;
    CalendarBlock cur{first, 0};
    for (int i = 1; i <= days; ++i) {
        ++cur.days;
        const Date next = first.addDays(i);
        const bool close = unit == 2 ? monthIndex(next) > monthIndex(cur.first) + (n - 1) : cur.days == n;
        if (close) {
            blocks.push_back(cur);
            cur = {next, 0};
        }
    }
    if (cur.days > 0)
        blocks.push_back(cur);
    return blocks;
}

}  // namespace planorix
