// Movement: the jump step and the hit-back speed.
#include "game/battle/movement.h"

#include "game/battle/pools.h"
#include "game/runtime/soft_double.h"

// One field of jump control: the fall, the landing, and the next field's speed. A player hanging in
// the air (airkeep) takes no gravity; a glide keeps 7/8 of an upward speed per field while it runs.
void JumpControlMain(Core& c, uint32_t work) {
  auto w = c.record<CharacterWork>(work);
  w.st(CharacterWork::status, w.ld(CharacterWork::status) | STATUS_AIRBORNE);
  if (w.ld(CharacterWork::hitstop) != 0) return;
  const int32_t posy = w.ld(CharacterWork::posy) + w.ld(CharacterWork::yspeed);
  w.st(CharacterWork::posy, posy);
  const bool player = w.ld(CharacterWork::idno) < IDNO_FIRST_OBJECT;
  if (posy >= 0 && w.ld(CharacterWork::yspeed) >= 1 && (player || (w.ld(CharacterWork::status) & STATUS_NO_LANDING) == 0)) {
    w.st(CharacterWork::posy, 0);
    w.st(CharacterWork::status, w.ld(CharacterWork::status) & ~STATUS_AIRBORNE);
    uint32_t cancel = w.ld(CharacterWork::cancelflags) | CANCEL_LANDED;
    if (w.ld(CharacterWork::guardflags) & 0x4) cancel |= 0x1 | 0x2;
    w.st(CharacterWork::cancelflags, cancel);
    return;
  }
  if (!player) {
    w.st(CharacterWork::yspeed, w.ld(CharacterWork::yspeed) + w.ld(CharacterWork::gravity));
    return;
  }
  auto p = c.record<PlayerData>(w.ld(CharacterWork::player));
  const bool hover = (p.ld(PlayerData::jumpflags) & JUMP_HOVER) != 0;
  const uint8_t airkeep = p.ld(PlayerData::airkeep);
  if (airkeep == 0) {
    if (!hover) w.st(CharacterWork::yspeed, w.ld(CharacterWork::yspeed) + w.ld(CharacterWork::gravity));
    return;
  }
  uint8_t left = uint8_t(airkeep - 1);
  if (hover && left < 1) left = 1;
  p.st(PlayerData::airkeep, left);
  if (left == 0) w.st(CharacterWork::xspeed, w.ld(CharacterWork::xspeed) / 2);
  const int32_t yspeed = w.ld(CharacterWork::yspeed);
  const uint8_t glide = p.ld(PlayerData::glide);
  if (glide != 0 && yspeed < 0) {
    p.st(PlayerData::glide, uint8_t(glide - 1));
    w.st(CharacterWork::yspeed, yspeed - yspeed / 8);
  } else {
    p.st(PlayerData::glide, uint8_t(0));
    w.st(CharacterWork::yspeed, 0);
  }
}

// The hit-back speed grows with the player's growth count, by facing; the product is taken in double
// precision and kept to 16 bits.
void SetHitBackXSpeed(Core& c, uint32_t work, int32_t speed) {
  const uint32_t player = c.ld(work, CharacterWork::player);
  if (player == 0) return;
  const uint16_t n = c.ld(player, PlayerData::damagetime);
  ee_f64 factor{0x3FF0000000000000u};                        // 1.0
  if (n >= HIT_BACK_GROWTH_2_0) factor = ee_f64{0x4000000000000000u};       // 2.0
  else if (n >= HIT_BACK_GROWTH_1_7) factor = ee_f64{0x3FFB333333333333u};  // 1.7
  else if (n >= HIT_BACK_GROWTH_1_4) factor = ee_f64{0x3FF6666666666666u};  // 1.4
  else if (n >= HIT_BACK_GROWTH_1_2) factor = ee_f64{0x3FF3333333333333u};  // 1.2
  const ee_f64 v = ee_soft_litodp(c, speed);
  const ee_f64 grown = ee_soft_dpmul(c, v, factor);
  const int16_t r = int16_t(ee_soft_dptoli(c, grown));
  c.st(work, CharacterWork::actvalue2, c.ld(work, CharacterWork::direction) == 0 ? -int32_t(r) : int32_t(r));
}

namespace {
const core_fn_def kFunctions[] = {CORE_FN(JumpControlMain, 0), CORE_FN(SetHitBackXSpeed, 0)};
}  // namespace
const std::span<const core_fn_def> brc_fns_movement = kFunctions;
