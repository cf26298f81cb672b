// The key configuration's helpers on a fight's Core (battle_kit: the fighters' PlayerData in place):
// a side's buttons into its fighter, the DEFAULT row in the options and in a fight, the vibration
// toggle, and the names drawn for one-button entries, read back from the draw list and the sound
// queue.
#include "game/modes/key_config.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/battle/battle_kit.h"
#include "game/draw/draw_kit.h"
#include "game/draw/rows/fades.h"
#include "game/draw/rows/fonts.h"
#include "game/draw/text_kit.h"
#include "game/menus/menu_kit.h"
#include "game/modes/training.h"
#include "game/system/game_info.h"
#include "game/system/rows/game_info.h"
#include "game/system/rows/pads.h"
#include "game/system/userinfo.h"
#include "testing/draw_trace.h"

namespace key_defaults_test {

using menu_kit::kCircle;
using menu_kit::kCross;
using menu_kit::kR2;
constexpr uint32_t kRight = 0x2000, kLeft = 0x8000;
constexpr uint32_t kOptionsMode = 0x1000;
constexpr uint32_t kFontPictures = 0x1810000;
constexpr int16_t kFontSlot = 340;

using masks = std::vector<uint32_t>;
const masks kDefaults = {0x80, 0x40, 0x10, 0x20, 0x08, 0x04, 0, 0, 0, 0, 0};
const masks kMine = {1, 2, 4, 8, 0x10, 0x20, 0x40, 0x80, 0x300, 0x11, 1};

class KeyDefaults : public ::testing::Test {
 protected:
  KeyDefaults() {
    Core& c = f.c;
    draw_kit::module_data(c);
    f.t.place(brc_sym_ColorState);
    f.t.place(brc_sym_PadWork);
    text_kit::credit_font(c, kFontPictures, kFontSlot);
    for (uint32_t side = 0; side < 2; ++side) {
      set(side, kMine);
      for (uint32_t i = 0; i < 10; ++i) c.st(battle_kit::fight::data(side), PlayerData::keymask.at(i), 0xA0u + i);
    }
    ear.sent();
  }
  Core& c() { return f.c; }
  static uint32_t keys(uint32_t side) { return UserInfo::keys.at(side).in(brc_sym_userinfo); }
  void set(uint32_t side, const masks& m) {
    for (uint32_t i = 0; i < 11; ++i) c().st(keys(side), KeyConfig::masks.at(i), m[i]);
  }
  masks record(uint32_t side) {
    masks m;
    for (uint32_t i = 0; i < 11; ++i) m.push_back(c().ld(keys(side), KeyConfig::masks.at(i)));
    return m;
  }
  masks fighter(uint32_t side) {
    masks m;
    for (uint32_t i = 0; i < 10; ++i) m.push_back(c().ld(battle_kit::fight::data(side), PlayerData::keymask.at(i)));
    return m;
  }
  static masks first10(const masks& m) { return masks(m.begin(), m.begin() + 10); }
  void pressed(uint32_t p0, uint32_t p1 = 0) { menu_kit::set_pads(c(), p0, p0, p1, p1); }

  battle_kit::fight f;
  battle_kit::sound_rig ear{f.t};
};

// A fight's load: each side's entries 0..9 into its own fighter, the vibration not among them.
TEST_F(KeyDefaults, AFighterTakesItsSidesButtons) {
  set(1, kDefaults);
  set_activebtn(c(), 0);
  EXPECT_EQ(fighter(0), first10(kMine));
  EXPECT_EQ(fighter(1)[0], 0xA0u) << "side 1's fighter waits for its own call";
  set_activebtn(c(), 1);
  EXPECT_EQ(fighter(1), first10(kDefaults));
}

// DEFAULT: Circle or R2 newly pressed on the side's own pad on row 11 gives the defaults back with
// sound 57; in the options only the record changes, in a fight the fighter too. Another row, another
// button or the other pad does nothing.
TEST_F(KeyDefaults, DefaultRestoresTheRecordAndInAFightTheFighter) {
  struct press {
    const char* what;
    uint32_t mode;
    int32_t row;
    uint32_t pad0, pad1;
    bool record, fighter;
  };
  const press cases[] = {{"options, Circle", kOptionsMode, 11, kCircle, 0, true, false},
                         {"options, R2", kOptionsMode | 1, 11, kR2, 0, true, false},
                         {"fight, Circle", 3, 11, kCircle, 0, true, true},
                         {"fight, Cross", 3, 11, kCross, 0, false, false},
                         {"fight, row 10", 3, 10, kCircle, 0, false, false},
                         {"fight, the other pad", 3, 11, 0, kCircle, false, false}};
  for (const press& p : cases) {
    set(0, kMine);
    for (uint32_t i = 0; i < 10; ++i) c().st(battle_kit::fight::data(0), PlayerData::keymask.at(i), 0xA0u + i);
    c().st(brc_sym_g_info, GameInfo::mode, p.mode);
    pressed(p.pad0, p.pad1);
    set_default(c(), 0, p.row);
    EXPECT_EQ(record(0), p.record ? kDefaults : kMine) << p.what;
    EXPECT_EQ(fighter(0)[0], p.fighter ? 0x80u : 0xA0u) << p.what;
    if (p.fighter) {
      EXPECT_EQ(fighter(0), first10(kDefaults)) << p.what;
    }
    EXPECT_EQ(ear.sent(), p.record ? std::vector<std::string>{"57"} : std::vector<std::string>{}) << p.what;
  }
  EXPECT_EQ(record(1), kMine) << "side 1 untouched";
}

// VIBRATE: each new Left or Right on the side's pad flips entry 10 with sound 55; a held one (no new
// press) and another row do nothing.
TEST_F(KeyDefaults, EachPressFlipsTheVibration) {
  std::vector<uint32_t> seen;
  const uint32_t presses[] = {kLeft, kRight, 0, kLeft | kRight, kCircle};
  for (uint32_t p : presses) {
    pressed(p);
    set_purupuru(c(), 0, 10);
    seen.push_back(c().ld(keys(0), KeyConfig::vibration));
  }
  EXPECT_EQ(seen, (std::vector<uint32_t>{0, 1, 1, 0, 0}));
  EXPECT_EQ(ear.sent(), (std::vector<std::string>{"55", "55", "55"}));
  pressed(kLeft);
  set_purupuru(c(), 0, 9);
  EXPECT_EQ(c().ld(keys(0), KeyConfig::vibration), 0u);
}

// The names: for entries 0..9 holding one button among 0x01..0x80, its name at x 256 + 256 side,
// y 138 + 24 entry; two bits, a bit above 0x80 or none draw nothing.
TEST_F(KeyDefaults, NamesForOneButtonEntriesOnly) {
  disp_activebtn(c(), 1);
  std::vector<std::string> names;
  for (const draw_trace::text& t : draw_trace::texts(c()))
    names.push_back(t.s + "@" + std::to_string(int(t.x)) + "," + std::to_string(int(t.y)));
  EXPECT_EQ(names, (std::vector<std::string>{"L2@512,138", "R2@512,162", "L1@512,186", "R1@512,210", "z@512,234",
                                             "w@512,258", "x@512,282", "y@512,306"}));
}

}  // namespace key_defaults_test
