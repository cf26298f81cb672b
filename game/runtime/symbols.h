// What differs between the releases and is not a variable of the game: every game variable and
// boot-executable table is a row of its set's file (game/<folder>/<set>.rows), included from the
// set's header (game/<folder>/rows/<set>.h) by the code that names it.
#pragma once

#include <cstdint>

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
