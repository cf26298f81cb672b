// The gallery: its working record GalleryInfo, made once from the game heap; its address is the word
// at gl_info. Fields are added by the first module that needs them.
#pragma once

#include "game/runtime/record.h"

struct GalleryInfo : brc_record<GalleryInfo> {
  static constexpr field<int32_t> side{0};                  // the gallery player's side
  static constexpr field<int32_t> won{0x404};               // 1 once the challenge's fight is won
  static constexpr field<int32_t> pict{1036};                // the picture the viewer shows
  static constexpr field_array<int32_t, 2> kind{0x418};     // the sides' character kinds, negative none
  static constexpr field_array<uint16_t, 2> health{0x428};  // each side's health at a round's start
  static constexpr field_array<int32_t, 2> guard_floor{0x44C};  // each side's guard gauge never rests below
  static constexpr field<int32_t> cpu_level{0x484};          // the computer's level, clamped to 0..32
  static constexpr field<int32_t> time_limit{0x488};         // the challenge's round time, in seconds
  static constexpr field<int32_t> opponent{0x49C};          // -1 none; else its side plays the boss
  static constexpr uint32_t bytes = 1188;
};
BRC_RECORD(GalleryInfo, side, won, pict, kind, health, guard_floor, cpu_level, time_limit, opponent);

void gallery_status_chk(Core& c);  // the gallery fight's per-field check (not built yet)
// The gallery's retry screen inside the fight, by step: the next step, 0 when done (not built yet).
int32_t GalleryRetry_Execute(Core& c, int32_t step);
