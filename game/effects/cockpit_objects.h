// The cockpit objects' single steps: one work's pending act, act function and act timer, and its x
// movement. CpObjCreate and the per-field pass CpObjExecute are declared in cockpit.h.
#pragma once

#include <cstdint>
#include <span>

#include "game/runtime/core.h"
#include "game/runtime/functions.h"

void CpObjMain(Core& c, uint32_t work);  // the pending act, the idno's act function, the act timer
void CpObjMove(Core& c, uint32_t work);  // x += x speed

extern const std::span<const core_fn_def> brc_fns_cockpit_objects;
