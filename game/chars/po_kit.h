// PO's side of the characters' kit: PO's four function lists as one character (its instant-kill record
// scripted through the battle kit's test checks 2 and 3), its ActionTable row bound and filled with every
// act by number, PO's object kinds' tables (POBM acts by the numbers the tests give them, POGB 0 and
// 1), the throw victims' rows PO's grabs read (row r's act for character id i: 0x1000 + 0x20 r + i),
// and a fight whose side 0 is PO (a human side whose motions come from the kit's command tables) and
// side 1 KY, standing 200 pixels apart and facing each other, each the other's enemy.
#pragma once

#include <vector>

#include "game/battle/rows/throw_damage_acts.h"
#include "game/battle/throw_damage_acts.h"
#include "game/chars/char_kit.h"
#include "game/chars/po.h"
#include "game/chars/rows/po.h"

namespace po_kit {

inline constexpr uint32_t kPunch = 0x1, kKick = 0x2, kSlash = 0x4, kHighSlash = 0x8, kTaunt = 0x10;

inline std::span<const core_fn_def> functions() {
  static const std::vector<core_fn_def> all =
      char_kit::joined({brc_fns_po_checks, brc_fns_po_acts, brc_fns_po_specials, brc_fns_po_objects});
  return all;
}

// The acts of PO's ActionTable its module knows (po_acts.cpp), with the entry pose B at acts 0 and 1, which
// never ends, so a PO left alone stays put.
inline const char_kit::char_fight::act_list& acts() {
  static const char_kit::char_fight::act_list list =
      char_kit::known_acts(brc_acts_po_acts, functions(), {{0, "POAct_EntryB_1"}, {1, "POAct_EntryB_1"}});
  return list;
}

// The victim act of row r for character id i.
constexpr int32_t victim_act(uint32_t row, uint32_t id) { return int32_t(0x1000 + 0x20 * row + id); }

struct po_fight : char_kit::char_fight {
  explicit po_fight(char_kit::side_setup setup = {}, int32_t boss = 0) : char_fight(CHR_PO, CHR_KY) {
    as_character(0, CHR_PO, 0, boss, {"PO", functions(), PO_ITIGEKI_RECORD, t.place(brc_sym_POActionTable)}, setup);
    acts(0, po_kit::acts());
    pad_motions(0, {});
    const uint32_t rows = t.place(brc_sym_ThrowVictimActs);
    for (uint32_t r = 0; r < 18; ++r)
      for (uint32_t i = 0; i < 19; ++i)
        c.st(ThrowVictimActs::row.at(r).in(rows), ThrowVictimRow::by_id.at(i), uint16_t(victim_act(r, i)));
    face_off();
  }
  uint32_t me() const { return player(0); }
  uint32_t foe() const { return player(1); }
};

}  // namespace po_kit
