// The VS screen's jobs and steps; see vs_screen.h. Every motion is a single-float word stepped by a
// double constant (soft_step), as the game's compiler left `x += 4.615384615` on a float.
#include "game/modes/vs_screen.h"

#include "game/battle/build_label.h"
#include "game/battle/fight_files.h"
#include "game/battle/round.h"
#include "game/draw/boxes.h"
#include "game/draw/colour_state.h"
#include "game/draw/fades.h"
#include "game/draw/fonts.h"
#include "game/draw/resident_blocks.h"
#include "game/draw/rows/fades.h"
#include "game/draw/rows/fonts.h"
#include "game/draw/sine.h"
#include "game/draw/sprite_drawers.h"
#include "game/draw/texture_sets.h"
#include "game/draw/textures.h"
#include "game/effects/credit_line.h"
#include "game/effects/stage_bg.h"
#include "game/modes/game_state.h"
#include "game/modes/rows/vs_screen.h"
#include "game/modes/sound_mode.h"
#include "game/records/player.h"
#include "game/records/rows/player.h"
#include "game/battle/rows/round.h"
#include "game/runtime/soft_double.h"
#include "game/runtime/symbols.h"
#include "game/system/archive.h"
#include "game/system/jobs.h"
#include "game/system/rows/game_info.h"
#include "game/system/rows/jobs.h"
#include "game/system/sound_requests.h"

namespace {

// Buffers handed to FileReadSelect: the common file goes to 2, the left fighter's file to 3 and
// the right's to 4. Buffer 4 is not read when both fighters are the same character.
constexpr int32_t kCommonBuffer = 2, kLeftBuffer = 3, kRightBuffer = 4;
constexpr uint32_t kSoundDestination = 1;
// IST_Load fills these from each side's own file in VsScrLoad, and leave frees both.
constexpr int32_t kLeftPicture = 10, kRightPicture = 11;  // the large pictures' slots
// The set + 2 is the strip that scrolls in the first step, and + 1 is the name picture. The
// portrait slots 4 and 7 themselves are not in kFreedSlots.
constexpr int32_t kLeftSets = 4, kRightSets = 7;           // portrait, name, strip
// load_list stops after this many sets, or earlier at a zero entry.
constexpr uint32_t kCharacterSets = 3;
constexpr int32_t kCreditFont = 20;
// Passed to SetFadeSpeed once, in bands_set_up.
constexpr int32_t kFadeFields = 20;
constexpr int32_t kVsMusic = 27;
constexpr uint16_t kAnchor = 13;  // left edge and bottom on (x, y)

// Slots 0..3 and 5, 6, 8..11 go with the screen (4 and 7 are not freed), in this order.
constexpr int32_t kFreedSlots[] = {0, 1, 2, 3, 10, 5, 6, 11, 8, 9};

constexpr uint32_t kBlack = 0xFF000000u;
// plates_picture ORs the flash level in as the alpha byte, e.g. flash 210 gives 0xD2FFFFFF.
constexpr uint32_t kWhite = 0x00FFFFFFu;       // with the alpha of the field's flash
constexpr uint32_t kCurtainEdge = 0x01000000u;  // the curtain's ramps end almost transparent

// The step constants, as doubles.
constexpr ee_f64 kLineGrow{0x4018000000000000ULL};     // 6
constexpr ee_f64 kLineGrowLate{0x40127627626F8BD4ULL}; // 4.615384615
constexpr ee_f64 kLinesIn{0x40093B13B1405CF0ULL};      // 3.153846154
constexpr ee_f64 kBarOpen{0x403AAAAAAAB8FBB5ULL};      // 26.66666667
constexpr ee_f64 kBarGrow{0x4000000000000000ULL};      // 2
constexpr ee_f64 kPlateIn{0x40496AAAAAA38226ULL};      // 50.83333333
constexpr ee_f64 kPortraitIn{0x404AAAAAAAA38226ULL};   // 53.33333333
constexpr ee_f64 kSweep{0x4046DB6DB6D2399EULL};        // 45.71428571
constexpr ee_f64 kEmblemSlide{0x3FF22E8BA2CFBD06ULL};  // 1.136363636
constexpr ee_f64 kAlphaUp{0x3FA999999999999AULL};      // 0.05
constexpr ee_f64 kAlphaDown{0x3F9999999999999AULL};    // 0.025
constexpr ee_f64 kAlphaIn{0x3FA47AE147AE147BULL};      // 0.04
constexpr ee_f64 kStampIn{0x3FB0000000000000ULL};      // 0.0625
// Flipping only the sign bit gives exactly -k, so the leftward and upward steps match the
// rightward and downward ones bit for bit.
constexpr ee_f64 negative(ee_f64 k) { return {k.bits ^ EE_F64_SIGN}; }

// Whole screen coordinates convert exactly, since every value used here is far below 2^24.
constexpr ee_f32 f(int32_t v) { return ee_fpu_cvt_s_w(v); }
constexpr ee_f32 kZero = EE_F32_ZERO, kOne = EE_F32_ONE;
constexpr ee_f32 kHalf{0x3F000000u};

// kE1 and kE2 are the pair that circles and then slides apart. kE3 stays at (184, 252) and only
// fades in.
enum emblem : uint32_t { kE1, kE2, kE3 };
constexpr int32_t kEmblemSlot[VS_EMBLEMS] = {1, 2, 3};
constexpr int32_t kEmblemDepth[VS_EMBLEMS] = {7, 9, 5};
// The starting angle is three quarters of a turn. In fields 40..56 the angle advances 17 × 2048 =
// 34,816, a little over half a turn.
constexpr uint16_t kEmblemStart = 0xC000;
constexpr int32_t kEmblemTurn = 2048;

uint32_t job_at() { return brc_sym_JobMode; }
// The timer counts fields within the current step. Each step ends by setting the next step and
// resetting the timer, so the next function sees t == 0 on its first field.
int32_t timer(Core& c) { return c.ld(job_at(), JobState::timer); }
void set_timer(Core& c, int32_t t) { c.st(job_at(), JobState::timer, t); }
void set_step(Core& c, int32_t s) { c.st(job_at(), JobState::step, s); }
uint32_t work(Core& c) { return core_addr(c, brc_sym_VsScreenWork); }
uint32_t challenger_at(Core& c) { return core_addr(c, brc_sym_ChallengerFlag); }
int32_t character(Core& c, uint32_t side) {
  return c.ld(core_addr(c, brc_sym_PlayerCharacterId), PlayerCharacterId::side.at(side));
}
uint32_t emblem_at(Core& c, uint32_t e) { return VsScreenWork::emblem.at(e).in(work(c)); }

// The current drawing colour's grey, opaque.
uint32_t grey(Core& c) {
  // The low byte is copied into R, G and B. For example, a level of 0x80 gives 0xFF808080.
  const uint32_t level = c.ld(core_addr(c, brc_sym_ColorState), ColorState::current) & 0xFFu;
  return kBlack | level * 0x010101u;
}

// A float word of the work stepped by a double constant.
template <class Field>
void step_by(Core& c, uint32_t w, Field field, ee_f64 k) {
  // The value is rounded back to single on every call, so errors build up. Twelve steps of
  // -50.83333333 from 640 end at 30.000002 rather than 30, which is why several motions are later
  // snapped to exact values.
  c.st(w, field, soft_step(c, c.ld(w, field), k));
}

// What every field of a step begins with: the pads read (not in the third step), a challenger
// taken in, the credit line.
void each_field(Core& c, bool read_pads) {
  if (read_pads) Read_Playdat(c);
  const int32_t joined = IsRannyuu(c);
  const uint32_t flag_at = challenger_at(c);
  // The join is ORed in, so once the flag is set it stays set for the rest of the screen. Only
  // VsScrLoad clears it.
  c.st_u32(flag_at, uint32_t(c.ld_s32(flag_at) | joined));
  DispCreditMsg(c);
}

// ---- The first step: bands, light lines, strips ----------------------------------------------------

void bands_set_up(Core& c) {
  const uint32_t w = work(c);
  for (uint32_t e = 0; e < VS_EMBLEMS; ++e) {
    const uint32_t r = emblem_at(c, e);
    // The whole record is zeroed first, so kE1 and kE2 keep x = y = 0 until place_emblem first
    // positions them in the third step.
    c.fill(r, 0, SpriteArg::bytes);
    c.st(r, SpriteArg::slot, kEmblemSlot[e]);
    c.st(r, SpriteArg::z, f(kEmblemDepth[e]));
    c.st(r, SpriteArg::size_x, kOne);
    c.st(r, SpriteArg::size_y, kOne);
    c.st(r, SpriteArg::u1, kOne);
    c.st(r, SpriteArg::v1, kOne);
    // All three emblems start fully transparent and only appear through the alpha schedule in
    // plates_motion.
    c.st(r, SpriteArg::alpha, kZero);
    c.st(r, SpriteArg::offset_switch, int16_t(1));
    c.st(r, SpriteArg::flags, kAnchor);
  }
  c.st(emblem_at(c, kE3), SpriteArg::x, f(184));
  c.st(emblem_at(c, kE3), SpriteArg::y, f(252));
  c.st(w, VsScreenWork::band, 0);
  // Each light line is one pixel wide. The left one starts at 156 and the right at 484, and both
  // are driven to 320.
  c.st(w, VsScreenWork::left_x0, f(156));
  c.st(w, VsScreenWork::left_x1, f(157));
  c.st(w, VsScreenWork::right_x0, f(484));
  c.st(w, VsScreenWork::right_x1, f(485));
  c.st(w, VsScreenWork::top, kZero);
  c.st(w, VsScreenWork::bottom, f(480));
  // The portraits start a full screen off their own sides. The plates start off the opposite
  // sides.
  c.st(w, VsScreenWork::portrait_left, f(-640));
  c.st(w, VsScreenWork::portrait_right, f(640));
  c.st(w, VsScreenWork::plate_left, f(640));
  c.st(w, VsScreenWork::plate_right, kZero);
  // Both sweep lines start with zero width: a0 later falls to 0 and b1 rises to 640.
  c.st(w, VsScreenWork::a0, f(640));
  c.st(w, VsScreenWork::a1, f(640));
  c.st(w, VsScreenWork::b0, kZero);
  c.st(w, VsScreenWork::b1, kZero);
  c.st(w, VsScreenWork::flash, 0);
  c.st(w, VsScreenWork::curtain, 0);
  c.st(w, VsScreenWork::angle, kEmblemStart);
  // The fade, the music request and the stage number are set here, once, on the screen's first
  // field.
  FadeInit(c);
  SetFadeSpeed(c, kFadeFields);
  BGM_KeepRequest(c, kVsMusic, 0);
  set_bgmvol(c);
  SetStageNo(c, c.ld_s32(core_addr(c, brc_sym_StageNumber)));
}

// The light lines grow from the top and the bottom; after 40 fields slower, while they close in on
// the middle, each stopping there.
void light_lines(Core& c, uint32_t w, int32_t t) {
  const ee_f32 middle = f(320);
  // The lines only close in from t 40. Fifty-two steps of 3.153846154 (t 40..91) take left_x0 from
  // 156 to 319.99963, and the clamp holds it at 320 from t 92.
  if (t < 40) {
    step_by(c, w, VsScreenWork::top, kLineGrow);
    step_by(c, w, VsScreenWork::bottom, negative(kLineGrow));
  } else {
    // The top line keeps growing. Forty steps of 6 (240) plus 68 of 4.615384615 bring it to
    // 553.846 at t 107.
    step_by(c, w, VsScreenWork::top, kLineGrowLate);
    step_by(c, w, VsScreenWork::bottom, negative(kLineGrowLate));
    step_by(c, w, VsScreenWork::left_x0, kLinesIn);
    if (c.ld(w, VsScreenWork::left_x0) > middle) c.st(w, VsScreenWork::left_x0, middle);
    step_by(c, w, VsScreenWork::right_x0, negative(kLinesIn));
    if (c.ld(w, VsScreenWork::right_x0) < middle) c.st(w, VsScreenWork::right_x0, middle);
  }
  c.st(w, VsScreenWork::left_x1, c.ld(w, VsScreenWork::left_x0) + kOne);
  c.st(w, VsScreenWork::right_x1, c.ld(w, VsScreenWork::right_x0) - kOne);
  const uint32_t colour = grey(c);
  const ee_f32 z = f(11);
  // The left line runs from y 0 down to top, and the right line from bottom down to 480.
  polydraw_FBox(c, colour, c.ld(w, VsScreenWork::left_x0), c.ld(w, VsScreenWork::top), c.ld(w, VsScreenWork::left_x1),
                kZero, z);
  polydraw_FBox(c, colour, c.ld(w, VsScreenWork::right_x0), c.ld(w, VsScreenWork::bottom),
                c.ld(w, VsScreenWork::right_x1), f(480), z);
}

void bands_field(Core& c) {
  const uint32_t w = work(c);
  const int32_t t = timer(c);
  // The set-up runs inside the first field, before anything is drawn.
  if (t == 0) bands_set_up(c);
  const int32_t s = c.ld(w, VsScreenWork::band);
  const ee_f32 z11 = f(11), z13 = f(13), z15 = f(15);
  // While s < 480, the left band covers y s..480 and the right band 0..480-s, so both shrink.
  // After that the boxes use s-1024 and 1504-s, whose far edges pass their near ones only once s
  // exceeds 1024 (t 54). For example, t 60 (s 1140) gives a left band over y 0..116 and a right
  // band over 364..480.
  if (s < 480) {
    polydraw_FBox(c, kBlack, kZero, f(s), f(160), f(480), z11);
    polydraw_FBox(c, kBlack, f(480), kZero, f(640), f(480 - s), z11);
  } else {
    polydraw_FBox(c, kBlack, kZero, kZero, f(160), f(s - 1024), z11);
    polydraw_FBox(c, kBlack, f(480), f(480), f(640), f(1504 - s), z11);
  }
  light_lines(c, w, t);
  // Each strip is drawn twice, 512 apart. The left copies move down with s and the right copies
  // move up by the same amount.
  EasySpriteDrawM(c, kLeftSets + 2, 0, s, kAnchor, z13, kZero);
  EasySpriteDrawM(c, kLeftSets + 2, 0, s - 512, kAnchor, z13, kHalf);
  EasySpriteDrawM(c, kRightSets + 2, 384, 992 - s, 53, z13, kHalf);
  EasySpriteDrawM(c, kRightSets + 2, 384, 480 - s, 53, z13, kZero);
  EasySpriteDrawVS(c, kLeftPicture, 80, 480, z15);
  EasySpriteDrawVS(c, kRightPicture, 560, 480, z15);
  // s = 19·t, reaching 2033 by the last field, t 107.
  c.st(w, VsScreenWork::band, s + 19);
  set_timer(c, t + 1);
  if (t + 1 == VS_BANDS_FIELDS) {
    set_step(c, VS_STEP_BARS);
    set_timer(c, 0);
  }
}

// ---- The second step: two bars open from the middle, then grow ------------------------------------

void bars_field(Core& c) {
  const uint32_t w = work(c);
  const int32_t t = timer(c);
  // The tests expect the fight's files to be queued once this step has begun.
  if (t == 0) {
    ForeStellPlayer(c);
    // Both bars start 2 pixels wide at the middle and 1 pixel tall, at y 120 and 360.
    c.st(w, VsScreenWork::bar_x0, f(319));
    c.st(w, VsScreenWork::bar_x1, f(321));
    c.st(w, VsScreenWork::bar_top.at(0), f(120));
    c.st(w, VsScreenWork::bar_bottom.at(0), f(121));
    c.st(w, VsScreenWork::bar_top.at(1), f(360));
    c.st(w, VsScreenWork::bar_bottom.at(1), f(361));
  }
  // Over t 0..30, 31 steps of 26.67 move each edge about 827 pixels out, past the screen edges.
  // Over t 31..59, 29 steps of 2 grow each bar 58 pixels each way, for example bar 0 from 120..121
  // to 62..179.
  if (t <= 30) {
    step_by(c, w, VsScreenWork::bar_x0, negative(kBarOpen));
    step_by(c, w, VsScreenWork::bar_x1, kBarOpen);
  } else {
    for (uint32_t b = 0; b < 2; ++b) {
      step_by(c, w, VsScreenWork::bar_top.at(b), negative(kBarGrow));
      step_by(c, w, VsScreenWork::bar_bottom.at(b), kBarGrow);
    }
  }
  const uint32_t colour = grey(c);
  for (uint32_t b = 0; b < 2; ++b)
    polydraw_FBox(c, colour, c.ld(w, VsScreenWork::bar_x0), c.ld(w, VsScreenWork::bar_top.at(b)),
                  c.ld(w, VsScreenWork::bar_x1), c.ld(w, VsScreenWork::bar_bottom.at(b)), f(11));
  set_timer(c, t + 1);
  if (t + 1 == VS_BARS_FIELDS) {
    set_step(c, VS_STEP_PLATES);
    set_timer(c, 0);
  }
}

// ---- The third step and the closing picture --------------------------------------------------------

// The emblem's first two pictures on a circle of radius 25 round (284, 272), half a turn apart.
void place_emblem(Core& c, uint32_t w) {
  const int32_t a = c.ld(w, VsScreenWork::angle);
  const ee_f32 radius = f(25);
  for (uint32_t e = kE1; e <= kE2; ++e) {
    // Adding 0x8000 puts the second picture half a turn from the first. The mask keeps the index
    // within one turn.
    const int32_t at = (a + int32_t(e) * 0x8000) & 0xFFFF;
    const ee_f32 s = G_Sin(c, at);
    const ee_f32 co = G_Cos(c, at);
    const uint32_t r = emblem_at(c, e);
    c.st(r, SpriteArg::x, radius * s + f(284));
    c.st(r, SpriteArg::y, radius * co + f(272));
  }
}

void emblem_alpha(Core& c, uint32_t e, ee_f64 k) {
  const uint32_t r = emblem_at(c, e);
  c.st(r, SpriteArg::alpha, soft_step(c, c.ld(r, SpriteArg::alpha), k));
}

void plates_motion(Core& c, uint32_t w, int32_t t) {
  // There are twelve steps each, then a snap to exact values. The snap turns the plate's 30.000002
  // into 30 and the portrait's 1.268e-6 into 0.
  if (t >= 7 && t <= 18) {
    step_by(c, w, VsScreenWork::plate_left, negative(kPlateIn));
    step_by(c, w, VsScreenWork::plate_right, kPlateIn);
  } else if (t >= 19) {
    c.st(w, VsScreenWork::plate_left, f(30));
    c.st(w, VsScreenWork::plate_right, f(610));
  }
  if (t >= 9 && t <= 20) {
    step_by(c, w, VsScreenWork::portrait_left, kPortraitIn);
    step_by(c, w, VsScreenWork::portrait_right, negative(kPortraitIn));
  } else if (t >= 21) {
    c.st(w, VsScreenWork::portrait_left, kZero);
    c.st(w, VsScreenWork::portrait_right, kZero);
  }
  // Fourteen steps of 45.71428571 are 640, so a0 runs from 640 down to about 0 and b1 from 0 up to
  // about 640 before the snap at t 41.
  if (t >= 27 && t <= 40) {
    step_by(c, w, VsScreenWork::a0, negative(kSweep));
    step_by(c, w, VsScreenWork::b1, kSweep);
  } else if (t >= 41) {
    c.st(w, VsScreenWork::a0, kZero);
    c.st(w, VsScreenWork::b1, f(640));
  }
  // The emblems hold their angle until t 39, turn from t 40 to 56, and slide apart from t 57 to
  // 99. The slide is 43 steps of 1.136363636, about 49 pixels each way. From t 100 all three x
  // values are fixed.
  if (t <= 39) {
    place_emblem(c, w);
  } else if (t <= 56) {
    place_emblem(c, w);
    // The cast wraps the angle at a full turn.
    c.st(w, VsScreenWork::angle, uint16_t(c.ld(w, VsScreenWork::angle) + kEmblemTurn));
  } else if (t <= 99) {
    step_by(c, emblem_at(c, kE1), SpriteArg::x, negative(kEmblemSlide));
    step_by(c, emblem_at(c, kE2), SpriteArg::x, kEmblemSlide);
  } else {
    c.st(emblem_at(c, kE1), SpriteArg::x, f(260));
    c.st(emblem_at(c, kE2), SpriteArg::x, f(308));
    c.st(emblem_at(c, kE3), SpriteArg::x, f(184));
  }
  // Through t 48 the alpha climbs 8 × 0.05 = 0.4, then falls 8 × 0.025 to 0.2 by t 56. It then
  // climbs 19 × 0.04 to about 0.96 (0.96000022) by t 99 and is set to exactly 1 at t 100.
  for (uint32_t e = kE1; e <= kE2; ++e) {
    if (t >= 41 && t <= 48) emblem_alpha(c, e, kAlphaUp);
    if (t >= 49 && t <= 56) emblem_alpha(c, e, negative(kAlphaDown));
    if (t >= 81 && t <= 99) emblem_alpha(c, e, kAlphaIn);
    if (t == 100) c.st(emblem_at(c, e), SpriteArg::alpha, kOne);
  }
  // Sixteen steps of 0.0625 bring kE3 to 1.0 by t 122. From t 123 it is written as exactly 1.
  if (t >= 107 && t <= 122) emblem_alpha(c, kE3, kStampIn);
  if (t >= 123) c.st(emblem_at(c, kE3), SpriteArg::alpha, kOne);
  // flash is read once, before any write. Over t 101..105 it goes 42, 84, ... 210, then 255 at t
  // 106 and 0 from t 107.
  const int32_t flash = c.ld(w, VsScreenWork::flash);
  if (t >= 101 && t <= 105) c.st(w, VsScreenWork::flash, flash + 42);
  if (t == 106) c.st(w, VsScreenWork::flash, 255);
  if (t >= 107) c.st(w, VsScreenWork::flash, 0);
}

// Positions are cut to whole pixels only when drawn. The test sees the portrait's 1.268e-6 drawn
// at x 0.
int32_t truncated(ee_f32 v) { return ee_fpu_cvt_w_s(v); }

// The third step's picture from the portraits' and plates' positions given.
void plates_picture(Core& c, uint32_t w, ee_f32 pl, ee_f32 pr, ee_f32 ql, ee_f32 qr) {
  const ee_f32 z3 = f(3), z7 = f(7), z9 = f(9), z11 = f(11), z13 = f(13);
  const int32_t right = character(c, 1);
  // The right fighter's id indexes a 19-entry table, and no range check is shown. The offset moves
  // the right name picture left.
  const int32_t offset = c.ld(core_addr(c, brc_sym_VsNameOffsets), VsNameOffsets::offset.at(uint32_t(right)));
  EasySpriteDrawEX(c, kLeftSets, truncated(pl), 180, 13, z11, kOne);
  EasySpriteDrawEX(c, kRightSets, truncated(pr), 420, 29, z11, kOne);
  EasySpriteDrawEX(c, kLeftSets + 1, truncated(ql + f(48)), 164, 13, z9, kOne);
  EasySpriteDrawEX(c, kRightSets + 1, truncated(qr - f(48) - f(offset)), 404, 13, z11, kOne);
  EasySpriteDrawEX(c, 0, truncated(ql), 168, 13, z7, kOne);
  EasySpriteDrawEX(c, 0, truncated(qr), 408, 31, z7, kOne);
  // Black 3-pixel lines run from 8 pixels inside each plate out to the screen edge.
  polydraw_FBox(c, kBlack, ql + f(8), f(162), f(640), f(165), z7);
  polydraw_FBox(c, kBlack, kZero, f(402), qr - f(8), f(405), z7);
  const uint32_t colour = grey(c);
  polydraw_FBox(c, colour, kZero, f(61), f(640), f(180), z13);
  polydraw_FBox(c, colour, kZero, f(301), f(640), f(420), z13);
  const ee_f32 a0 = c.ld(w, VsScreenWork::a0), a1 = c.ld(w, VsScreenWork::a1);
  const ee_f32 b0 = c.ld(w, VsScreenWork::b0), b1 = c.ld(w, VsScreenWork::b1);
  // The upper sweep lines span a0..a1 and widen leftward as a0 falls. The lower lines span b0..b1
  // and widen rightward as b1 rises.
  polydraw_FBox(c, colour, a0, f(54), a1, f(55), z11);
  polydraw_FBox(c, colour, a0, f(186), a1, f(187), z11);
  polydraw_FBox(c, colour, b0, f(294), b1, f(295), z11);
  polydraw_FBox(c, colour, b0, f(426), b1, f(427), z11);
  const uint32_t flash = uint32_t(c.ld(w, VsScreenWork::flash));
  // The upper half of the flash is half as strong as the lower. For example, flash 210 gives a top
  // alpha of 0x69 and a bottom alpha of 0xD2.
  const uint32_t top = (flash / 2) << 24 | kWhite, bottom = flash << 24 | kWhite;
  polydraw_GBox(c, top, top, bottom, bottom, kZero, f(186), f(640), f(240), z3);
  polydraw_GBox(c, top, top, bottom, bottom, kZero, f(240), f(640), f(294), z3);
  // The emblems are drawn after the plates, in kE1, kE2, kE3 order, from their SpriteArg records.
  for (uint32_t e = 0; e < VS_EMBLEMS; ++e) gSpriteDraw_LibVersion(c, emblem_at(c, e));
}

// The curtain closing from the middle: a black band 2C wide with 32-pixel ramps beside it.
void curtain(Core& c, uint32_t w) {
  // The curtain is drawn from t 171 before each growth by 16. That gives half-widths 0..288 in the
  // third step and 304 in the closing picture, a band over 16..624 with its ramps reaching -16 and
  // 656.
  const int32_t half = c.ld(w, VsScreenWork::curtain);
  const ee_f32 z3 = f(3);
  polydraw_FBox(c, kBlack, f(320 - half), kZero, f(320 + half), f(480), z3);
  polydraw_GBox(c, kBlack, kCurtainEdge, kBlack, kCurtainEdge, f(320 - half), kZero, f(320 - half - 32), f(480), z3);
  polydraw_GBox(c, kBlack, kCurtainEdge, kBlack, kCurtainEdge, f(320 + half), kZero, f(320 + half + 32), f(480), z3);
}

void plates_field(Core& c) {
  const uint32_t w = work(c);
  const int32_t t = timer(c);
  plates_motion(c, w, t);
  plates_picture(c, w, c.ld(w, VsScreenWork::portrait_left), c.ld(w, VsScreenWork::portrait_right),
                 c.ld(w, VsScreenWork::plate_left), c.ld(w, VsScreenWork::plate_right));
  if (t >= 171) {
    curtain(c, w);
    c.st(w, VsScreenWork::curtain, c.ld(w, VsScreenWork::curtain) + 16);
  }
  set_timer(c, t + 1);
  if (t + 1 == VS_PLATES_FIELDS) {
    set_step(c, VS_STEP_CLOSE);
    // The timer starts at 1 in the closing step, and VsScrSkip never changes it.
    set_timer(c, 1);
  }
}

void leave(Core& c) {
  // Order of teardown: the music, then the screen's slots in kFreedSlots order, then the credit
  // font's three slots, and only then the switch to the fight job.
  BGM_Free(c);
  for (int32_t slot : kFreedSlots) PXF_Free(c, slot, 0);
  const uint32_t fonts = core_addr(c, brc_sym_CreditFontSlots);
  for (uint32_t i = 0; i < 3; ++i) PXF_Free(c, c.ld(fonts, CreditFontSlots::slot.at(i)), 0);
  JobChange(c, uint32_t(VS_FIGHT_JOB));
}

// A VS file's set at the given entry into a slot; the entry's list linked first.
void load_list(Core& c, uint32_t list, int32_t first, uint32_t count) {
  // The list must be linked before its entries are read. Reading stops at the first zero entry or
  // after count entries; ~0u means stop only at a zero.
  LinkAddrTb(c, list);
  const field_table<uint32_t> entries{0};
  for (uint32_t i = 0; i < count && c.ld(list, entries.at(i)) != 0; ++i)
    IST_Load(c, entries.at(i).in(list), first + int32_t(i), -1);
}

}  // namespace

void VsScrInit(Core& c) {
  const uint32_t w = work(c);
  const int32_t left = character(c, 0);
  const int32_t right = character(c, 1);
  // Each result is kept as that file's address. VsScrLoad links and reads through these addresses
  // once the loader reports done.
  c.st(w, VsScreenWork::common, FileReadSelect(c, VS_COMMON_FILE, kCommonBuffer));
  c.st(w, VsScreenWork::left, FileReadSelect(c, VS_COMMON_FILE + left, kLeftBuffer));
  // With the same fighter on both sides, the right side shares the left file, so only three files
  // are queued: common, fighter and sound.
  if (left == right) {
    c.st(w, VsScreenWork::right, c.ld(w, VsScreenWork::left));
  } else {
    c.st(w, VsScreenWork::right, FileReadSelect(c, VS_COMMON_FILE + right, kRightBuffer));
  }
  FileRead(c, VS_SOUND_FILE, kSoundDestination);
  JobNext(c);
}

void VsScrLoad(Core& c) {
  // The loader is polled every field. Nothing is touched until it reports done.
  if (FileReadCheck(c) == 0) return;
  const uint32_t w = work(c);
  const field_table<uint32_t> entries{0};
  const uint32_t common = c.ld(w, VsScreenWork::common);
  LinkAddrTb(c, common);
  // Entry 0 of the common file is the shared list, loaded from slot 0 onward (slots 0..3 in the
  // tests).
  load_list(c, c.ld(common, entries.at(0)), 0, ~0u);
  const uint32_t files[2] = {c.ld(w, VsScreenWork::left), c.ld(w, VsScreenWork::right)};
  const int32_t pictures[2] = {kLeftPicture, kRightPicture};
  const int32_t sets[2] = {kLeftSets, kRightSets};
  for (uint32_t side = 0; side < 2; ++side) {
    LinkAddrTb(c, files[side]);
    // The first set of each side's own file goes into its large-picture slot.
    IST_Load(c, files[side], pictures[side], -1);
    const uint32_t id = uint32_t(character(c, side));
    // The character id picks the common file's entry for that side's three sets. The same id gives
    // the same entry on both sides.
    load_list(c, c.ld(common, entries.at(id)), sets[side], kCharacterSets);
  }
  CockpitLoadInit(c);
  CreditFontLoad(c, kCreditFont);
  set_step(c, VS_STEP_BANDS);
  // The flag is cleared here, so any value set before the load is dropped.
  c.st_u32(challenger_at(c), 0);
  set_timer(c, 0);
  JobNext(c);
}

void VsScrMain(Core& c) {
  // Any step other than 0..2 runs the closing picture.
  switch (c.ld(job_at(), JobState::step)) {
    case VS_STEP_BANDS: VsScrSub0(c); break;
    case VS_STEP_BARS: VsScrSub1(c); break;
    case VS_STEP_PLATES: VsScrSub2(c); break;
    default: VsScrSkip(c); break;
  }
  // Once a challenger has joined, this runs after the step in every field. VsScrSkip then never
  // leaves, because it needs the flag to be zero.
  if (c.ld_s32(challenger_at(c)) != 0) {
    FadeInit(c);
    EnterFight_Main(c);
  }
}

void VsScrSub0(Core& c) {
  each_field(c, true);
  bands_field(c);
}

void VsScrSub1(Core& c) {
  each_field(c, true);
  bars_field(c);
}

void VsScrSub2(Core& c) {
  // The third step does not read the pads itself.
  each_field(c, false);
  plates_field(c);
}

void VsScrSkip(Core& c) {
  // The exit check comes before any drawing. If the fade has ended and no challenger came in, the
  // field draws nothing and hands over to job 30.
  if (IsFadeEnd(c) != 0 && c.ld_s32(challenger_at(c)) == 0) {
    leave(c);
    return;
  }
  each_field(c, true);
  const uint32_t w = work(c);
  const auto closing = [&](uint32_t k) { return c.ld(w, VsScreenWork::closing.at(k)); };
  // The plates are drawn at the closing words' own positions rather than where the third step left
  // them. The test sees the left plate at x 0.
  plates_picture(c, w, closing(0), closing(1), closing(2), closing(3));
  curtain(c, w);
}

void VsScrEnd(Core&) {}

namespace {
// Only the three job functions are registered under job numbers, 21 to 23; the other five are
// plain entries.
const core_fn_def kFunctions[] = {core_fn_job(21, CORE_FN_AS(JobFn, VsScrInit, 0)),
                                  core_fn_job(22, CORE_FN_AS(JobFn, VsScrLoad, 0)),
                                  core_fn_job(23, CORE_FN_AS(JobFn, VsScrMain, 0)),
                                  CORE_FN(VsScrSub0, 0), CORE_FN(VsScrSub1, 0), CORE_FN(VsScrSub2, 0),
                                  CORE_FN(VsScrSkip, 0), CORE_FN(VsScrEnd, 0)};
}  // namespace
const std::span<const core_fn_def> brc_fns_vs_screen = kFunctions;
