/*
 * Tests of the window remap and of the prompt letters, run on the input fixture. Each test opens
 * input over the fixture's settings, moves the fixture clock now, starts a remap and feeds presses
 * through key(), pad_button(), pad_axis() or the virtual joystick followed by pump(). It then
 * checks in->remap_step, the bound sources as text from sources(), the log the notes collect, and
 * the settings file read back with config_load. Tests that change settings free the input and open
 * it again, so the new values are read before any remap starts.
 */
#include "host/app/remap.h"

#include <SDL3/SDL.h>
#include <gtest/gtest.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "testing/input_kit.h"

namespace remap_test {

// The remap tests run on the same SDL fixture as the input tests.
class Remap : public brc_test::input_test {};
using brc_test::kPs4Pad;
using brc_test::kXbox360Pad;

// Nanoseconds, the unit of REMAP_GUARD_NS. kUp, kDown and kLeft are the binding indices that
// remap_order asks first, second and third.
constexpr uint64_t kSecond = 1'000'000'000;
constexpr int kUp = 12, kDown = 14, kLeft = 15;
// The pad_state button bit that the Cross binding sets; here key Z for player 1 and key M for
// player 2.
constexpr uint16_t CROSS = 0x40;

// Keeps the lines of text that contain part, in their order; getline also returns a last line that
// has no newline, and empty text gives no lines.
std::vector<std::string> lines_with(const std::string& text, const std::string& part) {
  std::vector<std::string> out;
  std::istringstream s(text);
  for (std::string line; std::getline(s, line);)
    if (line.find(part) != std::string::npos) out.push_back(line);
  return out;
}

TEST_F(Remap, EscapeTwentyTimesSavesTheBindingsUnchanged) {
  open_input();
  // A copy of player 1's lists, compared with the lists after the save and after reading the file
  // back.
  bind_source before[BIND_COUNT][BIND_SLOTS];
  std::memcpy(before, in->bindings[0], sizeof before);
  now = 5 * kSecond;
  input_remap_start(in, 0);
  ASSERT_NE(input_remap_prompt(in), nullptr);
  EXPECT_STREQ(input_remap_prompt(in),
               "Player 1: press Up (now key:Up, pad:dpup, pad:lefty-, joy:h0.up, joy:a1-; Esc keeps it)");
  // Escape needs no waiting.
  for (int i = 0; i < REMAP_STEPS; ++i) {
    // The clock never moves, yet every Escape counts: remap_skip steps on without looking at the
    // guard time.
    EXPECT_EQ(key(SDL_SCANCODE_ESCAPE, true), 1) << "step " << i;
    key(SDL_SCANCODE_ESCAPE, false);
  }
  EXPECT_EQ(input_remap_prompt(in), nullptr);

  // Every question was asked once, in the remap order.
  const char* labels[REMAP_STEPS] = {"Up",     "Down", "Left", "Right", "Square",  "X",        "Triangle",
                                     "Circle", "L1",   "R1",   "L2",    "R2",      "Start",    "Select",
                                     "L3",     "R3",   "P AND K", "S AND HS", "P K S", "P K S HS"};
  const auto asked = lines_with(log(), "brc: Player 1: press ");
  ASSERT_EQ(asked.size(), size_t(REMAP_STEPS)) << log();
  for (int i = 0; i < REMAP_STEPS; ++i)
    EXPECT_EQ(asked[i].rfind("brc: Player 1: press " + std::string(labels[i]) + " (now ", 0), 0u) << asked[i];
  // L3 has no built-in source, and bind_join writes an empty list as "none".
  EXPECT_NE(log().find("brc: Player 1: press L3 (now none; Esc keeps it)\n"), std::string::npos);
  const std::string saved_line = "brc: player 1's buttons saved in " + cfg_path + "\n";
  ASSERT_GE(log().size(), saved_line.size());
  // The save note is the last line logged, because finish runs only after the last question and
  // asks nothing more.
  EXPECT_EQ(log().substr(log().size() - saved_line.size()), saved_line);

  // The file holds player 1's 20 bindings in their written form, and reads back to the same lists.
  config* saved = config_load(cfg_path.c_str(), nullptr);
  ASSERT_NE(saved, nullptr);
  for (int b = 0; b < BIND_COUNT; ++b) {
    const std::string key = std::string("p1.") + config_binding_names[b];
    ASSERT_NE(config_get(saved, key.c_str()), nullptr) << key;
    EXPECT_STREQ(config_get(saved, key.c_str()), bind_default_text(b)) << key;
  }
  // finish writes only the keys of the player being remapped, so player 2 gets no entries.
  EXPECT_EQ(config_get(saved, "p2.up"), nullptr);
  input* again = input_new(saved, nullptr);
  ASSERT_NE(again, nullptr);
  // Reading the file back gives the same bytes as the lists held before the remap, so the written
  // form loses nothing.
  EXPECT_EQ(std::memcmp(again->bindings[0], before, sizeof before), 0);
  input_free(again);
  config_free(saved);
  EXPECT_EQ(std::memcmp(in->bindings[0], before, sizeof before), 0);
}

TEST_F(Remap, GuardIgnoresPressesWithinAFractionOfASecond) {
  open_input();
  auto& pad = attach_pad(kXbox360Pad, "pad");
  pump();
  now = kSecond;
  input_remap_start(in, 0);

  // Pressed right after starting: ignored.
  now = kSecond + 100'000'000;
  // 100 ms after the start is within the 300 ms guard, so remap_take answers 0.
  EXPECT_EQ(key(SDL_SCANCODE_A, true), 0);
  key(SDL_SCANCODE_A, false);
  // One nanosecond short of the guard is still refused, since the test is now - remap_time <
  // REMAP_GUARD_NS.
  now = kSecond + REMAP_GUARD_NS - 1;
  EXPECT_EQ(key(SDL_SCANCODE_B, true), 0);
  key(SDL_SCANCODE_B, false);
  EXPECT_EQ(in->remap_step, 0);
  EXPECT_EQ(sources(0, kUp), "key:Up, pad:dpup, pad:lefty-, joy:h0.up, joy:a1-");
  // Exactly at the guard the difference is no longer smaller, so the press is taken.
  now = kSecond + REMAP_GUARD_NS;
  EXPECT_EQ(key(SDL_SCANCODE_B, true), 1);
  key(SDL_SCANCODE_B, false);
  // Only the key class is replaced: key:Up goes, the pad and joystick sources keep their order,
  // and the new key is appended last.
  EXPECT_EQ(sources(0, kUp), "pad:dpup, pad:lefty-, joy:h0.up, joy:a1-, key:B");

  // A stick pushed for Down and still moving a moment later does not also answer Left.
  now = 2 * kSecond;
  pad_axis(pad, SDL_GAMEPAD_AXIS_LEFTY, 32767);
  EXPECT_EQ(pump(), 1);
  EXPECT_EQ(sources(0, kDown), "key:Down, joy:h0.down, joy:a1+, pad:lefty+");
  // 2.2 s minus the accepted 2.0 s is 0.2 s, inside the guard, so the stick still moving for Down
  // cannot answer Left.
  now += 200'000'000;
  pad_axis(pad, SDL_GAMEPAD_AXIS_LEFTY, 30000);
  EXPECT_EQ(pump(), 0);
  EXPECT_EQ(in->remap_step, 2);
  EXPECT_EQ(sources(0, kLeft), "key:Left, pad:dpleft, pad:leftx-, joy:h0.left, joy:a0-");
  // Escape skips at once.
  now += 1;
  // Escape is taken one nanosecond later, still inside the guard, because skipping has no guard.
  EXPECT_EQ(key(SDL_SCANCODE_ESCAPE, true), 1);
  EXPECT_EQ(in->remap_step, 3);
}

TEST_F(Remap, TakenSourceReplacesOnlyItsOwnClass) {
  // Eight keys fill the list: a source of another class can keep only BIND_SLOTS - 1 of them, so
  // key:H is dropped for the pad button.
  const char* eight_keys = "key:A, key:B, key:C, key:D, key:E, key:F, key:G, key:H";
  const struct {
    const char* what;
    const char* stored;  // p1.up, or null for the built-in list
    int device;          // -1 key Z, 0 the gamepad, 1 the joystick
    int control;         // 0 button, 1 axis, 2 hat
    const char* after;
  } rows[] = {
      {"d-pad for the built-in Up", nullptr, 0, 0, "key:Up, joy:h0.up, joy:a1-, pad:dpup"},
      {"a key for eight keys", eight_keys, -1, 0, "key:Z"},
      {"a pad button for eight keys", eight_keys, 0, 0,
       "key:A, key:B, key:C, key:D, key:E, key:F, key:G, pad:dpup"},
      {"a trigger", "pad:south, key:Up", 0, 1, "key:Up, pad:lefttrigger+"},
      {"a hat between up and right", "key:Up, joy:b3, joy:h1.left", 1, 2, "key:Up, joy:h0.up"},
      {"a joystick axis", "pad:north, joy:b3", 1, 1, "pad:north, joy:a1-"},
      {"a joystick button into an empty list", "none", 1, 0, "joy:b5"},
  };
  auto& pad = attach_pad(kXbox360Pad, "pad");
  auto& stick = attach_stick("stick");
  for (const auto& r : rows) {
    // The input is freed and opened again so that the new p1.up value is read; announce() then
    // hands the same devices to the new input.
    input_free(in);
    in = nullptr;
    if (r.stored)
      config_set(cfg, "p1.up", r.stored);
    else
      config_set(cfg, "p1.up", bind_default_text(kUp));
    open_input();
    announce(pad);
    announce(stick);
    pump();
    ASSERT_EQ(in->device_count, 2);
    now = 10 * kSecond;
    input_remap_start(in, 0);
    // One second after the start is well past the guard, so the single press answers Up.
    now += kSecond;
    if (r.device < 0) {
      key(SDL_SCANCODE_Z, true);
      key(SDL_SCANCODE_Z, false);
    } else if (r.device == 0 && r.control == 0) {
      pad_button(pad, SDL_GAMEPAD_BUTTON_DPAD_UP, true);
    } else if (r.device == 0) {
      pad_axis(pad, SDL_GAMEPAD_AXIS_LEFT_TRIGGER, 30000);
    } else if (r.control == 0) {
      SDL_SetJoystickVirtualButton(stick.handle, 5, true);
    } else if (r.control == 1) {
      SDL_SetJoystickVirtualAxis(stick.handle, 1, -30000);
    } else {
      SDL_SetJoystickVirtualHat(stick.handle, 0, SDL_HAT_RIGHTUP);
    }
    pump();
    EXPECT_EQ(in->remap_step, 1) << r.what;
    EXPECT_EQ(sources(0, kUp), r.after) << r.what;
    // Let go of everything for the next row.
    pad_button(pad, SDL_GAMEPAD_BUTTON_DPAD_UP, false);
    pad_axis(pad, SDL_GAMEPAD_AXIS_LEFT_TRIGGER, 0);
    SDL_SetJoystickVirtualButton(stick.handle, 5, false);
    SDL_SetJoystickVirtualAxis(stick.handle, 1, 0);
    SDL_SetJoystickVirtualHat(stick.handle, 0, SDL_HAT_CENTERED);
    pump();
  }
}

// A source is only worth taking if brc.cfg gives it back: "," splits a binding list, "#" starts a
// comment (and takes every source after it along), a second key that SDL names "Return" reads back
// as the main Return key, and a key without a name is written as "none".
TEST_F(Remap, APressTheSettingsFileCannotHoldIsNotTaken) {
  open_input();
  bind_source before[BIND_COUNT][BIND_SLOTS];
  std::memcpy(before, in->bindings[0], sizeof before);
  now = kSecond;
  input_remap_start(in, 0);
  now += kSecond;
  // Comma and hash keys cannot be told apart from the list syntax, RETURN2 reads back as Return,
  // and scancode 500 has no name; bind_storable refuses each.
  for (const SDL_Scancode sc : {SDL_SCANCODE_COMMA, SDL_SCANCODE_NONUSHASH, SDL_SCANCODE_KP_COMMA,
                                SDL_SCANCODE_KP_HASH, SDL_SCANCODE_RETURN2, SDL_Scancode(500)}) {
    EXPECT_EQ(key(sc, true), 0) << "scancode " << int(sc) << " \"" << SDL_GetScancodeName(sc) << "\"";
    key(sc, false);
  }
  // Refused presses leave the question open and the lists exactly as they were.
  EXPECT_EQ(in->remap_step, 0);
  EXPECT_EQ(std::memcmp(in->bindings[0], before, sizeof before), 0);

  // Keys that survive the file are taken as before, and the saved lists read back the same.
  EXPECT_EQ(key(SDL_SCANCODE_PERIOD, true), 1);
  EXPECT_EQ(sources(0, kUp), "pad:dpup, pad:lefty-, joy:h0.up, joy:a1-, key:.");
  // The other 19 questions are skipped, which ends the remap and saves the file.
  for (int i = 1; i < REMAP_STEPS; ++i) key(SDL_SCANCODE_ESCAPE, true);
  ASSERT_EQ(input_remap_prompt(in), nullptr);
  config* saved = config_load(cfg_path.c_str(), nullptr);
  ASSERT_NE(saved, nullptr);
  input* again = nullptr;
  // Reading the saved file back reports nothing, so every taken source survived the file.
  const std::string err = said([&] { again = input_new(saved, notes.sink()); });
  EXPECT_EQ(err, "");
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(std::memcmp(again->bindings[0], in->bindings[0], sizeof before), 0);
  input_free(again);
  config_free(saved);
}

TEST_F(Remap, PromptShowsWhatFitsAndStaysWhole) {
  // Six sources make exactly 92 characters; the seventh would not fit, nor would the short eighth.
  const char* full =
      "key:Right Shift, key:Left Shift, key:Right Ctrl, key:Left Ctrl, key:Right Alt, key:Right Alt, "
      "key:Return, joy:b1";
  config_set(cfg, "p2.s_and_hs", full);
  open_input();
  ASSERT_EQ(log(), "");
  now = kSecond;
  input_remap_start(in, 1);
  // Seventeen skips reach step 17, which asks the S AND HS binding.
  for (int i = 0; i < 17; ++i) key(SDL_SCANCODE_ESCAPE, true);
  const std::string shown =
      "key:Right Shift, key:Left Shift, key:Right Ctrl, key:Left Ctrl, key:Right Alt, key:Right Alt";
  // 92 characters is kPromptListChars; the cut falls after a whole source, never inside
  // "key:Return".
  ASSERT_EQ(shown.size(), 92u);
  const std::string want = "Player 2: press S AND HS (now " + shown + "; Esc keeps it)";
  EXPECT_STREQ(input_remap_prompt(in), want.c_str());
  EXPECT_NE(log().find("brc: " + want + "\n"), std::string::npos);
  // The saved value keeps every source.
  for (int i = 17; i < REMAP_STEPS; ++i) key(SDL_SCANCODE_ESCAPE, true);
  EXPECT_EQ(input_remap_prompt(in), nullptr);
  config* saved = config_load(cfg_path.c_str(), nullptr);
  // The saved value has room for 511 characters, so all eight sources are kept.
  EXPECT_STREQ(config_get(saved, "p2.s_and_hs"), full);
  config_free(saved);
}

TEST_F(Remap, PadsAreReleasedWhileRemapping) {
  config_set(cfg, "p2.x", "key:M");
  config_set(cfg, "p1.analog", "on");
  open_input();
  auto& pad = attach_pad(kXbox360Pad, "pad");
  pump();
  pad_axis(pad, SDL_GAMEPAD_AXIS_RIGHTX, 32767);
  pump();
  key(SDL_SCANCODE_Z, true);
  key(SDL_SCANCODE_M, true);
  // Before the remap, key Z shows as player 1's Cross and the right stick pushed fully right reads
  // 255.
  EXPECT_EQ(pads().first.buttons, CROSS);
  EXPECT_EQ(pads().first.sticks[0], 255);
  // A remap of player 2 idles both players' pads, including player 1's held key and stick.
  input_remap_start(in, 1);
  const pad_state idle{0, {0x80, 0x80, 0x80, 0x80}, 1, 0};
  EXPECT_TRUE(pad_equal(pads().first, idle));
  EXPECT_EQ(pads().second.buttons, 0);
  for (int i = 0; i < REMAP_STEPS; ++i) key(SDL_SCANCODE_ESCAPE, true);
  // Once the remap ends, the controls still held show again.
  EXPECT_EQ(pads().first.buttons, CROSS);
  EXPECT_EQ(pads().first.sticks[0], 255);
  EXPECT_EQ(pads().second.buttons, CROSS);
}

TEST_F(Remap, RestartingAsksAgainAndNothingIsWrittenBeforeTheEnd) {
  open_input();
  now = kSecond;
  input_remap_start(in, 0);
  now += kSecond;
  // Player 1's Up now holds key:K in memory, but the file is written only by finish.
  EXPECT_EQ(key(SDL_SCANCODE_K, true), 1);
  EXPECT_FALSE(brc_test::fs::exists(cfg_path));
  // Starting again for player 2 drops player 1's unfinished remap, so key:K is never saved.
  input_remap_start(in, 1);
  EXPECT_STREQ(input_remap_prompt(in), "Player 2: press Up (now pad:dpup, pad:lefty-, joy:h0.up, joy:a1-; Esc keeps it)");
  EXPECT_FALSE(brc_test::fs::exists(cfg_path));
  for (int i = 0; i < REMAP_STEPS; ++i) key(SDL_SCANCODE_ESCAPE, true);
  config* saved = config_load(cfg_path.c_str(), nullptr);
  EXPECT_STREQ(config_get(saved, "p2.up"), "pad:dpup, pad:lefty-, joy:h0.up, joy:a1-");
  EXPECT_EQ(config_get(saved, "p1.up"), nullptr);
  config_free(saved);
}

TEST_F(Remap, FailedSaveIsReportedAndEndsTheRemap) {
  brc_test::write_file(dir.file("blocker"), std::string_view("a file, not a folder"));
  config_free(cfg);
  // The settings path runs through a plain file, so the save fails with ENOTDIR.
  const std::string path = dir.file("blocker/brc.cfg").string();
  cfg = config_load(path.c_str(), nullptr);
  open_input();
  input_remap_start(in, 0);
  for (int i = 0; i < REMAP_STEPS; ++i) key(SDL_SCANCODE_ESCAPE, true);
  EXPECT_EQ(input_remap_prompt(in), nullptr);
  EXPECT_EQ(lines_with(log(), "brc: cannot save ").size(), 1u);
  EXPECT_NE(log().find("brc: cannot save " + path + ": " + std::strerror(ENOTDIR) + "\n"), std::string::npos);
  EXPECT_EQ(log().find("saved in"), std::string::npos);
  // finish stored the values in the in-memory settings before the failed save.
  EXPECT_STREQ(config_get(cfg, "p1.up"), bind_default_text(kUp));  // kept in memory
}

// ---- Prompt letters ------------------------------------------------------------------------------------

using letters = std::array<uint8_t, 4>;  // Circle, Cross, Square, Triangle

// Wraps the out-parameter so whole arrays can be compared.
letters letters_of(const input* in, int player) {
  letters out;
  input_prompt_letters(in, player, out.data());
  return out;
}

TEST_F(Remap, LettersFollowTheControllerUsedLast) {
  open_input();
  // Nothing connected: the keys X, Z, A and S.
  EXPECT_EQ(letters_of(in, 0), (letters{'X', 'Z', 'A', 'S'}));
  EXPECT_EQ(letters_of(in, 1), (letters{0, 0, 0, 0}));

  auto& xbox = attach_pad(kXbox360Pad, "xbox");
  auto& ps = attach_pad(kPs4Pad, "ps");
  auto& stick = attach_stick("stick");
  pump();
  ASSERT_EQ(in->devices[1].player, 1);
  ASSERT_EQ(in->devices[2].player, 0);
  // A connected pad that nobody has used yet is still what the player holds.
  EXPECT_EQ(letters_of(in, 0), (letters{'B', 'A', 'X', 'Y'}));
  // label_letter returns 0 for the PlayStation symbols, so the game draws its own.
  EXPECT_EQ(letters_of(in, 1), (letters{0, 0, 0, 0}));  // PlayStation symbols

  // A key newer than the player's devices sends the letters back to the keys.
  tap(SDL_SCANCODE_Q);
  EXPECT_EQ(letters_of(in, 0), (letters{'X', 'Z', 'A', 'S'}));
  pad_button(xbox, SDL_GAMEPAD_BUTTON_NORTH, true);
  pump();
  EXPECT_EQ(letters_of(in, 0), (letters{'B', 'A', 'X', 'Y'}));
  SDL_SetJoystickVirtualButton(stick.handle, 0, true);
  pump();
  // The joystick used last has no gamepad, so input_prompt_letters returns with all zeros.
  EXPECT_EQ(letters_of(in, 0), (letters{0, 0, 0, 0}));  // a plain joystick has no letters
  // Player 2's keys (none) do not touch player 1's choice.
  pad_button(ps, SDL_GAMEPAD_BUTTON_SOUTH, true);
  pump();
  EXPECT_EQ(letters_of(in, 0), (letters{0, 0, 0, 0}));
}

TEST_F(Remap, ForcedFamiliesAndRebindings) {
  const struct {
    int family;
    letters p1, p2;
  } rows[] = {
      {FAMILY_XBOX, {'B', 'A', 'X', 'Y'}, {'B', 'A', 'X', 'Y'}},
      {FAMILY_STEAM, {'B', 'A', 'X', 'Y'}, {'B', 'A', 'X', 'Y'}},
      {FAMILY_NINTENDO, {'A', 'B', 'Y', 'X'}, {'A', 'B', 'Y', 'X'}},  // east A, south B, west Y, north X
      {FAMILY_KEYBOARD, {'X', 'Z', 'A', 'S'}, {0, 0, 0, 0}},
      {FAMILY_PLAYSTATION, {0, 0, 0, 0}, {0, 0, 0, 0}},
      {FAMILY_OTHER, {0, 0, 0, 0}, {0, 0, 0, 0}},
  };
  open_input();
  attach_pad(kXbox360Pad, "xbox");
  pump();
  for (const auto& r : rows) {
    input_force_family(in, r.family);
    // A forced family ignores the devices; under the keyboard, player 2 has no keys and gets
    // zeros.
    EXPECT_EQ(letters_of(in, 0), r.p1) << input_family_name(r.family);
    EXPECT_EQ(letters_of(in, 1), r.p2) << input_family_name(r.family);
  }

  // The first source of the right kind counts: a digit key gives its digit, other keys nothing.
  input_free(in);
  in = nullptr;
  // Only the first source of the wanted kind counts. For keys, Circle's key:1 gives '1', Return
  // gives 0, and Square and Triangle have no key. For the pad, Circle's south gives A and Cross's
  // east gives B, while Square's left shoulder has no letter even though west follows it.
  config_set(cfg, "p1.circle", "joy:b2, key:1, key:X, pad:south");
  config_set(cfg, "p1.x", "key:Return, pad:east");
  config_set(cfg, "p1.square", "pad:leftshoulder, pad:west");
  config_set(cfg, "p1.triangle", "none");
  open_input();
  input_force_family(in, FAMILY_KEYBOARD);
  EXPECT_EQ(letters_of(in, 0), (letters{'1', 0, 0, 0}));
  input_force_family(in, FAMILY_XBOX);
  EXPECT_EQ(letters_of(in, 0), (letters{'A', 'B', 0, 0}));
}

}  // namespace remap_test
