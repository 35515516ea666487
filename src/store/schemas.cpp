/*
 * Defines the record layouts as lists of field name, xBase type letter, length and decimals. The
 * holiday layout is built once at start-up: one text field for the holiday's name, then one
 * logical field for each federal state.
 */
#include "store/schemas.h"

#include <string>

namespace planorix {

const FieldList kPlanLayout = {
    {"VORNAME", 'C', 50, 0},   {"NACHNAME", 'C', 50, 0},   {"PERSONALNR", 'C', 20, 0},
    {"ABTEILUNG", 'C', 80, 0}, {"BUNDESLAND", 'C', 80, 0}, {"MONTAG", 'L', 1, 0},
    {"DIENSTAG", 'L', 1, 0},   {"MITTWOCH", 'L', 1, 0},    {"DONNERSTAG", 'L', 1, 0},
    {"FREITAG", 'L', 1, 0},    {"SAMSTAG", 'L', 1, 0},     {"SONNTAG", 'L', 1, 0},
    {"INAKTIV", 'L', 1, 0},    {"DATEN", 'M', 10, 0},      {"URLAUB", 'M', 10, 0},
};

// ZEIT is numeric, five characters wide with two decimals, so it holds at most 99.99.
const FieldList kEntryTypeLayout = {
    {"TEXT", 'C', 50, 0},    {"KUERZEL", 'C', 2, 0}, {"CLRTEXT", 'N', 10, 0},
    {"CLRPANE", 'N', 10, 0}, {"URLAUB", 'L', 1, 0},  {"ZEIT", 'N', 5, 2},
};

const FieldList kDepartmentLayout = {
    {"TEXT", 'C', 80, 0},
};

const FieldList kCompanyHolidayLayout = {
    {"VON", 'D', 8, 0},
    {"BIS", 'D', 8, 0},
};

namespace {

// Wide enough for the longest of the 19 names, "Maifeiertag (Tag der Arbeit)", with room to edit.
constexpr int kHolidayNameWidth = 30;

// With kFederalStateCount at 16 this gives FEIERTAG followed by BLAND1 … BLAND16, 17 fields in
// all.
FieldList holidayLayout() {
    FieldList fields = {{"FEIERTAG", 'C', kHolidayNameWidth, 0}};
    for (int k = 1; k <= kFederalStateCount; ++k)
        fields.push_back({"BLAND" + std::to_string(k), 'L', 1, 0});
    return fields;
}

}  // namespace

const FieldList kHolidayLayout = holidayLayout();

}  // namespace planorix
