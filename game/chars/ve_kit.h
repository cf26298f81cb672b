// VE's side of the characters' kit: VE's function lists as one character (its instant-kill record
// scripted through the battle kit's test checks 2 and 3, its ActionTable row bound and filled with
// every act its module knows), and a fight whose side 0 is VE (a human side whose motions come from
// the kit's command tables) and side 1 SL, standing 200 pixels apart and facing each other, each the
// other's enemy; VE stands in his entry pose, SL in a kit pose, neither ending by itself.
#pragma once

#include <vector>

#include "game/chars/char_kit.h"
#include "game/chars/rows/ve.h"
#include "game/chars/ve.h"

namespace ve_kit {

inline constexpr uint32_t kPunch = 0x1, kKick = 0x2, kSlash = 0x4, kHighSlash = 0x8, kTaunt = 0x10;

inline std::span<const core_fn_def> functions() {
  static const std::vector<core_fn_def> all = char_kit::joined({brc_fns_ve_checks, brc_fns_ve_balls, brc_fns_ve_acts});
  return all;
}

// The acts of VE's ActionTable its module knows (ve_acts.cpp), with the entry pose A at acts 0 and 1,
// which never ends, so a VE left alone stays put.
inline const char_kit::char_fight::act_list& acts() {
  static const char_kit::char_fight::act_list list =
      char_kit::known_acts(brc_acts_ve_acts, functions(), {{0, "VEAct_EntryA_1"}, {1, "VEAct_EntryA_1"}});
  return list;
}

// The act the opponent stands in: its animation, never an end.
inline void VeKitPose(Core& c, uint32_t work) { SetChangeFrameAnime(c, work, 0); }
inline const core_fn_def kPose[] = {CORE_FN_AS(ActFn, VeKitPose, 0)};

struct ve_fight : char_kit::char_fight {
  explicit ve_fight(uint8_t kind = 0, int32_t boss = 0, char_kit::side_setup setup = {})
      : char_fight(CHR_VE, CHR_SL) {
    as_character(0, CHR_VE, kind, boss,
                 {"VE", functions(), int32_t(VE_ITIGEKI_RECORD), t.place(brc_sym_VEActionTable)}, setup);
    as_character(1, CHR_SL, 0, 0, {"OT", kPose});
    acts(0, ve_kit::acts());
    acts(1, {{0, "VeKitPose"}});
    pad_motions(0, {});
    pad_motions(1, {});
    face_off();
  }
  uint32_t ve() const { return player(0); }
  uint32_t foe() const { return player(1); }
};

}  // namespace ve_kit
