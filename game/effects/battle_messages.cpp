// The battle messages; see battle_messages.h.
#include "game/effects/battle_messages.h"

#include "game/draw/fonts.h"
#include "game/runtime/link.h"
#include "game/effects/rows/battle_messages.h"

namespace {

constexpr uint32_t kSides = 2;
constexpr uint32_t kSideBytes = BATTLE_MESSAGE_SLOTS * BattleMessage::bytes;  // 832
constexpr int32_t kStartY = 160;      // the offset a message starts at
constexpr int32_t kScreenY = 160;     // added to the offset when drawn
// A message shows for 120 fields and then leaves for 32, and its timer counts each phase down.
constexpr int32_t kShowFields = 120;
constexpr int32_t kLeaveFields = 32;
constexpr int32_t kLeaveStep = 8;     // pixels a field outwards while leaving
constexpr ee_f32 kDepth{0x43848000u};  // 265.0

// Side 1's slots follow side 0's, 832 bytes on; neither side nor i is checked here.
uint32_t slot_at(Core& c, uint32_t side, uint32_t i) {
  return core_addr(c, brc_sym_BattleMessages) + kSideBytes * side + BattleMessage::bytes * i;
}

// Moves a showing message up, or holds it 8 * gap + 8 pixels under a showing message just above it.
void rise(Core& c, uint32_t side, uint32_t m, int32_t gap) {
  // For example, with gap 2 the spacing is 24. A message at y 120 under one at 100 is moved to 124
  // and its rise speed reset. If several showing messages hold it, the last one in slot order
  // decides.
  const int32_t spacing = 8 * gap + 8;
  bool held = false;
  for (uint32_t j = 0; j < BATTLE_MESSAGE_SLOTS; ++j) {
    const uint32_t other = slot_at(c, side, j);
    if (c.ld(other, BattleMessage::state) != BATTLE_MESSAGE_SHOWING) continue;
    const int32_t above = c.ld(other, BattleMessage::y);
    const int32_t y = c.ld(m, BattleMessage::y);
    if (above < y && above + spacing >= y) {
      c.st(m, BattleMessage::rise, 0);
      c.st(m, BattleMessage::y, above + spacing);
      held = true;
    }
  }
  if (held) return;
  // The speed grows by one each free field and y drops by speed / 4. Speeds 1 to 3 therefore move
  // nothing, and speed 4 moves one pixel.
  const int32_t speed = c.ld(m, BattleMessage::rise) + 1;
  c.st(m, BattleMessage::rise, speed);
  c.st(m, BattleMessage::y, c.ld(m, BattleMessage::y) - core_div_s32(speed, 4));
}

}  // namespace

void font_entry(Core& c, int32_t side, uint32_t text) {
  // A negative side frees every slot of both sides.
  if (side < 0) {
    for (uint32_t s = 0; s < kSides; ++s)
      for (uint32_t i = 0; i < BATTLE_MESSAGE_SLOTS; ++i) c.st(slot_at(c, s, i), BattleMessage::state, BATTLE_MESSAGE_FREE);
    return;
  }
  if (side >= int32_t(kSides)) core_raise_printf(WASM_RT_TRAP_OOB, "font_entry: side %d has no message queue", side);
  // The game copies without a bound; a text that would run past its slot stops here instead.
  uint32_t length = 0;
  while (c.ld_u8(text + length) != 0)
    if (++length >= BattleMessage::text.count)
      core_raise_printf(WASM_RT_TRAP_OOB, "font_entry: the text at 0x%08x is longer than a message's 31 characters",
                        text);
  // The first free slot takes the message; when every slot of the side is in use, the message is
  // dropped.
  for (uint32_t i = 0; i < BATTLE_MESSAGE_SLOTS; ++i) {
    const uint32_t m = slot_at(c, uint32_t(side), i);
    if (c.ld(m, BattleMessage::state) != BATTLE_MESSAGE_FREE) continue;
    c.st(m, BattleMessage::state, BATTLE_MESSAGE_SHOWING);
    c.st(m, BattleMessage::x, 0);
    c.st(m, BattleMessage::y, kStartY);
    c.st(m, BattleMessage::timer, kShowFields);
    c.st(m, BattleMessage::rise, 0);
    // The copy includes the terminating zero.
    c.copy(BattleMessage::text.in(m), text, length + 1);
    return;
  }
}

void font_execute(Core& c, int32_t gap) {
  for (uint32_t side = 0; side < kSides; ++side) {
    for (uint32_t i = 0; i < BATTLE_MESSAGE_SLOTS; ++i) {
      const uint32_t m = slot_at(c, side, i);
      int32_t state = c.ld(m, BattleMessage::state);
      if (state == BATTLE_MESSAGE_FREE) continue;
      // A message starting to show has timer 119 on its first field, so alpha fades in from 18 up
      // to 254.
      int32_t timer = c.ld(m, BattleMessage::timer) - 1;
      c.st(m, BattleMessage::timer, timer);
      // When the showing time runs out, the message turns to leaving with timer 32 and is drawn
      // that same field at alpha 256. When the leaving time runs out, the slot is freed without
      // drawing.
      if (timer <= 0) {
        if (state != BATTLE_MESSAGE_SHOWING) {
          c.st(m, BattleMessage::state, BATTLE_MESSAGE_FREE);
          continue;
        }
        timer = kLeaveFields;
        state = BATTLE_MESSAGE_LEAVING;
        c.st(m, BattleMessage::timer, timer);
        c.st(m, BattleMessage::state, state);
      }
      int32_t alpha;
      if (state == BATTLE_MESSAGE_SHOWING) {
        rise(c, side, m, gap);
        alpha = 256 - 2 * timer;
      } else {
        // Side 0 leaves to the left and side 1 to the right, while alpha falls by 8 a field.
        const int32_t step = side == 0 ? -kLeaveStep : kLeaveStep;
        c.st(m, BattleMessage::x, c.ld(m, BattleMessage::x) + step);
        alpha = 8 * timer;
      }
      // y is clamped after moving and before drawing at y + 160.
      if (c.ld(m, BattleMessage::y) < 0) c.st(m, BattleMessage::y, 0);
      const int32_t x = c.ld(core_addr(c, brc_sym_MessageBaseX), MessageBaseX::x.at(side)) + c.ld(m, BattleMessage::x);
      FontDraw(c, BattleMessage::text.in(m), x, c.ld(m, BattleMessage::y) + kScreenY, alpha, kDepth);
    }
  }
}

namespace {
const core_fn_def kFunctions[] = {CORE_FN(font_entry, 0), CORE_FN(font_execute, 0)};
}  // namespace
const std::span<const core_fn_def> brc_fns_battle_messages = kFunctions;
