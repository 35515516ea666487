// Linked into every QtTest executable: the engine is set up when the test's application
// object is made, before the first test function runs.
#include <QCoreApplication>

#include "support/testengine.h"

namespace {

void setUpEngineForTests() { planorix::testing::setUpTestEngine(); }

}  // namespace

Q_COREAPP_STARTUP_FUNCTION(setUpEngineForTests)
