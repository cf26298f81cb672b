/*
 * Applies the boss versions of characters during a battle, with GameInfo::boss per side choosing
 * the treatment. A side whose word is 1 gets its boss row's 18 movement words copied into its
 * PlayParam rows and a per-character upkeep (full gauges, health regeneration, stocks, a growing
 * byte); a side whose word is 2 only keeps a full tension. Damage to a work is scaled first by the
 * opposing boss's attack percent and then by its own boss row's defence percent, and the
 * hit-record marks decide the special cases. get_cpu_level scales a story scene's computer level
 * by the difficulty factor that kData places in guest memory, and sv_set_cpulvl and get_cpulvl
 * store and read a side's CpuState level.
 */
#include "game/battle/boss.h"

#include <array>

#include "game/battle/cpu.h"
#include "game/battle/player.h"
#include "game/battle/pool_bases.h"
#include "game/records/battle.h"
#include "game/battle/rows/acts.h"
#include "game/battle/rows/cpu.h"
#include "game/battle/rows/boss.h"
#include "game/records/rows/player.h"
#include "game/battle/rows/round.h"
#include "game/draw/play_param.h"
#include "game/draw/rows/play_param.h"
#include "game/records/rows/info.h"
#include "game/modes/survival.h"
#include "game/runtime/ee_float.h"
#include "game/runtime/soft_double.h"
#include "game/story/rows/story.h"
#include "game/story/story.h"
#include "game/system/game_info.h"
#include "game/draw/packet.h"
#include "game/system/libm.h"
#include "game/system/rows/boot.h"
#include "game/system/rows/game_info.h"

namespace {

// The RefereeState value the fight kit's round start leaves while fighting.
constexpr int32_t kRefereeFighting = 2;
constexpr int16_t kFullTension = 10000;
constexpr int32_t kRegenerateEvery = 10;  // fields between two points of character 1's regeneration
constexpr int16_t kGaugeFull = 7680;      // character 1's own gauge, kept full
constexpr uint8_t kStockFull = 3;         // character 12's stocks
constexpr uint8_t kGrowLimit = 96;        // character 15's gauge grows while at most this
constexpr uint32_t kGrowMask = 3;         // ... on every fourth field
constexpr int32_t kRaiBonus = 50;         // the extra percent character 2's boss adds to marked works
constexpr int32_t kLevelMax = 32;
constexpr int32_t kBossOn = 1;           // GameInfo::boss: the side plays its boss version
constexpr int32_t kBossFullTension = 2;  // ... or only keeps a full gauge
constexpr uint32_t kBossParams = 18;

// The PlayParam row each boss parameter t[i] goes to.
constexpr std::array<uint32_t, kBossParams> kParamRows = {
    PLAY_PARAM_WALK_FORWARD,  PLAY_PARAM_WALK_BACK,   PLAY_PARAM_DASH,         PLAY_PARAM_BACKSTEP_X,
    PLAY_PARAM_JUMP_FORWARD_X, PLAY_PARAM_JUMP_BACK_X, PLAY_PARAM_DASH_ACCEL,  PLAY_PARAM_DASH_FRICTION,
    PLAY_PARAM_AIR_DASH_HEIGHT, PLAY_PARAM_AIR_DASH_FORWARD_HOLD, PLAY_PARAM_AIR_DASH_BACK_HOLD,
    PLAY_PARAM_AIR_DASH_FORWARD_LOCK, PLAY_PARAM_AIR_DASH_BACK_LOCK, PLAY_PARAM_TENSION_WALK,
    PLAY_PARAM_TENSION_JUMP, PLAY_PARAM_TENSION_DASH, PLAY_PARAM_TENSION_AIR_DASH, PLAY_PARAM_GUTS};

// The story computer level's factor by difficulty 0..5: 0.25, 0.5, 1.25, 2, 3, 6.
constexpr std::array<uint32_t, 6> kLevelFactors = {0x3E800000, 0x3F000000, 0x3FA00000,
                                                   0x40000000, 0x40400000, 0x40C00000};
constexpr auto kLevelFactorBytes = le_bytes(kLevelFactors);
constexpr ee_f64 kTwo{0x4000000000000000};
// For difficulty d, get_cpu_level uses 2^(d - 2). For example, d = 6 gives 16.
constexpr int32_t kFactorBias = 2;  // a difficulty past the table scales by 2^(d - 2)
// The factors' table, a chapter list's address per character id, and a chapter's scene addresses.
constexpr field_array<ee_f32, kLevelFactors.size()> kFactorAt{0};
// Each field here starts at offset 0, so .at(i) gives i entries past whatever base it is read
// from.
constexpr field_array<uint32_t, 17> kChaptersOf{0};  // ids 0-16: story mode offers 16
constexpr field_table<uint32_t> kChapterAt{0};
constexpr field_table<StoryScene> kSceneAt{0};

int32_t boss_word(Core& c, uint32_t side) { return c.ld(brc_sym_g_info, GameInfo::boss.at(side)); }
int16_t character(Core& c, uint32_t side) {
  return c.ld(core_addr(c, brc_sym_PlayerCharacterId), PlayerCharacterId::side.at(side));
}
// A character's row: the table starts with character 1.
uint32_t boss_row(Core& c, int32_t id) { return core_addr(c, brc_sym_BossTable) + uint32_t(id - 1) * BossRow::bytes; }
work_addr side_work(Core& c, uint32_t side) { return pool_work(player_works(c), side); }
uint32_t side_data(uint32_t side) { return GameInfo::players.at(side).in(brc_sym_g_info); }

// Checks the even hitrec entries 0, 2 and 4 and reports true if any of them holds a bit of the
// mask.
bool marked(Core& c, uint32_t work, uint32_t mark) {
  for (uint32_t slot = 0; slot < 3; ++slot)
    if ((c.ld(work, CharacterWork::hitrec.at(2 * slot)) & mark) != 0) return true;
  return false;
}

// A work whose action checks are locked loses its iai mark.
void drop_locked_iai(Core& c, uint32_t work) {
  if ((c.ld(work, CharacterWork::status) & STATUS_LOCKED) != 0)
    c.st(work, CharacterWork::hitrec.at(0), c.ld(work, CharacterWork::hitrec.at(0)) & ~MARK_IAI);
}

// Regeneration and growth run only while this holds, and the paused fields do not count toward
// them.
bool fighting_unpaused(Core& c) {
  return c.ld_s32(core_addr(c, brc_sym_RefereeState)) == kRefereeFighting && c.ld_u32(brc_sym_Pause) == 0;
}

void boss_extras(Core& c, uint32_t side) {
  const uint32_t pd = side_data(side);
  switch (character(c, side)) {
    case 1: {
      c.st(pd, PlayerData::tension, kFullTension);
      const uint32_t w = side_work(c, side);
      // On fields where field_counter is a multiple of 10, health rises by 1 while it is between 1
      // and FullHealth - 1 and the work is not damaged. A side at 0 health never regains.
      if (fighting_unpaused(c) && c.ld_s32(core_addr(c, brc_sym_field_counter)) % kRegenerateEvery == 0) {
        const int16_t h = c.ld(w, CharacterWork::vital);
        if (h >= 1 && h < c.ld_s32(core_addr(c, brc_sym_FullHealth)) &&
            (c.ld(w, CharacterWork::status) & STATUS_DAMAGED) == 0)
          c.st(w, CharacterWork::vital, int16_t(h + 1));
      }
      const bool story = (c.ld(brc_sym_g_info, GameInfo::mode) & GAME_MODE_STORY) != 0;
      // Outside story mode the gauge is always refilled. In story mode it is refilled only while
      // above zero, so once it has run down to zero it stays there.
      if (!story || c.ld(pd, PlayerData::chr_timer) > 0) c.st(pd, PlayerData::chr_timer, kGaugeFull);
      break;
    }
    case 10:
    case 17:
      c.st(pd, PlayerData::tension, kFullTension);
      break;
    case 12:
      c.st(pd, PlayerData::chr_byte3, kStockFull);
      c.st(pd, PlayerData::chr_byte5, kStockFull);
      c.st(pd, PlayerData::chr_byte6, kStockFull);
      c.st(pd, PlayerData::chr_byte7, kStockFull);
      break;
    case 15:
      // Grows on fields whose counter has its low two bits clear (every fourth field). Because the
      // check is v <= 96, the byte stops at 97.
      if (fighting_unpaused(c) && (c.ld_u32(core_addr(c, brc_sym_field_counter)) & kGrowMask) == 0) {
        const uint8_t v = c.ld(pd, PlayerData::chr_byte2);
        if (v <= kGrowLimit) c.st(pd, PlayerData::chr_byte2, uint8_t(v + 1));
      }
      break;
    default:
      break;
  }
}

}  // namespace

// Handles both sides independently. A boss word other than 1 or 2 leaves the side untouched.
void chk_boss_stat(Core& c) {
  for (uint32_t side = 0; side < 2; ++side) {
    const int32_t boss = boss_word(c, side);
    if (boss == kBossOn) {
      boss_set_status(c, int32_t(side));
      boss_extras(c, side);
    } else if (boss == kBossFullTension) {
      c.st(side_data(side), PlayerData::tension, kFullTension);
    }
  }
}

// The side is masked to 0 or 1, so 3 acts as side 1. The call does nothing unless that side's boss
// word is 1, and then it copies t[i] into the row kParamRows[i] names.
void boss_set_status(Core& c, int32_t side) {
  const uint32_t s = uint32_t(side) & 1;
  if (boss_word(c, s) != kBossOn) return;
  const uint32_t row = boss_row(c, character(c, s));
  const uint32_t params = core_addr(c, brc_sym_PlayParam);
  for (uint32_t i = 0; i < kBossParams; ++i) c.st(params, play_param(kParamRows[i], s), c.ld(row, BossRow::move.at(i)));
}

// The attacker's boss is the opposing side's. Integer division truncates: attack 20 on 100 gives
// 120. For id 2 with a RAI mark the bonus is attack + 50, so 100 becomes 170, and a defence of 10
// then takes it to 170 - 17 = 153.
int32_t boss_damage_hosei(Core& c, uint32_t work, int32_t damage) {
  const uint32_t side = c.ld(work, CharacterWork::side);
  const uint32_t other = side == 0 ? 1 : 0;
  int32_t b = damage;
  if (boss_word(c, other) == kBossOn) {
    const int16_t id = character(c, other);
    const int32_t attack = c.ld(boss_row(c, id), BossRow::attack);
    if (id == 2) {
      b += b * (marked(c, work, MARK_RAI) ? attack + kRaiBonus : attack) / 100;
    } else if (id == 14) {
      // An unmarked hit from boss 14 adds 100 percent, doubling the damage (50 becomes 100), while
      // a NIKUDAN mark uses the row's attack instead. An iai mark replaces the damage with twice
      // FullHealth.
      const int32_t percent = marked(c, work, MARK_NIKUDAN) ? attack : 100;
      drop_locked_iai(c, work);
      if ((c.ld(work, CharacterWork::hitrec.at(0)) & MARK_IAI) != 0) {
        b = 2 * c.ld_s32(core_addr(c, brc_sym_FullHealth));
      } else {
        b += b * percent / 100;
      }
    } else {
      b += b * attack / 100;
    }
  }
  // When the hit work's own side is not a boss, the result returns here without the defence cut or
  // the lower bound.
  if (boss_word(c, side) != kBossOn) return b;
  b -= b * c.ld(boss_row(c, character(c, side)), BossRow::defence) / 100;
  // Unsigned: a negative result stays as it is.
  if (uint32_t(b) <= 1) b = 1;
  return b;
}

// Each check reads the given side's own player work and returns 1 or 0.
int32_t boss_chk_nikudan(Core& c, int32_t side) { return marked(c, side_work(c, uint32_t(side)), MARK_NIKUDAN) ? 1 : 0; }
int32_t boss_chk_rai(Core& c, int32_t side) { return marked(c, side_work(c, uint32_t(side)), MARK_RAI) ? 1 : 0; }
int32_t boss_chk_iai(Core& c, int32_t side) {
  const uint32_t w = side_work(c, uint32_t(side));
  drop_locked_iai(c, w);
  return (c.ld(w, CharacterWork::hitrec.at(0)) & MARK_IAI) != 0 ? 1 : 0;
}

// Follows story side to character id, then to that id's chapter list, the chapter, and the scene,
// where chapter and scene are 1-based so chapter 1 reads entry 0. The scene's level byte is
// multiplied by the difficulty factor, so level 8 at difficulty 1 gives 8 * 0.5 = 4.
int32_t get_cpu_level(Core& c) {
  const int32_t side = c.ld(brc_sym_story, StoryProgress::side);
  const int16_t id = character(c, uint32_t(side));
  const uint32_t chapters = c.ld(core_addr(c, brc_sym_ChapterTables), kChaptersOf.at(uint32_t(id)));
  const uint32_t chapter = c.ld(chapters, kChapterAt.at(uint32_t(c.ld(brc_sym_story, StoryProgress::chapter)) - 1));
  const uint32_t scene = kSceneAt.at(uint32_t(c.ld(brc_sym_story, StoryProgress::scene)) - 1).in(chapter);
  const uint8_t level = c.ld(scene, StoryScene::cpu_level);
  const uint8_t difficulty = c.ld(brc_sym_g_info, GameInfo::level);
  ee_f32 factor;
  if (difficulty < kLevelFactors.size()) {
    factor = c.ld(brc_sym_CpuDifficultyFactors, kFactorAt.at(difficulty));
  } else {
    // The difficulty byte is reinterpreted as signed before the bias is taken off.
    const ee_f64 power = ee_soft_litodp(c, int8_t(difficulty) - kFactorBias);
    const ee_f64 scale = clib::pow(c, kTwo, power);
    factor = ee_soft_dptofp(c, scale);
  }
  return ee_fpu_cvt_w_s(ee_fpu_cvt_s_w(level) * factor);
}

// The level is clamped to 0..32 (-3 becomes 0 and 40 becomes 32). It is stored for the side
// opposite sv_info's side, where sv_info is read as a pointer to the record.
void sv_set_cpulvl(Core& c, int32_t level) {
  const uint32_t sv = c.ld_u32(core_addr(c, brc_sym_sv_info));
  const uint32_t enemy = c.ld(sv, SvInfo::side) != 0 ? 0 : 1;
  const int32_t clamped = level < 0 ? 0 : level > kLevelMax ? kLevelMax : level;
  c.st(CpuStates::side.at(enemy).in(core_addr(c, brc_sym_CpuState)), CpuState::cpulvl, uint8_t(clamped));
}

// Reads the stored byte back with no clamp or side check.
int32_t get_cpulvl(Core& c, int32_t side) {
  return c.ld(CpuStates::side.at(uint32_t(side)).in(core_addr(c, brc_sym_CpuState)), CpuState::cpulvl);
}

namespace {
const core_fn_def kFunctions[] = {
    CORE_FN(chk_boss_stat, 0),    CORE_FN(boss_set_status, 0), CORE_FN(boss_damage_hosei, 0),
    CORE_FN(boss_chk_nikudan, 0), CORE_FN(boss_chk_rai, 0),    CORE_FN(boss_chk_iai, 0),
    CORE_FN(get_cpu_level, 0),    CORE_FN(sv_set_cpulvl, 0),   CORE_FN(get_cpulvl, 0),
};
// Puts the six factor words, as little-endian bytes, at CpuDifficultyFactors, which is where
// get_cpu_level loads difficulties 0 to 5 from.
const core_data kData[] = {{brc_sym_CpuDifficultyFactors, kLevelFactorBytes.data(), uint32_t(kLevelFactorBytes.size())}};
}  // namespace
const std::span<const core_fn_def> brc_fns_boss = kFunctions;
const std::span<const core_data> brc_data_boss = kData;
