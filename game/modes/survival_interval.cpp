// Survival's interval screen and level-up announcement; see survival_interval.h.
#include "game/modes/survival_interval.h"

#include <array>
#include <iterator>
#include <string_view>

#include "game/battle/fight_end.h"
#include "game/battle/round.h"
#include "game/battle/rows/round.h"
#include "game/battle/sound_effects.h"
#include "game/draw/boxes.h"
#include "game/draw/fades.h"
#include "game/draw/fonts.h"
#include "game/draw/sprite_drawers.h"
#include "game/draw/textures.h"
#include "game/effects/cockpit.h"
#include "game/modes/rows/survival_interval.h"
#include "game/modes/survival.h"
#include "game/records/rows/info.h"
#include "game/system/jobs.h"
#include "game/system/libc.h"
#include "game/system/module_text.h"
#include "game/system/rows/game_info.h"
#include "game/system/userinfo.h"

namespace {

// Both texts are pooled into the one data row at SvIntervalTexts, and text_at gives a text's
// address there.
constexpr std::string_view kTexts[] = {"SURVIVAL LEVEL", "%3d"};
constexpr text_pool<std::size(kTexts)> kPool(kTexts);
static_assert(kPool.size <= 32, "the texts outgrow their row in game/modes/survival_interval.rows");
enum text : uint32_t { kLine, kLevelFormat };
uint32_t text_at(text t) { return brc_sym_SvIntervalTexts + kPool.off[t]; }

constexpr int32_t kLineLetters = 14;   // "SURVIVAL LEVEL"
// The last counter value that sv_levelup_info2 still draws; from 134 on, the announcement is gone.
constexpr int32_t kLastShown = 133;
constexpr int32_t kOff = -1;
constexpr int32_t kFont = 0;
constexpr ee_f32 kLineX{0x43400000u};   // 192.0
constexpr ee_f32 kLevelX{0x43E00000u};  // 448.0
constexpr ee_f32 kLineY{0x43500000u};   // 208.0
constexpr ee_f32 kLineDepth{0x43858000u};  // 267.0
constexpr int32_t kTick = 49, kLevel99Sound = 92, kLowLevelSound = 96, kLevelSound = 78;

constexpr ee_f32 kZero = EE_F32_ZERO;
constexpr ee_f32 kOne{0x3F800000u};
constexpr ee_f32 kTwo{0x40000000u};
constexpr ee_f32 kScreenW{0x44200000u};  // 640.0
constexpr ee_f32 kScreenH{0x43F00000u};  // 480.0
constexpr uint32_t kBlack = 0xFF000000u;
constexpr int32_t kFirstImage = 50;
constexpr int32_t kLastFrame = 120;
// The fade grows by 31 on each of frames 110 to 117, reaching 248, and is then forced to 255 at
// frame 118.
constexpr int32_t kFadeFirst = 110, kFadeLast = 117, kFadeOpaque = 118;
constexpr uint8_t kFadeStep = 31;
// Step 7 changes to this job, and kFunctions registers SvBossInit as its handler.
constexpr uint32_t kBossJob = 37;
constexpr uint32_t kFightJob = 30, kVsJob = 21;
constexpr int32_t kRefereeHeld = 1;

uint32_t levelup(Core& c) { return core_addr(c, brc_sym_SvLevelUp); }
uint32_t work(Core& c) { return core_addr(c, brc_sym_SvIntervalWork); }
uint32_t sprite(Core& c, uint32_t i) { return SvIntervalWork::sprites.at(i).in(work(c)); }
// EnterFightStep holds the interval screen's step, which sv_IntIrqMain moves through 0 to 7.
int32_t step(Core& c) { return c.ld_s32(core_addr(c, brc_sym_EnterFightStep)); }
void set_step(Core& c, int32_t s) { c.st_u32(core_addr(c, brc_sym_EnterFightStep), uint32_t(s)); }

// The nine sprites as the screen starts them: picture (0..2), position, depth, alpha, mode word and a
// texture rectangle in pixels (h 0: the whole picture).
struct start_sprite {
  uint32_t image;
  int16_t x, y;
  uint32_t depth, alpha;
  uint16_t mode;
  int32_t v, h;
};
// Sprites 4 to 8 each take a 64-high strip of picture 2: strips at v 0, 64, 0, 64 and 128. Of
// these, only sprite 8 starts with nonzero alpha.
constexpr std::array<start_sprite, SV_INTERVAL_SPRITES> kStart = {{
    {0, -320, -16, kTwo.bits, kOne.bits, 23, 0, 0},
    {0, -320, -16, kTwo.bits, kOne.bits, 5, 0, 0},
    {1, 960, 240, kTwo.bits, kOne.bits, 21, 0, 0},
    {1, 704, 240, kTwo.bits, kOne.bits, 5, 0, 0},
    {2, 64, 183, kOne.bits, 0, 5, 0, 64},
    {2, 320, 183, kOne.bits, 0, 5, 64, 64},
    {2, 64, 183, kOne.bits, 0, 5, 0, 64},
    {2, 320, 183, kOne.bits, 0, 5, 64, 64},
    {2, 320, 183, kOne.bits, kOne.bits, 5, 128, 64},
}};

ee_f32 px(int32_t v) { return ee_fpu_cvt_s_w(v); }
// Truncates to a whole number through an int round trip, so each box edge lands on a whole pixel.
ee_f32 whole(ee_f32 v) { return px(ee_fpu_cvt_w_s(v)); }

// Fills each sprite from scratch, so nothing from an earlier interval survives. The frame and fade
// counters are reset too, which lets frame() start at 0.
void set_up(Core& c) {
  const uint32_t w = work(c);
  for (uint32_t i = 0; i < SV_INTERVAL_SPRITES; ++i) {
    const start_sprite& s = kStart[i];
    const uint32_t r = sprite(c, i);
    c.fill(r, 0, SpriteArg::bytes);
    c.st(r, SpriteArg::slot, c.ld(w, SvIntervalWork::images.at(s.image)));
    c.st(r, SpriteArg::x, px(s.x));
    c.st(r, SpriteArg::y, px(s.y));
    c.st(r, SpriteArg::z, ee_f32{s.depth});
    c.st(r, SpriteArg::size_x, kOne);
    c.st(r, SpriteArg::size_y, kOne);
    c.st(r, SpriteArg::u1, kOne);
    c.st(r, SpriteArg::v1, kOne);
    c.st(r, SpriteArg::alpha, ee_f32{s.alpha});
    c.st(r, SpriteArg::offset_switch, int16_t(1));
    c.st(r, SpriteArg::flags, s.mode);
    // The strip is 256 wide from u 0. For example, sprite 5 gets rows 64 to 127 of its picture.
    if (s.h != 0) SetUVZ(c, r, 0, s.v, 256, s.h);
  }
  c.st(w, SvIntervalWork::fade, uint8_t(0));
  c.st(w, SvIntervalWork::frame, 0);
  FadeInit(c);
}

// A black box 256 high following sprite i, from its x + left to its x + right.
void follow_box(Core& c, uint32_t i, ee_f32 left, int32_t right) {
  const uint32_t r = sprite(c, i);
  const ee_f32 x = c.ld(r, SpriteArg::x);
  const ee_f32 y = c.ld(r, SpriteArg::y);
  // For sprite 1 the box runs from x + 254 to x + 320, a 66-wide black band, 256 high, that moves
  // with the sprite.
  polydraw_FBox(c, kBlack, whole(left), whole(y), whole(x + px(right)), whole(y + px(256)), kTwo);
}

void frame(Core& c) {
  const uint32_t w = work(c);
  const int32_t f = c.ld(w, SvIntervalWork::frame);
  // The script is run for frame f before anything is drawn, so the positions read below are this
  // frame's.
  FightControl_Execute(c, core_addr(c, brc_sym_SvIntervalScript), sprite(c, 0), f);
  if (f >= kFadeFirst && f <= kFadeLast) c.st(w, SvIntervalWork::fade, uint8_t(c.ld(w, SvIntervalWork::fade) + kFadeStep));
  if (f == kFadeOpaque) c.st(w, SvIntervalWork::fade, uint8_t(0xFF));
  const uint32_t s2 = sprite(c, 2), s8 = sprite(c, 8);
  // Sprite 8 is pinned to sprite 2, 128 to its left and 74 below its top, whatever the script did
  // to it.
  c.st(s8, SpriteArg::x, c.ld(s2, SpriteArg::x) - px(128));
  c.st(s8, SpriteArg::y, c.ld(s2, SpriteArg::y) + px(74));
  // The fading box fills the full width between sprite 0's bottom edge and just below sprite 2's
  // top. Its alpha is the fade byte in the colour's top byte.
  const ee_f32 top = c.ld(sprite(c, 0), SpriteArg::y) + px(255);
  const ee_f32 bottom = c.ld(s2, SpriteArg::y) + kOne;
  polydraw_FBox(c, uint32_t(c.ld(w, SvIntervalWork::fade)) << 24, kZero, whole(top), kScreenW, whole(bottom), kTwo);
  const ee_f32 x0 = c.ld(sprite(c, 0), SpriteArg::x);
  follow_box(c, 0, (x0 - px(256)) - px(64), -254);
  follow_box(c, 1, c.ld(sprite(c, 1), SpriteArg::x) + px(254), 320);
  follow_box(c, 2, c.ld(s2, SpriteArg::x) + px(256), 320);
  follow_box(c, 3, c.ld(sprite(c, 3), SpriteArg::x) - px(64), 1);
  // Sprites are drawn in index order, after the boxes.
  for (uint32_t i = 0; i < SV_INTERVAL_SPRITES; ++i) gSpriteDraw_LibVersion(c, sprite(c, i));
  c.st(w, SvIntervalWork::frame, f + 1);
}

void black(Core& c) { polydraw_FBox(c, kBlack, kZero, kZero, kScreenW, kScreenH, kTwo); }

}  // namespace

// v is the step counter. Below 14 it types the line one letter per step: at v = 3 the buffer holds
// "SURV". The NUL after each letter keeps the text ending there.
void sv_levelup_info2(Core& c, int32_t v) {
  const uint32_t at = levelup(c);
  const uint32_t buffer = SvLevelUp::text.in(at);
  if (v < kLineLetters) {
    c.st(at, SvLevelUp::text.at(uint32_t(v)), c.ld_u8(text_at(kLine) + uint32_t(v)));
    c.st(at, SvLevelUp::text.at(uint32_t(v + 1)), uint8_t(0));
    FontDrawDC(c, buffer, 1, kFont, kLineX, kLineY, kLineDepth);
    return;
  }
  // For v 14 to 133 the full line is shown, with the run's level printed as "%3d" at x 448 on the
  // same baseline.
  if (v > kLastShown) return;
  FontDrawDC(c, text_at(kLine), 1, kFont, kLineX, kLineY, kLineDepth);
  const int32_t level = c.ld(c.ld_u32(core_addr(c, brc_sym_sv_info)), SvInfo::level);
  const uint32_t digits = clib::G_sprintf_arg1(c, text_at(kLevelFormat), uint32_t(level));
  FontDrawDC(c, digits, 1, kFont, kLevelX, kLineY, kLineDepth);
}

// The counter rises by one per stepping call with no upper bound, and from 134 on nothing is
// drawn. -1 (kOff) makes stepping calls do nothing until n > 0 restarts it at 0.
void sv_levelup_info(Core& c, int32_t n) {
  const uint32_t at = levelup(c);
  if (n > 0) {
    c.st(at, SvLevelUp::counter, 0);
    return;
  }
  if (n <= -2) {
    c.st(at, SvLevelUp::counter, kOff);
    return;
  }
  const int32_t v = c.ld(at, SvLevelUp::counter);
  if (v == kOff) return;
  sv_levelup_info2(c, v);
  // Ticks sound at steps 0, 8, 24 and 31 while the letters appear. Step 32, once the full line is
  // up, picks a sound by level: 92 at 99, 96 below 40, else 78.
  if (v == 0 || v == 8 || v == 24 || v == 31) sound_request(c, kTick);
  if (v == 32) {
    const int32_t level = c.ld(c.ld_u32(core_addr(c, brc_sym_sv_info)), SvInfo::level);
    sound_request(c, level == 99 ? kLevel99Sound : (level < 40 ? kLowLevelSound : kLevelSound));
  }
  c.st(at, SvLevelUp::counter, v + 1);
}

// Puts the round flow into the survival interval state, which sv_IntIrqMain then drives from step
// 0.
void sv_IntIrq(Core& c) {
  c.st_u32(core_addr(c, brc_sym_EnterFightState), uint32_t(FLOW_SURVIVAL_INTERVAL));
  set_step(c, 0);
}

void sv_IntIrqMain(Core& c) {
  const int32_t s = step(c);
  // The referee state is held at 1 through the loading steps 0 to 4, and also on the call that
  // falls from 4 into 5.
  if (s >= 0 && s <= 4) c.st_u32(core_addr(c, brc_sym_RefereeState), uint32_t(kRefereeHeld));
  switch (s) {
    case 0: set_step(c, 1); return;
    case 1:
    case 2:
    case 3: {
      const uint32_t w = work(c);
      // Steps 1 to 3 load one picture per call: images 50, 51 and 52 go into the shared bank, and
      // their slots are kept in images[0..2].
      const int32_t slot = CockpitImageLoad(c, kFirstImage + s - 1, SvIntervalWork::bank.in(w), s - 1);
      c.st(w, SvIntervalWork::images.at(uint32_t(s - 1)), slot);
      set_step(c, s + 1);
      return;
    }
    case 4:
      set_up(c);
      set_step(c, 5);
      [[fallthrough]];
    case 5:
      // Frames 0 to 120 are played, 121 calls in all. The call that finds the counter at 121 goes
      // straight on to the black screen.
      if (c.ld(work(c), SvIntervalWork::frame) <= kLastFrame) {
        frame(c);
        return;
      }
      set_step(c, 6);
      [[fallthrough]];
    case 6:
      black(c);
      set_step(c, 7);
      return;
    case 7: {
      black(c);
      const uint32_t w = work(c);
      // The three pictures are freed only after two black frames, so no drawn sprite still uses
      // them.
      for (uint32_t i = 0; i < 3; ++i) PXF_Free(c, c.ld(w, SvIntervalWork::images.at(i)), c.ld(w, SvIntervalWork::bank));
      c.st_u32(core_addr(c, brc_sym_EnterFightState), 0);
      set_step(c, 0);
      // Clearing the flow state and the step first leaves the next interval to start again at step
      // 0.
      JobChange(c, kBossJob);
      return;
    }
    default: return;
  }
}

void SvBossInit(Core& c) {
  g_main_End(c);
  // InitSurvivalBattle's result, which is 1 when the run is over, is not looked at here.
  InitSurvivalBattle(c);
  const bool direct = c.ld(core_addr(c, brc_sym_userinfo), UserInfo::survival_direct) != 0;
  // With UserInfo's survival_direct set, the fight job (30) starts at once; otherwise the versus
  // job (21) comes first.
  JobChange(c, direct ? kFightJob : kVsJob);
}

namespace {
const core_fn_def kFunctions[] = {CORE_FN(sv_levelup_info, 0), CORE_FN(sv_levelup_info2, 0), CORE_FN(sv_IntIrq, 0),
                                  CORE_FN(sv_IntIrqMain, 0), core_fn_job(kBossJob, CORE_FN_AS(JobFn, SvBossInit, 0))};
// Writes the pooled texts into the SvIntervalTexts data row.
const core_data kData[] = {kPool.data(brc_sym_SvIntervalTexts)};
}  // namespace

const std::span<const core_fn_def> brc_fns_survival_interval = kFunctions;
const std::span<const core_data> brc_data_survival_interval = kData;
