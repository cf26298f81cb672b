// Guard, the guard counter and faint.
#include "game/battle/guard.h"

#include <array>
#include <iterator>
#include <string_view>

#include "game/battle/action_checks.h"
#include "game/battle/acts.h"
#include "game/battle/anime.h"
#include "game/battle/cpu.h"
#include "game/battle/damage.h"
#include "game/battle/effects.h"
#include "game/battle/hit_sounds.h"
#include "game/battle/key_data.h"
#include "game/battle/links.h"
#include "game/battle/objects.h"
#include "game/battle/pool_bases.h"
#include "game/battle/pools.h"
#include "game/battle/random.h"
#include "game/battle/rows/guard.h"
#include "game/battle/rows/keys.h"
#include "game/battle/rows/round.h"
#include "game/battle/tension.h"
#include "game/chars/checks.h"
#include "game/draw/packet.h"
#include "game/draw/play_param.h"
#include "game/draw/rows/play_param.h"
#include "game/effects/cockpit.h"
#include "game/menus/gallery.h"
#include "game/records/rows/info.h"
#include "game/modes/training.h"
#include "game/runtime/frame.h"
#include "game/runtime/soft_double.h"
#include "game/system/game_info.h"
#include "game/system/module_text.h"
#include "game/system/rows/game_info.h"
#include "game/battle/sound_effects.h"

namespace {

// Decides when a fighter enters a guard act and tracks a guard gauge ("guard point") that guarded
// hits raise, damage lowers and a timer slowly pulls back toward a floor. That gauge becomes
// guard-counter damage scaling, a counter-hit test and an add level. Faint points pile up from
// damage until they reach a limit, which starts a timed faint that mashing shortens. All state
// lives in the character work and its PlayerData record, reached through the Core. The functions
// are listed in kFunctions and the constant tables in kData at the end.
constexpr int32_t kRefereeFighting = 2;
constexpr int32_t kRefereeStarting = 1;
constexpr uint32_t kAnimeBothTypes = ANIMEFLAG_TYPE10 | ANIMEFLAG_TYPE11;  // no ground cut of the guard gain
constexpr uint32_t kAttackGuardReaction = 0x100000;  // attackflags the guard reaction clears
constexpr uint32_t kKeysHorizontal = KEY_FORWARD | KEY_BACK;
constexpr int16_t kIdnoGuardMotion = 13;  // the character whose guard motion has its own check
// Per-frame drop of faint points in GuardPointExecute; kFaintDecayInstantKill replaces it when the
// opponent's itigekimode is 1.
constexpr int16_t kFaintDecay = 5;
constexpr int16_t kFaintDecayInstantKill = 8;
// AddFaintPoint ignores a hit whose scaled faint value is below this.
constexpr int32_t kFaintMinGain = 3;

// The answers of BAKAMON_Check for acts 12..40.
constexpr int32_t kBakamonFirst = 12;
constexpr std::array<int32_t, 29> kBakamon = {0, 0, -1, 1, 1, -1, 2, 2, -1, 3, 3, -1, 1, 1, -1,
                                              0, 0, -1, 1, 1, -1, 2, 2, -1, 3, 3, -1, 1, 1};
// BAKAMON_Check reads the copy that kData places at brc_sym_BakamonTable, not kBakamon itself,
// four bytes per entry.
constexpr auto kBakamonBytes = le_bytes(kBakamon);

constexpr std::string_view kTexts[] = {"FAINT"};
constexpr text_pool<std::size(kTexts)> kPool(kTexts);
// kPool.off[kTextFaint] is the byte offset of "FAINT" inside the row at brc_sym_GuardTexts.
static_assert(kPool.size <= 16, "the texts outgrow their row in game/battle/guard.rows");
constexpr uint32_t kTextFaint = 0;

// Compared as a soft double against the integer gauge, so only a guard point of 65 or more counts.
constexpr ee_f64 kCounterHitAbove{0x4050000000000000u};  // 64.0

int32_t referee(Core& c) { return c.ld_s32(core_addr(c, brc_sym_RefereeState)); }

player_data_addr other_player_data(Core& c, uint32_t work) {
  // The low bit of the side picks the opponent: side 0 reads players[1], side 1 reads players[0].
  return GameInfo::players.at(1u - (c.ld(work, CharacterWork::side) & 1u)).in(brc_sym_g_info);
}

// The side's faint stars check themselves against the faint time left.
void stars_recheck(Core& c, uint32_t work) {
  // The proc address is set first so the following search runs PIYODeadProc on the faint stars it
  // finds.
  SetSearchExecProcAddr(c, core_fn_addr(c, PIYODeadProc));
  SearchCharacterExecute(c, work, IDNO_FAINT_STAR, 0, SEARCH_STARS);
}

// The attack scans' common walk: the players, then the objects (the answer is an OR, so the order of
// the visit does not show).
int32_t attack_scan(Core& c, uint32_t work, bool bounded, int32_t far, bool skip_spent) {
  // When both side bits are set, no other work is skipped for sharing a side.
  const uint32_t own = c.ld(work, CharacterWork::status) & STATUS_SIDES;
  const bool facing_plus = c.ld(work, CharacterWork::direction) == 1;
  const int32_t x = c.ld(work, CharacterWork::posx);
  int32_t found = 0;
  const auto visit = [&](uint32_t other) {
    // The caller's own work never counts.
    if (other == work) return;
    auto o = c.record<CharacterWork>(other);
    const uint32_t status = o.ld(CharacterWork::status);
    if ((status & STATUS_ALIVE) == 0) return;
    if (skip_spent && (status & STATUS_NO_ATTACK) != 0) return;
    const uint32_t flags = o.ld(CharacterWork::animeflags);
    if ((flags & ANIMEFLAG_TENSION) == 0) return;
    if (own != STATUS_SIDES && (own & status & STATUS_SIDES) != 0) return;
    const int32_t ox = o.ld(CharacterWork::posx);
    // d is the distance in the facing direction; e.g. facing +x at 100 with the other at 130 gives
    // 30, and one behind gives a negative d.
    const int32_t d = facing_plus ? ox - x : x - ox;
    // Works further behind than SCAN_BEHIND are always dropped; the far limit applies only to
    // bounded scans.
    if (d < SCAN_BEHIND || (bounded && d > far)) return;
    // Bits 11 and 12 of the other's animeflags become bits 1 and 2 of the answer.
    found |= int32_t((flags >> 10) & 0x6);
    if ((flags & ANIMEFLAG_TYPE10) != 0) found |= (flags & ANIMEFLAG_LOW) != 0 ? SCAN_TYPE10 | SCAN_LOW : SCAN_TYPE10;
  };
  for (work_addr p : pool_works(player_works(c), PLAYER_WORKS)) visit(p);
  for (work_addr o : pool_works(object_works(c), OBJECT_WORKS)) visit(o);
  return found;
}

// One mash during a faint: the faint time it takes off (one draw, only for a press that counts).
int16_t mash(Core& c, bool hitstop) {
  const int32_t r = Random(c);
  // In hitstop a draw takes off 1 when even and 0 when odd; otherwise r&3 of 0,1,2,3 takes off
  // 2,3,0,1.
  return int16_t(hitstop ? (~r & 1) : ((r & 3) ^ 2));
}

}  // namespace

int32_t GuardCheck(Core& c, uint32_t work, int32_t flag) {
  const player_data_addr pd = c.ld(work, CharacterWork::player);
  // Returns before touching any flag when guard checks are off or the player is held in the air.
  if ((c.ld(work, CharacterWork::guardflags) & GUARD_NO_CHECK) != 0 || c.ld(pd, PlayerData::airkeep) != 0) return 0;
  // kept remembers whether the cancel bit was already set, so that the restore below only undoes
  // the bit this call added.
  const uint32_t kept = c.ld(work, CharacterWork::cancelflags) & CANCEL_GUARD_CHECK;
  if (flag != 0) c.st(work, CharacterWork::cancelflags, c.ld(work, CharacterWork::cancelflags) | CANCEL_GUARD_CHECK);
  // A player held in a forced stop cannot guard before it ends; the mark set above stays.
  if ((c.ld(work, CharacterWork::status) & STATUS_FORCE_STOP) != 0 && c.ld(work, CharacterWork::hitstop) != 0) return 0;
  PerfectGuardEnableCheck(c, work);
  // A nonzero flag asks SetGuardSt only to decide; a zero flag also lets it set the stance.
  SetGuardSt(c, work, flag != 0 ? GUARD_ST_DECIDE : GUARD_ST_STANCE | GUARD_ST_DECIDE);
  c.st(work, CharacterWork::cancelflags, (c.ld(work, CharacterWork::cancelflags) & ~CANCEL_GUARD_CHECK) | kept);
  if ((c.ld(work, CharacterWork::status) & STATUS_GUARDING) != 0) return 1;
  // Outside the fighting state the stances are dropped and no guard starts.
  if (referee(c) != kRefereeFighting) {
    c.st(work, CharacterWork::guardflags, uint16_t(c.ld(work, CharacterWork::guardflags) & ~GUARD_STANCES));
    return 0;
  }
  const uint16_t f = c.ld(work, CharacterWork::guardflags);
  if ((f & GUARD_STANCES) == 0) return 0;
  int32_t act;
  // A perfect guard starts its act at once, with or without an attack nearby.
  if ((f & GUARD_PERFECT) != 0) {
    if ((f & GUARD_AIR) != 0) {
      act = ACT_GUARD_AIR;
    } else {
      DirectionDirectChange(c, work);
      SetLR(c, work);
      // Reads the guard flags afresh, not f, since the turn and SetLR come in between.
      act = (c.ld(work, CharacterWork::guardflags) & GUARD_CROUCHING) != 0 ? ACT_GUARD_CROUCH : ACT_GUARD_STAND_HIGH;
    }
    SetActNo(c, work, act);
    return 1;
  }
  // With a nonzero flag only a perfect guard can start here.
  if (flag != 0) return 0;
  const int32_t near = GetOtherAttackFlag(c, work);
  if (near == 0) return 0;
  // An air guard reports success without setting an act.
  if ((f & GUARD_AIR) != 0) return 1;
  if ((f & GUARD_CROUCHING) != 0) {
    act = ACT_GUARD_CROUCH;
  } else {
    // Compares the whole scan value with SCAN_LOW, so the other answer bits count too.
    act = near < SCAN_LOW ? ACT_GUARD_STAND_HIGH : ACT_GUARD_STAND_LOW;
  }
  SetActNo(c, work, act);
  return 1;
}

void PerfectGuardEnableCheck(Core& c, uint32_t work) {
  // Perfect guard is allowed only while the tension compare is nonzero and the round is fighting;
  // otherwise both perfect bits are cleared.
  const int32_t tension = Tension_Cmp(c, work, 1);
  const uint16_t f = c.ld(work, CharacterWork::guardflags);
  if (tension != 0 && referee(c) == kRefereeFighting) {
    c.st(work, CharacterWork::guardflags, uint16_t(f | GUARD_PERFECT_ON));
  } else {
    c.st(work, CharacterWork::guardflags, uint16_t(f & ~(GUARD_PERFECT_ON | GUARD_PERFECT)));
  }
}

// Bounded to SCAN_FAR and skips works with STATUS_NO_ATTACK; the next has no far limit; the G
// variant uses SCAN_FAR_G and keeps spent works.
int32_t GetOtherAttackFlag(Core& c, uint32_t work) { return attack_scan(c, work, true, SCAN_FAR, true); }
int32_t GetOtherAttackFlagNoDist(Core& c, uint32_t work) { return attack_scan(c, work, false, 0, true); }
int32_t GetOtherAttackGFlag(Core& c, uint32_t work) { return attack_scan(c, work, true, SCAN_FAR_G, false); }

void AddGuardPoint(Core& c, uint32_t work, int32_t level, uint32_t attr) {
  const uint32_t flags = c.ld(attr, AttackAttr::animeflags);
  const uint32_t param = c.ld(attr, AttackAttr::animeparam);
  // Bits 10..12 of animeparam pick the guard grade; grade 0 falls back to the GuardLevels entry
  // for the hit level.
  int32_t g = int32_t((param >> 10) & 7);
  if (g == 0) g = c.ld(core_addr(c, brc_sym_GuardLevels), GuardLevels::level.at(uint32_t(level)));
  const int32_t value = c.ld(core_addr(c, brc_sym_GuardValues), GuardValues::value.at(uint32_t(g)));
  const int32_t v = value * work_play_value(c, work, PLAY_PARAM_GUARD_GAIN);
  int32_t q = v / 32;
  const uint32_t status = c.ld(work, CharacterWork::status);
  // On the ground a guard of an attack that is not of both type bits gains a little less.
  if ((status & STATUS_AIRBORNE) == 0 && (flags & kAnimeBothTypes) != kAnimeBothTypes) q -= (v < 0 ? v + 31 : v) >> 7;
  const player_data_addr pd = c.ld(work, CharacterWork::player);
  int32_t point = c.ld(pd, PlayerData::guardpoint);
  // Already guarding halves the gain, 15 becoming 7; only the upper bound is clamped here.
  point += (status & STATUS_GUARDING) != 0 ? q >> 1 : q;
  if (point > GUARD_POINT_MAX) point = GUARD_POINT_MAX;
  c.st(pd, PlayerData::guardpoint, int16_t(point));
}

void DecGuardPoint(Core& c, uint32_t work, int32_t level) {
  const player_data_addr pd = c.ld(work, CharacterWork::player);
  int32_t point = c.ld(pd, PlayerData::guardpoint);
  // Positive gauges first lose an eighth, 80 becoming 70; zero and negative gauges skip this.
  if (point > 0) point -= point >> 3;
  const int16_t d = c.ld(c.ld(work, CharacterWork::damageparam), DamageParam::hosei);
  // A hosei of -1 takes 8, 7, 6 or 6 by level & 3, so 70 at level 1 ends at 63.
  if (d == -1) {
    const int32_t by_level[4] = {8, 7, 6, 6};
    point -= by_level[level & 3];
  } else {
    point -= d;
  }
  if (point < GUARD_POINT_MIN) point = GUARD_POINT_MIN;
  c.st(pd, PlayerData::guardpoint, int16_t(point));
}

void GuardPointExecute(Core& c, uint32_t work) {
  const player_data_addr pd = c.ld(work, CharacterWork::player);
  const uint32_t side = c.ld(work, CharacterWork::side);
  const int16_t t0 = c.ld(pd, PlayerData::faint);
  if (t0 >= 1) {
    // The first part runs only during a faint; buttons is the OR of the four key masks of this
    // player.
    const uint32_t pressed = c.ld(KeyStates::side.at(side).in(core_addr(c, brc_sym_KeyState)), KeyState::pressed);
    uint32_t buttons = 0;
    for (uint32_t b = 0; b < 4; ++b) buttons |= c.ld(pd, PlayerData::keymask.at(b));
    const bool hitstop = c.ld(work, CharacterWork::hitstop) != 0;
    int32_t t = t0;
    const bool presses[2] = {(pressed & kKeysHorizontal) != 0, (pressed & buttons) != 0};
    // Direction and button presses each draw once, so one frame can take off two amounts.
    for (bool press : presses) {
      if (!press) continue;
      const int16_t off = mash(c, hitstop);
      t -= off;
      // Mashing is marked only outside hitstop while in the faint act.
      if (!hitstop && c.ld(work, CharacterWork::actno) == ACT_FAINT)
        c.st(pd, PlayerData::stateflags, int16_t(c.ld(pd, PlayerData::stateflags) | PLAYER_STATE_MASHED));
    }
    // Outside hitstop the faint time also runs down by one each frame.
    if (!hitstop) t -= 1;
    if (t < 1) {
      c.st(pd, PlayerData::faint, int16_t(0));
      c.st(pd, PlayerData::faintpoint, int16_t(0));
      stars_recheck(c, work);
      // Ending a faint of 32 or more rechecks the stars a second time.
      if (t0 / 32 > 0) stars_recheck(c, work);
    } else {
      c.st(pd, PlayerData::faint, int16_t(t));
      // Stars recheck each time t drops below a multiple of 32, e.g. t0 = 70 falling to 62.
      if (t / 32 < t0 / 32) stars_recheck(c, work);
    }
    // The round stopped while the player staggers: the faint ends with it.
    if (referee(c) != kRefereeFighting && c.ld(work, CharacterWork::actno) == ACT_FAINT) {
      c.st(pd, PlayerData::faint, int16_t(0));
      stars_recheck(c, work);
    }
  }
  // A damaged player skips the gauge floor, the timer and the faint decay this frame.
  if ((c.ld(work, CharacterWork::status) & STATUS_DAMAGED) != 0) return;
  const uint32_t mode = c.ld(brc_sym_g_info, GameInfo::mode);
  int32_t rest = 0;
  if ((mode & GAME_MODE_TRAINING) != 0) {
    rest = c.ld(c.ld_u32(core_addr(c, brc_sym_tr_info)), TrainingInfo::guard_setting);
  } else if ((mode & GAME_MODE_GALLERY) != 0 && referee(c) != kRefereeStarting) {
    rest = c.ld(c.ld_u32(core_addr(c, brc_sym_gl_info)), GalleryInfo::guard_floor.at(side));
  }
  int32_t point = c.ld(pd, PlayerData::guardpoint);
  if (point < rest) {
    point = rest;
    c.st(pd, PlayerData::guardpoint, int16_t(point));
  }
  // While guarding the timer is held at GUARD_RECOVERY_HOLD, so the gauge never drops during a
  // guard.
  if ((c.ld(work, CharacterWork::status) & STATUS_GUARDING) != 0) c.st(pd, PlayerData::guardtimer, GUARD_RECOVERY_HOLD);
  const int16_t wait = c.ld(pd, PlayerData::guardtimer);
  if (wait < 1) {
    // When the timer runs out the gauge drops by one but not below the floor, and the wait reloads
    // from the play value.
    c.st(pd, PlayerData::guardpoint, int16_t(point - 1 > rest ? point - 1 : rest));
    c.st(pd, PlayerData::guardtimer, work_play_value(c, work, PLAY_PARAM_GUARD_COUNTER_WAIT));
  } else {
    c.st(pd, PlayerData::guardtimer, int16_t(wait - 1));
  }
  const int16_t faint = c.ld(pd, PlayerData::faintpoint);
  if (faint > 0) {
    const int16_t decay = c.ld(other_player_data(c, work), PlayerData::itigekimode) == 1 ? kFaintDecayInstantKill : kFaintDecay;
    c.st(pd, PlayerData::faintpoint, int16_t(faint > decay ? faint - decay : 0));
  }
}

int32_t GetGuardCounterDamage(Core& c, uint32_t work, uint32_t attr) {
  const int32_t point = c.ld(c.ld(work, CharacterWork::player), PlayerData::guardpoint);
  // E.g. a gauge of 40 gives GUARD_DAMAGE_UNIT + 10.
  if (point > 0) return GUARD_DAMAGE_UNIT + point / 4;
  if (point == 0) return GUARD_DAMAGE_UNIT;
  // For negatives ~point is -point-1; e.g. -20 gives m = 19, i = 1 and f = 3, three sixteenths of
  // the way from factor[1] to factor[2].
  const int32_t m = ~point;
  const uint32_t i = uint32_t(m >> 4);
  const int32_t f = m & 15;
  const bool second = attr != 0 && (c.ld(attr, AttackAttr::animeflags) & ANIMEFLAG_PIERCE) != 0;
  // Attacks with ANIMEFLAG_PIERCE use the second table; a null attr uses the first.
  const uint32_t table = second ? core_addr(c, brc_sym_GuardCounterDamage26) : core_addr(c, brc_sym_GuardCounterDamage);
  const int32_t a = c.ld(table, GuardCounterDamage::factor.at(i));
  const int32_t b = c.ld(table, GuardCounterDamage::factor.at(i + 1));
  // The step is shifted arithmetically, so a falling table interpolates downwards.
  return a + (((b - a) * f) >> 4);
}

int32_t IsCounterHitByGuardCounter(Core& c, uint32_t work) {
  const ee_f64 point = ee_soft_litodp(c, c.ld(c.ld(work, CharacterWork::player), PlayerData::guardpoint));
  return ee_soft_dpcmp(c, point, kCounterHitAbove) > 0 ? 1 : 0;
}

int32_t GetGuardCounterAddLV(Core& c, uint32_t work) {
  // Division truncates toward zero, so 130 gives 2 and -100 gives -1.
  return c.ld(c.ld(work, CharacterWork::player), PlayerData::guardpoint) / 64;
}

void AddFaintPoint(Core& c, uint32_t work, int32_t damage) {
  const player_data_addr pd = c.ld(work, CharacterWork::player);
  const int16_t points = c.ld(pd, PlayerData::faintpoint);
  // While already fainted no points are added and no random number is drawn.
  if (points == FAINTED) return;
  // E.g. damage 200 with a faint factor of 8 gives v = 100.
  const int32_t v = (damage * c.ld(c.ld(work, CharacterWork::damageparam), DamageParam::faint)) >> 4;
  if (v < kFaintMinGain) return;
  // Against an opponent in itigekimode 1 v is halved before the gain.
  const int32_t b = c.ld(other_player_data(c, work), PlayerData::itigekimode) == 1 ? 1 : 0;
  const int32_t draw = Random(c);
  const int32_t r = 64 + (draw & 31);
  const uint8_t limit = c.ld(pd, PlayerData::faintlimit);
  // With v = 100 and r = 64 the gain is 64 + 64 * 25 = 1664, then capped at limit * 100.
  int32_t gain = r + r * ((v >> b) >> 2);
  if (gain > limit * 100) gain = limit * 100;
  const int16_t now = int16_t(points + gain);
  c.st(pd, PlayerData::faintpoint, now);
  // The faint starts once the hundreds reach the limit; e.g. a limit of 10 needs 1000 points.
  if (now / 100 < limit) return;
  font_entry(c, c.ld(work, CharacterWork::side), brc_sym_GuardTexts + kPool.off[kTextFaint]);
  // The next limit grows by a quarter, 10 becoming 12, up to FAINT_LIMIT_MAX.
  const int32_t raised = limit + limit / 4;
  c.st(pd, PlayerData::faintlimit, uint8_t(raised > FAINT_LIMIT_MAX ? FAINT_LIMIT_MAX : raised));
  c.st(pd, PlayerData::faintpoint, FAINTED);
  c.st(pd, PlayerData::faint, FAINT_TIME);
  guest_frame param(c, EffectCreateParam::bytes);
  for (uint32_t k = 0; k < FAINT_STARS; ++k) {
    // The create parameters are zeroed before each star, so only the flag and the star index k are
    // set.
    c.fill(param.addr(), 0, EffectCreateParam::bytes);
    c.st(param.addr(), EffectCreateParam::flags, int32_t(EFFECT_ACTWORK));
    c.st(param.addr(), EffectCreateParam::actwork, int16_t(k));
    EffectCreate(c, work, IDNO_FAINT_STAR, param.addr());
  }
}

int32_t FaintCheck(Core& c, uint32_t work) {
  // Enters the faint act only when the points hold FAINTED; IsFaint below tests the same without
  // acting.
  if (c.ld(c.ld(work, CharacterWork::player), PlayerData::faintpoint) != FAINTED) return 0;
  SetActNo(c, work, ACT_FAINT);
  return 1;
}

int32_t IsFaint(Core& c, uint32_t work) {
  return c.ld(c.ld(work, CharacterWork::player), PlayerData::faintpoint) == FAINTED ? 1 : 0;
}

// The faint time ends; the faint points stay as they are.
void FaintClear(Core& c, uint32_t work) {
  c.st(c.ld(work, CharacterWork::player), PlayerData::faint, int16_t(0));
  stars_recheck(c, work);
}

int32_t CmnGuardAct(Core& c, uint32_t work, uint32_t attr, uint32_t, int32_t extra) {
  // Clears the guard-reaction attack bit before the guard damage is applied.
  c.st(work, CharacterWork::attackflags, c.ld(work, CharacterWork::attackflags) & ~kAttackGuardReaction);
  const player_data_addr pd = c.ld(work, CharacterWork::player);
  // Only this character gets AN_GuardMotionAttackCheck as its extra check.
  if (c.ld(work, CharacterWork::idno) == kIdnoGuardMotion)
    c.st(pd, PlayerData::ex_check, core_fn_addr(c, AN_GuardMotionAttackCheck));
  // A nonzero answer from the guard damage returns -1 with no effect, sound or voice.
  if (PlayerGuardDamage(c, work, c.ld(attr, AttackAttr::damage), attr) != 0) return -1;
  const uint32_t flags = c.ld(attr, AttackAttr::animeflags);
  // Only the low 16 bits of animeparam go to the effect and sound requests.
  const uint32_t param = c.ld(attr, AttackAttr::animeparam) & 0xFFFF;
  ReqGuardEffect(c, work, flags, param, extra);
  ReqGuardSE(c, work, flags, param);
  ReqCmnVoice_Guard(c, work);
  return 1;
}

// Always answers 0.
int32_t CounterCheck(Core&) { return 0; }

int32_t BAKAMON_Check(Core& c, int32_t act) {
  // Acts outside 12..40 answer -1 without reading the table.
  if (act < kBakamonFirst || act >= kBakamonFirst + int32_t(kBakamon.size())) return -1;
  return c.ld_s32(brc_sym_BakamonTable + 4 * uint32_t(act - kBakamonFirst));
}

namespace {
// Each entry is registered under its name; the _AS entries name the call shape the caller expects.
const core_fn_def kFunctions[] = {
    CORE_FN(GuardCheck, 0),
    CORE_FN(PerfectGuardEnableCheck, 0),
    CORE_FN_AS(CheckFn, GetOtherAttackFlag, 0),
    CORE_FN_AS(CheckFn, GetOtherAttackFlagNoDist, 0),
    CORE_FN_AS(CheckFn, GetOtherAttackGFlag, 0),
    CORE_FN(AddGuardPoint, 0),
    CORE_FN(DecGuardPoint, 0),
    CORE_FN_AS(ActFn, GuardPointExecute, 0),
    CORE_FN(GetGuardCounterDamage, 0),
    CORE_FN_AS(CheckFn, IsCounterHitByGuardCounter, 0),
    CORE_FN_AS(CheckFn, GetGuardCounterAddLV, 0),
    CORE_FN(AddFaintPoint, 0),
    CORE_FN_AS(CheckFn, FaintCheck, 0),
    CORE_FN_AS(CheckFn, IsFaint, 0),
    CORE_FN_AS(ActFn, FaintClear, 0),
    CORE_FN_AS(InterruptFn, CmnGuardAct, 0),
    CORE_FN(CounterCheck, 0),
    CORE_FN(BAKAMON_Check, 0),
};
// Puts the little-endian act table and the text pool into core memory at their symbols.
const core_data kData[] = {{brc_sym_BakamonTable, kBakamonBytes.data(), uint32_t(kBakamonBytes.size())}, kPool.data(brc_sym_GuardTexts)};
}  // namespace
const std::span<const core_fn_def> brc_fns_guard = kFunctions;
const std::span<const core_data> brc_data_guard = kData;
