// The round start of both fighters: their works back at their start positions and their records at
// the values a round begins with.
#include "game/battle/player.h"

#include "game/battle/pool_bases.h"
#include "game/battle/pools.h"
#include "game/battle/rows/round.h"
#include "game/battle/screen.h"
#include "game/draw/play_param.h"
#include "game/draw/rows/play_param.h"
#include "game/menus/gallery.h"
#include "game/records/rows/info.h"
#include "game/modes/replay.h"
#include "game/modes/survival.h"
#include "game/modes/training.h"
#include "game/runtime/soft_double.h"
#include "game/system/game_info.h"
#include "game/system/rows/game_info.h"
#include "game/system/userinfo.h"

namespace {

// The addends for priority rounding, held as double bit patterns for the soft double routines.
// Side 0 adds kZero and side 1 adds kHalf.
constexpr ee_f64 kHalf{0x3FE0000000000000u};
constexpr ee_f64 kZero{0};

// Reads the full-health value through its symbol's address. It serves as the default start health
// and as every record's shown vital.
int32_t full_health(Core& c) { return c.ld_s32(core_addr(c, brc_sym_FullHealth)); }

// The health side s starts the round with.
int32_t start_health(Core& c, uint32_t s) {
  // Survival is tested first, so a kept health for the survival side wins over the versus and
  // gallery rules. A survival round that keeps no health for this side falls through to those
  // tests.
  const uint32_t mode = c.ld(brc_sym_g_info, GameInfo::mode);
  if (mode & GAME_MODE_SURVIVAL) {
    const uint32_t sv = c.ld_u32(core_addr(c, brc_sym_sv_info));
    if (c.ld(sv, SvInfo::side) == int32_t(s) && c.ld(sv, SvInfo::keep_health) != 0)
      return c.ld(sv, SvInfo::kept_health);
  }
  // Versus health is the side's handicap in eighths of full health, multiplied before dividing.
  // For example, handicap 6 with a full health of 10000 gives 6 * 10000 / 8 = 7500.
  if (mode & GAME_MODE_VERSUS) return c.ld(brc_sym_g_info, GameInfo::handicap.at(s)) * full_health(c) / 8;
  if (mode & GAME_MODE_GALLERY)
    return c.ld(c.ld_u32(core_addr(c, brc_sym_gl_info)), GalleryInfo::health.at(s));
  // Reached by every other mode, and by survival when this side keeps no health.
  return full_health(c);
}

// The work's part of the round start.
void reset_work(Core& c, uint32_t work, uint32_t s) {
  auto w = c.record<CharacterWork>(work);
  w.st(CharacterWork::gclcount, uint8_t(0));
  w.st(CharacterWork::hitstop, uint8_t(0));
  w.st(CharacterWork::imageno, PLAYER_START_IMAGE);
  // Side 0 faces direction 1 and starts left of centre at -PLAYER_START_X. Side 1 faces direction
  // 0 and starts at +PLAYER_START_X.
  w.st(CharacterWork::direction, uint8_t(s == 0 ? 1 : 0));
  w.st(CharacterWork::hitflag, int8_t(0));
  w.st(CharacterWork::damageflag, uint8_t(0));
  w.st(CharacterWork::pushx, 0);
  w.st(CharacterWork::xspeed, 0);
  w.st(CharacterWork::yspeed, 0);
  // Only the round-cleared draw bit is dropped; every other draw flag carries over from the last
  // round.
  w.st(CharacterWork::drawflags, w.ld(CharacterWork::drawflags) & ~DRAW_ROUND_CLEARED);
  const uint32_t side_bit = s == 0 ? STATUS_SIDE0 : STATUS_SIDE1;
  // Of the old status, only the alive bit survives. The work is then made visible and tagged with
  // its own side bit.
  w.st(CharacterWork::status, (w.ld(CharacterWork::status) & STATUS_ALIVE) | STATUS_VISIBLE | side_bit);
  w.st(CharacterWork::posy, 0);
  w.st(CharacterWork::posx, s == 0 ? -PLAYER_START_X : PLAYER_START_X);
  // Side 1 is rounded half a step: a negative priority moves one step towards zero.
  const ee_f64 priority = ee_soft_litodp(c, w.ld(CharacterWork::priority));
  // For example, a side 1 priority of -3 becomes -2.5 and is stored as -2, while a positive 3
  // becomes 3.5 and stays 3. Side 0 adds zero, so its value is unchanged.
  const ee_f64 rounded = ee_soft_dpadd(c, priority, s == 0 ? kZero : kHalf);
  w.st(CharacterWork::priority, int16_t(ee_soft_dptoli(c, rounded)));
  w.st(CharacterWork::side, uint8_t(s));
}

// The record's round-start values.
void reset_player(Core& c, uint32_t player, uint32_t s, int32_t health, int16_t faint_limit, uint32_t enemy) {
  // The caller passes the start health and faint limit, so the record matches what was already
  // stored in the work and in the game info.
  auto p = c.record<PlayerData>(player);
  p.st(PlayerData::tension, int16_t(0));
  p.st(PlayerData::moveflags, int16_t(0));
  p.st(PlayerData::negative, int16_t(0));
  p.st(PlayerData::half_8, int16_t(0));
  p.st(PlayerData::stateflags, int16_t(0));
  p.st(PlayerData::chase, 0);
  p.st(PlayerData::inertia, 0);
  p.st(PlayerData::drawoffsetx, 0);
  p.st(PlayerData::throwguard, int16_t(0));
  p.st(PlayerData::guardpoint, int16_t(0));
  p.st(PlayerData::combo, uint8_t(0));
  p.st(PlayerData::hitdisp, uint8_t(0));
  p.st(PlayerData::inertiaflags, uint8_t(0));
  p.st(PlayerData::tpenalty, int16_t(0));
  p.st(PlayerData::retreat, uint8_t(0));
  // enemy is the opposite side's work, not that side's record.
  p.st(PlayerData::enemy, enemy);
  // showvital starts at full health while lagvital starts at the round's start health, so a
  // reduced start makes the two differ from the first field.
  p.st(PlayerData::showvital, int16_t(full_health(c)));
  p.st(PlayerData::lagvital, int16_t(health));
  p.st(PlayerData::pushtime, uint8_t(0));
  p.st(PlayerData::faintpoint, int16_t(0));
  p.st(PlayerData::faint, int16_t(0));
  p.st(PlayerData::ex_check, 0u);
  // The cpu value is copied each round from the game info's over entry for this side.
  p.st(PlayerData::cpu, c.ld(brc_sym_g_info, GameInfo::over.at(s)));
  p.st(PlayerData::atkwindow, int8_t(0));
  // The faint limit is narrowed to a byte here, while the game info keeps it as a 32-bit value.
  p.st(PlayerData::faintlimit, uint8_t(faint_limit));
  // Clears every character word the record declares.
  for (uint32_t k = 0; k < PlayerData::chr_words.count; ++k) p.st(PlayerData::chr_words.at(k), 0u);
  p.st(PlayerData::posbyenemy, 0u);
  p.st(PlayerData::itigekimode, uint8_t(0));
  p.st(PlayerData::objflags, uint8_t(0));
  p.st(PlayerData::key_hook, 0);
  p.st(PlayerData::tbalance, int16_t(0));
  p.st(PlayerData::negcount, int16_t(0));
  p.st(PlayerData::negtime, int16_t(0));
  p.st(PlayerData::showtension, int16_t(0));
  p.st(PlayerData::attack_lock, uint8_t(0));
  p.st(PlayerData::halfdamage, uint8_t(0));
  p.st(PlayerData::dmgup, uint8_t(0));
  p.st(PlayerData::nojump, uint8_t(0));
  p.st(PlayerData::nocommand, uint8_t(0));
  p.st(PlayerData::poison, uint8_t(0));
  p.st(PlayerData::fxtime, uint8_t(0));
}

// The key configuration in force: the side's own, or in training the trainee's for both fighters.
void copy_keys(Core& c, uint32_t player, uint32_t s) {
  uint32_t from = s;
  if (c.ld(brc_sym_g_info, GameInfo::mode) & GAME_MODE_TRAINING) {
    const int32_t trainee = c.ld(c.ld_u32(core_addr(c, brc_sym_tr_info)), TrainingInfo::side);
    // In training, both sides read the trainee's configuration. With trainee 1, side 1 keeps 1 and
    // side 0 takes 0 ^ 1 = 1.
    from = int32_t(s) == trainee ? s : s ^ 1;
  }
  const uint32_t config = UserInfo::keys.at(from).in(brc_sym_userinfo);
  // Copies the masks one by one from the chosen side's key configuration in userinfo.
  for (uint32_t k = 0; k < PlayerData::keymask.count; ++k)
    c.st(player, PlayerData::keymask.at(k), c.ld(config, KeyConfig::masks.at(k)));
}

}  // namespace

void PlayerParaInit(Core& c) {
  const uint32_t g = brc_sym_g_info;
  // Clears the blackout flag before the works are reset; the other game flags are kept.
  c.st(g, GameInfo::flag_word, c.ld(g, GameInfo::flag_word) & ~GAME_FLAG_BLACKOUT);
  const uint32_t works = player_works(c);
  const uint32_t params = core_addr(c, brc_sym_PlayParam);
  for (uint32_t s = 0; s < PLAYER_WORKS; ++s) {
    // Each work comes from the pool by side index, and its record through the work's player field,
    // so works must already be linked to their records.
    const work_addr work = pool_work(works, s);
    const player_data_addr player = c.ld(work, CharacterWork::player);
    const int16_t faint_limit = c.ld(params, play_param(PLAY_PARAM_FAINT_LIMIT, s));
    c.st(g, GameInfo::player_work.at(s), work);
    c.st(g, GameInfo::faint_limit.at(s), int32_t(faint_limit));
    reset_work(c, work, s);
    const int32_t health = start_health(c, s);
    // The start health goes into the work's vital here and into the record's lagvital below.
    c.st(work, CharacterWork::vital, int16_t(health));
    // s ^ 1 is the other side, so each record points at the opposing fighter's work.
    reset_player(c, player, s, health, faint_limit, pool_work(works, s ^ 1));
    copy_keys(c, player, s);
  }
  ScreenClear(c);
  if (c.ld(g, GameInfo::mode) & GAME_MODE_REPLAY) {
    // In replay, the side that get_player returns starts with full tension. This runs after the
    // loop, because reset_player would otherwise set the tension back to zero.
    const int32_t side = get_player(c);
    c.st(GameInfo::players.at(uint32_t(side)).in(g), PlayerData::tension, PLAYER_FULL_TENSION);
  }
}

namespace {
// Exports PlayerParaInit through brc_fns_player.
const core_fn_def kFunctions[] = {CORE_FN(PlayerParaInit, 0)};
}  // namespace
const std::span<const core_fn_def> brc_fns_player = kFunctions;
