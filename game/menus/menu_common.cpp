// The menus' shared pieces: pad words, the menu repeat, items and choices, the fade-out start.
#include "game/menus/menu_common.h"

#include "game/draw/colour_state.h"
#include "game/draw/fades.h"
#include "game/draw/fonts.h"
#include "game/draw/rows/fades.h"
#include "game/runtime/symbols.h"
#include "game/system/game_info.h"
#include "game/system/pads.h"
#include "game/system/rows/game_info.h"
#include "game/system/rows/pads.h"

namespace {

// The single-precision bits of 1.0: the fade's starting value and the brightness handed to
// gFadeValSet.
constexpr ee_f32 kOne{0x3F800000u};

// Address of the pad's PadWork words in the PadWork table. Any pad other than 0 or 1 traps here
// before any load or store, so each public function below checks its pad through this call.
uint32_t pad_work(Core& c, int32_t pad) {
  if (pad != 0 && pad != 1) core_raise_printf(WASM_RT_TRAP_OOB, "menu pad %d is neither 0 nor 1", pad);
  return PadPorts::port.at(uint32_t(pad)).in(core_addr(c, brc_sym_PadWork));
}
// Address of the pad's repeat counter inside sc; it checks no bound itself, so callers run
// pad_work first.
uint32_t repeat_counter(int32_t pad) { return SystemControl::menu_repeat.at(uint32_t(pad)).in(brc_sym_sc); }

}  // namespace

uint32_t menu_held(Core& c, int32_t pad) { return c.ld(pad_work(c, pad), PadWork::held); }
uint32_t menu_pressed(Core& c, int32_t pad) { return c.ld(pad_work(c, pad), PadWork::pressed); }
void menu_clear_pressed(Core& c, int32_t pad) { c.st(pad_work(c, pad), PadWork::pressed, 0u); }

bool menu_pressed_any(Core& c, uint32_t mask) {
  const uint32_t p0 = menu_pressed(c, 0);
  const uint32_t p1 = menu_pressed(c, 1);
  return ((p0 | p1) & mask) != 0;
}

bool menu_repeat_step(Core& c, int32_t pad) {
  pad_work(c, pad);  // the pad's bound checked
  const uint32_t at = repeat_counter(pad);
  // The old count decides and the new one is stored first. Count 0 acts (the first field), 1 to 16
  // never act, and 20, 24, 28 ... act (fields 21, 25, 29 ...).
  const int32_t n = c.ld_s32(at);
  c.st_u32(at, uint32_t(n + 1));
  return n == 0 || (n > 16 && (n & 3) == 0);
}

void menu_repeat_clear(Core& c, int32_t pad) {
  pad_work(c, pad);
  c.st_u32(repeat_counter(pad), 0);
}

// Keys are tried in list order and only the first one held steps the counter. A held key still in
// its pause returns -1 but keeps counting; only a field with no listed key held resets the
// counter.
int32_t menu_repeat_pad(Core& c, int32_t pad, std::initializer_list<uint32_t> keys) {
  const uint32_t held = menu_held(c, pad);
  int32_t k = 0;
  for (uint32_t mask : keys) {
    if ((held & mask) != 0) return menu_repeat_step(c, pad) ? k : -1;
    ++k;
  }
  menu_repeat_clear(c, pad);
  return -1;
}

// Keys form the outer loop and pads the inner one, so an earlier key on pad 1 wins over a later
// key on pad 0. Only the pad found steps its counter.
menu_key menu_repeat_both(Core& c, std::initializer_list<uint32_t> keys) {
  int32_t k = 0;
  for (uint32_t mask : keys) {
    for (int32_t pad = 0; pad < 2; ++pad)
      if ((menu_held(c, pad) & mask) != 0) return {k, pad, menu_repeat_step(c, pad)};
    ++k;
  }
  menu_repeat_clear(c, 0);
  menu_repeat_clear(c, 1);
  return {};
}

void menu_item(Core& c, uint32_t text, bool at_cursor, ee_f32 x, ee_f32 y, ee_f32 z, int32_t font, bool enabled) {
  FontDrawDC(c, text, menu_shade(at_cursor, enabled), font, x, y, z);
}

void menu_choice(Core& c, uint32_t text, bool chosen, int32_t x, int32_t y, ee_f32 z, bool enabled) {
  const int32_t alpha = !enabled ? MENU_CHOICE_OFF : chosen ? MENU_CHOICE_ON : MENU_CHOICE_OTHER;
  FontDraw(c, text, x, y, alpha, z);
}

// A read-modify-write of the flags byte, so every bit but GAME_FLAG_NO_CHALLENGER keeps its value.
void menu_join_blocked(Core& c, bool on) {
  const uint8_t flags = c.ld(brc_sym_g_info, GameInfo::flags);
  c.st(brc_sym_g_info, GameInfo::flags,
       uint8_t(on ? flags | GAME_FLAG_NO_CHALLENGER : flags & ~GAME_FLAG_NO_CHALLENGER));
}

// Only the length is written here; the rest of the start is shared with the overload that keeps
// the length in force.
void menu_fade_out(Core& c, int32_t fields) {
  c.st(core_addr(c, brc_sym_FadeState), FadeState::length, fields);
  menu_fade_out(c);
}

void menu_fade_out(Core& c) {
  const uint32_t f = core_addr(c, brc_sym_FadeState);
  c.st(f, FadeState::value, kOne);
  c.st_u32(brc_sym_FadeMode, uint32_t(FADE_OUT));
  c.st(f, FadeState::end_flag, 0);
  c.st(f, FadeState::cockpit, 0);
  gFadeValSet(c, kOne);
}
