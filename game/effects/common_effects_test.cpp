// The common effects' acts, proved by the records they leave field by field, the random numbers they
// draw and the effects they create; the super splash's drawer by what it puts on the draw list.
#include "game/effects/common_effects.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/battle/battle_kit.h"
#include "game/battle/effects.h"
#include "game/battle/pools.h"
#include "game/battle/rows/effects.h"
#include "game/battle/rows/relations.h"
#include "game/battle/pool_bases.h"
#include "game/system/rows/jobs.h"
#include "game/draw/colour_state.h"
#include "game/draw/draw_list.h"
#include "game/draw/sine.h"
#include "game/draw/textures.h"
#include "game/draw/rows/fades.h"
#include "game/effects/effect_drawers.h"
#include "game/effects/guard_shells.h"
#include "game/effects/rows/common_effects.h"
#include "game/effects/rows/guard_shells.h"
#include "game/object_draw/draw_pass.h"
#include "game/runtime/module.h"
#include "game/effects/poly_kit.h"
#include "testing/draw_trace.h"

namespace common_effects_test {

using battle_kit::fight;

// Must match the table the constructor fills (`brc_sym_ActTb_117`) and the `inst_top` entry it
// sets. `make` creates effects of this kind, so each one runs the act under test.
constexpr int32_t kKind = 117;  // the kind whose act table the tests give their act
// The create position every effect starts from. The tests measure moves from it, e.g. the
// rush-cancel flash ends at kY - 100 × height and the super splash at kY - 15 × speed.
constexpr int32_t kX = 12300, kY = -4500;

// A fight whose kind 117 runs one act at act 0 (its animation one frame of 30 fields), with the
// drawers the acts install registered; `make` creates an effect of it in act `act`.
struct effects : fight {
  // Guest address of the kind's 13 animation words, one per act 0..12 (4 bytes each, 52 in all).
  // The kind's `inst_top` entry is pointed here.
  static constexpr uint32_t kKindAnimes = 0x8F8000;
  // Order matters: the fight is set up first, the sine table is made, and then the act's code goes
  // into the kind's act table. Every act number `make` may ask for gets an animation.
  explicit effects(const core_fn_def& act) {
    acts(0, {});
    SinMake(c);
    c.st_u32(t.place(brc_sym_ActTb_117), code(act));
    // Thirteen acts, as many as DebrisScales has scales. Each gets a one-frame, 30-field
    // animation, so an act's first field can start one whichever act the effect was made in (the
    // debris test uses act 3).
    for (int32_t n = 0; n < 13; ++n) c.st_u32(kKindAnimes + 4 * uint32_t(n), put_anime(0, 30, 0));
    c.st_u32(core_addr(c, brc_sym_inst_top) + 4 * uint32_t(kKind), kKindAnimes);
    for (auto fn : {HitEff172Draw, HitEff173Draw, HitEff174Draw, HitEff175Draw, HitEffSlashSplashDraw,
                    HitEffHandFightSplashDraw, HitEffRushCancelDraw, HitEffItigekiReadyDraw, HitEffKakuseiSplashDraw,
                    HitEffKakuseiRingDraw})
      known(fn);
  }
  // Finds `fn` in the linked module's function list by pointer and returns its code. That code is
  // the value the acts store in `drawfunc`, so tests compare against it. A function outside the
  // module fails the test and gives 0.
  uint32_t known(void (*fn)(Core&, uint32_t)) {
    for (const core_fn_def& def : core_module_linked().functions)
      if (def.fn == reinterpret_cast<void (*)()>(fn)) return code(def);
    ADD_FAILURE() << "not a function of the module";
    return 0;
  }
  // Builds the create block on a guest stack frame. EFFECT_AT and EFFECT_ACT make EffectCreate
  // take the block's position and act. A parent of 0 makes an unparented effect, as the
  // ChainedAngle and debris tests need. A zero work fails the test.
  uint32_t make(uint32_t parent = 0, uint16_t act = 0) {
    guest_frame block(c, EffectCreateParam::bytes, true);
    c.st(block.addr(), EffectCreateParam::flags, int32_t(EFFECT_AT | EFFECT_ACT));
    c.st(block.addr(), EffectCreateParam::x, kX);
    c.st(block.addr(), EffectCreateParam::y, kY);
    c.st(block.addr(), EffectCreateParam::act, act);
    const uint32_t w = EffectCreate(c, parent, kKind, block.addr());
    EXPECT_NE(w, 0u);
    return w;
  }
  uint32_t seed() { return c.ld_u32(brc_sym_RandomSeed); }
  void set_seed(uint32_t s) { c.st_u32(brc_sym_RandomSeed, s); }
  // The draws Random would make next, leaving the seed as it was.
  std::vector<int32_t> next_draws(int n) {
    // The seed is restored after drawing, so the act's own first n Random calls return exactly
    // these numbers in this order.
    const uint32_t before = seed();
    std::vector<int32_t> out;
    for (int i = 0; i < n; ++i) out.push_back(Random(c));
    set_seed(before);
    return out;
  }
};

// Outside hit stop, each call moves the curves by the timer it finds and grows `scalex` by a
// tenth. `scaley`, `alpha` and deletion are checked at chosen timers.
TEST(CommonEffects, ReadyFlashCurves) {
  effects f(CORE_FN_AS(ActFn, CMNEFFActItigekiReady, 0));
  const uint32_t w = f.make(fight::player(0));
  const std::vector<int32_t> r = f.next_draws(1);
  // At timer 0 the act draws one random byte for the angle and sets the starting curves. The
  // starting `scalex` is 44, i.e. 40 grown once by 40 / 10.
  CMNEFFActItigekiReady(f.c, w);  // first field, timer 0
  EXPECT_EQ(f.c.ld(w, CharacterWork::angle), int16_t((r[0] & 0xFF) * 256));
  EXPECT_EQ(f.c.ld(w, CharacterWork::scaley), 200);
  EXPECT_EQ(f.c.ld(w, CharacterWork::scalex), 44) << "40 and a tenth";
  EXPECT_EQ(f.c.ld(w, CharacterWork::alpha), 40);
  EXPECT_EQ(f.c.ld(w, CharacterWork::drawfunc), f.known(HitEffItigekiReadyDraw));
  struct Step {
    int16_t t;
    uint8_t alpha;
    int16_t scaley;
  };
  // Mirrors the act's integer growth: each call adds a truncated tenth, so 44 → 48 → 52 → 57.
  int16_t sx = 44;
  // Checkpoints by timer. Alpha goes from 40 at timer 0 to 220 at 9 (20 a field), is 255 from 10
  // to 20, then falls 12 a field (243 at 21, 27 at 39). `scaley` is 560 at 9 and 600 at 10, and
  // holds at 870 from 19 on. The work must survive every one of them.
  for (const Step& s : {Step{9, 220, 560}, {10, 255, 600}, {19, 255, 870}, {20, 255, 870}, {21, 243, 870},
                        {39, 27, 870}}) {
    f.c.st(w, CharacterWork::acttime, s.t);
    CMNEFFActItigekiReady(f.c, w);
    sx = int16_t(sx + sx / 10);
    EXPECT_EQ(f.c.ld(w, CharacterWork::alpha), s.alpha) << s.t;
    EXPECT_EQ(f.c.ld(w, CharacterWork::scaley), s.scaley) << s.t;
    EXPECT_EQ(f.c.ld(w, CharacterWork::scalex), sx) << s.t;
    EXPECT_EQ(f.c.ld(w, CharacterWork::status) & STATUS_DELETE, 0u) << s.t;
  }
  // At timer 40 with hit stop set, neither the growth nor the deletion happens. So the end check
  // sits on the same path that hit stop skips.
  f.c.st(w, CharacterWork::hitstop, uint8_t(3));
  f.c.st(w, CharacterWork::acttime, int16_t(40));
  CMNEFFActItigekiReady(f.c, w);
  EXPECT_EQ(f.c.ld(w, CharacterWork::scalex), sx) << "no growth in hit stop";
  EXPECT_EQ(f.c.ld(w, CharacterWork::status) & STATUS_DELETE, 0u) << "nor its end";
  f.c.st(w, CharacterWork::hitstop, uint8_t(0));
  CMNEFFActItigekiReady(f.c, w);
  EXPECT_NE(f.c.ld(w, CharacterWork::status) & STATUS_DELETE, 0u) << "gone at 40";
}

// Splashes: the first field draws two Random numbers for the angle and the speed; a seed whose first
// draw has angle byte 0 throws the splash straight down at (r2 & 31) x step + base.
TEST(CommonEffects, SplashesThrowDragAndPullBack) {
  // `base` and `step` make the launch speed, `drag` is the divisor taken off each field (0: none),
  // and `pulled` marks the super splash's start 15 fields back. Example: slash with r2 & 31 = 10
  // gives 10 × 50 + 600 = 1100, then 1100 - 1100 / 12 = 1009 after the first field.
  struct Case {
    const char* what;
    core_fn_def act;
    int32_t base, step, drag;
    bool pulled;
  };
  const Case cases[] = {
      {"slash", CORE_FN_AS(ActFn, CMNEFFActSlashSplash, 0), 600, 50, 12, false},
      {"hand fight", CORE_FN_AS(ActFn, CMNEFFActHandFightSplash, 0), 400, 50, 10, false},
      {"super", CORE_FN_AS(ActFn, CMNEFFActKakuseiSplash, 0), 700, 70, 0, true},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    effects f(k.act);
    const uint32_t w = f.make(fight::player(0));
    // A seed whose first draw's low byte is 0: the angle 0, straight along +y.
    uint32_t s = 1;
    for (;; ++s) {
      f.set_seed(s);
      if ((f.next_draws(1)[0] & 0xFF) == 0) break;
    }
    // With the seed left at the found value, the second draw is the one the act will use for the
    // speed.
    const int32_t r2 = f.next_draws(2)[1];
    const int32_t speed = (r2 & 0x1F) * k.step + k.base;
    // The table entry's function is cast back to the act's signature so the test can call it
    // directly.
    auto act = reinterpret_cast<void (*)(Core&, uint32_t)>(k.act.fn);
    act(f.c, w);
    // The first field already applies one drag step. The super splash has drag 0, so its speed is
    // kept whole and no division by zero occurs.
    const int32_t vy = k.drag != 0 ? speed - speed / k.drag : speed;
    EXPECT_EQ(f.c.ld(w, CharacterWork::xspeed), 0);
    EXPECT_EQ(f.c.ld(w, CharacterWork::yspeed), vy);
    // The super splash's start is moved back along its path by 15 fields of its speed.
    EXPECT_EQ(f.c.ld(w, CharacterWork::posy), k.pulled ? kY - 15 * speed : kY) << "the super splash starts 15 fields back";
    EXPECT_NE(f.c.ld(w, CharacterWork::status) & STATUS_JUMP_CONTROL, 0u);
    EXPECT_NE(f.c.ld(w, CharacterWork::status) & 0x100000u, 0u) << "never lands";
    // In hit stop: no drag.
    f.c.st(w, CharacterWork::hitstop, uint8_t(2));
    act(f.c, w);
    EXPECT_EQ(f.c.ld(w, CharacterWork::yspeed), vy);
    f.c.st(w, CharacterWork::hitstop, uint8_t(0));
    act(f.c, w);
    // Back out of hit stop, one more drag step of a twelfth or a tenth of the current speed,
    // truncated.
    EXPECT_EQ(f.c.ld(w, CharacterWork::yspeed), k.drag != 0 ? vy - vy / k.drag : vy);
  }
}

TEST(CommonEffects, SlashSplashDrawsTheFifthCellOfItsBase) {
  effects f(CORE_FN_AS(ActFn, CMNEFFActSlashSplash, 0));
  const uint32_t w = f.make(fight::player(0));
  // With a cell base of 300, the act's chosen cell is 304, the fifth counting from the base.
  f.c.st(w, CharacterWork::cellbase, int16_t(300));
  CMNEFFActSlashSplash(f.c, w);
  EXPECT_EQ(f.c.ld(w, CharacterWork::slotno), 304);
  EXPECT_EQ(f.c.ld(w, CharacterWork::drawfunc), f.known(HitEffSlashSplashDraw));
}

TEST(CommonEffects, RushCancelStandsAtItsParentsCentreHeight) {
  struct Case {
    uint32_t status;
    int32_t height;
  };
  // Standing uses the shell height (70) and crouching the crouch height (45). Airborne uses the
  // centre height (60) even with the crouch bit set. Example: standing gives -4500 - 7000 =
  // -11500.
  for (const Case& k : {Case{0, 70}, {STATUS_CROUCH, 45}, {STATUS_AIRBORNE | STATUS_CROUCH, 60}}) {
    effects f(CORE_FN_AS(ActFn, CMNEFFActRushCancel, 0));
    // The parent's `idno` indexes all three byte tables, so each table gets its own value for this
    // character.
    const uint32_t id = f.c.ld(fight::player(0), CharacterWork::idno);
    f.c.st_u8(f.t.place(brc_sym_ShellHeights) + id, 70);
    f.c.st_u8(f.t.place(brc_sym_ShellCrouchHeights) + id, 45);
    f.c.st_u8(f.t.place(brc_sym_CenterHeights) + id, 60);
    f.status(0, k.status);
    const uint32_t w = f.make(fight::player(0));
    const std::vector<int32_t> r = f.next_draws(2);
    CMNEFFActRushCancel(f.c, w);
    EXPECT_EQ(f.c.ld(w, CharacterWork::posy), kY - 100 * k.height) << k.status;
    // Two draws, two angles: the first draw's low byte × 256 goes to `actvalue2`, the second's to
    // `pushx`.
    EXPECT_EQ(f.c.ld(w, CharacterWork::actvalue2), (r[0] & 0xFF) * 256);
    EXPECT_EQ(f.c.ld(w, CharacterWork::pushx), (r[1] & 0xFF) * 256);
  }
}

TEST(CommonEffects, ChainedAngleTurnsOnAndWraps) {
  effects f(CORE_FN_AS(ActFn, EFFRYActDef, 0));
  const uint32_t chained = f.t.place(brc_sym_ChainedAngle);
  // Seeded so that one turn crosses 32,767.
  f.c.st_u32(chained, uint32_t(30000));
  const uint32_t a = f.make();
  const int32_t r1 = f.next_draws(1)[0];
  EFFRYActDef(f.c, a);
  // 30000 + 6144 + (r & 15) × 256 lies between 36144 and 39984. Every draw therefore wraps to a
  // negative int16, e.g. 36144 → -29392.
  const int16_t first = int16_t(30000 + 6144 + (r1 & 0xF) * 256);
  EXPECT_LT(first, 0) << "past 32,767 the angle is negative";
  EXPECT_EQ(f.c.ld(a, CharacterWork::angle), first);
  // The shared word keeps the wrapped angle sign-extended to 32 bits. The next effect turns from
  // -29392, not from 36144.
  EXPECT_EQ(f.c.ld_s32(chained), int32_t(first)) << "kept sign-extended";
  const uint32_t b = f.make();
  const int32_t r2 = f.next_draws(1)[0];
  EFFRYActDef(f.c, b);
  EXPECT_EQ(f.c.ld(b, CharacterWork::angle), int16_t(first + 6144 + (r2 & 0xF) * 256));
  // A second field of the same effect must not turn it again nor advance the chain.
  EFFRYActDef(f.c, b);
  EXPECT_EQ(f.c.ld(b, CharacterWork::angle), int16_t(first + 6144 + (r2 & 0xF) * 256)) << "only on the first field";
}

TEST(CommonEffects, DebrisLaunchByAct) {
  // Act 3: x speed -300 - r, y speed 50 - r', through SetXSpeed (a work facing 0 flies the other way).
  effects f(CORE_FN_AS(ActFn, H20_20_Act, 0));
  const uint32_t scales = f.t.place(brc_sym_DebrisScales);
  // Each scale word carries 0x10000 in its high half, so a read of the low half shows only 100 ×
  // act. For act 3 that gives 300.
  for (uint32_t a = 0; a < 13; ++a) f.c.st(scales, DebrisScales::scale.at(a), 0x10000u + 100 * a);
  const uint32_t w = f.make(0, 3);
  // Facing 1, SetXSpeed leaves the act's negative x speed as it is.
  f.c.st(w, CharacterWork::direction, uint8_t(1));
  const std::vector<int32_t> r = f.next_draws(2);
  H20_20_Act(f.c, w);
  EXPECT_EQ(f.c.ld(w, CharacterWork::xspeed), -300 - (r[0] & 0xFF)) << "the x draw first";
  EXPECT_EQ(f.c.ld(w, CharacterWork::yspeed), 50 - (r[1] & 0xFF));
  EXPECT_EQ(f.c.ld(w, CharacterWork::gravity), 20);
  EXPECT_EQ(f.c.ld(w, CharacterWork::scalex), 300) << "the low half of the act's scale";
  // A mark from the animation halves both speeds and ends gravity.
  const int32_t vx = f.c.ld(w, CharacterWork::xspeed), vy = f.c.ld(w, CharacterWork::yspeed);
  // Flag 4 stands for the animation's mark. The act halves both speeds with truncating division
  // (e.g. -301 / 2 = -150), sets gravity to 0 and clears the flag.
  f.c.st(w, CharacterWork::actflags, uint8_t(4));
  H20_20_Act(f.c, w);
  EXPECT_EQ(f.c.ld(w, CharacterWork::xspeed), vx / 2);
  EXPECT_EQ(f.c.ld(w, CharacterWork::yspeed), vy / 2);
  EXPECT_EQ(f.c.ld(w, CharacterWork::gravity), 0);
  EXPECT_EQ(f.c.ld(w, CharacterWork::actflags), 0);
}

// The FR effects fire on act timers whose phase is 0, 5 or 11 of 16, or in hit stop on half the
// hit-stop byte; each new one ignores its parent's hit stop.
TEST(CommonEffects, FrEffectsByPhase) {
  effects f(CORE_FN_AS(ActFn, CMNEFFActDef, 0));
  const uint32_t p = fight::player(0);
  f.c.st(p, CharacterWork::drawflags, DRAW_FIRE | DRAW_LIGHTNING);
  // Counts the live effects in the first 160 works and checks that each ignores its parent's hit
  // stop. Each counted one is then killed, so the next count starts from zero.
  auto made = [&] {
    int n = 0;
    for (work_addr e : pool_works(effect_works(f.c), 160))
      if ((f.c.ld(e, CharacterWork::status) & STATUS_ALIVE) != 0) {
        ++n;
        EXPECT_NE(f.c.ld(e, CharacterWork::linkflags) & LINK_NO_HITSTOP, 0);
        f.c.st(e, CharacterWork::status, 0u);
      }
    return n;
  };
  // Two periods of 16 fire on timers 0, 5, 11, 16, 21 and 27. Fire plus lightning makes two
  // effects each time.
  for (int16_t t = 0; t < 32; ++t) {
    f.c.st(p, CharacterWork::acttime, t);
    FREffectPut(f.c, p);
    const int phase = t & 15;
    EXPECT_EQ(made(), phase == 0 || phase == 5 || phase == 11 ? 2 : 0) << t;
  }
  // Timer 1 is not a firing phase, so the effects here come from the hit-stop byte: 10 / 2 = 5.
  f.c.st(p, CharacterWork::acttime, int16_t(1));
  f.c.st(p, CharacterWork::hitstop, uint8_t(10));  // half: 5
  FREffectPut(f.c, p);
  EXPECT_EQ(made(), 2);
  f.c.st(p, CharacterWork::drawflags, DRAW_FIRE);
  // Only fire is asked for, so one effect. The phase is 22 / 2 = 11.
  f.c.st(p, CharacterWork::hitstop, uint8_t(22));  // half: 11
  FREffectPut(f.c, p);
  EXPECT_EQ(made(), 1);
}

// The marks: the effects of the asked kind at the contact point of the asked slot, in pool order, each
// as "idno:act@x,y" with the work as parent.
TEST(CommonEffects, HitMarksAtTheSlotsContactPoint) {
  struct Case {
    const char* what;
    int32_t idno, act, slot;
    bool contact;
    std::vector<std::string> made;
  };
  // Slot 2's contact point, where both guard-mark cases put all six works.
  const std::string own = "114:0@-700,-3300", one = "114:1@-700,-3300";
  const Case cases[] = {
      {"the guard mark: three in its own act, three in act 1", 114, 0, 2, true, {own, own, own, one, one, one}},
      {"the guard mark with an act: the first three take it", 114, 9, 2, true,
       {"114:9@-700,-3300", "114:9@-700,-3300", "114:9@-700,-3300", one, one, one}},
      {"a slash mark in its act", 103, 7, 1, true, {"103:7@400,-2100"}},
      {"a strike mark", 102, 0, 0, true, {"102:0@100,-900"}},
      {"no contact in the slot: nothing", 102, 0, 1, false, {}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    effects f(CORE_FN_AS(ActFn, CMNEFFActDef, 0));
    const uint32_t p = fight::player(1);
    // One contact point per collision slot, stored in `hitpos` as x, y pairs at 2 × slot and 2 ×
    // slot + 1.
    const int32_t points[3][2] = {{100, -900}, {400, -2100}, {-700, -3300}};
    for (uint32_t slot = 0; slot < 3; ++slot) {
      // A contact is a nonzero `damageworks` entry. Either all three slots have one or none does.
      f.c.st(p, CharacterWork::damageworks.at(slot), k.contact ? fight::player(0) : 0u);
      f.c.st(p, CharacterWork::hitpos.at(2 * slot), points[slot][0]);
      f.c.st(p, CharacterWork::hitpos.at(2 * slot + 1), points[slot][1]);
    }
    const uint32_t sp = f.c.sp;
    HitMarkPut(f.c, p, k.idno, k.act, k.slot);
    // HitMarkPut must leave the guest stack pointer where it found it.
    EXPECT_EQ(f.c.sp, sp);
    std::vector<std::string> made;
    for (work_addr w : pool_works(effect_works(f.c), EFFECT_WORKS)) {
      if ((f.c.ld(w, CharacterWork::status) & STATUS_ALIVE) == 0) continue;
      EXPECT_EQ(f.c.ld(w, CharacterWork::parent), p);
      made.push_back(std::to_string(f.c.ld(w, CharacterWork::idno)) + ":" + std::to_string(f.c.ld(w, CharacterWork::actno)) +
                     "@" + std::to_string(f.c.ld(w, CharacterWork::posx)) + "," +
                     std::to_string(f.c.ld(w, CharacterWork::posy)));
    }
    EXPECT_EQ(made, k.made);
  }
}

// A full pool takes no mark and keeps its bytes; one with room for two takes the guard mark's first two.
TEST(CommonEffects, HitMarksFromAFullPool) {
  for (const uint32_t room : {0u, 2u}) {
    SCOPED_TRACE(room);
    effects f(CORE_FN_AS(ActFn, CMNEFFActDef, 0));
    const uint32_t p = fight::player(1);
    f.c.st(p, CharacterWork::damageworks.at(0), fight::player(0));
    // Fills all but `room` works with live kind-50 effects, leaving the free works at the pool's
    // end.
    for (uint32_t i = 0; i + room < EFFECT_WORKS; ++i)
      battle_kit::put_kind(f.c, pool_work(battle_kit::kEffects, i), 50, 0, 0, STATUS_ALIVE);
    // Only the filled works' bytes are compared, since marks may land in the free ones.
    const uint32_t full = (EFFECT_WORKS - room) * CharacterWork::bytes;
    const auto before = battle_kit::bytes(f.c, battle_kit::kEffects, full);
    HitMarkPut(f.c, p, 114, 0, 0);
    EXPECT_EQ(battle_kit::bytes(f.c, battle_kit::kEffects, full), before);
    for (uint32_t i = EFFECT_WORKS - room; i < EFFECT_WORKS; ++i) {
      const uint32_t w = pool_work(battle_kit::kEffects, i);
      EXPECT_EQ(f.c.ld(w, CharacterWork::idno), 114);
      // Both free works get act 0, the act asked for, because the first three of the six use it.
      EXPECT_EQ(f.c.ld(w, CharacterWork::actno), 0) << "the first of the six";
    }
  }
}

// The perfect guard's flash: only with the perfect bit, the side's live flash taken again, none from a
// full pool.
TEST(CommonEffects, PerfectGuardFlashReusesTheLiveOne) {
  effects f(CORE_FN_AS(ActFn, CMNEFFActDef, 0));
  const uint32_t p = fight::player(0);
  auto flashes = [&] {
    std::vector<uint32_t> out;
    for (work_addr w : pool_works(effect_works(f.c), EFFECT_WORKS))
      if ((f.c.ld(w, CharacterWork::status) & STATUS_ALIVE) != 0 && f.c.ld(w, CharacterWork::idno) == 115) out.push_back(w);
    return out;
  };
  CreatePerfectGuardEffect(f.c, p);
  EXPECT_TRUE(flashes().empty()) << "no perfect guard";
  // With the perfect bit set the call makes one flash, parented to the guarding player.
  f.c.st(p, CharacterWork::guardflags, uint16_t(GUARD_PERFECT | GUARD_STANDING));
  CreatePerfectGuardEffect(f.c, p);
  const std::vector<uint32_t> first = flashes();
  ASSERT_EQ(first.size(), 1u);
  EXPECT_EQ(f.c.ld(first[0], CharacterWork::parent), p);
  // A second call while the flash is alive reuses that work, so the list of live flashes is
  // unchanged.
  CreatePerfectGuardEffect(f.c, p);
  EXPECT_EQ(flashes(), first) << "the live one again";

  // A fresh fight whose pool is all taken, checked byte for byte after the call.
  effects full(CORE_FN_AS(ActFn, CMNEFFActDef, 0));
  for (uint32_t i = 0; i < EFFECT_WORKS; ++i)
    battle_kit::put_kind(full.c, pool_work(battle_kit::kEffects, i), 50, 0, 0, STATUS_ALIVE);
  full.c.st(p, CharacterWork::guardflags, uint16_t(GUARD_PERFECT));
  const auto before = battle_kit::bytes(full.c, battle_kit::kEffects, EFFECT_WORKS * CharacterWork::bytes);
  CreatePerfectGuardEffect(full.c, p);
  EXPECT_EQ(battle_kit::bytes(full.c, battle_kit::kEffects, EFFECT_WORKS * CharacterWork::bytes), before);
}

// The super splash: an additive disc of radius 5 and a ring from 5 to 22 about the work, in front of
// it by one.
TEST(CommonEffects, SuperSplashDrawsADiscAndARing) {
  poly_kit::effect_draw f(brc_fns_common_effects, &HitEffKakuseiSplashDraw);
  f.c.st(f.w, CharacterWork::alpha, uint8_t(200));
  const std::vector<draw_trace::prim> drawn = f.draw();
  ASSERT_EQ(drawn.size(), 2u);
  // A fan of eight segments is the centre plus nine rim points, 10 in all. A strip of eight
  // segments is nine inner-outer pairs, 18 in all.
  EXPECT_EQ(drawn[0].v.size(), 10u) << "a fan of eight segments";
  EXPECT_EQ(drawn[1].v.size(), 18u) << "a ring strip of eight segments";
  const float cy = draw_trace::as_float(f.sy.bits);
  float far = 0;
  for (const draw_trace::prim& p : drawn) {
    EXPECT_EQ(p.depth, poly_kit::effect_draw::kPriority + 1);
    // The greatest vertical distance of any vertex from the centre, which is the ring's outer
    // radius.
    for (const draw_trace::vertex& v : p.v) far = std::max(far, std::abs(v.y - cy));
  }
  EXPECT_NEAR(far, 22, 1) << "the ring's outer edge, straight below the centre";
  EXPECT_NE(drawn[0].alpha, 0u) << "its own blending";
}

// The super ring: 32 quads scrolling their texture with the act timer; with x scale 0 every point
// lies at the centre, on the turned plane's z 0 (behind the work).
TEST(CommonEffects, SuperRingOfScaleZeroDrawsAtItsCentre) {
  poly_kit::effect_draw f(brc_fns_common_effects, &HitEffKakuseiRingDraw);
  f.c.st(f.w, CharacterWork::scalex, int16_t(0));
  f.c.st(f.w, CharacterWork::acttime, int16_t(8));
  // A picture at this guest address, made 8 by 8 and entered under slot 300, which the work then
  // selects.
  constexpr uint32_t kRingPicture = 0x1850000;
  draw_kit::plain_image(f.c, kRingPicture, 8, 8);
  PXF_Entry(f.c, kRingPicture, 300, -1, 0);
  f.c.st(f.w, CharacterWork::slotno, int16_t(300));
  std::vector<draw_trace::prim> drawn;
  // An empty trap text means the drawer ran to its end without a guest trap.
  ASSERT_EQ(brc_test::trap_what([&] { drawn = f.draw(); }), "");
  ASSERT_EQ(drawn.size(), 32u);
  const float cx = draw_trace::as_float(f.sx.bits), cy = draw_trace::as_float(f.sy.bits);
  for (const draw_trace::prim& p : drawn) {
    ASSERT_EQ(p.v.size(), 4u);
    EXPECT_EQ(p.slot, 300);
    EXPECT_EQ(p.depth, poly_kit::effect_draw::kPriority + 60);
    // The scroll is 8 / 32 of 255, i.e. 63.75. The quad's far u is one whole 255 further, at
    // 318.75.
    EXPECT_EQ(p.v[0].u, 63.75f) << "8 of 32 fields: a quarter of 255";
    EXPECT_EQ(p.v[2].u, 318.75f);
    for (const draw_trace::vertex& v : p.v) {
      // With x scale 0 every vertex must fall within a pixel of the work's screen centre.
      EXPECT_TRUE(draw_trace::in_pixel(v.x, cx));
      EXPECT_TRUE(draw_trace::in_pixel(v.y, cy));
    }
  }
}

}  // namespace common_effects_test
