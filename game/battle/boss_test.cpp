// Boss rules and the computer's level, proved by the gauges, health and play parameters the boss
// rules leave, the corrected damage and the levels read from story scenes.
#include "game/battle/boss.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "game/battle/battle_kit.h"
#include "game/battle/cpu.h"
#include "game/records/battle.h"
#include "game/battle/rows/acts.h"
#include "game/battle/rows/boss.h"
#include "game/battle/rows/cpu.h"
#include "game/records/rows/player.h"
#include "game/battle/rows/round.h"
#include "game/draw/play_param.h"
#include "game/modes/survival.h"
#include "game/story/story.h"
#include "game/system/game_info.h"
#include "game/system/rows/boot.h"
#include "game/system/rows/game_info.h"

namespace boss_test {

using battle_kit::fight;

constexpr uint32_t kChapters = 0x880000;  // a character's chapter list, then its chapters' scenes
constexpr int32_t kFull = fight::kFullHealth;

// A fight (the kit places the boss rows) with the field counter placed and the factors written; side `boss_side` is a boss (word 1) of
// character `id`, the other side plays character 3.
struct boss_fight {
  fight f;
  Core& c = f.c;
  explicit boss_fight(int16_t id = 1, uint32_t boss_side = 0)
      : f(boss_side == 0 ? id : int16_t(3), boss_side == 0 ? int16_t(3) : id) {
    f.t.place(brc_sym_field_counter);
    brc_test::write_data(c, brc_data_boss);
    c.st(brc_sym_g_info, GameInfo::boss.at(boss_side), 1);
  }
  uint32_t row(int16_t id) const { return core_addr(c, brc_sym_BossTable) + uint32_t(id - 1) * BossRow::bytes; }
  void corrections(int16_t id, int16_t attack, int16_t defence) {
    c.st(row(id), BossRow::attack, attack);
    c.st(row(id), BossRow::defence, defence);
  }
  void field(int32_t n) { c.st_u32(core_addr(c, brc_sym_field_counter), uint32_t(n)); }
  void mark(uint32_t s, uint32_t slot, uint32_t bits) {
    c.st(fight::player(s), CharacterWork::hitrec.at(2 * slot), bits);
  }
};

TEST(BossStatus, CharacterOneRegeneratesEveryTenthField) {
  struct Case {
    int32_t counter;
    int16_t health;
    uint32_t status;
    int32_t referee;
    uint32_t pause;
    int16_t want;
  };
  const Case cases[] = {
      {10, 410, 0, 2, 0, 411},  {20, 410, 0, 2, 0, 411},    {11, 410, 0, 2, 0, 410},
      {10, 410, 0, 2, 1, 410},  {10, 410, 0, 3, 0, 410},    {10, 410, STATUS_DAMAGED, 2, 0, 410},
      {10, 0, 0, 2, 0, 0},      {10, kFull, 0, 2, 0, kFull}, {10, 1, 0, 2, 0, 2},
      {-10, 410, 0, 2, 0, 411},
  };
  for (const Case& k : cases) {
    boss_fight b(1);
    b.field(k.counter);
    b.c.st(fight::player(0), CharacterWork::vital, k.health);
    b.f.status(0, k.status);
    b.c.st_u32(core_addr(b.c, brc_sym_RefereeState), uint32_t(k.referee));
    b.c.st_u32(brc_sym_Pause, k.pause);
    chk_boss_stat(b.c);
    EXPECT_EQ(b.c.ld(fight::player(0), CharacterWork::vital), k.want)
        << k.counter << " " << k.health << " " << k.referee << " " << k.pause;
    EXPECT_EQ(b.c.ld(fight::data(0), PlayerData::tension), 10000);
    EXPECT_EQ(b.c.ld(fight::data(0), PlayerData::chr_timer), 7680);
    EXPECT_EQ(b.c.ld(fight::data(1), PlayerData::tension), 0) << "the other side is no boss";
  }
}

TEST(BossStatus, GaugesByCharacterAndBossWord) {
  // Character 1's own gauge in story mode is only kept full while it is above 0.
  for (const int16_t gauge : {0, -5, 1}) {
    boss_fight b(1);
    b.c.st(brc_sym_g_info, GameInfo::mode, GAME_MODE_STORY);
    b.c.st(fight::data(0), PlayerData::chr_timer, gauge);
    chk_boss_stat(b.c);
    EXPECT_EQ(b.c.ld(fight::data(0), PlayerData::chr_timer), gauge > 0 ? 7680 : gauge);
  }
  for (const int16_t id : {10, 17}) {
    boss_fight b(id, 1);
    chk_boss_stat(b.c);
    EXPECT_EQ(b.c.ld(fight::data(1), PlayerData::tension), 10000) << id;
  }
  {
    boss_fight b(12);
    chk_boss_stat(b.c);
    const uint32_t pd = fight::data(0);
    EXPECT_EQ(b.c.ld(pd, PlayerData::chr_byte3), 3);
    EXPECT_EQ(b.c.ld(pd, PlayerData::chr_byte4), 0) << "+131 is not one of the stocks";
    EXPECT_EQ(b.c.ld(pd, PlayerData::chr_byte5), 3);
    EXPECT_EQ(b.c.ld(pd, PlayerData::chr_byte6), 3);
    EXPECT_EQ(b.c.ld(pd, PlayerData::chr_byte7), 3);
    EXPECT_EQ(b.c.ld(pd, PlayerData::tension), 0);
  }
  // Character 15's gauge grows on fields with the low two bits clear, up to 97.
  struct Grow {
    int32_t counter;
    uint8_t from, want;
  };
  for (const Grow& k : {Grow{4, 10, 11}, Grow{6, 10, 10}, Grow{8, 96, 97}, Grow{8, 97, 97}}) {
    boss_fight b(15);
    b.field(k.counter);
    b.c.st(fight::data(0), PlayerData::chr_byte2, k.from);
    chk_boss_stat(b.c);
    EXPECT_EQ(b.c.ld(fight::data(0), PlayerData::chr_byte2), k.want) << k.counter << " " << int(k.from);
  }
  // Word 2 fills the gauge and nothing else; other words do nothing.
  for (const int32_t word : {2, 3, -1}) {
    boss_fight b(1);
    b.c.st(brc_sym_g_info, GameInfo::boss.at(0), word);
    b.c.st(b.row(1), BossRow::move.at(0), int16_t(777));
    chk_boss_stat(b.c);
    EXPECT_EQ(b.c.ld(fight::data(0), PlayerData::tension), word == 2 ? 10000 : 0) << word;
    EXPECT_NE(b.f.param(PLAY_PARAM_WALK_FORWARD, 0), 777) << word;
    EXPECT_EQ(b.c.ld(fight::data(0), PlayerData::chr_timer), 0) << word;
  }
}

TEST(BossStatus, SetStatusWritesTheMovementRows) {
  // t[i] to its PlayParam row in the side's slot, nothing to the other side.
  constexpr uint32_t kRows[18] = {0, 1, 2, 3, 6, 7, 14, 15, 20, 21, 22, 30, 31, 32, 33, 34, 35, 25};
  for (const uint32_t side : {0u, 1u}) {
    boss_fight b(5, side);
    for (uint32_t i = 0; i < 18; ++i) b.c.st(b.row(5), BossRow::move.at(i), int16_t(1000 + i));
    for (uint32_t r = 0; r < 40; ++r) b.f.set_param(r, 1 - side, -3);
    boss_set_status(b.c, int32_t(side));
    for (uint32_t i = 0; i < 18; ++i) EXPECT_EQ(b.f.param(kRows[i], side), 1000 + int32_t(i)) << side << " " << i;
    for (uint32_t r = 0; r < 40; ++r) EXPECT_EQ(b.f.param(r, 1 - side), -3) << side << " " << r;
    // No boss: nothing.
    b.c.st(brc_sym_g_info, GameInfo::boss.at(side), 0);
    b.c.st(b.row(5), BossRow::move.at(0), int16_t(5));
    boss_set_status(b.c, int32_t(side));
    EXPECT_EQ(b.f.param(PLAY_PARAM_WALK_FORWARD, side), 1000);
  }
}

TEST(BossStatus, AttackMarksFromTheThreeHitSlots) {
  struct Case {
    uint32_t slot, bits, status;
    int32_t nikudan, rai, iai;
    uint32_t first_after;
  };
  const Case cases[] = {
      {0, MARK_NIKUDAN, 0, 1, 0, 0, MARK_NIKUDAN},
      {1, MARK_NIKUDAN, 0, 1, 0, 0, 0},
      {2, MARK_RAI, 0, 0, 1, 0, 0},
      {0, MARK_IAI, 0, 0, 0, 1, MARK_IAI},
      {1, MARK_IAI, 0, 0, 0, 0, 0},  // iai only in the first slot
      {0, MARK_IAI | MARK_RAI, STATUS_LOCKED, 0, 1, 0, MARK_RAI},  // a locked work loses the iai mark
  };
  for (const Case& k : cases) {
    boss_fight b(2);
    b.mark(1, k.slot, k.bits);
    b.f.status(1, k.status);
    EXPECT_EQ(boss_chk_nikudan(b.c, 1), k.nikudan) << k.slot << " " << std::hex << k.bits;
    EXPECT_EQ(boss_chk_rai(b.c, 1), k.rai) << k.slot << " " << std::hex << k.bits;
    EXPECT_EQ(boss_chk_iai(b.c, 1), k.iai) << k.slot << " " << std::hex << k.bits;
    EXPECT_EQ(b.c.ld(fight::player(1), CharacterWork::hitrec.at(0)), k.first_after);
    EXPECT_EQ(boss_chk_rai(b.c, 0), 0) << "side 0's work carries nothing";
  }
}

TEST(BossDamage, AttackingBossByCharacter) {
  struct Case {
    int16_t id;
    uint32_t slot, marks, status;
    int32_t damage, want;
  };
  // Attack correction 20 percent; side 0 is the boss attacking side 1.
  const Case cases[] = {
      {5, 0, 0, 0, 100, 120},
      {5, 0, 0, 0, -7, -8},                       // -7 - 7 x 20 / 100 truncates toward zero
      {2, 0, 0, 0, 100, 120},
      {2, 2, MARK_RAI, 0, 100, 170},              // rai adds 50 more percent
      {14, 0, 0, 0, 100, 200},                    // no nikudan mark: 100 percent
      {14, 1, MARK_NIKUDAN, 0, 100, 120},
      {14, 0, MARK_IAI, 0, 3, 2 * kFull},         // iai: twice the full health, whatever the damage
      {14, 0, MARK_IAI, STATUS_LOCKED, 100, 200},
      {14, 1, MARK_IAI, 0, 100, 200},
  };
  for (const Case& k : cases) {
    boss_fight b(k.id);
    b.corrections(k.id, 20, 0);
    b.mark(1, k.slot, k.marks);
    b.f.status(1, k.status);
    EXPECT_EQ(boss_damage_hosei(b.c, fight::player(1), k.damage), k.want) << k.id << " " << std::hex << k.marks;
  }
  // The attacker's rule needs the attacking side's word to be 1.
  boss_fight b(5);
  b.corrections(5, 20, 0);
  b.c.st(brc_sym_g_info, GameInfo::boss.at(0), 2);
  EXPECT_EQ(boss_damage_hosei(b.c, fight::player(1), 0), 0) << "no boss: no floor either";
  EXPECT_EQ(boss_damage_hosei(b.c, fight::player(1), 100), 100);
}

TEST(BossDamage, DefendingBossFloorIsUnsigned) {
  struct Case {
    int16_t defence;
    int32_t damage, want;
  };
  const Case cases[] = {
      {100, 50, 1},   // every hit does 1
      {100, 0, 1},
      {50, 3, 2},     // 3 - 1
      {50, 2, 1},     // 2 - 1 = 1
      {150, 50, -25}, // a negative result is above 1 unsigned and stays
      {0, 0, 1},
  };
  for (const Case& k : cases) {
    boss_fight b(4, 1);
    b.corrections(4, 0, k.defence);
    EXPECT_EQ(boss_damage_hosei(b.c, fight::player(1), k.damage), k.want) << k.defence << " " << k.damage;
  }
  // Both sides bosses: the attacker's correction first, then the defender's.
  boss_fight b(4, 1);
  b.c.st(brc_sym_g_info, GameInfo::boss.at(0), 1);
  b.corrections(3, 50, 0);   // side 0 plays character 3
  b.corrections(4, 0, 50);
  EXPECT_EQ(boss_damage_hosei(b.c, fight::player(1), 100), 75);
}

// Story scene levels: character `id`'s chapter list at kChapters, chapter 2's scenes 36 bytes apart
// after it, scene 3's level byte `level`.
void story_scene(boss_fight& b, int16_t id, uint8_t level) {
  Core& c = b.c;
  c.st(brc_sym_story, StoryProgress::side, 1);
  c.st(core_addr(c, brc_sym_PlayerCharacterId), PlayerCharacterId::side.at(1), id);
  c.st(brc_sym_story, StoryProgress::chapter, uint8_t(2));
  c.st(brc_sym_story, StoryProgress::scene, uint8_t(3));
  c.st_u32(core_addr(c, brc_sym_ChapterTables) + 4 * uint32_t(id), kChapters);
  const uint32_t chapter2 = kChapters + 0x100;
  c.st_u32(kChapters + 4, chapter2);
  c.st_u32(kChapters, kChapters + 0x800);  // chapter 1: elsewhere
  for (uint32_t scene = 0; scene < 4; ++scene) c.st(chapter2 + 36 * scene, StoryScene::cpu_level, uint8_t(90 + scene));
  c.st(chapter2 + 36 * 2, StoryScene::cpu_level, level);
}

TEST(StoryCpuLevel, StorySceneScaledByTheDifficulty) {
  struct Case {
    uint8_t difficulty, level;
    int32_t want;
  };
  const Case cases[] = {
      {0, 8, 2},  {1, 8, 4},  {2, 8, 10},   {3, 8, 16}, {4, 8, 24}, {5, 8, 48},
      {2, 3, 3},  // 3.75 truncated
      {7, 8, 256},   // 2^5
      {255, 8, 1},   // -1 as a signed byte: 2^-3
      {6, 3, 48},    // 2^4
      {2, 255, 318},  // 318.75
  };
  for (const Case& k : cases) {
    boss_fight b(6);
    story_scene(b, 9, k.level);
    b.c.st(brc_sym_g_info, GameInfo::level, k.difficulty);
    EXPECT_EQ(get_cpu_level(b.c), k.want) << int(k.difficulty) << " " << int(k.level);
  }
}

TEST(StoryCpuLevel, SurvivalOpponentAndSideLevels) {
  struct Case {
    int32_t survivor, level;
    uint8_t want;
  };
  for (const Case& k : {Case{0, -5, 0}, Case{0, 40, 32}, Case{1, 17, 17}, Case{0, 32, 32}, Case{1, 0, 0}}) {
    boss_fight b(6);
    const uint32_t states = core_addr(b.c, brc_sym_CpuState);
    b.c.st(fight::kSurvival, SvInfo::side, k.survivor);
    b.c.st(states + uint32_t(k.survivor) * CpuState::bytes, CpuState::cpulvl, uint8_t(99));
    sv_set_cpulvl(b.c, k.level);
    const uint32_t enemy = k.survivor == 0 ? 1 : 0;
    EXPECT_EQ(b.c.ld(states + enemy * CpuState::bytes, CpuState::cpulvl), k.want) << k.level;
    EXPECT_EQ(get_cpulvl(b.c, int32_t(enemy)), k.want);
    EXPECT_EQ(get_cpulvl(b.c, k.survivor), 99) << "the survivor's own level stays";
  }
}

}  // namespace boss_test
