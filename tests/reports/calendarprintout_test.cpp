/*
 * Checks layoutCalendar, which draws one row per GridRow and one cell per day of the settings'
 * period, against a RecordingJob with a FixedMeasurer. makeRow turns day strings into the runs and
 * shared type table a GridRow carries. Fixture supplies a seven-day period, five shade colours, a
 * company holiday and a holiday test, and print() wraps the layout in beginDocument and
 * endDocument. The tests read positions, colours and texts back from the recorded pages, and also
 * check the department filter.
 */
#include "reports/calendarprintout.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "print/recording.h"
#include "reportplan.h"
#include "support/fixedmeasurer.h"

using namespace planorix;
using namespace planorix::print;

namespace {

// A row as the evaluation build makes it: name, department, one cell per day of the period
// given as its text ("U|255|65535|1" or "").
GridRow makeRow(const std::string& name, const std::string& dept, const std::string& state,
                const std::vector<std::string>& days) {
    GridRow row;
    row.name = name;
    row.nachname = name;
    row.abteilung = dept;
    row.bundesland = state;
    // Empty day strings get no run, but every string counts toward dayColumns.
    row.dayColumns = std::uint32_t(days.size());
    auto types = std::make_shared<CellTypes>();
    for (std::size_t k = 0; k < days.size(); ++k) {
        if (days[k].empty())
            continue;
        // Everything up to and including the last '|' becomes the type text, and the number after
        // it goes into the run. So "U|255|65535|1" on day 2 adds type "U|255|65535|" and run {2,
        // 1, 1, 0}: one day at column 2, pointing at the type just pushed.
        const auto bar = days[k].rfind('|');
        types->push_back(days[k].substr(0, bar + 1));
        row.runs.push_back({std::uint32_t(k), 1, std::uint32_t(std::stoul(days[k].substr(bar + 1))),
                            std::uint32_t(types->size() - 1)});
    }
    row.types = types;
    return row;
}

struct Fixture {
    FixedMeasurer measurer{2.0, 4.0};  // 20 per byte at 10 points
    RecordingJob job{measurer};
    std::vector<GridRow> rows;
    CalendarPrintInput in;

    Fixture() {
        // in.rows points at the fixture's own vector, so tests can fill rows after construction
        // and print() still sees them.
        in.rows = &rows;
        // With the end set below, the period runs from 28.12.2026 to 3.1.2027: seven days, one
        // cell each.
        in.settings = defaultEvaluationSettings(Date(2026, 12, 28));
        in.settings.datumBis = Date(2027, 1, 3);  // Mon 28.12. .. Sun 3.1.
        in.title1 = "Mitarbeiter";
        in.title2 = "Abteilung";
        // The fills show this order: today 1, holiday 2, Saturday 3, Sunday 4, company holiday 5.
        in.colors = {1, 2, 3, 4, 5};
        in.betriebsurlaub = {{Date(2026, 12, 29), Date(2026, 12, 30)}};
        in.today = Date(2026, 12, 28);
        // 1.1.2027 is a holiday everywhere; 6.1.2027 only for "Bayern".
        in.isHoliday = [](Date d, std::string_view state) {
            return d == Date(2027, 1, 1) || (d == Date(2027, 1, 6) && state == "Bayern");
        };
    }
    const RecordedDocument& print() {
        // layoutCalendar draws into an open document, so print() opens and closes one around it;
        // the result is the job's latest document.
        job.beginDocument();
        layoutCalendar(job, in);
        job.endDocument();
        return job.document();
    }
};

template <class Op>
std::vector<Op> opsOf(const RecordedPage& page) {
    std::vector<Op> out;
    for (const auto& op : page.ops)
        if (const auto* o = std::get_if<Op>(&op))
            out.push_back(*o);
    return out;
}

// Returns the first text cell with exactly this text, or nullptr, so callers assert before
// dereferencing.
const TextOp* textAt(const RecordedPage& page, const std::string& text) {
    for (const auto& op : page.ops)
        if (const auto* t = std::get_if<TextOp>(&op); t && t->text == text)
            return t;
    return nullptr;
}

TEST(CalendarPrintout, DefaultGeometryCellsAndShading) {
    Fixture f;
    f.rows = {makeRow("Meier, Anna", "Verkauf", "Bayern", {"", "", "U|255|65535|1", "", "", "", ""}),
              makeRow("Li", "IT", "Berlin", {"", "", "", "", "", "", ""})};
    const auto& doc = f.print();
    ASSERT_EQ(doc.pages.size(), 1u);
    const auto& page = doc.pages[0];
    // Name column from 100, department after the widest name (11 bytes * 20) + 30 + 10.
    const TextOp* name = textAt(page, "Meier, Anna");
    ASSERT_TRUE(name);
    // Rows start at 300 and are 50 high. The name text begins 10 right of 100 and ends at 110 + 11
    // × 20 + 30 = 360.
    EXPECT_EQ(name->rect, (Rect{110, 300, 360, 350}));
    // "Verkauf" is the widest department at 7 bytes, so day cells begin at 540 and each is 56
    // wide.
    const double tab3 = 360 + 7 * 20 + 30 + 10;
    const TextOp* abbr = textAt(page, "U");
    ASSERT_TRUE(abbr);
    // The entry on day 2 is drawn opaque and centred in its own colours: 255 for the text and
    // 65535 for the background, the two numbers in its type text.
    EXPECT_EQ(abbr->rect, (Rect{tab3 + 2 * 56, 300, tab3 + 3 * 56, 350}));
    EXPECT_EQ(abbr->color, Color(255));
    EXPECT_TRUE(abbr->style.opaque);
    EXPECT_EQ(abbr->style.align, Align::Center);
    EXPECT_EQ(abbr->style.background, Color(65535));

    // Fills by day (row 2 counted from 100): today, company holiday, the entry, New Year,
    // Saturday, Sunday; the entry cell wins over the company holiday.
    std::vector<std::pair<double, Color>> fills;
    for (const auto& fill : opsOf<FillOp>(page))
        fills.emplace_back((fill.rect.left - tab3) / 56 + 100 * (fill.rect.top == 350), fill.color);
    const std::vector<std::pair<double, Color>> expected = {
        {0, 1},   {1, 5},   {2, 65535}, {4, 2},   {5, 3},   {6, 4},  // Meier
        {100, 1}, {101, 5}, {102, 5},   {104, 2}, {105, 3}, {106, 4},  // Li
    };
    EXPECT_EQ(fills, expected);
    // Names and captions are drawn transparent after the cells were restored.
    EXPECT_FALSE(textAt(page, "Li")->style.opaque);
    EXPECT_TRUE(textAt(page, "Mitarbeiter"));
    // Day headings hold the day number and weekday on two lines, in the 200 to 300 band above the
    // rows.
    EXPECT_EQ(textAt(page, "28\nMo")->rect, (Rect{tab3, 200, tab3 + 56, 300}));
    EXPECT_TRUE(textAt(page, "53. KW"));
}

// Colour numbers of a hand-edited table print as the screen shows them: the low three bytes
// of the number as a whole, also when it is negative or larger than a colour.
TEST(CalendarPrintout, OddColourNumbersPrintAsOnTheScreen) {
    Fixture f;
    // Worked through: -1 keeps 0xFFFFFF and -16777216, which is -0x1000000, keeps 0. 4294967297 is
    // 0x100000001 and keeps 1, and -2 keeps 0xFFFFFE.
    f.rows = {makeRow("A", "B", "", {"U|-1|-16777216|1", "V|4294967297|-2|1", "", "", "", "", ""})};
    const auto& page = f.print().pages[0];
    const TextOp* u = textAt(page, "U");
    const TextOp* v = textAt(page, "V");
    ASSERT_TRUE(u && v);
    EXPECT_EQ(u->color, Color(0xFFFFFF));
    EXPECT_EQ(u->style.background, Color(0));
    EXPECT_EQ(v->color, Color(1));
    EXPECT_EQ(v->style.background, Color(0xFFFFFE));
    const auto fills = opsOf<FillOp>(page);
    ASSERT_GE(fills.size(), 2u);
    // Days 0 and 1 are today and a company holiday, yet their fills take the entries' backgrounds.
    EXPECT_EQ(fills[0].color, Color(0));
    EXPECT_EQ(fills[1].color, Color(0xFFFFFE));
}

TEST(CalendarPrintout, MonthLabels) {
    struct Case {
        Date from;
        int days;
        std::vector<std::string> labels;
    };
    // Labels are texts at y 100 that contain a space. The first case, with no label at all, shows
    // that week labels like "53. KW" are not among them.
    const Case cases[] = {
        {Date(2026, 3, 10), 10, {}},  // no 1st of a month
        {Date(2026, 3, 27), 10, {"April 2026"}},  // 1st on day 6: nothing before
        {Date(2026, 3, 20), 20, {"März 2026", "April 2026"}},  // 1st on day 13: March at the left
        {Date(2026, 4, 1), 1, {"April 2026"}},
    };
    for (const auto& c : cases) {
        Fixture f;
        f.in.settings.datumVon = c.from;
        f.in.settings.datumBis = c.from.addDays(c.days - 1);
        f.rows = {makeRow("A", "B", "", std::vector<std::string>(std::size_t(c.days)))};
        const auto& page = f.print().pages[0];
        std::vector<std::string> labels;
        for (const auto& t : opsOf<TextOp>(page))
            if (t.rect.top == 100 && t.text.find(' ') != std::string::npos)
                labels.push_back(t.text);
        std::vector<std::string> want;
        for (const auto& l : c.labels)
            want.push_back(l == "März 2026" ? "M\xE4rz 2026" : l);
        EXPECT_EQ(labels, want) << c.from.toText();
    }
}

// Builds names "N0", "N1", and so on, up to n - 1.
std::vector<std::string> names(int n) {
    std::vector<std::string> out;
    for (int i = 0; i < n; ++i)
        out.push_back("N" + std::to_string(i));
    return out;
}

// Counts texts made of 'N' and at least one digit, so captions such as "Mitarbeiter" and the
// department "D" are left out.
int rowsOn(const RecordedPage& page) {
    int n = 0;
    for (const auto& t : opsOf<TextOp>(page))
        n += t.text.size() > 1 && t.text[0] == 'N' && t.text[1] >= '0' && t.text[1] <= '9';
    return n;
}

TEST(CalendarPrintout, PageBreaksInOneBlock) {
    for (bool headOnlyFirst : {false, true}) {
        Fixture f;
        // With headings on every page, 51 rows fit from 300 to 2850. With kopfNurErste, later
        // pages start at 100 and hold 55, because 100 + 55 × 50 = 2850. Either way 120 rows take
        // three pages: 51 + 51 + 18 or 51 + 55 + 14.
        f.in.settings.kopfNurErste = headOnlyFirst;
        for (const auto& n : names(120))
            f.rows.push_back(makeRow(n, "D", "", std::vector<std::string>(7)));
        const auto& doc = f.print();
        ASSERT_EQ(doc.pages.size(), 3u);
        EXPECT_EQ(rowsOn(doc.pages[0]), 51);
        EXPECT_EQ(rowsOn(doc.pages[1]), headOnlyFirst ? 55 : 51);
        const TextOp* first = textAt(doc.pages[1], "N51");
        ASSERT_TRUE(first);
        EXPECT_EQ(first->rect.top, headOnlyFirst ? 100 : 300);
        EXPECT_EQ(textAt(doc.pages[1], "Mitarbeiter") != nullptr, !headOnlyFirst);
    }
}

TEST(CalendarPrintout, LaterBlocksThatDoNotFitStartANewPage) {
    Fixture f;
    f.in.settings.datumVon = Date(2026, 1, 1);
    f.in.settings.datumBis = Date(2026, 1, 30);
    f.in.settings.blockumbruch = true;
    f.in.settings.umbruchTage = 10;
    for (const auto& n : names(20))
        f.rows.push_back(makeRow(n, "D", "", std::vector<std::string>(30)));
    const auto& doc = f.print();
    // A block takes 4 head rows and 20 rows: 1200 high. Block 1 ends at 1300, block 2 at
    // 1380 + 1200 = 2580; block 3 would need 2660 + 250 > 2850 and goes to page 2.
    ASSERT_EQ(doc.pages.size(), 2u);
    EXPECT_EQ(rowsOn(doc.pages[0]), 40);
    EXPECT_EQ(rowsOn(doc.pages[1]), 20);
    // "11\nSo" is Sunday 11.1.2026, the first day of block 2. Its heading sits 100 below the
    // block's start at 1380, just as block 1's headings sit 100 below 100.
    ASSERT_TRUE(textAt(doc.pages[1], "N0") && textAt(doc.pages[0], "11\nSo"));
    EXPECT_EQ(textAt(doc.pages[1], "N0")->rect.top, 300);
    EXPECT_EQ(textAt(doc.pages[0], "11\nSo")->rect.top, 1380 + 100);
}

// The first and the last days a date can hold print like any others, in blocks too.
TEST(CalendarPrintout, PeriodsAtTheEndsOfTheDateRange) {
    // One employee with two-day entries on the first and the last days a Date can hold. Each case
    // reads the rows through ReadDaten for its period, then collects the "K" and "S" cells and
    // every text containing a space.
    planorix::testing::Employee e{"Meier"};
    e.daten = planorix::testing::entryLine("Krank", "01.01.0001", "02.01.0001") +
              planorix::testing::entryLine("Schulung", "30.12.9999", "31.12.9999");
    planorix::testing::ReportPlan plan({e});
    const struct {
        Date from, to;
        int blockDays;  // 0: no block break
        std::vector<std::string> heads, labels, cells;
    } cases[] = {
        {Date(1, 1, 1), Date(1, 1, 10), 0, {"1\nMo", "10\nMi"}, {"Januar 1", "1. KW", "2. KW"}, {"K", "K"}},
        {Date(9999, 12, 27), Date(9999, 12, 31), 0, {"27\nMo", "31\nFr"}, {"52. KW"}, {"S", "S"}},
        {Date(9999, 12, 27), Date(9999, 12, 31), 5, {"27\nMo", "31\nFr"}, {"52. KW"}, {"S", "S"}},
        {Date(9999, 12, 29), Date(9999, 12, 31), 2, {"29\nMi", "31\nFr"}, {}, {"S", "S"}},
    };
    // For 1.1.0001 to 10.1.0001 the cases expect a month label and two week labels. 27.–31.12.9999
    // gets one week label, with or without five-day blocks, and 29.–31.12.9999 in two-day blocks
    // gets none. Each entry yields two cells.
    for (const auto& c : cases) {
        Fixture f;
        f.in.settings.datumVon = c.from;
        f.in.settings.datumBis = c.to;
        f.in.settings.blockumbruch = c.blockDays > 0;
        f.in.settings.umbruchTage = c.blockDays;
        f.rows = ReadDaten(plan.plan, plan.eintraege, plan.holidays, evaluationRange(c.from, c.to), {}).rows;
        ASSERT_EQ(f.rows.size(), 1u);
        const auto& doc = f.print();
        std::vector<std::string> labels, cells;
        for (const auto& page : doc.pages)
            for (const auto& t : opsOf<TextOp>(page)) {
                if (t.text.find(' ') != std::string::npos)
                    labels.push_back(t.text);
                if (t.text == "K" || t.text == "S")
                    cells.push_back(t.text);
            }
        EXPECT_EQ(labels, c.labels) << c.from.toText();
        EXPECT_EQ(cells, c.cells) << c.from.toText();
        for (const auto& head : c.heads)
            EXPECT_TRUE(textAt(doc.pages.back(), head) || textAt(doc.pages.front(), head)) << head;
    }
}

TEST(CalendarPrintout, DepartmentFilterPrefersTheEqualEntry) {
    const std::vector<std::string> entries = {"Verkauf Nord", "Verkauf", "IT"};
    // Matching ignores case and a trailing space, and an equal entry wins over one it prefixes
    // ("Verkauf" at 1 over "Verkauf Nord" at 0). A prefix or an empty name gives the first entry
    // starting with it; no match gives -1.
    EXPECT_EQ(departmentEntry("verkauf ", entries), 1);
    EXPECT_EQ(departmentEntry("Verk", entries), 0);
    EXPECT_EQ(departmentEntry("", entries), 0);
    EXPECT_EQ(departmentEntry("Lager", entries), -1);
    // With all off and only entry 1 selected, a name passes only if it resolves to a selected
    // entry. So "Verkauf Nord" (entry 0) and "Lager" (-1) fail, while all = true lets any name
    // through.
    DepartmentFilter filter{false, entries, {false, true, false}};
    EXPECT_TRUE(departmentPasses(filter, "Verkauf"));
    EXPECT_FALSE(departmentPasses(filter, "Verkauf Nord"));
    EXPECT_FALSE(departmentPasses(filter, "Lager"));
    filter.all = true;
    EXPECT_TRUE(departmentPasses(filter, "Lager"));
}

}  // namespace
