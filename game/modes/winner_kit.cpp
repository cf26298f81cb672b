// Tests only: the winner screen over the screens' kit; see winner_kit.h.
#include "game/modes/winner_kit.h"


#include "game/battle/rows/round.h"
#include "game/battle/fight_commands.h"
#include "game/draw/sprite_arg.h"
#include "game/menus/arcade.h"
#include "game/menus/game_over.h"
#include "game/menus/rows/arcade.h"
#include "game/menus/rows/credit.h"
#include "game/menus/rows/game_over.h"
#include "game/menus/rows/quick_continue.h"
#include "game/modes/arcade_flow.h"
#include "game/modes/modes_kit.h"
#include "game/modes/rows/winner.h"
#include "game/modes/winner.h"
#include "game/runtime/ee_float.h"
#include "game/records/credit.h"
#include "game/records/player.h"
#include "game/records/rows/player.h"
#include "game/system/game_info.h"
#include "game/system/rows/game_info.h"
#include "game/system/userinfo.h"
#include "host/common/le.h"

namespace winner_kit {

// Converts a whole number to the bit pattern of a single through the emulated cvt.s.w, so the
// kit's table words load in the game as the same floats its own code would produce.
uint32_t f32_bits(int32_t v) { return ee_fpu_cvt_s_w(v).bits; }

line_init initial_line(uint32_t i) {
  line_init l{100, 0, 320, int32_t(40 * i), 0};
  if (i == 6) l.x = 864;
  if (i == 7) l.x = -220;
  if (i == 8) l.y = 616;
  if (i == 9) l.y = -240;
  return l;
}

// Record 12, for example, shows slot 22. Record 9 starts at y 960 so that the presentation's 30
// rises of 16 (fields 151 to 180) bring it to 960 - 480 = 480, where the timeline then pins it.
sprite_init initial_sprite(uint32_t i) {
  return {int32_t(kTemplateSlot + i % 10), 320, i == 9 ? 960 : 240};
}

namespace {

// The table's 38 words and their 0xFFFFFFFF end word fill 156 bytes, and the rest up to kListAt
// stays zero.
constexpr uint32_t kListAt = 0x100;  // the one picture list, after the table
constexpr uint32_t kEntries = 38;    // the table's entries: 0 and the characters' lists up to 18 + 19
constexpr int32_t kHuman = 3, kComputer = 7;

// Every table word points at the same list at kListAt, so whichever entry the screen follows, it
// reads the one list of kSets pictures that screen_kit builds. That list is appended after the
// zeroed header.
brc_test::bytes winner_file() {
  brc_test::bytes file(kListAt, 0);
  for (uint32_t i = 0; i < kEntries; ++i) le_put_u32(&file[4 * i], kListAt);
  le_put_u32(&file[4 * kEntries], 0xFFFFFFFF);
  const brc_test::bytes list = screen_kit::screen_file(kSets);
  file.insert(file.end(), list.begin(), list.end());
  return file;
}

// The record is laid out at fixed byte offsets: slot at 0, x and y at 4 and 8, and the remaining
// words and the halfword at 50 set the depth, scale, texture range, alpha and anchor that the
// header lists. Every other byte stays zero.
brc_test::bytes template_bytes() {
  brc_test::bytes b(WINNER_SPRITES * SpriteArg::bytes, 0);
  for (uint32_t i = 0; i < WINNER_SPRITES; ++i) {
    uint8_t* r = &b[SpriteArg::bytes * i];
    const sprite_init s = initial_sprite(i);
    le_put_u32(r + 0, uint32_t(s.slot));
    le_put_u32(r + 4, f32_bits(s.x));
    le_put_u32(r + 8, f32_bits(s.y));
    le_put_u32(r + 12, f32_bits(5));
    le_put_u32(r + 16, f32_bits(1));
    le_put_u32(r + 20, f32_bits(1));
    le_put_u32(r + 32, f32_bits(1));
    le_put_u32(r + 36, f32_bits(1));
    le_put_u32(r + 44, f32_bits(1));
    le_put_u16(r + 50, 5);  // centred
  }
  return b;
}

// Ten records of five words each, 20 bytes per record, make exactly WINNER_LINE_INIT_BYTES (200),
// so the buffer is filled with no gap.
brc_test::bytes line_bytes() {
  brc_test::bytes b(WINNER_LINE_INIT_BYTES, 0);
  for (uint32_t i = 0; i < WINNER_LINES; ++i) {
    const line_init l = initial_line(i);
    const int32_t words[5] = {l.half_x, l.half_y, l.x, l.y, l.alpha};
    for (uint32_t k = 0; k < 5; ++k) le_put_u32(&b[WinnerLine::bytes * i + 4 * k], f32_bits(words[k]));
  }
  return b;
}

}  // namespace

// Writes file 184 and, in the executable, the kit's fixed addresses for the work, dial, line
// initials and restart count. The template, attributes and script go at the addresses the rows
// give for their symbols.
void winner_disc(screen_kit::screen_disc& d) {
  d.add_file(184, winner_file());
  d.extend_executable([](brc_test::boot_image& img) {
    img.symbol("WinnerWork", kWork, WinnerWork::bytes);
    img.symbol("KoCountdown", kDial, KoCountdown::bytes);
    img.data("WinnerLinesInit", kLinesInit, line_bytes());
    img.symbol("QuickRestartCount", kRestartCount, 4);
    img.data("", brc_test::row_addr(brc_sym_WinnerTemplate), template_bytes());
    brc_test::bytes attributes(16, 0);
    for (uint32_t i = 0; i < 4; ++i) le_put_u32(&attributes[4 * i], kAttributes[i]);
    img.data("", brc_test::row_addr(brc_sym_FlickerAttributes), attributes);
    // The sprite script: its end entry alone.
    brc_test::bytes script(FightControlEntry::bytes, 0);
    // A first word of -1 marks the script's end entry; the rest of the entry stays zero.
    le_put_u32(&script[0], uint32_t(-1));
    img.data("", brc_test::row_addr(brc_sym_WinnerScript), script);
  });
}

// The six states are given code addresses 16 bytes apart before the boot, so that the state table
// can resolve them by name when open_modes starts the executable.
void winner_test::open_winner() {
  winner_disc(disc());
  extend_executable([](brc_test::boot_image& img) {
    for (uint32_t k = 0; k < std::size(kStateNames); ++k) img.function(kStateNames[k], kStateCode + 0x10 * k);
  });
  ASSERT_NO_FATAL_FAILURE(open_modes());
}

// Only outcome::lost makes side 1 the winner. Won, cleared and drawn all leave side 0 as the
// winner, and they differ only in the stage byte (the last stage for cleared, else 2) and in
// AiuchiCount (2 only when drawn).
void winner_test::fight(outcome o, uint32_t mode) {
  const uint32_t g = brc_sym_g_info;
  c().st(g, GameInfo::mode, mode);
  c().st(g, GameInfo::player_side, uint8_t(0));
  c().st(g, GameInfo::over.at(0), uint8_t(0));
  c().st(g, GameInfo::over.at(1), uint8_t(1));  // the computer plays side 1
  const bool computer_won = o == outcome::lost;
  c().st(g, GameInfo::winner, int8_t(computer_won ? 1 : 0));
  c().st(g, GameInfo::winner_kind, uint8_t(computer_won ? kComputer : kHuman));
  c().st(g, GameInfo::loser_kind, uint8_t(computer_won ? kHuman : kComputer));
  c().st(g, GameInfo::byte_66.at(0), uint8_t(o == outcome::cleared ? ARCADE_STAGES - 1 : 2));
  c().st(g, GameInfo::entry_side.at(0), uint8_t(ENTRY_PR | ENTRY_ENEMY | ENTRY_STAGE_DISP | ENTRY_VS));
  const uint32_t ids = core_addr(c(), brc_sym_PlayerCharacterId);
  c().st(ids, PlayerCharacterId::side.at(0), int16_t(kHuman));
  c().st(ids, PlayerCharacterId::side.at(1), int16_t(kComputer));
  c().st_u32(core_addr(c(), brc_sym_AiuchiCount), o == outcome::drawn ? 2u : 0u);
  const uint32_t credits = core_addr(c(), brc_sym_CreditState);
  c().st(CreditStates::side.at(0).in(credits), CreditState::state, CREDIT_PLAYING);
  c().st(CreditStates::side.at(1).in(credits), CreditState::state, CREDIT_WAITING);
}

// rules_tail[0] = 0 is the auto-save setting the header mentions. The asserts stop the test if
// jobs 40 and 41 never hand over to job 42 within to_main's limit.
void winner_test::open_fight(outcome o, uint32_t mode) {
  ASSERT_NO_FATAL_FAILURE(open_winner());
  fight(o, mode);
  c().st(brc_sym_userinfo, UserInfo::rules_tail.at(0), uint8_t(0));
  const auto loading = to_main();
  ASSERT_FALSE(loading.empty());
  ASSERT_EQ(loading.back().job, 42);
}

// Stops at the first field whose job is 42, so the last record returned is that hand-over field;
// `limit` caps how many fields may run.
std::vector<screen_kit::field_record> winner_test::to_main(uint32_t limit) {
  start(40);
  return run_until([](const screen_kit::field_record& r) { return r.job == 42; }, limit);
}

int32_t winner_test::flag() { return c().ld_s32(core_addr(c(), brc_sym_WinnerFlag)); }
int32_t winner_test::n() { return c().ld(kWork, WinnerWork::n); }
// The sprite block is reached through its pointer word, so the current block's address is read
// from WinnerSprites on each call.
uint32_t winner_test::sprite(uint32_t i) {
  return c().ld_u32(core_addr(c(), brc_sym_WinnerSprites)) + SpriteArg::bytes * i;
}
// The line block is also reached through a pointer, the `lines` word of the work at kWork.
uint32_t winner_test::line(uint32_t i) { return c().ld(kWork, WinnerWork::lines) + WinnerLine::bytes * i; }

}  // namespace winner_kit
