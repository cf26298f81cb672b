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
  static const std::vector<core_fn_def> all =
      char_kit::joined({brc_fns_ml_checks, brc_fns_ml_acts, brc_fns_ml_objects, brc_fns_ml_objects_kr});
  return all;
}

// The acts of ML's ActionTable its module knows (ml_acts.cpp), with an entry pose at act 0, so an ML left
// alone stays put.
inline const char_kit::char_fight::act_list& acts() {
  static const char_kit::char_fight::act_list list =
      char_kit::known_acts(brc_acts_ml_acts, functions(), {{0x00, "MLAct_EntryA_1"}});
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
