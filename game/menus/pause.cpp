// The fight's pause menu; see pause.h.
#include "game/menus/pause.h"

#include <iterator>
#include <string_view>

#include "game/draw/boxes.h"
#include "game/draw/fonts.h"
#include "game/menus/credit.h"
#include "game/menus/gallery.h"
#include "game/menus/key_config.h"
#include "game/menus/menu_common.h"
#include "game/menus/move_list.h"
#include "game/records/rows/info.h"
#include "game/menus/rows/pause.h"
#include "game/menus/training_pause.h"
#include "game/modes/training.h"
#include "game/story/rows/story.h"
#include "game/story/story.h"
#include "game/system/game_info.h"
#include "game/system/jobs.h"
#include "game/system/module_text.h"
#include "game/system/pads.h"
#include "game/system/rows/game_info.h"
#include "game/system/rows/pads.h"
#include "game/battle/sound_effects.h"
#include "game/system/userinfo.h"
#include "game/battle/rows/round.h"

namespace {

enum text : uint32_t { kReturn, kKeyConfig, kCommandList, kTitle, kRetry, kSelect };
constexpr std::string_view kTexts[] = {"RETURN", "KEY CONFIG", "COMMAND LIST", "TITLE", "RETRY", "SELECT"};
constexpr text_pool<std::size(kTexts)> kPool(kTexts);
static_assert(kPool.size <= 64, "the texts outgrow their row in game/menus/pause.rows");
uint32_t text_at(text t) { return brc_sym_PauseTexts + kPool.off[t]; }

constexpr uint32_t kButtonSelect = 0x0100;

// Pause states: shown (1 the first field of a training pause, 2 the training pages after it), and
// hidden with the frozen fight showing (0x80 to 0x8F).
constexpr int32_t kRunning = 0;
constexpr int32_t kShown = 1;
constexpr int32_t kShownAgain = 2;
constexpr int32_t kHidden = 0x80;
constexpr int32_t kHiddenLast = 0x8F;

constexpr int32_t kRefereeFighting = 2;
constexpr int32_t kAlphaStep = 32;
constexpr int32_t kAlphaMax = 208;
// The training input's pad words after a resume: R2, Circle and Cross held, so the button that closed
// the menu is not a new press.
constexpr uint32_t kTrainingResumeKeys = 0x62;

constexpr int32_t kTitleJob = 3;
constexpr int32_t kGalleryJob = 27;
constexpr int32_t kAutoSaveJob = 45;
constexpr uint8_t kAutoSaveRun = 255;

constexpr ee_f32 kZero{0x00000000u};
constexpr ee_f32 kWidth{0x44200000u};      // 640.0
constexpr ee_f32 kHeight{0x43F00000u};     // 480.0
constexpr ee_f32 kItemDepth{0x40000000u};  // 2.0
constexpr ee_f32 kBoxDepth{0x40400000u};   // 3.0

struct item {
  text label;
  ee_f32 y;
};
constexpr ee_f32 kNormalX{0x43800000u};  // 256.0
constexpr item kNormalItems[] = {{kReturn, ee_f32{0x43500000u}},        // 208
                                 {kKeyConfig, ee_f32{0x43700000u}},     // 240
                                 {kCommandList, ee_f32{0x43880000u}},   // 272
                                 {kTitle, ee_f32{0x43980000u}}};        // 304
constexpr ee_f32 kGalleryX{0x43600000u};  // 224.0
constexpr item kGalleryItems[] = {{kReturn, ee_f32{0x43300000u}},       // 176
                                  {kRetry, ee_f32{0x43500000u}},        // 208
                                  {kSelect, ee_f32{0x43700000u}},       // 240
                                  {kKeyConfig, ee_f32{0x43880000u}},    // 272
                                  {kCommandList, ee_f32{0x43980000u}},  // 304
                                  {kTitle, ee_f32{0x43A80000u}}};       // 336

// The cursor rows of the two pages.
enum normal_row : int32_t { kNormalReturn, kNormalKeys, kNormalList, kNormalTitle };
enum gallery_row : int32_t { kGalleryReturn, kGalleryRetry, kGallerySelect, kGalleryKeys, kGalleryList, kGalleryTitle };

uint32_t pause_word(Core& c) { return core_addr(c, brc_sym_Pause); }
int32_t pause_state(Core& c) { return c.ld_s32(pause_word(c)); }
void set_pause(Core& c, int32_t state) { c.st_u32(pause_word(c), uint32_t(state)); }
uint32_t alpha_word(Core& c) { return core_addr(c, brc_sym_pause_alpha); }
uint8_t sub_screen(Core& c) { return c.ld(brc_sym_sc, SystemControl::pause_menu); }
void set_sub_screen(Core& c, uint8_t s) { c.st(brc_sym_sc, SystemControl::pause_menu, s); }

bool start_from(Core& c, int32_t pad) {
  if ((menu_pressed(c, pad) & BUTTON_START) == 0) return false;
  return Cr_IsPlaying(c, pad) != 0;
}

// Whether this field starts a pause (the pause word is 0).
bool pause_starts(Core& c, uint32_t mode) {
  // A challenger entering holds the fight's start; its side stays in sc until the fight reloads.
  if (c.ld(brc_sym_sc, SystemControl::entry_side) != 0) return false;
  if (c.ld_s32(core_addr(c, brc_sym_RefereeState)) != kRefereeFighting) return false;
  if (!start_from(c, 0) && !start_from(c, 1)) return false;
  if ((mode & GAME_MODE_TRAINING) != 0) {
    const uint32_t tr = c.ld_u32(core_addr(c, brc_sym_tr_info));
    if (c.ld(tr, TrainingInfo::restart) > 0) return false;
  }
  return true;
}

void darken(Core& c) {
  const uint32_t at = alpha_word(c);
  int32_t alpha = c.ld_s32(at);
  if (alpha < kAlphaMax) {
    alpha += kAlphaStep;
    if (alpha > kAlphaMax) alpha = kAlphaMax;
  } else if (alpha > kAlphaMax) {
    alpha = kAlphaMax;
  }
  c.st_u32(at, uint32_t(alpha));
  polydraw_FBox(c, uint32_t(alpha) << 24, kZero, kZero, kWidth, kHeight, kBoxDepth);
}

// A page's input of a field: Up and Down with the menu repeat (pad 0 before pad 1) move the cursor
// over n items, wrapping; Start or Cross resume the fight. True when Circle chooses the item under
// the cursor.
bool page_input(Core& c, int32_t& cursor, int32_t n) {
  const menu_key k = menu_repeat_both(c, {PAD_UP, PAD_DOWN});
  if (k.acts) {
    sound_request(c, SOUND_MENU_MOVE);
    cursor = menu_wrap(cursor, k.key == 0 ? -1 : 1, n);
  }
  if (menu_pressed_any(c, BUTTON_START | BUTTON_CROSS)) {
    sound_request(c, SOUND_MENU_CANCEL);
    set_pause(c, kRunning);
    return false;
  }
  if (!menu_pressed_any(c, BUTTON_CIRCLE)) return false;
  sound_request(c, SOUND_MENU_DECIDE);
  return true;
}

// The sub-screen open inside the pause runs alone: the key configuration on its item, the move
// list on its own; on any other item the sub-screen word is stale and is cleared.
void run_sub_screen(Core& c, int32_t cursor, int32_t keys_row, int32_t list_row) {
  if (cursor == list_row) {
    InstDisp(c, 1);
  } else if (cursor == keys_row) {
    Opt_KeyConfig(c, 1);
  } else {
    set_sub_screen(c, 0);
  }
}

void open_key_config(Core& c) {
  Opt_KeyConfig(c, 0);
  set_sub_screen(c, 1);
}

// The move list of the side whose pad chose it.
void open_move_list(Core& c) {
  const bool pad0 = (menu_pressed(c, 0) & BUTTON_CIRCLE) != 0;
  set_sub_screen(c, pad0 ? 1 : 2);
  InstDisp(c, 0);
}

void to_title(Core& c) {
  nlSetBackColor(c, 0, 0, 0);
  if (c.ld(brc_sym_userinfo, UserInfo::rules_tail.at(0)) != 0) {
    c.st(brc_sym_sc, SystemControl::autosave, kAutoSaveRun);
    JobChange(c, kAutoSaveJob);
  } else {
    JobChange(c, kTitleJob);
  }
}

template <std::size_t N>
void draw_items(Core& c, const item (&items)[N], ee_f32 x, int32_t cursor) {
  for (std::size_t i = 0; i < N; ++i)
    menu_item(c, text_at(items[i].label), int32_t(i) == cursor, x, items[i].y, kItemDepth);
}

}  // namespace

void Pause_Execute(Core& c) {
  const uint32_t mode = c.ld(brc_sym_g_info, GameInfo::mode);
  if ((mode & GAME_MODE_REPLAY) != 0) return;
  if ((mode & GAME_MODE_STORY) != 0 && c.ld(core_addr(c, brc_sym_story), StoryProgress::entry_running) != 0) return;

  const int32_t state = pause_state(c);
  if (state == kRunning && pause_starts(c, mode)) {
    sound_request(c, SOUND_MENU_DECIDE);
    set_pause(c, kShown);
    menu_clear_pressed(c, 0);
    menu_clear_pressed(c, 1);
    c.st_u32(brc_sym_Pause_Execute_pos, 0);
  } else if (state >= kHidden && state <= kHiddenLast) {
    if (menu_pressed_any(c, kButtonSelect)) set_pause(c, kShown);
    return;
  } else if (state != kShown && state != kShownAgain) {
    c.st_u32(alpha_word(c), 0);
    return;
  }

  darken(c);
  const int32_t cursor = c.ld_s32(brc_sym_Pause_Execute_pos);
  int32_t next;
  if ((mode & GAME_MODE_TRAINING) != 0) {
    next = pause_training(c, cursor);
  } else if ((mode & GAME_MODE_GALLERY) != 0) {
    next = pause_gallery(c, cursor);
  } else {
    next = pause_normal(c, cursor);
  }
  c.st_u32(brc_sym_Pause_Execute_pos, uint32_t(next));

  if (pause_state(c) == kRunning) {
    menu_clear_pressed(c, 0);
    menu_clear_pressed(c, 1);
    if ((mode & GAME_MODE_TRAINING) != 0) {
      const uint32_t tr = c.ld_u32(core_addr(c, brc_sym_tr_info));
      c.st(tr, TrainingInfo::trainee_prev, kTrainingResumeKeys);
      c.st(tr, TrainingInfo::trainee_held, kTrainingResumeKeys);
      c.st(tr, TrainingInfo::trainee_pressed, kTrainingResumeKeys);
    }
    return;
  }
  if (menu_pressed_any(c, kButtonSelect)) set_pause(c, kHidden);
}

int32_t pause_normal(Core& c, int32_t cursor) {
  if (sub_screen(c) != 0) {
    run_sub_screen(c, cursor, kNormalKeys, kNormalList);
    return cursor;
  }
  if (page_input(c, cursor, int32_t(std::size(kNormalItems)))) {
    switch (cursor) {
      case kNormalReturn: set_pause(c, kRunning); break;
      case kNormalKeys: open_key_config(c); break;
      case kNormalList: open_move_list(c); break;
      case kNormalTitle: to_title(c); break;
      default: break;
    }
  }
  draw_items(c, kNormalItems, kNormalX, cursor);
  return cursor;
}

int32_t pause_gallery(Core& c, int32_t cursor) {
  if (sub_screen(c) != 0) {
    run_sub_screen(c, cursor, kGalleryKeys, kGalleryList);
    return cursor;
  }
  const uint32_t gallery = c.ld_u32(core_addr(c, brc_sym_gl_info));
  // Once RETRY is chosen the gallery's restart takes over: the page only shows itself.
  if (c.ld(gallery, GalleryInfo::reset) == 0) {
    if (page_input(c, cursor, int32_t(std::size(kGalleryItems)))) {
      switch (cursor) {
        case kGalleryReturn: set_pause(c, kRunning); break;
        case kGalleryRetry: c.st(gallery, GalleryInfo::reset, 1); break;
        case kGallerySelect:
          nlSetBackColor(c, 0, 0, 0);
          JobChange(c, kGalleryJob);
          set_pause(c, kRunning);
          break;
        case kGalleryKeys: open_key_config(c); break;
        case kGalleryList: open_move_list(c); break;
        case kGalleryTitle: to_title(c); break;
        default: break;
      }
    }
  }
  draw_items(c, kGalleryItems, kGalleryX, cursor);
  return cursor;
}

namespace {
const core_data kData[] = {kPool.data(brc_sym_PauseTexts)};
}  // namespace
const std::span<const core_data> brc_data_pause = kData;
