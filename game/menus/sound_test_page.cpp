// The sound test page's frame; see sound_test_page.h.
#include "game/menus/sound_test_page.h"

#include <array>
#include <iterator>
#include <string_view>

#include "game/draw/fonts.h"
#include "game/menus/menu_common.h"
#include "game/menus/options.h"
#include "game/menus/rows/sound_test_page.h"
#include "game/modes/sound_test_rows.h"
#include "game/runtime/frame.h"
#include "game/system/module_text.h"
#include "game/system/pads.h"
#include "game/system/rows/game_info.h"
#include "game/battle/sound_effects.h"
#include "game/system/sound_requests.h"

namespace {

// The row labels follow kLabels in row order and the six help lines follow kHelp, so kTextCount is
// 13 and must match kTexts one for one, as the next assertion checks.
enum text : uint32_t { kTitle, kLabels, kHelp = kLabels + SOUND_TEST_ROWS, kTextCount = kHelp + 6 };
constexpr std::string_view kTexts[] = {"SOUND TEST",
                                       "MODE",
                                       "BGM VOLUME",
                                       "BGM TEST",
                                       "SE TEST",
                                       "VOICE TEST",
                                       "EXIT",
                                       "w-      x-END   df-CHANGE  START-",
                                       "w-PLAY  x-STOP  df-CHANGE  START-MEDLEY",
                                       "w-PLAY  x-END   df-CHANGE  START-MEDLEY",
                                       "w-PLAY  x-BACK  df-CHANGE  START-",
                                       "w-LOAD  x-END   df-CHANGE  START-",
                                       "w-END   x-END   df-        START-"};
static_assert(std::size(kTexts) == kTextCount, "the text list and its names agree");
constexpr text_pool<std::size(kTexts)> kPool(kTexts);
// The pooled texts, with whatever the pool adds, must fit the 320 bytes the data row gives them.
static_assert(kPool.size <= 320, "the texts outgrow their row in game/menus/sound_test_page.rows");
// Gives the guest address of text t once the pool is placed at brc_sym_SoundTestTexts.
constexpr uint32_t text_at(uint32_t t) { return brc_sym_SoundTestTexts + kPool.off[t]; }

template <std::size_t N>
constexpr void put_word(std::array<uint8_t, N>& out, uint32_t at, uint32_t w) {
  // Writes the word low byte first into out, at byte at and the three bytes after it.
  for (uint32_t b = 0; b < 4; ++b) out[at + b] = uint8_t(w >> (8 * b));
}
constexpr uint32_t kF64 = 0x42800000u, kF96 = 0x42C00000u, kF160 = 0x43200000u;
// The rows: {label, x offset, y offset, 0}, the offsets 0, 48, 96, 176, 224, 272 as single bits.
constexpr uint32_t kRowY[SOUND_TEST_ROWS] = {0, 0x42400000u, kF96, 0x43300000u, 0x43600000u, 0x43880000u};
// Each 16-byte row holds the label text's address at byte 0 and the y offset at byte 8; byte 4 (x)
// and byte 12 stay zero.
constexpr std::array<uint8_t, SOUND_TEST_ROWS * 16> kRowTable = [] {
  std::array<uint8_t, SOUND_TEST_ROWS * 16> out{};
  for (uint32_t r = 0; r < uint32_t(SOUND_TEST_ROWS); ++r) {
    put_word(out, 16 * r, text_at(kLabels + r));
    put_word(out, 16 * r + 8, kRowY[r]);
  }
  return out;
}();
// The rows' work records: OptionRow-shaped, text 0, x 64, y 160.
constexpr std::array<uint8_t, SOUND_TEST_ROWS * OptionRow::bytes> kWorkRows = [] {
  // Only x (byte 4) and y (byte 8) of each record are filled; the text word at byte 0 stays zero.
  std::array<uint8_t, SOUND_TEST_ROWS * OptionRow::bytes> out{};
  for (uint32_t r = 0; r < uint32_t(SOUND_TEST_ROWS); ++r) {
    put_word(out, OptionRow::bytes * r + 4, kF64);
    put_word(out, OptionRow::bytes * r + 8, kF160);
  }
  return out;
}();
// The help lines: 64 bytes each.
constexpr uint32_t kHelpBytes = 64;
// Each help line is copied into its own zero-filled 64-byte slot, so help line h begins at byte 64
// * h and the zeros after the text end it.
constexpr std::array<uint8_t, 6 * kHelpBytes> kHelpLines = [] {
  std::array<uint8_t, 6 * kHelpBytes> out{};
  for (uint32_t h = 0; h < 6; ++h) {
    const std::string_view t = kTexts[kHelp + h];
    for (uint32_t i = 0; i < t.size(); ++i) out[kHelpBytes * h + i] = uint8_t(t[i]);
  }
  return out;
}();

const char* const kHandlers[SOUND_TEST_ROWS] = {"stst_mode", "stst_bgm_vol", "stst_bgm", "stst_se", "stst_voice", "stst_exit"};
const char* const kDrawers[SOUND_TEST_ROWS] = {"stst_font_mode", "stst_font_bgm_vol", "stst_font_bgm",
                                               "stst_font_se",   "stst_font_voice",   "stst_font_exit"};

enum row : int32_t { kMode, kVolume, kBgm, kSe, kVoice, kExit };
enum help : uint32_t { kHelpSetting, kHelpStop, kHelpMedley, kHelpBack, kHelpLoad, kHelpExit };
constexpr int32_t kIdle = -1;
constexpr int32_t kOptionMusic = 21;
constexpr ee_f32 kDepth{0x40800000u};   // 4.0
constexpr ee_f32 kTitleX{0x42000000u};  // 32.0
constexpr ee_f32 kTitleY{0x42200000u};  // 40.0
constexpr int32_t kHelpX = 64, kHelpY = 432;

// The page's header row inside the option menu block; its value field is the cursor row.
uint32_t header() { return OptionMenu::sound_header.in(brc_sym_opt); }
uint32_t work(Core& c) { return core_addr(c, brc_sym_SoundTestWork); }
uint32_t leave_at(Core& c) { return core_addr(c, brc_sym_SoundTestLeave); }
int32_t cursor(Core& c) { return c.ld(header(), OptionRow::value); }
int32_t track(Core& c) { return c.ld(brc_sym_opt, OptionMenu::bgm); }

// Picks the help line from the cursor row and that row's state. For example, on kBgm with the
// music entry at -1 it returns kHelpMedley, and with a track playing it returns kHelpStop.
uint32_t help_line(Core& c, int32_t r) {
  switch (r) {
    case kMode:
    case kVolume: return kHelpSetting;
    case kBgm: return track(c) != -1 ? kHelpStop : kHelpMedley;
    case kSe: return c.ld(work(c), SoundTestWork::se_number) != -1 ? kHelpBack : kHelpLoad;
    case kVoice: return c.ld(work(c), SoundTestWork::voice_number) != -1 ? kHelpBack : kHelpLoad;
    default: return kHelpExit;
  }
}

// Cross leaves where it has no meaning of the row's own: nothing playing, nothing loaded.
bool cross_leaves(Core& c, int32_t r) {
  // For MODE, BGM VOLUME and EXIT (the default case), Cross always leaves.
  switch (r) {
    case kBgm: return track(c) == -1;
    case kSe: return c.ld(work(c), SoundTestWork::se_number) == -1;
    case kVoice: return c.ld(work(c), SoundTestWork::voice_number) == -1;
    default: return true;
  }
}

// The leaving step: the music stopped first (the page stays another field while it plays), then the
// option screen's music back, the voice banks dropped and the page closed.
void leave_field(Core& c) {
  // While the driver still reports music, this field only frees it and marks the entry -1. The
  // page stays open, and the leave flag, left at 1, brings the next field back here.
  if (SnDrvBgmCheck(c) != 0) {
    BGM_Free(c);
    c.st(brc_sym_opt, OptionMenu::bgm, -1);
    return;
  }
  BGM_Request(c, kOptionMusic, 1);
  VoiceFree(c);
  // Clearing the OPTION_SOUND_TEST bit closes the page; other page bits are kept.
  c.st(brc_sym_opt, OptionMenu::page, c.ld(brc_sym_opt, OptionMenu::page) & ~OPTION_SOUND_TEST);
}

void draw(Core& c, uint32_t helps, int32_t r) {
  FontDrawDC(c, text_at(kTitle), MENU_SHADE_CURSOR, 0, kTitleX, kTitleY, kDepth);
  const uint32_t base = header();
  // Each row's x and y offsets from the table are added to the header's base position.
  const ee_f32 x0 = c.ld(base, OptionRow::x);
  const ee_f32 y0 = c.ld(base, OptionRow::y);
  const uint32_t table = c.ld(base, OptionRow::choices);
  for (int32_t k = 0; k < SOUND_TEST_ROWS; ++k) {
    const uint32_t row = table + OptionChoice::bytes * uint32_t(k);
    const uint32_t label = c.ld(row, OptionChoice::text);
    const ee_f32 x = x0 + c.ld(row, OptionChoice::x);
    const ee_f32 y = y0 + c.ld(row, OptionChoice::y);
    // Only the row under the cursor gets the cursor shade.
    FontDrawDC(c, label, menu_shade(k == r), 1, x, y, kDepth);
  }
  // The help line is read from the frame's copy, 64 bytes per line.
  FontDraw(c, helps + kHelpBytes * help_line(c, r), kHelpX, kHelpY, MENU_CHOICE_ON, kDepth);
}

}  // namespace

void Opt_SoundTest(Core& c, int32_t run) {
  // Opening pass: the cursor value is left alone, so the last visit's row is kept. The header is
  // pointed at this page's row table and the leave flag is cleared.
  if (run == 0) {
    soundtest_init(c);
    c.st(header(), OptionRow::choices, uint32_t(brc_sym_SoundTestRows));
    c.st_u32(leave_at(c), 0);
    return;
  }
  // A leave flag from an earlier field means only the leaving step runs: nothing is drawn and no
  // handler runs.
  if (c.ld_s32(leave_at(c)) != 0) {
    leave_field(c);
    return;
  }
  // Stack space for this field's copies of the work records and help lines; each field fills it
  // again from the data at those symbols.
  guest_frame frame(c, sizeof kWorkRows + sizeof kHelpLines, false);
  const uint32_t rows = frame.addr();
  const uint32_t helps = rows + uint32_t(sizeof kWorkRows);
  c.copy(rows, brc_sym_SoundTestWorkRows, uint32_t(sizeof kWorkRows));
  c.copy(helps, brc_sym_SoundTestHelp, uint32_t(sizeof kHelpLines));
  const int32_t r = cursor(c);
  // The cursor indexes the handler table and the records below, so a row outside 0 to 5 traps
  // here.
  if (r < 0 || r >= SOUND_TEST_ROWS) core_raise_printf(WASM_RT_TRAP_OOB, "Opt_SoundTest: cursor row %d", r);
  draw(c, helps, r);

  const int32_t loading = c.ld(work(c), SoundTestWork::load_wait);
  const bool sideways = ((menu_held(c, 0) | menu_held(c, 1)) & (PAD_LEFT | PAD_RIGHT)) != 0;
  // Any negative load_wait counts as not loading here. Holding Left or Right on either pad also
  // blocks Up and Down.
  if (loading < 0 && !sideways) {
    const menu_key key = menu_repeat_both(c, {PAD_UP, PAD_DOWN});
    if (key.acts) {
      sound_request(c, SOUND_MENU_MOVE);
      c.st(work(c), SoundTestWork::se_number, -1);
      c.st(work(c), SoundTestWork::voice_number, -1);
      c.st(work(c), SoundTestWork::bgm_base, 0);
      // Key 0 is Up, so it steps back one row and Down steps forward, wrapping. For example, Up
      // from row 0 gives 5 and Down from row 5 gives 0. A move also forgets both packs and clears
      // bgm_base.
      c.st(header(), OptionRow::value, menu_wrap(r, key.key == 0 ? -1 : 1, SOUND_TEST_ROWS));
    }
  }
  // Cross and Circle are checked only when load_wait is exactly kIdle.
  if (loading == kIdle) {
    const int32_t at = cursor(c);
    if (menu_pressed_any(c, BUTTON_CROSS) && cross_leaves(c, at)) {
      sound_request(c, SOUND_MENU_CANCEL);
      c.st_u32(leave_at(c), 1);
    }
    if (at == kExit && menu_pressed_any(c, BUTTON_CIRCLE)) {
      sound_request(c, SOUND_MENU_DECIDE);
      c.st_u32(leave_at(c), 1);
    }
  }
  // The cursor is read again so that a move made this field runs the new row's handler.
  const int32_t now = cursor(c);
  const uint32_t record = rows + OptionRow::bytes * uint32_t(now);
  // Each handler slot is a 4-byte function reference; it is given the work record of the cursor
  // row.
  call_indirect<RowFn>(c, c.ld_u32(brc_sym_SoundTestHandlers + 4 * uint32_t(now)), record);
  play_nextsnd(c, uint32_t(now));
  for (uint32_t k = 0; k < uint32_t(SOUND_TEST_ROWS); ++k)
    call_indirect<RowFn>(c, c.ld_u32(brc_sym_SoundTestDrawers + 4 * k), record);
  // A leave set this field is carried out at once, so with no music playing the page closes in the
  // same field.
  if (c.ld_s32(leave_at(c)) != 0) leave_field(c);
}

namespace {
const core_fn_def kFunctions[] = {CORE_FN(Opt_SoundTest, 0)};
const core_data kData[] = {kPool.data(brc_sym_SoundTestTexts),
                           {brc_sym_SoundTestRows, kRowTable.data(), uint32_t(kRowTable.size())},
                           {brc_sym_SoundTestWorkRows, kWorkRows.data(), uint32_t(kWorkRows.size())},
                           {brc_sym_SoundTestHelp, kHelpLines.data(), uint32_t(kHelpLines.size())},
                           core_data_refs(brc_sym_SoundTestHandlers, kHandlers),
                           core_data_refs(brc_sym_SoundTestDrawers, kDrawers)};
}  // namespace

const std::span<const core_fn_def> brc_fns_sound_test_page = kFunctions;
const std::span<const core_data> brc_data_sound_test_page = kData;
