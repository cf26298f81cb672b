// What every character module shares with the battle engine: the character ids, the act values its
// checks and acts pass to act control, the per-side words its moves read (kind byte, boss word), the
// two-way taunt pick, and the row form of the special checks (special_rows.cpp).
//
// A character module registers every function the game names with CORE_FN_AS(Type, name, 0): no
// address is written down, the host places each at its symbol's address at load. Where an act stores a
// function's address (ex_check, a callback, drawfunc, a search procedure) it stores
// core_fn_addr(c, Fn).
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "game/battle/acts.h"
#include "game/battle/random.h"
#include "game/records/battle.h"
#include "game/runtime/functions.h"
#include "game/system/game_info.h"
#include "game/system/jobs.h"
#include "game/system/rows/game_info.h"
#include "game/system/rows/jobs.h"
#include "game/system/userinfo.h"

// Character ids (a player work's idno).
enum : uint16_t {
  CHR_SL = 1, CHR_KY, CHR_MY, CHR_ML, CHR_AX, CHR_PO, CHR_CH, CHR_ZT, CHR_BK,
  CHR_FA, CHR_TS, CHR_JM, CHR_AN, CHR_JY, CHR_VE, CHR_DZ, CHR_KR, CHR_JS,
};

// The act values the checks and acts build from act control's option bits.
inline constexpr int32_t ACT_KEEP_VALUE = 0x20000;  // kept in the act word, acted on by nobody
inline constexpr int32_t ACT_PHASE = ACT_KEEP_XSPEED | ACT_KEEP_VALUE;          // a phase whose x speed goes on
inline constexpr int32_t ACT_SPECIAL_MOVE = ACT_SUPER | ACT_PLAYER_ATTACK;       // also the taunts
inline constexpr int32_t ACT_SUPER_MOVE = ACT_SUPER_TOO | ACT_PLAYER_ATTACK;
inline constexpr int32_t ACT_GUARD_SPECIAL = ACT_SUPER | ACT_FADE_COLOUR | ACT_PLAYER_ATTACK;  // 0x3080000

// The kind byte of a side (UserInfo::character_kind): the BC and EX kinds.
inline constexpr uint8_t KIND_BC = 0x2;
inline constexpr uint8_t KIND_EX = 0x4;

// The common interrupt masks the acts write into `cancelflags`.
inline constexpr uint32_t CANCEL_BUSY = 0xC05F;  // no stand, walk, dash, guard, crouch, jump or attack check
inline constexpr uint32_t CANCEL_FREE = 0xC01F;  // the same, but the attack checks run

inline constexpr int32_t SUPER_TENSION = 5000;  // what a super and the guard special need

// The work's side's kind byte and boss word.
inline uint8_t character_kind(Core& c, uint32_t work) {
  return c.ld(brc_sym_userinfo, UserInfo::character_kind.at(c.ld(work, CharacterWork::side)));
}
inline int32_t boss_of(Core& c, uint32_t work) {
  return c.ld(brc_sym_g_info, GameInfo::boss.at(c.ld(work, CharacterWork::side)));
}
inline bool is_ex_kind(Core& c, uint32_t work) { return (character_kind(c, work) & KIND_EX) != 0; }
inline bool is_bc_kind(Core& c, uint32_t work) { return (character_kind(c, work) & KIND_BC) != 0; }
inline player_data_addr player_data(Core& c, uint32_t work) { return c.ld(work, CharacterWork::player); }
inline bool airborne(Core& c, uint32_t work) { return (c.ld(work, CharacterWork::status) & STATUS_AIRBORNE) != 0; }

// The two-way taunt pick: in a replay the seed is first taken again from the replay record, so every
// pick of a replay is the same; then one step of the generator. NEW_SEED answers the new seed's bit 0
// (Random's low 16 bits carry it); SEED_BEFORE answers bit 0 of the seed read before the step, which
// is always the other one.
enum class taunt_form { NEW_SEED, SEED_BEFORE };
inline int32_t taunt_bit(Core& c, taunt_form form) {
  if (c.ld(brc_sym_g_info, GameInfo::mode) & GAME_MODE_REPLAY) set_random_seed_abs(c);
  if (form == taunt_form::NEW_SEED) return Random(c) & 1;
  const uint32_t before = c.ld_u32(core_addr(c, brc_sym_RandomSeed));
  Random(c);
  return int32_t(before & 1);
}

// Starts a special the way the no-cancel and follow-up checks do by hand: refused (0) once a super was
// started in the act; else marks the special, starts `value` at once or, in hit stop, leaves it in
// `nextact` (over whatever was there), and answers 1.
int32_t start_special(Core& c, uint32_t work, int32_t value);

// The guard special of a character whose own check makes no sound: from SUPER_TENSION outside the
// instant-kill mode, on the ground, two of the four buttons together and forward or down-forward; it
// marks the status (cannot be hit while it starts), starts `act` as a guard special and answers 1.
int32_t silent_guard_special(Core& c, uint32_t work, int32_t act);

// A taunt that always starts: in a replay the seed is first taken again from the replay record, so the
// stream after it is the recorded one; then `act` as a special. Answers 1.
int32_t plain_taunt(Core& c, uint32_t work, int32_t act);

// The special checks as rows. A row fires when, in this order, its state holds (ground: not airborne,
// air: airborne), its motion test matches, its button test matches and each of its conditions holds;
// the first row that fires starts its value through SetAttackActNo and the check answers 1 (also when
// the class rule refused the act: the engine then runs no further check that field). Rows one after
// another with the same motion share one evaluation of it; a motion that matched with no button or
// condition holding lets the search go on. Motion, button and condition tests change nothing, so the
// shared evaluation gives the same answer as testing row by row.
using row_test = int32_t (*)(Core& c, uint32_t work);  // a motion or button test: non-zero yes
using row_condition = bool (*)(Core& c, uint32_t work);

enum class row_state : uint8_t { ANY, GROUND, AIR };

struct special_row {
  row_state state;
  row_test motion;
  row_test button;
  int32_t value;                                   // the act value
  std::array<row_condition, 3> when = {};          // extra conditions, tried in order; nullptr none
  uint8_t kind_bits = 0;                           // with any of these bits in the side's kind byte ...
  int32_t kind_value = 0;                          // ... this value is started instead
};

// The index of the first row that fires, or -1 (nothing started).
int32_t special_row_match(Core& c, uint32_t work, std::span<const special_row> rows);
// The value a row starts for the work's side.
int32_t special_row_value(Core& c, uint32_t work, const special_row& row);
// The rows' check: starts the first row that fires and answers 1, or answers 0.
int32_t special_rows(Core& c, uint32_t work, std::span<const special_row> rows);

// The common conditions of the rows.
bool row_has_tension(Core& c, uint32_t work);  // GetTensionVal at least SUPER_TENSION (0 in instant-kill mode)
bool row_ex_kind(Core& c, uint32_t work);
bool row_bc_kind(Core& c, uint32_t work);
bool row_no_object(Core& c, uint32_t work);    // PlayerData::objflags bit 0 clear: no projectile alive

// A follow-up check (an ex_check): once per act (actwork 0 before, 1 after), on the motion and the
// button answers 1 having set actwork, without starting an act; else 0 and nothing changes.
int32_t follow_up_check(Core& c, uint32_t work, row_test motion, row_test button);
