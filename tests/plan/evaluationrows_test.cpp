/*
 * Checks that ReadAuswertDaten builds evaluation rows for a period from a PlanSession. SetUp
 * writes a program folder and the plan "Team", opens the master tables, resolves the plan and
 * reads its rows once. Each test then asks for a period with a ViewState, which decides the
 * sorting, whether inactive employees appear and whether rows without entries in the period are
 * dropped.
 */
#include "plan/evaluationrows.h"

#include <gtest/gtest.h>

#include "plan/memolines.h"
#include "support/calendartables.h"
#include "support/tempdir.h"

namespace planorix {
namespace {

using testing::Employee;

// The plan "Team": Meier in "Verkauf", Berg in "Lager", Adam inactive in "Lager".
class EvaluationRows : public ::testing::Test {
protected:
    void SetUp() override {
        testing::writeProgramFolder(root(), {{"U", "Urlaub", 255, 65535, false, 8}}, {"Lager", "Verkauf"});
        Employee meier("Meier", "", "", "Verkauf");
        // Meier's only entry lies on 14–16 December 2026, inside the December period and outside
        // January 2027.
        meier.daten = GetEintraege({{"Urlaub", Date(2026, 12, 14), Date(2026, 12, 16)}});
        Employee adam("Adam", "", "", "Lager");
        adam.inaktiv = true;
        testing::writePlan(root() + "Dateien/Team.dbf", {meier, Employee("Berg", "", "", "Lager"), adam});
        session.openMasterTables(false);
        ASSERT_TRUE(session.resolve("Dateien", "Team"));
        session.readRows({Date(2026, 12, 7), 37, 102}, {}, false);
    }
    std::string root() const { return dir.path().string() + "/"; }
    static std::vector<std::string> names(const WholeRead& build) {
        std::vector<std::string> out;
        for (const GridRow& row : build.rows)
            out.push_back(row.nachname);
        return out;
    }

    TempDir dir;
    RecordingAlertSink alerts;
    PlanSession session{alerts, root()};
};

TEST_F(EvaluationRows, ThePeriodsRowsFollowTheViewsOptions) {
    const Date from(2026, 12, 1), to(2026, 12, 31);
    ViewState view;
    const WholeRead byName = ReadAuswertDaten(session, view, from, to);
    ASSERT_TRUE(byName.status);
    EXPECT_EQ(names(byName), (std::vector<std::string>{"Berg", "Meier"}));  // Adam is inactive
    EXPECT_EQ(byName.rows[0].dayColumns, 31u);  // one column per day of the period

    // Sorting by department puts both "Lager" rows, Adam and Berg, before Meier in "Verkauf".
    view.sortByName = false;
    view.sortByDepartment = true;
    view.showInactive = true;
    EXPECT_EQ(names(ReadAuswertDaten(session, view, from, to)),
              (std::vector<std::string>{"Adam", "Berg", "Meier"}));
    view.onlyWithEntries = true;
    EXPECT_EQ(names(ReadAuswertDaten(session, view, from, to)), (std::vector<std::string>{"Meier"}));
    EXPECT_TRUE(names(ReadAuswertDaten(session, view, Date(2027, 1, 1), Date(2027, 1, 31))).empty());
    EXPECT_TRUE(alerts.messages.empty());
}

TEST_F(EvaluationRows, NoneForAPeriodEndingBeforeItStartsOrWithoutAPlan) {
    EXPECT_TRUE(ReadAuswertDaten(session, {}, Date(2026, 12, 2), Date(2026, 12, 1)).rows.empty());
    session.close();
    // After close no plan is resolved: the result has no rows, yet its status still reports
    // success.
    const WholeRead none = ReadAuswertDaten(session, {}, Date(2026, 12, 1), Date(2026, 12, 31));
    EXPECT_TRUE(none.rows.empty());
    EXPECT_TRUE(none.status);
}

}  // namespace
}  // namespace planorix
