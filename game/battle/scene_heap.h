// A scene's start: both work arenas emptied and the fight's fixed areas made again in them (the shared
// vertex lists, the polygon effects' areas, the screen's blocks).
#pragma once

#include <span>

#include "game/runtime/functions.h"
#include "game/runtime/module.h"

void heap_clear(Core& c);  // both arenas empty, the scene's fixed areas again

extern const std::span<const core_fn_def> brc_fns_scene_heap;
