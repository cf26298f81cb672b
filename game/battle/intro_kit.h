// The round intros' test set-up over a battle kit fight: their rows placed, each timeline an empty
// table (its -1 end) until a test writes one, the round figures' cells written, the kit's cockpit
// file (game/effects/cockpit_kit.h) whose on-demand pictures load from slot 40 and read back as
// "load(set, index)", those slots ready as 256 x 256 textures until a load replaces them; and the
// draw list read back (boxes with their four corners in sixteenths of a pixel, sprites with their
// slot).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "game/battle/battle_kit.h"
#include "game/battle/intros.h"
#include "game/battle/rows/intros.h"
#include "game/draw/draw_list.h"
#include "game/draw/rows/draw_list.h"
#include "game/draw/rows/textures.h"
#include "game/draw/textures.h"
#include "game/effects/cockpit_kit.h"

namespace intro_kit {

inline constexpr int32_t kFirstSlot = 40;  // the slot the first loaded image answers
inline constexpr uint32_t kVertices = 0x884000;
inline constexpr uint32_t kPicture = 0x886000;
inline constexpr int32_t kTexture = 256;   // the loaded images' width and height

// Places the intros' rows, empty timelines and cells, and the cockpit file the image loads read.
template <class Fixture>
void place_intros(Fixture& fx) {
  Core& c = fx.c;
  for (const auto row : {brc_sym_HeavenSlots, brc_sym_HeavenBank, brc_sym_HeavenCleared, brc_sym_HeavenLeftEdge,
                         brc_sym_HeavenRightEdge, brc_sym_HeavenFrameEdge, brc_sym_DuelSlots, brc_sym_DuelFigureX,
                         brc_sym_DuelFigureY, brc_sym_DuelBank, brc_sym_DuelFigure, brc_sym_DuelLeftCurtain,
                         brc_sym_DuelRightCurtain, brc_sym_DuelBandLength, brc_sym_DuelBandHalf, brc_sym_RockSlots,
                         brc_sym_RockBank, brc_sym_RockScale, brc_sym_RockAlpha, brc_sym_FigureRect})
    fx.t.place(row);
  for (const auto row : {brc_sym_HeavenTimeline, brc_sym_DuelTimeline, brc_sym_DuelFigureTimeline,
                         brc_sym_DuelDoubleKoTimeline, brc_sym_RockTimeline})
    c.st_u32(fx.t.place(row), uint32_t(-1));
  brc_test::write_data(c, brc_data_intros);
  cockpit_kit::place_file(fx.t, kFirstSlot);
  c.st_u32(brc_sym_Vertex03Work_ptr, kVertices);
  for (int32_t s = kFirstSlot; s < kFirstSlot + 4; ++s) {
    const uint32_t r = pxf_slot_at(c, s);
    c.st(r, PxfSlot::source, kPicture);
    c.st(r, PxfSlot::width, uint16_t(kTexture));
    c.st(r, PxfSlot::height, uint16_t(kTexture));
    c.st(r, PxfSlot::palette, -1);
    c.st(r, PxfSlot::area_offset, 8);
  }
}

// True once PXF_Free has released the slot.
inline bool freed(Core& c, int32_t slot) { return c.ld(pxf_slot_at(c, slot), PxfSlot::source) == 0; }
// The cockpit pictures loaded into the intros' three slots: "load(set, index)".
inline std::vector<std::string> loads(Core& c) { return cockpit_kit::loads(c, kFirstSlot, 3); }
// The loads into the intros' three slots as a test looking after every field sees them: "load(set,
// index)" each time a slot takes a kit picture it did not hold at the last look.
struct load_watch {
  int32_t held[3] = {-1, -1, -1};
  std::vector<std::string> seen;
  void look(Core& c) {
    for (int32_t k = 0; k < 3; ++k) {
      const int32_t n = cockpit_kit::picture_in(c, kFirstSlot + k);
      if (n >= 0 && n != held[k]) seen.push_back("load(" + std::to_string(n) + ", " + std::to_string(k) + ")");
      held[k] = n;
    }
  }
};

// One draw-list entry: its depth key, texture slot (-1 a box), and for a box its GS colour, its first
// and last corner in whole pixels and its four corners in sixteenths of a pixel.
struct drawn {
  uint32_t key;
  int32_t slot;
  uint32_t colour;
  int32_t x0, y0, x1, y1;
  int32_t x16[4], y16[4];
};

inline std::vector<drawn> drawn_list(Core& c) {
  std::vector<drawn> out;
  for (uint32_t i = 0; i < c.ld_u32(brc_sym_DrawCount); ++i) {
    const uint32_t e = brc_sym_DrawList + DrawEntry::bytes * i;
    drawn d{c.ld(e, DrawEntry::key).bits, c.ld(e, DrawEntry::slot), 0, 0, 0, 0, 0, {}, {}};
    if (d.slot == -1) {
      const uint32_t chunk = brc_sym_ChunkBuffer + 16 * c.ld(e, DrawEntry::first);
      d.colour = c.ld_u32(chunk + 64);
      for (uint32_t k = 0; k < 4; ++k) {
        const uint64_t v = c.ld_u64(chunk + 72 + 16 * k);
        d.x16[k] = int32_t(v & 0xFFFF) - 0x6BF8;
        d.y16[k] = int32_t(v >> 16 & 0xFFFF) - 0x77F8;
      }
      d.x0 = d.x16[0] / 16;
      d.y0 = d.y16[0] / 16;
      d.x1 = d.x16[3] / 16;
      d.y1 = d.y16[3] / 16;
    }
    out.push_back(d);
  }
  return out;
}

// An empty draw list for the next field.
inline void clear_list(Core& c) {
  c.st_u32(brc_sym_DrawCount, 0);
  c.st_u32(brc_sym_ChunkUsed, 0);
}

}  // namespace intro_kit
