// JM's side of the characters' kit: JM's function lists as one character (its instant-kill record
// scripted through the battle kit's test checks 2 and 3), its ActionTable row bound and filled with
// every act its modules know, and a fight whose side 0 is JM (a human side whose motions come from the
// kit's command tables) and side 1 KY, standing 200 pixels apart and facing each other, each the
// other's enemy.
#pragma once

#include <vector>

#include "game/chars/char_kit.h"
#include "game/chars/jm.h"
#include "game/chars/rows/jm.h"

namespace jm_kit {

inline constexpr uint32_t kPunch = 0x1, kKick = 0x2, kSlash = 0x4, kHighSlash = 0x8, kTaunt = 0x10;

inline std::span<const core_fn_def> functions() {
  static const std::vector<core_fn_def> all =
      char_kit::joined({brc_fns_jm_checks, brc_fns_jm_kicks, brc_fns_jm_acts, brc_fns_jm_objects});
  return all;
}

// The acts of JM's ActionTable its modules know, with the entry pose A at act 0, which never ends, so a
// JM left alone stays put.
inline const char_kit::char_fight::act_list& acts() {
  static const char_kit::char_fight::act_list list = [] {
    std::vector<core_act_table> tables;
    for (auto list : {brc_acts_jm_kicks, brc_acts_jm_acts}) tables.insert(tables.end(), list.begin(), list.end());
    return char_kit::known_acts(tables, functions(), {{0x00, "JMAct_EntryA_1"}});
  }();
  return list;
}

struct jm_fight : char_kit::char_fight {
  explicit jm_fight(uint8_t kind = 0, int32_t boss = 0, char_kit::side_setup setup = {}) : char_fight(CHR_JM, CHR_KY) {
    as_character(0, CHR_JM, kind, boss, {"JM", functions(), int32_t(JM_ITIGEKI_RECORD), t.place(brc_sym_JMActionTable)},
                 setup);
    acts(0, jm_kit::acts());
    pad_motions(0, {});
    face_off();
  }
  uint32_t me() const { return player(0); }
  uint32_t foe() const { return player(1); }

  // Runs JM's act function `name` once; puts JM into `act` and runs its first field; marks its
  // animation over; the act it asked for (-1 none).
  void run(const char* name) { call_indirect<ActFn>(c, addr(name), me()); }
  void start(int32_t act, const char* name) {
    enter(0, act);
    run(name);
  }
  void ended() { c.st(me(), CharacterWork::animestate, uint16_t(c.ld(me(), CharacterWork::animestate) | ANIME_FINISHED)); }
  int32_t next() const { return c.ld(me(), CharacterWork::nextact); }
};

}  // namespace jm_kit
