// JS's side of the characters' kit: JS's function lists as one character (its instant-kill record
// scripted through the battle kit's test checks 2 and 3), its ActionTable row bound and filled with
// every act its module knows, and a fight whose side 0 is JS (a human side whose motions come from the
// kit's command tables) and side 1 a plain fighter of a given id, standing 200 pixels apart and facing
// each other, each the other's enemy; the counter's table written from the module's data.
#pragma once

#include <vector>

#include "game/chars/char_kit.h"
#include "game/chars/js.h"
#include "game/chars/js_tokoroten.h"
#include "game/chars/rows/js.h"

namespace js_kit {

inline constexpr uint32_t kPunch = 0x1, kKick = 0x2, kSlash = 0x4, kHighSlash = 0x8, kTaunt = 0x10;

inline std::span<const core_fn_def> functions() {
  static const std::vector<core_fn_def> all =
      char_kit::joined({brc_fns_js_checks, brc_fns_js_acts, brc_fns_js_objects});
  return all;
}

// The act both the opponent and an idle JS stand in: its animation, never an end.
inline void JsKitPose(Core& c, uint32_t work) { SetChangeFrameAnime(c, work, 0); }
inline const core_fn_def kPose[] = {CORE_FN_AS(ActFn, JsKitPose, 0)};

// The acts of JS's ActionTable its module knows (js_acts.cpp), with the kit's pose at act 0.
inline const char_kit::char_fight::act_list& acts() {
  static const char_kit::char_fight::act_list list =
      char_kit::known_acts(brc_acts_js_acts, functions(), {{0, "JsKitPose"}});
  return list;
}

struct js_fight : char_kit::char_fight {
  explicit js_fight(char_kit::side_setup setup = {}, int16_t opponent = CHR_SL) : char_fight(CHR_JS, opponent) {
    as_character(0, CHR_JS, 0, 0, {"JS", functions(), int32_t(JS_ITIGEKI_RECORD), t.place(brc_sym_JSActionTable)}, setup);
    as_character(1, uint16_t(opponent), 0, 0, {"OT", kPose});
    acts(0, js_kit::acts());
    acts(1, {{0, "JsKitPose"}});
    brc_test::write_data(c, brc_data_js_acts);
    pad_motions(0, {});
    pad_motions(1, {});
    face_off();
  }
  uint32_t js() const { return player(0); }
  uint32_t foe() const { return player(1); }
};

}  // namespace js_kit
