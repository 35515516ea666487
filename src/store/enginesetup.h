#pragma once

#include "dbf/enginewaits.h"

// The table engine as the program uses it, set up once before the first table is opened: by
// the program's start, by the tools and by the tests' main.
namespace planorix {

// Chooses the engine's settings and lets every writable open finish or drop what an insert
// killed half-way left (FT_DBINS).
void setUpEngine(const EngineSettings& settings = {});

}  // namespace planorix
