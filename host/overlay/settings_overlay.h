// The settings panel: drawn over the game's picture, it lets each player choose the menu confirm
// button (Cross or Circle) and ask for the game's content unlocks with a controller alone. It opens
// with F9, --settings, or Select held for 60 fields on either pad; the game pauses while it is open.
// On the very first start a two-line hint tells how to reach it, for 600 fields.
//
// The panel is drawn in the HUD font of the button prompts into a 640 x 448 RGBA picture (alpha in
// the renderer's GS style, 0x80 opaque) that the renderer lays over its output.
#pragma once

#include <cstdint>

#include "host/common/message.h"
#include "host/core/pad.h"
#include "host/overlay/prompts.h"

struct config;
struct core_host;
struct dl_gpu;
struct input;

inline constexpr int SETTINGS_ROWS = 7;  // the two confirm rows, then the five unlock rows
inline constexpr int SETTINGS_HOLD_FIELDS = 60;
inline constexpr int SETTINGS_HINT_FIELDS = 600;

struct settings {
  input* in = nullptr;
  config* store = nullptr;
  const pr_prompts* prompts = nullptr;  // null: nothing is drawn, the keys still work
  core_host* host = nullptr;
  const msg_sink* notes = nullptr;       // "brc: settings", "brc: unlock ..." and save failures
  uint32_t asked = 0;                    // unlock bits asked for since settings_take_unlocks
  uint32_t pending = 0;                  // asked for, not yet shown by the game's data
  uint32_t open = 0;
  int32_t row = 0;
  int32_t select_hold[2] = {};
  int32_t hint = 0;                      // fields of the first-start hint left
  uint16_t last_buttons[2] = {};
  uint32_t last_mode = 0;                // 0 nothing, 1 hint, 2 panel
  uint32_t last_state = 0;
  uint8_t picture[PR_OVERLAY_W * PR_OVERLAY_H * 4] = {};
};

// On a first start (the store has neither "confirm" nor "p1.confirm") the hint runs and "confirm" is
// stored with player 1's current confirm button. Null when memory runs out.
settings* settings_new(input* in, config* store, const pr_prompts* prompts, core_host* host, const msg_sink* notes);
void settings_free(settings* s);  // accepts nullptr

bool settings_is_open(const settings* s);  // false for nullptr
void settings_open(settings* s);
void settings_close(settings* s);  // saves the store
// Each field while the panel is closed: counts the hint down and Select's hold per pad; 1 when the
// hold opened the panel.
int settings_watch(settings* s, const pad_state pads[2]);
// One field of the open panel.
void settings_update(settings* s, const pad_state pads[2]);
// The unlock bits asked for since the last call, which are then forgotten.
uint32_t settings_take_unlocks(settings* s);
// The picture to lay over the game, or null (nothing to show, or no font); `changed` says whether it
// differs from the last call's.
const uint8_t* settings_overlay(settings* s, bool* changed);
// Hands the renderer the picture when it changed (null takes the overlay away).
void show_settings(settings* s, dl_gpu* renderer);
