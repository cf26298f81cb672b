// The memory-card page's and the auto-save's kit: `card_screen`, the real card layer over the host's
// cards with the credit font, the draw list and the sounds, a screen function run field by field
// before the layer; userinfo as a save holds it, and a card left unformatted until it is formatted.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "game/draw/draw_list.h"
#include "game/menus/menu_core_kit.h"
#include "game/runtime/core.h"
#include "game/system/memory_card_kit.h"
#include "testing/draw_trace.h"

namespace menu_kit {

// `card_screen`: the real card layer over the host's two cards (mc_rig) with what the card screens
// draw and hear: the credit font and the DC fonts in their slots, the draw list, the common sounds (sound_ear), the card
// page's module data and the unlock table. `field` runs one field: the pads' held words (newly
// pressed: held now and not in the field before), a new draw list, the screen's function, then the
// layer's MemoryMain; `texts`, `dc_texts` and `boxes` read back what the field drew.
struct card_screen {
  static constexpr uint32_t kVertex03 = 0x1800000;
  static constexpr uint32_t kFontPictures = 0x1810000;
  static constexpr int16_t kFontSlot = 340;
  static constexpr uint32_t kDcPictures = 0x1860000;
  static constexpr int32_t kDcSlot = 350;

  std::unique_ptr<mc_rig::rig> r;
  std::unique_ptr<sound_ear> ear;
  uint32_t held[2] = {};

  // Each port's card: core_host_card_kind (0 none, 1 formatted and empty).
  explicit card_screen(int card0 = 1, int card1 = 1);
  Core& c() { return r->c(); }

  template <class Fn>
  auto field(Fn&& screen, uint32_t held0 = 0, uint32_t held1 = 0) {
    set_pads(c(), held0, held0 & ~held[0], held1, held1 & ~held[1]);
    held[0] = held0;
    held[1] = held1;
    SpriteInit(c());
    struct after {
      card_screen& s;
      ~after() { s.r->field(); }
    } then{*this};
    return screen();
  }
  std::vector<draw_trace::text> texts();
  std::vector<draw_trace::dc_text> dc_texts();
  std::vector<draw_trace::prim> boxes();
  bool shows(const std::string& s);
  int32_t word(uint32_t at);
};

// userinfo as a save of it holds it: its 5,652 bytes and the checksum byte that makes them sum to 1.
std::vector<uint8_t> saved_userinfo(Core& c);

// A card the script (mc_rig::script, answering through an import_recorder) calls unformatted until
// sceMcFormat has run on it.
mc_rig::script unformatted_card(mc_rig::rig* r);

}  // namespace menu_kit
