#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/battle/battle_kit.h"
#include "game/battle/player.h"
#include "game/object_draw/draw_pass.h"
#include "game/draw/rows/cells.h"
#include "game/runtime/ee_float.h"

namespace player_setup_test {

using battle_kit::fight;

constexpr uint32_t kPalettes = 0xA10000;  // character id's palette table at kPalettes + 0x40 id

// A fight of SL (side 0, colour 2) and KY (side 1, colour 5) about to be set up (the works free):
// the animation
// tables of both characters are the kit's, each character's palette table holds six distinct
// words, the force-stop timers are set, and the mode is training, so the entry acts only mark the
// works (parentact -1).
struct setup : fight {
  setup() : fight(1, 2) {
    for (uint32_t s = 0; s < PLAYER_WORKS; ++s) acts(s, {});
    quiet_checks();  // places the rows the set-up's entry reads too
    const uint32_t insts = t.place(brc_sym_inst_top);
    const uint32_t pals = t.place(brc_sym_pal_top);
    t.place(brc_sym_ForceStopTime);
    for (uint32_t id : {1u, 2u}) {
      c.st(insts, ObjTable::entry.at(id), anime_table(id - 1));
      c.st_u32(pals + 4 * id, palettes(id));
      for (uint32_t k = 0; k < PLAYER_COLOURS; ++k) c.st_u32(palettes(id) + 4 * k, palette(id, k));
    }
    c.st(brc_sym_g_info, GameInfo::side_state.at(0), uint8_t(2));
    c.st(brc_sym_g_info, GameInfo::side_state.at(1), uint8_t(5));
    c.st(brc_sym_g_info, GameInfo::mode, GAME_MODE_TRAINING | 0x1u);
    c.st_u32(core_addr(c, brc_sym_ForceStopTime), 0x00070009u);
    // The pool's player works free again, as a fight's load finds them.
    for (uint32_t s = 0; s < PLAYER_WORKS; ++s) {
      c.st(player(s), CharacterWork::status, 0u);
      c.st(player(s), CharacterWork::idno, uint16_t(0));
      c.st(player(s), CharacterWork::insttb, 0u);
      c.st(player(s), CharacterWork::parentact, int16_t(5));
      c.st(data(s), PlayerData::enemy, 0u);
    }
  }
  static constexpr uint32_t palettes(uint32_t id) { return kPalettes + 0x40 * id; }
  static constexpr uint32_t palette(uint32_t id, uint32_t k) { return 0xC0DE00 + 0x10 * id + k; }
};

TEST(PlayerSetup, InitLinksBothPlayersAndPreparesTheirEntry) {
  setup f;
  // The camera steps once: its zoom adjust returns one step (0.04) toward 0.
  const uint32_t zoom = core_addr(f.c, brc_sym_ScreenZoomAdjust);
  f.c.st_f32(zoom, ee_f32{0x3F800000});
  PlayerInit(f.c);
  EXPECT_EQ(f.c.ld_f32(zoom).bits, (ee_f32{0x3F800000} - ee_f32{0x3D23D70A}).bits) << "one camera step";
  for (uint32_t s = 0; s < PLAYER_WORKS; ++s) {
    SCOPED_TRACE(s);
    const uint32_t w = fight::player(s);
    EXPECT_EQ(f.c.ld(w, CharacterWork::status) & STATUS_ALIVE, STATUS_ALIVE);
    EXPECT_EQ(f.c.ld(w, CharacterWork::idno), s + 1);
    EXPECT_EQ(f.c.ld(w, CharacterWork::nextact), -1);
    EXPECT_EQ(f.c.ld(w, CharacterWork::player), fight::data(s));
    EXPECT_EQ(f.c.ld(fight::data(s), PlayerData::enemy), fight::player(1 - s));
    EXPECT_EQ(f.c.ld(w, CharacterWork::side), s);
    EXPECT_EQ(f.c.ld(w, CharacterWork::insttb), fight::anime_table(s)) << "the table of the side's character";
    EXPECT_EQ(f.c.ld(w, CharacterWork::paltable), setup::palette(s + 1, s == 0 ? 2 : 5)) << "the side's colour";
    EXPECT_EQ(f.c.ld(w, CharacterWork::animeno), 0);
    EXPECT_EQ(f.c.ld(w, CharacterWork::parentact), -1) << "the entry act set on both works";
  }
  EXPECT_EQ(f.c.ld_u32(core_addr(f.c, brc_sym_ForceStopTime)), 0u);
}

// The settings page, per side from its newly pressed pad word.
TEST(PlayerSetup, SettingPagesWrapAndActOnTheirButtons) {
  struct row {
    const char* what;
    int32_t page;
    uint32_t pressed;
    int32_t page_after;
    int32_t sound_after;
  };
  const row rows[] = {
      {"up on page 0 wraps to 7", 0, PAD_UP, 7, 10},
      {"down on page 7 wraps to 0", 7, PAD_DOWN, 0, 10},
      {"left on page 4 lowers the sound", 4, PAD_LEFT, 4, 9},
      {"right on page 4 raises it", 4, PAD_RIGHT, 4, 11},
      {"left on page 3 changes nothing", 3, PAD_LEFT, 3, 10},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.what);
    setup f;
    const uint32_t numbers = core_addr(f.c, brc_sym_PlayerSettingNumbers);
    f.c.st(numbers, PlayerSettingNumbers::page.at(1), r.page);
    f.c.st(numbers, PlayerSettingNumbers::sound.at(1), 10);
    f.pad(1, 0, r.pressed);
    PlayerSetting(f.c);
    EXPECT_EQ(f.c.ld(numbers, PlayerSettingNumbers::page.at(1)), r.page_after);
    EXPECT_EQ(f.c.ld(numbers, PlayerSettingNumbers::sound.at(1)), r.sound_after);
    EXPECT_EQ(f.c.ld(numbers, PlayerSettingNumbers::page.at(0)), 0) << "side 0 pressed nothing";
  }
}

TEST(PlayerSetup, SettingButtonsToggleTheComputerChangeTheColourAndPlayTheSound) {
  setup f;
  const uint32_t numbers = core_addr(f.c, brc_sym_PlayerSettingNumbers);
  PlayerInit(f.c);
  battle_kit::sound_rig sound(f.t);
  // Side 0 on the computer page, side 1 on the colour page (colour 5 wraps to 0).
  f.c.st(numbers, PlayerSettingNumbers::page.at(1), 1);
  f.pad(0, 0, 0x4);
  f.pad(1, 0, 0x10);
  PlayerSetting(f.c);
  EXPECT_EQ(f.c.ld(fight::data(0), PlayerData::cpu), 1);
  EXPECT_EQ(f.c.ld(brc_sym_g_info, GameInfo::side_state.at(1)), 0);
  EXPECT_EQ(f.c.ld(fight::player(1), CharacterWork::paltable), setup::palette(2, 0));
  EXPECT_EQ(f.c.ld(fight::player(1), CharacterWork::drawflags) & DRAW_PALETTE_CHANGED, DRAW_PALETTE_CHANGED);
  EXPECT_EQ(f.c.ld(fight::player(0), CharacterWork::drawflags) & DRAW_PALETTE_CHANGED, 0u);
  PlayerSetting(f.c);
  EXPECT_EQ(f.c.ld(fight::data(0), PlayerData::cpu), 0) << "toggled back";
  EXPECT_EQ(f.c.ld(brc_sym_g_info, GameInfo::side_state.at(1)), 1);
  // A button other than 0x74's does nothing; on page 4 a button plays the side's sound number.
  f.c.st(numbers, PlayerSettingNumbers::page.at(0), 4);
  f.c.st(numbers, PlayerSettingNumbers::sound.at(0), 33);
  f.pad(0, 0, 0x8);
  f.pad(1, 0, 0);
  sound.sent();
  PlayerSetting(f.c);
  EXPECT_TRUE(sound.sent().empty());
  f.pad(0, 0, 0x20);
  PlayerSetting(f.c);
  EXPECT_EQ(sound.sent(), std::vector<std::string>{"33"}) << "the common sound 33";
}

}  // namespace player_setup_test

namespace player_setup_test {

// Pages 6 and 7 play the side's voice and character sound by number.
TEST(PlayerSetup, VoiceAndCharacterSoundPages) {
  setup f;
  PlayerInit(f.c);
  battle_kit::sound_rig sound(f.t);
  const uint32_t numbers = core_addr(f.c, brc_sym_PlayerSettingNumbers);
  f.c.st(numbers, PlayerSettingNumbers::page.at(0), 7);
  f.c.st(numbers, PlayerSettingNumbers::private_sound.at(0), 7);
  f.c.st(numbers, PlayerSettingNumbers::page.at(1), 6);
  f.c.st(numbers, PlayerSettingNumbers::voice.at(1), 12);
  f.pad(0, 0, 0x20);
  f.pad(1, 0, 0x20);
  PlayerSetting(f.c);
  EXPECT_EQ(sound.sent(), (std::vector<std::string>{"p0:7", "v1:12"}));
}

}  // namespace player_setup_test
