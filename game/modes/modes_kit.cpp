// The fakes of the game modes' functions not built yet (modes_kit.h).
#include "game/modes/modes_kit.h"

#include <gtest/gtest.h>

#include "game/battle/player.h"
#include "game/battle/pool_bases.h"
#include "game/battle/random.h"
#include "game/records/battle.h"
#include "game/battle/relations.h"
#include "game/battle/rows/input_feed.h"
#include "game/records/rows/player.h"
#include "game/battle/rows/round.h"
#include "game/draw/colour_state.h"
#include "game/draw/fades.h"
#include "game/draw/fonts.h"
#include "game/draw/rows/fades.h"
#include "game/draw/rows/fonts.h"
#include "game/draw/textures.h"
#include "game/effects/stage_bg.h"
#include "game/battle/scene_heap.h"
#include "game/folders.h"
#include "game/modes/game_state.h"
#include "game/menus/arcade.h"
#include "game/menus/card_page.h"
#include "game/menus/credit.h"
#include "game/menus/menu_common.h"
#include "game/menus/move_list.h"
#include "game/menus/options.h"
#include "game/menus/practice_marks.h"
#include "game/menus/quick_select.h"
#include "game/menus/recording_menu.h"
#include "game/menus/rows/arcade.h"
#include "game/menus/rows/card_page.h"
#include "game/menus/rows/credit.h"
#include "game/menus/rows/move_list.h"
#include "game/menus/rows/quick_select.h"
#include "game/menus/rows/recording_menu.h"
#include "game/menus/rows/select.h"
#include "game/menus/rows/title_menu.h"
#include "game/menus/rows/training_pause.h"
#include "game/menus/select_input.h"
#include "game/menus/title_menu.h"
#include "game/menus/training_pause.h"
#include "game/modes/arcade_flow.h"
#include "game/modes/card_slots.h"
#include "game/modes/key_config.h"
#include "game/modes/move_list_page.h"
#include "game/modes/replay.h"
#include "game/records/rows/info.h"
#include "game/records/rows/replay.h"
#include "game/modes/rows/title.h"
#include "game/modes/select_parts.h"
#include "game/modes/sound_mode.h"
#include "game/modes/survival.h"
#include "game/modes/title.h"
#include "game/modes/training.h"
#include "game/modes/winner.h"
#include "game/runtime/addresses.h"
#include "game/runtime/core.h"
#include "game/runtime/frame.h"
#include "game/story/rows/story.h"
#include "game/story/story.h"
#include "game/story/story_kit.h"
#include "game/system/game_info.h"
#include "game/system/heap.h"
#include "game/system/jobs.h"
#include "game/system/memory_card.h"
#include "game/system/pads.h"
#include "game/system/rows/fight_jobs.h"
#include "game/system/rows/game_info.h"
#include "game/system/rows/heap.h"
#include "game/system/rows/jobs.h"
#include "game/system/rows/memory_card.h"
#include "game/system/rows/pads.h"
#include "game/system/rows/sound_effects.h"
#include "game/system/rows/sound_requests.h"
#include "game/battle/sound_effects.h"
#include "game/system/sound_requests.h"
#include "game/system/userinfo.h"
#include "testing/game_fakes.h"

namespace modes_kit {

void log_call(std::vector<std::string>* calls, const std::string& line) {
  if (calls) calls->push_back(line);
}

// The card state of a slot as the memory-card layer last read it.
int32_t fake_card_type(Core& c, uint32_t port) {
  return c.ld(MemoryControl::status.at(port).in(core_addr(c, brc_sym_MemoryControl)), MemoryPortStatus::type);
}
// The rows of the current slot's list: the slot's presence words above 0, in replay order.
std::vector<int32_t> fake_listed(Core& c) {
  const uint32_t slot = c.ld_u32(core_addr(c, brc_sym_ReplaySlot)) != 0 ? 1 : 0;
  std::vector<int32_t> out;
  for (uint32_t j = 0; j < 10; ++j)
    if (c.ld(core_addr(c, brc_sym_ReplayPresence), ReplayPresence::word.at(10 * slot + j)) > 0) out.push_back(int32_t(j));
  return out;
}

void fake_WinnerNexstep(Core& c, std::vector<std::string>& calls) {
  brc_test::fake(c, &WinnerNexstep, [&calls](Core& core) {
    calls.push_back("WinnerNexstep");
    const uint32_t g = brc_sym_g_info;
    const uint32_t winner = uint32_t(core.ld(g, GameInfo::winner));
    const uint8_t computer_won = core.ld(g, GameInfo::over.at(winner));
    const uint8_t computer_lost = core.ld(g, GameInfo::over.at(winner ^ 1));
    if (computer_won == 0 && computer_lost != 0) {
      const uint32_t side = core.ld(g, GameInfo::player_side);
      core.st(g, GameInfo::entry_side.at(side),
              uint8_t(core.ld(g, GameInfo::entry_side.at(side)) & ~(ENTRY_ENEMY | ENTRY_VS | ENTRY_STAGE_DISP)));
      core.st(g, GameInfo::byte_66.at(side), uint8_t(core.ld(g, GameInfo::byte_66.at(side)) + 1));
      core.copy(GameInfo::bytes_80.in(g), GameInfo::word_6c.in(g), 8);
      return 1;
    }
    if (computer_won == 0 && computer_lost == 0) {
      core.st(g, GameInfo::streak.at(winner), uint16_t(core.ld(g, GameInfo::streak.at(winner)) + 1));
      Cr_SetContinue(core, int32_t(winner ^ 1));
      return 1;
    }
    return 0;
  });
}

void fake_VsCpuCtrl(Core& c, std::vector<std::string>& calls) {
  brc_test::fake(c, &VsCpuCtrl, [&calls](Core& core) {
    calls.push_back("VsCpuCtrl");
    const uint32_t g = brc_sym_g_info;
    const uint32_t side = core.ld(g, GameInfo::player_side);
    if (core.ld(g, GameInfo::byte_66.at(side)) >= ARCADE_STAGES) return 6;
    const auto flags = [&] { return core.ld(g, GameInfo::entry_side.at(side)); };
    if ((flags() & ENTRY_PR) == 0) {
      calls.push_back("ProfileLoad");
      calls.push_back("StgSelLoad");
      core.st(g, GameInfo::entry_side.at(side), uint8_t(flags() | ENTRY_PR));
      return 16;
    }
    if ((flags() & ENTRY_ENEMY) == 0)
      SetEnemyEntryFlag(core);
    else if ((flags() & ENTRY_KEEP_ENEMY) != 0)
      ResetEnemyEntryFlag(core);
    if ((flags() & ENTRY_STAGE_DISP) == 0) {
      calls.push_back("StgSelLoad");
      core.st(g, GameInfo::entry_side.at(side), uint8_t(flags() | ENTRY_STAGE_DISP));
      return 18;
    }
    if ((flags() & ENTRY_VS) == 0) {
      core.st(g, GameInfo::entry_side.at(side), uint8_t(flags() | ENTRY_VS | ENTRY_KEEP_ENEMY));
      return 21;
    }
    return 6;
  });
}

void fake_card_slots(Core& c, std::vector<std::string>* calls) {
  brc_test::fake(c, &vm_disp, [calls](Core&, uint32_t) {
    if (calls) calls->push_back("vm_disp");
  });
  brc_test::fake(c, &disp_freeblock, [calls](Core&, uint32_t) {
    if (calls) calls->push_back("disp_freeblock");
  });
  brc_test::fake(c, &slot_execute, [calls](Core& core, int32_t active) {
    if (calls) calls->push_back("slot_execute(" + std::to_string(active) + ")");
    const uint32_t state = core_addr(core, brc_sym_CardSlotState);
    const uint32_t slot = core_addr(core, brc_sym_CardPageSlot);
    const uint32_t busy = core_addr(core, brc_sym_CardPageBusy);
    if (active == 0) return core.st_u32(state, 0);
    const auto back = [&] {
      MemoryOpen(core);
      core.st_u32(busy, 0);
      core.st_u32(state, 0);
    };
    const int32_t s = core.ld_s32(slot);
    switch (core.ld_s32(state)) {
      case 0: {
        const menu_key k = menu_repeat_both(core, {PAD_UP, PAD_DOWN});
        if (k.key >= 0 && k.acts) {
          sound_request(core, SOUND_MENU_MOVE);
          core.st_u32(slot, uint32_t(menu_wrap(s, k.key == 0 ? -1 : 1, 2)));
        }
        if (menu_pressed_any(core, BUTTON_CROSS)) {
          sound_request(core, SOUND_MENU_CANCEL);
          return core.st_u32(slot, uint32_t(CARD_PAGE_NO_SLOT));
        }
        if (!menu_pressed_any(core, BUTTON_CIRCLE)) return;
        sound_request(core, SOUND_MENU_DECIDE);
        const int32_t chosen = core.ld_s32(slot);
        if (core.ld_s32(core_addr(core, brc_sym_CardPageKind)) == 1) {
          MemoryClose(core);
          MemoryLoad(core, uint32_t(chosen));
          core.st_u32(core_addr(core, brc_sym_CardLoadTimer), uint32_t(-100));
          core.st_u32(state, 2);
          core.st_u32(core_addr(core, brc_sym_CardLoadStep), 0);
        } else {
          MemAccess_Save(core, 0, chosen);
          core.st_u32(busy, 1);
          core.st_u32(state, 1);
        }
        return;
      }
      case 1:
        if (MemAccess_Save(core, 1, s) != 0) back();
        return;
      case 2:
        if (MemAccess_Load(core, 1, s) == 0) return;
        SetLimitStatus(core);
        back();
        return;
      default: return;
    }
  });
}

void fake_skillref_disp(Core& c, uint32_t moves, int32_t base_y, std::vector<std::string>* calls) {
  brc_test::fake(c, &skillref_disp, [moves, base_y, calls](Core& core, int32_t chara) {
    if (calls) calls->push_back("skillref_disp(" + std::to_string(chara) + ")");
    const int32_t top = core.ld_s32(core_addr(core, brc_sym_movelist_top));
    const int32_t side = core.ld_s32(core_addr(core, brc_sym_inst_side));
    guest_frame text(core, 32, true);
    for (int32_t i = 0; i < MOVE_LIST_ROWS; ++i) {
      const uint32_t row = moves + 32 * uint32_t(top + i);
      uint32_t n = 0;
      for (uint8_t code; n < 31 && (code = core.ld_u8(row + 1 + n)) != 255; ++n) core.st_u8(text.addr() + n, uint8_t(code + 48));
      core.st_u8(text.addr() + n, 0);
      const int32_t y = base_y + 64 * i;
      SkillDraw(core, top + i, side != 0 ? 1 : 0, 128, y, EE_F32_ONE, ee_f32{0x42800000u});
      CommandDraw(core, text.addr(), 96, y + 32, EE_F32_ONE, EE_F32_ONE);
    }
  });
}

void fake_recording_services(Core& c, std::vector<std::string>& calls) {
  brc_test::fake(c, &rep_select_mode, [&calls](Core& core) {
    calls.push_back("rep_select_mode");
    const uint32_t at = core_addr(core, brc_sym_ReplayCursor);
    const menu_key k = menu_repeat_both(core, {0x1000, 0x4000});
    if (k.key < 0 || !k.acts) return;
    sound_request(core, SOUND_MENU_MOVE);
    const auto ps2 = [&core](uint32_t p) { return fake_card_type(core, p) >= 3; };
    const bool cards = ps2(0) || ps2(1);
    const bool memory = core.ld(brc_sym_sc, SystemControl::replay_valid) != 0;
    int32_t item = menu_wrap(core.ld_s32(at), k.key == 0 ? -1 : 1, 4);
    if (!cards && k.key == 0) {
      if (item == 2) item = 1;
      if (item == 1 && !memory) item = 0;
    } else if (!cards && (item == 2 || (item == 1 && !memory))) {
      item = 3;
    }
    core.st_u32(at, uint32_t(item));
  });
  brc_test::fake(c, &replay_chk_connect_all, [&calls](Core& core) {
    calls.push_back("replay_chk_connect_all");
    for (uint32_t p = 0; p < 2; ++p) {
      const int32_t type = fake_card_type(core, p);
      if (type == 3) return 2;
      if (type == 4) return 1;
    }
    return 0;
  });
  brc_test::fake(c, &disp_replayfile, [&calls](Core& core) {
    calls.push_back("disp_replayfile");
    core.st_u32(core_addr(core, brc_sym_ReplayListLoading), 0);
    core.st_u32(core_addr(core, brc_sym_ReplayOffered), uint32_t(fake_listed(core).size()));
  });
  brc_test::fake(c, &replay_select_file, [&calls](Core& core) {
    calls.push_back("replay_select_file");
    const int32_t rows = int32_t(fake_listed(core).size());
    const uint32_t at = core_addr(core, brc_sym_ReplayFileCursor);
    const menu_key k = menu_repeat_both(core, {0x1000, 0x4000});
    if (k.key >= 0 && k.acts && rows > 0) core.st_u32(at, uint32_t(menu_wrap(core.ld_s32(at), k.key == 0 ? -1 : 1, rows)));
  });
  brc_test::fake(c, &rep_id_get, [&calls](Core& core, int32_t, int32_t row) {
    calls.push_back("rep_id_get");
    const std::vector<int32_t> rows = fake_listed(core);
    return row >= 0 && size_t(row) < rows.size() ? rows[size_t(row)] : 0;
  });
  brc_test::fake(c, &replay_init, [&calls](Core& core) {
    calls.push_back("replay_init");
    const uint32_t ids = core_addr(core, brc_sym_PlayerCharacterId);
    core.st(brc_sym_g_info, GameInfo::half_28, int16_t(-1));
    core.st(ids, PlayerCharacterId::side.at(0), int16_t(0));
    InitGameinfo_ByGameOver(core, 0);
    core.st(ids, PlayerCharacterId::side.at(1), int16_t(0));
    InitGameinfo_ByGameOver(core, 1);
    core.st_u32(core_addr(core, brc_sym_StageNumber), 0);
  });
  brc_test::fake(c, &get_replay_info, [&calls](Core& core) {
    calls.push_back("get_replay_info");
    const uint32_t rec = core_addr(core, brc_sym_ReplayRecord);
    const uint32_t ids = core_addr(core, brc_sym_PlayerCharacterId);
    core.st(rec, ReplayRecord::frame_count, 0);
    for (uint32_t s = 0; s < 2; ++s) {
      core.st(ids, PlayerCharacterId::side.at(s), int16_t(core.ld(rec, ReplayRecord::chara.at(s))));
      core.st(brc_sym_g_info, GameInfo::side_state.at(s), core.ld(rec, ReplayRecord::colour.at(s)));
      core.st(brc_sym_g_info, GameInfo::byte_34.at(s), uint8_t(1));
      core.st(brc_sym_g_info, GameInfo::voice.at(s), core.ld(rec, ReplayRecord::voice.at(s)));
    }
    core.st_u32(core_addr(core, brc_sym_StageNumber), core.ld(rec, ReplayRecord::stage));
  });
}

void fake_get_select_color(Core& c, std::vector<std::string>* calls) {
  brc_test::fake(c, &get_select_color, [calls](Core& core, int32_t id) {
    log_call(calls, "get_select_color(" + std::to_string(id) + ")");
    const uint16_t open = core.ld(brc_sym_userinfo, UserInfo::usecol.at(uint32_t(id - 1)));
    for (int n = 0; n < 100000; ++n) {
      const int32_t colour = Random(core) & 15;
      if (colour > 10 || ((open >> colour) & 1) == 0) continue;
      if (colour >= 9 && (Random(core) & 1) == 0) continue;
      return colour;
    }
    ADD_FAILURE() << "get_select_color: no colour of character " << id << " is unlocked";
    return 0;
  });
}

void fake_select_exits(Core& c, std::vector<std::string>& calls, int32_t arcade_job) {
  brc_test::fake(c, &VsCpuCtrl, [&calls, arcade_job](Core&) {
    calls.push_back("VsCpuCtrl");
    return arcade_job;
  });
  brc_test::fake(c, &InitSurvivalBattle, [&calls](Core& core) {
    calls.push_back("InitSurvivalBattle in job " + std::to_string(core.ld(brc_sym_JobMode, JobState::mode)));
    return 0;
  });
}

std::vector<select_exit> select_exits(int32_t survival_job, int32_t arcade_job) {
  return {{0x101, 30, {}, true},
          {0x4001, 30, {}, true},
          {0x201, survival_job, {"InitSurvivalBattle in job " + std::to_string(survival_job)}, false},
          {0x2001, 49, {}, false},
          {0x1, arcade_job, {"VsCpuCtrl"}, false}};
}

void fake_set_bgmvol(Core& c, std::vector<std::string>* calls) {
  brc_test::fake(c, &set_bgmvol, [calls](Core& core) {
    if (calls) calls->push_back("set_bgmvol");
    const int8_t volume = core.ld(brc_sym_userinfo, UserInfo::music_volume);
    core.st(brc_sym_userinfo, UserInfo::music_current, volume);
    SnDrvBgmVol(core, int32_t(volume) << 10);
  });
}

void fake_init_survival(Core& c, std::vector<std::string>* calls) {
  brc_test::fake(c, &init_survival, [calls](Core& core, int32_t side) {
    log_call(calls, "init_survival(" + std::to_string(side) + ")");
    const uint32_t at = core_addr(core, brc_sym_sv_info);
    if (core.ld_u32(at) == 0) core.st_u32(at, kSurvivalRecord);
    const uint32_t record = core.ld_u32(at);
    core.fill(record, 0, SvInfo::bytes);
    core.st(record, SvInfo::side, side);
    core.st(record, SvInfo::level, int16_t(1));
  });
}

void fake_InitSurvivalBattle(Core& c, std::vector<std::string>* calls) {
  brc_test::fake(c, &InitSurvivalBattle, [calls](Core& core) {
    log_call(calls, "InitSurvivalBattle");
    SetVsFlag(core);
    return 0;
  });
}

void fake_chk_kakusicmd(Core& c, std::vector<std::string>* calls) {
  brc_test::fake(c, &chk_kakusicmd, [calls](Core& core, int32_t reset) {
    log_call(calls, "chk_kakusicmd(" + std::to_string(reset) + ")");
    if (reset != 0) core.fill(core_addr(core, brc_sym_TitleHidden), 0, 8);
  });
}

void fake_title_calls(Core& c, std::vector<std::string>* calls) {
  fake_chk_kakusicmd(c, calls);
  fake_init_survival(c, calls);
  fake_InitSurvivalBattle(c, calls);
  story_kit::fake_init_storymode(c, calls);
  story_kit::fake_clr_preaction(c, calls);
  fake_get_select_color(c, calls);
}

int32_t title_choice(uint32_t mode, int32_t choice) {
  if (mode < 4 || (mode & GAME_MODE_VERSUS) != 0) return 1;
  if (mode & GAME_MODE_TRAINING) return 3;
  if (mode & GAME_MODE_SURVIVAL) return 4;
  if (mode & GAME_MODE_WATCH) return 5;
  if (mode & 0x1000) return 6;
  if (mode & GAME_MODE_REPLAY) return 7;
  if (mode & GAME_MODE_GALLERY) return 8;
  if (mode & GAME_MODE_STORY) return 9;
  return choice;
}

void fake_title_jobs(Core& c) {
  brc_test::fake(c, &TitleInit, [](Core& core) {
    heap_clear(core);
    Init_Game_Info(core);
    JobNext(core);
  });
  brc_test::fake(c, &TitleLoad, [](Core& core) {
    core.st(brc_sym_g_info, GameInfo::demo, uint8_t(0));
    core.st_u32(core_addr(core, brc_sym_TitleChoice), 0);
    core.st_u32(core_addr(core, brc_sym_TitleIdle), 0);
    const uint32_t job = core_addr(core, brc_sym_JobMode);
    core.st(job, JobState::step, 0);
    core.st(job, JobState::timer, 0);
    JobNext(core);
  });
  brc_test::fake(c, &TitleMain, [](Core& core) {
    const uint32_t job = core_addr(core, brc_sym_JobMode);
    const uint32_t page = core_addr(core, brc_sym_TitlePage);
    const uint32_t idle = core_addr(core, brc_sym_TitleIdle);
    const uint32_t choice = core_addr(core, brc_sym_TitleChoice);
    const uint32_t g = brc_sym_g_info;
    if (core.ld(job, JobState::step) == 0) {
      core.st_u32(page, 0);
      Credit_Init(core);
      core.st_u8(brc_sym_g_info + 0x42, 0);  // the streak byte
      core.st(g, GameInfo::entry_side.at(0), uint8_t(0));
      core.st(g, GameInfo::entry_side.at(1), uint8_t(0));
      core.st(job, JobState::step, 1);
      core.st_u32(idle, 0);
    }
    if (core.ld(job, JobState::step) != 1) return;
    core.st_u32(page, uint32_t(ModeSelect(core, core.ld_s32(page))));
    for (int32_t side = 0; side < 2; ++side) {
      const int32_t before = core.ld_s32(idle);
      core.st_u32(idle, uint32_t(before + 1));
      if (before > TITLE_IDLE_LIMIT) core.st_u32(choice, 2);
      const uint32_t mode = core.ld(g, GameInfo::mode);
      const bool start = (((mode >> side) & 1) != 0 && Cr_IsStartWait(core, side) != 0) || (mode & 0x1000) != 0;
      if (!start) continue;
      if ((mode & GAME_MODE_REPLAY) == 0) Cr_Request_Start(core, side);
      core.st_u32(choice, uint32_t(title_choice(core.ld(g, GameInfo::mode), core.ld_s32(choice))));
    }
    const int32_t chosen = core.ld_s32(choice);
    if (chosen == 0) return;
    core.st(job, JobState::step, 4);  // the leaving steps' last, which hands over
    core.st(job, JobState::timer, 0);
    if (chosen == 2 && (core.ld_u32(core_addr(core, brc_sym_TitleFlags)) & 0x8) == 0) InitDemoBattle(core);
    SkipTitle(core);
  });
}


void fake_operate_quickconti(Core& c) {
  brc_test::fake(c, &operate_quickconti, [](Core& core, uint32_t countdown, uint32_t cursor) {
    constexpr uint32_t kUp = 0x1000, kDown = 0x4000, kCross = 0x40;
    const uint32_t pads = core_addr(core, brc_sym_PadWork);
    auto word = [&](uint32_t p, PadWork::field<uint32_t> f) { return core.ld(PadPorts::port.at(p).in(pads), f); };
    const bool story = (core.ld(brc_sym_g_info, GameInfo::mode) & GAME_MODE_STORY) != 0;
    int32_t pad = -1, dir = 0;
    for (const uint32_t key : {kUp, kDown})
      for (uint32_t p = 0; p < 2 && pad < 0 && !story; ++p)
        if ((word(p, PadWork::held) & key) != 0) {
          pad = int32_t(p);
          dir = key == kUp ? -1 : 1;
        }
    if (pad < 0) {
      for (uint32_t p = 0; p < 2; ++p) core.st(brc_sym_sc, SystemControl::menu_repeat.at(p), 0);
    } else {
      const auto counter = SystemControl::menu_repeat.at(uint32_t(pad));
      const int32_t n = core.ld(brc_sym_sc, counter);
      if (n == 0 || (n > 16 && n % 4 == 0)) {
        core.st_u32(cursor, uint32_t((core.ld_s32(cursor) + dir + 2) % 2));
        sound_request(core, 55);
      }
      core.st(brc_sym_sc, counter, n + 1);
    }
    const uint32_t p0 = word(0, PadWork::pressed);
    const uint32_t p1 = word(1, PadWork::pressed);
    const int32_t count = core.ld_s32(countdown);
    if (((p0 | p1) & kCross) != 0 && count < 960) core.st_u32(countdown, uint32_t(count / 120 * 120));
  });
}

}  // namespace modes_kit
