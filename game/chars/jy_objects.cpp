// JY's works: the coin (kind 85) and its collision callback, which raises the iai level when the
// coin connects and bounces it back when it is struck; the effects and objects of kind 63: the
// instant kill's projectile with its damage interrupt, the mist that holds the mist move back, the
// level markers and the level bar with its "LEVEL n" drawer, the coin gauge with its drawer, the
// second super's three cascades that spawn at their point boxes as JY's mark bits ask, and the small
// effects of JY's moves; and the collision callback of kinds 61 and 63.
#include <array>
#include <string_view>

#include "game/battle/acts.h"
#include "game/battle/anime.h"
#include "game/battle/effects.h"
#include "game/battle/gcl.h"
#include "game/battle/links.h"
#include "game/battle/objects.h"
#include "game/battle/pool_bases.h"
#include "game/chars/char_contract.h"
#include "game/chars/jy.h"
#include "game/chars/object_checks.h"
#include "game/chars/rows/jy.h"
#include "game/draw/draw_list.h"
#include "game/draw/fonts.h"
#include "game/object_draw/draw_pass.h"
#include "game/records/rows/pools.h"
#include "game/runtime/frame.h"
#include "game/system/libc.h"
#include "game/system/module_text.h"
#include "game/system/rows/libc.h"

namespace {

constexpr std::string_view kTexts[] = {"LEVEL %d"};
constexpr text_pool<std::size(kTexts)> kPool(kTexts);
static_assert(kPool.size <= 16, "the texts outgrow their row in game/chars/jy.rows");

constexpr uint32_t kConnected = 0x80000;
constexpr uint32_t kTouched = 0x1000;
constexpr int32_t kCoinBound = ACT_KEEP_XSPEED | 1;
constexpr int32_t kCoinDead = ACT_KEEP_XSPEED | 2;
constexpr uint8_t kGuardedInvincible = 20;
constexpr int32_t kMarkerAhead = 6500, kMarkerAbove = 18000;
constexpr int16_t kBarFields = 60;
constexpr int32_t kBarY = 42000, kBarX0 = 9000, kBarX1 = 55000;
constexpr int32_t kGaugeY = 44000, kGaugeX0 = 4000, kGaugeX1 = 60000;
constexpr int32_t kCoinStep = 800;
constexpr uint32_t kDrawOnScreen = 0x1;
constexpr int32_t kShakeStart = 400, kShakeStep = 800;
constexpr int32_t kBarTextLeft = 42;
constexpr int32_t kOpaque = 255;
constexpr uint8_t kGaugeHidden = GAME_FLAG_NO_HUD;
constexpr uint32_t kCascadeLink = 0x100;

void or_status(Core& c, uint32_t work, uint32_t bits) {
  c.st(work, CharacterWork::status, c.ld(work, CharacterWork::status) | bits);
}
void remove(Core& c, uint32_t work) { or_status(c, work, STATUS_DELETE); }
bool removed(Core& c, uint32_t work) { return (c.ld(work, CharacterWork::status) & STATUS_DELETE) != 0; }
bool first_field(Core& c, uint32_t work) { return SetChangeFrameAnimeSameActno(c, work) != 0; }
bool has(Core& c, uint32_t work, uint32_t bits) { return (c.ld(work, CharacterWork::attackflags) & bits) != 0; }
work_addr parent_of(Core& c, uint32_t work) { return c.ld(work, CharacterWork::parent); }
// The player work of the work's side.
work_addr side_player(Core& c, uint32_t work) {
  return pool_work(player_works(c), c.ld(work, CharacterWork::side));
}
bool second_side(Core& c, uint32_t work) { return c.ld(work, CharacterWork::side) == 1; }

void coin_act(Core& c, uint32_t work, int32_t land) {
  first_field(c, work);
  OutSideEliminate(c, work);
  SetLandBreakActno(c, work, land);
}

// A cascade's effect at its point box n: the offsets added unmirrored. A cell with fewer point boxes
// reads the two words at address 0, as the game does.
void at_point(Core& c, uint32_t work, int32_t n, int32_t act) {
  const uint32_t point = Get_GCLExNo(c, work, n);
  guest_frame param(c, EffectCreateParam::bytes, true);
  c.st(param.addr(), EffectCreateParam::flags, int32_t(EFFECT_AT | EFFECT_ACT));
  c.st(param.addr(), EffectCreateParam::x, c.ld(work, CharacterWork::posx) + 100 * c.ld(point, GclEntry::x));
  c.st(param.addr(), EffectCreateParam::y, c.ld(work, CharacterWork::posy) + 100 * c.ld(point, GclEntry::y));
  c.st(param.addr(), EffectCreateParam::act, uint16_t(act));
  EffectCreate(c, work, JY_KIND_EFFECT, param.addr());
}
void linked(Core& c, uint32_t work, int32_t act) {
  guest_frame param(c, EffectCreateParam::bytes, true);
  c.st(param.addr(), EffectCreateParam::flags, int32_t(kCascadeLink));
  EffectCreate_ActNo(c, work, JY_KIND_EFFECT, param.addr(), act);
}

struct cascade_spawn {
  uint8_t exact;                 // the mark's value for the linked effect, 0 none
  int32_t exact_act;
  uint8_t bit;                   // the mark bit for the point effects
  std::array<int32_t, 7> acts;   // by point box 1.., 0 ends the list
};
constexpr cascade_spawn kCascades[] = {
    {1, 7, 0x04, {9, 10, 22, 23, 24, 25, 0}},
    {2, 8, 0x08, {26, 27, 28, 29, 30, 31, 32}},
    {0, 0, 0x10, {33, 34, 35, 36, 37, 0, 0}},
};

// The cascades work on their parent P (for the second and third, JY from their first field on: the
// effect that made them hands them over), spawning as P's mark asks and clearing what they used.
void cascade(Core& c, uint32_t work, uint32_t which) {
  const work_addr marked = parent_of(c, work);
  const uint8_t m = marked != 0 ? c.ld(marked, CharacterWork::actflags) : uint8_t(0);
  c.st(work, CharacterWork::direction, uint8_t(0));
  const bool first = first_field(c, work);
  work_addr p = marked;
  if (first && which != 0 && p != 0) {
    p = parent_of(c, p);
    c.st(work, CharacterWork::parent, p);
    c.st(work, CharacterWork::priority, int16_t(c.ld(p, CharacterWork::priority) - 1));
  }
  if (!first && p != 0 && c.ld(p, CharacterWork::actno) != JY_ACT_SUPER_HOLD) remove(c, work);
  const cascade_spawn& k = kCascades[which];
  if (k.exact != 0 && m == k.exact) {
    linked(c, work, k.exact_act);
    c.st(marked, CharacterWork::actflags, uint8_t(0));
  } else if (m & k.bit) {
    for (uint32_t i = 0; i < k.acts.size() && k.acts[i] != 0; ++i) at_point(c, work, int32_t(i + 1), k.acts[i]);
    c.st(marked, CharacterWork::actflags, uint8_t(m & ~k.bit));
  }
  EndtoEliminate(c, work);
}

// A level marker rides above JY's head, ahead of it, while JY waits or walks in the stance.
void level_marker(Core& c, uint32_t work) {
  first_field(c, work);
  const work_addr jy = parent_of(c, work);
  const int32_t x = c.ld(jy, CharacterWork::posx);
  c.st(work, CharacterWork::posx, c.ld(jy, CharacterWork::direction) == 0 ? x + kMarkerAhead : x - kMarkerAhead);
  c.st(work, CharacterWork::posy, c.ld(jy, CharacterWork::posy) - kMarkerAbove);
  const uint16_t act = c.ld(jy, CharacterWork::actno);
  if (act != JY_ACT_STANCE && act != JY_ACT_WALK_FORWARD && act != JY_ACT_WALK_BACK) remove(c, work);
}
}  // namespace

// ---- The coin (kind 85) ------------------------------------------------------------------------

void JYCOAct_Create(Core& c, uint32_t work) { coin_act(c, work, kCoinBound); }
void JYCOAct_Bound(Core& c, uint32_t work) { coin_act(c, work, kCoinDead); }
void JYCOAct_Dead(Core& c, uint32_t work) {
  first_field(c, work);
  OutSideEliminate(c, work);
  EndtoEliminate(c, work);
}

// Only a flying coin: a connection raises the level of JY's side (at most 2) and makes sure the bar
// shows; a hit either way bounces it back.
void JYCO_ColliCheck(Core& c, uint32_t work) {
  if (c.ld(work, CharacterWork::actno) != 0) return;
  if (has(c, work, kConnected)) {
    const work_addr jy = side_player(c, work);
    const player_data_addr pd = player_data(c, jy);
    c.st(pd, JY_IAI_LEVEL, int16_t(clib::g_round(c, c.ld(pd, JY_IAI_LEVEL) + 1, 2, 0)));
    if (SearchEffectWorkActno(c, jy, JY_KIND_EFFECT, JY_ACT_BAR) == 0) EffectCreate_ActNo(c, jy, JY_KIND_EFFECT, 0, JY_ACT_BAR);
  }
  if (c.ld(work, CharacterWork::collimarks) != 0) {
    SetActNo(c, work, kCoinBound);
    c.st(work, CharacterWork::xspeed, -c.ld(work, CharacterWork::xspeed));
  }
}

// ---- Kind 63 -----------------------------------------------------------------------------------

void JYEF_ColliCheck(Core& c, uint32_t work) {
  if (c.ld(work, CharacterWork::actno) == 11 && c.ld(work, CharacterWork::hitflag) != 0) remove(c, work);
}

void JYSMAct_1(Core& c, uint32_t work) {
  SetChangeFrameAnime(c, work, 11);
  EndtoAction(c, work, 12);
}
void JYSMAct_2(Core& c, uint32_t work) {
  SetChangeFrameAnime(c, work, 12);
  EndtoAction(c, work, 13);
}
void JYSMAct_3(Core& c, uint32_t work) {
  SetChangeFrameAnime(c, work, 13);
  EndtoEliminate(c, work);
}

// The instant kill's projectile: a connection makes JY briefly invincible, a touch of any kind ends
// it; ending while JY still throws, it sends JY to the kill's recovery.
void JYSMAct_4(Core& c, uint32_t work) {
  if (SetChangeFrameAnime(c, work, JY_ACT_PROJECTILE)) {
    const uint32_t param = c.ld(work, CharacterWork::hitparam);
    if (param != 0) c.st(param, HitParam::damint, core_fn_addr(c, JYAct_KILL_Intrpt));
  }
  const work_addr jy = parent_of(c, work);
  if (has(c, work, kConnected)) {
    c.st(player_data(c, jy), PlayerData::invincible, kGuardedInvincible);
    remove(c, work);
  } else {
    if (has(c, work, kTouched)) remove(c, work);
    OutSideEliminate(c, work);
  }
  if (removed(c, work) && c.ld(jy, CharacterWork::actno) == JY_ACT_KILL) SetActNo(c, jy, JY_ACT_KILL_RETURN);
}

void JYEFAct_1(Core& c, uint32_t work) {
  SetChangeFrameAnime(c, work, 1);
  SetJumpControl(c, work);
  EndtoEliminate(c, work);
}
void JYEFAct_2(Core& c, uint32_t work) {
  SetChangeFrameAnime(c, work, 2);
  SetParentPosEx(c, work);
  EndtoEliminate(c, work);
}
void JYEFAct_3(Core& c, uint32_t work) {
  first_field(c, work);
  EndtoEliminate(c, work);
}
// Shakes 8 pixels either way about 4 pixels ahead of where it began.
void JYEFAct_S(Core& c, uint32_t work) {
  const int32_t x = c.ld(work, CharacterWork::posx);
  if (SetChangeFrameAnime(c, work, 10)) {
    c.st(work, CharacterWork::posx, x + kShakeStart);
  } else {
    const int16_t was = c.ld(work, CharacterWork::actwork);
    c.st(work, CharacterWork::actwork, int16_t(was == 0 ? 1 : 0));
    c.st(work, CharacterWork::posx, was == 0 ? x - kShakeStep : x + kShakeStep);
  }
  EndtoEliminate(c, work);
}
void JYKLAct(Core& c, uint32_t work) {
  first_field(c, work);
  c.st(work, CharacterWork::posy, 0);
  c.st(work, CharacterWork::direction, uint8_t(0));
  EndtoEliminate(c, work);
}

// The mist lives as many fields as its mark says and holds JY's mist move back while it does.
void JYEFAct_Mist(Core& c, uint32_t work) {
  if (!first_field(c, work) && c.ld(work, CharacterWork::acttime) >= int16_t(c.ld(work, CharacterWork::actflags)))
    remove(c, work);
  OutSideEliminate(c, work);
  SetObjFlag(c, work, 1);
}

void JYEFAct_Iai2(Core& c, uint32_t work) { level_marker(c, work); }
void JYEFAct_Iai3(Core& c, uint32_t work) { level_marker(c, work); }

// The level bar shows for 60 fields after each change of the level of its side's player.
void JYEFAct_Bar(Core& c, uint32_t work) {
  first_field(c, work);
  if (c.ld(work, CharacterWork::acttime) > kBarFields) remove(c, work);
  const int16_t level = c.ld(player_data(c, side_player(c, work)), JY_IAI_LEVEL);
  if (c.ld(work, CharacterWork::actwork) != level) {
    c.st(work, CharacterWork::acttime, int16_t(0));
    c.st(work, CharacterWork::actwork, level);
  }
  c.st(work, CharacterWork::drawfunc, core_fn_addr(c, JYEFBARDraw));
  c.st(work, CharacterWork::drawflags, c.ld(work, CharacterWork::drawflags) | kDrawOnScreen);
  c.st(work, CharacterWork::posy, kBarY);
  c.st(work, CharacterWork::posx, second_side(c, work) ? kBarX1 : kBarX0);
}

void JYEFBARDraw(Core& c, uint32_t work) {
  SetBlendingMode(c, c.ld(work, CharacterWork::blendmode));
  const int16_t level = c.ld(work, CharacterWork::actwork);
  const int32_t shown = level <= 0 ? 1 : level == 1 ? 2 : 3;
  {
    guest_args ap(c, {uint32_t(shown)});
    clib::sprintf(c, brc_sym_print_buf, brc_sym_JYTexts + kPool.off[0], ap.addr());
  }
  const int32_t x = core_div_s32(c.ld(work, CharacterWork::posx), 100) - kBarTextLeft;
  const int32_t y = core_div_s32(c.ld(work, CharacterWork::posy), 100);
  FontDraw(c, brc_sym_print_buf, x, y, kOpaque, ee_fpu_cvt_s_w(c.ld(work, CharacterWork::priority)));
}

// The coin gauge stands under the side's gauge, lowered with the display's vertical offset.
void JYEFAct_LeftCoin(Core& c, uint32_t work) {
  first_field(c, work);
  c.st(work, CharacterWork::drawfunc, core_fn_addr(c, JYEFLeftCoinDraw));
  const int32_t offset = c.ld(brc_sym_userinfo, UserInfo::margin.at(1));
  c.st(work, CharacterWork::posy, offset * 100 + kGaugeY);
  c.st(work, CharacterWork::drawflags, c.ld(work, CharacterWork::drawflags) | kDrawOnScreen);
  c.st(work, CharacterWork::posx, second_side(c, work) ? kGaugeX1 : kGaugeX0);
}

// One coin for each left, 8 pixels apart toward the screen's middle, each one a step further back.
void JYEFLeftCoinDraw(Core& c, uint32_t work) {
  if (c.ld(brc_sym_g_info, GameInfo::flags) & kGaugeHidden) return;
  const int8_t thrown = int8_t(c.ld(player_data(c, side_player(c, work)), PlayerData::chr_byte5));
  const int32_t x = c.ld(work, CharacterWork::posx);
  const int16_t priority = c.ld(work, CharacterWork::priority);
  const int32_t step = second_side(c, work) ? -kCoinStep : kCoinStep;
  for (int32_t n = JY_COINS - thrown; n > 0; --n) {
    GraphicExecute(c, work);
    c.st(work, CharacterWork::priority, int16_t(c.ld(work, CharacterWork::priority) - 1));
    c.st(work, CharacterWork::posx, c.ld(work, CharacterWork::posx) + step);
  }
  c.st(work, CharacterWork::posx, x);
  c.st(work, CharacterWork::priority, priority);
}

void JYEFAct_6(Core& c, uint32_t work) { cascade(c, work, 0); }
void JYEFAct_7(Core& c, uint32_t work) { cascade(c, work, 1); }
void JYEFAct_8(Core& c, uint32_t work) { cascade(c, work, 2); }

namespace {
const core_fn_def kFunctions[] = {
    CORE_FN_AS(ActFn, JYCOAct_Create, 0),   CORE_FN_AS(ActFn, JYCOAct_Bound, 0),
    CORE_FN_AS(ActFn, JYCOAct_Dead, 0),     CORE_FN_AS(ActFn, JYCO_ColliCheck, 0),
    CORE_FN_AS(ActFn, JYEF_ColliCheck, 0),  CORE_FN_AS(ActFn, JYSMAct_1, 0),
    CORE_FN_AS(ActFn, JYSMAct_2, 0),        CORE_FN_AS(ActFn, JYSMAct_3, 0),
    CORE_FN_AS(ActFn, JYSMAct_4, 0),        CORE_FN_AS(ActFn, JYEFAct_1, 0),
    CORE_FN_AS(ActFn, JYEFAct_2, 0),        CORE_FN_AS(ActFn, JYEFAct_3, 0),
    CORE_FN_AS(ActFn, JYEFAct_S, 0),        CORE_FN_AS(ActFn, JYKLAct, 0),
    CORE_FN_AS(ActFn, JYEFAct_Mist, 0),     CORE_FN_AS(ActFn, JYEFAct_Iai2, 0),
    CORE_FN_AS(ActFn, JYEFAct_Iai3, 0),     CORE_FN_AS(ActFn, JYEFAct_Bar, 0),
    CORE_FN_AS(ActFn, JYEFBARDraw, 0),      CORE_FN_AS(ActFn, JYEFAct_LeftCoin, 0),
    CORE_FN_AS(ActFn, JYEFLeftCoinDraw, 0), CORE_FN_AS(ActFn, JYEFAct_6, 0),
    CORE_FN_AS(ActFn, JYEFAct_7, 0),        CORE_FN_AS(ActFn, JYEFAct_8, 0),
};
const core_data kData[] = {kPool.data(brc_sym_JYTexts)};
}  // namespace
const std::span<const core_fn_def> brc_fns_jy_objects = kFunctions;
const std::span<const core_data> brc_data_jy_objects = kData;
