// How the players and works of a fight stand to each other.
#pragma once

#include <cstdint>

#include "game/runtime/core.h"

uint32_t GetEnemyPlayer(Core& c, uint32_t work);  // the other side's player work
