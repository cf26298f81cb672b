// The battle messages: short texts ("COUNTER HIT", "REVERSAL" ...) queued for a side, which rise from
// the lower screen, stack under the ones above, fade in, then slide off towards their side's edge.
// The fight job runs and draws them every field, also while the fight is paused.
#pragma once

#include <cstdint>
#include <span>

#include "game/runtime/core.h"
#include "game/runtime/functions.h"
#include "game/runtime/record.h"

// One queued message.
struct BattleMessage : brc_record<BattleMessage> {
  static constexpr field_array<uint8_t, 32> text{0};  // NUL-ended
  static constexpr field<int32_t> x{32};              // added to the side's base x
  static constexpr field<int32_t> y{36};              // drawn at y + 160
  static constexpr field<int32_t> timer{40};
  static constexpr field<int32_t> rise{44};
  static constexpr field<int32_t> state{48};          // BATTLE_MESSAGE_*
  static constexpr uint32_t bytes = 52;
};
BRC_RECORD(BattleMessage, text, x, y, timer, rise, state);

inline constexpr int32_t BATTLE_MESSAGE_FREE = 0;
inline constexpr int32_t BATTLE_MESSAGE_SHOWING = 1;
inline constexpr int32_t BATTLE_MESSAGE_LEAVING = 2;
inline constexpr uint32_t BATTLE_MESSAGE_SLOTS = 16;  // per side

// Each side's base x of its messages.
struct MessageBaseX : brc_record<MessageBaseX> {
  static constexpr field_array<int32_t, 2> x{0};
  static constexpr uint32_t bytes = 8;
};
BRC_RECORD(MessageBaseX, x);

// Queues the text at `text` (a NUL-ended string's EE address, at most 31 characters) for side 0 or
// 1 in its first free slot (dropped when all 16 are busy); a negative side empties both queues.
void font_entry(Core& c, int32_t side, uint32_t text);
// Runs and draws both sides' messages once; a message stacked under another keeps 8 * gap + 8
// pixels below it.
void font_execute(Core& c, int32_t gap);

extern const std::span<const core_fn_def> brc_fns_battle_messages;
