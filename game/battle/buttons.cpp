// The button input tests (buttons.h).
#include "game/battle/buttons.h"

#include <bit>

#include "game/battle/cpu.h"
#include "game/battle/rows/acts.h"
#include "game/battle/rows/bounds.h"
#include "game/battle/rows/keys.h"

// Indexes the KeyState row by the work's side, so both players share one row and differ only by
// index.
rec_addr<KeyState> key_state_of(Core& c, uint32_t work) {
  return KeyStates::side.at(c.ld(work, CharacterWork::side)).in(core_addr(c, brc_sym_KeyState));
}

// The same side lookup as for KeyState, applied to the CpuState row.
rec_addr<CpuState> cpu_state_of(Core& c, uint32_t work) {
  return CpuStates::side.at(c.ld(work, CharacterWork::side)).in(core_addr(c, brc_sym_CpuState));
}

// The cpu flag lives in the work's PlayerData, which is reached through the work's player pointer
// rather than its side.
bool side_is_cpu(Core& c, uint32_t work) {
  return c.ld(c.ld(work, CharacterWork::player), PlayerData::cpu) != 0;
}

namespace {

// A KeyState word of the work's side ANDed with one of its button masks.
int32_t masked(Core& c, uint32_t work, KeyState::field<uint32_t> word, uint32_t button) {
  // The mask is read per button from the work's PlayerData, so each player's button mapping
  // applies here. The result is the raw masked bits, not 0 or 1.
  const uint32_t mask = c.ld(c.ld(work, CharacterWork::player), PlayerData::keymask.at(button));
  return int32_t(c.ld(key_state_of(c, work), word) & mask);
}

// Pressed or released this field.
int32_t changed(Core& c, uint32_t work, uint32_t button) {
  // Pressed and released are ORed, so a single call answers either edge of the button in this
  // field.
  const uint32_t mask = c.ld(c.ld(work, CharacterWork::player), PlayerData::keymask.at(button));
  const uint32_t keys = key_state_of(c, work);
  return int32_t((c.ld(keys, KeyState::pressed) | c.ld(keys, KeyState::released)) & mask);
}

// Used for direction, shoulder and other fixed KEY_* bits, which bypass the per-player button
// masks.
int32_t key_bits(Core& c, uint32_t work, KeyState::field<uint32_t> word, uint32_t bits) {
  return int32_t(c.ld(key_state_of(c, work), word) & bits);
}

// The side's int16 counter for the button: 0 while the button is up, and counting up the fields it
// stays down.
int16_t hold_count(Core& c, uint32_t work, uint32_t button) {
  const rec_addr<KeyHoldCounter> counters = KeyHoldCounters::side.at(c.ld(work, CharacterWork::side)).in(core_addr(c, brc_sym_KeyHoldCounter));
  return c.ld(counters, KeyHoldCounter::counts.at(button));
}

// Held now, and pressed no more than `most` - 1 fields before this one.
bool held_within(Core& c, uint32_t work, uint32_t button, int32_t most) {
  // h >= 1 demands that the button is held now, and h <= most limits how long ago it went down.
  // With most 3, a hold of 1 to 3 fields counts and a hold of 4 does not.
  const int32_t h = hold_count(c, work, button);
  return h >= 1 && h <= most;
}

// Two buttons together: a computer side presses both in this field; a player side holds both, each
// pressed within the last `most` fields.
int32_t pair(Core& c, uint32_t work, uint32_t a, uint32_t b, int32_t most) {
  // The computer does not fill the hold counters, so it must newly press both buttons in the same
  // field. A player may press them in different fields, as long as both counters are still within
  // `most`.
  if (side_is_cpu(c, work)) {
    // Returns early when a was not pressed, so b's press is never read.
    if (masked(c, work, KeyState::pressed, a) == 0) return 0;
    return masked(c, work, KeyState::pressed, b) != 0 ? 1 : 0;
  }
  return (held_within(c, work, a, most) && held_within(c, work, b, most)) ? 1 : 0;
}

int32_t renda(Core& c, uint32_t work, int32_t button) {
  // A computer side answers RENDA_LEAST exactly when its current command is the mash command; its
  // press history is not read.
  if (side_is_cpu(c, work)) return c.ld(cpu_state_of(c, work), CpuState::command_number) == CPU_COMMAND_MASH ? RENDA_LEAST : 0;
  const int32_t n = GetRenda(c, work, button);
  // Counts below RENDA_LEAST become 0, so a player's answer is 0 or 5..32.
  return n >= RENDA_LEAST ? n : 0;
}

}  // namespace

int32_t IsTrgPunch(Core& c, uint32_t work) { return masked(c, work, KeyState::pressed, BUTTON_PUNCH); }
int32_t IsTrgKick(Core& c, uint32_t work) { return masked(c, work, KeyState::pressed, BUTTON_KICK); }
int32_t IsTrgSlash(Core& c, uint32_t work) { return masked(c, work, KeyState::pressed, BUTTON_SLASH); }
int32_t IsTrgHighSlash(Core& c, uint32_t work) { return masked(c, work, KeyState::pressed, BUTTON_HIGH_SLASH); }
int32_t IsTrgFuckin(Core& c, uint32_t work) { return masked(c, work, KeyState::pressed, BUTTON_FIFTH); }
int32_t IsHoldPunch(Core& c, uint32_t work) { return masked(c, work, KeyState::held, BUTTON_PUNCH); }
int32_t IsHoldKick(Core& c, uint32_t work) { return masked(c, work, KeyState::held, BUTTON_KICK); }
int32_t IsHoldSlash(Core& c, uint32_t work) { return masked(c, work, KeyState::held, BUTTON_SLASH); }
int32_t IsHoldHighSlash(Core& c, uint32_t work) { return masked(c, work, KeyState::held, BUTTON_HIGH_SLASH); }
int32_t IsHoldFuckin(Core& c, uint32_t work) { return masked(c, work, KeyState::held, BUTTON_FIFTH); }
int32_t IsOffPunch(Core& c, uint32_t work) { return masked(c, work, KeyState::released, BUTTON_PUNCH); }
int32_t IsOffKick(Core& c, uint32_t work) { return masked(c, work, KeyState::released, BUTTON_KICK); }
int32_t IsOffSlash(Core& c, uint32_t work) { return masked(c, work, KeyState::released, BUTTON_SLASH); }
int32_t IsOffHighSlash(Core& c, uint32_t work) { return masked(c, work, KeyState::released, BUTTON_HIGH_SLASH); }
int32_t IsTrgAndOffPunch(Core& c, uint32_t work) { return changed(c, work, BUTTON_PUNCH); }
int32_t IsTrgAndOffKick(Core& c, uint32_t work) { return changed(c, work, BUTTON_KICK); }
int32_t IsTrgAndOffSlash(Core& c, uint32_t work) { return changed(c, work, BUTTON_SLASH); }
int32_t IsTrgAndOffHighSlash(Core& c, uint32_t work) { return changed(c, work, BUTTON_HIGH_SLASH); }

// Start uses the fixed KEY_START bit rather than a per-player mask, and reports either edge.
int32_t IsTrgAndOffStart(Core& c, uint32_t work) {
  const uint32_t keys = key_state_of(c, work);
  return int32_t((c.ld(keys, KeyState::pressed) | c.ld(keys, KeyState::released)) & KEY_START);
}

int32_t IsTrgL(Core& c, uint32_t work) { return key_bits(c, work, KeyState::pressed, KEY_L); }
int32_t IsTrgR(Core& c, uint32_t work) { return key_bits(c, work, KeyState::pressed, KEY_R); }
int32_t IsUp(Core& c, uint32_t work) { return key_bits(c, work, KeyState::held, KEY_UP); }
int32_t IsRight(Core& c, uint32_t work) { return key_bits(c, work, KeyState::held, KEY_FORWARD); }
int32_t IsDown(Core& c, uint32_t work) { return key_bits(c, work, KeyState::held, KEY_DOWN); }
int32_t IsLeft(Core& c, uint32_t work) { return key_bits(c, work, KeyState::held, KEY_BACK); }
// Normalised to 1 or 0, unlike IsLeft, which returns the raw KEY_BACK bit.
int32_t IsGuard(Core& c, uint32_t work) { return key_bits(c, work, KeyState::held, KEY_BACK) != 0 ? 1 : 0; }

// Bit b of mask selects button b, for b from 0 to 3. A computer counts buttons pressed this field;
// a player counts buttons held within window + 1 fields. For example, IsUkemi's 0xF with need 2
// and window 2 answers 1 when a player has held any two buttons for 1 to 3 fields each.
int32_t IsDouji(Core& c, uint32_t work, int32_t mask, int32_t need, int32_t window) {
  const bool cpu = side_is_cpu(c, work);
  int32_t count = 0;
  for (uint32_t b = 0; b < HISTORY_BUTTONS; ++b) {
    // Mask bits above bit 3 are never looked at, because BUTTON_FIFTH has no hold counter.
    if ((mask & (1 << b)) == 0) continue;
    const bool counts = cpu ? masked(c, work, KeyState::pressed, b) != 0 : held_within(c, work, b, window + 1);
    if (counts) ++count;
  }
  return count >= need ? 1 : 0;
}

// These three share mask 0xF (all four buttons) and window 2, and differ only in how many buttons
// they need.
int32_t IsUkemi(Core& c, uint32_t work) { return IsDouji(c, work, 0xF, 2, 2); }
int32_t IsRUSHCANCEL(Core& c, uint32_t work) { return IsDouji(c, work, 0xF, 3, 2); }
int32_t IsITIGEKI(Core& c, uint32_t work) { return IsDouji(c, work, 0xF, 4, 2); }
// most 3 lets the two buttons go down up to two fields apart while both are still held.
int32_t IsDustAt(Core& c, uint32_t work) { return pair(c, work, BUTTON_SLASH, BUTTON_HIGH_SLASH, 3); }
// A hold of up to 10,001 fields still counts, so a pair held through a whole round stays a pair.
int32_t IsPG(Core& c, uint32_t work) { return pair(c, work, BUTTON_PUNCH, BUTTON_KICK, 10001); }

int32_t IsThrow(Core& c, uint32_t work) {
  // High Slash must be newly pressed in this field before the directions are looked at.
  if (masked(c, work, KeyState::pressed, BUTTON_HIGH_SLASH) == 0) return 0;
  const uint32_t held = c.ld(key_state_of(c, work), KeyState::held);
  // Forward or back must be held with neither up nor down, so a diagonal fails. Holding forward
  // and back together still passes.
  return ((held & (KEY_FORWARD | KEY_BACK)) != 0 && (held & (KEY_UP | KEY_DOWN)) == 0) ? 1 : 0;
}

int32_t GetRenda(Core& c, uint32_t work, int32_t button) {
  // Selects the side's history, then the button's 32-bit slot word.
  const rec_addr<RendaHistory> history = RendaHistories::side.at(c.ld(work, CharacterWork::side)).in(core_addr(c, brc_sym_RendaHistory));
  // Counts the set slot bits, giving 0..32. A word with bits 0, 2 and 5 set gives 3 presses.
  return std::popcount(c.ld(history, RendaHistory::presses.at(uint32_t(button))));
}

int32_t IsRendaPunch(Core& c, uint32_t work) { return renda(c, work, BUTTON_PUNCH); }
int32_t IsRendaKick(Core& c, uint32_t work) { return renda(c, work, BUTTON_KICK); }
int32_t IsRendaSlash(Core& c, uint32_t work) { return renda(c, work, BUTTON_SLASH); }
int32_t IsRendaHighSlash(Core& c, uint32_t work) { return renda(c, work, BUTTON_HIGH_SLASH); }

int32_t GetTensionVal(Core& c, uint32_t work) {
  const player_data_addr player = c.ld(work, CharacterWork::player);
  // In instant-kill mode the answer is 0 whatever tension is stored.
  if (c.ld(player, PlayerData::itigekimode) != 0) return 0;
  return c.ld(player, PlayerData::tension);
}

// A single signed global shared by both sides, so no work is needed to read it.
int32_t GetThrowDist(Core& c) { return c.ld_s32(core_addr(c, brc_sym_ThrowDist)); }

namespace {
// The table that exposes these tests to the runtime through brc_fns_buttons below.
const core_fn_def kFunctions[] = {
    CORE_FN(IsTrgPunch, 0),      CORE_FN(IsTrgKick, 0),        CORE_FN(IsTrgSlash, 0),
    CORE_FN(IsTrgHighSlash, 0),  CORE_FN(IsTrgFuckin, 0),      CORE_FN(IsHoldPunch, 0),
    CORE_FN(IsHoldKick, 0),      CORE_FN(IsHoldSlash, 0),      CORE_FN(IsHoldHighSlash, 0),
    CORE_FN(IsHoldFuckin, 0),    CORE_FN(IsOffPunch, 0),       CORE_FN(IsOffKick, 0),
    CORE_FN(IsOffSlash, 0),      CORE_FN(IsOffHighSlash, 0),   CORE_FN(IsTrgAndOffPunch, 0),
    CORE_FN(IsTrgAndOffKick, 0), CORE_FN(IsTrgAndOffSlash, 0), CORE_FN(IsTrgAndOffHighSlash, 0),
    CORE_FN(IsTrgAndOffStart, 0), CORE_FN(IsTrgL, 0),          CORE_FN(IsTrgR, 0),
    CORE_FN(IsUp, 0),            CORE_FN(IsRight, 0),          CORE_FN(IsDown, 0),
    CORE_FN(IsLeft, 0),          CORE_FN(IsGuard, 0),          CORE_FN(IsDouji, 0),
    CORE_FN(IsUkemi, 0),         CORE_FN(IsRUSHCANCEL, 0),     CORE_FN(IsITIGEKI, 0),
    CORE_FN(IsDustAt, 0),        CORE_FN(IsThrow, 0),          CORE_FN(IsPG, 0),
    CORE_FN(GetRenda, 0),        CORE_FN(IsRendaPunch, 0),     CORE_FN(IsRendaKick, 0),
    CORE_FN(IsRendaSlash, 0),    CORE_FN(IsRendaHighSlash, 0), CORE_FN(GetTensionVal, 0),
    CORE_FN(GetThrowDist, 0),
};
}  // namespace
const std::span<const core_fn_def> brc_fns_buttons = kFunctions;
