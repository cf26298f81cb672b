// ZT's side of the characters' kit: ZT's function lists as one character, its ActionTable row bound
// and filled by name, and a fight whose side 0 is ZT (a human side whose motions come from the kit's
// command tables) standing in a pose that never ends by itself.
#pragma once

#include <vector>

#include "game/chars/char_kit.h"
#include "game/chars/zt.h"
#include "game/chars/rows/zt.h"

namespace zt_kit {

inline constexpr uint32_t kPunch = 0x1, kKick = 0x2, kSlash = 0x4, kHighSlash = 0x8, kTaunt = 0x10;
inline constexpr uint32_t kForward = 0x2000, kBack = 0x8000, kUp = 0x1000, kDown = 0x4000;  // KeyState
inline constexpr int32_t kItigekiRecord = 16;

inline std::span<const core_fn_def> functions() {
  static const std::vector<core_fn_def> all =
      char_kit::joined({brc_fns_zt_checks, brc_fns_zt_acts, brc_fns_zt_shadow, brc_fns_zt_objects});
  return all;
}

// The acts of ZT's ActionTable its module knows (zt_acts.cpp), with an entry pose at act 0, so a ZT left
// alone stays put.
inline const char_kit::char_fight::act_list& acts() {
  static const char_kit::char_fight::act_list list =
      char_kit::known_acts(brc_acts_zt_acts, functions(), {{0, "ZTAct_EntryA_1"}});
  return list;
}

struct zt_fight : char_kit::char_fight {
  explicit zt_fight(uint8_t kind = 0, int32_t boss = 0, char_kit::side_setup setup = {}) : char_fight(CHR_ZT, 2) {
    as_character(0, CHR_ZT, kind, boss, {"ZT", functions(), kItigekiRecord, t.place(brc_sym_ZTActionTable)}, setup);
    acts(0, zt_kit::acts());
    pad_motions(0, {});
  }
};

}  // namespace zt_kit
