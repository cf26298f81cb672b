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
  static const std::vector<core_fn_def> all = [] {
    std::vector<core_fn_def> v;
    for (auto list : {brc_fns_ky_checks, brc_fns_ky_acts, brc_fns_ky_objects}) v.insert(v.end(), list.begin(), list.end());
    return v;
  }();
  return all;
}

// The acts of KY's ActionTable the tests reach, by act number (act 0 holds an entry pose, so a KY
// left alone stays put).
inline const char_kit::char_fight::act_list& acts() {
  static const char_kit::char_fight::act_list list = {
      {0x00, "KYAct_EntryA_1"},       {0x01, "KYAct_EntryB_1"},      {0x55, "KYAct_HW2_SKYSE"},
      {0x5E, "KYAct_HW2_SKYSE_HS"},   {0x63, "KYAct_HW3_VS_Jump"},   {0x64, "KYAct_HW3_VS_Drop"},
      {0x65, "KYAct_HW3_VS_Land"},    {0x88, "KYAct_HW3_HVS_Jump"},  {0x8A, "KYAct_HW3_SVS_Jump"},
      {0x8E, "KYAct_StiffLand"},      {0x8F, "KYAct_DA1"},           {0xB0, "KYAct_HW3_Add"},
      {0xB4, "KYAct_HW4_SDX_S"},      {0xB5, "KYAct_HW4_SDX_S_Hit"}, {0xB6, "KYAct_HW4_SDX_S_Jump"},
  };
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
