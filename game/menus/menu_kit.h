// Tests only: what the menus' tests share. Each block is one issue's; add in a block of your own.
// The fakes of the game modes' functions not built yet are each written from its line among the
// modes' services; the modes issues delete them as they build them.
//
// Memory-card messages, options and key configuration: `sound_ear`, the common sounds a menu asked
// for, read back from the sound queue as their ids; the pads' words written as a field's input
// (`set_pads`); fakes of the functions the option pages reach that are not built yet.
#pragma once

#include <cstdint>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "game/battle/pool_bases.h"
#include "game/battle/records.h"
#include "game/menus/menu_common.h"
#include "game/menus/rows/select.h"
#include "game/menus/select_input.h"
#include "game/modes/key_config.h"
#include "game/modes/select_parts.h"
#include "game/runtime/addresses.h"
#include "game/runtime/core.h"
#include "game/system/game_info.h"
#include "game/system/pads.h"
#include "game/system/rows/game_info.h"
#include "game/system/rows/pads.h"
#include "game/system/rows/sound_effects.h"
#include "game/system/rows/sound_requests.h"
#include "game/system/sound_effects.h"
#include "game/system/sound_requests.h"
#include "game/system/userinfo.h"
#include "testing/game_fakes.h"

namespace menu_kit {

// ---- The select screens' parts --------------------------------------------------------------------

// disp_hande without its drawing: R1 newly pressed without L1 on the side's pad lowers the side's
// handicap (sel_hande, below 1 back to 8) and copies it into g_info. Each call is logged into
// `calls` as "disp_hande(side, screen)".
inline void fake_disp_hande(Core& c, std::vector<std::string>& calls) {
  brc_test::fake(c, &disp_hande, [&calls](Core& core, int32_t side, int32_t screen) {
    calls.push_back("disp_hande(" + std::to_string(side) + ", " + std::to_string(screen) + ")");
    const uint32_t pressed = menu_pressed(core, side);
    if ((pressed & BUTTON_R1) == 0 || (pressed & BUTTON_L1) != 0) return;
    const uint32_t at = SelectWords::side.at(uint32_t(side)).in(core_addr(core, brc_sym_sel_hande));
    const int32_t level = core.ld_s32(at) - 1 < 1 ? 8 : core.ld_s32(at) - 1;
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

}  // namespace menu_kit
