#include "store/enginesetup.h"

#include "store/dbins.h"

namespace planorix {

void setUpEngine(const EngineWaits& waits) {
    setEngineWaits(waits);
    Table::setWritableOpenHook(&repairInterruptedInsert);
}

}  // namespace planorix
