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
// The memory-card page and the auto-save: `card_screen`, the real card layer over the host's cards
// with the credit font, the draw list and the sounds, a screen function run field by field before the
// layer; fakes of the card page's slot menu (game/modes/card_slots.h).
//
//   menu_kit::menu_core m;
//   m.press(0, 0x800);                 // START newly pressed on pad 0
//   Cr_NameEntry(m.c, 0, 160, 2);
//   EXPECT_EQ(m.texts()[0].s, "RANK IN A");
#pragma once

#include <cstdint>
#include <cstring>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

#include "game/battle/player.h"
#include "game/battle/pool_bases.h"
#include "game/battle/records.h"
#include "game/battle/rows/player.h"
#include "game/draw/colour_state.h"
#include "game/draw/draw_kit.h"
#include "game/draw/rows/fades.h"
#include "game/draw/text_kit.h"
#include "game/menus/arcade.h"
#include "game/menus/card_page.h"
#include "game/menus/credit.h"
#include "game/menus/menu_common.h"
#include "game/menus/rows/arcade.h"
#include "game/menus/rows/card_page.h"
#include "game/menus/rows/credit.h"
#include "game/menus/rows/select.h"
#include "game/menus/select_input.h"
#include "game/modes/arcade_flow.h"
#include "game/modes/card_slots.h"
#include "game/modes/key_config.h"
#include "game/modes/select_parts.h"
#include "game/modes/sound_mode.h"
#include "game/modes/winner.h"
#include "game/runtime/addresses.h"
#include "game/runtime/core.h"
#include "game/system/game_info.h"
#include "game/system/jobs.h"
#include "game/system/memory_card.h"
#include "game/system/memory_card_kit.h"
#include "game/system/pads.h"
#include "game/system/rows/game_info.h"
#include "game/system/rows/heap.h"
#include "game/system/rows/pads.h"
#include "game/system/rows/sound_effects.h"
#include "game/system/rows/sound_requests.h"
#include "game/system/sound_effects.h"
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
// of the sound just sent is queued as "again" and reads as that id).
struct sound_ear {
  static constexpr uint32_t kEarPack = 0x1C00000;  // clear of the kits' and the rows' data
  static constexpr uint32_t kSounds = 64, kSoundBytes = 16;
  Core& c;
  uint32_t pack = kEarPack;
  int32_t seen = 0;
  int32_t last = -1;

  explicit sound_ear(Core& core) : c(core) {
    const uint32_t packs = core_addr(c, brc_sym_se_packs);
    const uint32_t loaded = c.ld(packs, SePacks::addr.at(uint32_t(SE_BANK_A)));
    if (loaded != 0) pack = loaded;
    c.st(packs, SePacks::addr.at(uint32_t(SE_BANK_A)), pack);
    c.st(packs, SePacks::count.at(uint32_t(SE_BANK_A)), int32_t(kSounds));
    for (uint32_t k = 0; k <= kSounds; ++k) c.st(pack, SePack::offset.at(k), 4 * (kSounds + 1) + kSoundBytes * k);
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
        last = int32_t((addr - pack - 4 * (kSounds + 1)) / kSoundBytes);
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

}  // namespace menu_kit
