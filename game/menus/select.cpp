// The character select screen's jobs; see select.h.
#include "game/menus/select.h"

#include <array>

#include "game/battle/hitstop.h"
#include "game/battle/player.h"
#include "game/records/rows/player.h"
#include "game/battle/rows/round.h"
#include "game/draw/bg_strip.h"
#include "game/draw/boxes.h"
#include "game/draw/colour_state.h"
#include "game/draw/fades.h"
#include "game/draw/packet.h"
#include "game/draw/sprite_arg.h"
#include "game/draw/sprite_drawers.h"
#include "game/draw/texture_sets.h"
#include "game/draw/textures.h"
#include "game/effects/cockpit.h"
#include "game/effects/stage_bg.h"
#include "game/menus/credit.h"
#include "game/menus/menu_common.h"
#include "game/menus/rows/quick_select.h"
#include "game/menus/rows/select.h"
#include "game/menus/rows/select_input.h"
#include "game/menus/rows/select_screen.h"
#include "game/menus/select_draw.h"
#include "game/menus/select_input.h"
#include "game/modes/arcade_flow.h"
#include "game/modes/replay.h"
#include "game/records/rows/info.h"
#include "game/records/rows/replay.h"
#include "game/modes/select_parts.h"
#include "game/modes/sound_mode.h"
#include "game/modes/survival.h"
#include "game/modes/training.h"
#include "game/runtime/symbols.h"
#include "game/story/rows/story.h"
#include "game/story/story.h"
#include "game/system/archive.h"
#include "game/battle/build_label.h"
#include "game/system/game_info.h"
#include "game/battle/scene_heap.h"
#include "game/system/heap.h"
#include "game/system/jobs.h"
#include "game/system/pads.h"
#include "game/system/rows/game_info.h"
#include "game/system/rows/jobs.h"
#include "game/system/rows/pads.h"
#include "game/draw/rows/resident_blocks.h"
#include "game/battle/sound_effects.h"
#include "game/system/sound_requests.h"
#include "game/draw/resident_blocks.h"
#include "game/system/userinfo.h"

namespace {

constexpr int32_t kFileBuffer = 2;
constexpr int32_t kCreditFont = 300;
constexpr int32_t kSelectMusic = 23;
constexpr int32_t kSpriteTop = 4;
constexpr int32_t kSlideFrom = 640;
// The slide-in offset starts at 640 and drops by 32 a field, clamped at 0, so it reaches 0 after
// 20 fields; the 21st field draws everything at rest before the countdown starts.
constexpr int32_t kSlideStep = 32;
constexpr int32_t kSlideFields = 21;
constexpr int32_t kCountdown = 20;
constexpr int32_t kZoomFull = 100;
constexpr int32_t kZoomStep = 7;
constexpr int32_t kLineY = 396;
// The countdown line is 320 wide at y 396 and moves 10 a field; once the next step would pass 640
// it restarts at -360, so after a restart each pass (x = -360, -350, ..., 640) takes 101 fields.
constexpr int32_t kLineLength = 320;
constexpr int32_t kLineStep = 10;
constexpr int32_t kLineEnd = 640;
constexpr int32_t kLineRestart = -360;
constexpr int32_t kLeftBust = 160, kRightBust = 480;
constexpr int32_t kLeftName = 5, kRightName = 587;  // also where the bust-ups' slides stop
constexpr int32_t kLeftFrom = -44, kRightFrom = 640;
constexpr int32_t kBustSlide = 4;
constexpr int32_t kNameSlot = 49;  // + the character id
constexpr int32_t kDigitSlot = 110, kFrameSlot = 111;
constexpr int32_t kTimerPlaceShift = 48;
constexpr uint32_t kTimerAlone2 = 5;  // the places' words for side 2 alone start here
constexpr int32_t kFlashFields = 10;
constexpr int32_t kFlashFlip = 5;
// During the flash the alpha byte rises by 51 for timers 0 to 4 (0, 51, ..., 255) and falls by 51
// for timers 5 to 9 back to 0; step 6 takes over at timer 10.
constexpr uint8_t kFlashStep = 51;
// The slide-out timer runs 0, 40, ..., 760, which is 20 drawn fields, and ends when it reaches
// 800.
constexpr int32_t kSlideOutEnd = 800;
constexpr int32_t kSlideOutStep = 40;
constexpr int32_t kFadeFields = 20;
constexpr uint32_t kPleaseWait = 0x200;  // g_info's flag word: the credit line says "PLEASE WAIT"
constexpr uint32_t kWhite = 0x00FFFFFFu;
constexpr uint32_t kBlack = 0xFF000000u;
constexpr uint16_t kNameFlags = 13, kNameOutFlags = 525, kNameOutRightFlags = 5, kFrameFlags = 525;
constexpr int32_t kBustY = 512, kBustWidth = 512;
constexpr int32_t kDigitWidth = 16;
constexpr int32_t kFrameY = 412, kDigitY = 408;
constexpr uint32_t kJobFight = 30, kJobVs = 21, kJobStory = 49;
constexpr uint8_t kNoStage = 0xFF;
// sel_count, the quick select's names, by unlock status 0..5 (story mode stops at 16).
constexpr int32_t kNames[6] = {14, 15, 16, 14, 17, 18};
// Story mode caps the quick select's name count at this value even when the unlock level allows
// more.
constexpr int32_t kStoryNames = 16;

constexpr ee_f32 kOne{0x3F800000u};
constexpr ee_f32 kDepth3{0x40400000u};
constexpr ee_f32 kDepth7{0x40E00000u};
constexpr ee_f32 kBustDepth{0x41880000u};   // 17
constexpr ee_f32 kLineWord{0x41A80000u};    // 21: the line's last drawing word
constexpr ee_f32 kFlashDepth{0x41C80000u};  // 25
constexpr ee_f32 kNameOutDepth{0x41D80000u};  // 27
constexpr ee_f32 kZero = EE_F32_ZERO;
constexpr ee_f32 kScreenW{0x44200000u};
constexpr ee_f32 kScreenH{0x43F00000u};

// kRgb holds the three colour bytes at the start of sel_rgb. kFileEntry holds the words at the
// start of the loaded select file, and a zero word ends that list.
constexpr field_array<uint8_t, 3> kRgb{0};
constexpr field_table<uint32_t> kFileEntry{0};

// Converts an integer coordinate to the single-precision value that the draw calls take, using the
// FPU's word-to-single conversion.
ee_f32 f(int32_t v) { return ee_fpu_cvt_s_w(v); }

// These helpers read and write a 32-bit word at a symbol's address; the half and side-word
// variants pick one side's element through SelectHalves or SelectWords.
template <class Row>
int32_t word(Core& c, Row row) { return c.ld_s32(core_addr(c, row)); }
template <class Row>
void set_word(Core& c, Row row, int32_t v) { c.st_u32(core_addr(c, row), uint32_t(v)); }
template <class Row>
int16_t half(Core& c, Row row, int32_t side) { return c.ld(core_addr(c, row), SelectHalves::side.at(uint32_t(side))); }
template <class Row>
void set_half(Core& c, Row row, int32_t side, int16_t v) { c.st(core_addr(c, row), SelectHalves::side.at(uint32_t(side)), v); }
template <class Row>
int32_t side_word(Core& c, Row row, int32_t side) { return c.ld(core_addr(c, row), SelectWords::side.at(uint32_t(side))); }
template <class Row>
void set_side_word(Core& c, Row row, int32_t side, int32_t v) {
  c.st(core_addr(c, row), SelectWords::side.at(uint32_t(side)), v);
}

// JobMode's step chooses SelectMain's stage, and its timer counts fields within that stage; every
// stage change here also resets the timer to 0.
int32_t step_of(Core& c) { return c.ld(brc_sym_JobMode, JobState::step); }
int32_t timer_of(Core& c) { return c.ld(brc_sym_JobMode, JobState::timer); }
void set_step(Core& c, int32_t s) { c.st(brc_sym_JobMode, JobState::step, s); }
void set_timer(Core& c, int32_t t) { c.st(brc_sym_JobMode, JobState::timer, t); }

uint32_t game_mode(Core& c) { return c.ld(brc_sym_g_info, GameInfo::mode); }
// sel_mode is loaded from the game mode in Select_Main_Init. Its bits 1 and 2 mark sides 0 and 1
// as playing.
uint32_t sel_mode(Core& c) { return c.ld_u32(core_addr(c, brc_sym_sel_mode)); }
bool decided(Core& c, int32_t side) { return half(c, brc_sym_sel_state, side) != 0; }
int16_t cursor(Core& c, int32_t side) { return half(c, brc_sym_sel_chara, side); }

// A side's pictures show while it plays, and in training or replay mode (one side playing) once the
// other side has decided.
bool shows(Core& c, int32_t side) {
  const uint32_t m = sel_mode(c);
  const uint32_t own = side == 0 ? 1u : 2u;
  // Example: in training with only bit 1 set, side 1 has no own bit, but it shows because the mode
  // has side 0's bit and side 0 has decided.
  if ((m & own) != 0) return true;
  return (m & (GAME_MODE_TRAINING | GAME_MODE_REPLAY)) != 0 && (m & (own ^ 3u)) != 0 && decided(c, side ^ 1);
}
// The flash and the slide-out show both sides in training and replay mode.
bool shows_after(Core& c, int32_t side) {
  const uint32_t m = sel_mode(c);
  return (m & (side == 0 ? 1u : 2u)) != 0 || (m & (GAME_MODE_TRAINING | GAME_MODE_REPLAY)) != 0;
}

// The bust-up of the side's cursor id is drawn at x. Its parameter comes from SelectBustParams,
// which is indexed by id and installed from kBustParams below.
void bust(Core& c, int32_t side, int32_t x) {
  const int16_t id = cursor(c, side);
  const int32_t param = c.ld(brc_sym_SelectBustParams, SelectBustParams::by_id.at(uint32_t(id)));
  EasySpriteDrawBustUp(c, SELECT_BUST_SLOT + side, x, kBustY, 0, kBustWidth, 0, param, kBustDepth);
}
void name(Core& c, int32_t side, int32_t x, int32_t y, uint16_t flags, ee_f32 z) {
  // Each character's name sprite sits in slot 49 plus its id.
  EasySpriteDrawEX(c, cursor(c, side) + kNameSlot, x, y, flags, z, kOne);
}

// The cursor layout of the unlock level (story mode keeps level 2's above it).
uint32_t layout(Core& c) {
  const int32_t status = GetLimitStatus(c);
  const bool story = (game_mode(c) & GAME_MODE_STORY) != 0;
  // Unlock statuses 0, 3 and any other value use layout 0. For example, status 5 gives layout 4 in
  // arcade play but layout 2 in story mode.
  uint32_t k = 0;
  if (status == 1) k = 1;
  else if (status == 2) k = 2;
  else if (status == 4) k = story ? 2 : 3;
  else if (status == 5) k = story ? 2 : 4;
  return c.ld(brc_sym_SelectLayouts, SelectLayouts::layout.at(k));
}

// A side's start: decided on its entered fighter when it has one, else on the entry cursor; a computer
// unless its credit plays and the mode word has its bit.
void side_start(Core& c, int32_t side) {
  const uint32_t s = uint32_t(side);
  const uint32_t ids = core_addr(c, brc_sym_PlayerCharacterId);
  // A nonzero byte_34 marks a side that entered with a fighter; its PlayerCharacterId becomes the
  // cursor, and the side starts decided.
  if (c.ld(brc_sym_g_info, GameInfo::byte_34.at(s)) != 0) {
    set_half(c, brc_sym_sel_chara, side, c.ld(ids, PlayerCharacterId::side.at(s)));
    set_half(c, brc_sym_sel_state, side, SELECT_DECIDED);
  } else {
    // Without an entry, the side's stored id is cleared, and the cursor starts on over_mark
    // undecided.
    c.st(ids, PlayerCharacterId::side.at(s), int16_t(0));
    set_half(c, brc_sym_sel_chara, side, int16_t(c.ld(brc_sym_g_info, GameInfo::over_mark.at(s))));
    set_half(c, brc_sym_sel_state, side, 0);
  }
  const bool human = Cr_IsPlaying(c, side) != 0 && (game_mode(c) & (side == 0 ? 1u : 2u)) != 0;
  // over holds 0 for a human side and 1 for a computer side; select_human_side reads the new pair
  // at once.
  c.st(brc_sym_g_info, GameInfo::over.at(s), uint8_t(human ? 0 : 1));
  select_human_side(c);
}

void step_set_up(Core& c) {
  // The three timer stages all run inside one call when starting from 0: packets are freed, the
  // timer passes through 1 and 2, and the screen is set up in the same field.
  if (timer_of(c) == 0) {
    pack_allfree(c);
    set_timer(c, 1);
  }
  if (timer_of(c) == 1) set_timer(c, 2);
  if (timer_of(c) != 2) return;
  Select_Main_Init(c);
  set_step(c, 1);
  CharIcon(c, 0);
  set_timer(c, 0);
}

void step_fonts(Core& c) {
  // sel_ready is cleared here, and step 2 waits until it holds 2.
  set_word(c, brc_sym_sel_ready, 0);
  CockpitLoadInit(c);
  CreditFontLoad(c, kCreditFont);
  set_step(c, 2);
}

void step_wait_grid(Core& c) {
  if (word(c, brc_sym_sel_ready) != 2) return;
  // sel_time serves first as the slide-in offset and later as the countdown's seconds.
  set_word(c, brc_sym_sel_time, kSlideFrom);
  select_reload_bust(c, 0);
  select_reload_bust(c, 1);
  set_step(c, 3);
}

void step_slide_in(Core& c) {
  int32_t timer = timer_of(c);
  if (timer < kSlideFields) {
    DispCreditMsg(c);
    const int32_t t = word(c, brc_sym_sel_time);
    if ((sel_mode(c) & 1) != 0) {
      // The left bust moves from x 800 toward 160 and its name from y -580 toward 60; the right
      // bust moves from -160 toward 480 and its name from y 640 toward 0.
      bust(c, 0, t + kLeftBust);
      name(c, 0, kLeftName, 60 - t, kNameFlags, kDepth3);
    }
    if ((sel_mode(c) & 2) != 0) {
      bust(c, 1, kRightBust - t);
      name(c, 1, kRightName, t, kNameFlags, kDepth3);
    }
    set_timer(c, ++timer);
    set_word(c, brc_sym_sel_time, t - kSlideStep > 0 ? t - kSlideStep : 0);
  }
  if (timer < kSlideFields) return;
  // When the slide-in ends, the countdown starts at 20, both busts rest at the name positions with
  // full zoom, and both reload flags clear.
  set_word(c, brc_sym_sel_time, kCountdown);
  set_side_word(c, brc_sym_sel_bustx, 0, kLeftName);
  set_side_word(c, brc_sym_sel_bustx, 1, kRightName);
  set_side_word(c, brc_sym_sel_zoom, 0, kZoomFull);
  set_side_word(c, brc_sym_sel_zoom, 1, kZoomFull);
  set_half(c, brc_sym_sel_reload, 0, 0);
  set_half(c, brc_sym_sel_reload, 1, 0);
  sound_request(c, SELECT_SOUND);
  set_step(c, 4);
  set_timer(c, 0);
}

// The sweeping countdown line: its colour bytes cycle; each pass off the right edge is a tick.
void countdown_line(Core& c) {
  const uint32_t rgb = core_addr(c, brc_sym_sel_rgb);
  // Each colour byte wraps as a uint8, so red, green and blue cycle at steps of 1, 2 and 3 per
  // field.
  const uint8_t r = uint8_t(c.ld(rgb, kRgb.at(0)) + 1);
  const uint8_t g = uint8_t(c.ld(rgb, kRgb.at(1)) + 2);
  const uint8_t b = uint8_t(c.ld(rgb, kRgb.at(2)) + 3);
  c.st(rgb, kRgb.at(0), r);
  c.st(rgb, kRgb.at(1), g);
  c.st(rgb, kRgb.at(2), b);
  const uint32_t colour = 0xFF000000u | uint32_t(r) << 16 | uint32_t(g) << 8 | b;
  c.st_u32(core_addr(c, brc_sym_sel_linecol), colour);
  const int32_t x = word(c, brc_sym_sel_linex);
  polydraw_FLine(c, colour, f(x), f(kLineY), f(x + kLineLength), f(kLineY), kLineWord);
  if (x + kLineStep > kLineEnd) {
    set_word(c, brc_sym_sel_linex, kLineRestart);
    // sel_time keeps falling by one per pass and may go below 0; step_choose treats a negative
    // value as time up.
    set_word(c, brc_sym_sel_time, word(c, brc_sym_sel_time) - 1);
  } else {
    set_word(c, brc_sym_sel_linex, x + kLineStep);
  }
}

void countdown_digits(Core& c) {
  // Only when sel_mode is exactly 2 (side 2 alone) are words 5 and 7 of SelectTimerPlaces used
  // (428 and 499). Otherwise words 0 and 2 (4 and 75) are used, so with the 48 shift the frame
  // sits at 52 or 476 and the digits at 123 or 547.
  const uint32_t base = (sel_mode(c) == 2) ? kTimerAlone2 : 0;
  const int32_t frame_x = c.ld(brc_sym_SelectTimerPlaces, SelectTimerPlaces::word.at(base));
  const int32_t digits_x = c.ld(brc_sym_SelectTimerPlaces, SelectTimerPlaces::word.at(base + 2));
  EasySpriteDrawEX(c, kFrameSlot, frame_x + kTimerPlaceShift, kFrameY, kFrameFlags, kDepth7, kOne);
  EasySpriteDrawNum(c, kDigitSlot, digits_x + kTimerPlaceShift, kDigitY, kDigitWidth,
                    uint32_t(word(c, brc_sym_sel_time)), kDepth3);
}

// Both cursors on one id: the highlights stand full, in training, replay and story mode only once
// the side that plays has decided.
void same_cursor(Core& c) {
  const int32_t first = cursor(c, 0);
  const int32_t second = cursor(c, 1);
  if (first != second || (sel_mode(c) & 3) == 0) return;
  const uint32_t m = game_mode(c);
  int32_t player = -1;
  // The playing side comes from the record of the active mode. In any other mode it stays -1, and
  // matching cursors reset both zooms at once.
  if ((m & GAME_MODE_TRAINING) != 0) player = c.ld(c.ld_u32(core_addr(c, brc_sym_tr_info)), TrainingInfo::side);
  else if ((m & GAME_MODE_REPLAY) != 0) player = c.ld(core_addr(c, brc_sym_ReplayRecord), ReplayRecord::side);
  else if ((m & GAME_MODE_STORY) != 0) player = c.ld(core_addr(c, brc_sym_story), StoryProgress::side);
  if (player >= 0) {
    // A side outside 0..1 traps here instead of indexing sel_state.
    if (player > 1) core_raise_printf(WASM_RT_TRAP_OOB, "SelectMain: the playing side %d is neither 0 nor 1", player);
    if (!decided(c, player)) return;
  }
  set_side_word(c, brc_sym_sel_zoom, 0, kZoomFull);
  set_side_word(c, brc_sym_sel_zoom, 1, kZoomFull);
}

// A changed cursor starts its bust-up at the screen's edge; it slides in by 4 a field and stops on its
// place (side 1 from the left, side 2 from the right).
void bust_slide(Core& c) {
  const int16_t right_now = cursor(c, 1);
  // The right side is re-read after a reset, so it already moves in the field it restarts at 640.
  // The left side was read before its reset, so it first moves a field later.
  if (right_now != side_word(c, brc_sym_sel_lastchara, 1)) {
    set_side_word(c, brc_sym_sel_lastchara, 1, right_now);
    set_side_word(c, brc_sym_sel_bustx, 1, kRightFrom);
  }
  const int16_t left_now = cursor(c, 0);
  const int32_t left = side_word(c, brc_sym_sel_bustx, 0);
  if (left_now != side_word(c, brc_sym_sel_lastchara, 0)) {
    set_side_word(c, brc_sym_sel_lastchara, 0, left_now);
    set_side_word(c, brc_sym_sel_bustx, 0, kLeftFrom);
  } else if (left < kLeftName) {
    // Example: from -44 the left bust climbs by 4 to 0 over 11 fields, then goes to 4, then to 5,
    // where it rests.
    set_side_word(c, brc_sym_sel_bustx, 0, left <= 0 ? left + kBustSlide : kLeftName);
  }
  const int32_t right = side_word(c, brc_sym_sel_bustx, 1);
  if (right > kRightName)
    set_side_word(c, brc_sym_sel_bustx, 1, right <= kRightName + kBustSlide ? kRightName : right - kBustSlide);
}

bool choice_made(Core& c) {
  const uint32_t m = sel_mode(c);
  const bool first = decided(c, 0);
  const bool second = decided(c, 1);
  // A mode with one side bit, alone or with 0x200 or 0x2000, waits only for that side. Any other
  // mode with a side bit, such as 3, needs both sides decided, and a mode with no side bit never
  // ends the choice.
  if ((m == 1 || m == 0x201 || m == 0x2001) && first) return true;
  if ((m == 2 || m == 0x202 || m == 0x2002) && second) return true;
  return (m & 3) != 0 && first && second;
}

void step_choose(Core& c) {
  Read_Playdat(c);
  DispCreditMsg(c);
  for (int32_t side = 0; side < 2; ++side) {
    const int32_t z = side_word(c, brc_sym_sel_zoom, side);
    // Zoom grows by 7 per field and clamps at 100; for example, 96 becomes 100, not 103.
    if (z < kZoomFull) set_side_word(c, brc_sym_sel_zoom, side, z + kZoomStep > kZoomFull ? kZoomFull : z + kZoomStep);
  }
  countdown_line(c);
  // The digits are drawn only while the game mode word holds no bit above the two side bits.
  if (game_mode(c) < 4) countdown_digits(c);
  same_cursor(c);
  for (int32_t side = 0; side < 2; ++side) {
    if (!shows(c, side)) continue;
    disp_icon(c, side);
    disp_tag(c, side);
    disp_bust(c, side, side_word(c, brc_sym_sel_bustx, side));
  }
  disp_bgtag(c);
  bust_slide(c);
  // Time is up: every side still choosing takes Circle, colour 0, this field.
  if (sel_mode(c) < 4 && word(c, brc_sym_sel_time) < 0) {
    const uint32_t pads = core_addr(c, brc_sym_PadWork);
    for (uint32_t p = 0; p < 2; ++p) {
      // The Circle press is OR'ed into both ports' pressed bits before SelectExecuteByPlayerSide
      // runs in this same field, so a side that has not decided takes its current cursor.
      const uint32_t pad = PadPorts::port.at(p).in(pads);
      c.st(pad, PadWork::pressed, c.ld(pad, PadWork::pressed) | BUTTON_CIRCLE);
    }
  }
  if (choice_made(c)) {
    // Once the choice is made, the flash stage starts, the screen scale changes, and the credit
    // line switches to the wait message until step 8 clears that flag.
    set_step(c, 5);
    set_timer(c, 0);
    Change_ScreenScale(c, 1);
    c.st(brc_sym_g_info, GameInfo::flag_word, c.ld(brc_sym_g_info, GameInfo::flag_word) | kPleaseWait);
  } else {
    SelectExecuteByPlayerSide(c, 0);
    SelectExecuteByPlayerSide(c, 1);
    const int32_t timer = timer_of(c);
    // Ebbs gets this stage's field count before the count advances.
    Ebbs(c, timer);
    set_timer(c, timer + 1);
  }
  // select_push_chk runs on every field from step 4 through step 8.
  select_push_chk(c);
}

void whole_screen(Core& c, uint32_t colour, ee_f32 z) { polydraw_FBox(c, colour, kZero, kZero, kScreenW, kScreenH, z); }

void step_flash(Core& c) {
  select_push_chk(c);
  const int32_t timer = timer_of(c);
  const uint32_t rgb = core_addr(c, brc_sym_sel_rgb);
  const uint32_t colour_at = core_addr(c, brc_sym_sel_linecol);
  if (timer == 0) {
    // The flash starts with an alpha of 0 in sel_linecol, and byte 0 of sel_rgb is reused as the
    // running alpha.
    c.st_u32(colour_at, kWhite);
    c.st(rgb, kRgb.at(0), uint8_t(0));
  }
  if (timer == kFlashFields) {
    set_step(c, 6);
    set_timer(c, 0);
    return;
  }
  Read_Playdat(c);
  DispCreditMsg(c);
  // The box uses the colour stored on the previous field, so the drawn alpha lags the stored byte
  // by one field.
  whole_screen(c, c.ld_u32(colour_at), kFlashDepth);
  const uint8_t alpha = c.ld(rgb, kRgb.at(0));
  c.st_u32(colour_at, uint32_t(alpha) << 24 | kWhite);
  c.st(rgb, kRgb.at(0), uint8_t(timer < kFlashFlip ? alpha + kFlashStep : alpha - kFlashStep));
  if (shows_after(c, 0)) {
    bust(c, 0, kLeftBust);
    name(c, 0, kLeftName, 420, kNameFlags, kNameOutDepth);
  }
  if (shows_after(c, 1)) {
    bust(c, 1, kRightBust);
    name(c, 1, kRightName, 420, kNameFlags, kFlashDepth);
  }
  set_timer(c, timer + 1);
}

void step_slide_out(Core& c) {
  select_push_chk(c);
  const int32_t timer = timer_of(c);
  if (timer < kSlideOutEnd) {
    Read_Playdat(c);
    DispCreditMsg(c);
    if (shows_after(c, 0)) {
      bust(c, 0, timer + kLeftBust);
      // Side 1's name falls from y 448 with the out flags at depth 27, while side 2's name moves
      // down from y 32 at depth 3.
      name(c, 0, 0, 448 - timer, kNameOutFlags, kNameOutDepth);
    }
    if (shows_after(c, 1)) {
      bust(c, 1, kRightBust - timer);
      name(c, 1, kRightName, timer + 32, kNameOutRightFlags, kDepth3);
    }
    set_timer(c, timer + kSlideOutStep);
    return;
  }
  // When the slide-out ends, the line restarts at 0 and a 20-field fade begins.
  set_word(c, brc_sym_sel_linex, 0);
  menu_fade_out(c, kFadeFields);
  set_step(c, 7);
  set_timer(c, 0);
}

void step_fade(Core& c) {
  select_push_chk(c);
  // Until the fade ends, only the credit message is drawn. After it ends, a black box covers the
  // screen, and step 8 follows.
  if (IsFadeEnd(c) == 0) {
    DispCreditMsg(c);
    return;
  }
  whole_screen(c, kBlack, kOne);
  set_step(c, 8);
}

void step_hand_over(Core& c) {
  select_push_chk(c);
  nlSetBackColor(c, 0, 0, 0);
  // The wait flag set when the choice was made is cleared here, and sound, music, common textures
  // and palettes are freed before the job changes.
  c.st(brc_sym_g_info, GameInfo::flag_word, c.ld(brc_sym_g_info, GameInfo::flag_word) & ~kPleaseWait);
  sound_alloff(c);
  BGM_Free(c);
  nlFreeCommonTextureAll(c);
  nlFreePaletteAll(c);
  change_extra_color(c);
  // Survival mode goes on to the vs job from here; the other modes choose their own job in
  // select_hand_over.
  select_hand_over(c, kJobVs);
}

}  // namespace

void select_human_side(Core& c) {
  const uint8_t cpu0 = c.ld(brc_sym_g_info, GameInfo::over.at(0));
  const uint8_t cpu1 = c.ld(brc_sym_g_info, GameInfo::over.at(1));
  // player_side changes only when exactly one side is a computer. With two humans or two computers
  // it keeps its old value.
  if (cpu0 == 0 && cpu1 == 1) c.st(brc_sym_g_info, GameInfo::player_side, uint8_t(0));
  if (cpu0 == 1 && cpu1 == 0) c.st(brc_sym_g_info, GameInfo::player_side, uint8_t(1));
}

void select_hand_over(Core& c, uint32_t survival_job) {
  const uint32_t m = game_mode(c);
  // The mode bits are tested in order: training, survival, replay, then story. Any other mode
  // takes the job that VsCpuCtrl returns.
  if ((m & GAME_MODE_TRAINING) != 0) {
    Enter_Stage_Bg(c);
    // Training clears its request byte before the fight job starts.
    c.st(c.ld_u32(core_addr(c, brc_sym_tr_info)), TrainingInfo::request, int8_t(0));
    JobChange(c, kJobFight);
  } else if ((m & GAME_MODE_SURVIVAL) != 0) {
    JobChange(c, survival_job);
    InitSurvivalBattle(c);
  } else if ((m & GAME_MODE_REPLAY) != 0) {
    Enter_Stage_Bg(c);
    JobChange(c, kJobFight);
  } else if ((m & GAME_MODE_STORY) != 0) {
    JobChange(c, kJobStory);
  } else {
    JobChange(c, uint32_t(VsCpuCtrl(c)));
  }
  c.st(brc_sym_sc, SystemControl::entry_side, uint8_t(0));
  const uint32_t file = core_addr(c, brc_sym_sel_file);
  // The select file is freed, and its stored pointer is zeroed so it no longer names the freed
  // block.
  dfree(c, c.ld_u32(file));
  c.st_u32(file, 0);
}

void SelectInit(Core& c) {
  set_step(c, 0);
  set_timer(c, 0);
  heap_clear(c);
  // With survival_direct at 0, the select file is read, and the job advances to wait for it.
  // Otherwise the quick select runs instead of the screen.
  if (c.ld(brc_sym_userinfo, UserInfo::survival_direct) == 0) {
    set_word(c, brc_sym_sel_file, int32_t(FileReadSelect(c, SELECT_FILE, kFileBuffer)));
    JobNext(c);
    return;
  }
  // SHORT CUT: the quick select's plain list instead of the screen.
  qselect_init(c, core_addr(c, brc_sym_QuickSelectRecords));
  sound_request(c, SELECT_SOUND);
  const int32_t status = GetLimitStatus(c);
  // Unlock status picks the name count; for example, status 5 gives 18, which story mode cuts to
  // 16, and a status outside 0..5 falls back to 14.
  int32_t names = status >= 0 && status <= 5 ? kNames[status] : kNames[0];
  if ((game_mode(c) & GAME_MODE_STORY) != 0 && names > kStoryNames) names = kStoryNames;
  set_word(c, brc_sym_sel_count, names);
  JobChange(c, SELECT_JOB_QUICK);
}

void SelectLoad(Core& c) {
  // Called each field, this advances the job only once FileReadCheck reports the read done.
  if (FileReadCheck(c) != 0) JobNext(c);
}

void SelectMain(Core& c) {
  switch (step_of(c)) {
    case 0: step_set_up(c); break;
    case 1: step_fonts(c); break;
    case 2: step_wait_grid(c); break;
    case 3: step_slide_in(c); break;
    case 4: step_choose(c); break;
    case 5: step_flash(c); break;
    case 6: step_slide_out(c); break;
    case 7: step_fade(c); break;
    case 8: step_hand_over(c); break;
    default: break;
  }
  // The icon update depends on the step after dispatch. The field that leaves step 0 calls
  // CharIcon with 1 right after step_set_up's call with 0, and the field that enters step 8 does
  // not call it.
  const int32_t now = step_of(c);
  if (now >= 1 && now <= 7) CharIcon(c, 1);
}

void SelectEnd(Core& c) {
  const uint32_t file = core_addr(c, brc_sym_sel_file);
  dfree(c, c.ld_u32(file));
  c.st_u32(file, 0);
}

void Select_Main_Init(Core& c) {
  set_word(c, brc_sym_sel_layout, int32_t(layout(c)));
  for (uint32_t s = 0; s < 2; ++s) {
    int32_t h = c.ld(brc_sym_g_info, GameInfo::handicap.at(s));
    // A handicap outside 1..8 becomes 8 and is written back to g_info; for example, 0 becomes 8.
    if (h < 1 || h > 8) {
      h = 8;
      c.st(brc_sym_g_info, GameInfo::handicap.at(s), h);
    }
    set_side_word(c, brc_sym_sel_hande, int32_t(s), h);
  }
  PXF_SpriteClear(c);
  const uint32_t file = c.ld_u32(core_addr(c, brc_sym_sel_file));
  LinkAddrTb(c, file);
  // Each nonzero entry at the head of the select file loads into the next bust slot from
  // SELECT_BUST_SLOT on, stopping at the first zero word.
  set_word(c, brc_sym_CockpitFirstSlot, GetSpriteIdTop(c, kSpriteTop));
  for (uint32_t i = 0; c.ld(file, kFileEntry.at(i)) != 0; ++i)
    IST_Load(c, kFileEntry.at(i).in(file), SELECT_BUST_SLOT + int32_t(i), -1);
  FadeInit(c);
  set_half(c, brc_sym_sel_reload, 0, 1);
  // sel_mode holds 0 while side 0 starts and holds the game mode while side 1 starts; it is then
  // stored again after both sides are set up.
  set_word(c, brc_sym_sel_mode, 0);
  set_side_word(c, brc_sym_sel_lock, 0, 0);
  side_start(c, 0);
  set_half(c, brc_sym_sel_reload, 1, 1);
  set_word(c, brc_sym_sel_mode, int32_t(game_mode(c)));
  set_side_word(c, brc_sym_sel_lock, 1, 0);
  side_start(c, 1);
  set_word(c, brc_sym_sel_mode, int32_t(game_mode(c)));
  BGM_Request(c, kSelectMusic, 1);
  set_bgmvol(c);
  c.st(brc_sym_sc, SystemControl::half_1a, uint16_t(0));
  c.st(brc_sym_sc, SystemControl::extra_colour, uint8_t(0));
  c.st(brc_sym_sc, SystemControl::stage_choice, kNoStage);
  // A side that entered without a fighter gets 0xFF as its stage byte, which matches the cleared
  // stage choice above.
  for (uint32_t s = 0; s < 2; ++s)
    if (c.ld(brc_sym_g_info, GameInfo::byte_34.at(s)) == 0) c.st(brc_sym_g_info, GameInfo::byte_28.at(s), kNoStage);
  set_word(c, brc_sym_StageNumber, 0);
}

// These return the side bits used in sel_mode: 1 for side 0 and 2 for side 1.
int32_t SelectGetSelfFlag(Core&, int32_t side) { return side == 0 ? 1 : 2; }
int32_t SelectGetOtherFlag(Core&, int32_t side) { return side == 0 ? 2 : 1; }

namespace {
// Installed as SelectTimerPlaces. Words 0 and 2 place the frame and digits in general, and words 5
// and 7 place them when side 2 plays alone.
constexpr std::array<int32_t, 8> kTimerPlaces = {4, 0, 75, 0, 0, 428, 0, 499};
// Installed as SelectBustParams, with one bust parameter per character id from 0 to 18.
constexpr std::array<int32_t, 19> kBustParams = {0,   512, 512, 512, 500, 512, 512, 512, 512, 512,
                                                 512, 512, 512, 512, 512, 512, 512, 512, 512};
// The tables become little-endian byte images for loading into core memory.
constexpr auto kTimerPlaceBytes = le_bytes(kTimerPlaces);
constexpr auto kBustParamBytes = le_bytes(kBustParams);
// These register the four job entry points and three helpers with the core, and kData installs the
// two tables at their symbols.
const core_fn_def kFunctions[] = {
    CORE_FN_AS(JobFn, SelectInit, 0), CORE_FN_AS(JobFn, SelectLoad, 0), CORE_FN_AS(JobFn, SelectMain, 0),
    CORE_FN_AS(JobFn, SelectEnd, 0),  CORE_FN(Select_Main_Init, 0),     CORE_FN(SelectGetSelfFlag, 0),
    CORE_FN(SelectGetOtherFlag, 0)};
const core_data kData[] = {{brc_sym_SelectTimerPlaces, kTimerPlaceBytes.data(), uint32_t(kTimerPlaceBytes.size())},
                           {brc_sym_SelectBustParams, kBustParamBytes.data(), uint32_t(kBustParamBytes.size())}};
}  // namespace
const std::span<const core_fn_def> brc_fns_select = kFunctions;
const std::span<const core_data> brc_data_select = kData;
