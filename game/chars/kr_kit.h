// KR's side of the characters' kit: KR's function lists as one character (its instant-kill record
// scripted through the battle kit's test checks 2 and 3), its ActionTable row bound and filled with
// every act its module knows, the act table of its objects' kind 87 bound to its object acts (the
// triples by their place, the falls, the entry's pieces), and a fight whose side 0 is KR (a human side
// whose motions come from the kit's command tables) and side 1 a plain fighter, standing 200 pixels
// apart and facing each other, each the other's enemy.
#pragma once

#include <vector>

#include "game/battle/rows/effects.h"
#include "game/chars/char_kit.h"
#include "game/chars/kr.h"
#include "game/chars/rows/kr.h"

namespace kr_kit {

inline constexpr uint32_t kPunch = 0x1, kKick = 0x2, kSlash = 0x4, kHighSlash = 0x8, kTaunt = 0x10;

inline std::span<const core_fn_def> functions() {
  static const std::vector<core_fn_def> all =
      char_kit::joined({brc_fns_kr_checks, brc_fns_kr_acts, brc_fns_kr_objects});
  return all;
}

// The act both the opponent and an idle KR stand in: its animation, never an end.
inline void KrKitPose(Core& c, uint32_t work) { SetChangeFrameAnime(c, work, 0); }
inline const core_fn_def kPose[] = {CORE_FN_AS(ActFn, KrKitPose, 0)};

// The acts of KR's ActionTable its module knows (kr_acts.cpp), with the kit's pose at act 0.
inline const char_kit::char_fight::act_list& acts() {
  static const char_kit::char_fight::act_list list =
      char_kit::known_acts(brc_acts_kr_acts, functions(), {{0, "KrKitPose"}});
  return list;
}

// The kit's binding of kind 87's acts (the boot executable's table decides the real one).
inline char_kit::char_fight::act_list object_acts() {
  char_kit::char_fight::act_list list = {{3, "KREFAct_KAKUSEI"},  {4, "KREFAct_KAKUSEI"},   {5, "KREFAct_KAKUSEI"},
                                         {6, "KREFAct_ITIGEKI3"}, {7, "KREFAct_ITIGEKI2"},  {10, "KREFAct_KAKUSEI"},
                                         {11, "KREFAct_KAKUSEI"}, {41, "KREFAct_BAKAMON_Hit"}, {42, "KREFAct_EntryA_1"},
                                         {43, "KREFAct_EntryA_3"}, {44, "KREFAct_EntryA_4"}, {46, "KREFAct_EntryA_2"},
                                         {47, "KREFAct_EntryA_5"}, {48, "KREFAct_EntryA_5"}};
  static const char* const kTriple[] = {"KREFAct_BAKAMON_Strat", "KREFAct_BAKAMON_Jump", "KREFAct_BAKAMON_Hit"};
  for (uint16_t e = KR_TRIPLE_FIRST; e <= KR_TRIPLE_LAST; ++e) list.emplace_back(e, kTriple[kr_triple_place(e)]);
  return list;
}

struct kr_fight : char_kit::char_fight {
  explicit kr_fight(char_kit::side_setup setup = {}) : char_fight(CHR_KR, CHR_SL) {
    as_character(0, CHR_KR, 0, 0, {"KR", functions(), int32_t(KR_ITIGEKI_RECORD), t.place(brc_sym_KRActionTable)}, setup);
    as_character(1, CHR_SL, 0, 0, {"OT", kPose});
    acts(0, kr_kit::acts());
    acts(1, {{0, "KrKitPose"}});
    kind_acts(brc_sym_ActTb_87, object_acts());
    pad_motions(0, {});
    pad_motions(1, {});
    face_off();
  }
  uint32_t kr() const { return player(0); }
  uint32_t foe() const { return player(1); }
};

}  // namespace kr_kit
