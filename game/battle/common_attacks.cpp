// The common attack acts (see common_attacks.h).
#include "game/battle/common_attacks.h"

#include "game/battle/action_checks.h"
#include "game/battle/acts.h"
#include "game/battle/anime.h"
#include "game/battle/key_data.h"
#include "game/battle/rows/common_attacks.h"
#include "game/battle/special_checks.h"
#include "game/draw/play_param.h"
#include "game/draw/rows/play_param.h"

namespace {

// The air normals request the vertical fall with these flags; a landing ends them in the landing act.
constexpr int32_t kToDrop = 0x30000 | ACT_DROP;
constexpr int32_t kLandToJumpLand = ACT_ENTRY | ACT_JUMP_LAND;
constexpr int32_t kGravityStep = 10;  // the air normals' one-off gravity growth

// The rows of the normal-attack animation table, in table order.
enum attack_row : uint32_t {
  kStandPunch,
  kRightPunch,
  kStandKick,
  kRightKickRow,  // not read: the right kick always plays its own animation
  kStandSlash,
  kStandSlashNear,
  kStandHighSlash,
  kSuperHSlash,
  kSitPunch,
  kSitKick,
  kSitRightKick,
  kSitSlash,
  kSitHighSlash,
  kJumpPunch,
  kJumpKick,
  kJumpSlash,
  kJumpHighSlash,
};

// The attack's animation: the row's second number while SL's Dragon Install runs, else its first.
int32_t row_animation(Core& c, uint32_t work, uint32_t row) {
  const int32_t install = IsDragonInstall(c, work);
  const uint32_t at = NormalAttackAnimes::row.at(row).in(core_addr(c, brc_sym_NormalAttackAnimes));
  return install == 1 ? c.ld(at, NormalAttackAnime::install) : c.ld(at, NormalAttackAnime::normal);
}

// Attacks started on the ground settle their facing once: a crossed-over opponent is faced only by
// the next act.
void face_on_start(Core& c, uint32_t work) {
  DirectionDirectChange(c, work);
  SetLR(c, work);
}

void mark_attack(Core& c, uint32_t work, uint32_t bits) {
  c.st(work, CharacterWork::cancelflags, CANCEL_COMMON_ACT);
  c.st(work, CharacterWork::attackflags, c.ld(work, CharacterWork::attackflags) | bits);
}

// The standing and crouching twins: each settles the stance its own way (both clear the crouching
// bit, so a crouching attack runs with it clear and the crouch act sets it again afterwards).
void ground_attack(Core& c, uint32_t work, int32_t animation, void (*settle)(Core&, uint32_t), int32_t end) {
  mark_attack(c, work, ATTACK_NORMAL);
  SetNormalBegin(c, work);
  settle(c, work);
  if (SetChangeFrameAnime(c, work, animation) == 1) face_on_start(c, work);
  EndtoAction(c, work, end);
}

}  // namespace

void CmnAct_StdAtk_ToStand(Core& c, uint32_t work, int32_t animation) {
  ground_attack(c, work, animation, SetStand, ACT_STAND);
}
void CmnAct_StdAtk_ToSit(Core& c, uint32_t work, int32_t animation) { ground_attack(c, work, animation, SetSit, ACT_SIT); }

// After a homing jump (chase running) the attack keeps the homing gravity.
void CmnAct_StdAtk_Jump(Core& c, uint32_t work, int32_t animation) {
  mark_attack(c, work, ATTACK_NORMAL);
  SetNormalBegin(c, work);
  if (SetChangeFrameAnime(c, work, animation) == 1 && c.ld(c.ld(work, CharacterWork::player), PlayerData::chase) == 0) {
    const uint32_t side = c.ld(work, CharacterWork::side);
    const int32_t limit = c.ld(core_addr(c, brc_sym_PlayParam), play_param(PLAY_PARAM_JUMP_GRAVITY, side));
    const int32_t grown = c.ld(work, CharacterWork::gravity) + kGravityStep;
    c.st(work, CharacterWork::gravity, grown < limit ? grown : limit);
  }
  EndtoAction(c, work, kToDrop);
  SetLandBreakActno(c, work, kLandToJumpLand);
}

void CmnAct_DustAtk(Core& c, uint32_t work, int32_t animation) {
  mark_attack(c, work, ATTACK_DUST);
  SetDustBegin(c, work);
  c.st(work, CharacterWork::status, c.ld(work, CharacterWork::status) & ~STATUS_CROUCH);
  if (c.ld(work, CharacterWork::animestate) & ANIME_NEW_ACT) face_on_start(c, work);
  SetChangeFrameAnime(c, work, animation);
  EndtoAction(c, work, c.ld(work, CharacterWork::idno) == IDNO_KR ? ACT_KR_DUST_END : ACT_STAND);
}

void CmnAct_StandPunch(Core& c, uint32_t work) { CmnAct_StdAtk_ToStand(c, work, row_animation(c, work, kStandPunch)); }
void CmnAct_RightPunch(Core& c, uint32_t work) { CmnAct_StdAtk_ToStand(c, work, row_animation(c, work, kRightPunch)); }
void CmnAct_StandKick(Core& c, uint32_t work) { CmnAct_StdAtk_ToStand(c, work, row_animation(c, work, kStandKick)); }
void CmnAct_RightKick(Core& c, uint32_t work) { CmnAct_StdAtk_ToStand(c, work, ACT_RIGHT_KICK); }
void CmnAct_StandSlash(Core& c, uint32_t work) { CmnAct_StdAtk_ToStand(c, work, row_animation(c, work, kStandSlash)); }
void CmnAct_StandSlashNear(Core& c, uint32_t work) {
  CmnAct_StdAtk_ToStand(c, work, row_animation(c, work, kStandSlashNear));
}
void CmnAct_StandHighSlash(Core& c, uint32_t work) {
  CmnAct_StdAtk_ToStand(c, work, row_animation(c, work, kStandHighSlash));
}
void CmnAct_SuperHSlash(Core& c, uint32_t work) { CmnAct_StdAtk_ToStand(c, work, row_animation(c, work, kSuperHSlash)); }
void CmnAct_SitPunch(Core& c, uint32_t work) { CmnAct_StdAtk_ToSit(c, work, row_animation(c, work, kSitPunch)); }
void CmnAct_SitKick(Core& c, uint32_t work) { CmnAct_StdAtk_ToSit(c, work, row_animation(c, work, kSitKick)); }
void CmnAct_SitRightKick(Core& c, uint32_t work) { CmnAct_StdAtk_ToSit(c, work, row_animation(c, work, kSitRightKick)); }
void CmnAct_SitSlash(Core& c, uint32_t work) { CmnAct_StdAtk_ToSit(c, work, row_animation(c, work, kSitSlash)); }
void CmnAct_SitHighSlash(Core& c, uint32_t work) { CmnAct_StdAtk_ToSit(c, work, row_animation(c, work, kSitHighSlash)); }
void CmnAct_JumpPunch(Core& c, uint32_t work) { CmnAct_StdAtk_Jump(c, work, row_animation(c, work, kJumpPunch)); }
void CmnAct_JumpKick(Core& c, uint32_t work) { CmnAct_StdAtk_Jump(c, work, row_animation(c, work, kJumpKick)); }
void CmnAct_JumpSlash(Core& c, uint32_t work) { CmnAct_StdAtk_Jump(c, work, row_animation(c, work, kJumpSlash)); }
void CmnAct_JumpHighSlash(Core& c, uint32_t work) {
  CmnAct_StdAtk_Jump(c, work, row_animation(c, work, kJumpHighSlash));
}
void CmnAct_DustAttack(Core& c, uint32_t work) { CmnAct_DustAtk(c, work, ACT_DUST_ATTACK); }

namespace {
const core_fn_def kFunctions[] = {
    CORE_FN_AS(ActFn, CmnAct_StandPunch, 0),     CORE_FN_AS(ActFn, CmnAct_RightPunch, 0),
    CORE_FN_AS(ActFn, CmnAct_StandKick, 0),      CORE_FN_AS(ActFn, CmnAct_RightKick, 0),
    CORE_FN_AS(ActFn, CmnAct_StandSlash, 0),     CORE_FN_AS(ActFn, CmnAct_StandSlashNear, 0),
    CORE_FN_AS(ActFn, CmnAct_StandHighSlash, 0), CORE_FN_AS(ActFn, CmnAct_SuperHSlash, 0),
    CORE_FN_AS(ActFn, CmnAct_SitPunch, 0),       CORE_FN_AS(ActFn, CmnAct_SitKick, 0),
    CORE_FN_AS(ActFn, CmnAct_SitRightKick, 0),   CORE_FN_AS(ActFn, CmnAct_SitSlash, 0),
    CORE_FN_AS(ActFn, CmnAct_SitHighSlash, 0),   CORE_FN_AS(ActFn, CmnAct_JumpPunch, 0),
    CORE_FN_AS(ActFn, CmnAct_JumpKick, 0),       CORE_FN_AS(ActFn, CmnAct_JumpSlash, 0),
    CORE_FN_AS(ActFn, CmnAct_JumpHighSlash, 0),  CORE_FN_AS(ActFn, CmnAct_DustAttack, 0),
};
}  // namespace
const std::span<const core_fn_def> brc_fns_common_attacks = kFunctions;
