#include "plan/viewstate.h"

#include <gtest/gtest.h>

#include "support/tempdir.h"

namespace planorix {
namespace {

class View : public ::testing::Test {
protected:
    std::string file(const char* name) const { return dir.path().string() + "/" + name; }
    TempDir dir;
};

TEST_F(View, WithoutItsIniTheViewStartsSortedByNameWithTheLegend) {
    ViewState view;
    view.sortByName = false;
    view.showLegend = false;
    readPlanView(TIni(file("none.ini")), view);
    readUserView(TIni(file("none.ini")), false, view);
    EXPECT_EQ(view, ViewState{});
    readUserView(TIni(file("none.ini")), true, view);  // read-only mode starts with it
    EXPECT_TRUE(view.onlyWithEntries);
}

// Each part goes to its own file under the keys other instances read, and comes back whole.
TEST_F(View, EachPartIsStoredInItsOwnIniAndReadBack) {
    ViewState view;
    view.sortByName = false;
    view.sortByDepartment = true;
    view.onlyWithEntries = true;
    view.showInactive = true;
    view.showLegend = false;
    view.switchColName2 = true;
    const TIni plan(file("plan.ini")), user(file("user.ini"));
    IniBatch planKeys, userKeys;
    addPlanView(planKeys, view);
    addUserView(userKeys, view);
    ASSERT_TRUE(plan.SetEntries(planKeys));
    ASSERT_TRUE(user.SetEntries(userKeys));
    const std::pair<const char*, const char*> planStored[] = {
        {"Sortierung1", "0"}, {"Sortierung2", "1"}, {"SwitchColName1", "0"}, {"SwitchColName2", "1"}};
    for (const auto& [key, value] : planStored)
        EXPECT_EQ(plan.GetEntry("Allgemein", key, "?"), value) << key;
    EXPECT_EQ(user.GetEntry("Allgemein", "NurWennEintrag", "?"), "1");
    EXPECT_EQ(user.GetEntry("Allgemein", "ShowLegende", "?"), "0");
    EXPECT_EQ(plan.GetEntry("Allgemein", "ShowLegende", "?"), "?");  // nothing of the user's

    ViewState back;
    readPlanView(plan, back);
    readUserView(user, true, back);
    back.showInactive = true;  // kept by neither file: each run starts without it
    EXPECT_EQ(back, view);
    ViewState editing;
    readUserView(user, false, editing);
    EXPECT_FALSE(editing.onlyWithEntries);  // outside read-only mode each run starts without it
}

}  // namespace
}  // namespace planorix
