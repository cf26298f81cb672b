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
uint32_t quick_record(uint32_t records, int32_t side) {
  return QuickSelectRecords::side.at(uint32_t(side)).in(records);
}
int32_t quick_column_size(Core& c, int32_t column) {
  const int32_t n = c.ld_s32(core_addr(c, brc_sym_sel_count));
  return column == 0 ? (n + 1) / 2 : n / 2;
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

void fake_set_default(Core& core, std::vector<std::string>* log) {
  brc_test::fake(core, &set_default, [log](Core& c, int32_t side, int32_t row) {
    if (log) log->push_back("set_default(" + std::to_string(side) + ", " + std::to_string(row) + ")");
    const uint32_t pad = PadPorts::port.at(uint32_t(side)).in(core_addr(c, brc_sym_PadWork));
    if (row != 11 || (c.ld(pad, PadWork::pressed) & 0x22) == 0) return;
    sound_request(c, 57);
    constexpr uint32_t kDefaults[11] = {0x80, 0x40, 0x10, 0x20, 0x08, 0x04, 0, 0, 0, 0, 0};
    const uint32_t keys = UserInfo::keys.at(uint32_t(side)).in(brc_sym_userinfo);
    for (uint32_t i = 0; i < 11; ++i) c.st(keys, KeyConfig::masks.at(i), kDefaults[i]);
    if (c.ld(brc_sym_g_info, GameInfo::mode) & 0x1000) return;
    const uint32_t data = c.ld(pool_work(player_works(c), uint32_t(side)), CharacterWork::player);
    for (uint32_t i = 0; i < 10; ++i) c.st(data, PlayerData::keymask.at(i), kDefaults[i]);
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

void fake_disp_hande(Core& c, std::vector<std::string>& calls) {
  brc_test::fake(c, &disp_hande, [&calls](Core& core, int32_t side, int32_t screen) {
    calls.push_back("disp_hande(" + std::to_string(side) + ", " + std::to_string(screen) + ")");
    const uint32_t pressed = menu_pressed(core, side);
    if ((pressed & BUTTON_R1) == 0 || (pressed & BUTTON_L1) != 0) return;
    const uint32_t at = SelectWords::side.at(uint32_t(side)).in(core_addr(core, brc_sym_sel_hande));
    const int32_t level = core.ld_s32(at) - 1 < 1 ? 8 : core.ld_s32(at) - 1;
    sound_request(core, SOUND_MENU_MOVE);
    core.st_u32(at, uint32_t(level));
    core.st(brc_sym_g_info, GameInfo::handicap.at(uint32_t(side)), level);
  });
}

void fake_select_push_chk(Core& c, std::vector<std::string>* calls) {
  brc_test::fake(c, &select_push_chk, [calls](Core& core) {
    log_call(calls, "select_push_chk");
    for (uint32_t s = 0; s < 2; ++s) {
      const uint32_t hold_at = kSelectHold.at(s).in(brc_sym_sc);
      const uint8_t bits = core.ld(brc_sym_sc, SystemControl::extra_colour);
      if (core.ld(core_addr(core, brc_sym_PlayerCharacterId), PlayerCharacterId::side.at(s)) == 0) {
        core.st_u8(hold_at, 0);
        core.st(brc_sym_sc, SystemControl::extra_colour, uint8_t(bits & ~(1u << s)));
        continue;
      }
      const int8_t n = int8_t(core.ld_u8(hold_at));
      if (n == -1 || n > 14) continue;
      const uint32_t held = menu_held(core, int32_t(s));
      int held_count = 0;
      for (uint32_t b : kSelectButtons) held_count += (held & b) != 0;
      if (held_count > 0) {
        core.st_u8(hold_at, uint8_t(n + 1));
        if (n + 1 > 14 && held_count >= 2) core.st(brc_sym_sc, SystemControl::extra_colour, uint8_t(bits | 1u << s));
      } else {
        core.st_u8(hold_at, uint8_t(n > 0 ? -1 : 0));
      }
    }
  });
}

void fake_change_extra_color(Core& c, std::vector<std::string>* calls) {
  brc_test::fake(c, &change_extra_color, [calls](Core& core) {
    log_call(calls, "change_extra_color");
    for (uint32_t s = 0; s < 2; ++s) {
      const int8_t n = int8_t(core.ld_u8(kSelectHold.at(s).in(brc_sym_sc)));
      uint8_t colour = core.ld(brc_sym_g_info, GameInfo::side_state.at(s));
      const int16_t id = core.ld(core_addr(core, brc_sym_PlayerCharacterId), PlayerCharacterId::side.at(s));
      if (n <= 14 || colour > 4 || id < 1 || id > 18) continue;
      const uint16_t open = core.ld(brc_sym_userinfo, UserInfo::usecol.at(uint32_t(id - 1)));
      if (open & (1u << (colour + 6))) colour = uint8_t(colour + 6);
      if (core.ld(brc_sym_g_info, GameInfo::watch) != 0) colour = colour == 9 ? 3 : colour == 10 ? 4 : colour;
      if ((core.ld(brc_sym_sc, SystemControl::extra_colour) & (1u << s)) != 0 && (open & 0x20) != 0) colour = 5;
      core.st(brc_sym_g_info, GameInfo::side_state.at(s), colour);
    }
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

void fake_select_pictures(Core& c, std::vector<std::string>* calls) {
  brc_test::fake(c, &disp_icon, [calls](Core& core, int32_t side) {
    log_call(calls, "disp_icon(" + std::to_string(side) + ")");
    const uint32_t at = SelectHalves::side.at(uint32_t(side)).in(core_addr(core, brc_sym_sel_state));
    const int16_t state = core.ld_s16(at);
    if (state > 1) core.st_u16(at, uint16_t(state - 1));
  });
  brc_test::fake(c, &disp_tag, [calls](Core&, int32_t side) { log_call(calls, "disp_tag(" + std::to_string(side) + ")"); });
  brc_test::fake(c, &disp_bust, [calls](Core& core, int32_t side, int32_t x) {
    log_call(calls, "disp_bust(" + std::to_string(side) + ", " + std::to_string(x) + ")");
    const int16_t id = core.ld(core_addr(core, brc_sym_sel_chara), SelectHalves::side.at(uint32_t(side)));
    const int16_t reload = core.ld(core_addr(core, brc_sym_sel_reload), SelectHalves::side.at(uint32_t(side)));
    if (id != SELECT_RANDOM_BOX && reload > 0) select_reload_bust(core, side);
  });
  brc_test::fake(c, &disp_bgtag, [calls](Core&) { log_call(calls, "disp_bgtag"); });
}

void fake_qselect_init(Core& c, std::vector<std::string>* calls) {
  brc_test::fake(c, &qselect_init, [calls](Core& core, uint32_t records) {
    log_call(calls, "qselect_init");
    for (uint32_t s = 0; s < 2; ++s) {
      int32_t h = core.ld(brc_sym_g_info, GameInfo::handicap.at(s));
      if (h < 1 || h > 8) h = 8;
      core.st(brc_sym_g_info, GameInfo::handicap.at(s), h);
      core.st(core_addr(core, brc_sym_sel_hande), SelectWords::side.at(s), h);
    }
    PXF_SpriteClear(core);
    FadeInit(core);
    dcfont_init(core);
    const uint32_t ids = core_addr(core, brc_sym_PlayerCharacterId);
    for (int32_t s = 0; s < 2; ++s) {
      const uint32_t r = quick_record(records, s);
      int32_t at_id = core.ld(brc_sym_g_info, GameInfo::over_mark.at(uint32_t(s)));
      if (core.ld(brc_sym_g_info, GameInfo::byte_34.at(uint32_t(s))) != 0) {
        at_id = core.ld(ids, PlayerCharacterId::side.at(uint32_t(s)));
        core.st(r, QuickSelectRecord::chosen, at_id);
        core.st(r, QuickSelectRecord::colour, int32_t(core.ld(brc_sym_g_info, GameInfo::side_state.at(uint32_t(s)))));
      } else {
        core.st(r, QuickSelectRecord::chosen, 0);
        core.st(ids, PlayerCharacterId::side.at(uint32_t(s)), int16_t(0));
        core.st(r, QuickSelectRecord::colour, -1);
      }
      uint32_t row = 0;
      for (uint32_t i = 0; i < QUICK_SELECT_NAMES; ++i)
        if (core.ld(QuickSelectNames::row.at(i).in(brc_sym_QuickSelectNames), QuickSelectName::id) == at_id) row = i;
      core.st(r, QuickSelectRecord::row, int32_t(row / 2));
      core.st(r, QuickSelectRecord::column, int32_t(row % 2));
    }
    core.st(brc_sym_sc, SystemControl::half_1a, uint16_t(0));
    core.st(brc_sym_sc, SystemControl::extra_colour, uint8_t(0));
    core.st(brc_sym_sc, SystemControl::stage_choice, uint8_t(0xFF));
  });
}

void fake_qsel_operate(Core& c, std::vector<std::string>* calls) {
  brc_test::fake(c, &qsel_operate, [calls](Core& core, int32_t side, uint32_t records, uint32_t list) {
    log_call(calls, "qsel_operate(" + std::to_string(side) + ")");
    const uint32_t mode = core.ld(brc_sym_g_info, GameInfo::mode);
    const bool one_side = (mode & (GAME_MODE_TRAINING | GAME_MODE_REPLAY)) != 0;
    const int32_t pad = one_side && (mode & (side == 0 ? 1u : 2u)) == 0 ? side ^ 1 : side;
    const uint32_t r = quick_record(records, side);
    const auto row_id = [&] {
      const uint32_t i = uint32_t(2 * core.ld(r, QuickSelectRecord::row) + core.ld(r, QuickSelectRecord::column));
      return core.ld(QuickSelectNames::row.at(i).in(list), QuickSelectName::id);
    };
    if (core.ld(r, QuickSelectRecord::chosen) == 0) {
      const int32_t k = menu_repeat_pad(core, pad, {PAD_UP, PAD_DOWN, PAD_LEFT, PAD_RIGHT});
      if (k >= 0) {
        const int32_t row = core.ld(r, QuickSelectRecord::row);
        const int32_t column = core.ld(r, QuickSelectRecord::column);
        const int32_t size = quick_column_size(core, column);
        if (k == 0) core.st(r, QuickSelectRecord::row, row == 0 ? size - 1 : row - 1);
        if (k == 1) core.st(r, QuickSelectRecord::row, row + 1 >= size ? 0 : row + 1);
        if (k >= 2 && row < quick_column_size(core, column ^ 1)) core.st(r, QuickSelectRecord::column, column ^ 1);
        sound_request(core, SOUND_MENU_MOVE);
      }
      if ((mode & GAME_MODE_VERSUS) != 0) disp_hande(core, side, 1);
      const uint32_t pressed = menu_pressed(core, pad);
      int32_t colour = -1;
      for (int32_t i = 4; i >= 0; --i)
        if (pressed & kSelectButtons[i]) colour = i;
      if (colour >= 0) {
        const int32_t id = row_id();
        const uint32_t other = quick_record(records, side ^ 1);
        if (core.ld(other, QuickSelectRecord::chosen) == id && core.ld(other, QuickSelectRecord::colour) == colour) colour = 5;
        core.st(r, QuickSelectRecord::chosen, id);
        core.st(r, QuickSelectRecord::colour, colour);
        EntrySelectCharacter(core, side, id, colour, 0);
        menu_clear_pressed(core, pad);
        sound_request(core, SOUND_MENU_DECIDE);
      }
    } else if ((menu_pressed(core, side) & BUTTON_R1) != 0) {
      core.st(r, QuickSelectRecord::chosen, 0);
      core.st(core_addr(core, brc_sym_PlayerCharacterId), PlayerCharacterId::side.at(uint32_t(side)), int16_t(0));
      core.st(brc_sym_g_info, GameInfo::byte_34.at(uint32_t(side)), uint8_t(0));
      core.st(brc_sym_g_info, GameInfo::over_mark.at(uint32_t(side)), uint8_t(0));
      sound_request(core, SOUND_MENU_CANCEL);
    }
    if ((menu_pressed(core, pad) & BUTTON_L1) != 0)
      core.st(brc_sym_sc, SystemControl::stage_choice, uint8_t(row_id()));
  });
}

void fake_qsel_disp_cursol(Core& c, std::vector<std::string>* calls) {
  c.st_u32(kQuickCursorText, 0x5031u);      // "1P"
  c.st_u32(kQuickCursorText + 4, 0x5032u);  // "2P"
  brc_test::fake(c, &qsel_disp_cursol, [calls](Core& core, int32_t side, uint32_t records) {
    log_call(calls, "qsel_disp_cursol(" + std::to_string(side) + ")");
    const uint32_t mode = core.ld(brc_sym_g_info, GameInfo::mode);
    if ((mode & (side == 0 ? 1u : 2u)) == 0 && (mode & (GAME_MODE_TRAINING | GAME_MODE_REPLAY)) == 0) return;
    const uint32_t r = quick_record(records, side);
    const uint32_t o = quick_record(records, side ^ 1);
    const int32_t row = core.ld(r, QuickSelectRecord::row);
    const int32_t column = core.ld(r, QuickSelectRecord::column);
    const bool shared = row == core.ld(o, QuickSelectRecord::row) && column == core.ld(o, QuickSelectRecord::column);
    const int32_t moved = (mode & (GAME_MODE_TRAINING | GAME_MODE_REPLAY)) != 0 && (mode & 2) != 0 ? 0 : 1;
    const int32_t x = (column == 0 ? 82 : 338) - (shared && side == moved ? 40 : 0);
    const int32_t shade = core.ld(r, QuickSelectRecord::chosen) != 0 ? 160 : 1;
    FontDrawDC(core, kQuickCursorText + 4 * uint32_t(side), shade, 2, ee_fpu_cvt_s_w(x), ee_fpu_cvt_s_w(112 + 32 * row),
               ee_f32{0x40400000u});
  });
}

void fake_chk_selectplayer_quick(Core& c, std::vector<std::string>* calls) {
  brc_test::fake(c, &chk_selectplayer_quick, [calls](Core& core, uint32_t records) {
    log_call(calls, "chk_selectplayer_quick");
    const uint32_t m = core.ld(brc_sym_g_info, GameInfo::mode);
    const auto chose = [&](int32_t s) { return core.ld(quick_record(records, s), QuickSelectRecord::chosen) != 0; };
    if (m == 1) return int32_t(chose(0));
    if (m == 2) return int32_t(chose(1));
    if ((m & 3) == 3 || (m & (GAME_MODE_VERSUS | GAME_MODE_TRAINING | GAME_MODE_REPLAY)) != 0)
      return int32_t(chose(0) && chose(1));
    if ((m & GAME_MODE_SURVIVAL) != 0) return int32_t(chose(core.ld(core.ld_u32(core_addr(core, brc_sym_sv_info)), SvInfo::side)));
    if ((m & GAME_MODE_STORY) != 0) return int32_t(chose(core.ld(core_addr(core, brc_sym_story), StoryProgress::side)));
    return 0;
  });
}

void fake_select_parts(Core& c, std::vector<std::string>* calls) {
  fake_select_push_chk(c, calls);
  fake_change_extra_color(c, calls);
  fake_get_select_color(c);
  fake_select_pictures(c, calls);
  fake_qselect_init(c, calls);
  fake_qsel_operate(c, calls);
  fake_qsel_disp_cursol(c, calls);
  fake_chk_selectplayer_quick(c, calls);
}

void fake_select_exits(Core& c, std::vector<std::string>& calls) {
  brc_test::fake(c, &InitSurvivalBattle, [&calls](Core& core) {
    calls.push_back("InitSurvivalBattle in job " + std::to_string(core.ld(brc_sym_JobMode, JobState::mode)));
    return 0;
  });
}

std::vector<select_exit> select_exits(int32_t survival_job, int32_t arcade_job, bool arcade_stage) {
  return {{0x101, 30, {"change_extra_color"}, true},
          {0x4001, 30, {"change_extra_color"}, true},
          {0x201, survival_job, {"change_extra_color", "InitSurvivalBattle in job " + std::to_string(survival_job)}, false},
          {0x2001, 49, {"change_extra_color"}, false},
          {0x1, arcade_job, {"change_extra_color"}, arcade_stage}};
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

void fake_title_calls(Core& c, std::vector<std::string>* calls) {
  fake_Tranning_init(c, calls);
  fake_init_survival(c, calls);
  fake_InitSurvivalBattle(c, calls);
  story_kit::fake_init_storymode(c, calls);
  story_kit::fake_clr_preaction(c, calls);
  fake_get_select_color(c, calls);
}

void fake_Tranning_init(Core& c, std::vector<std::string>* calls) {
  brc_test::fake(c, &Tranning_init, [calls](Core& core) {
    log_call(calls, "Tranning_init");
    const uint32_t at = core_addr(core, brc_sym_tr_info);
    if (core.ld_u32(at) == 0) core.st_u32(at, kTrainingRecord);
    const uint32_t record = core.ld_u32(at);
    core.st(record, TrainingInfo::side, (core.ld(brc_sym_g_info, GameInfo::mode) & 1) != 0 ? 0 : 1);
    core.fill(record + 4, 0, 8);
    const uint32_t settings = UserInfo::display.in(brc_sym_userinfo);
    core.copy(record + 32, settings, 2);
    core.copy(record + 34, settings + 2, 8);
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
