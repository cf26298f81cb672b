// The round start, proved by the bytes it leaves in both fighters' works and records.
#include "game/battle/player.h"

#include <gtest/gtest.h>

#include <utility>

#include "game/battle/battle_kit.h"
#include "game/battle/rows/round.h"
#include "game/battle/screen.h"
#include "game/draw/play_param.h"
#include "game/draw/rows/play_param.h"
#include "game/menus/gallery.h"
#include "game/records/rows/info.h"
#include "game/records/rows/replay.h"
#include "game/modes/replay.h"
#include "game/modes/survival.h"
#include "game/modes/training.h"
#include "game/system/game_info.h"
#include "game/system/rows/game_info.h"
#include "game/system/userinfo.h"

namespace player_test {

using battle_kit::kPlayers;
using battle_kit::work;

// Fixed addresses where the fixture plants the survival, gallery and training info records and the
// camera work; SetUp points the pointer rows at them, so the round start reads and writes here.
constexpr uint32_t kSurvival = 0x880000;
constexpr uint32_t kGallery = 0x881000;
constexpr uint32_t kTraining = 0x882000;
constexpr uint32_t kCamera = 0x883000;

// Every work and record starts as 0xA5 bytes, so any byte the round start writes stands out. Each
// key word is distinct, so a copied mask shows which side's config it came from.
class RoundStart : public ::testing::Test {
 protected:
  void SetUp() override {
    battle_kit::place_rows(t);
    battle_kit::place_pools(c);
    for (uint32_t s = 0; s < 2; ++s) {
      c.fill(work(kPlayers, s), 0xA5, CharacterWork::bytes);
      c.fill(record(s), 0xA5, PlayerData::bytes);
      c.st(work(kPlayers, s), CharacterWork::player, record(s));
      // Word k of side s is 0x100*(s+1)+k; side 1's word 3, for example, is 0x203. Eleven words
      // are planted, yet the first test expects only ten copied into the record.
      for (uint32_t k = 0; k < 11; ++k) c.st(keys(s), KeyConfig::masks.at(k), 0x100 * (s + 1) + k);
    }
    // 420 is the full health the tests expect in vital, showvital and lagvital unless a mode or
    // handicap changes it.
    c.st_u32(core_addr(c, brc_sym_FullHealth), 420);
    c.st_u32(core_addr(c, brc_sym_sv_info), kSurvival);
    c.st_u32(core_addr(c, brc_sym_gl_info), kGallery);
    c.st_u32(core_addr(c, brc_sym_tr_info), kTraining);
    const uint32_t params = core_addr(c, brc_sym_PlayParam);
    // Slots 0 and 1 feed the two sides' faint limits. Slot 2 holds 77 only to show that it is not
    // read. The -2 checks that the value is sign-extended into the wider game-info word.
    c.st(params, play_param(PLAY_PARAM_FAINT_LIMIT, 0), int16_t(0x150));
    c.st(params, play_param(PLAY_PARAM_FAINT_LIMIT, 1), int16_t(-2));
    c.st(params, play_param(PLAY_PARAM_FAINT_LIMIT, 2), int16_t(77));  // neither side's slot
    // Side 1's game-over byte is set, so the first test expects record byte 125 to read 1 for side
    // 1.
    c.st(brc_sym_g_info, GameInfo::over.at(1), uint8_t(1));
    // With every bit set, the expected 0xFFFFFFF7 shows that exactly bit 3 is cleared.
    c.st(brc_sym_g_info, GameInfo::flag_word, 0xFFFFFFFFu);
    c.st_u32(core_addr(c, brc_sym_ScreenWork_ptr), kCamera);
    // The camera work is filled so that its reset tracks and y offset can be told from leftovers.
    c.fill(kCamera, 0xA5, ScreenWork::bytes);
    t.place(brc_sym_ReplayRecord);
  }
  // record(s) is side s's PlayerData inside the game info; keys(s) is side s's KeyConfig inside
  // the user info.
  static uint32_t record(uint32_t s) { return GameInfo::players.at(s).in(brc_sym_g_info); }
  static uint32_t keys(uint32_t s) { return UserInfo::keys.at(s).in(brc_sym_userinfo); }
  void mode(uint32_t m) { c.st(brc_sym_g_info, GameInfo::mode, m); }
  std::pair<int16_t, int16_t> vitals() const {
    return {c.ld(work(kPlayers, 0), CharacterWork::vital), c.ld(work(kPlayers, 1), CharacterWork::vital)};
  }

  brc_test::test_core t;
  Core& c = t.c;
  // The replay's recorded side, in its record.
  void replay_side(int32_t side) { c.st(core_addr(c, brc_sym_ReplayRecord), ReplayRecord::side, int8_t(side)); }
};

// What changes is exactly the round-start column: everything else keeps the 0xA5 it had.
TEST_F(RoundStart, OnlyTheRoundStartFieldsChange) {
  // Mode 0 takes none of the training, replay, survival or gallery branches the other tests
  // exercise.
  mode(0);
  PlayerParaInit(c);
  for (uint32_t s = 0; s < 2; ++s) {
    // The expected work is the 0xA5 image with only the fields the round start writes put over it.
    battle_kit::image w(CharacterWork::bytes, 0xA5);
    w.put(CharacterWork::gclcount, uint8_t(0)).put(CharacterWork::hitstop, uint8_t(0));
    w.put(CharacterWork::imageno, uint16_t(11)).put(CharacterWork::direction, uint8_t(s == 0 ? 1 : 0));
    w.put(CharacterWork::hitflag, int8_t(0)).put(CharacterWork::damageflag, uint8_t(0));
    w.put(CharacterWork::pushx, 0).put(CharacterWork::xspeed, 0).put(CharacterWork::yspeed, 0);
    // Clearing bit 18 turns the third byte 0xA5 (10100101) into 0xA1 (10100001); the other bytes
    // keep the fill.
    w.put(CharacterWork::drawflags, 0xA5A1A5A5u);  // bit 18 cleared
    // Bit 0 survives from the fill, bit 3 is set on both sides, and bit 1 or bit 2 marks side 0 or
    // side 1. All other bits are cleared, as the 0xFFFFFFFE case at the end shows with 0xC.
    w.put(CharacterWork::status, s == 0 ? 0xBu : 0xDu);  // alive kept, visible, the side's bit
    w.put(CharacterWork::posy, 0).put(CharacterWork::posx, s == 0 ? -14400 : 14400);
    // The fill's 0xA5A5 reads as -23131. Side 1 gets -23130, because a negative priority on side 1
    // moves one toward zero.
    w.put(CharacterWork::priority, int16_t(s == 0 ? -23131 : -23130));  // 0xA5A5, side 1 half a step up
    w.put(CharacterWork::side, uint8_t(s)).put(CharacterWork::vital, int16_t(420));
    w.put(CharacterWork::player, record(s));
    const std::vector<uint8_t> got_w = battle_kit::bytes(c, work(kPlayers, s), CharacterWork::bytes);
    EXPECT_EQ(got_w, w.b) << "work " << s << ::testing::PrintToString(battle_kit::differ(got_w, w.b));

    // The record, by offset and width as the round start lists them.
    std::vector<uint8_t> p(PlayerData::bytes, 0xA5);
    // These are the (offset, width) pairs of record bytes the round start zeroes; every other byte
    // not put below keeps 0xA5.
    const std::pair<uint32_t, uint32_t> zeroed[] = {
        {0, 2},   {4, 2},   {6, 2},   {8, 2},   {10, 2},  {12, 4},  {16, 4},  {20, 4},  {24, 2},
        {26, 2},  {33, 1},  {34, 1},  {40, 1},  {48, 2},  {50, 1},  {107, 1}, {116, 2}, {118, 2},
        {120, 4}, {126, 1}, {128, 16}, {172, 4}, {176, 1}, {177, 1}, {180, 4}, {186, 2}, {188, 2},
        {190, 2}, {196, 2}, {198, 1}, {200, 6}};
    for (auto [off, size] : zeroed)
      for (uint32_t i = 0; i < size; ++i) p[off + i] = 0;
    const auto put32 = [&](uint32_t off, uint32_t v) {
      for (uint32_t i = 0; i < 4; ++i) p[off + i] = uint8_t(v >> (8 * i));
    };
    // Byte 56 holds the other side's work address, little-endian: side 0 points at work 1 and side
    // 1 at work 0.
    put32(56, work(kPlayers, s ^ 1));
    // In mode 0 each side's ten key masks at 60, 64 … 96 come from its own config.
    for (uint32_t k = 0; k < 10; ++k) put32(60 + 4 * k, 0x100 * (s + 1) + k);
    p[100] = 420 & 0xFF, p[101] = 420 >> 8;  // full health shown
    p[102] = 420 & 0xFF, p[103] = 420 >> 8;  // and lagging
    p[125] = uint8_t(s);                      // side 1's game is over: the computer plays it
    p[127] = s == 0 ? 0x50 : 0xFE;
    const std::vector<uint8_t> got_p = battle_kit::bytes(c, record(s), PlayerData::bytes);
    EXPECT_EQ(got_p, p) << "record " << s << ::testing::PrintToString(battle_kit::differ(got_p, p));
  }
  // The game info keeps both fighters' work addresses and the two faint limits read from the play
  // parameters.
  EXPECT_EQ(c.ld(brc_sym_g_info, GameInfo::player_work.at(0)), work(kPlayers, 0));
  EXPECT_EQ(c.ld(brc_sym_g_info, GameInfo::player_work.at(1)), work(kPlayers, 1));
  EXPECT_EQ(c.ld(brc_sym_g_info, GameInfo::faint_limit.at(0)), 0x150);
  EXPECT_EQ(c.ld(brc_sym_g_info, GameInfo::faint_limit.at(1)), -2) << "sign-extended";
  EXPECT_EQ(c.ld(brc_sym_g_info, GameInfo::flag_word), 0xFFFFFFF7u) << "the blackout ends";
  // The camera is reset once the fighters stand at their places: its tracks are on them.
  EXPECT_EQ(c.ld(kCamera, ScreenWork::track1), c.ld(work(kPlayers, 0), CharacterWork::posx));
  EXPECT_EQ(c.ld(kCamera, ScreenWork::track2), c.ld(work(kPlayers, 1), CharacterWork::posx));
  EXPECT_NE(c.ld(kCamera, ScreenWork::track1), c.ld(kCamera, ScreenWork::track2));
  EXPECT_EQ(c.ld(kCamera, ScreenWork::yoffset), 19200);
}

// Each case runs on the fixture state left by the one before, so every health field must be
// rewritten on each call.
TEST_F(RoundStart, HealthByMode) {
  struct Case {
    const char* what;
    uint32_t mode;
    int32_t handicap0, handicap1;
    int32_t sv_side, sv_keep;
    int32_t full;
    int16_t vital0, vital1;
  };
  // Versus with handicap h gives full*h/8, truncated: 421*3/8 = 157 and 421/8 = 52. Survival with
  // the keep switch gives the survival side the kept 200, while the other side still takes its
  // handicap (420*4/8 = 210). Gallery takes the gallery's words unless versus is also set. Arcade
  // ignores the handicap. Side 1's shown health is always the full value.
  const Case cases[] = {
      {"versus, handicap 6 on side 1", 0x800, 8, 6, 0, 0, 420, 420, 315},
      {"versus, eighths truncate", 0x800, 3, 1, 0, 0, 421, 157, 52},
      {"survival, side 1 keeps its health", 0x200, 8, 8, 1, 1, 420, 420, 200},
      {"survival, keep switch off", 0x200, 8, 8, 1, 0, 420, 420, 420},
      {"survival, keeps side 0's", 0x200 | 0x800, 8, 4, 0, 1, 420, 200, 210},
      {"gallery", 0x8000, 8, 8, 0, 0, 420, 300, 123},
      {"versus before gallery", 0x8800, 8, 4, 0, 0, 420, 420, 210},
      {"arcade", 0, 1, 1, 1, 1, 420, 420, 420},
  };
  for (const Case& k : cases) {
    mode(k.mode);
    c.st_u32(core_addr(c, brc_sym_FullHealth), uint32_t(k.full));
    c.st(brc_sym_g_info, GameInfo::handicap.at(0), k.handicap0);
    c.st(brc_sym_g_info, GameInfo::handicap.at(1), k.handicap1);
    c.st(kSurvival, SvInfo::side, k.sv_side);
    c.st(kSurvival, SvInfo::keep_health, k.sv_keep);
    c.st(kSurvival, SvInfo::kept_health, uint16_t(200));
    c.st(kGallery, GalleryInfo::health.at(0), uint16_t(300));
    c.st(kGallery, GalleryInfo::health.at(1), uint16_t(123));
    PlayerParaInit(c);
    EXPECT_EQ(vitals(), std::make_pair(k.vital0, k.vital1)) << k.what;
    EXPECT_EQ(c.ld(record(0), PlayerData::lagvital), k.vital0) << k.what;
    EXPECT_EQ(c.ld(record(1), PlayerData::lagvital), k.vital1) << k.what;
    EXPECT_EQ(c.ld(record(1), PlayerData::showvital), k.full) << k.what;
  }
}

// In training mode both sides take the trainee side's key masks. Otherwise, even with a trainee
// side set, each side keeps its own.
TEST_F(RoundStart, TrainingGivesBothFightersTheTraineesKeys) {
  struct Case {
    uint32_t mode;
    int32_t trainee;
    uint32_t from0, from1;  // whose keys each side takes
  };
  const Case cases[] = {{0x100, 1, 1, 1}, {0x100, 0, 0, 0}, {0x800, 1, 0, 1}, {0, 0, 0, 1}};
  for (const Case& k : cases) {
    mode(k.mode);
    c.st(kTraining, TrainingInfo::side, k.trainee);
    PlayerParaInit(c);
    for (uint32_t s = 0; s < 2; ++s) {
      const uint32_t from = s == 0 ? k.from0 : k.from1;
      for (uint32_t i = 0; i < 10; ++i)
        EXPECT_EQ(c.ld(record(s), PlayerData::keymask.at(i)), 0x100 * (from + 1) + i)
            << "mode " << k.mode << " trainee " << k.trainee << " side " << s << " word " << i;
    }
  }
}

// In replay mode the recorded side starts with 10000 tension and the other side with 0. The other
// side is reset even when the previous pass left 10000 in it, as the second loop pass shows for
// side 0.
TEST_F(RoundStart, ReplayFillsTheRecordedSidesTension) {
  for (int32_t side : {0, 1}) {
    mode(0x4000);
    replay_side(side);
    PlayerParaInit(c);
    EXPECT_EQ(c.ld(record(uint32_t(side)), PlayerData::tension), 10000) << side;
    EXPECT_EQ(c.ld(record(uint32_t(side ^ 1)), PlayerData::tension), 0) << side;
  }
  mode(0);
  replay_side(1);
  PlayerParaInit(c);
  EXPECT_EQ(c.ld(record(1), PlayerData::tension), 0) << "only in replay mode";
}

TEST_F(RoundStart, SideOneRoundsItsPriorityHalfAStepUp) {
  struct Case {
    int16_t before, side0, side1;
  };
  // Side 0 keeps any value. Side 1 moves a negative value one toward zero (-3 to -2, -1 to 0,
  // -32768 to -32767) and keeps 0 and positive values.
  const Case cases[] = {{-3, -3, -2}, {-1, -1, 0}, {0, 0, 0}, {4, 4, 4}, {-32768, -32768, -32767}};
  for (const Case& k : cases) {
    mode(0);
    c.st(work(kPlayers, 0), CharacterWork::priority, k.before);
    c.st(work(kPlayers, 1), CharacterWork::priority, k.before);
    PlayerParaInit(c);
    EXPECT_EQ(c.ld(work(kPlayers, 0), CharacterWork::priority), k.side0) << k.before;
    EXPECT_EQ(c.ld(work(kPlayers, 1), CharacterWork::priority), k.side1) << k.before;
  }
}

TEST_F(RoundStart, TheFightersStandAtTheirMarksWhateverTheyWere) {
  mode(0);
  c.st(work(kPlayers, 1), CharacterWork::posx, -5000);
  c.st(work(kPlayers, 1), CharacterWork::direction, uint8_t(1));
  // Bit 0 is clear here, so the result has only the side-1 bit and bit 3, which is 0xC.
  c.st(work(kPlayers, 1), CharacterWork::status, 0xFFFFFFFEu);  // not alive: stays so
  PlayerParaInit(c);
  EXPECT_EQ(c.ld(work(kPlayers, 1), CharacterWork::posx), 14400);
  EXPECT_EQ(c.ld(work(kPlayers, 1), CharacterWork::direction), 0);
  EXPECT_EQ(c.ld(work(kPlayers, 1), CharacterWork::status), 0xCu);
}

}  // namespace player_test
