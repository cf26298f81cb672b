// AN's side of the characters' kit: AN's function lists as one character (its instant-kill record
// scripted through the battle kit's test checks 2 and 3, its ActionTable row bound and filled with
// every act its module knows), its object kinds' act tables (76, 78 and 83) by name, and a fight
// whose side 0 is AN (a human side whose motions come from the kit's command tables) and side 1 a
// plain fighter standing in a pose, 200 pixels apart and facing each other, each the other's enemy;
// the module's own data (the grabs' opponent acts) written.
#pragma once

#include <vector>

#include "game/battle/rows/effects.h"
#include "game/chars/an.h"
#include "game/chars/char_kit.h"
#include "game/chars/rows/an.h"
#include "testing/core_kit.h"

namespace an_kit {

inline constexpr uint32_t kPunch = 0x1, kKick = 0x2, kSlash = 0x4, kHighSlash = 0x8, kTaunt = 0x10;

inline std::span<const core_fn_def> functions() {
  static const std::vector<core_fn_def> all =
      char_kit::joined({brc_fns_an_checks, brc_fns_an_acts, brc_fns_an_objects});
  return all;
}

// The act both sides stand in at first: its animation, never an end.
inline void AnKitPose(Core& c, uint32_t work) { SetChangeFrameAnime(c, work, 0); }
inline const core_fn_def kPose[] = {CORE_FN_AS(ActFn, AnKitPose, 0)};

// AN's functions and the pose, registered for the whole run (the registrations point into the list).
inline std::span<const core_fn_def> fight_functions() {
  static const std::vector<core_fn_def> all = char_kit::joined({functions(), kPose});
  return all;
}

// The acts of AN's ActionTable its module knows (an_acts.cpp), with the pose at act 0, so an AN left
// alone stays put.
inline const char_kit::char_fight::act_list& acts() {
  static const char_kit::char_fight::act_list list =
      char_kit::known_acts(brc_acts_an_acts, functions(), {{0, "AnKitPose"}});
  return list;
}

struct an_fight : char_kit::char_fight {
  explicit an_fight(uint8_t kind = 0, int32_t boss = 0, char_kit::side_setup setup = {}, int16_t opponent = CHR_SL)
      : char_fight(CHR_AN, opponent) {
    as_character(0, CHR_AN, kind, boss,
                 {"AN", fight_functions(), int32_t(AN_ITIGEKI_RECORD), t.place(brc_sym_ANActionTable)}, setup);
    as_character(1, uint16_t(opponent), 0, 0, {"OT", kPose});
    acts(0, an_kit::acts());
    acts(1, {{0, "AnKitPose"}});
    pad_motions(0, {});
    pad_motions(1, {});
    brc_test::write_data(c, brc_data_an_acts);
    kind_acts(brc_sym_ActTb_76, {{1, "ANNGAct_1"}, {2, "ANNGAct_2"}, {3, "ANNGAct_3"}, {4, "ANNG5Act_1"},
                                 {5, "ANNG5Act_2"}, {6, "ANNGAct_Kakusei2"}, {7, "ANNGAct_Kakusei2"},
                                 {8, "ANNGAct_Kakusei1"}});
    kind_acts(brc_sym_ActTb_78, {{0, "ANBFAct_1"}, {1, "ANBFAct_2"}, {2, "ANBFAct_Kakusei3"}, {3, "ANBFAct_3"},
                                 {9, "ANBFAct_WinDef"}, {23, "ANBFAct_WinDef"}});
    kind_acts(brc_sym_ActTb_83, {{0, "ANUPAct_UnvisualObject"}});
    face_off();
  }
  uint32_t an() const { return player(0); }
  uint32_t foe() const { return player(1); }
};

}  // namespace an_kit
