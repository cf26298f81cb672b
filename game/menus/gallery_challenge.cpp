// A gallery challenge: its rules copied into the gallery record, kept every field of the fight, and
// its goal shown (the combo count and the move's command as marks); see gallery.h.
#include <array>
#include <string_view>

#include "game/battle/pool_bases.h"
#include "game/records/battle.h"
#include "game/battle/results.h"
#include "game/battle/round.h"
#include "game/records/rows/pools.h"
#include "game/battle/rows/round.h"
#include "game/draw/fonts.h"
#include "game/menus/gallery.h"
#include "game/menus/marks.h"
#include "game/menus/practice_marks.h"
#include "game/menus/rows/gallery_challenge.h"
#include "game/menus/rows/gallery_records.h"
#include "game/records/rows/info.h"
#include "game/runtime/frame.h"
#include "game/system/game_info.h"
#include "game/system/libc.h"
#include "game/system/module_text.h"
#include "game/system/rows/boot.h"
#include "game/system/rows/game_info.h"

namespace {

// The pool packs kTexts into one block; text_at adds a string's offset within it to
// brc_sym_GalleryChallengeTexts, the same symbol kData places the pool at, so the two must stay in
// step.
enum text : uint32_t { kCountFormat, kBeat };
constexpr std::string_view kTexts[] = {"%3d", "BEAT"};
constexpr text_pool<std::size(kTexts)> kPool(kTexts);
static_assert(kPool.size <= 16, "the texts outgrow their row in game/menus/gallery_challenge.rows");
uint32_t text_at(text t) { return brc_sym_GalleryChallengeTexts + kPool.off[t]; }

// Worked for a side word of 0x1105: character 0x1105 & 0xFF = 5, variant (0x1105 >> 11) & 2 = 2,
// cannot-die (0x1105 >> 8) & 1 = 1. A word with bit 11 alone shifts to 1 and masks to 0, so it is
// no variant.
constexpr uint32_t kCharacter = 0xFF;     // GalleryChallenge::player, ::enemy
constexpr uint32_t kVariantBit = 11;      // (word >> 11) & 2: the variant 2 from bit 12
constexpr uint32_t kImmortalBit = 8;
// Health comes in eighths of brc_sym_FullHealth and tension in 128ths of 10,000.
constexpr int32_t kLifeEighths = 8;
constexpr int32_t kFullTension = 10000;
constexpr int32_t kTensionParts = 128;
// GalleryChallenge::flags.
constexpr uint32_t kRegenBit = 0, kPoisonBit = 2;  // + the side: bit 0/1 P's/E's, 2/3
// One hold bit and one arm bit per side. tension_mode tests the hold bit first, so a side with
// both is held: flags 0xF0 gives 10000 to each side. keep_side treats any mode above 0 as held, so
// 10000 is only the value stored for it.
constexpr uint32_t kHoldTensionP = 0x10, kHoldTensionE = 0x20, kArmedP = 0x40, kArmedE = 0x80;
constexpr uint32_t kDamageOffBit = 8;       // bits 8-11: E's four kinds of damage off
constexpr uint32_t kSealBit = 12;           // bits 12, 13: P's special moves, P's jumps
constexpr uint32_t kDummyBit = 15;
constexpr int32_t kArmed = -1;              // tension_mode: the instant-kill state 2 kept
constexpr uint8_t kInstantKillArmed = 2;

// A cannot-die side regains 4 points each unpaused field while it is not damaged. A regen side
// gains 1 only when the field counter is a multiple of kRegenEvery, which is one point per 10
// fields.
constexpr int32_t kImmortalRefill = 4;
constexpr int32_t kRegenEvery = 10;         // fields of the counter between two points
constexpr uint8_t kKept = 64;               // the seal and poison timers, set again every field
constexpr int32_t kNoCommand = -1;

constexpr ee_f32 kCountX{0x43800000u};  // 256
constexpr ee_f32 kBeatX{0x43980000u};   // 304
constexpr ee_f32 kGoalY{0x42A00000u};   // 80
constexpr ee_f32 kGoalDepth{0x40000000u};  // 2
constexpr int32_t kShade = 1, kFont = 1;
constexpr int32_t kMarkDepth = 2, kMarkColour = 1;

constexpr field_array<GalleryPicture, GALLERY_PICTURES> kPictureAt{0};

// brc_sym_gl_info holds the record's address, so the record is reached through this word, not at
// the symbol itself.
uint32_t gallery(Core& c) { return c.ld_u32(core_addr(c, brc_sym_gl_info)); }
uint32_t flag(uint32_t flags, uint32_t bit) { return (flags >> bit) & 1; }
work_addr side_work(Core& c, uint32_t side) { return pool_work(player_works(c), side); }

// A side's health at the round's start: eighths of the full health, 1 for none.
int16_t life(Core& c, int16_t eighths) {
  // No eighths gives 1 point, so a side never starts the round at 0 health. Otherwise the result
  // is eighths * full / 8: 3 gives 3 * full / 8, and 8 gives full.
  if (eighths == 0) return 1;
  const int32_t full = c.ld_s32(core_addr(c, brc_sym_FullHealth));
  return int16_t(core_div_s32(eighths * full, kLifeEighths));
}

// tension_mode from the flags: held at the starting tension, else the instant-kill state 2 kept.
int32_t tension_mode(uint32_t flags, uint32_t hold, uint32_t armed) {
  if ((flags & hold) != 0) return kFullTension;
  return (flags & armed) != 0 ? kArmed : 0;
}

// One side's health, timers and tension for the field.
void keep_side(Core& c, uint32_t gl, uint32_t t) {
  const uint32_t w = side_work(c, t);
  const player_data_addr d = c.ld(w, CharacterWork::player);
  const int32_t full = c.ld_s32(core_addr(c, brc_sym_FullHealth));
  const bool damaged = (c.ld(w, CharacterWork::status) & STATUS_DAMAGED) != 0;
  if (c.ld(gl, GalleryInfo::cannot_die.at(t)) != 0) {
    int32_t health = c.ld(w, CharacterWork::vital);
    // Health 0 becomes 1 before the refill, so a cannot-die side is never left at 0. From 0 and
    // undamaged it ends at 1 + 4 = 5. From full - 2 it ends at full after the clamp, and the clamp
    // also cuts any health above full.
    if (health == 0) health = 1;
    if (!damaged && health < full) health += kImmortalRefill;
    if (health > full) health = full;
    c.st(w, CharacterWork::vital, int16_t(health));
  } else if (c.ld(gl, GalleryInfo::regen.at(t)) != 0) {
    const int16_t health = c.ld(w, CharacterWork::vital);
    const bool fighting = c.ld_s32(core_addr(c, brc_sym_RefereeState)) == REFEREE_FIGHTING;
    const bool paused = c.ld_s32(core_addr(c, brc_sym_Pause)) != 0;
    const int32_t counter = c.ld_s32(core_addr(c, brc_sym_field_counter));
    // Regen adds one point only when all of these hold: the side has health, the referee is
    // fighting, Pause is 0, the counter is a multiple of 10, health is below full and the side is
    // not damaged. Counter 20 adds 1; counter 21 adds nothing.
    if (health > 0 && fighting && !paused && core_rem_s32(counter, kRegenEvery) == 0 && health < full && !damaged)
      c.st(w, CharacterWork::vital, int16_t(health + 1));
  }
  if (c.ld(gl, GalleryInfo::poison.at(t)) != 0) c.st(d, PlayerData::poison, kKept);
  const int32_t tension = c.ld(gl, GalleryInfo::tension.at(t));
  // The starting tension is written every field while the referee waits and the round flow is
  // before FLOW_AFTER_FIGHT. A stored tension of 0 leaves the fight's own value.
  if (c.ld_s32(core_addr(c, brc_sym_RefereeState)) == REFEREE_WAITING && tension != 0 &&
      c.ld_s32(core_addr(c, brc_sym_EnterFightState)) < FLOW_AFTER_FIGHT)
    c.st(d, PlayerData::tension, int16_t(tension));
  const int32_t mode = c.ld(gl, GalleryInfo::tension_mode.at(t));
  // Held: the tension is pinned to the stored value every field, and an instant-kill state of 2 is
  // dropped. Armed: state 2 is set again every field, so whatever cleared it is undone.
  if (mode > 0) {
    if (c.ld(d, PlayerData::itigekimode) == kInstantKillArmed) c.st(d, PlayerData::itigekimode, uint8_t(0));
    c.st(d, PlayerData::tension, int16_t(tension));
  } else if (mode == kArmed) {
    c.st(d, PlayerData::itigekimode, kInstantKillArmed);
  }
}

}  // namespace

// Reads picture pict's row and the GalleryChallenge its rule word points at. player and enemy are
// side numbers, and each per-side word goes to the side it names. With player 1, the challenge's
// player word lands at index 1 and its enemy word at index 0.
void gallery_game_init(Core& c, int32_t pict, int32_t player, int32_t enemy) {
  const uint32_t gl = gallery(c);
  const uint32_t picture = kPictureAt.at(uint32_t(pict)).in(core_addr(c, brc_sym_GalleryPictures));
  const uint32_t rule = c.ld(picture, GalleryPicture::rule);
  const uint32_t p = uint32_t(player), e = uint32_t(enemy);
  const uint32_t who[2] = {c.ld(rule, GalleryChallenge::player), c.ld(rule, GalleryChallenge::enemy)};
  const uint32_t flags = c.ld(rule, GalleryChallenge::flags);

  c.st(gl, GalleryInfo::side, player);
  const uint32_t sides[2] = {p, e};
  for (uint32_t i = 0; i < 2; ++i) {
    c.st(gl, GalleryInfo::chara.at(sides[i]), int32_t(who[i] & kCharacter));
    c.st(gl, GalleryInfo::kind.at(sides[i]), int32_t((who[i] >> kVariantBit) & 2));
    c.st(gl, GalleryInfo::cannot_die.at(sides[i]), int32_t((who[i] >> kImmortalBit) & 1));
  }
  const int16_t life_p = life(c, c.ld(rule, GalleryChallenge::player_life));
  c.st(gl, GalleryInfo::health.at(p), uint16_t(life_p));
  const int16_t life_e = life(c, c.ld(rule, GalleryChallenge::enemy_life));
  c.st(gl, GalleryInfo::health.at(e), uint16_t(life_e));
  const int32_t tension_p = c.ld(rule, GalleryChallenge::player_tension);
  // Tension in 128ths of 10,000: 64 gives 64 * 10000 / 128 = 5000, 1 gives 78, and 127 gives 9921,
  // the quotient taken downward.
  c.st(gl, GalleryInfo::tension.at(p), core_div_s32(tension_p * kFullTension, kTensionParts));
  const int32_t tension_e = c.ld(rule, GalleryChallenge::enemy_tension);
  c.st(gl, GalleryInfo::tension.at(e), core_div_s32(tension_e * kFullTension, kTensionParts));
  c.st(gl, GalleryInfo::guard_floor.at(p), int32_t(c.ld(rule, GalleryChallenge::player_guard)));
  c.st(gl, GalleryInfo::guard_floor.at(e), int32_t(c.ld(rule, GalleryChallenge::enemy_guard)));
  c.st(gl, GalleryInfo::regen.at(p), int32_t(flag(flags, kRegenBit)));
  c.st(gl, GalleryInfo::regen.at(e), int32_t(flag(flags, kRegenBit + 1)));
  c.st(gl, GalleryInfo::poison.at(p), int32_t(flag(flags, kPoisonBit)));
  c.st(gl, GalleryInfo::poison.at(e), int32_t(flag(flags, kPoisonBit + 1)));
  c.st(gl, GalleryInfo::tension_mode.at(p), tension_mode(flags, kHoldTensionP, kArmedP));
  c.st(gl, GalleryInfo::tension_mode.at(e), tension_mode(flags, kHoldTensionE, kArmedE));
  const uint32_t mine = GalleryInfo::switches.at(p).in(gl), theirs = GalleryInfo::switches.at(e).in(gl);
  const GallerySwitches::field<int32_t> kinds[4] = {GallerySwitches::normal, GallerySwitches::special,
                                                    GallerySwitches::overdrive, GallerySwitches::instant_kill};
  // P's four damage switches are always 1. E's kind k is 1 unless flags bit 8 + k is set, so flags
  // 0x100 turns off only E's normal damage.
  for (uint32_t k = 0; k < 4; ++k) c.st(mine, kinds[k], 1);
  for (uint32_t k = 0; k < 4; ++k) c.st(theirs, kinds[k], int32_t(flag(flags, kDamageOffBit + k) ^ 1));
  // Seals are indexed 2 * side + kind, kind 0 for special moves and 1 for jumps. Only P's come
  // from the flags; E's are cleared.
  c.st(gl, GalleryInfo::seal.at(2 * p), int32_t(flag(flags, kSealBit)));
  c.st(gl, GalleryInfo::seal.at(2 * p + 1), int32_t(flag(flags, kSealBit + 1)));
  c.st(gl, GalleryInfo::seal.at(2 * e), 0);
  c.st(gl, GalleryInfo::seal.at(2 * e + 1), 0);
  c.st(gl, GalleryInfo::no_faint, int32_t(flag(flags, kDummyBit)));
  c.st(gl, GalleryInfo::rules, uint32_t(c.ld(rule, GalleryChallenge::goal)));
  c.st(gl, GalleryInfo::goal_count, c.ld(rule, GalleryChallenge::goal_count));
  c.st(gl, GalleryInfo::opponent, c.ld(rule, GalleryChallenge::enemy_variant));
  c.st(gl, GalleryInfo::cpu_level, c.ld(picture, GalleryPicture::cpu_level));
  c.st(gl, GalleryInfo::time_limit, c.ld(picture, GalleryPicture::time));
  c.st(gl, GalleryInfo::command, c.ld(picture, GalleryPicture::command));
  // won and reset are cleared so a previous clear or restart step does not carry into this
  // challenge.
  c.st(gl, GalleryInfo::won, 0);
  c.st(gl, GalleryInfo::reset, 0);
}

void gallery_status_chk(Core& c) {
  const uint32_t gl = gallery(c);
  const uint32_t p = uint32_t(c.ld(gl, GalleryInfo::side));
  const uint32_t e = 1 - p;
  const player_data_addr dp = c.ld(side_work(c, p), CharacterWork::player);
  const player_data_addr de = c.ld(side_work(c, e), CharacterWork::player);
  // The control flags are set every field, paused or not, and written only when they differ. P is
  // never the computer; E is, unless dummy_opponent is set.
  if (c.ld(dp, PlayerData::cpu) != 0) c.st(dp, PlayerData::cpu, uint8_t(0));
  const uint8_t computer = c.ld(gl, GalleryInfo::dummy_opponent) == 0 ? 1 : 0;
  if (c.ld(de, PlayerData::cpu) != computer) c.st(de, PlayerData::cpu, computer);

  if (c.ld(brc_sym_sc, SystemControl::pause_menu) == 0) prac_mark_disp_gallery(c);

  // The rules are kept only when Pause is exactly 0; any other value, such as 1, 2 or 0x80, holds
  // them.
  if (c.ld_s32(core_addr(c, brc_sym_Pause)) == 0) {
    for (uint32_t t = 0; t < 2; ++t) {
      keep_side(c, gl, t);
      if (t != p) continue;
      if (c.ld(gl, GalleryInfo::seal.at(2 * p)) != 0) c.st(dp, PlayerData::nocommand, kKept);
      if (c.ld(gl, GalleryInfo::seal.at(2 * p + 1)) != 0) c.st(dp, PlayerData::nojump, kKept);
      // The count read is E's combo word, not P's. Once it reaches goal_count, RequestWin(e) runs
      // every such field; the tests show this as side p winning and the picture cleared.
      if ((c.ld(gl, GalleryInfo::rules) & GALLERY_RULE_COMBO) != 0 &&
          int32_t(c.ld(de, PlayerData::combo)) >= c.ld(gl, GalleryInfo::goal_count))
        RequestWin(c, int32_t(e));
    }
  }

  // The restart's step machine runs from the record every field, even while paused. gallery_reset
  // gets the current step, and its result is stored back; 0 leaves it idle.
  const int32_t reset = c.ld(gl, GalleryInfo::reset);
  if (reset != 0) {
    const int32_t next = gallery_reset(c, reset);
    c.st(gl, GalleryInfo::reset, next);
  }
}

void prac_mark_disp_gallery(Core& c) {
  const uint32_t gl = gallery(c);
  if ((c.ld(gl, GalleryInfo::rules) & GALLERY_RULE_COMBO) != 0) {
    // %3d pads the count to three characters. The tests show 10 and 5 starting one and two spaces
    // right of 256, while BEAT stays at 304.
    const uint32_t count = clib::G_sprintf_arg1(c, text_at(kCountFormat), uint32_t(c.ld(gl, GalleryInfo::goal_count)));
    FontDrawDC(c, count, kShade, kFont, kCountX, kGoalY, kGoalDepth);
    FontDrawDC(c, text_at(kBeat), kShade, kFont, kBeatX, kGoalY, kGoalDepth);
  }
  const int32_t command = c.ld(gl, GalleryInfo::command);
  // With no command nothing below is drawn, though the combo goal above still is.
  if (command == kNoCommand) return;
  const uint32_t w = side_work(c, uint32_t(c.ld(gl, GalleryInfo::side)));
  // The move is looked up by the gallery player's character id and the command number.
  const uint32_t move = practice_item(c, c.ld(w, CharacterWork::idno), command);
  guest_frame marks(c, PracticeMarks::bytes, false);
  const int32_t n = practice_marks_build(c, w, c.ld(move, PracticeItem::steps), command, marks.addr());
  // An empty command draws no box, no marks and no condition icons.
  if (n == 0) return;
  const int32_t pause = c.ld_s32(core_addr(c, brc_sym_Pause));
  // The box behind the marks is left out only for Pause values 1 and 2; 0x80 and 3 still draw it.
  if (pause != 1 && pause != 2) practice_marks_box(c);
  for (int32_t l = 0; l < n; ++l)
    MarkDraw(c, PracticeMarks::text.at(uint32_t(l)).in(marks.addr()), practice_mark_x(l), practice_mark_y(l),
             kMarkDepth, kMarkColour);
  practice_conditions(c, c.ld(move, PracticeItem::conditions));
}

namespace {
// The three functions entered with the runtime, and the text pool placed at
// brc_sym_GalleryChallengeTexts for text_at.
const core_fn_def kFunctions[] = {CORE_FN(gallery_game_init, 0), CORE_FN(gallery_status_chk, 0),
                                  CORE_FN(prac_mark_disp_gallery, 0)};
const core_data kData[] = {kPool.data(brc_sym_GalleryChallengeTexts)};
}  // namespace
const std::span<const core_fn_def> brc_fns_gallery_challenge = kFunctions;
const std::span<const core_data> brc_data_gallery_challenge = kData;
