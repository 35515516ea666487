// The main of the GoogleTest executables that open tables.
#include <gtest/gtest.h>

#include "support/testengine.h"

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    planorix::testing::setUpTestEngine();
    return RUN_ALL_TESTS();
}
