/*
 * Tests structureDiffers, MODIFYSTRUCTURES and UPDATEDATABASES, which compare a table's stored
 * fields with a layout and create or rebuild the table when they differ. Tables are written with
 * writeTable, passed through these calls, and read back through readAll; two tests also read them
 * with dbfread and pgdbf. Several tests fork children that hold the table open, are killed at a
 * named step or after a delay, or run without write permission. They then check that the table has
 * either its old or its new layout, whole, and that a later call finishes the work and leaves no
 * dot-named files behind.
 */
#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

#include "base/files.h"
#include "base/kptools.h"
#include "store/structure.h"
#include "support/interruption.h"
#include "tablefixture.h"

using namespace planorix;
using planorix::testing::Row;
using planorix::testing::writeTable;

namespace {

// Works on a copy and drops every field carrying one of the names; a name that is not present
// drops nothing.
FieldList without(FieldList fields, std::initializer_list<const char*> names) {
    for (const char* name : names)
        std::erase_if(fields, [&](const FieldDef& f) { return f.name == name; });
    return fields;
}

// Replaces each field of that name in place, so positions are kept; an unknown name returns the
// list unchanged.
FieldList withField(FieldList fields, const std::string& name, FieldDef replacement) {
    for (auto& f : fields)
        if (f.name == name)
            f = replacement;
    return fields;
}

// The old plan layout of 13 fields, without PERSONALNR and INAKTIV.
FieldList oldPlanLayout() { return without(kPlanLayout, {"PERSONALNR", "INAKTIV"}); }

// Three rows. The second is marked deleted by its trailing true, so a rebuild that drops it leaves
// two records, while a backup still holds three. The third row's URLAUB memo is 3000 bytes long.
// Fields a row does not name stay empty.
std::vector<Row> planRows() {
    return {
        {{{"VORNAME", std::string("J\xFCrgen")},
          {"NACHNAME", std::string("M\xFCller")},
          {"MONTAG", true},
          {"FREITAG", true},
          {"DATEN", std::string("Urlaub|20240102|20240105\r\nKrank|20240301|20240301")},
          {"URLAUB", std::string("2024|30\r\n")}}},
        {{{"VORNAME", std::string("Gel\xF6scht")}, {"DATEN", std::string("weg")}}, true},
        {{{"VORNAME", std::string("Anna")},
          {"NACHNAME", std::string("Schmidt")},
          {"SONNTAG", true},
          {"URLAUB", std::string(3000, 'u')}}},
    };
}

struct Record {
    std::vector<std::string> texts;  // trimmed values of the named fields, in order
    bool operator==(const Record&) const = default;
};

// Turns each value into text that can be compared across layouts. Strings are trimmed, numbers get
// two decimals (7.5 is expected as 7.50), logicals become T or F, and dates become their trimmed
// year-month-day form. An empty date therefore gives "", and so does any other kind of value.
std::string valueText(const Value& v) {
    if (const auto* s = std::get_if<std::string>(&v))
        return TRM(*s);
    if (const auto* n = std::get_if<double>(&v))
        return STG(*n, 20, 2);
    if (const auto* b = std::get_if<bool>(&v))
        return *b ? "T" : "F";
    if (const auto* d = std::get_if<Date>(&v))
        return TRM(d->toYmd());
    return "";
}

// Every record (deleted ones included, marked "*"), the named fields as text.
std::vector<std::string> readAll(const std::string& dbf, const std::vector<std::string>& names) {
    // Opened shared and with deleted records shown, so a backup can be checked for all its
    // records. Each field text is followed by "|", so two fields read as "a|b|".
    Table t;
    EXPECT_TRUE(t.open(dbf, OpenMode::Shared)) << dbf;
    t.setHideDeleted(false);
    std::vector<std::string> out;
    for (long n = 1; n <= t.recordCount(); ++n) {
        EXPECT_TRUE(t.goTo(n));
        std::string line = t.isDeleted() ? "*" : "";
        for (const auto& name : names)
            line += valueText(t.value(name)) + "|";
        out.push_back(line);
    }
    return out;
}

// Runs the command through popen and gathers all it writes to standard output; callers add 2>&1 so
// that errors land in the compared text too. If popen fails, the result is empty and the
// comparison then fails.
std::string run(const std::string& command) {
    std::string out;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe)
        return out;
    char buf[4096];
    for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, pipe)) > 0;)
        out.append(buf, n);
    ::pclose(pipe);
    return out;
}

class Structure : public planorix::testing::TempFolder {
protected:
    // A shared open, so the fields can be read while another handle or process holds the table.
    FieldList fieldsOf(const std::string& name) {
        Table t;
        EXPECT_TRUE(t.open(path(name), OpenMode::Shared));
        return t.fields();
    }
};

}  // namespace

// Fields are compared by position, width, decimals and type. A stored URLAUBALT where the layout
// has URLAUB counts as equal, but a shorter URLAU does not. A table with no stored fields counts
// as not differing.
TEST(StructureDiffers, ComparesByPositionWithThePrefixRule) {
    struct Case {
        const char* what;
        FieldList stored;
        // A reference, bound to kPlanLayout or kEntryTypeLayout, both of which outlive the array.
        const FieldList& layout;
        bool differs;
    };
    FieldList swapped = kPlanLayout;
    std::swap(swapped[0], swapped[1]);
    FieldList extra = kPlanLayout;
    extra.push_back({"EXTRA", 'C', 5, 0});
    const Case cases[] = {
        {"equal", kPlanLayout, kPlanLayout, false},
        {"URLAUB prefix", withField(kPlanLayout, "URLAUB", {"URLAUBALT", 'M', 10, 0}), kPlanLayout, false},
        {"shorter name", withField(kPlanLayout, "URLAUB", {"URLAU", 'M', 10, 0}), kPlanLayout, true},
        {"13 fields", oldPlanLayout(), kPlanLayout, true},
        {"extra field", extra, kPlanLayout, true},
        {"other order", swapped, kPlanLayout, true},
        {"narrower", withField(kEntryTypeLayout, "TEXT", {"TEXT", 'C', 40, 0}), kEntryTypeLayout, true},
        {"decimals", withField(kEntryTypeLayout, "ZEIT", {"ZEIT", 'N', 5, 1}), kEntryTypeLayout, true},
        {"type", withField(kEntryTypeLayout, "URLAUB", {"URLAUB", 'C', 1, 0}), kEntryTypeLayout, true},
        {"no fields", {}, kPlanLayout, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(structureDiffers(c.stored, c.layout), c.differs) << c.what;
}

TEST_F(Structure, CreatesAMissingTableAndLeavesAnEqualOneAlone) {
    // A missing table is created with the layout plus a memo file, and the call returns true.
    EXPECT_TRUE(MODIFYSTRUCTURES("Dateivorlage", dir_.string(), false, kPlanLayout));
    EXPECT_EQ(fieldsOf("Dateivorlage.dbf"), kPlanLayout);
    EXPECT_TRUE(exists("Dateivorlage.fpt"));

    writeTable(path("Eintraege.dbf"), kEntryTypeLayout, {{{{"TEXT", std::string("Urlaub")}}}});
    const auto before = std::filesystem::last_write_time(dir_ / "Eintraege.dbf");
    // The table already matches the layout, so the call returns false. The write time stays the
    // same and no backup appears, even though the third argument asks for one.
    EXPECT_FALSE(MODIFYSTRUCTURES("Eintraege", dir_.string(), true, kEntryTypeLayout));
    EXPECT_EQ(std::filesystem::last_write_time(dir_ / "Eintraege.dbf"), before);
    EXPECT_FALSE(exists("Eintraege_bak.dbf"));

    // A stored URLAUB... name where the layout has URLAUB counts as equal.
    writeTable(path("Plan.dbf"), withField(kPlanLayout, "URLAUB", {"URLAUBXY", 'M', 10, 0}), {});
    EXPECT_FALSE(MODIFYSTRUCTURES("Plan", dir_.string(), false, kPlanLayout));
    // Index 14 is the last of the 15 plan fields. The stored name URLAUBXY survives because
    // nothing was rebuilt.
    EXPECT_EQ(fieldsOf("Plan.dbf")[14].name, "URLAUBXY");
}

TEST_F(Structure, OldPlanLayoutGainsTheNewFieldsEmpty) {
    writeTable(path("Plan.dbf"), oldPlanLayout(), planRows());
    // The old 13-field table gains PERSONALNR (empty) and INAKTIV (F). The deleted row is dropped,
    // and both memos move over whole, including the 3000-byte one.
    EXPECT_TRUE(MODIFYSTRUCTURES("Plan", dir_.string(), false, kPlanLayout));
    EXPECT_EQ(fieldsOf("Plan.dbf"), kPlanLayout);
    const auto records = readAll(path("Plan.dbf"), {"VORNAME", "NACHNAME", "PERSONALNR", "MONTAG", "FREITAG",
                                                    "SONNTAG", "INAKTIV", "DATEN", "URLAUB"});
    const std::vector<std::string> expected = {
        "J\xFCrgen|M\xFCller||T|T|F|F|Urlaub|20240102|20240105\r\nKrank|20240301|20240301|2024|30\r\n|",
        "Anna|Schmidt||F|F|T|F||" + std::string(3000, 'u') + "|",
    };
    EXPECT_EQ(records, expected);
    // With no backup asked for, neither backup file nor the .Plan.swap marker may remain after
    // success.
    for (const char* gone : {"Plan_bak.dbf", "Plan_bak.fpt", ".Plan.swap"})
        EXPECT_FALSE(exists(gone)) << gone;
}

TEST_F(Structure, WidenedMasterTextKeepsRecordsAndBackup) {
    const FieldList narrow = withField(kEntryTypeLayout, "TEXT", {"TEXT", 'C', 40, 0});
    // Written under upper-case names; the call with "Eintraege" is expected to find them and to
    // leave the table readable as Eintraege.dbf.
    writeTable(path("EINTRAEGE.DBF"), narrow,
               {{{{"TEXT", std::string(40, 'a')}, {"KUERZEL", std::string("U")}, {"ZEIT", 7.5}}},
                {{{"TEXT", std::string("alt")}}, true},
                {{{"TEXT", std::string("Krank")}, {"CLRTEXT", 255.0}, {"URLAUB", true}}}});
    // An index file beside the table. After the rebuild no Eintraege.cdx exists.
    std::ofstream(dir_ / "EINTRAEGE.CDX") << "index";
    EXPECT_TRUE(MODIFYSTRUCTURES("Eintraege", dir_.string(), true, kEntryTypeLayout));
    EXPECT_EQ(fieldsOf("Eintraege.dbf"), kEntryTypeLayout);
    // The 40-character text is kept in the wider field, numbers never set read as 0.00, and the
    // deleted row is gone.
    EXPECT_EQ(readAll(path("Eintraege.dbf"), {"TEXT", "KUERZEL", "CLRTEXT", "URLAUB", "ZEIT"}),
              (std::vector<std::string>{std::string(40, 'a') + "|U|0.00|F|7.50|", "Krank||255.00|T|0.00|"}));
    EXPECT_FALSE(fileExists(path("Eintraege.cdx")));
    // The backup is the old table as it was, deleted record included.
    ASSERT_TRUE(fileExists(path("Eintraege_bak.dbf")));
    // The backup is the old table unchanged: three records, with the narrow fields.
    EXPECT_EQ(readAll(path("Eintraege_bak.dbf"), {"TEXT"}).size(), 3u);
    EXPECT_EQ(fieldsOf("Eintraege_bak.dbf"), narrow);
}

TEST_F(Structure, OtherOrderExtraFieldsAndChangedTypes) {
    const FieldList old = {
        {"TEXT", 'C', 60, 0},    {"EXTRA", 'C', 10, 0},   {"ZEIT", 'C', 6, 0},    {"URLAUB", 'L', 1, 0},
        {"CLRPANE", 'N', 10, 0}, {"CLRTEXT", 'C', 10, 0}, {"KUERZEL", 'N', 3, 0},
    };
    writeTable(path("Eintraege.dbf"), old,
               {{{{"TEXT", std::string(55, 'x') + "abcde"},
                  {"EXTRA", std::string("weg")},
                  {"ZEIT", std::string(" 7.25")},
                  {"URLAUB", true},
                  {"CLRPANE", 65280.0},
                  {"CLRTEXT", std::string("12a")},
                  {"KUERZEL", 42.0}}}});
    // Fields are matched by name, not by position. EXTRA is dropped, TEXT is cut to the layout's
    // 50 characters, the text " 7.25" becomes a number, and 42 becomes text.
    EXPECT_TRUE(MODIFYSTRUCTURES("Eintraege", dir_.string(), false, kEntryTypeLayout));
    EXPECT_EQ(fieldsOf("Eintraege.dbf"), kEntryTypeLayout);
    // Text cut to 50, "7.25" read as a number, "12a" no number: empty; 42 written as its text.
    EXPECT_EQ(readAll(path("Eintraege.dbf"), {"TEXT", "KUERZEL", "CLRTEXT", "CLRPANE", "URLAUB", "ZEIT"}),
              (std::vector<std::string>{std::string(50, 'x') + "|42|0.00|65280.00|T|7.25|"}));

    const FieldList textDates = {{"VON", 'C', 10, 0}, {"BIS", 'C', 10, 0}};
    writeTable(path("Betriebsurlaub.dbf"), textDates,
               {{{{"VON", std::string("24.12.2024")}, {"BIS", std::string("20250103")}}},
                {{{"VON", std::string("bald")}, {"BIS", std::string("31.02.2024")}}}});
    // Character fields become dates whether they hold day.month.year with dots or eight digits
    // year-month-day; text that is no valid date in either form becomes an empty date.
    EXPECT_TRUE(MODIFYSTRUCTURES("Betriebsurlaub", dir_.string(), false, kCompanyHolidayLayout));
    EXPECT_EQ(readAll(path("Betriebsurlaub.dbf"), {"VON", "BIS"}),
              (std::vector<std::string>{"20241224|20250103|", "||"}));
}

TEST_F(Structure, TableHeldOpenByAnotherProcessIsLeftAlone) {
    const FieldList narrow = withField(kDepartmentLayout, "TEXT", {"TEXT", 'C', 40, 0});
    writeTable(path("Abteilungen.dbf"), narrow, {{{{"TEXT", std::string("Vertrieb")}}}});
    // ready carries the child's '1' or '0' once it has tried to open the table. release keeps the
    // child, and its open table, alive until the parent has made its attempt.
    int ready[2];
    int release[2];
    ASSERT_EQ(::pipe(ready), 0);
    ASSERT_EQ(::pipe(release), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        Table t;
        // Held open until the parent writes to release. _exit ends the child without running the
        // parent's exit handlers or test teardown.
        const bool opened = static_cast<bool>(t.open(path("Abteilungen.dbf"), OpenMode::Shared));
        char c = opened ? '1' : '0';
        (void)!::write(ready[1], &c, 1);
        (void)!::read(release[0], &c, 1);
        ::_exit(0);
    }
    char c = 0;
    ASSERT_EQ(::read(ready[0], &c, 1), 1);
    ASSERT_EQ(c, '1');
    // While another process holds the table, the call returns false, the narrow fields stay, and
    // no backup is made.
    EXPECT_FALSE(MODIFYSTRUCTURES("Abteilungen", dir_.string(), true, kDepartmentLayout));
    EXPECT_EQ(fieldsOf("Abteilungen.dbf"), narrow);
    EXPECT_FALSE(exists("Abteilungen_bak.dbf"));
    (void)!::write(release[1], "x", 1);
    ::waitpid(child, nullptr, 0);
    // Once the child has exited, the same call rebuilds the table and keeps its record.
    EXPECT_TRUE(MODIFYSTRUCTURES("Abteilungen", dir_.string(), true, kDepartmentLayout));
    EXPECT_EQ(readAll(path("Abteilungen.dbf"), {"TEXT"}), (std::vector<std::string>{"Vertrieb|"}));
}

TEST_F(Structure, UpdateDatabasesCreatesTemplateAndMasterTables) {
    std::filesystem::create_directories(dir_ / "m1");
    const FieldList narrow = withField(kDepartmentLayout, "TEXT", {"TEXT", 'C', 40, 0});
    writeTable(path("m1/Abteilungen.dbf"), narrow, {{{{"TEXT", std::string("Lager")}}}});
    writeTable(path("Dateivorlage.dbf"), oldPlanLayout(), {});
    // In dir_, Dateivorlage is rebuilt without a backup. In m1, Eintraege and Betriebsurlaub are
    // created and Abteilungen is rebuilt with a backup, while no Feiertage table is created there.
    UPDATEDATABASES(path("m1"), dir_.string());
    EXPECT_EQ(fieldsOf("Dateivorlage.dbf"), kPlanLayout);
    EXPECT_FALSE(exists("Dateivorlage_bak.dbf"));
    EXPECT_EQ(fieldsOf("m1/Eintraege.dbf"), kEntryTypeLayout);
    EXPECT_EQ(fieldsOf("m1/Abteilungen.dbf"), kDepartmentLayout);
    EXPECT_TRUE(exists("m1/Abteilungen_bak.dbf"));
    EXPECT_EQ(fieldsOf("m1/Betriebsurlaub.dbf"), kCompanyHolidayLayout);
    EXPECT_FALSE(exists("m1/Feiertage.dbf"));
}

TEST_F(Structure, InterruptedSwapIsFinishedAndHalfBuiltTableDropped) {
    // Killed after the new memo file was moved into place: the next call finishes the swap.
    writeTable(path("Plan.dbf"), oldPlanLayout(), planRows());
    // The child is expected to be stopped at the first "swap memo moved" step, with the new memo
    // file already in place.
    ASSERT_TRUE(planorix::testing::killedAtStep(
        "swap memo moved", 1, [&] { MODIFYSTRUCTURES("Plan", dir_.string(), false, kPlanLayout); }));
    // Finishing the half-done swap returns false, yet the fields and records are those of the new
    // layout.
    EXPECT_FALSE(MODIFYSTRUCTURES("Plan", dir_.string(), false, kPlanLayout));
    EXPECT_EQ(fieldsOf("Plan.dbf"), kPlanLayout);
    EXPECT_EQ(readAll(path("Plan.dbf"), {"VORNAME"}), (std::vector<std::string>{"J\xFCrgen|", "Anna|"}));

    // Killed once the new table was written, before the swap was marked: the old table is
    // whole and rebuilt anew.
    writeTable(path("Alt.dbf"), oldPlanLayout(), planRows());
    ASSERT_TRUE(planorix::testing::killedAtStep(
        "swap synced", 1, [&] { MODIFYSTRUCTURES("Alt", dir_.string(), false, kPlanLayout); }));
    // Killed before the swap was marked, the old table is untouched, so the next call does a full
    // rebuild and returns true.
    EXPECT_EQ(fieldsOf("Alt.dbf"), oldPlanLayout());
    EXPECT_TRUE(MODIFYSTRUCTURES("Alt", dir_.string(), false, kPlanLayout));
    EXPECT_EQ(readAll(path("Alt.dbf"), {"VORNAME"}), (std::vector<std::string>{"J\xFCrgen|", "Anna|"}));
    // Neither case may leave a dot-named work file behind.
    for (const auto& entry : std::filesystem::directory_iterator(dir_))
        EXPECT_FALSE(entry.path().filename().string().starts_with(".")) << entry.path();
}

TEST_F(Structure, PlansNamedLikeTheRebuildFilesAreOtherPlans) {
    // Plan names are the user's text: "Team_bak", "Team_new" and "Team_tmp" are plans of their own.
    const std::vector<std::string> neighbours = {"Team_bak", "Team_new", "Team_tmp"};
    for (const auto& name : neighbours)
        writeTable(path(name + ".dbf"), kPlanLayout,
                   {{{{"VORNAME", name}, {"DATEN", std::string("Memo ") + name}}}});
    for (const bool differs : {false, true}) {
        SCOPED_TRACE(differs);
        writeTable(path("Team.dbf"), differs ? oldPlanLayout() : kPlanLayout,
                   {{{{"VORNAME", std::string("Team")}, {"DATEN", std::string("Memo Team")}}}});
        // The call returns false and leaves Team alone when its layout matches, and rebuilds it
        // when it differs; either way the neighbours must read as before.
        EXPECT_EQ(MODIFYSTRUCTURES("Team", dir_.string(), false, kPlanLayout), differs);
        EXPECT_EQ(readAll(path("Team.dbf"), {"VORNAME", "DATEN"}),
                  (std::vector<std::string>{"Team|Memo Team|"}));
        for (const auto& name : neighbours)
            EXPECT_EQ(readAll(path(name + ".dbf"), {"VORNAME", "DATEN"}),
                      (std::vector<std::string>{name + "|Memo " + name + "|"}))
                << name;
    }
}

TEST_F(Structure, KilledAtAnyMomentLeavesAWholeTable) {
    std::vector<Row> rows;
    // 1500 rows with memos of 200 to 299 bytes, so the kill delays below, from 0 to 80 ms, land at
    // different moments of the work.
    for (int i = 0; i < 1500; ++i)
        rows.push_back({{{"VORNAME", std::string("Name") + std::to_string(i)},
                         {"DATEN", std::string(200 + i % 100, 'd')}}});
    for (int delayUs : {0, 500, 2000, 5000, 10000, 20000, 25000, 30000, 35000, 40000, 80000}) {
        writeTable(path("Plan.dbf"), oldPlanLayout(), rows);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            MODIFYSTRUCTURES("Plan", dir_.string(), true, kPlanLayout);
            ::_exit(0);
        }
        ::usleep(static_cast<useconds_t>(delayUs));
        ::kill(child, SIGKILL);
        ::waitpid(child, nullptr, 0);
        {
            // Either the old or the new table, whole.
            Table t;
            ASSERT_TRUE(t.open(path("Plan.dbf"), OpenMode::Shared)) << delayUs;
            ASSERT_TRUE(t.fields() == oldPlanLayout() || t.fields() == kPlanLayout) << delayUs;
            // Only a new-layout table with no swap marker left is checked for all 1500 records and
            // the last memo.
            if (t.fields() == kPlanLayout && !exists(".Plan.swap")) {
                ASSERT_EQ(t.recordCount(), 1500) << delayUs;
                EXPECT_TRUE(t.goTo(1500));
                // 1499 % 100 = 99, so the last memo is 299 bytes long, as records[1499] expects
                // below.
                EXPECT_EQ(t.getString("DATEN"), std::string(200 + 1499 % 100, 'd')) << delayUs;
            }
        }
        // Whatever state the kill left, this call must end with the full new table.
        MODIFYSTRUCTURES("Plan", dir_.string(), true, kPlanLayout);
        const auto records = readAll(path("Plan.dbf"), {"VORNAME", "DATEN"});
        ASSERT_EQ(records.size(), 1500u) << delayUs;
        EXPECT_EQ(records[1499], "Name1499|" + std::string(299, 'd') + "|") << delayUs;
        EXPECT_EQ(fieldsOf("Plan.dbf"), kPlanLayout);
    }
}

TEST_F(Structure, RebuiltTableReadsWithIndependentReaders) {
    writeTable(path("Plan.dbf"), oldPlanLayout(), planRows());
    ASSERT_TRUE(MODIFYSTRUCTURES("Plan", dir_.string(), false, kPlanLayout));
    // dbfread decodes cp1252 strictly, so a byte that is not valid cp1252 fails the read. The
    // script prints the field names, then one tuple per record, with URLAUB given only as its
    // length.
    const std::string script =
        "import dbfread,sys\n"
        "t = dbfread.DBF(sys.argv[1], encoding='cp1252', char_decode_errors='strict')\n"
        "print(','.join(f.name for f in t.fields))\n"
        "for r in t: print(repr((r['VORNAME'], r['NACHNAME'], r['PERSONALNR'], r['MONTAG'], "
        "r['INAKTIV'], r['DATEN'] or '', len(r['URLAUB'] or ''))))\n";
    std::ofstream(dir_ / "read.py") << script;
    // The deleted row is absent and PERSONALNR is empty. The first URLAUB, "2024|30\r\n", is 4 + 1
    // + 2 + 2 = 9 bytes, and the second is 3000 bytes.
    EXPECT_EQ(run("/usr/bin/python3 '" + path("read.py") + "' '" + path("Plan.dbf") + "' 2>&1"),
              "VORNAME,NACHNAME,PERSONALNR,ABTEILUNG,BUNDESLAND,MONTAG,DIENSTAG,MITTWOCH,"
              "DONNERSTAG,FREITAG,SAMSTAG,SONNTAG,INAKTIV,DATEN,URLAUB\n"
              "('J\xC3\xBCrgen', 'M\xC3\xBCller', '', True, False, "
              "'Urlaub|20240102|20240105\\r\\nKrank|20240301|20240301', 9)\n"
              "('Anna', 'Schmidt', '', False, False, '', 3000)\n");
    // pgdbf reads the memos from the file named with -m, using cp1252 as given with -s. Its output
    // is searched for each row as tab-separated values, with logicals shown as t and f.
    const std::string pg =
        run("pgdbf -m '" + path("Plan.fpt") + "' -s cp1252 '" + path("Plan.dbf") + "' 2>&1");
    EXPECT_NE(pg.find("J\xC3\xBCrgen\tM\xC3\xBCller\t\t\t\tt\tf\tf\tf\tt\tf\tf\tf\t"
                      "Urlaub|20240102|20240105\\r\\nKrank|20240301|20240301\t2024|30\\r\\n\n"),
              std::string::npos)
        << pg;
    EXPECT_NE(pg.find("Anna\tSchmidt\t"), std::string::npos) << pg;
}

TEST_F(Structure, NamesThatAreNoPlainFileNamesAreRefused) {
    std::filesystem::create_directory(dir_ / "plans");
    // Names that hold a path, are a dot name, contain a line break or are empty must throw and
    // create nothing, whether inside plans or outside it.
    for (const std::string name : {"../x", "/x", "a/b", ".", "..", "Zeile\numbruch", ""}) {
        SCOPED_TRACE(name);
        EXPECT_THROW(MODIFYSTRUCTURES(name, path("plans"), false, kPlanLayout), std::runtime_error);
    }
    EXPECT_TRUE(std::filesystem::is_empty(dir_ / "plans"));
    EXPECT_FALSE(exists("x.dbf"));
    EXPECT_FALSE(std::filesystem::exists("/x.dbf"));
    // A name with a byte above 0x7F is still a plain file name and is accepted.
    EXPECT_TRUE(
        MODIFYSTRUCTURES("\xDC"
                         "bersicht",
                         path("plans"), false, kPlanLayout));
}

// Killed at each rename (backup copies, the new files into the work folder, the swap), the
// plan reads right at once through dbfread; a reader without write permission reads it right
// or finds it busy; the next call finishes and leaves nothing behind.
TEST_F(Structure, RebuildKilledAtEachRenameServesNoMismatchedPairAndLeavesNothingBehind) {
    std::vector<Row> rows;
    std::vector<std::string> names;
    // Every row with i % 7 == 3 (3, 10, …, 59) is deleted: 9 of the 60, which leaves the 51
    // checked below. Each memo holds its row's number and i letters, so a memo paired with the
    // wrong record is seen.
    for (int i = 0; i < 60; ++i) {
        names.push_back("Name" + std::to_string(i));
        rows.push_back(
            {{{"VORNAME", names.back()}, {"DATEN", "Memo " + std::to_string(i) + std::string(i, 'd')}},
             i % 7 == 3});
    }
    auto expectedDaten = [&](const std::string& vorname) {
        const int i = std::stoi(vorname.substr(4));
        return "Memo " + std::to_string(i) + std::string(static_cast<std::size_t>(i), 'd');
    };
    // 0: memos of every record its own; 1: a memo of another record; 2: busy; 3: other failure
    auto verdict = [&] {
        Table t;
        const Result r = t.open(path("Plan.dbf"));
        if (r.status() == Status::Busy)
            return 2;
        if (!r)
            return 3;
        for (Result s = t.first(); s && !t.eof(); s = t.next())
            if (t.getString("DATEN") != expectedDaten(TRM(t.getString("VORNAME"))))
                return 1;
        return t.damaged() ? 3 : 0;
    };
    for (const bool keep : {false, true}) {
        bool killed = true;
        // The rename counter rises until a run is no longer killed, so each rename is tried once
        // for each value of keep.
        for (int rename = 1; killed; ++rename) {
            SCOPED_TRACE("keep " + std::to_string(keep) + ", rename " + std::to_string(rename));
            writeTable(path("Plan.dbf"), oldPlanLayout(), rows);
            killed = planorix::testing::killedAtStep(
                "rename", rename, [&] { MODIFYSTRUCTURES("Plan", dir_.string(), keep, kPlanLayout); });
            // Either layout ends in DATEN, URLAUB.
            std::istringstream lines(planorix::testing::readWithDbfread(path("Plan.dbf")));
            std::size_t seen = 0;
            for (std::string line; std::getline(lines, line); ++seen) {
                const std::string vorname = line.substr(0, line.find('|'));
                // daten is everything up to the last '|'. Both layouts end in DATEN, URLAUB, and
                // URLAUB is empty, so this text must end with the row's own memo.
                const std::string daten = line.substr(0, line.rfind('|'));
                ASSERT_TRUE(vorname.starts_with("Name")) << line;
                EXPECT_TRUE(daten.ends_with("|" + expectedDaten(vorname))) << line;
            }
            EXPECT_EQ(seen, 51u);
            // A reader without write permission may find the table busy, but never a mixed-up memo
            // or a damaged table.
            const int reader = planorix::testing::asReaderWithoutWritePermission(dir_, verdict);
            EXPECT_TRUE(reader == 0 || reader == 2) << reader;

            MODIFYSTRUCTURES("Plan", dir_.string(), keep, kPlanLayout);
            EXPECT_EQ(fieldsOf("Plan.dbf"), kPlanLayout);
            EXPECT_EQ(verdict(), 0);
            for (const auto& entry : std::filesystem::directory_iterator(dir_)) {
                const std::string file = entry.path().filename().string();
                // After the next call only the table pair remains, plus the backup pair when keep
                // is set.
                const bool expected = file == "Plan.dbf" || file == "Plan.fpt" ||
                                      (keep && (file == "Plan_bak.dbf" || file == "Plan_bak.fpt"));
                EXPECT_TRUE(expected) << file;
            }
            // The backups are removed so the next round starts without them.
            std::filesystem::remove(path("Plan_bak.dbf"));
            std::filesystem::remove(path("Plan_bak.fpt"));
        }
    }
}

// Nothing is written under a fixed name beside a table: a link planted under such a name
// leaves the file it points to alone.
TEST_F(Structure, LinksPlantedUnderTemporaryNamesAreNotFollowed) {
    writeTable(path("Plan.dbf"), oldPlanLayout(), planRows());
    writeBytes(path("victim"), "keep me");
    std::filesystem::create_directory(dir_ / "elsewhere");
    writeBytes(path("elsewhere/tmp.dbf.new"), "keep me");
    // Links under names a rebuild could use, all pointing at victim. A directory link below leads
    // to elsewhere, which holds a file named like a new table.
    for (const char* name : {"Eintraege.dbf.new", "Eintraege.fpt.new", "Plan.dbf.new", "Plan.fpt.new"})
        std::filesystem::create_symlink(path("victim"), path(name));
    for (const char* name : {".Plan.swap", ".Plan.swap.dbf", ".Plan.swap.fpt"})
        std::filesystem::create_symlink(path("victim"), path(name));
    std::filesystem::create_directory_symlink(path("elsewhere"), path(".Plan.copy-planted"));
    EXPECT_TRUE(MODIFYSTRUCTURES("Eintraege", dir_.string(), true, kEntryTypeLayout));
    EXPECT_TRUE(MODIFYSTRUCTURES("Plan", dir_.string(), false, kPlanLayout));
    // Both rebuilds succeed, yet victim and the file in elsewhere keep their bytes, and
    // Eintraege.dbf is a regular file, not a link.
    EXPECT_EQ(readBytes(path("victim")), "keep me");
    EXPECT_EQ(readBytes(path("elsewhere/tmp.dbf.new")), "keep me");
    EXPECT_EQ(fieldsOf("Eintraege.dbf"), kEntryTypeLayout);
    EXPECT_EQ(readAll(path("Plan.dbf"), {"VORNAME"}), (std::vector<std::string>{"J\xFCrgen|", "Anna|"}));
    EXPECT_FALSE(std::filesystem::is_symlink(path("Eintraege.dbf")));
}

// Two first starts at once: both go on, and one table is left, whole.
TEST_F(Structure, TwoInstancesCreatingATableAtOnceBothSucceed) {
    for (int round = 0; round < 40; ++round) {
        SCOPED_TRACE(round);
        std::filesystem::remove(path("Eintraege.dbf"));
        std::filesystem::remove(path("Eintraege.fpt"));
        int go[2];
        // Both children block reading the same pipe. The two bytes written below let each of them
        // read one, so they start at nearly the same moment.
        ASSERT_EQ(::pipe(go), 0);
        pid_t children[2];
        for (pid_t& child : children) {
            child = ::fork();
            if (child == 0) {
                char c;
                (void)!::read(go[0], &c, 1);
                try {
                    // A throw ends the child with status 1, which fails the check below.
                    MODIFYSTRUCTURES("Eintraege", dir_.string(), true, kEntryTypeLayout);
                } catch (...) {
                    ::_exit(1);
                }
                ::_exit(0);
            }
        }
        (void)!::write(go[1], "xx", 2);
        for (pid_t child : children) {
            int status = 0;
            ::waitpid(child, &status, 0);
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        }
        ::close(go[0]);
        ::close(go[1]);
        EXPECT_EQ(fieldsOf("Eintraege.dbf"), kEntryTypeLayout);
        for (const auto& entry : std::filesystem::directory_iterator(dir_))
            EXPECT_FALSE(entry.path().filename().string().starts_with(".")) << entry.path();
    }
}

// A user who may only read the folder: fields are compared through a shared open, so equal
// tables pass; a table that needs a rebuild or is missing is refused with the reason and left
// as it is, and the upgrade goes on with the others.
TEST_F(Structure, ReaderWithoutWritePermissionComparesAndIsToldWhatCannotBeWritten) {
    std::filesystem::create_directory(dir_ / "m1");
    writeTable(path("Dateivorlage.dbf"), kPlanLayout, {});
    writeTable(path("m1/Eintraege.dbf"), kEntryTypeLayout, {{{{"TEXT", std::string("Urlaub")}}}});
    writeTable(path("m1/Abteilungen.dbf"), kDepartmentLayout, {});
    writeTable(path("m1/Betriebsurlaub.dbf"), kCompanyHolidayLayout, {});
    // 1 means a rebuild was reported, 2 means UPDATEDATABASES refused something, and 3 means a
    // throw. Equal tables are expected to give 0.
    const int equal = planorix::testing::asReaderWithoutWritePermission(dir_, [&] {
        try {
            return MODIFYSTRUCTURES("Eintraege", path("m1"), true, kEntryTypeLayout) ? 1
                   : UPDATEDATABASES(path("m1"), dir_.string()).empty()              ? 0
                                                                                     : 2;
        } catch (...) {
            return 3;
        }
    });
    EXPECT_EQ(equal, 0);

    const FieldList narrow = withField(kDepartmentLayout, "TEXT", {"TEXT", 'C', 40, 0});
    writeTable(path("m1/Abteilungen.dbf"), narrow, {{{{"TEXT", std::string("Lager")}}}});
    std::filesystem::remove(path("m1/Betriebsurlaub.dbf"));
    // The rebuild must throw NoWriteAccess naming the file and a reason. UPDATEDATABASES must then
    // go on and name Abteilungen.dbf in its refused text.
    const int differing = planorix::testing::asReaderWithoutWritePermission(dir_, [&] {
        try {
            MODIFYSTRUCTURES("Abteilungen", path("m1"), true, kDepartmentLayout);
            return 1;
        } catch (const NoWriteAccess& e) {
            if (std::string(e.what()).find("Abteilungen.dbf\" kann nicht beschrieben werden: ") ==
                std::string::npos)
                return 2;
        }
        const std::string refused = UPDATEDATABASES(path("m1"), dir_.string());
        return refused.find("Abteilungen.dbf") != std::string::npos ? 0 : 4;
    });
    EXPECT_EQ(differing, 0);
    EXPECT_EQ(fieldsOf("m1/Abteilungen.dbf"), narrow);
    // The missing table is not created by the reader.
    EXPECT_FALSE(exists("m1/Betriebsurlaub.dbf"));
    // Checked through all subfolders: no dot-named file is left.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(dir_))
        EXPECT_FALSE(entry.path().filename().string().starts_with(".")) << entry.path();
}
