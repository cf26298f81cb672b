// The opening's backgrounds and scrolling text; see opening_bg.h.
#include "game/menus/opening_bg.h"

#include <array>

#include "game/battle/random.h"
#include "game/draw/boxes.h"
#include "game/draw/draw_list.h"
#include "game/draw/fades.h"
#include "game/draw/packet.h"
#include "game/draw/sprite_arg.h"
#include "game/effects/rows/player_effects.h"
#include "game/menus/rows/opening.h"
#include "game/runtime/ee_float.h"
#include "game/runtime/frame.h"
#include "game/runtime/soft_double.h"
#include "game/runtime/symbols.h"
#include "game/system/rows/jobs.h"

namespace {

// Each colour set's backdrop colour (0xAARRGGBB). opening_bg_set reads it from the OpeningColours
// data that kData places in memory, not from this array directly.
constexpr std::array<uint32_t, OPENING_BG_SETS> kColours = {0xFF000080, 0xFF808000, 0xFF800080, 0xFF800000};
// Two line colours per set: entry 2 x set is the first, 2 x set + 1 the second. They have no alpha
// byte because with_alpha always supplies one.
constexpr std::array<uint32_t, 2 * OPENING_BG_SETS> kLineColours = {0x000080, 0x0000FF, 0x808000, 0xFFFF00,
                                                                    0x800080, 0xFF00FF, 0x800000, 0xFF0000};
constexpr auto kColourBytes = le_bytes(kColours);
constexpr auto kLineColourBytes = le_bytes(kLineColours);

constexpr ee_f32 kZero = EE_F32_ZERO;
constexpr ee_f32 kScreenW{0x44200000u};  // 640
constexpr ee_f32 kScreenH{0x43F00000u};  // 480
constexpr ee_f32 kBoxZ{0x43FA0000u};     // 500
constexpr ee_f32 kLineZ{0x43F98000u};    // 499
constexpr ee_f32 kWrapX{0x44A00000u};    // 1280: a text strip's restart
constexpr ee_f32 kLeftEnd{0xC4200000u};  // -640
constexpr ee_f64 kScroll{0x4014000000000000ULL};  // 5.0

// Side-line rows sit at y = 60 + 8 x row, so from 60 to 412, each 4 pixels high.
constexpr int32_t kLineRows = 45;
constexpr int32_t kSegments = 10;
// Ten 80-pixel segments span 800 pixels, the distance a side-line segment is moved when it wraps.
constexpr int32_t kSegment = 80;
constexpr int32_t kStreakRows = 96;
constexpr int32_t kBands = 9;
constexpr uint32_t kRgb = 0x00FFFFFF;
constexpr uint32_t kStreakTop = 255, kStreakBottom = 128;  // the bands' two ends, blue under the alpha
// Record 6 is not in the list, so ScrlString never moves it.
constexpr uint32_t kTextRecords[] = {4, 5, 7, 8, 9, 10};

// Loads the address held in the word, such as the area that op_bgwork points to.
template <class Row>
uint32_t area(Core& c, Row word) {
  return c.ld_u32(core_addr(c, word));
}

// The alpha argument, or the fade's value while a fade runs.
int32_t alpha_of(Core& c, int32_t alpha) { return GetFadeFlag(c) != 0 ? GetFadeVal(c) : alpha; }
// Only the colour's low 24 bits survive. For example, alpha 128 with 0xFF000080 gives 0x80000080.
uint32_t with_alpha(int32_t alpha, uint32_t colour) { return uint32_t(alpha) << 24 | (colour & kRgb); }

// The full-screen box at depth 500, behind the strips at 499. The stored colour's own alpha byte
// is replaced.
void backdrop(Core& c, int32_t alpha) {
  const uint32_t colour = c.ld_u32(core_addr(c, brc_sym_op_bgcolor));
  polydraw_FBox(c, with_alpha(alpha, colour), kZero, kZero, kScreenW, kScreenH, kBoxZ);
}

// One four-vertex strip from the points and colours given in vertex order, its vertices written in
// one span (the fields draw up to 864 strips).
static_assert(StripVertex::x.off == 0 && StripVertex::y.off == 4 && StripVertex::z.off == 8 &&
              StripVertex::colour.off == 12 && StripVertex::bytes == 16);
// The singles of the whole numbers a drawn strip's corners take, made once at compile time: the fields
// convert up to 6,912 of them.
constexpr int32_t kFloatLow = -1024;
// The table covers -1024 to 1023. Every strip corner the draws compute falls in that range, and
// anything outside it is converted directly with the same result.
constexpr uint32_t kFloats = 2048;
constexpr auto kFloatBits = [] {
  std::array<uint32_t, kFloats> t{};
  for (uint32_t k = 0; k < kFloats; ++k) t[k] = ee_fpu_cvt_s_w(int32_t(k) + kFloatLow).bits;
  return t;
}();
uint32_t single(int32_t v) {
  // v = -1024 gives k 0 and v = 1023 gives k 2047. A negative k wraps to a huge unsigned value, so
  // it also fails the range test.
  const uint32_t k = uint32_t(v - kFloatLow);
  return k < kFloats ? kFloatBits[k] : ee_fpu_cvt_s_w(v).bits;
}
// A vertex's second doubleword, with z in the low word and the colour in the high word. point puts
// x low and y high in the same way.
uint64_t pair(ee_f32 a, uint32_t b) { return uint64_t(a.bits) | uint64_t(b) << 32; }
uint64_t point(int32_t x, int32_t y) { return uint64_t(single(x)) | uint64_t(single(y)) << 32; }
// Two rows' strips below the stack pointer, opened once a field (their pages marked then): each
// strip's four vertices are stored through the span, and a row's strips go to the emitter once the
// next row's are stored, so the emitter reads words stored a while before rather than ones still on
// their way to memory. The list takes the strips in the same order.
constexpr uint32_t kRowStrips = 10;
constexpr uint32_t kStripBytes = 4 * StripVertex::bytes;
// Ten strips per row is the most either draw makes (10 segments or 9 bands). add does no bounds
// check, so a row must never hold more before flush.
constexpr uint32_t kRowBytes = kRowStrips * kStripBytes;
struct strip_block {
  guest_frame frame;
  core_span span;
  uint32_t count[2] = {0, 0};
  uint32_t row = 0;  // the half being stored
  explicit strip_block(Core& c) : frame(c, 2 * kRowBytes), span(c, frame.addr(), 2 * kRowBytes) {}
  void add(const int32_t (&xy)[8], const uint32_t (&colour)[4]) {
    // Each vertex is stored as (x, y) followed by (z, colour), in the given vertex order.
    span.st_u64s(kRowBytes * row + kStripBytes * count[row], point(xy[0], xy[1]), pair(kLineZ, colour[0]),
                 point(xy[2], xy[3]), pair(kLineZ, colour[1]), point(xy[4], xy[5]), pair(kLineZ, colour[2]),
                 point(xy[6], xy[7]), pair(kLineZ, colour[3]));
    ++count[row];
  }
  // An upright box's strip from its corners' singles: left edge top and bottom, then the right edge,
  // each edge in one colour.
  void add_box(uint32_t x0, uint32_t x1, uint64_t top, uint64_t bottom, uint32_t left, uint32_t right) {
    // top and bottom carry their y single in the high word, so OR with an x single in the low word
    // forms each point.
    span.st_u64s(kRowBytes * row + kStripBytes * count[row], x0 | top, pair(kLineZ, left), x0 | bottom,
                 pair(kLineZ, left), x1 | top, pair(kLineZ, right), x1 | bottom, pair(kLineZ, right));
    ++count[row];
  }
  // A row is stored: the one before goes to the emitter.
  void flush(Core& c) {
    // The first flush emits nothing because half 1 is still empty. Each later flush emits the half
    // stored one row earlier and empties it for reuse.
    row ^= 1;
    emit(c, row);
  }
  // The last row.
  void finish(Core& c) { emit(c, row ^ 1); }
  void emit(Core& c, uint32_t half) {
    for (uint32_t k = 0; k < count[half]; ++k) nlDispStripTrnsl(c, 4, frame.addr() + kRowBytes * half + kStripBytes * k);
    count[half] = 0;
  }
};

// One random step: the seed's low two bits times 8.
int32_t streak_step(Core& c) {
  // The result is 0, 8, 16 or 24.
  Random(c);
  return int32_t(c.ld_u32(core_addr(c, brc_sym_RandomSeed)) & 3) * 8;
}
// A streak word moved by the step in single precision, truncated back. Whole numbers below 2^24 add
// exactly there, so those take the integer sum, which is the same word.
int32_t moved(int32_t word, int32_t by) {
  constexpr int32_t kExact = 1 << 23;
  // Both operands are below 2^23 in magnitude, so their sum is below 2^24, and single-precision
  // addition of them is exact.
  if (word > -kExact && word < kExact && by > -kExact && by < kExact) return word + by;
  return ee_fpu_cvt_w_s(ee_fpu_cvt_s_w(word) + ee_fpu_cvt_s_w(by));
}

}  // namespace

void opening_bg_set(Core& c, int32_t set) {
  // set must be 0 to 3, the size of the colour tables.
  c.st_u32(core_addr(c, brc_sym_op_bgset), uint32_t(set));
  c.st_u32(core_addr(c, brc_sym_op_bgcolor), c.ld(brc_sym_OpeningColours, OpeningColours::colour.at(uint32_t(set))));
}

void opening_bg_phases(Core& c) {
  auto rows = c.record<OpeningBgArea>(area(c, brc_sym_op_bgwork));
  for (uint32_t i = 0; i < OPENING_BG_ROWS; ++i) {
    Random(c);
    const uint32_t seed = c.ld_u32(core_addr(c, brc_sym_RandomSeed));
    // Every phase is even, from 0 to 510.
    rows.st(OpeningBgArea::row.at(i), int32_t(seed & 0xFF) * 2);
  }
}

void opening_bg_streaks(Core& c) {
  auto xs = c.record<OpeningBgArea>(area(c, brc_sym_op_bgworkx));
  auto ys = c.record<OpeningBgArea>(area(c, brc_sym_op_bgworky));
  for (uint32_t i = 0; i < OPENING_BG_ROWS; ++i) {
    xs.st(OpeningBgArea::row.at(i), 0);
    // All 98 rows restart here, although the streak draws use only 96.
    ys.st(OpeningBgArea::row.at(i), int32_t(10 * i));
  }
}

void OpeningBgVertInit(Core& c, int32_t set) {
  opening_bg_set(c, set);
  opening_bg_phases(c);
}

void OpeningBgRUInit(Core& c, int32_t set) {
  opening_bg_set(c, set);
  opening_bg_streaks(c);
}

void OpeningBgSideDraw(Core& c, int32_t dir, int32_t alpha) {
  alpha = alpha_of(c, alpha);
  backdrop(c, alpha);
  const uint32_t set = uint32_t(c.ld_s32(core_addr(c, brc_sym_op_bgset)));
  const uint32_t first = with_alpha(alpha, c.ld(brc_sym_OpeningLineColours, OpeningLineColours::colour.at(2 * set)));
  const uint32_t second =
      with_alpha(alpha, c.ld(brc_sym_OpeningLineColours, OpeningLineColours::colour.at(2 * set + 1)));
  auto rows = c.record<OpeningBgArea>(area(c, brc_sym_op_bgwork));
  strip_block strips(c);
  // Segment k of a row sits at phase a - 80k (dir 1) or a + 80k (dir 0) and is moved round when it
  // leaves the screen. For example, dir 1 with a = 100 gives -60 for k 2, then 660 for k 3
  // (skipped), then 580 for k 4.
  for (int32_t i = 0; i < kLineRows; ++i) {
    const int32_t y = 60 + 8 * i;
    const uint64_t top = uint64_t(single(y)) << 32, bottom = uint64_t(single(y + 4)) << 32;
    int32_t a = rows.ld(OpeningBgArea::row.at(uint32_t(i)));
    for (int32_t k = 0; k < kSegments; ++k) {
      const int32_t n = kSegments - k;
      int32_t x;
      if (dir == 1) {
        x = a - kSegment * k;
        if (x > 640) x = a - 800 - kSegment * k;
        if (x < -kSegment) x = a + kSegment * n;
      } else {
        x = a + kSegment * k;
        if (x < -kSegment) x = a + 800 + kSegment * k;
        if (x > 640) x = a - kSegment * n;
      }
      // Segments that are partly on screen are still drawn. Only those lying wholly outside -80 to
      // 640 are dropped.
      if (x < -kSegment || x > 640) continue;
      // Even segments take the second colour on their left edge and the first on their right. Odd
      // segments take the reverse.
      const uint32_t left = (k & 1) == 0 ? second : first;
      const uint32_t right = (k & 1) == 0 ? first : second;
      strips.add_box(single(x), single(x + kSegment), top, bottom, left, right);
    }
    strips.flush(c);
    // Odd rows move 20 pixels a field and even rows 8.
    const int32_t speed = (i & 1) != 0 ? 20 : 8;
    if (dir == 1) {
      a += speed;
      // For example, dir 1 with 1190 + 20 becomes 10, and dir 0 with -630 - 20 becomes -10.
      if (a > 1200) a -= 1200;
    } else {
      a -= speed;
      if (a < -640) a += 640;
    }
    // The phase is stored back, so each call advances the row for the next field.
    rows.st(OpeningBgArea::row.at(uint32_t(i)), a);
  }
  strips.finish(c);
}

void OpeningBgSideL(Core& c, int32_t alpha) { OpeningBgSideDraw(c, 0, alpha); }
void OpeningBgSideR(Core& c, int32_t alpha) { OpeningBgSideDraw(c, 1, alpha); }

void OpeningBgDrawRU(Core& c, int32_t alpha) {
  alpha = alpha_of(c, alpha);
  backdrop(c, alpha);
  // The ends differ only in blue. Odd bands run from the brighter end to the dimmer one, even
  // bands the other way.
  const uint32_t top = with_alpha(alpha, kStreakTop), bottom = with_alpha(alpha, kStreakBottom);
  auto xs = c.record<OpeningBgArea>(area(c, brc_sym_op_bgworkx));
  auto ys = c.record<OpeningBgArea>(area(c, brc_sym_op_bgworky));
  strip_block strips(c);
  for (int32_t i = 0; i < kStreakRows; ++i) {
    int32_t sx = xs.ld(OpeningBgArea::row.at(uint32_t(i)));
    int32_t sy = ys.ld(OpeningBgArea::row.at(uint32_t(i)));
    for (int32_t j = 0; j < kBands; ++j) {
      // Bands lie 80 pixels apart down and to the left of the row's point. A band that runs off
      // one edge is moved by (+640, -640) or (-640, +640). For example, row (0, 0) band 8 goes
      // from (-580, 640) to (60, 0).
      int32_t x = sx - 80 * j + 60;
      int32_t y = sy + 80 * j;
      if (x < 0) {
        x += 640;
        y -= 640;
      } else if (y < -80) {
        x -= 640;
        y += 640;
      }
      if (y >= 480) {
        x = sx + 640 - 80 * j + 60;
        y = sy + 80 * j - 640;
      }
      if (x < 0 || x > 720 || y < -80 || y > 480) continue;
      const uint32_t head = (j & 1) != 0 ? top : bottom, tail = (j & 1) != 0 ? bottom : top;
      // The top point (x, y) and its 4-pixel-thick end come first, then the end 80 pixels down and
      // to the left.
      strips.add({x, y, x + 4, y + 4, x - 80, y + 80, x - 76, y + 84}, {head, head, tail, tail});
    }
    strips.flush(c);
    // One Random step per row, drawn or not. The row rises by the step and moves right by it, so
    // (0, 0) with a step of 24 becomes (24, -24).
    const int32_t by = streak_step(c);
    sy = moved(sy, -by);
    sx = moved(sx, by);
    if (sy < -480 || sx > 720) {
      sy = 10 * i;
      sx = 0;
    }
    xs.st(OpeningBgArea::row.at(uint32_t(i)), sx);
    ys.st(OpeningBgArea::row.at(uint32_t(i)), sy);
  }
  strips.finish(c);
}

void OpeningBgDrawLU(Core& c, int32_t alpha) {
  alpha = alpha_of(c, alpha);
  backdrop(c, alpha);
  const uint32_t top = with_alpha(alpha, kStreakTop), bottom = with_alpha(alpha, kStreakBottom);
  auto xs = c.record<OpeningBgArea>(area(c, brc_sym_op_bgworkx));
  auto ys = c.record<OpeningBgArea>(area(c, brc_sym_op_bgworky));
  strip_block strips(c);
  for (int32_t i = 0; i < kStreakRows; ++i) {
    int32_t sx = xs.ld(OpeningBgArea::row.at(uint32_t(i)));
    int32_t sy = ys.ld(OpeningBgArea::row.at(uint32_t(i)));
    for (int32_t j = 0; j < kBands; ++j) {
      // Bands run down and to the right from a point 300 pixels left of the row's x. A band that
      // is too far up or left is moved by 720 on both axes.
      int32_t x = sx + 80 * j - 300;
      int32_t y = sy + 80 + 80 * j;
      if (x < -220 || y < -90) {
        x += 720;
        y += 720;
      }
      if (y > 480 || x > 640) {
        x = sx + 80 * j - 940;
        y = sy + 80 * j - 560;
      }
      if (x < -90 || x > 720 || y < -90 || y > 480) continue;
      const uint32_t head = (j & 1) == 0 ? top : bottom, tail = (j & 1) == 0 ? bottom : top;
      // The two edges are interleaved: the upper-left end, then the lower-right end, each 4 pixels
      // thick.
      strips.add({x, y, x + 80, y + 80, x - 4, y + 4, x + 76, y + 84}, {head, tail, head, tail});
    }
    strips.flush(c);
    const int32_t by = streak_step(c);
    sy = moved(sy, -by);
    // Both coordinates fall by the step, so the row rises to the upper left. It restarts at x 640
    // once either coordinate passes -480.
    sx = moved(sx, -by);
    if (sy < -480 || sx < -480) {
      sy = 10 * i;
      sx = 640;
    }
    xs.st(OpeningBgArea::row.at(uint32_t(i)), sx);
    ys.st(OpeningBgArea::row.at(uint32_t(i)), sy);
  }
  strips.finish(c);
}

void ScrlString(Core& c) {
  const uint32_t records = c.ld_u32(core_addr(c, brc_sym_op_sprites));
  for (uint32_t n : kTextRecords) {
    const uint32_t r = records + n * SpriteArg::bytes;
    // The single is widened to a double, has 5.0 subtracted, and is narrowed back, all through the
    // soft-float routines. For example, -635 becomes -640, which meets kLeftEnd and is replaced by
    // 1280.
    const ee_f64 x = ee_soft_fptodp(c, c.ld(r, SpriteArg::x));
    const ee_f64 left = ee_soft_dpsub(c, x, kScroll);
    ee_f32 out = ee_soft_dptofp(c, left);
    if (out <= kLeftEnd) out = kWrapX;
    c.st(r, SpriteArg::x, out);
  }
}

namespace {
// The effects registered as BgFxFn are the ones the picture sequence can call with an alpha alone.
// The set-ups and OpeningBgSideDraw take extra arguments.
const core_fn_def kFunctions[] = {
    CORE_FN(OpeningBgVertInit, 0),          CORE_FN(OpeningBgRUInit, 0),
    CORE_FN(OpeningBgSideDraw, 0),          CORE_FN_AS(BgFxFn, OpeningBgSideL, 0),
    CORE_FN_AS(BgFxFn, OpeningBgSideR, 0),  CORE_FN_AS(BgFxFn, OpeningBgDrawRU, 0),
    CORE_FN_AS(BgFxFn, OpeningBgDrawLU, 0), CORE_FN(ScrlString, 0),
};
// The colour tables are placed at their symbols, so opening_bg_set and the side lines read guest
// memory rather than the arrays above.
const core_data kData[] = {{brc_sym_OpeningColours, kColourBytes.data(), uint32_t(kColourBytes.size())},
                           {brc_sym_OpeningLineColours, kLineColourBytes.data(), uint32_t(kLineColourBytes.size())}};
}  // namespace
const std::span<const core_fn_def> brc_fns_opening_bg = kFunctions;
const std::span<const core_data> brc_data_opening_bg = kData;
