// KY's side of the characters' kit: KY's three function lists as one character, its ActionTable row
// bound and filled by name, the KYSE kinds' act table, and a fight whose side 0 is KY (a human side
// whose motions come from the kit's command tables) standing in a pose that never ends by itself.
#pragma once

#include <vector>

#include "game/chars/char_kit.h"
#include "game/chars/ky.h"
#include "game/chars/rows/ky_acts.h"

namespace ky_kit {

inline constexpr uint32_t kPunch = 0x1, kKick = 0x2, kSlash = 0x4, kHighSlash = 0x8, kTaunt = 0x10;
inline constexpr uint16_t kKindSE = 41;  // the KYSE kinds 41 and 86 share one act table
inline constexpr int32_t kItigekiRecord = 8;

inline std::span<const core_fn_def> functions() {
  static const std::vector<core_fn_def> all =
      char_kit::joined({brc_fns_ky_checks, brc_fns_ky_acts, brc_fns_ky_objects});
  return all;
}

// The acts of KY's ActionTable its module knows (ky_acts.cpp), with entry poses at acts 0 and 1, so a KY left
// alone stays put.
inline const char_kit::char_fight::act_list& acts() {
  static const char_kit::char_fight::act_list list =
      char_kit::known_acts(brc_acts_ky_acts, functions(), {{0x00, "KYAct_EntryA_1"}, {0x01, "KYAct_EntryB_1"}});
  return list;
}

struct ky_fight : char_kit::char_fight {
  explicit ky_fight(uint8_t kind = 0, int32_t boss = 0, char_kit::side_setup setup = {}) {
    as_character(0, CHR_KY, kind, boss, {"KY", functions(), kItigekiRecord, t.place(brc_sym_KYActionTable)}, setup);
    acts(0, ky_kit::acts());
    pad_motions(0, {});
  }
};

}  // namespace ky_kit
