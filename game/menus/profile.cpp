// The character profile screen; see profile.h.
#include "game/menus/profile.h"

#include "game/battle/player.h"
#include "game/battle/results.h"
#include "game/battle/round.h"
#include "game/records/rows/player.h"
#include "game/draw/bg_strip.h"
#include "game/draw/boxes.h"
#include "game/draw/fades.h"
#include "game/draw/fonts.h"
#include "game/draw/sprite_arg.h"
#include "game/draw/sprite_drawers.h"
#include "game/draw/texture_sets.h"
#include "game/draw/textures.h"
#include "game/effects/cockpit.h"
#include "game/menus/arcade.h"
#include "game/menus/rows/entry.h"
#include "game/menus/rows/profile.h"
#include "game/records/rows/scenes.h"
#include "game/modes/arcade_flow.h"
#include "game/modes/sound_mode.h"
#include "game/runtime/frame.h"
#include "game/runtime/soft_double.h"
#include "game/system/archive.h"
#include "game/battle/build_label.h"
#include "game/system/game_info.h"
#include "game/system/heap.h"
#include "game/modes/game_state.h"
#include "game/system/jobs.h"
#include "game/system/rows/game_info.h"
#include "game/system/rows/jobs.h"
#include "game/battle/sound_effects.h"
#include "game/system/sound_requests.h"
#include "game/draw/resident_blocks.h"

namespace {

// ProfileLoad requests the profile file into this buffer slot through FileReadSelect.
constexpr int32_t kBufferSlot = 1;
constexpr int32_t kFirstSlot = 32;       // picture list entry i goes into slot 32 + i
constexpr int32_t kBackgroundSlot = 32;  // entry 0
constexpr int32_t kFrameSlot = 33;       // entry 1
constexpr int32_t kPortraitSlots = 33;   // character k's portrait: entry k + 1
// Entry 20 lands in slot 32 + 20 = 52, which is PROFILE_FONT_SLOT, the slot Profile_FontDraw reads
// its cells from.
constexpr int32_t kFontEntry = 20;
constexpr int32_t kNameSlot = 66;
constexpr int32_t kCreditFontFirst = 20;
constexpr int32_t kMusic = 24;

// The bars grow 16 a field from 0, so 20 fields reach the cap of 320, where the left and right
// boxes meet at mid-screen.
constexpr int32_t kBarStep = 16, kBarWidth = 320;
// The name picture's bottom edge falls from 932 by 25 a field and is clamped at 420: (932 - 420) /
// 25 is about 20.5, so the 21st step is the one clamped.
constexpr int32_t kPictureStart = 932, kPictureStop = 420, kPictureStep = 25;
// The texts slide from 640 by 32 a field, so 20 steps reach 0 and the 21st field of their window
// is clamped.
constexpr int32_t kTextStart = 640, kTextStep = 32;
constexpr int32_t kRiseStep = 7;
constexpr int32_t kLastField = 280;   // step 0's timer runs to here
// Closing leaves once its timer passes 17, so the shutters run for 18 fields, t = 0 to 17.
constexpr int32_t kShutterFields = 17;
constexpr int32_t kLines = 4;
// The y of each line's cells, taken as their bottom edge, before the rise is added.
constexpr int32_t kLineY[kLines] = {276, 312, 348, 384};
constexpr int32_t kSecondIndent = 8;

constexpr uint32_t kBlack = 0xFF000000u;
constexpr uint32_t kClear = 0x00000000u;
constexpr uint32_t kWhite = 0xFFFFFFFFu;
constexpr uint16_t kPictureFlags = 525;
constexpr uint16_t kGlyphFlags = 13;

constexpr ee_f32 kBarDepth{0x41100000u};      // 9.0
constexpr ee_f32 kLineDepth{0x40E00000u};     // 7.0
constexpr ee_f32 kShutterDepth{0x40A00000u};  // 5.0
constexpr ee_f32 kTextDepth{0x41300000u};     // 11.0
constexpr ee_f32 kBackgroundDepth{0x41700000u};  // 15.0
constexpr ee_f32 kPortraitDepth{0x41500000u};    // 13.0
constexpr ee_f32 kFrameDepth{0x41880000u};       // 17.0
constexpr ee_f32 kDropStep{0x3FC00000u};      // 1.5
constexpr ee_f32 kDropStop{0x41900000u};      // 18.0
constexpr ee_f32 kShutterStep{0x41700000u};   // 15.0
constexpr ee_f32 kScreenW{0x44200000u};       // 640
constexpr ee_f64 kRevealStep{0x3FB5555555555555ULL};  // one twelfth
constexpr ee_f64 kCellD{0x4038000000000000ULL};       // 24.0

uint32_t job(Core& c) { return core_addr(c, brc_sym_JobMode); }
uint32_t file_word(Core& c) { return core_addr(c, brc_sym_ProfileFile); }
uint32_t joining_word(Core& c) { return core_addr(c, brc_sym_RannyuuFlag); }
// Converts with the FPU's word-to-single conversion, giving the same single value as the engine's
// own integer-to-float.
ee_f32 f32_of(int32_t i) { return ee_fpu_cvt_s_w(i); }

// The arcade player's character: side 0's unless the computer plays side 0.
int32_t shown_character(Core& c) {
  const uint32_t ids = core_addr(c, brc_sym_PlayerCharacterId);
  // A nonzero CPU-character flag makes side 1's id the one shown.
  const uint32_t side = GetCPUCharacterFlag(c) == 0 ? 0 : 1;
  return c.ld(ids, PlayerCharacterId::side.at(side));
}

// The textures, palettes and file let go, then the arcade's next job.
void leave(Core& c) {
  nlFreeCommonTextureAll(c);
  nlFreePaletteAll(c);
  // Zeroing the word after the free keeps ProfileLoad, which frees any nonzero handle, from
  // freeing this block a second time.
  dfree(c, c.ld_u32(file_word(c)));
  c.st_u32(file_word(c), 0);
  // VsCpuCtrl picks the arcade's next job, and JobChange switches to it, so the profile never runs
  // again after this call.
  const int32_t next = VsCpuCtrl(c);
  JobChange(c, next);
}

// The bars' black boxes at the top and bottom, each with its white line (faded) below or above.
void bars(Core& c, int32_t w) {
  // The line colour goes through the strip fade, so the white lines follow a fade-out while the
  // black boxes stay solid.
  const uint32_t line = gStripGetFadeColor(c, kWhite);
  const ee_f32 left = f32_of(w), right = f32_of(640 - w);
  struct box {
    ee_f32 x0, y0, x1, y1, line_y;
  };
  // The top boxes cover y 0 to 20 with a one-pixel line at 20. The bottom boxes cover 419 to 480
  // with their line at 420.
  const box boxes[4] = {{EE_F32_ZERO, f32_of(0), left, f32_of(20), f32_of(20)},
                        {right, f32_of(0), kScreenW, f32_of(20), f32_of(20)},
                        {EE_F32_ZERO, f32_of(419), left, f32_of(480), f32_of(420)},
                        {right, f32_of(419), kScreenW, f32_of(480), f32_of(420)}};
  for (const box& b : boxes) {
    polydraw_FBox(c, kBlack, b.x0, b.y0, b.x1, b.y1, kBarDepth);
    polydraw_FBox(c, line, b.x0, b.line_y, b.x1, b.line_y + EE_F32_ONE, kLineDepth);
  }
}

void pictures(Core& c, int32_t id, int32_t name_y) {
  // The depths put the portrait and the name picture at 13, between the background at 15 and the
  // frame at 17.
  EasySpriteDrawEX(c, kBackgroundSlot, 0, 276, kPictureFlags, kBackgroundDepth, EE_F32_ONE);
  EasySpriteDrawEX(c, id + kPortraitSlots, 4, 240, kPictureFlags, kPortraitDepth, EE_F32_ONE);
  EasySpriteDrawEX(c, kNameSlot, 258, name_y, kPictureFlags, kPortraitDepth, EE_F32_ONE);
  EasySpriteDrawEX(c, kFrameSlot, 0, 480, kPictureFlags, kFrameDepth, EE_F32_ONE);
}

uint32_t lines_of(uint32_t table, int32_t id) {
  // The tables start at id 1; id 0's lines would be the words before them.
  return ProfileTexts::by_id.at(uint32_t(id - 1)).in(table);
}

// The first block is drawn fully revealed at the shared x and rise. The second is drawn 8 to the
// right, lowered by the drop and cut by the reveal.
void texts(Core& c, int32_t id) {
  const int32_t x = c.ld_s32(core_addr(c, brc_sym_ProfileTextX));
  const int32_t rise = c.ld_s32(core_addr(c, brc_sym_ProfileTextRise));
  const uint32_t first = lines_of(core_addr(c, brc_sym_ProfileTextsFirst), id);
  for (int32_t i = 0; i < kLines; ++i) {
    const uint32_t text = c.ld(first, ProfileLines::line.at(uint32_t(i)));
    Profile_FontDraw(c, x, rise + kLineY[i], text, kTextDepth, EE_F32_ONE);
  }
  const ee_f32 drop = c.ld_f32(core_addr(c, brc_sym_ProfileDrop));
  const ee_f32 reveal = c.ld_f32(core_addr(c, brc_sym_ProfileReveal));
  const uint32_t second = lines_of(core_addr(c, brc_sym_ProfileTextsSecond), id);
  for (int32_t i = 0; i < kLines; ++i) {
    const uint32_t text = c.ld(second, ProfileLines::line.at(uint32_t(i)));
    // The sum is made in single precision and converted back to an integer. With a drop of 1.5,
    // the first line's 277.5 becomes 277.
    const int32_t y = ee_fpu_cvt_w_s(drop + f32_of(kLineY[i]) + f32_of(rise));
    Profile_FontDraw(c, x + kSecondIndent, y, text, kTextDepth, reveal);
  }
}

// The movements of step 0's field t.
void move(Core& c, int32_t t) {
  const uint32_t width_at = core_addr(c, brc_sym_ProfileBarWidth);
  // The bar test stands apart from the chain below, so at t = 20 the bar and the picture both
  // move. The later windows exclude one another.
  if (t < 21) {
    const int32_t w = c.ld_s32(width_at) + kBarStep;
    c.st_u32(width_at, uint32_t(w > kBarWidth ? kBarWidth : w));
  }
  if (t >= 20 && t <= 41) {
    const uint32_t at = core_addr(c, brc_sym_ProfilePictureY);
    const int32_t y = c.ld_s32(at) - kPictureStep;
    c.st_u32(at, uint32_t(y < kPictureStop ? kPictureStop : y));
  } else if (t >= 73 && t <= 93) {
    const uint32_t at = core_addr(c, brc_sym_ProfileTextX);
    const int32_t x = c.ld_s32(at) - kTextStep;
    c.st_u32(at, uint32_t(x < 0 ? 0 : x));
  } else if (t >= 98 && t <= 109) {
    const uint32_t reveal_at = core_addr(c, brc_sym_ProfileReveal);
    // The twelfth is added in double precision and stored back as a single. Twelve fields, 98 to
    // 109, bring the reveal to 1, and the clamp stops any rounding past 1.
    const ee_f64 r = ee_soft_fptodp(c, c.ld_f32(reveal_at));
    const ee_f64 more = ee_soft_dpadd(c, r, kRevealStep);
    const ee_f32 reveal = ee_soft_dptofp(c, more);
    c.st_f32(reveal_at, reveal > EE_F32_ONE ? EE_F32_ONE : reveal);
    const uint32_t drop_at = core_addr(c, brc_sym_ProfileDrop);
    // Twelve steps of 1.5 give exactly the stop of 18.
    const ee_f32 drop = c.ld_f32(drop_at) + kDropStep;
    c.st_f32(drop_at, drop > kDropStop ? kDropStop : drop);
  } else if (t > 240) {
    const uint32_t at = core_addr(c, brc_sym_ProfileTextRise);
    // The rise is not clamped. It grows 7 a field from 241 to 280, reaching 280.
    c.st_u32(at, uint32_t(c.ld_s32(at) + kRiseStep));
  }
}

void opening(Core& c, int32_t t) {
  // The set-up field resets every value step 0 moves and draws nothing. It also clears the joining
  // word, which only grows by OR after this.
  if (t == 0) {
    c.st_u32(core_addr(c, brc_sym_ProfileBarWidth), 0);
    c.st_u32(core_addr(c, brc_sym_ProfilePictureY), uint32_t(kPictureStart));
    c.st_u32(core_addr(c, brc_sym_ProfileTextX), uint32_t(kTextStart));
    c.st_u32(core_addr(c, brc_sym_ProfileTextRise), 0);
    c.st_f32(core_addr(c, brc_sym_ProfileReveal), EE_F32_ZERO);
    c.st_f32(core_addr(c, brc_sym_ProfileDrop), EE_F32_ZERO);
    c.st_u32(joining_word(c), 0);
    InitCancelFlag(c);
    c.st(job(c), JobState::timer, 1);
    return;
  }
  Read_Playdat(c);
  const int32_t joining = IsRannyuu(c);
  // The OR keeps the joining word set once any field has reported a join, until the next set-up
  // field.
  c.st_u32(joining_word(c), c.ld_u32(joining_word(c)) | uint32_t(joining));
  // A cancel leaves before anything is drawn or the timer moves.
  if (IsCancel(c)) return leave(c);
  DispCreditMsg(c);
  move(c, t);
  const int32_t id = shown_character(c);
  bars(c, c.ld_s32(core_addr(c, brc_sym_ProfileBarWidth)));
  pictures(c, id, c.ld_s32(core_addr(c, brc_sym_ProfilePictureY)));
  texts(c, id);
  int32_t next = t + 1;
  // While a challenger is joining, the timer is held at 280, so step 1 and the hand-over are never
  // reached.
  if (c.ld_u32(joining_word(c)) != 0 && next > kLastField) next = kLastField;
  if (next > kLastField) {
    c.st(job(c), JobState::step, 1);
    c.st(job(c), JobState::timer, 0);
    // Step 1 reuses the picture word as the shutters' height, starting from 0.
    c.st_u32(core_addr(c, brc_sym_ProfilePictureY), 0);  // now the shutters' height
  } else {
    c.st(job(c), JobState::timer, next);
  }
  // EnterFight_Main runs after the profile's drawing on every field while a challenger is joining.
  if (c.ld_u32(joining_word(c)) != 0) EnterFight_Main(c);
}

void closing(Core& c, int32_t t) {
  Read_Playdat(c);
  if (IsCancel(c)) return leave(c);
  DispCreditMsg(c);
  const uint32_t height_at = core_addr(c, brc_sym_ProfilePictureY);
  const int32_t h = c.ld_s32(height_at);
  // Each shutter is a solid box h deep with a 48-pixel gradient beyond it, running from black at
  // the solid edge to clear. The bottom shutter mirrors the top one from 480 - h. For example,
  // with h = 15 the top gradient runs from 0 to 63.
  polydraw_FBox(c, kBlack, EE_F32_ZERO, EE_F32_ZERO, kScreenW, f32_of(h), kShutterDepth);
  polydraw_GBox(c, kBlack, kBlack, kClear, kClear, EE_F32_ZERO, EE_F32_ZERO, kScreenW, f32_of(h + 48), kShutterDepth);
  polydraw_FBox(c, kBlack, EE_F32_ZERO, f32_of(480 - h), kScreenW, f32_of(480), kShutterDepth);
  polydraw_GBox(c, kClear, kClear, kBlack, kBlack, EE_F32_ZERO, f32_of(432 - h), kScreenW, f32_of(480), kShutterDepth);
  bars(c, kBarWidth);
  // Only the bars and pictures are drawn in this step, held at their final places. The texts are
  // no longer drawn.
  pictures(c, shown_character(c), kPictureStop);
  // The height grows 15 a field through single-precision addition.
  c.st_u32(height_at, uint32_t(ee_fpu_cvt_w_s(f32_of(h) + kShutterStep)));
  c.st(job(c), JobState::timer, t + 1);
  // Leaving happens on t = 17, the 18th shutter field, after that field has drawn.
  if (t + 1 > kShutterFields) return leave(c);
  if (c.ld_u32(joining_word(c)) != 0) EnterFight_Main(c);
}

// A character's cell in the profile font: its left and top texel, width, the pen's advance after it,
// and whether it has a glyph at all.
struct glyph {
  int32_t u, v, w, advance;
  bool drawn;
};

// Codes 0x30 to 0x68 map by runs to rows of 24-pixel cells. For example, '9' (0x39) sits one cell
// into the run starting at 0x38, giving u 24 and v 24. Codes 'n' and 'o' return the caller's u and
// v, which is the previous glyph's cell. Code 'p' draws nothing and advances 12. Any other code
// draws the cell (0, 0).
glyph glyph_of(uint8_t code, int32_t u, int32_t v) {
  constexpr int32_t kCell = 24;
  struct run {
    uint8_t first, last;
    int32_t v;
  };
  constexpr run kRuns[] = {{0x30, 0x37, 0},  {0x38, 0x40, 24},  {0x41, 0x48, 48},  {0x49, 0x50, 72},
                           {0x51, 0x58, 96}, {0x59, 0x60, 120}, {0x61, 0x68, 144}};
  for (const run& r : kRuns)
    if (code >= r.first && code <= r.last) return {kCell * (code - r.first), r.v, kCell, 18, true};
  switch (code) {
    case 'i': return {0, 168, kCell, 18, true};
    case 'j': return {24, 168, kCell, 24, true};
    case 'k': return {82, 120, 26, 24, true};
    case 'l': return {108, 120, 46, 46, true};
    case 'm': return {52, 120, 16, 16, true};
    case 'n':
    case 'o': return {u, v, kCell, 18, true};  // the cell of the character before
    case 'p': return {u, v, 0, 12, false};
    default: return {0, 0, kCell, 18, true};
  }
}

// texels / size in double, stored single.
ee_f32 fraction(Core& c, ee_f64 texels, ee_f64 size) {
  // The division is done in double precision and only the quotient is narrowed to single.
  const ee_f64 q = ee_soft_dpdiv(c, texels, size);
  return ee_soft_dptofp(c, q);
}

}  // namespace

void ProfileLoad(Core& c) {
  const uint32_t held = c.ld_u32(file_word(c));
  // Frees any file still held before requesting a new one, so calling this twice does not leak the
  // first block.
  if (held != 0) dfree(c, held);
  c.st_u32(file_word(c), FileReadSelect(c, PROFILE_FILE, kBufferSlot));
}

void ProfileInit(Core& c) {
  // Returns until the file has arrived. The job is left as it is, so this runs again on the next
  // field.
  if (!FileReadCheck(c)) return;
  pack_allfree(c);
  sound_load_Common(c);
  Read_Playdat(c);
  const uint32_t file = c.ld_u32(file_word(c));
  LinkAddrTb(c, file);
  const uint32_t list = c.ld(file, ProfileFileHead::pictures);
  LinkAddrTb(c, list);
  const int32_t id = shown_character(c);
  const field_table<uint32_t> entries{0};
  // Walks the picture list until a zero word. It loads only entries 0, 1 and 20, plus the shown
  // character's entry id + 1. For id 5 that is entry 6, in slot 38.
  for (uint32_t i = 0; c.ld(list, entries.at(i)) != 0; ++i)
    if (i == 0 || i == 1 || i == uint32_t(kFontEntry) || int32_t(i) == id + 1)
      IST_Load(c, entries.at(i).in(list), kFirstSlot + int32_t(i), -1);
  // A negative id is clamped to 0 before it indexes the name table.
  const uint32_t name = c.ld(file, ProfileFileHead::name.at(uint32_t(id < 0 ? 0 : id)));
  LinkAddrTb(c, name);
  IST_Load(c, name, kNameSlot, -1);
  dcfont_init(c);
  CockpitLoadInit(c);
  CreditFontLoad(c, kCreditFontFirst);
  FadeInit(c);
  BGM_Request(c, kMusic, 1);
  set_bgmvol(c);
  c.st(brc_sym_sc, SystemControl::byte_17, uint8_t(0));
  // Zeroing the step and timer makes ProfileMain's first field the opening's set-up field.
  c.st(job(c), JobState::step, 0);
  c.st(job(c), JobState::timer, 0);
  JobNext(c);
}

void ProfileMain(Core& c) {
  // Step 0 plays the opening and any other step plays the shutters, each with the job's timer.
  const int32_t t = c.ld(job(c), JobState::timer);
  if (c.ld(job(c), JobState::step) == 0)
    opening(c, t);
  else
    closing(c, t);
}

void ProfileEnd(Core& c) { leave(c); }

void Profile_FontDraw(Core& c, int32_t x, int32_t y, uint32_t text, ee_f32 depth, ee_f32 reveal) {
  const uint32_t slot = pxf_slot_at(c, PROFILE_FONT_SLOT);
  // The texture's size, read from the font slot's entry, turns texel positions into the 0 to 1
  // fractions the sprite takes.
  const ee_f64 tw = ee_soft_litodp(c, c.ld(slot, PxfSlot::width));
  const ee_f64 th = ee_soft_litodp(c, c.ld(slot, PxfSlot::height));
  const ee_f64 r = ee_soft_fptodp(c, reveal);
  // For example, a reveal of 0.75 gives shown = 18 and hidden = 6. For 'B' (u 24, v 48), v0
  // becomes 48 + 6 = 54 and v1 stays 72, so only the lower 18 texels are drawn.
  const ee_f64 shown = ee_soft_dpmul(c, kCellD, r);         // the drawn height in texels
  const ee_f64 hidden = ee_soft_dpsub(c, kCellD, shown);    // the part of the cell above it
  // One SpriteArg block in guest memory is refilled and drawn for each glyph.
  guest_frame frame(c, SpriteArg::bytes, true);
  auto s = c.record<SpriteArg>(frame.addr());
  int32_t pen = x, u = 0, v = 0;
  for (uint32_t i = 0;; ++i) {
    const uint8_t code = c.ld_u8(text + i);
    // Stops at the NUL, so an empty text draws nothing.
    if (code == 0) return;
    const glyph g = glyph_of(code, u, v);
    // The glyph's cell is carried into the next call of glyph_of, which is how 'n' and 'o' pick up
    // the previous character's cell. At the start of a text that cell is (0, 0).
    u = g.u;
    v = g.v;
    if (g.drawn) {
      const ee_f64 left = ee_soft_litodp(c, g.u);
      const ee_f64 right = ee_soft_litodp(c, g.u + g.w);
      const ee_f64 width = ee_soft_litodp(c, g.w);
      const ee_f64 top = ee_soft_litodp(c, g.v);
      const ee_f64 cut = ee_soft_dpadd(c, top, hidden);
      const ee_f64 bottom = ee_soft_litodp(c, g.v + 24);
      s.st(SpriteArg::slot, PROFILE_FONT_SLOT);
      s.st(SpriteArg::x, f32_of(pen));
      s.st(SpriteArg::y, f32_of(y));
      s.st(SpriteArg::z, depth);
      // Width and height are given as fractions of the texture. For example, 24 texels in a
      // 256-wide texture is 0.09375, which draws each cell one to one.
      s.st(SpriteArg::size_x, fraction(c, width, tw));
      s.st(SpriteArg::size_y, fraction(c, shown, th));
      s.st(SpriteArg::u0, fraction(c, left, tw));
      s.st(SpriteArg::v0, fraction(c, cut, th));
      s.st(SpriteArg::u1, fraction(c, right, tw));
      s.st(SpriteArg::v1, fraction(c, bottom, th));
      s.st(SpriteArg::angle, 0);
      s.st(SpriteArg::alpha, EE_F32_ONE);
      s.st(SpriteArg::offset_switch, int16_t(0));
      s.st(SpriteArg::flags, kGlyphFlags);
      gSpriteDraw_LibVersion(c, frame.addr());
    }
    // The pen advances even for a glyph that is not drawn, such as 'p'.
    pen += g.advance;
  }
}

namespace {
// Registers the five entry points, with ProfileInit and ProfileMain registered as job functions.
const core_fn_def kFunctions[] = {
    CORE_FN(ProfileLoad, 0),      CORE_FN_AS(JobFn, ProfileInit, 0), CORE_FN_AS(JobFn, ProfileMain, 0),
    CORE_FN(ProfileEnd, 0),       CORE_FN(Profile_FontDraw, 0),
};
}  // namespace
const std::span<const core_fn_def> brc_fns_profile = kFunctions;
