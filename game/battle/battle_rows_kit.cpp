// The battle's rows and memory for its tests (battle_rows_kit.h).
#include "game/battle/battle_rows_kit.h"

#include "game/battle/rows/action_checks.h"
#include "game/battle/rows/acts.h"
#include "game/battle/rows/anime.h"
#include "game/battle/rows/boss.h"
#include "game/battle/rows/bounds.h"
#include "game/battle/rows/camera.h"
#include "game/battle/rows/commands.h"
#include "game/battle/rows/cpu.h"
#include "game/battle/rows/effects.h"
#include "game/battle/rows/fight_commands.h"
#include "game/battle/rows/gcl.h"
#include "game/battle/rows/guard.h"
#include "game/battle/rows/hit_sounds.h"
#include "game/battle/rows/hits.h"
#include "game/battle/rows/hitstop.h"
#include "game/battle/rows/key_data.h"
#include "game/battle/rows/keys.h"
#include "game/records/rows/player.h"
#include "game/battle/rows/player_main.h"
#include "game/records/rows/pools.h"
#include "game/battle/rows/recovery.h"
#include "game/battle/rows/relations.h"
#include "game/battle/rows/results.h"
#include "game/battle/rows/round.h"
#include "game/battle/rows/round_flow.h"
#include "game/battle/rows/score.h"
#include "game/records/rows/screen_scale.h"
#include "game/battle/rows/special_checks.h"
#include "game/battle/rows/throw_damage_acts.h"
#include "game/battle/rows/throws.h"
#include "game/draw/draw_kit.h"
#include "game/draw/rows/cells.h"
#include "game/draw/rows/draw_pass.h"
#include "game/draw/rows/palettes.h"
#include "game/draw/rows/play_param.h"
#include "game/effects/rows/battle_messages.h"
#include "game/records/rows/info.h"
#include "game/records/rows/info.h"
#include "game/records/rows/replay.h"
#include "game/story/rows/story.h"
#include "game/system/rows/boot.h"
#include "game/system/rows/game_info.h"
#include "game/system/rows/heap.h"
#include "game/system/rows/jobs.h"
#include "game/system/rows/pads.h"
#include "game/system/rows/sound_effects.h"
#include "game/system/rows/sound_requests.h"
#include "testing/core_kit.h"
#include "testing/host_kit.h"

namespace battle_kit {

// Both fixture kinds share this one list through the template. Texture rows are placed first, then
// every battle row, in groups per subsystem. place_pools stores into the pointer rows placed here
// (PlayerWork_ptr and the others), so place_rows has to run before it.
template <class Fixture>
void place_rows_in(Fixture& t) {
  draw_kit::place_textures(t);
  t.place(brc_sym_HeapState);
  t.place(brc_sym_PlayerWork_ptr);
  t.place(brc_sym_ObjectWork_ptr);
  t.place(brc_sym_EffectWork_ptr);
  // The player, object, effect, cockpit and background pointers above stay unset until place_pools
  // writes the fixed pool addresses into them.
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
  // Each CmdTb_ row placed here is also listed in command_tables. A table added here but left out
  // of that list is placed in memory but is never quieted by quiet_command_tables.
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
  t.place(brc_sym_CmdTb_HaouSyoko);
  t.place(brc_sym_CmdTb_GyakuHaouSyoko);
  t.place(brc_sym_CmdTb_Geiza);
  t.place(brc_sym_CmdTb_Kaen);
  t.place(brc_sym_CmdTb_GRAY);
  t.place(brc_sym_CmdTb_Hard1);
  t.place(brc_sym_CmdTb_GRAY2);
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
  // The fight kit's round start leaves 2 here (fighting) and fight::kBattleTime in BattleTime, as
  // the kit test checks.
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

// Returns the same 33 tables that place_rows_in places, but in the characters' kit order rather
// than the placing order. GyakuHaouSyoko follows FireWheel, and HaouSyoko and GRAY2 come last.
// Callers that index the result by position depend on this order.
std::vector<uint32_t> command_tables(const Core& c) {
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
          core_addr(c, brc_sym_CmdTb_SitRight),        core_addr(c, brc_sym_CmdTb_HaouSyoko),
          core_addr(c, brc_sym_CmdTb_GRAY2)};
}

// Writes only three fields: the first step's class and window, and the flags of the step that
// follows it. All other bytes of the table keep what they held. The table at `at` needs room for
// two CommandStep records.
void quiet_command_table(Core& c, uint32_t at) {
  c.st(at, CommandStep::flags, kNoDirectionClass);
  c.st(at, CommandStep::window, int16_t(1));
  // The end step sits exactly one step after the first, so a walk over the table stops after the
  // single unmatched step.
  c.st(at + CommandStep::bytes, CommandStep::flags, uint16_t(CMD_END));
}

// Quiets every table in command_tables order. A test that wants one motion to match can quiet all
// of them first and then write that one table.
void quiet_command_tables(Core& c) {
  for (uint32_t at : command_tables(c)) quiet_command_table(c, at);
}

// Both overloads forward to the template, so a core fixture and a host fixture get the same rows.
void place_rows(brc_test::test_core& t) { place_rows_in(t); }
void place_rows(brc_test::test_host& t) { place_rows_in(t); }

// Sets only the five pool pointers, using the fixed addresses from the header, and reads no heap.
// The rows must already be placed, because core_addr resolves each pointer's row.
void place_pools(Core& c) {
  c.st_u32(core_addr(c, brc_sym_PlayerWork_ptr), kPlayers);
  c.st_u32(core_addr(c, brc_sym_ObjectWork_ptr), kObjects);
  c.st_u32(core_addr(c, brc_sym_EffectWork_ptr), kEffects);
  c.st_u32(core_addr(c, brc_sym_CockpitWork_ptr), kCockpit);
  c.st_u32(core_addr(c, brc_sym_BgWork_ptr), kBg);
}

// Writes the four fields a pool search reads and nothing else, so the rest of the record keeps its
// earlier bytes. The side is stored as a single byte.
void put_kind(Core& c, uint32_t at, uint16_t idno, uint16_t actno, uint8_t side, uint32_t status) {
  c.st(at, CharacterWork::idno, idno);
  c.st(at, CharacterWork::actno, actno);
  c.st(at, CharacterWork::side, side);
  c.st(at, CharacterWork::status, status);
}

// Reads n bytes one at a time from guest memory starting at `at`. An n of zero gives an empty
// vector.
std::vector<uint8_t> bytes(const Core& c, uint32_t at, uint32_t n) {
  std::vector<uint8_t> out(n);
  for (uint32_t i = 0; i < n; ++i) out[i] = c.ld_u8(at + i);
  return out;
}

// Compares only up to the shorter length. For example, got {1,2,3} against want {1,9,3,4} gives
// {1}: the extra trailing byte of want is not reported, so a difference in length alone gives an
// empty result.
std::vector<uint32_t> differ(const std::vector<uint8_t>& got, const std::vector<uint8_t>& want) {
  std::vector<uint32_t> out;
  for (uint32_t i = 0; i < got.size() && i < want.size(); ++i)
    if (got[i] != want[i]) out.push_back(i);
  return out;
}

}  // namespace battle_kit
