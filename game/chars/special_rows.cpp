// The special checks' rows, the follow-up checks and the hand-started specials every character shares.
#include "game/battle/buttons.h"
#include "game/battle/commands.h"
#include "game/chars/char_contract.h"

namespace {

// ANY always passes; otherwise airborne must be true for an AIR row and false for a GROUND row.
bool state_holds(Core& c, uint32_t work, row_state state) {
  if (state == row_state::ANY) return true;
  return airborne(c, work) == (state == row_state::AIR);
}

}  // namespace

// Returns the index of the first row, in table order, whose state, motion, button and conditions
// all pass, or -1, so earlier rows take priority over later ones.
int32_t special_row_match(Core& c, uint32_t work, std::span<const special_row> rows) {
  // The motion last evaluated and its answer: a run of rows with one motion asks it once.
  row_test asked = nullptr;
  bool matched = false;
  for (size_t i = 0; i < rows.size(); ++i) {
    const special_row& row = rows[i];
    // The state is tested before the motion, and a skipped row leaves the cached motion untouched,
    // so a row in the wrong state asks nothing.
    if (!state_holds(c, work, row.state)) continue;
    // The cache covers only consecutive rows: motions A, B, A ask A twice, because the pointer
    // compare sees B in between.
    if (row.motion != asked) {
      asked = row.motion;
      matched = row.motion(c, work) != 0;
    }
    // A failed button just moves on to the next row; after a failed motion the button is never
    // asked.
    if (!matched || row.button(c, work) == 0) continue;
    bool holds = true;
    for (row_condition when : row.when) {
      // The list ends at its first null entry or its last slot, and an empty list holds.
      if (when == nullptr) break;
      if (!when(c, work)) {
        holds = false;
        break;
      }
    }
    if (holds) return int32_t(i);
  }
  return -1;
}

int32_t special_row_value(Core& c, uint32_t work, const special_row& row) {
  // Any bit shared with kind_bits picks kind_value, not only an exact match; zero kind_bits always
  // keeps value.
  if (row.kind_bits != 0 && (character_kind(c, work) & row.kind_bits) != 0) return row.kind_value;
  return row.value;
}

// Returns 1 once a row matches, whatever SetAttackActNo then does with the value.
int32_t special_rows(Core& c, uint32_t work, std::span<const special_row> rows) {
  const int32_t i = special_row_match(c, work, rows);
  if (i < 0) return 0;
  const int32_t value = special_row_value(c, work, rows[size_t(i)]);
  SetAttackActNo(c, work, value);
  return 1;
}

bool row_has_tension(Core& c, uint32_t work) { return GetTensionVal(c, work) >= SUPER_TENSION; }
bool row_ex_kind(Core& c, uint32_t work) { return is_ex_kind(c, work); }
bool row_bc_kind(Core& c, uint32_t work) { return is_bc_kind(c, work); }
bool row_no_object(Core& c, uint32_t work) { return (c.ld(player_data(c, work), PlayerData::objflags) & 1) == 0; }

int32_t follow_up_check(Core& c, uint32_t work, row_test motion, row_test button) {
  // actwork latches the follow-up: once it is 1, the check refuses until other code clears it, and
  // the check never starts an act itself.
  if (c.ld(work, CharacterWork::actwork) != 0) return 0;
  if (motion(c, work) == 0 || button(c, work) == 0) return 0;
  c.st(work, CharacterWork::actwork, int16_t(1));
  return 1;
}

int32_t start_special(Core& c, uint32_t work, int32_t value) {
  const uint32_t flags = c.ld(work, CharacterWork::attackflags);
  // Only ATTACK_SUPER_TOO_USED refuses; an earlier ATTACK_SUPER_USED does not.
  if (flags & ATTACK_SUPER_TOO_USED) return 0;
  c.st(work, CharacterWork::attackflags, flags | ATTACK_SUPER_USED);
  // During hit stop the value waits in nextact, overwriting any act already pending there.
  if (c.ld(work, CharacterWork::hitstop) == 0) SetActNo(c, work, value);
  else c.st(work, CharacterWork::nextact, value);
  return 1;
}

int32_t silent_guard_special(Core& c, uint32_t work, int32_t act) {
  // Each failed test returns 0 before STATUS_WIN is set, so a refusal changes nothing.
  if (GetTensionVal(c, work) < SUPER_TENSION) return 0;
  if (airborne(c, work)) return 0;
  if (IsDouji(c, work, DOUJI_PUNCH | DOUJI_KICK | DOUJI_SLASH | DOUJI_HIGH_SLASH, 2, 2) == 0) return 0;
  if (IsStdRight(c, work) == 0 && IsSitRight(c, work) == 0) return 0;
  c.st(work, CharacterWork::status, c.ld(work, CharacterWork::status) | STATUS_WIN);
  SetAttackActNo(c, work, ACT_GUARD_SPECIAL | act);
  return 1;
}

int32_t plain_taunt(Core& c, uint32_t work, int32_t act) {
  // Outside replay mode the seed is left as it is.
  if (c.ld(brc_sym_g_info, GameInfo::mode) & GAME_MODE_REPLAY) set_random_seed_abs(c);
  SetAttackActNo(c, work, ACT_SPECIAL_MOVE | act);
  return 1;
}
