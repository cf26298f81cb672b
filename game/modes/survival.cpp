// Survival mode's rules; see survival.h.
#include "game/modes/survival.h"

#include <array>
#include <cstdint>

#include "game/battle/cpu.h"
#include "game/battle/hitstop.h"
#include "game/battle/pool_bases.h"
#include "game/battle/random.h"
#include "game/battle/referee.h"
#include "game/battle/relations.h"
#include "game/battle/round.h"
#include "game/battle/rows/acts.h"
#include "game/battle/rows/round.h"
#include "game/battle/rows/round_flow.h"
#include "game/draw/play_param.h"
#include "game/draw/rows/play_param.h"
#include "game/effects/stage_bg.h"
#include "game/menus/arcade.h"
#include "game/menus/title_menu.h"
#include "game/menus/rows/title_menu.h"
#include "game/modes/rows/survival.h"
#include "game/modes/select_parts.h"
#include "game/records/battle.h"
#include "game/records/player.h"
#include "game/records/rows/info.h"
#include "game/records/rows/player.h"
#include "game/runtime/soft_double.h"
#include "game/system/archive.h"
#include "game/system/game_info.h"
#include "game/system/heap.h"
#include "game/system/libc.h"
#include "game/system/pads.h"
#include "game/system/rows/archive.h"
#include "game/system/rows/game_info.h"
#include "game/system/rows/pads.h"
#include "game/system/userinfo.h"

namespace {

// Character numbers as PlayerCharacterId holds them, counted from 1: init_enemytb's draw of 10 or
// 15 is kTS or kDZ after its plus one.
enum : int32_t {
  kSL = 1, kML = 4, kFA = 10, kTS = 11, kJY = 14, kDZ = 16, kKR = 17, kJS = 18,
};

constexpr uint32_t kInfoName = 0;  // mmalloc's label ("sv_info") is only a name
constexpr int32_t kFirstLevel = 1;
constexpr int32_t kLevelBoss99 = 99;
constexpr int32_t kLevelTop = 100;
constexpr int32_t kLevelEnd = 999;
constexpr int32_t kBossTableLevel = 40;  // from here a boss fight takes the boss entry's values
// Reaching level 100 while SvInfo::time is below this opens every colour for all characters;
// otherwise only colour 9 is added.
constexpr uint32_t kFast100Fields = 36000;
// Bits 0..10, one per colour 0..10 of a usecol word; kColours0To9 below is bits 0..9 (0x3FF),
// kColour9 bit 9 alone.
constexpr uint16_t kAllColours = 0x7FF;
constexpr uint16_t kColour9 = 0x200;
constexpr uint16_t kColours0To9 = 0x3FF;
constexpr int32_t kFullTension = 10000;
// Loaded into regen_pause, which chk_survival_stat lowers by one per call, so it counts that many
// calls without regeneration.
constexpr int32_t kRegenPause = 300;
constexpr uint32_t kRegenStatus = 0x20;      // bit 0x20 of the opponent's status byte +8
constexpr uint32_t kIaiCancel = 0x4000;      // status bit 0x40 of byte +9
constexpr uint32_t kIaiBit = 0x20000000;     // bit 29 of word +132
constexpr int32_t kBossColour = 9;
constexpr int32_t kRareColour = 10;
constexpr int32_t kMirrorColour = 5;
constexpr int32_t kBossStageML = 7;
constexpr uint32_t kContinueHeld = 0x000C;   // L1 and R1 and nothing else
// RefereeState values compared and stored below; chk_survivallevel writes kRefereeHeld to stop a
// fight for a boss.
constexpr int32_t kRefereeFighting = 2;
constexpr int32_t kRefereeHeld = 1;
constexpr int32_t kPlayerSlot1 = 0, kPlayerSlot2 = 1;  // FileSlot's PLAYER1 and PLAYER2

// The bosses by boss number, then the end of the table.
constexpr std::array<int32_t, SV_BOSSES + 1> kBossCharacters = {11, 16, 7, 6, 9, 10, 15, 4, 8, 14, 1, 17, 18, 0};
// The level at which each boss falls due, indexed by bosses_met; -1 ends the table and is skipped
// by the `> 0` test in chk_survivallevel.
constexpr std::array<int32_t, SV_BOSSES + 1> kBossLevels = {20, 30, 40, 50, 60, 70, 80, 90, 99, 120, 150, 200, 300, -1};

// Packs each int32 as four little-endian bytes, byte b of word i at 4i+b: 20 becomes 14 00 00 00
// and -1 becomes FF FF FF FF. kData registers these images at the boss table symbols.
template <std::size_t N>
constexpr std::array<uint8_t, N * 4> words_of(const std::array<int32_t, N>& v) {
  std::array<uint8_t, N * 4> out{};
  for (std::size_t i = 0; i < N; ++i)
    for (std::size_t b = 0; b < 4; ++b) out[4 * i + b] = uint8_t(uint32_t(v[i]) >> (8 * b));
  return out;
}
constexpr auto kBossCharacterBytes = words_of(kBossCharacters);
constexpr auto kBossLevelBytes = words_of(kBossLevels);
// Element tables at offset 0, used with .at(i) to index an array of words, masks, halves or boss
// entries from a base address.
constexpr field_table<int32_t> kWord{0};
constexpr field_table<uint32_t> kMask{0};
constexpr field_table<int16_t> kHalf{0};
constexpr field_table<SvBossEntry> kEntry{0};

// The 18 parameters as PlayParam rows, in the order of the status values.
constexpr std::array<uint32_t, SV_STATUS_VALUES> kParamRows = {0, 1, 2, 3, 6, 7, 14, 15, 20, 21, 22, 30, 31, 32, 33, 34, 35, 25};

// Experience needed for level L, and the computer level of a boss fight by level.
int32_t need_exp(int32_t L) {
  // Worked values: L=1 needs 110, L=19 needs 290, L=20 needs 320, L=50 needs 375 (50+25+300), L=70
  // needs 440.
  if (L < 20) return 10 * L + 100;
  if (L < 50) return L + 300;
  if (L < 70) return L + L / 2 + 300;
  return 2 * L + 300;
}
// Used only for boss fights (sv_levelup); sv_levelup clamps the result into 0..32.
int32_t boss_cpu_level(int32_t L) {
  if (L < 30) return 12;
  if (L < 40) return 15;
  if (L < 50) return 20;
  if (L < 60) return 1;
  if (L < 70) return 24;
  if (L < 80) return 26;
  if (L < 90) return 28;
  if (L < 99) return 30;
  return 32;
}

// The healing rate of a hit on the opponent, by level (single floats 0.05 .. 0.25).
ee_f32 heal_rate(int32_t L) {
  constexpr uint32_t kRates[] = {0x3D4CCCCD, 0x3D8F5C29, 0x3DB851EC, 0x3DE147AE, 0x3E051EB8, 0x3E19999A,
                                 0x3E2E147B, 0x3E428F5C, 0x3E570A3D, 0x3E6B851F, 0x3E800000};
  // One entry per ten levels, capped at the last: L=57 takes entry 5, L=250 entry 10, a negative L
  // entry 0.
  const int32_t i = L < 0 ? 0 : (L / 10 > 10 ? 10 : L / 10);
  return ee_f32{kRates[i]};
}

// Every helper goes through this pointer, so init_survival must have run first; end_survival sets
// it back to 0.
uint32_t info(Core& c) { return c.ld_u32(core_addr(c, brc_sym_sv_info)); }
uint32_t userinfo(Core& c) { return core_addr(c, brc_sym_userinfo); }
uint32_t player_side(Core& c) { return uint32_t(c.ld(info(c), SvInfo::side)); }
// The other side: flips bit 0 of the player's side, 0 and 1 swapping.
uint32_t enemy_side(Core& c) { return player_side(c) ^ 1u; }
int32_t level(Core& c) { return c.ld(info(c), SvInfo::level); }
// InitSurvivalBattle sets opponent_rule to 1 for a boss and 0 otherwise.
bool boss_fight(Core& c) { return c.ld(info(c), SvInfo::opponent_rule) != 0; }
bool boss_table(Core& c) { return boss_fight(c) && level(c) >= kBossTableLevel; }
int32_t character(Core& c, uint32_t side) {
  return c.ld(core_addr(c, brc_sym_PlayerCharacterId), PlayerCharacterId::side.at(side));
}
int32_t colour(Core& c, uint32_t side) { return c.ld(brc_sym_g_info, GameInfo::side_state.at(side)); }
int32_t full_health(Core& c) { return c.ld_s32(core_addr(c, brc_sym_FullHealth)); }
work_addr fighter(Core& c, uint32_t side) { return pool_work(player_works(c), side); }
// Character ids start at 1, so id n reads usecol entry n-1; bit k of the word marks colour k open.
uint32_t usecol_at(Core& c, int32_t id) { return UserInfo::usecol.at(uint32_t(id - 1)).in(userinfo(c)); }
uint16_t usecol(Core& c, int32_t id) { return c.ld_u16(usecol_at(c, id)); }
int32_t boss_level(Core& c, uint32_t b) { return c.ld(brc_sym_SvBossLevels, kWord.at(b)); }
int32_t boss_character(Core& c, uint32_t b) { return c.ld(brc_sym_SvBossCharacters, kWord.at(b)); }
uint32_t boss_mask(Core& c, uint32_t b) { return c.ld(core_addr(c, brc_sym_SvBossMasks), kMask.at(b)); }
// The boss entry for the bosses met (the table the run reads starts at entry 3).
uint32_t boss_entry(Core& c) {
  // InitSurvivalBattle raises bosses_met as the boss fight starts, so during a fight this count
  // already includes the boss being fought.
  const uint32_t b = c.ld(info(c), SvInfo::bosses_met);
  return kEntry.at(b - SV_FIRST_BOSS_ENTRY).in(core_addr(c, brc_sym_SvBossEntries));
}
uint8_t phase(Core& c) { return c.ld(userinfo(c), UserInfo::phase); }
void raise_phase(Core& c, uint8_t to) {
  // Only raises the phase; a lower value is never written back.
  if (phase(c) < to) c.st(userinfo(c), UserInfo::phase, to);
}
rec_addr<PlayerData> player_data_of(uint32_t side) { return GameInfo::players.at(side).in(brc_sym_g_info); }
void full_tension(Core& c, uint32_t side) { c.st(player_data_of(side), PlayerData::tension, int16_t(kFullTension)); }

// Every colour word of characters 1..18 set to `to`, or gaining `bits`.
void colours_of_all(Core& c, uint16_t to, uint16_t bits) {
  // With `to` nonzero every word is overwritten; with `to` 0 the existing bits are kept and `bits`
  // ORed in.
  for (int32_t id = 1; id <= int32_t(USECOL_CHARACTERS); ++id) {
    const uint32_t at = usecol_at(c, id);
    c.st_u16(at, to != 0 ? to : uint16_t(c.ld_u16(at) | bits));
  }
}
// Every colour word of characters 1..16 at least `least`.
bool first16_at_least(Core& c, uint16_t least) {
  // A numeric comparison of the whole word, not a bit test.
  for (int32_t id = 1; id <= 16; ++id)
    if (usecol(c, id) < least) return false;
  return true;
}

// A product in the game's double rules: the value as a single then a double, p widened and divided
// by 100.0, the two multiplied and truncated.
int32_t percent_of(Core& c, int32_t value, int32_t p) {
  // Example: value 200, p 25 gives 0.25 x 200 = 50. The value passes through a single first, so
  // integers beyond 2^24 lose precision before the product.
  const ee_f64 v = ee_soft_fptodp(c, ee_fpu_cvt_s_w(value));
  const ee_f64 pd = ee_soft_fptodp(c, ee_fpu_cvt_s_w(p));
  const ee_f64 hundred = ee_soft_litodp(c, 100);
  const ee_f64 q = ee_soft_dpdiv(c, pd, hundred);
  const ee_f64 product = ee_soft_dpmul(c, q, v);
  return ee_soft_dptoli(c, product);
}
// trunc(value x 0.05) in the same rules.
int32_t twentieth(Core& c, int32_t value) {
  // Example: 250 gives 12.5, truncated to 12.
  constexpr ee_f64 kTwentieth{0x3FA999999999999AULL};  // 0.05
  const ee_f64 v = ee_soft_fptodp(c, ee_fpu_cvt_s_w(value));
  const ee_f64 product = ee_soft_dpmul(c, v, kTwentieth);
  return ee_soft_dptoli(c, product);
}

}  // namespace

// Call first in a run: it creates or reuses the block the other functions read through sv_info,
// zeroes it so order_index, bosses_met, boss_due and points start at 0, and sets side, full kept
// health and level 1.
void init_survival(Core& c, int32_t side) {
  const uint32_t word = core_addr(c, brc_sym_sv_info);
  // The block is allocated only while the pointer word is 0, so a second init reuses the same
  // block; an empty heap traps instead of storing 0.
  if (c.ld_u32(word) == 0) {
    const uint32_t block = mmalloc(c, SvInfo::bytes, kInfoName);
    if (block == 0) core_raise_what(WASM_RT_TRAP_UNREACHABLE, "init_survival: the game heap has no room for \"sv_info\"");
    c.st_u32(word, block);
  }
  const uint32_t sv = c.ld_u32(word);
  c.fill(sv, 0, SvInfo::bytes);
  c.st(sv, SvInfo::side, side);
  c.st(sv, SvInfo::kept_health, uint16_t(full_health(c)));
  c.st(sv, SvInfo::level, int16_t(kFirstLevel));
  sv_levelup_info(c, 0);
}

void end_survival(Core& c) {
  const uint32_t word = core_addr(c, brc_sym_sv_info);
  // Clearing the word afterwards makes the next init_survival allocate again.
  clib::free(c, c.ld_u32(word));
  c.st_u32(word, 0);
}

// Length of the opponent order: 16 once the phase is 3 or more or the level is 40 or more, else
// 14.
int32_t get_maxchara(Core& c) { return phase(c) >= 3 || level(c) >= kBossTableLevel ? 16 : 14; }

// Fills the order with n distinct characters from 1..16 by rejection draws of Random & 15 plus
// one; the order is zeroed first, so slots past n read 0.
void init_enemytb(Core& c) {
  const uint32_t sv = info(c);
  const int32_t n = get_maxchara(c);
  c.fill(SvInfo::order.in(sv), 0, SvInfo::order.count);
  for (int32_t i = 0; i < n;) {
    const int32_t r = Random(c) & 15;
    // The 14-long order leaves out TS and DZ; the 16-long one keeps them out of its first half.
    if ((n == 14 || i < 8) && (r == 10 || r == 15)) continue;
    const int32_t candidate = r + 1;
    bool taken = false;
    // Linear scan of the slots already filled; a repeat is drawn again.
    for (int32_t j = 0; j < i; ++j) taken = taken || c.ld(sv, SvInfo::order.at(uint32_t(j))) == candidate;
    if (taken) continue;
    c.st(sv, SvInfo::order.at(uint32_t(i)), uint8_t(candidate));
    ++i;
  }
}

// Returns the first of colours 6, 7, 8 not yet open for this character: a word with 6 and 7 open
// (0x0C0) gives 8. With all three open, colour 10 if characters 1..16 all have words above 1022,
// else a random 6..8 (draws of 3 are redrawn).
int32_t get_rarecolor(Core& c, int32_t id) {
  const uint16_t open = usecol(c, id);
  for (int32_t k = 6; k <= 8; ++k)
    if ((open & (1u << k)) == 0) return k;
  bool all = true;
  for (int32_t other = 1; other <= 16; ++other) all = all && usecol(c, other) > 1022;
  if (all) return kRareColour;
  int32_t r = Random(c) & 3;
  while (r == 3) r = Random(c) & 3;
  return r + 6;
}

int32_t get_select_color(Core& c, int32_t id) {
  // A colour word with none of colours 0..10 open would keep the draw below going for ever.
  if ((usecol(c, id) & kAllColours) == 0)
    core_raise_printf(WASM_RT_TRAP_UNREACHABLE, "get_select_color: character %d has no colour open", id);
  // Draws 0..15 until the colour is 10 or less and open; 0..8 return at once, while 9 or 10 also
  // need a coin flip, so they come half as often per draw.
  for (;;) {
    const int32_t k = Random(c) & 15;
    if (k > 10 || (usecol(c, id) & (1u << k)) == 0) continue;
    if (k < 9) return k;
    if ((Random(c) & 1) != 0) return k;
  }
}

// Opens the fought colour in the character's word (colour 7 sets 0x80); the boss colour 9 is never
// recorded here.
void sv_set_newcolor(Core& c, int32_t id, int32_t colour) {
  if (colour == kBossColour) return;
  const uint32_t at = usecol_at(c, id);
  c.st_u16(at, uint16_t(c.ld_u16(at) | (1u << uint32_t(colour))));
}

// 1 only when every character 1..16 has colours 0..9 all open; colour 10 is not needed.
int32_t chk_complete2(Core& c) {
  for (int32_t id = 1; id <= 16; ++id)
    if ((usecol(c, id) & kColours0To9) != kColours0To9) return 0;
  return 1;
}

// Sets up the next survival fight and returns 0, or returns 1 to stop the run at the continue
// check. A due boss comes from the boss table; otherwise the next entry of the shuffled order,
// whose index then advances.
int32_t InitSurvivalBattle(Core& c) {
  const uint32_t sv = info(c);
  // Once L1 and R1 have been held here byte_54 becomes 2, so the check does not ask again.
  if (c.ld(sv, SvInfo::byte_54) < 2 && c.ld(sv, SvInfo::bosses_met) > 8 && level(c) > 99) {
    // Past the level-99 boss the run goes on only while L1 and R1 alone are held.
    const uint32_t pad = PadPorts::port.at(0).in(core_addr(c, brc_sym_PadWork));
    if (c.ld(pad, PadWork::held) != kContinueHeld) return 1;
    c.st(sv, SvInfo::byte_54, uint8_t(2));
  }
  if (c.ld(sv, SvInfo::order_index) == 0) init_enemytb(c);
  const uint32_t b = c.ld(sv, SvInfo::bosses_met);
  const uint32_t enemy = enemy_side(c);
  // chk_survivallevel ORs boss_mask(b) into boss_due when boss b falls due; a nonzero overlap
  // makes this fight that boss.
  const bool boss = (c.ld(sv, SvInfo::boss_due) & boss_mask(c, b)) != 0;
  int32_t opponent;
  int32_t col = 0;
  if (!boss) {
    opponent = c.ld(sv, SvInfo::order.at(uint32_t(c.ld(sv, SvInfo::order_index))));
    // Out-of-range entries rebuild the order: if get_maxchara grew from 14 to 16 after the order
    // was built, index 14 reads the zeroed slot 14 and lands here.
    if (opponent < 1 || opponent > 16) {
      init_enemytb(c);
      c.st(sv, SvInfo::order_index, 0);
      opponent = c.ld(sv, SvInfo::order.at(0));
    }
    c.st(sv, SvInfo::opponent_rule, uint8_t(0));
  } else {
    c.st(sv, SvInfo::opponent_rule, uint8_t(1));
    c.st(sv, SvInfo::boss_due, uint16_t(0));
    // b is read before the increment, so the boss character below is entry b.
    c.st(sv, SvInfo::bosses_met, uint8_t(b + 1));
    opponent = boss_character(c, b);
    if (level(c) >= kBossTableLevel) c.st(sv, SvInfo::kept_health, uint16_t(full_health(c)));
    // Both fighters' files are read again for the boss.
    const uint32_t slots = core_addr(c, brc_sym_FileSlot);
    // Both fighters' file slots are marked -1 so their files are read again for the boss.
    c.st(slots, FileSlot::file.at(kPlayerSlot1), -1);
    c.st(slots, FileSlot::file.at(kPlayerSlot2), -1);
    col = kBossColour;
  }
  if (opponent == 0) init_enemytb(c);
  Change_ScreenScale(c, 1);
  if (!boss) {
    const int32_t L = level(c);
    // Non-boss colour by level: L=55 gives 7, L=99 gives 8, L=120 asks get_rarecolor.
    if (L <= 40) col = 6;
    else if (L <= 70) col = 7;
    else if (L <= 99) col = 8;
    else col = get_rarecolor(c, opponent);
  }
  const uint32_t me = player_side(c);
  // The same character in the same colour as the player is switched to colour 5 so the two
  // fighters differ.
  if (opponent == character(c, me) && col == colour(c, me)) col = kMirrorColour;
  EntrySelectCharacter(c, int32_t(enemy), opponent, col, 1);
  const int32_t stage = boss && opponent == kML ? kBossStageML
                                                : c.ld(brc_sym_HomeStages, HomeStages::stage.at(uint32_t(opponent)));
  SetStageNo(c, stage);
  SetVsFlag(c);
  if (!boss) {
    // Boss fights leave the index alone; the wrap uses get_maxchara at this moment, not the length
    // the order was built with.
    const int32_t next = c.ld(sv, SvInfo::order_index) + 1;
    c.st(sv, SvInfo::order_index, next >= get_maxchara(c) ? 0 : next);
  }
  sv_set_newcolor(c, opponent, col);
  sv_levelup_info(c, -2);
  return 0;
}

// Copies the side's 18 PlayParam values, in kParamRows order, into SvSavedStatus;
// sv_set_enemy_status rebuilds from this base, so level bonuses do not add up over repeated calls.
void sv_save_enemystatus(Core& c, int32_t side) {
  const uint32_t saved = core_addr(c, brc_sym_SvSavedStatus);
  const uint32_t params = core_addr(c, brc_sym_PlayParam);
  for (uint32_t i = 0; i < SV_STATUS_VALUES; ++i)
    c.st(saved, kHalf.at(i), c.ld(params, play_param(kParamRows[i], uint32_t(side))));
}

void sv_set_enemy_status(Core& c, int32_t side) {
  const uint32_t params = core_addr(c, brc_sym_PlayParam);
  const int32_t L = level(c);
  // From level 40 in a boss fight the values come straight from the boss entry; status value 17
  // comes from the following entry's status_17 field.
  if (boss_table(c)) {
    const uint32_t entry = boss_entry(c);
    for (uint32_t i = 0; i < 17; ++i)
      c.st(params, play_param(kParamRows[i], uint32_t(side)), c.ld(entry, SvBossEntry::status.at(i)));
    // Value 17 stands in the next entry's place for it.
    const uint32_t next = kEntry.at(1).in(entry);
    c.st(params, play_param(kParamRows[17], uint32_t(side)), c.ld(next, SvBossEntry::status_17));
    return;
  }
  const uint32_t saved = core_addr(c, brc_sym_SvSavedStatus);
  // Otherwise each value is the saved base moved by the level. At L=30: values 0, 2, 4, 6, 7 gain
  // 30, values 1, 3, 5 lose 30, value 8 loses 1500, values 9 and 10 gain 6, values 11 and 12 lose
  // 3 but stop at 0, values 13..16 gain 3, value 17 is kept.
  for (uint32_t i = 0; i < SV_STATUS_VALUES; ++i) {
    const int16_t base = c.ld(saved, kHalf.at(i));
    int16_t v = base;
    switch (i) {
      case 0: case 2: case 4: case 6: case 7: v = int16_t(base + L); break;
      case 1: case 3: case 5: v = int16_t(base - L); break;
      case 8: v = int16_t(base - 50 * L); break;
      case 9: case 10: v = int16_t(base + L / 5); break;
      case 11: case 12: v = int16_t(base - L / 10); v = v < 0 ? int16_t(0) : v; break;
      case 13: case 14: case 15: case 16: v = int16_t(base + L / 10); break;
      default: break;
    }
    c.st(params, play_param(kParamRows[i], uint32_t(side)), v);
  }
}

// Outside boss fights the computer level is value/4 (value 45 gives 11); either way it is clamped
// to 0..32, stored in the enemy's CpuState, and the enemy's status recomputed.
void sv_levelup(Core& c, int32_t value) {
  const uint32_t enemy = enemy_side(c);
  int32_t cpu = boss_fight(c) ? boss_cpu_level(level(c)) : value / 4;
  cpu = cpu < 0 ? 0 : (cpu > 32 ? 32 : cpu);
  c.st(CpuStates::side.at(enemy).in(core_addr(c, brc_sym_CpuState)), CpuState::cpulvl, uint8_t(cpu));
  sv_set_enemy_status(c, int32_t(enemy));
}

// Keeps per-section times for levels 0..99: below 10 section 0 holds the whole time, later section
// s gets the total minus sections 0..s-1. Example: times 1000 and 800, L=25, time 2500 writes 700
// to section 2.
void sv_set_sectiontime(Core& c) {
  const uint32_t sv = info(c);
  const int32_t L = level(c);
  if (L >= kLevelTop) return;
  const int32_t t = c.ld(sv, SvInfo::time);
  if (L < 10) {
    c.st(sv, SvInfo::fight_times.at(0), t);
    return;
  }
  const uint32_t section = uint32_t(L / 10);
  int32_t before = 0;
  for (uint32_t i = 0; i < section; ++i) before += c.ld(sv, SvInfo::fight_times.at(i));
  c.st(sv, SvInfo::fight_times.at(section), t - before);
}

// Per-check level logic: sets next_exp, holds or caps the level in the listed cases by zeroing
// points, levels up once points reach need_exp, then stops the fight for a boss that falls due at
// the new level.
void chk_survivallevel(Core& c) {
  const uint32_t sv = info(c);
  sv_levelup_info(c, 0);
  const int32_t L = level(c);
  const int32_t K = need_exp(L);
  c.st(sv, SvInfo::next_exp, K);
  const bool boss = boss_fight(c);
  if (L == kLevelBoss99 && !boss) {
    c.st(sv, SvInfo::points, 0);
    return;
  }
  const uint32_t b = c.ld(sv, SvInfo::bosses_met);
  const int32_t referee = c.ld_s32(core_addr(c, brc_sym_RefereeState));
  // The level just below a boss's waits while the fight is held.
  if (b <= 11 && boss_level(c, b + 1) > 0 && referee == kRefereeHeld && boss_level(c, b + 1) - 1 == L) {
    c.st(sv, SvInfo::points, 0);
    return;
  }
  if (L == kLevelEnd) {
    c.st(sv, SvInfo::points, 0);
    return;
  }
  // A level-99 boss fight with byte_54 set levels up whatever the points.
  if (c.ld(sv, SvInfo::points) < K && !(L == kLevelBoss99 && boss && c.ld(sv, SvInfo::byte_54) != 0)) return;
  const int32_t up = L + 1;
  c.st(sv, SvInfo::level, int16_t(up));
  if (up == kLevelBoss99) {
    c.st(sv, SvInfo::points, 0);
  } else if (up == kLevelTop) {
    c.st(sv, SvInfo::result_level, int16_t(kLevelTop));
    c.st(sv, SvInfo::points, 0);
    // keep_health is raised by sv_hoimi_set once per fight, so it serves as the win count at level
    // 100.
    c.st(sv, SvInfo::result_wins, int16_t(c.ld(sv, SvInfo::keep_health)));
    if (uint32_t(c.ld(sv, SvInfo::time)) < kFast100Fields) {
      c.st(sv, SvInfo::fast_100, int16_t(1));
      colours_of_all(c, kAllColours, 0);
    } else {
      colours_of_all(c, 0, kColour9);
    }
    raise_phase(c, 3);
  } else {
    // Surplus points carry over: L=5 needs 150, so 170 points give level 6 with 20 left.
    c.st(sv, SvInfo::points, c.ld(sv, SvInfo::points) - K);
  }
  sv_levelup(c, up);
  sv_levelup_info(c, 1);
  // A boss that falls due at the new level ends the fight at once for the interval screen.
  if (boss_level(c, b) != up) return;
  if (up >= kLevelTop && !first16_at_least(c, kColours0To9)) return;
  if (up >= kBossTableLevel) c.st(sv, SvInfo::kept_health, uint16_t(full_health(c)));
  // The held referee state, boss_due and the interval flow make the next InitSurvivalBattle set up
  // this boss.
  c.st_u32(core_addr(c, brc_sym_RefereeState), uint32_t(kRefereeHeld));
  c.st(sv, SvInfo::boss_due, uint16_t(c.ld(sv, SvInfo::boss_due) | boss_mask(c, b)));
  RefereeWorkStop(c);
  c.st_u32(core_addr(c, brc_sym_EnterFightState), uint32_t(FLOW_SURVIVAL_INTERVAL));
  c.st_u32(core_addr(c, brc_sym_EnterFightStep), 0);
}

// Runs the level and section-time checks, then gives some boss opponents full tension and slow
// regeneration: one health per call while fighting, when time is a multiple of 10, health is
// strictly between 0 and full, and no pause is running.
void chk_survival_stat(Core& c) {
  chk_survivallevel(c);
  sv_set_sectiontime(c);
  const uint32_t sv = info(c);
  const uint32_t enemy = enemy_side(c);
  const int32_t who = character(c, enemy);
  if (boss_fight(c)) {
    if (who == kFA) full_tension(c, enemy);
    if (who == kSL || who == kKR || who == kJS) {
      full_tension(c, enemy);
      const work_addr w = fighter(c, enemy);
      // Status bit 0x20 restarts the pause, so regeneration waits until 300 calls pass without it.
      if ((c.ld(w, CharacterWork::status) & kRegenStatus) != 0) c.st(sv, SvInfo::regen_pause, int16_t(kRegenPause));
      const int32_t health = c.ld(w, CharacterWork::vital);
      if (c.ld_s32(core_addr(c, brc_sym_RefereeState)) == kRefereeFighting && c.ld(sv, SvInfo::time) % 10 == 0 &&
          health > 0 && health < full_health(c) && c.ld(sv, SvInfo::regen_pause) == 0)
        c.st(w, CharacterWork::vital, int16_t(health + 1));
      const int16_t pause = c.ld(sv, SvInfo::regen_pause);
      if (pause > 0) c.st(sv, SvInfo::regen_pause, int16_t(pause - 1));
    }
  }
  if (colour(c, enemy) == kRareColour) full_tension(c, enemy);
}

// 1 when bit 0 is set in any of the player's hitrec words 0, 2 and 4.
int32_t chk_nikudan(Core& c) {
  const work_addr w = fighter(c, player_side(c));
  for (uint32_t k : {0u, 2u, 4u})
    if ((c.ld(w, CharacterWork::hitrec.at(k)) & 1u) != 0) return 1;
  return 0;
}

namespace {
// Bit 29 of the work's word +132, cleared first while its status has 0x4000.
bool iai(Core& c, work_addr w) {
  if ((c.ld(w, CharacterWork::status) & kIaiCancel) != 0)
    c.st(w, CharacterWork::hitrec.at(0), c.ld(w, CharacterWork::hitrec.at(0)) & ~kIaiBit);
  return (c.ld(w, CharacterWork::hitrec.at(0)) & kIaiBit) != 0;
}
}  // namespace

int32_t chk_iai(Core& c) { return iai(c, fighter(c, player_side(c))) ? 1 : 0; }

// Below 20 hits the bonus is the count; from 20 it is hits/20 x (hits+1): 25 gives 26, 45 gives
// 92.
int32_t add_exp_combo(Core&, int32_t hits) { return hits < 20 ? hits : hits / 20 * (hits + 1); }
int32_t add_exp_damage(Core&, int32_t value) { return value; }

// Adjusts damage by who receives it. Hits on the player grow by a percentage and cost points; hits
// on the opponent shrink by one, earn points and heal the player.
int32_t sv_damage_hosei(Core& c, uint32_t work, int32_t damage) {
  const uint32_t sv = info(c);
  const uint32_t me = player_side(c);
  const uint32_t enemy = me ^ 1u;
  const int32_t L = level(c);
  const int32_t who = character(c, enemy);
  const bool table = boss_table(c);
  const bool rare = colour(c, enemy) == kRareColour;
  const int32_t full = full_health(c);
  // Damage to the player. Example: L=150 gives p=100, so 80 becomes 160 and 8 points are lost
  // (trunc 160 x 0.05), never going below 0.
  if (c.ld(work, CharacterWork::side) == me) {
    int32_t p;
    if (table) {
      p = c.ld(boss_entry(c), SvBossEntry::player_damage);
      // A level-40-plus boss fight with kJY adds 100% unless chk_nikudan reports a marked hit.
      if (who == kJY && chk_nikudan(c) == 0) p = 100;
    } else if (L >= kLevelTop) {
      p = L - 50;
    } else {
      p = c.ld(core_addr(c, brc_sym_SvLevelDamage), kHalf.at(uint32_t((L < 1 ? 1 : L) - 1)));
    }
    damage += percent_of(c, damage, p);
    if (boss_fight(c) && who == kJY && iai(c, work_addr{work})) damage = 2 * full;
    const int32_t loss = twentieth(c, damage);
    const int32_t left = c.ld(sv, SvInfo::points) - loss;
    c.st(sv, SvInfo::points, left < 0 ? 0 : left);
    const work_addr them = fighter(c, enemy);
    const int32_t health = c.ld(them, CharacterWork::vital);
    if (rare && health > 0 && health < full) c.st(them, CharacterWork::vital, int16_t(health + 1));
    return damage;
  }
  int32_t q;
  if (table) {
    q = c.ld(boss_entry(c), SvBossEntry::boss_damage);
  } else if (rare) {
    q = L < 150 ? 35 : 50;
  } else {
    // Reduction percent: L=50 gives 25, L=180 gives 80 capped to 50. A result of 0 becomes 1, so a
    // hit always earns something.
    q = L < kLevelTop ? L / 2 : L - 100;
    if (q > 50) q = 50;
  }
  int32_t r = damage - percent_of(c, damage, q);
  if (r == 0) r = 1;
  int32_t bonus = 0;
  if (L != kLevelBoss99) {
    // Example at L=50 against an ordinary opponent: damage 100, 25% off leaves r=75, bonus 75, no
    // combo, so points gain 75+5+75.
    bonus = table ? r * 4 : (who == kDZ ? r * 3 : (who == kTS ? r * 2 : r));
    if (rare) bonus *= 4;
    if (boss_fight(c) && (who == kSL || who == kJY || who == kKR || who == kJS)) bonus *= 5;
  }
  const int32_t hits = c.ld(player_data_of(enemy), PlayerData::combo);
  const int32_t combo = add_exp_combo(c, hits);
  c.st(sv, SvInfo::points, c.ld(sv, SvInfo::points) + r + L / 10 + bonus + combo);
  const work_addr mine = fighter(c, me);
  const int32_t health = c.ld(mine, CharacterWork::vital);
  if (health > 0) {
    const ee_f32 h = rare ? ee_f32{0x3F800000u} : heal_rate(L);
    // The player's heal is r times the rate, truncated, at least 1 and capped at full health; a
    // downed player gains nothing.
    const int32_t m = ee_fpu_cvt_w_s(ee_fpu_cvt_s_w(r) * h);
    const int32_t healed = health + (m <= 1 ? 1 : m);
    c.st(mine, CharacterWork::vital, int16_t(healed > full ? full : healed));
  }
  return r;
}

// Run between fights: records the player's health, counts the fight in keep_health, and sets
// kept_health, the target sv_hoimi heals toward.
void sv_hoimi_set(Core& c) {
  const uint32_t sv = info(c);
  const uint32_t me = player_side(c);
  const uint32_t enemy = me ^ 1u;
  const int32_t health = c.ld(fighter(c, me), CharacterWork::vital);
  c.st(sv, SvInfo::kept_health, uint16_t(health));
  c.st(sv, SvInfo::word_32, health);
  const int32_t F = full_health(c);
  const int32_t t = c.ld(fighter(c, enemy), CharacterWork::vital);
  int32_t heal;
  if (boss_fight(c)) {
    const bool sl = character(c, enemy) == kSL;
    // Boss: kSL defeated heals full, another boss still standing a quarter, otherwise half;
    // ordinary fights heal 10, or 20 with the opponent down.
    heal = sl && t == 0 ? F : (!sl && t != 0 ? F / 4 : F / 2);
  } else if (colour(c, enemy) == kRareColour) {
    heal = t != 0 ? F / 4 : F / 2;
  } else {
    heal = t != 0 ? 10 : 20;
  }
  c.st(sv, SvInfo::half_10, int16_t(0));
  c.st(sv, SvInfo::keep_health, c.ld(sv, SvInfo::keep_health) + 1);
  // The timer seconds left over heal as well.
  constexpr field_table<int32_t> seconds{0};
  const int8_t setting = int8_t(c.ld(userinfo(c), UserInfo::time_setting));
  const int32_t T = c.ld(core_addr(c, brc_sym_TimeLimits), seconds.at(uint32_t(int32_t(setting))));
  const int32_t unit = c.ld(brc_sym_g_info, GameInfo::time_unit);
  const int32_t passed = GetPassBattleTime(c);
  // kept_health is read back as a signed half. Example: an ordinary win heals 20, and with T=99
  // and 40 units passed adds 59 more, capped at full.
  const int32_t kept = int16_t(c.ld(sv, SvInfo::kept_health)) + heal + T - core_div_s32(passed, unit);
  c.st(sv, SvInfo::kept_health, uint16_t(kept > F ? F : kept));
  // With a boss due past level 37 the player enters at full health.
  if (c.ld(sv, SvInfo::boss_due) != 0 && level(c) > 37) c.st(sv, SvInfo::kept_health, uint16_t(F));
}

void sv_hoimi(Core& c) {
  const uint32_t sv = info(c);
  const work_addr w = fighter(c, player_side(c));
  const int16_t health = c.ld(w, CharacterWork::vital);
  // One point per call, until health reaches kept_health.
  if (health < int16_t(c.ld(sv, SvInfo::kept_health))) c.st(w, CharacterWork::vital, int16_t(health + 1));
}

// 0 while fewer than 9 bosses are met. With flag 0 or below level 100 it answers whether the level
// is past 99; otherwise holding only L1 and R1 sets byte_54 to 2 and continues (0), anything else
// ends (1).
int32_t sv_ending_chk(Core& c, int32_t flag) {
  const uint32_t sv = info(c);
  if ((flag != 0 && c.ld(sv, SvInfo::byte_54) > 1) || c.ld(sv, SvInfo::bosses_met) < 9) return 0;
  if (flag == 0 || level(c) < kLevelTop) return level(c) > 99 ? 1 : 0;
  const uint32_t pad = PadPorts::port.at(0).in(core_addr(c, brc_sym_PadWork));
  if (c.ld(pad, PadWork::held) != kContinueHeld) return 1;
  c.st(sv, SvInfo::byte_54, uint8_t(2));
  return 0;
}

namespace {
// Registers each function of this file with the runtime under its own name.
const core_fn_def kFunctions[] = {
    CORE_FN(init_survival, 0),       CORE_FN(end_survival, 0),       CORE_FN(init_enemytb, 0),
    CORE_FN(InitSurvivalBattle, 0),  CORE_FN(get_rarecolor, 0),      CORE_FN(get_select_color, 0),
    CORE_FN(get_maxchara, 0),        CORE_FN(sv_set_newcolor, 0),    CORE_FN(chk_complete2, 0),
    CORE_FN(chk_survival_stat, 0),   CORE_FN(chk_survivallevel, 0),  CORE_FN(sv_set_enemy_status, 0),
    CORE_FN(sv_save_enemystatus, 0), CORE_FN(sv_set_sectiontime, 0), CORE_FN(sv_levelup, 0),
    CORE_FN(sv_damage_hosei, 0),     CORE_FN(chk_nikudan, 0),        CORE_FN(chk_iai, 0),
    CORE_FN(add_exp_combo, 0),       CORE_FN(add_exp_damage, 0),     CORE_FN(sv_hoimi_set, 0),
    CORE_FN(sv_hoimi, 0),            CORE_FN(sv_ending_chk, 0)};
// Places the packed boss tables at their symbols, where boss_character and boss_level read them
// back.
const core_data kData[] = {{brc_sym_SvBossCharacters, kBossCharacterBytes.data(), uint32_t(kBossCharacterBytes.size())}, {brc_sym_SvBossLevels, kBossLevelBytes.data(), uint32_t(kBossLevelBytes.size())}};
}  // namespace

const std::span<const core_fn_def> brc_fns_survival = kFunctions;
const std::span<const core_data> brc_data_survival = kData;
