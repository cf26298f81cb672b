// The per-side play parameters: a character's play data copied into the side's slots when its file
// is linked, adjusted for the side's variant, a computer opponent in the late arcade stages and two
// characters.
#include "game/draw/play_param.h"

#include "game/records/player.h"
#include "game/records/rows/player.h"
#include "game/draw/rows/play_param.h"
#include "game/system/game_info.h"
#include "game/system/rows/game_info.h"
#include "game/system/userinfo.h"

namespace {

// The stage numbers from which a computer opponent grows stronger, and the two characters whose
// tension rate is lowered when a human plays them.
constexpr uint8_t kLateStage7 = 7;
constexpr uint8_t kLateStage8 = 8;
constexpr uint8_t kLateStage9 = 9;
constexpr int16_t kSlowTensionCharA = 11;
constexpr int16_t kSlowTensionCharB = 16;
// The gravity row given to a block whose type is PLAY_DAT_SIMPLE or lower. It is written last, so
// it replaces the block's own gravity.
constexpr int16_t kSimpleGravity = 600;
// A variant side gets this fixed air-dash height and the fixed air-dash lock below, whatever its
// block holds, and has this bonus added to its defence.
constexpr int16_t kVariantAirDashHeight = 10;
constexpr int16_t kVariantDefenceBonus = 10;
constexpr int16_t kVariantAirDashLock = 1;

// The variant's speeds: six fifths, in 32 bits, the quotient truncated toward zero.
int16_t six_fifths(int16_t v) { return int16_t(int32_t(v) * 6 / 5); }

}  // namespace

// The slot sits at 8 + 8 × row + 2 × side bytes into the table. The first 8 bytes are the two
// chain addresses. Row 24, side 1 is read from byte 8 + 192 + 2 = 202.
int16_t play_value(Core& c, uint32_t row, uint32_t side) {
  return c.ld(core_addr(c, brc_sym_PlayParam), play_param(row, side));
}

// Reads the work's CharacterWork::side byte and returns that side's slot of the row.
int16_t work_play_value(Core& c, uint32_t work, uint32_t row) {
  return play_value(c, row, c.ld(work, CharacterWork::side));
}

void set_PlayDat(Core& c, int32_t side, uint32_t block) {
  // The trap comes before any read or write, so a bad side leaves both the table and the block as
  // they were.
  if (side != 0 && side != 1) core_raise_printf(WASM_RT_TRAP_OOB, "set_PlayDat: side %d is neither 0 nor 1", side);
  const uint32_t s = uint32_t(side);
  auto d = c.record<PlayDat>(block);
  // Without the marker nothing is written: no slot changes, and the type byte is not rewritten.
  if (d.ld(PlayDat::marker) != PLAY_DAT_MARKER) return;
  uint8_t type = d.ld(PlayDat::type);
  // A type byte equal to the marker is reset to 0 in the block itself. The simple-type check at
  // the end then treats it as type 0, and a later call on the same block sees 0.
  if (type == PLAY_DAT_MARKER) {
    d.st(PlayDat::type, uint8_t(0));
    type = 0;
  }
  // The value at +off of the block.
  const auto value = [&](uint32_t off) { return d.ld(PlayDat::values.at((off - 2) / 2)); };
  auto p = c.record<PlayParam>(core_addr(c, brc_sym_PlayParam));
  const auto put = [&](uint32_t row, int16_t v) { p.st(play_param(row, s), v); };

  // Only bit 0 of this side's own character_kind byte counts. The other side's byte is never read.
  const bool variant = (c.ld(brc_sym_userinfo, UserInfo::character_kind.at(s)) & 1) != 0;
  // Rows 0-3 are walk forward, walk back, dash and backstep X, taken from +2..+8. A variant side
  // gets them scaled: 20 becomes 24, and -7 becomes -42 / 5 = -8.
  for (uint32_t row = 0; row < 4; ++row) {
    const int16_t v = value(2 + 2 * row);
    put(row, variant ? six_fifths(v) : v);
  }
  for (uint32_t row = 4; row <= 9; ++row) put(row, value(2 + 2 * row));
  // The block stores high-jump forward X, back X, Y and gravity at +22..+28, but the table's rows
  // for them are 12, 13, 10 and 11. A straight row-by-row copy would therefore swap the pairs.
  put(PLAY_PARAM_HIGH_JUMP_FORWARD_X, value(22));
  put(PLAY_PARAM_HIGH_JUMP_BACK_X, value(24));
  put(PLAY_PARAM_HIGH_JUMP_Y, value(26));
  put(PLAY_PARAM_HIGH_JUMP_GRAVITY, value(28));
  put(PLAY_PARAM_DASH_ACCEL, variant ? six_fifths(value(30)) : value(30));
  for (uint32_t row = 15; row <= 19; ++row) put(row, value(32 + 2 * (row - 15)));
  put(PLAY_PARAM_AIR_DASH_HEIGHT, variant ? kVariantAirDashHeight : value(42));
  put(PLAY_PARAM_AIR_DASH_FORWARD_HOLD, value(44));
  put(PLAY_PARAM_AIR_DASH_BACK_HOLD, value(46));
  put(PLAY_PARAM_FAINT_LIMIT, value(48));
  // Defence is kept in a local, so the late-stage cuts start from the block's value plus any
  // variant bonus. For example, 500 becomes 510 for a variant, then 460 on stage 9.
  const int16_t defence = variant ? int16_t(value(50) + kVariantDefenceBonus) : value(50);
  put(PLAY_PARAM_DEFENCE, defence);
  put(PLAY_PARAM_GUTS, value(52));
  put(PLAY_PARAM_ROW_26, value(54));
  put(PLAY_PARAM_GRAVITY, value(56));
  // The chain slot receives the address of the block's table at +128, not a copy of its flags.
  p.st(PlayParam::chain.at(s), PlayDat::chain.in(block));
  put(PLAY_PARAM_AIR_DASHES, value(58));
  put(PLAY_PARAM_AIR_JUMPS, value(60));
  put(PLAY_PARAM_AIR_DASH_FORWARD_LOCK, variant ? kVariantAirDashLock : value(62));
  for (uint32_t row = 31; row <= 36; ++row) put(row, value(64 + 2 * (row - 31)));
  // Attack and tension rate are zeroed here. Only the computer and character rules below give them
  // other values.
  put(PLAY_PARAM_ATTACK, 0);
  put(PLAY_PARAM_GUARD_COUNTER_WAIT, value(76));
  put(PLAY_PARAM_TENSION_RATE, 0);

  const uint32_t g = brc_sym_g_info;
  // A nonzero over byte marks this side as the computer's, and the stage compared is the
  // opponent's byte_66. Stages other than 7-9 change nothing, and a computer side never gets the
  // character rule.
  if (c.ld(g, GameInfo::over.at(s)) != 0) {
    switch (c.ld(g, GameInfo::byte_66.at(s ^ 1))) {
      case kLateStage7:
        put(PLAY_PARAM_TENSION_RATE, 8);
        put(PLAY_PARAM_ATTACK, 4);
        put(PLAY_PARAM_DEFENCE, int16_t(defence - 30));
        break;
      case kLateStage8:
        put(PLAY_PARAM_TENSION_RATE, 12);
        put(PLAY_PARAM_ATTACK, 5);
        put(PLAY_PARAM_GUARD_COUNTER_WAIT, 2);
        put(PLAY_PARAM_DEFENCE, int16_t(defence - 40));
        break;
      case kLateStage9:
        put(PLAY_PARAM_TENSION_RATE, 16);
        put(PLAY_PARAM_ATTACK, 6);
        put(PLAY_PARAM_FAINT_LIMIT, 90);
        put(PLAY_PARAM_GUARD_COUNTER_WAIT, 2);
        put(PLAY_PARAM_DEFENCE, int16_t(defence - 50));
        break;
      default:
        break;
    }
  } else {
    // For a human side, characters 11 and 16 get a tension rate of -2. The character id is read
    // from this side's slot.
    const int16_t character = c.ld(core_addr(c, brc_sym_PlayerCharacterId), PlayerCharacterId::side.at(s));
    if (character == kSlowTensionCharB || character == kSlowTensionCharA) put(PLAY_PARAM_TENSION_RATE, -2);
  }
  // This runs after every other step, so it also overrides a variant's scaled walk speeds and the
  // gravity read from +56.
  if (type <= PLAY_DAT_SIMPLE) {
    put(PLAY_PARAM_WALK_BACK, 0);
    put(PLAY_PARAM_WALK_FORWARD, 0);
    put(PLAY_PARAM_GRAVITY, kSimpleGravity);
  }
}

namespace {
// Lists set_PlayDat so that brc_fns_play_param exposes it.
const core_fn_def kFunctions[] = {CORE_FN(set_PlayDat, 0)};
}  // namespace
const std::span<const core_fn_def> brc_fns_play_param = kFunctions;
