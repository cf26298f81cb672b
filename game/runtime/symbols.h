// The release's EE addresses: every game variable and boot-executable table is a row of
// game/addresses.txt, generated into its folder's addresses.h (included here for the host and older
// code); what is left here is what is not a variable of the game.
#pragma once

#include <cstdint>

#include "game/draw/addresses.h"
#include "game/menus/addresses.h"
#include "game/modes/addresses.h"
#include "game/story/addresses.h"
#include "game/system/addresses.h"

#if BRC_RELEASE_VALUE == 1
inline constexpr bool BRC_KR = true;
#else
inline constexpr bool BRC_KR = false;
#endif

constexpr uint32_t sym(uint32_t kr, uint32_t jp) { return BRC_KR ? kr : jp; }

// The Core's own area and stack.
inline constexpr uint32_t brc_core_initial_sp = sym(0x70130A10, 0x701306F0);

// The game's C library: the break never passes this address.
inline constexpr uint32_t brc_heap_limit = 0x1FE0000;
