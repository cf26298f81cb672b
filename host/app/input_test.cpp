/*
 * Checks the input record end to end through SDL's virtual devices. The binding-text helpers
 * (parse, format, list, join) are tested alone. Every other test writes settings into `cfg` before
 * `open_input()`, because the record reads them only when it is built. Any test that changes a
 * setting afterwards frees the record and opens it again. Devices are attached, then `pump()`
 * feeds the queued SDL events to `input_event` before `pads()` or the record's fields are read.
 * Keyboard presses go through `key()` and show up in the next pad read without a pump.
 */
#include "host/app/input.h"

#include <SDL3/SDL.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "game/runtime/symbols.h"
#include "game/system/userinfo.h"
#include "testing/input_kit.h"
#include "host/core/guest.h"
#include "testing/host_kit.h"
#include "game/system/rows/game_info.h"

namespace input_test {

// All helpers used below (open_input, pump, key, pads, attach_pad, attach_stick, detach, said,
// log, sources) come from this base, which also owns `in`, `cfg` and `dir`.
class Input : public brc_test::input_test {};
using brc_test::kPlainStick;
using brc_test::kPs4Pad;
using brc_test::kSwitchProPad;
using brc_test::kXbox360Pad;

// Pad bits and binding indices, in the PS2 button order.
constexpr uint16_t L2 = 0x0001, R2 = 0x0002, CIRCLE = 0x0020, CROSS = 0x0040, SQUARE = 0x0080;
// The four directions take the top four bits, 12 to 15, so a binding index equals its bit
// position: kUp 12 is 1 << 12 = UP.
constexpr uint16_t UP = 0x1000, RIGHT = 0x2000, DOWN = 0x4000, LEFT = 0x8000;
// Indices 0 to 15 are pad bits (kCross 6 gives 0x40, kStart 11 gives 1 << 11). Indices 18 and 19
// lie past the 16 pad bits: they are the macro bindings, which press the game's attack buttons
// instead.
constexpr int kSelect = 8, kL3 = 9, kStart = 11, kUp = 12, kCross = 6, kMacroPKS = 18, kMacroPKSHS = 19;

// Compares all three fields, so rows can be checked without relying on any equality operator for
// bind_source.
bool same(const bind_source& a, const bind_source& b) {
  return a.kind == b.kind && a.detail == b.detail && a.code == b.code;
}

// The GUID text SDL gives for a joystick id. The tests use it both as a stored `p*.device` value
// and to match the device line that `input_describe` prints.
std::string guid_of(SDL_JoystickID id) {
  char buf[64];
  SDL_GUIDToString(SDL_GetJoystickGUIDForID(id), buf, sizeof buf);
  return buf;
}

// ---- The binding syntax -----------------------------------------------------------------------------

struct syntax_row {
  // The binding text under test.
  const char* text;
  // Whether bind_parse accepts it.
  bool ok;
  // The source expected on success; empty on refusal.
  bind_source want;
  bool canonical;  // format_bind gives the text back
};

// The kind numbers these rows pin down are 1 key, 2 gamepad button, 3 gamepad axis, 4 joystick
// button, 5 hat and 6 joystick axis. An axis detail is 1 for plus and 0xFF for minus. A hat detail
// is one of the bits 1, 2, 4, 8 for up, right, down and left. Numbers above 255, trailing
// characters, a missing direction and a capitalised prefix are all refused.
const syntax_row kSyntax[] = {
    {"key:Z", true, {1, 0, SDL_SCANCODE_Z}, true},
    {"key:Right Shift", true, {1, 0, SDL_SCANCODE_RSHIFT}, true},
    {"key:Return", true, {1, 0, SDL_SCANCODE_RETURN}, true},
    {"key:NoSuchKey", false, {}, false},
    {"key:", false, {}, false},
    {"pad:south", true, {2, 0, 0}, true},
    {"pad:east", true, {2, 0, 1}, true},
    {"pad:west", true, {2, 0, 2}, true},
    {"pad:north", true, {2, 0, 3}, true},
    {"pad:r4", true, {2, 0, 16}, true},
    {"pad:l4", true, {2, 0, 17}, true},
    {"pad:r5", true, {2, 0, 18}, true},
    {"pad:l5", true, {2, 0, 19}, true},
    {"pad:dpup", true, {2, 0, SDL_GAMEPAD_BUTTON_DPAD_UP}, true},
    {"pad:touchpad", true, {2, 0, SDL_GAMEPAD_BUTTON_TOUCHPAD}, true},
    {"pad:lefttrigger+", true, {3, 1, SDL_GAMEPAD_AXIS_LEFT_TRIGGER}, true},
    {"pad:lefty-", true, {3, 0xFF, SDL_GAMEPAD_AXIS_LEFTY}, true},
    {"pad:rightx+", true, {3, 1, SDL_GAMEPAD_AXIS_RIGHTX}, true},
    {"pad:leftx", false, {}, false},  // an axis needs its direction
    {"pad:dpup+", false, {}, false},
    {"pad:nothing", false, {}, false},
    {"pad:", false, {}, false},
    {"joy:b0", true, {4, 0, 0}, true},
    {"joy:b255", true, {4, 0, 255}, true},
    {"joy:b256", false, {}, false},
    {"joy:b99999999999", false, {}, false},
    {"joy:b1x", false, {}, false},
    {"joy:b", false, {}, false},
    {"joy:b-1", false, {}, false},
    {"joy:h0.up", true, {5, 1, 0}, true},
    {"joy:h0.right", true, {5, 2, 0}, true},
    {"joy:h0.down", true, {5, 4, 0}, true},
    {"joy:h3.left", true, {5, 8, 3}, true},
    {"joy:h0", false, {}, false},
    {"joy:h0.", false, {}, false},
    {"joy:h0.upx", false, {}, false},
    {"joy:h256.up", false, {}, false},
    {"joy:a1-", true, {6, 0xFF, 1}, true},
    {"joy:a0+", true, {6, 1, 0}, true},
    {"joy:a255+", true, {6, 1, 255}, true},
    {"joy:a1", false, {}, false},
    {"joy:a1+x", false, {}, false},
    {"joy:x1", false, {}, false},
    {"Key:Z", false, {}, false},
    {"mouse:b1", false, {}, false},
    {"", false, {}, false},
};

TEST_F(Input, SourceSyntaxParsesAndFormatsBack) {
  for (const syntax_row& r : kSyntax) {
    // Rows that fail must leave this 9/9/9 value untouched, which proves bind_parse writes the
    // slot only on success.
    const bind_source sentinel{9, 9, 9};
    bind_source got = sentinel;
    ASSERT_EQ(bind_parse(r.text, &got), r.ok) << r.text;
    if (!r.ok) {
      EXPECT_TRUE(same(got, sentinel)) << r.text << ": a refused text must leave the slot alone";
      continue;
    }
    EXPECT_TRUE(same(got, r.want)) << r.text << " gave " << int(got.kind) << "/" << int(got.detail) << "/"
                                   << got.code;
    // Canonical rows must round-trip: formatting the expected source gives back the exact input
    // text.
    if (r.canonical) {
      char buf[64];
      format_bind(r.want, buf, sizeof buf);
      EXPECT_STREQ(buf, r.text);
    }
  }
}

TEST_F(Input, MalformedSourcesFormatAsNone) {
  // Each of these is unformattable: kind 0; kind 7, which no syntax produces; a hat with detail 3
  // (two directions at once); a hat with detail 0; and an axis code of 200, beyond the gamepad
  // axes.
  const bind_source rows[] = {{0, 0, 0}, {7, 0, 1}, {5, 3, 0}, {5, 0, 0}, {3, 1, 200}};
  for (const bind_source& s : rows) {
    char buf[32];
    format_bind(s, buf, sizeof buf);
    EXPECT_STREQ(buf, "none") << int(s.kind) << "/" << int(s.detail);
  }
  // Any detail but 1 is the negative direction.
  char buf[32];
  // Detail 0 is neither 1 nor 0xFF, yet it still formats, as the minus direction.
  format_bind({3, 0, SDL_GAMEPAD_AXIS_LEFTX}, buf, sizeof buf);
  EXPECT_STREQ(buf, "pad:leftx-");
  // Cut to the buffer and terminated.
  format_bind({1, 0, SDL_SCANCODE_RSHIFT}, buf, 8);
  EXPECT_STREQ(buf, "key:Rig");
}

// bind_parse_list trims whitespace, skips empty items and "none", and reports each refused item
// under its settings key. It returns how many sources it stored, and the slots past that count
// stay BIND_NONE.
TEST_F(Input, ListSkipsBlanksAndNoneAndReportsBadAndNinthItems) {
  bind_source list[BIND_SLOTS];
  int n = -1;
  // Parses into `list` and `n`; gives what was reported.
  auto parse = [&](const char* text, const char* key) {
    brc_test::captured_notes notes;
    n = bind_parse_list(text, key, list, notes.sink());
    return notes.text();
  };
  // Five items in, three sources out: the empty item and "none" are dropped silently.
  EXPECT_EQ(parse("  key:A ,, none ,\tpad:south,joy:b2  ", "p1.up"), "");
  ASSERT_EQ(n, 3);
  EXPECT_TRUE(same(list[0], {1, 0, SDL_SCANCODE_A}));
  EXPECT_TRUE(same(list[1], {2, 0, 0}));
  EXPECT_TRUE(same(list[2], {4, 0, 2}));
  EXPECT_EQ(list[3].kind, BIND_NONE);

  const std::string msg_tail =
      "\" is not a binding (key:<name>, pad:<button or axis+->, joy:b<n> / joy:h<n>.up / joy:a<n>+): ignored\n";
  // The refused middle item is reported and skipped, so joy:b2 moves up into slot 1 and n is 2.
  EXPECT_EQ(parse("joy:b1, joy:b999 ,joy:b2", "p2.l3"), "brc: p2.l3: \"joy:b999" + msg_tail);
  ASSERT_EQ(n, 2);
  EXPECT_TRUE(same(list[1], {4, 0, 2}));

  // The ninth source is well formed but has no slot.
  EXPECT_EQ(parse("joy:b0,joy:b1,joy:b2,joy:b3,joy:b4,joy:b5,joy:b6,joy:b7,joy:b8", "p1.x"),
            "brc: p1.x: \"joy:b8" + msg_tail);
  // Eight sources fill every slot; the well-formed ninth is reported with the same message as a
  // malformed item.
  EXPECT_EQ(n, 8);
  EXPECT_TRUE(same(list[7], {4, 0, 7}));
}

// bind_join stops at the first source that would overflow and drops everything after it, even a
// later source short enough to fit.
TEST_F(Input, JoinLeavesOutTheFirstSourceThatDoesNotFitAndAllAfterIt) {
  const bind_source list[BIND_SLOTS] = {
      {1, 0, SDL_SCANCODE_A}, {1, 0, SDL_SCANCODE_B}, {1, 0, SDL_SCANCODE_RSHIFT}, {4, 0, 1}};
  char buf[64];
  // 12 characters plus ", key:Right Shift" (17) would make 29, over the 19 usable in 20 bytes, so
  // joy:b1 is dropped as well.
  bind_join(list, buf, 20);  // "key:A, key:B" is 12; ", key:Right Shift" would make 29
  EXPECT_STREQ(buf, "key:A, key:B");
  bind_join(list, buf, 40);
  EXPECT_STREQ(buf, "key:A, key:B, key:Right Shift, joy:b1");
  const bind_source empty[BIND_SLOTS] = {};
  // An all-empty list joins as "none", the same text that clears a binding when read back.
  bind_join(empty, buf, 20);
  EXPECT_STREQ(buf, "none");
}

// ---- Bindings and settings from the store --------------------------------------------------------------

TEST_F(Input, BuiltInBindingsGiveTheKeyboardToPlayerOne) {
  // With an empty store nothing is reported and the built-in table applies.
  open_input();
  EXPECT_EQ(log(), "");
  EXPECT_EQ(sources(0, kUp), "key:Up, pad:dpup, pad:lefty-, joy:h0.up, joy:a1-");
  EXPECT_EQ(sources(0, kSelect), "key:Right Shift, pad:back, joy:b8");
  EXPECT_EQ(sources(0, kL3), "none");
  EXPECT_EQ(sources(0, kMacroPKS), "key:C, pad:touchpad, pad:l5");
  // Player 2's built-ins are the player 1 list minus its keyboard source; the loop below checks
  // that no player 2 binding is a key.
  EXPECT_EQ(sources(1, kUp), "pad:dpup, pad:lefty-, joy:h0.up, joy:a1-");
  EXPECT_EQ(sources(1, kMacroPKSHS), "pad:r5");
  for (int b = 0; b < BIND_COUNT; ++b)
    for (const bind_source& s : in->bindings[1][b]) EXPECT_NE(s.kind, BIND_KEY) << "binding " << b;

  // Player 2 gets no keys by default: pressing player 1's keys moves only player 1.
  key(SDL_SCANCODE_Z, true);
  auto [p1, p2] = pads();
  EXPECT_EQ(p1.buttons, CROSS);
  EXPECT_EQ(p2.buttons, 0);
}

// Stored lists replace the built-in ones wholesale. `pN.cross` is read only when `pN.x` is absent,
// and "none" leaves a binding empty.
TEST_F(Input, StoredBindingsReplaceTheBuiltInOnes) {
  config_set(cfg, "p2.start", "key:P, pad:start");
  config_set(cfg, "p1.cross", "key:K, joy:b77x");  // read when p1.x is absent
  config_set(cfg, "p2.cross", "key:J");
  config_set(cfg, "p2.x", "key:L");  // p2.x wins over p2.cross
  config_set(cfg, "p1.l3", "none");
  // The bad item "joy:b77x" is reported once and dropped, while "key:K" from the same list is
  // kept.
  open_input();
  EXPECT_EQ(log(),
            "brc: p1.cross: \"joy:b77x\" is not a binding (key:<name>, pad:<button or axis+->, joy:b<n> / "
            "joy:h<n>.up / joy:a<n>+): ignored\n");
  EXPECT_EQ(sources(1, kStart), "key:P, pad:start");
  EXPECT_EQ(sources(0, kCross), "key:K");
  EXPECT_EQ(sources(1, kCross), "key:L");
  EXPECT_EQ(sources(0, kL3), "none");
  key(SDL_SCANCODE_P, true);
  // Player 2's Start comes from its stored key, which shows a stored key binding takes effect for
  // player 2.
  EXPECT_EQ(pads().second.buttons, 1u << kStart);
}

// One store setup and the record fields expected from it. `forced` is the expected forced_family,
// and `log` is everything reported while opening.
struct settings_row {
  std::vector<std::pair<const char*, const char*>> set;
  uint32_t analog[2];
  int confirm[2];
  uint32_t socd, rumble;
  int forced;
  const char* log;
};

// The rows show what is accepted. Analog "on" and confirm "X" are taken without regard to case.
// "OFF" does not turn rumble off and "no" does not turn socd off, so both keep their default of 1.
// "Xbox" is refused for prompts. A bad global confirm is reported twice, and both players fall
// back to x.
TEST_F(Input, SettingsAreReadWithTheirDefaults) {
  const settings_row rows[] = {
      {{}, {0, 0}, {1, 1}, 1, 1, -1, ""},
      {{{"p1.analog", "on"}, {"p2.analog", "ON"}}, {1, 0}, {1, 1}, 1, 1, -1, ""},
      {{{"confirm", "circle"}, {"p2.confirm", "X"}}, {0, 0}, {0, 1}, 1, 1, -1, ""},
      {{{"confirm", "o"}},
       {0, 0},
       {1, 1},
       1,
       1,
       -1,
       "brc: confirm = o: not x or circle; using x\nbrc: confirm = o: not x or circle; using x\n"},
      {{{"socd", "off"}, {"rumble", "off"}}, {0, 0}, {1, 1}, 0, 0, -1, ""},
      {{{"socd", "no"}, {"rumble", "OFF"}}, {0, 0}, {1, 1}, 1, 1, -1, ""},
      {{{"prompts", "nintendo"}}, {0, 0}, {1, 1}, 1, 1, FAMILY_NINTENDO, ""},
      {{{"prompts", "auto"}}, {0, 0}, {1, 1}, 1, 1, -1, ""},
      {{{"prompts", "Xbox"}},
       {0, 0},
       {1, 1},
       1,
       1,
       -1,
       "brc: prompts = Xbox: not auto, playstation, xbox, steam, nintendo, other or keyboard; using auto\n"},
  };
  for (const settings_row& r : rows) {
    // Each row starts from a store loaded from a file that is never written, so no setting from an
    // earlier row carries over.
    config_free(cfg);
    cfg = config_load(dir.file("none.cfg").c_str(), nullptr);
    for (auto [k, v] : r.set) config_set(cfg, k, v);
    input_free(in);
    const std::string reported = said([&] { open_input(); });
    const std::string what = r.set.empty() ? "defaults" : r.set[0].first + std::string("=") + r.set[0].second;
    EXPECT_EQ(in->analog[0], r.analog[0]) << what;
    EXPECT_EQ(in->analog[1], r.analog[1]) << what;
    EXPECT_EQ(in->confirm[0], r.confirm[0]) << what;
    EXPECT_EQ(in->confirm[1], r.confirm[1]) << what;
    EXPECT_EQ(in->socd, r.socd) << what;
    EXPECT_EQ(in->rumble, r.rumble) << what;
    EXPECT_EQ(in->forced_family, r.forced) << what;
    // With no devices and nothing forced, the family shown is the keyboard.
    EXPECT_EQ(input_family(in), r.forced < 0 ? FAMILY_KEYBOARD : r.forced) << what;
    EXPECT_EQ(reported, r.log) << what;
  }
}

// ---- Devices -------------------------------------------------------------------------------------------

TEST_F(Input, DevicesAreOpenedWithTheirFamily) {
  // A gamepad gets an SDL_Gamepad handle and a family from its type. A plain joystick gets only a
  // joystick handle and the family other. pump() is expected to give 4 for the four arrivals.
  open_input();
  auto& xbox = attach_pad(kXbox360Pad, "pad one");
  auto& ps = attach_pad(kPs4Pad, "pad two");
  auto& ns = attach_pad(kSwitchProPad, "pad three");
  auto& stick = attach_stick("stick four");
  EXPECT_EQ(pump(), 4);
  ASSERT_EQ(in->device_count, 4);
  const struct {
    SDL_JoystickID id;
    bool gamepad;
    int family;
  } want[] = {{xbox.id, true, FAMILY_XBOX},
              {ps.id, true, FAMILY_PLAYSTATION},
              {ns.id, true, FAMILY_NINTENDO},
              {stick.id, false, FAMILY_OTHER}};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(in->devices[i].id, want[i].id) << i;
    EXPECT_EQ(in->devices[i].gamepad != nullptr, want[i].gamepad) << i;
    EXPECT_EQ(in->devices[i].joystick != nullptr, !want[i].gamepad) << i;
    EXPECT_EQ(in->devices[i].family, want[i].family) << i;
  }
  // The first controller decides the family shown until something is used.
  EXPECT_EQ(input_family(in), FAMILY_XBOX);
  EXPECT_NE(log().find("brc: player 1: "), std::string::npos) << log();
  EXPECT_NE(log().find(" (gamepad, xbox)\n"), std::string::npos) << log();
  EXPECT_NE(log().find("brc: player 1: stick four (joystick, other)\n"), std::string::npos) << log();

  // A device already in the list is not added again.
  SDL_Event added{};
  // A second added event for an id already in the list is ignored and reports no change.
  added.type = SDL_EVENT_GAMEPAD_ADDED;
  added.gdevice.which = xbox.id;
  EXPECT_EQ(input_event(in, &added), 0);
  EXPECT_EQ(in->device_count, 4);

  // A gamepad's arrival as a joystick is left for its arrival as a gamepad, whichever comes first.
  input_free(in);
  open_input();
  // With a fresh record, the joystick event for a gamepad adds nothing; the later gamepad event
  // opens it, as a gamepad.
  added.type = SDL_EVENT_JOYSTICK_ADDED;
  EXPECT_EQ(input_event(in, &added), 0);
  EXPECT_EQ(in->device_count, 0);
  added.type = SDL_EVENT_GAMEPAD_ADDED;
  EXPECT_EQ(input_event(in, &added), 1);
  ASSERT_EQ(in->device_count, 1);
  EXPECT_NE(in->devices[0].gamepad, nullptr);
}

// Valve's vendor id 0x28DE with products 0x1102, 0x1106, 0x1142 or 0x1205 gives steam whatever the
// type. Any other Valve product follows its type, except that on a Deck an Xbox 360 type becomes
// steam. A PS4 type stays playstation even on a Deck. A different vendor, 0x28DF, falls back to
// the type.
TEST_F(Input, GamepadFamilyRule) {
  const struct {
    int type;
    uint16_t vendor, product;
    bool deck;
    int family;
  } rows[] = {
      {SDL_GAMEPAD_TYPE_XBOX360, 0x045E, 0x028E, false, FAMILY_XBOX},
      {SDL_GAMEPAD_TYPE_XBOXONE, 0, 0, false, FAMILY_XBOX},
      {SDL_GAMEPAD_TYPE_PS3, 0, 0, false, FAMILY_PLAYSTATION},
      {SDL_GAMEPAD_TYPE_PS5, 0, 0, false, FAMILY_PLAYSTATION},
      {SDL_GAMEPAD_TYPE_NINTENDO_SWITCH_JOYCON_LEFT, 0, 0, false, FAMILY_NINTENDO},
      {SDL_GAMEPAD_TYPE_NINTENDO_SWITCH_JOYCON_PAIR, 0, 0, false, FAMILY_NINTENDO},
      {SDL_GAMEPAD_TYPE_STANDARD, 0, 0, false, FAMILY_OTHER},
      {SDL_GAMEPAD_TYPE_UNKNOWN, 0, 0, false, FAMILY_OTHER},
      {SDL_GAMEPAD_TYPE_XBOX360, 0x28DE, 0x1102, false, FAMILY_STEAM},
      {SDL_GAMEPAD_TYPE_STANDARD, 0x28DE, 0x1106, false, FAMILY_STEAM},
      {SDL_GAMEPAD_TYPE_STANDARD, 0x28DE, 0x1142, false, FAMILY_STEAM},
      {SDL_GAMEPAD_TYPE_STANDARD, 0x28DE, 0x1205, false, FAMILY_STEAM},
      {SDL_GAMEPAD_TYPE_XBOX360, 0x28DE, 0x11FF, false, FAMILY_XBOX},
      {SDL_GAMEPAD_TYPE_XBOX360, 0x28DE, 0x11FF, true, FAMILY_STEAM},
      {SDL_GAMEPAD_TYPE_PS4, 0x28DE, 0x11FF, true, FAMILY_PLAYSTATION},
      {SDL_GAMEPAD_TYPE_XBOX360, 0x28DF, 0x1102, false, FAMILY_XBOX},
  };
  for (const auto& r : rows)
    EXPECT_EQ(input_gamepad_family(r.type, r.vendor, r.product, r.deck), r.family)
        << SDL_GetGamepadStringForType(SDL_GamepadType(r.type)) << " " << std::hex << r.vendor << ":" << r.product
        << (r.deck ? " on a deck" : "");

  // Family names parse only in lower case; "auto" and anything unknown give -1.
  const char* names[] = {"playstation", "xbox", "steam", "other", "keyboard", "nintendo"};
  for (int f = 0; f < 6; ++f) EXPECT_EQ(input_family_parse(names[f]), f);
  EXPECT_EQ(input_family_parse("auto"), -1);
  EXPECT_EQ(input_family_parse("XBOX"), -1);
  {
    brc_test::scoped_env deck("SteamDeck", "1");
    EXPECT_TRUE(input_on_steam_deck());
  }
  for (const char* v : {"0", "11", ""}) {
    brc_test::scoped_env deck("SteamDeck", v);
    EXPECT_FALSE(input_on_steam_deck()) << v;
  }
}

// A new device goes to the player with fewer devices, and ties go to player 0. Traced: a goes to
// 0, b to 1, and c to 0 (one each). Unplugging a and c leaves only b on player 1, so d takes 0.
// Once b is gone, player 1 has none, so e takes 1.
TEST_F(Input, DevicesAlternatePlayersAndFillTheGapOnUnplug) {
  open_input();
  auto player_of = [&](SDL_JoystickID id) {
    for (int i = 0; i < in->device_count; ++i)
      if (in->devices[i].id == id) return in->devices[i].player;
    return -1;
  };
  auto& a = attach_pad(kXbox360Pad, "a");
  pump();
  auto& b = attach_pad(kXbox360Pad, "b");
  pump();
  auto& c = attach_pad(kXbox360Pad, "c");
  pump();
  EXPECT_EQ(player_of(a.id), 0);
  EXPECT_EQ(player_of(b.id), 1);
  EXPECT_EQ(player_of(c.id), 0);  // both have one: player 1

  detach(a);
  detach(c);
  EXPECT_EQ(pump(), 2);
  ASSERT_EQ(in->device_count, 1);
  EXPECT_EQ(in->devices[0].id, b.id);
  auto& d = attach_pad(kXbox360Pad, "d");
  pump();
  EXPECT_EQ(player_of(d.id), 0);

  detach(b);
  pump();
  auto& e = attach_pad(kPs4Pad, "e");
  pump();
  EXPECT_EQ(player_of(e.id), 1);
}

// Stored GUIDs override the alternation and are compared without regard to case. `first` is named
// by p2.device, so it gets index 1 even though it arrives first.
TEST_F(Input, StoredDeviceGuidsChooseThePlayer) {
  auto& first = attach_pad(kXbox360Pad, "first");
  auto& second = attach_pad(kXbox360Pad, "second");
  std::string g1 = guid_of(first.id), g2 = guid_of(second.id);
  ASSERT_NE(g1, g2);
  for (char& ch : g1) ch = char(std::toupper(ch));  // compared without case
  config_set(cfg, "p2.device", g1.c_str());
  config_set(cfg, "p1.device", g2.c_str());
  open_input();
  pump();
  ASSERT_EQ(in->device_count, 2);
  EXPECT_EQ(in->devices[0].id, first.id);
  EXPECT_EQ(in->devices[0].player, 1);
  EXPECT_EQ(in->devices[1].player, 0);
}

// ---- Pads ----------------------------------------------------------------------------------------------

TEST_F(Input, AxisThresholds) {
  open_input();
  auto& pad = attach_pad(kXbox360Pad, "pad");
  pump();
  ASSERT_EQ(in->device_count, 1);
  const struct {
    SDL_GamepadAxis axis;
    int value;
    uint16_t buttons;
  } rows[] = {
      {SDL_GAMEPAD_AXIS_LEFT_TRIGGER, 8192, 0},    {SDL_GAMEPAD_AXIS_LEFT_TRIGGER, 8193, L2},
      {SDL_GAMEPAD_AXIS_RIGHT_TRIGGER, 8193, R2},  {SDL_GAMEPAD_AXIS_LEFTX, 16384, 0},
      {SDL_GAMEPAD_AXIS_LEFTX, 16385, RIGHT},      {SDL_GAMEPAD_AXIS_LEFTX, -16384, 0},
      {SDL_GAMEPAD_AXIS_LEFTX, -16385, LEFT},      {SDL_GAMEPAD_AXIS_LEFTY, -16385, UP},
      {SDL_GAMEPAD_AXIS_LEFTY, 32767, DOWN},       {SDL_GAMEPAD_AXIS_RIGHTX, 32767, 0},
  };
  for (const auto& r : rows) {
    pad_axis(pad, r.axis, r.value);
    pump();
    // Confirms the virtual pad really holds the value, so a failure below is the record's and not
    // the test device's.
    ASSERT_EQ(SDL_GetGamepadAxis(in->devices[0].gamepad, r.axis), r.value) << "the virtual pad's setting";
    EXPECT_EQ(pads().first.buttons, r.buttons) << SDL_GetGamepadStringForAxis(r.axis) << " " << r.value;
    // Zeroed again so the next row starts from a centred axis.
    pad_axis(pad, r.axis, 0);
  }
}

// The pad is player 0 and the stick player 1, so each device's sources count only toward its own
// player's record.
TEST_F(Input, DeviceSourcesCountOnlyForTheirPlayer) {
  open_input();
  auto& pad = attach_pad(kPs4Pad, "pad");
  auto& stick = attach_stick("stick");
  pump();
  ASSERT_EQ(in->device_count, 2);
  ASSERT_EQ(in->devices[1].player, 1);

  pad_button(pad, SDL_GAMEPAD_BUTTON_SOUTH, true);
  pump();
  EXPECT_EQ(pads().first.buttons, CROSS);
  EXPECT_EQ(pads().second.buttons, 0);
  pad_button(pad, SDL_GAMEPAD_BUTTON_SOUTH, false);

  // Joystick button 1 gives Cross, a diagonal hat sets both directions, and axis 0 uses the same
  // ±16384 threshold as a gamepad stick.
  const struct {
    const char* what;
    int button, hat, axis0;
    uint16_t buttons;
  } rows[] = {
      {"button 1", 1, 0, 0, CROSS},
      {"hat up", -1, SDL_HAT_UP, 0, UP},
      {"hat right and down", -1, SDL_HAT_RIGHTDOWN, 0, RIGHT | DOWN},
      {"axis 0 at 16384", -1, 0, 16384, 0},
      {"axis 0 at 16385", -1, 0, 16385, RIGHT},
      {"axis 0 at -32768", -1, 0, -32768, LEFT},
  };
  for (const auto& r : rows) {
    if (r.button >= 0) SDL_SetJoystickVirtualButton(stick.handle, r.button, true);
    // The hat and axis are written on every row (0 for a centred hat) so one row's state cannot
    // leak into the next.
    SDL_SetJoystickVirtualHat(stick.handle, 0, Uint8(r.hat));
    SDL_SetJoystickVirtualAxis(stick.handle, 0, Sint16(r.axis0));
    pump();
    auto [p1, p2] = pads();
    EXPECT_EQ(p2.buttons, r.buttons) << r.what;
    EXPECT_EQ(p1.buttons, 0) << r.what;
    if (r.button >= 0) SDL_SetJoystickVirtualButton(stick.handle, r.button, false);
  }
}

// With hitbox cleaning, Left and Right cancel each other, Up wins over Down, and an unopposed
// direction passes through. So Left, Right and Down give just DOWN. "off" passes opposite pairs
// through untouched.
TEST_F(Input, OppositeDirections) {
  const struct {
    const char* socd;
    std::vector<SDL_Scancode> held;
    uint16_t buttons;
  } rows[] = {
      {"hitbox", {SDL_SCANCODE_LEFT, SDL_SCANCODE_RIGHT}, 0},
      {"off", {SDL_SCANCODE_LEFT, SDL_SCANCODE_RIGHT}, LEFT | RIGHT},
      {"hitbox", {SDL_SCANCODE_UP, SDL_SCANCODE_DOWN}, UP},
      {"off", {SDL_SCANCODE_UP, SDL_SCANCODE_DOWN}, UP | DOWN},
      {"hitbox", {SDL_SCANCODE_LEFT, SDL_SCANCODE_RIGHT, SDL_SCANCODE_DOWN}, DOWN},
      {"hitbox", {SDL_SCANCODE_LEFT, SDL_SCANCODE_DOWN}, LEFT | DOWN},
  };
  // socd is read only when the record is built, so each row rebuilds it.
  for (const auto& r : rows) {
    config_set(cfg, "socd", r.socd);
    input_free(in);
    open_input();
    for (SDL_Scancode sc : r.held) key(sc, true);
    EXPECT_EQ(pads().first.buttons, r.buttons) << r.socd << " with " << r.held.size() << " keys";
    for (SDL_Scancode sc : r.held) key(sc, false);
    EXPECT_EQ(pads().first.buttons, 0);
  }
}

// Before any game words are read, P and K press Square and Cross. Setting p2.p_and_k gives player
// 2 the same D key that player 1 already uses for this macro.
TEST_F(Input, MacrosPressTheGameKeysReadFromGuestMemory) {
  config_set(cfg, "p2.p_and_k", "key:D");  // the same key for both players
  open_input();
  key(SDL_SCANCODE_D, true);
  EXPECT_EQ(pads().first.buttons, SQUARE | CROSS);  // P and K on their default buttons
  EXPECT_EQ(pads().second.buttons, SQUARE | CROSS);

  brc_test::test_host t;
  // Written into each player's key configuration inside the game's user data; the loop stores P,
  // K, S and HS in that order.
  const uint32_t p1_keys[4] = {0x10, 0x02, 0x80, 0x40};  // P on Triangle, K on R2
  const uint32_t p2_keys[4] = {0x01, 0x03, 0x80, 0x40};  // P on L2, K not a single button
  for (int a = 0; a < 4; ++a) {
    const field<uint32_t> attack = KeyConfig::attack.at(uint32_t(a));
    ee_w32(&t.h, attack.in(UserInfo::keys.at(0).in(brc_sym_userinfo)), p1_keys[a]);
    ee_w32(&t.h, attack.in(UserInfo::keys.at(1).in(brc_sym_userinfo)), p2_keys[a]);
  }
  game_keys(in, &t.h);
  // Player 1's P becomes 0x10 and K becomes R2 (0x02), so the macro now gives 0x12.
  EXPECT_EQ(pads().first.buttons, 0x10 | R2);
  // A word with more than one bit set (0x03) is not taken, and K falls back to its default, Cross.
  EXPECT_EQ(pads().second.buttons, L2 | CROSS);  // the two-bit K falls back to Cross
}

// While the menu flag is set, a player who confirms with Cross has Cross and Circle traded, so Z
// reads as CIRCLE. Player 2, who confirms with Circle, keeps Cross in both states.
TEST_F(Input, MenusSwapConfirmForPlayersWhoConfirmWithCross) {
  config_set(cfg, "p2.confirm", "circle");
  config_set(cfg, "p2.x", "key:Z");
  open_input();
  const struct {
    int player;
    bool menu;
    uint16_t buttons;
  } rows[] = {{0, true, CIRCLE}, {0, false, CROSS}, {1, true, CROSS}, {1, false, CROSS}};
  for (const auto& r : rows) {
    input_set_menu(in, r.player, r.menu);
    key(SDL_SCANCODE_Z, true);
    pad_state p[2];
    input_pads(in, p);
    EXPECT_EQ(p[r.player].buttons, r.buttons) << "player " << r.player << " menu " << r.menu;
    key(SDL_SCANCODE_Z, false);
    // Read once more after the release so the next row starts from a released key.
    input_pads(in, p);
  }
}

// Stick bytes run from 0 to 255 with 128 as centre. Without a controller, player 1's arrows push
// the left stick (bytes 2 and 3) to the edges while the right stick stays centred. Player 2 stays
// digital and centred.
TEST_F(Input, AnalogModeStickBytesAndTheDpadOnTheLeftStick) {
  config_set(cfg, "p1.analog", "on");
  open_input();
  auto read = [&] { return pads().first; };
  auto sticks = [](const pad_state& p) {
    return std::vector<int>{p.sticks[0], p.sticks[1], p.sticks[2], p.sticks[3]};
  };
  // No controller: centred sticks that the arrows push to the edges.
  EXPECT_EQ(read().analog, 1);
  EXPECT_EQ(sticks(read()), (std::vector<int>{128, 128, 128, 128}));
  key(SDL_SCANCODE_LEFT, true);
  key(SDL_SCANCODE_UP, true);
  EXPECT_EQ(sticks(read()), (std::vector<int>{128, 128, 0, 0}));
  key(SDL_SCANCODE_LEFT, false);
  key(SDL_SCANCODE_UP, false);
  key(SDL_SCANCODE_RIGHT, true);
  key(SDL_SCANCODE_DOWN, true);
  EXPECT_EQ(sticks(read()), (std::vector<int>{128, 128, 255, 255}));
  key(SDL_SCANCODE_RIGHT, false);
  key(SDL_SCANCODE_DOWN, false);
  EXPECT_EQ(pads().second.analog, 0);
  EXPECT_EQ(sticks(pads().second), (std::vector<int>{128, 128, 128, 128}));

  auto& pad = attach_pad(kXbox360Pad, "pad");
  pump();
  // Byte = (value >> 8) + 128, in the order right X, right Y, left X, left Y.
  pad_axis(pad, SDL_GAMEPAD_AXIS_RIGHTX, -32768);
  pad_axis(pad, SDL_GAMEPAD_AXIS_RIGHTY, 32767);
  pad_axis(pad, SDL_GAMEPAD_AXIS_LEFTX, 256);
  pad_axis(pad, SDL_GAMEPAD_AXIS_LEFTY, -257);
  pump();
  // Traced: -32768 >> 8 = -128 gives 0; 32767 >> 8 = 127 gives 255; 256 >> 8 = 1 gives 129; -257
  // >> 8 = -2 gives 126.
  EXPECT_EQ(sticks(read()), (std::vector<int>{0, 255, 129, 126}));

  // The arrows drive the left stick only while it is near its centre (bytes 97 to 159).
  key(SDL_SCANCODE_UP, true);
  // -8192 >> 8 = -32 gives 96, just outside 97..159, so Up leaves Y at its stick value of 126.
  pad_axis(pad, SDL_GAMEPAD_AXIS_LEFTX, -8192);  // byte 96
  pump();
  EXPECT_EQ(read().sticks[3], 126);
  // -7936 >> 8 = -31 gives 97, inside the window, so Up now sets Y to 0.
  pad_axis(pad, SDL_GAMEPAD_AXIS_LEFTX, -7936);  // byte 97
  pump();
  EXPECT_EQ(read().sticks[3], 0);
  key(SDL_SCANCODE_UP, false);

  // Fully right with Left held: the stick keeps its value.
  pad_axis(pad, SDL_GAMEPAD_AXIS_LEFTX, 32767);
  pad_axis(pad, SDL_GAMEPAD_AXIS_LEFTY, 0);
  key(SDL_SCANCODE_LEFT, true);
  EXPECT_EQ(read().sticks[2], 255);
  key(SDL_SCANCODE_LEFT, false);

  // A plain joystick as the player's first device gives the left stick from axes 0 and 1 only.
  detach(pad);
  pump();
  auto& stick = attach_stick("stick");
  pump();
  SDL_SetJoystickVirtualAxis(stick.handle, 0, -32768);
  SDL_SetJoystickVirtualAxis(stick.handle, 1, 4096);
  SDL_SetJoystickVirtualAxis(stick.handle, 2, 32767);
  pump();
  EXPECT_EQ(sticks(read()), (std::vector<int>{128, 128, 0, 144}));
}

// Each use bumps the counter and stamps the device or the player's keys, and the latest stamp
// decides the family and the last player. With no device the family shown is the keyboard.
TEST_F(Input, UseDecidesTheFamilyAndTheLastPlayer) {
  config_set(cfg, "p2.square", "key:A");  // A is bound for both players
  open_input();
  EXPECT_EQ(input_family(in), FAMILY_KEYBOARD);
  auto& xbox = attach_pad(kXbox360Pad, "one");
  auto& ps = attach_pad(kPs4Pad, "two");
  pump();
  EXPECT_EQ(input_family(in), FAMILY_XBOX);

  pad_button(ps, SDL_GAMEPAD_BUTTON_EAST, true);
  pump();
  EXPECT_EQ(input_family(in), FAMILY_PLAYSTATION);
  EXPECT_EQ(input_last_player(in), 1);

  key(SDL_SCANCODE_Z, true);
  EXPECT_EQ(input_family(in), FAMILY_KEYBOARD);
  EXPECT_EQ(input_last_player(in), 0);
  EXPECT_GT(in->key_stamps[0], in->devices[1].stamp);
  key(SDL_SCANCODE_Z, false);
  // Only the first controller to arrive takes over the family from the keyboard.
  attach_pad(kSwitchProPad, "three");
  pump();
  ASSERT_EQ(in->device_count, 3);
  EXPECT_EQ(input_family(in), FAMILY_KEYBOARD);

  // A stick counts as used only beyond 16,384; a key repeat does not count.
  pad_axis(xbox, SDL_GAMEPAD_AXIS_LEFTX, 16384);
  pump();
  EXPECT_EQ(input_family(in), FAMILY_KEYBOARD);
  pad_axis(xbox, SDL_GAMEPAD_AXIS_LEFTX, 16385);
  pump();
  EXPECT_EQ(input_family(in), FAMILY_XBOX);
  // The third argument marks a key repeat, which leaves the family as it was.
  key(SDL_SCANCODE_Z, true, true);
  EXPECT_EQ(input_family(in), FAMILY_XBOX);

  // A key of both players leaves player 2 last.
  key(SDL_SCANCODE_A, true);
  EXPECT_EQ(input_last_player(in), 1);
  EXPECT_EQ(in->key_stamps[0] + 1, in->key_stamps[1]);

  input_force_family(in, FAMILY_NINTENDO);
  EXPECT_EQ(input_family(in), FAMILY_NINTENDO);
  // -1 returns to automatic, showing the keyboard used last.
  input_force_family(in, -1);
  EXPECT_EQ(input_family(in), FAMILY_KEYBOARD);
}

// ---- Rumble, analog toggle, players ------------------------------------------------------------------

TEST_F(Input, RumbleReachesEachPlayersPad) {
  // For each player, the small-motor byte drives the second value, 0xFFFF while set. The
  // large-motor byte drives the first value, scaled by 257 so that 200 gives 51400 and 255 gives
  // 0xFFFF.
  open_input();
  auto& one = attach_pad(kXbox360Pad, "one");
  auto& two = attach_pad(kPs4Pad, "two");
  pump();
  const uint8_t both[2][2] = {{1, 0}, {0, 200}};
  input_rumble(in, both);
  using calls = std::vector<std::pair<uint16_t, uint16_t>>;
  EXPECT_EQ(one.rumble.calls, (calls{{0, 0xFFFF}}));
  EXPECT_EQ(two.rumble.calls, (calls{{200 * 257, 0}}));
  const uint8_t second_only[2][2] = {{0, 0}, {0, 255}};
  input_rumble(in, second_only);
  // Pad one's bytes fell to zero, so it gets one stop call of {0, 0}.
  EXPECT_EQ(one.rumble.calls, (calls{{0, 0xFFFF}, {0, 0}}));  // stopped once its bytes went to 0
  EXPECT_EQ(two.rumble.calls, (calls{{200 * 257, 0}, {0xFFFF, 0}}));

  // With rumble off nothing is sent.
  input_free(in);
  in = nullptr;
  config_set(cfg, "rumble", "off");
  open_input();
  // The still-attached pad is announced to the new record, which is built with rumble off.
  announce(one);
  pump();
  ASSERT_EQ(in->device_count, 1);
  one.rumble.calls.clear();
  input_rumble(in, both);
  EXPECT_TRUE(one.rumble.calls.empty());
}

// Each toggle flips the mode, reports it and stores "on" or "off" under that player's key; player
// 1's key is never written.
TEST_F(Input, AnalogToggleIsStoredAndReported) {
  open_input();
  EXPECT_EQ(said([&] { input_toggle_analog(in, 1); }), "brc: player 2's pad is analog (0x73)\n");
  EXPECT_STREQ(config_get(cfg, "p2.analog"), "on");
  EXPECT_TRUE(input_analog(in, 1));
  EXPECT_EQ(pads().second.analog, 1);
  EXPECT_EQ(said([&] { input_toggle_analog(in, 1); }), "brc: player 2's pad is digital (0x41)\n");
  EXPECT_STREQ(config_get(cfg, "p2.analog"), "off");
  EXPECT_EQ(pads().second.analog, 0);
  EXPECT_EQ(config_get(cfg, "p1.analog"), nullptr);
}

// The record changes at once either way, but the store is written only when `save` is true, as
// "circle" for 0 and "x" for 1.
TEST_F(Input, ConfirmChoiceIsStoredOnlyWhenAsked) {
  open_input();
  input_set_confirm(in, 0, 0, false);
  EXPECT_EQ(input_confirm(in, 0), 0);
  EXPECT_EQ(config_get(cfg, "p1.confirm"), nullptr);
  input_set_confirm(in, 1, 0, true);
  EXPECT_STREQ(config_get(cfg, "p2.confirm"), "circle");
  input_set_confirm(in, 1, 1, true);
  EXPECT_STREQ(config_get(cfg, "p2.confirm"), "x");
}

// With no devices, describe names the keyboard as player 1. After a swap the pad's line shows
// player 2, its USB ids in lower-case hex, and its GUID, and its South button now moves only
// player 2.
TEST_F(Input, SwapGivesEveryDeviceTheOtherPlayerAndDescribesThem) {
  open_input();
  brc_test::captured_notes out;
  input_describe(in, out.sink());
  EXPECT_EQ(out.text(), "brc: no controllers: player 1 is the keyboard\n");

  auto& pad = attach_pad(kXbox360Pad, "pad");
  pump();
  const char* name = SDL_GetGamepadName(in->devices[0].gamepad);
  ASSERT_NE(name, nullptr);
  const std::string guid = guid_of(pad.id);
  EXPECT_EQ(said([&] { input_swap_players(in); }), "brc: player 2: " + std::string(name) + " (gamepad, xbox, 045e:028e, GUID " + guid + ")\n");
  pad_button(pad, SDL_GAMEPAD_BUTTON_SOUTH, true);
  pump();
  EXPECT_EQ(pads().first.buttons, 0);
  EXPECT_EQ(pads().second.buttons, CROSS);
}

}  // namespace input_test
