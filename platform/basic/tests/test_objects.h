// Host objects the engine's tests call: a registered class with every kind of
// member, and the extensions a host registers ("=", "Status.", "+VBIDE.",
// and a plain name).
#pragma once

#include "basic/engine.h"

namespace basictest {

// Registers "BasicTest.Gadget" and adds "=", "Status.", "+VBIDE." and "Items".
void addTestExtensions(basic::Engine& engine);

}  // namespace basictest
