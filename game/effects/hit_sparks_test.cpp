/*
 * Drives ReqHitEffect on side 1's work, hit in slot 1, inside a battle fixture and checks what it
 * leaves behind. The sparks fixture points slot 1 at side 0 and sets the contact point; run then
 * reads each newly alive effect-pool record into a string of sparks and marks, checking that each
 * belongs to the hit and sits at the contact point. The table test sets the live count that
 * decides the second batch, then compares the string, the palette bits and GameInfo's flash
 * fields. Another test fills the pool up to its last record, and the last one runs FlashExecute
 * field by field to watch the lock-out.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/battle/battle_kit.h"
#include "game/battle/pools.h"
#include "game/object_draw/draw_pass.h"
#include "game/draw/rows/fades.h"
#include "game/draw/draw_list.h"
#include "game/effects/hit_effects.h"
#include "game/system/game_info.h"
#include "game/system/rows/game_info.h"
#include "testing/draw_trace.h"

namespace hit_sparks_test {

using battle_kit::fight;

constexpr int32_t kHitX = 1234;
constexpr int32_t kHitY = -5678;

// Side 1 hit in slot 1 by side 0 at (kHitX, kHitY). What the hit leaves in the effect pool, in pool
// order: "S<act>" a spark, "M<idno>:<act>" a mark, each checked to be the hit's at its point.
struct sparks : fight {
  // seen lets flush resume where it stopped, so the full-pool test can skip the records it filled
  // itself.
  std::vector<std::string> seq;
  uint32_t seen = 0;  // pool records already read into seq
  uint32_t hit = player(1);
  sparks() {
    // Naming side 0 in damageworks[1] makes slot 1 occupied; hitpos entries 2 and 3 are slot 1's
    // contact point.
    c.st(hit, CharacterWork::damageworks.at(1), player(0));
    c.st(hit, CharacterWork::hitpos.at(2), kHitX);
    c.st(hit, CharacterWork::hitpos.at(3), kHitY);
  }
  // Sets the count that second_batch reads: 52 allows the second batch, 53 does not.
  void live(int32_t n) { c.st_u32(core_addr(c, brc_sym_EffectLiveCount), uint32_t(n)); }
  // The pool's new records since the last look.
  void flush() {
    // Stops at the first record that is not alive, so it relies on new effects filling the pool in
    // order from seen.
    for (; seen < EFFECT_WORKS; ++seen) {
      const uint32_t w = pool_work(battle_kit::kEffects, seen);
      if ((c.ld(w, CharacterWork::status) & STATUS_ALIVE) == 0) break;
      EXPECT_EQ(c.ld(w, CharacterWork::parent), hit);
      EXPECT_EQ(c.ld(w, CharacterWork::posx), kHitX);
      EXPECT_EQ(c.ld(w, CharacterWork::posy), kHitY);
      const int16_t idno = c.ld(w, CharacterWork::idno);
      const std::string act = std::to_string(c.ld(w, CharacterWork::actno));
      // A spark reads as S and its act; any other kind reads as M, idno and act, such as M103:12.
      seq.push_back(idno == EFFECT_HIT_SPARK ? "S" + act : "M" + std::to_string(idno) + ":" + act);
    }
  }
  // Always slot 1; the string holds every record read so far, joined by spaces.
  std::string run(uint32_t flags, int32_t level) {
    ReqHitEffect(c, hit, flags, level, 1);
    flush();
    std::string s;
    for (const std::string& e : seq) s += (s.empty() ? "" : " ") + e;
    return s;
  }
};

// times(3, "S6") gives "S6 S6 S6".
std::string times(int n, const std::string& e) {
  std::string s;
  for (int i = 0; i < n; ++i) s += (s.empty() ? "" : " ") + e;
  return s;
}

TEST(HitSparks, WhatEachHitMakes) {
  const std::string six = times(6, "S6"), twelve = times(12, "S6");
  struct Case {
    const char* what;
    uint32_t flags;
    int32_t level;
    int32_t live;  // the effect pass's last count
    bool empty;    // the slot holds no attacker
    std::string made;
    uint32_t palette;  // drawflags bits
    bool flash;
  };
  // The quiet rows carry fire, lightning and flash too, showing that the early return skips them;
  // the class 3 row shows 0x18000000 is not quiet.
  const Case cases[] = {
      {"class 1 with fire and flash: nothing", 0x08000000 | HIT_FIRE | HIT_FLASH | HIT_STRIKE, 0, 0, false, "", 0,
       false},
      {"class 2 likewise", 0x10000000 | HIT_LIGHTNING | HIT_FLASH, 0, 0, false, "", 0, false},
      {"class 3 is not quiet", 0x18000000 | HIT_BURST | HIT_SHORT_BURST, 0, 0, false, "S5 S2 S2 S10 S10", 0, false},
      {"strike level 0 at 52", HIT_STRIKE | HIT_FIRE, 0, 52, false, "M102:0 " + times(8, "S7"), 0x1000, false},
      {"strike level 0 at 53", HIT_STRIKE, 0, 53, false, "M102:0 " + times(4, "S7"), 0, false},
      {"strike level 2 (the level's low bits)", HIT_STRIKE | HIT_LIGHTNING, 0x102, 0, false,
       "M109:0 " + times(8, "S7"), 0x2000, false},
      {"short burst", HIT_BURST | HIT_SHORT_BURST | HIT_FLASH, 0, 0, false, "S5 S2 S2 S10 S10", 0, true},
      {"burst at 53", HIT_BURST, 0, 53, false, "S3 S2 S2 S2 S10 S10 S10", 0, false},
      {"burst at 52", HIT_BURST, 0, 52, false, "S3 S2 S2 S2 S10 S10 S10 S2 S2 S2 S10 S10 S10", 0, false},
      {"burst with strike: burst only", HIT_BURST | HIT_STRIKE, 3, 53, false, "S3 S2 S2 S2 S10 S10 S10", 0, false},
      {"horizontal slash variant", HIT_SLASH | HIT_SLASH_V, 2, 0, false, "S0 M103:12 M103:12 " + twelve, 0, false},
      {"vertical slash level 0", HIT_SLASH_V, 0, 0, false, "S1 M103:6 M103:6 " + twelve, 0, false},
      {"vertical slash level 1 at 53", HIT_SLASH_V, 1, 53, false, "S1 M103:6 M103:7 M103:7 " + six, 0, false},
      {"vertical slash level 2", HIT_SLASH_V, 2, 0, false, "S1 M103:6 M103:7 M103:8 " + twelve, 0, false},
      {"plain slash level 0", 0, 0, 0, false, "S0 M103:3 M103:3 " + twelve, 0, false},
      {"plain slash level 1", 0, 1, 0, false, "S0 M103:3 M103:4 M103:4 " + twelve, 0, false},
      {"plain slash level 3 at 53", 0, 3, 53, false, "S0 M103:3 M103:4 M103:5 " + six, 0, false},
      {"an empty slot: palette and flash, no mark, no spark", HIT_STRIKE | HIT_FIRE | HIT_FLASH, 0, 0, true, "",
       0x1000, true},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    // A fresh fixture per case, so the pool, the palette bits and GameInfo start clear.
    sparks f;
    f.live(k.live);
    // An emptied slot still gets the palette bits and the flash but no effects.
    if (k.empty) f.c.st(f.hit, CharacterWork::damageworks.at(1), 0u);
    auto g = f.c.record<GameInfo>(brc_sym_g_info);
    EXPECT_EQ(f.run(k.flags, k.level), k.made);
    // The rows expect fire as 0x1000 and lightning as 0x2000.
    EXPECT_EQ(f.c.ld(f.hit, CharacterWork::drawflags), k.palette);
    EXPECT_EQ(g.ld(GameInfo::flash), k.flash ? 1 : 0);
    EXPECT_EQ(g.ld(GameInfo::flash_code), k.flash ? 0x0F01 : 0);
    EXPECT_EQ(g.ld(GameInfo::hitflash), k.flash ? 10 : 0);
  }
}

TEST(HitSparks, FullPoolTakesTheLastRecordThenFailsHarmlessly) {
  sparks f;
  // A live count of 159 rules out a second batch; records 0 to 158 are filled alive and skipped by
  // seen, leaving record 159 as the only free one.
  f.live(159);
  for (uint32_t i = 0; i + 1 < EFFECT_WORKS; ++i)
    battle_kit::put_kind(f.c, pool_work(battle_kit::kEffects, i), 50, 0, 0, STATUS_ALIVE);
  f.seen = 159;
  // Snapshot of the filled records, to show the failed creates wrote nothing into them.
  const auto before = battle_kit::bytes(f.c, battle_kit::kEffects, 159 * CharacterWork::bytes);
  EXPECT_EQ(f.run(HIT_SLASH_V, 2), "S1") << "the marks and the sparks after the first find no room";
  EXPECT_EQ(battle_kit::bytes(f.c, battle_kit::kEffects, 159 * CharacterWork::bytes), before);
  const uint32_t last = pool_work(battle_kit::kEffects, 159);
  EXPECT_EQ(f.c.ld(last, CharacterWork::idno), EFFECT_HIT_SPARK);
  EXPECT_EQ(f.c.ld(last, CharacterWork::actno), 1) << "the vertical slash's spark";
  EXPECT_EQ(f.c.ld(last, CharacterWork::posx), kHitX);
}

// Hit flashes a few fields apart, each field ended by the real flash step: the flash box is drawn
// in the hit's field only when the lock-out of the flash before has run out.
TEST(HitSparks, FlashLockOutAcrossFields) {
  // Hits 9 and 10 fields apart fall on either side of the lock-out of 10.
  for (const int apart : {9, 10}) {
    SCOPED_TRACE(apart);
    sparks f;
    draw_kit::module_data(f.c);  // the flash's colours and depths
    f.t.place(brc_sym_ColorState);
    std::vector<int> flashed;
    for (int field = 0; field <= apart + 2; ++field) {
      // Reset each field so boxes sees only that field's flash.
      SpriteInit(f.c);  // an empty draw list
      // The first hit lands at field 0, the second at field apart.
      if (field == 0 || field == apart) ReqHitEffect(f.c, f.hit, HIT_FLASH, 0, 1);
      FlashExecute(f.c);
      for (const draw_trace::prim& p : draw_trace::boxes(f.c)) {
        EXPECT_EQ(p.x0(), 0);
        EXPECT_EQ(p.y0(), 0);
        EXPECT_EQ(p.x1(), 640);
        EXPECT_EQ(p.y1(), 480);
        EXPECT_EQ(p.v[0].rgba, 0x80FFFFFFu) << "opaque white";
        flashed.push_back(field);
      }
    }
    // At 9 apart the second hit is still locked out; at 10 it flashes.
    const std::vector<int> want = apart == 9 ? std::vector<int>{0} : std::vector<int>{0, 10};
    EXPECT_EQ(flashed, want);
  }
}

}  // namespace hit_sparks_test
