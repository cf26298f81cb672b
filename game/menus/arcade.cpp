// The arcade between fights: the opponent of each stage, drawn at random from the characters the
// unlock status allows (never one met in this run, nor a fixed opponent of the player's character)
// or fixed by the player's character; the stage progress flags; the winner screens' flag word and
// the next job it gives; the screens' cancel flag and two cancel tests.
#include "game/menus/arcade.h"

#include <array>

#include "game/battle/player.h"
#include "game/battle/random.h"
#include "game/battle/relations.h"
#include "game/records/rows/player.h"
#include "game/battle/rows/round.h"
#include "game/effects/stage_bg.h"
#include "game/menus/credit.h"
#include "game/menus/rows/arcade.h"
#include "game/menus/rows/select_input.h"
#include "game/menus/select_input.h"
#include "game/modes/arcade_flow.h"
#include "game/runtime/link.h"
#include "game/system/game_info.h"
#include "game/system/rows/game_info.h"
#include "game/system/pads.h"
#include "game/system/rows/jobs.h"
#include "game/system/rows/pads.h"
#include "game/system/userinfo.h"

namespace {

// Per character id, the opponent at stage indexes 0..9: 0 drawn at random; the rival at stage index
// 7 for some, TS (11) and DZ (16) at 8 and 9 for all.
constexpr uint8_t kRivals[19] = {0, 2, 1, 14, 8, 0, 0, 0, 4, 0, 0, 1, 0, 0, 3, 8, 0, 0, 0};
// Built at compile time as 19 rows of FixedOpponents::stages (10) bytes, all zero except three per
// row: byte 7 takes the row's kRivals entry, 8 takes 11 and 9 takes 16. For id 1 that is byte 17 =
// 2, byte 18 = 11, byte 19 = 16. The last byte written, 18 * 10 + 9 = 189, is the last of the 190.
constexpr auto kFixedBytes = [] {
  std::array<uint8_t, FixedOpponents::bytes> b{};
  for (uint32_t id = 0; id < 19; ++id) {
    b[id * FixedOpponents::stages + 7] = kRivals[id];
    b[id * FixedOpponents::stages + 8] = 11;
    b[id * FixedOpponents::stages + 9] = 16;
  }
  return b;
}();

constexpr uint32_t kCharacters = 19;     // an availability row's bytes
constexpr uint32_t kOpponentList = 16;   // bytes per side of the opponents met
constexpr uint32_t kDrawsToGiveUp = 65536;  // the seed's low half has run through every value by then
constexpr int32_t kDrawn = 2;            // AiuchiCount: the match ended in a draw
// START (kStart, 0x800) plus the 0x20 and 0x02 bits; any other bit, such as 0x40, does not cancel.
constexpr uint32_t kCancelButtons = 0x822;
constexpr uint32_t kStart = 0x800;

void st_s32(Core& c, uint32_t at, int32_t v) { c.st_u32(at, uint32_t(v)); }

uint32_t arcade_side(Core& c) { return c.ld(brc_sym_g_info, GameInfo::player_side); }
// The progress byte is the one of GameInfo::player_side, so every Set/Clr flag function below
// leaves the other side's byte untouched.
uint8_t progress(Core& c) { return c.ld(brc_sym_g_info, GameInfo::entry.at(arcade_side(c))); }
void set_progress(Core& c, uint8_t v) { c.st(brc_sym_g_info, GameInfo::entry.at(arcade_side(c)), v); }

uint8_t fixed_opponent(Core& c, int32_t character, uint32_t stage) {
  // Row-major by character: character 1 at stage index 7 reads byte 1 * 10 + 7 = 17.
  return c.ld(brc_sym_FixedOpponents, FixedOpponents::opponent.at(uint32_t(character) * FixedOpponents::stages + stage));
}
uint32_t pad_pressed(Core& c, uint32_t port) {
  return c.ld(PadPorts::port.at(port).in(core_addr(c, brc_sym_PadWork)), PadWork::pressed);
}

// Whether the candidate is one the side met already or one of its character's fixed opponents.
bool refused(Core& c, uint32_t side, int32_t character, uint8_t candidate) {
  // Only the first 10 of the side's 16 list bytes are checked. A candidate reaching here is never
  // 0, so the zero entries (unmet stages, stages without a fixed opponent) never refuse it.
  for (uint32_t n = 0; n < FixedOpponents::stages; ++n) {
    const uint8_t met = c.ld(brc_sym_g_info, GameInfo::side_block.at(kOpponentList * side + n));
    const uint8_t fixed = fixed_opponent(c, character, n);
    if (candidate == met || candidate == fixed) return true;
  }
  return false;
}

// The computer side's palette, kind byte and entry for the opponent, then the stage.
void enter_opponent(Core& c, uint32_t side, int32_t character, int32_t opponent) {
  const uint32_t g = brc_sym_g_info;
  const uint32_t computer = side ^ 1;
  // Palette 1 only for a mirror match while the player's own palette is 0. Either extra palette
  // value then overrides it, even in a mirror match.
  int32_t palette = opponent == character && c.ld(g, GameInfo::side_state.at(side)) == 0 ? 1 : 0;
  const int32_t extra_palette = c.ld(g, GameInfo::watch);
  if (extra_palette == 1) palette = 9;
  if (extra_palette == 2) palette = 10;
  const int32_t kinds = c.ld(g, GameInfo::kind_mode);
  uint8_t kind = 0;
  // Bit 0x2 wins over 0x4: kinds 0x6 gives kind 2. With 0x4 alone, id 2 gets 4 and every other id
  // 6.
  if ((kinds & 0x2) != 0)
    kind = 2;
  else if ((kinds & 0x4) != 0)
    kind = opponent == 2 ? 4 : 6;
  // The kind byte is stored before the character is entered, and the stage background follows the
  // entry.
  c.st(brc_sym_userinfo, UserInfo::character_kind.at(computer), kind);
  EntrySelectCharacter(c, int32_t(computer), opponent, palette, 1);
  Enter_Stage_Bg(c);
}

// Each side whose name entry runs decides it at its next step.
void end_name_entries(Core& c) {
  for (int32_t side = 0; side < 2; ++side) {
    const uint32_t r = credit_record(c, side, "SetWinnerFlag");
    // Each side in name entry gets its timer set to NAME_TIME_OUT; a side in any other state is
    // left as it is.
    if (c.ld(r, CreditState::state) == CREDIT_NAME_ENTRY)
      c.st(CreditState::entry.in(r), NameEntryWork::timer, NAME_TIME_OUT);
  }
}

// The arcade side, its character and its stage index.
struct stage_entry {
  uint32_t side;
  int32_t character;
  uint32_t stage;
};
stage_entry current_stage(Core& c) {
  const uint32_t side = arcade_side(c);
  const int32_t character = c.ld(core_addr(c, brc_sym_PlayerCharacterId), PlayerCharacterId::side.at(side));
  // The stage index is the side's GameInfo::byte_66.
  return {side, character, c.ld(brc_sym_g_info, GameInfo::byte_66.at(side))};
}

}  // namespace

void SetEnemyEntryFlag(Core& c) {
  const uint32_t g = brc_sym_g_info;
  const auto [side, character, stage] = current_stage(c);
  const uint32_t ids = core_addr(c, brc_sym_PlayerCharacterId);
  const PlayerCharacterId::field<int16_t> other = PlayerCharacterId::side.at(side ^ 1);
  // A nonzero fixed opponent leaves the loop below untaken, so no Random draw is made for it.
  uint8_t opponent = fixed_opponent(c, character, stage);
  c.st(ids, other, int16_t(opponent));
  const uint32_t limit = c.ld_u32(brc_sym_LimitStatus);
  // Each pass tries one candidate and stores it in the computer's id slot. A refused candidate is
  // put back to 0, so the loop ends only on an allowed, unrefused id.
  for (uint32_t draws = 0; opponent == 0; ++draws) {
    if (draws == kDrawsToGiveUp)
      core_raise_printf(WASM_RT_TRAP_UNREACHABLE,
                        "SetEnemyEntryFlag: %u draws refused: the availability row of LimitStatus %u offers "
                        "character %d no opponent at stage index %u",
                        kDrawsToGiveUp, limit, character, stage);
    const int32_t draw = Random(c);
    // The low 4 bits give 0..15, that is candidate ids 1..16. The wider draws below reach ids 17
    // and 18.
    int32_t r = draw & 15;
    const int32_t extra_palette = c.ld(g, GameInfo::watch);
    const int32_t extra_kind = c.ld(g, GameInfo::kind_mode);
    if (extra_palette != 0 || extra_kind != 0) {
      const uint8_t phase = c.ld(brc_sym_userinfo, UserInfo::phase);
      // The modulus replaces the low-bit draw only under an extra mode and only in phase 4 or 5.
      if (phase == 4) r = core_rem_s32(draw, 17);
      if (phase == 5) r = core_rem_s32(draw, 18);
    }
    // Each LimitStatus value selects a row of 19 bytes: with limit 0 and r = 13, byte 13 is read
    // and allows candidate id 14.
    const uint8_t allowed = c.ld(core_addr(c, brc_sym_randsel_avail), RandSelAvail::byte.at(kCharacters * limit + uint32_t(r)));
    opponent = allowed != 0 ? uint8_t(r + 1) : 0;
    c.st(ids, other, int16_t(opponent));
    if (opponent != 0 && refused(c, side, character, opponent)) {
      opponent = 0;
      c.st(ids, other, int16_t(0));
    }
  }
  // Side 1's list starts at byte 16. This record is what ResetEnemyEntryFlag reads back.
  c.st(g, GameInfo::side_block.at(kOpponentList * side + stage), opponent);
  enter_opponent(c, side, character, opponent);
  // ENTRY_KEEP_ENEMY, set by SetVsFlag, is cleared here while ENTRY_ENEMY is set.
  set_progress(c, uint8_t((progress(c) & ~ENTRY_KEEP_ENEMY) | ENTRY_ENEMY));
}

void ResetEnemyEntryFlag(Core& c) {
  const auto [side, character, stage] = current_stage(c);
  // It re-enters the opponent recorded for this stage without drawing. If SetEnemyEntryFlag never
  // ran for the stage, the byte read is whatever the list holds.
  const uint8_t opponent = c.ld(brc_sym_g_info, GameInfo::side_block.at(kOpponentList * side + stage));
  c.st(core_addr(c, brc_sym_PlayerCharacterId), PlayerCharacterId::side.at(side ^ 1), int16_t(opponent));
  enter_opponent(c, side, character, opponent);
  // Only ENTRY_KEEP_ENEMY is cleared; ENTRY_ENEMY stays as it was.
  set_progress(c, uint8_t(progress(c) & ~ENTRY_KEEP_ENEMY));
}

void SetPrFlag(Core& c) { set_progress(c, uint8_t(progress(c) | ENTRY_PR)); }
void SetStageDispFlag(Core& c) { set_progress(c, uint8_t(progress(c) | ENTRY_STAGE_DISP)); }
// Also sets ENTRY_KEEP_ENEMY, which is cleared by the next SetEnemyEntryFlag or
// ResetEnemyEntryFlag.
void SetVsFlag(Core& c) { set_progress(c, uint8_t(progress(c) | ENTRY_VS | ENTRY_KEEP_ENEMY)); }
void ClrPrFlag(Core& c) { set_progress(c, uint8_t(progress(c) & ~ENTRY_PR)); }
void ClrEnemyEntryFlag(Core& c) { set_progress(c, uint8_t(progress(c) & ~ENTRY_ENEMY)); }
void ClrStageDispFlag(Core& c) { set_progress(c, uint8_t(progress(c) & ~ENTRY_STAGE_DISP)); }
void ClrVSFlag(Core& c) { set_progress(c, uint8_t(progress(c) & ~ENTRY_VS)); }
void DispVsCtrlFlag(Core&) {}

void InitCancelFlag(Core& c) { st_s32(c, core_addr(c, brc_sym_CancelFlag), 0); }
int32_t SetCancelFlag(Core& c, int32_t value) {
  st_s32(c, core_addr(c, brc_sym_CancelFlag), value);
  // Hands back the value it wrote.
  return value;
}

int32_t ChkCancel(Core& c) {
  const uint32_t first = pad_pressed(c, 0);
  const uint32_t second = pad_pressed(c, 1);
  // Both pads' pressed words are ORed, so either pad cancels.
  return ((first | second) & kCancelButtons) != 0 ? 1 : 0;
}

int32_t ChkCancel_Start(Core& c) {
  for (int32_t side = 0; side < 2; ++side) {
    if ((pad_pressed(c, uint32_t(side)) & kStart) == 0) continue;
    // START counts only from a side for which Cr_IsPlaying answers nonzero; the first such side
    // answers 1.
    if (Cr_IsPlaying(c, side) != 0) return 1;
  }
  return 0;
}

void SetWinnerFlag(Core& c) {
  const uint32_t g = brc_sym_g_info;
  const uint32_t w = core_addr(c, brc_sym_WinnerFlag);
  st_s32(c, w, 0);
  // A draw writes 0x0C, blocks challengers, ends name entries and returns before WinnerNexstep and
  // the all-clear test.
  if (c.ld_s32(core_addr(c, brc_sym_AiuchiCount)) == kDrawn) {
    st_s32(c, w, WINNER_TO_TITLE | WINNER_DRAW);
    c.st(g, GameInfo::flags, uint8_t(c.ld(g, GameInfo::flags) | GAME_FLAG_NO_CHALLENGER));
    end_name_entries(c);
    return;
  }
  if (WinnerNexstep(c) != 0) {
    st_s32(c, w, c.ld_s32(w) | WINNER_GOES_ON);
    c.st(g, GameInfo::flags, uint8_t(c.ld(g, GameInfo::flags) & ~GAME_FLAG_NO_CHALLENGER));
  } else {
    st_s32(c, w, c.ld_s32(w) | WINNER_STOPS | WINNER_TO_TITLE);
    c.st(g, GameInfo::flags, uint8_t(c.ld(g, GameInfo::flags) | GAME_FLAG_NO_CHALLENGER));
    end_name_entries(c);
  }
  const uint32_t winner = uint32_t(c.ld(g, GameInfo::winner));
  // The winner's stage index is read after WinnerNexstep has run. From 10 on, GOES_ON and STOPS
  // give way to ALL_CLEAR while TO_TITLE stays: a win turns 0x01 into 0x20, and 0x06 would become
  // 0x24.
  if (c.ld(g, GameInfo::byte_66.at(winner)) >= ARCADE_STAGES) {
    st_s32(c, w, (c.ld_s32(w) & ~(WINNER_GOES_ON | WINNER_STOPS | WINNER_ALL_CLEAR)) | WINNER_ALL_CLEAR);
    c.st(g, GameInfo::flags, uint8_t(c.ld(g, GameInfo::flags) | GAME_FLAG_NO_CHALLENGER));
  }
}

int32_t GetWinnerNextMode(Core& c) {
  const int32_t w = c.ld_s32(core_addr(c, brc_sym_WinnerFlag));
  // The tests run in this order, so TO_TITLE outranks all and 0x24 answers 3. TO_SELECT outranks
  // GOES_ON, so 0x11 answers 12. A word with none of these four bits answers 0.
  if ((w & WINNER_TO_TITLE) != 0) return 3;
  if ((w & WINNER_TO_SELECT) != 0) return 12;
  if ((w & WINNER_GOES_ON) != 0) return VsCpuCtrl(c);
  if ((w & WINNER_ALL_CLEAR) != 0) return 43;
  return 0;
}

namespace {
// Exported through brc_fns_arcade, DispVsCtrlFlag included though its body is empty.
const core_fn_def kFunctions[] = {
    CORE_FN(SetEnemyEntryFlag, 0), CORE_FN(ResetEnemyEntryFlag, 0), CORE_FN(SetPrFlag, 0),
    CORE_FN(SetStageDispFlag, 0),  CORE_FN(SetVsFlag, 0),           CORE_FN(ClrPrFlag, 0),
    CORE_FN(ClrEnemyEntryFlag, 0), CORE_FN(ClrStageDispFlag, 0),    CORE_FN(ClrVSFlag, 0),
    CORE_FN(DispVsCtrlFlag, 0),    CORE_FN(InitCancelFlag, 0),      CORE_FN(SetCancelFlag, 0),
    CORE_FN(ChkCancel, 0),         CORE_FN(ChkCancel_Start, 0),     CORE_FN(SetWinnerFlag, 0),
    CORE_FN(GetWinnerNextMode, 0)};
// Pairs brc_sym_FixedOpponents with the 190 bytes built above.
const core_data kData[] = {{brc_sym_FixedOpponents, kFixedBytes.data(), uint32_t(kFixedBytes.size())}};
}  // namespace
const std::span<const core_fn_def> brc_fns_arcade = kFunctions;
const std::span<const core_data> brc_data_arcade = kData;
