// The players' key bookkeeping (the ring of stick directions, the buttons' hold counters and press
// history), facing and guard state, the sides' computer-control flags, and the faint stars' check.
#pragma once

#include <cstdint>
#include <span>

#include "game/runtime/core.h"
#include "game/runtime/functions.h"
#include "game/runtime/record.h"

// The boot executable's faint classes (the FaintClasses row): a star whose local id differs from its
// player's class still shows the faint, by faint time / 32. Nothing bounds the index.
struct FaintClassTable : brc_record<FaintClassTable> {
  static constexpr field_table<uint8_t> by_time{0};
};
inline constexpr int32_t FAINT_CLASS_SPAN = 32;  // faint time per class entry

// Records the side's input of the field: the stick direction into its ring, the buttons' hold
// counters and press history; refreshes the player's `keydirection`.
void PlayerKeyDataSave(Core& c, int32_t side);
void PlayerCommandKeyExecute(Core& c, uint32_t work);  // PlayerKeyDataSave for the work's side
// The address of the ring entry n steps before the newest (n 0..32; 32 is the newest again).
uint32_t PlayerKeyDataGet(Core& c, int32_t side, int32_t n);
void PlayerKeyDataClear(Core& c);                   // both rings emptied, their indexes 0
void PlayerKeyDataClearHalf(Core& c, int32_t side);  // one side's

// A search procedure: sends a faint star its act 1 once its player's faint time no longer shows it.
void PIYODeadProc(Core& c, uint32_t work);
// Feeds a played side its input of the field (input_feed.cpp): the computer, its pad or a story
// battle's script, with training's practice demonstration and the survival clock.
void ioexe_play(Core& c, int32_t side);

// Fills the work's side's KeyState from its pad, turned so that KEY_FORWARD is towards its facing;
// a side the computer moves (GetCPUFlag nonzero) is left alone.
void SetLR(Core& c, uint32_t work);
// Re-derives the guard stance bits of `guardflags` from the side's input: mode bit 0x1 sets the
// stance anew, bit 0x2 starts a guard decision and looks for a tension guard (3 or 2 from the guard
// check, 1 from the player step).
void SetGuardSt(Core& c, uint32_t work, int32_t mode);
inline constexpr int32_t GUARD_ST_STANCE = 0x1;
inline constexpr int32_t GUARD_ST_DECIDE = 0x2;
// Stores the side's computer-control flag; with exactly one human side, it becomes g_info's
// player side.
void SetCPUCharacterFlag(Core& c, int32_t side, int32_t value);
// 0 for a training dummy the settings drive (input_feed.cpp), else 1.
int32_t get_dekustat(Core& c, uint32_t work);

extern const std::span<const core_fn_def> brc_fns_key_data;
