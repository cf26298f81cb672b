// The hit sparks, proved by the records and trails they leave, the C library's seed they consume and
// the ribbons they put on the draw list.
#include "game/effects/spark_trails.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/battle/battle_kit.h"
#include "game/battle/effects.h"
#include "game/battle/pool_bases.h"
#include "game/battle/screen.h"
#include "game/battle/rows/effects.h"
#include "game/draw/colour_state.h"
#include "game/draw/draw_list.h"
#include "game/draw/rows/fades.h"
#include "game/effects/poly_effects.h"
#include "game/effects/rows/spark_trails.h"
#include "game/records/rows/poly_vertex.h"
#include "game/records/rows/pools.h"
#include "game/runtime/module.h"
#include "game/system/libc.h"
#include "game/draw/rows/strip.h"
#include "testing/draw_trace.h"

namespace spark_trails_test {

using battle_kit::fight;

constexpr int32_t kSparks = 111;
constexpr int32_t kX = 10000, kY = -8000;
constexpr uint32_t kReent = 0x5B0000;
constexpr uint32_t kBuffer = 0x8E0000;  // the strip buffer (1,088 bytes)

// The C library's seed that makes rand's next result `first` (the generator's inverse step).
constexpr uint32_t seed_for(uint32_t first) {
  constexpr uint32_t a = 1103515245u;
  uint32_t inverse = a;
  for (int i = 0; i < 5; ++i) inverse *= 2 - a * inverse;
  return (first - 12345u) * inverse;
}

// A fight with the C library's data, the spark trails placed and HibanaDraw registered; `make` creates
// a spark (kind 111) at (kX, kY).
struct sparks : fight {
  uint32_t trails = t.place(brc_sym_SparkTrail);
  sparks() {
    t.place(brc_sym_PolyEffVertex);
    clib_initial_data(c, kReent, 0x640000);
    for (const core_fn_def& def : core_module_linked().functions)
      if (def.fn == reinterpret_cast<void (*)()>(&HibanaDraw)) code(def);
  }
  uint32_t make(uint8_t facing = 0) {
    guest_frame block(c, EffectCreateParam::bytes, true);
    c.st(block.addr(), EffectCreateParam::flags, int32_t(EFFECT_AT));
    c.st(block.addr(), EffectCreateParam::x, kX);
    c.st(block.addr(), EffectCreateParam::y, kY);
    const uint32_t w = EffectCreate(c, fight::player(0), kSparks, block.addr());
    EXPECT_NE(w, 0u);
    c.st(w, CharacterWork::direction, facing);
    return w;
  }
  uint32_t seed() { return c.ld(clib::errno_addr(c), ReentRecord::rand_seed); }
  void first_rand(uint32_t r) { clib::srand(c, seed_for(r)); }
  uint32_t point(int32_t slot, uint32_t k) { return SparkTrailRing::point.at(k).in(GetWorkPointer(c, slot)); }
};

// rand's results 1667 and then one whose low 11 bits are 0: x speed 1667 - 1024 = 643, y speed -1024.
// The trail: 16 points 40 and -64 apart, then the 17th where the spark ends; the drag takes 643 / 20,
// the first field's bounce a quarter of each and turns y round.
TEST(SparkActs, FirstFieldTrailAndBounce) {
  sparks f;
  const uint32_t w = f.make();
  f.first_rand(1667);
  HibanaCnt(f.c, w);
  EXPECT_EQ(f.seed(), 1667u * 1103515245u + 12345u) << "two draws";
  EXPECT_EQ(f.c.ld(w, CharacterWork::actwork), 1) << "the first free slot";
  EXPECT_EQ(f.c.ld(w, CharacterWork::gravity), 16);
  EXPECT_EQ(f.c.ld(w, CharacterWork::posx), kX + 16 * 40);
  EXPECT_EQ(f.c.ld(w, CharacterWork::posy), kY - 16 * 64);
  EXPECT_EQ(f.c.ld(w, CharacterWork::actvalue2), 1) << "17 points: once round and one more";
  for (uint32_t k = 2; k <= 16; ++k) {
    const uint32_t e = f.point(1, k & 15);
    EXPECT_EQ(f.c.ld(e, SparkTrailEntry::x), kX + 40 * int32_t(k - 1)) << k;
    EXPECT_EQ(f.c.ld(e, SparkTrailEntry::y), kY - 64 * int32_t(k - 1)) << k;
  }
  EXPECT_EQ(f.c.ld(f.point(1, 1), SparkTrailEntry::x), kX + 640);
  EXPECT_EQ(f.c.ld(w, CharacterWork::xspeed), 459) << "643 - 32, less a quarter";
  EXPECT_EQ(f.c.ld(w, CharacterWork::yspeed), 768);
  EXPECT_NE(f.c.ld(w, CharacterWork::status) & STATUS_JUMP_CONTROL, 0u);
  EXPECT_EQ(f.c.ld(w, CharacterWork::drawfunc), core_fn_addr(f.c, HibanaDraw));

  // Hit stop: no new point, no drag; the grounded spark still bounces.
  f.c.st(w, CharacterWork::hitstop, uint8_t(4));
  HibanaCnt(f.c, w);
  EXPECT_EQ(f.c.ld(w, CharacterWork::actvalue2), 1);
  EXPECT_EQ(f.c.ld(w, CharacterWork::xspeed), 459 - 459 / 4);
  EXPECT_EQ(f.c.ld(w, CharacterWork::yspeed), -(768 - 768 / 4));
  // Airborne and out of hit stop: a point and the drag, no bounce.
  f.c.st(w, CharacterWork::hitstop, uint8_t(0));
  f.c.st(w, CharacterWork::status, f.c.ld(w, CharacterWork::status) | STATUS_AIRBORNE);
  HibanaCnt(f.c, w);
  EXPECT_EQ(f.c.ld(w, CharacterWork::actvalue2), 2);
  EXPECT_EQ(f.c.ld(w, CharacterWork::xspeed), 345 - 345 / 20);
  EXPECT_EQ(f.c.ld(w, CharacterWork::yspeed), -576);
  // Deleted once its timer reaches 16.
  f.c.st(w, CharacterWork::acttime, int16_t(16));
  HibanaCnt(f.c, w);
  EXPECT_NE(f.c.ld(w, CharacterWork::status) & STATUS_DELETE, 0u);
}

TEST(SparkActs, ForwardSparksFollowTheirFacing) {
  for (const uint8_t facing : {0, 1}) {
    sparks f;
    const uint32_t w = f.make(facing);
    f.first_rand(1667);
    HibanaCnt2(f.c, w);
    const int32_t vx = 1667 + 512;  // 2179: less a 40th, less a quarter
    const int32_t dragged = vx - vx / 40;
    EXPECT_EQ(f.c.ld(w, CharacterWork::xspeed), (facing == 1 ? -1 : 1) * (dragged - dragged / 4)) << int(facing);
    EXPECT_EQ(f.c.ld(w, CharacterWork::gravity), 20);
    EXPECT_EQ(f.c.ld(w, CharacterWork::yspeed), -(-1536 - -1536 / 4)) << "launched up, it flies down";
    f.c.st(w, CharacterWork::acttime, int16_t(31));
    HibanaCnt2(f.c, w);
    EXPECT_EQ(f.c.ld(w, CharacterWork::status) & STATUS_DELETE, 0u) << "lives 32 fields";
  }
}

// Both acts share the 16 slots of one kind; a 17th spark deletes itself without drawing from rand.
TEST(SparkActs, SixteenSlotsShared) {
  sparks f;
  for (int16_t n = 1; n <= 16; ++n) {
    const uint32_t w = f.make();
    f.first_rand(1667);
    if (n % 2 != 0) HibanaCnt(f.c, w);
    else HibanaCnt2(f.c, w);
    EXPECT_EQ(f.c.ld(w, CharacterWork::actwork), n);
  }
  const uint32_t last = f.make();
  const uint32_t before = f.seed();
  HibanaCnt2(f.c, last);
  EXPECT_NE(f.c.ld(last, CharacterWork::status) & STATUS_DELETE, 0u);
  EXPECT_EQ(f.seed(), before) << "rand untouched";
  EXPECT_EQ(InitHibanaVertex(f.c, last), 0);
}

// The drawer: each ribbon of the table one additive strip of one batch, its vertices on the trail points' normals
// times the records' widths; a zero count ends the table.
struct drawn : sparks {
  uint32_t ribbons = t.place(brc_sym_SparkRibbons);
  uint32_t spark = 0;
  drawn() {
    t.place(brc_sym_SparkScratch);
    t.place(brc_sym_OpenStripCount);
    t.place(brc_sym_OpenStripWrite);
    t.place(brc_sym_ColorState);
    c.st(core_addr(c, brc_sym_ColorState), ColorState::current, 0x00FFFFFFu);
    c.st_u32(core_addr(c, brc_sym_PolyEffVertex), kBuffer);
    c.st(kScreenWork, ScreenWork::scale_y, ee_f32{0x3F800000});  // the camera's zoom 1
    spark = make();
    c.st(spark, CharacterWork::actwork, int16_t(3));
    c.st(spark, CharacterWork::actvalue2, 5);
    c.st(spark, CharacterWork::priority, int16_t(120));
    for (uint32_t k = 0; k < 16; ++k) {
      const uint32_t e = point(3, k);
      c.st(e, SparkTrailEntry::x, kX);
      c.st(e, SparkTrailEntry::y, kY);
      c.st(e, SparkTrailEntry::nx, EE_F32_ZERO);
      c.st(e, SparkTrailEntry::ny, ee_f32{0x3F800000});  // straight down
    }
  }
  void record(uint32_t i, uint16_t p, uint16_t count, uint32_t colour, ee_f32 width) {
    const uint32_t r = SparkRibbons::record.at(i).in(ribbons);
    c.st(r, SparkRibbon::point, p);
    c.st(r, SparkRibbon::count, count);
    c.st(r, SparkRibbon::colour, colour);
    c.st(r, SparkRibbon::width, width);
  }
  std::vector<draw_trace::prim> draw() {
    SpriteInit(c);
    HibanaDraw(c, spark);
    return draw_trace::trace(c);
  }
};

TEST(SparkActs, RibbonsFromTheTable) {
  drawn f;
  f.record(0, 0, 3, 0x00FF8000, ee_f32{0x40800000});   // 4.0 below the newest point
  f.record(1, 0, 0, 0x00FF8000, ee_f32{0xC0800000});   // 4.0 above (its count not read)
  f.record(2, 15, 0, 0x000000FF, EE_F32_ZERO);         // the oldest point
  f.record(3, 0, 2, 0x00FFFFFF, EE_F32_ZERO);
  f.record(4, 1, 0, 0x00FFFFFF, EE_F32_ZERO);
  f.record(5, 0, 0, 0, EE_F32_ZERO);  // the end
  const std::vector<draw_trace::prim> trace = f.draw();
  ASSERT_EQ(trace.size(), 1u) << "one batch";
  EXPECT_EQ(trace[0].v.size(), 5u) << "both ribbons: 3 and 2 vertices";
  EXPECT_EQ(trace[0].depth, 120);
  EXPECT_EQ(trace[0].v[0].x, trace[0].v[1].x);
  EXPECT_GT(trace[0].v[0].y, trace[0].v[1].y) << "the first vertex below, the second above";
  EXPECT_EQ(trace[0].v[0].y - trace[0].v[1].y, 8) << "4.0 each way along the normal";
  EXPECT_EQ(trace[0].v[0].rgba & 0xFFFFFF, 0xFF8000u);

  auto vertices = [](const std::vector<draw_trace::prim>& t) {
    size_t n = 0;
    for (const draw_trace::prim& p : t) n += p.v.size();
    return n;
  };
  f.record(0, 0, 0, 0, EE_F32_ZERO);
  EXPECT_EQ(vertices(f.draw()), 0u) << "a table that begins with a zero count";
  f.c.st_u32(core_addr(f.c, brc_sym_PolyEffVertex), 0);
  f.record(0, 0, 3, 0x00FF8000, ee_f32{0x40800000});
  EXPECT_EQ(vertices(f.draw()), 0u) << "no strip buffer";
}

TEST(SparkActs, ARibbonLongerThanTheBufferTraps) {
  drawn f;
  f.record(0, 0, 69, 0x00FF8000, EE_F32_ZERO);
  const std::vector<uint8_t> before = battle_kit::bytes(f.c, kBuffer, POLY_EFF_VERTEX_BYTES + 16);
  const std::string what = brc_test::trap_what([&] { f.draw(); });
  EXPECT_NE(what.find("SparkRibbon at"), std::string::npos) << what;
  EXPECT_EQ(battle_kit::bytes(f.c, kBuffer, POLY_EFF_VERTEX_BYTES + 16), before) << "nothing written";
}

}  // namespace spark_trails_test
