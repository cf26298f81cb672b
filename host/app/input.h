// The controllers and the keyboard: SDL's keyboard, gamepads and plain joysticks turned into the two
// players' pad records every field, through each player's bindings (host/app/bindings.h). The record
// also knows which device belongs to which player, which player and which kind of controller was
// used last (for the button prompts), each player's analog mode and confirm button, the game's own
// attack-button configuration for the macros, and the SOCD and rumble settings. Remapping and the
// prompt letters are in host/app/remap.h.
//
// Players are 0 and 1 here; messages and settings keys count from 1.
#pragma once

#include <cstdint>

#include "host/app/bindings.h"
#include "host/app/clock.h"
#include "host/common/message.h"
#include "host/core/pad.h"

struct config;
struct core_host;
struct SDL_Gamepad;
struct SDL_Joystick;
union SDL_Event;

// Controller families, for messages and the button prompts.
enum : int32_t {
  FAMILY_PLAYSTATION = 0,
  FAMILY_XBOX = 1,
  FAMILY_STEAM = 2,
  FAMILY_OTHER = 3,
  FAMILY_KEYBOARD = 4,
  FAMILY_NINTENDO = 5,
};

inline constexpr int INPUT_MAX_DEVICES = 16;
inline constexpr int INPUT_KEYS = 512;  // scancodes whose held state is tracked
inline constexpr int REMAP_STEPS = 20;

struct input_device {
  uint32_t id;            // SDL joystick instance id
  SDL_Gamepad* gamepad;   // set when opened as a gamepad
  SDL_Joystick* joystick; // set when opened as a plain joystick
  int32_t player;         // 0 or 1
  int32_t family;
  uint64_t stamp;         // the use counter at this device's last use
};

// Nanoseconds of a monotonic clock; SDL_GetTicksNS unless a test sets its own.
using input_clock = clock_read;

struct input {
  config* cfg;  // the settings store, not owned
  bind_source bindings[2][BIND_COUNT][BIND_SLOTS];
  uint32_t attack_keys[2][4];  // per player the pad bits of the game's P, K, S, HS
  int32_t confirm[2];          // 1 Cross, 0 Circle
  int32_t menu[2];             // the game's screen confirms with Circle
  uint8_t latches[2][2];       // confirm latches
  uint32_t analog[2];
  uint32_t socd;               // opposite directions are cleaned
  uint32_t rumble;             // rumble is driven
  int32_t forced_family;       // -1 automatic
  int32_t family;              // the family last used
  uint64_t counter;            // the use counter
  uint64_t key_stamps[2];      // per player the counter at the last use of one of its keys
  int32_t last_player;
  input_device devices[INPUT_MAX_DEVICES];
  int32_t device_count;
  uint8_t keys[INPUT_KEYS];
  uint8_t last_actuators[2][2];
  int32_t remap_player;        // -1 when no remap runs
  int32_t remap_step;
  uint64_t remap_time;         // the start or the last accepted step
  char remap_prompt[160];      // the current question (long enough for the longest)
  input_clock clock;
  void* clock_user;
  const msg_sink* notes;       // where the controllers, the remap questions and bad settings are reported
};

// Builds the bindings and reads the settings; nullptr when memory runs out. The store may be null
// (built-in everything); it and `notes` must outlive the record.
input* input_new(config* cfg, const msg_sink* notes);
// Closes every device and frees the record; nullptr is accepted.
void input_free(input* in);
// Replaces the clock used for remap timing.
void input_set_clock(input* in, input_clock clock, void* user);
uint64_t input_now(const input* in);

// 1 when the event changed the controllers or advanced a remap (the caller then retitles the
// window), else 0.
int input_event(input* in, const SDL_Event* event);
// Both players' pad records from what is held now.
void input_pads(input* in, pad_state pads[2]);
// Drives the gamepads' rumble from the host's actuator bytes: per player small motor on/off, large
// motor strength.
void input_rumble(input* in, const uint8_t actuators[2][2]);

void input_toggle_analog(input* in, int player);
bool input_analog(const input* in, int player);
// Gives every device the other player and reports the device list.
void input_swap_players(input* in);
// One line a device ("brc: player <n>: <name> (<kind>, <family>, <vendor>:<product>, GUID <guid>)"),
// or "brc: no controllers: player 1 is the keyboard".
void input_describe(const input* in, const msg_sink* out);

void input_set_menu(input* in, int player, bool flag);
int input_confirm(const input* in, int player);
void input_set_confirm(input* in, int player, int confirm, bool save);
void input_set_game_keys(input* in, int player, const uint32_t keys[4]);
// Both players' attack-button words from the game's user data in guest memory.
void game_keys(input* in, core_host* host);

void input_force_family(input* in, int family);
// The forced family, else the one used last.
int input_family(const input* in);
int input_last_player(const input* in);

// "playstation", "xbox", "steam", "other", "keyboard", "nintendo"; nullptr for anything else.
const char* input_family_name(int family);
int input_family_parse(const char* text);
bool input_on_steam_deck();
// The family of a gamepad from SDL's gamepad type (SDL_GamepadType) and its USB ids.
int input_gamepad_family(int gamepad_type, uint16_t vendor, uint16_t product, bool on_steam_deck);
