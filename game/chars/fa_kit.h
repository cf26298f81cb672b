// FA's side of the characters' kit: FA's function lists as one character (its instant-kill record
// scripted through the battle kit's test checks 2 and 3), its ActionTable row bound and filled with
// every act its module knows, and a fight whose side 0 is FA (a human side whose motions come from the
// kit's command tables) and side 1 KY, standing 200 pixels apart and facing each other, each the
// other's enemy; the per-opponent tables FA's acts read, with recognisable entries.
#pragma once

#include <vector>

#include "game/battle/rows/throw_damage_acts.h"
#include "game/battle/throw_damage_acts.h"
#include "game/chars/char_kit.h"
#include "game/chars/fa.h"
#include "game/chars/rows/fa.h"

namespace fa_kit {

inline constexpr uint32_t kPunch = 0x1, kKick = 0x2, kSlash = 0x4, kHighSlash = 0x8, kTaunt = 0x10;

inline std::span<const core_fn_def> functions() {
  static const std::vector<core_fn_def> all =
      char_kit::joined({brc_fns_fa_checks, brc_fns_fa_acts, brc_fns_fa_objects});
  return all;
}

// The acts of FA's ActionTable its module knows (fa_acts.cpp), with the entry pose A at acts 0 and 1,
// which never ends, so an FA left alone stays put.
inline const char_kit::char_fight::act_list& acts() {
  static const char_kit::char_fight::act_list list =
      char_kit::known_acts(brc_acts_fa_acts, functions(), {{0, "FAAct_EntryA_1"}, {1, "FAAct_EntryA_1"}});
  return list;
}

// The entries the kit gives the per-opponent tables, by character id i.
constexpr int16_t kill_victim_act(uint32_t i) { return int16_t(0x300 + i); }   // DmpByFAEndActs
constexpr int16_t kill_hit_act(uint32_t i) { return int16_t(0x400 + i); }      // FAKillHitActs
constexpr int16_t second_throw_act(uint32_t i) { return int16_t(0x500 + i); }  // ThrowVictimActs row 11

struct fa_fight : char_kit::char_fight {
  explicit fa_fight(char_kit::side_setup setup = {}) : char_fight(CHR_FA, CHR_KY) {
    as_character(0, CHR_FA, 0, 0, {"FA", functions(), int32_t(FA_ITIGEKI_RECORD), t.place(brc_sym_FAActionTable)},
                 setup);
    acts(0, fa_kit::acts());
    pad_motions(0, {});
    const uint32_t victims = t.place(brc_sym_DmpByFAEndActs);
    const uint32_t kill_hits = t.place(brc_sym_FAKillHitActs);
    const uint32_t lifts = t.place(brc_sym_FAThrowLifts);
    const uint32_t rows = t.place(brc_sym_ThrowVictimActs);
    for (uint32_t i = 0; i < 19; ++i) {
      c.st(victims, DmpByFAEndActs::act.at(i), uint16_t(kill_victim_act(i)));
      c.st(kill_hits, FAByIdActs::by_id.at(i), kill_hit_act(i));
      c.st(lifts, FAByIdActs::by_id.at(i), int16_t(i));
      c.st(ThrowVictimActs::row.at(11).in(rows), ThrowVictimRow::by_id.at(i), uint16_t(second_throw_act(i)));
    }
    face_off();
  }
  uint32_t me() const { return player(0); }
  uint32_t foe() const { return player(1); }
};

}  // namespace fa_kit
