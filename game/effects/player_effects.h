// The player effects' acts: effect records whose act installs a drawer of its own and limits the
// record's life (the recovery ring, the ripple, the clash lightning and its centre, the perfect-guard
// shell and its disappearing ring), the slash sparks and the slash banner with its drawer; the negative
// mark a work spawns; and the after-image step of the opening's running figure.
#pragma once

#include <cstdint>
#include <span>

#include "game/runtime/core.h"
#include "game/runtime/functions.h"

// The kinds these acts make.
inline constexpr int32_t EFFECT_GUARD_SHELL_GONE = 116;  // the perfect-guard shell's disappearing ring
inline constexpr int32_t EFFECT_NEGATIVE = 74;

// The acts (the kinds' act tables reach them), each run once a field by the effect pass.
void PLYEFF01Act(Core& c, uint32_t work);     // the recovery ring: 20 fields
void PLYEFFHamonAct(Core& c, uint32_t work);  // the ripple: 20 fields
void PLYLIGHTNING(Core& c, uint32_t work);    // the clash lightning: 16 fields
void PLYLIGHTNING_C(Core& c, uint32_t work);  // its centre: 16 fields
void PerfectGuard(Core& c, uint32_t work);    // the shell over its owner while the owner guards perfectly
void PerfectGuard2(Core& c, uint32_t work);   // the ring the shell leaves: 16 fields
// A spark flying from its place at k x 200 hundredths of a pixel a field in direction a, both from
// its `actwork` (low byte a / 256 of a turn, bits 8-11 k - 2): 20 fields.
void SlashSpark(Core& c, uint32_t work);
// The slash banner: two images sliding together at the screen's centre over 8 fields, then standing
// there until field 69 or the end of its animation.
void Slash_Act1(Core& c, uint32_t work);
// The banner's drawer: the work's sprite, and while the two images still slide, the second image at
// `actvalue2` in place of x.
void SlashDraw(Core& c, uint32_t work);

// Spawns the negative mark (effect 74, act 6, linked to the work's first point) and clears the work's
// hit mark in `attackflags`; the new record or 0 when the pool is full.
uint32_t MakeNega(Core& c, uint32_t work);

// One step of the running figure's after-images in the opening: sprite record 5 + index takes record
// 4's place, size, alpha and flags, and its depth plus the index; the index counts 0, 1, 2, 0 ...
// The opening's scene calls it on its odd frames.
void XEffectExe(Core& c);

extern const std::span<const core_fn_def> brc_fns_player_effects;
