// The throw-damage acts (see throw_damage_acts.h).
#include "game/battle/throw_damage_acts.h"

#include "game/battle/act_timers.h"
#include "game/battle/acts.h"
#include "game/battle/anime.h"
#include "game/battle/bounds.h"
#include "game/battle/damage.h"
#include "game/battle/effects.h"
#include "game/battle/links.h"
#include "game/battle/movement.h"
#include "game/battle/objects.h"
#include "game/battle/relations.h"
#include "game/battle/rows/throw_damage_acts.h"
#include "game/battle/screen.h"
#include "game/battle/throws.h"
#include "game/chars/ve_actions.h"
#include "game/runtime/ee_float.h"
#include "game/runtime/frame.h"
#include "game/runtime/soft_double.h"

namespace {

// Where a held act takes its animation.
enum class held_anime : uint8_t { actno, poex2_land, jsva, ax_tenhouseki };
// When a held act lets go.
enum class held_release : uint8_t { end, last_frame, mark };
// A held act's own step on every call, after the animation starts.
enum class held_extra : uint8_t { none, js_screen, zt_hide, ch_state };

// Sentinel for held_row::downtime: held_act skips set_downtime on it, so rows that only post the
// next act (kKY, kFA, kANHW3) leave the down timer as it was; -1 is a real value here, as kCH and
// kBK write it.
constexpr int16_t kNone = INT16_MIN;    // a down timer left alone
// Sentinel for yspeed and xspeed; the two are checked apart, so kCH leaves the vertical speed
// alone but still writes an x speed of 0.
constexpr int32_t kNoSpeed = INT32_MIN;  // a speed left alone
// Passed as the gravity argument by kZTEX only; every other row with a y speed gives its gravity
// outright.
constexpr int32_t kDefaultGravity = -1;  // SetYSpeed: the side's own gravity
// OR'ed into most rows' next act; kFA and kANHW3 post ACT_STAND and ACT_DROP without it, and kKY
// posts kFall | 0.
constexpr int32_t kFall = 0x30000;       // the request flags of the falls

// One release row: the act's screen flag, hold and animation, its release condition and what the
// release sets (a field at its "none" value is not written), the next act posted last.
struct held_row {
  // When true, HELD_SCREEN_FLAG is OR'ed into the screen flags on every call, before anything
  // else.
  bool screen;
  // kItigekiBK is the only row with false: it gets STATUS_DAMAGED alone and its
  // JUMP_SPECIAL_LANDING bit is left as it was.
  bool held;  // the held bits and the jump flag; otherwise only the damage state
  held_anime anime;
  held_release release;
  held_extra extra;
  // Written to the player's down timer on release unless it is kNone.
  int16_t downtime;
  int32_t yspeed;  // with gravity, as SetYSpeed
  int32_t gravity;
  int32_t xspeed;  // from the facing, as SetXSpeed
  // OR'ed into status on release; 0 writes nothing, as for downflags_or and jumpflags_or.
  uint32_t status_or;
  uint16_t downflags_or;
  uint8_t jumpflags_or;
  bool clear_mark;  // actflags := 0
  int16_t damage;   // PlayerDamage before the release, 0 none
  // Passed to SetActNoNext as the last step of the release call.
  int32_t next;
};

// Status bits the floor-bouncing rows KR, JS and SLEX add on release; kAX adds only STATUS_DAMAGED
// with the same bounce flag.
constexpr uint32_t kSlam = STATUS_HALF_DAMAGE | STATUS_DAMAGED;
// One-letter aliases for the defaults, which keep each row below on one line: animation from
// actno, release at act end, no extra step.
constexpr held_anime A = held_anime::actno;
constexpr held_release E = held_release::end;
constexpr held_extra X = held_extra::none;

// clang-format off
constexpr held_row kKR{true, true, A, E, X, 36, 1500, 110, -100, kSlam, DOWN_FLOOR_BOUNCE, JUMP_FREEZE_X, false, 0, kFall | 78};
constexpr held_row kJS{true, true, A, E, held_extra::js_screen, 36, 2000, 110, -100, kSlam, DOWN_FLOOR_BOUNCE, JUMP_FREEZE_X, false, 0, kFall | 76};
// Lets go when the animation state shows ANIME_ENDS rather than at IsActEnd, with a down timer of
// 28 and no bounce flag.
constexpr held_row kSL{true, true, A, held_release::last_frame, X, 28, -1300, 110, -800, STATUS_DAMAGED, 0, JUMP_FREEZE_X, false, 0, kFall | 49};
constexpr held_row kSLEX{true, true, A, E, X, 36, 2000, 110, -100, kSlam, DOWN_FLOOR_BOUNCE, JUMP_FREEZE_X, false, 0, kFall | 51};
// Shared by KY and KYEX: on release it writes no timer, speed or flag and only posts kFall | 0.
constexpr held_row kKY{true, true, A, E, X, kNone, kNoSpeed, 0, kNoSpeed, 0, 0, 0, false, 0, kFall | 0};
// Releases once this work's actflags byte is nonzero, and clears it back to 0 in the same call so
// the next act starts with it unset.
constexpr held_row kPO{true, true, A, held_release::mark, X, 32, -1600, 110, 1200, STATUS_DAMAGED, 0, 0, true, 0, kFall | 67};
constexpr held_row kJM{true, true, A, E, X, 60, -2000, 100, 300, 0, 0, 0, false, 0, kFall | 68};
constexpr held_row kML{false, true, A, E, X, 60, -1300, 110, 100, 0, 0, 0, false, 0, kFall | 49};
constexpr held_row kMY{true, true, A, E, X, 60, -2400, 110, 800, 0, 0, 0, false, 0, kFall | 67};
constexpr held_row kMYEX{true, true, A, E, X, 60, -2500, 100, 700, 0, 0, 0, false, 0, kFall | 68};
constexpr held_row kMYITJump{false, true, A, E, X, 60, 1000, 100, 0, 0, DOWN_LONG | DOWN_NO_LYING, 0, false, 0, kFall | 73};
constexpr held_row kZT{true, true, A, E, X, 60, -1800, 110, -800, 0, 0, 0, false, 0, kFall | 49};
constexpr held_row kZTEX{true, true, A, E, held_extra::zt_hide, 60, -1800, kDefaultGravity, -800, 0, 0, 0, false, 0, kFall | 49};
// CH marks STATE_THROWN_CH each call; on release it writes -1 as the down timer, keeps the
// vertical speed, zeroes the x speed and adds STATUS_DOWN.
constexpr held_row kCH{true, true, A, E, held_extra::ch_state, -1, kNoSpeed, 0, 0, STATUS_DOWN, 0, 0, false, 0, kFall | 50};
constexpr held_row kCHEX{true, true, A, E, X, 60, -1800, 110, 0, 0, 0, 0, false, 0, kFall | 52};
constexpr held_row kJY{true, true, A, E, X, 40, -2500, 110, -300, 0, 0, 0, false, 0, kFall | 68};
// Shared by FA and FA_NAME; the release only posts ACT_STAND.
constexpr held_row kFA{true, true, A, E, X, kNone, kNoSpeed, 0, kNoSpeed, 0, 0, 0, false, 0, ACT_STAND};
constexpr held_row kANHW3{false, true, A, E, X, kNone, kNoSpeed, 0, kNoSpeed, 0, 0, 0, false, 0, ACT_DROP};
constexpr held_row kDZ{true, true, A, E, X, 60, -1800, 110, -500, 0, 0, 0, false, 0, kFall | 68};
constexpr held_row kPOEXLand{false, true, A, E, X, 60, -800, 55, 700, 0, 0, 0, false, 0, kFall | 49};
constexpr held_row kPOEX2Land{false, true, held_anime::poex2_land, E, X, 60, -800, 55, 700, 0, 0, 0, false, 0, kFall | 49};
constexpr held_row kBK{true, true, A, E, X, -1, -1350, 100, -1500, 0, 0, 0, false, 0, kFall | 49};
constexpr held_row kAX{true, true, A, E, X, 36, 1900, 110, -300, STATUS_DAMAGED, DOWN_FLOOR_BOUNCE, JUMP_FREEZE_X, false, 0, kFall | 51};
constexpr held_row kTS{true, true, A, E, X, 60, -1000, 70, 700, 0, 0, 0, false, 0, kFall | 68};
constexpr held_row kAN{true, true, A, E, X, 60, -1800, 110, -500, 0, 0, 0, false, 0, kFall | 68};
// The two finishes below take animations from the per-character tables and deal 60 damage through
// PlayerDamage on the release call, before the timer and speeds are written.
constexpr held_row kJSVA{false, true, held_anime::jsva, E, X, 60, 400, 70, -400, 0, DOWN_FLOOR_BOUNCE, 0, false, 60, kFall | 51};
constexpr held_row kAXTenhouseki{false, true, held_anime::ax_tenhouseki, E, X, 60, -1000, 70, -900, 0, 0, 0, false, 60, kFall | 49};
constexpr held_row kItigekiBK{false, false, A, E, X, 60, -1500, 110, -100, 0, 0, 0, false, 0, kFall | 49};
// clang-format on

// The animations of two finishes by the defender's character id (1..18; entry 0 unused).
constexpr uint16_t kJSVAAnimes[19] = {0,   203, 171, 176, 171, 179, 175, 197, 165, 165,
                                      202, 156, 210, 177, 181, 172, 153, 153, 153};
constexpr uint16_t kAXTenhousekiAnimes[19] = {0,   183, 155, 159, 150, 154, 159, 174, 147, 145,
                                              177, 130, 170, 139, 154, 154, 136, 141, 141};

// Returns table[idno] of the work; an idno of 19 or more raises an out-of-bounds trap rather than
// reading past the table.
int32_t by_id(Core& c, const uint16_t (&table)[19], uint32_t work) {
  const uint16_t id = c.ld(work, CharacterWork::idno);
  if (id >= std::size(table)) core_raise_what(WASM_RT_TRAP_OOB, "a throw finish on a character id outside 1-18");
  return table[id];
}

// Picks the animation for held_act: POEX2's land reads the ThrowVictimActs row
// THROW_VICTIM_POEX2_LAND at the defender's idno, the two finishes use the local tables, and
// anything else uses the current actno.
int32_t held_animation(Core& c, uint32_t work, held_anime source) {
  switch (source) {
    case held_anime::poex2_land: {
      const uint32_t row = ThrowVictimActs::row.at(THROW_VICTIM_POEX2_LAND).in(core_addr(c, brc_sym_ThrowVictimActs));
      return c.ld(row, ThrowVictimRow::by_id.at(c.ld(work, CharacterWork::idno)));
    }
    case held_anime::jsva: return by_id(c, kJSVAAnimes, work);
    case held_anime::ax_tenhouseki: return by_id(c, kAXTenhousekiAnimes, work);
    case held_anime::actno: break;
  }
  return c.ld(work, CharacterWork::actno);
}

// Tested once per call, after the per-call steps; true makes held_act apply the row's release
// fields. The end case defers to IsActEnd.
bool released(Core& c, uint32_t work, held_release when) {
  switch (when) {
    case held_release::last_frame: return (c.ld(work, CharacterWork::animestate) & ANIME_ENDS) != 0;
    case held_release::mark: return c.ld(work, CharacterWork::actflags) != 0;
    case held_release::end: break;
  }
  return IsActEnd(c, work) != 0;
}

void or_status(Core& c, uint32_t work, uint32_t bits) {
  c.st(work, CharacterWork::status, c.ld(work, CharacterWork::status) | bits);
}

void set_status(Core& c, uint32_t work, uint32_t clear, uint32_t set) {
  c.st(work, CharacterWork::status, (c.ld(work, CharacterWork::status) & ~clear) | set);
}

// The held marks every throw sets: held, attack boxes off, damage state, and no special landing.
void hold(Core& c, uint32_t work) {
  or_status(c, work, HELD_STATUS);
  const player_data_addr player = c.ld(work, CharacterWork::player);
  // Cleared on every call, so a held defender never keeps a special landing; the uint8_t cast
  // keeps the store at the flag byte's width.
  c.st(player, PlayerData::jumpflags, uint8_t(c.ld(player, PlayerData::jumpflags) & ~JUMP_SPECIAL_LANDING));
}

void set_downtime(Core& c, uint32_t work, int16_t t) { c.st(c.ld(work, CharacterWork::player), PlayerData::downtime, t); }

// `status` bit 0x400000 follows the attacker's mark byte being 1.
void follow_mark(Core& c, uint32_t work, uint32_t enemy) {
  // Any value other than 1, including 2 or more, clears the bit.
  const bool on = c.ld(enemy, CharacterWork::actflags) == 1;
  set_status(c, work, STATUS_SKIP_ANIME, on ? STATUS_SKIP_ANIME : 0);
}

// Runs on each call of the act: per-call marks, mask and animation, then the row's extra step,
// then, only on the call where released() turns true, the release fields in a fixed order, with
// SetActNoNext last so the next act is posted after all its starting state is written.
void held_act(Core& c, uint32_t work, const held_row& row) {
  if (row.screen) OrScreenFlag(c, HELD_SCREEN_FLAG);
  c.st(work, CharacterWork::cancelflags, HELD_CANCEL);
  if (row.held) hold(c, work);
  else or_status(c, work, STATUS_DAMAGED);
  const int32_t anime = held_animation(c, work, row.anime);
  SetChangeFrameAnime(c, work, anime);
  const player_data_addr player = c.ld(work, CharacterWork::player);
  switch (row.extra) {
    case held_extra::js_screen: OrScreenFlag(c, HELD_SCREEN_FLAG_JS); break;
    case held_extra::zt_hide:
      // Checked on every call from the hide time on, so the defender stays hidden for the rest of
      // the act.
      if (c.ld(work, CharacterWork::acttime) >= ZT_EX_HIDE_TIME) set_status(c, work, STATUS_VISIBLE, 0);
      break;
    case held_extra::ch_state:
      c.st(player, PlayerData::stateflags, int16_t(c.ld(player, PlayerData::stateflags) | STATE_THROWN_CH));
      break;
    case held_extra::none: break;
  }
  // Before release the act only keeps the hold; none of the row's release fields is written.
  if (!released(c, work, row.release)) return;
  // Damage comes before the timer, speeds and flags.
  if (row.damage != 0) PlayerDamage(c, work, row.damage, 0);
  if (row.downtime != kNone) set_downtime(c, work, row.downtime);
  // Example with kKR: SetYSpeed(work, 1500, 110), then SetXSpeed(work, -100).
  if (row.yspeed != kNoSpeed) SetYSpeed(c, work, row.yspeed, row.gravity);
  if (row.xspeed != kNoSpeed) SetXSpeed(c, work, row.xspeed);
  if (row.status_or != 0) or_status(c, work, row.status_or);
  if (row.downflags_or != 0) c.st(player, PlayerData::downflags, uint16_t(c.ld(player, PlayerData::downflags) | row.downflags_or));
  if (row.jumpflags_or != 0) c.st(player, PlayerData::jumpflags, uint8_t(c.ld(player, PlayerData::jumpflags) | row.jumpflags_or));
  if (row.clear_mark) c.st(work, CharacterWork::actflags, uint8_t(0));
  SetActNoNext(c, work, row.next);
}

// The start of the acts with steps of their own: the mask and the animation numbered like the act;
// 1 on the act's first call.
int32_t begin(Core& c, uint32_t work) {
  // Same mask as held_act but no held marks; callers add their own status bits.
  c.st(work, CharacterWork::cancelflags, HELD_CANCEL);
  return SetChangeFrameAnimeSameActno(c, work);
}

// Keeps the hold marks on each call and never posts a next act from here; the first-call result of
// SetChangeFrameAnimeSameActno is dropped.
void pure_hold(Core& c, uint32_t work) {
  c.st(work, CharacterWork::cancelflags, HELD_CANCEL);
  hold(c, work);
  SetChangeFrameAnimeSameActno(c, work);
}

// An EffectCreateParam in a frame of the caller: absolute position (x, y), the rest 0.
uint32_t at_position(const guest_frame& f, Core& c, int32_t x, int32_t y) {
  c.st(f.addr(), EffectCreateParam::flags, int32_t(EFFECT_AT));
  c.st(f.addr(), EffectCreateParam::x, x);
  c.st(f.addr(), EffectCreateParam::y, y);
  return f.addr();
}

constexpr ee_f64 kNineTenths{0x3FECCCCCCCCCCCCDu};  // 0.9
constexpr ee_f64 kTwenty{0x4034000000000000u};      // 20.0
constexpr ee_f32 kNearF{0x43960000u};               // 300.0
constexpr ee_f32 kFarF{0x44FA0000u};                // 2000.0
constexpr ee_f32 kEightyF{0x42A00000u};             // 80.0
constexpr int32_t kSlowest = 100;
constexpr int32_t kFastest = 600;

// The homing speed of VE's instant kill: slowing near the point, capped from afar.
int32_t homing_speed(Core& c, ee_f32 d, ee_f32 s) {
  if (d < kFarF) {
    const ee_f64 wide = ee_soft_fptodp(c, s);
    const ee_f64 slowed = ee_soft_dpmul(c, wide, kNineTenths);
    const ee_f64 less = ee_soft_dpsub(c, slowed, kTwenty);
    const int32_t v = ee_soft_dptoli(c, less);
    return v > kSlowest ? v : kSlowest;
  }
  const int32_t v = ee_fpu_cvt_w_s(s + kEightyF);
  return v < kFastest ? v : kFastest;
}

// Creates VE's pieces, owned by enemy and all at the defender's position: the first as an object,
// the rest as effects, with acts from VE_PIECE_FIRST_ACT on; CmnAct_ITIGEKIDamageByVE looks them
// up in the same object-then-effect order.
void ve_pieces(Core& c, uint32_t work, uint32_t enemy) {
  guest_frame f(c, EffectCreateParam::bytes, true);
  const uint32_t param = at_position(f, c, c.ld(work, CharacterWork::posx), c.ld(work, CharacterWork::posy));
  ObjectCreate_ActNo(c, enemy, IDNO_VE_PIECE, param, VE_PIECE_FIRST_ACT);
  for (uint32_t i = 1; i < VE_PIECES; ++i) EffectCreate_ActNo(c, enemy, IDNO_VE_PIECE, param, VE_PIECE_FIRST_ACT + int32_t(i));
}

}  // namespace

void CmnAct_ThrowDamageByKR(Core& c, uint32_t work) { held_act(c, work, kKR); }
void CmnAct_ThrowDamageByJS(Core& c, uint32_t work) { held_act(c, work, kJS); }
void CmnAct_ThrowDamageBySL(Core& c, uint32_t work) { held_act(c, work, kSL); }
void CmnAct_ThrowDamageBySLEX(Core& c, uint32_t work) { held_act(c, work, kSLEX); }
void CmnAct_ThrowDamageByKY(Core& c, uint32_t work) { held_act(c, work, kKY); }
void CmnAct_ThrowDamageByKYEX(Core& c, uint32_t work) { held_act(c, work, kKY); }
void CmnAct_ThrowDamageByPO(Core& c, uint32_t work) { held_act(c, work, kPO); }
void CmnAct_ThrowDamageByJM(Core& c, uint32_t work) { held_act(c, work, kJM); }
void CmnAct_ThrowDamageByML(Core& c, uint32_t work) { held_act(c, work, kML); }
void CmnAct_ThrowDamageByMY(Core& c, uint32_t work) { held_act(c, work, kMY); }
void CmnAct_ThrowDamageByMYEX(Core& c, uint32_t work) { held_act(c, work, kMYEX); }
void CmnAct_ThrowDamageByMYITJump(Core& c, uint32_t work) { held_act(c, work, kMYITJump); }
void CmnAct_ThrowDamageByZT(Core& c, uint32_t work) { held_act(c, work, kZT); }
void CmnAct_ThrowDamageByZTEX(Core& c, uint32_t work) { held_act(c, work, kZTEX); }
void CmnAct_ThrowDamageByCH(Core& c, uint32_t work) { held_act(c, work, kCH); }
void CmnAct_ThrowDamageByCHEX(Core& c, uint32_t work) { held_act(c, work, kCHEX); }
void CmnAct_ThrowDamageByJY(Core& c, uint32_t work) { held_act(c, work, kJY); }
void CmnAct_ThrowDamageByFA(Core& c, uint32_t work) { held_act(c, work, kFA); }
void CmnAct_ThrowDamageByFA_NAME(Core& c, uint32_t work) { held_act(c, work, kFA); }
void CmnAct_DmgByANHW3(Core& c, uint32_t work) { held_act(c, work, kANHW3); }
void CmnAct_ThrowDamageByDZ(Core& c, uint32_t work) { held_act(c, work, kDZ); }
void CmnAct_ThrowDamageByPOEXLand(Core& c, uint32_t work) { held_act(c, work, kPOEXLand); }
void CmnAct_ThrowDamageByPOEX2Land(Core& c, uint32_t work) { held_act(c, work, kPOEX2Land); }
void CmnAct_ThrowDamageByBK(Core& c, uint32_t work) { held_act(c, work, kBK); }
void CmnAct_ThrowDamageByAX(Core& c, uint32_t work) { held_act(c, work, kAX); }
void CmnAct_ThrowDamageByTS(Core& c, uint32_t work) { held_act(c, work, kTS); }
void CmnAct_ThrowDamageByAN(Core& c, uint32_t work) { held_act(c, work, kAN); }
void CmnAct_JSVADamege(Core& c, uint32_t work) { held_act(c, work, kJSVA); }
void CmnAct_AXTenhousekiDamege(Core& c, uint32_t work) { held_act(c, work, kAXTenhouseki); }
void CmnAct_ItigekiDamegeByBK(Core& c, uint32_t work) { held_act(c, work, kItigekiBK); }

void CmnAct_ThrowDamageByPOEX(Core& c, uint32_t work) { pure_hold(c, work); }
void CmnAct_ThrowDamageByPOEXJump(Core& c, uint32_t work) { pure_hold(c, work); }
void CmnAct_ThrowDamageByPOEX2Jump(Core& c, uint32_t work) { pure_hold(c, work); }
void CmnAct_ThrowDamageByPOEX2CeilingLand(Core& c, uint32_t work) { pure_hold(c, work); }
void CmnAct_ThrowDamageByPOEX2Drop(Core& c, uint32_t work) { pure_hold(c, work); }
void CmnAct_ThrowDamageByMYIT(Core& c, uint32_t work) { begin(c, work); }

void CmnAct_Casket(Core& c, uint32_t work) {
  begin(c, work);
  SetJumpControl(c, work);
}

// VE's throw: a script driven by `actwork`, which the attacker and the damage callback set.
void CmnAct_ThrowDamageByVE(Core& c, uint32_t work) {
  OrScreenFlag(c, HELD_SCREEN_FLAG);
  c.st(work, CharacterWork::cancelflags, HELD_CANCEL);
  hold(c, work);
  or_status(c, work, STATUS_HALF_DAMAGE);
  // actwork is reset only on the act's first call; after that the step keeps whatever the attacker
  // or callback sets, apart from the increments below.
  if (SetChangeFrameAnimeSameActno(c, work)) c.st(work, CharacterWork::actwork, int16_t(0));
  // During hitstop the hold marks above still apply, but the script does not run.
  if (c.ld(work, CharacterWork::hitstop) != 0) return;
  const player_data_addr player = c.ld(work, CharacterWork::player);
  const int16_t step = c.ld(work, CharacterWork::actwork);
  if (step == 0) {
    // Waits for a nonzero actflags; the object is then made once, since the mark is cleared below
    // in the same call and step 0 returns here again.
    if (c.ld(work, CharacterWork::actflags) == 0) return;
    // A full object pool gives 0; the stores then land at their offsets from 0, as the console's do.
    const uint32_t object = ObjectCreate(c, work, IDNO_VE_THROW_OBJECT);
    // The defender's player data keeps the object, which follows its parent at offset (0, 0).
    c.st(player, PlayerData::throwobject, object);
    c.st(object, CharacterWork::linkflags, LINK_FOLLOW);
    SetParentPosX(c, object, 0);
    SetParentPosY(c, object, 0);
    c.st(work, CharacterWork::actflags, uint8_t(0));
  } else if (step <= VE_THROW_HOLD) {
    PlayerDamage(c, work, VE_THROW_DAMAGE, 0);
    // ThrowDamageInterrupt is installed as the damage callback again on every call here.
    c.st(player, PlayerData::damagecallback, core_fn_addr(c, ThrowDamageInterrupt));
    c.st(work, CharacterWork::gravity, 0);
    c.st(work, CharacterWork::yspeed, VE_THROW_RISE);
    or_status(c, work, STATUS_DAMAGED);
    SetJumpControl(c, work);
    c.st(work, CharacterWork::actwork, int16_t(step + 1));
  } else if (step == VE_THROW_STRUCK) {
    c.st(work, CharacterWork::gravity, 0);
    c.st(work, CharacterWork::yspeed, 0);
    or_status(c, work, STATUS_DAMAGED);
    // Pushed at -2500 every call; nothing more happens until status shows STATUS_EDGE or
    // STATUS_SCREEN_EDGE.
    SetXSpeed(c, work, -2500);
    SetJumpControl(c, work);
    if ((c.ld(work, CharacterWork::status) & (STATUS_EDGE | STATUS_SCREEN_EDGE)) == 0) return;
    // At the edge: y speed -1500, gravity 110, x speed 1000 through SetXSpeed (the opposite sign
    // of the push), down timer 30, then the fall is posted.
    c.st(work, CharacterWork::yspeed, -1500);
    or_status(c, work, STATUS_VISIBLE);
    set_downtime(c, work, 30);
    c.st(work, CharacterWork::gravity, 110);
    SetXSpeed(c, work, 1000);
    SetActNoNext(c, work, kFall | 49);
  } else {
    // Any other step: fall at once with down timer 16 and x speed -500.
    set_downtime(c, work, 16);
    c.st(work, CharacterWork::gravity, 110);
    c.st(work, CharacterWork::yspeed, -1500);
    or_status(c, work, STATUS_VISIBLE);
    SetXSpeed(c, work, -500);
    SetActNoNext(c, work, kFall | 49);
  }
}

// VE's instant kill: the defender homes in on the point VE names while VE is in its act, and VE's
// eight pieces are placed round it every field.
void CmnAct_ITIGEKIDamageByVE(Core& c, uint32_t work) {
  const work_addr enemy = enemy_player(c, work);
  const player_data_addr player = c.ld(work, CharacterWork::player);
  // Installed on every call, as are the mask and the status change below.
  c.st(player, PlayerData::damagecallback, core_fn_addr(c, VEItigekiDamageInterrupt));
  c.st(work, CharacterWork::cancelflags, HELD_CANCEL);
  // Clears STATUS_SCREEN_EDGE and sets STATUS_NO_ATTACK.
  set_status(c, work, STATUS_SCREEN_EDGE, STATUS_NO_ATTACK);
  // First call: step 0 and no motion, so the pieces are not yet made.
  if (begin(c, work)) {
    c.st(work, CharacterWork::actwork, int16_t(0));
    c.st(work, CharacterWork::xspeed, 0);
    c.st(work, CharacterWork::yspeed, 0);
    c.st(work, CharacterWork::gravity, 0);
  }
  if (c.ld(enemy, CharacterWork::actno) == ACT_VE_ITIGEKI) {
    const player_data_addr ve = c.ld(enemy, CharacterWork::player);
    // VE's chr_word2 and chr_word3 are scaled by 100 into position units; chr_word2 = 5 with posx
    // = 200 gives dxi = 300.
    const int32_t dxi = c.ld(ve, PlayerData::chr_word2) * 100 - c.ld(work, CharacterWork::posx);
    const int32_t dyi = c.ld(ve, PlayerData::chr_word3) * 100 - c.ld(work, CharacterWork::posy);
    const ee_f32 dx = ee_fpu_cvt_s_w(dxi);
    const ee_f32 dy = ee_fpu_cvt_s_w(dyi);
    const ee_f32 d = G_GetDist(c, dx, dy);
    const ee_f32 sx = ee_fpu_cvt_s_w(c.ld(work, CharacterWork::xspeed));
    const ee_f32 sy = ee_fpu_cvt_s_w(c.ld(work, CharacterWork::yspeed));
    // s is the length of the velocity set on the last call, fed back into homing_speed.
    const ee_f32 s = G_GetDist(c, sx, sy);
    // Within 300 units the defender stops, and the pieces are made once, guarded by actwork going
    // from 0 to 1.
    if (d < kNearF) {
      c.st(work, CharacterWork::xspeed, 0);
      c.st(work, CharacterWork::yspeed, 0);
      c.st(work, CharacterWork::gravity, 0);
      if (c.ld(work, CharacterWork::actwork) == 0) {
        ve_pieces(c, work, enemy);
        c.st(work, CharacterWork::actwork, int16_t(1));
      }
    } else {
      // Speed along the unit vector to the point; d is at least kNearF here, so the division is by
      // a nonzero value. Example: dx = 3000, dy = 4000, d = 5000, s = 0 gives v = 80, so xspeed 48
      // and yspeed 64; next call s = 80 gives v = 160.
      const ee_f32 v = ee_fpu_cvt_s_w(homing_speed(c, d, s));
      c.st(work, CharacterWork::xspeed, ee_fpu_cvt_w_s(v * (dx / d)));
      c.st(work, CharacterWork::yspeed, ee_fpu_cvt_w_s(v * (dy / d)));
    }
  } else {
    // When VE is not in ACT_VE_ITIGEKI the defender is held still, gravity included.
    c.st(work, CharacterWork::xspeed, 0);
    c.st(work, CharacterWork::yspeed, 0);
    c.st(work, CharacterWork::gravity, 0);
  }
  // Before the pieces exist the searches give 0 and the stores land at their offsets from 0, as the
  // console's do.
  for (uint32_t i = 0; i < VE_PIECES; ++i) {
    const int32_t act = VE_PIECE_FIRST_ACT + int32_t(i);
    // Each piece is found by its act, as an object first and else as an effect, matching how
    // ve_pieces made them.
    uint32_t piece = SearchObjectWorkActno(c, enemy, IDNO_VE_PIECE, act);
    if (piece == 0) piece = SearchEffectWorkActno(c, enemy, IDNO_VE_PIECE, act);
    const int32_t x = c.ld(work, CharacterWork::posx) + GetXMove(c, work, kVEPieceOffsets[i].x);
    // Every call, the piece gets the defender's x plus its offset through GetXMove in actvalue2,
    // and the defender's y plus its y offset in pushx.
    c.st(piece, CharacterWork::actvalue2, x);
    c.st(piece, CharacterWork::pushx, c.ld(work, CharacterWork::posy) + kVEPieceOffsets[i].y);
  }
  // Last, so the skip-anime bit tracks VE's mark on the same call.
  follow_mark(c, work, enemy);
}

void CmnAct_SHWDamageByFA1(Core& c, uint32_t work) {
  begin(c, work);
  // Clears STATUS_SCREEN_EDGE, STATUS_AIRBORNE and the held bits, then sets HELD_STATUS again, so
  // the held bits end set and the other two cleared.
  set_status(c, work, STATUS_SCREEN_EDGE | HELD_STATUS | STATUS_AIRBORNE, HELD_STATUS);
  // TimetoAction moves to ACT_STAND with FA_SUPER_HOLD as its time argument.
  TimetoAction(c, work, ACT_STAND, FA_SUPER_HOLD);
}

void CmnAct_SHWDamageByFA2(Core& c, uint32_t work) {
  const work_addr enemy = enemy_player(c, work);
  c.st(work, CharacterWork::cancelflags, HELD_CANCEL);
  set_status(c, work, STATUS_SCREEN_EDGE, HELD_STATUS);
  SetChangeFrameAnimeSameActno(c, work);
  follow_mark(c, work, enemy);
  // Until the act ends the defender only holds and follows the mark; at the end it falls at -1400
  // with gravity 110, x speed 0 and down timer 60.
  if (!IsActEnd(c, work)) return;
  SetXSpeed(c, work, 0);
  SetYSpeed(c, work, -1400, 110);
  set_downtime(c, work, 60);
  SetActNoNext(c, work, kFall | 49);
}

void CmnAct_DieByFA(Core& c, uint32_t work) {
  begin(c, work);
  // Zeroed on every call, not only the first.
  c.st(work, CharacterWork::yspeed, 0);
  set_status(c, work, STATUS_SCREEN_EDGE, STATUS_SKIP_ANIME | STATUS_NO_ATTACK);
}

void CmnAct_DmpByFA(Core& c, uint32_t work) {
  begin(c, work);
  c.st(work, CharacterWork::yspeed, 0);
  set_status(c, work, STATUS_SCREEN_EDGE, STATUS_LOCKED | STATUS_NO_ATTACK);
  const uint32_t table = core_addr(c, brc_sym_DmpByFAEndActs);
  // The end act comes from DmpByFAEndActs at the defender's idno and is handed to EndtoAction.
  EndtoAction(c, work, c.ld(table, DmpByFAEndActs::act.at(c.ld(work, CharacterWork::idno))));
}

// JY's instant kill: the defender at (0, 0), facing left, JY's finish effect made there once.
void CmnAct_DieByJY(Core& c, uint32_t work) {
  // Position is forced to (0, 0) on every call, before the first-call check, so the effect below
  // is made there.
  c.st(work, CharacterWork::posx, 0);
  c.st(work, CharacterWork::posy, 0);
  const work_addr enemy = c.ld(c.ld(work, CharacterWork::player), PlayerData::enemy);
  c.st(work, CharacterWork::cancelflags, HELD_CANCEL);
  c.st(work, CharacterWork::direction, uint8_t(0));
  or_status(c, work, STATUS_LOCKED | STATUS_DAMAGED);
  // Only the first call marks the attacker and makes the effect, so each happens once per act.
  if (!SetChangeFrameAnimeSameActno(c, work)) return;
  // The attacker here is read from PlayerData::enemy rather than through enemy_player;
  // ATTACK_JY_FINISH is OR'ed into its attackflags.
  c.st(enemy, CharacterWork::attackflags, c.ld(enemy, CharacterWork::attackflags) | ATTACK_JY_FINISH);
  guest_frame f(c, EffectCreateParam::bytes, true);
  const uint32_t param = at_position(f, c, c.ld(work, CharacterWork::posx), c.ld(work, CharacterWork::posy));
  EffectCreate(c, enemy, IDNO_JY_FINISH, param);
}

void CmnAct_CutByJY(Core& c, uint32_t work) {
  c.st(work, CharacterWork::cancelflags, HELD_CANCEL);
  const player_data_addr player = c.ld(work, CharacterWork::player);
  // STATE_CUT is OR'ed in on every call.
  c.st(player, PlayerData::stateflags, int16_t(c.ld(player, PlayerData::stateflags) | STATE_CUT));
  if (!SetChangeFrameAnimeSameActno(c, work)) return;
  // An 8-byte frame whose first word is CUT_OPTIONS is passed as the damage options; the damage is
  // 1 and dealt only on the first call.
  guest_frame f(c, 8, true);
  c.st_u32(f.addr(), CUT_OPTIONS);
  PlayerDamage(c, work, 1, f.addr());
}

namespace {
// The characters TS's finishes turn round on their first call.
bool turned_by_ts(uint16_t id) { return id == 5 || id == 8 || id == 12 || id == 13 || id == 16; }

// Shared by TS's two finishes: on the first call only, the listed characters flip direction (0 to
// 1, 1 to 0); speeds are zeroed every call.
void ts_finish(Core& c, uint32_t work) {
  c.st(work, CharacterWork::cancelflags, HELD_CANCEL);
  or_status(c, work, STATUS_DAMAGED);
  if (SetChangeFrameAnimeSameActno(c, work) && turned_by_ts(c.ld(work, CharacterWork::idno)))
    c.st(work, CharacterWork::direction, uint8_t(1 - c.ld(work, CharacterWork::direction)));
  c.st(work, CharacterWork::xspeed, 0);
  c.st(work, CharacterWork::yspeed, 0);
}
}  // namespace

void CmnAct_DieByTS(Core& c, uint32_t work) {
  ts_finish(c, work);
  // Clears STATUS_SCREEN_EDGE and sets STATUS_SKIP_ANIME and STATUS_NO_ATTACK.
  set_status(c, work, STATUS_SCREEN_EDGE, STATUS_SKIP_ANIME | STATUS_NO_ATTACK);
}

void CmnAct_Die2ByTS(Core& c, uint32_t work) {
  ts_finish(c, work);
  set_status(c, work, STATUS_SCREEN_EDGE | STATUS_NO_ATTACK, STATUS_NO_ATTACK);
  // STATUS_DECIDED is added once IsActEnd reports the end, and again on any later call.
  if (IsActEnd(c, work)) or_status(c, work, STATUS_DECIDED);
}

namespace {
// clang-format off
const core_fn_def kFunctions[] = {
    CORE_FN_AS(ActFn, CmnAct_ThrowDamageByKR, 0), CORE_FN_AS(ActFn, CmnAct_ThrowDamageByJS, 0),
    CORE_FN_AS(ActFn, CmnAct_ThrowDamageBySL, 0), CORE_FN_AS(ActFn, CmnAct_ThrowDamageBySLEX, 0),
    CORE_FN_AS(ActFn, CmnAct_ThrowDamageByKY, 0), CORE_FN_AS(ActFn, CmnAct_ThrowDamageByKYEX, 0),
    CORE_FN_AS(ActFn, CmnAct_ThrowDamageByPO, 0), CORE_FN_AS(ActFn, CmnAct_ThrowDamageByJM, 0),
    CORE_FN_AS(ActFn, CmnAct_ThrowDamageByML, 0), CORE_FN_AS(ActFn, CmnAct_ThrowDamageByMY, 0),
    CORE_FN_AS(ActFn, CmnAct_ThrowDamageByMYEX, 0), CORE_FN_AS(ActFn, CmnAct_ThrowDamageByMYITJump, 0),
    CORE_FN_AS(ActFn, CmnAct_ThrowDamageByZT, 0), CORE_FN_AS(ActFn, CmnAct_ThrowDamageByZTEX, 0),
    CORE_FN_AS(ActFn, CmnAct_ThrowDamageByCH, 0), CORE_FN_AS(ActFn, CmnAct_ThrowDamageByCHEX, 0),
    CORE_FN_AS(ActFn, CmnAct_ThrowDamageByJY, 0), CORE_FN_AS(ActFn, CmnAct_ThrowDamageByFA, 0),
    CORE_FN_AS(ActFn, CmnAct_ThrowDamageByFA_NAME, 0), CORE_FN_AS(ActFn, CmnAct_DmgByANHW3, 0),
    CORE_FN_AS(ActFn, CmnAct_ThrowDamageByDZ, 0), CORE_FN_AS(ActFn, CmnAct_ThrowDamageByPOEXLand, 0),
    CORE_FN_AS(ActFn, CmnAct_ThrowDamageByPOEX2Land, 0), CORE_FN_AS(ActFn, CmnAct_ThrowDamageByBK, 0),
    CORE_FN_AS(ActFn, CmnAct_ThrowDamageByAX, 0), CORE_FN_AS(ActFn, CmnAct_ThrowDamageByTS, 0),
    CORE_FN_AS(ActFn, CmnAct_ThrowDamageByAN, 0), CORE_FN_AS(ActFn, CmnAct_JSVADamege, 0),
    CORE_FN_AS(ActFn, CmnAct_AXTenhousekiDamege, 0), CORE_FN_AS(ActFn, CmnAct_ItigekiDamegeByBK, 0),
    CORE_FN_AS(ActFn, CmnAct_ThrowDamageByPOEX, 0), CORE_FN_AS(ActFn, CmnAct_ThrowDamageByPOEXJump, 0),
    CORE_FN_AS(ActFn, CmnAct_ThrowDamageByPOEX2Jump, 0), CORE_FN_AS(ActFn, CmnAct_ThrowDamageByPOEX2CeilingLand, 0),
    CORE_FN_AS(ActFn, CmnAct_ThrowDamageByPOEX2Drop, 0), CORE_FN_AS(ActFn, CmnAct_ThrowDamageByMYIT, 0),
    CORE_FN_AS(ActFn, CmnAct_Casket, 0), CORE_FN_AS(ActFn, CmnAct_ThrowDamageByVE, 0),
    CORE_FN_AS(ActFn, CmnAct_ITIGEKIDamageByVE, 0), CORE_FN_AS(ActFn, CmnAct_SHWDamageByFA1, 0),
    CORE_FN_AS(ActFn, CmnAct_SHWDamageByFA2, 0), CORE_FN_AS(ActFn, CmnAct_DieByFA, 0),
    CORE_FN_AS(ActFn, CmnAct_DmpByFA, 0), CORE_FN_AS(ActFn, CmnAct_DieByJY, 0),
    CORE_FN_AS(ActFn, CmnAct_CutByJY, 0), CORE_FN_AS(ActFn, CmnAct_DieByTS, 0),
    CORE_FN_AS(ActFn, CmnAct_Die2ByTS, 0),
};
// clang-format on
}  // namespace
// Exports kFunctions, with one CORE_FN_AS entry as ActFn for each public act above; a new act has
// to be added there to appear in this table.
const std::span<const core_fn_def> brc_fns_throw_damage_acts = kFunctions;
