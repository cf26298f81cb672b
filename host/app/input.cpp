/*
 * Turns SDL keyboard, gamepad and joystick events into two players' pad states. input_event keeps
 * a table of opened devices, which are added on arrival and removed by moving the last entry into
 * the freed slot. It also records key state and stamps the device or key used last, so the prompt
 * family and last player follow whoever is playing. While a remap runs (remap_player >= 0),
 * qualifying presses go to remap_take. input_pads later polls each player's bindings against the
 * key table and that player's devices, applies confirm latching and the socd rule, and fills the
 * stick bytes. Settings are read from the config in input_new and written back by the setters that
 * save.
 */
#include "host/app/input.h"

#include <SDL3/SDL.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>

#include "game/runtime/symbols.h"
#include "game/system/rows/game_info.h"
#include "game/system/userinfo.h"
#include "host/app/remap.h"
#include "host/app/settings.h"
#include "host/core/guest.h"

namespace {

// Indexed by family number; input_family_name and input_family_parse map between the number and
// this text.
constexpr const char* kFamilyNames[6] = {"playstation", "xbox", "steam", "other", "keyboard", "nintendo"};

// D-pad bits of the pad button word, used by the socd rule and by the d-pad's stick emulation.
constexpr uint16_t PAD_UP = 1u << 12;
constexpr uint16_t PAD_RIGHT = 1u << 13;
constexpr uint16_t PAD_DOWN = 1u << 14;
constexpr uint16_t PAD_LEFT = 1u << 15;

// Held thresholds: a trigger counts from a light pull, a stick only when clearly pushed.
constexpr int kTriggerHeld = 8192;
// Half of SDL's 32767 axis range.
constexpr int kAxisHeld = 16384;
// Use tracking and remapping want a deliberate movement.
constexpr int kPadAxisUsed = 16384;
// A raw joystick axis must pass 20000 to count as use, where a gamepad axis needs only 16384.
constexpr int kJoyAxisUsed = 20000;
// A gamepad axis counts as use past 16384 but is offered to a remap only past 20000.
constexpr int kRemapAxis = 20000;

// Sticks near the centre (bytes 97..159) let the d-pad drive the left stick instead.
constexpr uint8_t kStickNearLow = 97;
// In stick_byte terms a resting stick reads 128, so 97..159 is a band of about ±31 around it.
constexpr uint8_t kStickNearHigh = 159;

// Each rumble request lasts 100 ms, so it stops unless a later input_rumble call renews it.
constexpr uint16_t kRumbleMs = 100;

// Public per-player calls ignore any player outside 0 and 1.
bool player_ok(int player) { return player == 0 || player == 1; }

input_device* find_device(input* in, uint32_t id) {
  for (int i = 0; i < in->device_count; ++i)
    if (in->devices[i].id == id) return &in->devices[i];
  return nullptr;
}

bool player_has_device(const input* in, int player) {
  for (int i = 0; i < in->device_count; ++i)
    if (in->devices[i].player == player) return true;
  return false;
}

// The GUID text is what add_device compares, ignoring case, with each player's configured device.
void guid_text(uint32_t id, char out[64]) { SDL_GUIDToString(SDL_GetJoystickGUIDForID(id), out, 64); }

const char* device_name(const input_device& d) {
  const char* name = d.gamepad ? SDL_GetGamepadName(d.gamepad) : SDL_GetJoystickName(d.joystick);
  return name ? name : "";
}

const char* family_text(int family) {
  const char* name = input_family_name(family);
  return name ? name : "other";
}

// Fills each binding list from the stored text or, when none is stored, from the binding's default
// text. Parse errors go to notes under the key built here.
void load_bindings(input* in, int player) {
  char key[64];
  for (int b = 0; b < BIND_COUNT; ++b) {
    const char* stored = config_binding(in->cfg, player, b);
    const char* name = config_binding_names[b];
    // Cross may be stored under its long name; report errors under the key the text came from.
    if (stored && b == 6) {
      config_player_key(key, sizeof key, player, "x");
      if (!config_get(in->cfg, key)) name = "cross";
    }
    config_player_key(key, sizeof key, player, name);
    bind_source* list = in->bindings[player][b];
    bind_parse_list(stored ? stored : bind_default_text(b), key, list, in->notes);
    // Only player 2 on defaults loses key sources. Kept entries are packed to the front and the
    // rest cleared, because readers stop at the first BIND_NONE.
    if (stored || player == 0) continue;
    // The keyboard belongs to player 1 unless the settings give player 2 keys.
    int kept = 0;
    for (int i = 0; i < BIND_SLOTS; ++i)
      if (list[i].kind != BIND_NONE && list[i].kind != BIND_KEY) list[kept++] = list[i];
    for (int i = kept; i < BIND_SLOTS; ++i) list[i] = bind_source{};
  }
}

// Each list ends at its first BIND_NONE entry.
bool key_bound(const input* in, int player, uint16_t scancode) {
  for (const auto& list : in->bindings[player])
    for (const bind_source& s : list) {
      if (s.kind == BIND_NONE) break;
      if (s.kind == BIND_KEY && s.code == scancode) return true;
    }
  return false;
}

void use_device(input* in, input_device* d) {
  // The growing counter orders uses by recency; family and last player follow the device.
  d->stamp = ++in->counter;
  in->family = d->family;
  in->last_player = d->player;
}

// Returns 1 when a device is opened and added, and 0 when it is already present, the table is full
// or opening fails.
int add_device(input* in, uint32_t id, bool as_gamepad) {
  if (find_device(in, id) || in->device_count >= INPUT_MAX_DEVICES) return 0;
  input_device d{};
  d.id = id;
  if (as_gamepad)
    d.gamepad = SDL_OpenGamepad(id);
  else
    d.joystick = SDL_OpenJoystick(id);
  if (!d.gamepad && !d.joystick) {
    msg_note(in->notes, "brc: cannot open a controller: %s\n", SDL_GetError());
    return 0;
  }
  char guid[64];
  guid_text(id, guid);
  // A configured GUID wins, player 1's setting first. Otherwise a device goes to player 2 only
  // when player 1 has one and player 2 has none: the first pad goes to player 1, the second to
  // player 2 and the third to player 1.
  const char* wanted[2] = {config_device(in->cfg, 0), config_device(in->cfg, 1)};
  if (wanted[0] && SDL_strcasecmp(wanted[0], guid) == 0)
    d.player = 0;
  else if (wanted[1] && SDL_strcasecmp(wanted[1], guid) == 0)
    d.player = 1;
  else
    d.player = player_has_device(in, 0) && !player_has_device(in, 1) ? 1 : 0;
  if (d.gamepad)
    d.family = input_gamepad_family(SDL_GetGamepadType(d.gamepad), SDL_GetGamepadVendor(d.gamepad),
                                    SDL_GetGamepadProduct(d.gamepad), input_on_steam_deck());
  else
    d.family = FAMILY_OTHER;
  // Prompts switch from keyboard to the first device's family; later devices change the family
  // only when used.
  if (in->device_count == 0 && in->family == FAMILY_KEYBOARD) in->family = d.family;
  in->devices[in->device_count++] = d;
  msg_note(in->notes, "brc: player %d: %s (%s, %s)\n", d.player + 1, device_name(d),
           d.gamepad ? "gamepad" : "joystick", family_text(d.family));
  return 1;
}

// The last entry moves into the freed slot, so device order changes, and with it which device
// read_pad takes sticks from.
int remove_device(input* in, uint32_t id) {
  input_device* d = find_device(in, id);
  if (!d) return 0;
  if (d->gamepad) SDL_CloseGamepad(d->gamepad);
  if (d->joystick) SDL_CloseJoystick(d->joystick);
  *d = in->devices[--in->device_count];
  in->devices[in->device_count] = input_device{};
  return 1;
}

// Keeps held state for scancodes below INPUT_KEYS. Only fresh presses, not releases or repeats,
// set the keyboard family and stamp each player whose bindings use the key, possibly both. They
// then feed the remap, where Escape skips the slot and returns 1.
int key_event(input* in, const SDL_KeyboardEvent& k) {
  if (uint32_t(k.scancode) < INPUT_KEYS) in->keys[k.scancode] = k.down ? 1 : 0;
  if (!k.down || k.repeat) return 0;
  in->family = FAMILY_KEYBOARD;
  for (int p = 0; p < 2; ++p) {
    if (!key_bound(in, p, uint16_t(k.scancode))) continue;
    in->key_stamps[p] = ++in->counter;
    in->last_player = p;
  }
  if (in->remap_player < 0) return 0;
  if (k.scancode == SDL_SCANCODE_ESCAPE) {
    remap_skip(in);
    return 1;
  }
  return remap_take(in, bind_source{BIND_KEY, 0, uint16_t(k.scancode)});
}

// A device event counts only on a device we opened the same way (SDL also sends joystick events
// for gamepads).
input_device* pad_device(input* in, uint32_t id) {
  input_device* d = find_device(in, id);
  return d && d->gamepad ? d : nullptr;
}
input_device* joy_device(input* in, uint32_t id) {
  input_device* d = find_device(in, id);
  return d && d->joystick ? d : nullptr;
}

// Returns 0 when no remap is running.
int remap_candidate(input* in, const bind_source& s) { return in->remap_player >= 0 ? remap_take(in, s) : 0; }

// source_held reads detail 1 as the positive direction and any other value as negative.
uint8_t axis_dir(int value) { return value > 0 ? 1 : 0xFF; }

int device_event(input* in, const SDL_Event& e) {
  switch (e.type) {
    case SDL_EVENT_GAMEPAD_BUTTON_DOWN: {
      input_device* d = pad_device(in, e.gbutton.which);
      if (!d) return 0;
      use_device(in, d);
      return remap_candidate(in, {BIND_PAD_BUTTON, 0, e.gbutton.button});
    }
    case SDL_EVENT_GAMEPAD_AXIS_MOTION: {
      input_device* d = pad_device(in, e.gaxis.which);
      const int v = e.gaxis.value;
      if (!d || std::abs(v) <= kPadAxisUsed) return 0;
      use_device(in, d);
      if (std::abs(v) <= kRemapAxis) return 0;
      return remap_candidate(in, {BIND_PAD_AXIS, axis_dir(v), e.gaxis.axis});
    }
    case SDL_EVENT_JOYSTICK_BUTTON_DOWN: {
      input_device* d = joy_device(in, e.jbutton.which);
      if (!d) return 0;
      use_device(in, d);
      return remap_candidate(in, {BIND_JOY_BUTTON, 0, e.jbutton.button});
    }
    case SDL_EVENT_JOYSTICK_HAT_MOTION: {
      input_device* d = joy_device(in, e.jhat.which);
      if (!d || e.jhat.value == SDL_HAT_CENTERED) return 0;
      use_device(in, d);
      uint8_t bit = SDL_HAT_RIGHT;
      // The first set bit in this order wins, so a hat held up and right records up.
      for (uint8_t b : {SDL_HAT_UP, SDL_HAT_DOWN, SDL_HAT_LEFT, SDL_HAT_RIGHT}) {
        if (e.jhat.value & b) {
          bit = b;
          break;
        }
      }
      return remap_candidate(in, {BIND_JOY_HAT, bit, e.jhat.hat});
    }
    case SDL_EVENT_JOYSTICK_AXIS_MOTION: {
      input_device* d = joy_device(in, e.jaxis.which);
      const int v = e.jaxis.value;
      if (!d || std::abs(v) <= kJoyAxisUsed) return 0;
      use_device(in, d);
      return remap_candidate(in, {BIND_JOY_AXIS, axis_dir(v), e.jaxis.axis});
    }
    default:
      return 0;
  }
}

// Keys come from the key table. Any other source counts when any of the player's devices reports
// it. An axis value multiplied by the direction must pass the threshold: a trigger at 10000 with
// direction +1 is held, and a stick at -20000 with direction -1 gives 20000 > 16384, so it is
// held.
bool source_held(const input* in, const input_device* const* devs, int ndevs, const bind_source& s) {
  if (s.kind == BIND_KEY) return s.code < INPUT_KEYS && in->keys[s.code];
  const int dir = s.detail == 1 ? 1 : -1;
  for (int i = 0; i < ndevs; ++i) {
    const input_device& d = *devs[i];
    switch (s.kind) {
      case BIND_PAD_BUTTON:
        if (d.gamepad && SDL_GetGamepadButton(d.gamepad, SDL_GamepadButton(s.code))) return true;
        break;
      case BIND_PAD_AXIS:
        if (d.gamepad) {
          const bool trigger = s.code == SDL_GAMEPAD_AXIS_LEFT_TRIGGER || s.code == SDL_GAMEPAD_AXIS_RIGHT_TRIGGER;
          if (SDL_GetGamepadAxis(d.gamepad, SDL_GamepadAxis(s.code)) * dir > (trigger ? kTriggerHeld : kAxisHeld))
            return true;
        }
        break;
      case BIND_JOY_BUTTON:
        if (d.joystick && SDL_GetJoystickButton(d.joystick, s.code)) return true;
        break;
      case BIND_JOY_HAT:
        if (d.joystick && (SDL_GetJoystickHat(d.joystick, s.code) & s.detail)) return true;
        break;
      case BIND_JOY_AXIS:
        if (d.joystick && SDL_GetJoystickAxis(d.joystick, s.code) * dir > kAxisHeld) return true;
        break;
      default:
        break;
    }
  }
  return false;
}

// Takes the high byte plus 128: -32768 gives 0, 0 gives 128 and 32767 gives 255.
uint8_t stick_byte(int16_t value) { return uint8_t((value >> 8) + 128); }

// Gamepad slots 0 and 1 hold the right stick and slots 2 and 3 the left. A joystick with two or
// more axes fills only the left-stick slots from axes 0 and 1; the other slots keep what pad_clear
// left.
void read_sticks(const input_device* d, pad_state* pad) {
  if (!d) return;
  if (d->gamepad) {
    pad->sticks[0] = stick_byte(SDL_GetGamepadAxis(d->gamepad, SDL_GAMEPAD_AXIS_RIGHTX));
    pad->sticks[1] = stick_byte(SDL_GetGamepadAxis(d->gamepad, SDL_GAMEPAD_AXIS_RIGHTY));
    pad->sticks[2] = stick_byte(SDL_GetGamepadAxis(d->gamepad, SDL_GAMEPAD_AXIS_LEFTX));
    pad->sticks[3] = stick_byte(SDL_GetGamepadAxis(d->gamepad, SDL_GAMEPAD_AXIS_LEFTY));
  } else if (d->joystick && SDL_GetNumJoystickAxes(d->joystick) >= 2) {
    pad->sticks[2] = stick_byte(SDL_GetJoystickAxis(d->joystick, 0));
    pad->sticks[3] = stick_byte(SDL_GetJoystickAxis(d->joystick, 1));
  }
}

bool near_centre(uint8_t b) { return b >= kStickNearLow && b <= kStickNearHigh; }

// While remapping, no binding is polled and the sticks are not read, so the game sees no pressed
// controls.
void read_pad(input* in, int p, pad_state* pad) {
  pad_clear(pad);
  pad->analog = in->analog[p] ? 1 : 0;
  const input_device* devs[INPUT_MAX_DEVICES];
  int ndevs = 0;
  for (int i = 0; i < in->device_count; ++i)
    if (in->devices[i].player == p) devs[ndevs++] = &in->devices[i];

  uint16_t buttons = 0;
  const bool remapping = in->remap_player >= 0;
  if (!remapping) {
    for (int b = 0; b < BIND_COUNT; ++b) {
      bool held = false;
      for (const bind_source& s : in->bindings[p][b]) {
        if (s.kind == BIND_NONE) break;
        if (source_held(in, devs, ndevs, s)) {
          held = true;
          break;
        }
      }
      if (!held) continue;
      // Plain bindings set bit b; macro bindings expand through macro_buttons using the attack
      // keys read from the game.
      buttons |= b < BIND_FIRST_MACRO ? uint16_t(1u << b) : macro_buttons(b - BIND_FIRST_MACRO, in->attack_keys[p]);
    }
  }
  buttons = confirm_apply(in->latches[p], buttons, in->menu[p] && in->confirm[p] == 1);
  if (in->socd) {
    // Left with right cancels both, while up with down keeps up: 0xF000 becomes 0x3000.
    if ((buttons & PAD_LEFT) && (buttons & PAD_RIGHT)) buttons &= uint16_t(~(PAD_LEFT | PAD_RIGHT));
    if ((buttons & PAD_UP) && (buttons & PAD_DOWN)) buttons &= uint16_t(~PAD_DOWN);
  }
  pad->buttons = buttons;
  if (!pad->analog || remapping) return;
  // Sticks come from the player's first device only.
  read_sticks(ndevs ? devs[0] : nullptr, pad);
  // With the left stick resting, the d-pad drives it: left gives x 0, right gives x 255, up gives
  // y 0 and down gives y 255.
  if (near_centre(pad->sticks[2]) && near_centre(pad->sticks[3])) {
    if (buttons & PAD_LEFT)
      pad->sticks[2] = 0;
    else if (buttons & PAD_RIGHT)
      pad->sticks[2] = 255;
    if (buttons & PAD_UP)
      pad->sticks[3] = 0;
    else if (buttons & PAD_DOWN)
      pad->sticks[3] = 255;
  }
}

void close_device(input_device& d) {
  if (d.gamepad) SDL_CloseGamepad(d.gamepad);
  if (d.joystick) SDL_CloseJoystick(d.joystick);
  d.gamepad = nullptr;
  d.joystick = nullptr;
}

}  // namespace

// Returns null when allocation fails. An unreadable confirm setting is noted and replaced by 1.
// The family starts as keyboard, and remap_player is -1 for no remap.
input* input_new(config* cfg, const msg_sink* notes) {
  std::unique_ptr<input> in;
  try {
    in = std::make_unique<input>();
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
  in->cfg = cfg;
  in->notes = notes;
  in->clock = clock_system_ns;
  for (int p = 0; p < 2; ++p) load_bindings(in.get(), p);
  for (int p = 0; p < 2; ++p) {
    in->analog[p] = config_analog(cfg, p) ? 1 : 0;
    const char* confirm = config_confirm(cfg, p);
    int value = confirm_parse(confirm);
    if (value < 0) {
      msg_note(notes, "brc: confirm = %s: not x or circle; using x\n", confirm);
      value = 1;
    }
    in->confirm[p] = value;
    confirm_reset(in->latches[p]);
    macro_default_keys(in->attack_keys[p]);
  }
  in->socd = config_socd(cfg) ? 1 : 0;
  in->rumble = config_rumble(cfg) ? 1 : 0;
  const char* prompts = config_prompts(cfg);
  in->forced_family = input_family_parse(prompts);
  // "auto" leaves forced_family at -1 silently; any other unknown text is also noted.
  if (in->forced_family < 0 && std::strcmp(prompts, "auto") != 0)
    msg_note(notes, "brc: prompts = %s: not auto, playstation, xbox, steam, nintendo, other or keyboard; using auto\n",
             prompts);
  in->family = FAMILY_KEYBOARD;
  in->remap_player = -1;
  return in.release();
}

// The unique_ptr deletes the input on every path, after its devices are closed.
void input_free(input* in) {
  std::unique_ptr<input> owned(in);
  if (!in) return;
  for (int i = 0; i < in->device_count; ++i) close_device(in->devices[i]);
}

void input_set_clock(input* in, input_clock clock, void* user) {
  // A null clock restores the system clock.
  in->clock = clock ? clock : clock_system_ns;
  in->clock_user = user;
}

uint64_t input_now(const input* in) { return in->clock(in->clock_user); }

int input_event(input* in, const SDL_Event* e) {
  switch (e->type) {
    case SDL_EVENT_GAMEPAD_ADDED:
      return add_device(in, e->gdevice.which, true);
    case SDL_EVENT_JOYSTICK_ADDED:
      // A gamepad arrives as a joystick too, then as a gamepad: open it once, as the gamepad.
      if (SDL_IsGamepad(e->jdevice.which)) return 0;
      return add_device(in, e->jdevice.which, false);
    case SDL_EVENT_GAMEPAD_REMOVED:
      return remove_device(in, e->gdevice.which);
    case SDL_EVENT_JOYSTICK_REMOVED:
      return remove_device(in, e->jdevice.which);
    case SDL_EVENT_KEY_DOWN:
    case SDL_EVENT_KEY_UP:
      return key_event(in, e->key);
    default:
      return device_event(in, *e);
  }
}

void input_pads(input* in, pad_state pads[2]) {
  for (int p = 0; p < 2; ++p) read_pad(in, p, &pads[p]);
}

// act[player][0] switches the small motor fully on or off. act[player][1] scales the large one by
// 257, so 255 gives 65535. Once both are zero, a stop is sent only if the previous call had any
// motor on for that player.
void input_rumble(input* in, const uint8_t act[2][2]) {
  for (int i = 0; in->rumble && i < in->device_count; ++i) {
    const input_device& d = in->devices[i];
    if (!d.gamepad) continue;
    const uint8_t small = act[d.player][0], large = act[d.player][1];
    const uint8_t* last = in->last_actuators[d.player];
    if (small || large)
      SDL_RumbleGamepad(d.gamepad, uint16_t(large * 257), small ? 0xFFFF : 0, kRumbleMs);
    else if (last[0] || last[1])
      SDL_RumbleGamepad(d.gamepad, 0, 0, 0);
  }
  // Saved even when rumble is off, so turning it on later compares against the current request.
  std::memcpy(in->last_actuators, act, sizeof in->last_actuators);
}

// Saves the new mode as "on" or "off" under the player's "analog" key.
void input_toggle_analog(input* in, int player) {
  if (!player_ok(player)) return;
  in->analog[player] ^= 1;
  char key[32];
  config_player_key(key, sizeof key, player, "analog");
  config_set(in->cfg, key, in->analog[player] ? "on" : "off");
  msg_note(in->notes, "brc: player %d's pad is %s\n", player + 1,
           in->analog[player] ? "analog (0x73)" : "digital (0x41)");
}

bool input_analog(const input* in, int player) { return player_ok(player) && in->analog[player]; }

void input_swap_players(input* in) {
  // Every device changes player, including configured ones, and the new assignment is printed.
  for (int i = 0; i < in->device_count; ++i) in->devices[i].player ^= 1;
  input_describe(in, in->notes);
}

void input_describe(const input* in, const msg_sink* out) {
  if (in->device_count == 0) {
    msg_note(out, "brc: no controllers: player 1 is the keyboard\n");
    return;
  }
  for (int i = 0; i < in->device_count; ++i) {
    const input_device& d = in->devices[i];
    char guid[64];
    guid_text(d.id, guid);
    msg_note(out, "brc: player %d: %s (%s, %s, %04x:%04x, GUID %s)\n", d.player + 1, device_name(d),
             d.gamepad ? "gamepad" : "joystick", family_text(d.family), SDL_GetJoystickVendorForID(d.id),
             SDL_GetJoystickProductForID(d.id), guid);
  }
}

void input_set_menu(input* in, int player, bool flag) {
  if (player_ok(player)) in->menu[player] = flag ? 1 : 0;
}

// An invalid player reads as 1.
int input_confirm(const input* in, int player) { return player_ok(player) ? in->confirm[player] : 1; }

void input_set_confirm(input* in, int player, int confirm, bool save) {
  if (!player_ok(player)) return;
  // Any value other than 1 is stored as 0.
  in->confirm[player] = confirm == 1 ? 1 : 0;
  if (!save) return;
  char key[32];
  config_player_key(key, sizeof key, player, "confirm");
  config_set(in->cfg, key, confirm_name(in->confirm[player]));
}

void input_set_game_keys(input* in, int player, const uint32_t keys[4]) {
  if (player_ok(player)) std::memcpy(in->attack_keys[player], keys, sizeof in->attack_keys[player]);
}

// Reads four 32-bit values per player from guest memory through the symbol layout and gives them
// to the macro expansion.
void game_keys(input* in, core_host* host) {
  // The game keeps each player's P, K, S and HS pad bits in its user data's key configurations.
  for (int p = 0; p < 2; ++p) {
    uint32_t keys[4];
    const uint32_t config = UserInfo::keys.at(uint32_t(p)).in(brc_sym_userinfo);
    for (int a = 0; a < 4; ++a) keys[a] = ee_r32(host, KeyConfig::attack.at(uint32_t(a)).in(config));
    input_set_game_keys(in, p, keys);
  }
}

// An unknown family clears the forcing, so input_family falls back to the detected family.
void input_force_family(input* in, int family) { in->forced_family = input_family_name(family) ? family : -1; }

int input_family(const input* in) { return in->forced_family != -1 ? in->forced_family : in->family; }

int input_last_player(const input* in) { return in->last_player; }

const char* input_family_name(int family) { return family >= 0 && family < 6 ? kFamilyNames[family] : nullptr; }

int input_family_parse(const char* text) {
  if (!text) return -1;
  for (int f = 0; f < 6; ++f)
    if (std::strcmp(text, kFamilyNames[f]) == 0) return f;
  return -1;
}

bool input_on_steam_deck() {
  const char* v = std::getenv("SteamDeck");
  return v && std::strcmp(v, "1") == 0;
}

// Checks run in order: SDL's type string "steam", then the listed kValve products, where 0x11FF
// needs on_steam_deck and a type other than SDL_GAMEPAD_TYPE_PS*, then the mapping from SDL's
// type. Anything unlisted is FAMILY_OTHER.
int input_gamepad_family(int type, uint16_t vendor, uint16_t product, bool on_steam_deck) {
  const SDL_GamepadType t = SDL_GamepadType(type);
  const char* type_name = SDL_GetGamepadStringForType(t);
  if (type_name && std::strcmp(type_name, "steam") == 0) return FAMILY_STEAM;
  const bool playstation = t == SDL_GAMEPAD_TYPE_PS3 || t == SDL_GAMEPAD_TYPE_PS4 || t == SDL_GAMEPAD_TYPE_PS5;
  constexpr uint16_t kValve = 0x28DE;
  if (vendor == kValve) {
    if (product == 0x1102 || product == 0x1106 || product == 0x1142 || product == 0x1205) return FAMILY_STEAM;
    if (product == 0x11FF && on_steam_deck && !playstation) return FAMILY_STEAM;
  }
  switch (t) {
    case SDL_GAMEPAD_TYPE_XBOX360:
    case SDL_GAMEPAD_TYPE_XBOXONE:
      return FAMILY_XBOX;
    case SDL_GAMEPAD_TYPE_PS3:
    case SDL_GAMEPAD_TYPE_PS4:
    case SDL_GAMEPAD_TYPE_PS5:
      return FAMILY_PLAYSTATION;
    case SDL_GAMEPAD_TYPE_NINTENDO_SWITCH_PRO:
    case SDL_GAMEPAD_TYPE_NINTENDO_SWITCH_JOYCON_LEFT:
    case SDL_GAMEPAD_TYPE_NINTENDO_SWITCH_JOYCON_RIGHT:
    case SDL_GAMEPAD_TYPE_NINTENDO_SWITCH_JOYCON_PAIR:
      return FAMILY_NINTENDO;
    default:
      return FAMILY_OTHER;
  }
}
