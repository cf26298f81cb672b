// The players' key bookkeeping, facing and guard state, the sides' computer-control flags and the
// faint stars' check.
#include "game/battle/key_data.h"

#include "game/battle/buttons.h"
#include "game/battle/cpu.h"
#include "game/battle/links.h"
#include "game/battle/pool_bases.h"
#include "game/records/battle.h"
#include "game/battle/round.h"
#include "game/battle/rows/key_data.h"
#include "game/battle/rows/keys.h"
#include "game/battle/rows/round.h"
#include "game/system/game_info.h"
#include "game/system/pads.h"
#include "game/system/rows/game_info.h"
#include "game/system/rows/pads.h"

namespace {

// The check before each increment keeps a long hold at 255 instead of letting the uint8_t count
// wrap to 0.
constexpr uint8_t kCountMax = 255;          // a direction's entry stops counting here
constexpr uint8_t kEmptyCode = 0xFF;        // a cleared entry: {kEmptyCode, 0}
constexpr int32_t kNoPreference = 2;        // DirectionDirectGet: the players stand level
constexpr int16_t kTensionHoldMax = 10001;  // a tension guard takes Punch and Kick held 1..this many fields
// The slot is masked with kRendaSlots - 1, so this must stay a power of two; slot / 2 then picks a
// history bit from 0 to 31.
constexpr uint32_t kRendaSlots = 64;        // the slot counter runs 0..63, two fields a history bit
// The computer-control bytes read as one little-endian word: exactly one side's set.
constexpr uint16_t kOnlySide1Computer = 0x0100;
// over[0] = 1 with over[1] = 0 reads as 0x0001; only exact matches count, so a flag value other
// than 1 matches neither constant.
constexpr uint16_t kOnlySide0Computer = 0x0001;

work_addr player_of(Core& c, uint32_t side) { return pool_work(player_works(c), side); }
rec_addr<DirectionRing> ring_base(Core& c, uint32_t side) {
  return DirectionHistory::side.at(side).in(core_addr(c, brc_sym_DirectionHistory));
}
// Each side's ring index is a 4-byte word, with side 1 four bytes after side 0.
uint32_t ring_index_at(Core& c, uint32_t side) { return core_addr(c, brc_sym_DirectionIndex) + side * 4; }
rec_addr<KeyState> key_state(Core& c, uint32_t side) { return KeyStates::side.at(side).in(core_addr(c, brc_sym_KeyState)); }
uint32_t pad_of(Core& c, uint32_t side) { return PadPorts::port.at(side).in(core_addr(c, brc_sym_PadWork)); }

// The raw stick's direction code: left wins over right, up over down.
uint8_t direction_code(uint32_t held) {
  // With back and forward both held, the result is DIR_LEFT; with up and down both held, up is
  // kept.
  uint8_t code = DIR_NEITHER;
  if ((held & KEY_BACK) != 0) {
    code = DIR_LEFT;
  } else if ((held & KEY_FORWARD) != 0) {
    code = DIR_RIGHT;
  }
  if ((held & KEY_UP) != 0) return uint8_t(code | DIR_UP);
  if ((held & KEY_DOWN) != 0) return uint8_t(code | DIR_DOWN);
  return code;
}

// A pad word with forward and back exchanged (a side facing -x).
uint32_t mirrored(uint32_t word) {
  // Both bits are cleared first and then set from the original word, so a word holding both keys
  // still holds both.
  uint32_t out = word & ~(KEY_FORWARD | KEY_BACK);
  if ((word & KEY_FORWARD) != 0) out |= KEY_BACK;
  if ((word & KEY_BACK) != 0) out |= KEY_FORWARD;
  return out;
}

// Every entry becomes {kEmptyCode, 0} and the index goes back to 0, so the next save compares the
// stick against entry 0's empty code.
void clear_ring(Core& c, uint32_t side) {
  const rec_addr<DirectionRing> base = ring_base(c, side);
  for (uint32_t i = 0; i < DIRECTION_RING; ++i) {
    const rec_addr<DirectionEntry> e = DirectionRing::entry.at(i).in(base);
    c.st(e, DirectionEntry::code, kEmptyCode);
    c.st(e, DirectionEntry::count, uint8_t(0));
  }
  c.st_u32(ring_index_at(c, side), 0);
}

// The stance a guard takes now: in the air, crouching with down held, else standing.
uint16_t stance(Core& c, uint32_t work, uint32_t held) {
  // Being airborne outranks a held down key.
  if ((c.ld(work, CharacterWork::status) & STATUS_AIRBORNE) != 0) return GUARD_AIR;
  return (held & KEY_DOWN) != 0 ? GUARD_CROUCHING : GUARD_STANDING;
}

// A counter of 0 means the button is not held this field, so it fails the window.
bool held_in_window(int16_t fields) { return fields >= 1 && fields <= kTensionHoldMax; }

}  // namespace

// The stick is read raw from the pad of the work's port, but the buttons come from the KeyState
// that SetLR last stored.
void PlayerKeyDataSave(Core& c, int32_t side) {
  const uint32_t s = uint32_t(side);
  const uint32_t work = player_of(c, s);
  const uint32_t port = c.ld(work, CharacterWork::side);
  const player_data_addr pd = c.ld(work, CharacterWork::player);

  // The stick: a new entry when the direction changes, else one field more on the newest.
  const uint8_t code = direction_code(c.ld(pad_of(c, port), PadWork::held));
  const rec_addr<DirectionRing> base = ring_base(c, s);
  const uint32_t index_at = ring_index_at(c, s);
  uint32_t index = c.ld_u32(index_at);
  rec_addr<DirectionEntry> e = DirectionRing::entry.at(index).in(base);
  // Holding forward for three fields leaves one entry with count 3, not three entries.
  if (c.ld(e, DirectionEntry::code) == code) {
    const uint8_t count = c.ld(e, DirectionEntry::count);
    if (count != kCountMax) c.st(e, DirectionEntry::count, uint8_t(count + 1));
  } else {
    // The index advances around the ring, so the entry overwritten here is the oldest one.
    index = (index + 1) % DIRECTION_RING;
    c.st_u32(index_at, index);
    e = DirectionRing::entry.at(index).in(base);
    c.st(e, DirectionEntry::code, code);
    c.st(e, DirectionEntry::count, uint8_t(1));
  }

  // The buttons' hold counters, from the game keys.
  const uint32_t keys = key_state(c, s);
  const uint32_t held = c.ld(keys, KeyState::held);
  const uint32_t pressed = c.ld(keys, KeyState::pressed);
  const rec_addr<KeyHoldCounter> counters = KeyHoldCounters::side.at(s).in(core_addr(c, brc_sym_KeyHoldCounter));
  for (uint32_t b = 0; b < HISTORY_BUTTONS; ++b) {
    const auto count = KeyHoldCounter::counts.at(b);
    const uint32_t mask = c.ld(pd, PlayerData::keymask.at(b));
    // A release resets the counter to 0; while the button is held, the counter goes up by one each
    // field.
    c.st(counters, count, (held & mask) != 0 ? int16_t(c.ld(counters, count) + 1) : int16_t(0));
  }

  // The press history: this slot's bit for each button newly pressed; after the second field of a
  // slot, the next slot (the oldest) is emptied.
  const rec_addr<RendaHistory> history = RendaHistories::side.at(s).in(core_addr(c, brc_sym_RendaHistory));
  const uint32_t slot_at = core_addr(c, brc_sym_RendaSlot) + s * 4;
  const uint32_t slot = c.ld_u32(slot_at);
  // Slots 0 and 1 share bit 0, and slot 63 uses bit 31, so each bit covers two fields.
  const uint32_t bit = 1u << (slot / 2);
  for (uint32_t b = 0; b < HISTORY_BUTTONS; ++b) {
    const uint32_t mask = c.ld(pd, PlayerData::keymask.at(b));
    const auto map = RendaHistory::presses.at(b);
    if ((pressed & mask) != 0) c.st(history, map, c.ld(history, map) | bit);
  }
  // Slot 63 wraps to 0.
  const uint32_t next = (slot + 1) & (kRendaSlots - 1);
  c.st_u32(slot_at, next);
  if ((slot & 1) != 0) {
    // For slot 1, next is 2, and the bit index before the mask is (2 + 1) / 2 = 1, which is the
    // bit that slots 2 and 3 will set next.
    const uint32_t oldest = 1u << (((next + 1) / 2) & (DIRECTION_RING - 1));
    for (uint32_t b = 0; b < HISTORY_BUTTONS; ++b) {
      const auto map = RendaHistory::presses.at(b);
      c.st(history, map, c.ld(history, map) & ~oldest);
    }
  }

  // When the players stand level, keydirection copies the current facing instead of a new value.
  const int32_t towards = DirectionDirectGet(c, work);
  c.st(work, CharacterWork::keydirection,
       towards == kNoPreference ? c.ld(work, CharacterWork::direction) : uint8_t(towards));
}

// The work's side field is passed on as the side number.
void PlayerCommandKeyExecute(Core& c, uint32_t work) { PlayerKeyDataSave(c, c.ld(work, CharacterWork::side)); }

// The result is an entry address: n = 0 gives the newest entry and n = 1 the one before; with
// index 0 and n = 1, one wrap gives DIRECTION_RING - 1.
uint32_t PlayerKeyDataGet(Core& c, int32_t side, int32_t n) {
  int32_t i = c.ld_s32(ring_index_at(c, uint32_t(side))) - n;
  if (i < 0) i += int32_t(DIRECTION_RING);
  return DirectionRing::entry.at(uint32_t(i)).in(ring_base(c, uint32_t(side)));
}

void PlayerKeyDataClear(Core& c) {
  clear_ring(c, 0);
  clear_ring(c, 1);
}

// Only the given side's ring is reset; the other side's history stays.
void PlayerKeyDataClearHalf(Core& c, int32_t side) { clear_ring(c, uint32_t(side)); }

// A computer-controlled work returns at once, so its KeyState keeps whatever was stored there
// before.
void SetLR(Core& c, uint32_t work) {
  if (GetCPUFlag(c, work) != 0) return;
  const uint32_t side = c.ld(work, CharacterWork::side);
  const uint32_t pad = pad_of(c, side);
  const uint32_t keys = key_state(c, side);
  // Facing value 0 swaps forward and back in all three words before they are stored.
  const bool turned = c.ld(work, CharacterWork::direction) == 0;
  const uint32_t held = c.ld(pad, PadWork::held);
  const uint32_t pressed = c.ld(pad, PadWork::pressed);
  const uint32_t released = c.ld(pad, PadWork::released);
  c.st(keys, KeyState::held, turned ? mirrored(held) : held);
  c.st(keys, KeyState::pressed, turned ? mirrored(pressed) : pressed);
  c.st(keys, KeyState::released, turned ? mirrored(released) : released);
}

void SetGuardSt(Core& c, uint32_t work, int32_t mode) {
  auto w = c.record<CharacterWork>(work);
  // Outside REFEREE_FIGHTING, or during a forced stop with hitstop still running, guard flags are
  // left untouched.
  if (c.ld_s32(core_addr(c, brc_sym_RefereeState)) != REFEREE_FIGHTING) return;
  const uint32_t status = w.ld(CharacterWork::status);
  if ((status & STATUS_FORCE_STOP) != 0 && w.ld(CharacterWork::hitstop) != 0) return;
  uint16_t flags = w.ld(CharacterWork::guardflags);
  // GUARD_NO_CHECK skips exactly one call: it is cleared here and nothing else changes.
  if ((flags & GUARD_NO_CHECK) != 0) {
    w.st(CharacterWork::guardflags, uint16_t(flags & ~GUARD_NO_CHECK));
    return;
  }

  const uint32_t side = w.ld(CharacterWork::side);
  const uint32_t held = c.ld(key_state(c, side), KeyState::held);
  bool back = (held & KEY_BACK) != 0;
  // A human side not holding back in KeyState also tests the raw pad: keydirection nonzero tests
  // raw back, zero tests raw forward.
  if (!back && GetCPUFlag(c, work) == 0) {
    const uint32_t away = w.ld(CharacterWork::keydirection) != 0 ? KEY_BACK : KEY_FORWARD;
    back = (c.ld(pad_of(c, side), PadWork::held) & away) != 0;
  }
  const bool guarding = (status & STATUS_GUARDING) != 0;
  const bool checking = (w.ld(CharacterWork::cancelflags) & CANCEL_GUARD_CHECK) != 0;

  if ((mode & GUARD_ST_STANCE) != 0) flags &= uint16_t(~(GUARD_STANDING | GUARD_CROUCHING | GUARD_AIR | GUARD_NO_CHECK));
  if ((mode & GUARD_ST_DECIDE) != 0) {
    // The cleared flags are stored at once, so the early return below still leaves the stances and
    // GUARD_NO_CHECK removed.
    flags &= uint16_t(~(GUARD_STANCES | GUARD_NO_CHECK));
    w.st(CharacterWork::guardflags, flags);
    if (!guarding && !checking) return;
    // A perfect guard needs back held or a guard already running, plus GUARD_PERFECT_ON.
    if ((back || guarding) && (flags & GUARD_PERFECT_ON) != 0) {
      const player_data_addr pd = w.ld(CharacterWork::player);
      bool tension;
      // A computer player must press Punch and Kick in this same field; a human must have both
      // held for 1 to kTensionHoldMax fields.
      if (c.ld(pd, PlayerData::cpu) != 0) {
        const uint32_t pressed = c.ld(key_state(c, side), KeyState::pressed);
        tension = (pressed & c.ld(pd, PlayerData::keymask.at(BUTTON_PUNCH))) != 0 &&
                  (pressed & c.ld(pd, PlayerData::keymask.at(BUTTON_KICK))) != 0;
      } else {
        const rec_addr<KeyHoldCounter> counters = KeyHoldCounters::side.at(side).in(core_addr(c, brc_sym_KeyHoldCounter));
        tension = held_in_window(c.ld(counters, KeyHoldCounter::counts.at(BUTTON_PUNCH))) &&
                  held_in_window(c.ld(counters, KeyHoldCounter::counts.at(BUTTON_KICK)));
      }
      if (tension) flags |= uint16_t(GUARD_PERFECT | stance(c, work, held));
    }
  }
  w.st(CharacterWork::guardflags, flags);
  // Without GUARD_ST_DECIDE, a work that is neither guarding nor checking gets no stance.
  if ((mode & GUARD_ST_DECIDE) == 0 && !guarding && !checking) return;
  // The stance bits are added on top of the flags just stored, only when back is held or a guard
  // is running.
  if ((mode & GUARD_ST_STANCE) != 0 && (back || guarding)) {
    w.st(CharacterWork::guardflags, uint16_t(flags | stance(c, work, held)));
  }
}

// The byte is stored first, so the two-byte read below already includes this side's new flag.
void SetCPUCharacterFlag(Core& c, int32_t side, int32_t value) {
  const uint32_t g = brc_sym_g_info;
  c.st(g, GameInfo::over.at(uint32_t(side)), uint8_t(value));
  const uint16_t both = c.ld(g, GameInfo::over_both);
  // The player side becomes whichever side is not computer-controlled; when both or neither side
  // is, player_side keeps its old value.
  if (both == kOnlySide1Computer) {
    c.st(g, GameInfo::player_side, uint8_t(0));
  } else if (both == kOnlySide0Computer) {
    c.st(g, GameInfo::player_side, uint8_t(1));
  }
}

void PIYODeadProc(Core& c, uint32_t work) {
  auto star = c.record<CharacterWork>(work);
  // Faint is read from the star's parent character, not from the star itself.
  const player_data_addr player = c.ld(star.ld(CharacterWork::parent), CharacterWork::player);
  const int16_t faint = c.ld(player, PlayerData::faint);
  if (faint != 0) {
    // The faint time divided by FAINT_CLASS_SPAN selects the class entry whose act value the star
    // must match.
    const int32_t cls = faint / FAINT_CLASS_SPAN;
    const auto entry = FaintClassTable::by_time.at(uint32_t(cls));
    // A star showing another class's act returns unchanged; with faint at 0 this check is skipped.
    if (star.ld(CharacterWork::actwork) != int16_t(c.ld(core_addr(c, brc_sym_FaintClasses), entry))) return;
  }
  // nextact is only set when it is still -1, so a pending next act is kept.
  if (star.ld(CharacterWork::nextact) == -1) star.st(CharacterWork::nextact, 1);
}

namespace {
// Each function is registered with 0, except PIYODeadProc, which is bound as an ActFn through
// CORE_FN_AS with its own number.
const core_fn_def kFunctions[] = {
    CORE_FN(PlayerKeyDataSave, 0),  CORE_FN(PlayerCommandKeyExecute, 0), CORE_FN(PlayerKeyDataGet, 0),
    CORE_FN(PlayerKeyDataClear, 0), CORE_FN(PlayerKeyDataClearHalf, 0),  CORE_FN(SetLR, 0),
    CORE_FN(SetGuardSt, 0),         CORE_FN(SetCPUCharacterFlag, 0),     CORE_FN_AS(ActFn, PIYODeadProc, 0x140C08),
};
}  // namespace
const std::span<const core_fn_def> brc_fns_key_data = kFunctions;
