// The screens that follow a lost fight (the gallery's retry menu, the arcade's quick continue): a
// decided fight whose human side 0 lost its one round to the computer, with the DC fonts and the
// sounds set up and the arcade's hand-over answering that it does not go on. The test's own set-up
// comes between the constructor and `lead_in`, which runs the real round end's field into the screen;
// `step` then runs one field and reads what it drew.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "game/battle/round.h"
#include "game/battle/round_end_kit.h"
#include "game/draw/colour_state.h"
#include "game/draw/draw_kit.h"
#include "game/draw/fades.h"
#include "game/draw/rows/fonts.h"
#include "game/draw/text_kit.h"
#include "game/menus/menu_kit.h"
#include "game/modes/arcade_flow.h"
#include "game/system/game_info.h"
#include "game/system/rows/game_info.h"
#include "testing/draw_trace.h"

namespace lost_fight_kit {

constexpr uint32_t kFontPictures = 0xA40000;
constexpr int32_t kFontSlot = 300;
constexpr text_kit::dc_cells kCells[DC_FONTS] = {{32, 32, 10, 8, 4, 6}, {20, 24, 7, 10, 3, 4}, {16, 16, 8, 16, 2, 3}};

// One field of the round flow while the screen runs.
struct screen_field {
  std::string where;                       // state:step after the field
  std::vector<uint32_t> boxes;             // the whole-screen boxes' colours, in GS order
  std::vector<draw_trace::dc_text> texts;  // the screen's DC-font runs
  std::vector<std::string> sounds;
};

// A whole-screen box of this alpha and black, in GS order.
inline uint32_t dark(uint32_t alpha) { return rgb_conv2(alpha << 24); }

struct lost : round_end_kit::decided {
  battle_kit::sound_rig sounds{t};
  bool fade_steps = false;  // each field runs the fade's step after the round flow, as the fight's does

  lost() {
    for (auto row : {brc_sym_WinnerFlag, brc_sym_PadWork, brc_sym_DcFontSlots}) t.place(row);
    draw_kit::module_data(c);
    text_kit::dc_fonts(c, kCells, kFontPictures, kFontSlot);
    // The computer on side 1 beat the human: the arcade's hand-over does not go on.
    c.st(brc_sym_g_info, GameInfo::over.at(0), uint8_t(0));
    c.st(brc_sym_g_info, GameInfo::over.at(1), uint8_t(1));
  }
  // One round to win, side 1 has won it: the round end's field, its sounds forgotten.
  void lead_in() {
    c.st(brc_sym_g_info, GameInfo::rounds, uint8_t(1));
    c.st(brc_sym_g_info, GameInfo::rounds_copy, uint8_t(1));
    won(1, true);
    marks(1, 1);
    go(FLOW_ROUND_END);
    field();
    sounds.sent();
  }
  screen_field step(uint32_t p0 = 0, uint32_t p1 = 0) {
    menu_kit::next_pads(c, p0, p1);
    screen_field r;
    r.where = field();
    if (fade_steps) FadeExecute(c);
    for (const draw_trace::prim& p : draw_trace::boxes(c))
      if (p.x0() == 0 && p.y0() == 0 && p.x1() == 640 && p.y1() == 480) r.boxes.push_back(p.v[0].rgba);
    r.texts = draw_trace::dc_texts(c);
    r.sounds = sounds.sent();
    return r;
  }
  template <class Row>
  int32_t word(Row row) {
    return c.ld_s32(core_addr(c, row));
  }
  uint32_t winner_flag() { return c.ld_u32(core_addr(c, brc_sym_WinnerFlag)); }
  bool join_blocked() { return (c.ld(brc_sym_g_info, GameInfo::flags) & GAME_FLAG_NO_CHALLENGER) != 0; }
};

}  // namespace lost_fight_kit
