// The replay pages: the existence scan, the load/delete list and its cursor, the recording menu's
// cursor and card test, and the replay-save dialog (replay.h).
#include <iterator>
#include <string_view>

#include "game/battle/round.h"
#include "game/battle/rows/round.h"
#include "game/battle/sound_effects.h"
#include "game/draw/boxes.h"
#include "game/draw/fades.h"
#include "game/draw/fonts.h"
#include "game/draw/resident_blocks.h"
#include "game/draw/textures.h"
#include "game/menus/arcade.h"
#include "game/menus/credit.h"
#include "game/menus/memcard_mes.h"
#include "game/menus/menu_common.h"
#include "game/menus/recording_menu.h"
#include "game/menus/rows/recording_menu.h"
#include "game/modes/replay.h"
#include "game/modes/rows/replay.h"
#include "game/records/player.h"
#include "game/records/rows/player.h"
#include "game/records/rows/replay.h"
#include "game/system/game_info.h"
#include "game/system/libc.h"
#include "game/system/memory_card.h"
#include "game/system/module_text.h"
#include "game/system/pads.h"
#include "game/system/rows/game_info.h"
#include "game/system/rows/libc.h"
#include "game/system/rows/memory_card.h"

namespace {

// Each enumerator indexes the string at the same position in kTexts, so a new text must be added
// to both at the same place or every later text_at call picks its neighbour's string.
enum text : uint32_t {
  kSelectFile, kSaveFile, kSlot1, kSlot2, kNoData, kUnformatted, kNotConnect, kFree, kQuestion, kYes, kNo,
  kShort, kNeeded, kOverwrite, kFormatNow, kSaving, kPlease, kDoNotRemove, kTheCard, kPs2, kFormatError,
  kSaveError, kCardSlot1, kCardSlot2, kMark, kTitle,
};
constexpr std::string_view kTexts[] = {
    "SELECT REPLAY FILE", "SAVE REPLAY FILE", "SLOT1", "SLOT2", "NO DATA", "UNFORMATTED", "NOT CONNECT",
    "%4dKB    FREE", "REPLAY SAVE?", "YES", "NO", "SHORT OF MEMORY!!", "96KB IS NEEDED", "FILE OVERWRITE?",
    "FORMAT NOW?", "NOW SAVING", "PLEASE", "DO NOT REMOVE", "THE MEMORY CARD", "            (PS2)",
    "FORMAT ERROR", "SAVE ERROR", "MEMORY CARD SLOT 1", "MEMORY CARD SLOT 2", "@", "RECORDING MODE",
};
constexpr text_pool<std::size(kTexts)> kPool(kTexts);
static_assert(kPool.size <= 384, "the texts outgrow their row in game/modes/replay.rows");
// The text's guest address: the pool's base symbol plus the offset kPool computed for that string.
uint32_t text_at(text t) { return brc_sym_ReplayPageTexts + kPool.off[t]; }

// Ten presence words per port sit back to back, so the word index is kReplays * port + replay;
// port 1, replay 3 is word 13.
constexpr int32_t kReplays = int32_t(MEMORY_REPLAY_SLOTS);
// Compared with vm_get_freeblock's result in choose_replay: 96 free lets a new replay save, 95
// goes to the short-of-memory step.
constexpr int32_t kNeededKb = 96;
constexpr int32_t kErrorEnd = 180;  // an error stands while the save state counts 3 to 180
// Alphas for FontDraw: kOn draws a text bright, kOff dims it.
constexpr int32_t kOn = MENU_CHOICE_ON, kOff = MENU_CHOICE_OTHER;
constexpr uint32_t kPanel = 0xC01F1F1Fu;
constexpr ee_f32 kTextDepth{0x40000000u};  // 2.0
constexpr ee_f32 kPanelDepth{0x41000000u};  // 8.0
constexpr ee_f32 kPanelLeft{0x43B80000u};   // 368
constexpr ee_f32 kPanelTop{0x43100000u};    // 144
constexpr ee_f32 kPanelRight{0x44160000u};  // 600
constexpr ee_f32 kPanelBottom{0x43E40000u};  // 456
// The recording menu's own drawing: its title, the items' table and depth.
constexpr ee_f32 kMenuDepth{0x40800000u};  // 4.0
constexpr ee_f32 kTitleX{0x42000000u};     // 32
constexpr ee_f32 kTitleY{0x42200000u};     // 40
constexpr int32_t kCreditFontFirst = 20;

// A menu item of replay_mode_disp's table: its text's address and its place.
struct ReplayModeItem : brc_record<ReplayModeItem> {
  static constexpr field<uint32_t> text{0};
  static constexpr field<ee_f32> x{4};
  static constexpr field<ee_f32> y{8};
  static constexpr uint32_t bytes = 24;
};
BRC_RECORD(ReplayModeItem, text, x, y);
// The four items start at offset 0 of the table address that replay_mode_disp is given.
constexpr field_array<ReplayModeItem, 4> kModeItems{0};
// The executable's tables of ten string pointers by replay number.
constexpr field_array<uint32_t, MEMORY_REPLAY_SLOTS> kByReplay{0};

// All page_word and set_page_word calls go through this one block, so the pages share scan_index,
// answer, operate, question, save, result and page.
uint32_t work(Core& c) { return core_addr(c, brc_sym_ReplayPageWork); }
template <class Row>
int32_t get(Core& c, Row row) {
  return c.ld_s32(core_addr(c, row));
}
template <class Row>
void put(Core& c, Row row, int32_t v) {
  c.st_u32(core_addr(c, row), uint32_t(v));
}
int32_t page_word(Core& c, ReplayPageWork::field<int32_t> f) { return c.ld(work(c), f); }
void set_page_word(Core& c, ReplayPageWork::field<int32_t> f, int32_t v) { c.st(work(c), f, v); }

// Any nonzero ReplaySlot counts as the second slot, so the port index is always 0 or 1.
int32_t slot(Core& c) { return get(c, brc_sym_ReplaySlot) != 0 ? 1 : 0; }
int32_t card_type(Core& c, int32_t port) {
  return c.ld(MemoryControl::status.at(uint32_t(port)).in(core_addr(c, brc_sym_MemoryControl)), MemoryPortStatus::type);
}
uint32_t exist_at(Core& c, int32_t port, int32_t replay) {
  return ReplayPresence::word.at(uint32_t(kReplays * port + replay)).in(core_addr(c, brc_sym_ReplayPresence));
}
// True when menu_pressed_any reports any bit of the mask.
bool pressed(Core& c, uint32_t mask) { return menu_pressed_any(c, mask); }
bool pressed_side(Core& c) { return menu_pressed_any(c, PAD_LEFT) || menu_pressed_any(c, PAD_RIGHT); }

void line(Core& c, text t, int32_t x, int32_t y, int32_t alpha = kOn) { FontDraw(c, text_at(t), x, y, alpha, kTextDepth); }
// The long slot name, for the pages drawn over the list (questions, short of memory, saving,
// errors).
void slot_line(Core& c, int32_t y) { line(c, slot(c) == 0 ? kCardSlot1 : kCardSlot2, 384, y); }
// The current slot's name bright, the other one dimmed.
void slot_names(Core& c) {
  line(c, kSlot1, 368, 168, slot(c) == 0 ? kOn : kOff);
  line(c, kSlot2, 484, 168, slot(c) == 0 ? kOff : kOn);
}
// Two choices of a question, the chosen one bright.
void choices(Core& c, text left, text right, int32_t chosen) {
  line(c, left, 432, 288, chosen == 0 ? kOn : kOff);
  line(c, right, 512, 288, chosen == 0 ? kOff : kOn);
}
// The free room of the slot, a negative code shown as 0.
void free_line(Core& c, int32_t x, int32_t y) {
  // vm_get_freeblock gives kilobytes or a negative code; the value goes as the single vararg of
  // "%4dKB    FREE" into print_buf, which is then drawn.
  const int32_t kb = vm_get_freeblock(c, slot(c));
  guest_args ap(c, {uint32_t(kb < 0 ? 0 : kb)});
  clib::sprintf(c, brc_sym_print_buf, text_at(kFree), ap.addr());
  FontDraw(c, brc_sym_print_buf, x, y, kOn, kTextDepth);
}
void panel(Core& c) {
  const uint32_t colour = gStripGetFadeColor(c, kPanel);
  polydraw_FBox(c, colour, kPanelLeft, kPanelTop, kPanelRight, kPanelBottom, kPanelDepth);
}

// The list's cursor, selected replay, slot and row count back to their start, and a new scan.
void list_reset(Core& c) {
  put(c, brc_sym_ReplaySlot, 0);
  put(c, brc_sym_ReplaySelected, 0);
  put(c, brc_sym_ReplayFileCursor, 0);
  put(c, brc_sym_ReplayOffered, 0);
  // -1 means nothing chosen yet; choose_replay checks this first. 0 means save and 1 means cancel,
  // and either one ends the list on the next field.
  set_page_word(c, ReplayPageWork::answer, -1);
  // Loading 1 holds the list back until the scan's first pass is over; operate 0 puts the dialog
  // back on the list step.
  put(c, brc_sym_ReplayListLoading, 1);
  set_page_word(c, ReplayPageWork::operate, 0);
}

// Zeroes the port's ten presence words, so a card that is gone or unusable shows no replays and no
// marks.
void clear_words(Core& c, int32_t port) {
  for (int32_t j = 0; j < kReplays; ++j) c.st_u32(exist_at(c, port, j), 0);
}

// A slot changed by Left or Right: the list starts again on the new slot.
void change_slot(Core& c, int32_t step) {
  // menu_wrap over 2: Left from slot 1 wraps to slot 2.
  put(c, brc_sym_ReplaySlot, menu_wrap(slot(c), step, 2));
  // The scan starts again at replay 0 with its first pass pending; the selection and cursor go
  // back to the top.
  set_page_word(c, ReplayPageWork::scan_index, 0);
  put(c, brc_sym_ReplayListLoading, 1);
  put(c, brc_sym_ReplaySelected, 0);
  put(c, brc_sym_ReplayFileCursor, 0);
  sound_request(c, SOUND_MENU_MOVE);
}

// A yes/no question's Left and Right: the choice toggled.
void toggle_question(Core& c) {
  if (!pressed_side(c)) return;
  sound_request(c, SOUND_MENU_MOVE);
  // XOR 1 flips the highlighted choice between 0 and 1.
  set_page_word(c, ReplayPageWork::question, page_word(c, ReplayPageWork::question) ^ 1);
}

}  // namespace

// ---- The existence scan -------------------------------------------------------------------------------

void rep_file_exist_clr(Core& c, int32_t port) {
  // The presence words and the scan's index go back to the start; the loading flag is left to the
  // caller.
  clear_words(c, port);
  set_page_word(c, ReplayPageWork::scan_index, 0);
}

// The scan never ends: after its first pass it keeps asking for the ten directories in turn, one per
// idle field of the card layer, so the table follows the card.
void rep_file_exist_job(Core& c, int32_t port) {
  const uint32_t flag = core_addr(c, brc_sym_ReplayListLoading);
  // -1 is left behind by a page that found no usable card; the next call turns it into a fresh
  // first pass from replay 0.
  if (c.ld_s32(flag) == -1) {
    c.st_u32(flag, 1);
    set_page_word(c, ReplayPageWork::scan_index, 0);
  }
  // A positive MemoryCheck means a request is still running; no query is made until the layer is
  // idle.
  if (MemoryCheck(c) > 0) return;
  const int32_t i = page_word(c, ReplayPageWork::scan_index);
  // The flag only ever falls from nonzero to 0, on the query whose index is 10 (the eleventh).
  // Queries at indexes 0 to 9 leave it at 1, and once it is 0 it stays 0 until a page sets it
  // again.
  if (c.ld_s32(flag) != 0) c.st_u32(flag, i >= -9 && i <= 9 ? 1 : 0);
  // The index wraps modulo ten, so after the tenth replay the queries start over at replay 0 and
  // never stop.
  const int32_t j = core_rem_s32(i, kReplays);
  set_page_word(c, ReplayPageWork::scan_index, j);
  // The scan-names table holds one name pointer per replay; MemoryDir writes its answer for that
  // directory into the port's presence word for replay j.
  const uint32_t name = c.ld(core_addr(c, brc_sym_ReplayScanNames), kByReplay.at(uint32_t(j)));
  MemoryDir(c, uint32_t(port), name, exist_at(c, port, j));
  set_page_word(c, ReplayPageWork::scan_index, j + 1);
}

int32_t rep_file_exist_check(Core& c, int32_t port, int32_t replay) {
  // The raw presence word. The load list treats anything at or below 0 as absent, while the save
  // page treats any nonzero value, negative ones included, as an existing file.
  return c.ld_s32(exist_at(c, port, replay));
}

// ---- The load/delete list -------------------------------------------------------------------------------

void disp_replayfile(Core& c) {
  panel(c);
  line(c, kSelectFile, 368, 144);
  slot_names(c);
  const int32_t port = slot(c);
  const int32_t type = card_type(c, port);
  // Anything but a formatted card: the presence words are cleared and the card's state is shown.
  // Loading -1 makes the next scan restart, and offered -1 tells replay_select_file that there are
  // no rows.
  if (type != MEMORY_TYPE_FORMATTED) {
    rep_file_exist_clr(c, port);
    line(c, type == MEMORY_TYPE_UNFORMATTED ? kUnformatted : kNotConnect, 384, 192, kOff);
    put(c, brc_sym_ReplayListLoading, -1);
    put(c, brc_sym_ReplayOffered, -1);
    return;
  }
  rep_file_exist_job(c, port);
  // During the first pass no rows are drawn, and offered is 0 so the cursor stays put.
  if (get(c, brc_sym_ReplayListLoading) > 0) {
    put(c, brc_sym_ReplayOffered, 0);
    return;
  }
  const int32_t cursor = get(c, brc_sym_ReplayFileCursor);
  const uint32_t labels = core_addr(c, brc_sym_ReplayLabels);
  int32_t rows = 0;
  // Rows count present replays only. With replays 3 and 8 present and the cursor on 1, replay 8 is
  // selected and drawn bright at y 216, and replay 3 is drawn at y 192.
  for (int32_t j = 0; j < kReplays; ++j) {
    if (rep_file_exist_check(c, port, j) <= 0) continue;
    if (rows == cursor) put(c, brc_sym_ReplaySelected, j);
    FontDraw(c, c.ld(labels, kByReplay.at(uint32_t(j))), 384, 192 + 24 * rows, rows == cursor ? kOn : kOff, kTextDepth);
    ++rows;
  }
  if (rows == 0) line(c, kNoData, 384, 192, kOff);
  free_line(c, 424, 432);
  // The row count bounds the cursor in replay_select_file on the next field.
  put(c, brc_sym_ReplayOffered, rows);
}

// Up and Down over the rows (silent with fewer than two), Left and Right over the slots. Without a
// row the cursor stays on the first: a cursor left outside the rows would later pick a replay no row
// showed.
void replay_select_file(Core& c) {
  // The key's index follows the list: 0 Up, 1 Down, 2 Left, 3 Right; nothing happens on a field
  // where acts is false.
  const menu_key k = menu_repeat_both(c, {PAD_UP, PAD_DOWN, PAD_LEFT, PAD_RIGHT});
  if (k.key < 0 || !k.acts) return;
  if (k.key >= 2) return change_slot(c, k.key == 2 ? -1 : 1);
  const int32_t rows = get(c, brc_sym_ReplayOffered);
  const int32_t cursor = get(c, brc_sym_ReplayFileCursor);
  // With offered 0 or -1 the cursor is forced to 0; otherwise it wraps within the rows, so Down on
  // the last row goes back to the first.
  put(c, brc_sym_ReplayFileCursor, rows < 1 ? 0 : menu_wrap(cursor, k.key == 0 ? -1 : 1, rows));
  if (rows >= 2) sound_request(c, SOUND_MENU_MOVE);
}

// The second argument is ignored, and the slot comes from ReplaySlot. A row past the last present
// replay gives 0, the same as replay 0 itself.
int32_t rep_id_get(Core& c, int32_t, int32_t row) {
  const int32_t port = slot(c);
  int32_t n = 0;
  for (int32_t j = 0; j < kReplays; ++j) {
    if (rep_file_exist_check(c, port, j) <= 0) continue;
    if (n == row) return j;
    ++n;
  }
  return 0;
}

// ---- The recording menu's services ---------------------------------------------------------------------

// Without a PS2 card in either slot DATA DELETE is never reached, and REPLAY only with a finished
// recording in memory.
void rep_select_mode(Core& c) {
  const menu_key k = menu_repeat_both(c, {PAD_UP, PAD_DOWN});
  if (k.key < 0 || !k.acts) return;
  sound_request(c, SOUND_MENU_MOVE);
  // A card counts if either slot's type is at least MEMORY_TYPE_UNFORMATTED. The sound is
  // requested before the skipping, for every acting key.
  const bool cards = card_type(c, 0) >= MEMORY_TYPE_UNFORMATTED || card_type(c, 1) >= MEMORY_TYPE_UNFORMATTED;
  const bool memory = c.ld(brc_sym_sc, SystemControl::replay_valid) != 0;
  int32_t item = menu_wrap(get(c, brc_sym_ReplayCursor), k.key == 0 ? -1 : 1, 4);
  // Going Up without a card, DATA DELETE moves on to REPLAY, and REPLAY moves on to NEW when no
  // finished recording exists. Going Down, either item jumps to the title item instead.
  if (!cards && k.key == 0) {
    if (item == RECORDING_DELETE) item = RECORDING_REPLAY;
    if (item == RECORDING_REPLAY && !memory) item = RECORDING_NEW;
  } else if (!cards && (item == RECORDING_DELETE || (item == RECORDING_REPLAY && !memory))) {
    item = RECORDING_TITLE;
  }
  put(c, brc_sym_ReplayCursor, item);
}

int32_t replay_chk_connect(Core& c, int32_t port) { return card_type(c, port); }

// Port 0 is checked first, so its card decides whenever it is formatted or unformatted. The result
// is 2 for unformatted, 1 for formatted and 0 when neither port has such a card.
int32_t replay_chk_connect_all(Core& c) {
  for (int32_t port = 0; port < 2; ++port) {
    const int32_t type = replay_chk_connect(c, port);
    if (type == MEMORY_TYPE_UNFORMATTED) return 2;
    if (type == MEMORY_TYPE_FORMATTED) return 1;
  }
  return 0;
}

// items is the guest address of a four-item table; the item whose index equals selected is drawn
// as chosen.
void replay_mode_disp(Core& c, uint32_t items, int32_t selected) {
  FontDrawDC(c, text_at(kTitle), MENU_SHADE_CURSOR, 0, kTitleX, kTitleY, kMenuDepth);
  for (uint32_t i = 0; i < 4; ++i) {
    const uint32_t item = kModeItems.at(i).in(items);
    menu_item(c, c.ld(item, ReplayModeItem::text), int32_t(i) == selected, c.ld(item, ReplayModeItem::x),
              c.ld(item, ReplayModeItem::y), kMenuDepth);
  }
}

void replay_mode_init(Core& c) {
  PXF_SpriteClear(c);
  FadeInit(c);
  dcfont_init(c);
  CreditFontLoad(c, kCreditFontFirst);
  InitCancelFlag(c);
  c.st(brc_sym_g_info, GameInfo::half_28, int16_t(-1));  // both sides' bytes 0xFF
  const uint32_t ids = core_addr(c, brc_sym_PlayerCharacterId);
  // Both sides' character ids are reset to 0.
  c.st(ids, PlayerCharacterId::side.at(0), int16_t(0));
  c.st(ids, PlayerCharacterId::side.at(1), int16_t(0));
}

// The background goes back to black.
void replay_mode_exit(Core& c) { nlSetBackColor(c, 0, 0, 0); }

// The menu's background: red corners 64, 32, 32 and 0 less the fade, which grows by 8 every third field.
void replay_fade_bg(Core& c) {
  const uint32_t pulse = core_addr(c, brc_sym_ReplayPulse);
  const uint32_t count = core_addr(c, brc_sym_ReplayPulseCount);
  // v is pulse plus count. With pulse 30 and count 2, v is 32, so the corners are 32, 0, 0 and 0.
  const int32_t v = c.ld_s32(pulse) + c.ld_s32(count);
  // The red value is clamped at 0 and packed into bits 16 to 23 under a full top byte.
  const auto red = [](int32_t r) { return 0xFF000000u | uint32_t(r > 0 ? r : 0) << 16; };
  nlSetBackColor(c, red(64 - v), red(32 - v), red(-v));
  // The count runs 0, 1, 2; on the field it is 2, it goes back to 0 and the pulse grows by 8.
  if (c.ld_s32(count) > 1) {
    c.st_u32(count, 0);
    c.st_u32(pulse, uint32_t(c.ld_s32(pulse) + 8));
  } else {
    c.st_u32(count, uint32_t(c.ld_s32(count) + 1));
  }
}

// ---- The replay-save dialog ------------------------------------------------------------------------

void disp_save_selectfile(Core& c) {
  line(c, kSaveFile, 368, 144);
  slot_names(c);
  const int32_t port = slot(c);
  const int32_t type = card_type(c, port);
  // Unlike the load list, an unformatted card is accepted here, because saving can format it
  // first.
  if (type != MEMORY_TYPE_UNFORMATTED && type != MEMORY_TYPE_FORMATTED) {
    rep_file_exist_clr(c, port);
    put(c, brc_sym_ReplayListLoading, -1);
    line(c, kNotConnect, 384, 192, kOff);
    put(c, brc_sym_ReplayOffered, -1);
    return;
  }
  rep_file_exist_job(c, port);
  if (get(c, brc_sym_ReplayListLoading) <= 0) {
    const int32_t cursor = get(c, brc_sym_ReplayFileCursor);
    const uint32_t labels = core_addr(c, brc_sym_ReplayLabels);
    // All ten replays are shown whatever the card holds, the cursor's row bright, with "@" at x
    // 384 on rows whose replay exists. The selected replay is the cursor itself.
    for (int32_t j = 0; j < kReplays; ++j) {
      const int32_t y = 192 + 24 * j;
      if (j == cursor) put(c, brc_sym_ReplaySelected, cursor);
      FontDraw(c, c.ld(labels, kByReplay.at(uint32_t(j))), 400, y, j == cursor ? kOn : kOff, kTextDepth);
      if (rep_file_exist_check(c, port, j) > 0) line(c, kMark, 384, y);
    }
    put(c, brc_sym_ReplayOffered, kReplays);
  } else {
    put(c, brc_sym_ReplayOffered, 0);
  }
  if (type == MEMORY_TYPE_FORMATTED) {
    free_line(c, 424, 432);
  } else {
    line(c, kUnformatted, 424, 432);
    clear_words(c, port);
  }
}

// The question's cursor is ReplayFileCursor, the same word as the list's cursor; list_reset zeroes
// it again before the list is used.
int32_t replay_select_savechk(Core& c, int32_t reset) {
  const uint32_t cursor = core_addr(c, brc_sym_ReplayFileCursor);
  if (reset != 0) {
    c.st_u32(cursor, 0);
    return 0;
  }
  line(c, kQuestion, 416, 216);
  choices(c, kYes, kNo, c.ld_s32(cursor));
  if (pressed_side(c)) {
    sound_request(c, SOUND_MENU_MOVE);
    c.st_u32(cursor, uint32_t(c.ld_s32(cursor) ^ 1));
  }
  if (pressed(c, BUTTON_CIRCLE)) {
    sound_request(c, SOUND_MENU_DECIDE);
    // The answer byte is the cursor: 0 for YES, 1 for NO. Cross always stores 1, which
    // ReplaySaveMain reads as ending unsaved.
    c.st(brc_sym_sc, SystemControl::autosave, uint8_t(c.ld_s32(cursor)));
    return 1;
  }
  if (pressed(c, BUTTON_CROSS)) {
    sound_request(c, SOUND_MENU_CANCEL);
    c.st(brc_sym_sc, SystemControl::autosave, 1);
    return 1;
  }
  return 0;
}

namespace {

// The save page's list: the cursor over the ten replays, the slots, and the choice of a replay.
int32_t choose_replay(Core& c) {
  const int32_t answer = page_word(c, ReplayPageWork::answer);
  // A question or the list itself has decided. On the next field the answer becomes the answer
  // byte and 1 ends the list step.
  if (answer != -1) {
    c.st(brc_sym_sc, SystemControl::autosave, uint8_t(answer));
    return 1;
  }
  // Until the first pass of the scan is over, only the page is drawn and no key is read.
  if (get(c, brc_sym_ReplayListLoading) > 0) {
    disp_save_selectfile(c);
    return 0;
  }
  const menu_key k = menu_repeat_both(c, {PAD_UP, PAD_DOWN, PAD_LEFT, PAD_RIGHT});
  // Keys are handled before the page is drawn, so this field's drawing already shows the moved
  // cursor or the new slot.
  if (k.key >= 2 && k.acts) {
    change_slot(c, k.key == 2 ? -1 : 1);
  } else if (k.key >= 0 && k.acts) {
    // The cursor wraps over all ten replays, whether or not they exist.
    put(c, brc_sym_ReplayFileCursor, menu_wrap(get(c, brc_sym_ReplayFileCursor), k.key == 0 ? -1 : 1, kReplays));
    sound_request(c, SOUND_MENU_MOVE);
  }
  disp_save_selectfile(c);
  if (pressed(c, BUTTON_CIRCLE)) {
    const int32_t port = slot(c);
    // An unformatted card asks FORMAT NOW? with choice 0, which is NO, highlighted. Offered is
    // above 0 only once the scan has finished on a usable card.
    if (card_type(c, port) == MEMORY_TYPE_UNFORMATTED) {
      sound_request(c, SOUND_MENU_DECIDE);
      set_page_word(c, ReplayPageWork::question, 0);
      set_page_word(c, ReplayPageWork::operate, 3);
    } else if (get(c, brc_sym_ReplayOffered) > 0) {
      const int32_t free = vm_get_freeblock(c, port);
      const int32_t exists = rep_file_exist_check(c, port, get(c, brc_sym_ReplaySelected));
      sound_request(c, SOUND_MENU_DECIDE);
      if (exists != 0) {
        // An existing replay (or one whose query failed) is offered for overwriting, full card or not.
        set_page_word(c, ReplayPageWork::question, 0);
        set_page_word(c, ReplayPageWork::operate, 2);
      } else if (free < kNeededKb) {
        set_page_word(c, ReplayPageWork::answer, -1);
        set_page_word(c, ReplayPageWork::operate, 1);
      } else {
        // Enough room: the answer byte 0 goes in at once and the list step ends on this same
        // field.
        c.st(brc_sym_sc, SystemControl::autosave, 0);
        set_page_word(c, ReplayPageWork::answer, 0);
        return 1;
      }
    }
  }
  // Cross is read even on a field where Circle has already changed the step, and it ends the
  // dialog unsaved.
  if (pressed(c, BUTTON_CROSS)) {
    sound_request(c, SOUND_MENU_CANCEL);
    c.st(brc_sym_sc, SystemControl::autosave, 1);
    set_page_word(c, ReplayPageWork::answer, 1);
    return 1;
  }
  return 0;
}

void short_of_memory(Core& c) {
  slot_line(c, 192);
  line(c, kShort, 384, 216);
  line(c, kNeeded, 384, 336);
  if (pressed(c, BUTTON_CIRCLE)) set_page_word(c, ReplayPageWork::operate, 0);
}

// A question over the list, its card still as it was: Circle on YES saves, on the other choice it
// goes back to the list; Cross goes back too, or ends the whole dialog unsaved where it cancels.
void question(Core& c, text ask, text left, text right, int32_t card, int32_t yes, bool cross_cancels) {
  slot_line(c, 192);
  line(c, ask, 400, 216);
  choices(c, left, right, page_word(c, ReplayPageWork::question));
  // If the slot's card type no longer matches the one the question was asked for, the dialog goes
  // back to the list, though this field's keys are still read.
  if (card_type(c, slot(c)) != card) set_page_word(c, ReplayPageWork::operate, 0);
  toggle_question(c);
  if (pressed(c, BUTTON_CIRCLE)) {
    sound_request(c, SOUND_MENU_DECIDE);
    // yes is the index of the YES choice, 0 for overwrite and 1 for format. Any other choice under
    // Circle leaves the answer at -1 and only returns to the list.
    if (page_word(c, ReplayPageWork::question) == yes) set_page_word(c, ReplayPageWork::answer, 0);
    set_page_word(c, ReplayPageWork::operate, 0);
  } else if (pressed(c, BUTTON_CROSS)) {
    if (cross_cancels) set_page_word(c, ReplayPageWork::answer, 1);
    set_page_word(c, ReplayPageWork::operate, 0);
  }
}

}  // namespace

// Only the list step (operate 0) can return 1; the other steps set operate back to 0 and return 0.
int32_t replay_save_operate(Core& c, int32_t reset) {
  if (reset != 0) {
    list_reset(c);
    return 0;
  }
  switch (page_word(c, ReplayPageWork::operate)) {
    case 0: return choose_replay(c);
    case 1: short_of_memory(c); return 0;
    case 2:  // "FILE OVERWRITE?", YES first
      question(c, kOverwrite, kYes, kNo, MEMORY_TYPE_FORMATTED, 0, true);
      return 0;
    case 3:  // "FORMAT NOW?", NO first: YES saves with a format first
      question(c, kFormatNow, kNo, kYes, MEMORY_TYPE_UNFORMATTED, 1, false);
      return 0;
    default: return 0;
  }
}

// Save states: 0 waits for an idle layer, 1 starts the write, 2 polls it, and 3 or more counts the
// error's fields.
int32_t replay_datasave(Core& c, int32_t reset) {
  if (reset != 0) {
    set_page_word(c, ReplayPageWork::save, 0);
    set_page_word(c, ReplayPageWork::result, 0);
    return 0;
  }
  const int32_t state = page_word(c, ReplayPageWork::save);
  const int32_t port = slot(c);
  if (state == 0) {
    // Waiting for MemoryCheck to reach 0 or below means the write is not started while a scan
    // query is still running.
    if (MemoryCheck(c) <= 0) set_page_word(c, ReplayPageWork::save, 1);
    return 0;
  }
  if (state == 1) {
    const int32_t type = card_type(c, port);
    // The selected replay's directory is set up with the record. An unformatted card is formatted
    // and then written; any other card is only written.
    MemorySetReplayDir(c, uint32_t(get(c, brc_sym_ReplaySelected)), core_addr(c, brc_sym_ReplayRecord), ReplayRecord::bytes);
    if (type == MEMORY_TYPE_UNFORMATTED)
      MemoryFormatAndSave(c, uint32_t(port));
    else
      MemorySave(c, uint32_t(port));
    set_page_word(c, ReplayPageWork::save, 2);
    return 0;
  }
  if (state == 2) {
    // 0 means the save is done and the layer's error is cleared. A negative value moves to the
    // error states without drawing on this field. A positive value means busy, and the saving
    // notice is shown.
    const int32_t r = MemoryCheck(c);
    set_page_word(c, ReplayPageWork::result, r);
    if (r == 0) {
      MemoryErrClear(c);
      return 1;
    }
    if (r < 0) {
      set_page_word(c, ReplayPageWork::save, 3);
      return 0;
    }
    slot_line(c, 264);
    line(c, kSaving, 424, 288);
    line(c, kPlease, 392, 328);
    line(c, kDoNotRemove, 392, 348);
    line(c, kTheCard, 392, 368);
    line(c, kPs2, 392, 388);
    return 0;
  }
  slot_line(c, 264);
  // result still holds the code from state 2; only MEMORY_ERR_FORMAT shows FORMAT ERROR.
  line(c, page_word(c, ReplayPageWork::result) == MEMORY_ERR_FORMAT ? kFormatError : kSaveError, 424, 288);
  set_page_word(c, ReplayPageWork::save, state + 1);
  // States 3 to 180 each draw the error, which makes 178 fields. The field in state 180 moves to
  // 181 and returns -1.
  return state + 1 > kErrorEnd ? -1 : 0;
}

// The card layer is opened with no directory set; the answer byte and the page both start at 0.
void ReplaySaveInit(Core& c) {
  MemorySetNoDir(c);
  MemoryOpen(c);
  c.st(brc_sym_sc, SystemControl::autosave, 0);
  set_page_word(c, ReplayPageWork::page, 0);
}

int32_t ReplaySaveMain(Core& c) {
  switch (page_word(c, ReplayPageWork::page)) {
    case 0:
      // Page 0 waits until both ports' types are read (not UNKNOWN), then starts the question on
      // YES.
      if (card_type(c, 0) == MEMORY_TYPE_UNKNOWN || card_type(c, 1) == MEMORY_TYPE_UNKNOWN) return 0;
      replay_select_savechk(c, 1);
      set_page_word(c, ReplayPageWork::page, 1);
      return 0;
    case 1:
      if (replay_select_savechk(c, 0) != 0) {
        // An answer byte of 1 (NO or Cross) ends the dialog before the list is shown.
        if (c.ld(brc_sym_sc, SystemControl::autosave) == 1) return 1;
        list_reset(c);
        set_page_word(c, ReplayPageWork::page, 2);
      }
      break;
    case 2:
      if (replay_save_operate(c, 0) == 1) {
        if (c.ld(brc_sym_sc, SystemControl::autosave) == 1) {
          MemoryClose(c);
          return 1;
        }
        // The save's state and result are reset before page 3, as replay_datasave's reset would
        // do.
        set_page_word(c, ReplayPageWork::save, 0);
        set_page_word(c, ReplayPageWork::result, 0);
        set_page_word(c, ReplayPageWork::page, 3);
      }
      break;
    case 3: {
      const int32_t r = replay_datasave(c, 0);
      if (r == 1) {
        MemoryClose(c);
        return 1;
      }
      if (r == -1) {
        // After an error: the ports read anew and the save page again, not the question.
        MemoryOpen(c);
        list_reset(c);
        c.st(brc_sym_sc, SystemControl::autosave, 0);
        set_page_word(c, ReplayPageWork::page, 2);
        return 0;
      }
      break;
    }
    default: return 0;
  }
  // The panel is drawn on every field of pages 1 to 3 that does not end the dialog; page 0 returns
  // before drawing it.
  panel(c);
  return 0;
}

void ReplaySave(Core& c) {
  // EnterFightStep 0 marks the first field: it only runs the init and moves the step to 1. Every
  // later field runs ReplaySaveMain until it returns nonzero, and then the round flow leaves the
  // fight.
  const uint32_t step = core_addr(c, brc_sym_EnterFightStep);
  if (c.ld_s32(step) == 0) {
    ReplaySaveInit(c);
    c.st_u32(step, 1);
    return;
  }
  if (ReplaySaveMain(c) != 0) round_flow_go(c, FLOW_EXIT_FIGHT);
}

namespace {
// The page functions exported to the core, each registered with 0.
const core_fn_def kFunctions[] = {
    CORE_FN(ReplaySaveInit, 0),        CORE_FN(ReplaySaveMain, 0),        CORE_FN(ReplaySave, 0),
    CORE_FN(replay_select_savechk, 0), CORE_FN(replay_save_operate, 0),   CORE_FN(disp_save_selectfile, 0),
    CORE_FN(replay_datasave, 0),       CORE_FN(disp_replayfile, 0),       CORE_FN(replay_select_file, 0),
    CORE_FN(rep_select_mode, 0),       CORE_FN(rep_id_get, 0),            CORE_FN(replay_chk_connect_all, 0),
    CORE_FN(replay_chk_connect, 0),    CORE_FN(rep_file_exist_clr, 0),    CORE_FN(rep_file_exist_job, 0),
    CORE_FN(rep_file_exist_check, 0),  CORE_FN(replay_mode_disp, 0),      CORE_FN(replay_mode_init, 0),
    CORE_FN(replay_mode_exit, 0),      CORE_FN(replay_fade_bg, 0),
};
// The text pool's bytes placed at ReplayPageTexts, where text_at expects them.
const core_data kData[] = {kPool.data(brc_sym_ReplayPageTexts)};
}  // namespace

const std::span<const core_fn_def> brc_fns_replay_pages = kFunctions;
const std::span<const core_data> brc_data_replay_pages = kData;
