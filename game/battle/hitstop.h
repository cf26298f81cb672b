// Hit stop, the forced stop of one side's works, the players' hit display and the defence factor.
#pragma once

#include <span>

#include "game/records/battle.h"
#include "game/runtime/functions.h"

// The per-field count-down of every live work's hit stop, after the forced stop is applied.
void HitStopTimeExeRoot(Core& c);

// The display time a hit starts, and the last idno a forced stop holds (the fighters' and objects'
// kinds; stage creatures and the display's works above it run on).
inline constexpr uint8_t HIT_DISPLAY_FIELDS = 120;
inline constexpr uint16_t FORCE_STOP_LAST_IDNO = 96;

// A row of the guts table: the damage scale in 256ths by health class (0 full .. 7 nearly out).
struct GutsRow : brc_record<GutsRow> {
  static constexpr field_array<uint8_t, 8> by_class{0};
  static constexpr uint32_t bytes = 8;
};
BRC_RECORD(GutsRow, by_class);

void ForceStopTimeExe(Core& c, uint32_t work);  // a forced stop of the work's side holds it
void HitStopTimeExe(Core& c, uint32_t work);     // one step of the work's hit stop
int32_t IsHitStop(Core& c, uint32_t work);
// A hit on the player counted into its combo (`attr`: the attacker's AttackAttr copy), scored, and
// the hit display requested.
void HitDispRequest(Core& c, uint32_t work, uint32_t attr);
// The player's per-field display: the combo display's time and scale, the lagging health and the
// following tension.
void HitDisp(Core& c, uint32_t work);
// The damage formula's defence factor for the player (256: neutral).
int32_t GetDefDamage(Core& c, uint32_t work);
// Sets the screen-scale mode (-1: toggles it) and the cell drawing's palette word with it.
void Change_ScreenScale(Core& c, int32_t mode);
// x less `width` for every byte of the text before its 0: where a right-aligned text starts.
int32_t SetRightPos(Core& c, uint32_t text, int32_t x, int32_t width);

extern const std::span<const core_fn_def> brc_fns_hitstop;
