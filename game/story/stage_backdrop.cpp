// The story's stage screen; see stage_backdrop.h. Positions step by double constants and are stored
// back single (soft_step); the sprites and lines live in the work arena's blocks, taken once per
// story job run.
#include "game/story/stage_backdrop.h"

#include <iterator>
#include <string_view>

#include "game/battle/build_label.h"
#include "game/battle/rows/round.h"
#include "game/battle/sound_effects.h"
#include "game/draw/boxes.h"
#include "game/draw/fades.h"
#include "game/draw/resident_blocks.h"
#include "game/draw/rows/palettes.h"
#include "game/draw/sprite_arg.h"
#include "game/draw/sprite_drawers.h"
#include "game/draw/texture_sets.h"
#include "game/draw/textures.h"
#include "game/effects/credit_line.h"
#include "game/menus/arcade.h"
#include "game/menus/banner.h"
#include "game/menus/rows/stage_select.h"
#include "game/menus/stage_icons.h"
#include "game/menus/stage_select.h"
#include "game/menus/stage_select_anim.h"
#include "game/modes/sound_mode.h"
#include "game/runtime/soft_double.h"
#include "game/story/driver.h"
#include "game/story/rows/stage_backdrop.h"
#include "game/story/rows/story.h"
#include "game/story/story.h"
#include "game/story/talk.h"
#include "game/system/archive.h"
#include "game/system/heap.h"
#include "game/system/jobs.h"
#include "game/system/module_text.h"
#include "game/system/rows/heap.h"
#include "game/system/rows/game_info.h"
#include "game/system/rows/jobs.h"
#include "game/system/sound_requests.h"

namespace {

// Labels for the three work-arena blocks, in the same order as allocate's blocks. kPool packs them
// at brc_sym_StorySelTexts, and text_at gives each label's address from its offset.
constexpr std::string_view kTexts[] = {"StgSpr", "StgPoly", "StgFilm"};
constexpr text_pool<std::size(kTexts)> kPool(kTexts);
static_assert(kPool.size <= 32, "the texts outgrow their row in game/story/stage_backdrop.rows");
constexpr uint32_t text_at(uint32_t t) { return brc_sym_StorySelTexts + kPool.off[t]; }

// Job step values, run in this order. kSteady never advances, so that step lasts until another job
// takes over.
enum step : int32_t { kMusic, kSetUp, kOpening, kBorders, kSteady };
// The opening runs for timer values 0..95 and the borders step for 0..31. The banner (strloop) is
// drawn during the first 280 fields of the steady step.
constexpr int32_t kOpeningLast = 95, kBordersLast = 31, kBannerFields = 280;
// Opponent 11 plays track 29 and opponent 16 plays track 30; everyone else plays track 24. The
// story's last scene plays its own music word instead.
constexpr int32_t kTrackDefault = 24, kTrackOf11 = 29, kTrackOf16 = 30;
// The opponent's picture is file entry 19 + opponent id, loaded into pxf slot 20 after palette 6
// is marked unused. For example, opponent 3 loads entry 22.
constexpr int32_t kOpponentSlot = 20, kOpponentEntries = 19, kOpponentPalette = 6;
constexpr int32_t kCreditFontFirst = 20;
// Start bit of story_pressed, which start_skip tests.
constexpr uint32_t kStart = 0x800;

// Sprites: the film borders (3, 4), strip A and its copy (5, 6), strip B and its copy (7, 8).
constexpr uint32_t kBorderUp = 3, kBorderDown = 4, kStripA = 5, kStripACopy = 6, kStripB = 7, kStripBCopy = 8;
constexpr uint32_t kLines = 10;
constexpr int32_t kLineStart[kLines] = {-37, -31, -24, -14, 0, 480, 494, 504, 511, 517};
constexpr int32_t kLineFinal[kLines] = {50, 56, 63, 73, 87, 391, 405, 415, 422, 428};

// The steps, in doubles: the strips slide in by 320/7, the lines close by 10.875, the strips part by
// 6.25; the borders' picture rows.
constexpr ee_f64 kSlideIn{0x4046DB6DB6DB6DB7ULL}, kSlideBack{0xC046DB6DB6DB6DB7ULL};
constexpr ee_f64 kLinesIn{0x4025C00000000000ULL}, kLinesBack{0xC025C00000000000ULL};
constexpr ee_f64 kPart{0x4019000000000000ULL}, kPartBack{0xC019000000000000ULL};
constexpr ee_f64 kBorderRows{0x4067E00000000000ULL};  // 191
constexpr ee_f64 kGrainRows{0x4070000000000000ULL};   // 256

constexpr ee_f32 kUpperV{0x3D800000u};  // 0.0625
constexpr ee_f32 kLowerV{0x3F700000u};  // 0.9375
constexpr uint16_t kFlagsTop = 5, kFlagsBottom = 13;
constexpr uint32_t kWhite = 0xFFFFFFFF, kBlack = 0xFF000000;
constexpr int32_t kDepthPicture = 27, kDepthMask = 25, kDepthBorder = 23, kDepthStrip = 21, kDepthLine = 19;

// Integer to single conversion through the emulated FPU. Every screen coordinate below passes
// through it.
ee_f32 f(int32_t v) { return ee_fpu_cvt_s_w(v); }

uint32_t job(Core& c) { return core_addr(c, brc_sym_JobMode); }
void set_step(Core& c, int32_t s) { c.st(job(c), JobState::step, s); }
void set_timer(Core& c, int32_t t) { c.st(job(c), JobState::timer, t); }

// The row holds a block's address, which allocate stored. spr and line index the sprite records
// and boxes inside their blocks.
uint32_t block(Core& c, core_bound row) { return c.ld_u32(core_addr(c, row)); }
uint32_t spr(Core& c, uint32_t i) { return StgSprites::rec.at(i).in(block(c, brc_sym_spr_block)); }
uint32_t line(Core& c, uint32_t i) { return StgBoxes::box.at(i).in(block(c, brc_sym_rect_block)); }

template <class Field>
void step_by(Core& c, uint32_t at, Field field, ee_f64 k) {
  // The single is widened to a double, stepped by k and stored back as a single, so each step
  // rounds once.
  c.st(at, field, soft_step(c, c.ld(at, field), k));
}

// (a - b) / d in doubles, stored single.
ee_f32 over(Core& c, ee_f32 a, ee_f32 b, ee_f64 d) {
  const ee_f64 wa = ee_soft_fptodp(c, a);
  const ee_f64 wb = ee_soft_fptodp(c, b);
  const ee_f64 diff = ee_soft_dpsub(c, wa, wb);
  const ee_f64 q = ee_soft_dpdiv(c, diff, d);
  return ee_soft_dptofp(c, q);
}
// (256 - gap + n) / 256 in doubles, stored single.
ee_f32 grain_top(Core& c, ee_f32 gap, int32_t n) {
  // For example, a gap of 0 with n = 0 gives (256 - 0 + 0) / 256 = 1.
  const ee_f64 wg = ee_soft_fptodp(c, gap);
  const ee_f64 rest = ee_soft_dpsub(c, kGrainRows, wg);
  const ee_f64 wn = ee_soft_fptodp(c, f(n));
  const ee_f64 sum = ee_soft_dpadd(c, rest, wn);
  const ee_f64 q = ee_soft_dpdiv(c, sum, kGrainRows);
  return ee_soft_dptofp(c, q);
}

// The current scene's kind byte is the opponent id, which picks the picture's file entry.
int32_t opponent(Core& c) { return c.ld(current_story_scene(c), StoryScene::kind); }

// The scene is the story's last when its win exit and its lose exit's chapter are all 0.
bool last_scene(Core& c, uint32_t scene) {
  const uint32_t win = StoryScene::exits.at(STORY_EXIT_WIN).in(scene);
  const uint32_t lose = StoryScene::exits.at(STORY_EXIT_LOSE).in(scene);
  // The lose exit's scene is not tested, only its chapter.
  return c.ld(win, StoryExit::chapter) == 0 && c.ld(win, StoryExit::scene) == 0 && c.ld(lose, StoryExit::chapter) == 0;
}

void music(Core& c) {
  const uint32_t scene = current_story_scene(c);
  const int32_t who = c.ld(scene, StoryScene::kind);
  int32_t track = who == 11 ? kTrackOf11 : who == 16 ? kTrackOf16 : kTrackDefault;
  // The last-scene test overrides the opponent's track.
  if (last_scene(c, scene)) track = c.ld(scene, StoryScene::music);
  // The packs are freed and the common sounds reloaded before the track is requested.
  pack_allfree(c);
  sound_load_Common(c);
  BGM_Request(c, track, 1);
  set_bgmvol(c);
  // Each step runs once per call. The set-up therefore starts on the next call.
  set_step(c, kSetUp);
}

// Sets a sprite to full size and full texture range, with alpha 0 and offset_switch 1, until place
// gives it a slot and position.
void neutral(Core& c, uint32_t r) {
  c.st(r, SpriteArg::size_x, EE_F32_ONE);
  c.st(r, SpriteArg::size_y, EE_F32_ONE);
  c.st(r, SpriteArg::u0, EE_F32_ZERO);
  c.st(r, SpriteArg::v0, EE_F32_ZERO);
  c.st(r, SpriteArg::u1, EE_F32_ONE);
  c.st(r, SpriteArg::v1, EE_F32_ONE);
  c.st(r, SpriteArg::alpha, EE_F32_ZERO);
  c.st(r, SpriteArg::offset_switch, int16_t(1));
  c.st(r, SpriteArg::flags, kFlagsBottom);
}

// Positions and shows a sprite: alpha becomes 1 and offset_switch 0.
void place(Core& c, uint32_t r, int32_t slot, int32_t x, int32_t y, int32_t z) {
  c.st(r, SpriteArg::slot, slot);
  c.st(r, SpriteArg::x, f(x));
  c.st(r, SpriteArg::y, f(y));
  c.st(r, SpriteArg::z, f(z));
  c.st(r, SpriteArg::alpha, EE_F32_ONE);
  c.st(r, SpriteArg::offset_switch, int16_t(0));
}

// The three blocks from the work arena; the screen cannot run without them.
void allocate(Core& c) {
  const struct {
    core_bound row;
    uint32_t bytes;
  } blocks[] = {{brc_sym_spr_block, StgSprites::bytes}, {brc_sym_rect_block, StgBoxes::bytes},
                {brc_sym_film_block, StgFilm::bytes}};
  uint32_t k = 0;
  for (const auto& b : blocks) {
    // Each block's label is kTexts[k], matching the block order. A failed dmalloc traps with that
    // label.
    const uint32_t at = dmalloc(c, b.bytes, text_at(k));
    if (at == 0)
      core_raise_printf(WASM_RT_TRAP_OOB, "StgSelMain_story: the work arena has no room for \"%s\"", kTexts[k].data());
    // The block's address goes into its row, which is where block() reads it from.
    c.st_u32(core_addr(c, b.row), at);
    ++k;
  }
}

void set_up(Core& c) {
  Read_Playdat(c);
  const uint32_t file = c.ld_u32(core_addr(c, brc_sym_bg_file));
  LinkAddrTb(c, file);
  FadeInit(c);
  const field_table<uint32_t> entries{0};
  // Loads every file entry into the slot with its own index until it meets a zero entry.
  for (uint32_t i = 0; c.ld(file, entries.at(i)) != 0; ++i) IST_Load(c, entries.at(i).in(file), int32_t(i), -1);
  // Slot 20's source and area are cleared so the opponent's picture can be loaded into it.
  const uint32_t slot = pxf_slot_at(c, kOpponentSlot);
  c.st(slot, PxfSlot::source, 0u);
  c.st(slot, PxfSlot::area_offset, -1);
  const field_table<int32_t> in_use{0};
  c.st(core_addr(c, brc_sym_pal_used), in_use.at(uint32_t(kOpponentPalette)), 0);
  IST_Load(c, entries.at(uint32_t(kOpponentEntries + opponent(c))).in(file), kOpponentSlot, -1);
  CockpitLoadInit(c);
  CreditFontLoad(c, kCreditFontFirst);
  allocate(c);
  // All nine sprite records, 0..8, start neutral. Records 0..2 are not placed here.
  for (uint32_t i = 0; i < 9; ++i) neutral(c, spr(c, i));
  // Strip A comes in from x -640 and strip B from +640. Their copies sit at 0 until the borders
  // step moves them beside the strips for scrolling.
  place(c, spr(c, kStripA), 14, -640, 240, kDepthStrip);
  place(c, spr(c, kStripACopy), 14, 0, 240, kDepthStrip);
  place(c, spr(c, kStripB), 15, 640, 260, kDepthStrip);
  place(c, spr(c, kStripBCopy), 15, 0, 260, kDepthStrip);
  // Strip A shows from v 0.0625 and strip B up to v 0.9375.
  for (const uint32_t i : {kStripA, kStripACopy}) c.st(spr(c, i), SpriteArg::v0, kUpperV);
  for (const uint32_t i : {kStripB, kStripBCopy}) c.st(spr(c, i), SpriteArg::v1, kLowerV);
  for (uint32_t i = 0; i < kLines; ++i) {
    const uint32_t l = line(c, i);
    c.st(l, StgRect::width, 640);
    c.st(l, StgRect::height, 2);
    c.st(l, StgRect::x, EE_F32_ZERO);
    c.st(l, StgRect::y, f(kLineStart[i]));
  }
  const uint32_t stage_at = core_addr(c, brc_sym_StageNumber);
  // A stage number below 1 is raised to 1. stage_index holds the stage number minus 1.
  if (c.ld_s32(stage_at) < 1) c.st_u32(stage_at, 1);
  c.st_u32(core_addr(c, brc_sym_stage_index), uint32_t(c.ld_s32(stage_at) - 1));
  set_timer(c, 0);
  InitCancelFlag(c);
  set_step(c, kOpening);
}

// Start on the story side's pad ends a talk at once; the screen goes on under the fade-out.
void start_skip(Core& c) {
  // Acts only while the scene step is talk_scene.
  if (c.ld_u32(core_addr(c, brc_sym_scene)) != core_fn_addr(c, talk_scene)) return;
  if ((story_pressed(c) & kStart) != 0) close_talk_scene(c);
}

// Runs at the start of each opening, borders and steady field.
void field_start(Core& c) {
  Read_Playdat(c);
  start_skip(c);
  DispCreditMsg(c);
}

void draw_lines(Core& c) {
  for (uint32_t i = 0; i < kLines; ++i) {
    const uint32_t l = line(c, i);
    const ee_f32 x = c.ld(l, StgRect::x);
    const ee_f32 y = c.ld(l, StgRect::y);
    const ee_f32 right = x + f(c.ld(l, StgRect::width));
    const ee_f32 bottom = y + f(c.ld(l, StgRect::height));
    const uint32_t colour = gStripGetFadeColor(c, kWhite);
    // The corners are cut to integers before being drawn, and the white is passed through the
    // current fade colour.
    polydraw_FBox(c, colour, f(ee_fpu_cvt_w_s(x)), f(ee_fpu_cvt_w_s(y)), f(ee_fpu_cvt_w_s(right)),
                  f(ee_fpu_cvt_w_s(bottom)), f(kDepthLine));
  }
}
// The stage picture is drawn at y 140, between the two strips once they part.
void picture(Core& c) { DrawBG(c, c.ld_s32(core_addr(c, brc_sym_StageNumber)), EE_F32_ZERO, f(140), f(kDepthPicture)); }
void sprite(Core& c, uint32_t i) { gSpriteDraw_LibVersion(c, spr(c, i)); }
ee_f32 y_of(Core& c, uint32_t i) { return c.ld(spr(c, i), SpriteArg::y); }

void opening(Core& c, int32_t p) {
  field_start(c);
  const uint32_t a = spr(c, kStripA), b = spr(c, kStripB);
  if (p < 15) {
    // Fields 0..14 slide the strips. Fourteen steps of 320/7 bring -640 to 0, and from field 15 to
    // 75 both strips are held at x 0.
    step_by(c, a, SpriteArg::x, kSlideIn);
    step_by(c, b, SpriteArg::x, kSlideBack);
  } else if (p < 76) {
    c.st(a, SpriteArg::x, EE_F32_ZERO);
    c.st(b, SpriteArg::x, EE_F32_ZERO);
  }
  if (p >= 21 && p <= 28)
    for (uint32_t i = 0; i < 5; ++i) {
      step_by(c, line(c, i), StgRect::y, kLinesIn);
      step_by(c, line(c, 5 + i), StgRect::y, kLinesBack);
    }
  if (p >= 30)
    for (uint32_t i = 0; i < kLines; ++i) c.st(line(c, i), StgRect::y, f(kLineFinal[i]));
  if (p >= 77 && p <= 90) {
    // Fields 77..90 part the strips vertically by 6.25 per field. From field 91 strip A is stored
    // at y 140 and strip B at y 360.
    step_by(c, a, SpriteArg::y, kPartBack);
    step_by(c, b, SpriteArg::y, kPart);
  } else if (p >= 91) {
    c.st(a, SpriteArg::y, f(140));
    c.st(b, SpriteArg::y, f(360));
  }
  if (p >= 20) draw_lines(c);
  sprite(c, kStripA);
  sprite(c, kStripB);
  if (p >= 21) picture(c);
  // Black boxes cover y 87 to 20 above strip A, and 10 below strip B down to 391. They hide the
  // picture outside the gap between the strips.
  polydraw_FBox(c, kBlack, EE_F32_ZERO, f(87), f(640), y_of(c, kStripA) - f(20), f(kDepthMask));
  polydraw_FBox(c, kBlack, EE_F32_ZERO, y_of(c, kStripB) - f(10), f(640), f(391), f(kDepthMask));
  // Field 95 is the opening's last. The borders step then starts at timer 0.
  if (p >= kOpeningLast) {
    set_step(c, kBorders);
    set_timer(c, 0);
  } else {
    set_timer(c, p + 1);
  }
}

// The film scrolls as the arcade's bands do: strip A left, strip B right, 636 away when they leave.
void scroll(Core& c) { stgsel_band_scroll(c, block(c, brc_sym_spr_block)); }

void flicker(Core& c) {
  const uint32_t count_at = core_addr(c, brc_sym_flip_count);
  const int32_t n = c.ld_s32(count_at);
  const field_table<uint32_t> entries{0};
  // The low two bits of the flip count pick one of four StgFlipTable words. Each word is ORed with
  // the border's top or bottom flags.
  const uint16_t e = uint16_t(c.ld(core_addr(c, brc_sym_StgFlipTable), entries.at(uint32_t(n & 3))));
  c.st(spr(c, kBorderUp), SpriteArg::flags, uint16_t(e | kFlagsTop));
  c.st(spr(c, kBorderDown), SpriteArg::flags, uint16_t(e | kFlagsBottom));
  // The count rises on each call, so consecutive calls cycle through the four words.
  c.st_u32(count_at, uint32_t(n + 1));
}

// Drawing order: lines, then the four strip sprites, the picture and both borders.
void draw_film(Core& c) {
  draw_lines(c);
  for (const uint32_t i : {kStripA, kStripACopy, kStripB, kStripBCopy}) sprite(c, i);
  picture(c);
  sprite(c, kBorderUp);
  sprite(c, kBorderDown);
}

void borders(Core& c, int32_t p) {
  if (p == 0) {
    const ee_f32 ya = y_of(c, kStripA), yb = y_of(c, kStripB);
    // The copies are placed 640 beyond each strip at the strip's height so the scroll can wrap
    // them.
    c.st(spr(c, kStripACopy), SpriteArg::x, f(640));
    c.st(spr(c, kStripACopy), SpriteArg::y, ya);
    c.st(spr(c, kStripBCopy), SpriteArg::x, f(-640));
    c.st(spr(c, kStripBCopy), SpriteArg::y, yb);
    // Each border's scale is the gap it fills over 191 rows. For example, with strip A at y 140
    // the upper border is (140 - 50) / 191 = 90/191, and with strip B at y 360 the lower one is
    // (428 - 360) / 191 = 68/191.
    const ee_f32 up = over(c, ya, f(50), kBorderRows);
    const ee_f32 down = over(c, f(428), yb, kBorderRows);
    const struct {
      uint32_t i;
      int32_t y;
      uint16_t flags;
      ee_f32 scale;
    } sides[2] = {{kBorderUp, 50, kFlagsTop, up}, {kBorderDown, 428, kFlagsBottom, down}};
    for (const auto& s : sides) {
      const uint32_t r = spr(c, s.i);
      place(c, r, 59, 0, s.y, kDepthBorder);
      c.st(r, SpriteArg::flags, s.flags);
      c.st(r, SpriteArg::size_y, s.scale);
      c.st(r, SpriteArg::u0, EE_F32_ZERO);
      c.st(r, SpriteArg::v0, s.scale);
      c.st(r, SpriteArg::u1, EE_F32_ONE);
      c.st(r, SpriteArg::v1, EE_F32_ONE);
    }
    // The flip count restarts so the first flicker uses table word 0.
    c.st_u32(core_addr(c, brc_sym_flip_count), 0);
  }
  field_start(c);
  scroll(c);
  // The borders flicker on odd fields only.
  if ((p & 1) != 0) flicker(c);
  draw_film(c);
  if (p >= kBordersLast) {
    set_step(c, kSteady);
    set_timer(c, 0);
  } else {
    set_timer(c, p + 1);
  }
}

void steady(Core& c, int32_t p) {
  field_start(c);
  scroll(c);
  // On odd fields the borders' texture top and height are recomputed from the current gaps. The
  // upper scale divides by 256 and the lower by 191.
  if ((p & 1) != 0) {
    const ee_f32 up_gap = y_of(c, kStripA) - f(50);
    const ee_f32 down_gap = f(428) - y_of(c, kStripB);
    const uint32_t up = spr(c, kBorderUp), down = spr(c, kBorderDown);
    const ee_f32 up_top = grain_top(c, up_gap, p & 3);
    c.st(up, SpriteArg::v0, up_top);
    const ee_f32 up_scale = over(c, up_gap, EE_F32_ZERO, kGrainRows);
    c.st(up, SpriteArg::size_y, up_scale);
    const ee_f32 down_top = grain_top(c, down_gap, p & 3);
    c.st(down, SpriteArg::v0, down_top);
    const ee_f32 down_scale = over(c, down_gap, EE_F32_ZERO, kBorderRows);
    c.st(down, SpriteArg::size_y, down_scale);
    flicker(c);
  }
  draw_film(c);
  if (p < kBannerFields) strloop(c, p);
  const int32_t intro = sw(c, brc_sym_intro_timer);
  // intro_timer counts down by 1 per field and stops at 0.
  if (intro > 0) sw_set(c, brc_sym_intro_timer, intro - 1);
  // The steady timer only rises; no later step follows.
  set_timer(c, p + 1);
}

}  // namespace

void StgSelMain_story(Core& c) {
  // The timer is read before the step runs. A step that resets it therefore takes effect on the
  // next call.
  const int32_t p = c.ld(job(c), JobState::timer);
  switch (c.ld(job(c), JobState::step)) {
    case kMusic: music(c); break;
    case kSetUp: set_up(c); break;
    case kOpening: opening(c, p); break;
    case kBorders: borders(c, p); break;
    case kSteady: steady(c, p); break;
    // Any other step value does nothing.
    default: break;
  }
}

namespace {
// Registers the screen's single entry with the core. kData places the text pool at
// brc_sym_StorySelTexts.
const core_fn_def kFunctions[] = {CORE_FN(StgSelMain_story, 0)};
const core_data kData[] = {kPool.data(brc_sym_StorySelTexts)};
}  // namespace
const std::span<const core_fn_def> brc_fns_stage_backdrop = kFunctions;
const std::span<const core_data> brc_data_stage_backdrop = kData;
