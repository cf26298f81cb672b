// BK's side of the characters' kit: BK's function lists as one character (its instant-kill record
// scripted through the battle kit's test checks 2 and 3, its ActionTable row bound, the victims'
// acts written), and a fight whose side 0 is BK (a human side
// whose motions come from the kit's command tables) and side 1 a plain fighter standing at
// (20,000, 0); both stand in an act that never ends by itself.
#pragma once

#include <vector>

#include "game/chars/bk.h"
#include "game/chars/char_kit.h"
#include "game/chars/rows/bk.h"

namespace bk_kit {

inline constexpr uint32_t kPunch = 0x1, kKick = 0x2, kSlash = 0x4, kHighSlash = 0x8, kTaunt = 0x10;
inline constexpr int32_t kItigekiRecord = 2;  // BK's record among the instant-kill records

inline std::span<const core_fn_def> functions() {
  static const std::vector<core_fn_def> all =
      char_kit::joined({brc_fns_bk_checks, brc_fns_bk_acts, brc_fns_bk_objects});
  return all;
}

// The act both sides stand in: its animation, never an end.
inline void BkKitPose(Core& c, uint32_t work) { SetChangeFrameAnime(c, work, 0); }
inline const core_fn_def kPose[] = {CORE_FN_AS(ActFn, BkKitPose, 0)};

struct bk_fight : char_kit::char_fight {
  explicit bk_fight(uint8_t kind = 0, char_kit::side_setup setup = {}, int16_t opponent = CHR_SL)
      : char_fight(CHR_BK, opponent) {
    as_character(0, CHR_BK, kind, 0, {"BK", functions(), kItigekiRecord, t.place(brc_sym_BKActionTable)}, setup);
    brc_test::write_data(c, brc_data_bk_acts);
    as_character(1, uint16_t(opponent), 0, 0, {"OT", kPose});
    acts(0, {{0, "BkKitPose"}});
    acts(1, {{0, "BkKitPose"}});
    pad_motions(0, {});
    pad_motions(1, {});
    place(0, 0);
    place(1, 20000);
    face(0, 1);
    face(1, 0);
  }
  uint32_t bk() const { return player(0); }
  uint32_t foe() const { return player(1); }
};

}  // namespace bk_kit
