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

bool flag(const TIni& ini, std::string_view key, std::string_view def) {
    return text(ini, key, def) == "1";
}

double number(const TIni& ini, std::string_view key, std::string_view def) {
    return readNumber(text(ini, key, def));
}

double millimetres(const TIni& ini, std::string_view key, std::string_view def) {
    return std::clamp(number(ini, key, def), 0.0, kMaxMillimetres);
}

int wholeNumber(double value, int low, int high) {
    if (!std::isfinite(value))
        return low;
    return int(std::clamp(std::trunc(value), double(low), double(high)));
}

Date storedDate(const TIni& ini, std::string_view key, Date def) {
    const Date d = Date::fromYmd(TRM(text(ini, key, def.toYmd())));
    return d.empty() ? Date::today() : d;
}

std::string flagText(bool value) { return value ? "1" : "0"; }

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
    s.fontName = TRM(text(ini, "FontName", "Arial"));
    s.fontSize = wholeNumber(number(ini, "FontSize", "10"), 0, 999);
    s.fontBold = flag(ini, "FontBold", "0");
    s.fontItalic = flag(ini, "FontItalic", "0");
    s.datumVon = storedDate(ini, "DatumVon", d.datumVon);
    s.datumBis = storedDate(ini, "DatumBis", d.datumBis);
    s.zellenhoehe = millimetres(ini, "Zellenhoehe", "5.0");
    s.zellenbreite = millimetres(ini, "Zellenbreite", "5.6");
    s.randOben = millimetres(ini, "RandOben", "10.0");
    s.randLinks = millimetres(ini, "RandLinks", "10.0");
    s.kopfNurErste = flag(ini, "KopfNurErste", "0");
    s.vertLines = flag(ini, "VertLines", "1");
    s.querformat = flag(ini, "Querformat", "0");
    s.blockumbruch = flag(ini, "Blockumbruch", "0");
    s.umbruchTage = wholeNumber(number(ini, "UmbruchTage", "60"), 0, kMaxBlockLength);
    s.umbruchArt = wholeNumber(number(ini, "UmbruchArt", "1"), 0, 9) == 2 ? 2 : 1;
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
        const bool close = unit == 2 ? monthIndex(next) > monthIndex(cur.first) + (n - 1)
                                     : cur.days == n;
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
