// The button input tests: small questions about a side's keys in the current field (newly pressed,
// held, released, buttons together, mashing). Each takes a player's work and reads the records of
// the work's side: its KeyState (records.h), its PlayerData button masks and the two histories below.
// A computer side's KeyState holds the keys its thinking chose; where a test needs a history the
// computer does not fill, it answers from the computer's chosen command instead.
#pragma once

#include <cstdint>
#include <span>

#include "game/records/battle.h"
#include "game/runtime/functions.h"

struct CpuState;  // cpu.h

// The attack buttons in the order of the hold counters, the press history and PlayerData::keymask.
inline constexpr uint32_t BUTTON_PUNCH = 0;
inline constexpr uint32_t BUTTON_KICK = 1;
inline constexpr uint32_t BUTTON_SLASH = 2;
inline constexpr uint32_t BUTTON_HIGH_SLASH = 3;
inline constexpr uint32_t BUTTON_FIFTH = 4;  // has a mask, but neither counter nor history
inline constexpr uint32_t HISTORY_BUTTONS = 4;

// A side's hold counters (the KeyHoldCounter row, 8 bytes a side): the fields each button has been
// held without a break, 0 while it is up.
struct KeyHoldCounter : brc_record<KeyHoldCounter> {
  static constexpr field_array<int16_t, HISTORY_BUTTONS> counts{0};
  static constexpr uint32_t bytes = 8;
};
BRC_RECORD(KeyHoldCounter, counts);

// The KeyHoldCounter row: side 0's counters, then side 1's.
struct KeyHoldCounters : brc_record<KeyHoldCounters> {
  static constexpr field_array<KeyHoldCounter, 2> side{0};
  static constexpr uint32_t bytes = 16;
};
BRC_RECORD(KeyHoldCounters, side);

// A side's press history (the RendaHistory row, 16 bytes a side): per button one bit per two-field
// slot of the last 64 fields, set when the button was newly pressed in that slot. The slot counter
// (RendaSlot, an s32 a side, 0..63) says which bit the field writes.
struct RendaHistory : brc_record<RendaHistory> {
  static constexpr field_array<uint32_t, HISTORY_BUTTONS> presses{0};
  static constexpr uint32_t bytes = 16;
};
BRC_RECORD(RendaHistory, presses);

// The RendaHistory row: side 0's history, then side 1's.
struct RendaHistories : brc_record<RendaHistories> {
  static constexpr field_array<RendaHistory, 2> side{0};
  static constexpr uint32_t bytes = 32;
};
BRC_RECORD(RendaHistories, side);

// IsDouji's mask bits (the buttons it counts).
inline constexpr int32_t DOUJI_PUNCH = 0x1;
inline constexpr int32_t DOUJI_KICK = 0x2;
inline constexpr int32_t DOUJI_SLASH = 0x4;
inline constexpr int32_t DOUJI_HIGH_SLASH = 0x8;
inline constexpr int32_t RENDA_LEAST = 5;  // presses in the history that make a mash

// The KeyState word ANDed with the side's button mask: non-zero means yes.
int32_t IsTrgPunch(Core& c, uint32_t work);
int32_t IsTrgKick(Core& c, uint32_t work);
int32_t IsTrgSlash(Core& c, uint32_t work);
int32_t IsTrgHighSlash(Core& c, uint32_t work);
int32_t IsTrgFuckin(Core& c, uint32_t work);
int32_t IsHoldPunch(Core& c, uint32_t work);
int32_t IsHoldKick(Core& c, uint32_t work);
int32_t IsHoldSlash(Core& c, uint32_t work);
int32_t IsHoldHighSlash(Core& c, uint32_t work);
int32_t IsHoldFuckin(Core& c, uint32_t work);
int32_t IsOffPunch(Core& c, uint32_t work);
int32_t IsOffKick(Core& c, uint32_t work);
int32_t IsOffSlash(Core& c, uint32_t work);
int32_t IsOffHighSlash(Core& c, uint32_t work);
int32_t IsTrgAndOffPunch(Core& c, uint32_t work);  // pressed or released
int32_t IsTrgAndOffKick(Core& c, uint32_t work);
int32_t IsTrgAndOffSlash(Core& c, uint32_t work);
int32_t IsTrgAndOffHighSlash(Core& c, uint32_t work);
int32_t IsTrgAndOffStart(Core& c, uint32_t work);
int32_t IsTrgL(Core& c, uint32_t work);
int32_t IsTrgR(Core& c, uint32_t work);
int32_t IsUp(Core& c, uint32_t work);
int32_t IsRight(Core& c, uint32_t work);  // forward
int32_t IsDown(Core& c, uint32_t work);
int32_t IsLeft(Core& c, uint32_t work);   // back
int32_t IsGuard(Core& c, uint32_t work);  // back held: 1 or 0

// 1 when at least `need` of the buttons in `mask` (DOUJI_*) count: for a player side, held now and
// pressed within the last window + 1 fields; for a computer side, newly pressed this field.
int32_t IsDouji(Core& c, uint32_t work, int32_t mask, int32_t need, int32_t window);
int32_t IsUkemi(Core& c, uint32_t work);       // two of the four buttons
int32_t IsRUSHCANCEL(Core& c, uint32_t work);  // three of the four
int32_t IsITIGEKI(Core& c, uint32_t work);     // all four
int32_t IsDustAt(Core& c, uint32_t work);      // Slash and High Slash together
int32_t IsThrow(Core& c, uint32_t work);       // High Slash with forward or back, neither up nor down
int32_t IsPG(Core& c, uint32_t work);          // Punch and Kick together, however long held
// The presses of a button (BUTTON_PUNCH..BUTTON_HIGH_SLASH) in the side's history, 0..32.
int32_t GetRenda(Core& c, uint32_t work, int32_t button);
// The button's presses when at least RENDA_LEAST, else 0; a computer side answers 5 when it chose the
// mash command, else 0.
int32_t IsRendaPunch(Core& c, uint32_t work);
int32_t IsRendaKick(Core& c, uint32_t work);
int32_t IsRendaSlash(Core& c, uint32_t work);
int32_t IsRendaHighSlash(Core& c, uint32_t work);
int32_t GetTensionVal(Core& c, uint32_t work);  // the tension, 0 in instant-kill mode
// The gap between the two players' bodies that the push-apart pass left (negative while they
// overlap).
int32_t GetThrowDist(Core& c);

// The records of the work's side (CharacterWork::side).
rec_addr<KeyState> key_state_of(Core& c, uint32_t work);
rec_addr<CpuState> cpu_state_of(Core& c, uint32_t work);
// Non-zero when the work's side is played by the computer.
bool side_is_cpu(Core& c, uint32_t work);

extern const std::span<const core_fn_def> brc_fns_buttons;
