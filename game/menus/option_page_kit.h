// The option pages' kit: `option_page`, a menu Core for an option page called field by field.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "game/menus/menu_core_kit.h"
#include "game/runtime/core.h"
#include "testing/draw_trace.h"

namespace menu_kit {

// A menu Core for an option page called field by field: the DC fonts in their slots, the sound queue
// kept (this Core has no sound driver) and heard, the page's rows from the boot executable planted,
// and one field's input and call.
//
//   menu_kit::option_page p(OPTION_DISPLAY_ADJUST);
//   p.rows(OptionMenu::adjust.at(0).in(brc_sym_opt), {"POSITION V", "POSITION H"}, 64, 112, 48);
//   Opt_DispAdjust(p.c, 0);
//   EXPECT_EQ(p.field(&Opt_DispAdjust, kLeft), std::vector<int32_t>{55});
struct option_page : menu_core {
  static constexpr uint32_t kDcPictures = 0x1880000;
  static constexpr int32_t kDcSlot = 350;
  static constexpr uint32_t kLabels = 0x1A00000;  // where the planted rows' label texts go
  std::unique_ptr<sound_ear> ear;
  uint32_t labels_next = kLabels;

  explicit option_page(int32_t page_bit);
  // OptionRow records at `at` as the executable gives them: a label each, x, and y from y0 by dy.
  void rows(uint32_t at, const std::vector<std::string>& labels, int32_t x, int32_t y0, int32_t dy);
  // One field of `page` with the pads' held and newly pressed words (pad 0's, then pad 1's), from an
  // empty draw list: the sounds it asked for.
  std::vector<int32_t> field(void (*page)(Core&, int32_t), uint32_t held0 = 0, uint32_t pressed0 = 0,
                             uint32_t held1 = 0, uint32_t pressed1 = 0);
  bool open(int32_t page_bit);
  // The field's DC-font run of a text (an empty run when none).
  draw_trace::dc_text dc(const std::string& s);
};

}  // namespace menu_kit
