// JM's move acts: the kick family (three kinds, each with its lead-in, ground, air and follow-up kick
// and their landings; a kick of a kind with a stored power level plays its powered form and uses up a
// level), the dive kick, the parry with the interrupt that catches a strike, the stance and its
// follow-ups, the four charges that store power levels (with their icons), and the High Slash attack.
#include "game/battle/acts.h"
#include "game/battle/anime.h"
#include "game/battle/effects.h"
#include "game/battle/relations.h"
#include "game/battle/tension.h"
#include "game/chars/act_common.h"
#include "game/chars/char_contract.h"
#include "game/chars/jm.h"
#include "game/effects/common_effects.h"
#include "game/runtime/frame.h"

namespace {

constexpr uint32_t kTouched = 0x1000;  // attackflags: the act's attack met the opponent, hit or guarded
constexpr uint32_t kHit = 0x80000;     // attackflags: the act's attack hit
// The guard kind passed to act_interrupt_window while the parry's window is open.
constexpr uint16_t kParryGuard = 0x1201;
// The cancel flags the parry's success act keeps on every field, in place of CANCEL_BUSY.
constexpr uint32_t kParryMask = 0xC11F;
constexpr int32_t kParryTension = 400;
constexpr uint8_t kParryHighlight = 5;
// The number of fields the instant-kill check is held off after a parry succeeds.
constexpr uint8_t kParryLockFields = 30;
constexpr int32_t kParryMarkKind = 47, kParryMarkAct = 11;
// ACT_ENTRY with the success act; JMBlocking switches to it with SetActNo, not as a next act.
constexpr int32_t kParrySuccess = ACT_ENTRY | JM_ACT_PARRY_SUCCESS;
// The dive's hit act 0xB4, flagged to keep the current horizontal speed through the change.
constexpr int32_t kDiveHit = ACT_KEEP_XSPEED | 0xB4;
constexpr uint8_t kStanceInvincible = 6;
constexpr int16_t kStanceMoveState = 0x2;  // PlayerData::stateflags bit the EX stance move sets
constexpr uint32_t kStanceMoveStatus = STATUS_NO_HIT;
constexpr int32_t kStanceBehind = -8000;  // the stance move turns once the opponent is this far behind
// Power levels run from 0 to this value; a charge past it is clamped back to it.
constexpr uint8_t kLevelTop = 3;

void or_status(Core& c, uint32_t work, uint32_t bits) {
  c.st(work, CharacterWork::status, c.ld(work, CharacterWork::status) | bits);
}
// Overwrites all the cancel flags, not just one bit, so every act that calls it starts its field
// with only CANCEL_BUSY.
void busy(Core& c, uint32_t work) { c.st(work, CharacterWork::cancelflags, CANCEL_BUSY); }

// An act that asks to stand once its animation has reached its end mark (the ends-soon bit).
void until_ends(Core& c, uint32_t work, int32_t anime) {
  busy(c, work);
  SetChangeFrameAnime(c, work, anime);
  // Checked on every field after the animation is advanced, so the stand is queued on the field
  // the ends-soon bit first appears.
  if (c.ld(work, CharacterWork::animestate) & ANIME_ENDS) SetActNoNext(c, work, ACT_STAND);
}

// A kick: its kind's power level picks the powered or the plain animation and is used up on the first
// field; its landing by the animation it plays; its follow-ups once it touched; sparkles for DK and TK.
struct kick_form {
  // The kind's stored power level, read and lowered through JM's player data.
  PlayerData::view<uint8_t> level;
  // The animation numbers double as act numbers: kDK's plain 105 is act 0x69.
  int16_t powered, plain;
  bool lead;  // a lead or air kick: two follow-ups from its first field
  // The landing acts: kDK's 106 and 110 are 0x6A DKLand and 0x6E MAXDKLand.
  int32_t land_powered, land_plain;
  bool sparkles;
  bool jump_control;  // the TK kicks: airborne control before the animation
};

// The kinds' plain kicks are the D, F and T entries, the lead forms are the S entries, and the V
// entries are the follow-up forms. The follow-up forms have lead set to false, so they never
// refill the follow-up count. FK and TK land the same way whether powered or not.
constexpr kick_form kDK{JM_LEVEL_DK, 104, 105, true, 110, 106, true, false};
constexpr kick_form kSDK{JM_LEVEL_DK, 203, 204, true, 110, 106, true, false};
constexpr kick_form kVDK{JM_LEVEL_DK, 107, 108, false, 111, 109, true, false};
constexpr kick_form kFK{JM_LEVEL_FK, 183, 184, true, 185, 185, false, false};
constexpr kick_form kSFK{JM_LEVEL_FK, 205, 206, true, 185, 185, false, false};
constexpr kick_form kVFK{JM_LEVEL_FK, 186, 187, false, 188, 188, false, false};
constexpr kick_form kTK{JM_LEVEL_TK, 190, 191, true, 192, 192, true, true};
constexpr kick_form kSTK{JM_LEVEL_TK, 207, 208, true, 192, 192, true, true};
constexpr kick_form kVTK{JM_LEVEL_TK, 193, 194, false, 195, 195, true, true};

void kick(Core& c, uint32_t work, const kick_form& k) {
  busy(c, work);
  if (k.jump_control) SetJumpControl(c, work);
  const player_data_addr pd = player_data(c, work);
  // The level is read before it is lowered, so the first field picks the powered animation when
  // one level is stored.
  const uint8_t level = c.ld(pd, k.level);
  // SetChangeFrameAnime is true only on the field the animation begins, so the count refill and
  // the level use happen once per kick.
  if (SetChangeFrameAnime(c, work, level != 0 ? k.powered : k.plain)) {
    if (k.lead) c.st(pd, JM_FOLLOW_UPS, uint8_t(2));
    if (level != 0) c.st(pd, k.level, uint8_t(level - 1));
  }
  // The landing is chosen by the animation actually playing, not by the level. After the first
  // field the level may already be 0, so checking it again would give the plain landing to a
  // powered kick.
  SetLandBreakActno(c, work, c.ld(work, CharacterWork::animeno) == k.plain ? k.land_plain : k.land_powered);
  const bool touched = (c.ld(work, CharacterWork::attackflags) & kTouched) != 0;
  // The follow-up check is installed on every field the attack has touched and cleared on every
  // field it has not, so follow-ups open only after contact.
  c.st(pd, PlayerData::ex_check, touched ? core_fn_addr(c, JMHW2ExCommandCheck) : 0u);
  if (k.sparkles) jm_sparkle_on_even_fields(c, work);
}

// A charge: the kind's level up by one once the animation is over (the mark keeps it to once), with the
// icon of the new level; a fourth charge leaves the level at its top, without an icon.
struct charge_form {
  int16_t anime;
  PlayerData::view<uint8_t> level;
  // For example, the DK charge's base 15 gives icons 16, 17 and 18 for levels 1 to 3.
  int32_t icon_base;  // the icon of level n is act icon_base + n
};

void charge(Core& c, uint32_t work, const charge_form& k, bool clears_byte) {
  busy(c, work);
  // Only the DK charge clears chr_byte, and only on the first field of its animation.
  if (SetChangeFrameAnime(c, work, k.anime) && clears_byte) c.st(player_data(c, work), PlayerData::chr_byte, uint8_t(0));
  // Nothing is stored until EndtoStand reports the end. The mark set next makes any later end
  // field return here, so one charge adds exactly one level.
  if (EndtoStand(c, work) == 0 || c.ld(work, CharacterWork::actflags) != 0) return;
  c.st(work, CharacterWork::actflags, uint8_t(1));
  const player_data_addr pd = player_data(c, work);
  // From level 3 this gives 4, which is above the top, so the level is written back as 3 and no
  // icon is made.
  const uint8_t level = uint8_t(c.ld(pd, k.level) + 1);
  c.st(pd, k.level, level);
  if (level > kLevelTop) {
    c.st(pd, k.level, kLevelTop);
    return;
  }
  // The effect parameters go in a guest frame block, which EffectCreate reads.
  guest_frame block(c, EffectCreateParam::bytes, true);
  c.st(block.addr(), EffectCreateParam::flags, int32_t(EFFECT_ACT));
  c.st(block.addr(), EffectCreateParam::act, uint16_t(k.icon_base + level));
  EffectCreate(c, work, JM_KIND_ICON, block.addr());
}

}  // namespace

void jm_ground(Core& c, uint32_t work, int32_t anime, int32_t next) {
  act_prelude(c, work, false);
  // The ground phase plays `anime` and moves on to `next`; the lead-ins pass their plain kick,
  // such as 105, which is act 0x69.
  act_phase_ground(c, work, anime, next);
}
void jm_drop(Core& c, uint32_t work, int32_t anime, int32_t land) {
  act_prelude(c, work, false);
  // The drop phase plays `anime` until landing and then goes to `land`, as the dive does with 181,
  // act 0xB5.
  act_phase_drop(c, work, anime, land);
}

void jm_sparkle(Core& c, uint32_t work) {
  guest_frame block(c, EffectCreateParam::bytes, true);
  // Each sparkle appears at a random point of the fighter, set by EFFECT_RANDOM_POINT.
  c.st(block.addr(), EffectCreateParam::flags, int32_t(EFFECT_RANDOM_POINT));
  EffectCreate_ActNo(c, work, JM_KIND_SPARKLE, block.addr(), JM_SPARKLE_ACT);
}

void jm_sparkle_on_even_fields(Core& c, uint32_t work) {
  // Sparkles appear only on even acttime fields and never during hitstop: for example, acttime 4
  // with no hitstop sparkles, while 5 does not.
  if ((c.ld(work, CharacterWork::acttime) & 1) != 0 || c.ld(work, CharacterWork::hitstop) != 0) return;
  jm_sparkle(c, work);
}

// Each lead-in plays its wind-up and then its kind's plain kick: 105, 184 and 191 are the acts
// 0x69, 0xB8 and 0xBF.
void JMAct_HW2_DKFirst(Core& c, uint32_t work) { jm_ground(c, work, 103, 105); }
void JMAct_HW2_FKFirst(Core& c, uint32_t work) { jm_ground(c, work, 182, 184); }
void JMAct_HW2_TKFirst(Core& c, uint32_t work) { jm_ground(c, work, 189, 191); }
void JMAct_HW2_DK(Core& c, uint32_t work) { kick(c, work, kDK); }
void JMAct_HW2_SDK(Core& c, uint32_t work) { kick(c, work, kSDK); }
void JMAct_HW2_VDK(Core& c, uint32_t work) { kick(c, work, kVDK); }
void JMAct_HW2_FK(Core& c, uint32_t work) { kick(c, work, kFK); }
void JMAct_HW2_SFK(Core& c, uint32_t work) { kick(c, work, kSFK); }
void JMAct_HW2_VFK(Core& c, uint32_t work) { kick(c, work, kVFK); }
void JMAct_HW2_TK(Core& c, uint32_t work) { kick(c, work, kTK); }
void JMAct_HW2_STK(Core& c, uint32_t work) { kick(c, work, kSTK); }
void JMAct_HW2_VTK(Core& c, uint32_t work) { kick(c, work, kVTK); }
void JMAct_HW2_DKLand(Core& c, uint32_t work) { jm_ground(c, work, 106); }
void JMAct_HW2_FKLand(Core& c, uint32_t work) { jm_ground(c, work, 185); }
void JMAct_HW2_TKLand(Core& c, uint32_t work) { jm_ground(c, work, 192); }
void JMAct_HW2_MAXDKLand(Core& c, uint32_t work) { jm_ground(c, work, 110); }
void JMAct_HW2_VDKLand(Core& c, uint32_t work) { jm_ground(c, work, 109); }
void JMAct_HW2_MAXVDKLand(Core& c, uint32_t work) { jm_ground(c, work, 111); }
void JMAct_HW2_VFKLand(Core& c, uint32_t work) { jm_ground(c, work, 188); }
void JMAct_HW2_VTKLand(Core& c, uint32_t work) { jm_ground(c, work, 195); }

void JMAct_HW7_Kick(Core& c, uint32_t work) {
  jm_drop(c, work, 179, 181);
  // A hit switches the dive to its hit act 0xB4 on the next field, keeping its horizontal speed.
  if (c.ld(work, CharacterWork::attackflags) & kHit) SetActNoNext(c, work, kDiveHit);
}
void JMAct_HW7_KickHit(Core& c, uint32_t work) { jm_drop(c, work, 180, 181); }
void JMAct_HW7_KickLand(Core& c, uint32_t work) { jm_ground(c, work, 181); }

void JMAct_HW3_HARAI(Core& c, uint32_t work) {
  busy(c, work);
  // The interrupt window stays open only while the act's mark is 0; with the mark set, the window
  // is kept shut and no handler is given.
  const bool open = c.ld(work, CharacterWork::actflags) == 0;
  act_interrupt_window(c, work, open, open ? core_fn_addr(c, JMBlocking) : 0u, kParryGuard);
  SetChangeFrameAnime(c, work, 92);
  EndtoStand(c, work);
}

int32_t JMBlocking(Core& c, uint32_t work, uint32_t, uint32_t, int32_t slot) {
  // JMBlocking runs from the parry's open window: it puts the parry mark at the struck slot and
  // moves straight to the success act.
  HitMarkPut(c, work, kParryMarkKind, kParryMarkAct, slot);
  SetActNo(c, work, kParrySuccess);
  c.st(work, CharacterWork::drawflags, c.ld(work, CharacterWork::drawflags) | DRAW_FADE_COLOUR);
  const player_data_addr pd = player_data(c, work);
  c.st(pd, PlayerData::highlight, kParryHighlight);
  // Starts the lock that keeps the instant kill refused until it runs out.
  c.st(pd, JM_PARRY_LOCK, kParryLockFields);
  // Returning 1 tells the interrupt that the parry caught the strike.
  return 1;
}

void JMAct_HW3_HARAISuccess(Core& c, uint32_t work) {
  c.st(work, CharacterWork::cancelflags, kParryMask);
  // The 400 tension is added once, on the field the success animation begins.
  if (SetChangeFrameAnime(c, work, JM_ACT_PARRY_SUCCESS)) Tension_Add(c, work, kParryTension);
  EndtoStand(c, work);
}

void JMAct_HW4_WA(Core& c, uint32_t work) {
  busy(c, work);
  SetChangeFrameAnime(c, work, 97);
  const bool window = c.ld(work, CharacterWork::actflags) != 0;
  // The stance's follow-up check is installed only while the animation's mark is set, and cleared
  // on every other field.
  c.st(player_data(c, work), PlayerData::ex_check, window ? core_fn_addr(c, JMHW4CommandCheck) : 0u);
  EndtoStand(c, work);
}

void JMAct_HW4_WAV(Core& c, uint32_t work) {
  busy(c, work);
  // Only the EX kind, and only on the stance move's first field, gets the invincibility, the state
  // bit and the no-hit status.
  if (SetChangeFrameAnime(c, work, 122) && is_ex_kind(c, work)) {
    const player_data_addr pd = player_data(c, work);
    c.st(pd, PlayerData::invincible, kStanceInvincible);
    c.st(pd, PlayerData::stateflags, int16_t(c.ld(pd, PlayerData::stateflags) | kStanceMoveState));
    or_status(c, work, kStanceMoveStatus);
  }
  // How far the opponent stands in front of JM (below 0: behind it).
  const int32_t x = c.ld(work, CharacterWork::posx);
  const int32_t other = c.ld(enemy_player(c, work), CharacterWork::posx);
  // Direction 1 measures forward as other minus x. For example, with x 0, the opponent at -9,000
  // and direction 1, `ahead` is -9,000, below -8,000, so any nonzero mark turns JM.
  const int32_t ahead = c.ld(work, CharacterWork::direction) == 1 ? other - x : x - other;
  const uint8_t mark = c.ld(work, CharacterWork::actflags);
  // With mark bit 0x2 set, any position behind JM turns it. With only other mark bits set, the
  // opponent has to be more than 8,000 behind.
  if (((mark & 0x2) != 0 && ahead < 0) || (mark != 0 && ahead < kStanceBehind)) {
    SetActNoNext(c, work, JM_ACT_STANCE_TURN);
    // The return skips EndtoStand, so the turn act is not replaced by a stand on this field.
    return;
  }
  EndtoStand(c, work);
}

void JMAct_HW4_WAVH(Core& c, uint32_t work) {
  busy(c, work);
  // The turn gives the EX kind only the state bit, not the invincibility or the no-hit status of
  // the stance move.
  if (SetChangeFrameAnime(c, work, JM_ACT_STANCE_TURN) && is_ex_kind(c, work)) {
    const player_data_addr pd = player_data(c, work);
    c.st(pd, PlayerData::stateflags, int16_t(c.ld(pd, PlayerData::stateflags) | kStanceMoveState));
  }
  EndtoStand(c, work);
}

void JMAct_HW4_P(Core& c, uint32_t work) { jm_ground(c, work, 198); }
void JMAct_HW4_K(Core& c, uint32_t work) {
  busy(c, work);
  // Installed on every field of the stance kick, so its single Kick follow-up can be taken at any
  // point of the animation.
  c.st(player_data(c, work), PlayerData::ex_check, core_fn_addr(c, JMHW4KCommandCheck));
  SetChangeFrameAnime(c, work, 199);
  EndtoStand(c, work);
}
void JMAct_HW4_S(Core& c, uint32_t work) { jm_ground(c, work, 200); }
void JMAct_HW4_HS(Core& c, uint32_t work) { jm_ground(c, work, 201); }
void JMAct_HW4_WAPowerUP(Core& c, uint32_t work) { jm_ground(c, work, 98); }

void JMAct_HW5_SAKE(Core& c, uint32_t work) { until_ends(c, work, 85); }

// The DK charge alone clears chr_byte; the icon bases give levels 1 to 3 the icons 16 to 18 for
// DK, 19 to 21 for FK, 22 to 24 for TK and 13 to 15 for High Slash.
void JMAct_HW6_TAMEDK(Core& c, uint32_t work) { charge(c, work, {86, JM_LEVEL_DK, 15}, true); }
void JMAct_HW6_TAMEFK(Core& c, uint32_t work) { charge(c, work, {113, JM_LEVEL_FK, 18}, false); }
void JMAct_HW6_TAMETK(Core& c, uint32_t work) { charge(c, work, {114, JM_LEVEL_TK, 21}, false); }
void JMAct_HW6_TAMEHS(Core& c, uint32_t work) { charge(c, work, {87, JM_LEVEL_HS, 12}, false); }
void JMAct_HW6_MAXTUKI(Core& c, uint32_t work) { until_ends(c, work, 116); }

void JMAct_SuperHSlash_1(Core& c, uint32_t work) {
  busy(c, work);
  // SetNormalBegin comes before the animation; EndtoAction then goes on to 90, act 0x5A, the
  // second part, which drops until it lands in 91, act 0x5B.
  SetNormalBegin(c, work);
  SetChangeFrameAnime(c, work, 65);
  EndtoAction(c, work, 90);
}
void JMAct_SuperHSlash_2(Core& c, uint32_t work) { jm_drop(c, work, 90, 91); }
void JMAct_SuperHSlash_3(Core& c, uint32_t work) { jm_ground(c, work, 91); }

namespace {
// Every act here is registered as an ActFn, with JMBlocking as the one InterruptFn, so its address
// can be passed to the parry's interrupt window.
const core_fn_def kFunctions[] = {
    CORE_FN_AS(ActFn, JMAct_HW2_DKFirst, 0),    CORE_FN_AS(ActFn, JMAct_HW2_FKFirst, 0),
    CORE_FN_AS(ActFn, JMAct_HW2_TKFirst, 0),    CORE_FN_AS(ActFn, JMAct_HW2_DK, 0),
    CORE_FN_AS(ActFn, JMAct_HW2_SDK, 0),        CORE_FN_AS(ActFn, JMAct_HW2_VDK, 0),
    CORE_FN_AS(ActFn, JMAct_HW2_FK, 0),         CORE_FN_AS(ActFn, JMAct_HW2_SFK, 0),
    CORE_FN_AS(ActFn, JMAct_HW2_VFK, 0),        CORE_FN_AS(ActFn, JMAct_HW2_TK, 0),
    CORE_FN_AS(ActFn, JMAct_HW2_STK, 0),        CORE_FN_AS(ActFn, JMAct_HW2_VTK, 0),
    CORE_FN_AS(ActFn, JMAct_HW2_DKLand, 0),     CORE_FN_AS(ActFn, JMAct_HW2_FKLand, 0),
    CORE_FN_AS(ActFn, JMAct_HW2_TKLand, 0),     CORE_FN_AS(ActFn, JMAct_HW2_MAXDKLand, 0),
    CORE_FN_AS(ActFn, JMAct_HW2_VDKLand, 0),    CORE_FN_AS(ActFn, JMAct_HW2_MAXVDKLand, 0),
    CORE_FN_AS(ActFn, JMAct_HW2_VFKLand, 0),    CORE_FN_AS(ActFn, JMAct_HW2_VTKLand, 0),
    CORE_FN_AS(ActFn, JMAct_HW7_Kick, 0),       CORE_FN_AS(ActFn, JMAct_HW7_KickHit, 0),
    CORE_FN_AS(ActFn, JMAct_HW7_KickLand, 0),   CORE_FN_AS(ActFn, JMAct_HW3_HARAI, 0),
    CORE_FN_AS(InterruptFn, JMBlocking, 0),     CORE_FN_AS(ActFn, JMAct_HW3_HARAISuccess, 0),
    CORE_FN_AS(ActFn, JMAct_HW4_WA, 0),         CORE_FN_AS(ActFn, JMAct_HW4_WAV, 0),
    CORE_FN_AS(ActFn, JMAct_HW4_WAVH, 0),       CORE_FN_AS(ActFn, JMAct_HW4_P, 0),
    CORE_FN_AS(ActFn, JMAct_HW4_K, 0),          CORE_FN_AS(ActFn, JMAct_HW4_S, 0),
    CORE_FN_AS(ActFn, JMAct_HW4_HS, 0),         CORE_FN_AS(ActFn, JMAct_HW4_WAPowerUP, 0),
    CORE_FN_AS(ActFn, JMAct_HW5_SAKE, 0),       CORE_FN_AS(ActFn, JMAct_HW6_TAMEDK, 0),
    CORE_FN_AS(ActFn, JMAct_HW6_TAMEFK, 0),     CORE_FN_AS(ActFn, JMAct_HW6_TAMETK, 0),
    CORE_FN_AS(ActFn, JMAct_HW6_TAMEHS, 0),     CORE_FN_AS(ActFn, JMAct_HW6_MAXTUKI, 0),
    CORE_FN_AS(ActFn, JMAct_SuperHSlash_1, 0),  CORE_FN_AS(ActFn, JMAct_SuperHSlash_2, 0),
    CORE_FN_AS(ActFn, JMAct_SuperHSlash_3, 0),
};
// The entries of JM's ActionTable that its checks and these acts' chains name: for the function index
// and the kits.
constexpr core_act kActs[] = {
    {0x56, JMAct_HW6_TAMEDK},   {0x5A, JMAct_SuperHSlash_2}, {0x5B, JMAct_SuperHSlash_3}, {0x5C, JMAct_HW3_HARAI},
    {0x61, JMAct_HW4_WA},       {0x62, JMAct_HW4_WAPowerUP}, {0x67, JMAct_HW2_DKFirst},   {0x69, JMAct_HW2_DK},
    {0x6A, JMAct_HW2_DKLand},   {0x6C, JMAct_HW2_VDK},       {0x6D, JMAct_HW2_VDKLand},   {0x6E, JMAct_HW2_MAXDKLand},
    {0x6F, JMAct_HW2_MAXVDKLand}, {0x71, JMAct_HW6_TAMEFK},  {0x72, JMAct_HW6_TAMETK},    {0x74, JMAct_HW6_MAXTUKI},
    {0x7A, JMAct_HW4_WAV},      {0x7B, JMAct_HW4_WAVH},      {0x8F, JMAct_HW3_HARAISuccess}, {0xB3, JMAct_HW7_Kick},
    {0xB4, JMAct_HW7_KickHit},  {0xB5, JMAct_HW7_KickLand},  {0xB6, JMAct_HW2_FKFirst},   {0xB8, JMAct_HW2_FK},
    {0xB9, JMAct_HW2_FKLand},   {0xBB, JMAct_HW2_VFK},       {0xBC, JMAct_HW2_VFKLand},   {0xBD, JMAct_HW2_TKFirst},
    {0xBF, JMAct_HW2_TK},       {0xC0, JMAct_HW2_TKLand},    {0xC2, JMAct_HW2_VTK},       {0xC3, JMAct_HW2_VTKLand},
    {0xC6, JMAct_HW4_P},        {0xC7, JMAct_HW4_K},         {0xC8, JMAct_HW4_S},         {0xCC, JMAct_HW2_SDK},
    {0xCE, JMAct_HW2_SFK},      {0xD0, JMAct_HW2_STK},
};
// The kActs entries go into the character's table under the name JMActionTable.
const core_act_table kActTables[] = {{"JMActionTable", kActs}};
}  // namespace
// The function and act tables are exported as spans over the arrays above.
const std::span<const core_fn_def> brc_fns_jm_kicks = kFunctions;
const std::span<const core_act_table> brc_acts_jm_kicks = kActTables;
