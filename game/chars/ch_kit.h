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
  static const std::vector<core_fn_def> all =
      char_kit::joined({brc_fns_ch_checks, brc_fns_ch_acts, brc_fns_ch_supers, brc_fns_ch_objects});
  return all;
}

// The acts of CH's ActionTable its module knows (ch_acts.cpp), with an entry pose at act 0, so a CH left
// alone stays put.
inline const char_kit::char_fight::act_list& acts() {
  static const char_kit::char_fight::act_list list =
      char_kit::known_acts(brc_acts_ch_acts, functions(), {{0x00, "CHAct_EntryA_1"}});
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
