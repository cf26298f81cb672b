// ML's side of the characters' kit: ML's function lists as one character, its ActionTable row bound
// and filled by name, its object kinds' act tables (33 MLRG, 46 MLKR, 52 the sparkle and the burst
// pieces) as the tests name them, and a fight whose side 0 is ML (a human side whose motions come
// from the kit's command tables) standing in a pose that never ends by itself.
#pragma once

#include <vector>

#include "game/battle/anime.h"
#include "game/chars/char_kit.h"
#include "game/chars/ml.h"
#include "game/chars/rows/ml.h"

namespace ml_kit {

inline constexpr uint32_t kPunch = 0x1, kKick = 0x2, kSlash = 0x4, kHighSlash = 0x8, kTaunt = 0x10;
inline constexpr int32_t kItigekiRecord = 9;

inline std::span<const core_fn_def> functions() {
  static const std::vector<core_fn_def> all = [] {
    std::vector<core_fn_def> v;
    for (auto list : {brc_fns_ml_checks, brc_fns_ml_acts, brc_fns_ml_objects, brc_fns_ml_objects_kr}) v.insert(v.end(), list.begin(), list.end());
    return v;
  }();
  return all;
}

// The acts of ML's ActionTable the tests reach, by act number (act 0 holds an entry pose, so an ML
// left alone stays put).
inline const char_kit::char_fight::act_list& acts() {
  static const char_kit::char_fight::act_list list = {
      {0x00, "MLAct_EntryA_1"},     {0x50, "MLAct_LongHair1"},   {0x51, "MLAct_LongHair2"},
      {0x52, "MLAct_LongHair3"},    {0x53, "MLAct_LongHair4"},   {0x54, "MLAct_Throw"},
      {0x55, "MLAct_WinA"},         {0x56, "MLAct_WinB"},        {0x57, "MLAct_HW3_1"},
      {0x58, "MLAct_HW3_2"},        {0x59, "MLAct_HW1"},         {0x5A, "MLAct_HW4_IS"},
      {0x5B, "MLAct_HW6"},          {0x5C, "MLAct_HW5"},         {0x5D, "MLAct_EntryA_1"},
      {0x5E, "MLAct_EntryA_2"},     {0x5F, "MLAct_HW2"},         {0x60, "MLAct_EntryB_1"},
      {0x61, "MLAct_EntryB_2"},     {0x62, "MLAct_HW2_LOOP"},    {0x63, "MLAct_HW2_END"},
      {0x64, "MLAct_SHW1_FXFirst"}, {0x65, "MLAct_SHW1_FXJump"}, {0x66, "MLAct_SHW1_FXDrop"},
      {0x67, "MLAct_SHW1_FXLand"},  {0x68, "MLAct_DA1"},         {0x6E, "MLAct_OVERKILLMODE"},
      {0x6F, "MLAct_KILL_1_LV2"},   {0x70, "MLAct_ITIGEKIHit"},  {0x71, "MLAct_ITIGEKI"},
      {0x72, "MLAct_ITIGEKIBack"},  {0x73, "MLAct_HW1S"},        {0x75, "MLAct_HW4_ISRide"},
      {0x76, "MLAct_HW4_ISDrop"},   {0x77, "MLAct_HW4_ISLand"},  {0x82, "MLAct_EntryC_1"},
      {0x83, "MLAct_EntryC_2"},     {0x84, "MLAct_EntryC_3"},    {0x97, "MLAct_HW5H"},
      {0x98, "MLAct_HW5Land"},      {0x9B, "MLAct_WinC"},        {0x9F, "MLAct_HW5PF"},
      {0xA0, "MLAct_HW5PFLand"},    {0xA1, "MLAct_HW7BW"},       {0xA3, "MLAct_WinD"},
      {0xA6, "MLAct_SHW2_TT"},
  };
  return list;
}

// A test's own act for the kinds whose acts a test does not run: its animation, nothing else.
inline void MLTestObj_Pose(Core& c, uint32_t w) { SetChangeFrameAnimeSameActno(c, w); }
inline const core_fn_def kTestPose = CORE_FN_AS(ActFn, MLTestObj_Pose, 0);

// ML's functions and the test's own act, registered for the whole run (the registrations point into
// the list).
inline std::span<const core_fn_def> fight_functions() {
  static const std::vector<core_fn_def> all = [] {
    std::vector<core_fn_def> v(functions().begin(), functions().end());
    v.push_back(kTestPose);
    return v;
  }();
  return all;
}

struct ml_fight : char_kit::char_fight {
  explicit ml_fight(uint8_t kind = 0, char_kit::side_setup setup = {}) : char_fight(CHR_ML, CHR_KY) {
    as_character(0, CHR_ML, kind, 0, {"ML", fight_functions(), kItigekiRecord, t.place(brc_sym_MLActionTable)}, setup);
    acts(0, ml_kit::acts());
    pad_motions(0, {});
  }
};

}  // namespace ml_kit
