// Tests only: the menus' kit. `menu_core`, a fresh guest memory for the front end's functions called
// one by one: every row this release binds at load placed at its KR address, the module data, the
// draw list ready with the credit font in its slots, full brightness, the pads' words and both
// credit records at hand, and what the field drew read back (credit-font runs, boxes). Then fakes of
// the game modes' functions the menus call before the modes are built, each written from what the
// function is documented to leave, grouped by the header that declares it (the modes batch deletes
// a header's block when it builds those functions).
//
//   menu_kit::menu_core m;
//   m.press(0, 0x800);                 // START newly pressed on pad 0
//   Cr_NameEntry(m.c, 0, 160, 2);
//   EXPECT_EQ(m.texts()[0].s, "RANK IN A   ");
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "game/battle/player.h"
#include "game/battle/rows/player.h"
#include "game/draw/colour_state.h"
#include "game/draw/draw_kit.h"
#include "game/draw/rows/fades.h"
#include "game/draw/text_kit.h"
#include "game/menus/arcade.h"
#include "game/menus/credit.h"
#include "game/menus/rows/arcade.h"
#include "game/menus/rows/credit.h"
#include "game/modes/arcade_flow.h"
#include "game/modes/quick_select.h"
#include "game/modes/winner.h"
#include "game/system/game_info.h"
#include "game/system/pads.h"
#include "game/system/rows/game_info.h"
#include "game/system/rows/pads.h"
#include "game/system/title_kit.h"
#include "game/system/sound_effects.h"
#include "game/system/userinfo.h"
#include "testing/core_kit.h"
#include "testing/draw_trace.h"
#include "testing/game_fakes.h"

namespace menu_kit {

inline constexpr uint32_t kFontPictures = 0x1810000;  // the credit font's three pictures
inline constexpr int16_t kFontSlot = 340;

struct menu_core {
  brc_test::test_core t;
  Core& c = t.c;
  std::vector<std::string> calls;  // what the fakes below were asked, in order

  menu_core() {
    title_kit::place_kr_rows(t);
    draw_kit::prepare(c);  // the C library's data, the module data, the packet records
    draw_kit::place_textures(t);
    SpriteInit(c);
    t.place(brc_sym_ColorState);
    c.st(core_addr(c, brc_sym_ColorState), ColorState::current, 0x00FFFFFFu);  // full brightness
    text_kit::credit_font(c, kFontPictures, kFontSlot);
  }

  // Side s's credit record.
  uint32_t credit(uint32_t s) { return CreditStates::side.at(s).in(core_addr(c, brc_sym_CreditState)); }
  // Pad p's held and newly pressed words.
  uint32_t pad(uint32_t p) { return PadPorts::port.at(p).in(core_addr(c, brc_sym_PadWork)); }
  void hold(uint32_t p, uint32_t buttons) { c.st(pad(p), PadWork::held, buttons); }
  void press(uint32_t p, uint32_t buttons) { c.st(pad(p), PadWork::pressed, buttons); }
  // Both pads let go.
  void release() {
    for (uint32_t p = 0; p < 2; ++p) {
      hold(p, 0);
      press(p, 0);
    }
  }
  // Side s's four attack buttons (the buttons that answer its credit line), the rest of its
  // configuration cleared.
  void keys(uint32_t s, uint32_t p, uint32_t k, uint32_t sl, uint32_t hs) {
    const uint32_t at = UserInfo::keys.at(s).in(brc_sym_userinfo);
    c.fill(at, 0, KeyConfig::bytes);
    const uint32_t masks[4] = {p, k, sl, hs};
    for (uint32_t i = 0; i < 4; ++i) c.st(at, KeyConfig::attack.at(i), masks[i]);
  }
  void mode(uint32_t m) { c.st(brc_sym_g_info, GameInfo::mode, m); }
  uint32_t mode() { return c.ld(brc_sym_g_info, GameInfo::mode); }
  std::string text_at(uint32_t at) {
    std::string s;
    for (uint8_t b; (b = c.ld_u8(at + uint32_t(s.size()))) != 0;) s += char(b);
    return s;
  }

  // A fresh draw list for the next calls; what they drew.
  void clear_list() { SpriteInit(c); }
  std::vector<draw_trace::text> texts() { return draw_trace::texts(c); }
  std::vector<draw_trace::prim> boxes() { return draw_trace::boxes(c); }

  // ---- Fakes of the game modes' functions (the modes batch deletes each header's block) ----------

  // game/modes/arcade_flow.h

  // WinnerNexstep: when the human side beat the computer, clears the arcade side's progress flags
  // 0x2, 0x4 and 0x8, adds 1 to its stage index, saves the play counters (+0x6C) into +0x80 and
  // answers 1; in a fight of two humans counts the winner's streak, puts the loser into its continue
  // countdown and answers 1; otherwise 0.
  void fake_WinnerNexstep() {
    brc_test::fake(c, &WinnerNexstep, [this](Core& core) {
      calls.push_back("WinnerNexstep");
      const uint32_t g = brc_sym_g_info;
      const uint32_t winner = uint32_t(core.ld(g, GameInfo::winner));
      const uint8_t computer_won = core.ld(g, GameInfo::over.at(winner));
      const uint8_t computer_lost = core.ld(g, GameInfo::over.at(winner ^ 1));
      if (computer_won == 0 && computer_lost != 0) {
        const uint32_t side = core.ld(g, GameInfo::player_side);
        core.st(g, GameInfo::entry_side.at(side),
                uint8_t(core.ld(g, GameInfo::entry_side.at(side)) & ~(ENTRY_ENEMY | ENTRY_VS | ENTRY_STAGE_DISP)));
        core.st(g, GameInfo::byte_66.at(side), uint8_t(core.ld(g, GameInfo::byte_66.at(side)) + 1));
        core.copy(GameInfo::bytes_80.in(g), GameInfo::word_6c.in(g), 8);
        return 1;
      }
      if (computer_won == 0 && computer_lost == 0) {
        core.st(g, GameInfo::streak.at(winner), uint16_t(core.ld(g, GameInfo::streak.at(winner)) + 1));
        Cr_SetContinue(core, int32_t(winner ^ 1));
        return 1;
      }
      return 0;
    });
  }

  // VsCpuCtrl: the arcade's next job: 6 after the tenth stage; else by the arcade side's progress
  // flags: 16 (the profile, flag 0x1 set) first, then the opponent entered (SetEnemyEntryFlag, or
  // ResetEnemyEntryFlag while 0x10 asks for the same one again), 18 (the stage display, 0x8 set) and
  // 21 (the VS screen, 0x4 and 0x10 set) once both are shown. The profile and stage loads are only
  // noted.
  void fake_VsCpuCtrl() {
    brc_test::fake(c, &VsCpuCtrl, [this](Core& core) {
      calls.push_back("VsCpuCtrl");
      const uint32_t g = brc_sym_g_info;
      const uint32_t side = core.ld(g, GameInfo::player_side);
      if (core.ld(g, GameInfo::byte_66.at(side)) >= ARCADE_STAGES) return 6;
      const auto flags = [&] { return core.ld(g, GameInfo::entry_side.at(side)); };
      if ((flags() & ENTRY_PR) == 0) {
        calls.push_back("ProfileLoad");
        calls.push_back("StgSelLoad");
        core.st(g, GameInfo::entry_side.at(side), uint8_t(flags() | ENTRY_PR));
        return 16;
      }
      if ((flags() & ENTRY_ENEMY) == 0)
        SetEnemyEntryFlag(core);
      else if ((flags() & ENTRY_KEEP_ENEMY) != 0)
        ResetEnemyEntryFlag(core);
      if ((flags() & ENTRY_STAGE_DISP) == 0) {
        calls.push_back("StgSelLoad");
        core.st(g, GameInfo::entry_side.at(side), uint8_t(flags() | ENTRY_STAGE_DISP));
        return 18;
      }
      if ((flags() & ENTRY_VS) == 0) {
        core.st(g, GameInfo::entry_side.at(side), uint8_t(flags() | ENTRY_VS | ENTRY_KEEP_ENEMY));
        return 21;
      }
      return 6;
    });
  }

  // game/modes/quick_select.h

  // disp_hande(side, screen): R1 newly pressed without L1 on the side's pad lowers the side's
  // handicap (the select's word; below 1 back to 8) with the cursor sound, and copies it into
  // g_info. The sound and the "VITAL" text are only noted.
  void fake_disp_hande() {
    brc_test::fake(c, &disp_hande, [this](Core& core, int32_t side, int32_t screen) {
      calls.push_back("disp_hande(" + std::to_string(side) + ", " + std::to_string(screen) + ")");
      const uint32_t s = uint32_t(side);
      const uint32_t pressed = core.ld(pad(s), PadWork::pressed);
      const uint32_t handicaps = core_addr(core, brc_sym_sel_hande);
      int32_t h = core.ld_s32(handicaps + 4 * s);
      if ((pressed & 0x08) != 0 && (pressed & 0x04) == 0) {
        if (--h < 1) h = 8;
        core.st_u32(handicaps + 4 * s, uint32_t(h));
        calls.push_back("sound 55");
      }
      core.st(brc_sym_g_info, GameInfo::handicap.at(s), h);
    });
  }
};

// ---- w-75a: the winner screens' calls of the quick continue -------------------------------------

// game/modes/winner.h

// operate_quickconti(countdown, cursor) on any Core: Up or Down held (pad 0 first, each with its own
// repeat counter in sc: the first field, then every fourth from the 21st) moves the cursor over the
// two items, wrapping, with the cursor sound; neither held clears both counters; in story mode the
// cursor stays and both counters are cleared. Cross newly pressed on either pad cuts a countdown
// below 960 to its whole seconds (a multiple of 120).
inline void fake_operate_quickconti(Core& c) {
  brc_test::fake(c, &operate_quickconti, [](Core& core, uint32_t countdown, uint32_t cursor) {
    constexpr uint32_t kUp = 0x1000, kDown = 0x4000, kCross = 0x40;
    const uint32_t pads = core_addr(core, brc_sym_PadWork);
    auto word = [&](uint32_t p, PadWork::field<uint32_t> f) { return core.ld(PadPorts::port.at(p).in(pads), f); };
    const bool story = (core.ld(brc_sym_g_info, GameInfo::mode) & GAME_MODE_STORY) != 0;
    int32_t pad = -1, dir = 0;
    for (const uint32_t key : {kUp, kDown})
      for (uint32_t p = 0; p < 2 && pad < 0 && !story; ++p)
        if ((word(p, PadWork::held) & key) != 0) {
          pad = int32_t(p);
          dir = key == kUp ? -1 : 1;
        }
    if (pad < 0) {
      for (uint32_t p = 0; p < 2; ++p) core.st(brc_sym_sc, SystemControl::menu_repeat.at(p), 0);
    } else {
      const auto counter = SystemControl::menu_repeat.at(uint32_t(pad));
      const int32_t n = core.ld(brc_sym_sc, counter);
      if (n == 0 || (n > 16 && n % 4 == 0)) {
        core.st_u32(cursor, uint32_t((core.ld_s32(cursor) + dir + 2) % 2));
        sound_request(core, 55);
      }
      core.st(brc_sym_sc, counter, n + 1);
    }
    const uint32_t p0 = word(0, PadWork::pressed);
    const uint32_t p1 = word(1, PadWork::pressed);
    const int32_t count = core.ld_s32(countdown);
    if (((p0 | p1) & kCross) != 0 && count < 960) core.st_u32(countdown, uint32_t(count / 120 * 120));
  });
}
// ---- end w-75a ----

}  // namespace menu_kit
