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
  static const std::vector<core_fn_def> all = [] {
    std::vector<core_fn_def> v;
    for (auto list : {brc_fns_zt_checks, brc_fns_zt_acts, brc_fns_zt_shadow, brc_fns_zt_objects}) v.insert(v.end(), list.begin(), list.end());
    return v;
  }();
  return all;
}

// The acts of ZT's ActionTable the tests reach, by act number (act 0 holds an entry pose, so a ZT
// left alone stays put).
inline const char_kit::char_fight::act_list& acts() {
  static const char_kit::char_fight::act_list list = {
      {0, "ZTAct_EntryA_1"},     {80, "ZTAct_LongHair1"},  {81, "ZTAct_LongHair2"},    {82, "ZTAct_LongHair3"},
      {83, "ZTAct_LongHair4"},   {84, "ZTAct_Throw"},      {85, "ZTAct_HW1_ED"},       {86, "ZTAct_HW1_EDBack"},
      {87, "ZTAct_HW2_DR"},      {88, "ZTAct_HW3Fall"},    {89, "ZTAct_HW3Back"},      {90, "ZTAct_WinA"},
      {91, "ZTAct_WinB"},        {92, "ZTAct_OVERKILLMODE"}, {93, "ZTAct_ITIGEKI_L2"}, {94, "ZTAct_ITIGEKI_L3"},
      {95, "ZTAct_ITIGEKI"},     {96, "ZTAct_ITIGEKI_Face"}, {97, "ZTAct_Fly"},        {98, "ZTAct_HW4"},
      {99, "ZTAct_EntryA_1"},    {100, "ZTAct_EntryA_2"},  {101, "ZTAct_HW6_1"},       {102, "ZTAct_HW6_2"},
      {103, "ZTAct_HW6_3"},      {104, "ZTAct_HW6_F"},     {105, "ZTAct_HW6_B"},       {106, "ZTAct_SHW"},
      {113, "ZTAct_HW2_DR2"},    {123, "ZTAct_ThrowEX"},   {124, "ZTAct_ThrowEXMiss"}, {125, "ZTAct_ThrowEXBack"},
      {127, "ZTAct_EntryC_1"},   {128, "ZTAct_EntryC_2"},  {135, "ZTAct_DA1"},         {148, "ZTAct_EntryC_3"},
      {157, "ZTAct_SHW3_ED"},    {161, "ZTAct_SKY_DR"},    {162, "ZTAct_SKY_DR2"},     {163, "ZTAct_SKY_DRLand"},
  };
  return list;
}

struct zt_fight : char_kit::char_fight {
  explicit zt_fight(uint8_t kind = 0, int32_t boss = 0, char_kit::side_setup setup = {}) : char_fight(CHR_ZT, 2) {
    as_character(0, CHR_ZT, kind, boss, {"ZT", functions(), kItigekiRecord, t.place(brc_sym_ZTActionTable)}, setup);
    acts(0, zt_kit::acts());
    pad_motions(0, {});
  }
  // The command table of a motion test by its short name ("Hadou", "SitaSita", ...).
  uint32_t motion(std::string_view name) const {
    if (name == "Hadou") return core_addr(c, brc_sym_CmdTb_Hadou);
    if (name == "Hadoux2") return core_addr(c, brc_sym_CmdTb_Hadoux2);
    if (name == "SitaSita") return core_addr(c, brc_sym_CmdTb_SitaSita);
    if (name == "FireWheel") return core_addr(c, brc_sym_CmdTb_FireWheel);
    if (name == "Tatsumaki") return core_addr(c, brc_sym_CmdTb_Tatsumaki);
    if (name == "Syoryu") return core_addr(c, brc_sym_CmdTb_Syoryu);
    throw std::runtime_error("zt_kit: no motion " + std::string(name));
  }
};

}  // namespace zt_kit
