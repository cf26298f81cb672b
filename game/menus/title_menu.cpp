// The title's mode menu, the hand-over to the chosen mode and the demo fight's set-up; see
// title_menu.h.
#include "game/menus/title_menu.h"

#include <array>
#include <iterator>
#include <string_view>

#include "game/battle/hitstop.h"
#include "game/battle/key_data.h"
#include "game/battle/player.h"
#include "game/battle/random.h"
#include "game/battle/relations.h"
#include "game/records/rows/player.h"
#include "game/battle/rows/round.h"
#include "game/draw/bg_strip.h"
#include "game/draw/boxes.h"
#include "game/draw/fonts.h"
#include "game/effects/stage_bg.h"
#include "game/menus/arcade.h"
#include "game/menus/gallery.h"
#include "game/menus/menu_common.h"
#include "game/records/rows/info.h"
#include "game/records/rows/scenes.h"
#include "game/menus/rows/title_menu.h"
#include "game/menus/select_input.h"
#include "game/modes/rows/title.h"
#include "game/modes/select_parts.h"
#include "game/modes/survival.h"
#include "game/modes/title.h"
#include "game/modes/replay.h"
#include "game/modes/training.h"
#include "game/story/story.h"
#include "game/system/game_info.h"
#include "game/system/heap.h"
#include "game/modes/game_state.h"
#include "game/system/jobs.h"
#include "game/system/module_text.h"
#include "game/system/pads.h"
#include "game/system/rows/boot.h"
#include "game/system/rows/game_info.h"
#include "game/system/rows/jobs.h"
#include "game/battle/sound_effects.h"
#include "game/system/userinfo.h"

namespace {

// Indexes kTexts in the same order. The first MODE_ITEMS entries are the menu items, since kItems
// gives item i the text text_at(i); the prompt comes last.
enum text_id : uint32_t { kArcadeText, kVsText, kTrainingText, kSurvivalText, kGalleryText, kStoryText,
                          kRecordingText, kOptionsText, kPromptText };
constexpr std::string_view kTexts[] = {"ARCADE",    "V S",     "TRAINING", "SURVIVAL", "GALLERY", "STORY",
                                       "RECORDING", "OPTIONS", "PRESS START BUTTON"};
// Packs every string into one block. off[t] is the offset of text t inside it, so text_at adds
// that offset to the ModeTexts base to get the address FontDrawDC and menu_item read.
constexpr text_pool<std::size(kTexts)> kPool(kTexts);
// Holds the packed pool to 112 bytes at most, checked at compile time.
static_assert(kPool.size <= 112, "the texts outgrow their row in game/menus/title_menu.rows");
constexpr uint32_t text_at(uint32_t t) { return brc_sym_ModeTexts + kPool.off[t]; }

// kItems is built at compile time. Each item takes ModeItem::bytes and holds three 32-bit words,
// low byte first: its text address, x and y. For example, item 2 (TRAINING) gets x 256 and y 228 +
// 28*2 = 284, written from byte ModeItem::bytes*2 onward.
constexpr std::array<uint8_t, ModeItems::bytes> kItems = [] {
  // One x per item. The y values are not in a table: they step 28 down from 228.
  constexpr int32_t kX[MODE_ITEMS] = {264, 300, 256, 254, 260, 278, 246, 264};
  std::array<uint8_t, ModeItems::bytes> out{};
  for (uint32_t i = 0; i < uint32_t(MODE_ITEMS); ++i) {
    const uint32_t words[3] = {text_at(i), uint32_t(kX[i]), 228 + 28 * i};
    for (uint32_t w = 0; w < 3; ++w)
      for (uint32_t b = 0; b < 4; ++b) out[ModeItem::bytes * i + 4 * w + b] = uint8_t(words[w] >> (8 * b));
  }
  return out;
}();

// By character id: SL KY MY ML AX PO CH ZT BK FA TS JM AN JY VE DZ KR JS.
constexpr std::array<uint8_t, HomeStages::bytes> kHomeStages = {0, 8, 8, 5, 3, 1, 6, 2, 7, 2,
                                                               6, 9, 4, 2, 5, 7, 10, 11, 12};

constexpr int32_t kFont = 2;
// The box alpha climbs by kAlphaStep each drawn field while below kAlphaTop: 0, 24, … 168, 192,
// and then it stays at 192.
constexpr int32_t kAlphaStep = 24;
constexpr int32_t kAlphaTop = 192;
constexpr int32_t kPromptShade = 1;
constexpr ee_f32 kZero = EE_F32_ZERO;
constexpr ee_f32 kPromptX{0x43180000u};   // 152.0
constexpr ee_f32 kPromptY{0x43B80000u};   // 368.0
constexpr ee_f32 kTextDepth{0x40800000u};  // 4.0
constexpr ee_f32 kBoxDepth{0x41000000u};   // 8.0
constexpr ee_f32 kWidth{0x44200000u};      // 640.0
constexpr ee_f32 kHeight{0x43F00000u};     // 480.0

// Mode words stored by item_setup for the two items that don't add the pad to a GAME_MODE base.
constexpr int32_t kModeVersus = 0x803;
constexpr int32_t kModeOptions = 0x1000;
constexpr uint8_t kManiac = 5;
// Index into userinfo's rules bytes, compared with kManiac in arcade_setup.
constexpr uint32_t kGameLevel = 2;    // of userinfo's rule bytes
constexpr uint32_t kMedalOption = 1;  // of the rule bytes after the unlock level
// Bit of TitleFlags that SkipTitle toggles so that its choice 2 alternates between the demo fight
// and the opening.
constexpr uint32_t kTitleFlagDemoShown = 0x8;
constexpr int32_t kKyId = 2;

// Job numbers handed to JobChange.
constexpr uint32_t kSelectJob = 12;
constexpr uint32_t kOpeningJob = 4;
constexpr uint32_t kTitleJob = 6;
constexpr uint32_t kVsScreenJob = 21;
constexpr uint32_t kWatchJob = 24;
constexpr uint32_t kReplayJob = 25;
constexpr uint32_t kGalleryJob = 27;
constexpr uint32_t kOptionsJob = 47;

// The menu state is a 32-bit word: 0 is the prompt, 1 the open menu, 2 an item decided.
int32_t state(Core& c) { return c.ld_s32(core_addr(c, brc_sym_ModeSelectState)); }
void set_state(Core& c, int32_t s) { c.st_u32(core_addr(c, brc_sym_ModeSelectState), uint32_t(s)); }
void set_idle(Core& c, int32_t n) { c.st_u32(core_addr(c, brc_sym_TitleIdle), uint32_t(n)); }
uint32_t mode(Core& c) { return c.ld(brc_sym_g_info, GameInfo::mode); }
void set_mode(Core& c, int32_t m) { c.st(brc_sym_g_info, GameInfo::mode, uint32_t(m)); }

// Zeroes the 8 bytes at TitleHidden. This is done on entry and when cancelling back to the prompt.
void clear_hidden(Core& c) { c.fill(core_addr(c, brc_sym_TitleHidden), 0, 8); }

// Both ready bytes must be nonzero. open_menu uses this to keep the cursor off VS.
bool both_pads_ready(Core& c) {
  const uint8_t p0 = c.ld(brc_sym_sc, SystemControl::pad_ready.at(0));
  const uint8_t p1 = c.ld(brc_sym_sc, SystemControl::pad_ready.at(1));
  return p0 != 0 && p1 != 0;
}

void draw_prompt(Core& c) { FontDrawDC(c, text_at(kPromptText), kPromptShade, kFont, kPromptX, kPromptY, kTextDepth); }

// "PRESS START BUTTON", the hidden sequences, and Start on either pad opening the menu.
void press_start(Core& c) {
  c.st(brc_sym_sc, SystemControl::prompt, uint8_t(1));
  draw_prompt(c);
  // The hidden-sequence check runs every field before the Start test, so input is read even when
  // Start isn't pressed.
  chk_kakusicmd(c, 0);
  if (!menu_pressed_any(c, BUTTON_START)) return;
  sound_request(c, SOUND_MENU_DECIDE);
  // Start on either pad opens the menu in state 1 and restarts the idle count.
  set_state(c, 1);
  set_idle(c, 0);
}

// The eight items, then the darkening box behind them, one step darker while below its top.
void draw_menu(Core& c) {
  const int32_t cursor = c.ld_s32(core_addr(c, brc_sym_ModeSelectCursor));
  for (uint32_t i = 0; i < uint32_t(MODE_ITEMS); ++i) {
    const uint32_t row = ModeItems::item.at(i).in(brc_sym_ModeItems);
    const ee_f32 x = ee_fpu_cvt_s_w(c.ld(row, ModeItem::x));
    const ee_f32 y = ee_fpu_cvt_s_w(c.ld(row, ModeItem::y));
    // Only the item whose index equals the cursor is drawn highlighted.
    menu_item(c, c.ld(row, ModeItem::text), int32_t(i) == cursor, x, y, kTextDepth, kFont);
  }
  const uint32_t alpha_at = core_addr(c, brc_sym_ModeSelectAlpha);
  int32_t alpha = c.ld_s32(alpha_at);
  if (alpha < kAlphaTop) {
    alpha += kAlphaStep;
    c.st_u32(alpha_at, uint32_t(alpha));
  }
  // Only the top byte of the colour word is set, so the box is black and only its alpha changes.
  polydraw_FBox(c, uint32_t(alpha) << 24, kZero, kZero, kWidth, kHeight, kBoxDepth);
}

// The menu as it stands, without input: the prompt in state 0, the items and box once open.
int32_t draw_only(Core& c, bool prompt_flag) {
  // Shows the prompt flag only in state 0 outside watch mode. It returns DONE, where the input
  // paths return WAITING.
  const int32_t s = state(c);
  if (prompt_flag)
    c.st(brc_sym_sc, SystemControl::prompt, uint8_t(s == 0 && (mode(c) & GAME_MODE_WATCH) == 0 ? 1 : 0));
  if (s == 0)
    draw_prompt(c);
  else if (s == 1 || s == 2)
    draw_menu(c);
  return MODE_SELECT_DONE;
}

// The medal option gives the deciding pad's side the score rate.
void medal(Core& c, int32_t pad) {
  // The rate is set only for the deciding pad's side. open_menu clears both sides just before this
  // runs.
  if (c.ld(brc_sym_userinfo, UserInfo::rules_tail.at(kMedalOption)) != 0)
    c.st(brc_sym_g_info, GameInfo::rate_on.at(uint32_t(pad)), uint8_t(1));
}

void arcade_setup(Core& c, int32_t pad) {
  medal(c, pad);
  c.st(brc_sym_g_info, GameInfo::watch, 0);
  c.st(brc_sym_g_info, GameInfo::kind_mode, 0);
  // The phase byte is read as signed. The held-button variants apply only once it is above 2.
  if (int8_t(c.ld(brc_sym_userinfo, UserInfo::phase)) > 2) {
    const uint32_t held = menu_held(c, pad);
    // R2 gives kind_mode 2, and R2 with L2 gives 4. InitDemoBattle tests these same bits, 0x2 and
    // 0x4.
    if ((held & BUTTON_R2) != 0) c.st(brc_sym_g_info, GameInfo::kind_mode, (held & BUTTON_L2) != 0 ? 4 : 2);
    // At the Maniac level, Triangle gives watch 1 and Square watch 2, with Triangle winning if
    // both are held. InitDemoBattle turns these into palettes 9 and 10.
    if (c.ld(brc_sym_userinfo, UserInfo::rules.at(kGameLevel)) == kManiac) {
      if ((held & BUTTON_TRIANGLE) != 0)
        c.st(brc_sym_g_info, GameInfo::watch, 1);
      else if ((held & BUTTON_SQUARE) != 0)
        c.st(brc_sym_g_info, GameInfo::watch, 2);
    }
  }
  c.st(brc_sym_sc, SystemControl::result_shown, uint8_t(0));
}

// The chosen item's mode word and set-up, for the pad that chose it.
void item_setup(Core& c, int32_t item, int32_t pad) {
  // open_menu has already stored pad + 1 as the mode. Arcade keeps that word, and the other items
  // overwrite it. For example, pad 1 on TRAINING stores GAME_MODE_TRAINING + 2.
  switch (item) {
    case MODE_ARCADE:
      arcade_setup(c, pad);
      break;
    case MODE_VS:
      // Versus clears both sides' streak and byte_34.
      for (uint32_t s = 0; s < 2; ++s) {
        c.st(brc_sym_g_info, GameInfo::streak.at(s), uint16_t(0));
        c.st(brc_sym_g_info, GameInfo::byte_34.at(s), uint8_t(0));
      }
      set_mode(c, kModeVersus);
      break;
    case MODE_TRAINING: {
      set_mode(c, pad + int32_t(GAME_MODE_TRAINING) + 1);
      Tranning_init(c);
      medal(c, pad);
      // tr_info holds a pointer to the training record. The side is written there after
      // Tranning_init, and before Tranning_init_prac resets the practice fields.
      c.st(c.ld_u32(core_addr(c, brc_sym_tr_info)), TrainingInfo::side, pad);
      Tranning_init_prac(c);
      break;
    }
    case MODE_SURVIVAL:
      set_mode(c, pad + int32_t(GAME_MODE_SURVIVAL) + 1);
      init_survival(c, pad);
      break;
    case MODE_GALLERY:
      set_mode(c, pad + int32_t(GAME_MODE_GALLERY) + 1);
      gallery_init(c);
      break;
    case MODE_STORY:
      set_mode(c, pad + int32_t(GAME_MODE_STORY) + 1);
      init_storymode(c, pad);
      break;
    case MODE_RECORDING:
      c.st(brc_sym_sc, SystemControl::replay_valid, uint8_t(0));
      set_mode(c, pad + int32_t(GAME_MODE_REPLAY) + 1);
      clr_preaction(c);
      break;
    case MODE_OPTIONS:
      set_mode(c, kModeOptions);
      break;
    default:
      break;
  }
}

// One field of the open menu.
int32_t open_menu(Core& c) {
  // Any field with the menu open keeps the idle count at zero, so it never reaches the draw-only
  // limit while the menu is open.
  set_idle(c, 0);
  c.st(brc_sym_sc, SystemControl::prompt, uint8_t(0));
  draw_menu(c);
  const uint32_t cursor_at = core_addr(c, brc_sym_ModeSelectCursor);
  const bool ready = both_pads_ready(c);
  // iodat_chk's nonzero result, less one, goes to menu_repeat_step, which decides whether this
  // field moves the cursor. Up is checked first, so it wins over Down.
  const int32_t up = iodat_chk(c, PAD_UP);
  if (up != 0) {
    if (menu_repeat_step(c, up - 1)) {
      sound_request(c, SOUND_MENU_MOVE);
      // Without two ready pads VS is skipped in the direction of travel. Up onto it lands on
      // ARCADE, and Down onto it lands on TRAINING.
      int32_t cursor = menu_wrap(c.ld_s32(cursor_at), -1, MODE_ITEMS);
      if (cursor == MODE_VS && !ready) cursor = MODE_ARCADE;
      c.st_u32(cursor_at, uint32_t(cursor));
    }
  } else if (const int32_t down = iodat_chk(c, PAD_DOWN); down != 0) {
    if (menu_repeat_step(c, down - 1)) {
      sound_request(c, SOUND_MENU_MOVE);
      int32_t cursor = menu_wrap(c.ld_s32(cursor_at), 1, MODE_ITEMS);
      if (cursor == MODE_VS && !ready) cursor = MODE_TRAINING;
      c.st_u32(cursor_at, uint32_t(cursor));
    }
  } else {
    // With no direction held, a cursor left on VS after a pad drops out snaps back to ARCADE. The
    // repeat counters reset so the next press moves at once.
    if (c.ld_s32(cursor_at) == MODE_VS && !ready) c.st_u32(cursor_at, uint32_t(MODE_ARCADE));
    menu_repeat_clear(c, 0);
    menu_repeat_clear(c, 1);
  }
  c.st(brc_sym_sc, SystemControl::byte_24, uint8_t(0));
  // Both pads are checked. If both decide in one field, pad 1's set-up runs after pad 0's, and its
  // mode word is the one that stays.
  for (int32_t pad = 0; pad < 2; ++pad) {
    if ((menu_pressed(c, pad) & MENU_DECIDE) == 0) continue;
    sound_request(c, SOUND_MENU_DECIDE);
    set_mode(c, pad + 1);
    c.st(brc_sym_g_info, GameInfo::rate_on.at(0), uint8_t(0));
    c.st(brc_sym_g_info, GameInfo::rate_on.at(1), uint8_t(0));
    set_idle(c, 0);
    item_setup(c, c.ld_s32(cursor_at), pad);
    set_state(c, 2);
  }
  // Cancel is ignored once an item is decided, so a decide in the same field wins over a cancel.
  if (menu_pressed_any(c, MENU_CANCEL) && state(c) != 2) {
    sound_request(c, SOUND_MENU_CANCEL);
    clear_hidden(c);
    set_state(c, 0);
  }
  return MODE_SELECT_WAITING;
}

// The title block freed; the Random seed taken from the fields since boot.
void free_title_block(Core& c) {
  // The op_file pointer is zeroed after dfree so that it does not keep the freed block's address.
  const uint32_t at = core_addr(c, brc_sym_op_file);
  dfree(c, c.ld_u32(at));
  c.st_u32(at, 0);
}
void seed_from_fields(Core& c) {
  // The count of fields since boot becomes the seed, which varies with how long the player waited.
  const int32_t fields = c.ld_s32(core_addr(c, brc_sym_field_counter));
  c.st_u32(brc_sym_RandomSeed, uint32_t(fields));
}

}  // namespace

// START resets the selection state and then runs the first prompt field. RUN goes on from the
// stored state. DRAW only draws. Any other type is returned unchanged.
int32_t ModeSelect(Core& c, int32_t type) {
  if (type == MODE_SELECT_START) {
    clear_hidden(c);
    menu_repeat_clear(c, 0);
    menu_repeat_clear(c, 1);
    c.st(brc_sym_userinfo, UserInfo::character_kind.at(0), uint8_t(0));
    c.st(brc_sym_userinfo, UserInfo::character_kind.at(1), uint8_t(0));
    c.st(brc_sym_g_info, GameInfo::watch, 0);
    c.st(brc_sym_g_info, GameInfo::kind_mode, 0);
    set_state(c, 0);
    c.st_u32(core_addr(c, brc_sym_ModeSelectCursor), 0);
    c.st_u32(core_addr(c, brc_sym_ModeSelectAlpha), 0);
    // Once the idle count is past TITLE_IDLE_LIMIT, no input is taken and the menu is only drawn.
    if (c.ld_s32(core_addr(c, brc_sym_TitleIdle)) > TITLE_IDLE_LIMIT) return draw_only(c, true);
    press_start(c);
    return MODE_SELECT_WAITING;
  }
  if (type == MODE_SELECT_RUN) {
    const int32_t s = state(c);
    // In state 2, or after the idle limit, input is ignored until the caller moves on.
    if (s >= 2 || c.ld_s32(core_addr(c, brc_sym_TitleIdle)) > TITLE_IDLE_LIMIT) return draw_only(c, true);
    if (s == 0) {
      press_start(c);
      return MODE_SELECT_WAITING;
    }
    return open_menu(c);
  }
  if (type == MODE_SELECT_DRAW) return draw_only(c, false);
  return type;
}

void SkipTitle(Core& c) {
  sound_alloff(c);
  nlFreeCommonTextureAll(c);
  nlFreePaletteAll(c);
  const uint32_t flags_at = core_addr(c, brc_sym_TitleFlags);
  const uint32_t flags = c.ld_u32(flags_at);
  // A value of 1 or 0 is written to g_info's running byte at the end. The opening branch sets -1
  // so that the byte keeps its value.
  int32_t running = 0;  // g_info's running byte after the hand-over, -1 kept
  switch (c.ld_s32(core_addr(c, brc_sym_TitleChoice))) {
    case 1:  // arcade or versus
    case 3:  // training
    case 4:  // survival
    case 9:  // story
      free_title_block(c);
      seed_from_fields(c);
      JobChange(c, kSelectJob);
      running = 1;
      break;
    case 2:  // the attract cycle: the demo fight and the opening in turn
      // The first pass starts the demo fight and sets the flag. The next pass plays the opening
      // and clears it. The opening branch does not free the title block.
      if ((flags & kTitleFlagDemoShown) == 0) {
        free_title_block(c);
        JobChange(c, kVsScreenJob);
        c.st_u32(flags_at, flags | kTitleFlagDemoShown);
        c.st(brc_sym_g_info, GameInfo::demo, uint8_t(1));
        running = 1;
      } else {
        JobChange(c, kOpeningJob);
        c.st_u32(flags_at, flags & ~kTitleFlagDemoShown);
        running = -1;
      }
      break;
    case 5:  // watch
      free_title_block(c);
      JobChange(c, kWatchJob);
      running = 1;
      break;
    // Options keeps the title block and leaves running at 0.
    case 6:  // options
      seed_from_fields(c);
      JobChange(c, kOptionsJob);
      break;
    case 7:  // replay mode
      free_title_block(c);
      seed_from_fields(c);
      JobChange(c, kReplayJob);
      break;
    case 8:  // gallery
      free_title_block(c);
      seed_from_fields(c);
      JobChange(c, kGalleryJob);
      // Gallery's pict field is zeroed after the job change, through the pointer held at gl_info.
      c.st(c.ld_u32(core_addr(c, brc_sym_gl_info)), GalleryInfo::pict, 0);
      break;
    default:
      JobChange(c, kTitleJob);
      break;
  }
  if (running >= 0) c.st(brc_sym_g_info, GameInfo::running, uint8_t(running));
  VoiceFree(c);
}

void InitDemoBattle(Core& c) {
  // Random is drawn before the two characters. Its low bit picks whose home stage is used.
  const int32_t r = Random(c);
  const int32_t chara0 = RandSel(c);
  const int32_t chara1 = RandSel(c);
  Change_ScreenScale(c, 1);
  const uint32_t g = brc_sym_g_info;
  int32_t palette0 = 0;
  // Outside watch mode a mirror match gives side 1 palette 1 so that the two sides differ.
  int32_t palette1 = chara0 == chara1 ? 1 : 0;
  if ((mode(c) & GAME_MODE_WATCH) != 0) {
    palette0 = get_select_color(c, chara0);
    palette1 = get_select_color(c, chara1);
    while (chara0 == chara1 && palette0 == palette1) palette1 = get_select_color(c, chara1);
    const int32_t watch = c.ld(g, GameInfo::watch);
    if (watch == 1) palette0 = palette1 = 9;
    if (watch == 2) palette0 = palette1 = 10;
    const int32_t kinds = c.ld(g, GameInfo::kind_mode);
    if ((kinds & 0x2) != 0) {
      c.st(brc_sym_userinfo, UserInfo::character_kind.at(0), uint8_t(2));
      c.st(brc_sym_userinfo, UserInfo::character_kind.at(1), uint8_t(2));
    } else if ((kinds & 0x4) != 0) {
      c.st(brc_sym_userinfo, UserInfo::character_kind.at(0), uint8_t(chara0 == kKyId ? 4 : 6));
      c.st(brc_sym_userinfo, UserInfo::character_kind.at(1), uint8_t(chara1 == kKyId ? 4 : 6));
    } else {
      // Only side 0's kind is cleared in this case. ModeSelect's START has already zeroed both.
      c.st(brc_sym_userinfo, UserInfo::character_kind.at(0), uint8_t(0));
    }
  }
  EntrySelectCharacter(c, 0, chara0, palette0, 1);
  EntrySelectCharacter(c, 1, chara1, palette1, 1);
  const uint8_t voice0 = c.ld(g, GameInfo::voice.at(0));
  const uint8_t voice1 = c.ld(g, GameInfo::voice.at(1));
  // A mirror match with equal voices moves side 0 to the next voice mod 3, so voice 2 becomes 0.
  if (chara0 == chara1 && voice0 == voice1) c.st(g, GameInfo::voice.at(0), uint8_t(core_rem_s32(voice0 + 1, 3)));
  const int32_t home = (r & 1) == 0 ? chara0 : chara1;
  // The stage comes from kHomeStages, indexed by character id.
  SetStageNo(c, c.ld(brc_sym_HomeStages, HomeStages::stage.at(uint32_t(home))));
  // Both sides are flagged as CPU-controlled.
  SetCPUCharacterFlag(c, 0, 1);
  SetCPUCharacterFlag(c, 1, 1);
  SetVsFlag(c);
}

void WatchInit(Core& c) {
  InitDemoBattle(c);
  JobChange(c, kVsScreenJob);
}

void VsInit(Core& c) {
  const uint32_t g = brc_sym_g_info;
  for (uint32_t s = 0; s < 2; ++s) {
    // over_mark is saved before InitGameinfo_ByGameOver and written back after it, so each side
    // keeps its mark across the reset.
    const uint8_t chara = c.ld(g, GameInfo::over_mark.at(s));
    InitGameinfo_ByGameOver(c, int32_t(s));
    c.st(g, GameInfo::over_mark.at(s), chara);
  }
  c.st(g, GameInfo::half_28, int16_t(-1));
  const uint32_t ids = core_addr(c, brc_sym_PlayerCharacterId);
  c.st(ids, PlayerCharacterId::side.at(0), int16_t(0));
  c.st(ids, PlayerCharacterId::side.at(1), int16_t(0));
  JobChange(c, kSelectJob);
}

void KariEndInit(Core&) {}

void Tranning_init_prac(Core& c) {
  const uint32_t record = c.ld_u32(core_addr(c, brc_sym_tr_info));
  c.st(record, TrainingInfo::prac_item, 0);
  // The practice item is set to 0, and the count and step are set to -1.
  c.st(record, TrainingInfo::prac_count, -1);
  c.st(record, TrainingInfo::prac_step, -1);
}

namespace {
// Entries registered under these names. Three of them are registered as JobFn.
const core_fn_def kFunctions[] = {
    CORE_FN(ModeSelect, 0),  CORE_FN(SkipTitle, 0),          CORE_FN(InitDemoBattle, 0),
    CORE_FN_AS(JobFn, WatchInit, 0), CORE_FN_AS(JobFn, VsInit, 0), CORE_FN_AS(JobFn, KariEndInit, 0),
    CORE_FN(Tranning_init_prac, 0)};
// Blocks placed at their symbols: the packed texts, the item rows and the home-stage table.
const core_data kData[] = {kPool.data(brc_sym_ModeTexts), {brc_sym_ModeItems, kItems.data(), uint32_t(kItems.size())}, {brc_sym_HomeStages, kHomeStages.data(), uint32_t(kHomeStages.size())}};
}  // namespace

const std::span<const core_fn_def> brc_fns_title_menu = kFunctions;
const std::span<const core_data> brc_data_title_menu = kData;
