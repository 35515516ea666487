#pragma once

#include <string>
#include <vector>

#include "base/date.h"

namespace planorix {

class TIni;

// The print settings of the evaluation dialog, kept per plan in the plan INI section
// "Auswerten". Lengths in millimetres as the user enters them. The initialisers are the
// defaults: of a missing key, of a plan without a section and of "Standardwerte".
struct EvaluationSettings {
    std::string fontName = "Arial";
    int fontSize = 10;
    bool fontBold = false;
    bool fontItalic = false;
    Date datumVon;
    Date datumBis;
    double zellenhoehe = 5.0;
    double zellenbreite = 5.6;
    double randOben = 10.0;
    double randLinks = 10.0;
    bool kopfNurErste = false;
    bool vertLines = true;
    bool querformat = false;
    bool blockumbruch = false;
    int umbruchTage = 60;
    int umbruchArt = 1;  // 1 "Tage", 2 "Monate"
    friend bool operator==(const EvaluationSettings&, const EvaluationSettings&) = default;
};

// The largest value a millimetre field holds ("@E 99.9"); larger ones would not survive the
// four characters of the stored form.
inline constexpr double kMaxMillimetres = 99.9;
inline constexpr int kMaxBlockLength = 999;

// The settings of a plan without a section: today to today plus one month.
EvaluationSettings defaultEvaluationSettings(Date today);

// Reads the sixteen keys; a flag is true only for the stored text "1", numbers are read from
// the start of the text, an unreadable date gives today.
EvaluationSettings readEvaluationSettings(const TIni& ini, Date today);

// Writes the sixteen keys in their stored forms and order; false when a write failed.
[[nodiscard]] bool writeEvaluationSettings(const TIni& ini, const EvaluationSettings& s);

// "5.0": one decimal with a point, within 0 to 99.9.
std::string millimetreText(double mm);

// The point size the printout font is built with: a stored size below 1 gives 10 points.
int printFontSize(int storedSize);

// One calendar block of the printout: its first day and its number of days.
struct CalendarBlock {
    Date first;
    int days = 0;
    friend bool operator==(const CalendarBlock&, const CalendarBlock&) = default;
};

// The blocks of the period `first` .. `first` + days - 1. Without block break one block;
// unit 1 closes a block after n days, unit 2 before the first day past the n-th month.
std::vector<CalendarBlock> calendarBlocks(Date first, int days, bool blockBreak, int n, int unit);

}  // namespace planorix
