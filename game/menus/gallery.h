// The gallery: its working record GalleryInfo, made once from the game heap; its address is the word
// at gl_info. Fields are added by the first module that needs them.
#pragma once

#include "game/runtime/record.h"

// Which attack kinds of the gallery player hurt the computer side (0: that kind does nothing).
struct GallerySwitches : brc_record<GallerySwitches> {
  static constexpr field<int32_t> normal{0};     // 0: only special, instant-kill and overdrive attacks
  static constexpr field<int32_t> special{4};
  static constexpr field<int32_t> overdrive{8};
  static constexpr field<int32_t> instant_kill{12};  // 0: the instant-kill mode cannot be armed
  static constexpr uint32_t bytes = 16;
};
BRC_RECORD(GallerySwitches, normal, special, overdrive, instant_kill);

struct GalleryInfo : brc_record<GalleryInfo> {
  static constexpr field<int32_t> side{0};                  // the gallery player's side
  static constexpr field<int32_t> won{0x404};               // 1 once the challenge's fight is won
  static constexpr field<int32_t> pict{1036};                // the picture the viewer shows
  static constexpr field_array<int32_t, 2> kind{0x418};     // the sides' character kinds, negative none
  static constexpr field_array<int32_t, 2> cannot_die{1056};  // per side: health never drops below 1
  static constexpr field_array<uint16_t, 2> health{0x428};  // each side's health at a round's start
  static constexpr field_array<int32_t, 2> guard_floor{0x44C};  // each side's guard gauge never rests below
  // The damage switches: the first while the gallery player is side 1, the second while it is side 0.
  static constexpr field_array<GallerySwitches, 2> switches{1108};
  static constexpr field<int32_t> cpu_level{0x484};          // the computer's level, clamped to 0..32
  static constexpr field<int32_t> time_limit{0x488};         // the challenge's round time, in seconds
  static constexpr field<int32_t> no_faint{1164};            // nonzero: hits add no faint points
  // The same word read by the input step: nonzero, the side other than the gallery player's is a dummy.
  static constexpr view<int32_t> dummy_opponent{1164};
  static constexpr field<uint32_t> rules{1168};              // GALLERY_RULE_* bits
  static constexpr field<int32_t> opponent{0x49C};          // -1 none; else its side plays the boss
  static constexpr uint32_t bytes = 1188;
};
BRC_RECORD(GalleryInfo, side, won, pict, kind, cannot_die, health, guard_floor, switches, cpu_level, time_limit, no_faint,
           dummy_opponent, rules, opponent);

inline constexpr uint32_t GALLERY_RULE_TIME_OVER_LOSES = 0x8;  // the gallery player loses at time over
inline constexpr uint32_t GALLERY_RULE_TIME_OVER_WINS = 0x10;   // the gallery player wins at time over

void gallery_status_chk(Core& c);  // the gallery fight's per-field check (not built yet)
// The gallery's retry screen inside the fight, by step: the next step, 0 when done (not built yet).
int32_t GalleryRetry_Execute(Core& c, int32_t step);
