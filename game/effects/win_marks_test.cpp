#include "game/effects/win_marks.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/battle/acts.h"
#include "game/battle/anime.h"
#include "game/battle/battle_kit.h"
#include "game/battle/effects.h"
#include "game/battle/pools.h"
#include "game/effects/cockpit.h"
#include "game/system/userinfo.h"
#include "game/battle/rows/effects.h"
#include "game/system/rows/game_info.h"

namespace win_marks_test {

using battle_kit::fight;

constexpr uint32_t kMarkCode = 0x1FC000;  // where the test registers the marks' acts, 0x40 apart
constexpr uint8_t kAppearFields = 3;      // the appearing animation's one frame

// A fight whose cockpit pool holds marks run by the cockpit pass: the idno's act table (acts 0..7
// the eight mark acts), then the frame counter and the animation. Side 0's animation table stands in for the marks': every animation one frame
// of kAppearFields fields that stops.
struct marks : fight {
  marks() {
    const uint32_t table = t.place(brc_sym_ActTb_126);
    for (uint32_t i = 0; i < 8; ++i) {
      t.register_fn(brc_fns_win_marks[i], kMarkCode + 0x40 * i);
      c.st_u32(table + 4 * i, kMarkCode + 0x40 * i);
    }
    acts(0, {});
    for (int16_t n = 0; n < 8; ++n) anime(0, n, kAppearFields);
  }
  uint32_t mark(uint32_t i, int16_t n) {
    const uint32_t w = pool_work(battle_kit::kCockpit, i);
    battle_kit::put_kind(c, w, IDNO_WIN_MARK, 0, n < 0 ? 1 : 0, STATUS_ALIVE);
    c.st(w, CharacterWork::actwork, n);
    c.st(w, CharacterWork::nextact, -1);
    c.st(w, CharacterWork::landact, -1);
    c.st(w, CharacterWork::insttb, anime_table(0));
    SetActNo(c, w, 0);
    return w;
  }
  // One field of the cockpit pass: every mark's act, frame counter and animation.
  void field() { CpObjExecute(c); }
};

TEST(WinMarks, PlaceByIndexAndCockpitOffset) {
  struct Case {
    int16_t n;
    int32_t x;
  };
  const Case cases[] = {{1, 27200}, {2, 24000}, {3, 20800}, {-1, 36800}, {-2, 40000}, {-3, 43200}};
  for (const int32_t margin : {22, 4}) {
    marks f;
    f.c.st(brc_sym_userinfo, UserInfo::margin.at(0), margin);
    for (uint32_t i = 0; i < std::size(cases); ++i) f.mark(i, cases[i].n);
    f.field();
    for (uint32_t i = 0; i < std::size(cases); ++i) {
      const uint32_t w = pool_work(battle_kit::kCockpit, i);
      EXPECT_EQ(f.c.ld(w, CharacterWork::posx), cases[i].x) << cases[i].n;
      EXPECT_EQ(f.c.ld(w, CharacterWork::posy), margin * 100 + 6800) << cases[i].n;
      EXPECT_EQ(f.c.ld(w, CharacterWork::drawflags) & 1u, 1u) << "screen space";
    }
    // The offset moved: the marks follow on their next field.
    f.c.st(brc_sym_userinfo, UserInfo::margin.at(0), 0);
    f.field();
    EXPECT_EQ(f.c.ld(pool_work(battle_kit::kCockpit, 0), CharacterWork::posy), 6800);
  }
}

// The appearing animation's end moves the mark to act 1 on the next field, whose act starts
// animation 1; each letter act starts its own animation.
TEST(WinMarks, AppearingThenTheLetterAct) {
  marks f;
  const uint32_t w = f.mark(0, 1);
  std::vector<std::string> seen;
  for (int field = 0; field < kAppearFields + 2; ++field) {
    f.field();
    seen.push_back(std::to_string(f.c.ld(w, CharacterWork::actno)) + "/" +
                   std::to_string(f.c.ld(w, CharacterWork::animeno)) +
                   ((f.c.ld(w, CharacterWork::animestate) & ANIME_ENDS) != 0 ? " ends" : "") +
                   (f.c.ld(w, CharacterWork::nextact) != -1 ? " next " + std::to_string(f.c.ld(w, CharacterWork::nextact)) : ""));
  }
  // The animation's last field (flag 0x40) is field 2; the act sees it in field 3 and asks for act
  // 1, which starts in field 4 with animation 1; the letter act asks for nothing when its own ends.
  const std::vector<std::string> want = {"0/0", "0/0 ends", "0/0 next 1", "1/1", "1/1 ends"};
  EXPECT_EQ(seen, want);
  for (int16_t act = 2; act < 8; ++act) {
    SetActNo(f.c, w, act);
    f.field();
    EXPECT_EQ(f.c.ld(w, CharacterWork::animeno), act) << "act " << act;
    EXPECT_EQ(f.c.ld(w, CharacterWork::animestate) & ANIME_NEW_ACT, 0) << "the new-act flag taken";
  }
}

TEST(WinMarks, ClearingMarksAndEffects) {
  marks f;
  Core& c = f.c;
  // Cockpit: marks live and dead, a result sprite (127) between them.
  f.mark(0, 1);
  battle_kit::put_kind(c, pool_work(battle_kit::kCockpit, 1), 127, 0, 0, STATUS_ALIVE);
  battle_kit::put_kind(c, pool_work(battle_kit::kCockpit, 2), IDNO_WIN_MARK, 0, 1, 0);
  f.mark(15, -1);
  objkill_winmrk(c);
  for (uint32_t i : {0u, 2u, 15u}) {
    EXPECT_EQ(c.ld(pool_work(battle_kit::kCockpit, i), CharacterWork::idno), 0) << i;
    EXPECT_EQ(c.ld(pool_work(battle_kit::kCockpit, i), CharacterWork::status), 0u) << i;
  }
  EXPECT_EQ(c.ld(pool_work(battle_kit::kCockpit, 1), CharacterWork::idno), 127);
  EXPECT_EQ(c.ld(pool_work(battle_kit::kCockpit, 1), CharacterWork::status), STATUS_ALIVE);

  // Effects: every idno from 100 to 135, then a dead one; objects and the cockpit untouched.
  for (uint16_t k = 0; k < 36; ++k)
    battle_kit::put_kind(c, pool_work(battle_kit::kEffects, k), uint16_t(100 + k), 0, 0, STATUS_ALIVE);
  battle_kit::put_kind(c, pool_work(battle_kit::kEffects, 36), 111, 5, 0, 0);
  c.st(pool_work(battle_kit::kEffects, 36), CharacterWork::posx, 77);
  battle_kit::put_kind(c, fight::object(0), 111, 0, 0, STATUS_ALIVE);
  const auto objects = battle_kit::bytes(c, battle_kit::kObjects, OBJECT_WORKS * CharacterWork::bytes);
  const auto cockpit = battle_kit::bytes(c, battle_kit::kCockpit, COCKPIT_WORKS * CharacterWork::bytes);
  effect_killall(c);
  std::vector<uint16_t> left;
  for (uint32_t k = 0; k < EFFECT_WORKS; ++k)
    if ((c.ld(pool_work(battle_kit::kEffects, k), CharacterWork::status) & STATUS_ALIVE) != 0)
      left.push_back(c.ld(pool_work(battle_kit::kEffects, k), CharacterWork::idno));
  EXPECT_EQ(left, (std::vector<uint16_t>{128, 129, 130, 131})) << "the stage creatures run on";
  EXPECT_EQ(c.ld(pool_work(battle_kit::kEffects, 36), CharacterWork::posx), 77) << "a dead record is left alone";
  EXPECT_EQ(battle_kit::bytes(c, battle_kit::kObjects, OBJECT_WORKS * CharacterWork::bytes), objects);
  EXPECT_EQ(battle_kit::bytes(c, battle_kit::kCockpit, COCKPIT_WORKS * CharacterWork::bytes), cockpit);
}

}  // namespace win_marks_test
