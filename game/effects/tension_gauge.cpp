// The tension gauge; see tension_gauge.h.
#include "game/effects/tension_gauge.h"

#include <iterator>
#include <string_view>

#include "game/battle/buttons.h"
#include "game/records/battle.h"
#include "game/draw/boxes.h"
#include "game/draw/colour_state.h"
#include "game/draw/fonts.h"
#include "game/draw/sprite_drawers.h"
#include "game/draw/textures.h"
#include "game/effects/cockpit.h"
#include "game/runtime/frame.h"
#include "game/runtime/soft_double.h"
#include "game/system/module_text.h"
#include "game/system/userinfo.h"
#include "game/draw/rows/fades.h"
#include "game/effects/rows/cockpit.h"
#include "game/effects/rows/tension_gauge.h"
#include "game/system/rows/game_info.h"

namespace {

// The gauge's only text. The pool packs it and records its offset, which TensionDraw adds to the
// GaugeTexts symbol.
constexpr std::string_view kTexts[] = {"DANGER"};
constexpr text_pool<std::size(kTexts)> kPool(kTexts);
static_assert(kPool.size <= 16, "the texts outgrow their row in game/effects/tension_gauge.rows");

// A shown tension of 10000 fills all 193 pixels: 24 segments of 8 and a last one of 1.
constexpr int32_t kFullBar = 193;        // pixels of a full gauge
constexpr int32_t kFullTension = 10000;
constexpr int32_t kHalfTension = 5000;
constexpr int32_t kDangerAbove = 6000;   // the negative-penalty counter that shows the warning
constexpr int32_t kDangerLeft = 36;      // the warning's x left of the side's text anchor
constexpr int32_t kSegments = 25;
constexpr int32_t kSegmentWidth = 8;
constexpr int32_t kSegmentsPerStep = 6;  // segments between two steps of the bar's top
// Segment tops are chosen by i / 6, capped at the last entry: segments 0..5 at 466, 6..11 at 464,
// 12..17 at 462 and 18..24 at 460. Every y also gets the lower cockpit's offset.
constexpr int32_t kTops[] = {466, 464, 462, 460};
constexpr int32_t kBottom = 472;
constexpr int32_t kFrameTop = 448;
constexpr int32_t kKillTop = 460;

constexpr ee_f32 kFrameX[2] = {ee_f32{0x41800000u}, ee_f32{0x43B90000u}};  // 16.0, 370.0
constexpr ee_f32 kKillFrameX[2] = {ee_f32{0x41E00000u}, ee_f32{0x44198000u}};  // 28.0, 614.0
constexpr ee_f32 kTextZ{0x42440000u};   // 49.0: the warning and the instant-kill frame
constexpr ee_f32 kBarZ{0x42480000u};    // 50.0
constexpr ee_f32 kFrameZ{0x42700000u};  // 60.0

// The shimmer's step per field by the tension balance: the first row whose bound the balance is
// below, else the last step.
struct phase_step {
  int32_t below;
  ee_f32 step;
};
// Bounds are exclusive and checked in order, so balance -10000 takes -0.15, not -0.05. A balance
// of 3000 or more matches no row and takes kFastStep.
constexpr phase_step kSteps[] = {
    {-10000, ee_f32{0xBD4CCCCDu}},  // -0.05
    {-6000, ee_f32{0xBE19999Au}},   // -0.15
    {-3000, ee_f32{0xBE99999Au}},   // -0.3
    {-1500, ee_f32{0xBF19999Au}},   // -0.6
    {3000, ee_f32{0xBF800000u}},    // -1.0
};
constexpr ee_f32 kFastStep{0xC0000000u};  // -2.0

// A colour set: each channel base + scale * x.
struct channel {
  ee_f32 base, scale;
};
struct colour_set {
  channel r, g, b;
};
constexpr colour_set kBlue = {{ee_f32{0x41F00000u}, ee_f32{0x40480000u}},   // 30 + 3.125 x
                              {ee_f32{0x41F00000u}, ee_f32{0x40480000u}},   // 30 + 3.125 x
                              {ee_f32{0x42D20000u}, ee_f32{0x40FA0000u}}};  // 105 + 7.8125 x
constexpr colour_set kRed = {{ee_f32{0x431B0000u}, ee_f32{0x40C80000u}},    // 155 + 6.25 x
                             {ee_f32{0x425C0000u}, ee_f32{0x40A00000u}},    // 55 + 5 x
                             {ee_f32{0x425C0000u}, ee_f32{0x40A00000u}}};   // 55 + 5 x
constexpr colour_set kOrange = {{ee_f32{0x431B0000u}, ee_f32{0x40C80000u}},   // 155 + 6.25 x
                                {ee_f32{0x42F00000u}, ee_f32{0x40C80000u}},   // 120 + 6.25 x
                                {ee_f32{0x425C0000u}, ee_f32{0x40480000u}}};  // 55 + 3.125 x

constexpr ee_f64 kOneD{0x3FF0000000000000ull};
constexpr ee_f64 kTenThousandD{0x40C3880000000000ull};

// A channel scaled by the fade grey g: c * g / 255, truncated.
uint32_t fade(int32_t c, uint32_t g) { return uint32_t(c) * g * 0x8081u >> 23; }

// Evaluates base + scale * x in single floats, converts the result to an integer and fades it by
// the grey. At grey 128, a red of 155 becomes 77.
uint32_t channel_of(const channel& ch, ee_f32 x, uint32_t grey) {
  const ee_f32 scaled = ch.scale * x;
  const ee_f32 value = ch.base + scaled;
  return fade(ee_fpu_cvt_w_s(value), grey);
}

ee_f32 as_f32(int32_t v) { return ee_fpu_cvt_s_w(v); }

}  // namespace

// Mode 1 draws the instant-kill frame and a plain box. Mode 0 draws the warning, the frame and the
// shimmering segments. Any other mode draws nothing. Only mode 0 moves the stored phase.
void TensionDraw(Core& c, uint32_t work, int32_t side) {
  const uint32_t s = uint32_t(side);
  const player_data_addr pd = c.ld(work, CharacterWork::player);
  const int32_t offset = c.ld(brc_sym_userinfo, UserInfo::margin.at(1));
  const int32_t base = c.ld(core_addr(c, brc_sym_TensionBarX), TensionBarX::x.at(s));
  // Division truncates: a shown 51 gives 0 pixels, 52 gives 1 and 3000 gives 57. A negative shown
  // tension gives a negative length, which the segment loop never draws.
  const int32_t length = core_div_s32(c.ld(pd, PlayerData::showtension) * kFullBar, kFullTension);
  const int32_t toward = side == 0 ? 1 : -1;
  // Only the low byte serves as the grey. It scales every channel, and in mode 1 it becomes the
  // box's red.
  const uint32_t grey = c.ld(core_addr(c, brc_sym_ColorState), ColorState::current) & 0xFF;
  const uint32_t slots = core_addr(c, brc_sym_CockpitSlots);

  const uint8_t mode = c.ld(pd, PlayerData::itigekimode);
  if (mode == 1) {
    // The last argument is 1 only for side 1, which mirrors the frame so that it ends at 614.
    cockpit_picture(c, c.ld(slots, CockpitSlots::slot.at(COCKPIT_INSTANT_KILL_FRAME)), kKillFrameX[s],
                  offset + kFrameTop, kTextZ, side == 0 ? 0 : 1);
    // The box spans the same length as the normal bar, between y 460 and 472, with no shimmer,
    // warning or phase step.
    polydraw_FBoxOPQ(c, 0xFF000000u | grey << 16, as_f32(base), as_f32(offset + kKillTop),
                     as_f32(base + toward * length), as_f32(offset + kBottom), kBarZ);
    return;
  }
  if (mode != 0) return;

  const int16_t negative = c.ld(pd, PlayerData::negative);
  // Strictly above: a counter of 6000 shows nothing, and 6001 shows the warning.
  if (negative > kDangerAbove) {
    const int32_t x = c.ld(core_addr(c, brc_sym_CockpitTextX), CockpitTextX::x.at(s)) - kDangerLeft;
    FontDraw(c, brc_sym_GaugeTexts + kPool.off[0], x, offset + kFrameTop, 255, kTextZ);
  }
  cockpit_picture(c, c.ld(slots, CockpitSlots::slot.at(COCKPIT_TENSION_FRAME + s)), kFrameX[s], offset + kFrameTop,
                kFrameZ, 0);

  const int16_t balance = c.ld(pd, PlayerData::tbalance);
  ee_f32 step = kFastStep;
  for (const phase_step& row : kSteps)
    if (balance < row.below) {
      step = row.step;
      break;
    }
  const uint32_t phase_at = core_addr(c, brc_sym_TensionPhase);
  const ee_f32 moved = c.ld(phase_at, TensionPhase::phase.at(s)) + step;
  // An empty bar parks the phase at 0.0, but any nonzero length, even a negative one, keeps
  // stepping it.
  const ee_f32 phase = length != 0 ? moved : EE_F32_ZERO;
  c.st(phase_at, TensionPhase::phase.at(s), phase);

  // The shimmer's damping, in doubles as the game writes it: 1.0 - counter / 10000.0.
  const ee_f64 counter = ee_soft_litodp(c, negative);
  const ee_f64 share = ee_soft_dpdiv(c, counter, kTenThousandD);
  const ee_f64 damping_d = ee_soft_dpsub(c, kOneD, share);
  // Counter 0 gives 1.0, 5000 halves the wave and 10000 flattens it to the base colour.
  const ee_f32 damping = ee_soft_dptofp(c, damping_d);

  // The colour set follows GetTensionVal's result, not the shown tension that sets the length:
  // below 5000 blue, below 10000 red, otherwise orange.
  const int32_t tension = GetTensionVal(c, work);
  const colour_set& set = tension < kHalfTension ? kBlue : tension < kFullTension ? kRed : kOrange;
  // Stops after 25 segments or when no pixels are left. The last segment takes the remainder, so
  // 57 pixels make seven segments of 8 and one of 1.
  for (int32_t i = 0; i < kSegments && length - kSegmentWidth * i > 0; ++i) {
    const int32_t left = length - kSegmentWidth * i;
    const int32_t width = left < kSegmentWidth ? left : kSegmentWidth;
    const int32_t from = base + toward * kSegmentWidth * i;
    const int32_t top = kTops[i / kSegmentsPerStep < 3 ? i / kSegmentsPerStep : 3];
    const int32_t t = ee_fpu_cvt_w_s(phase + as_f32(i));
    // A triangle wave of period 32: 0..15 rises, and 16..31 falls from 16 to 1. A negative t such
    // as -2 has bit 4 set and gives 16 - 14 = 2.
    const int32_t wave = (t & 16) != 0 ? 16 - (t & 15) : t & 15;
    const ee_f32 x = as_f32(wave) * damping;
    const uint32_t colour = 0xFF000000u | channel_of(set.r, x, grey) << 16 | channel_of(set.g, x, grey) << 8 |
                            channel_of(set.b, x, grey);
    polydraw_FBoxOPQ(c, colour, as_f32(from), as_f32(offset + top), as_f32(from + toward * width),
                     as_f32(offset + kBottom), kBarZ);
  }
}

namespace {
// Registers the drawer, and places the text pool's bytes at GaugeTexts, where FontDraw reads the
// warning.
const core_fn_def kFunctions[] = {CORE_FN(TensionDraw, 0)};
const core_data kData[] = {kPool.data(brc_sym_GaugeTexts)};
}  // namespace
const std::span<const core_fn_def> brc_fns_tension_gauge = kFunctions;
const std::span<const core_data> brc_data_tension_gauge = kData;
