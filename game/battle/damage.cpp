#include "game/battle/damage.h"

#include <climits>

#include "game/battle/action_checks.h"
#include "game/battle/boss.h"
#include "game/battle/collision.h"
#include "game/battle/guard.h"
#include "game/battle/hitstop.h"
#include "game/battle/player.h"
#include "game/records/battle.h"
#include "game/battle/relations.h"
#include "game/battle/results.h"
#include "game/battle/round.h"
#include "game/records/rows/player.h"
#include "game/battle/rows/round.h"
#include "game/battle/tension.h"
#include "game/menus/gallery.h"
#include "game/records/rows/info.h"
#include "game/modes/survival.h"
#include "game/modes/training.h"
#include "game/runtime/ee_float.h"
#include "game/runtime/link.h"
#include "game/system/game_info.h"
#include "game/system/pads.h"
#include "game/system/rows/game_info.h"

namespace {

// `animeflags` bits of an attack copy (AttackAttr) as the damage code reads them.
constexpr uint32_t kSpecial = 0x4;             // a special attack: chips a guard
constexpr uint32_t kToCentre = 0x8;            // first slot: the launch aims at the stage centre
constexpr uint32_t kNoChip = 0x400000;         // a guarded special takes no health
constexpr uint32_t kCannotKill = 0x1000000;
constexpr uint32_t kInstantKill = 0x2000000;
constexpr uint32_t kOverdrive = 0x4000000;     // an overdrive-kind attack
constexpr uint32_t kLaunchHigh = 0x40000000;   // first slot: launched from 30 pixels up at least
constexpr uint32_t kOverdriveFinish = 0x40;    // GameInfo::flag_word: the round ended on an overdrive
// HitParam::downflag bits SetDownDir reads.
constexpr uint32_t kDirReverse = 0x1000;
constexpr uint32_t kDirSame = 0x800;

constexpr int32_t kGuardUnit = 256;   // the guard-balance and defence factors' 1.0
constexpr int32_t kChipShift = 7;     // `kezuri` is in 128ths
constexpr int32_t kTimeStopper = 11;  // the character whose time stop makes its hits harmless
constexpr uint32_t kBattleFlagTimeStop = 0x1;
constexpr ee_f32 kOneAndHalf{0x3FC00000};
// The launch's combo weakening: none below kComboFree hits, then one sixtieth a hit up to kComboCap.
constexpr int32_t kComboFree = 5;
constexpr int32_t kComboCap = 30;
constexpr int32_t kLaunchHeight = -3000;
constexpr uint16_t kDownKeep = 0x400;  // the `downflags` bit a launch clears before adding its own
// The tension a tension guard costs: per damage point and fixed, for a normal and a special attack.
constexpr int32_t kTensionGuardNormal = 25, kTensionGuardNormalBase = 250;
constexpr int32_t kTensionGuardChip = 80, kTensionGuardChipBase = 240;
constexpr int32_t kGuardGainChip = 15;   // the guard's tension gain per chip point
constexpr int32_t kGuardGainDivisor = 3;  // and per damage point of a normal attack

uint32_t mode(Core& c) { return c.ld(brc_sym_g_info, GameInfo::mode); }
uint32_t gallery(Core& c) { return c.ld_u32(core_addr(c, brc_sym_gl_info)); }

uint32_t attack_flags(Core& c, uint32_t attr) { return attr != 0 ? c.ld(attr, AttackAttr::animeflags) : 0; }

// A gallery challenge refuses kinds of attacks against the computer's side: true when this one is.
bool gallery_refuses(Core& c, uint32_t work, uint32_t attr) {
  if ((mode(c) & GAME_MODE_GALLERY) == 0) return false;
  if (c.ld(c.ld(work, CharacterWork::player), PlayerData::cpu) == 0) return false;
  const uint32_t g = gallery(c);
  const uint32_t on = GalleryInfo::switches.at(c.ld(g, GalleryInfo::side) == 0 ? 1 : 0).in(g);
  const uint32_t flags = attack_flags(c, attr);
  const uint32_t kind = flags & (kSpecial | kInstantKill | kOverdrive);
  if (c.ld(on, GallerySwitches::normal) == 0 && (attr == 0 || kind == 0)) return true;
  if (c.ld(on, GallerySwitches::special) == 0 && kind == kSpecial) return true;
  return c.ld(on, GallerySwitches::overdrive) == 0 && (flags & (kInstantKill | kOverdrive)) == kOverdrive;
}

// The gallery rule that keeps the side's last point.
bool gallery_keeps_one(Core& c, uint32_t side) {
  return (mode(c) & GAME_MODE_GALLERY) != 0 && c.ld(gallery(c), GalleryInfo::cannot_die.at(side)) != 0;
}

// An overdrive-kind finish marks the battle flags (not while training's recorder page is open).
void mark_overdrive_finish(Core& c, bool survival_points, uint32_t side) {
  if ((mode(c) & GAME_MODE_TRAINING) != 0 && c.ld(c.ld_u32(core_addr(c, brc_sym_tr_info)), TrainingInfo::life_regain) != 0)
    return;
  if (survival_points && (mode(c) & GAME_MODE_SURVIVAL) != 0) {
    const uint32_t sv = c.ld_u32(core_addr(c, brc_sym_sv_info));
    if (c.ld(sv, SvInfo::side) != int32_t(side))
      c.st(sv, SvInfo::points, c.ld(sv, SvInfo::points) + c.ld(sv, SvInfo::level) + 100);
  }
  c.st(brc_sym_g_info, GameInfo::flag_word, c.ld(brc_sym_g_info, GameInfo::flag_word) | kOverdriveFinish);
}

// The damage formula up to the mode corrections: guard balance, attack power, defence and guts.
int32_t scaled_damage(Core& c, uint32_t work, int32_t damage, uint32_t attr) {
  const int32_t a = GetGuardCounterDamage(c, work, attr) * damage / kGuardUnit;
  const int32_t factor = GetDefDamage(c, work);
  const bool halved = (c.ld(work, CharacterWork::status) & STATUS_HALF_DAMAGE) != 0;
  int32_t d = a * factor / (halved ? 2 * kGuardUnit : kGuardUnit);
  if (c.ld(c.ld(work, CharacterWork::player), PlayerData::dmgup) != 0)
    d = ee_fpu_cvt_w_s(ee_fpu_cvt_s_w(d) * kOneAndHalf);
  if (d == 0 || d == 1) d = 1;
  return d;
}

}  // namespace

int32_t PlayerDamage(Core& c, uint32_t work, int32_t damage, uint32_t attr) {
  const uint32_t side = c.ld(work, CharacterWork::side);
  const uint32_t other = side == 0 ? 1 : 0;
  if (gallery_refuses(c, work, attr)) return 0;
  if (damage == 0) return 0;
  if (c.ld(core_addr(c, brc_sym_PlayerCharacterId), PlayerCharacterId::side.at(other)) == kTimeStopper &&
      GetBattleTimeStopFlag(c, int32_t(other)) != 0 &&
      (c.ld(brc_sym_g_info, GameInfo::flag_word) & kBattleFlagTimeStop) != 0)
    return 0;

  int32_t d = scaled_damage(c, work, damage, attr);
  d = (mode(c) & GAME_MODE_SURVIVAL) != 0 ? sv_damage_hosei(c, work, d) : boss_damage_hosei(c, work, d);
  lets_purupuru(c, work, d);

  const uint32_t flags = attack_flags(c, attr);
  if (IsBattleDecision(c) == 0) {
    const int32_t h = c.ld(work, CharacterWork::vital);
    const int32_t full = c.ld_s32(core_addr(c, brc_sym_FullHealth));
    if (d >= h) {
      // A blow that would end the round leaves a healthy defender standing.
      const int32_t l = h > full / 4 ? full / 5 : h > full / 6 ? full / 8 : 0;
      if (l != 0) d -= (d - h + l) / 2;
    }
    c.st(work, CharacterWork::vital, int16_t(h - d));
    // Both tests take D once more from the health that has already lost it.
    const int32_t after = c.ld(work, CharacterWork::vital);
    if ((flags & kCannotKill) != 0) {
      if (after - d <= 0) c.st(work, CharacterWork::vital, int16_t(1));
    } else if (gallery_keeps_one(c, side) && after - d <= 0) {
      c.st(work, CharacterWork::vital, int16_t(1));
    }
    Tension_Add_Damage(c, work, damage, attr);
    if ((flags & kInstantKill) != 0) {
      c.st(work, CharacterWork::vital, int16_t(0));
      const uint32_t result = core_addr(c, brc_sym_ResultFlag);
      c.st_u32(result, c.ld_u32(result) | RESULT_INSTANT_KILL);
      if ((mode(c) & GAME_MODE_TRAINING) != 0)
        c.st(c.ld_u32(core_addr(c, brc_sym_tr_info)), TrainingInfo::byte_06, uint8_t(3));
    }
  }
  c.st(brc_sym_sc, SystemControl::last_damage.at(side), int16_t(d));

  if (c.ld(work, CharacterWork::vital) > 0) {
    if ((mode(c) & GAME_MODE_GALLERY) != 0 && c.ld(gallery(c), GalleryInfo::no_faint) != 0) return 0;
    AddFaintPoint(c, work, d);
    return 0;
  }
  if (attr != 0 && IsBattleDecision(c) == 0 && (flags & kOverdrive) != 0) mark_overdrive_finish(c, true, side);
  RequestWin(c, int32_t(side));
  c.st(work, CharacterWork::vital, int16_t(0));
  return 1;
}

int32_t PlayerGuardDamage(Core& c, uint32_t work, int32_t damage, uint32_t attr) {
  if (gallery_refuses(c, work, attr)) damage = 0;
  const bool tension_guard = (c.ld(work, CharacterWork::guardflags) & GUARD_PERFECT) != 0;
  const uint32_t level = c.ld(attr, AttackAttr::animeparam) & 0xFFFF;
  if (!tension_guard) AddGuardPoint(c, work, int32_t((level >> 2) & 3), attr);
  const uint32_t flags = c.ld(attr, AttackAttr::animeflags);
  if ((flags & kSpecial) == 0) {
    if (tension_guard) {
      Tension_Dec(c, work, damage * kTensionGuardNormal + kTensionGuardNormalBase);
    } else {
      Tension_Add_Guard(c, work, damage / kGuardGainDivisor);
    }
    return 0;
  }
  if ((flags & kNoChip) != 0 || damage == 0) return 0;
  int32_t chip = (damage * c.ld(c.ld(work, CharacterWork::damageparam), DamageParam::kezuri)) >> kChipShift;
  if (chip < 1) chip = 1;
  if (tension_guard) {
    Tension_Dec(c, work, chip * kTensionGuardChip + kTensionGuardChipBase);
    return 0;
  }
  Tension_Add_Guard(c, work, chip * kGuardGainChip);
  if (IsBattleDecision(c) != 0) return 0;
  const int32_t h = c.ld(work, CharacterWork::vital);
  if (h > 1) {
    c.st(work, CharacterWork::vital, int16_t(h - chip < 1 ? 1 : h - chip));
    return 0;
  }
  const uint32_t side = c.ld(work, CharacterWork::side);
  if (gallery_keeps_one(c, side)) {
    c.st(work, CharacterWork::vital, int16_t(1));
    return 1;
  }
  if ((flags & kOverdrive) != 0) mark_overdrive_finish(c, false, side);
  RequestWin(c, int32_t(side));
  c.st(work, CharacterWork::vital, int16_t(0));
  return 1;
}

namespace {

// The x speed by the facing: the first when the work faces +x, else the second.
void launch_x(Core& c, uint32_t work, int32_t toward_plus, int32_t toward_minus) {
  c.st(work, CharacterWork::xspeed, c.ld(work, CharacterWork::direction) != 0 ? toward_plus : toward_minus);
}

// The aimed launch's x speed towards the stage centre, or false where a divisor makes it impossible
// (no gravity, an airtime that truncates to 0, a quotient the divide refuses).
bool aimed_speed(Core& c, uint32_t work, int32_t centre, int32_t* xspeed) {
  const int32_t gravity = c.ld(work, CharacterWork::gravity);
  const int32_t twice = -2 * c.ld(work, CharacterWork::yspeed);
  if (gravity == 0 || (twice == INT_MIN && gravity == -1)) return false;
  const int32_t airtime = core_div_s32(twice, gravity);
  if (airtime == 0 || (centre == INT_MIN && airtime == -1)) return false;
  *xspeed = core_div_s32(centre, airtime);
  return true;
}

}  // namespace

void SetDownPower(Core& c, uint32_t work, int32_t xspeed, int32_t yspeed, int32_t gravity, int32_t, uint32_t param) {
  const int32_t n = c.ld(c.ld(work, CharacterWork::player), PlayerData::combo);
  const int32_t r = n < kComboFree ? 0 : n - kComboFree < kComboCap ? n - kComboFree : kComboCap;
  if (param == 0) {
    c.st(work, CharacterWork::gravity, gravity);
    c.st(work, CharacterWork::yspeed, c.ld(work, CharacterWork::yspeed) + int16_t(yspeed - yspeed * r / 60));
    launch_x(c, work, xspeed, -xspeed);
    return;
  }
  const int16_t down_y = c.ld(param, DamageParam::down_y);
  const int32_t y0 = down_y != -1 ? down_y : yspeed;
  c.st(work, CharacterWork::yspeed, c.ld(work, CharacterWork::yspeed) + int16_t(y0 - r * y0 / 60));
  const int16_t down_grav = c.ld(param, DamageParam::down_grav);
  c.st(work, CharacterWork::gravity, int32_t(down_grav != -1 ? down_grav : int16_t(gravity)));
  const uint32_t first = c.ld(work, CharacterWork::hitrec.at(0));
  if ((first & kLaunchHigh) != 0 && c.ld(work, CharacterWork::posy) > kLaunchHeight)
    c.st(work, CharacterWork::posy, kLaunchHeight);
  const int32_t centre = GetCenterX(c, work);
  int32_t aimed = 0;
  bool aim = (first & kToCentre) != 0 && c.ld(work, CharacterWork::yspeed) < 0 && centre != 0;
  if (aim && !aimed_speed(c, work, centre, &aimed)) {
    core_note(c, "SetDownPower: gravity %d and y speed %d give no airtime; the launch is not aimed",
              c.ld(work, CharacterWork::gravity), c.ld(work, CharacterWork::yspeed));
    aim = false;
  }
  if (aim) {
    c.st(work, CharacterWork::xspeed, aimed);
  } else {
    const int32_t t = c.ld(param, DamageParam::down_x);
    launch_x(c, work, t == -1 ? xspeed : -t, t == -1 ? -xspeed : t);
  }
  const player_data_addr pd = c.ld(work, CharacterWork::player);
  c.st(pd, PlayerData::downflags, uint16_t((c.ld(pd, PlayerData::downflags) & ~kDownKeep) | c.ld(param, DamageParam::downflag)));
}

void SetDownDir(Core& c, uint32_t work, uint32_t flags) {
  if ((flags & kDirReverse) != 0) DirectionEnemyReverse(c, work);
  if ((flags & kDirSame) != 0) DirectionEnemySame(c, work);
}

namespace {
const core_fn_def kFunctions[] = {
    CORE_FN(PlayerDamage, 0), CORE_FN(PlayerGuardDamage, 0), CORE_FN(SetDownPower, 0), CORE_FN(SetDownDir, 0),
};
}  // namespace
const std::span<const core_fn_def> brc_fns_damage = kFunctions;
