// JY's side of the characters' kit: JY's function lists as one character (its instant-kill record
// scripted through the battle kit's test checks 2 and 3, its ActionTable row bound and filled with
// every act its module knows), and a fight whose side 0 is JY (a human side whose motions come from
// the kit's command tables) and side 1 a plain fighter standing in a pose, 200 pixels apart and
// facing each other, each the other's enemy; the module's own data written and the act tables of
// kinds 63 and 85 filled as the tests name their acts.
#pragma once

#include <vector>

#include "game/battle/rows/effects.h"
#include "game/chars/char_kit.h"
#include "game/chars/jy.h"
#include "game/chars/rows/jy.h"
#include "testing/core_kit.h"

namespace jy_kit {

inline constexpr uint32_t kPunch = 0x1, kKick = 0x2, kSlash = 0x4, kHighSlash = 0x8, kTaunt = 0x10;
inline constexpr int32_t kItigekiRecord = 7;  // JY's record among the instant-kill records

inline std::span<const core_fn_def> functions() {
  static const std::vector<core_fn_def> all =
      char_kit::joined({brc_fns_jy_checks, brc_fns_jy_acts, brc_fns_jy_objects});
  return all;
}

// The act both sides stand in at first: its animation, never an end.
inline void JyKitPose(Core& c, uint32_t work) { SetChangeFrameAnime(c, work, 0); }
inline const core_fn_def kPose[] = {CORE_FN_AS(ActFn, JyKitPose, 0)};

// JY's functions and the pose, registered for the whole run (the registrations point into the list).
inline std::span<const core_fn_def> fight_functions() {
  static const std::vector<core_fn_def> all = char_kit::joined({functions(), kPose});
  return all;
}

// The acts of JY's ActionTable its module knows (jy_acts.cpp), with the pose at act 0.
inline const char_kit::char_fight::act_list& acts() {
  static const char_kit::char_fight::act_list list =
      char_kit::known_acts(brc_acts_jy_acts, functions(), {{0, "JyKitPose"}});
  return list;
}

struct jy_fight : char_kit::char_fight {
  explicit jy_fight(uint8_t kind = 0, char_kit::side_setup setup = {}, int16_t opponent = CHR_SL)
      : char_fight(CHR_JY, opponent) {
    as_character(0, CHR_JY, kind, 0, {"JY", fight_functions(), kItigekiRecord, t.place(brc_sym_JYActionTable)}, setup);
    as_character(1, uint16_t(opponent), 0, 0, {"OT", kPose});
    acts(0, jy_kit::acts());
    acts(1, {{0, "JyKitPose"}});
    pad_motions(0, {});
    pad_motions(1, {});
    brc_test::write_data(c, brc_data_jy_checks);
    brc_test::write_data(c, brc_data_jy_acts);
    brc_test::write_data(c, brc_data_jy_objects);
    kind_acts(brc_sym_ActTb_63, {{1, "JYEFAct_1"}, {2, "JYEFAct_2"}, {3, "JYEFAct_3"}, {6, "JYEFAct_6"},
                                 {7, "JYEFAct_7"}, {8, "JYEFAct_8"}, {10, "JYEFAct_S"}, {11, "JYSMAct_1"},
                                 {12, "JYSMAct_2"}, {13, "JYSMAct_3"}, {14, "JYSMAct_4"}, {15, "JYEFAct_Mist"},
                                 {39, "JYEFAct_Iai2"}, {40, "JYEFAct_Iai3"}, {41, "JYEFAct_Bar"}});
    kind_acts(brc_sym_ActTb_85, {{0, "JYCOAct_Create"}, {1, "JYCOAct_Bound"}, {2, "JYCOAct_Dead"},
                                 {3, "JYEFAct_LeftCoin"}});
    face_off();
  }
  uint32_t jy() const { return player(0); }
  uint32_t foe() const { return player(1); }
  int16_t level() { return c.ld(data(0), JY_IAI_LEVEL); }
  void set_level(int16_t v) { c.st(data(0), JY_IAI_LEVEL, v); }
};

}  // namespace jy_kit
