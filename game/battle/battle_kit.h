// The battle tests' kit: the battle's rows at their KR addresses (bound where this release leaves
// them to the symbol table), pools laid out at fixed places without the heap, the expected bytes
// of a record built field by field, and a fight whose players can be stepped field by field through
// act tables and animations the test gives them; timelines of the round flow's displays with a
// recording command.
#pragma once

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <deque>
#include <map>
#include <optional>
#include <utility>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include "game/battle/acts.h"
#include "game/battle/anime.h"
#include "game/battle/buttons.h"
#include "game/battle/commands.h"
#include "game/battle/movement.h"
#include "game/battle/gcl.h"
#include "game/battle/hitstop.h"
#include "game/battle/tension.h"
#include "game/battle/common_attacks.h"
#include "game/battle/common_moves.h"
#include "game/battle/cpu.h"
#include "game/battle/damage_acts.h"
#include "game/battle/guard_acts.h"
#include "game/battle/fight_commands.h"
#include "game/battle/player.h"
#include "game/battle/player_main.h"
#include "game/battle/pools.h"
#include "game/battle/random.h"
#include "game/battle/round.h"
#include "game/battle/rows/acts.h"
#include "game/battle/rows/commands.h"
#include "game/battle/rows/cpu.h"
#include "game/battle/rows/fight_commands.h"
#include "game/battle/rows/results.h"
#include "game/battle/rows/round_flow.h"
#include "game/battle/rows/bounds.h"
#include "game/battle/rows/recovery.h"
#include "game/battle/rows/throws.h"
#include "game/battle/rows/camera.h"
#include "game/battle/rows/anime.h"
#include "game/battle/rows/gcl.h"
#include "game/battle/rows/guard.h"
#include "game/battle/rows/hitstop.h"
#include "game/battle/rows/effects.h"
#include "game/battle/rows/hits.h"
#include "game/battle/rows/hit_sounds.h"
#include "game/battle/rows/boss.h"
#include "game/battle/rows/keys.h"
#include "game/battle/rows/key_data.h"
#include "game/battle/rows/player.h"
#include "game/battle/rows/player_main.h"
#include "game/battle/rows/special_checks.h"
#include "game/battle/rows/action_checks.h"
#include "game/battle/rows/throw_damage_acts.h"
#include "game/system/rows/boot.h"
#include "game/battle/rows/pools.h"
#include "game/battle/rows/relations.h"
#include "game/battle/rows/round.h"
#include "game/battle/rows/screen.h"
#include "game/battle/rows/score.h"
#include "game/battle/screen.h"
#include "game/battle/throws.h"
#include "game/chars/checks.h"
#include "game/draw/cells.h"
#include "game/effects/battle_messages.h"
#include "game/effects/hit_effects.h"
#include "game/effects/rows/battle_messages.h"
#include "game/draw/draw_kit.h"
#include "game/draw/play_param.h"
#include "game/draw/rows/cells.h"
#include "game/draw/rows/draw_pass.h"
#include "game/draw/rows/palettes.h"
#include "game/draw/rows/play_param.h"
#include "game/menus/gallery.h"
#include "game/menus/rows/info.h"
#include "game/modes/replay.h"
#include "game/modes/rows/info.h"
#include "game/modes/rows/replay.h"
#include "game/modes/survival.h"
#include "game/modes/training.h"
#include "game/story/rows/story.h"
#include "game/story/story.h"
#include "game/system/game_info.h"
#include "game/system/rows/game_info.h"
#include "game/system/rows/heap.h"
#include "game/system/rows/jobs.h"
#include "game/system/pads.h"
#include "game/system/rows/pads.h"
#include "game/system/rows/sound_effects.h"
#include "game/system/sound_effects.h"
#include "game/system/sound_requests.h"
#include "game/system/rows/sound_requests.h"
#include "testing/core_kit.h"
#include "game/not_built.h"
#include "testing/game_fakes.h"

namespace battle_kit {

template <class Fixture>
void place_rows(Fixture& t) {
  draw_kit::place_textures(t);
  t.place(brc_sym_HeapState);
  t.place(brc_sym_PlayerWork_ptr);
  t.place(brc_sym_ObjectWork_ptr);
  t.place(brc_sym_EffectWork_ptr);
  t.place(brc_sym_EffectCount98);  // the medals out, which a hit's medal reads
  t.place(brc_sym_CockpitWork_ptr);
  t.place(brc_sym_BgWork_ptr);
  t.place(brc_sym_HitParamWork_ptr);
  t.place(brc_sym_DamageParamWork_ptr);
  t.place(brc_sym_SearchProc);
  t.place(brc_sym_SlotCounter);
  t.place(brc_sym_SparkTrail);
  t.place(brc_sym_BattleTimeStopFlag);
  t.place(brc_sym_ScreenWork_ptr);
  t.place(brc_sym_ScreenRect);
  // The camera's words beside its record.
  t.place(brc_sym_ShakePatterns);
  t.place(brc_sym_ScrollX);
  t.place(brc_sym_ScrollY);
  t.place(brc_sym_ScreenWidthCopy);
  t.place(brc_sym_camera_x);
  t.place(brc_sym_camera_y);
  t.place(brc_sym_ScreenWidthCopy2);
  t.place(brc_sym_ScreenShakes);
  t.place(brc_sym_ScreenZoomAdjust);
  t.place(brc_sym_ScreenLastX);
  t.place(brc_sym_ScreenLastY);
  t.place(brc_sym_ScreenLastDx);
  t.place(brc_sym_ScreenLastDy);
  t.place(brc_sym_cell_top);
  t.place(brc_sym_gcl_top);
  t.place(brc_sym_pal_top);
  t.place(brc_sym_inst_top);
  t.place(brc_sym_cell_base);
  t.place(brc_sym_kind_palno);
  t.place(brc_sym_PlayParam);
  t.place(brc_sym_PlayerCharacterId);
  t.place(brc_sym_FullHealth);
  t.place(brc_sym_sv_info);
  t.place(brc_sym_gl_info);
  t.place(brc_sym_tr_info);
  t.place(brc_sym_RandomSeed);
  // Act control, movement and the faint.
  t.place(brc_sym_StageNumber);
  t.place(brc_sym_ReplayRecord);
  t.place(brc_sym_EnterActTb);
  t.place(brc_sym_EnterChoiceTb);
  t.place(brc_sym_CpuState);
  t.place(brc_sym_ExCollisionWork);
  // The sides' keys, their histories and the command tables.
  t.place(brc_sym_KeyState);
  t.place(brc_sym_KeyHoldCounter);
  t.place(brc_sym_RendaHistory);
  t.place(brc_sym_RendaSlot);
  t.place(brc_sym_DirectionHistory);
  t.place(brc_sym_DirectionIndex);
  t.place(brc_sym_FaintClasses);
  t.place(brc_sym_CmdTb_Hadou);
  t.place(brc_sym_CmdTb_Hadoux2);
  t.place(brc_sym_CmdTb_Syoryu);
  t.place(brc_sym_CmdTb_Tatsumaki);
  t.place(brc_sym_CmdTb_Tatsumakix2);
  t.place(brc_sym_CmdTb_GyakuSyoryu);
  t.place(brc_sym_CmdTb_Yoga);
  t.place(brc_sym_CmdTb_GyakuYoga);
  t.place(brc_sym_CmdTb_Yogax2);
  t.place(brc_sym_CmdTb_GyakuYogax2);
  t.place(brc_sym_CmdTb_FireWheel);
  t.place(brc_sym_CmdTb_GyakuHaouSyoko);
  t.place(brc_sym_CmdTb_Geiza);
  t.place(brc_sym_CmdTb_Kaen);
  t.place(brc_sym_CmdTb_GRAY);
  t.place(brc_sym_CmdTb_Hard1);
  t.place(brc_sym_CmdTb_KRK);
  t.place(brc_sym_CmdTb_SitaSita);
  t.place(brc_sym_CmdTb_Sita);
  t.place(brc_sym_CmdTb_LeftTAMERight);
  t.place(brc_sym_CmdTb_DownTAMEUp);
  t.place(brc_sym_CmdTb_LeftRight);
  t.place(brc_sym_CmdTb_LeftTAMERight45);
  t.place(brc_sym_CmdTb_DownTAMEUp45);
  t.place(brc_sym_CmdTb_LeftTAMERight60);
  t.place(brc_sym_CmdTb_DownTAMEUp60);
  t.place(brc_sym_CmdTb_GCancel);
  t.place(brc_sym_CmdTb_HighJump);
  t.place(brc_sym_CmdTb_StdRight);
  t.place(brc_sym_CmdTb_StdLeft);
  t.place(brc_sym_CmdTb_SitRight);
  // Relations, bounds and the round words a fight reads.
  t.place(brc_sym_EntryPairs);
  t.place(brc_sym_LoseActs);
  t.place(brc_sym_CenterHeights);
  t.place(brc_sym_BodyTables);
  t.place(brc_sym_TouchWord);
  t.place(brc_sym_WinActionTable);
  t.place(brc_sym_ThrowFlags);
  t.place(brc_sym_CommandThrowNo);
  t.place(brc_sym_ThrowMiss);
  t.place(brc_sym_ThrowDist);
  t.place(brc_sym_RefereeState);
  t.place(brc_sym_BattleTime);
  t.place(brc_sym_PadWork);
  // Collision, hit stop and the hit display (the sparks read the effect pass's count and start the flash).
  t.place(brc_sym_ResultFlag);
  t.place(brc_sym_EffectLiveCount);
  t.place(brc_sym_flash_out);
  t.place(brc_sym_BattleMessages);
  t.place(brc_sym_ForceStopTime);
  t.place(brc_sym_ScreenScaleFlag);
  t.place(brc_sym_ScreenScaleMode);
  t.place(brc_sym_GutsTable);
  t.place(brc_sym_GuardTimeTable);
  t.place(brc_sym_GuardBackTable);
  t.place(brc_sym_HitReactTable);
  t.place(brc_sym_HitBackTable);
  t.place(brc_sym_HitStopTable);
  t.place(brc_sym_CounterHitStopTable);
  t.place(brc_sym_HitSounds1);
  t.place(brc_sym_HitSoundsOther);
  t.place(brc_sym_HitSounds2);
  t.place(brc_sym_GuardSounds1);
  t.place(brc_sym_GuardSoundsOther);
  t.place(brc_sym_BossTable);
  t.place(brc_sym_ChapterTables);
  // The guard tables.
  t.place(brc_sym_GuardLevels);
  t.place(brc_sym_GuardValues);
  t.place(brc_sym_GuardCounterDamage);
  t.place(brc_sym_GuardCounterDamage26);
  // The sound tables the common acts' requests read (no pack loaded: the requests play nothing).
  t.place(brc_sym_se_tables);
  t.place(brc_sym_se_packs);
  t.place(brc_sym_se_bank_a_map);
  t.place(brc_sym_se_channel_owner);
  t.place(brc_sym_se_channel);
  // The computer opponent.
  t.place(brc_sym_CpuInfo);
  t.place(brc_sym_CpuInfo_ptr);
  t.place(brc_sym_CpuLevelBase);
  t.place(brc_sym_CpuLevelPace);
  t.place(brc_sym_CpuThinkGround);
  t.place(brc_sym_CpuThinkAir);
  t.place(brc_sym_CpuGuardTable);
  t.place(brc_sym_CpuEvasionTable);
  // The round flow, its results and its displays.
  t.place(brc_sym_EnterFightState);
  t.place(brc_sym_EnterFightStep);
  t.place(brc_sym_RefereeTimer);
  t.place(brc_sym_AiuchiCount);
  t.place(brc_sym_RoundMarks);
  t.place(brc_sym_TempScore);
  t.place(brc_sym_ScoreTally);
  t.place(brc_sym_FightSprites);
  t.place(brc_sym_IntIrqBank);
  t.place(brc_sym_IntIrqSlots);
  t.place(brc_sym_IntIrqAlpha);
  t.place(brc_sym_IntIrqCounter);
  t.place(brc_sym_RefereeFlags);
  t.place(brc_sym_MyDesBlock);
  t.place(brc_sym_TimeLimits);
  t.place(brc_sym_ChallengerTimeline);
  // The referee's music fades.
  t.place(brc_sym_SongControl);
}

// The motion commands' tables (every CmdTb_ row), in the order the characters' kit names them.
inline std::vector<uint32_t> command_tables(const Core& c) {
  return {core_addr(c, brc_sym_CmdTb_Hadou),           core_addr(c, brc_sym_CmdTb_Hadoux2),
          core_addr(c, brc_sym_CmdTb_Syoryu),          core_addr(c, brc_sym_CmdTb_Tatsumaki),
          core_addr(c, brc_sym_CmdTb_Tatsumakix2),     core_addr(c, brc_sym_CmdTb_GyakuSyoryu),
          core_addr(c, brc_sym_CmdTb_Yoga),            core_addr(c, brc_sym_CmdTb_GyakuYoga),
          core_addr(c, brc_sym_CmdTb_Yogax2),          core_addr(c, brc_sym_CmdTb_GyakuYogax2),
          core_addr(c, brc_sym_CmdTb_FireWheel),       core_addr(c, brc_sym_CmdTb_GyakuHaouSyoko),
          core_addr(c, brc_sym_CmdTb_Geiza),           core_addr(c, brc_sym_CmdTb_Kaen),
          core_addr(c, brc_sym_CmdTb_GRAY),            core_addr(c, brc_sym_CmdTb_Hard1),
          core_addr(c, brc_sym_CmdTb_KRK),             core_addr(c, brc_sym_CmdTb_SitaSita),
          core_addr(c, brc_sym_CmdTb_Sita),            core_addr(c, brc_sym_CmdTb_LeftTAMERight),
          core_addr(c, brc_sym_CmdTb_DownTAMEUp),      core_addr(c, brc_sym_CmdTb_LeftRight),
          core_addr(c, brc_sym_CmdTb_LeftTAMERight45), core_addr(c, brc_sym_CmdTb_DownTAMEUp45),
          core_addr(c, brc_sym_CmdTb_LeftTAMERight60), core_addr(c, brc_sym_CmdTb_DownTAMEUp60),
          core_addr(c, brc_sym_CmdTb_GCancel),         core_addr(c, brc_sym_CmdTb_HighJump),
          core_addr(c, brc_sym_CmdTb_StdRight),        core_addr(c, brc_sym_CmdTb_StdLeft),
          core_addr(c, brc_sym_CmdTb_SitRight)};
}
// A motion command's table that no input matches, shaped as the game's: one step whose class no
// direction has (window 1), then the end step. A table left all zero would match any direction and
// walk on through the bytes after it (tens of thousands of steps a call) until a 0xFF happened to lie
// at a step's class, and answer as that happened.
inline constexpr uint16_t kNoDirectionClass = CMD_ANY_FORWARD + 1;
inline void quiet_command_table(Core& c, uint32_t at) {
  c.st(at, CommandStep::flags, kNoDirectionClass);
  c.st(at, CommandStep::window, int16_t(1));
  c.st(at + CommandStep::bytes, CommandStep::flags, uint16_t(CMD_END));
}
inline void quiet_command_tables(Core& c) {
  for (uint32_t at : command_tables(c)) quiet_command_table(c, at);
}

// Timelines for the round flow's tests. kit_timeline writes FightControlEntry records and their -1
// end; the recording command (registered by record_commands at kTimelineCode) appends {entry,
// records} to the guest log at kTimelineLog, whose first word counts the calls, so a test reads which
// entries ran, in which order, with which records.
inline constexpr uint32_t kTimelines = 0x930000;
inline constexpr uint32_t kTimelineLog = 0x938000;
inline constexpr uint32_t kTimelineCode = 0x1F9000;  // clear of the kit actions at kActionCode

inline void kit_record_command(Core& c, uint32_t entry, uint32_t records) {
  const uint32_t n = c.ld_u32(kTimelineLog);
  c.st_u32(kTimelineLog + 4 + 8 * n, entry);
  c.st_u32(kTimelineLog + 8 + 8 * n, records);
  c.st_u32(kTimelineLog, n + 1);
}

template <class Fixture>
uint32_t record_commands(Fixture& t) {
  static const core_fn_def kRecorder = CORE_FN_NAMED("kit_record_command", kit_record_command, kTimelineCode);
  t.register_fn(kRecorder);  // the table keeps the definition's address
  t.c.st_u32(kTimelineLog, 0);
  return kTimelineCode;
}

struct timeline_entry {
  int32_t n = 0;
  uint32_t func = 0;  // a code address: kTimelineCode, core_fn_addr of a command, or 0
  uint32_t a = 0;     // the float operand's bits
  int32_t b = 0;
  uint32_t rect = 0;
  uint16_t first = 0;
  uint16_t end = 0;
};

// Writes the entries at `at` and the -1 entry after them; the table's address.
inline uint32_t kit_timeline(Core& c, uint32_t at, const std::vector<timeline_entry>& entries) {
  uint32_t e = at;
  for (const timeline_entry& x : entries) {
    c.st(e, FightControlEntry::n, x.n);
    c.st(e, FightControlEntry::func, x.func);
    c.st(e, FightControlEntry::a_word, x.a);
    c.st(e, FightControlEntry::b, x.b);
    c.st(e, FightControlEntry::rect, x.rect);
    c.st(e, FightControlEntry::first, x.first);
    c.st(e, FightControlEntry::end, x.end);
    e += FightControlEntry::bytes;
  }
  c.fill(e, 0, FightControlEntry::bytes);
  c.st(e, FightControlEntry::n, -1);
  return at;
}

// The entries the recording command saw, in call order.
inline std::vector<uint32_t> recorded_entries(const Core& c) {
  std::vector<uint32_t> got;
  const uint32_t n = c.ld_u32(kTimelineLog);
  for (uint32_t i = 0; i < n; ++i) got.push_back(c.ld_u32(kTimelineLog + 4 + 8 * i));
  return got;
}

// Think-table actions for the computer's tests: kit action K appends {K, work, state, counter} to
// the guest log at kActionLog (its first word counts the calls) and answers the word a test left at
// kActionAnswers + 4 K (0, running, until then). fight::think_actions registers them at
// kActionCode + 8 K.
inline constexpr uint32_t kKitActions = 4;
inline constexpr uint32_t kActionAnswers = 0x90F000;
inline constexpr uint32_t kActionLog = 0x910000;
inline constexpr uint32_t kActionLogEntry = 16;
inline constexpr uint32_t kActionCode = 0x1F8000;  // clear of the act functions at fight::kCode
template <uint32_t K>
int32_t kit_action(Core& c, uint32_t work, uint32_t state) {
  const uint32_t n = c.ld_u32(kActionLog);
  const uint32_t at = kActionLog + 4 + kActionLogEntry * n;
  c.st_u32(at, K);
  c.st_u32(at + 4, work);
  c.st_u32(at + 8, state);
  c.st_u32(at + 12, c.ld(state, CpuState::counter));
  c.st_u32(kActionLog, n + 1);
  return c.ld_s32(kActionAnswers + 4 * K);
}
constexpr uint32_t kit_action_addr(uint32_t k) { return kActionCode + 8 * k; }

// Test acts and checks for records that hold code addresses (act tables, callbacks, hooks): kit act
// K (an ActFn) and kit check K (a CheckFn) append {K, work} (a check: K + kTestChecks) to the guest
// log at kTestLog (its first word counts the calls); a check answers the word a test left at
// kTestAnswers + 4 K (0 until then). fight::test_fns registers them at test_act_addr(K) and
// test_check_addr(K), and fight::test_calls reads the log back.
inline constexpr uint32_t kTestFns = 4;
inline constexpr uint32_t kTestChecks = 100;  // what a check adds to its number in the log
inline constexpr uint32_t kTestAnswers = 0x940000;
inline constexpr uint32_t kTestLog = 0x941000;
inline constexpr uint32_t kTestLogEntries = 256;
inline constexpr uint32_t kTestCode = 0x1FA000;  // clear of the act functions, think actions and timelines
constexpr uint32_t test_act_addr(uint32_t k) { return kTestCode + 8 * k; }
constexpr uint32_t test_check_addr(uint32_t k) { return kTestCode + 0x100 + 8 * k; }
inline void test_log(Core& c, uint32_t k, uint32_t work) {
  const uint32_t n = c.ld_u32(kTestLog);
  if (n >= kTestLogEntries) throw std::runtime_error("battle_kit: the test functions' log is full");
  c.st_u32(kTestLog + 4 + 8 * n, k);
  c.st_u32(kTestLog + 8 + 8 * n, work);
  c.st_u32(kTestLog, n + 1);
}
template <uint32_t K>
void test_act(Core& c, uint32_t work) {
  test_log(c, K, work);
}
template <uint32_t K>
int32_t test_check(Core& c, uint32_t work) {
  test_log(c, K + kTestChecks, work);
  return c.ld_s32(kTestAnswers + 4 * K);
}

// The seed that makes the next Random step leave exactly `seed_after` in the seed word (so the draw is
// its low half): the multiplier is odd, so it has an inverse modulo 2^32 (Newton's steps).
constexpr uint32_t seed_before(uint32_t seed_after) {
  uint32_t inverse = RANDOM_MULTIPLIER;
  for (int i = 0; i < 5; ++i) inverse *= 2 - RANDOM_MULTIPLIER * inverse;
  return (seed_after - RANDOM_INCREMENT) * inverse;
}

// The battle messages queued and not yet gone, "side text" in queue order (side 0's slots first):
// what font_entry left for the messages' field step.
inline std::vector<std::string> queued_messages(Core& c) {
  std::vector<std::string> out;
  const uint32_t queues = core_addr(c, brc_sym_BattleMessages);
  for (uint32_t side = 0; side < 2; ++side)
    for (uint32_t i = 0; i < BATTLE_MESSAGE_SLOTS; ++i) {
      const uint32_t m = queues + BATTLE_MESSAGE_SLOTS * BattleMessage::bytes * side + BattleMessage::bytes * i;
      if (c.ld(m, BattleMessage::state) == BATTLE_MESSAGE_FREE) continue;
      std::string s = std::to_string(side) + " ";
      for (uint32_t k = 0; k < BattleMessage::text.count && c.ld(m, BattleMessage::text.at(k)) != 0; ++k)
        s += char(c.ld(m, BattleMessage::text.at(k)));
      out.push_back(s);
    }
  return out;
}

// A message left leaving in a side's queue slot (its text "X"), for tests that see the queues emptied.
inline void plant_message(Core& c, uint32_t side, uint32_t i) {
  const uint32_t m = core_addr(c, brc_sym_BattleMessages) + BATTLE_MESSAGE_SLOTS * BattleMessage::bytes * side +
                     BattleMessage::bytes * i;
  c.st(m, BattleMessage::text.at(0), uint8_t('X'));
  c.st(m, BattleMessage::text.at(1), uint8_t(0));
  c.st(m, BattleMessage::state, BATTLE_MESSAGE_LEAVING);
}

// Pools at fixed places, as AllCharacterWorkInitial would leave their pointers.
inline constexpr uint32_t kPlayers = 0x800000;
inline constexpr uint32_t kObjects = 0x801000;
inline constexpr uint32_t kEffects = 0x810000;
inline constexpr uint32_t kCockpit = 0x820000;
inline constexpr uint32_t kBg = 0x830000;

inline void place_pools(Core& c) {
  c.st_u32(core_addr(c, brc_sym_PlayerWork_ptr), kPlayers);
  c.st_u32(core_addr(c, brc_sym_ObjectWork_ptr), kObjects);
  c.st_u32(core_addr(c, brc_sym_EffectWork_ptr), kEffects);
  c.st_u32(core_addr(c, brc_sym_CockpitWork_ptr), kCockpit);
  c.st_u32(core_addr(c, brc_sym_BgWork_ptr), kBg);
}

constexpr uint32_t work(uint32_t pool, uint32_t i) { return pool_work(pool, i); }

// A record of a pool as the searches see it: its kind, act, side and status.
inline void put_kind(Core& c, uint32_t at, uint16_t idno, uint16_t actno, uint8_t side, uint32_t status) {
  c.st(at, CharacterWork::idno, idno);
  c.st(at, CharacterWork::actno, actno);
  c.st(at, CharacterWork::side, side);
  c.st(at, CharacterWork::status, status);
}

// Expected bytes of a record: start from a fill and put fields into it.
struct image {
  std::vector<uint8_t> b;
  image(uint32_t size, uint8_t fill) : b(size, fill) {}
  template <class T, bool V, class O>
  image& put(field<T, V, O> f, T v) {
    std::memcpy(b.data() + f.off, &v, sizeof v);
    return *this;
  }
};

inline std::vector<uint8_t> bytes(const Core& c, uint32_t at, uint32_t n) {
  std::vector<uint8_t> out(n);
  for (uint32_t i = 0; i < n; ++i) out[i] = c.ld_u8(at + i);
  return out;
}

// The offsets where two byte runs differ, for a readable failure.
inline std::vector<uint32_t> differ(const std::vector<uint8_t>& got, const std::vector<uint8_t>& want) {
  std::vector<uint32_t> out;
  for (uint32_t i = 0; i < got.size() && i < want.size(); ++i)
    if (got[i] != want[i]) out.push_back(i);
  return out;
}

// A fight in progress on a fresh guest memory: the rows and pools placed, both fighters made alive
// and linked to their records in g_info with their character as idno, each side's play data handed
// to set_PlayDat, the round start run (PlayerParaInit, with the camera's real reset: tracks on the
// players, shakes still), the camera record and the screen rectangle, full health 420, the referee
// fighting (state 2), the battle time and the mode word, and the mode records behind their pointer
// words. Every fake the kit gives a function not
// built yet writes one line into `calls`, in the order the calls come (but for the quiet ones the
// players' pass asks every field, `quiet_throw_checks`).
struct fight {
  // Where the kit puts what the fight points at.
  static constexpr uint32_t kScreenWork = 0x850000;
  static constexpr uint32_t kSurvival = 0x852000;
  static constexpr uint32_t kGallery = 0x853000;
  static constexpr uint32_t kTraining = 0x854000;  // 14,584 bytes: room up to the play data
  static constexpr uint32_t kPlayDat = 0x860000;  // side s's play data at kPlayDat + 0x100 s
  static constexpr uint32_t kGcl = 0x8C0000;      // the GCL tables and lists `boxes` writes
  static constexpr uint32_t kGclEnd = 0x8D0000;
  static constexpr uint32_t kParams = 0x8D0000;   // work i's HitParam at kParams + 0x40 i, its
                                                  // DamageParam 0x20 after it (`params`)
  static constexpr int32_t kScreenLeft = -32000;  // a 640-pixel screen about the stage centre
  static constexpr int32_t kScreenWidth = 64000;
  static constexpr int32_t kFullHealth = 420;
  static constexpr int32_t kBattleTime = 99 * 60;
  static constexpr uint32_t kMode = 0x1;  // an arcade fight of side 0's player

  static_assert(kScreenWork + ScreenWork::bytes <= kSurvival && kSurvival + SvInfo::bytes <= kGallery &&
                    kGallery + GalleryInfo::bytes <= kTraining && kTraining + TrainingInfo::bytes <= kPlayDat,
                "the mode records overlap");

  brc_test::test_core t;
  Core& c = t.c;
  std::vector<std::string> calls;
  std::vector<std::string> notes;  // the lines the Core gave its log (core_note)
  uint32_t gcl_next = kGcl;        // where `boxes` writes its next table

  explicit fight(int16_t character0 = 1, int16_t character1 = 2) {
    t.link.note = [](void* user, const char* line) { static_cast<fight*>(user)->notes.push_back(line); };
    t.link.note_user = this;
    place_rows(t);
    place_pools(c);
    c.st_u32(core_addr(c, brc_sym_FullHealth), uint32_t(kFullHealth));
    c.st_u32(core_addr(c, brc_sym_sv_info), kSurvival);
    c.st_u32(core_addr(c, brc_sym_gl_info), kGallery);
    c.st_u32(core_addr(c, brc_sym_tr_info), kTraining);
    // No practice script runs until a test starts one; the training field's key recording, while
    // it is not built, records nothing (a test that wants its calls logs them).
    c.st(kTraining, TrainingInfo::prac_count, -1);
    if (listed(&tranning_plykey_save)) brc_test::fake(c, &tranning_plykey_save, [](Core&, int32_t) {});
    c.st_u32(core_addr(c, brc_sym_ScreenWork_ptr), kScreenWork);
    c.st(brc_sym_g_info, GameInfo::mode, kMode);
    const uint32_t rect = core_addr(c, brc_sym_ScreenRect);
    c.st(rect, ScreenRect::left, kScreenLeft);
    c.st(rect, ScreenRect::width, kScreenWidth);
    const int16_t characters[2] = {character0, character1};
    for (uint32_t s = 0; s < PLAYER_WORKS; ++s) {
      const uint32_t w = player(s);
      c.st(w, CharacterWork::status, STATUS_ALIVE);
      c.st(w, CharacterWork::idno, uint16_t(characters[s]));
      c.st(w, CharacterWork::player, data(s));
      c.st(w, CharacterWork::nextact, -1);
      c.st(w, CharacterWork::landact, -1);
      c.st(core_addr(c, brc_sym_PlayerCharacterId), PlayerCharacterId::side.at(s), characters[s]);
      play_data(s);
      set_PlayDat(c, int32_t(s), play_dat(s));
    }
    PlayerParaInit(c);
    quiet_throw_checks();
    quiet_command_tables(c);
    c.st_u32(core_addr(c, brc_sym_RefereeState), 2);
    c.st_u32(core_addr(c, brc_sym_BattleTime), uint32_t(kBattleTime));
    calls.clear();
  }

  static constexpr uint32_t player(uint32_t s) { return work(kPlayers, s); }
  static constexpr uint32_t object(uint32_t i) { return work(kObjects, i); }
  static constexpr uint32_t data(uint32_t s) { return GameInfo::players.at(s).in(brc_sym_g_info); }
  static constexpr uint32_t play_dat(uint32_t s) { return kPlayDat + 0x100 * s; }

  // Setters by name.
  void place(uint32_t s, int32_t x, int32_t y = 0) {
    c.st(player(s), CharacterWork::posx, x);
    c.st(player(s), CharacterWork::posy, y);
  }
  void face(uint32_t s, uint8_t direction) { c.st(player(s), CharacterWork::direction, direction); }
  void status(uint32_t s, uint32_t set, uint32_t clear = 0) {
    c.st(player(s), CharacterWork::status, (c.ld(player(s), CharacterWork::status) & ~clear) | set);
  }
  void speed(uint32_t s, int32_t x, int32_t y = 0) {
    c.st(player(s), CharacterWork::xspeed, x);
    c.st(player(s), CharacterWork::yspeed, y);
  }
  // Object i made alive: its kind, its side (0, 1, or 2 for none), its parent and its link bits.
  uint32_t make_object(uint32_t i, uint16_t idno, uint8_t side, uint32_t parent = 0, uint16_t links = 0) {
    const uint32_t w = object(i);
    const uint32_t sides[3] = {STATUS_SIDE0, STATUS_SIDE1, 0};
    c.st(w, CharacterWork::status, STATUS_ALIVE | sides[side]);
    c.st(w, CharacterWork::idno, idno);
    c.st(w, CharacterWork::side, uint8_t(side == 2 ? 0 : side));
    c.st(w, CharacterWork::parent, parent);
    c.st(w, CharacterWork::linkflags, links);
    c.st(w, CharacterWork::nextact, -1);
    c.st(w, CharacterWork::landact, -1);
    return w;
  }
  void at(uint32_t w, int32_t x, int32_t y = 0) {
    c.st(w, CharacterWork::posx, x);
    c.st(w, CharacterWork::posy, y);
  }
  // A work's attack words (`animeflags`, `animeparam`).
  void attack(uint32_t w, uint32_t flags, uint32_t param = 0) {
    c.st(w, CharacterWork::animeflags, flags);
    c.st(w, CharacterWork::animeparam, param);
  }
  // One entry of a GCL list as authored (pixels, for a work facing left), and its kinds.
  struct box {
    int16_t x, y;
    uint16_t width, height;
    uint32_t kind;
  };
  static constexpr uint32_t kAttackBox = GCL_ATTACK;
  static constexpr uint32_t kDamageBox = GCL_DAMAGE;
  static constexpr uint32_t kBothBox = 0x107;  // bits 0 and 1, a low byte no marker has
  static constexpr uint32_t kZeroBox = 0;      // the word 0: an attack box only
  static constexpr uint32_t kMarker = GCL_VRECT;  // never tested, whatever its other bits
  static constexpr uint32_t kMarkerSecond = GCL_VRECT_SECOND;
  static constexpr uint32_t kPushBox = GCL_PUSH;
  static constexpr uint32_t kExtraPoint = GCL_EXTRA_POINT;
  // Gives work w a GCL table whose image `imageno` (the work's own) has these entries and the core
  // point (cx, cy); returns the list. Each call writes a new table after the last.
  uint32_t boxes(uint32_t w, const std::vector<box>& entries, int16_t cx = 0, int16_t cy = 0) {
    const uint16_t image = c.ld(w, CharacterWork::imageno);
    const uint32_t table = gcl_next;
    const uint32_t list = table + 4u * (image + 1u);
    const uint32_t n = uint32_t(entries.size());
    gcl_next = (list + GclList::bytes + n * GclEntry::bytes + 4 + 15) & ~15u;
    if (gcl_next > kGclEnd) throw std::runtime_error("battle_kit: the GCL area is full");
    c.st_u32(table + 4u * image, list);
    c.st(list, GclList::count, int32_t(n));
    for (uint32_t k = 0; k < n; ++k) {
      const uint32_t e = GclList::entry.at(k).in(list);
      c.st(e, GclEntry::x, entries[k].x);
      c.st(e, GclEntry::y, entries[k].y);
      c.st(e, GclEntry::width, entries[k].width);
      c.st(e, GclEntry::height, entries[k].height);
      c.st(e, GclEntry::kind, entries[k].kind);
    }
    const uint32_t tail = GclList::entry.at(n).in(list);
    c.st(tail, GclTail::x, uint16_t(cx));
    c.st(tail, GclTail::y, uint16_t(cy));
    c.st(w, CharacterWork::gcltable, table);
    return list;
  }
  // Gives work w extra box k of the pool (the pool's record taken).
  void extra_box(uint32_t w, uint32_t k, box b) {
    const uint32_t rec = core_addr(c, brc_sym_ExCollisionWork) + k * ExCollisionWork::bytes;
    c.st(rec, ExCollisionWork::used, 1u);
    const uint32_t e = ExCollisionWork::entry.in(rec);
    c.st(e, GclEntry::x, b.x);
    c.st(e, GclEntry::y, b.y);
    c.st(e, GclEntry::width, b.width);
    c.st(e, GclEntry::height, b.height);
    c.st(e, GclEntry::kind, b.kind);
    c.st(w, CharacterWork::excollision, e);
  }
  // Binds a HitParam and a DamageParam to work w (slot i of the kit's area) and returns the HitParam;
  // its bytes are i * 32 + 1 .. i * 32 + 32, so a copy shows whose it is.
  uint32_t params(uint32_t w, uint32_t i) {
    const uint32_t hit = kParams + 0x40 * i;
    for (uint32_t k = 0; k < HitParam::bytes; ++k) c.st_u8(hit + k, uint8_t(i * HitParam::bytes + k + 1));
    c.fill(hit + HitParam::bytes, 0, HitParam::bytes);
    c.st(w, CharacterWork::hitparam, hit);
    c.st(w, CharacterWork::damageparam, hit + HitParam::bytes);
    return hit;
  }
  void camera_flags(int32_t flags) { c.st(kScreenWork, ScreenWork::flags, flags); }

  // Damage as the value given: the formula made neutral for both sides (guard balance 0, attack 16
  // against defence 0, guts 128 at every health class), the tension gains a hit makes taken by fakes
  // that do nothing while they are not built, and the last-damage words set to kNoDamage, so
  // `damage_taken` tells what a side took since the last look.
  static constexpr int16_t kNoDamage = -32768;
  void plain_damage() {
    const uint32_t guts = core_addr(c, brc_sym_GutsTable);
    for (uint32_t k = 0; k < GutsRow::by_class.count; ++k) c.st(guts, GutsRow::by_class.at(k), uint8_t(128));
    for (uint32_t s = 0; s < PLAYER_WORKS; ++s) {
      set_param(PLAY_PARAM_ATTACK, s, 16);
      set_param(PLAY_PARAM_DEFENCE, s, 0);
      set_param(PLAY_PARAM_GUTS, s, 0);
      c.st(brc_sym_sc, SystemControl::last_damage.at(s), kNoDamage);
    }
    quiet_gains();
  }
  // The tension gains of a hit and a guard, faked to do nothing while the listing still has them.
  void quiet_gains() {
    if (listed(&Tension_Add_Damage)) brc_test::fake(c, &Tension_Add_Damage, [](Core&, uint32_t, int32_t, uint32_t) {});
    if (listed(&Tension_Add_Guard)) brc_test::fake(c, &Tension_Add_Guard, [](Core&, uint32_t, int32_t) {});
  }
  // The characters' command-throw checks and the ripple effect the players' pass reaches, while they
  // are listed: no command throw, no ripple, and no line in `calls` (every field asks them).
  void quiet_throw_checks() {
    for (auto check : {SL_CommandThrowCheck, KY_CommandThrowCheck, MY_CommandThrowCheck, PO_CommandThrowCheck,
                       CH_CommandThrowCheck, ZT_CommandThrowCheck})
      if (listed(check)) brc_test::fake(c, check, [](Core&, uint32_t) { return 0; });
    if (listed(&HamonCreate)) brc_test::fake(c, &HamonCreate, [](Core&, uint32_t) {});
  }
  template <class R, class... A>
  static bool listed(R (*fn)(Core&, A...)) {
    for (const core_fn_def& def : brc_not_built_list())
      if (def.fn == reinterpret_cast<void (*)()>(fn)) return true;
    return false;
  }
  int16_t damage_taken(uint32_t s) {
    const int16_t d = c.ld(brc_sym_sc, SystemControl::last_damage.at(s));
    c.st(brc_sym_sc, SystemControl::last_damage.at(s), kNoDamage);
    return d;
  }
  // A side's game keys of the field (directions relative to its facing), and the pad words of its
  // port (absolute). The real pass's input step makes a human side's keys from its pad every field, so
  // `keys` also holds the words for the fields that follow: before each pass the side's pad is given
  // them as its facing then reads them (until `pad` sets the port itself).
  struct key_words {
    uint32_t held, pressed, released;
  };
  std::array<std::optional<key_words>, 2> held_keys;
  void keys(uint32_t s, uint32_t held, uint32_t pressed = 0, uint32_t released = 0) {
    const uint32_t at = core_addr(c, brc_sym_KeyState) + s * KeyState::bytes;
    c.st(at, KeyState::held, held);
    c.st(at, KeyState::pressed, pressed);
    c.st(at, KeyState::released, released);
    held_keys.at(s) = key_words{held, pressed, released};
  }
  void keys_to_pads() {
    for (uint32_t s = 0; s < PLAYER_WORKS; ++s) {
      if (!held_keys[s]) continue;
      const bool turned = c.ld(player(s), CharacterWork::direction) == 0;
      auto absolute = [turned](uint32_t word) {
        if (!turned) return word;
        uint32_t out = word & ~(KEY_FORWARD | KEY_BACK);
        if ((word & KEY_FORWARD) != 0) out |= KEY_BACK;
        if ((word & KEY_BACK) != 0) out |= KEY_FORWARD;
        return out;
      };
      const uint32_t at = PadPorts::port.at(c.ld(player(s), CharacterWork::side)).in(core_addr(c, brc_sym_PadWork));
      c.st(at, PadWork::held, absolute(held_keys[s]->held));
      c.st(at, PadWork::pressed, absolute(held_keys[s]->pressed));
      c.st(at, PadWork::released, absolute(held_keys[s]->released));
    }
  }
  void pad(uint32_t s, uint32_t held, uint32_t pressed = 0, uint32_t released = 0) {
    held_keys.at(s).reset();
    const uint32_t at = PadPorts::port.at(s).in(core_addr(c, brc_sym_PadWork));
    c.st(at, PadWork::held, held);
    c.st(at, PadWork::pressed, pressed);
    c.st(at, PadWork::released, released);
  }
  // A side's direction ring: the entries newest first, the newest at ring index `newest`, the older
  // ones wrapping below index 0; the rest cleared ({0xFF, 0}).
  struct entry {
    uint8_t code, count;
  };
  void ring(uint32_t s, const std::vector<entry>& newest_first, uint32_t newest = 5) {
    const uint32_t base = core_addr(c, brc_sym_DirectionHistory) + s * DIRECTION_RING * DirectionEntry::bytes;
    for (uint32_t i = 0; i < DIRECTION_RING; ++i) {
      c.st(base + i * DirectionEntry::bytes, DirectionEntry::code, uint8_t(0xFF));
      c.st(base + i * DirectionEntry::bytes, DirectionEntry::count, uint8_t(0));
    }
    c.st_u32(core_addr(c, brc_sym_DirectionIndex) + 4 * s, newest);
    uint32_t i = newest;
    for (const entry& e : newest_first) {
      c.st(base + i * DirectionEntry::bytes, DirectionEntry::code, e.code);
      c.st(base + i * DirectionEntry::bytes, DirectionEntry::count, e.count);
      i = (i + DIRECTION_RING - 1) % DIRECTION_RING;
    }
  }
  // A side's hold counters and press history (Punch, Kick, Slash, High Slash) with its slot counter.
  void hold(uint32_t s, std::array<int16_t, HISTORY_BUTTONS> counts) {
    const uint32_t at = core_addr(c, brc_sym_KeyHoldCounter) + s * KeyHoldCounter::bytes;
    for (uint32_t b = 0; b < HISTORY_BUTTONS; ++b) c.st(at, KeyHoldCounter::counts.at(b), counts[b]);
  }
  void mash(uint32_t s, std::array<uint32_t, HISTORY_BUTTONS> words, int32_t slot = 0) {
    const uint32_t at = core_addr(c, brc_sym_RendaHistory) + s * RendaHistory::bytes;
    for (uint32_t b = 0; b < HISTORY_BUTTONS; ++b) c.st(at, RendaHistory::presses.at(b), words[b]);
    c.st_u32(core_addr(c, brc_sym_RendaSlot) + 4 * s, uint32_t(slot));
  }
  // Hands a side to the computer with its move and command words.
  void cpu(uint32_t s, int32_t move, int32_t command) {
    c.st(data(s), PlayerData::cpu, uint8_t(1));
    const uint32_t at = core_addr(c, brc_sym_CpuState) + s * CpuState::bytes;
    c.st(at, CpuState::move, move);
    c.st(at, CpuState::command, command);
  }
  // Both sides played by the computer with their move and command words 0 (the button, lean and tap
  // tests then read the KeyState words and the move word alone), each work's side set, and each
  // button's mask the bit kButtonBits gives it (Punch, Kick, Slash, High Slash, the fifth button).
  static constexpr std::array<uint32_t, 5> kButtonBits{0x1, 0x2, 0x4, 0x8, 0x10};
  void computer_sides() {
    for (uint32_t s = 0; s < PLAYER_WORKS; ++s) {
      for (uint32_t b = 0; b < kButtonBits.size(); ++b) c.st(data(s), PlayerData::keymask.at(b), kButtonBits[b]);
      c.st(player(s), CharacterWork::side, uint8_t(s));
      cpu(s, 0, 0);
    }
  }
  // The computer's think tables. An entry as the tables hold it; `think_table` writes the entries at
  // `at` followed by a weight-0 end (none after a 64th), `directory` names a table for a character.
  struct think {
    int16_t weight;
    uint32_t action = 0;  // a code address (kit_action_addr, or a registered action's)
    uint16_t flags = 0;
    int32_t command = 0;
    uint16_t request = 0;
    uint8_t options = 0;
    int16_t min_x = 0, max_x = 0, min_y = 0, max_y = 0;
  };
  static constexpr uint32_t kThink = 0x900000;  // room for tables, 0x600 bytes each (`table(i)`)
  static constexpr uint32_t table(uint32_t i) { return kThink + 0x600 * i; }
  void think_table(uint32_t at, const std::vector<think>& entries) {
    if (entries.size() > CPU_THINK_ENTRIES) throw std::runtime_error("battle_kit: a think table holds 64 entries");
    c.fill(at, 0, (CPU_THINK_ENTRIES + 1) * CpuThinkEntry::bytes);
    for (uint32_t k = 0; k < entries.size(); ++k) {
      const uint32_t e = at + k * CpuThinkEntry::bytes;
      const think& x = entries[k];
      c.st(e, CpuThinkEntry::weight, x.weight);
      c.st(e, CpuThinkEntry::flags, x.flags);
      c.st(e, CpuThinkEntry::min_x, x.min_x);
      c.st(e, CpuThinkEntry::max_x, x.max_x);
      c.st(e, CpuThinkEntry::min_y, x.min_y);
      c.st(e, CpuThinkEntry::max_y, x.max_y);
      c.st(e, CpuThinkEntry::action, x.action);
      c.st(e, CpuThinkEntry::request, x.request);
      c.st(e, CpuThinkEntry::options, x.options);
      c.st(e, CpuThinkEntry::command, x.command);
    }
  }
  // The computer's evasion table: its rows from the first, then the end row (character id 0).
  struct evasion {
    int16_t chr, idno, actno, low, high, answer;
  };
  void evasion_rows(const std::vector<evasion>& rows) {
    uint32_t at = core_addr(c, brc_sym_CpuEvasionTable);
    for (const evasion& r : rows) {
      c.st(at, CpuEvasionRow::chr, r.chr);
      c.st(at, CpuEvasionRow::idno, r.idno);
      c.st(at, CpuEvasionRow::actno, r.actno);
      c.st(at, CpuEvasionRow::low, r.low);
      c.st(at, CpuEvasionRow::high, r.high);
      c.st(at, CpuEvasionRow::answer, r.answer);
      at += CpuEvasionRow::bytes;
    }
    c.st(at, CpuEvasionRow::chr, int16_t(0));
  }
  void directory(uint32_t idno, uint32_t table_at, bool air = false) {
    c.st_u32(core_addr(c, air ? brc_sym_CpuThinkAir : brc_sym_CpuThinkGround) + 4 * idno, table_at);
  }
  // Registers the kit actions and clears their log and answers (the table keeps the definitions'
  // addresses, so they live as long as the program).
  void think_actions() {
    static const core_fn_def defs[kKitActions] = {
        CORE_FN_NAMED("kit_action_0", kit_action<0>, kit_action_addr(0)),
        CORE_FN_NAMED("kit_action_1", kit_action<1>, kit_action_addr(1)),
        CORE_FN_NAMED("kit_action_2", kit_action<2>, kit_action_addr(2)),
        CORE_FN_NAMED("kit_action_3", kit_action<3>, kit_action_addr(3)),
    };
    register_logged(defs, kActionAnswers, kKitActions, kActionLog);
  }
  // Registers kit functions that log into guest memory, with their answers cleared and their log
  // emptied (the table keeps the definitions' addresses: `defs` must outlive the fight).
  void register_logged(std::span<const core_fn_def> defs, uint32_t answers, uint32_t n, uint32_t log) {
    for (const core_fn_def& d : defs) t.register_fn(d);
    c.fill(answers, 0, 4 * n);
    c.st_u32(log, 0);
  }
  void answer(uint32_t k, int32_t v) { c.st_u32(kActionAnswers + 4 * k, uint32_t(v)); }

  // Registers the kit's test acts and checks and clears their log and answers.
  void test_fns() {
    static const core_fn_def defs[2 * kTestFns] = {
        CORE_FN_NAMED("kit_test_act_0", test_act<0>, test_act_addr(0)),
        CORE_FN_NAMED("kit_test_act_1", test_act<1>, test_act_addr(1)),
        CORE_FN_NAMED("kit_test_act_2", test_act<2>, test_act_addr(2)),
        CORE_FN_NAMED("kit_test_act_3", test_act<3>, test_act_addr(3)),
        CORE_FN_NAMED("kit_test_check_0", test_check<0>, test_check_addr(0)),
        CORE_FN_NAMED("kit_test_check_1", test_check<1>, test_check_addr(1)),
        CORE_FN_NAMED("kit_test_check_2", test_check<2>, test_check_addr(2)),
        CORE_FN_NAMED("kit_test_check_3", test_check<3>, test_check_addr(3)),
    };
    register_logged(defs, kTestAnswers, kTestFns, kTestLog);
  }
  void test_answer(uint32_t k, int32_t v) { c.st_u32(kTestAnswers + 4 * k, uint32_t(v)); }
  // The test functions' calls so far: "actK(work)" or "checkK(work)", the work as "p0", "p1" for a
  // player, else in hex.
  std::vector<std::string> test_calls() const {
    std::vector<std::string> out;
    const uint32_t n = c.ld_u32(kTestLog);
    for (uint32_t i = 0; i < n; ++i) {
      const uint32_t k = c.ld_u32(kTestLog + 4 + 8 * i);
      const uint32_t w = c.ld_u32(kTestLog + 8 + 8 * i);
      std::string who;
      if (w == player(0) || w == player(1)) {
        who = "p" + std::to_string((w - player(0)) / CharacterWork::bytes);
      } else {
        char hex[16];
        std::snprintf(hex, sizeof hex, "%#x", w);
        who = hex;
      }
      out.push_back((k >= kTestChecks ? "check" + std::to_string(k - kTestChecks) : "act" + std::to_string(k)) + "(" +
                    who + ")");
    }
    return out;
  }
  // The kit actions' calls so far: "K" for a call on side 0's state, "K@1" on side 1's, with the
  // counter the action saw after a colon when `counters` is set.
  std::vector<std::string> action_calls(bool counters = false) const {
    std::vector<std::string> out;
    const uint32_t n = c.ld_u32(kActionLog);
    const uint32_t cpu0 = core_addr(c, brc_sym_CpuState);
    for (uint32_t i = 0; i < n; ++i) {
      const uint32_t at = kActionLog + 4 + kActionLogEntry * i;
      std::string line = std::to_string(c.ld_u32(at));
      if (c.ld_u32(at + 8) != cpu0) line += "@" + std::to_string((c.ld_u32(at + 8) - cpu0) / CpuState::bytes);
      if (c.ld_u32(at + 4) != player((c.ld_u32(at + 8) - cpu0) / CpuState::bytes)) line += "!work";
      if (counters) line += ":" + std::to_string(c.ld_u32(at + 12));
      out.push_back(line);
    }
    return out;
  }

  // A play-parameter row of a side, as set_PlayDat left it or as a test wants it.
  int16_t param(uint32_t row, uint32_t s) const { return c.ld(core_addr(c, brc_sym_PlayParam), play_param(row, s)); }
  void set_param(uint32_t row, uint32_t s, int16_t v) { c.st(core_addr(c, brc_sym_PlayParam), play_param(row, s), v); }

  // Gives a listed function a fake that logs "name" or "name(a, b)" (and returns `result`).
  template <class... A>
  void log(void (*fn)(Core&, A...), const std::string& name) {
    brc_test::fake(c, fn, [this, name](Core&, A... a) { calls.push_back(call_text(name, a...)); });
  }
  template <class R, class... A>
  void log_result(R (*fn)(Core&, A...), const std::string& name, R result) {
    brc_test::fake(c, fn, [this, name, result](Core&, A... a) {
      calls.push_back(call_text(name, a...));
      return result;
    });
  }
  template <class... A>
  static std::string call_text(const std::string& name, A... a) {
    if constexpr (sizeof...(A) == 0) {
      return name;
    } else {
      std::string out = name + "(";
      const char* sep = "";
      ((out += sep + std::to_string(a), sep = ", "), ...);
      return out + ")";
    }
  }

  // The players' step, field by field: side s's act table (kActTables + 0x1000 s, a code address per
  // act number) and animation table (kAnimes + 0x8000 s, a word per animation number, the animations
  // after it). `field` and `pass` run one field of the real players' pass (PlayerExecute) over the
  // act tables, named in the act directory by the sides' characters. A table holds the engine's
  // common acts at their numbers (`common_acts`: every act the interrupts, the hit reactions and the
  // common acts' own hand-overs start) under the test's own entries; other numbers stay 0, so a wrong
  // act traps.
  static constexpr uint32_t kActTables = 0x8A8000;
  static constexpr uint32_t kActNumbers = 1024;
  static constexpr uint32_t kAnimes = 0x8B0000;
  static constexpr uint32_t kAnimeNumbers = 256;
  static constexpr uint32_t kCode = 0x1F0000;  // where the kit registers the act functions, 0x40 apart
  static constexpr uint8_t kDefaultDuration = 4;  // the fields of an animation the test did not give
  std::map<void (*)(), uint32_t> registered;
  std::deque<core_fn_def> defs;  // the function table keeps pointers to what it was given
  std::array<uint32_t, 2> anime_next{};  // where side s's next animation goes

  static constexpr uint32_t act_table(uint32_t s) { return kActTables + 0x1000 * s; }
  static constexpr uint32_t anime_table(uint32_t s) { return kAnimes + 0x8000 * s; }

  // The code address of an act function (registered by the kit on first use).
  uint32_t code(const core_fn_def& def) {
    auto it = registered.find(def.fn);
    if (it != registered.end()) return it->second;
    const uint32_t at = kCode + 0x40 * uint32_t(registered.size());
    defs.push_back(def);
    t.register_fn(defs.back(), at);
    registered.emplace(def.fn, at);
    return at;
  }
  // The engine's common acts at the numbers every character's act table gives them: standing,
  // crouching, turning, walking, jumping, falling, landing, dashing and getting up; the staggers, air
  // hits, falls, bounces and downs; the guards; the air recovery and the faint.
  static const std::vector<std::pair<uint16_t, core_fn_def>>& common_acts() {
    static const std::vector<std::pair<uint16_t, core_fn_def>> kCommon = {
        {0, CORE_FN_AS(ActFn, CmnAct_Stand, 0)},           {1, CORE_FN_AS(ActFn, CmnAct_Sit, 0)},
        {2, CORE_FN_AS(ActFn, CmnAct_Stand2Sit, 0)},       {3, CORE_FN_AS(ActFn, CmnAct_Sit2Stand, 0)},
        {4, CORE_FN_AS(ActFn, CmnAct_JumpReady, 0)},       {5, CORE_FN_AS(ActFn, CmnAct_ForwardWalk, 0)},
        {6, CORE_FN_AS(ActFn, CmnAct_BackWalk, 0)},        {7, CORE_FN_AS(ActFn, CmnAct_Jump_Vert, 0)},
        {8, CORE_FN_AS(ActFn, CmnAct_Drop_Vert, 0)},       {9, CORE_FN_AS(ActFn, CmnAct_Jump_Forward, 0)},
        {10, CORE_FN_AS(ActFn, CmnAct_Jump_Back, 0)},      {11, CORE_FN_AS(ActFn, CmnAct_Jump_Homing, 0)},
        {12, CORE_FN_AS(ActFn, CmnAct_JumpDash_Forward, 0)}, {13, CORE_FN_AS(ActFn, CmnAct_JumpDash_Back, 0)},
        {14, CORE_FN_AS(ActFn, CmnAct_Dash, 0)},           {15, CORE_FN_AS(ActFn, CmnAct_Reduce, 0)},
        {16, CORE_FN_AS(ActFn, CmnAct_BackStep, 0)},       {17, CORE_FN_AS(ActFn, CmnAct_StandTurnLeft, 0)},
        {18, CORE_FN_AS(ActFn, CmnAct_StandTurnRight, 0)}, {19, CORE_FN_AS(ActFn, CmnAct_SitTurnLeft, 0)},
        {20, CORE_FN_AS(ActFn, CmnAct_SitTurnRight, 0)},   {21, CORE_FN_AS(ActFn, CmnAct_JumpLand, 0)},
        {22, CORE_FN_AS(ActFn, CmnAct_Drop_Forward, 0)},   {23, CORE_FN_AS(ActFn, CmnAct_GetUp, 0)},
        {37, CORE_FN_AS(ActFn, CmnAct_StandDamage, 0)},    {38, CORE_FN_AS(ActFn, CmnAct_StandDamage2, 0)},
        {39, CORE_FN_AS(ActFn, CmnAct_StandDamage3, 0)},   {40, CORE_FN_AS(ActFn, CmnAct_StandLowDamage, 0)},
        {41, CORE_FN_AS(ActFn, CmnAct_StandLowDamage2, 0)}, {42, CORE_FN_AS(ActFn, CmnAct_StandLowDamage3, 0)},
        {43, CORE_FN_AS(ActFn, CmnAct_SitDamage, 0)},      {44, CORE_FN_AS(ActFn, CmnAct_SitDamage2, 0)},
        {45, CORE_FN_AS(ActFn, CmnAct_SitDamage3, 0)},     {46, CORE_FN_AS(ActFn, CmnAct_SkyDamage, 0)},
        {47, CORE_FN_AS(ActFn, CmnAct_SkyDamage2, 0)},     {48, CORE_FN_AS(ActFn, CmnAct_WallBound, 0)},
        {49, CORE_FN_AS(ActFn, CmnAct_Down, 0)},           {50, CORE_FN_AS(ActFn, CmnAct_DownLand, 0)},
        {51, CORE_FN_AS(ActFn, CmnAct_Down2, 0)},          {52, CORE_FN_AS(ActFn, CmnAct_Kirimomi, 0)},
        {53, CORE_FN_AS(ActFn, CmnAct_StdGuardV, 0)},      {54, CORE_FN_AS(ActFn, CmnAct_StdGuardV2, 0)},
        {55, CORE_FN_AS(ActFn, CmnAct_StdGuardH, 0)},      {56, CORE_FN_AS(ActFn, CmnAct_StdGuardH2, 0)},
        {57, CORE_FN_AS(ActFn, CmnAct_SitGuard, 0)},       {58, CORE_FN_AS(ActFn, CmnAct_SitGuard2, 0)},
        {59, CORE_FN_AS(ActFn, CmnAct_SkyGuard, 0)},       {60, CORE_FN_AS(ActFn, CmnAct_SkyGuard2, 0)},
        {61, CORE_FN_AS(ActFn, CmnAct_Stand2, 0)},         {66, CORE_FN_AS(ActFn, CmnAct_Ukemi, 0)},
        {67, CORE_FN_AS(ActFn, CmnAct_ForwardDown, 0)},    {68, CORE_FN_AS(ActFn, CmnAct_VertDown, 0)},
        {69, CORE_FN_AS(ActFn, CmnAct_ForwardGetUp, 0)},   {70, CORE_FN_AS(ActFn, CmnAct_Faint, 0)},
        {72, CORE_FN_AS(ActFn, CmnAct_ForwardDownLand, 0)}, {73, CORE_FN_AS(ActFn, CmnAct_VertDownDrop, 0)},
        {74, CORE_FN_AS(ActFn, CmnAct_VertDownLand, 0)},   {75, CORE_FN_AS(ActFn, CmnAct_Drop_Back, 0)},
        {76, CORE_FN_AS(ActFn, CmnAct_DownBound, 0)},      {77, CORE_FN_AS(ActFn, CmnAct_ForwardDownBound, 0)},
        {78, CORE_FN_AS(ActFn, CmnAct_VertDownBound, 0)},  {97, CORE_FN_AS(ActFn, CmnAct_SitForwardWalk, 0)},
        {98, CORE_FN_AS(ActFn, CmnAct_SitBackWalk, 0)},
    };
    return kCommon;
  }
  // Gives side s an act table holding these functions at these act numbers over the common acts and an
  // animation table whose every animation is one frame of kDefaultDuration fields that stops (so
  // IsActEnd holds from its last field on); `anime` replaces single animations.
  void acts(uint32_t s, const std::vector<std::pair<uint16_t, core_fn_def>>& table) {
    const uint32_t at = act_table(s);
    c.fill(at, 0, 4 * kActNumbers);
    for (const auto& [act, def] : common_acts()) c.st_u32(at + 4u * act, code(def));
    idling[s] = false;
    for (const auto& [act, def] : table) {
      if (act >= kActNumbers) throw std::runtime_error("battle_kit: an act number past the kit's table");
      c.st_u32(at + 4u * act, code(def));
    }
    const uint32_t animes = anime_table(s);
    anime_next[s] = animes + 4 * kAnimeNumbers;
    const uint32_t fallback = put_anime(s, kDefaultDuration, 0);
    for (uint32_t n = 0; n < kAnimeNumbers; ++n) c.st_u32(animes + 4 * n, fallback);
    // Image 0 is the only image; its GCL entry marks it missing, so no cell is looked up.
    const uint32_t gcl = anime_next[s];
    c.st_u32(gcl, 3u);
    anime_next[s] += 16;
    c.st(player(s), CharacterWork::insttb, animes);
    c.st(player(s), CharacterWork::gcltable, gcl);
  }
  // Animation n of side s: one frame of `duration` fields, then the end code `mode` (ANIME_MODE_*,
  // 0 stops on the frame).
  void anime(uint32_t s, int16_t n, uint8_t duration, uint8_t mode = 0) {
    if (n < 0 || uint32_t(n) >= kAnimeNumbers) throw std::runtime_error("battle_kit: an animation past the kit's table");
    c.st_u32(anime_table(s) + 4u * uint32_t(n), put_anime(s, duration, mode));
  }
  uint32_t put_anime(uint32_t s, uint8_t duration, uint8_t mode) {
    const uint32_t at = anime_next[s];
    if (at + 16 > anime_table(s) + 0x8000) throw std::runtime_error("battle_kit: the animation area is full");
    c.st(at, AnimeHeader::animeflags, 0u);
    c.st(at, AnimeHeader::animeparam, 0u);
    const uint32_t frame = at + AnimeHeader::bytes;
    c.st(frame, AnimeFrame::start, INST_FRAME);
    c.st(frame, AnimeFrame::duration, duration);
    c.st(frame, AnimeFrame::imageno, int16_t(0));
    const uint32_t end = frame + AnimeFrame::bytes;
    c.st(end, AnimeEnd::mark, INST_END);
    c.st(end, AnimeEnd::mode, mode);
    c.st(end, AnimeEnd::act, int16_t(0));
    anime_next[s] = at + 16;
    return at;
  }
  // Puts side s into act `act` as an act change does (the act's first call then starts its animation),
  // from a busy state: the mask every attack and damage act holds (CANCEL_COMMON_ACT), so the
  // interrupts of the next field start nothing before the act's first call sets its own.
  void enter(uint32_t s, int32_t act) {
    SetActNo(c, player(s), act);
    c.st(player(s), CharacterWork::cancelflags, CANCEL_COMMON_ACT);
  }

  // What one field left of a player.
  struct step {
    uint16_t act;
    uint32_t mask;  // cancelflags
    int16_t anime;
    uint32_t status;
    int32_t xspeed, yspeed, x, y;
    int32_t nextact;
    uint32_t seed;  // the random seed after the field
  };
  step record(uint32_t s) const {
    const uint32_t w = player(s);
    return {c.ld(w, CharacterWork::actno),  c.ld(w, CharacterWork::cancelflags), c.ld(w, CharacterWork::animeno),
            c.ld(w, CharacterWork::status), c.ld(w, CharacterWork::xspeed),      c.ld(w, CharacterWork::yspeed),
            c.ld(w, CharacterWork::posx),   c.ld(w, CharacterWork::posy),        c.ld(w, CharacterWork::nextact),
            c.ld_u32(core_addr(c, brc_sym_RandomSeed))};
  }
  bool stepped(uint32_t s) const { return c.ld(player(s), CharacterWork::insttb) == anime_table(s); }

  // One field of both players through the real players' pass: both records after it.
  std::array<step, 2> field() { return pass(); }
  // The act step alone, for a test of one act function's own words where the pass's input,
  // interrupts and per-field upkeep would hide them: for each side with act tables, in side order, the
  // pending and landing acts (outside hit stop), the act through its table with the act timer,
  // ExeAnime, then outside hit stop the x move (unless JUMP_FREEZE_X), InertiaExe and JumpControlMain
  // while jump control is on. Not the game's order of a field: everything else steps with `field`.
  std::array<step, 2> acts_only_field() {
    for (uint32_t s = 0; s < PLAYER_WORKS; ++s) {
      if (!stepped(s)) continue;
      const uint32_t w = player(s);
      if (c.ld(w, CharacterWork::hitstop) != 0) continue;
      const int32_t next = c.ld(w, CharacterWork::nextact);
      if (next != -1) {
        SetActNo(c, w, next);
        c.st(w, CharacterWork::nextact, -1);
      }
      const int32_t land = c.ld(w, CharacterWork::landact);
      if (land == -1 || (c.ld(w, CharacterWork::status) & STATUS_AIRBORNE) != 0) continue;
      const uint32_t callback = c.ld(c.ld(w, CharacterWork::player), PlayerData::landcallback);
      if (callback != 0) call_indirect<CheckFn>(c, callback, w);
      SetActNo(c, w, land);
    }
    for (uint32_t s = 0; s < PLAYER_WORKS; ++s) {
      if (!stepped(s)) continue;
      const uint32_t w = player(s);
      const uint32_t fn = c.ld_u32(act_table(s) + 4u * c.ld(w, CharacterWork::actno));
      if (fn == 0) throw std::runtime_error("battle_kit: act " + std::to_string(c.ld(w, CharacterWork::actno)) +
                                            " is not in side " + std::to_string(s) + "'s act table");
      call_indirect<ActFn>(c, fn, w);
      if (c.ld(w, CharacterWork::hitstop) == 0) c.st(w, CharacterWork::acttime, int16_t(c.ld(w, CharacterWork::acttime) + 1));
    }
    for (uint32_t s = 0; s < PLAYER_WORKS; ++s)
      if (stepped(s)) ExeAnime(c, player(s));
    for (uint32_t s = 0; s < PLAYER_WORKS; ++s) {
      const uint32_t w = player(s);
      if (!stepped(s) || c.ld(w, CharacterWork::hitstop) != 0) continue;
      if ((c.ld(c.ld(w, CharacterWork::player), PlayerData::jumpflags) & JUMP_FREEZE_X) == 0)
        c.st(w, CharacterWork::posx, c.ld(w, CharacterWork::posx) + c.ld(w, CharacterWork::xspeed));
      InertiaExe(c, w);
      if (c.ld(w, CharacterWork::status) & STATUS_JUMP_CONTROL) JumpControlMain(c, w);
    }
    return {record(0), record(1)};
  }
  // One field of the real players' pass (PlayerExecute) over the act tables: both records after it.
  // A side the test gave no acts idles (every act a kit act that does nothing); the characters'
  // special and no-cancel checks the test left unset start nothing.
  std::array<step, 2> pass() {
    for (uint32_t s = 0; s < PLAYER_WORKS; ++s)
      if (!stepped(s)) idle(s);
    const uint16_t id0 = c.ld(player(0), CharacterWork::idno);
    const uint16_t id1 = c.ld(player(1), CharacterWork::idno);
    const bool shared = id0 == id1 && (c.ld(player(0), CharacterWork::status) & c.ld(player(1), CharacterWork::status) & STATUS_ALIVE) != 0;
    if (shared && !idling[0] && !idling[1] && !same_tables())
      throw std::runtime_error("battle_kit: both sides are character " + std::to_string(id0) +
                               ", one act directory entry: give them different characters or the same acts to step them");
    // Both sides one character, as in the game, share its table: the idling side runs the other's acts.
    for (uint32_t s = 0; s < PLAYER_WORKS; ++s)
      if (!shared || !idling[s] || (idling[0] && idling[1]))
        c.st(brc_sym_ActDirectory, ActDirectory::table.at(c.ld(player(s), CharacterWork::idno)), act_table(s));
    quiet_checks();
    keys_to_pads();
    try {
      PlayerExecute(c);
    } catch (const core_trap& e) {
      const std::string what = e.what ? e.what : wasm_rt_strerror(e.code);
      for (uint32_t s = 0; s < PLAYER_WORKS; ++s) {
        const uint16_t act = c.ld(player(s), CharacterWork::actno);
        if (act < kActNumbers && c.ld_u32(act_table(s) + 4u * act) == 0)
          throw std::runtime_error("battle_kit: side " + std::to_string(s) + " entered act " + std::to_string(act) +
                                   ", which its act table does not hold (" + what + ")");
      }
      throw std::runtime_error("battle_kit: the players' pass trapped: " + what);
    }
    return {record(0), record(1)};
  }
  // The characters' special and no-cancel checks the pass asks, where the test left none: a kit
  // check that starts nothing.
  void quiet_checks() {
    const uint32_t none = code(CORE_FN_NAMED("kit_no_check", no_check, 0));
    // The rows the interrupts and throw checks read, where this release leaves them to the symbols.
    for (auto row : {brc_sym_ExciteChecks, brc_sym_AttackMasks, brc_sym_NearSlashDistances, brc_sym_RespectChecks,
                     brc_sym_CommandThrowTargets, brc_sym_NormalThrowRanges, brc_sym_NormalThrowActs,
                     brc_sym_ThrowDefenderActs, brc_sym_CommandThrowRanges, brc_sym_ThrowerActs, brc_sym_ThrowerTension,
                     brc_sym_ThrowVictimActs, brc_sym_field_counter, brc_sym_PlayerSettingNumbers})
      t.place(row);
    const uint32_t specials = t.place(brc_sym_SpecialChecks);
    for (uint32_t id = 0; id < ActDirectory::table.count; ++id)
      for (uint32_t at : {specials + 4 * id, brc_sym_NoCancelChecks + 4 * id})
        if (c.ld_u32(at) == 0) c.st_u32(at, none);
  }
  static int32_t no_check(Core&, uint32_t) { return 0; }
  // A side with no acts of the test's: every act the kit's idle act, which keeps the side busy (the
  // mask every attack act holds), so no interrupt starts anything for it.
  std::array<bool, 2> idling{};  // the sides `pass` gave the idle act
  bool same_tables() const {
    for (uint32_t k = 0; k < kActNumbers; ++k)
      if (c.ld_u32(act_table(0) + 4 * k) != c.ld_u32(act_table(1) + 4 * k)) return false;
    return true;
  }
  void idle(uint32_t s) {
    acts(s, {});
    idling[s] = true;
    const uint32_t fn = code(CORE_FN_NAMED("kit_idle_act", idle_act, 0));
    for (uint32_t act = 0; act < kActNumbers; ++act) c.st_u32(act_table(s) + 4 * act, fn);
    c.st(player(s), CharacterWork::cancelflags, CANCEL_COMMON_ACT);
  }
  static void idle_act(Core& c, uint32_t work) { c.st(work, CharacterWork::cancelflags, CANCEL_COMMON_ACT); }
  // n fields; side s's record after each.
  std::vector<step> fields(uint32_t s, uint32_t n) {
    std::vector<step> out;
    for (uint32_t k = 0; k < n; ++k) out.push_back(field()[s]);
    return out;
  }

  // A plain character's play data: every value distinct (side s's value k is 100 (s + 1) + k), the
  // type 4 (a full character), and a chain table of distinct words.
  void play_data(uint32_t s) {
    const uint32_t b = play_dat(s);
    c.st(b, PlayDat::marker, PLAY_DAT_MARKER);
    c.st(b, PlayDat::type, uint8_t(PLAY_DAT_SIMPLE + 1));
    for (uint32_t k = 0; k < PlayDat::values.count; ++k)
      c.st(b, PlayDat::values.at(k), int16_t(100 * (s + 1) + k));
    for (uint32_t k = 0; k < ChainTable::flags.count; ++k)
      c.st(PlayDat::chain.in(b), ChainTable::flags.at(k), int32_t(0x1000 * (s + 1) + k));
  }
};


// The sound requests of a fight made readable: common banks A and B with one 16-byte sound per id
// (bank A's id map the identity), voice packs and private banks of 64 sounds for both sides, and
// the driver's queue read back as what was asked for: "93" a common sound, "v1:12" voice 12 of
// side 1, "p0:7" private sound 7 of side 0 (a repeat of the last sound reads as that sound again;
// channel stops are left out).
struct sound_rig {
  static constexpr uint32_t kPacks = 0x8E0000;  // bank A, bank B, voices 0, voices 1, 0x1000 apart
  static constexpr uint32_t kSounds = 64, kSoundBytes = 16;
  static constexpr uint32_t pack(int32_t kind) {
    return kind == SE_BANK_A ? kPacks : kind == SE_BANK_B ? kPacks + 0x1000 : kind == SE_VOICE_0 ? kPacks + 0x2000 : kPacks + 0x3000;
  }
  Core& c;
  std::string last;
  explicit sound_rig(brc_test::test_core& t) : c(t.c) {
    for (auto row : {brc_sym_SoundRequest, brc_sym_IOPLockFlag, brc_sym_SoundDriver, brc_sym_SoundQueue}) t.place(row);
    c.st_u32(core_addr(c, brc_sym_IOPLockFlag), 1);
    c.st_u32(core_addr(c, brc_sym_se_channel), 1);
    c.st(core_addr(c, brc_sym_SoundDriver), SoundDriver::last_key, -1);
    const uint32_t packs = core_addr(c, brc_sym_se_packs);
    for (int32_t kind : {SE_BANK_A, SE_BANK_B, SE_VOICE_0, SE_PRIVATE_0, SE_VOICE_1, SE_PRIVATE_1}) {
      c.st(packs, SePacks::addr.at(uint32_t(kind)), pack(kind));
      c.st(packs, SePacks::count.at(uint32_t(kind)), int32_t(kSounds));
      for (uint32_t k = 0; k <= kSounds; ++k) c.st(pack(kind), SePack::offset.at(k), 4 * (kSounds + 1) + kSoundBytes * k);
    }
    for (uint32_t id = 0; id < kSounds; ++id) c.st(core_addr(c, brc_sym_se_bank_a_map), SeBankAMap::sound.at(id), id);
  }
  // What the queue holds since the last call, oldest first.
  std::vector<std::string> sent() {
    std::vector<std::string> out;
    const uint32_t q = core_addr(c, brc_sym_SoundQueue);
    const uint32_t base = core_addr(c, brc_sym_SoundRequest);
    for (int32_t i = c.ld(q, SoundQueue::read); i != c.ld(q, SoundQueue::write); i = (i + 1) % int32_t(SOUND_QUEUE)) {
      const uint32_t e = SoundRequestQueue::entry.at(uint32_t(i)).in(base);
      const uint32_t words = SoundRequest::payload.in(e);
      const int32_t command = c.ld(e, SoundRequest::command);
      if (command == SND_SE_TRANS) {
        const uint32_t addr = c.ld_u32(words + 8);
        const uint32_t at = addr & ~0xFFFu;
        const uint32_t k = (addr - at - 4 * (kSounds + 1)) / kSoundBytes;
        if (at == pack(SE_BANK_A)) last = std::to_string(k);
        else if (at == pack(SE_BANK_B)) last = std::to_string(k + 64);
        else last = (at == pack(SE_VOICE_0) ? "v0:" : "v1:") + std::to_string(k);
      } else if (command == SND_BANK_PLAY) {
        last = "p" + std::to_string(c.ld_u32(words + 4)) + ":" + std::to_string(c.ld_u32(words + 8));
      } else if (command != SND_SE_AGAIN) {
        continue;
      }
      out.push_back(last);
    }
    c.st(q, SoundQueue::read, c.ld(q, SoundQueue::write));
    return out;
  }
};

}  // namespace battle_kit
