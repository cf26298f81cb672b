// TS's side of the characters' kit: TS's function lists as one character (its instant-kill record
// scripted through the battle kit's test checks 2 and 3, its ActionTable row bound), and a fight whose
// side 0 is TS (a human side whose motions come from the kit's command tables) and side 1 a plain
// fighter, standing 200 pixels apart and facing each other, each the other's enemy; both stand in an
// act that never ends by itself.
#pragma once

#include <vector>

#include "game/chars/char_kit.h"
#include "game/chars/rows/ts.h"
#include "game/chars/ts.h"

namespace ts_kit {

inline constexpr uint32_t kPunch = 0x1, kKick = 0x2, kSlash = 0x4, kHighSlash = 0x8, kTaunt = 0x10;
inline constexpr int32_t kItigekiRecord = 14;  // TS's record among the instant-kill records

inline std::span<const core_fn_def> functions() {
  static const std::vector<core_fn_def> all =
      char_kit::joined({brc_fns_ts_checks, brc_fns_ts_acts, brc_fns_ts_objects});
  return all;
}

// The act both sides stand in: its animation, never an end.
inline void TsKitPose(Core& c, uint32_t work) { SetChangeFrameAnime(c, work, 0); }
inline const core_fn_def kPose[] = {CORE_FN_AS(ActFn, TsKitPose, 0)};

struct ts_fight : char_kit::char_fight {
  explicit ts_fight(uint8_t kind = 0, int32_t boss = 0, char_kit::side_setup setup = {}, int16_t opponent = CHR_SL)
      : char_fight(CHR_TS, opponent) {
    as_character(0, CHR_TS, kind, boss, {"TS", functions(), kItigekiRecord, t.place(brc_sym_TSActionTable)}, setup);
    as_character(1, uint16_t(opponent), 0, 0, {"OT", kPose});
    acts(0, {{0, "TsKitPose"}});
    acts(1, {{0, "TsKitPose"}});
    pad_motions(0, {});
    pad_motions(1, {});
    face_off();
  }
  uint32_t ts() const { return player(0); }
  uint32_t foe() const { return player(1); }
};

}  // namespace ts_kit
