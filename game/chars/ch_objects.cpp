// CH's objects: the CB projectile (kind 40) that tells its thrower when it connects or runs out, the
// instant kill's stars (kind 59) that fly out in five directions and follow one another once one
// hits, and the small effects of CH's moves (dust, shards, leaves, the leaf circle and the like).
#include <array>

#include "game/battle/act_timers.h"
#include "game/battle/acts.h"
#include "game/battle/anime.h"
#include "game/battle/links.h"
#include "game/battle/movement.h"
#include "game/battle/objects.h"
#include "game/battle/random.h"
#include "game/chars/ch.h"
#include "game/chars/char_contract.h"
#include "game/chars/object_checks.h"
#include "game/chars/rows/ch.h"
#include "game/draw/packet.h"
#include "game/draw/sine.h"
#include "game/runtime/ee_float.h"

namespace {

constexpr uint16_t kCBStruck = 1, kCBOut = 2;  // the acts after the flight (act 0)
constexpr int16_t kCBFlyAnime = 0, kCBStruckAnime = 1, kCBOutAnime = 2;
constexpr uint16_t kCBAnyEnd = ANIME_FINISHED | ANIME_ENDS | ANIME_WRAPS;

constexpr int16_t kStarLastId = 4;   // the code handles the five stars 0..4
constexpr int32_t kStars = 5;
constexpr int32_t kStarFollows = 2;  // a hit star wakes the star two places on
constexpr uint16_t kStarStep = 0x3300;
constexpr uint16_t kStarUp = 0x8000;
constexpr ee_f32 kStarSpeed{0x447A0000u};      // 1000.0
constexpr ee_f32 kStarBackSpeed{0xC47A0000u};  // -1000.0
constexpr uint32_t kStarHit = 0x80000;         // attackflags: the star's attack hit

constexpr std::array<uint16_t, 5> kStarAngles = {0xB300, 0xE600, 0x1A00, 0x4D00, 0x8000};
constexpr auto kStarAngleBytes = le_bytes(kStarAngles);

constexpr int16_t kBBFirstAnime = 0, kBBSecondAnime = 1;
constexpr int32_t kShardX = -200, kShardY = -250, kShardGravity = 20;
constexpr int32_t kShardDecay = -10;  // the x speed loses a tenth a field
constexpr int32_t kSanren1 = CH_ACT_SANREN_1;
constexpr uint32_t kLeafOnGround = 0x8;  // drawflags of a leaf lying on the ground line
constexpr int32_t kLandedAct = 2;

work_addr parent_of(Core& c, uint32_t work) { return c.ld(work, CharacterWork::parent); }
void tell_parent(Core& c, uint32_t work) { c.st(parent_of(c, work), CharacterWork::actflags, uint8_t(1)); }
bool parent_in(Core& c, uint32_t work, std::initializer_list<int32_t> acts) {
  const uint16_t act = c.ld(parent_of(c, work), CharacterWork::actno);
  for (int32_t a : acts)
    if (act == a) return true;
  return false;
}

// A star's local id, when it is one the code handles (the u16 test: negative ids are out too).
bool handled_star(Core& c, uint32_t work) { return uint16_t(c.ld(work, CharacterWork::actwork)) <= kStarLastId; }

// A star's flight: along its angle (five directions from straight up), at `speed` x the sine for x
// (forward when positive) and the cosine for y, without gravity.
void star_flight(Core& c, uint32_t work, ee_f32 speed) {
  const uint16_t angle = uint16_t(uint16_t(c.ld(work, CharacterWork::actwork) * kStarStep) ^ kStarUp);
  const ee_f32 s = G_Sin(c, angle);
  const ee_f32 co = G_Cos(c, angle);
  SetXSpeed(c, work, ee_fpu_cvt_w_s(s * speed));
  SetYSpeed(c, work, ee_fpu_cvt_w_s(co * speed), 0);
}

// An effect that shows the animation of its act and goes when it ends.
void plain(Core& c, uint32_t work) {
  SetChangeFrameAnimeSameActno(c, work);
  EndtoEliminate(c, work);
}

}  // namespace

void CHCBAct_0(Core& c, uint32_t work) {
  SetChangeFrameAnime(c, work, kCBFlyAnime);
  if (c.ld(work, CharacterWork::animestate) & kCBAnyEnd) SetActNoNext(c, work, kCBOut);
}

void CHCBAct_1(Core& c, uint32_t work) {
  if (SetChangeFrameAnime(c, work, kCBStruckAnime) && parent_in(c, work, {CH_ACT_CB, CH_ACT_X_CB, CH_ACT_X_CB2}))
    tell_parent(c, work);
  EndtoEliminate(c, work);
}

void CHCBAct_2(Core& c, uint32_t work) {
  SetChangeFrameAnime(c, work, kCBOutAnime);
  if (EndtoEliminate(c, work) && parent_in(c, work, {CH_ACT_CB})) tell_parent(c, work);
}

void CHCB_ColliCheck(Core& c, uint32_t work) {
  if (c.ld(work, CharacterWork::hitflag) != 0 || c.ld(work, CharacterWork::damageflag) != 0)
    SetActNo(c, work, kCBStruck);
}

void CHITAct_7(Core& c, uint32_t work) {
  if (SetChangeFrameAnimeSameActno(c, work) && handled_star(c, work)) star_flight(c, work, kStarSpeed);
  SetJumpControl(c, work);
  if (c.ld(work, CharacterWork::attackflags) & kStarHit) {
    const uint32_t parent = parent_of(c, work);
    c.st(parent, CharacterWork::attackflags, c.ld(parent, CharacterWork::attackflags) | kStarHit);
    SetActNoNext(c, work, CH_STAR_HIT);
  }
}

void CHITAct_8(Core& c, uint32_t work) {
  if (SetChangeFrameAnimeSameActno(c, work) && handled_star(c, work)) {
    const uint32_t id = uint32_t(c.ld(work, CharacterWork::actwork));
    c.st(work, CharacterWork::angle, int16_t(c.ld(brc_sym_CHStarAngles, CHStarAngles::angle.at(id))));
  }
  if (c.ld(work, CharacterWork::actflags) != 0) {
    const int32_t next = core_rem_s32(c.ld(work, CharacterWork::actwork) + kStarFollows, kStars);
    const uint32_t star = SearchObjectWorkActnoLocalid(c, work, CH_KIND_STAR, CH_STAR_OUT, next);
    if (star != 0) SetActNoNext(c, star, CH_STAR_HIT);
  }
  SetJumpControl(c, work);
}

void CHITAct_d(Core& c, uint32_t work) {
  if (SetChangeFrameAnimeSameActno(c, work) && handled_star(c, work)) star_flight(c, work, kStarBackSpeed);
  SetJumpControl(c, work);
  EndtoEliminate(c, work);
}

void CHITAct_Moji(Core& c, uint32_t work) {
  SetChangeFrameAnime(c, work, c.ld(work, CharacterWork::actno));
  EndtoEliminate(c, work);
}

void CHBBAct_1(Core& c, uint32_t work) {
  SetChangeFrameAnime(c, work, kBBFirstAnime);
  EndtoEliminate(c, work);
  SetParentPosEx(c, work);
}

void CHBBAct_2(Core& c, uint32_t work) {
  SetChangeFrameAnime(c, work, kBBSecondAnime);
  EndtoEliminate(c, work);
  SetParentPosEx(c, work);
}

void CHBBAct_5(Core& c, uint32_t work) {
  if (SetChangeFrameAnimeSameActno(c, work)) {
    const int32_t x = Random(c) & 3;
    SetXSpeed(c, work, x * kShardX);
    const int32_t y = Random(c) & 3;
    SetYSpeed(c, work, y * kShardY, kShardGravity);
  }
  const int32_t xspeed = c.ld(work, CharacterWork::xspeed);
  if (xspeed != 0) c.st(work, CharacterWork::xspeed, xspeed + core_div_s32(xspeed, kShardDecay));
  SetJumpControl(c, work);
  EndtoEliminate(c, work);
}

void CHSRAct_1(Core& c, uint32_t work) {
  SetChangeFrameAnimeSameActno(c, work);
  if (parent_in(c, work, {kSanren1})) SetParentPosEx(c, work);
  EndtoEliminate(c, work);
}

void CHLFAct_0(Core& c, uint32_t work) { plain(c, work); }
void CHLFAct_Circle(Core& c, uint32_t work) { plain(c, work); }

void CHLFAct_2(Core& c, uint32_t work) {
  SetChangeFrameAnimeSameActno(c, work);
  c.st(work, CharacterWork::posy, 0);
  c.st(work, CharacterWork::drawflags, c.ld(work, CharacterWork::drawflags) | kLeafOnGround);
}

void CHLFAct_3(Core& c, uint32_t work) {
  SetChangeFrameAnimeSameActno(c, work);
  c.st(work, CharacterWork::posy, 0);
  EndtoEliminate(c, work);
}

void CHKHAct_1(Core& c, uint32_t work) {
  SetChangeFrameAnimeSameActno(c, work);
  LandtoEliminate(c, work);
  EndtoEliminate(c, work);
}

void CHTUAct_1(Core& c, uint32_t work) {
  SetChangeFrameAnimeSameActno(c, work);
  SetJumpControl(c, work);
  SetLandBreakActno(c, work, kLandedAct);
}

void CHTUAct_2(Core& c, uint32_t work) { plain(c, work); }

namespace {
const core_fn_def kFunctions[] = {
    CORE_FN_AS(ActFn, CHCBAct_0, 0),      CORE_FN_AS(ActFn, CHCBAct_1, 0),      CORE_FN_AS(ActFn, CHCBAct_2, 0),
    CORE_FN_AS(ActFn, CHCB_ColliCheck, 0), CORE_FN_AS(ActFn, CHITAct_7, 0),     CORE_FN_AS(ActFn, CHITAct_8, 0),
    CORE_FN_AS(ActFn, CHITAct_d, 0),      CORE_FN_AS(ActFn, CHITAct_Moji, 0),   CORE_FN_AS(ActFn, CHBBAct_1, 0),
    CORE_FN_AS(ActFn, CHBBAct_2, 0),      CORE_FN_AS(ActFn, CHBBAct_5, 0),      CORE_FN_AS(ActFn, CHSRAct_1, 0),
    CORE_FN_AS(ActFn, CHLFAct_0, 0),      CORE_FN_AS(ActFn, CHLFAct_Circle, 0), CORE_FN_AS(ActFn, CHLFAct_2, 0),
    CORE_FN_AS(ActFn, CHLFAct_3, 0),      CORE_FN_AS(ActFn, CHKHAct_1, 0),      CORE_FN_AS(ActFn, CHTUAct_1, 0),
    CORE_FN_AS(ActFn, CHTUAct_2, 0),
};
const core_data kData[] = {{brc_sym_CHStarAngles, kStarAngleBytes.data(), uint32_t(kStarAngleBytes.size())}};
}  // namespace
const std::span<const core_fn_def> brc_fns_ch_objects = kFunctions;
const std::span<const core_data> brc_data_ch_objects = kData;
