// CH's side of the characters' kit: CH's function lists as one character (its instant-kill record
// scripted through the battle kit's test checks 2 and 3), its ActionTable row bound and filled by
// name, its module data written, and a fight whose side 0 is CH (a human side whose motions come from
// the kit's command tables) against KY, standing in a pose that never ends by itself.
#pragma once

#include <vector>

#include "game/chars/ch.h"
#include "game/chars/char_kit.h"
#include "game/chars/rows/ch.h"

namespace ch_kit {

inline constexpr uint32_t kPunch = 0x1, kKick = 0x2, kSlash = 0x4, kHighSlash = 0x8, kTaunt = 0x10;
inline constexpr int32_t kItigekiRecord = 3;

inline std::span<const core_fn_def> functions() {
  static const std::vector<core_fn_def> all = [] {
    std::vector<core_fn_def> v;
    for (auto list : {brc_fns_ch_checks, brc_fns_ch_acts, brc_fns_ch_supers, brc_fns_ch_objects}) v.insert(v.end(), list.begin(), list.end());
    return v;
  }();
  return all;
}

// The acts of CH's ActionTable the tests reach, by act number (act 0 holds an entry pose, so a CH
// left alone stays put).
inline const char_kit::char_fight::act_list& acts() {
  static const char_kit::char_fight::act_list list = {
      {0x00, "CHAct_EntryA_1"},        {0x47, "CHAct_FK_First"},         {0x50, "CHAct_LongHair1"},
      {0x51, "CHAct_LongHair2"},       {0x52, "CHAct_LongHair3"},        {0x53, "CHAct_LongHair4"},
      {0x54, "CHAct_HW2_BB"},          {0x55, "CHAct_HW2_BBSky"},        {0x56, "CHAct_HW2_BBDrop"},
      {0x57, "CHAct_HW2_BBLand"},      {0x68, "CHAct_HW3_CB"},           {0x69, "CHAct_HW3_CBBack"},
      {0x6A, "CHAct_HW2_SBB"},         {0x6B, "CHAct_HW2_SBBSky"},       {0x6C, "CHAct_HW2_SBBDrop"},
      {0x6D, "CHAct_HW2_SBBLand"},     {0x70, "CHAct_Sakugan"},          {0x71, "CHAct_HW1_AB"},
      {0x72, "CHAct_HW1_ABBack"},      {0x73, "CHAct_HW5_TS"},           {0x74, "CHAct_HW5_TSAppear"},
      {0x75, "CHAct_HW6_TL"},          {0x76, "CHAct_HW6_TLAppear"},     {0x77, "CHAct_HW7_Meisai"},
      {0x78, "CHAct_Throw"},           {0x85, "CHAct_HW1_SAB"},          {0x86, "CHAct_HW1_SABBack"},
      {0x8E, "CHAct_HW4_KONOHA"},      {0x8F, "CHAct_HW4_KONOHAJump"},   {0x90, "CHAct_HW4_KONOHALand"},
      {0x91, "CHAct_HW4_KONOHAThrow"}, {0x92, "CHAct_HW4_KONOHAThrowBack"}, {0xA2, "CHAct_DA1"},
      {0xAF, "CHAct_StiffLand"},       {0xB1, "CHAct_HW8_Sanren_1"},     {0xB2, "CHAct_HW8_Sanren_2"},
      {0xB3, "CHAct_HW8_Sanren_3"},    {0xC8, "CHAct_HW2X_BB"},          {0xC9, "CHAct_HW2X_BB2"},
      {0xCA, "CHAct_HW2X_BBSky"},      {0xCB, "CHAct_HW3X_CB"},          {0xCC, "CHAct_HW3X_CB2"},
      {0xCD, "CHAct_HW2X_SBB"},        {0xCE, "CHAct_HW2X_SBB2"},        {0xCF, "CHAct_HW2X_SBBSky"},
      {0xD0, "CHAct_HW1X_AB"},         {0xD1, "CHAct_HW1X_AB2"},         {0xD2, "CHAct_HW1X_SAB"},
      {0xD3, "CHAct_HW1X_SAB2"},
  };
  return list;
}

struct ch_fight : char_kit::char_fight {
  explicit ch_fight(uint8_t kind = 0, char_kit::side_setup setup = {}) : char_fight(CHR_CH, CHR_KY) {
    as_character(0, CHR_CH, kind, 0, {"CH", functions(), kItigekiRecord, t.place(brc_sym_CHActionTable)}, setup);
    for (const std::span<const core_data> list : {brc_data_ch_checks, brc_data_ch_objects}) brc_test::write_data(c, list);
    acts(0, ch_kit::acts());
    pad_motions(0, {});
  }
};

}  // namespace ch_kit
