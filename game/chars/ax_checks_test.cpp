// AX's checks: the special rows through the real dispatcher, the taunts, the follow-up and the catch.
#include "game/chars/ax_checks.h"

#include <gtest/gtest.h>

#include <vector>

#include "game/chars/ax_chain.h"
#include "game/chars/char_kit.h"
#include "game/chars/rows/ax.h"
#include "testing/core_kit.h"

namespace ax_checks_test {

using char_kit::char_fight;
using char_kit::check_result;
using char_kit::via;

constexpr uint32_t kPunch = 0x1, kSlash = 0x4, kHighSlash = 0x8, kTaunt = 0x10;

void AxCheckStand(Core& c, uint32_t w) { SetChangeFrameAnime(c, w, 0); }
const core_fn_def kStand[] = {CORE_FN_AS(ActFn, AxCheckStand, 0)};

std::vector<core_fn_def> ax_functions() {
  std::vector<core_fn_def> all(brc_fns_ax_checks.begin(), brc_fns_ax_checks.end());
  all.insert(all.end(), brc_fns_ax_chain.begin(), brc_fns_ax_chain.end());
  return all;
}

// AX on side 0 (kind byte `kind`, tension `tension`), a fighter of id `other` on side 1.
struct ax_fight : char_fight {
  std::vector<core_fn_def> fns = ax_functions();
  explicit ax_fight(uint8_t kind = 0, int16_t tension = 0, uint16_t other = CHR_SL) : char_fight(CHR_AX, int16_t(other)) {
    as_character(0, CHR_AX, kind, 0, {"AX", fns}, {false, tension, 0});
    as_character(1, other, 0, 0, {"OT", kStand});
    acts(0, {{0, "AxCheckStand"}});
    acts(1, {{0, "AxCheckStand"}});
    pad_motions(0, {});
    pad_motions(1, {});
    brc_test::write_data(c, brc_data_ax_checks);
  }
};

TEST(AxChecks, SpecialRows) {
  for (uint8_t kind : {uint8_t(0), KIND_EX}) {
    ax_fight f(kind, 5000);
    Core& c = f.c;
    const uint32_t kaen = core_addr(c, brc_sym_CmdTb_Kaen), syoryu = core_addr(c, brc_sym_CmdTb_Syoryu);
    const uint32_t charge = core_addr(c, brc_sym_CmdTb_LeftTAMERight), tatsumaki = core_addr(c, brc_sym_CmdTb_Tatsumaki);
    const uint32_t gyakuyoga = core_addr(c, brc_sym_CmdTb_GyakuYoga);
    const auto tension = [&](int16_t t) { c.st(f.data(0), PlayerData::tension, t); };
    const auto got = f.check_rows(0, via::SPECIAL, {
        [&] { f.pad_motions(0, {kaen}); f.buttons(0, kHighSlash); },
        [&] { f.pad_motions(0, {kaen, syoryu}); f.buttons(0, kHighSlash); tension(4999); },
        [&] { f.pad_motions(0, {kaen}); f.buttons(0, kHighSlash); tension(4999); },
        [&] { f.pad_motions(0, {syoryu}); f.buttons(0, kSlash); },
        [&] { f.pad_motions(0, {charge}); f.buttons(0, 0, 0, kSlash); },
        [&] { f.pad_motions(0, {charge}); f.buttons(0, kHighSlash); },
        [&] { f.pad_motions(0, {charge}); f.buttons(0, kHighSlash); f.status(1, 0x100); },
        [&] { f.pad_motions(0, {charge}); f.buttons(0, kHighSlash); f.status(1, 0x8000); },
        [&] { f.pad_motions(0, {tatsumaki}); f.buttons(0, kPunch); },
        [&] { f.pad_motions(0, {gyakuyoga}); f.buttons(0, kSlash); },
        [&] { f.pad_motions(0, {gyakuyoga}); f.buttons(0, kHighSlash); },
        [&] { f.pad_motions(0, {syoryu}); f.buttons(0, kHighSlash); f.status(0, STATUS_AIRBORNE); f.place(0, 0, -2001); },
        [&] { f.pad_motions(0, {syoryu}); f.buttons(0, kHighSlash); f.status(0, STATUS_AIRBORNE); f.place(0, 0, -2000); },
    });
    const std::vector<check_result> want = {
        {1, kind == KIND_EX ? 0x40800B6 : 0x408009D, false, 0},
        {1, 0x2080083, false, 0},
        {0, -1, false, 0},
        {1, 0x2080082, false, 0},
        {1, 0x2080088, false, 0},
        {1, 0x208008C, false, 0},
        {0, -1, false, 0},
        {0, -1, false, 0},
        {1, 0x208008E, false, 0},
        {1, 0x2080091, false, 0},
        {1, 0x2080094, false, 0},
        {1, 0x2080056, false, 0},
        {0, -1, false, 0},
    };
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < want.size(); ++i) EXPECT_EQ(got[i], want[i]) << "row " << i << " kind " << int(kind);
  }
}

// The Excite taunt is always 0x50 and takes no random step; the Respect taunt takes bit 0 of the new
// seed.
TEST(AxChecks, Taunts) {
  ax_fight f;
  Core& c = f.c;
  const uint32_t seed = core_addr(c, brc_sym_RandomSeed);
  for (uint32_t s : {0x10u, 0x11u}) {
    c.st_u32(seed, battle_kit::seed_before(s));
    f.buttons(0, kTaunt);
    const uint32_t before = c.ld_u32(seed);
    EXPECT_EQ(f.check(0, via::SPECIAL), (check_result{1, 0x2080050, false, 0})) << s;
    EXPECT_EQ(c.ld_u32(seed), before) << "no random step";
    f.enter(0, 0);
  }
  const uint32_t ahead = core_addr(c, brc_sym_CmdTb_StdRight);
  const auto got = f.check_rows(0, via::RESPECT, {
      [&] { f.pad_motions(0, {ahead}); f.buttons(0, kTaunt); c.st_u32(seed, battle_kit::seed_before(0x11)); },
      [&] { f.pad_motions(0, {ahead}); f.buttons(0, kTaunt); c.st_u32(seed, battle_kit::seed_before(0x10)); },
  });
  EXPECT_EQ(got, (std::vector<check_result>{{1, 0x2080051, false, 0}, {1, 0x20800A2, false, 0}}));
}

// Outside a replay each Respect taunt steps on from the last, so two in a row pick both acts (a step
// flips bit 0 of the seed); in a replay each first takes the recorded seed again, so both pick the
// same act.
TEST(AxChecks, RespectAfterTheReplayReseed) {
  ax_fight f;
  Core& c = f.c;
  f.t.place(brc_sym_ReplayRecord);
  c.st_u32(core_addr(c, brc_sym_ReplayRecord), 0x2468);
  const uint32_t ahead = core_addr(c, brc_sym_CmdTb_StdRight);
  for (bool replay : {false, true}) {
    SCOPED_TRACE(replay);
    c.st(brc_sym_g_info, GameInfo::mode, replay ? GAME_MODE_REPLAY : 0u);
    std::vector<int32_t> picks;
    for (int k = 0; k < 2; ++k) {
      f.enter(0, 0);
      c.st(f.player(0), CharacterWork::attackflags, 0u);
      f.pad_motions(0, {ahead});
      f.buttons(0, kTaunt);
      picks.push_back(f.check(0, via::RESPECT).act);
      ASSERT_TRUE(picks.back() == 0x2080051 || picks.back() == 0x20800A2) << std::hex << picks.back();
    }
    EXPECT_EQ(picks[0] == picks[1], replay);
  }
}

// Benten H's follow-up: marks actwork only inside the window (actvar bit 0x1) on Syoryu and High
// Slash, and always answers 0 so the field's other checks still run.
TEST(AxChecks, TheFollowUpMarksTheActOnlyInItsWindow) {
  const struct {
    uint8_t actvar;
    bool motion;
    uint32_t press, release;
    int16_t actwork;
  } cases[] = {
      {0x1, true, kHighSlash, 0, 1}, {0x1, true, 0, kHighSlash, 1}, {0x2, true, kHighSlash, 0, 0},
      {0x1, false, kHighSlash, 0, 0}, {0x1, true, kSlash, 0, 0},
  };
  for (const auto& k : cases) {
    ax_fight f;
    Core& c = f.c;
    c.st(f.data(0), PlayerData::ex_check, f.addr("AXBenAXBCommandCheck"));
    c.st(f.player(0), CharacterWork::actflags, k.actvar);
    if (k.motion) f.pad_motions(0, {core_addr(c, brc_sym_CmdTb_Syoryu)});
    f.buttons(0, k.press, 0, k.release);
    EXPECT_EQ(f.check(0, via::EX_CHECK), (check_result{0, -1, false, 0}));
    EXPECT_EQ(c.ld(f.player(0), CharacterWork::actwork), k.actwork) << int(k.actvar) << " " << k.motion << " " << k.press;
  }
}

// A fighter's attack is caught: AX goes to 143, the attacker to its caught act by id, both stop 60
// fields, the window bit goes; an object's attack closes the window and goes on.
TEST(AxChecks, TheCatchTakesAFightersAttackOnly) {
  const struct {
    uint16_t id;
    int32_t caught;
  } ids[] = {{CHR_SL, 0xB7}, {CHR_AX, 0x9A}, {CHR_CH, 0xAE}, {CHR_TS, 0x82}, {CHR_JS, 0x8D}};
  for (const auto& k : ids) {
    ax_fight f(0, 0, k.id);
    Core& c = f.c;
    const uint32_t ax = f.player(0), other = f.player(1);
    c.st(ax, CharacterWork::actflags, uint8_t(0x3));
    c.st(ax, CharacterWork::guardflags, uint16_t(0xA01));
    EXPECT_EQ(AX_InterruptProc(c, ax, 0, other, 0), 1) << k.id;
    EXPECT_EQ(c.ld(ax, CharacterWork::nextact), 143);
    EXPECT_EQ(c.ld(other, CharacterWork::nextact), k.caught) << k.id;
    EXPECT_EQ(c.ld(ax, CharacterWork::hitstop), 60);
    EXPECT_EQ(c.ld(other, CharacterWork::hitstop), 60);
    EXPECT_EQ(c.ld(ax, CharacterWork::actflags), 0x2);
  }
  ax_fight f;
  Core& c = f.c;
  const uint32_t ax = f.player(0);
  const uint32_t shot = f.make_object(3, AX_SHOT_KIND, 1, f.player(1));
  c.st(ax, CharacterWork::guardflags, uint16_t(0xA03));
  c.st(ax, CharacterWork::actflags, uint8_t(0x1));
  EXPECT_EQ(AX_InterruptProc(c, ax, 0, shot, 0), 0);
  EXPECT_EQ(c.ld(ax, CharacterWork::guardflags), 0xA00);
  EXPECT_EQ(c.ld(ax, CharacterWork::nextact), -1);
  EXPECT_EQ(c.ld(ax, CharacterWork::hitstop), 0);
  EXPECT_EQ(c.ld(ax, CharacterWork::actflags), 0x1);
}

}  // namespace ax_checks_test
