/*
 * Applies the engine settings and hooks insert repair into writable opens.
 */
#include "store/enginesetup.h"

#include "store/dbins.h"

namespace planorix {

void setUpEngine(const EngineSettings& settings) {
    setEngineSettings(settings);
    Table::setWritableOpenHook(&repairInterruptedInsert);
}

}  // namespace planorix
