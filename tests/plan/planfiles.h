#pragma once

#include <gtest/gtest.h>

#include "settings/appdata.h"
#include "plan/daytests.h"
#include "support/tempdir.h"
#include "dbf/dataset.h"

namespace planorix::testing {

// A folder with a plan and the master tables a row build reads, each with its data set.
class PlanFiles : public ::testing::Test {
protected:
    TempDir dir;
    RecordingAlertSink alerts;
    DataSet plan{alerts};
    DataSet types{alerts};
    DataSet feiertage{alerts};
    HolidayCalendar holidays{feiertage, AppData::aBundeslaender};
};

}  // namespace planorix::testing
