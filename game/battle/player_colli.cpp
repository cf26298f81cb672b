// The player collision check and the extra boxes; see player_colli.h.
#include "game/battle/player_colli.h"

#include <array>

#include "game/battle/action_checks.h"
#include "game/battle/acts.h"
#include "game/battle/cpu.h"
#include "game/battle/damage.h"
#include "game/battle/gcl.h"
#include "game/battle/guard.h"
#include "game/battle/hit_sounds.h"
#include "game/battle/hits.h"
#include "game/battle/hitstop.h"
#include "game/battle/input_feed.h"
#include "game/battle/objects.h"
#include "game/battle/pools.h"
#include "game/battle/interrupts.h"
#include "game/battle/random.h"
#include "game/records/battle.h"
#include "game/battle/tension.h"
#include "game/draw/packet.h"
#include "game/draw/play_param.h"
#include "game/effects/hit_effects.h"
#include "game/runtime/ee_float.h"
#include "game/system/libc.h"
#include "game/battle/sound_effects.h"
#include "game/battle/rows/gcl.h"
#include "game/battle/rows/hits.h"
#include "game/battle/rows/player_colli.h"
#include "game/system/rows/game_info.h"
#include "game/system/rows/sound_effects.h"

namespace {

// The special reaction act by idno (a damage record's flag 0x100).
constexpr std::array<uint16_t, 19> kReactionActs = {0x00, 0x99, 0x8C, 0x92, 0x8A, 0x6D, 0x93, 0xA1, 0x86, 0x7B,
                                                    0x95, 0x74, 0x9B, 0x79, 0x8B, 0x8B, 0x79, 0x81, 0x81};
// The reaction table as little-endian bytes. It is loaded at brc_sym_ReactionActs through kData,
// and reads go through that symbol rather than through the array.
constexpr auto kReactionActBytes = le_bytes(kReactionActs);
// Two-byte entries, indexed by the defender's idno.
constexpr field_array<uint16_t, kReactionActs.size()> kReactionActAt{0};
// Byte entries of the hit stop table. attacker_side indexes it by the low two bits of the attack's
// param.
constexpr field_table<int8_t> kHitStopAt{0};

// The attack flags (a hit record's first word) the check reads.
constexpr uint32_t F_AIR_GUARDABLE = 0x1000;  // air guard counts without a tension guard
constexpr uint32_t F_STAND_GUARDABLE = 0x400;
constexpr uint32_t F_CROUCH_GUARDABLE = 0x800;
constexpr uint32_t F_GUARD_HIGH = 0x20;       // a standing guard takes act 56
constexpr uint32_t F_NO_EFFECTS = 0x40;
constexpr uint32_t F_LAUNCH = 0x80;
constexpr uint32_t F_FLOOR = 0x10;
constexpr uint32_t F_SWEEP = 0x200;
constexpr uint32_t F_FINISH = 0x100;
constexpr uint32_t F_COUNTER_BREAK = 0x8000;
// The damage record's reaction flags.
constexpr uint16_t D_KEEP_COUNTER = 0x8;
constexpr uint16_t D_OWN_REACTION = 0x100;
constexpr uint16_t D_FACE_SAME = 0x800;
constexpr uint16_t D_FACE_REVERSE = 0x1000;
constexpr uint16_t D_HALF_DAMAGE = 0x4000;
// The attacker's own words.
constexpr uint32_t ATK_NO_HIT_STOP = 0x100000;
constexpr uint32_t ATK_HALF_HIT_STOP = 0x200000;
constexpr uint32_t ATK_COUNTER = 0x2000;
constexpr uint32_t ACT_CHAIN = 0x1, ACT_CANCEL = 0x20, ACT_KEEP = 0x400, ACT_SPECIAL = 0x80, ACT_SUPER = 0x100;
constexpr uint32_t ACT_CONNECTED = 0x1000, ACT_HIT = 0x80000;
constexpr uint16_t G_STAND = 0x1, G_CROUCH = 0x2, G_AIR = 0x4, G_TENSION = 0x8, G_HELD = 0x10, G_SPENT = 0x20;
constexpr uint16_t G_ALL = GUARD_ALL;
// The correction written into the damage record when a counter break lands on a hit that is not a
// counter hit.
constexpr int16_t kBrokenHosei = 30;

// The clash constants give the clashing work a fixed hit stop, a tension gain and an attack
// window.
constexpr uint8_t kClashStop = 32;
constexpr int32_t kClashTension = 500;
constexpr int8_t kClashWindow = 26;
constexpr int32_t kClashSounds[2] = {22, 33};
// Draw bits stripped from a defender as soon as it is hit.
constexpr uint32_t kDrawAirState = 0x3200;
constexpr int32_t kActGuardStand = 54, kActGuardHigh = 56, kActGuardCrouch = 58, kActGuardAir = 60;
constexpr int32_t kActFinish = 0x410031, kActAirDown = 0x410034, kActSweep = 0x400034, kActFloor = 0x410043,
                  kActLaunch = 0x410044;
// EE single factors of the air guard.
constexpr ee_f32 kAirRising{0x3E4CCCCD}, kAirFalling{0x3F19999A}, kAirPlain{0x3ECCCCCD}, kAirGravity{0x3F333333};

// One attacker's hit as defender_side gathers it. k is the damage slot and record is the hit
// record held in the defender's work at slot 2 * k. flags, level and damage are read from that
// record, and param is the defender's damage record.
struct slot_hit {
  uint32_t k, attacker, record, flags;
  int32_t level, damage;
  uint32_t param;  // the work's damage record (a HitParam)
};

player_data_addr pd_of(Core& c, uint32_t work) { return c.ld(work, CharacterWork::player); }
void status_or(Core& c, uint32_t work, uint32_t bits) {
  c.st(work, CharacterWork::status, c.ld(work, CharacterWork::status) | bits);
}
void act_or(Core& c, uint32_t work, uint32_t bits) {
  c.st(work, CharacterWork::attackflags, c.ld(work, CharacterWork::attackflags) | bits);
}
void guard_off(Core& c, uint32_t work, uint16_t bits) {
  c.st(work, CharacterWork::guardflags, uint16_t(c.ld(work, CharacterWork::guardflags) & ~bits));
}
// The side's reaction gravity: its default gravity.
int32_t gravity_of(Core& c, uint32_t work) { return work_play_value(c, work, PLAY_PARAM_GRAVITY); }
// A nonzero direction negates the speed. For example, away(work, 900) is -900 for direction 1 and
// 900 for direction 0.
int32_t away(Core& c, uint32_t work, int32_t speed) { return c.ld(work, CharacterWork::direction) != 0 ? -speed : speed; }
// Both flags are tested on their own, so a record that has both first reverses the work and then
// turns it to the same direction.
void face_by_record(Core& c, uint32_t work, uint32_t param) {
  const uint16_t flags = c.ld(param, HitParam::downflag);
  if ((flags & D_FACE_REVERSE) != 0) DirectionEnemyReverse(c, work);
  if ((flags & D_FACE_SAME) != 0) DirectionEnemySame(c, work);
}
// Passes the side's default gravity, unlike the sweep in ground_hit, which passes 0.
void down_power(Core& c, uint32_t work, int32_t x, int32_t y, uint32_t param) {
  const int32_t g = gravity_of(c, work);
  SetDownPower(c, work, x, y, g, 0, param);
}
// The combo correction of the air guard: |U x c| / 60.
int32_t combo_part(Core& c, uint32_t work, int32_t u) {
  // For example, u = -600 with a correction of 20 gives -12000, so the part is 12000 / 60 = 200.
  // The part is never negative.
  const int32_t p = u * combo_correction(c, work);
  return (p < 0 ? -p : p) / 60;
}

void hit_outputs(Core& c, uint32_t work, const slot_hit& h) {
  // F_NO_EFFECTS skips the medal, effect, sound and voice together.
  if ((h.flags & F_NO_EFFECTS) != 0) return;
  MedalPut(c, work, CharacterWork::hitpos.at(2 * h.k).in(work), h.record);
  ReqHitEffect(c, work, h.flags, h.level, int32_t(h.k));
  ReqHitSE(c, work, h.flags, uint32_t(h.level));
  ReqCmnVoice_Damage(c, work);
}

void guard_outputs(Core& c, uint32_t work, const slot_hit& h) {
  ReqGuardEffect(c, work, h.flags, uint32_t(h.level), int32_t(h.k));
  ReqGuardSE(c, work, h.flags, uint32_t(h.level));
  const uint32_t draw = uint32_t(Random(c)) & 0xFF;  // the new seed's low byte
  const uint8_t chance = c.ld(h.param, HitParam::guardvoice_chance);
  // The voice plays only when the chance is nonzero and at least the drawn byte. A chance of 64
  // plays for draws 0 to 64.
  if (chance == 0 || chance < draw) return;
  // The row is the record's guardvoice and the column is the defender's idno. An SE_NONE entry
  // gives no voice.
  const uint32_t index = SE_TABLE_STRIDE * c.ld(h.param, HitParam::guardvoice) + c.ld(work, CharacterWork::idno);
  const uint8_t id = c.ld(core_addr(c, brc_sym_se_tables), SeTables::guard.at(index));
  if (id == SE_NONE) return;
  // Any voice already playing is stopped before the guard voice is requested.
  voice_off(c, work);
  voice_request(c, work, id);
}

void finishing_knock_down(Core& c, uint32_t work, const slot_hit& h) {
  // Applies no damage. Each caller first applies damage, or a damage check, and then uses this
  // when it asks for a knock down.
  guard_off(c, work, GUARD_STANCES);
  SetHitParam(c, work, HIT_REACT_DOWN, h.record);
  SetDownTimer(c, work, 28, c.ld(h.param, HitParam::down_time));
  SetActNo(c, work, kActFinish);
  c.st(work, CharacterWork::yspeed, 0);
  face_by_record(c, work, h.param);
  down_power(c, work, -400, -1000, h.param);
  hit_outputs(c, work, h);
}

// A callback of the damage record or the player data; 0 when none is set.
int32_t damage_interrupt(Core& c, uint32_t work, const slot_hit& h) {
  const uint32_t fn = c.ld(h.param, HitParam::damint);
  if (fn == 0) return 0;
  // The callback receives the work, the hit record, the attacker and the slot. Its nonzero result
  // makes defend_slot end this slot.
  return call_indirect<InterruptFn>(c, fn, work, h.record, h.attacker, int32_t(h.k));
}

// A ground hit without guard, by the attack's flags.
void ground_hit(Core& c, uint32_t work, const slot_hit& h) {
  struct launch {
    uint32_t flag;
    int32_t timer, act, x, y;
  };
  // A sweep uses zero gravity in SetDownPower and marks downkind 30, unlike the floor and launch
  // reactions.
  if ((h.flags & F_SWEEP) != 0) {
    PlayerDamage(c, work, h.damage, h.record);
    SetHitParam(c, work, HIT_REACT_DOWN, h.record);
    SetDownTimer(c, work, 48, c.ld(h.param, HitParam::down_time));
    SetActNo(c, work, kActSweep);
    c.st(work, CharacterWork::yspeed, 0);
    face_by_record(c, work, h.param);
    SetDownPower(c, work, -500, -1400, 0, 0, h.param);
    c.st(pd_of(c, work), PlayerData::downkind, uint8_t(30));
    hit_outputs(c, work, h);
    return;
  }
  // Floor is tested before launch, so an attack that carries both takes the floor reaction. These
  // reactions turn the work through SetDownDir rather than face_by_record.
  constexpr launch kLaunches[] = {{F_FLOOR, 20, kActFloor, -300, -800}, {F_LAUNCH, 28, kActLaunch, -200, -2000}};
  for (const launch& l : kLaunches) {
    if ((h.flags & l.flag) == 0) continue;
    PlayerDamage(c, work, h.damage, h.record);
    SetHitParam(c, work, HIT_REACT_DOWN, h.record);
    SetDownTimer(c, work, l.timer, c.ld(h.param, HitParam::down_time));
    SetActNo(c, work, l.act);
    c.st(work, CharacterWork::yspeed, 0);
    SetDownDir(c, work, c.ld(h.param, HitParam::downflag));
    down_power(c, work, l.x, l.y, h.param);
    hit_outputs(c, work, h);
    return;
  }
  // F_FINISH always knocks down after the damage. Without it, a nonzero result from PlayerDamage
  // knocks down as well.
  if ((h.flags & F_FINISH) != 0) {
    PlayerDamage(c, work, h.damage, h.record);
    finishing_knock_down(c, work, h);
    return;
  }
  if (PlayerDamage(c, work, h.damage, h.record) != 0) {
    finishing_knock_down(c, work, h);
    return;
  }
  const bool crouching = (c.ld(work, CharacterWork::status) & STATUS_CROUCH) != 0;
  // A plain hit: reaction 1 when crouching, 0 when standing.
  SetHitParam(c, work, crouching ? 1 : 0, h.record);
  hit_outputs(c, work, h);
}

void air_guard(Core& c, uint32_t work, const slot_hit& h) {
  if (PlayerGuardDamage(c, work, h.damage, h.record) != 0) {
    finishing_knock_down(c, work, h);
    return;
  }
  SetActNo(c, work, kActGuardAir);
  SetGuardParam(c, work, h.level, h.record);
  const bool guarding = (c.ld(work, CharacterWork::status) & STATUS_GUARDING) != 0;
  const int32_t ys = c.ld(work, CharacterWork::yspeed);
  ee_f32 factor = kAirPlain;
  // Without the guarding status, kAirPlain is used. With it, a rising work (negative yspeed) takes
  // kAirRising and any other work takes kAirFalling.
  if (guarding) factor = ys < 0 ? kAirRising : kAirFalling;
  const int32_t scaled = ee_fpu_cvt_w_s(ee_fpu_cvt_s_w(ys) * factor);
  const int32_t clamped = guarding ? clib::g_round(c, scaled, 900, -400) : clib::g_round(c, scaled, -300, -600);
  c.st(work, CharacterWork::yspeed, clamped);
  face_by_record(c, work, h.param);
  // The side's default gravity scaled by kAirGravity in single precision.
  c.st(work, CharacterWork::gravity, ee_fpu_cvt_w_s(ee_fpu_cvt_s_w(gravity_of(c, work)) * kAirGravity));
  // A level with either low bit set pushes harder. Damage 100 gives u = -900 for level 1 and -400
  // for level 4. With a correction of 20, level 1 subtracts 300 more, adding -1200 to yspeed.
  const int32_t u = (h.level & 3) != 0 ? -5 * h.damage - 400 : -2 * h.damage - 200;
  const int32_t part = combo_part(c, work, u);
  c.st(work, CharacterWork::yspeed, c.ld(work, CharacterWork::yspeed) + u - part);
  c.st(work, CharacterWork::xspeed, away(c, work, 900));
  guard_outputs(c, work, h);
}

// One attacker's slot; false when the rest of the slots are skipped.
bool defend_slot(Core& c, uint32_t work, const slot_hit& h) {
  const uint32_t pd = pd_of(c, work);
  uint16_t guard = c.ld(work, CharacterWork::guardflags);
  // The stance guard bits set or clear the crouch status before guardability is checked.
  if ((guard & G_STAND) != 0) c.st(work, CharacterWork::status, c.ld(work, CharacterWork::status) & ~STATUS_CROUCH);
  if ((guard & G_CROUCH) != 0) status_or(c, work, STATUS_CROUCH);
  const bool any_guardable = (h.flags & (F_STAND_GUARDABLE | F_CROUCH_GUARDABLE)) == (F_STAND_GUARDABLE | F_CROUCH_GUARDABLE);
  // The guard flags are left alone only when the hit is both stand and crouch guardable and either
  // a tension guard or F_AIR_GUARDABLE applies. Otherwise each guard the attack does not allow is
  // removed. For example, a stand-only attack against a crouch guard clears G_CROUCH, and the hit
  // lands.
  if (!(((guard & G_TENSION) != 0 || (h.flags & F_AIR_GUARDABLE) != 0) && any_guardable)) {
    if ((guard & G_TENSION) == 0 && (h.flags & F_AIR_GUARDABLE) == 0) guard &= uint16_t(~(G_AIR | G_TENSION));
    if ((h.flags & F_STAND_GUARDABLE) == 0) guard &= uint16_t(~G_STAND);
    if ((h.flags & F_CROUCH_GUARDABLE) == 0) guard &= uint16_t(~G_CROUCH);
    c.st(work, CharacterWork::guardflags, guard);
  }
  DirectionDirectChange(c, work);
  const uint8_t mark = c.ld(work, CharacterWork::damageflag);
  // An air-class mark without F_LAUNCH ends the whole slot loop. By then only the guard flags, the
  // status and the direction have changed.
  if (mark == HIT_MARK_AIR_CLASS && (h.flags & F_LAUNCH) == 0) return false;
  c.st(work, CharacterWork::stopkind, mark);

  const uint16_t record_flags = c.ld(h.param, HitParam::downflag);
  if ((record_flags & D_KEEP_COUNTER) == 0)
    c.st(pd, PlayerData::downflags, uint16_t(c.ld(pd, PlayerData::downflags) & ~DOWN_COUNTER_HIT));
  const int32_t unit = c.ld(h.attacker, CharacterWork::tensiongain);
  // The guard flags are read back after filtering. Guarded hits give the enemy 6 units of the
  // attacker's tensiongain and unguarded hits give 12; with a unit of 10, that is 60 or 120.
  if ((c.ld(work, CharacterWork::guardflags) & (G_STAND | G_CROUCH | G_AIR)) != 0) {
    Tension_Add_Enemy(c, work, 6 * unit);
  } else {
    Tension_Add_Enemy(c, work, 12 * unit);
    if (IsCounterHitByGuardCounter(c, work) != 0)
      c.st(pd, PlayerData::downflags, uint16_t(c.ld(pd, PlayerData::downflags) | DOWN_COUNTER_HIT));
  }
  // ATK_COUNTER in the defender's own animeflags also marks a counter hit.
  if ((c.ld(work, CharacterWork::animeflags) & ATK_COUNTER) != 0)
    c.st(pd, PlayerData::downflags, uint16_t(c.ld(pd, PlayerData::downflags) | DOWN_COUNTER_HIT));
  // Not a counter hit: the bit the get-up acts clear marks the break, with its own correction.
  if ((h.flags & F_COUNTER_BREAK) != 0 && (c.ld(pd, PlayerData::downflags) & DOWN_COUNTER_HIT) == 0) {
    c.st(pd, PlayerData::downflags, uint16_t(c.ld(pd, PlayerData::downflags) | DOWN_GET_UP));
    c.st(h.param, HitParam::hosei, kBrokenHosei);
  }
  // The hit stop is set before the damage callback, so it holds even when the callback takes over
  // the slot.
  SetHitStop(c, work, h.flags, h.level, 1);
  const uint32_t on_damage = c.ld(pd, PlayerData::damagecallback);
  // A nonzero callback result ends only this slot. The loop goes on with the next attacker.
  if (on_damage != 0 && call_indirect<OnDamageFn>(c, on_damage, work, h.record, int32_t(h.k)) != 0) return true;

  // A negative posy counts as airborne for every branch below.
  if (c.ld(work, CharacterWork::posy) < 0) status_or(c, work, STATUS_AIRBORNE);
  const uint32_t status = c.ld(work, CharacterWork::status);
  const bool no_effects = (h.flags & F_NO_EFFECTS) != 0;
  // The branches below test the guard flags and the status as they stand after the callback.
  guard = c.ld(work, CharacterWork::guardflags);
  if ((record_flags & D_OWN_REACTION) != 0) {
    PlayerDamage(c, work, h.damage, h.record);
    HitDispRequest(c, work, h.record);
    if (!no_effects) {
      MedalPut(c, work, CharacterWork::hitpos.at(2 * h.k).in(work), h.record);
      ReqHitEffect(c, work, h.flags, h.level, int32_t(h.k));
      ReqHitSE(c, work, h.flags, uint32_t(h.level));
      ReqCmnVoice_Damage(c, work);
    }
    // The act comes from the reaction table by idno, after damage and effects.
    const uint16_t act = c.ld(core_addr(c, brc_sym_ReactionActs), kReactionActAt.at(c.ld(work, CharacterWork::idno)));
    SetActNo(c, work, act);
  } else if ((status & STATUS_DOWN) != 0) {
    if (damage_interrupt(c, work, h) != 0) return true;
    // A down work takes half damage by integer division, so 15 becomes 7.
    PlayerDamage(c, work, h.damage / 2, h.record);
    SetHitParam(c, work, HIT_REACT_DOWN, h.record);
    c.st(pd, PlayerData::downtime, int16_t(8));
    face_by_record(c, work, h.param);
    // An airborne down work keeps its yspeed as the base; a grounded one uses -400. Either value
    // then goes through yspeedsub.
    const int32_t v = (status & STATUS_AIRBORNE) != 0 ? c.ld(work, CharacterWork::yspeed) : -400;
    c.st(work, CharacterWork::yspeed, yspeedsub(c, work, v));
    c.st(work, CharacterWork::gravity, gravity_of(c, work));
    c.st(work, CharacterWork::xspeed, away(c, work, 600));
    hit_outputs(c, work, h);
  } else if ((status & STATUS_AIRBORNE) != 0 && (guard & G_AIR) == 0) {
    if (damage_interrupt(c, work, h) != 0) return true;
    // downkind is read before PlayerDamage and SetHitParam run.
    const bool kept = c.ld(pd, PlayerData::downkind) != 0;
    PlayerDamage(c, work, h.damage, h.record);
    SetHitParam(c, work, HIT_REACT_DOWN, h.record);
    if (kept) {
      SetDownTimer(c, work, 48, -1);
      SetActNo(c, work, kActAirDown);
      c.st(work, CharacterWork::xspeed, away(c, work, 500));
      hit_outputs(c, work, h);
    } else {
      const int32_t p = c.ld(work, CharacterWork::yspeed);
      int32_t y = 0;
      // Only a rising or level speed is kept. For p = -900, a nonzero downkind gives -900 + 300 =
      // -600 and a zero downkind gives -300. A falling speed becomes 0.
      if (p <= 0) y = c.ld(pd, PlayerData::downkind) != 0 ? p + (p < 0 ? -p : p) / 3 : p / 3;
      c.st(work, CharacterWork::yspeed, y);
      face_by_record(c, work, h.param);
      if ((h.flags & F_LAUNCH) != 0) {
        SetActNo(c, work, kActLaunch);
        down_power(c, work, -200, -1600, h.param);
      } else {
        // The rise grows with damage: 100 damage gives -5 * 100 - 1200 = -1700.
        down_power(c, work, -600, -5 * h.damage - 1200, h.param);
      }
      hit_outputs(c, work, h);
    }
  } else if ((status & STATUS_AIRBORNE) != 0) {
    // An airborne work that keeps G_AIR takes the air guard.
    air_guard(c, work, h);
  } else {
    const uint32_t on_interrupt = c.ld(pd, PlayerData::interruptcallback);
    if (on_interrupt != 0) {
      // The callback runs once for a stance guard and again for any guard, so a stance guard that
      // returns 0 the first time is offered a second call. A result of -1 knocks the work down,
      // and any other nonzero result ends the slot.
      for (const uint16_t bits : {uint16_t(G_STAND | G_CROUCH), G_ALL}) {
        if ((c.ld(work, CharacterWork::guardflags) & bits) == 0) continue;
        const int32_t r = call_indirect<InterruptFn>(c, on_interrupt, work, h.record, h.attacker, int32_t(h.k));
        if (r == -1) {
          finishing_knock_down(c, work, h);
          return true;
        }
        if (r != 0) return true;
      }
    }
    guard = c.ld(work, CharacterWork::guardflags);
    if ((guard & (G_STAND | G_CROUCH)) != 0) {
      int32_t act = kActGuardCrouch;
      // Crouching guards take act 58. Standing guards take 56 for F_GUARD_HIGH and 54 otherwise.
      if ((guard & G_STAND) != 0) act = (h.flags & F_GUARD_HIGH) != 0 ? kActGuardHigh : kActGuardStand;
      if (PlayerGuardDamage(c, work, h.damage, h.record) != 0) {
        finishing_knock_down(c, work, h);
      } else {
        SetActNo(c, work, act);
        SetGuardParam(c, work, h.level, h.record);
        guard_outputs(c, work, h);
      }
    } else {
      // With no stance guard left, the hit lands unless the damage interrupt takes it.
      if (damage_interrupt(c, work, h) != 0) return true;
      ground_hit(c, work, h);
    }
  }
  return true;
}

void attacker_side(Core& c, uint32_t work, uint8_t result) {
  const uint32_t pd = pd_of(c, work);
  // A clash returns before CPUEM_Hit and the hit callbacks. Only side 0's work requests the clash
  // sounds.
  if (result == HIT_RESULT_CLASH) {
    c.st(work, CharacterWork::stopkind, result);
    c.st(work, CharacterWork::hitstop, kClashStop);
    c.st(work, CharacterWork::hitcount, uint8_t(c.ld(work, CharacterWork::hitcount) + 1));
    status_or(c, work, STATUS_NO_ATTACK);
    act_or(c, work, ACT_CONNECTED);
    Tension_Add(c, work, kClashTension);
    c.st(pd, PlayerData::atkwindow, kClashWindow);
    if (c.ld(work, CharacterWork::side) == 0)
      for (const int32_t id : kClashSounds) sound_request(c, id);
    return;
  }
  CPUEM_Hit(c, work);
  c.st(work, CharacterWork::stopkind, result);
  c.st(work, CharacterWork::hitcount, uint8_t(c.ld(work, CharacterWork::hitcount) + 1));
  status_or(c, work, STATUS_NO_ATTACK);
  const uint32_t atk = c.ld(work, CharacterWork::animeflags);
  int32_t stop = 0;
  if ((atk & ATK_NO_HIT_STOP) == 0) {
    stop = c.ld(core_addr(c, brc_sym_HitStopTable), kHitStopAt.at(c.ld(work, CharacterWork::animeparam) & 3));
    // Half hit stop also clears the low bit: 11 becomes 5 and then 4.
    if ((atk & ATK_HALF_HIT_STOP) != 0) stop = (stop / 2) & 0xFE;
  }
  // The hit stop is only ever raised here, never lowered.
  if (stop > c.ld(work, CharacterWork::hitstop)) c.st(work, CharacterWork::hitstop, uint8_t(stop));
  // The hit callback fires only for an attacker that was not hit itself this field. For a guarded
  // hit, the record's on_guard must also be set.
  const bool reached = c.ld(work, CharacterWork::damageflag) == 0 && (c.ld(work, CharacterWork::status) & STATUS_DAMAGED) == 0;
  const uint32_t on_hit = c.ld(pd, PlayerData::hitcallback);
  if (result == HIT_RESULT_HIT) {
    act_or(c, work, ACT_HIT);
    if (reached && on_hit != 0) call_indirect<CheckFn>(c, on_hit, work);
  } else if (reached && c.ld(pd, PlayerData::on_guard) != 0 && on_hit != 0) {
    call_indirect<CheckFn>(c, on_hit, work);
  }
  // The flags are read before ACT_CONNECTED is set. A chain adds a cancel unless ACT_KEEP is set.
  // An airborne, falling chain loses a third of its speed, so 900 becomes 600.
  const uint32_t old = c.ld(work, CharacterWork::attackflags);
  act_or(c, work, ACT_CONNECTED);
  if ((old & ACT_CHAIN) != 0) {
    if ((old & ACT_KEEP) == 0) act_or(c, work, ACT_CANCEL);
    const int32_t ys = c.ld(work, CharacterWork::yspeed);
    if ((c.ld(work, CharacterWork::status) & STATUS_AIRBORNE) != 0 && ys > 0) c.st(work, CharacterWork::yspeed, ys - ys / 3);
  }
  // A special that connects is also marked ACT_SUPER.
  if ((c.ld(work, CharacterWork::attackflags) & ACT_SPECIAL) != 0) act_or(c, work, ACT_SUPER);
}

void defender_side(Core& c, uint32_t work) {
  const uint32_t side = c.ld(work, CharacterWork::side);
  // Each hit drops the side's transferred objects and chain, and it breaks a faint.
  EliminateTransfaObject(c, work, int32_t(side));
  delete_side_chain(c, work);
  if (c.ld(work, CharacterWork::actno) == ACT_FAINT) FaintClear(c, work);
  const uint32_t pd = pd_of(c, work);
  c.st(pd, PlayerData::airkeep, uint8_t(0));
  c.st(pd, PlayerData::inertia, 0);
  c.st(pd, PlayerData::inertiaflags, uint8_t(0));
  guard_off(c, work, G_HELD);
  c.st(work, CharacterWork::drawflags, c.ld(work, CharacterWork::drawflags) & ~kDrawAirState);
  c.st(work, CharacterWork::cancelflags, c.ld(work, CharacterWork::cancelflags) & ~CHECK_RECOVERY);
  // Clears the low two bits of stateflags and bit 4 of jumpflags.
  c.st(pd, PlayerData::stateflags, int16_t(c.ld(pd, PlayerData::stateflags) & ~3));
  c.st(pd, PlayerData::jumpflags, uint8_t(c.ld(pd, PlayerData::jumpflags) & ~4));

  // Slots run in order until the first empty attacker, or until defend_slot returns false.
  for (uint32_t k = 0; k < CharacterWork::damageworks.count; ++k) {
    const uint32_t attacker = c.ld(work, CharacterWork::damageworks.at(k));
    if (attacker == 0) break;
    slot_hit h;
    h.k = k;
    h.attacker = attacker;
    h.record = CharacterWork::hitrec.at(2 * k).in(work);
    h.flags = c.ld(h.record, AttackAttr::animeflags);
    h.level = int32_t(c.ld(h.record, AttackAttr::animeparam) & 0xFF);
    h.damage = c.ld(h.record, AttackAttr::damage);
    h.param = c.ld(work, CharacterWork::damageparam);
    if (!defend_slot(c, work, h)) break;
    // The half-damage status is tested after every handled slot, including one that a callback
    // ended.
    if ((c.ld(h.param, HitParam::downflag) & D_HALF_DAMAGE) != 0) status_or(c, work, STATUS_HALF_DAMAGE);
  }
}

}  // namespace

void PlayerColliCheck(Core& c, uint32_t work) {
  // The spent guard bit lasts only until the next check.
  guard_off(c, work, G_SPENT);
  const uint8_t result = uint8_t(c.ld(work, CharacterWork::hitflag));
  // The attacker side runs before the defender side, and one work can be both in the same field.
  if (result != 0) attacker_side(c, work, result);
  if (c.ld(work, CharacterWork::damageflag) != 0) defender_side(c, work);
  // Both marks are cleared so the next field starts with none.
  c.st(work, CharacterWork::hitflag, int8_t(0));
  c.st(work, CharacterWork::damageflag, uint8_t(0));
}

void SetExCollision(Core& c, uint32_t work, int32_t x, int32_t y, int32_t width, int32_t height, uint32_t kind) {
  // The old box is cleared first. When no box is free, the work is left with none.
  ExCollisionClear(c, work);
  const uint32_t box = GetExCollisionWork(c);
  if (box == 0) return;
  c.st(work, CharacterWork::excollision, box);
  c.st(box, GclEntry::x, int16_t(x));
  c.st(box, GclEntry::y, int16_t(y));
  // Width and height are stored as 16-bit values, and x and y as signed 16-bit values.
  c.st(box, GclEntry::width, uint16_t(width));
  c.st(box, GclEntry::height, uint16_t(height));
  c.st(box, GclEntry::kind, kind);
}

namespace {
const core_fn_def kFunctions[] = {CORE_FN(PlayerColliCheck, 0), CORE_FN(SetExCollision, 0)};
// Loads the reaction table's bytes at brc_sym_ReactionActs for defend_slot to read.
const core_data kData[] = {{brc_sym_ReactionActs, kReactionActBytes.data(), uint32_t(kReactionActBytes.size())}};
}  // namespace
const std::span<const core_fn_def> brc_fns_player_colli = kFunctions;
const std::span<const core_data> brc_data_player_colli = kData;
