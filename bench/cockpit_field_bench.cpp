// The fight's display and its small effects in one field. Every fight field and every rollback runs
// them: 16 hit sparks and 24 common effects (marks, splashes, the super splash and ring, the
// rush-cancel and ready flashes) stepped by the effect pass (EffectExecute) and drawn by the drawing
// pass (GraphicExecuteRoot), then the cockpit (CockpitExecute: both sides' gauges, frames, portraits,
// tension gauges and names, the timer, two combo counters and the credit line). Each iteration starts
// from the same saved state (the sparks and effects a few fields old); then, in the same iteration and
// on the same list, the landed emitters alone draw the same primitives from ready arrays (the floor,
// bench/draw_floor.h), and the fair floor: the EE steps each drawer's primitives need (screen points,
// turns, matrix products, perspective divides, sines), from ready operands, then the same emitters
// (bench/fair_floor.h). Goal: the field within 1.5 times the fair floor.
//   BM_CockpitField
//   vs_fair, vs_fair_best    the field's time over the fair floor's: totals, fastest of each (goal <= 1.5)
//   vs_floor, vs_floor_best  the same over the emitters-only floor's
//   field_best_us, floor_best_us, fair_best_us
//   prims, steps              the primitives a field draws, the fair floor's arithmetic steps
#include <benchmark/benchmark.h>

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench/bench_util.h"
#include "bench/draw_floor.h"
#include "bench/fair_floor.h"
#include "bench/fight_drawing.h"
#include "game/battle/battle_kit.h"
#include "game/battle/effects.h"
#include "game/battle/screen.h"
#include "game/draw/colour_state.h"
#include "game/draw/draw_kit.h"
#include "game/draw/draw_list.h"
#include "game/draw/fades.h"
#include "game/draw/sine.h"
#include "game/draw/text_kit.h"
#include "game/draw/textures.h"
#include "game/effects/cockpit.h"
#include "game/effects/common_effects.h"
#include "game/effects/effect_drawers.h"
#include "game/effects/lightning_draw.h"
#include "game/effects/poly_effects.h"
#include "game/effects/spark_trails.h"
#include "game/menus/credit.h"
#include "game/object_draw/draw_pass.h"
#include "game/records/battle.h"
#include "game/system/game_info.h"
#include "game/system/heap.h"
#include "game/system/jobs.h"
#include "game/system/libc.h"
#include "game/system/userinfo.h"
#include "game/battle/rows/effects.h"
#include "game/battle/rows/relations.h"
#include "game/battle/rows/round.h"
#include "game/draw/rows/draw_list.h"
#include "game/draw/rows/fades.h"
#include "game/draw/rows/matrix.h"
#include "game/draw/rows/resident_blocks.h"
#include "game/draw/rows/sprite_arg.h"
#include "game/draw/rows/strip.h"
#include "game/effects/rows/cockpit.h"
#include "game/effects/rows/common_effects.h"
#include "game/effects/rows/effect_drawers.h"
#include "game/effects/rows/spark_trails.h"
#include "game/effects/rows/tension_gauge.h"
#include "game/menus/rows/arcade.h"
#include "game/menus/rows/credit.h"
#include "game/menus/rows/ranking.h"
#include "game/records/rows/player.h"
#include "game/records/rows/poly_vertex.h"
#include "game/records/rows/pools.h"
#include "game/system/rows/boot.h"
#include "game/system/rows/game_info.h"
#include "game/system/rows/heap.h"
#include "game/system/rows/jobs.h"
#include "testing/core_kit.h"
#include "testing/draw_trace.h"

namespace {

using battle_kit::fight;

constexpr uint32_t kFontPictures = 0x1810000;
constexpr int16_t kFontSlot = 340;
constexpr uint32_t kFile = 0x1880000;      // the cockpit file: its table, then its pictures
constexpr uint32_t kPictures = 0x1890000;  // picture n at kPictures + 0x1000 n (64 x 16 texels)
constexpr uint32_t kNames = 0x18F0000;     // the characters' names, 16 bytes apart
constexpr uint32_t kImages = 96;
constexpr int16_t kImageSlot = 200;        // picture n in slot 200 + n
constexpr uint32_t kEffectPicture = 0x1700000;
constexpr int16_t kEffectSlot = 77;
constexpr uint32_t kReent = 0x1760000;     // the C library's record (rand) and its heap
constexpr uint32_t kBreak = 0x1770000;
constexpr uint32_t kStripBuffer = 0x1780000;
constexpr uint32_t kKindAnimes = 0x17A0000;  // the two kinds' animation tables
constexpr uint32_t kSaved = 0x1900000;     // the state a field starts from, copied
constexpr uint32_t kArrays = 0x1A00000;    // the floor's vertex arrays
constexpr int32_t kMark = 117, kSpark = 111;
constexpr int32_t kWarmFields = 3;

const core_fn_def& listed(void (*fn)(Core&, uint32_t)) {
  for (auto fns : {brc_fns_common_effects, brc_fns_effect_drawers, brc_fns_lightning_draw, brc_fns_spark_trails})
    for (const core_fn_def& def : fns)
      if (def.fn == reinterpret_cast<void (*)()>(fn)) return def;
  throw std::runtime_error("cockpit_field_bench: a function is not in its module's list");
}

// The EE steps the drawers' primitives need, from ready operands (the fair floor's arithmetic).
using brc_bench::ee_steps;
using brc_bench::kCalcPoint;
// A work's screen point: each axis and the camera converted, moved, zoomed, centred and divided by 100.
constexpr ee_steps kScreenPoint{.add = 4, .mul = 2, .div = 2, .to_single = 4};
// A turn of the current matrix: a sine, a cosine and two rows of four turned.
constexpr ee_steps kTurn{.add = 8, .mul = 16, .nl_sine = 2};
constexpr ee_steps kDepth{.add = 1, .to_single = 2};
// CircleDraw's fan and CircleDrawTex's ring: 33 angles, each a sine, a cosine and one or two points.
constexpr ee_steps kFan = 33 * ee_steps{.add = 2, .mul = 2, .g_sine = 2};
constexpr ee_steps kTexRing = ee_steps{.to_single = 2} + 33 * ee_steps{.add = 4, .mul = 4, .g_sine = 2};
// CircleDrawHalf's fan and ring: nine points, the diagonal ones scaled, each a sum for each axis.
constexpr ee_steps kHalfFan = ee_steps{.add = 2, .d_from_single = 1} + 9 * ee_steps{.add = 2, .mul = 1};
constexpr ee_steps kHalfRing = ee_steps{.d_from_single = 1} + 9 * ee_steps{.add = 4, .mul = 2};
// A local point turned, seen in perspective and moved to the screen point, with its facing depth.
constexpr ee_steps kProjected = kCalcPoint + ee_steps{.add = 4, .mul = 4, .div = 1, .to_single = 2};

constexpr ee_steps kBlade = kScreenPoint + kTurn + kDepth + ee_steps{.mul = 4, .div = 2, .to_single = 4} +
                            10 * (kCalcPoint + ee_steps{.add = 2, .mul = 1});
constexpr ee_steps kDisc = kScreenPoint + kDepth + ee_steps{.add = 1, .mul = 2, .to_single = 2} + kFan + kTexRing;
constexpr ee_steps kBar = kScreenPoint + kTurn + kDepth + ee_steps{.add = 1, .mul = 8, .to_single = 6} +
                          4 * (kCalcPoint + ee_steps{.add = 2});
constexpr ee_steps kSplash = kScreenPoint + kDepth + ee_steps{.mul = 2, .to_single = 1} + kHalfFan + kHalfRing;
constexpr ee_steps kSuperSplash =
    kScreenPoint + ee_steps{.add = 1, .mul = 5, .to_single = 3, .to_word = 2} + kHalfFan + kHalfRing;
constexpr ee_steps kSuperRing = kScreenPoint + 2 * kTurn + ee_steps{.add = 1, .mul = 4, .div = 2, .to_single = 2} +
                                128 * (kCalcPoint + ee_steps{.add = 3, .mul = 4, .div = 1, .to_single = 1, .g_sine = 2});
constexpr ee_steps kRushRing = kScreenPoint + 2 * kTurn + ee_steps{.mul = 1, .div = 1, .to_single = 1} +
                               33 * (ee_steps{.mul = 2, .nl_sine = 2} + 2 * kProjected);
constexpr ee_steps kReadyFlash = kScreenPoint + 2 * kTurn + ee_steps{.add = 14, .mul = 12, .div = 1, .to_single = 3} +
                                 6 * (kProjected + ee_steps{.mul = 1, .to_single = 1});
// A spark: its 16 trail points to the screen with their normals scaled, then its two ribbons' 12
// vertices (the kit's table), each a product and a sum for each axis.
constexpr ee_steps kSparkDraw = ee_steps{.to_single = 1} + 16 * ee_steps{.add = 4, .mul = 4, .div = 2, .to_single = 4} +
                                12 * ee_steps{.add = 2, .mul = 2};
// The cockpit's own drawing in this field (both sides' gauges, frames, portraits, tension gauges and
// names, the timer, two combos, the credit line), mostly places and sizes converted.
constexpr ee_steps kCockpit{.add = 150, .mul = 61, .div = 4, .to_single = 256, .to_word = 11, .int_div = 5,
                            .d_from_int = 2, .d_to_single = 2, .d_add = 2, .d_div = 2};

// The common effects by act number of kind 117, how many of each the field holds (24), and the steps
// one drawer's primitives need.
struct mark_act {
  void (*act)(Core&, uint32_t);
  void (*drawer)(Core&, uint32_t);
  uint32_t count;
  ee_steps steps;
};
const mark_act kMarks[] = {
    {&CMNEFFActH172, &HitEff172Draw, 3, kBlade},
    {&CMNEFFActH173, &HitEff173Draw, 3, kDisc},
    {&CMNEFFActH174, &HitEff174Draw, 2, kBar},
    {&CMNEFFActH175, &HitEff175Draw, 3, kDisc},
    {&CMNEFFActSlashSplash, &HitEffSlashSplashDraw, 3, kSplash},
    {&CMNEFFActHandFightSplash, &HitEffHandFightSplashDraw, 3, kSplash},
    {&CMNEFFActKakuseiSplash, &HitEffKakuseiSplashDraw, 2, kSuperSplash},
    {&CMNEFFActKakuseiRing, &HitEffKakuseiRingDraw, 2, kSuperRing},
    {&CMNEFFActRushCancel, &HitEffRushCancelDraw, 2, kRushRing},
    {&CMNEFFActItigekiReady, &HitEffItigekiReadyDraw, 1, kReadyFlash},
};
constexpr uint32_t kSparks = 16;

struct cockpit_field {
  fight f;
  Core& c = f.c;
  std::vector<draw_trace::prim> prims;
  brc_bench::kept_state kept;  // what a field changes

  cockpit_field() {
    draw_kit::module_data(c);
    for (auto data : {brc_data_cockpit, brc_data_credit_line}) brc_test::write_data(c, data);  // the texts
    for (auto row : {brc_sym_FadeState, brc_sym_field_counter, brc_sym_ChainedAngle, brc_sym_CenterHeights,
                     brc_sym_DebrisScales})
      f.t.place(row);
    brc_bench::fight_drawing(f, kReent, kBreak);
    c.st(fight::kScreenWork, ScreenWork::scale_x, EE_F32_ONE);
    cockpit();
    effects();
    for (int32_t n = 0; n < kWarmFields; ++n) step();
    const uint32_t effects_at = c.ld_u32(core_addr(c, brc_sym_EffectWork_ptr));
    kept = {kSaved, {{effects_at, EFFECT_WORKS * CharacterWork::bytes},
            {core_addr(c, brc_sym_SparkTrail), 17 * SparkTrailRing::bytes},  // the slots 1..16 past it
            {core_addr(c, brc_sym_ChainedAngle), 4},
            {brc_sym_RandomSeed, 4},
            {kReent, ReentRecord::bytes}}};
    kept.keep(c);
    step();
    prims = draw_trace::trace(c);
    restore();
  }
  static ee_steps steps() {
    ee_steps s = kSparks * kSparkDraw + kCockpit;
    for (const mark_act& m : kMarks) s += m.count * m.steps;
    return s;
  }

  // The cockpit file's pictures loaded, the credit font, the names, the HUD margin, both
  // anchors, an arcade fight in its fight job with both sides playing, the clock at 45 seconds, both
  // sides hurt with their red trails and guard gauges part full, and a combo on each side (side 1's
  // digits half revealed).
  void cockpit() {
    text_kit::credit_font(c, kFontPictures, kFontSlot);
    for (auto row : {brc_sym_CreditState, brc_sym_WinnerFlag, brc_sym_TensionBarX, brc_sym_TensionPhase,
                     brc_sym_CockpitFirstSlot})
      f.t.place(row);
    c.st(brc_sym_userinfo, UserInfo::margin.at(0), 22);
    const uint32_t slots = f.t.place(brc_sym_CockpitImageSlots);
    f.t.place(brc_sym_CockpitSlots, slots + 2 * 40);
    c.st_u32(f.t.place(brc_sym_CockpitFile), kFile);
    for (uint32_t n = 0; n < kImages; ++n) {
      const uint32_t at = kPictures + 0x1000 * n;
      draw_kit::plain_image(c, at, 6, 4);
      c.st_u32(kFile + 4 * n, at);
      PXF_Entry(c, at, kImageSlot + int32_t(n), -1, 0);
      c.st(slots, CockpitImageSlots::slot.at(n), int16_t(kImageSlot + int16_t(n)));
    }
    c.st_u32(kFile + 4 * kImages, 0);
    // Names of four to eight letters, as the game's are.
    const uint32_t names = f.t.place(brc_sym_CharaNameTable);
    const uint32_t lengths = f.t.place(brc_sym_NameLengths);
    for (uint32_t id = 1; id <= 18; ++id) {
      const uint32_t letters = 4 + id % 5, text = kNames + 16 * id;
      for (uint32_t i = 0; i < letters; ++i) c.st_u8(text + i, uint8_t('A' + (id + i) % 26));
      c.st_u8(text + letters, 0);
      c.st_u32(names + 4 * id, text);
      c.st_u8(lengths + id - 1, uint8_t(letters));
    }
    const int32_t anchors[2] = {150, 490};
    for (uint32_t s = 0; s < 2; ++s) c.st(f.t.place(brc_sym_CockpitTextX), CockpitTextX::x.at(s), anchors[s]);
    c.st(brc_sym_JobMode, JobState::mode, 32);
    c.st(brc_sym_g_info, GameInfo::mode, 0x1u);
    c.st(brc_sym_g_info, GameInfo::time_unit, int8_t(60));
    c.st(brc_sym_g_info, GameInfo::arcade_streak, int8_t(3));
    for (uint32_t s = 0; s < 2; ++s)
      c.st(CreditStates::side.at(s).in(core_addr(c, brc_sym_CreditState)), CreditState::state, CREDIT_PLAYING);
    c.st_u32(core_addr(c, brc_sym_BattleTime), 45u * 60u);
    c.st_u32(core_addr(c, brc_sym_FullHealth), 480u);
    const int16_t shown[2] = {300, 170}, trail[2] = {340, 220}, guard[2] = {40, -60};
    const uint8_t combo[2] = {5, 12};
    const uint32_t reveal[2] = {0x3F800000, 0x3F000000};
    for (uint32_t s = 0; s < 2; ++s) {
      const uint32_t p = fight::data(s);
      c.st(p, PlayerData::showvital, shown[s]);
      c.st(p, PlayerData::lagvital, trail[s]);
      c.st(p, PlayerData::guardpoint, guard[s]);
      c.st(p, PlayerData::combo, combo[s]);
      c.st(p, PlayerData::hitdisptime, uint8_t(1));
      c.st(p, PlayerData::hitdispscale, ee_f32{reveal[s]});
    }
  }

  // Kind 111's two spark acts and kind 117's ten common-effect acts at their act numbers, each
  // animation one frame of 30 fields; the spark ribbons' table; 16 sparks and the 24 effects made
  // about the stage's middle, the effects showing the one picture.
  void effects() {
    for (auto row : {brc_sym_SparkRibbons, brc_sym_SparkScratch, brc_sym_OpenStripCount, brc_sym_OpenStripWrite})
      f.t.place(row);
    c.st_u32(core_addr(c, brc_sym_PolyEffVertex), kStripBuffer);
    f.acts(0, {});
    const uint32_t anime = f.put_anime(0, 30, 0);
    for (uint32_t n = 0; n < 16; ++n) c.st_u32(kKindAnimes + 4 * n, anime);
    for (int32_t kind : {kMark, kSpark}) c.st_u32(core_addr(c, brc_sym_inst_top) + 4 * uint32_t(kind), kKindAnimes);
    const uint32_t sparks = f.t.place(brc_sym_ActTb_111);
    c.st_u32(sparks, f.code(listed(&HibanaCnt)));
    c.st_u32(sparks + 4, f.code(listed(&HibanaCnt2)));
    const uint32_t marks = f.t.place(brc_sym_ActTb_117);
    for (uint32_t a = 0; a < std::size(kMarks); ++a) {
      c.st_u32(marks + 4 * a, f.code(listed(kMarks[a].act)));
      f.code(listed(kMarks[a].drawer));
    }
    f.code(listed(&HibanaDraw));
    // Two ribbons a spark: a tapering band along the trail, then its thin core.
    const uint32_t ribbons = core_addr(c, brc_sym_SparkRibbons);
    struct rec {
      uint16_t point, count;
      uint32_t colour, width;
    };
    const rec table[] = {{0, 8, 0x00FF8020, 0x40800000}, {0, 0, 0x00FF8020, 0xC0800000}, {3, 0, 0x00C04010, 0x40400000},
                         {3, 0, 0x00C04010, 0xC0400000}, {7, 0, 0x00802008, 0x40000000}, {7, 0, 0x00802008, 0xC0000000},
                         {15, 0, 0x00400000, 0}, {15, 0, 0x00400000, 0},
                         {0, 4, 0x00FFFFFF, 0x3F800000}, {0, 0, 0x00FFFFFF, 0xBF800000}, {5, 0, 0x00FFFFC0, 0},
                         {9, 0, 0x00FFFFC0, 0}, {0, 0, 0, 0}};
    for (uint32_t i = 0; i < std::size(table); ++i) {
      const uint32_t r = SparkRibbons::record.at(i).in(ribbons);
      c.st(r, SparkRibbon::point, table[i].point);
      c.st(r, SparkRibbon::count, table[i].count);
      c.st(r, SparkRibbon::colour, table[i].colour);
      c.st(r, SparkRibbon::width, ee_f32{table[i].width});
    }
    draw_kit::plain_image(c, kEffectPicture, 6, 5);
    PXF_Entry(c, kEffectPicture, kEffectSlot, -1, 0);
    for (uint32_t i = 0; i < kSparks; ++i) make(kSpark, uint16_t(i % 2), -12000 + 1500 * int32_t(i), -6000 - 300 * int32_t(i % 5));
    int32_t i = 0;
    for (uint16_t a = 0; a < std::size(kMarks); ++a)
      for (uint32_t m = 0; m < kMarks[a].count; ++m, ++i) make(kMark, a, -18000 + 1500 * i, -4000 - 400 * (i % 6));
  }
  uint32_t make(int32_t kind, uint16_t act, int32_t x, int32_t y) {
    guest_frame block(c, EffectCreateParam::bytes, true);
    c.st(block.addr(), EffectCreateParam::flags, int32_t(EFFECT_AT | EFFECT_ACT));
    c.st(block.addr(), EffectCreateParam::x, x);
    c.st(block.addr(), EffectCreateParam::y, y);
    c.st(block.addr(), EffectCreateParam::act, act);
    const uint32_t w = EffectCreate(c, fight::player(0), kind, block.addr());
    if (w == 0) throw std::runtime_error("cockpit_field_bench: the effect pool is full");
    auto r = c.record<CharacterWork>(w);
    r.st(CharacterWork::priority, int16_t(100));
    r.st(CharacterWork::cellbase, kEffectSlot);
    r.st(CharacterWork::loadedcell, int16_t(-1));
    return w;
  }
  // One field: the effects stepped, the drawing pass, the cockpit.
  void step() {
    SpriteInit(c);
    EffectExecute(c);
    GraphicExecuteRoot(c);
    CockpitExecute(c);
  }
  void restore() { kept.restore(c); }
};

void BM_CockpitField(benchmark::State& state) {
  cockpit_field field;
  const brc_bench::draw_floor floor(field.c, field.prims, kArrays, "cockpit_field_bench");
  const brc_bench::fair_floor fair(field.c, floor, field.steps(), floor.end);
  brc_bench::time_beside_floors(state, field.c, fair, [&] { field.step(); }, [&] { field.restore(); });
}
BENCHMARK(BM_CockpitField)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace
