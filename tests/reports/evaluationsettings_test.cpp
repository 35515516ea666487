/*
 * Checks how the evaluation settings are read from and written to the [Auswerten] section of an
 * ini file, and how a day span is cut into calendar blocks. When the section is absent, reading
 * gives defaults that depend on the date passed in. Writing rewrites the file once, with the keys
 * in a fixed order and CRLF line ends. Oddly stored values are read leniently and clamped, and a
 * write followed by a read gives back the same settings except where the written text is rounded.
 */
#include "reports/evaluationsettings.h"

#include <gtest/gtest.h>

#include "ini/inifile.h"
#include "support/renamecounter.h"
#include "support/tempdir.h"

using namespace planorix;

namespace {

// The exact bytes expected after writing the defaults for 31 January 2026: DatumVon is that day,
// DatumBis falls at the end of February, the keys come in this order and each line ends with CRLF.
const char* const kDefaultSection =
    "[Auswerten]\r\nFontName=Arial\r\nFontSize=10\r\nFontBold=0\r\nFontItalic=0\r\n"
    "DatumVon=20260131\r\nDatumBis=20260228\r\nZellenhoehe=5.0\r\nZellenbreite=5.6\r\n"
    "RandOben=10.0\r\nRandLinks=10.0\r\nKopfNurErste=0\r\nVertLines=1\r\nQuerformat=0\r\n"
    "Blockumbruch=0\r\nUmbruchTage=60\r\nUmbruchArt=1\r\n";

TEST(EvaluationSettings, FirstOpeningWritesTheDefaultsInOrder) {
    TempDir dir;
    TIni ini(dir.file("plan.ini"));
    // No file exists on disk yet, so reading yields the defaults for the given day.
    const EvaluationSettings s = readEvaluationSettings(ini, Date(2026, 1, 31));
    EXPECT_EQ(s, defaultEvaluationSettings(Date(2026, 1, 31)));
    EXPECT_EQ(s.datumBis, Date(2026, 2, 28));
    RenameCounter rewrites(ini.path());
    ASSERT_TRUE(writeEvaluationSettings(ini, s));
    EXPECT_EQ(rewrites.take(), 1);  // one rewrite: another user's keys are not lost meanwhile
    EXPECT_EQ(readBytes(ini.path()), kDefaultSection);
}

TEST(EvaluationSettings, OddStoredValues) {
    TempDir dir;
    // Each value is malformed or out of range in its own way, the line ends are bare LF, and the
    // font name is padded with spaces.
    writeBytes(dir.file("plan.ini"),
               "[Auswerten]\nFontName=  Courier New \nFontSize=abc\nFontBold=.T.\n"
               "FontItalic=1\nDatumVon=2026133\nDatumBis=20270105\nZellenhoehe=200\n"
               "Zellenbreite=4.25mm\nRandOben=-3\nKopfNurErste=true\nVertLines=0\n"
               "Querformat=1\nBlockumbruch=1\nUmbruchTage=12ab\nUmbruchArt=7\n");
    TIni ini(dir.file("plan.ini"));
    const Date today = Date::today();
    // The seven-digit DatumVon cannot be read and falls back to the day passed in, which is why
    // the test passes today.
    const EvaluationSettings s = readEvaluationSettings(ini, today);
    EXPECT_EQ(s.fontName, "Courier New");
    // FontSize "abc" reads as 0 and is kept, while printFontSize turns that 0 into 10 for
    // printing.
    EXPECT_EQ(s.fontSize, 0);
    EXPECT_EQ(printFontSize(s.fontSize), 10);
    EXPECT_FALSE(s.fontBold);  // only "1" is true
    EXPECT_TRUE(s.fontItalic);
    EXPECT_EQ(s.datumVon, today);
    EXPECT_EQ(s.datumBis, Date(2027, 1, 5));
    // Zellenhoehe 200 is clamped to 99.9 and RandOben -3 to 0.0, and the missing RandLinks takes
    // its default of 10.0.
    EXPECT_DOUBLE_EQ(s.zellenhoehe, 99.9);
    // The leading number of "4.25mm" is read, just as "12ab" gives 12, while UmbruchArt 7 falls
    // back to 1.
    EXPECT_DOUBLE_EQ(s.zellenbreite, 4.25);
    EXPECT_DOUBLE_EQ(s.randOben, 0.0);
    EXPECT_DOUBLE_EQ(s.randLinks, 10.0);
    // "true" is not "1", so it reads as false.
    EXPECT_FALSE(s.kopfNurErste);
    EXPECT_FALSE(s.vertLines);
    EXPECT_TRUE(s.querformat);
    EXPECT_TRUE(s.blockumbruch);
    EXPECT_EQ(s.umbruchTage, 12);
    EXPECT_EQ(s.umbruchArt, 1);

    ASSERT_TRUE(writeEvaluationSettings(ini, s));
    EXPECT_EQ(ini.GetEntry("Auswerten", "FontSize", ""), "0");  // kept as stored
    EXPECT_EQ(ini.GetEntry("Auswerten", "Zellenhoehe", ""), "99.9");
    // Zellenbreite is written with one decimal, so 4.25 becomes "4.3" and a second read differs
    // from s only in that field.
    EXPECT_EQ(ini.GetEntry("Auswerten", "Zellenbreite", ""), "4.3");
    EXPECT_EQ(readEvaluationSettings(ini, today), [&] {
        EvaluationSettings r = s;
        r.zellenbreite = 4.3;
        return r;
    }());
}

// One expected split: the first and last day, the block size n in unit (1 for days, 2 for months),
// and the start and length of each block.
struct BlockCase {
    Date first;
    Date last;
    int n;
    int unit;
    std::vector<std::pair<Date, int>> blocks;
};

TEST(CalendarBlocks, ByDaysAndMonths) {
    // Day blocks are n days long, with a shorter last one. Month blocks end at month ends, so from
    // 15 March, n=2 gives 15 March to 30 April (17+30=47 days) and then May to June (61). With
    // n=0, days give one block and months give one block per day.
    const BlockCase cases[] = {
        {Date(2026, 1, 1),
         Date(2026, 5, 30),
         60,
         1,
         {{Date(2026, 1, 1), 60}, {Date(2026, 3, 2), 60}, {Date(2026, 5, 1), 30}}},
        {Date(2012, 11, 15),
         Date(2013, 2, 10),
         1,
         2,
         {{Date(2012, 11, 15), 16}, {Date(2012, 12, 1), 31}, {Date(2013, 1, 1), 31}, {Date(2013, 2, 1), 10}}},
        {Date(2026, 3, 15), Date(2026, 6, 30), 2, 2, {{Date(2026, 3, 15), 47}, {Date(2026, 5, 1), 61}}},
        {Date(2026, 3, 1), Date(2026, 3, 20), 0, 1, {{Date(2026, 3, 1), 20}}},
        {Date(2026, 3, 1),
         Date(2026, 3, 3),
         0,
         2,
         {{Date(2026, 3, 1), 1}, {Date(2026, 3, 2), 1}, {Date(2026, 3, 3), 1}}},
        {Date(2026, 3, 1), Date(2026, 3, 20), 20, 1, {{Date(2026, 3, 1), 20}}},
    };
    for (const auto& c : cases) {
        // Both ends count, so 1 January to 30 May 2026 is 150 days.
        const int days = int(c.last - c.first) + 1;
        const auto blocks = calendarBlocks(c.first, days, true, c.n, c.unit);
        std::vector<std::pair<Date, int>> got;
        for (const auto& b : blocks)
            got.emplace_back(b.first, b.days);
        EXPECT_EQ(got, c.blocks) << c.first.toText() << " n=" << c.n << " unit=" << c.unit;
    }
    // With the third argument false, the span is not split and stays one block.
    EXPECT_EQ(calendarBlocks(Date(2026, 1, 1), 150, false, 60, 1),
              (std::vector<CalendarBlock>{{Date(2026, 1, 1), 150}}));
}

}  // namespace
