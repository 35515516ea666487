/*
 * Runs the printout layouts through a RecordingJob with a FixedMeasurer and checks the recorded
 * operations: positions, fonts and colours of the entry type list and the employee sheet, where
 * each one breaks pages, how a GridRow becomes an EmployeeSheet, and how runPortraitPrintout sets
 * up the job, restores its orientation and behaves when the layout throws or the job cannot start.
 * textsAt and opsOf pick one alternative out of a page's operation variants, keeping their order.
 */
#include "calendar/printouts.h"
#include "print/recording.h"
#include "support/fixedmeasurer.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <tuple>

using namespace planorix;
using namespace planorix::print;

namespace {

// The texts at points of a page as (x, y, text), right-aligned ones by their right end.
std::vector<std::tuple<double, double, std::string>> textsAt(const RecordedPage& page) {
    // Only TextAtOp has a point; texts placed in a rectangle (TextOp) are left out.
    std::vector<std::tuple<double, double, std::string>> out;
    for (const Operation& op : page.ops)
        if (const auto* t = std::get_if<TextAtOp>(&op))
            out.emplace_back(t->at.x, t->at.y, t->text);
    return out;
}

// The operations of one kind on a page, in order.
template <class T>
std::vector<T> opsOf(const RecordedPage& page) {
    std::vector<T> out;
    for (const Operation& op : page.ops)
        if (const auto* t = std::get_if<T>(&op))
            out.push_back(*t);
    return out;
}

// Each name holds a pointer to one instantiation of the template.
const auto linesOf = opsOf<LineOp>;
const auto rectTextsOf = opsOf<TextOp>;

RecordedDocument record(const std::function<void(Canvas&)>& layout) {
    // Static, so a single measurer serves every call.
    static FixedMeasurer measurer;
    RecordingJob job(measurer);
    // Mode 1 here; the PortraitPrintout test shows that only mode 2 turns preview on.
    EXPECT_TRUE(runPortraitPrintout(job, 1, "Test", layout));
    return job.document();
}

std::vector<EntryType> someTypes(int n) {
    std::vector<EntryType> types;
    for (int i = 0; i < n; ++i)
        types.push_back({"K" + std::to_string(i), "Typ " + std::to_string(i), 0xFF, 0xFF0000, false, 0});
    return types;
}

const Font kArial10{"Arial", 10, false, false};
const Font kArial11{"Arial", 11, false, false};
const Font kTitleFont{"Arial", 12, true, false};

}  // namespace

TEST(EntryTypeList, DrawsTitleRuleAndOneBoxedRowPerType) {
    const std::vector<EntryType> types = {{"U", "Urlaub", 0x0000FF, 0x00FFFF, true, 8},
                                          {"", "Ohne K\xFCrzel", 0x000000, 0x00FF00, false, 0}};
    const auto doc = record([&](Canvas& c) { layoutEntryTypeList(c, types); });
    ASSERT_EQ(doc.pages.size(), 1u);
    const auto& ops = doc.pages[0].ops;
    // The title text and its rule, then three operations per type: fill, abbreviation and name, so
    // 2 + 2 * 3 = 8.
    ASSERT_EQ(ops.size(), 2u + 2 * 3);

    const auto& title = std::get<TextOp>(ops[0]);
    // The title box runs from x 200 to 1000 and down to 220.2. The rule lies on its bottom and
    // runs on to 1890.
    EXPECT_EQ(title.rect, (Rect{200, 150, 1000, 220.2}));
    EXPECT_EQ(title.text, "Liste der Eintragsarten");
    EXPECT_EQ(title.style.font, kTitleFont);
    EXPECT_EQ(title.style.align, Align::Left);
    EXPECT_EQ(std::get<LineOp>(ops[1]), (LineOp{{200, 220.2}, {1890, 220.2}}));

    for (std::size_t i = 0; i < types.size(); ++i) {
        SCOPED_TRACE(i);
        // Rows start at 258 and are 54 apart, so the second row is at 312.
        const double y = 258 + 54.0 * double(i);
        const Rect box{200, y, 270, y + 54};
        EXPECT_EQ(std::get<FillOp>(ops[2 + 3 * i]), (FillOp{box, Color(types[i].clrPane)}));
        const auto& abbr = std::get<TextOp>(ops[3 + 3 * i]);
        EXPECT_EQ(abbr.rect, box);
        EXPECT_EQ(abbr.text, types[i].kuerzel);
        EXPECT_EQ(abbr.color, Color(types[i].clrText));
        // The abbreviation is centred in the same box as the fill and carries the pane colour as
        // its background.
        EXPECT_EQ(abbr.style, (TextStyle{kArial10, Align::Center, true, Color(types[i].clrPane)}));
        const auto& name = std::get<TextOp>(ops[4 + 3 * i]);
        EXPECT_EQ(name.rect, (Rect{300, y, 1890, y + 54}));
        EXPECT_EQ(name.text, types[i].text);
        // The name has no colour of its own.
        EXPECT_FALSE(name.color.has_value());
        EXPECT_EQ(name.style, (TextStyle{kArial10, Align::Left, false, kWhite}));
    }
}

TEST(EntryTypeList, BreaksAfter46RowsThenEvery48WithoutEmptyPages) {
    struct Case {
        int types;
        std::vector<std::size_t> rowsPerPage;
    };
    // Page 1 holds 46 rows from 258 and later pages 48 from 150; both end at 2688 (258 + 45 * 54,
    // 150 + 47 * 54). Zero types still give one page, with only the title.
    for (const Case& c :
         {Case{0, {0}}, Case{46, {46}}, Case{47, {46, 1}}, Case{94, {46, 48}}, Case{95, {46, 48, 1}}}) {
        SCOPED_TRACE(c.types);
        const auto types = someTypes(c.types);
        const auto doc = record([&](Canvas& canvas) { layoutEntryTypeList(canvas, types); });
        ASSERT_EQ(doc.pages.size(), c.rowsPerPage.size());
        for (std::size_t p = 0; p < doc.pages.size(); ++p) {
            std::vector<double> tops;
            for (const Operation& op : doc.pages[p].ops)
                if (const auto* f = std::get_if<FillOp>(&op))
                    tops.push_back(f->rect.top);
            ASSERT_EQ(tops.size(), c.rowsPerPage[p]) << "page " << p + 1;
            if (tops.empty())
                continue;
            EXPECT_DOUBLE_EQ(tops.front(), p == 0 ? 258 : 150);
            EXPECT_DOUBLE_EQ(tops.back(), p == 0 ? 258 + 54 * double(tops.size() - 1)
                                                 : 150 + 54 * double(tops.size() - 1));
            // The title stands on the first page only.
            EXPECT_EQ(rectTextsOf(doc.pages[p]).front().text == "Liste der Eintragsarten", p == 0);
        }
    }
}

TEST(EmployeeSheet, PlacesEveryTextAndRule) {
    EmployeeSheet sheet{
        "M\xFCller, Anna",
        "Einkauf",
        "BY",
        {true, false, true, false, false, true, false},
        {{2012, 30}, {2013, 27.6}},
        {{"  Urlaub ", Date(2013, 5, 2), Date(2013, 5, 10)}, {"Krank", Date(2013, 6, 1), Date()}}};
    const auto doc = record([&](Canvas& c) { layoutEmployeeSheet(c, sheet); });
    ASSERT_EQ(doc.pages.size(), 1u);
    const auto& page = doc.pages[0];

    const auto titles = rectTextsOf(page);
    ASSERT_EQ(titles.size(), 1u);
    EXPECT_EQ(titles[0].rect, (Rect{200, 150, 1000, 215}));
    EXPECT_EQ(titles[0].text, "M\xFCller, Anna");
    EXPECT_EQ(titles[0].style.font, kTitleFont);

    using T = std::tuple<double, double, std::string>;
    // Labels stand at x 200 and values at 440, with rows 50 apart. The entitlement table uses 200
    // and 340, and its "Urlaubstage" heading ends at 540. The entry table uses 900, 1400 and 1650.
    const std::vector<T> expected = {
        {200, 250, "Abteilung:"},  {440, 250, "Einkauf"},      {200, 300, "Bundesland:"},
        {440, 300, "BY"},          {200, 350, "Arbeitstage:"}, {440, 350, "Mo | Mi | Sa"},
        {200, 450, "Urlaub"},      {200, 500, "Jahr"},         {540, 500, "Urlaubstage"},
        {200, 550, "2012"},        {340, 550, "30"},           {200, 600, "2013"},
        {340, 600, "28"},          {900, 450, "Daten"},        {900, 500, "Art"},
        {1400, 500, "von"},        {1650, 500, "bis"},         {900, 550, "Urlaub"},
        {1400, 550, "02.05.2013"}, {1650, 550, "10.05.2013"},  {900, 600, "Krank"},
        {1400, 600, "01.06.2013"}, {1650, 600, "  .  .    "},
    };
    EXPECT_EQ(textsAt(page), expected);
    for (const Operation& op : page.ops)
        if (const auto* t = std::get_if<TextAtOp>(&op)) {
            EXPECT_EQ(t->style, (TextStyle{kArial11, Align::Left, false, kWhite})) << t->text;
            // Only the "Urlaubstage" heading is right-aligned, so its x of 540 is its right end,
            // where the table's rules end too.
            EXPECT_EQ(t->rightAligned, t->text == "Urlaubstage");
        }

    // One rule under the title, then for each table one above and one below its heading row.
    const std::vector<LineOp> rules = {{{200, 215}, {1890, 215}},
                                       {{200, 495}, {540, 495}},
                                       {{200, 545}, {540, 545}},
                                       {{900, 495}, {1890, 495}},
                                       {{900, 545}, {1890, 545}}};
    EXPECT_EQ(linesOf(page), rules);
}

TEST(EmployeeSheet, WorkingDaysText) {
    EXPECT_EQ(workingDaysText({true, true, true, true, true, false, false}), "Mo | Di | Mi | Do | Fr");
    EXPECT_EQ(workingDaysText({false, false, false, false, false, false, true}), "So");
    // No working day gives an empty text.
    EXPECT_EQ(workingDaysText({}), "");
}

TEST(EmployeeSheet, EmptyListsPrintTheHeadingsOnly) {
    const auto doc = record([](Canvas& c) { layoutEmployeeSheet(c, EmployeeSheet{}); });
    ASSERT_EQ(doc.pages.size(), 1u);
    const auto texts = textsAt(doc.pages[0]);
    ASSERT_EQ(texts.size(), 13u);  // three labels with values, two titles, five headings
    EXPECT_EQ(std::get<2>(texts.back()), "bis");
    EXPECT_EQ(linesOf(doc.pages[0]).size(), 5u);
}

TEST(EmployeeSheet, OnlyTheEntriesBreakPages) {
    // Entry k stands at 500 + 50 k: the 44th reaches 2700, so the 45th opens page 2 at 200.
    for (int count : {44, 45, 95, 96}) {
        SCOPED_TRACE(count);
        EmployeeSheet sheet;
        for (int i = 0; i < count; ++i)
            sheet.daten.push_back({"E" + std::to_string(i), Date(2013, 1, 1), Date(2013, 1, 2)});
        for (int i = 0; i < 60; ++i)
            sheet.urlaub.push_back({2000 + i, 30});
        const auto doc = record([&](Canvas& c) { layoutEmployeeSheet(c, sheet); });
        std::vector<std::vector<double>> entryYs;
        for (const RecordedPage& page : doc.pages) {
            entryYs.emplace_back();
            for (const auto& [x, y, text] : textsAt(page))
                if (x == 900 && text[0] == 'E')
                    entryYs.back().push_back(y);
        }
        // 44 entries fit page 1, 45 spill one onto page 2, 95 (44 + 51) fill page 2 exactly, and
        // 96 open a third page.
        ASSERT_EQ(doc.pages.size(), count == 44 ? 1u : count == 96 ? 3u : 2u);
        EXPECT_EQ(entryYs[0].size(), 44u);
        EXPECT_DOUBLE_EQ(entryYs[0].back(), 2700);
        if (doc.pages.size() > 1) {
            EXPECT_DOUBLE_EQ(entryYs[1].front(), 200);
            // Page 2 holds the entries alone, without headings or rules.
            EXPECT_EQ(textsAt(doc.pages[1]).size(), 3 * entryYs[1].size());
            EXPECT_TRUE(linesOf(doc.pages[1]).empty());
            // 200, 250, ... 2700 fit a following page: 51 entries.
            EXPECT_EQ(entryYs[1].size(), count == 45 ? 1u : 51u);
            EXPECT_DOUBLE_EQ(entryYs[1].back(), count == 45 ? 200 : 2700);
        }
        // All 60 entitlements stay on page 1, below the page limit.
        int years = 0;
        for (const auto& [x, y, text] : textsAt(doc.pages[0]))
            years += x == 200 && text.size() == 4 && text[0] == '2';
        EXPECT_EQ(years, 60);
    }
}

TEST(EmployeeSheet, TakesItsDataFromAGridRow) {
    GridRow row;
    row.name = "Meier, Otto";
    row.abteilung = "Vertrieb";
    row.bundesland = "NW";
    row.works = {true, true, false, false, false, false, false};
    row.urlaub = {{2020, 25}};
    row.daten = {{"Urlaub", Date(2020, 1, 1), Date(2020, 1, 3)}};
    const EmployeeSheet sheet = employeeSheetOf(row);
    EXPECT_EQ(sheet.name, "Meier, Otto");
    EXPECT_EQ(sheet.abteilung, "Vertrieb");
    EXPECT_EQ(sheet.bundesland, "NW");
    EXPECT_EQ(sheet.works, row.works);
    EXPECT_EQ(sheet.urlaub, row.urlaub);
    EXPECT_EQ(sheet.daten, row.daten);
}

TEST(PortraitPrintout, SetsTheJobUpAndRestoresTheOrientation) {
    FixedMeasurer measurer;
    RecordingJob job(measurer);
    // Only mode 2 turns preview on. Each run must still end with a modal preview window, a
    // portrait document with a paperLength of 2970, and the job back in landscape.
    for (int mode : {1, 2, 0}) {
        SCOPED_TRACE(mode);
        job.setOrientation(Orientation::Landscape);
        job.setPreviewWindow(PreviewWindow::Modeless);
        Orientation during{};
        EXPECT_TRUE(
            runPortraitPrintout(job, mode, "Mitarbeiterdaten", [&](Canvas&) { during = job.orientation(); }));
        EXPECT_EQ(during, Orientation::Portrait);
        EXPECT_EQ(job.document().orientation, Orientation::Portrait);
        EXPECT_DOUBLE_EQ(job.document().geometry.paperLength, 2970);
        EXPECT_EQ(job.orientation(), Orientation::Landscape);
        EXPECT_EQ(job.preview(), mode == 2);
        EXPECT_EQ(job.previewWindow(), PreviewWindow::Modal);
        EXPECT_EQ(job.title(), "Mitarbeiterdaten");
    }

    // A layout that fails drops its document and still restores the orientation.
    const int ended = job.documentsEnded();
    EXPECT_THROW(runPortraitPrintout(job, 1, "x", [](Canvas&) { throw std::runtime_error("x"); }),
                 std::runtime_error);
    EXPECT_EQ(job.orientation(), Orientation::Landscape);
    EXPECT_FALSE(job.inDocument());
    EXPECT_EQ(job.documentsEnded(), ended);
}

namespace {
// canStart returns false, so runPortraitPrintout returns false without running the layout and
// leaves the orientation as it was.
class RefusingJob : public RecordingJob {
public:
    using RecordingJob::RecordingJob;

protected:
    bool canStart() override { return false; }
};
}  // namespace

TEST(PortraitPrintout, AJobThatCannotStartRunsNoLayout) {
    FixedMeasurer measurer;
    RefusingJob job(measurer);
    job.setOrientation(Orientation::Landscape);
    bool ran = false;
    EXPECT_FALSE(runPortraitPrintout(job, 1, "x", [&](Canvas&) { ran = true; }));
    EXPECT_FALSE(ran);
    EXPECT_EQ(job.orientation(), Orientation::Landscape);
}
