// The three drawers that build their shape afresh each field (declared with the other drawers in
// effect_drawers.h): the clash lightning's branching bolt, grown once per work into the lightning work
// area and jittered once per act field; the rush cancel's red ring turned in three dimensions; and the
// instant kill's red beam with its side wings. Here are the bolt's node records.
#pragma once

#include <cstdint>
#include <span>

#include "game/effects/effect_drawers.h"
#include "game/effects/poly_effects.h"
#include "game/runtime/functions.h"
#include "game/runtime/record.h"

// The columns of a bolt node's end, across its segment: 0 and 4 the ribbon's edges, 2 its centre line.
inline constexpr uint32_t LIGHTNING_COLUMNS = 5;
inline constexpr uint32_t LIGHTNING_CENTRE = 2;

// One node of the bolt: the end of the segment from its parent's end.
struct LightningNode : brc_record<LightningNode> {
  static constexpr field<int32_t> angle{0};    // 65,536 a turn, read modulo a turn
  static constexpr field<int16_t> length{4};   // pixels
  static constexpr field<uint16_t> link{6};    // parent index (bits 0..6, 0 a root), LIGHTNING_NEW, or LIGHTNING_FREE
  static constexpr field_array<int16_t, LIGHTNING_COLUMNS> x{8};   // screen pixels
  static constexpr field_array<int16_t, LIGHTNING_COLUMNS> y{18};
  static constexpr uint32_t bytes = 28;
};
BRC_RECORD(LightningNode, angle, length, link, x, y);

inline constexpr uint16_t LIGHTNING_FREE = 255;
inline constexpr uint16_t LIGHTNING_NEW = 0x8000;  // made, not grown yet
inline constexpr uint16_t LIGHTNING_PARENT = 0x7F;

// The lightning work area (LightningWork_ptr): node 0 is never taken, nodes 1..9 are the roots.
inline constexpr uint32_t LIGHTNING_NODES = 128;
inline constexpr uint32_t LIGHTNING_ROOTS = 9;
struct LightningArea : brc_record<LightningArea> {
  static constexpr field_array<LightningNode, LIGHTNING_NODES> node{0};
  static constexpr uint32_t bytes = LIGHTNING_NODES * LightningNode::bytes;
};
BRC_RECORD(LightningArea, node);
static_assert(LightningArea::bytes == LIGHTNING_WORK_BYTES);

extern const std::span<const core_fn_def> brc_fns_lightning_draw;
