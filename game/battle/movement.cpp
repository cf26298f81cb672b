// Movement: ground inertia, the jump steps, the homing jump, the dash ramp, the speed and position
// operations of the act functions, the per-side counts and speeds from the play data, and the hit-back
// speeds.
#include "game/battle/movement.h"

#include "game/battle/pools.h"
#include "game/battle/relations.h"
#include "game/battle/round.h"
#include "game/battle/screen.h"
#include "game/draw/play_param.h"
#include "game/draw/rows/play_param.h"
#include "game/draw/sine.h"
#include "game/draw/staging.h"
#include "game/runtime/link.h"
#include "game/runtime/soft_double.h"

namespace {

// Each speed operation below that calls this returns unchanged during hit-stop; SetXSpeed and the
// position moves do not check it.
bool in_hitstop(Core& c, uint32_t work) { return c.ld(work, CharacterWork::hitstop) != 0; }

// A speed or distance by the work's facing: as given facing +x, negated facing -x.
int32_t by_facing(Core& c, uint32_t work, int32_t v) { return c.ld(work, CharacterWork::direction) != 0 ? v : -v; }

// s less its 1/d friction; a divisor of 0 (a fault of the play data) means no friction, with a note.
int32_t with_friction(Core& c, uint32_t work, int32_t s, int32_t d, const char* who) {
  if (d == 0) {
    core_note(c, "%s: side %u idno %u has a friction divisor of 0: no friction", who,
              unsigned(c.ld(work, CharacterWork::side)), unsigned(c.ld(work, CharacterWork::idno)));
    return s;
  }
  // Example: s 1000 with d 10 gives 900. The division truncates toward zero, so s -95 gives -95 +
  // 9 = -86.
  return s - s / d;
}

constexpr int32_t kInertiaStop = 49;         // an inertia within +-49 ends
// The cap on inertialevel, which counts the fields skipped by INERTIA_SKIP_ONE.
constexpr uint8_t kInertiaLevelMax = 128;
constexpr int32_t kHomingNear = 20000;       // closer than this, the homing friction doubles
constexpr int32_t kHomingMaxX = 800;
constexpr ee_f64 kHomingMaxUp{0x4049000000000000u};  // 50.0, the most vy adds
constexpr ee_f32 kHomingMaxUpSingle{0x42480000u};    // 50.0
// How near a screen edge ScreenSideEliminate deletes a record.
constexpr int32_t kScreenSideMargin = 2000;

}  // namespace

// Inertia is kept in the player data and moves posx each field. An inertia against a nonzero
// xspeed is dropped first; xspeed 0 keeps it. On the ground it loses 1/10, or 1/5 with
// INERTIA_STRONG, before it moves the player, so 500 moves 450. In the air it moves undecayed.
// JUMP_FREEZE_X and INERTIA_SKIP_ONE return before any move.
void InertiaExe(Core& c, uint32_t work) {
  auto w = c.record<CharacterWork>(work);
  auto p = c.record<PlayerData>(w.ld(CharacterWork::player));
  int32_t inertia = p.ld(PlayerData::inertia);
  const int32_t xspeed = w.ld(CharacterWork::xspeed);
  if ((xspeed > 0 && inertia <= 0) || (xspeed < 0 && inertia >= 0)) {
    inertia = 0;
    p.st(PlayerData::inertia, inertia);
  }
  if ((w.ld(CharacterWork::status) & STATUS_AIRBORNE) == 0) {
    if (p.ld(PlayerData::jumpflags) & JUMP_FREEZE_X) return;
    const uint8_t flags = p.ld(PlayerData::inertiaflags);
    // Skips one field of decay and movement, clears the flag and counts the skip in inertialevel.
    if (flags & INERTIA_SKIP_ONE) {
      const uint8_t level = p.ld(PlayerData::inertialevel);
      if (level < kInertiaLevelMax) p.st(PlayerData::inertialevel, uint8_t(level + 1));
      p.st(PlayerData::inertiaflags, uint8_t(flags & ~INERTIA_SKIP_ONE));
      return;
    }
    inertia -= inertia / ((flags & INERTIA_STRONG) ? 5 : 10);
    p.st(PlayerData::inertialevel, uint8_t(0));
  }
  // The move uses the decayed value. On the ground 50 moves 45, then ends because it is within 49,
  // and the inertia flags are cleared.
  w.st(CharacterWork::posx, w.ld(CharacterWork::posx) + inertia);
  if (inertia >= -kInertiaStop && inertia <= kInertiaStop) {
    inertia = 0;
    p.st(PlayerData::inertiaflags, uint8_t(0));
  }
  p.st(PlayerData::inertia, inertia);
}

// One field of jump control: the fall, the landing, and the next field's speed. A player hanging in
// the air (airkeep) takes no gravity; a glide keeps 7/8 of an upward speed per field while it runs.
void JumpControlMain(Core& c, uint32_t work) {
  auto w = c.record<CharacterWork>(work);
  // Marked airborne even in hit-stop; only a landing clears the mark.
  w.st(CharacterWork::status, w.ld(CharacterWork::status) | STATUS_AIRBORNE);
  if (w.ld(CharacterWork::hitstop) != 0) return;
  const int32_t posy = w.ld(CharacterWork::posy) + w.ld(CharacterWork::yspeed);
  w.st(CharacterWork::posy, posy);
  const bool player = w.ld(CharacterWork::idno) < IDNO_FIRST_OBJECT;
  // Up is negative and the floor is 0. A landing needs the new posy at or past the floor and a
  // downward speed of at least 1. Objects with STATUS_NO_LANDING fall through the floor.
  if (posy >= 0 && w.ld(CharacterWork::yspeed) >= 1 && (player || (w.ld(CharacterWork::status) & STATUS_NO_LANDING) == 0)) {
    w.st(CharacterWork::posy, 0);
    w.st(CharacterWork::status, w.ld(CharacterWork::status) & ~STATUS_AIRBORNE);
    // A landing sets CANCEL_LANDED, adds two more cancel bits when guardflags has 0x4, and leaves
    // yspeed as it was.
    uint32_t cancel = w.ld(CharacterWork::cancelflags) | CANCEL_LANDED;
    if (w.ld(CharacterWork::guardflags) & 0x4) cancel |= 0x1 | 0x2;
    w.st(CharacterWork::cancelflags, cancel);
    return;
  }
  // Objects only gain gravity, because airkeep and glide are player data.
  if (!player) {
    w.st(CharacterWork::yspeed, w.ld(CharacterWork::yspeed) + w.ld(CharacterWork::gravity));
    return;
  }
  auto p = c.record<PlayerData>(w.ld(CharacterWork::player));
  const bool hover = (p.ld(PlayerData::jumpflags) & JUMP_HOVER) != 0;
  const uint8_t airkeep = p.ld(PlayerData::airkeep);
  if (airkeep == 0) {
    // JUMP_HOVER without airkeep leaves yspeed unchanged.
    if (!hover) w.st(CharacterWork::yspeed, w.ld(CharacterWork::yspeed) + w.ld(CharacterWork::gravity));
    return;
  }
  // airkeep is nonzero here, so the decrement cannot wrap. Hover holds it at 1 so it never runs
  // out, and running out halves xspeed once.
  uint8_t left = uint8_t(airkeep - 1);
  if (hover && left < 1) left = 1;
  p.st(PlayerData::airkeep, left);
  if (left == 0) w.st(CharacterWork::xspeed, w.ld(CharacterWork::xspeed) / 2);
  const int32_t yspeed = w.ld(CharacterWork::yspeed);
  const uint8_t glide = p.ld(PlayerData::glide);
  // A glide shrinks a rising speed by 1/8 per field, so -80 becomes -70, and counts down. Once it
  // ends or the player stops rising, yspeed is 0, so the player hangs until airkeep runs out.
  if (glide != 0 && yspeed < 0) {
    p.st(PlayerData::glide, uint8_t(glide - 1));
    w.st(CharacterWork::yspeed, yspeed - yspeed / 8);
  } else {
    p.st(PlayerData::glide, uint8_t(0));
    w.st(CharacterWork::yspeed, 0);
  }
}

// The act functions' jump step: it moves only while rising or above the floor and lands at once.
void JumpControl(Core& c, uint32_t work) {
  auto w = c.record<CharacterWork>(work);
  w.st(CharacterWork::status, w.ld(CharacterWork::status) | STATUS_AIRBORNE);
  if (w.ld(CharacterWork::hitstop) != 0) return;
  const int32_t yspeed = w.ld(CharacterWork::yspeed);
  const int32_t posy = w.ld(CharacterWork::posy);
  // The check uses the position before this field's move, so a step that reaches the floor lands
  // on the following call.
  if (yspeed >= 0 && posy >= 0) {
    w.st(CharacterWork::posy, 0);
    // Unlike the other landings, this one sets the landed bit's value in `status`, not `cancelflags`.
    w.st(CharacterWork::status, (w.ld(CharacterWork::status) & ~STATUS_AIRBORNE) | STATUS_NO_ATTACK);
    return;
  }
  const int32_t moved = posy + yspeed;
  w.st(CharacterWork::posy, moved);
  // Objects only move and gain gravity.
  if (w.ld(CharacterWork::idno) >= IDNO_FIRST_OBJECT) {
    w.st(CharacterWork::yspeed, yspeed + w.ld(CharacterWork::gravity));
    return;
  }
  auto p = c.record<PlayerData>(w.ld(CharacterWork::player));
  const uint8_t airkeep = p.ld(PlayerData::airkeep);
  if (airkeep == 0) {
    w.st(CharacterWork::yspeed, yspeed + w.ld(CharacterWork::gravity));
    // Reaching the floor sets CANCEL_LANDED at once, but the airborne mark is cleared only on the
    // next call.
    if (moved >= 0) w.st(CharacterWork::cancelflags, w.ld(CharacterWork::cancelflags) | CANCEL_LANDED);
    return;
  }
  // Unlike JumpControlMain, the glide counts down whether or not the player rises, and hover plays
  // no part.
  p.st(PlayerData::airkeep, uint8_t(airkeep - 1));
  const uint8_t glide = p.ld(PlayerData::glide);
  int32_t next = 0;
  if (glide != 0) {
    p.st(PlayerData::glide, uint8_t(glide - 1));
    // yspeed + (-yspeed >> 3): -80 becomes -70. A glide that has ended, or a speed that is not
    // rising, leaves 0.
    if (yspeed < 0) next = yspeed + ((-yspeed) >> 3);
  }
  w.st(CharacterWork::yspeed, next);
}

// Steers a homing jump toward the opponent while `chase` lasts; passing the opponent ends it.
void HomingExecute(Core& c, uint32_t work) {
  auto w = c.record<CharacterWork>(work);
  auto p = c.record<PlayerData>(w.ld(CharacterWork::player));
  const work_addr enemy = enemy_player(c, work);
  const ee_f32 dx = ee_fpu_cvt_s_w(c.ld(enemy, CharacterWork::posx) - w.ld(CharacterWork::posx));
  const ee_f32 zero{0};
  const uint8_t facing = p.ld(PlayerData::homingfacing);
  // homingfacing 0 with the opponent now at greater x, or 1 with it at smaller x, means the player
  // has passed it, so chase is zeroed. This check runs even in hit-stop.
  if ((facing == 0 && dx > zero) || (facing == 1 && dx < zero)) p.st(PlayerData::chase, 0);
  const int32_t chase = p.ld(PlayerData::chase);
  if (chase <= 0 || w.ld(CharacterWork::hitstop) != 0) return;
  p.st(PlayerData::chase, chase - 1);
  // The target is the opponent's y plus a play-data offset.
  const int32_t target_y = c.ld(enemy, CharacterWork::posy) + work_play_value(c, work, PLAY_PARAM_HOMING_Y_OFFSET);
  const ee_f32 dy = ee_fpu_cvt_s_w(target_y - w.ld(CharacterWork::posy));
  const int32_t idx = ee_fpu_cvt_w_s(dx);
  // nlSin reads its table without reducing the angle: a negative one would read before it.
  const int32_t angle = nlArcTan2(c, idx, ee_fpu_cvt_w_s(dy)) & 0xFFFF;
  // The angle comes from the x and y distances in that order. Its cosine scales the y gain and its
  // sine the x gain.
  const ee_f32 cos = nlCos(c, angle);
  const ee_f32 sin = nlSin(c, angle);
  const ee_f32 vy = cos * ee_fpu_cvt_s_w(work_play_value(c, work, PLAY_PARAM_HOMING_Y_GAIN));
  const ee_f32 vx = sin * ee_fpu_cvt_s_w(work_play_value(c, work, PLAY_PARAM_HOMING_X_GAIN));
  int32_t xspeed = ee_fpu_cvt_w_s(ee_fpu_cvt_s_w(w.ld(CharacterWork::xspeed)) + vx);
  const ee_f64 wide = ee_soft_fptodp(c, vy);
  // vy is compared in double precision. A push below 50.0 is added as it is, and any other adds
  // 50.0, so only a positive push is capped.
  const ee_f32 up = ee_soft_dpcmp(c, wide, kHomingMaxUp) < 0 ? vy : kHomingMaxUpSingle;
  int32_t yspeed = ee_fpu_cvt_w_s(ee_fpu_cvt_s_w(w.ld(CharacterWork::yspeed)) + up);
  int16_t d = work_play_value(c, work, PLAY_PARAM_HOMING_FRICTION);
  // Within 20000 of the opponent the divisor is halved, so more speed is lost each field: d 8
  // becomes 4, taking 1/4.
  if ((idx < 0 ? -idx : idx) < kHomingNear) d = int16_t(d >> 1);
  xspeed = with_friction(c, work, xspeed, d, "HomingExecute");
  // x speed is held to -800..800, then yspeed loses 1/100, so 300 becomes 297.
  if (xspeed > kHomingMaxX) xspeed = kHomingMaxX;
  if (xspeed < -kHomingMaxX) xspeed = -kHomingMaxX;
  w.st(CharacterWork::xspeed, xspeed);
  yspeed -= yspeed / 100;
  w.st(CharacterWork::yspeed, yspeed);
}

// A dash starts at the given speed, then approaches the speed where the side's acceleration and its
// 1/d friction balance.
void SetDashXSpeed(Core& c, uint32_t work, int32_t start) {
  auto w = c.record<CharacterWork>(work);
  const int32_t a = work_play_value(c, work, PLAY_PARAM_DASH_ACCEL);
  const int32_t d = work_play_value(c, work, PLAY_PARAM_DASH_FRICTION);
  const int32_t xspeed = w.ld(CharacterWork::xspeed);
  // Facing +x, a speed below start is raised to start; otherwise it gains a and loses 1/d. With a
  // 100 and d 10, 1000 becomes 1100 - 110 = 990, and the speed settles at a*(d-1) = 900, since 900
  // + 100 - 100 = 900. Facing -x the same runs on negated values.
  if (w.ld(CharacterWork::direction) != 0) {
    if (xspeed < start) w.st(CharacterWork::xspeed, start);
    else w.st(CharacterWork::xspeed, with_friction(c, work, xspeed + a, d, "SetDashXSpeed"));
  } else {
    if (xspeed > -start) w.st(CharacterWork::xspeed, -start);
    else w.st(CharacterWork::xspeed, with_friction(c, work, xspeed - a, d, "SetDashXSpeed"));
  }
}

void AddXSpeed(Core& c, uint32_t work, int32_t v) {
  if (in_hitstop(c, work)) return;
  c.st(work, CharacterWork::xspeed, c.ld(work, CharacterWork::xspeed) + by_facing(c, work, v));
}

void AddYSpeed(Core& c, uint32_t work, int32_t v) {
  if (in_hitstop(c, work)) return;
  c.st(work, CharacterWork::yspeed, c.ld(work, CharacterWork::yspeed) + v);
}

// Moves `xspeed` percent % of the way to the target speed (by facing, kept to 16 bits).
void AddXSpeedCmp(Core& c, uint32_t work, int32_t target, int32_t percent) {
  if (in_hitstop(c, work)) return;
  const int32_t t = int16_t(by_facing(c, work, target));
  const int32_t xspeed = c.ld(work, CharacterWork::xspeed);
  // Example: xspeed 200 and target 1000 facing +x at 50 percent gives 200 + 50*800/100 = 600.
  // Facing -x the target is -1000.
  c.st(work, CharacterWork::xspeed, xspeed + percent * (t - xspeed) / 100);
}

void SetXSpeed(Core& c, uint32_t work, int32_t v) { c.st(work, CharacterWork::xspeed, by_facing(c, work, v)); }

void ParXSpeed(Core& c, uint32_t work, ee_f32 factor) {
  if (in_hitstop(c, work)) return;
  // Scales in single precision: factor 0.5 takes 1000 to 500.
  c.st(work, CharacterWork::xspeed, ee_fpu_cvt_w_s(ee_fpu_cvt_s_w(c.ld(work, CharacterWork::xspeed)) * factor));
}

void ParYSpeed(Core& c, uint32_t work, ee_f32 factor) {
  if (in_hitstop(c, work)) return;
  c.st(work, CharacterWork::yspeed, ee_fpu_cvt_w_s(ee_fpu_cvt_s_w(c.ld(work, CharacterWork::yspeed)) * factor));
}

void ParInertia(Core& c, uint32_t work, ee_f32 factor) {
  if (in_hitstop(c, work)) return;
  const player_data_addr player = c.ld(work, CharacterWork::player);
  c.st(player, PlayerData::inertia, ee_fpu_cvt_w_s(ee_fpu_cvt_s_w(c.ld(player, PlayerData::inertia)) * factor));
}

// Raises the speed along the facing to at least v: facing -x with v 300, -100 becomes -300. A
// faster speed is left alone.
void MinXSpeed(Core& c, uint32_t work, int32_t v) {
  if (in_hitstop(c, work)) return;
  const int32_t xspeed = c.ld(work, CharacterWork::xspeed);
  if (c.ld(work, CharacterWork::direction) != 0) {
    if (xspeed < v) c.st(work, CharacterWork::xspeed, v);
  } else if (-xspeed < v) {
    c.st(work, CharacterWork::xspeed, -v);
  }
}

// Lowers the speed along the facing to at most v: facing -x with v 300, -500 becomes -300. A speed
// against the facing is left alone.
void MaxXSpeed(Core& c, uint32_t work, int32_t v) {
  if (in_hitstop(c, work)) return;
  const int32_t xspeed = c.ld(work, CharacterWork::xspeed);
  if (c.ld(work, CharacterWork::direction) != 0) {
    if (xspeed > v) c.st(work, CharacterWork::xspeed, v);
  } else if (-xspeed > v) {
    c.st(work, CharacterWork::xspeed, -v);
  }
}

void MovePosX(Core& c, uint32_t work, int32_t v) {
  c.st(work, CharacterWork::posx, c.ld(work, CharacterWork::posx) + by_facing(c, work, v));
}

void MovePosY(Core& c, uint32_t work, int32_t v) { c.st(work, CharacterWork::posy, c.ld(work, CharacterWork::posy) + v); }

// Writes slidex, not xspeed.
void SetADHitBackXSpeed(Core& c, uint32_t work, int32_t v) { c.st(work, CharacterWork::slidex, by_facing(c, work, v)); }

void SetShakeoffX(Core& c, uint32_t work) {
  const player_data_addr player = c.ld(work, CharacterWork::player);
  const bool left = c.ld(work, CharacterWork::direction) == 0;
  const bool inverted = (c.ld(player, PlayerData::pushtime) & SHAKEOFF_INVERTED) != 0;
  // Facing -x gives -100 and facing +x gives 100; SHAKEOFF_INVERTED swaps them.
  c.st(player, PlayerData::drawoffsetx, left != inverted ? -100 : 100);
}

void SetPlJumpSpeed(Core& c, uint32_t work) {
  const player_data_addr player = c.ld(work, CharacterWork::player);
  const uint8_t kind = c.ld(player, PlayerData::jumpkind);
  uint32_t row = 0;
  // Low nibble 0 or 4 stops x, and 1, 2, 5 and 6 take their play value by facing. Any other kind
  // leaves xspeed, as row stays 0.
  switch (kind & 0xF) {
    case 0:
    case 4:
      c.st(work, CharacterWork::xspeed, 0);
      break;
    case 1: row = PLAY_PARAM_JUMP_FORWARD_X; break;
    case 2: row = PLAY_PARAM_JUMP_BACK_X; break;
    case 5: row = PLAY_PARAM_HIGH_JUMP_FORWARD_X; break;
    case 6: row = PLAY_PARAM_HIGH_JUMP_BACK_X; break;
    default: break;
  }
  if (row != 0) c.st(work, CharacterWork::xspeed, by_facing(c, work, work_play_value(c, work, row)));
  // The mark bit is tested apart from the nibble switch, so any jump kind can set the mark.
  if (kind & JUMP_KIND_MARKED)
    c.st(player, PlayerData::stateflags, int16_t(c.ld(player, PlayerData::stateflags) | PLAYER_STATE_JUMP_MARK));
}

void SetSkyJumpCount(Core& c, uint32_t work) {
  // The play value is kept to 8 bits.
  c.st(c.ld(work, CharacterWork::player), PlayerData::airjumps, int8_t(work_play_value(c, work, PLAY_PARAM_AIR_JUMPS)));
}

void SetSkyDashCount(Core& c, uint32_t work) {
  c.st(c.ld(work, CharacterWork::player), PlayerData::airactions, int8_t(work_play_value(c, work, PLAY_PARAM_AIR_DASHES)));
}

namespace {

// The chain-table entry of each act that chains, in table order.
constexpr uint16_t kChainActs[] = {24, 62, 25, 26, 27, 28, 65, 29, 30, 64, 31, 32, 33, 34, 35, 36};
constexpr uint16_t kChainIdno = 7;      // one character has one act more that chains:
constexpr uint16_t kChainExtraAct = 112;
constexpr uint32_t kChainExtraEntry = 17;

}  // namespace

void SetChainFlag(Core& c, uint32_t work) {
  // Each side has its own chain table in the play parameters.
  const uint32_t table = c.ld(core_addr(c, brc_sym_PlayParam), PlayParam::chain.at(c.ld(work, CharacterWork::side)));
  const uint16_t act = c.ld(work, CharacterWork::actno);
  int32_t flags = 0;
  // An act not in kChainActs leaves flags at 0, so chainflags is cleared.
  for (uint32_t k = 0; k < std::size(kChainActs); ++k)
    if (kChainActs[k] == act) flags = c.ld(table, ChainTable::flags.at(k));
  const player_data_addr player = c.ld(work, CharacterWork::player);
  c.st(player, PlayerData::chainflags, flags);
  // Tested after the store, so for this act it overrides chainflags with entry 17.
  if (c.ld(work, CharacterWork::idno) == kChainIdno && act == kChainExtraAct)
    c.st(player, PlayerData::chainflags, c.ld(table, ChainTable::flags.at(kChainExtraEntry)));
}

void ScreenSideEliminate(Core& c, uint32_t work) {
  const uint32_t rect = GetScreenRect(c);
  const int32_t left = c.ld(rect, ScreenRect::left);
  const int32_t right = left + c.ld(rect, ScreenRect::width);
  const int32_t x = c.ld(work, CharacterWork::posx);
  const uint8_t direction = c.ld(work, CharacterWork::direction);
  // Deletes a record within 2000 of the edge it faces. With left 0 and width 64000, facing +x it
  // is deleted at x 62000 or more. A direction other than 0 or 1 never deletes.
  if ((direction == 1 && x >= right - kScreenSideMargin) || (direction == 0 && x <= left + kScreenSideMargin))
    c.st(work, CharacterWork::status, c.ld(work, CharacterWork::status) | STATUS_DELETE);
}

// The hit-back speed grows with the player's growth count, by facing; the product is taken in double
// precision and kept to 16 bits.
void SetHitBackXSpeed(Core& c, uint32_t work, int32_t speed) {
  const player_data_addr player = c.ld(work, CharacterWork::player);
  // Without player data nothing is written.
  if (player == 0) return;
  const uint16_t n = c.ld(player, PlayerData::damagetime);
  ee_f64 factor{0x3FF0000000000000u};                        // 1.0
  // The factor is set by the highest threshold damagetime reaches; below HIT_BACK_GROWTH_1_2 it
  // stays 1.0.
  if (n >= HIT_BACK_GROWTH_2_0) factor = ee_f64{0x4000000000000000u};       // 2.0
  else if (n >= HIT_BACK_GROWTH_1_7) factor = ee_f64{0x3FFB333333333333u};  // 1.7
  else if (n >= HIT_BACK_GROWTH_1_4) factor = ee_f64{0x3FF6666666666666u};  // 1.4
  else if (n >= HIT_BACK_GROWTH_1_2) factor = ee_f64{0x3FF3333333333333u};  // 1.2
  const ee_f64 v = ee_soft_litodp(c, speed);
  const ee_f64 grown = ee_soft_dpmul(c, v, factor);
  // Example: speed 600 at factor 2.0 gives 1200, stored as -1200 facing -x. The result keeps only
  // 16 bits.
  const int16_t r = int16_t(ee_soft_dptoli(c, grown));
  c.st(work, CharacterWork::actvalue2, c.ld(work, CharacterWork::direction) == 0 ? -int32_t(r) : int32_t(r));
}

namespace {
// Each function here is registered by name and exposed through brc_fns_movement.
const core_fn_def kFunctions[] = {
    CORE_FN(InertiaExe, 0),      CORE_FN(JumpControlMain, 0),    CORE_FN(JumpControl, 0),
    CORE_FN(HomingExecute, 0),   CORE_FN(SetDashXSpeed, 0),      CORE_FN(AddXSpeed, 0),
    CORE_FN(AddYSpeed, 0),       CORE_FN(AddXSpeedCmp, 0),       CORE_FN(SetXSpeed, 0),
    CORE_FN(ParXSpeed, 0),       CORE_FN(ParYSpeed, 0),          CORE_FN(ParInertia, 0),
    CORE_FN(MinXSpeed, 0),       CORE_FN(MaxXSpeed, 0),          CORE_FN(MovePosX, 0),
    CORE_FN(MovePosY, 0),        CORE_FN(SetADHitBackXSpeed, 0), CORE_FN(SetHitBackXSpeed, 0),
    CORE_FN(SetShakeoffX, 0),    CORE_FN(SetPlJumpSpeed, 0),     CORE_FN(SetSkyJumpCount, 0),
    CORE_FN(SetSkyDashCount, 0), CORE_FN(SetChainFlag, 0),       CORE_FN(ScreenSideEliminate, 0),
};
}  // namespace
const std::span<const core_fn_def> brc_fns_movement = kFunctions;
