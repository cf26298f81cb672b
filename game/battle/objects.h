// The object pool's records: built so far, giving a record back to its pool.
#pragma once

#include <span>

#include "game/battle/records.h"
#include "game/runtime/functions.h"

void ObjectKill(Core& c, uint32_t work);

extern const std::span<const core_fn_def> brc_fns_objects;
