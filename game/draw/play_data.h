// The per-side play parameters a character's animation stream carries in its header.
#pragma once

#include <cstdint>

#include "game/runtime/core.h"

void set_PlayDat(Core& c, int32_t side, uint32_t stream);
