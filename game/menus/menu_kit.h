// Tests only: what the menus' tests share. Each block is one issue's; add in a block of your own.
// The fakes of the game modes' functions not built yet are each written from its line among the
// modes' services; the modes issues delete them as they build them.
//
// Memory-card messages, options and key configuration: `sound_ear`, the common sounds a menu asked
// for, read back from the sound queue as their ids; the pads' words written as a field's input
// (`set_pads`); fakes of the functions the option pages reach that are not built yet.
//
// Credits, name entry and the arcade: `menu_core`, a fresh guest memory for the front end's functions
// called one by one: every row this release binds at load placed at its KR address, the module data,
// the draw list ready with the credit font in its slots, full brightness, the pads' words and both
// credit records at hand, and what the calls drew read back (credit-font runs, boxes); fakes of the
// arcade's next-step calls (game/modes/arcade_flow.h).
//
// The select screens: fakes of the modes' select parts written from their lines (the hold counters and
// extra colours, the full select's pictures, the quick select's set-up, sides, cursors and end test),
// and the screens' ways out with the hand-over table by mode word.

// The move list: its game data (the icon sheet, the move-name pictures and the move counts) and a fake
// of the modes' page drawer that draws five moves through the real SkillDraw and CommandDraw.

// The memory-card page and the auto-save: `card_screen`, the real card layer over the host's cards
// with the credit font, the draw list and the sounds, a screen function run field by field before the
// layer; fakes of the card page's slot menu (game/modes/card_slots.h).
//
// The training pause: its three pages' initial rows at tr_page and the rows' availability by enemy
// mode at tr_row_enable, as the boot executable holds them, with the kit's own labels (`training_pages`).
//
//   menu_kit::menu_core m;
//   m.press(0, 0x800);                 // START newly pressed on pad 0
//   Cr_NameEntry(m.c, 0, 160, 2);
//   EXPECT_EQ(m.texts()[0].s, "RANK IN A");
#pragma once

#include <cstdint>
#include <cstring>
#include <memory>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "game/battle/player.h"
#include "game/battle/pool_bases.h"
#include "game/records/battle.h"
#include "game/records/rows/player.h"
#include "game/battle/rows/round.h"
#include "game/draw/colour_state.h"
#include "game/draw/draw_kit.h"
#include "game/draw/rows/fades.h"
#include "game/draw/text_kit.h"
#include "game/menus/arcade.h"
#include "game/menus/card_page.h"
#include "game/menus/title_menu.h"
#include "game/menus/training_pause.h"
#include "game/menus/practice_marks.h"
#include "game/folders.h"
#include "game/battle/rows/input_feed.h"
#include "game/menus/rows/training_pause.h"
#include "game/menus/rows/title_menu.h"
#include "game/records/rows/replay.h"
#include "game/modes/rows/title.h"
#include "game/modes/title.h"
#include "game/modes/training.h"
#include "game/battle/rows/round.h"
#include "game/battle/scene_heap.h"
#include "game/system/heap.h"
#include "game/menus/credit.h"
#include "game/menus/menu_common.h"
#include "game/menus/recording_menu.h"
#include "game/menus/rows/recording_menu.h"
#include "game/draw/rows/fonts.h"
#include "game/menus/options.h"
#include "game/menus/rows/arcade.h"
#include "game/menus/rows/card_page.h"
#include "game/menus/rows/credit.h"
#include "game/menus/rows/select.h"
#include "game/menus/quick_select.h"
#include "game/effects/stage_bg.h"
#include "game/modes/game_state.h"
#include "game/system/jobs.h"
#include "game/system/rows/jobs.h"
#include "game/menus/rows/quick_select.h"
#include "game/battle/random.h"
#include "game/draw/fades.h"
#include "game/draw/fonts.h"
#include "game/draw/textures.h"
#include "game/battle/relations.h"
#include "game/modes/survival.h"
#include "game/records/rows/info.h"
#include "game/story/story.h"
#include "game/story/rows/story.h"
#include "game/menus/select_input.h"
#include "game/modes/arcade_flow.h"
#include "game/modes/card_slots.h"
#include "game/modes/key_config.h"
#include "game/modes/replay.h"
#include "game/modes/move_list_page.h"
#include "game/menus/move_list.h"
#include "game/menus/rows/move_list.h"
#include "game/draw/fonts.h"
#include "game/draw/rows/fonts.h"
#include "game/draw/textures.h"
#include "game/system/rows/fight_jobs.h"
#include "game/runtime/frame.h"
#include "game/modes/select_parts.h"
#include "game/modes/sound_mode.h"
#include "game/modes/winner.h"
#include "game/runtime/addresses.h"
#include "game/runtime/core.h"
#include "game/system/game_info.h"
#include "game/system/jobs.h"
#include "game/system/memory_card.h"
#include "game/system/rows/memory_card.h"

#include "game/system/memory_card_kit.h"
#include "game/system/pads.h"
#include "game/system/rows/game_info.h"
#include "game/system/rows/heap.h"
#include "game/system/rows/pads.h"
#include "game/system/rows/sound_effects.h"
#include "game/system/rows/sound_requests.h"
#include "game/battle/sound_effects.h"
#include "game/system/sound_requests.h"
#include "game/system/title_kit.h"
#include "game/system/userinfo.h"
#include "testing/core_kit.h"
#include "testing/draw_trace.h"
#include "testing/game_fakes.h"

namespace menu_kit {

// ---- The select screens' parts --------------------------------------------------------------------

// disp_hande without its drawing: R1 newly pressed without L1 on the side's pad lowers the side's
// handicap (sel_hande, below 1 back to 8, sound 55) and copies it into g_info. Each call is logged
// into `calls` as "disp_hande(side, screen)".
inline void fake_disp_hande(Core& c, std::vector<std::string>& calls) {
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

// ---- Memory-card messages, options, key configuration ---------------------------------------------

// The common sounds asked for: bank A made 64 tiny sounds with sound id k playing sound k, so that
// each queued transfer names its id. The pack is written over the loaded bank A where the game has
// one (a hosted run), else at kEarPack. `heard` gives the ids queued since the last call (a repeat
// of the sound just sent is queued as "again" and reads as that id). Given SE_BANK_B, the same over
// bank B, whose sound k is id 64 + k.
struct sound_ear {
  static constexpr uint32_t kEarPack = 0x1C00000;  // clear of the kits' and the rows' data
  static constexpr uint32_t kSounds = 64, kSoundBytes = 16;
  Core& c;
  uint32_t pack = kEarPack;
  int32_t seen = 0;
  int32_t last = -1;
  int32_t first_id = 0;

  explicit sound_ear(Core& core, int32_t bank = SE_BANK_A) : c(core), first_id(bank == SE_BANK_A ? 0 : 64) {
    const uint32_t packs = core_addr(c, brc_sym_se_packs);
    const uint32_t loaded = c.ld(packs, SePacks::addr.at(uint32_t(bank)));
    if (loaded != 0) pack = loaded;
    c.st(packs, SePacks::addr.at(uint32_t(bank)), pack);
    c.st(packs, SePacks::count.at(uint32_t(bank)), int32_t(kSounds));
    for (uint32_t k = 0; k <= kSounds; ++k) c.st(pack, SePack::offset.at(k), 4 * (kSounds + 1) + kSoundBytes * k);
    if (bank == SE_BANK_A)
      for (uint32_t id = 0; id < 60; ++id) c.st(core_addr(c, brc_sym_se_bank_a_map), SeBankAMap::sound.at(id), id);
    if (c.ld_s32(core_addr(c, brc_sym_se_channel)) == 0) c.st_u32(core_addr(c, brc_sym_se_channel), 1);
    seen = c.ld(core_addr(c, brc_sym_SoundQueue), SoundQueue::write);
  }
  std::vector<int32_t> heard() {
    std::vector<int32_t> out;
    const int32_t write = c.ld(core_addr(c, brc_sym_SoundQueue), SoundQueue::write);
    const uint32_t base = core_addr(c, brc_sym_SoundRequest);
    for (int32_t i = seen; i != write; i = (i + 1) % int32_t(SOUND_QUEUE)) {
      const uint32_t e = SoundRequestQueue::entry.at(uint32_t(i)).in(base);
      const int32_t command = c.ld(e, SoundRequest::command);
      if (command == SND_SE_TRANS) {
        const uint32_t addr = c.ld_u32(SoundRequest::payload.in(e) + 8);
        last = first_id + int32_t((addr - pack - 4 * (kSounds + 1)) / kSoundBytes);
      } else if (command != SND_SE_AGAIN) {
        continue;
      }
      out.push_back(last);
    }
    seen = write;
    return out;
  }
};

// The pads' words as the game's pad reading leaves them for a field: held, and newly pressed.
inline void set_pads(Core& c, uint32_t held0, uint32_t pressed0, uint32_t held1 = 0, uint32_t pressed1 = 0) {
  const uint32_t pads = core_addr(c, brc_sym_PadWork);
  c.st(PadPorts::port.at(0).in(pads), PadWork::held, held0);
  c.st(PadPorts::port.at(0).in(pads), PadWork::pressed, pressed0);
  c.st(PadPorts::port.at(1).in(pads), PadWork::held, held1);
  c.st(PadPorts::port.at(1).in(pads), PadWork::pressed, pressed1);
}

inline constexpr uint32_t kCircle = 0x20, kCross = 0x40, kStart = 0x800, kSquare = 0x80, kTriangle = 0x10;
inline constexpr uint32_t kL1 = 0x04, kR1 = 0x08, kL2 = 0x01, kR2 = 0x02;

// set_default as its line says (the modes batch builds it): on row 11 with Circle or R2 newly pressed on
// the side's pad, sound 57 and the side's defaults; outside the options into its fighter too. Each
// call is logged as "set_default(side, row)" where a log is given.
inline void fake_set_default(Core& core, std::vector<std::string>* log = nullptr) {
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


// ---- Credits, name entry, the arcade (w-74a) -----------------------------------------------------

inline constexpr uint32_t kFontPictures = 0x1810000;  // the credit font's three pictures
inline constexpr int16_t kFontSlot = 340;

struct menu_core {
  brc_test::test_core t;
  Core& c = t.c;
  std::vector<std::string> calls;  // what the fakes were asked, in order

  menu_core() {
    title_kit::place_kr_rows(t);
    draw_kit::prepare(c);  // the C library's data, the module data, the packet records
    draw_kit::place_textures(t);
    SpriteInit(c);
    t.place(brc_sym_ColorState);
    c.st(core_addr(c, brc_sym_ColorState), ColorState::current, 0x00FFFFFFu);  // full brightness
    text_kit::credit_font(c, kFontPictures, kFontSlot);
  }

  // Side s's credit record.
  uint32_t credit(uint32_t s) { return CreditStates::side.at(s).in(core_addr(c, brc_sym_CreditState)); }
  // Pad p's held and newly pressed words.
  uint32_t pad(uint32_t p) { return PadPorts::port.at(p).in(core_addr(c, brc_sym_PadWork)); }
  void hold(uint32_t p, uint32_t buttons) { c.st(pad(p), PadWork::held, buttons); }
  void press(uint32_t p, uint32_t buttons) { c.st(pad(p), PadWork::pressed, buttons); }
  // Both pads let go.
  void release() {
    for (uint32_t p = 0; p < 2; ++p) {
      hold(p, 0);
      press(p, 0);
    }
  }
  // Side s's four attack buttons (the buttons that answer its credit line), the rest of its
  // configuration cleared.
  void keys(uint32_t s, uint32_t p, uint32_t k, uint32_t sl, uint32_t hs) {
    const uint32_t at = UserInfo::keys.at(s).in(brc_sym_userinfo);
    c.fill(at, 0, KeyConfig::bytes);
    const uint32_t masks[4] = {p, k, sl, hs};
    for (uint32_t i = 0; i < 4; ++i) c.st(at, KeyConfig::attack.at(i), masks[i]);
  }
  void mode(uint32_t m) { c.st(brc_sym_g_info, GameInfo::mode, m); }
  uint32_t mode() { return c.ld(brc_sym_g_info, GameInfo::mode); }
  std::string text_at(uint32_t at) {
    std::string s;
    for (uint8_t b; (b = c.ld_u8(at + uint32_t(s.size()))) != 0;) s += char(b);
    return s;
  }

  // A fresh draw list for the next calls; what they drew.
  void clear_list() { SpriteInit(c); }
  std::vector<draw_trace::text> texts() { return draw_trace::texts(c); }
  std::vector<draw_trace::prim> boxes() { return draw_trace::boxes(c); }
};

// ---- The arcade's way between fights (game/modes/arcade_flow.h; the modes batch deletes this) -----

// WinnerNexstep: when the human side beat the computer, clears the arcade side's progress flags
// 0x2, 0x4 and 0x8, adds 1 to its stage index, saves the play counters (+0x6C) into +0x80 and
// answers 1; in a fight of two humans counts the winner's streak, puts the loser into its continue
// countdown and answers 1; otherwise 0. Each call is logged as "WinnerNexstep".
inline void fake_WinnerNexstep(Core& c, std::vector<std::string>& calls) {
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

// VsCpuCtrl: the arcade's next job: 6 after the tenth stage; else by the arcade side's progress
// flags: 16 (the profile, flag 0x1 set) first, then the opponent entered (SetEnemyEntryFlag, or
// ResetEnemyEntryFlag while 0x10 asks for the same one again), 18 (the stage display, 0x8 set) and
// 21 (the VS screen, 0x4 and 0x10 set) once both are shown. Logged as "VsCpuCtrl", with the profile
// and stage loads it asks for ("ProfileLoad", "StgSelLoad").
inline void fake_VsCpuCtrl(Core& c, std::vector<std::string>& calls) {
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

// ---- w-75a: the winner screens' calls of the quick continue -------------------------------------

// game/modes/winner.h

// operate_quickconti(countdown, cursor) on any Core: Up or Down held (pad 0 first, each with its own
// repeat counter in sc: the first field, then every fourth from the 21st) moves the cursor over the
// two items, wrapping, with the cursor sound; neither held clears both counters; in story mode the
// cursor stays and both counters are cleared. Cross newly pressed on either pad cuts a countdown
// below 960 to its whole seconds (a multiple of 120).
inline void fake_operate_quickconti(Core& c) {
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
// ---- end w-75a ----

// ---- The music volume (game/modes/sound_mode.h; the modes batch deletes this) --------------------

// set_bgmvol as its line among the modes' services says: userinfo's current music volume takes the
// setting and goes to the driver as volume << 10. Each call is logged into `calls` as "set_bgmvol".
inline void fake_set_bgmvol(Core& c, std::vector<std::string>* calls = nullptr) {
  brc_test::fake(c, &set_bgmvol, [calls](Core& core) {
    if (calls) calls->push_back("set_bgmvol");
    const int8_t volume = core.ld(brc_sym_userinfo, UserInfo::music_volume);
    core.st(brc_sym_userinfo, UserInfo::music_current, volume);
    SnDrvBgmVol(core, int32_t(volume) << 10);
  });
}

// ---- w-83a: the recording menu's services (game/modes/replay.h; the modes batch deletes this) ----

// The card state of a slot as the memory-card layer last read it.
inline int32_t fake_card_type(Core& c, uint32_t port) {
  return c.ld(MemoryControl::status.at(port).in(core_addr(c, brc_sym_MemoryControl)), MemoryPortStatus::type);
}
// The rows of the current slot's list: the slot's presence words above 0, in replay order.
inline std::vector<int32_t> fake_listed(Core& c) {
  const uint32_t slot = c.ld_u32(core_addr(c, brc_sym_ReplaySlot)) != 0 ? 1 : 0;
  std::vector<int32_t> out;
  for (uint32_t j = 0; j < 10; ++j)
    if (c.ld(core_addr(c, brc_sym_ReplayPresence), ReplayPresence::word.at(10 * slot + j)) > 0) out.push_back(int32_t(j));
  return out;
}

// The recording menu's services as their lines say, each call logged into `calls` by its name:
// rep_select_mode, Up and Down with the menu repeat (sound 55) over the four items, DATA DELETE
// skipped when neither slot holds a PS2 card (types 3, 4) and REPLAY too unless a finished recording
// is in memory; replay_chk_connect_all, 1 or 2 for slot 1's formatted or unformatted card, else the
// same for slot 2, else 0; disp_replayfile, the list read in one field (the list-loading word back
// to 0: the test fills the presence table as the directory search would) and the offered-file word
// the number of rows; replay_select_file, Up and Down over the rows; rep_id_get, the directory of
// the row (0 past the last); replay_init, both sides' bytes 0xFF, both character words 0 with
// InitGameinfo_ByGameOver for each, the stage 0; get_replay_info, the frame count 0, both sides'
// characters, palettes and voices from the header with their entry bytes set, and the stage.
inline void fake_recording_services(Core& c, std::vector<std::string>& calls) {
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
// ---- end w-83a ----

// ---- w-83b: the memory-card page and the auto-save ------------------------------------------------

// `card_screen`: the real card layer over the host's two cards (mc_rig) with what the card screens
// draw and hear: the credit font in its slots, the draw list, the common sounds (sound_ear), the card
// page's module data and the unlock table. `field` runs one field: the pads' held words (newly
// pressed: held now and not in the field before), a new draw list, the screen's function, then the
// layer's MemoryMain; `texts` and `boxes` read back what the field drew.
struct card_screen {
  static constexpr uint32_t kVertex03 = 0x1800000;
  static constexpr uint32_t kFontPictures = 0x1810000;
  static constexpr int16_t kFontSlot = 340;

  std::unique_ptr<mc_rig::rig> r;
  std::unique_ptr<sound_ear> ear;
  uint32_t held[2] = {};

  // Each port's card: core_host_card_kind (0 none, 1 formatted and empty).
  explicit card_screen(int card0 = 1, int card1 = 1) {
    brc_test::test_host_options o;
    o.card_kinds[0] = card0;
    o.card_kinds[1] = card1;
    r = std::make_unique<mc_rig::rig>(o);
    Core& core = c();
    draw_kit::place_textures(r->t);
    r->t.place(brc_sym_ColorState);
    r->t.place(brc_sym_FadeState);
    core.st_u32(brc_sym_Vertex03Work_ptr, kVertex03);
    text_kit::credit_font(core, kFontPictures, kFontSlot);
    core_link& l = *core.link;
    for (auto row : {brc_sym_SoundDriver, brc_sym_SoundQueue, brc_sym_SoundRequest, brc_sym_IOPLockFlag})
      mc_rig::bind(l, row);
    for (auto row : {brc_sym_se_packs, brc_sym_se_bank_a_map, brc_sym_se_channel, brc_sym_se_channel_owner})
      mc_rig::bind(l, row);
    core.st_u32(core_addr(core, brc_sym_IOPLockFlag), 1);  // the queue is kept, not sent
    for (std::span<const core_data> list : {brc_data_card_page, brc_data_jobs})
      for (const core_data& d : list) std::memcpy(r->t.h.mem + d.addr, d.bytes, d.size);
    ear = std::make_unique<sound_ear>(core);
    MemoryInit(core);
    SpriteInit(core);
  }
  Core& c() { return r->c(); }

  template <class Fn>
  auto field(Fn&& screen, uint32_t held0 = 0, uint32_t held1 = 0) {
    set_pads(c(), held0, held0 & ~held[0], held1, held1 & ~held[1]);
    held[0] = held0;
    held[1] = held1;
    SpriteInit(c());
    struct after {
      card_screen& s;
      ~after() { s.r->field(); }
    } then{*this};
    return screen();
  }
  std::vector<draw_trace::text> texts() { return draw_trace::texts(c()); }
  std::vector<draw_trace::prim> boxes() { return draw_trace::boxes(c()); }
  bool shows(const std::string& s) {
    for (const draw_trace::text& t : texts())
      if (t.s == s) return true;
    return false;
  }
  int32_t word(uint32_t at) { return c().ld_s32(at); }
};

// userinfo as a save of it holds it: its 5,652 bytes and the checksum byte that makes them sum to 1.
inline std::vector<uint8_t> saved_userinfo(Core& c) {
  std::vector<uint8_t> d;
  uint32_t sum = 0;
  for (uint32_t i = 0; i < UserInfo::bytes; ++i) {
    d.push_back(c.ld_u8(brc_sym_userinfo + i));
    sum += d.back();
  }
  d.push_back(uint8_t(1 - sum));
  return d;
}

// A card the script (mc_rig::script, answering through an import_recorder) calls unformatted until
// sceMcFormat has run on it.
inline mc_rig::script unformatted_card(mc_rig::rig* r) {
  mc_rig::script s;
  s.r = r;
  s.format = 0;
  s.format_formats = true;
  return s;
}

// game/modes/card_slots.h, as the modes' services describe the card page's slot menu (the modes
// batch deletes these). vm_disp and disp_freeblock only log ("vm_disp", "disp_freeblock"); a field of
// slot_execute (logged "slot_execute(flag)"): with the flag 0 its run state 0. Otherwise by the run
// state: 0, the slot choice: Up or Down held on either pad (Up first, pad 0 first) moves the slot
// over the two with the menu repeat and sound 55; Cross newly pressed on either pad: sound 59 and no
// slot (-1); Circle: sound 57 and, for a load, the layer closed, MemoryLoad(slot), the load's timer
// -100, run state 2 and its step 0; for a save MemAccess_Save(0, slot), the busy flag 1 and run
// state 1. 1: MemAccess_Save(1, slot) and, once it ends, the layer reopened (MemoryOpen), the busy
// flag 0 and the slot choice again; 2: MemAccess_Load(1, slot) and, once it ends, SetLimitStatus,
// the layer reopened, the busy flag 0 and the slot choice again.
inline void fake_card_slots(Core& c, std::vector<std::string>* calls = nullptr) {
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
// ---- end w-83b ----

// ---- The option pages (game settings, display adjust and the later pages) --------------------------

// A menu Core for an option page called field by field: the DC fonts in their slots, the sound queue
// kept (this Core has no sound driver) and heard, the page's rows from the boot executable planted,
// and one field's input and call.
//
//   menu_kit::option_page p(OPTION_DISPLAY_ADJUST);
//   p.rows(OptionMenu::adjust.at(0).in(brc_sym_opt), {"POSITION V", "POSITION H"}, 64, 112, 48);
//   Opt_DispAdjust(p.c, 0);
//   EXPECT_EQ(p.field(&Opt_DispAdjust, kLeft), std::vector<int32_t>{55});
struct option_page : menu_core {
  static constexpr uint32_t kDcPictures = 0x1880000;
  static constexpr int32_t kDcSlot = 350;
  static constexpr uint32_t kLabels = 0x1A00000;  // where the planted rows' label texts go
  std::unique_ptr<sound_ear> ear;
  uint32_t labels_next = kLabels;

  explicit option_page(int32_t page_bit) {
    t.place(brc_sym_DcFontSlots);
    const text_kit::dc_cells cells[DC_FONTS] = {{32, 32, 10, 8, 4, 6}, {20, 24, 7, 10, 3, 4}, {16, 16, 8, 16, 2, 3}};
    text_kit::dc_fonts(c, cells, kDcPictures, kDcSlot);
    for (auto row : {brc_sym_SoundDriver, brc_sym_SoundQueue, brc_sym_SoundRequest, brc_sym_IOPLockFlag}) t.place(row);
    c.st_u32(core_addr(c, brc_sym_IOPLockFlag), 1);  // the queue is kept, not sent
    ear = std::make_unique<sound_ear>(c);
    c.st(brc_sym_opt, OptionMenu::page, page_bit);
  }
  // OptionRow records at `at` as the executable gives them: a label each, x, and y from y0 by dy.
  void rows(uint32_t at, const std::vector<std::string>& labels, int32_t x, int32_t y0, int32_t dy) {
    for (size_t r = 0; r < labels.size(); ++r) {
      const uint32_t row = at + OptionRow::bytes * uint32_t(r);
      c.st(row, OptionRow::text, labels_next);
      c.st(row, OptionRow::x, ee_fpu_cvt_s_w(x));
      c.st(row, OptionRow::y, ee_fpu_cvt_s_w(y0 + dy * int32_t(r)));
      for (size_t i = 0; i <= labels[r].size(); ++i) c.st_u8(labels_next++, uint8_t(labels[r].c_str()[i]));
    }
  }
  // One field of `page` with the pads' held and newly pressed words (pad 0's, then pad 1's), from an
  // empty draw list: the sounds it asked for.
  std::vector<int32_t> field(void (*page)(Core&, int32_t), uint32_t held0 = 0, uint32_t pressed0 = 0,
                             uint32_t held1 = 0, uint32_t pressed1 = 0) {
    set_pads(c, held0 | pressed0, pressed0, held1 | pressed1, pressed1);
    SpriteInit(c);
    page(c, 1);
    return ear->heard();
  }
  bool open(int32_t page_bit) { return (c.ld(brc_sym_opt, OptionMenu::page) & page_bit) != 0; }
  // The field's DC-font run of a text (an empty run when none).
  draw_trace::dc_text dc(const std::string& s) {
    for (const draw_trace::dc_text& run : draw_trace::dc_texts(c))
      if (run.s == s) return run;
    return {};
  }
};

// ---- w-75b: the select screens' parts (game/modes/select_parts.h; the modes batch deletes this) --

// sc's per-side decide-button hold counters (s8) and the extra-colour bits they earn.
inline constexpr field_array<int8_t, 2> kSelectHold{0x1A};
inline constexpr uint32_t kSelectButtons[5] = {0x20, 0x40, 0x80, 0x10, 0x800};  // Circle .. Start: colours 0..4

inline void log_call(std::vector<std::string>* calls, const std::string& line) {
  if (calls) calls->push_back(line);
}

// select_push_chk: per side with a character word, while its counter is neither -1 nor past 14, any
// decide button held on its pad counts it up (past 14 with two or more held, the side's bit in sc
// +0x1F); none held makes a counted one -1, else 0. A side without a character: counter 0, bit
// cleared. Logged as "select_push_chk".
inline void fake_select_push_chk(Core& c, std::vector<std::string>* calls = nullptr) {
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

// change_extra_color: a side whose counter is past 14 with colour 0..4 takes colour + 6 where its
// character's usecol opens it (with g_info +0x94 set, 9 back to 3 and 10 to 4); with its extra bit
// and usecol bit 5, colour 5. Logged as "change_extra_color".
inline void fake_change_extra_color(Core& c, std::vector<std::string>* calls = nullptr) {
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

// get_select_color(id): c = Random() & 15 drawn until c is at most 10, unlocked in the id's usecol word
// and, for 9 and 10, a second Random() has bit 0 set. Logged as "get_select_color(id)".
inline void fake_get_select_color(Core& c, std::vector<std::string>* calls = nullptr) {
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

// The full select's pictures, drawing nothing: disp_icon counts a decided side's state down to 1 (the
// choice's flash), disp_bust runs the side's bust-up reload first (not for the random box); each
// call is logged as "disp_icon(side)", "disp_tag(side)", "disp_bust(side, x)", "disp_bgtag".
inline void fake_select_pictures(Core& c, std::vector<std::string>* calls = nullptr) {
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

// The quick select's parts. The list's rows by column: entry i of the left column is row 2i, of the
// right one row 2i + 1; the columns hold (sel_count + 1) / 2 and sel_count / 2 entries.
inline constexpr uint32_t kQuickCursorText = 0x1C80000;  // "1P" and "2P", clear of the rows

inline uint32_t quick_record(uint32_t records, int32_t side) {
  return QuickSelectRecords::side.at(uint32_t(side)).in(records);
}
inline int32_t quick_column_size(Core& c, int32_t column) {
  const int32_t n = c.ld_s32(core_addr(c, brc_sym_sel_count));
  return column == 0 ? (n + 1) / 2 : n / 2;
}

// qselect_init: handicaps outside 1..8 become 8 (into the select's words), sprites cleared, fades
// reset, the DC font set up; a side with its entry flag starts chosen on its character and colour,
// else chosen 0 (its character word 0, colour -1) with the cursor on its entry cursor's row; hold
// counters, extra bits 0, stage choice 255. Logged as "qselect_init".
inline void fake_qselect_init(Core& c, std::vector<std::string>* calls = nullptr) {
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

// qsel_operate: the side's pad (in training and replay mode the idle side's is the other pad); while
// not chosen, Up and Down move over the column (wrapping) and Left and Right switch columns where the
// other has the entry, with the menu repeat and sound 55; in versus disp_hande(side, 1); a decide
// button (Circle 0, Cross 1, Square 2, Triangle 3, Start 4; 5 for the other side's character and
// colour) enters the row's character, clears the pad's pressed word, sound 57; chosen, R1 on its
// own pad cancels (sound 59); L1 takes the row's character as the stage. Logged as
// "qsel_operate(side)".
inline void fake_qsel_operate(Core& c, std::vector<std::string>* calls = nullptr) {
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

// qsel_disp_cursol: with the side's bit or a training or replay bit in the mode word, "1P" or "2P" in
// DC font 2 (shade 160 once chosen, else 1) at y 112 + 32 row, x 82 or 338 by column; on the other
// side's entry side 1 moves to x 42 or 298 (side 0 in training or replay with side 1 playing).
// Logged as "qsel_disp_cursol(side)".
inline void fake_qsel_disp_cursol(Core& c, std::vector<std::string>* calls = nullptr) {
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

// chk_selectplayer_quick by the mode word: 1 side 0 chose, 2 side 1 chose; both side bits, versus,
// training or replay both chose; survival the survival record's side chose, story the story side;
// else 0. Logged as "chk_selectplayer_quick".
inline void fake_chk_selectplayer_quick(Core& c, std::vector<std::string>* calls = nullptr) {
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

// Every select part above on one Core, logging into `calls`.
inline void fake_select_parts(Core& c, std::vector<std::string>* calls = nullptr) {
  fake_select_push_chk(c, calls);
  fake_change_extra_color(c, calls);
  fake_get_select_color(c);
  fake_select_pictures(c, calls);
  fake_qselect_init(c, calls);
  fake_qsel_operate(c, calls);
  fake_qsel_disp_cursol(c, calls);
  fake_chk_selectplayer_quick(c, calls);
}
// The select screens' ways out: Enter_Stage_Bg logged, VsCpuCtrl logged answering `arcade_job`,
// InitSurvivalBattle logged with the job it finds ("InitSurvivalBattle in job 21").
inline void fake_select_exits(Core& c, std::vector<std::string>& calls, int32_t arcade_job) {
  brc_test::fake(c, &Enter_Stage_Bg, [&calls](Core&) { calls.push_back("Enter_Stage_Bg"); });
  brc_test::fake(c, &VsCpuCtrl, [&calls, arcade_job](Core&) {
    calls.push_back("VsCpuCtrl");
    return arcade_job;
  });
  brc_test::fake(c, &InitSurvivalBattle, [&calls](Core& core) {
    calls.push_back("InitSurvivalBattle in job " + std::to_string(core.ld(brc_sym_JobMode, JobState::mode)));
    return 0;
  });
}

// A hand-over by the mode word: the next job and the calls it makes (the hold counters' left out).
struct select_exit {
  uint32_t mode;
  int32_t job;
  std::vector<std::string> calls;
};
// Training and replay mode through the stage to the fight, survival to `survival_job` and then its
// set-up, story to job 49, the arcade where VsCpuCtrl says (`arcade_job`, the fake's answer).
inline std::vector<select_exit> select_exits(int32_t survival_job, int32_t arcade_job) {
  return {{0x101, 30, {"change_extra_color", "Enter_Stage_Bg"}},
          {0x4001, 30, {"change_extra_color", "Enter_Stage_Bg"}},
          {0x201, survival_job, {"change_extra_color", "InitSurvivalBattle in job " + std::to_string(survival_job)}},
          {0x2001, 49, {"change_extra_color"}},
          {0x1, arcade_job, {"change_extra_color", "VsCpuCtrl"}}};
}
// ---- end w-75b ----

// ---- w-75c: the title menu's set-up calls, the stage number and the title's jobs ---------------
// (game/modes/title.h, training.h, survival.h, game/story/story.h, game/effects/stage_bg.h; the
// modes batch deletes these as it builds them)

inline constexpr uint32_t kTrainingRecord = 0x1C20000;  // where the fakes make the modes' records
inline constexpr uint32_t kSurvivalRecord = 0x1C24000;

// chk_kakusicmd(reset): reset non-zero puts both hidden sequences back to their start; 0 is a field
// of the matcher, which no sequence reaches here. Logged as "chk_kakusicmd(reset)".
inline void fake_chk_kakusicmd(Core& c, std::vector<std::string>* calls = nullptr) {
  brc_test::fake(c, &chk_kakusicmd, [calls](Core& core, int32_t reset) {
    log_call(calls, "chk_kakusicmd(" + std::to_string(reset) + ")");
    if (reset != 0) core.fill(core_addr(core, brc_sym_TitleHidden), 0, 8);
  });
}

// Tranning_init: the training record made once (at kTrainingRecord), its first word the side whose
// bit the mode word has (side 0 first), bytes 4 to 11 cleared, the settings block from userinfo
// (+0x7A s16 into +32, +0x7C..+0x83 into +34..+41). Logged as "Tranning_init".
inline void fake_Tranning_init(Core& c, std::vector<std::string>* calls = nullptr) {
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

// init_survival(side): the run's record made once (at kSurvivalRecord) and emptied, its side, level 1.
// Logged as "init_survival(side)".
inline void fake_init_survival(Core& c, std::vector<std::string>* calls = nullptr) {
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

// InitSurvivalBattle: the next survival fight's stage entry marked shown (SetVsFlag); answers 0, the
// run goes on. Logged as "InitSurvivalBattle".
inline void fake_InitSurvivalBattle(Core& c, std::vector<std::string>* calls = nullptr) {
  brc_test::fake(c, &InitSurvivalBattle, [calls](Core& core) {
    log_call(calls, "InitSurvivalBattle");
    SetVsFlag(core);
    return 0;
  });
}

// init_storymode(side): the story record's side. Logged as "init_storymode(side)".
inline void fake_init_storymode(Core& c, std::vector<std::string>* calls = nullptr) {
  brc_test::fake(c, &init_storymode, [calls](Core& core, int32_t side) {
    log_call(calls, "init_storymode(" + std::to_string(side) + ")");
    core.st(core_addr(core, brc_sym_story), StoryProgress::side, side);
  });
}

// clr_preaction: sc's replay-valid byte and the replay header's byte +9 cleared. Logged as
// "clr_preaction".
inline void fake_clr_preaction(Core& c, std::vector<std::string>* calls = nullptr) {
  brc_test::fake(c, &clr_preaction, [calls](Core& core) {
    log_call(calls, "clr_preaction");
    core.st(brc_sym_sc, SystemControl::replay_valid, uint8_t(0));
    core.st_u8(core_addr(core, brc_sym_ReplayRecord) + 9, 0);
  });
}

// SetStageNo(stage): the stage number word. Logged as "SetStageNo(stage)".
inline void fake_SetStageNo(Core& c, std::vector<std::string>* calls = nullptr) {
  brc_test::fake(c, &SetStageNo, [calls](Core& core, int32_t stage) {
    log_call(calls, "SetStageNo(" + std::to_string(stage) + ")");
    core.st_u32(core_addr(core, brc_sym_StageNumber), uint32_t(stage));
  });
}

// Every call the title menu's items and the demo fight make into modules not built yet.
inline void fake_title_calls(Core& c, std::vector<std::string>* calls = nullptr) {
  fake_chk_kakusicmd(c, calls);
  fake_Tranning_init(c, calls);
  fake_init_survival(c, calls);
  fake_InitSurvivalBattle(c, calls);
  fake_init_storymode(c, calls);
  fake_clr_preaction(c, calls);
  fake_get_select_color(c, calls);
  fake_SetStageNo(c, calls);
}

// The title's choice from the mode word as the title job takes it once a side has started: versus
// or a mode word below 4 is 1, then training 3, survival 4, watch 5, options 6, replay 7, gallery 8,
// story 9; none keeps the choice.
inline int32_t title_choice(uint32_t mode, int32_t choice) {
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

// The title's three jobs as the title's services describe them, for runs through the title before it
// is built (and the title menu's calls above faked). Job 6 (TitleInit): the work heaps emptied, the
// game information set up, job 7. Job 7 (TitleLoad): the demo flag, choice and idle count cleared,
// the job's step and timer 0, job 8. Job 8 (TitleMain), by step: step 0 clears the menu's call type,
// the credits, the streak and the arcade progress bytes, the idle count, then step 1 in the same
// field; step 1 calls ModeSelect with the call type and stores its answer back, then for side 0
// and side 1 adds 1 to the idle count (choosing the demo when it was above 1,200 before) and, when
// the side's bit is in the mode word and it waits for Start (or options are chosen), starts the
// side (outside replay mode) and takes the choice from the mode word. A choice made: the demo fight
// set up when it is the demo and the title flag 0x8 is clear, then SkipTitle in the same field.
// The title's pictures, fade and its twenty leaving fields are left out: the hand-over comes in the
// field the choice is made.
inline void fake_title_jobs(Core& c) {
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
// ---- end w-75c ----

// ---- w-79b: the move-list page (game/modes/move_list_page.h; the modes batch deletes this) -------

// skillref_disp as the move list expects it to draw: for each of the five lines i, the move r = the
// first shown + i: its name, SkillDraw(r, shown side != 0, 128, base_y + 64 i, 1, 64), and its input,
// CommandDraw of the move's command text (its codes + 48 up to the 255) at (96, base_y + 64 i + 32),
// depth 1, alpha 1. The moves are the test's: 32-byte rows at `moves` (byte 0 the frame kind, then the
// codes). Each call is logged as "skillref_disp(chara)".
inline void fake_skillref_disp(Core& c, uint32_t moves, int32_t base_y, std::vector<std::string>* calls = nullptr) {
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
// The move list's game data: the icon sheet (256 x 256) entered in `icon_slot` and named by the DC
// font's slot-table entry 3 (the state icons share it), the two move-name pictures (512 x 512)
// entered in name_slots[0] and [1] and named by the move-name slot table (SkillSprite1 first), their
// headers from `pictures` 0x1000 apart, and the move counts by character id: id k has 3 + k moves.
inline void move_list_data(Core& c, uint32_t pictures, int32_t icon_slot, const int32_t (&name_slots)[2]) {
  c.st_u32(DcFontSlots::slot_at(core_addr(c, brc_sym_DcFontSlots), 3), uint32_t(icon_slot));
  draw_kit::plain_image(c, pictures, 8, 8);
  PXF_Entry(c, pictures, icon_slot, -1, 0);
  const field_table<MoveNameSlot> lists{0};
  for (uint32_t l = 0; l < 2; ++l) {
    c.st(lists.at(l).in(core_addr(c, brc_sym_SkillSprite1)), MoveNameSlot::slot, name_slots[l]);
    draw_kit::plain_image(c, pictures + 0x1000 * (l + 1), 9, 9);
    PXF_Entry(c, pictures + 0x1000 * (l + 1), name_slots[l], -1, 0);
  }
  for (uint32_t id = 1; id <= 18; ++id) c.st_u8(core_addr(c, brc_sym_MoveCounts) + id - 1, uint8_t(3 + id));
}
// ---- end w-79b ----

// ---- w-82b: the training pause's page data ---------------------------------------------------------

// tr_page's initial rows as the boot executable holds them, with the kit's own labels (texts written
// from kTrainingLabels): x 48, y 136 + 32 x row, value 0, and the numbers of choices: CONFIG 4, -1
// (a number), 2 on rows 1 to 3; ENEMY SETTING 3, 4, 2, 5, 2, 33 (the levels 0 to 32), 4 on rows 1 to
// 7; PRACTICE 1 on row 1 (its range is the trainee's item count); every other row 0. tr_row_enable:
// ENEMY SETTING's rows 2 to 5 serve FREE (0) only and row 6 VSCPU (1) only; every other row always.
inline constexpr uint32_t kTrainingLabels = 0x1A00000;  // clear of the kits' and the rows' data
inline const char* const kTrainingRowLabels[3][9] = {
    {"RETURN", "TENSION", "GUARD", "DAMAGE", "SELECT", "KEY CONFIG", "COMMAND LIST", "DEFAULT", "EXIT"},
    {"RETURN", "CONTROL", "STATE", "BLOCK", "RECOVER", "RECORD", "LEVEL", "LIFE", "RESET"},
    {"RETURN", "ITEM", "CLEAR", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr}};
inline void training_pages(brc_test::test_core& t) {
  Core& c = t.c;
  const uint32_t pages = t.place(brc_sym_tr_page);
  const uint32_t enable = t.place(brc_sym_tr_row_enable);
  constexpr int32_t kCounts[3][9] = {{0, 4, -1, 2, 0, 0, 0, 0, 0}, {0, 3, 4, 2, 5, 2, 33, 4, 0}, {0, 1, 0, 0, 0, 0, 0, 0, 0}};
  uint32_t text = kTrainingLabels;
  for (uint32_t p = 0; p < 3; ++p)
    for (uint32_t r = 0; r < 9; ++r) {
      const uint32_t row = TrainingPage::row.at(r).in(TrainingPages::page.at(p).in(pages));
      c.fill(row, 0, TrainingRow::bytes);
      if (kTrainingRowLabels[p][r] != nullptr) {
        c.st(row, TrainingRow::text, text);
        for (const char* s = kTrainingRowLabels[p][r]; *s != 0; ++s) c.st_u8(text++, uint8_t(*s));
        c.st_u8(text++, 0);
      }
      c.st(row, TrainingRow::x, ee_fpu_cvt_s_w(48));
      c.st(row, TrainingRow::y, ee_fpu_cvt_s_w(136 + 32 * int32_t(r)));
      c.st(row, TrainingRow::count, kCounts[p][r]);
      const int32_t serves = p == 1 && r >= 2 && r <= 5 ? 0 : p == 1 && r == 6 ? 1 : -1;
      c.st(enable, TrainingRowEnable::mode.at(9 * p + r), serves);
    }
}
// ---- end w-82b ----

// ---- w-82a: the practice table ---------------------------------------------------------------------

// prac_table's rows for character ids 0 to 18, all naming one item list at `at` with `items` (their
// number the rows' count): each item's name text, its steps' input bits (each step one field long,
// judge word 0, then the end record) and its condition bits. Names and step lists follow the list.
struct practice_spec {
  std::string name;
  std::vector<uint32_t> inputs;
  uint32_t conditions = 0;
};
inline void practice_table(brc_test::test_core& t, uint32_t at, const std::vector<practice_spec>& items) {
  Core& c = t.c;
  const uint32_t table = t.place(brc_sym_prac_table);
  for (uint32_t id = 0; id <= 18; ++id) {
    c.st(table + PracticeRow::bytes * id, PracticeRow::items, int32_t(items.size()));
    c.st(table + PracticeRow::bytes * id, PracticeRow::list, at);
  }
  uint32_t next = at + PracticeItem::bytes * uint32_t(items.size());
  for (uint32_t i = 0; i < items.size(); ++i) {
    const uint32_t item = at + PracticeItem::bytes * i;
    c.st(item, PracticeItem::name, next);
    for (char ch : items[i].name) c.st_u8(next++, uint8_t(ch));
    c.st_u8(next++, 0);
    next = (next + 3) & ~3u;
    c.st(item, PracticeItem::steps, next);
    c.st(item, PracticeItem::conditions, items[i].conditions);
    for (uint32_t input : items[i].inputs) {
      c.st(next, PracticeStep::duration, 1);
      c.st(next, PracticeStep::input, input);
      c.st(next, PracticeStep::judge, 0);
      next += PracticeStep::bytes;
    }
    c.st(next, PracticeStep::duration, -1);
    next += PracticeStep::bytes;
  }
}
// The training frame's page functions registered at code addresses from `at` (0x40 apart) and
// tr_page_func bound to them, so the real frame calls the real pages.
inline void training_page_fns(brc_test::test_core& t, uint32_t at) {
  for (const core_fn_def& def : brc_game_lists_gathered().functions) {
    const std::string name = def.name;
    if (name == "pause_training_common" || name == "pause_training_enemy" || name == "pause_training_practice")
      t.register_fn(def, at += 0x40);
  }
  brc_test::write_data(t.c, brc_data_training_pause);
}
// ---- end w-82a ----
// ---- w-81a ----
// A field's held words on both pads, each newly pressed word what was not held the field before (as
// the game's pad reading derives it).
inline void next_pads(Core& c, uint32_t held0, uint32_t held1) {
  const uint32_t at = core_addr(c, brc_sym_PadWork);
  for (uint32_t p = 0; p < 2; ++p) {
    const uint32_t w = PadPorts::port.at(p).in(at);
    const uint32_t now = p == 0 ? held0 : held1;
    c.st(w, PadWork::pressed, now & ~c.ld(w, PadWork::held));
    c.st(w, PadWork::held, now);
  }
}
// ---- end w-81a ----

}  // namespace menu_kit
