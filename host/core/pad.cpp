#include "host/core/pad.h"

#include <cstring>

#include "game/menus/key_config.h"
#include "game/menus/rows/key_config.h"
#include "game/records/rows/info.h"
#include "game/modes/training.h"
#include "game/runtime/symbols.h"
#include "game/story/rows/story.h"
#include "game/story/story.h"
#include "game/system/game_info.h"
#include "game/system/rows/game_info.h"
#include "host/core/guest.h"

namespace {

constexpr const char* kButtonNames[16] = {"L2",     "R2",  "L1",  "R1",    "Triangle", "Circle", "Cross", "Square",
                                          "Select", "L3",  "R3",  "Start", "Up",       "Right",  "Down",  "Left"};

// The attack buttons P, K, S and HS and the pad bits they sit on unless the player moved them.
constexpr uint32_t kDefaultKeys[4] = {0x80, 0x40, 0x10, 0x20};

struct macro_def {
  const char* name;
  const char* config_name;
  uint8_t presses;  // bit a: attack button a (P, K, S, HS)
};
constexpr macro_def kMacros[4] = {
    {"P AND K", "p_and_k", 0x3},
    {"S AND HS", "s_and_hs", 0xC},
    {"P K S", "p_k_s", 0x7},
    {"P K S HS", "p_k_s_hs", 0xF},
};

// Whole-text match, ASCII letters in either case.
bool same_text_any_case(const char* a, const char* b) {
  for (; *a && *b; ++a, ++b) {
    const char x = *a >= 'A' && *a <= 'Z' ? char(*a + 32) : *a;
    const char y = *b >= 'A' && *b <= 'Z' ? char(*b + 32) : *b;
    if (x != y) return false;
  }
  return *a == *b;
}

// Cross and Circle each keep a latch of the swap setting seen when the button went down, so changing
// the setting while a button is held does not turn a held confirm into a held cancel mid-press.
uint16_t confirm_one(uint8_t* latch, bool held, bool swap, uint16_t swapped, uint16_t plain) {
  if (!held) {
    *latch = 0xFF;
    return 0;
  }
  if (*latch == 0xFF) *latch = swap ? 1 : 0;
  return *latch == 1 ? swapped : plain;
}

// The key-configuration screen confirms once the player's cursor position there is above 10.
bool key_config_confirms(core_host* host, int player) {
  return ee_r32(host, KeyConfigPos::row.at(uint32_t(player & 1)).in(brc_sym_Opt_KeyConfig_pos)) > 10;
}

bool battle_confirms(core_host* host, int player) {
  const uint32_t flags = ee_r32(host, GameInfo::mode.in(brc_sym_g_info));
  const uint32_t pause = ee_r32(host, brc_sym_Pause);
  if (pause == 0) return (flags & GAME_MODE_STORY) && ee_r32(host, StoryProgress::entry_running.in(brc_sym_story)) != 0;
  if (*ee_rptr(host, SystemControl::pause_menu.in(brc_sym_sc), 1) == 0) return true;
  const uint32_t pos = ee_r32(host, brc_sym_Pause_Execute_pos);
  if (flags & GAME_MODE_TRAINING) {
    const uint32_t t = ee_r32(host, brc_sym_tr_info);
    if (t == 0 || t > 0x1FFFFFF) return true;
    if (*ee_rptr(host, TrainingInfo::page.in(t), 1) == 0 && pos == 5) return key_config_confirms(host, player);
    return true;
  }
  if (pos == ((flags & GAME_MODE_GALLERY) ? 3u : 1u)) return key_config_confirms(host, player);
  return true;
}

}  // namespace

int pad_encode(const pad_state& pad, uint8_t reply[32]) {
  std::memset(reply, 0, 32);
  reply[1] = pad.analog == 1 ? 0x73 : 0x41;
  // The pad reports buttons active-low.
  reply[2] = uint8_t(~(pad.buttons >> 8));
  reply[3] = uint8_t(~pad.buttons);
  if (pad.analog == 1) std::memcpy(reply + 4, pad.sticks, 4);
  return 32;
}

const char* pad_button_name(int index) { return index >= 0 && index < 16 ? kButtonNames[index] : nullptr; }

const char* pad_button_label(int index) { return index == 6 ? "X" : pad_button_name(index); }

uint16_t pad_button_by_name(const char* text) {
  if (!text) return 0;
  if ((text[0] == 'X' || text[0] == 'x') && text[1] == 0) return PAD_CROSS;
  for (int i = 0; i < 16; ++i)
    if (same_text_any_case(text, kButtonNames[i])) return uint16_t(1u << i);
  return 0;
}

const char* macro_name(int index) { return index >= 0 && index < 4 ? kMacros[index].name : nullptr; }

const char* macro_config_name(int index) { return index >= 0 && index < 4 ? kMacros[index].config_name : nullptr; }

int macro_by_config_name(const char* text) {
  if (!text) return -1;
  for (int i = 0; i < 4; ++i)
    if (std::strcmp(text, kMacros[i].config_name) == 0) return i;
  return -1;
}

void macro_default_keys(uint32_t keys[4]) { std::memcpy(keys, kDefaultKeys, sizeof kDefaultKeys); }

uint16_t macro_buttons(int index, const uint32_t keys[4]) {
  if (index < 0 || index >= 4) return 0;
  uint16_t out = 0;
  for (int a = 0; a < 4; ++a) {
    if (!(kMacros[index].presses & (1u << a))) continue;
    // A setting that is not a single face or shoulder button falls back to the default.
    const uint32_t k = keys[a];
    const bool single = k != 0 && k <= 0x80 && (k & (k - 1)) == 0;
    out = uint16_t(out | (single ? k : kDefaultKeys[a]));
  }
  return out;
}

int confirm_parse(const char* text) {
  if (!text) return -1;
  if ((text[0] == 'x' || text[0] == 'X') && text[1] == 0) return 1;
  if (same_text_any_case(text, "circle")) return 0;
  return -1;
}

const char* confirm_name(int value) { return value == 1 ? "x" : "circle"; }

void confirm_reset(uint8_t latch[2]) { latch[0] = latch[1] = 0xFF; }

uint16_t confirm_apply(uint8_t latch[2], uint16_t buttons, bool swap) {
  uint16_t out = uint16_t(buttons & ~(PAD_CROSS | PAD_CIRCLE));
  out |= confirm_one(&latch[0], buttons & PAD_CROSS, swap, PAD_CIRCLE, PAD_CROSS);
  out |= confirm_one(&latch[1], buttons & PAD_CIRCLE, swap, PAD_CROSS, PAD_CIRCLE);
  return out;
}

bool menu_confirms(core_host* host, int player) {
  const uint32_t job = ee_r32(host, brc_sym_JobMode);
  if (job >= 12 && job <= 15) return false;
  if (job >= 30 && job <= 33) return battle_confirms(host, player);
  if (job == 48) {
    const uint32_t o = ee_r32(host, brc_sym_opt);
    if (o != 0xFFFFFFFFu && (o & 0x20)) return key_config_confirms(host, player);
    return true;
  }
  return true;
}
