// DZ's side of the characters' kit: DZ's function lists as one character (no instant-kill record, its
// ActionTable row bound), the acts its module knows, and a fight whose side 0 is DZ (a human side whose motions come from the
// kit's command tables) and side 1 a plain fighter, standing 200 pixels apart and facing each other,
// each the other's enemy; both stand in an act that never ends by itself.
#pragma once

#include <vector>

#include "game/chars/char_kit.h"
#include "game/chars/dz.h"
#include "game/chars/rows/dz.h"

namespace dz_kit {

inline constexpr uint32_t kPunch = 0x1, kKick = 0x2, kSlash = 0x4, kHighSlash = 0x8, kTaunt = 0x10;

inline std::span<const core_fn_def> functions() {
  static const std::vector<core_fn_def> all =
      char_kit::joined({brc_fns_dz_checks, brc_fns_dz_acts, brc_fns_dz_bits, brc_fns_dz_objects, brc_fns_dz_draw});
  return all;
}

// The act both sides stand in: its animation, never an end.
inline void DzKitPose(Core& c, uint32_t work) { SetChangeFrameAnime(c, work, 0); }
inline const core_fn_def kPose[] = {CORE_FN_AS(ActFn, DzKitPose, 0)};

// The acts of DZ's ActionTable its module knows (dz_acts.cpp), with the kit's pose at act 0, so a DZ
// left alone stays put.
inline const char_kit::char_fight::act_list& known_acts() {
  static const char_kit::char_fight::act_list list = char_kit::known_acts(brc_acts_dz_acts, functions(), {{0, "DzKitPose"}});
  return list;
}

struct dz_fight : char_kit::char_fight {
  explicit dz_fight(uint8_t kind = 0, int32_t boss = 0, char_kit::side_setup setup = {}, int16_t opponent = CHR_SL)
      : char_fight(CHR_DZ, opponent) {
    as_character(0, CHR_DZ, kind, boss, {"DZ", functions(), -1, t.place(brc_sym_DZActionTable)}, setup);
    as_character(1, uint16_t(opponent), 0, 0, {"OT", kPose});
    acts(0, known_acts());
    acts(1, {{0, "DzKitPose"}});
    pad_motions(0, {});
    pad_motions(1, {});
    face_off();
  }
  uint32_t dz() const { return player(0); }
  uint32_t foe() const { return player(1); }
  uint8_t order(uint32_t k) { return c.ld(data(0), DZ_ORDERS.at(k)); }
  void orders(std::array<uint8_t, 4> o) {
    for (uint32_t k = 0; k < 4; ++k) c.st(data(0), DZ_ORDERS.at(k), o[k]);
  }
};

}  // namespace dz_kit
