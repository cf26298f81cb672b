// The perfect-guard shells and the recovery ring: draw routines the guard and recovery effects install
// in their drawfunc, each drawing the work in place of its sprite. The spinning shell joins twelve
// turned circles through the shared vertex list; its disappearing ring and the recovery ring are
// circle bands; the flat shell is one strip.
#pragma once

#include <cstdint>
#include <span>

#include "game/runtime/core.h"
#include "game/runtime/functions.h"
#include "game/runtime/module.h"
#include "game/runtime/record.h"

// The shell's size and its height above the owner's feet, standing and crouching, in pixels by the
// owner's idno (boot data; the airborne height is the owner's centre height, CenterHeights). Nothing
// bounds the index.
struct ShellSizes : brc_record<ShellSizes> {
  static constexpr field_table<uint8_t> size{0};
};
struct ShellHeights : brc_record<ShellHeights> {
  static constexpr field_table<uint8_t> height{0};
};

// The shell's colours round its circles (0x00RRGGBB).
inline constexpr uint32_t SHELL_COLOURS = 16;
struct ShellColours : brc_record<ShellColours> {
  static constexpr field_array<uint32_t, SHELL_COLOURS> colour{0};
  static constexpr uint32_t bytes = 4 * SHELL_COLOURS;
};
BRC_RECORD(ShellColours, colour);

// Each takes the effect's work: its actwork the flash timer (1 or more: drawn white), acttime the
// field t, attackflags the flat shell's animation counter, actvalue2 the size in pixels, priority the
// depth. All of them draw nothing while the shared vertex list is missing (PolyEffVertex 0).
void PerfectGuardEffectDraw(Core& c, uint32_t work);            // twelve rings turning with t, additive
void PerfectGuardDisaappearEffectDraw(Core& c, uint32_t work);  // a green band spreading and fading
void UkemiEffectDraw(Core& c, uint32_t work);                   // the air recovery's white ring
void PerfectGuardEffectDraw2(Core& c, uint32_t work);           // the flat shell

extern const std::span<const core_fn_def> brc_fns_guard_shells;
extern const std::span<const core_data> brc_data_guard_shells;
