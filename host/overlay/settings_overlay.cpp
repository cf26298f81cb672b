/*
 * Runs the settings panel from one settings record. While the panel is closed, settings_watch is
 * called each field: it counts down the hint and counts Select's hold on each pad. While it is
 * open, settings_update turns new button presses into row moves, confirm choices and unlock
 * requests. settings_overlay packs everything the picture shows into one state word and redraws
 * the shared 640 x 448 picture only when that word changes. Unlock requests stay in asked until
 * settings_take_unlocks takes them, and in pending until the host's unlock_state reports those
 * bits.
 */
#include "host/overlay/settings_overlay.h"

#include <cstring>
#include <new>

#include "host/app/input.h"
#include "host/app/settings.h"
#include "host/gs/dl_gpu.h"
#include "host/play/unlocks.h"

namespace {

// Bits of pad_state::buttons. They share one word, so several can be tested in one mask, as
// settings_update does.
constexpr uint16_t kCircle = 0x20, kCross = 0x40, kSelect = 0x100, kStart = 0x800;
constexpr uint16_t kUp = 0x1000, kRight = 0x2000, kDown = 0x4000, kLeft = 0x8000;

struct unlock_row {
  const char* name;
  uint32_t mask;
  const char* description;
};
// Indexed by row - 2, so its five entries follow the two confirm rows up to SETTINGS_ROWS (7).
// EVERYTHING's mask 0xF is the union of the other four, so draw_panel marks it UNLOCKED only once
// the game holds all four bits.
const unlock_row UNLOCKS[] = {
    {"EVERYTHING", 0xF, "ALL OF THE BELOW AT ONCE"},
    {"CHARACTERS", 1, "LAMBRECHT NERIS BORAN MALKORA BC AND EX"},
    {"COLOURS", 2, "EVERY COLOUR FOR EVERY CHARACTER"},
    {"GALLERY", 4, "EVERY PICTURE THE STORY AND THE ENDINGS"},
    {"CHALLENGES", 8, "EVERY GALLERY CHALLENGE CLEARED"},
};

// A failed save only leaves a note naming the config path; the message save_settings writes into
// msg is not passed on.
void save(settings* s) {
  char msg[512];
  if (save_settings(s->store, msg, sizeof msg) != 0) msg_note(s->notes, "brc: cannot save %s\n", config_path(s->store));
}

// Fills a rectangle (end exclusive) with black of the given alpha.
void shade(uint8_t* rgba, int x0, int y0, int x1, int y1, uint8_t alpha) {
  // No clipping: every caller passes bounds inside the 640 x 448 picture.
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) {
      uint8_t* p = rgba + (std::size_t(y) * PR_OVERLAY_W + std::size_t(x)) * 4;
      p[0] = p[1] = p[2] = 0;
      p[3] = alpha;
    }
}

// Brightness marks the selection: 256 for the selected row, lower values for the rest. The confirm
// option a player does not use drops to 70.
void draw_panel(settings* s, uint32_t game) {
  uint8_t* pic = s->picture;
  const pr_prompts* p = s->prompts;
  shade(pic, 64, 32, 576, 416, 0x70);
  pr_text(p, pic, 272, 44, "SETTINGS", 1, 256);
  pr_text(p, pic, 194, 76, "CONFIRM IN MENUS WITH", 1, 220);
  for (int player = 0; player < 2; ++player) {
    const int y = 100 + 24 * player;
    const bool here = s->row == player;
    const bool cross = input_confirm(s->in, player) == 1;
    pr_text(p, pic, 168, y, player == 0 ? "1P" : "2P", 1, here ? 256 : 110);
    pr_text(p, pic, 264, y, "X", 1, cross ? (here ? 256 : 190) : 70);
    pr_text(p, pic, 336, y, "CIRCLE", 1, !cross ? (here ? 256 : 190) : 70);
  }
  pr_text(p, pic, 278, 164, "UNLOCKS", 1, 220);
  for (int row = 2; row < SETTINGS_ROWS; ++row) {
    const unlock_row& u = UNLOCKS[row - 2];
    const int y = 188 + 24 * (row - 2);
    const bool here = s->row == row;
    pr_text(p, pic, 112, y, u.name, 1, here ? 256 : 110);
    // An unlock row reads UNLOCKED only when the game holds every bit of its mask. Otherwise it
    // reads AT THE TITLE while any of those bits is still pending.
    if ((game & u.mask) == u.mask)
      pr_text(p, pic, 336, y, "UNLOCKED", 1, here ? 256 : 190);
    else
      pr_text(p, pic, 336, y, (s->pending & u.mask) ? "AT THE TITLE" : "LOCKED", 1, here ? 200 : 90);
  }
  if (s->row >= 2) {
    const char* d = UNLOCKS[s->row - 2].description;
    // Centred with 12-pixel glyphs: CHARACTERS' 39-character description starts at (640 - 468) / 2
    // = 86.
    pr_text(p, pic, (640 - 12 * int(std::strlen(d))) / 2, 320, d, 1, 200);
    pr_text(p, pic, 152, 344, "X UNLOCKS  IT STAYS UNLOCKED", 1, 150);
  }
  pr_text(p, pic, 248, 384, "START CLOSES", 1, 150);
}

}  // namespace

settings* settings_new(input* in, config* store, const pr_prompts* prompts, core_host* host, const msg_sink* notes) {
  settings* s = new (std::nothrow) settings;
  if (!s) return nullptr;
  s->in = in;
  s->store = store;
  s->prompts = prompts;
  s->host = host;
  s->notes = notes;
  // Either key counts as a stored choice, so the hint and the save happen only when both keys are
  // absent.
  if (!config_get(store, "confirm") && !config_get(store, "p1.confirm")) {
    s->hint = SETTINGS_HINT_FIELDS;
    config_set(store, "confirm", confirm_name(input_confirm(in, 0)));
    save(s);
  }
  return s;
}

void settings_free(settings* s) { delete s; }

bool settings_is_open(const settings* s) { return s && s->open; }

void settings_open(settings* s) {
  s->open = 1;
  s->row = 0;
  s->hint = 0;
  // Marking every button as held means buttons that are already down when the panel opens do
  // nothing until they are released and pressed again.
  s->last_buttons[0] = s->last_buttons[1] = 0xFFFF;
  msg_note(s->notes, "brc: settings\n");
}

void settings_close(settings* s) {
  s->open = 0;
  // The hold counters restart from 0, so the Select still held when the panel closes must be held
  // a full SETTINGS_HOLD_FIELDS again to reopen it.
  s->select_hold[0] = s->select_hold[1] = 0;
  save(s);
}

int settings_watch(settings* s, const pad_state pads[2]) {
  if (s->hint > 0) --s->hint;
  for (int p = 0; p < 2; ++p) {
    // The loop returns at the first pad that reaches the threshold, so in that field the later
    // pad's counter is not advanced.
    s->select_hold[p] = (pads[p].buttons & kSelect) ? s->select_hold[p] + 1 : 0;
    if (s->select_hold[p] >= SETTINGS_HOLD_FIELDS) {
      settings_open(s);
      return 1;
    }
  }
  return 0;
}

void settings_update(settings* s, const pad_state pads[2]) {
  // A button counts as pressed only in the field it goes down, on either pad; the two pads' new
  // presses are merged.
  const uint16_t pressed = uint16_t((pads[0].buttons & ~s->last_buttons[0]) | (pads[1].buttons & ~s->last_buttons[1]));
  s->last_buttons[0] = pads[0].buttons;
  s->last_buttons[1] = pads[1].buttons;
  // Start wins over anything else pressed in the same field.
  if (pressed & kStart) {
    settings_close(s);
    return;
  }
  // Up and Down pressed together cancel out. Up from row 0 wraps to row 6.
  if (pressed & kUp) s->row = (s->row + SETTINGS_ROWS - 1) % SETTINGS_ROWS;
  if (pressed & kDown) s->row = (s->row + 1) % SETTINGS_ROWS;
  // The row test uses the row after this field's Up or Down. So Down with Left on row 0 moves to
  // row 1 and flips player 2's confirm.
  if (s->row >= 2) {
    if (pressed & (kCircle | kCross | kRight)) {
      const unlock_row& u = UNLOCKS[s->row - 2];
      s->asked |= u.mask;
      s->pending |= u.mask;
      msg_note(s->notes, "brc: unlock %s\n", u.name);
    }
  } else if (pressed & (kCircle | kCross | kLeft | kRight)) {
    const int player = s->row;
    // Cross picks 1 and Circle picks 0, with Cross winning when both are pressed; Left or Right
    // alone flips the player's current choice.
    const int confirm = (pressed & kCross) ? 1 : (pressed & kCircle) ? 0 : 1 - input_confirm(s->in, player);
    input_set_confirm(s->in, player, confirm, true);
    msg_note(s->notes, "brc: player %d confirms with %s\n", player + 1, confirm == 1 ? "X" : "Circle");
  }
}

uint32_t settings_take_unlocks(settings* s) {
  const uint32_t bits = s->asked;
  s->asked = 0;
  return bits;
}

const uint8_t* settings_overlay(settings* s, bool* changed) {
  const uint32_t mode = s->open ? 2 : s->hint > 0 ? 1 : 0;
  uint32_t game = 0;
  if (s->open) {
    game = s->host ? unlock_state(s->host) : 0;
    // Bits the game now reports are no longer pending, so their rows switch from AT THE TITLE to
    // UNLOCKED.
    s->pending &= ~game;
  }
  // Bit layout: mode in bits 0-1, row in 4-6, the two confirm flags in 8 and 9, game bits from 12,
  // pending bits from 16.
  const uint32_t state = game << 12 | uint32_t(s->row) << 4 | uint32_t(input_confirm(s->in, 0) == 1) << 8 |
                         uint32_t(input_confirm(s->in, 1) == 1) << 9 | s->pending << 16 | mode;
  *changed = state != s->last_state || mode != s->last_mode;
  s->last_state = state;
  s->last_mode = mode;
  // changed can still be true here, for example when the panel closes. In that case the null
  // return tells the renderer to remove the overlay.
  if (mode == 0 || !s->prompts) return nullptr;
  // When nothing has changed, the picture from the last redraw is returned without drawing.
  if (!*changed) return s->picture;
  // Zero alpha everywhere, so only the shaded areas and the glyphs cover the game.
  std::memset(s->picture, 0, sizeof s->picture);
  if (mode == 1) {
    shade(s->picture, 0, 384, int(PR_OVERLAY_W), 432, 0x60);
    pr_text(s->prompts, s->picture, 206, 390, "X CONFIRMS IN MENUS", 1, 256);
    pr_text(s->prompts, s->picture, 140, 410, "F9 OR HOLD SELECT FOR SETTINGS", 1, 200);
  } else {
    draw_panel(s, game);
  }
  return s->picture;
}

void show_settings(settings* s, dl_gpu* renderer) {
  bool changed = false;
  const uint8_t* picture = settings_overlay(s, &changed);
  if (changed) dl_gpu_set_overlay(renderer, picture);
}
