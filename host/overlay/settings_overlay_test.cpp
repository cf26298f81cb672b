// The settings panel: opening by Select's hold, its rows and keys, what it stores, the first-start
// hint, and the picture it lays over the game, over a synthetic HUD font whose cells differ.
#include "host/overlay/settings_overlay.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "host/core/guest.h"
#include "host/play/unlocks.h"
#include "testing/host_kit.h"
#include "testing/input_kit.h"

namespace settings_overlay_test {

// The same button bits as in settings_overlay.cpp.
constexpr uint16_t kCircle = 0x20, kCross = 0x40, kSelect = 0x100, kStart = 0x800;
constexpr uint16_t kUp = 0x1000, kRight = 0x2000, kDown = 0x4000, kLeft = 0x8000;

// A 64 x 64 PSMT4 picture whose cell pixels take the index the cell gives (1..15), 0 between cells.
struct font_picture {
  std::vector<uint8_t> pixels = std::vector<uint8_t>(PR_BYTES, 0);
  indexed_picture pic{};
  font_picture() {
    for (uint32_t y = 0; y < PR_SIDE; ++y)
      for (uint32_t x = 0; x < 60; ++x) {
        const uint32_t v = 1 + (5 * (y / 16) + x / 12) % 15;
        const uint32_t n = y * PR_SIDE + x;
        // PSMT4 packing: pixel n sits in byte n / 2, in the low nibble when n is even.
        pixels[n / 2] |= uint8_t(n % 2 == 0 ? v : v << 4);
      }
    pic.format = TL_PSMT4;
    pic.width = pic.height = 64;
    pic.pixels = pixels.data();
  }
};

// Both pads are cleared first, so only the given button words differ between cases.
struct two_pads {
  pad_state p[2];
  two_pads(uint16_t one = 0, uint16_t two = 0) {
    pad_clear(&p[0]);
    pad_clear(&p[1]);
    p[0].buttons = one;
    p[1].buttons = two;
  }
};

// Panels over a font whose 067 palette equals its 068 palette. Index 0 is clear (alpha 0) and
// every other index is opaque (0x80).
class SettingsOverlay : public brc_test::input_test {
 protected:
  void SetUp() override {
    input_test::SetUp();
    // A fatal failure in input_test's setup leaves nothing to build on.
    if (HasFatalFailure()) return;
    for (uint32_t i = 0; i < 16; ++i) {
      f068.pic.palette[i] = (40 + 13 * i) | (200 - 9 * i) << 8 | (17 * i) << 16 | uint32_t(i ? 0x80 : 0) << 24;
      f067.pic.palette[i] = f068.pic.palette[i];
    }
    char msg[256] = "";
    prompts = pr_open(&f067.pic, &f068.pic, msg, sizeof msg);
    ASSERT_NE(prompts, nullptr) << msg;
  }
  void TearDown() override {
    settings_free(s);
    pr_free(prompts);
    input_test::TearDown();
  }
  // A panel over a fresh input; `with_prompts` false draws nothing.
  void make(bool with_prompts = true) {
    // The input is opened only once, so several panels made in one test share it.
    if (!in) open_input();
    // Passing the test host lets settings_overlay read unlock_state from it.
    s = settings_new(in, cfg, with_prompts ? prompts : nullptr, &host.h, &said.sink_);
    ASSERT_NE(s, nullptr);
  }
  void update(uint16_t one, uint16_t two = 0) {
    two_pads p(one, two);
    settings_update(s, p.p);
  }
  // A press: released first, so that it counts as new.
  void press(uint16_t buttons) {
    update(0);
    update(buttons);
  }
  const uint8_t* picture(bool* changed = nullptr) {
    bool c = false;
    const uint8_t* pic = settings_overlay(s, &c);
    if (changed) *changed = c;
    return pic;
  }
  static const uint8_t* px(const uint8_t* pic, int x, int y) { return pic + (std::size_t(y) * PR_OVERLAY_W + x) * 4; }

  // Whether the picture's cells at (x, y) show `text` at `brightness` over the panel, as pr_text
  // draws it.
  bool shows(const uint8_t* pic, int x, int y, const char* text, uint32_t brightness, uint8_t under = 0x70) {
    std::vector<uint8_t> want(PR_OVERLAY_W * PR_OVERLAY_H * 4, 0);
    pr_text(prompts, want.data(), x, y, text, 1, brightness);
    const int w = 12 * int(std::strlen(text));
    for (int yy = y; yy < y + 16; ++yy)
      for (int xx = x; xx < x + w; ++xx) {
        const uint8_t* a = px(pic, xx, yy);
        const uint8_t* b = px(want.data(), xx, yy);
        if (b[3] == 0x80 && std::memcmp(a, b, 4) != 0) return false;
        if (b[3] == 0 && a[3] != under) return false;
      }
    return true;
  }

  struct sink_record {
    std::string text;
    // Collects every note line in order, so tests can compare the exact text.
    msg_sink sink_{[](void* u, const char* line) { static_cast<sink_record*>(u)->text += line; }, this};
  } said;
  font_picture f067, f068;
  pr_prompts* prompts = nullptr;
  brc_test::test_host host;
  settings* s = nullptr;
};

TEST_F(SettingsOverlay, SelectHeldSixtyFieldsOpens) {
  const struct {
    uint16_t one, two;
    int opens_at;  // the field (from 1) that opens, 0 for none within 70
    int second_count;
  } cases[] = {{kSelect, 0, 60, 0}, {0, kSelect, 60, 0}, {kSelect, kSelect, 60, 59}, {kSelect | kCross, 0, 60, 0}};
  for (const auto& c : cases) {
    make();
    // Cleared so that the countdown plays no part in this test.
    s->hint = 0;
    int opened = 0;
    for (int f = 1; f <= 70 && !opened; ++f) {
      two_pads p(c.one, c.two);
      if (settings_watch(s, p.p)) opened = f;
    }
    EXPECT_EQ(opened, c.opens_at) << c.one << " " << c.two;
    EXPECT_TRUE(settings_is_open(s));
    if (c.one && c.two) {
      EXPECT_EQ(s->select_hold[1], c.second_count) << "pad 2 is not counted in pad 1's 60th field";
    }
    settings_free(s);
    s = nullptr;
  }
  // A hold broken at its 59th field starts again.
  make();
  said.text.clear();
  for (int f = 0; f < 59; ++f) ASSERT_EQ(settings_watch(s, two_pads(kSelect).p), 0);
  // One released field resets the hold, so the next 59 held fields still do not open the panel and
  // the 60th does.
  EXPECT_EQ(settings_watch(s, two_pads(0).p), 0);
  for (int f = 0; f < 59; ++f) ASSERT_EQ(settings_watch(s, two_pads(kSelect).p), 0) << f;
  EXPECT_EQ(settings_watch(s, two_pads(kSelect).p), 1);
  EXPECT_EQ(said.text, "brc: settings\n");
}

TEST_F(SettingsOverlay, RowsWrapAndHeldButtonsWaitForRelease) {
  make();
  settings_open(s);
  const struct {
    uint16_t press;
    int row;
  } steps[] = {{kUp, 6}, {kDown, 0}, {kDown, 1}, {kUp | kDown, 1}, {kUp, 0}, {kDown | kLeft, 1}};
  for (const auto& st : steps) {
    press(st.press);
    EXPECT_EQ(s->row, st.row) << st.press;
  }
  // Opened with Down and Cross held (by pad 2): nothing until they are pressed again.
  settings_close(s);
  two_pads held(0, kDown | kCross);
  // Player 1 is set to Circle first, so a wrongly counted Cross on row 0 would show up as confirm
  // 1.
  input_set_confirm(in, 0, 0, false);
  settings_open(s);
  // Open marks every button as held, and the update after it sees the same buttons, so neither
  // field presses anything.
  settings_update(s, held.p);
  settings_update(s, held.p);
  EXPECT_EQ(s->row, 0);
  EXPECT_EQ(input_confirm(in, 0), 0) << "the held Cross did not choose X";
  update(0, 0);
  update(0, kDown);
  EXPECT_EQ(s->row, 1) << "a press on pad 2 counts";
  // Down is still held, so it is not a new press; Start alone closes the panel.
  update(kStart, kDown);
  EXPECT_FALSE(settings_is_open(s));
}

TEST_F(SettingsOverlay, ConfirmRowsSetEachPlayerAndCloseSaves) {
  make();
  settings_open(s);
  said.text.clear();
  const int before = input_confirm(in, 0);
  // On row 0 a lone Right flips player 1's confirm; Circle and Cross then set it directly.
  press(kRight);
  EXPECT_EQ(input_confirm(in, 0), 1 - before) << "Right flips";
  press(kCircle);
  EXPECT_EQ(input_confirm(in, 0), 0);
  press(kCross);
  EXPECT_EQ(input_confirm(in, 0), 1);
  press(kDown);
  const int second = input_confirm(in, 1);
  press(kLeft);
  EXPECT_EQ(input_confirm(in, 1), 1 - second) << "Left flips";
  press(kCircle);
  EXPECT_EQ(input_confirm(in, 1), 0);
  EXPECT_NE(said.text.find("brc: player 1 confirms with X\n"), std::string::npos) << said.text;
  EXPECT_NE(said.text.find("brc: player 2 confirms with Circle\n"), std::string::npos) << said.text;
  press(kStart);
  EXPECT_FALSE(settings_is_open(s));
  // Closing saves the store, so both players' choices must be in the file.
  const std::string stored = brc_test::read_text(cfg_path);
  EXPECT_NE(stored.find("p1.confirm"), std::string::npos) << stored;
  EXPECT_NE(stored.find("p2.confirm"), std::string::npos) << stored;
}

TEST_F(SettingsOverlay, UnlockRowsAskOnlyForward) {
  make();
  settings_open(s);
  // Three Downs go from row 0 to row 3, CHARACTERS.
  press(kDown);
  press(kDown);
  press(kDown);  // CHARACTERS
  said.text.clear();
  press(kLeft);
  EXPECT_EQ(settings_take_unlocks(s), 0u) << "Left asks for nothing";
  press(kRight);
  press(kUp);  // EVERYTHING
  press(kCross);
  EXPECT_EQ(said.text, "brc: unlock CHARACTERS\nbrc: unlock EVERYTHING\n");
  // Right asked for CHARACTERS (1) and Cross for EVERYTHING (0xF), so the union is 15. Pending
  // keeps the bits after they are taken.
  EXPECT_EQ(settings_take_unlocks(s), 15u);
  EXPECT_EQ(settings_take_unlocks(s), 0u) << "taken once";
  EXPECT_EQ(s->pending, 15u);
}

TEST_F(SettingsOverlay, FirstStartHintOnlyWithoutAStoredConfirm) {
  make();
  EXPECT_EQ(s->hint, SETTINGS_HINT_FIELDS);
  EXPECT_STREQ(config_get(cfg, "confirm"), confirm_name(input_confirm(in, 0)));
  EXPECT_NE(brc_test::read_text(cfg_path).find("confirm"), std::string::npos) << "saved at once";
  // The hint counts down only in settings_watch: 600 closed fields bring it to 0.
  for (int f = 0; f < SETTINGS_HINT_FIELDS; ++f) settings_watch(s, two_pads().p);
  EXPECT_EQ(s->hint, 0);
  settings_free(s);
  s = nullptr;

  input_free(in);
  in = nullptr;
  config_free(cfg);
  const std::string other = dir.file("other.cfg").string();
  cfg = config_load(other.c_str(), notes.sink());
  // p1.confirm alone counts as a stored choice: settings_new neither starts the hint nor writes
  // the new file.
  config_set(cfg, "p1.confirm", "circle");
  make();
  EXPECT_FALSE(std::filesystem::exists(other)) << "nothing written";
  EXPECT_EQ(s->hint, 0);
  EXPECT_EQ(config_get(cfg, "confirm"), nullptr);
  bool changed = false;
  // With no hint and the panel closed, mode is 0, so there is no picture.
  EXPECT_EQ(picture(&changed), nullptr) << "no hint, nothing to draw";
}

TEST_F(SettingsOverlay, HintAndPanelPictures) {
  make();
  const uint8_t* hint = picture();
  ASSERT_NE(hint, nullptr);
  // The band's and the panel's edges: {x, y, alpha}.
  struct probe {
    int x, y;
    uint8_t alpha;
  };
  // The hint band covers rows 384 to 431 across the full width. Each probe checks one edge from
  // inside and from outside.
  for (const probe& p : {probe{0, 384, 0x60}, probe{639, 431, 0x60}, probe{0, 383, 0}, probe{0, 432, 0}})
    EXPECT_EQ(px(hint, p.x, p.y)[3], p.alpha) << p.x << "," << p.y;
  EXPECT_TRUE(shows(hint, 206, 390, "X CONFIRMS IN MENUS", 256, 0x60));
  EXPECT_TRUE(shows(hint, 140, 410, "F9 OR HOLD SELECT FOR SETTINGS", 200, 0x60));
  settings_open(s);
  const uint8_t* panel = picture();
  ASSERT_NE(panel, nullptr);
  // The panel covers x 64 to 575 and y 32 to 415. Opening the panel zeroes the hint, so the band's
  // row 390 is clear.
  for (const probe& p : {probe{64, 32, 0x70}, probe{575, 415, 0x70}, probe{63, 32, 0}, probe{64, 31, 0},
                         probe{576, 415, 0}, probe{0, 390, 0}})  // the hint ends when the panel opens
    EXPECT_EQ(px(panel, p.x, p.y)[3], p.alpha) << p.x << "," << p.y;
  EXPECT_TRUE(shows(panel, 272, 44, "SETTINGS", 256));
  EXPECT_TRUE(shows(panel, 248, 384, "START CLOSES", 150));
  EXPECT_TRUE(shows(panel, 168, 100, "1P", 256)) << "row 0 selected";
  EXPECT_TRUE(shows(panel, 168, 124, "2P", 110));
  // The selected unlock row is brighter and shows its description.
  press(kDown);
  press(kDown);
  press(kDown);
  panel = picture();
  EXPECT_TRUE(shows(panel, 112, 212, "CHARACTERS", 256));
  EXPECT_TRUE(shows(panel, 112, 188, "EVERYTHING", 110));
  // The 39-character description is centred at (640 - 468) / 2 = 86.
  EXPECT_TRUE(shows(panel, (640 - 12 * 39) / 2, 320, "LAMBRECHT NERIS BORAN MALKORA BC AND EX", 200));
  EXPECT_TRUE(shows(panel, 152, 344, "X UNLOCKS  IT STAYS UNLOCKED", 150));
}

TEST_F(SettingsOverlay, UnlockStatusFollowsTheGame) {
  make();
  settings_open(s);
  // The game holds COLOURS' bit before anything is asked.
  unlock_apply(&host.h, UNLOCK_COLOURS, "test");
  press(kDown);
  press(kDown);
  press(kDown);  // CHARACTERS
  // Right on CHARACTERS leaves its bit pending. EVERYTHING then shows AT THE TITLE too, because
  // the game lacks some of its bits while one of them is pending.
  press(kRight);
  const uint8_t* pic = picture();
  const struct {
    int y;
    const char* name;
    const char* status;
    uint32_t brightness;
  } rows[] = {{188, "EVERYTHING", "AT THE TITLE", 90},
              {212, "CHARACTERS", "AT THE TITLE", 200},
              {236, "COLOURS", "UNLOCKED", 190},
              {260, "GALLERY", "LOCKED", 90},
              {284, "CHALLENGES", "LOCKED", 90}};
  for (const auto& r : rows) EXPECT_TRUE(shows(pic, 336, r.y, r.status, r.brightness)) << r.name;
  // Once the game shows them, they are no longer pending.
  unlock_apply(&host.h, UNLOCK_ALL, "test");
  pic = picture();
  // CHARACTERS, at y 212, is still the selected row, so it shows at 256.
  for (const auto& r : rows) EXPECT_TRUE(shows(pic, 336, r.y, "UNLOCKED", r.y == 212 ? 256 : 190)) << r.name;
  EXPECT_EQ(s->pending, 0u);
}

TEST_F(SettingsOverlay, PictureChangesOnlyWithItsState) {
  make();
  settings_open(s);
  bool changed = false;
  picture(&changed);
  // The first call after opening changes the mode, so the picture counts as changed.
  EXPECT_TRUE(changed);
  const uint8_t* again = picture(&changed);
  EXPECT_FALSE(changed);
  EXPECT_NE(again, nullptr) << "the picture from before";
  press(kDown);
  picture(&changed);
  EXPECT_TRUE(changed) << "the row";
  picture(&changed);
  EXPECT_FALSE(changed);
  // The cursor is on row 1 here, so Right flips player 2's confirm, which is bit 9 of the state
  // word.
  press(kRight);
  picture(&changed);
  EXPECT_TRUE(changed) << "player 2's confirm";
  press(kStart);
  // Closing drops the mode to 0: no picture, but changed, so the renderer removes the overlay.
  EXPECT_EQ(picture(&changed), nullptr);
  EXPECT_TRUE(changed) << "closed: the overlay goes";
}

TEST_F(SettingsOverlay, WithoutTheFontKeysStillWork) {
  make(false);
  settings_open(s);
  press(kDown);
  // Row 1 with Circle sets player 2's confirm even though nothing can be drawn.
  press(kCircle);
  bool changed = false;
  EXPECT_EQ(picture(&changed), nullptr);
  EXPECT_EQ(input_confirm(in, 1), 0);
  press(kStart);
  EXPECT_FALSE(settings_is_open(s));
}

}  // namespace settings_overlay_test
