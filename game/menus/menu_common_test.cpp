#include "game/menus/menu_common.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/battle/battle_kit.h"
#include "game/draw/colour_state.h"
#include "game/draw/draw_list.h"
#include "game/draw/fades.h"
#include "game/draw/fonts.h"
#include "game/draw/text_kit.h"
#include "game/system/game_info.h"
#include "game/system/pads.h"
#include "game/draw/rows/fades.h"
#include "game/system/rows/game_info.h"
#include "game/system/rows/pads.h"
#include "testing/draw_trace.h"

namespace menu_common_test {

constexpr uint32_t kFontPictures = 0x1810000;
constexpr int16_t kCreditSlot = 340;
constexpr int32_t kDcSlot = 344;
constexpr uint32_t kText = 0x1880000;  // the test's strings, clear of the pictures

struct menus : battle_kit::fight {
  void hold(int32_t pad, uint32_t held, uint32_t pressed = 0) {
    const uint32_t at = PadPorts::port.at(uint32_t(pad)).in(core_addr(c, brc_sym_PadWork));
    c.st(at, PadWork::held, held);
    c.st(at, PadWork::pressed, pressed);
  }
  int32_t counter(int32_t pad) { return c.ld(brc_sym_sc, SystemControl::menu_repeat.at(uint32_t(pad))); }
};

// A held direction acts on the first field of the hold, then on fields 21, 25, 29 ...; a field with
// nothing held starts the count again. Left wins over Up, Up over Right, Right over Down.
TEST(MenuCommon, RepeatOnOnePad) {
  menus f;
  std::vector<int32_t> acted;
  for (int32_t field = 1; field <= 30; ++field) {
    f.hold(1, PAD_DOWN | PAD_RIGHT);
    const int32_t k = menu_repeat_pad(f.c, 1, {PAD_LEFT, PAD_UP, PAD_RIGHT, PAD_DOWN});
    if (k >= 0) {
      EXPECT_EQ(k, 2) << "Right before Down";
      acted.push_back(field);
    }
  }
  EXPECT_EQ(acted, (std::vector<int32_t>{1, 21, 25, 29}));
  EXPECT_EQ(f.counter(1), 30);
  EXPECT_EQ(f.counter(0), 0) << "the other pad's counter untouched";
  f.c.st(brc_sym_sc, SystemControl::menu_repeat.at(0), 7);
  f.hold(1, PAD_UP | BUTTON_CIRCLE);
  EXPECT_EQ(menu_repeat_pad(f.c, 1, {PAD_LEFT, PAD_UP}), -1) << "held on, not yet again";
  f.hold(1, BUTTON_CIRCLE);
  EXPECT_EQ(menu_repeat_pad(f.c, 1, {PAD_LEFT, PAD_UP}), -1);
  EXPECT_EQ(f.counter(1), 0) << "released: counting starts again";
  EXPECT_EQ(f.counter(0), 7);
  f.hold(1, PAD_LEFT | PAD_UP);
  EXPECT_EQ(menu_repeat_pad(f.c, 1, {PAD_LEFT, PAD_UP}), 0);
  EXPECT_EQ(brc_test::trap_what([&] { menu_repeat_pad(f.c, 2, {PAD_LEFT}); }), "menu pad 2 is neither 0 nor 1");
}

// Both pads: the keys in order, each on pad 0 before pad 1; only the pad found counts; nothing held
// on either clears both counters.
TEST(MenuCommon, RepeatOverBothPads) {
  menus f;
  struct Case {
    uint32_t pad0, pad1;
    int32_t key, pad;
  };
  const Case cases[] = {
      {PAD_DOWN, PAD_UP, 0, 1},  // Up is tested first, on either pad
      {PAD_UP, PAD_UP, 0, 0},    // pad 0 before pad 1
      {0, PAD_DOWN, 1, 1},
      {PAD_DOWN | PAD_UP, 0, 0, 0},
  };
  for (const Case& k : cases) {
    f.c.st(brc_sym_sc, SystemControl::menu_repeat.at(0), 5);
    f.c.st(brc_sym_sc, SystemControl::menu_repeat.at(1), 20);
    f.hold(0, k.pad0);
    f.hold(1, k.pad1);
    const menu_key got = menu_repeat_both(f.c, {PAD_UP, PAD_DOWN});
    EXPECT_EQ(got.key, k.key) << k.pad0 << " " << k.pad1;
    EXPECT_EQ(got.pad, k.pad) << k.pad0 << " " << k.pad1;
    EXPECT_EQ(got.acts, k.pad == 1) << "pad 1's count of 20 acts, pad 0's 5 does not";
    EXPECT_EQ(f.counter(0), k.pad == 0 ? 6 : 5);
    EXPECT_EQ(f.counter(1), k.pad == 1 ? 21 : 20);
  }
  f.hold(0, BUTTON_CIRCLE);
  f.hold(1, PAD_LEFT);
  const menu_key none = menu_repeat_both(f.c, {PAD_UP, PAD_DOWN});
  EXPECT_EQ(none.key, -1);
  EXPECT_FALSE(none.acts);
  EXPECT_EQ(f.counter(0), 0);
  EXPECT_EQ(f.counter(1), 0);
}

TEST(MenuCommon, PressedOnEitherPadAndWrap) {
  menus f;
  f.hold(0, 0, BUTTON_R2);
  f.hold(1, BUTTON_START, BUTTON_CROSS);
  EXPECT_TRUE(menu_pressed_any(f.c, MENU_CANCEL));
  EXPECT_TRUE(menu_pressed_any(f.c, MENU_SKIP)) << "R2 on pad 0";
  EXPECT_FALSE(menu_pressed_any(f.c, MENU_DECIDE)) << "Start is held, not newly pressed";
  menu_clear_pressed(f.c, 1);
  EXPECT_FALSE(menu_pressed_any(f.c, MENU_CANCEL));
  EXPECT_EQ(menu_held(f.c, 1), BUTTON_START);
  EXPECT_EQ(menu_wrap(0, -1, 8), 7);
  EXPECT_EQ(menu_wrap(7, 1, 8), 0);
  EXPECT_EQ(menu_wrap(3, 1, 8), 4);
}

// Items in the DC font at alpha 255, 96 and 16 (GS 0x80, 0x30, 0x08); choices in the credit font at
// 255, 80 and 16 (0x80, 0x28, 0x08).
TEST(MenuCommon, ItemsAndChoicesByState) {
  menus f;
  draw_kit::module_data(f.c);
  f.t.place(brc_sym_ColorState);
  f.t.place(brc_sym_DcFontSlots);
  const text_kit::dc_cells cells[DC_FONTS] = {{32, 32, 10, 8, 4, 6}, {20, 24, 7, 10, 3, 4}, {16, 16, 8, 16, 2, 3}};
  text_kit::dc_fonts(f.c, cells, kFontPictures, kDcSlot);
  text_kit::credit_font(f.c, kFontPictures + 0x40000, kCreditSlot);
  SpriteInit(f.c);
  for (uint32_t i = 0; i < 4; ++i) f.c.st_u8(kText + i, uint8_t("EXIT"[i]));
  const ee_f32 x = ee_fpu_cvt_s_w(64), z = ee_fpu_cvt_s_w(4);
  menu_item(f.c, kText, true, x, ee_fpu_cvt_s_w(112), z);
  menu_item(f.c, kText, false, x, ee_fpu_cvt_s_w(152), z);
  menu_item(f.c, kText, true, x, ee_fpu_cvt_s_w(192), z, 0, false);
  const std::vector<draw_trace::dc_text> items = {{"EXIT", 1, 64, 112, 0x80, 4},
                                                  {"EXIT", 1, 64, 152, 0x30, 4},
                                                  {"EXIT", 0, 64, 192, 0x08, 4}};
  EXPECT_EQ(draw_trace::dc_texts(f.c), items);
  SpriteInit(f.c);
  menu_choice(f.c, kText, true, 100, 50, z);
  menu_choice(f.c, kText, false, 100, 70, z);
  menu_choice(f.c, kText, true, 100, 90, z, false);
  const std::vector<draw_trace::text> choices = {
      {"EXIT", 100, 50, 0x80, 4}, {"EXIT", 100, 70, 0x28, 4}, {"EXIT", 100, 90, 0x08, 4}};
  EXPECT_EQ(draw_trace::texts(f.c), choices);
}

// The fade-out start: out from full brightness over the given fields, its end and HUD flags
// cleared, the end command kept; the fade then ends after that many steps.
TEST(MenuCommon, FadeOutStart) {
  menus f;
  const uint32_t fade = f.t.place(brc_sym_FadeState);
  f.t.place(brc_sym_FadeMode);
  f.t.place(brc_sym_ColorState);
  FadeInit(f.c);
  f.c.st(fade, FadeState::value, ee_f32{0x3F000000});  // 0.5
  f.c.st(fade, FadeState::end_command, 0);
  f.c.st(fade, FadeState::cockpit, 1);
  f.c.st(core_addr(f.c, brc_sym_ColorState), ColorState::current, 0x00404040u);
  menu_fade_out(f.c, 20);
  EXPECT_EQ(f.c.ld(fade, FadeState::length), 20);
  EXPECT_EQ(f.c.ld(fade, FadeState::value).bits, 0x3F800000u);
  EXPECT_EQ(f.c.ld_s32(brc_sym_FadeMode), FADE_OUT);
  EXPECT_EQ(f.c.ld(fade, FadeState::end_flag), 0);
  EXPECT_EQ(f.c.ld(fade, FadeState::cockpit), 0);
  EXPECT_EQ(f.c.ld(fade, FadeState::end_command), 0) << "left as it was";
  EXPECT_EQ(f.c.ld(core_addr(f.c, brc_sym_ColorState), ColorState::current), 0x00FFFFFFu) << "full brightness";
  int32_t steps = 0;
  while (IsFadeEnd(f.c) == 0 && steps < 100) {
    FadeExecute(f.c);
    ++steps;
  }
  EXPECT_EQ(steps, 20);
  // The length in force stays when none is given.
  f.c.st(fade, FadeState::length, 15);
  menu_fade_out(f.c);
  EXPECT_EQ(f.c.ld(fade, FadeState::length), 15);
  EXPECT_EQ(f.c.ld(fade, FadeState::end_flag), 0);
}

}  // namespace menu_common_test
