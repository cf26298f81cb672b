// JS's full-screen strip effect, driven every fight field by its state word (not built yet).
#pragma once

#include <cstdint>

#include "game/runtime/core.h"

void JSTokorotenExecute(Core& c, int32_t state);
