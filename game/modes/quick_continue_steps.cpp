// The quick continue's helpers: the cursor and countdown input, the menu, the countdown's digit, and
// the restart of the fight in place; see winner.h.
#include <array>
#include <string_view>

#include "game/battle/acts.h"
#include "game/battle/anime.h"
#include "game/battle/intros.h"
#include "game/battle/player.h"
#include "game/battle/pool_bases.h"
#include "game/battle/pools.h"
#include "game/battle/round.h"
#include "game/battle/rows/round.h"
#include "game/battle/sound_effects.h"
#include "game/draw/boxes.h"
#include "game/draw/fades.h"
#include "game/draw/fonts.h"
#include "game/draw/frame.h"
#include "game/effects/battle_messages.h"
#include "game/effects/stage_bg.h"
#include "game/effects/win_marks.h"
#include "game/menus/menu_common.h"
#include "game/menus/rows/quick_continue.h"
#include "game/modes/rows/winner.h"
#include "game/modes/winner.h"
#include "game/records/battle.h"
#include "game/runtime/frame.h"
#include "game/runtime/symbols.h"
#include "game/system/game_info.h"
#include "game/system/module_text.h"
#include "game/system/pads.h"
#include "game/system/rows/game_info.h"
#include "game/system/rows/pads.h"
#include "game/system/sound_requests.h"

namespace {

enum text_id : uint32_t { kContinue, kRetry, kCharacterSelect };
constexpr std::string_view kTexts[] = {"CONTINUE", "RETRY", "CHARACTER SELECT"};
constexpr text_pool<std::size(kTexts)> kPool(kTexts);

constexpr uint32_t kUp = PAD_UP, kDown = PAD_DOWN;
constexpr uint32_t kCross = 0x40;
constexpr int32_t kRepeatFrom = 16;       // past this, every fourth field of a hold moves again
constexpr int32_t kCrossBelow = 960;      // Cross cuts the second short only in the last eight
constexpr int32_t kSecond = 120;
constexpr int32_t kCountSound = 64;       // + the digit while a second or more is left
constexpr int32_t kLastSound = 74;
constexpr int32_t kShown = 1, kDimmed = 160;
constexpr int32_t kFont = 1;
constexpr uint32_t kPrompt = 0xD0000000;
constexpr int32_t kAirshipStage = 5;
constexpr int32_t kRestartFade = 15;
constexpr int32_t kRoundAfter = 11;       // fields after the fade-in before the round starts

constexpr ee_f32 kZero = EE_F32_ZERO;
constexpr ee_f32 kScreenW{0x44200000u};   // 640
constexpr ee_f32 kScreenH{0x43F00000u};   // 480
constexpr ee_f32 kDepth1{0x3F800000u};
constexpr ee_f32 kDepth2{0x40000000u};
constexpr ee_f32 kDepth3{0x40400000u};
constexpr ee_f32 kBackDepth{0x447A0000u};  // 1000
constexpr ee_f32 kRetryX{0x438A0000u};     // 276
constexpr ee_f32 kDigitXY{0x439C0000u};    // 312

bool story(Core& c) { return (c.ld(brc_sym_g_info, GameInfo::mode) & GAME_MODE_STORY) != 0; }
uint32_t pad(Core& c, uint32_t port) { return PadPorts::port.at(port).in(core_addr(c, brc_sym_PadWork)); }

// The port holding the direction, port 0 first; -1 for none.
int32_t holding(Core& c, uint32_t key) {
  for (uint32_t p = 0; p < 2; ++p)
    if ((c.ld(pad(c, p), PadWork::held) & key) != 0) return int32_t(p);
  return -1;
}

// A hold moves on its first field, then every fourth from the 21st; the port's counter counts it.
void repeat(Core& c, int32_t port, uint32_t cursor, bool up) {
  // Each port keeps its own repeat counter, so the count follows the port that holds the
  // direction; it grows by one on every call, moving or not, and moves happen at counts 0, 20, 24,
  // 28 and so on.
  const auto counter = SystemControl::menu_repeat.at(uint32_t(port));
  const int32_t n = c.ld(brc_sym_sc, counter);
  if (n == 0 || (n > kRepeatFrom && n % 4 == 0)) {
    sound_request(c, SOUND_MENU_MOVE);
    const int32_t now = c.ld_s32(cursor);
    // Two entries only: Up from 0 wraps to 1 and Down from 1 wraps to 0, so either direction
    // toggles between CONTINUE and CHARACTER SELECT.
    c.st_u32(cursor, uint32_t(up ? (now == 0 ? 1 : now - 1) : (now == 1 ? 0 : now + 1)));
  }
  c.st(brc_sym_sc, counter, n + 1);
}

void clear_repeats(Core& c) {
  // Clearing both ports means the next held direction on either pad moves at once.
  for (uint32_t p = 0; p < 2; ++p) c.st(brc_sym_sc, SystemControl::menu_repeat.at(p), 0);
}

void entry(Core& c, uint32_t e, bool current) {
  // The entry row gives the text address and its x and y; the entry under the cursor is drawn at
  // shade 1, the others at 160.
  FontDrawDC(c, c.ld(e, QuickContiEntry::text), current ? kShown : kDimmed, kFont, c.ld(e, QuickContiEntry::x),
             c.ld(e, QuickContiEntry::y), kDepth2);
}

}  // namespace

void operate_quickconti(Core& c, uint32_t countdown, uint32_t cursor) {
  // Story mode has a single entry, so the cursor never moves and stale repeat counts are dropped.
  if (story(c)) {
    clear_repeats(c);
  } else if (const int32_t up = holding(c, kUp); up >= 0) {
    repeat(c, up, cursor, true);
  } else if (const int32_t down = holding(c, kDown); down >= 0) {
    repeat(c, down, cursor, false);
  } else {
    clear_repeats(c);
  }
  // Either pad's newly pressed Cross counts; held buttons do not appear in this word.
  const uint32_t pressed = c.ld(pad(c, 0), PadWork::pressed) | c.ld(pad(c, 1), PadWork::pressed);
  const int32_t count = c.ld_s32(countdown);
  // The count is rounded down to whole seconds, for example 959 becomes 7 * 120 = 840; at 960 and
  // above Cross leaves it alone.
  if ((pressed & kCross) != 0 && count < kCrossBelow) c.st_u32(countdown, uint32_t(core_div_s32(count, kSecond) * kSecond));
}

void disp_quickconti(Core& c, uint32_t entries, int32_t cursor) {
  const bool retry = story(c);
  // Story mode's one entry is RETRY, centred.
  if (retry) {
    // This overwrites the first entry's text and x in guest memory, so RETRY replaces CONTINUE for
    // as long as that row is kept.
    c.st(entries, QuickContiEntry::text, brc_sym_QuickContiEntryTexts + kPool.off[kRetry]);
    c.st(entries, QuickContiEntry::x, kRetryX);
  }
  // The full-screen box is drawn behind both entries, at depth 3, behind the entries' depth 2.
  polydraw_FBox(c, kPrompt, kZero, kZero, kScreenW, kScreenH, kDepth3);
  entry(c, entries, cursor == 0);
  if (!retry) entry(c, entries + QuickContiEntry::bytes, cursor == 1);
}

void quickconti_timer(Core& c, int32_t countdown) {
  // The shown digit is whole seconds left: 1079 gives 8 and 1200 gives 10.
  const int32_t d = core_div_s32(countdown, kSecond);
  const uint32_t last_at = core_addr(c, brc_sym_QuickContiNumber);
  // The sound is requested only when the seconds value changes, so each digit is announced once;
  // the last value shown is kept in QuickContiNumber.
  if (d != c.ld_s32(last_at)) {
    const bool seconds_left = countdown >= kSecond || countdown <= -kSecond;
    // With 1199 left d is 9 and the sound is 73; a fresh 1200 gives 64 + 10 = 74; below one
    // second, 119 for example, 74 is used.
    sound_request(c, seconds_left ? kCountSound + d : kLastSound);
    c.st_u32(last_at, uint32_t(d));
  }
  guest_frame digit(c, 16, true);
  // A value of 10 or more is shown as '9', since the font prints one character here.
  c.st_u8(digit.addr(), uint8_t('0' + (d > 8 ? 9 : d)));
  FontDrawDC(c, digit.addr(), kShown, kFont, kDigitXY, kDigitXY, kDepth1);
}

void quick_playerclr(Core& c) {
  EliminateRoundEnd(c);
  font_entry(c, -1, 0);
  SetScreenFlag(c, 0);
  PlayerParaInit(c);
  for (uint32_t side = 0; side < 2; ++side) {
    // Sides 0 and 1 are the two players' works in the player pool; both go back to act and
    // animation 0.
    const work_addr w = pool_work(player_works(c), side);
    SetActNo(c, w, 0);
    SetAnimeNo(c, w, 0);
  }
  BattleTimeInit(c);
  BackColor(c, 0);
  polydraw_GBox(c, 0, 0, 0, 0, kZero, kZero, kScreenW, kScreenH, kBackDepth);
  // Only the airship stage needs its parts put back to their starting place.
  if (c.ld_s32(core_addr(c, brc_sym_StageNumber)) == kAirshipStage) {
    ZevSHPOrg(c);
    ZevBack(c, 1);
  }
}

int32_t quick_restart(Core& c, int32_t mode) {
  const uint32_t count_at = core_addr(c, brc_sym_QuickRestartCount);
  // Mode 0 is the first call: it clears the counter, removes the win marks and the round's
  // leftovers, and starts a fade-in of speed 15 with end command 1.
  if (mode == 0) {
    c.st_u32(count_at, 0);
    objkill_winmrk(c);
    EliminateRoundEnd(c);
    ResultInitial(c);
    font_entry(c, -1, 0);
    quick_playerclr(c);
    SetFadeEndCommand(c, 1);
    SetFadeSpeed(c, kRestartFade);
    Rq_Fadein(c);
    return 0;
  }
  const int32_t n = c.ld_s32(count_at);
  // A counter of 0 means the fade is still running; the first call that finds it ended sets the
  // counter to 1.
  if (n == 0) {
    if (IsFadeEnd(c) != 0) c.st_u32(count_at, 1);
    return 0;
  }
  c.st_u32(count_at, uint32_t(n + 1));
  // The counter starts at 1 on the call that finds the fade ended; 11 more calls raise it to 12,
  // and the call that reads 11 starts the music, opens the round and returns 1.
  if (n < kRoundAfter) return 0;
  brc_bgm_start(c);
  BeforeFight_Init(c);
  return 1;
}

namespace {
// The two entries: CONTINUE (RETRY in story mode) at (192, 192), CHARACTER SELECT at (192, 232).
constexpr uint32_t kEntryWords[12] = {
    brc_sym_QuickContiEntryTexts + kPool.off[kContinue], 0x43400000, 0x43400000, 0, 0, 0,
    brc_sym_QuickContiEntryTexts + kPool.off[kCharacterSelect], 0x43400000, 0x43680000, 0, 0, 0,
};
// Each word is split into four bytes, lowest first, to build the guest image of the two entries.
constexpr auto kEntryBytes = [] {
  std::array<uint8_t, sizeof(kEntryWords)> b{};
  for (uint32_t i = 0; i < std::size(kEntryWords); ++i)
    for (uint32_t k = 0; k < 4; ++k) b[4 * i + k] = uint8_t(kEntryWords[i] >> (8 * k));
  return b;
}();
const core_fn_def kFunctions[] = {
    CORE_FN(operate_quickconti, 0), CORE_FN(disp_quickconti, 0), CORE_FN(quickconti_timer, 0),
    CORE_FN(quick_playerclr, 0),    CORE_FN(quick_restart, 0),
};
// The text pool and the entry table are both written into guest memory at their symbols; the entry
// words point into that text pool.
const core_data kData[] = {kPool.data(brc_sym_QuickContiEntryTexts),
                           {brc_sym_QuickContiEntries, kEntryBytes.data(), uint32_t(kEntryBytes.size())}};
}  // namespace
const std::span<const core_fn_def> brc_fns_quick_continue_steps = kFunctions;
const std::span<const core_data> brc_data_quick_continue_steps = kData;
