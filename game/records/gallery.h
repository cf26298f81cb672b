// The gallery's working record, GalleryInfo, made once from the game heap; its address is the word
// at gl_info. The gallery screens write it; a challenge's fight, its drawing and its rules read it.
// Fields are added by the first module that needs them.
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

inline constexpr uint32_t GALLERY_PICTURES = 98;  // numbered 0-97; the flag arrays have room for 128

// GalleryInfo::rules bits.
inline constexpr uint32_t GALLERY_RULE_COMBO = 0x2;             // a combo of goal_count hits wins
inline constexpr uint32_t GALLERY_RULE_TIME_OVER_LOSES = 0x8;  // the gallery player loses at time over
inline constexpr uint32_t GALLERY_RULE_TIME_OVER_WINS = 0x10;   // the gallery player wins at time over

struct GalleryInfo : brc_record<GalleryInfo> {
  static constexpr field<int32_t> side{0};                  // the gallery player's side
  // Copies of the system save's flags, taken when the gallery screen starts (the unlock count reads these).
  static constexpr field_array<int32_t, 128> gcheck{4};
  static constexpr field_array<int32_t, 128> gstart{516};
  static constexpr field<int32_t> won{0x404};               // 1 once the challenge's fight is won
  static constexpr field<int32_t> reset{1032};              // the in-fight restart's state, 0 idle
  static constexpr field<int32_t> pict{1036};                // the picture the viewer shows
  static constexpr field_array<int32_t, 2> chara{1040};     // the sides' character ids
  static constexpr field_array<int32_t, 2> kind{0x418};     // the sides' character kinds, negative none
  static constexpr field_array<int32_t, 2> cannot_die{1056};  // per side: health never drops below 1
  static constexpr field_array<uint16_t, 2> health{0x428};  // each side's health at a round's start
  static constexpr field_array<int32_t, 2> regen{1068};     // per side: health refills slowly
  static constexpr field_array<int32_t, 2> poison{1076};    // per side: kept poisoned
  // Per side: above 0 the starting tension is held (10,000 from a challenge), -1 the instant-kill
  // state 2 is kept, 0 normal.
  static constexpr field_array<int32_t, 2> tension_mode{1084};
  static constexpr field_array<int32_t, 2> tension{1092};   // per side: the starting tension, 0-10,000
  static constexpr field_array<int32_t, 2> guard_floor{0x44C};  // each side's guard gauge never rests below
  // The damage switches: the first while the gallery player is side 1, the second while it is side 0.
  static constexpr field_array<GallerySwitches, 2> switches{1108};
  // Per side two words: the side's special moves sealed, then its jumps sealed (side * 2 + which).
  static constexpr field_array<int32_t, 4> seal{1140};
  static constexpr field<int32_t> cpu_level{0x484};          // the computer's level, clamped to 0..32
  static constexpr field<int32_t> time_limit{0x488};         // the challenge's round time, in seconds
  static constexpr field<int32_t> no_faint{1164};            // nonzero: hits add no faint points
  // The same word read by the input step: nonzero, the side other than the gallery player's is a dummy.
  static constexpr view<int32_t> dummy_opponent{1164};
  static constexpr field<uint32_t> rules{1168};              // GALLERY_RULE_* bits
  static constexpr field<int32_t> goal_count{1172};          // the hits the combo goal asks for
  static constexpr field<int32_t> opponent{0x49C};          // -1 none; else its side plays the boss
  static constexpr field<int32_t> command{1184};             // the move shown as command marks, -1 none
  static constexpr uint32_t bytes = 1188;
};
BRC_RECORD(GalleryInfo, side, gcheck, gstart, won, reset, pict, chara, kind, cannot_die, health, regen, poison,
           tension_mode, tension, guard_floor, switches, seal, cpu_level, time_limit, no_faint, dummy_opponent, rules,
           goal_count, opponent, command);
