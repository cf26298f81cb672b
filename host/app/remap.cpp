#include "host/app/remap.h"

#include <SDL3/SDL.h>

#include <cstdio>
#include <cstring>

#include "host/app/settings.h"

const int remap_order[REMAP_STEPS] = {
    12, 14, 15, 13,  // Up, Down, Left, Right
    7,  6,  4,  5,   // Square, Cross, Triangle, Circle
    2,  3,  0,  1,   // L1, R1, L2, R2
    11, 8,  9,  10,  // Start, Select, L3, R3
    16, 17, 18, 19,  // the macros
};

namespace {

// The prompt shows what the binding holds now, cut to what a window title can show.
constexpr std::size_t kPromptListChars = 92;
// A settings value holds the whole list.
constexpr std::size_t kSavedListChars = 511;

// The face buttons whose letters the prompts draw, in the order the prompt code wants them:
// Circle, Cross, Square, Triangle.
constexpr int kFaceButtons[4] = {5, 6, 7, 4};

const char* binding_label(int binding) {
  return binding >= BIND_FIRST_MACRO ? macro_name(binding - BIND_FIRST_MACRO) : pad_button_label(binding);
}

void finish(input* in) {
  const int p = in->remap_player;
  char key[64];
  char value[kSavedListChars + 1];
  for (int b = 0; b < BIND_COUNT; ++b) {
    config_player_key(key, sizeof key, p, config_binding_names[b]);
    bind_join(in->bindings[p][b], value, kSavedListChars);
    config_set(in->cfg, key, value);
  }
  // The remap ends either way: a save that fails is reported, not a failure of the remap.
  char why[1400];
  if (save_settings(in->cfg, why, sizeof why) == 0)
    msg_note(in->notes, "brc: player %d's buttons saved in %s\n", p + 1, config_path(in->cfg));
  else
    msg_note(in->notes, "brc: %s\n", why);
  in->remap_player = -1;
  in->remap_prompt[0] = '\0';
}

const bind_source* first_of_kind(const bind_source list[BIND_SLOTS], uint8_t kind) {
  for (int i = 0; i < BIND_SLOTS && list[i].kind != BIND_NONE; ++i)
    if (list[i].kind == kind) return &list[i];
  return nullptr;
}

uint8_t label_letter(SDL_GamepadButtonLabel label) {
  switch (label) {
    case SDL_GAMEPAD_BUTTON_LABEL_A:
      return 'A';
    case SDL_GAMEPAD_BUTTON_LABEL_B:
      return 'B';
    case SDL_GAMEPAD_BUTTON_LABEL_X:
      return 'X';
    case SDL_GAMEPAD_BUTTON_LABEL_Y:
      return 'Y';
    default:
      return 0;  // the PlayStation symbols and unknown labels: the game draws its own
  }
}

uint8_t key_letter(uint16_t scancode) {
  const SDL_Keycode k = SDL_GetKeyFromScancode(SDL_Scancode(scancode), SDL_KMOD_NONE, false);
  if (k >= 'a' && k <= 'z') return uint8_t(k - 'a' + 'A');
  if (k >= '0' && k <= '9') return uint8_t(k);
  return 0;
}

void letters_for_type(const input* in, int p, SDL_GamepadType type, uint8_t out[4]) {
  for (int i = 0; i < 4; ++i)
    if (const bind_source* s = first_of_kind(in->bindings[p][kFaceButtons[i]], BIND_PAD_BUTTON))
      out[i] = label_letter(SDL_GetGamepadButtonLabelForType(type, SDL_GamepadButton(s->code)));
}

void letters_for_keys(const input* in, int p, uint8_t out[4]) {
  for (int i = 0; i < 4; ++i)
    if (const bind_source* s = first_of_kind(in->bindings[p][kFaceButtons[i]], BIND_KEY)) out[i] = key_letter(s->code);
}

}  // namespace

void input_remap_start(input* in, int player) {
  if (player != 0 && player != 1) return;
  in->remap_player = player;
  in->remap_step = 0;
  in->remap_time = input_now(in);
  remap_prompt(in);
}

const char* input_remap_prompt(const input* in) { return in->remap_player >= 0 ? in->remap_prompt : nullptr; }

int remap_take(input* in, const bind_source& candidate) {
  if (in->remap_player < 0 || in->remap_step >= REMAP_STEPS) return 0;
  const uint64_t now = input_now(in);
  if (now - in->remap_time < REMAP_GUARD_NS) return 0;
  // A source the settings file cannot give back would be lost, or turn into another, at the next
  // start; the question stays for another press.
  if (!bind_storable(candidate)) return 0;
  bind_source* list = in->bindings[in->remap_player][remap_order[in->remap_step]];
  const int cls = bind_class(candidate.kind);
  bind_source next[BIND_SLOTS] = {};
  int n = 0;
  for (int i = 0; i < BIND_SLOTS && list[i].kind != BIND_NONE && n < BIND_SLOTS - 1; ++i)
    if (bind_class(list[i].kind) != cls) next[n++] = list[i];
  next[n] = candidate;
  std::memcpy(list, next, sizeof next);
  in->remap_time = now;
  ++in->remap_step;
  remap_prompt(in);
  return 1;
}

void remap_skip(input* in) {
  if (in->remap_player < 0) return;
  ++in->remap_step;
  remap_prompt(in);
}

void remap_prompt(input* in) {
  if (in->remap_player < 0) return;
  if (in->remap_step >= REMAP_STEPS) {
    finish(in);
    return;
  }
  const int binding = remap_order[in->remap_step];
  char list[kPromptListChars + 1];
  bind_join(in->bindings[in->remap_player][binding], list, kPromptListChars);
  std::snprintf(in->remap_prompt, sizeof in->remap_prompt, "Player %d: press %s (now %s; Esc keeps it)",
                in->remap_player + 1, binding_label(binding), list);
  msg_note(in->notes, "brc: %s\n", in->remap_prompt);
}

void input_prompt_letters(const input* in, int p, uint8_t out[4]) {
  std::memset(out, 0, 4);
  if (p != 0 && p != 1) return;
  switch (in->forced_family) {
    case FAMILY_PLAYSTATION:
    case FAMILY_OTHER:
      return;
    case FAMILY_XBOX:
    case FAMILY_STEAM:
      letters_for_type(in, p, SDL_GAMEPAD_TYPE_XBOXONE, out);
      return;
    case FAMILY_NINTENDO:
      letters_for_type(in, p, SDL_GAMEPAD_TYPE_NINTENDO_SWITCH_PRO, out);
      return;
    case FAMILY_KEYBOARD:
      letters_for_keys(in, p, out);
      return;
    default:
      break;
  }
  // Automatic: the player's most recently used device, unless one of the player's keys came later.
  const input_device* best = nullptr;
  for (int i = 0; i < in->device_count; ++i) {
    const input_device& d = in->devices[i];
    if (d.player == p && (!best || d.stamp > best->stamp)) best = &d;
  }
  if (best && best->stamp >= in->key_stamps[p]) {
    if (!best->gamepad) return;
    for (int i = 0; i < 4; ++i)
      if (const bind_source* s = first_of_kind(in->bindings[p][kFaceButtons[i]], BIND_PAD_BUTTON))
        out[i] = label_letter(SDL_GetGamepadButtonLabel(best->gamepad, SDL_GamepadButton(s->code)));
    return;
  }
  letters_for_keys(in, p, out);
}
