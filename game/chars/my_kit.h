// MY's side of the characters' kit: MY's function lists as one character (its two instant-kill
// records scripted through the battle kit's test checks: the first by checks 2 and 3, the second by
// 0 and 1), its ActionTable row bound and filled by name, and a fight whose side 0 is MY (a human
// side whose motions come from the kit's command tables) standing in a pose that never ends by
// itself.
#pragma once

#include <vector>

#include "game/chars/char_kit.h"
#include "game/chars/my.h"
#include "game/chars/rows/my.h"

namespace my_kit {

inline constexpr uint32_t kPunch = 0x1, kKick = 0x2, kSlash = 0x4, kHighSlash = 0x8, kTaunt = 0x10;
inline constexpr int32_t kItigekiRecord = 10;       // the first of MY's two records
inline constexpr uint32_t kSecondMotion = 0, kSecondButton = 1;  // the second record's test checks

inline std::span<const core_fn_def> functions() {
  static const std::vector<core_fn_def> all = char_kit::joined({brc_fns_my_checks, brc_fns_my_acts});
  return all;
}

// The acts of MY's ActionTable its module knows (my_acts.cpp), with an entry pose at act 0, so an MY left
// alone stays put.
inline const char_kit::char_fight::act_list& acts() {
  static const char_kit::char_fight::act_list list =
      char_kit::known_acts(brc_acts_my_acts, functions(), {{0x00, "MYAct_EntryC_1"}});
  return list;
}

struct my_fight : char_kit::char_fight {
  explicit my_fight(uint8_t kind = 0, char_kit::side_setup setup = {}, int16_t opponent = CHR_KY)
      : char_fight(CHR_MY, opponent) {
    as_character(0, CHR_MY, kind, 0, {"MY", functions(), kItigekiRecord, t.place(brc_sym_MYActionTable)}, setup);
    const uint32_t second = itigeki_record(kItigekiRecord + 1);
    c.st(second, ItigekiCommand::motion, battle_kit::test_check_addr(kSecondMotion));
    c.st(second, ItigekiCommand::button, battle_kit::test_check_addr(kSecondButton));
    acts(0, my_kit::acts());
    pad_motions(0, {});
  }
  // The second record's motion and button answers.
  void second_answers(int32_t motion, int32_t button) {
    test_answer(kSecondMotion, motion);
    test_answer(kSecondButton, button);
  }
};

}  // namespace my_kit
