// A player's act for the field and its per-field upkeep, and the player's speed magnitude; see
// player_main.h.
#include "game/battle/player_main.h"

#include <iterator>

#include "game/battle/acts.h"
#include "game/battle/af_attack.h"
#include "game/battle/buttons.h"
#include "game/battle/effects.h"
#include "game/battle/guard.h"
#include "game/battle/interrupts.h"
#include "game/battle/key_data.h"
#include "game/battle/movement.h"
#include "game/battle/objects.h"
#include "game/battle/random.h"
#include "game/effects/common_effects.h"
#include "game/modes/survival.h"
#include "game/runtime/ee_float.h"
#include "game/runtime/frame.h"
#include "game/runtime/soft_double.h"
#include "game/system/game_info.h"
#include "game/battle/rows/player_main.h"
#include "game/records/rows/pools.h"
#include "game/battle/rows/round.h"
#include "game/records/rows/info.h"
#include "game/system/rows/boot.h"
#include "game/system/rows/game_info.h"

namespace {

// The characters' two-letter codes by idno, for the line of an act call that finds no table.
constexpr const char* kCodes[] = {"--", "SL", "KY", "MY", "ML", "AX", "PO", "CH", "ZT", "BK",
                                  "FA", "TS", "JM", "AN", "JY", "VE", "DZ", "KR", "JS"};
// The assert ties the code list to the directory's 19 words, so kCodes[idno] stays in range for
// every idno that gets past run_act's bound check.
static_assert(std::size(kCodes) == ActDirectory::table.count);

// PlayerMain compares the referee state with this value. Any other state clears the attack lock
// and the seal, drain and effect timers on every field.
constexpr int32_t kRefereeFighting = 2;
// These are the idnos that character_upkeep switches on. Each matches its code's position in
// kCodes, for example SL at 1, ZT at 8 and DZ at 16.
constexpr uint16_t kSL = 1, kCH = 7, kZT = 8, kTS = 11, kJM = 12, kJY = 14, kDZ = 16;

// The three throw-protection values are stored in this order, so reversal overwrites guarding,
// which overwrites damaged. Outside hit stop the same field then counts the value down once, so a
// damaged player reads 6 after the call.
constexpr int16_t kThrowGuardDamaged = 7;
constexpr int16_t kThrowGuardGuarding = 6;
constexpr int16_t kThrowGuardReversal = 10;
constexpr uint16_t kDownflagsHeld = 0x400;  // `downflags`: the damaged time stands still
constexpr int32_t kPushSpeed = 100;
// A drain field has the counter's low five bits clear. That holds once every 32 fields (0, 32, 64,
// 96), and always on an even field.
constexpr uint32_t kDrainEvery = 31;        // field-counter bits that are 0 on a drain field
// Health drops by this step and is clamped at 1. For example, 300 becomes 296, 6 becomes 2, and 5
// or 4 becomes 1.
constexpr int16_t kDrainStep = 4;
constexpr int32_t kFxRise = -100;           // the scattered effect's y per unit of the seed's low byte
constexpr int16_t kShadowStep = 4;
constexpr int16_t kShadowFirstStep = 2;     // until the gauge has been full once
// The companion's offset from TS is mirrored in x by the direction word: direction 0 gives +40000,
// any other value gives -40000.
constexpr int32_t kCompanionX = 40000;
constexpr int32_t kCompanionY = -50000;
// DZ's trail is made only when this objflags bit and this cancelflags bit are both clear.
constexpr uint8_t kObjflagNoTrail = 0x1;
constexpr uint32_t kCancelNoTrail = 0x40;
constexpr uint64_t kAirFactor = 0x3FF8000000000000u;  // 1.5

// Sets or clears the given bits. For example, set_bits(0x5, 0x4, false) is 0x1 and set_bits(0x1,
// 0x4, true) is 0x5.
uint32_t set_bits(uint32_t word, uint32_t bits, bool on) { return on ? word | bits : word & ~bits; }

void draw_bits(Core& c, uint32_t work, uint32_t bits, bool on) {
  c.st(work, CharacterWork::drawflags, set_bits(c.ld(work, CharacterWork::drawflags), bits, on));
}

// PlayerMain reads this counter once per call and passes it down, so every timer in one call sees
// the same field number.
int32_t field_count(Core& c) { return c.ld_s32(core_addr(c, brc_sym_field_counter)); }

// The act of the field through the character's table in the Core's directory.
void run_act(Core& c, uint32_t work) {
  const uint16_t idno = c.ld(work, CharacterWork::idno);
  // An idno of 19 or more traps here, before the directory read would leave the 76-byte record.
  if (idno >= ActDirectory::table.count)
    core_raise_printf(WASM_RT_TRAP_OOB, "PlayerMain: a player work of idno %u, outside 1-18", unsigned(idno));
  const uint32_t table = c.ld(brc_sym_ActDirectory, ActDirectory::table.at(idno));
  // A zero word means no table is bound for that character. The trap names it by code, for example
  // "ZT (character 8)", and no act runs.
  if (table == 0)
    core_raise_printf(WASM_RT_TRAP_UNREACHABLE, "PlayerMain: %s (character %u) has no act table in this build",
                      kCodes[idno], unsigned(idno));
  // The act number picks a code address from the character's table, and call_indirect runs it as
  // an ActFn on the same work.
  const uint32_t fn = c.ld(table, ActionTable::act.at(c.ld(work, CharacterWork::actno)));
  call_indirect<ActFn>(c, fn, work);
}

// Back held counts up the just-guard window from 1; a new hold starts it only once the lock has
// run out; after a just guard the lock is cleared while back stays held.
void just_guard_window(Core& c, uint32_t work, uint32_t pd) {
  const bool back = IsLeft(c, work) != 0;
  auto p = c.record<PlayerData>(pd);
  const uint8_t jguard = p.ld(PlayerData::jguard);
  // Releasing back closes the window at once, but the lock is left to keep counting down below.
  if (!back) {
    p.st(PlayerData::jguard, uint8_t(0));
  } else if (jguard >= JGUARD_DONE) {
    p.st(PlayerData::jguard_lock, uint8_t(0));
  } else if (jguard == 0) {
    // A hold that starts while the lock still runs stays at 0 until the lock reaches 0. The lock
    // set here loses one at the end of this same call, so it reads 29 after the first held field.
    if (p.ld(PlayerData::jguard_lock) == 0) {
      p.st(PlayerData::jguard, uint8_t(1));
      p.st(PlayerData::jguard_lock, JGUARD_LOCK);
    }
  } else if (jguard < JGUARD_LONGEST) {
    p.st(PlayerData::jguard, uint8_t(jguard + 1));
  }
  // The lock counts down on every call, whatever back does. After a new hold it goes 29, 28, and
  // so on, reaching 10 at the 20th held field.
  const uint8_t lock = p.ld(PlayerData::jguard_lock);
  if (lock != 0) p.st(PlayerData::jguard_lock, uint8_t(lock - 1));
}

// The seal, drain and effect timers run on odd fields only.
void odd_field_timers(Core& c, uint32_t work, uint32_t pd, int32_t counter) {
  auto p = c.record<PlayerData>(pd);
  bool sealed = false;
  // Each non-zero seal loses one. `sealed` records whether any was non-zero before the step, so
  // the field that takes a seal from 1 to 0 still sets DRAW_SEALED. Because this runs on odd
  // fields only, a seal of 240 lasts 480 fields.
  for (auto f : {PlayerData::halfdamage, PlayerData::dmgup, PlayerData::nojump, PlayerData::nocommand}) {
    const uint8_t v = p.ld(f);
    if (v == 0) continue;
    p.st(f, uint8_t(v - 1));
    sealed = true;
  }
  draw_bits(c, work, DRAW_SEALED, sealed);
  const uint8_t drain = p.ld(PlayerData::poison);
  if (drain != 0) p.st(PlayerData::poison, uint8_t(drain - 1));
  // The bit follows the value before the step, as for the seals: a drain going from 1 to 0 is
  // still shown on that field.
  draw_bits(c, work, DRAW_DRAINED, drain != 0);
  const uint8_t fx = p.ld(PlayerData::fxtime);
  if (fx == 0) return;
  p.st(PlayerData::fxtime, uint8_t(fx - 1));
  // fxtime loses one on every odd field, but an effect is made only when bit 1 is also set
  // (counter 3, 7, 11, ...), so at most one effect every four fields.
  if ((counter & 2) == 0) return;
  // Random is drawn only on this path, so the seed advances exactly when an effect is made.
  const int32_t seed = Random(c);
  guest_frame block(c, EffectCreateParam::bytes, true);
  c.st(block.addr(), EffectCreateParam::flags, int32_t(EFFECT_FROM_PARENT));
  // The y offset is -100 times the seed's low byte. A low byte of 179 gives -17900 from the
  // parent.
  c.st(block.addr(), EffectCreateParam::y, kFxRise * (seed & 0xFF));
  EffectCreate_ActNo(c, work, FX_EFFECT, block.addr(), FX_EFFECT_ACT);
}

// SL's install time: it runs out (in survival only on the survival player's side, unless the
// opponent keeps its own rules), and the drawing shows it while it is 1 or more.
void sl_install(Core& c, uint32_t work, uint32_t pd) {
  // A knocked-out player loses the install at once, so neither the countdown nor the drawing below
  // sees any time left.
  if (c.ld(work, CharacterWork::vital) == 0) c.st(pd, PlayerData::chr_timer, int16_t(0));
  const int16_t t = c.ld(pd, PlayerData::chr_timer);
  // The timer stops at 1 rather than 0, so a running install stays shown until something else
  // clears it.
  if (t > 1) {
    bool runs = true;
    if (c.ld(brc_sym_g_info, GameInfo::mode) & GAME_MODE_SURVIVAL) {
      const uint32_t sv = c.ld_u32(core_addr(c, brc_sym_sv_info));
      // In survival mode the time runs only when this player's side is the survival side, or when
      // the opponent's rule word is 0.
      runs = c.ld(sv, SvInfo::side) == int32_t(c.ld(work, CharacterWork::side)) || c.ld(sv, SvInfo::opponent_rule) == 0;
    }
    if (runs) c.st(pd, PlayerData::chr_timer, int16_t(t - 1));
  }
  // The bit uses the value read before the decrement, so a timer going from 2 to 1 is shown.
  draw_bits(c, work, DRAW_SL_INSTALL, t >= 1);
}

void zt_shadow(Core& c, uint32_t work, uint32_t pd) {
  // The gauge stays frozen while this work has a shadow object out.
  if (SearchObjectWork(c, work, SHADOW_OBJECT) != 0) return;
  // chr_byte2 records that the gauge has been full once. Starting from 593 it goes 595, 597, 599,
  // then 601 is clamped to 600, the flag is set, and later refills step by 4.
  const int16_t step = c.ld(pd, PlayerData::chr_byte2) == 0 ? kShadowFirstStep : kShadowStep;
  int32_t gauge = c.ld(pd, PlayerData::chr_word2) + step;
  if (gauge >= SHADOW_FULL) {
    gauge = SHADOW_FULL;
    c.st(pd, PlayerData::chr_byte2, uint8_t(1));
  }
  c.st(pd, PlayerData::chr_word2, int16_t(gauge));
}

void ts_companion(Core& c, uint32_t work) {
  // No companion is made while locked or damaged, and one that is already out is not duplicated.
  if (c.ld(work, CharacterWork::status) & (STATUS_LOCKED | STATUS_DAMAGED)) return;
  if (SearchObjectWork(c, work, TS_COMPANION) != 0) return;
  guest_frame block(c, EffectCreateParam::bytes, true);
  c.st(block.addr(), EffectCreateParam::flags, int32_t(EFFECT_AT | EFFECT_ACT));
  c.st(block.addr(), EffectCreateParam::x, c.ld(work, CharacterWork::direction) != 0 ? -kCompanionX : kCompanionX);
  c.st(block.addr(), EffectCreateParam::y, kCompanionY);
  ObjectCreateA(c, work, TS_COMPANION, block.addr());
}

void character_upkeep(Core& c, uint32_t work, uint32_t pd) {
  switch (c.ld(work, CharacterWork::idno)) {
    case kSL:
      sl_install(c, work, pd);
      break;
    case kCH: {
      const int16_t t = c.ld(pd, PlayerData::chr_word2);
      if (t >= 1) c.st(pd, PlayerData::chr_word2, int16_t(t - 1));
      // The CH bit uses the value before the decrement, so a timer of 2 is shown for two fields
      // and cleared on the third.
      draw_bits(c, work, DRAW_CH_TIMER, t >= 1);
      break;
    }
    case kZT:
      zt_shadow(c, work, pd);
      break;
    case kTS:
      ts_companion(c, work);
      break;
    case kJM: {
      // JM's byte counts down to 0 and stays there.
      const uint8_t t = c.ld(pd, PlayerData::chr_byte8);
      if (t != 0) c.st(pd, PlayerData::chr_byte8, uint8_t(t - 1));
      break;
    }
    case kJY:
      // The search leaves the procedure word cleared when it finds none.
      if (SearchEffectWorkActno(c, work, JY_COMPANION, JY_COMPANION_ACT) == 0)
        EffectCreate_ActNo(c, work, JY_COMPANION, 0, JY_COMPANION_ACT);
      break;
    case kDZ:
      // The trail needs all three: no object mark this field, no mask bit, and neither airborne
      // nor damaged.
      if ((c.ld(pd, PlayerData::objflags) & kObjflagNoTrail) == 0 &&
          (c.ld(work, CharacterWork::cancelflags) & kCancelNoTrail) == 0 &&
          (c.ld(work, CharacterWork::status) & (STATUS_AIRBORNE | STATUS_DAMAGED)) == 0)
        EffectCreate_ActNo(c, work, DZ_TRAIL, 0, DZ_TRAIL_ACT);
      break;
    // Characters not listed here leave the chr_* bytes untouched.
    default:
      break;
  }
}

}  // namespace

void PlayerMain(Core& c, uint32_t work) {
  const player_data_addr pd = c.ld(work, CharacterWork::player);
  SetChainFlag(c, work);
  // The act runs before all the upkeep below, so the upkeep reads the status and timers as the act
  // left them this field.
  run_act(c, work);
  HomingExecute(c, work);
  SetGuardSt(c, work, GUARD_ST_STANCE);
  GuardPointExecute(c, work);
  just_guard_window(c, work, pd);

  // The mark is read as a signed byte. A value from 0x80 up counts as no time left: the draw bit
  // is cleared and the byte is left as it is. At 1 the mark drops to 0 while the bit stays for one
  // more field.
  const int8_t mark = int8_t(c.ld(pd, PlayerData::jguardmark));
  if (mark >= 1) c.st(pd, PlayerData::jguardmark, uint8_t(mark - 1));
  else draw_bits(c, work, DRAW_JUST_GUARD, false);

  // Outside hit stop, acttime counts the fields spent in the act, and the forced stop is lifted.
  if (c.ld(work, CharacterWork::hitstop) == 0) {
    c.st(work, CharacterWork::status, c.ld(work, CharacterWork::status) & ~STATUS_FORCE_STOP);
    c.st(work, CharacterWork::acttime, int16_t(c.ld(work, CharacterWork::acttime) + 1));
    const int16_t penalty = c.ld(pd, PlayerData::tpenalty);
    if (penalty != 0) c.st(pd, PlayerData::tpenalty, int16_t(penalty - 1));
    const uint8_t retreat = c.ld(pd, PlayerData::retreat);
    if (retreat != 0) c.st(pd, PlayerData::retreat, uint8_t(retreat - 1));
  }

  if (c.ld(work, CharacterWork::attackflags) & ATTACK_GUARD_STANCE) hold_common_guard(c, work);

  if (c.ld_s32(core_addr(c, brc_sym_RefereeState)) != kRefereeFighting) {
    c.st(pd, PlayerData::attack_lock, uint8_t(0));
    for (auto f : {PlayerData::halfdamage, PlayerData::dmgup, PlayerData::nojump, PlayerData::nocommand,
                   PlayerData::poison, PlayerData::fxtime})
      c.st(pd, f, uint8_t(0));
  }

  // The recovery wait counts down only outside hit stop and while not locked. CHECK_RECOVERY is
  // set exactly when the wait is 0 after the step, so 1 or 0 sets it and 3 or -2 clears it. A
  // locked player's mask is left unchanged.
  if (c.ld(work, CharacterWork::hitstop) == 0) {
    if ((c.ld(work, CharacterWork::status) & STATUS_LOCKED) == 0) {
      int16_t wait = c.ld(pd, PlayerData::downtime);
      if (wait > 0) c.st(pd, PlayerData::downtime, --wait);
      c.st(work, CharacterWork::cancelflags, set_bits(c.ld(work, CharacterWork::cancelflags), CHECK_RECOVERY, wait == 0));
    }
    const uint8_t kind = c.ld(pd, PlayerData::downkind);
    if (kind != 0) c.st(pd, PlayerData::downkind, uint8_t(kind - 1));
  }

  const int32_t counter = field_count(c);
  if (counter & 1) odd_field_timers(c, work, pd, counter);

  // The fade bit goes when highlight reaches 0, and also when highlight is already 0. Without the
  // fade bit, any leftover highlight time is dropped.
  if (c.ld(work, CharacterWork::drawflags) & DRAW_FADE_COLOUR) {
    uint8_t h = c.ld(pd, PlayerData::highlight);
    if (h != 0) c.st(pd, PlayerData::highlight, --h);
    if (h == 0) draw_bits(c, work, DRAW_FADE_COLOUR, false);
  } else {
    c.st(pd, PlayerData::highlight, uint8_t(0));
  }

  // Throw protection: the later rule wins.
  uint32_t status = c.ld(work, CharacterWork::status);
  if (status & STATUS_DAMAGED) c.st(pd, PlayerData::throwguard, kThrowGuardDamaged);
  if (status & STATUS_GUARDING) c.st(pd, PlayerData::throwguard, kThrowGuardGuarding);
  if (status & STATUS_REVERSAL) c.st(pd, PlayerData::throwguard, kThrowGuardReversal);
  // The countdown stops at 0, and a negative value is left as it is.
  if (c.ld(work, CharacterWork::hitstop) == 0) {
    const int16_t guard = c.ld(pd, PlayerData::throwguard);
    if (guard > 0) c.st(pd, PlayerData::throwguard, int16_t(guard - 1));
  }

  const uint16_t downflags = c.ld(pd, PlayerData::downflags);
  // While damaged, the time counts up in hit stop as well, capped at 960, unless the hold bit
  // stands. Leaving the damaged state resets the time and drops the hold bit, but keeps the other
  // downflags.
  if (status & STATUS_DAMAGED) {
    const uint16_t t = c.ld(pd, PlayerData::damagetime);
    if ((downflags & kDownflagsHeld) == 0 && t < DAMAGETIME_MOST) c.st(pd, PlayerData::damagetime, uint16_t(t + 1));
  } else {
    c.st(pd, PlayerData::damagetime, uint16_t(0));
    c.st(pd, PlayerData::downflags, uint16_t(downflags & ~kDownflagsHeld));
  }

  const uint8_t muteki = c.ld(pd, PlayerData::invincible);
  // Invincibility sets STATUS_NO_HIT even during hit stop, where it does not count down. When it
  // is 0 the bit is cleared on every field.
  if (muteki != 0) {
    if (c.ld(work, CharacterWork::hitstop) == 0) c.st(pd, PlayerData::invincible, uint8_t(muteki - 1));
    status |= STATUS_NO_HIT;
  } else {
    status &= ~STATUS_NO_HIT;
  }
  if (status & STATUS_REVERSAL) status |= STATUS_WIN;
  // The status word is stored only once, with throw, invincibility and reversal bits all applied.
  c.st(work, CharacterWork::status, status);

  // These two counters run during hit stop too.
  const int8_t window = c.ld(pd, PlayerData::atkwindow);
  if (window > 0) c.st(pd, PlayerData::atkwindow, int8_t(window - 1));
  const uint8_t nobackstep = c.ld(pd, PlayerData::nobackstep);
  if (nobackstep != 0) c.st(pd, PlayerData::nobackstep, uint8_t(nobackstep - 1));

  const uint8_t push = c.ld(pd, PlayerData::pushtime);
  if (push != 0) {
    const bool forward = c.ld(work, CharacterWork::direction) != 0;
    // The sign is the direction word XOR the push time's odd bit. Direction 0 with push 3 gives
    // +100 and with push 4 gives -100, so the offset flips each field as push counts down. When
    // push is 0, drawoffsetx is left alone.
    c.st(pd, PlayerData::drawoffsetx, forward != ((push & 1) != 0) ? kPushSpeed : -kPushSpeed);
    c.st(pd, PlayerData::pushtime, uint8_t(push - 1));
  }

  // The drain never knocks a player out.
  if (c.ld(pd, PlayerData::poison) != 0 && (uint32_t(counter) & kDrainEvery) == 0) {
    const int16_t health = c.ld(work, CharacterWork::vital);
    if (health != 0) c.st(work, CharacterWork::vital, int16_t(health - kDrainStep < 1 ? 1 : health - kDrainStep));
  }

  // Character upkeep runs before objflags is cleared, so DZ sees marks set during this field, and
  // each mark lasts exactly one field.
  character_upkeep(c, work, pd);
  c.st(pd, PlayerData::objflags, uint8_t(0));
  HamonCreate(c, work);
}

void PlayerSpeedCalc(Core& c, uint32_t work) {
  const player_data_addr pd = c.ld(work, CharacterWork::player);
  int32_t x = c.ld(work, CharacterWork::xspeed);
  // Inertia is added to xspeed unless the skip flag is set. For example, 300 plus 400 gives 700 on
  // the ground, where yspeed is ignored.
  if ((c.ld(pd, PlayerData::inertiaflags) & INERTIA_SKIP_ONE) == 0) x += c.ld(pd, PlayerData::inertia);
  ee_f32 s = ee_fpu_cvt_s_w(x);
  ee_f32 v = EE_F32_ZERO;
  if (c.ld(work, CharacterWork::status) & STATUS_AIRBORNE) {
    // The game's 1.5 is a double: the product goes through the runtime and back to single.
    const ee_f64 wide = ee_soft_fptodp(c, s);
    const ee_f64 scaled = ee_soft_dpmul(c, wide, ee_f64{kAirFactor});
    s = ee_soft_dptofp(c, scaled);
    const int32_t y = c.ld(work, CharacterWork::yspeed);
    // C++ division truncates toward zero, so -3/2 is -1 and 7/4 is 1. A rising speed (0 or less)
    // is halved and a falling one is quartered.
    v = ee_fpu_cvt_s_w(y <= 0 ? y / 2 : y / 4);
  }
  // The magnitude is converted to a whole number. For example, x 450 and y -500 give 672.68,
  // stored as 672.
  c.st(pd, PlayerData::speed, int16_t(ee_fpu_cvt_w_s(ee_fpu_sqrt(s * s + v * v))));
}

namespace {
// Both entries are registered as ActFn, so the runtime can reach them through code addresses like
// any act.
const core_fn_def kFunctions[] = {CORE_FN_AS(ActFn, PlayerMain, 0), CORE_FN_AS(ActFn, PlayerSpeedCalc, 0)};
}  // namespace
const std::span<const core_fn_def> brc_fns_player_main = kFunctions;
