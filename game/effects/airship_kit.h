// The airship kit: over a fight (any fixture with a test core `t`, its Core `c` and the battle kit's
// background pool), the airship stage's props as a restart finds them mid-fight, the first hull
// part's record swayed away from its home and the crowd in the middle of a reaction, and whether a
// restart put both back (the record at home, the crowd reset and counted one field).
#pragma once

#include <cstdint>

#include "game/battle/pools.h"
#include "game/effects/bg_routines.h"
#include "game/effects/stage_props.h"
#include "game/effects/rows/bg_routines.h"
#include "game/effects/rows/stage_props.h"
#include "game/records/rows/pools.h"

namespace airship_kit {

inline constexpr uint32_t kParts = 0x1980000;   // the hull parts' block
inline constexpr uint32_t kLayers = 0x1980100;  // 256 layer words
inline constexpr int16_t kPartLayer = 2;        // part 0's layer, as the boot table names it here
inline constexpr int16_t kHomeX = 12, kHomeY = -7;

inline uint32_t part_record(const Core& c) { return c.ld_u32(core_addr(c, brc_sym_BgWork_ptr)); }

template <class Fixture>
void mid_fight(Fixture& f) {
  Core& c = f.c;
  c.st_u32(f.t.place(brc_sym_mybg_ptr), kParts);
  c.st_u32(f.t.place(brc_sym_BgLayers_ptr), kLayers);
  for (auto row : {brc_sym_ShipPartLayers, brc_sym_CrowdState, brc_sym_CrowdLayers, brc_sym_CrowdDurations})
    f.t.place(row);
  c.fill(kParts, 0, ShipParts::bytes);
  c.st(core_addr(c, brc_sym_ShipPartLayers), ShipPartTable::entry.at(0), kPartLayer);
  c.st(ShipParts::part.at(0).in(kParts), ShipPart::home.at(0), kHomeX);
  c.st(ShipParts::part.at(0).in(kParts), ShipPart::home.at(1), kHomeY);
  auto r = c.record<BgWork>(part_record(c));
  r.st(BgWork::flag_word, BG_MADE);
  r.st(BgWork::object_id, kPartLayer);
  r.st(BgWork::x_offset, int16_t(99));
  r.st(BgWork::y_offset, int16_t(99));
  auto crowd = c.record<CrowdState>(core_addr(c, brc_sym_CrowdState));
  crowd.st(CrowdState::mode, uint8_t(2));
  crowd.st(CrowdState::busy, uint8_t(1));
  crowd.st(CrowdState::frame, int16_t(3));
  crowd.st(CrowdState::timer, int16_t(5));
}

inline bool homed(const Core& c) {
  const uint32_t r = part_record(c);
  const uint32_t crowd = core_addr(c, brc_sym_CrowdState);
  return c.ld(r, BgWork::x_offset) == kHomeX && c.ld(r, BgWork::y_offset) == kHomeY &&
         c.ld(crowd, CrowdState::mode) == 0 && c.ld(crowd, CrowdState::busy) == 1 &&
         c.ld(crowd, CrowdState::frame) == 0 && c.ld(crowd, CrowdState::timer) == 1;
}

}  // namespace airship_kit
