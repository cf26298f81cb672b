// The recording mode's menu; see recording_menu.h.
#include "game/menus/recording_menu.h"

#include <iterator>
#include <string_view>

#include "game/battle/hitstop.h"
#include "game/battle/player.h"
#include "game/records/rows/player.h"
#include "game/draw/bg_strip.h"
#include "game/draw/boxes.h"
#include "game/draw/fades.h"
#include "game/draw/fonts.h"
#include "game/draw/textures.h"
#include "game/menus/arcade.h"
#include "game/menus/credit.h"
#include "game/menus/menu_common.h"
#include "game/menus/rows/recording_menu.h"
#include "game/modes/replay.h"
#include "game/records/rows/replay.h"
#include "game/system/game_info.h"
#include "game/modes/game_state.h"
#include "game/system/jobs.h"
#include "game/system/libc.h"
#include "game/system/memory_card.h"
#include "game/system/module_text.h"
#include "game/system/pads.h"
#include "game/system/rows/game_info.h"
#include "game/system/rows/jobs.h"
#include "game/system/rows/memory_card.h"
#include "game/battle/sound_effects.h"
#include "game/draw/resident_blocks.h"

namespace {

// These names index kTexts, so the two lists must stay in the same order. kRecording through kBack
// must also stay consecutive, because menu draws item i as kRecording + i.
enum text : uint32_t {
  kTitle, kRecording, kReplay, kDelete, kBack, kSlot1, kSlot2, kLoading, kDeleting, kLoadError, kCorrupted,
  kDeleteError, kDeleted, kLoadStart, kDeleteStart,
};
constexpr std::string_view kTexts[] = {
    "RECORDING MODE", "RECORDING", "REPLAY", "DATA DELETE", "TITLE", "MEMORY CARD SLOT 1", "MEMORY CARD SLOT 2",
    "LOADING", "DELETING", "LOAD ERROR", "DATA IS CORRUPTED", "DELETE ERROR", "DELETE COMPLETE",
    "MemoryLoad Start\n", "MemoryDelete Start\n",
};
constexpr text_pool<std::size(kTexts)> kPool(kTexts);
static_assert(kPool.size <= 224, "the texts outgrow their row in game/menus/recording_menu.rows");
// The text's address is the pool's base at RecordingTexts plus that text's offset within the pool.
uint32_t text_at(text t) { return brc_sym_RecordingTexts + kPool.off[t]; }

// ReplayMain dispatches on these step values. Each step treats a timer of 0 as its first field.
enum step : int32_t { kMenu = 0, kPlayList = 1, kDeleteList = 2, kLoad = 3, kErase = 4, kLeave = 10 };

constexpr int32_t kSelectJob = 12;
constexpr int32_t kFightJob = 30;
constexpr int32_t kTitleJob = 3;
constexpr int32_t kFadeFields = 20;
constexpr int32_t kMessageEnd = 180;  // a card message stands while the timer counts 2 to 180
constexpr uint32_t kReplayBytes = ReplayRecord::bytes;
constexpr ee_f32 kZero{0x00000000u};
constexpr ee_f32 kWidth{0x44200000u};      // 640.0
constexpr ee_f32 kHeight{0x43F00000u};     // 480.0
constexpr ee_f32 kTextDepth{0x40800000u};  // 4.0
constexpr ee_f32 kBoxDepth{0x42C80000u};   // 100.0
constexpr ee_f32 kCardDepth{0x40000000u};  // 2.0
constexpr ee_f32 kTitleX{0x42000000u};     // 32.0
constexpr ee_f32 kTitleY{0x42200000u};     // 40.0
constexpr ee_f32 kItemX{0x42E00000u};      // 112.0
constexpr ee_f32 kItemY[4] = {ee_f32{0x43100000u}, ee_f32{0x43300000u}, ee_f32{0x43500000u},
                              ee_f32{0x43700000u}};  // 144, 176, 208, 240
constexpr uint32_t kShade[4] = {0xFF400000u, 0xFF200000u, 0xFF200000u, 0xFF000000u};

uint32_t job(Core& c) { return core_addr(c, brc_sym_JobMode); }
uint32_t record(Core& c) { return core_addr(c, brc_sym_ReplayRecord); }
uint32_t card(Core& c) { return core_addr(c, brc_sym_MemoryControl); }

// The step and its timer are set together, so the new step sees timer 0 and runs its first-field
// set-up.
void set_step(Core& c, int32_t s, int32_t timer) {
  c.st(job(c), JobState::step, s);
  c.st(job(c), JobState::timer, timer);
}
void set_timer(Core& c, int32_t t) { c.st(job(c), JobState::timer, t); }

// Item i is highlighted when ReplayCursor equals i. With box set, a full-screen gradient at depth
// 100 sits behind the text at depth 4. The leaving step draws the menu without it.
void menu(Core& c, bool box) {
  FontDrawDC(c, text_at(kTitle), MENU_SHADE_CURSOR, 0, kTitleX, kTitleY, kTextDepth);
  const int32_t cursor = c.ld_s32(core_addr(c, brc_sym_ReplayCursor));
  for (int32_t i = 0; i < 4; ++i)
    menu_item(c, text_at(text(kRecording + uint32_t(i))), i == cursor, kItemX, kItemY[i], kTextDepth);
  if (box) polydraw_GBox(c, kShade[0], kShade[1], kShade[2], kShade[3], kZero, kZero, kWidth, kHeight, kBoxDepth);
}

// Every frame of the four pad streams cleared.
void clear_streams(Core& c) {
  // The fill runs from the held streams to the record's end, so the header before them is kept,
  // and the cleared value is 0xFF, not 0.
  c.fill(ReplayRecord::held.in(record(c)), 0xFF, kReplayBytes - ReplayRecord::held.off);
}

// A replay's fight, from the recorded side's pad: replay mode in the mode word, the side's credit
// started, the fight set up from the header, then the fade out to the fight.
void play(Core& c) {
  const uint32_t g = brc_sym_g_info;
  // The side comes from the header that choose or a load left in the record. The mode word gets
  // bit side plus the replay flag, e.g. side 1 gives 2 | GAME_MODE_REPLAY.
  const int32_t side = c.ld(record(c), ReplayRecord::side);
  c.st(g, GameInfo::running, 1);
  c.st(g, GameInfo::mode, (1u << side) | GAME_MODE_REPLAY);
  Cr_Request_Start(c, side);
  get_replay_info(c);
  c.st(brc_sym_sc, SystemControl::replay_state, REPLAY_PLAYBACK);
  c.st_u32(core_addr(c, brc_sym_ReplayNextJob), uint32_t(kFightJob));
  // Only the next job is stored here; the leaving step fades and then changes to it.
  set_step(c, kLeave, 0);
}

void leave(Core& c, int32_t next) {
  c.st_u32(core_addr(c, brc_sym_ReplayNextJob), uint32_t(next));
  set_step(c, kLeave, 0);
}

// pad is the 1-based pad number that pressed Circle, and the stored side is pad - 1, so pad 1
// records side 0.
void choose(Core& c, int32_t pad) {
  const uint32_t rec = record(c);
  c.st(rec, ReplayRecord::side, int8_t(pad - 1));
  sound_request(c, SOUND_MENU_DECIDE);
  const uint32_t sc = brc_sym_sc;
  switch (c.ld_s32(core_addr(c, brc_sym_ReplayCursor))) {
    // A new recording resets the record, clears replay_valid, puts the pressing pad's credit in
    // replay mode and goes to the select job.
    case RECORDING_NEW:
      replay_init(c);
      c.st(sc, SystemControl::replay_state, 0);
      clear_streams(c);
      c.st(rec, ReplayRecord::frame_count, 0);
      c.st(brc_sym_g_info, GameInfo::running, 1);
      c.st(brc_sym_g_info, GameInfo::mode, (1u << (pad - 1)) | GAME_MODE_REPLAY);
      Cr_Request_Start(c, pad - 1);
      c.st_u32(core_addr(c, brc_sym_ReplayNextJob), uint32_t(kSelectJob));
      c.st(sc, SystemControl::replay_valid, 0);
      c.st(sc, SystemControl::replay_state, REPLAY_RECORDING);
      set_step(c, kLeave, 0);
      return;
    case RECORDING_REPLAY:
      // When replay_chk_connect_all returns nonzero, autosave is turned off and the play list
      // opens, but a set ReplayFromMemory plays the held replay at once. Otherwise only a valid
      // replay already in memory is played. With neither, the menu stays.
      if (replay_chk_connect_all(c) != 0) {
        c.st(sc, SystemControl::autosave, 0);
        set_step(c, kPlayList, 0);
        if (c.ld_s32(core_addr(c, brc_sym_ReplayFromMemory)) != 0) play(c);
      } else if (c.ld(sc, SystemControl::replay_valid) != 0) {
        replay_init(c);
        c.st_u32(core_addr(c, brc_sym_ReplayFromMemory), 1);
        play(c);
      }
      return;
    case RECORDING_DELETE:
      set_step(c, kDeleteList, 0);
      return;
    case RECORDING_TITLE:
      leave(c, kTitleJob);
      return;
    default:
      return;
  }
}

void menu_step(Core& c) {
  menu(c, true);
  rep_select_mode(c);
  const int32_t pad = iotrg_chk(c, BUTTON_CIRCLE);
  // Circle is tested first, so Cross in the same field is ignored.
  if (pad != 0) return choose(c, pad);
  if (!menu_pressed_any(c, BUTTON_CROSS)) return;
  sound_request(c, SOUND_MENU_CANCEL);
  leave(c, kTitleJob);
}

void list_step(Core& c, int32_t s) {
  menu(c, true);
  const uint32_t loading = core_addr(c, brc_sym_ReplayListLoading);
  // On the list's first field, the 16 bytes from ReplaySlot are zeroed and the loading word is
  // set. The timer moves to 1 so this happens only once per visit.
  if (c.ld(job(c), JobState::timer) == 0) {
    c.fill(core_addr(c, brc_sym_ReplaySlot), 0, 16);  // the slot, the selected replay and both cursors
    c.st_u32(loading, 1);
    set_timer(c, 1);
  }
  // While the loading word is positive, only the file list is drawn; selection and buttons are not
  // read.
  if (c.ld_s32(loading) > 0) return disp_replayfile(c);
  replay_select_file(c);
  disp_replayfile(c);
  const uint32_t from_memory = core_addr(c, brc_sym_ReplayFromMemory);
  // Circle acts only when ReplayOffered is positive. From the play list, the record and its flags
  // are reset before the load step; from the delete list, the erase step begins.
  if (menu_pressed_any(c, BUTTON_CIRCLE) && c.ld_s32(core_addr(c, brc_sym_ReplayOffered)) > 0) {
    sound_request(c, SOUND_MENU_DECIDE);
    if (s == kPlayList) {
      replay_init(c);
      c.st(record(c), ReplayRecord::frame_count, 0);
      c.st(brc_sym_sc, SystemControl::replay_state, 0);
      clear_streams(c);
      c.st(brc_sym_sc, SystemControl::replay_valid, 0);
      c.st_u32(from_memory, 0);
      set_step(c, kLoad, 0);
    } else {
      set_step(c, kErase, 0);
    }
    return;
  }
  if (menu_pressed_any(c, BUTTON_CROSS)) {
    sound_request(c, SOUND_MENU_CANCEL);
    if (s == kPlayList) {
      c.st(brc_sym_sc, SystemControl::autosave, 1);
      c.st_u32(from_memory, 0);
      c.st(job(c), JobState::step, kMenu);
    } else {
      set_step(c, kMenu, 0);
    }
    return;
  }
  // Each field spent on the play list without a press leaves ReplayFromMemory at 1.
  if (s == kPlayList) c.st_u32(from_memory, 1);
}

// A loaded header the fight can be set up from. The recorded side must be 0 or 1 as well: it picks
// the credit record the fight starts, and a file from outside the game could hold anything there.
bool header_fits(Core& c) {
  const uint32_t rec = record(c);
  const auto in = [&c, rec](ReplayRecord::field<uint8_t> f, uint8_t lo, uint8_t hi) {
    const uint8_t v = c.ld(rec, f);
    return v >= lo && v <= hi;
  };
  // The side is stored as a signed byte and read unsigned here, so -1 becomes 255 and fails the
  // test.
  if (uint8_t(c.ld(rec, ReplayRecord::side)) > 1) return false;
  for (uint32_t s = 0; s < 2; ++s) {
    // Each side's fields must fall in inclusive ranges, and so must stage and music_track through
    // the in lambda.
    const uint8_t chara = c.ld(rec, ReplayRecord::chara.at(s));
    if (chara < 1 || chara > 18) return false;
    if (c.ld(rec, ReplayRecord::colour.at(s)) > 10) return false;
    if (c.ld(rec, ReplayRecord::voice.at(s)) > 2) return false;
    if (c.ld(rec, ReplayRecord::variant.at(s)) > 7) return false;
  }
  return in(ReplayRecord::stage, 1, 12) && in(ReplayRecord::music_track, 1, 36);
}

// Back to a list: the card layer's error cleared, its ports to be read again, its polling on.
void back_to_list(Core& c, int32_t s) {
  MemoryErrClear(c);
  set_step(c, s, 0);
  replay_init(c);
  MemoryOpen(c);
}

void card_line(Core& c, text t, int32_t y) { FontDraw(c, text_at(t), 416, y, 255, kCardDepth); }

void transfer_step(Core& c, int32_t s) {
  menu(c, true);
  const bool load = s == kLoad;
  const int32_t timer = c.ld(job(c), JobState::timer);
  const int32_t slot = c.ld_s32(core_addr(c, brc_sym_ReplaySlot));
  if (timer == 0) {
    const int32_t cursor = c.ld_s32(core_addr(c, brc_sym_ReplayCursor));
    const int32_t row = c.ld_s32(core_addr(c, brc_sym_ReplayFileCursor));
    // rep_id_get turns the slot cursor and file row into the directory index. The record serves as
    // the card's buffer of kReplayBytes.
    const int32_t k = rep_id_get(c, cursor, row);
    MemorySetReplayDir(c, uint32_t(k), record(c), kReplayBytes);
    if (load)
      MemoryLoad(c, uint32_t(slot));
    else
      MemoryDelete(c, uint32_t(slot));
    clib::debugf(c, text_at(load ? kLoadStart : kDeleteStart), 0);
    set_timer(c, 1);
    return;
  }
  const uint32_t b = card(c);
  const int32_t r = c.ld(b, MemoryControl::state);
  // While a request is pending or the state is positive, the timer does not advance. The message's
  // 180 fields therefore count only after the card has finished.
  if (c.ld(b, MemoryControl::request) != 0 || r > 0) return card_line(c, load ? kLoading : kDeleting, 216);
  // A load that ends in state 0 with a fitting header plays at once. An error, or a header that
  // fails, falls through to the message.
  if (load && r == 0 && header_fits(c)) {
    replay_init(c);
    play(c);
    Change_ScreenScale(c, 1);
    return;
  }
  if (timer >= kMessageEnd) {
    // After a successful delete, the presence table and word are zeroed before returning to the
    // list.
    if (!load && r == 0) {
      c.fill(core_addr(c, brc_sym_ReplayPresence), 0, ReplayPresence::bytes);
      c.st_u32(core_addr(c, brc_sym_ReplayWord), 0);
    }
    return back_to_list(c, load ? kPlayList : kDeleteList);
  }
  FontDraw(c, text_at(slot == 0 ? kSlot1 : kSlot2), 384, 192, 255, kCardDepth);
  if (load) {
    card_line(c, kLoadError, 216);
    // State 0 here means the data loaded but the header did not fit, so CORRUPTED is shown for it
    // as well as for -1.
    if (r == -1 || r == 0) card_line(c, kCorrupted, 240);
  } else {
    card_line(c, r < 0 ? kDeleteError : kDeleted, 216);
  }
  set_timer(c, timer + 1);
}

// The leaving step: the menu without its box over a background that darkens by 8 every third field
// (the pulse words carry over from one visit to the next), a 20-field fade, then the next job.
void leave_step(Core& c) {
  menu(c, false);
  const uint32_t pulse = core_addr(c, brc_sym_ReplayPulse);
  const uint32_t count = core_addr(c, brc_sym_ReplayPulseCount);
  // The channels are 64 - v, 32 - v and -v, clamped at 0, with alpha 0xFF. For example, pulse 16
  // and count 2 give v 18 and colours 46, 14, 0.
  const int32_t v = c.ld_s32(pulse) + c.ld_s32(count);
  const auto blue = [](int32_t b) { return 0xFF000000u | uint32_t(b > 0 ? b : 0); };
  nlSetBackColor(c, blue(64 - v), blue(32 - v), blue(-v));
  // count runs 0, 1, 2 and then resets while pulse grows by 8, so the background darkens every
  // third field.
  if (c.ld_s32(count) > 1) {
    c.st_u32(count, 0);
    c.st_u32(pulse, uint32_t(c.ld_s32(pulse) + 8));
  } else {
    c.st_u32(count, uint32_t(c.ld_s32(count) + 1));
  }
  if (c.ld(job(c), JobState::timer) == 0) {
    menu_fade_out(c, kFadeFields);
    set_timer(c, 1);
  }
  // After the fade, card polling stops, the stored next job starts, the background returns to
  // black and the common textures and palettes are freed.
  if (!IsFadeEnd(c)) return;
  c.st(card(c), MemoryControl::poll, 0u);
  JobChange(c, uint32_t(c.ld_s32(core_addr(c, brc_sym_ReplayNextJob))));
  nlSetBackColor(c, 0, 0, 0);
  nlFreeCommonTextureAll(c);
  nlFreePaletteAll(c);
}

}  // namespace

// The cursor, next job and replay words are reset and the card layer is opened before JobNext, so
// ReplayMain starts on the menu step.
void ReplayInit(Core& c) {
  Init_Game_Info(c);
  nlFreeCommonTextureAll(c);
  nlFreePaletteAll(c);
  replay_mode_init(c);
  c.st_u32(core_addr(c, brc_sym_ReplayCursor), 0);
  c.st_u32(core_addr(c, brc_sym_ReplayNextJob), 0);
  c.st(job(c), JobState::step, kMenu);
  MemoryOpen(c);
  c.fill(core_addr(c, brc_sym_ReplayPresence), 0, ReplayPresence::bytes);
  c.st_u32(core_addr(c, brc_sym_ReplayWord), 0);
  c.st_u32(core_addr(c, brc_sym_ReplayFromMemory), 0);
  JobNext(c);
}

// Steps other than the six listed do nothing.
void ReplayMain(Core& c) {
  const int32_t s = c.ld(job(c), JobState::step);
  switch (s) {
    case kMenu: return menu_step(c);
    case kPlayList:
    case kDeleteList: return list_step(c, s);
    case kLoad:
    case kErase: return transfer_step(c, s);
    case kLeave: return leave_step(c);
    default: return;
  }
}

namespace {
const core_fn_def kFunctions[] = {CORE_FN(ReplayInit, 0), CORE_FN(ReplayMain, 0)};
const core_data kData[] = {kPool.data(brc_sym_RecordingTexts)};
}  // namespace

const std::span<const core_fn_def> brc_fns_recording_menu = kFunctions;
const std::span<const core_data> brc_data_recording_menu = kData;
