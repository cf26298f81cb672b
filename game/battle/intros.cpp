// The round intros' small states: the choice of the opening, the black fade of later rounds and the
// fight's start.
#include "game/battle/intros.h"

#include <array>

#include "game/battle/round.h"
#include "game/battle/rows/intros.h"
#include "game/battle/rows/round.h"
#include "game/battle/rows/round_flow.h"
#include "game/draw/boxes.h"
#include "game/draw/sprite_arg.h"
#include "game/draw/sprite_draw.h"
#include "game/draw/textures.h"
#include "game/effects/cockpit.h"
#include "game/runtime/soft_double.h"
#include "game/modes/game_state.h"
#include "game/system/jobs.h"
#include "game/system/game_info.h"
#include "game/system/rows/game_info.h"

namespace {

// The round figures' cells in the figure image: nine x, nine y and nine width bytes (height 32) by
// figure index, then a zero byte. A round past the ninth reads on into the following bytes.
constexpr std::array<uint8_t, 28> kFigureCellBytes = {
    0,  0,  0,   0,   128, 128, 0,   0,   128,  // x
    32, 96, 64,  128, 0,   32,  160, 192, 64,   // y
    128, 192, 128, 192, 128, 128, 192, 192, 128,  // width
    0};
// Offsets of the three nine-byte runs in kFigureCellBytes, indexed by the figure index: index 2
// reads bytes 2, 11 and 20, giving a cell at x 0, y 64 and width 128, which the round-three test
// expects.
constexpr field_table<uint8_t> kCellX{0};
constexpr field_table<uint8_t> kCellY{9};
constexpr field_table<uint8_t> kCellW{18};

// BeforeFight_Black draws at steps 0 to 7 and hands over on the eighth call, so the fade runs
// eight fields.
constexpr int32_t kBlackFields = 8;
constexpr ee_f32 kScreenW{0x44200000u};  // 640.0
constexpr ee_f32 kScreenH{0x43F00000u};  // 480.0
constexpr ee_f32 kBlackDepth{0x40A00000u};  // 5.0

// EnterFightStep is the one step counter every intro state shares. Each BeforeFight function reads
// it on entry and advances it with set_step, so it counts that state's fields.
int32_t step(Core& c) { return c.ld_s32(core_addr(c, brc_sym_EnterFightStep)); }
void set_step(Core& c, int32_t s) { c.st_u32(core_addr(c, brc_sym_EnterFightStep), uint32_t(s)); }

// The depths below are single-float bit patterns: 3, 5, 7 and 9 are used as sprite z values, and 5
// is also the depth of the opening's boxes.
constexpr ee_f32 kZero = EE_F32_ZERO;
constexpr uint32_t kOneBits = 0x3F800000u;
constexpr ee_f32 kOne{kOneBits};
constexpr uint32_t kDepth3 = 0x40400000u;
constexpr uint32_t kDepth5 = 0x40A00000u;
constexpr uint32_t kDepth7 = 0x40E00000u;
constexpr uint32_t kDepth9 = 0x41100000u;
constexpr ee_f32 kBoxDepth{kDepth5};
constexpr ee_f32 kCurtainDepth{0x41500000u};  // 13.0
constexpr ee_f32 kCoverDepth{0x41700000u};    // 15.0
constexpr ee_f32 kBandDepth{kDepth9};
constexpr uint32_t kShade = 0x99000000u;      // the translucent black of the covers and frames
constexpr uint32_t kPanel = 0x4C000000u;      // the opening's closing panels
constexpr uint32_t kBand = 0xCC988830u;       // the round number's band
constexpr uint16_t kDefaultFlags = 5;

// whole truncates through an int and back, so a band edge of 317 - 17 lands on 300; px turns an
// int into the single the draw calls take.
ee_f32 px(int32_t v) { return ee_fpu_cvt_s_w(v); }
ee_f32 whole(ee_f32 v) { return ee_fpu_cvt_s_w(ee_fpu_cvt_w_s(v)); }

// The sprite records sit back to back from FightSprites, and each intro's slot list holds one
// 32-bit word per loaded image.
uint32_t sprite_at(Core& c, uint32_t i) { return core_addr(c, brc_sym_FightSprites) + i * SpriteArg::bytes; }
uint32_t slot_word(uint32_t slots, int32_t i) { return slots + 4 * uint32_t(i); }

// Loads image set `set` into the intro's slot word i (the cockpit file's slot + i).
void load(Core& c, int32_t set, uint32_t slots, uint32_t bank, int32_t i) {
  // The slot that CockpitImageLoad returns is kept in the intro's slot word i. set_up and
  // free_slots read it from there, so each load must come before the set-up; in the tests the
  // first load answers slot 40.
  const int32_t slot = CockpitImageLoad(c, set, bank, i);
  c.st_u32(slot_word(slots, i), uint32_t(slot));
}

// Frees the first n slot words, reading the bank word again for each one. The opening and the go
// call pass 2, and the round number passes 3.
void free_slots(Core& c, uint32_t slots, uint32_t bank, int32_t n) {
  for (int32_t i = 0; i < n; ++i) {
    const int32_t slot = c.ld_s32(slot_word(slots, i));
    const int32_t b = c.ld_s32(bank);
    PXF_Free(c, slot, b);
  }
}

// A box over the whole 640 x 480 screen, used for the opening's shade fields and the round
// number's loading covers.
void full_box(Core& c, uint32_t colour, ee_f32 depth) { polydraw_FBox(c, colour, kZero, kZero, kScreenW, kScreenH, depth); }

// One sprite of an intro: the image slot it shows (0..2: the intro's first, second or third), its
// place, depth, texture rectangle in pixels (w < 0: none, the record's rectangle left empty), alpha
// and flags.
struct intro_sprite {
  int32_t image;
  int16_t x, y;
  uint32_t depth;
  int16_t u, v, w, h;
  uint32_t alpha;
  uint16_t flags;
};
// A width of kEmpty skips SetUVZ, so the record keeps the zeroed size and rectangle that set_up's
// fill left; the tests expect all six fields 0.
constexpr int16_t kEmpty = -1;

void set_up(Core& c, uint32_t r, const intro_sprite& s, uint32_t slots) {
  c.st(r, SpriteArg::offset_switch, int16_t(1));
  // The fill runs before SetUVZ, so a record's old size and rectangle never survive, whether or
  // not the table gives it a rectangle.
  c.fill(SpriteArg::size_x.in(r), 0, SpriteArg::angle.in(r) - SpriteArg::size_x.in(r));  // size and rectangle
  // The slot comes from the slot word at set-up time, so the loading fields must already have run.
  c.st(r, SpriteArg::slot, c.ld_s32(slot_word(slots, s.image)));
  c.st(r, SpriteArg::x, px(s.x));
  c.st(r, SpriteArg::y, px(s.y));
  c.st(r, SpriteArg::z, ee_f32{s.depth});
  if (s.w != kEmpty) SetUVZ(c, r, s.u, s.v, s.w, s.h);
  c.st(r, SpriteArg::alpha, ee_f32{s.alpha});
  c.st(r, SpriteArg::flags, s.flags);
}

// Alpha 0, default flags and a depth for sprites first..last-1, before the named ones are set up.
void preset(Core& c, uint32_t first, uint32_t last, uint32_t depth) {
  for (uint32_t i = first; i < last; ++i) {
    const uint32_t r = sprite_at(c, i);
    c.st(r, SpriteArg::alpha, kZero);
    c.st(r, SpriteArg::flags, kDefaultFlags);
    c.st(r, SpriteArg::z, ee_f32{depth});
  }
}

// last is inclusive, unlike preset's end, so draw_sprites(c, 0, 0) draws sprite 0 alone.
void draw_sprites(Core& c, uint32_t first, uint32_t last) {
  for (uint32_t i = first; i <= last; ++i) gSpriteDraw(c, sprite_at(c, i));
}

// A second player's Start during an intro: true when it came (IsRannyuu has written the challenger
// state and stopped the referee).
bool challenger(Core& c) { return IsRannyuu(c) != 0; }


// ---- State 5: the first round's opening.

constexpr int32_t kHeavenSets[2] = {53, 54};
// Animated fields e run from 0 to 110, and e 111 hands over. With the two loading fields that
// makes 2 + 111 + 1 calls in the state.
constexpr int32_t kHeavenFields = 111;
constexpr uint32_t kHeavenSprites = 15;
// Sprites 0 to 5 show the first image and 6 to 14 the second. Sprites 11 to 14 are 32 pixels wide
// with no height.
constexpr intro_sprite kHeaven[kHeavenSprites] = {
    {0, 218, 176, kDepth3, 0, 0, kEmpty, 0, kOneBits, 7},   {0, 422, 173, kDepth3, 0, 0, kEmpty, 0, kOneBits, 5},
    {0, 223, 258, kDepth3, 0, 0, kEmpty, 0, kOneBits, 5},   {0, 346, 258, kDepth3, 0, 0, kEmpty, 0, kOneBits, 5},
    {0, 263, 219, kDepth3, 0, 0, kEmpty, 0, kOneBits, 5},   {0, 306, 221, kDepth3, 0, 0, kEmpty, 0, kOneBits, 5},
    {1, 320, 263, kDepth3, 128, 0, 128, 64, 0, 6},          {1, 214, 333, kDepth3, 0, 0, kEmpty, 0, kOneBits, 13},
    {1, 299, 333, kDepth3, 0, 0, kEmpty, 0, kOneBits, 13},  {1, 215, 329, kDepth3, 0, 0, kEmpty, 0, kOneBits, 5},
    {1, 425, 329, kDepth3, 0, 0, kEmpty, 0, kOneBits, 7},   {1, 11, 240, kDepth3, 0, 256, 32, 0, 0, 13},
    {1, 11, 240, kDepth3, 32, 0, 32, 0, 0, 5},              {1, 596, 240, kDepth3, 64, 256, 32, 0, 0, 13},
    {1, 596, 240, kDepth3, 96, 0, 32, 0, 0, 5},
};
constexpr uint32_t kHeavenFullV[] = {11, 13};  // the side bars: texture top and bottom both at 1.0

constexpr ee_f32 kPanelStep{0x42A00000u};   // 80.0
constexpr ee_f32 kFrameStep{0x42600000u};   // 56.0
constexpr ee_f32 kCutStep{0x41600000u};     // 14.0
constexpr ee_f32 kFrameTop{0x41800000u};    // 16.0
constexpr ee_f32 kFrameBottom{0x43E80000u}; // 464.0
constexpr ee_f32 kFrameLeft{0x42400000u};   // 48.0
constexpr ee_f32 kFrameRight{0x44140000u};  // 592.0
constexpr ee_f32 kBeamLeft{0x43998000u};    // 307.0
constexpr ee_f32 kBeamRight{0x43A68000u};   // 333.0
constexpr ee_f64 kRoot3{0x3FFBB67AE6502B91u};  // 1.7320508: the frame's slant
constexpr ee_f64 kLeftD{0x4048000000000000u};  // 48.0
constexpr ee_f64 kRightD{0x4082800000000000u}; // 592.0
constexpr ee_f64 kSpanD{0x407C000000000000u};  // 448.0

// The slanted four-point box of the frame: (48, top), (592, top), (48 + h, bottom), (592 - h, bottom),
// the two lower corners formed in double and passed as single.
void slant_box(Core& c, ee_f32 top, ee_f32 bottom, ee_f64 h) {
  // The lower corners are 48 + h and 592 - h, formed in double and then narrowed. With frame 72, h
  // = 72 / 1.7320508 = 41.569, giving 89.569 and 550.431.
  const ee_f64 l = ee_soft_dpadd(c, kLeftD, h);
  const ee_f32 xl = ee_soft_dptofp(c, l);
  const ee_f64 r = ee_soft_dpsub(c, kRightD, h);
  const ee_f32 xr = ee_soft_dptofp(c, r);
  polydraw_PBox(c, kShade, kFrameLeft, top, kFrameRight, top, xl, bottom, xr, bottom, kBoxDepth);
}

// The field e picks the phase. At 0 to 7 two panels close in from the sides; at 8 and 110 a full
// shade is drawn; at 9 to 15 the frame drops from the top; at 16 to 103 the frame holds; and at
// 104 to 109 the frame opens from the top again.
void heaven_frame(Core& c, int32_t e) {
  const uint32_t left_at = core_addr(c, brc_sym_HeavenLeftEdge);
  const uint32_t right_at = core_addr(c, brc_sym_HeavenRightEdge);
  const uint32_t frame_at = core_addr(c, brc_sym_HeavenFrameEdge);
  if (e <= 7) {
    // The edges start at 0 and 640 and move 80 each field: at e 0 they are 80 and 560, and at e 7
    // they are 640 and 0, so both panels span the whole screen.
    const ee_f32 left = c.ld_f32(left_at) + kPanelStep;
    const ee_f32 right = c.ld_f32(right_at) - kPanelStep;
    c.st_f32(left_at, left);
    c.st_f32(right_at, right);
    polydraw_FBox(c, kPanel, kZero, kZero, left, kScreenH, kBoxDepth);
    polydraw_FBox(c, kPanel, right, kZero, kScreenW, kScreenH, kBoxDepth);
  } else if (e == 8 || e == 110) {
    full_box(c, kShade, kBoxDepth);
  } else if (e <= 15) {
    // The frame edge starts at 16 and gains 56 each field: it is 72 at e 9 and 408 at e 15.
    const ee_f32 frame = c.ld_f32(frame_at) + kFrameStep;
    c.st_f32(frame_at, frame);
    polydraw_FBox(c, kShade, kZero, frame, kScreenW, kScreenH, kBoxDepth);
    polydraw_FBox(c, kShade, kZero, kFrameTop, kFrameLeft, frame, kBoxDepth);
    polydraw_FBox(c, kShade, kFrameRight, kFrameTop, kScreenW, frame, kBoxDepth);
    const ee_f64 fd = ee_soft_fptodp(c, frame);
    const ee_f64 h = ee_soft_dpdiv(c, fd, kRoot3);
    slant_box(c, kFrameTop, frame, h);
    polydraw_FBox(c, kShade, kZero, kZero, kScreenW, kFrameTop, kBoxDepth);
  } else if (e <= 103) {
    // While the frame holds, the panel edges are reused as the cut edges for heaven_cuts. At e 90
    // they jump to 152 and 488, then at 91 to 101 each moves 14 inward, ending at 306 and 334.
    if (e == 90) {
      c.st_f32(left_at, px(152));
      c.st_f32(right_at, px(488));
    } else if (e >= 91 && e <= 101) {
      c.st_f32(left_at, c.ld_f32(left_at) + kCutStep);
      c.st_f32(right_at, c.ld_f32(right_at) - kCutStep);
    }
    polydraw_FBox(c, kShade, kZero, kFrameBottom, kScreenW, kScreenH, kBoxDepth);
    polydraw_FBox(c, kShade, kZero, kFrameTop, kFrameLeft, kFrameBottom, kBoxDepth);
    polydraw_FBox(c, kShade, kFrameRight, kFrameTop, kScreenW, kFrameBottom, kBoxDepth);
    polydraw_PBox(c, kShade, kFrameLeft, kFrameTop, kFrameRight, kFrameTop, kBeamLeft, kFrameBottom, kBeamRight,
                  kFrameBottom, kBoxDepth);
    polydraw_FBox(c, kShade, kZero, kZero, kScreenW, kFrameTop, kBoxDepth);
    // Writing the frame edge back to 16 on every held field makes the closing branch start from
    // 16, so e 104 draws at 72.
    c.st_f32(frame_at, kFrameTop);
  } else {
    // The edge drops 56 again, but now the slant's reach is (448 - frame) / 1.7320508. At frame 72
    // that gives corners of 265.084 and 374.916.
    const ee_f32 frame = c.ld_f32(frame_at) + kFrameStep;
    c.st_f32(frame_at, frame);
    polydraw_FBox(c, kShade, kZero, kFrameBottom, kScreenW, kScreenH, kBoxDepth);
    polydraw_FBox(c, kShade, kZero, frame, kFrameLeft, kFrameBottom, kBoxDepth);
    polydraw_FBox(c, kShade, kFrameRight, frame, kScreenW, kFrameBottom, kBoxDepth);
    const ee_f64 fd = ee_soft_fptodp(c, frame);
    const ee_f64 rest = ee_soft_dpsub(c, kSpanD, fd);
    const ee_f64 h = ee_soft_dpdiv(c, rest, kRoot3);
    slant_box(c, frame, kFrameBottom, h);
    polydraw_FBox(c, kShade, kZero, kZero, kScreenW, frame, kBoxDepth);
  }
}

// The picture sprites cut against the moving panel edges: d is how far a sprite reaches past its
// edge, and while 0 < d <= limit only that much of its picture shows.
enum class cut_side { left, right, both };
struct edge_cut {
  uint32_t sprite;
  cut_side side;
  int32_t limit;
  int32_t u_base;  // the rectangle's x: u_base - d on the left, u_base on the right
  int32_t v, h;
};
// For example, sprite 0 on the left with the left edge at 200 and x at 209.75 gives d = 9.75. The
// u is trunc(64 - 9.75) = 54 and the width trunc(9.75) = 9. Sprite 6 cuts on both sides: d is the
// gap between the edges and u is trunc(left - 128).
constexpr edge_cut kCuts[] = {
    {0, cut_side::left, 64, 64, 0, 128},     {2, cut_side::left, 64, 128, 0, 128},
    {4, cut_side::left, 64, 192, 0, 128},    {7, cut_side::left, 128, 256, 128, 64},
    {9, cut_side::left, 128, 256, 64, 64},   {1, cut_side::right, 64, 0, 128, 128},
    {3, cut_side::right, 64, 64, 0, 128},    {5, cut_side::right, 64, 192, 0, 128},
    {8, cut_side::right, 128, 128, 192, 64}, {10, cut_side::right, 128, 128, 192, 64},
    {6, cut_side::both, 128, -128, 0, 64},
};

// The edges are read after heaven_frame has moved them this field, and the x values after the
// field's timeline has run.
void heaven_cuts(Core& c) {
  const ee_f32 left = c.ld_f32(core_addr(c, brc_sym_HeavenLeftEdge));
  const ee_f32 right = c.ld_f32(core_addr(c, brc_sym_HeavenRightEdge));
  for (const edge_cut& k : kCuts) {
    const uint32_t r = sprite_at(c, k.sprite);
    const ee_f32 x = c.ld(r, SpriteArg::x);
    ee_f32 d = right - left;
    if (k.side == cut_side::left) d = x - left;
    if (k.side == cut_side::right) d = right - x;
    // When d is 0 or less, or beyond the limit, the sprite keeps whatever rectangle it already
    // has.
    if (!(kZero < d && d <= px(k.limit))) continue;
    const int32_t w = ee_fpu_cvt_w_s(d);
    int32_t u = k.u_base;
    if (k.side == cut_side::left) u = ee_fpu_cvt_w_s(px(k.u_base) - d);
    if (k.side == cut_side::both) u = ee_fpu_cvt_w_s(left + px(k.u_base));
    SetUVZ(c, r, u, k.v, w, k.h);
  }
}

// This runs once, at step 2, before the first animated field. It resets the panel edges to 0 and
// 640, the frame edge to 16 and HeavenCleared to 0.
void heaven_set_up(Core& c, uint32_t slots) {
  for (uint32_t i = 0; i < kHeavenSprites; ++i) set_up(c, sprite_at(c, i), kHeaven[i], slots);
  // These overwrite the v values that SetUVZ wrote from the table (height 0), moving both edges to
  // the texture's bottom.
  for (uint32_t i : kHeavenFullV) {
    c.st(sprite_at(c, i), SpriteArg::v0, kOne);
    c.st(sprite_at(c, i), SpriteArg::v1, kOne);
  }
  c.st_f32(core_addr(c, brc_sym_HeavenRightEdge), kScreenW);
  c.st_f32(core_addr(c, brc_sym_HeavenFrameEdge), kFrameTop);
  c.st_f32(core_addr(c, brc_sym_HeavenLeftEdge), kZero);
  c.st_f32(core_addr(c, brc_sym_HeavenCleared), kZero);
}

// ---- State 7: the round number.

constexpr int32_t kDuelSets[3] = {55, 56, 58};
// After a double knock-out, set 57 takes the place of set 56 in slot word 1, and the figure index
// is forced to 8.
constexpr int32_t kDoubleKoSet = 57;
constexpr int32_t kDoubleKoFigure = 8;
// Fields 0 to 5 load images at steps 0, 2 and 4, and each draws the cover. Animated fields u run
// from 0 to 50, so the state takes 6 + 51 + 1 calls.
constexpr int32_t kDuelPrepFields = 6;
constexpr int32_t kDuelFields = 51;
// Sprites 0 to 8 are drawn, while 0 to 14 get the preset defaults first.
constexpr uint32_t kDuelSprites = 9;
constexpr uint32_t kDuelPresets = 15;
constexpr intro_sprite kDuel[7] = {
    {0, 295, 87, kDepth3, 0, 0, 0, 64, 0, 7},     {0, 294, 145, kDepth3, 64, 26, 32, 0, 0, 13},
    {0, 299, 203, kDepth3, 0, 0, kEmpty, 0, 0, 13}, {2, 73, 317, kDepth5, 0, 0, 128, 32, 0, 9},
    {2, 198, 317, kDepth5, 0, 0, kEmpty, 0, 0, 9},  {2, 253, 317, kDepth5, 0, 0, 128, 32, 0, 9},
    {2, 378, 317, kDepth5, 0, 0, kEmpty, 0, 0, 9},
};
// Sprites 4 and 6 have no rectangle in kDuel; duel_set_up gives them the round figure's cell, 32
// pixels high.
constexpr uint32_t kFigureSprites[] = {4, 6};
constexpr int32_t kFigureHeight = 32;
constexpr intro_sprite kDuelTitle = {1, 320, 256, kDepth7, 0, 0, kEmpty, 0, kOneBits, 7};
constexpr intro_sprite kDuelTitleDoubleKo = {1, 312, 256, kDepth7, 0, 0, kEmpty, 0, kOneBits, 7};
constexpr intro_sprite kDuelDoubleKo = {1, 1152, 265, kDepth7, 0, 128, 256, 128, kOneBits, 7};

// The figure's rectangle in pixels is written at set-up for the round number's timelines.
struct FigureRect : brc_record<FigureRect> {
  static constexpr field<int32_t> x{0};
  static constexpr field<int32_t> y{4};
  static constexpr field<int32_t> w{8};
  static constexpr field<int32_t> h{12};
  static constexpr uint32_t bytes = 16;
};
BRC_RECORD(FigureRect, x, y, w, h);

constexpr ee_f32 kCurtainStep{0x41300000u};  // 11.0
constexpr ee_f32 kBandStep{0x43A00000u};     // 320.0
constexpr ee_f32 kBandGrow{0x40800000u};     // 4.0
constexpr ee_f32 kBandLine{0x439E8000u};     // 317.0
// This is added or taken in double on fields 46 to 49. At u 46 the edges go 254 to 190.5 and 386
// to 449.5, and by u 49 they reach 0 and 640.
constexpr ee_f64 kCurtainOpen{0x404FC00000000000u};  // 63.5

void set_rect(Core& c, int32_t x, int32_t y, int32_t w, int32_t h) {
  const uint32_t r = core_addr(c, brc_sym_FigureRect);
  c.st(r, FigureRect::x, x);
  c.st(r, FigureRect::y, y);
  c.st(r, FigureRect::w, w);
  c.st(r, FigureRect::h, h);
}

void duel_set_up(Core& c, uint32_t slots) {
  // AiuchiCount is read again here, so it must still be the value that step 2 saw when it chose
  // the second image.
  const bool double_ko = c.ld_s32(core_addr(c, brc_sym_AiuchiCount)) != 0;
  preset(c, 0, kDuelPresets, kDepth9);
  for (uint32_t i = 0; i < 7; ++i) set_up(c, sprite_at(c, i), kDuel[i], slots);
  set_up(c, sprite_at(c, 7), double_ko ? kDuelTitleDoubleKo : kDuelTitle, slots);
  // The figure index is read back as stored: a round past the ninth reads on past the cells.
  const uint32_t index = c.ld_u32(core_addr(c, brc_sym_DuelFigure));
  const uint8_t cx = c.ld(brc_sym_RoundFigureCells, kCellX.at(index));
  const uint8_t cy = c.ld(brc_sym_RoundFigureCells, kCellY.at(index));
  const uint8_t cw = c.ld(brc_sym_RoundFigureCells, kCellW.at(index));
  for (uint32_t i : kFigureSprites) SetUVZ(c, sprite_at(c, i), cx, cy, cw, kFigureHeight);
  if (double_ko) {
    set_rect(c, 0, 0, 128, 128);
    set_up(c, sprite_at(c, 8), kDuelDoubleKo, slots);
  } else {
    const int32_t n = int32_t(index);
    // Figures sit four to a 64 x 128 row. Index 5 gives x 64 and y 128; every index from 4 up
    // stays on y 128, with x 64 * n - 256.
    const int32_t x = n < 4 ? 64 * n : 64 * n - 256;
    const int32_t y = n < 4 ? 0 : 128;
    set_rect(c, x, y, 64, 128);
    c.st_u32(core_addr(c, brc_sym_DuelFigureX), uint32_t(x));
    c.st_u32(core_addr(c, brc_sym_DuelFigureY), uint32_t(y));
  }
  // The curtains start closed at the centre and the band empty, with half-height 1.
  c.st_f32(core_addr(c, brc_sym_DuelLeftCurtain), px(320));
  c.st_f32(core_addr(c, brc_sym_DuelRightCurtain), px(320));
  c.st_f32(core_addr(c, brc_sym_DuelBandHalf), kOne);
  c.st_f32(core_addr(c, brc_sym_DuelBandLength), kZero);
}

void duel_curtains(Core& c, int32_t u) {
  const uint32_t left_at = core_addr(c, brc_sym_DuelLeftCurtain);
  const uint32_t right_at = core_addr(c, brc_sym_DuelRightCurtain);
  const uint32_t half_at = core_addr(c, brc_sym_DuelBandHalf);
  const uint32_t length_at = core_addr(c, brc_sym_DuelBandLength);
  // Fields 0 to 5 open the curtains 11 each (309/331 at u 0, 254/386 at u 5). At u 6 the same end
  // values are stored outright.
  if (u <= 5) {
    c.st_f32(left_at, c.ld_f32(left_at) - kCurtainStep);
    c.st_f32(right_at, c.ld_f32(right_at) + kCurtainStep);
  } else if (u == 6) {
    c.st_f32(left_at, px(254));
    c.st_f32(right_at, px(386));
  } else if (u >= 46 && u <= 49) {
    const ee_f64 l = ee_soft_fptodp(c, c.ld_f32(left_at));
    const ee_f64 l2 = ee_soft_dpsub(c, l, kCurtainOpen);
    c.st_f32(left_at, ee_soft_dptofp(c, l2));
    const ee_f64 r = ee_soft_fptodp(c, c.ld_f32(right_at));
    const ee_f64 r2 = ee_soft_dpadd(c, r, kCurtainOpen);
    c.st_f32(right_at, ee_soft_dptofp(c, r2));
  }
  // The band grows to 320 and then 640 long on fields 18 and 19. Its half-height goes from 1 to 17
  // over 20 to 23 and back to 1 over 46 to 49.
  if (u == 18 || u == 19) c.st_f32(length_at, c.ld_f32(length_at) + kBandStep);
  if (u >= 20 && u <= 23) c.st_f32(half_at, c.ld_f32(half_at) + kBandGrow);
  if (u >= 46 && u <= 49) c.st_f32(half_at, c.ld_f32(half_at) - kBandGrow);
}

void duel_draw(Core& c, int32_t u) {
  const ee_f32 left = c.ld_f32(core_addr(c, brc_sym_DuelLeftCurtain));
  const ee_f32 right = c.ld_f32(core_addr(c, brc_sym_DuelRightCurtain));
  polydraw_FBox(c, kShade, kZero, kZero, left, kScreenH, kCurtainDepth);
  polydraw_FBox(c, kShade, right, kZero, kScreenW, kScreenH, kCurtainDepth);
  // At u 50 the band is no longer drawn even though its length stays 640.
  if (u >= 18 && u <= 49) {
    const ee_f32 half = c.ld_f32(core_addr(c, brc_sym_DuelBandHalf));
    const ee_f32 length = c.ld_f32(core_addr(c, brc_sym_DuelBandLength));
    polydraw_FBox(c, kBand, kZero, whole(kBandLine - half), length, kBandLine, kBandDepth);
    polydraw_FBox(c, kBand, kZero, kBandLine, length, whole(kBandLine + half), kBandDepth);
  }
  draw_sprites(c, 0, kDuelSprites - 1);
}

// ---- State 8: the go call.

constexpr int32_t kRockSets[2] = {59, 60};
// Animated fields g run from 0 to 50, after two loading fields, and g 51 hands over to the fight's
// start.
constexpr int32_t kRockFields = 51;
constexpr uint32_t kRockSprites = 20;
constexpr intro_sprite kRock[kRockSprites] = {
    {0, -1, 204, kDepth5, 0, 0, 256, 64, 0, 14},    {0, 511, 172, kDepth5, 0, 0, 256, 64, 0, 9},
    {0, 331, 214, kDepth7, 0, 64, 64, 64, 0, 14},   {0, 323, 219, kDepth7, 64, 64, 64, 64, 0, 13},
    {0, 340, 240, kDepth7, 128, 64, 64, 64, 0, 13}, {0, 346, 240, kDepth7, 192, 64, 64, 64, 0, 9},
    {0, 340, 233, kDepth7, 0, 128, 64, 64, 0, 5},   {0, 323, 261, kDepth7, 64, 128, 64, 64, 0, 5},
    {0, 331, 266, kDepth7, 128, 128, 64, 64, 0, 6}, {0, 309, 266, kDepth7, 128, 128, 64, 64, 0, 22},
    {0, 317, 261, kDepth7, 64, 128, 64, 64, 0, 23}, {0, 300, 234, kDepth7, 0, 128, 64, 64, 0, 23},
    {0, 294, 240, kDepth7, 192, 64, 64, 64, 0, 27}, {0, 300, 241, kDepth7, 128, 64, 64, 64, 0, 31},
    {0, 317, 219, kDepth7, 64, 64, 64, 64, 0, 31},  {0, 309, 214, kDepth7, 0, 64, 64, 64, 0, 30},
    {1, -3, 213, kDepth5, 0, 0, 256, 128, 0, 7},    {1, 10, 216, kDepth5, 0, 128, 256, 128, 0, 5},
    {1, 381, 213, kDepth5, 0, 0, 256, 128, 0, 5},   {1, 650, 216, kDepth5, 0, 128, 256, 128, 0, 5},
};
constexpr ee_f32 kRockScale{0x42800000u};  // 64.0

// Fields 0 to 17 draw all twenty sprites; 18 to 31 drop sprite 0; from 32 on, sprite 0 and sprites
// 2 to 17 are drawn, leaving out 1, 18 and 19.
void rock_draw(Core& c, int32_t g) {
  if (g <= 17) {
    draw_sprites(c, 0, kRockSprites - 1);
  } else if (g <= 31) {
    draw_sprites(c, 1, kRockSprites - 1);
  } else {
    draw_sprites(c, 0, 0);
    draw_sprites(c, 2, 17);
  }
}

}  // namespace

void BeforeFight_Heaven(Core& c) {
  const uint32_t slots = core_addr(c, brc_sym_HeavenSlots);
  const uint32_t bank = core_addr(c, brc_sym_HeavenBank);
  const int32_t s = step(c);
  if (s < 2) {
    // Step 0 loads set 53 into slot word 0, and step 1 loads set 54 into slot word 1; neither step
    // draws.
    load(c, kHeavenSets[s], slots, bank, s);
    set_step(c, s + 1);
    return;
  }
  // The set-up field falls through, so step 2 is also animated field e 0.
  if (s == 2) heaven_set_up(c, slots);
  const int32_t e = s - 2;
  set_step(c, s + 1);
  if (e >= kHeavenFields) {
    free_slots(c, slots, bank, 2);
    full_box(c, kShade, kBoxDepth);
    round_flow_go(c, FLOW_ROUND_NUMBER);
    return;
  }
  // Start is checked before this field's frame and timeline. IntIrqMain then runs the challenger
  // screen's first field in this same call, which the tests see as step 1 of the new state.
  if (challenger(c)) {
    free_slots(c, slots, bank, 2);
    round_flow_go(c, FLOW_CHALLENGER);
    IntIrqMain(c);
    return;
  }
  heaven_frame(c, e);
  const uint32_t timeline = core_addr(c, brc_sym_HeavenTimeline);
  FightControl_Execute(c, timeline, sprite_at(c, 0), e);
  // The cuts come after the timeline, which may move the sprites' x, and after heaven_frame, which
  // has already stepped the edges.
  if (e >= 94 && e <= 105) heaven_cuts(c);
  if (e >= 16 && e <= 105) draw_sprites(c, 0, kHeavenSprites - 1);
}

void BeforeFight_Duel(Core& c) {
  const uint32_t slots = core_addr(c, brc_sym_DuelSlots);
  const uint32_t bank = core_addr(c, brc_sym_DuelBank);
  const int32_t s = step(c);
  if (s < kDuelPrepFields) {
    if (s == 0) {
      // Step 0 clears the no-challenger flag, counts the round up and sets the figure index to
      // round - 1, so round 1 shows figure 0.
      c.st(brc_sym_g_info, GameInfo::flags, uint8_t(c.ld(brc_sym_g_info, GameInfo::flags) & ~GAME_FLAG_NO_CHALLENGER));
      const uint8_t round = uint8_t(c.ld(brc_sym_g_info, GameInfo::round) + 1);
      c.st(brc_sym_g_info, GameInfo::round, round);
      c.st_u32(core_addr(c, brc_sym_DuelFigure), uint32_t(int32_t(round) - 1));
      load(c, kDuelSets[0], slots, bank, 0);
    } else if (s == 2) {
      // This overrides the index written at step 0. Figure 8's cell (x 128, y 64, width 128) and a
      // 128 x 128 rectangle follow.
      if (c.ld_s32(core_addr(c, brc_sym_AiuchiCount)) != 0) {
        load(c, kDoubleKoSet, slots, bank, 1);
        c.st_u32(core_addr(c, brc_sym_DuelFigure), uint32_t(kDoubleKoFigure));
      } else {
        load(c, kDuelSets[1], slots, bank, 1);
      }
    } else if (s == 4) {
      load(c, kDuelSets[2], slots, bank, 2);
    }
    // Every loading field covers the screen at depth 15, including the steps that load nothing.
    full_box(c, kShade, kCoverDepth);
    set_step(c, s + 1);
    return;
  }
  // The set-up field is also animated field u 0.
  if (s == kDuelPrepFields) duel_set_up(c, slots);
  const int32_t u = s - kDuelPrepFields;
  set_step(c, s + 1);
  if (u >= kDuelFields) {
    free_slots(c, slots, bank, 3);
    round_flow_go(c, FLOW_GO_CALL);
    return;
  }
  if (challenger(c)) {
    free_slots(c, slots, bank, 3);
    round_flow_go(c, FLOW_CHALLENGER);
    IntIrqMain(c);
    return;
  }
  const uint32_t timeline = core_addr(c, brc_sym_DuelTimeline);
  FightControl_Execute(c, timeline, sprite_at(c, 0), u);
  duel_curtains(c, u);
  // The second timeline is chosen again on every field from AiuchiCount, and it runs after the
  // curtains have moved.
  const bool double_ko = c.ld_s32(core_addr(c, brc_sym_AiuchiCount)) != 0;
  const uint32_t second = core_addr(c, double_ko ? brc_sym_DuelDoubleKoTimeline : brc_sym_DuelFigureTimeline);
  FightControl_Execute(c, second, sprite_at(c, 0), u);
  duel_draw(c, u);
}

void BeforeFight_Rock(Core& c) {
  const uint32_t slots = core_addr(c, brc_sym_RockSlots);
  const uint32_t bank = core_addr(c, brc_sym_RockBank);
  const int32_t s = step(c);
  if (s < 2) {
    load(c, kRockSets[s], slots, bank, s);
    set_step(c, s + 1);
    return;
  }
  if (s == 2) {
    // The preset gives depth 3 to all twenty records, and set_up then overwrites every one of them
    // from kRock.
    preset(c, 0, kRockSprites, kDepth3);
    for (uint32_t i = 0; i < kRockSprites; ++i) set_up(c, sprite_at(c, i), kRock[i], slots);
    c.st_f32(core_addr(c, brc_sym_RockScale), kRockScale);
    c.st_f32(core_addr(c, brc_sym_RockAlpha), kOne);
  }
  const int32_t g = s - 2;
  set_step(c, s + 1);
  if (g >= kRockFields) {
    free_slots(c, slots, bank, 2);
    round_flow_go(c, FLOW_FIGHT_START);
    return;
  }
  const uint32_t timeline = core_addr(c, brc_sym_RockTimeline);
  FightControl_Execute(c, timeline, sprite_at(c, 0), g);
  rock_draw(c, g);
  // Unlike the other two intros, Start is checked after this field's timeline and draw, and
  // IntIrqMain is not called.
  if (challenger(c)) {
    // The challenger screen starts with the next field.
    free_slots(c, slots, bank, 2);
    round_flow_go(c, FLOW_CHALLENGER);
  }
}

void BeforeFight_Init(Core& c) {
  // The result flag is cleared only at step 0. Training mode skips every intro and goes straight
  // to the fight's start.
  if (step(c) == 0) {
    c.st_u32(core_addr(c, brc_sym_ResultFlag), 0);
    if ((c.ld(brc_sym_g_info, GameInfo::mode) & GAME_MODE_TRAINING) != 0) {
      round_flow_go(c, FLOW_FIGHT_START);
      return;
    }
  }
  // The round is counted up in the round-number state, so round 0 means no round has been called
  // yet and the opening runs.
  round_flow_go(c, c.ld(brc_sym_g_info, GameInfo::round) != 0 ? FLOW_BLACK_FADE : FLOW_OPENING);
}

void BeforeFight_Black(Core& c) {
  const int32_t s = step(c);
  if (s < kBlackFields) {
    // Alpha 16 s: the high nibble of the colour word.
    polydraw_FBox(c, uint32_t(s) << 28, EE_F32_ZERO, EE_F32_ZERO, kScreenW, kScreenH, kBlackDepth);
    set_step(c, s + 1);
    return;
  }
  round_flow_go(c, FLOW_ROUND_NUMBER);
}

void BeforeFight_Skip(Core& c) {
  // The first field stores screen flag 0, a fighting referee and a zero delay. The second clears
  // the no-challenger flag and sends the flow idle.
  if (step(c) == 0) {
    SetScreenFlag(c, 0);
    c.st_u32(core_addr(c, brc_sym_RefereeState), REFEREE_FIGHTING);
    c.st(brc_sym_g_info, GameInfo::delay_both, uint16_t(0));
    set_step(c, 1);
    return;
  }
  c.st(brc_sym_g_info, GameInfo::flags, uint8_t(c.ld(brc_sym_g_info, GameInfo::flags) & ~GAME_FLAG_NO_CHALLENGER));
  round_flow_go(c, FLOW_IDLE);
}

namespace {
// The six intro entry points are listed for the runtime, each with the second CORE_FN argument 0.
const core_fn_def kFunctions[] = {
    CORE_FN(BeforeFight_Init, 0),
    CORE_FN(BeforeFight_Heaven, 0),
    CORE_FN(BeforeFight_Black, 0),
    CORE_FN(BeforeFight_Duel, 0),
    CORE_FN(BeforeFight_Rock, 0),
    CORE_FN(BeforeFight_Skip, 0),
};
// The 28 cell bytes are written at RoundFigureCells, where duel_set_up reads them; place_intros
// writes the same data for the tests.
const core_data kData[] = {{brc_sym_RoundFigureCells, kFigureCellBytes.data(), uint32_t(kFigureCellBytes.size())}};
}  // namespace
const std::span<const core_fn_def> brc_fns_intros = kFunctions;
const std::span<const core_data> brc_data_intros = kData;
