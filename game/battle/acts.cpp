// Act control: entering acts, requests for the next run, the attack gate, the entry pose, the draw
// priority and the small tests and setters of the act functions.
#include "game/battle/acts.h"

#include <array>

#include "game/battle/buttons.h"
#include "game/battle/cpu.h"
#include "game/battle/guard.h"
#include "game/battle/movement.h"
#include "game/battle/objects.h"
#include "game/battle/pool_bases.h"
#include "game/battle/pools.h"
#include "game/battle/random.h"
#include "game/draw/play_param.h"
#include "game/modes/survival.h"
#include "game/draw/packet.h"
#include "game/story/story.h"
#include "game/system/game_info.h"
#include "game/system/jobs.h"
#include "game/system/userinfo.h"
#include "game/battle/rows/acts.h"
#include "game/battle/rows/round.h"
#include "game/draw/rows/play_param.h"
#include "game/records/rows/info.h"
#include "game/story/rows/story.h"
#include "game/system/rows/game_info.h"

namespace {

// An act change clears these status bits (6, 7, 14, 18, 20, 21, 23, 24).
constexpr uint32_t kStatusKept = 0xFE4BBF3F;
constexpr uint16_t kGuardKept = 0xE3FF;  // bits 10-12 go with the act
// Cancel mask given to entry acts: SetActNo writes it for any act with ACT_ENTRY, and
// command_act_flags uses it for a taunt's early frames. The later taunt mask 0xC01F differs from
// it only by bit 0x40.
constexpr uint32_t kCancelEntry = 0xC05F;

// What FA's thrown item becomes, by the low four bits of a draw.
constexpr std::array<int32_t, 16> kFAItemActs = {2, 2, 3, 3, 5, 6, 6, 6, 1, 1, 1, 1, 4, 4, 4, 4};
// Little-endian bytes of the item table, registered in kData under brc_sym_FAItemActs. SetActFANG
// reads them back as 4-byte words, so entry n sits at byte offset 4 * n.
constexpr auto kFAItemActBytes = le_bytes(kFAItemActs);

// The game mode word from g_info, tested below against the GAME_MODE_* bits.
uint32_t mode_word(Core& c) { return c.ld(brc_sym_g_info, GameInfo::mode); }

// Work address of the player character on the given side, taken from the player work pool by
// index.
work_addr player_of_side(Core& c, uint32_t side) { return pool_work(player_works(c), side); }

// The neutral acts' reset of a player's movement state.
void neutral_reset(Core& c, uint32_t work, uint32_t player) {
  // Called only from player_act, for acts 0, 1, 5 to 10 and 17 to 21. The 0x100 cancel bit is ORed
  // onto the mask player_act has just written, so act 0 ends with 0x101 and act 1 with 0x108.
  auto w = c.record<CharacterWork>(work);
  auto p = c.record<PlayerData>(player);
  w.st(CharacterWork::drawflags, w.ld(CharacterWork::drawflags) & ~DRAW_WIN_BITS);
  w.st(CharacterWork::status, w.ld(CharacterWork::status) & ~(STATUS_HALF_DAMAGE | 0x100u));
  w.st(CharacterWork::cancelflags, w.ld(CharacterWork::cancelflags) | 0x100u);
  p.st(PlayerData::moveflags, int16_t(p.ld(PlayerData::moveflags) & ~3));
  // Downtime -1 and chase 0 are what the neutral acts start from.
  p.st(PlayerData::downtime, int16_t(-1));
  p.st(PlayerData::chase, 0);
  p.st(PlayerData::jumpflags, uint8_t(p.ld(PlayerData::jumpflags) & ~JUMP_FREEZE_X));
}

// A player's part of an act change: the common acts' cancel masks and resets, then what every act
// clears of the last act's callbacks and state.
void player_act(Core& c, uint32_t work, uint32_t player, uint16_t act) {
  // The act-specific block runs first, so its cancel mask and status bits are already set when the
  // common clears below test STATUS_AIRBORNE.
  auto w = c.record<CharacterWork>(work);
  // Act 0 replaces the whole cancel mask with 1 and leaves the ground.
  if (act == 0) {
    w.st(CharacterWork::cancelflags, 1u);
    w.st(CharacterWork::status, w.ld(CharacterWork::status) & ~STATUS_CROUCH);
    neutral_reset(c, work, player);
  } else if (act == 1) {
    w.st(CharacterWork::cancelflags, 8u);
    neutral_reset(c, work, player);
  } else if (act >= 7 && act <= 10) {
    w.st(CharacterWork::status, (w.ld(CharacterWork::status) | STATUS_AIRBORNE) & ~STATUS_CROUCH);
    neutral_reset(c, work, player);
  } else if (act == 5 || act == 6 || (act >= 17 && act <= 21)) {
    neutral_reset(c, work, player);
  }
  auto p = c.record<PlayerData>(player);
  // Every callback of the last act is zeroed, so no hit, guard, damage, land or interrupt hook
  // carries into the new act.
  p.st(PlayerData::chainmask2, 0);
  p.st(PlayerData::ex_check, 0u);
  p.st(PlayerData::hitcallback, 0u);
  p.st(PlayerData::on_guard, 0u);
  p.st(PlayerData::damagecallback, 0u);
  p.st(PlayerData::landcallback, 0u);
  p.st(PlayerData::interruptcallback, 0u);
  if ((w.ld(CharacterWork::status) & STATUS_AIRBORNE) == 0)
    p.st(PlayerData::stateflags, int16_t(p.ld(PlayerData::stateflags) & ~1));
  // Mask 0xCFFD clears stateflags bits 1, 12 and 13 on every act change.
  p.st(PlayerData::stateflags, int16_t(p.ld(PlayerData::stateflags) & 0xCFFD));
  p.st(PlayerData::jumpflags, uint8_t(p.ld(PlayerData::jumpflags) & ~JUMP_HOVER));
  // Angle 0, visible, and not drawn as caught hold for every act of a character with player data.
  w.st(CharacterWork::angle, int16_t(0));
  w.st(CharacterWork::status, w.ld(CharacterWork::status) | STATUS_VISIBLE);
  w.st(CharacterWork::drawflags, w.ld(CharacterWork::drawflags) & ~DRAW_CAUGHT);
}

// A player's attack act: the computer's mark, the air hang, and the carried speed cut on the floor.
void attack_bookkeeping(Core& c, uint32_t work, int32_t act) {
  // Runs from SetActNo after the status mask but before player_act, so it sees the airborne bit of
  // the previous act, not the one acts 7 to 10 set.
  auto w = c.record<CharacterWork>(work);
  auto p = c.record<PlayerData>(w.ld(CharacterWork::player));
  const uint32_t side = w.ld(CharacterWork::side);
  // For a computer-run player, the CpuState of this side gets the attack mark.
  if (p.ld(PlayerData::cpu) != 0) {
    const rec_addr<CpuState> cpu = CpuStates::side.at(side).in(core_addr(c, brc_sym_CpuState));
    c.st(cpu, CpuState::status, c.ld(cpu, CpuState::status) | CPU_ATTACK_TAKEN);
  }
  // A character kind with bit 0 clear has its air hang capped at 60.
  if ((c.ld_u8(UserInfo::character_kind.at(side).in(brc_sym_userinfo)) & 1) == 0 && p.ld(PlayerData::airkeep) > 60)
    p.st(PlayerData::airkeep, uint8_t(60));
  p.st(PlayerData::jumpflags, uint8_t(p.ld(PlayerData::jumpflags) & ~JUMP_FREEZE_X));
  p.st(PlayerData::atkwindow, int8_t(0));
  // SetAttackActNo sets the fade colour draw bit just before calling here. An act without
  // ACT_FADE_COLOUR drops the bit.
  if ((act & ACT_FADE_COLOUR) == 0) w.st(CharacterWork::drawflags, w.ld(CharacterWork::drawflags) & ~DRAW_FADE_COLOUR);
  const uint8_t level = p.ld(PlayerData::inertialevel);
  // Only on the floor: levels 1 to 4 keep an eighth of the carried speed, 5 to 9 half, and 10 and
  // up all of it. For example, inertia 800 becomes 100 at level 3 and 400 at level 7. Integer
  // division truncates, so -13 at level 2 gives -1.
  if ((w.ld(CharacterWork::status) & STATUS_AIRBORNE) == 0 && level != 0) {
    const int32_t inertia = p.ld(PlayerData::inertia);
    if (level <= 4) p.st(PlayerData::inertia, inertia / 8);
    else if (level <= 9) p.st(PlayerData::inertia, inertia / 2);
  }
}

// Stand up and face the opponent's player (side 0's records face side 1's player).
void face_opponent(Core& c, uint32_t work) {
  // The crouch bits and chase are cleared even in the air. The turn happens only on the floor.
  auto w = c.record<CharacterWork>(work);
  w.st(CharacterWork::status, w.ld(CharacterWork::status) & ~(STATUS_CROUCH | STATUS_CROUCH_TOO));
  const player_data_addr player = w.ld(CharacterWork::player);
  if (c.ld(player, PlayerData::chase) != 0) c.st(player, PlayerData::chase, 0);
  if (w.ld(CharacterWork::status) & STATUS_AIRBORNE) return;
  // A work with STATUS_SIDE0 compares against side 1's player, any other against side 0's.
  const uint32_t other = player_of_side(c, (w.ld(CharacterWork::status) & STATUS_SIDE0) ? 1 : 0);
  const int32_t x = w.ld(CharacterWork::posx);
  const int32_t ox = c.ld(other, CharacterWork::posx);
  // Direction 1 when left of the opponent, 0 when right. Equal x leaves the direction as it was.
  if (x < ox) w.st(CharacterWork::direction, uint8_t(1));
  else if (x > ox) w.st(CharacterWork::direction, uint8_t(0));
}

// The landing act of the three characters that land their jumps in an act of their own.
int32_t land_act(Core& c, uint32_t work, int32_t act) {
  const player_data_addr player = c.ld(work, CharacterWork::player);
  // With no player data, or jump flag 0x4 clear, the caller's act stands, including
  // SetJumpControl's -1.
  if (player == 0 || (c.ld(player, PlayerData::jumpflags) & 0x4) == 0) return act;
  switch (c.ld(work, CharacterWork::idno)) {
    case 9: return 143;
    case 7: return 175;
    case 2: return 142;
    default: return act;
  }
}

// A story battle's scene places the fighters: the list walked two entries at a time from the side's
// index, until a kind other than direction, position or skip.
void story_entry(Core& c, uint32_t work, uint32_t list) {
  const uint32_t story = brc_sym_story;
  const uint32_t s = c.ld(work, CharacterWork::side);
  // Example: with the story side 1, a work on side 1 uses word 0 and a side-0 work uses word 1.
  const uint32_t r = int32_t(s) == c.ld(story, StoryProgress::side) ? 0 : 1;  // the story side's words come first
  const auto direction = StoryProgress::direction.at(r);
  const auto index = StoryProgress::list_index.at(r);
  const uint32_t start = StoryProgress::start.at(s).in(story);
  // Default facing before the list is read: side 0 gets 1, side 1 gets 0. The start position is
  // zeroed unless a position entry follows.
  c.st(story, direction, int32_t(1 - s));
  c.st(start, StoryStart::x, 0);
  c.st(start, StoryStart::y, 0);
  int32_t i = c.ld(story, index);
  // Entries are read at i, i+2, i+4 and so on. The index is stored after each one, so it ends on
  // the first entry of another kind, where a later read resumes.
  for (;;) {
    const uint32_t entry = list + uint32_t(i) * StorySetting::bytes;
    const int32_t kind = c.ld(entry, StorySetting::kind);
    if (kind == STORY_SET_POSITION) {
      const int32_t x = change_posLR(c, c.ld(entry, StorySetting::value));
      c.st(start, StoryStart::x, x);
      c.st(start, StoryStart::y, c.ld(entry, StorySetting::value2));
    } else if (kind == STORY_SET_DIRECTION) {
      const int32_t d = change_dirLR(c, c.ld(entry, StorySetting::value));
      c.st(story, direction, d);
      c.st(story, StoryProgress::direction_value.at(s), c.ld(entry, StorySetting::value2));
    } else if (kind != STORY_SET_SKIP) {
      break;
    }
    i += 2;
    c.st(story, index, i);
  }
  // Marks the story entry as running; nothing in this function clears it.
  c.st(story, StoryProgress::entry_running, 1);
}

// Halfword k of the row for idno. Rows are ENTRY_RECORD_BYTES long, so idno 3 and k 5 read table +
// 3 * ENTRY_RECORD_BYTES + 10.
uint16_t entry_of(Core& c, uint32_t table, uint16_t idno, uint32_t k) {
  return c.ld_u16(table + idno * ENTRY_RECORD_BYTES + 2 * k);
}

}  // namespace

// Base draw priority by idno: below 32 a fighter, 32 to 96 an object, 97 to 125 late, and 126
// upward the cockpit base. Side 1 adds PRIORITY_SIDE1.
int16_t priority_base(Core& c, uint32_t work) {
  const uint16_t idno = c.ld(work, CharacterWork::idno);
  int16_t base = PRIORITY_COCKPIT;
  if (idno < 32) base = PRIORITY_FIGHTER;
  else if (idno <= 96) base = PRIORITY_OBJECT;
  else if (idno <= 125) base = PRIORITY_LATE;
  if (c.ld(work, CharacterWork::status) & STATUS_SIDE1) base = int16_t(base + PRIORITY_SIDE1);
  return base;
}

// The raw act word is stored even when the act is refused. With ACT_NO_RESTART and the same act
// number already running, it returns 0 having changed nothing else.
int32_t SetActNo(Core& c, uint32_t work, int32_t act) {
  auto w = c.record<CharacterWork>(work);
  w.st(CharacterWork::actword, act);
  const uint16_t number = uint16_t(act & ACT_NUMBER);
  if ((act & ACT_NO_RESTART) && w.ld(CharacterWork::actno) == number) return 0;
  uint32_t status = w.ld(CharacterWork::status);
  if ((act & ACT_KEEP_DAMAGED) == 0) status &= ~STATUS_DAMAGED;
  // STATUS_DAMAGED goes first unless kept, then kStatusKept clears the act-bound bits.
  w.st(CharacterWork::status, status & kStatusKept);
  if ((act & ACT_KEEP_ATTACK) == 0) {
    // attackflags is rewritten, not masked: act bit 23 becomes attackflags bit 13 and every other
    // mark is dropped. This includes the super marks SetAttackActNo tests.
    w.st(CharacterWork::attackflags, uint32_t(act >> 10) & 0x2000u);
    w.st(CharacterWork::guardflags, uint16_t(w.ld(CharacterWork::guardflags) & kGuardKept));
  }
  // Priority falls back to the base of priority_base, or to 0 if DRAW_ABS_PRIORITY is set.
  if ((act & ACT_KEEP_PRIORITY) == 0) SetPriority(c, work, 0);
  w.st(CharacterWork::acttime, int16_t(0));
  w.st(CharacterWork::actno, number);
  w.st(CharacterWork::animestate, uint16_t(w.ld(CharacterWork::animestate) | ANIME_NEW_ACT));
  if ((act & ACT_KEEP_XSPEED) == 0) {
    w.st(CharacterWork::xspeed, 0);
    SetHitBackXSpeed(c, work, 0);
  }
  if ((act & ACT_KEEP_STATUS_200) == 0) w.st(CharacterWork::status, w.ld(CharacterWork::status) & ~STATUS_GUARDING);
  // The turn comes after the speed reset, so without ACT_KEEP_XSPEED it negates a zero speed.
  if (act & ACT_TURN) {
    w.st(CharacterWork::direction, uint8_t(w.ld(CharacterWork::direction) == 0 ? 1 : 0));
    w.st(CharacterWork::xspeed, -w.ld(CharacterWork::xspeed));
  }
  if (act & ACT_PLAYER_ATTACK) attack_bookkeeping(c, work, act);
  if (act & ACT_SUPER) c.st(w.ld(CharacterWork::player), PlayerData::airkeep, uint8_t(0));
  if (act & ACT_CUT_CHAIN) delete_side_chain(c, work);
  // Any pending landing act or request is dropped, so SetActNoNext accepts a new request from here
  // on.
  w.st(CharacterWork::landact, -1);
  w.st(CharacterWork::nextact, -1);
  const player_data_addr player = w.ld(CharacterWork::player);
  if (player != 0) player_act(c, work, player, number);
  // The entry mask is written after player_act, overriding the masks acts 0 and 1 set.
  if (act & ACT_ENTRY) w.st(CharacterWork::cancelflags, kCancelEntry);
  if (act & (ACT_SUPER | ACT_SUPER_TOO)) face_opponent(c, work);
  // Returns 1 for a player attack or an entry act, else 0, including a refused restart.
  return (act & (ACT_PLAYER_ATTACK | ACT_ENTRY)) ? 1 : 0;
}

// Only the first request after an act change is kept. Later ones are ignored until SetActNo puts
// nextact back to -1.
void SetActNoNext(Core& c, uint32_t work, int32_t act) {
  if (work == 0) return;  // the game only names the fault to its empty debug print
  if (c.ld(work, CharacterWork::nextact) == -1) c.st(work, CharacterWork::nextact, act);
}

// A super may follow an attack of the first class; nothing follows one of the second class.
int32_t SetAttackActNo(Core& c, uint32_t work, int32_t act) {
  // The fade bit is set even when the act is refused below.
  auto w = c.record<CharacterWork>(work);
  if (act & ACT_FADE_COLOUR) w.st(CharacterWork::drawflags, w.ld(CharacterWork::drawflags) | DRAW_FADE_COLOUR);
  const uint32_t flags = w.ld(CharacterWork::attackflags);
  // A super is refused only after a second-class super. A second-class super is refused after
  // another of its class. A plain attack is refused after either. The marks last until SetActNo
  // rewrites attackflags for an act without ACT_KEEP_ATTACK.
  if (act & ACT_SUPER) {
    if (flags & ATTACK_SUPER_TOO_USED) return 0;
    w.st(CharacterWork::attackflags, flags | ATTACK_SUPER_USED);
  } else if (act & ACT_SUPER_TOO) {
    if (flags & ATTACK_SUPER_TOO_USED) return 0;
    w.st(CharacterWork::attackflags, flags | ATTACK_SUPER_TOO_USED);
  } else if (flags & (ATTACK_SUPER_USED | ATTACK_SUPER_TOO_USED)) {
    return 0;
  }
  // During hit stop the act is queued, and this write replaces any request already pending, unlike
  // SetActNoNext.
  if (w.ld(CharacterWork::hitstop) == 0) SetActNo(c, work, act);
  else w.st(CharacterWork::nextact, act);
  return 1;
}

// The act of an item FA throws: drawn from the item table, except act 5 for the survival opponent's
// side under its own rules and for a side playing the boss version.
void SetActFANG(Core& c, uint32_t creator, uint32_t work) {
  int32_t act = ACT_FA_DEFAULT_ITEM;
  const uint32_t mode = mode_word(c);
  bool fixed = false;
  // Fixed only when survival's opponent rule is on and the thrower is not on the survival side.
  if (mode & GAME_MODE_SURVIVAL) {
    const uint32_t sv = c.ld_u32(core_addr(c, brc_sym_sv_info));
    fixed = c.ld(sv, SvInfo::opponent_rule) != 0 && int32_t(c.ld(creator, CharacterWork::side)) != c.ld(sv, SvInfo::side);
  }
  // The boss test uses the item's own side. Random is drawn only on this path, so the number of
  // draws depends on mode and side.
  if (!fixed && c.ld(brc_sym_g_info, GameInfo::boss.at(c.ld(work, CharacterWork::side))) != 1) {
    const int32_t draw = Random(c);
    // Example: a draw whose low four bits are 13 reads entry 13, act 4.
    act = c.ld_s32(brc_sym_FAItemActs + 4 * uint32_t(draw & 15));
  }
  // An existing request wins over the item act.
  if (work != 0 && c.ld(work, CharacterWork::nextact) == -1) c.st(work, CharacterWork::nextact, act);
  if (mode & GAME_MODE_REPLAY) set_random_seed_abs(c);
}

// The entry pose before a fight: an opponent's own entry first, else one of the ordinary entries at
// random. A story scene with settings places the fighters instead; training has no entry.
int32_t PreEnterActionSet(Core& c, uint32_t work) {
  // A story scene with a setting list skips the pose entirely and returns 0.
  const uint32_t mode = mode_word(c);
  if (mode & GAME_MODE_STORY) {
    const uint32_t list = get_act(c);
    if (list != 0) {
      story_entry(c, work, list);
      return 0;
    }
  }
  auto w = c.record<CharacterWork>(work);
  // Training: parentact -1 makes EnterActionSet return 0.
  if (mode & GAME_MODE_TRAINING) {
    w.st(CharacterWork::parentact, int16_t(-1));
    return 0;
  }
  if (mode & GAME_MODE_REPLAY) set_random_seed_abs(c);
  const uint32_t table = core_addr(c, brc_sym_EnterChoiceTb);
  const uint16_t idno = w.ld(CharacterWork::idno);
  const uint16_t opponent = c.ld(player_of_side(c, w.ld(CharacterWork::side) ^ 1u), CharacterWork::idno);
  int32_t index = -1;
  // Halfwords ENTRY_ORDINARY to 2 * ENTRY_ORDINARY - 1 are special entries whose top six bits name
  // an opponent idno. The first match wins.
  for (uint32_t k = ENTRY_ORDINARY; k < 2 * ENTRY_ORDINARY && index < 0; ++k)
    if ((entry_of(c, table, idno, k) >> 10) == opponent) index = int32_t(k);
  if (index < 0) {
    // A zero first halfword means no ordinary entry, so no pose at all.
    if (entry_of(c, table, idno, 0) == 0) {
      w.st(CharacterWork::parentact, int16_t(-1));
      return 0;
    }
    int32_t t = 1;
    while (t < int32_t(ENTRY_ORDINARY) && entry_of(c, table, idno, uint32_t(t)) != 0) ++t;
    const int32_t draw = Random(c);
    index = draw % t;
  }
  // idno 16 takes ordinary entry 1 over 0 on every stage but 10. Special entries are untouched.
  if (idno == 16 && index < 2 && c.ld_s32(core_addr(c, brc_sym_StageNumber)) != 10) index = 1;
  w.st(CharacterWork::parentact, int16_t(index));
  if (w.ld(CharacterWork::nextact) == -1)
    w.st(CharacterWork::nextact, int32_t(entry_of(c, table, idno, uint32_t(index)) & 0x3FF) | ACT_ENTRY);
  // Index 0 and no entry both return 0.
  return index;
}

int32_t EnterActionSet(Core& c, uint32_t work) {
  // Uses the pose index PreEnterActionSet stored in parentact, now read from EnterActTb instead of
  // EnterChoiceTb.
  const int16_t pose = c.ld(work, CharacterWork::parentact);
  if (pose == -1) return 0;
  if (work == 0) return 1;
  if (c.ld(work, CharacterWork::nextact) == -1) {
    const uint16_t act = entry_of(c, core_addr(c, brc_sym_EnterActTb), c.ld(work, CharacterWork::idno), uint32_t(pose));
    c.st(work, CharacterWork::nextact, int32_t(act) + ACT_ENTRY);
  }
  // Returns 1 whether or not a request was already pending.
  return 1;
}

void SetPriority(Core& c, uint32_t work, int32_t value) {
  int32_t priority = value;
  // Relative unless DRAW_ABS_PRIORITY is set. Example: an absolute value 5 gives priority 5 and
  // shadow 3. Results are truncated to int16.
  if ((c.ld(work, CharacterWork::drawflags) & DRAW_ABS_PRIORITY) == 0) priority += priority_base(c, work);
  c.st(work, CharacterWork::priority, int16_t(priority));
  c.st(work, CharacterWork::shadowpriority, int16_t(priority - 2));
}

void SetPriorityMain(Core& c, uint32_t work, int32_t value, int32_t which) {
  int32_t priority = value;
  if ((c.ld(work, CharacterWork::drawflags) & DRAW_ABS_PRIORITY) == 0) priority += priority_base(c, work);
  // Bit 0 of which writes the main priority, bit 1 the shadow. The shadow is 2 lower only when
  // both are written. Example: absolute 10 with which 3 gives 10 and 8, with which 2 a shadow of
  // 10.
  if (which & 1) {
    c.st(work, CharacterWork::priority, int16_t(priority));
    priority -= 2;
  }
  if (which & 2) c.st(work, CharacterWork::shadowpriority, int16_t(priority));
}

int32_t IsActEnd(Core& c, uint32_t work) {
  // True when the animation finished, ends or wraps.
  return (c.ld(work, CharacterWork::animestate) & (ANIME_FINISHED | ANIME_ENDS | ANIME_WRAPS)) ? 1 : 0;
}

int32_t IsActTimeOver(Core& c, uint32_t work, int32_t n) {
  const int32_t t = c.ld(work, CharacterWork::acttime);
  // Counts frames from frame n on. Example: n 3 gives 0 at acttime 2, 1 at 3 and 3 at 5.
  return t < n ? 0 : t - n + 1;
}

int32_t IsLand(Core& c, uint32_t work) {
  // On the floor with yspeed at least 1. A zero speed on the floor is not a landing.
  return (c.ld(work, CharacterWork::status) & STATUS_AIRBORNE) == 0 && c.ld(work, CharacterWork::yspeed) >= 1;
}

int32_t IsMaxHit(Core& c, uint32_t work) {
  // A hit limit of 0 makes this true at once.
  return c.ld(work, CharacterWork::hitcount) >= c.ld(work, CharacterWork::hitlimit);
}

int32_t IsDead(Core& c, uint32_t work) { return c.ld(work, CharacterWork::vital) == 0; }

// Returns 1 once the act has ended, even if an earlier request keeps this one from being stored.
int32_t EndtoAction(Core& c, uint32_t work, int32_t act) {
  if (!IsActEnd(c, work)) return 0;
  SetActNoNext(c, work, act);
  return 1;
}
int32_t EndtoStand(Core& c, uint32_t work) { return EndtoAction(c, work, ACT_STAND); }
int32_t EndtoSit(Core& c, uint32_t work) { return EndtoAction(c, work, ACT_SIT); }
int32_t EndtoDrop(Core& c, uint32_t work) { return EndtoAction(c, work, ACT_DROP); }

int32_t EndtoDemo(Core& c, uint32_t work) {
  if (!IsActEnd(c, work)) return 0;
  c.st(work, CharacterWork::status, c.ld(work, CharacterWork::status) | STATUS_DEMO_END);
  return 1;
}

int32_t EndtoEliminate(Core& c, uint32_t work) {
  // Narrower than IsActEnd: only ANIME_FINISHED counts, not an animation that ends or wraps.
  if ((c.ld(work, CharacterWork::animestate) & ANIME_FINISHED) == 0) return 0;
  c.st(work, CharacterWork::status, c.ld(work, CharacterWork::status) | STATUS_DELETE);
  return 1;
}

int32_t LandtoAction(Core& c, uint32_t work, int32_t act) {
  // Tests only the airborne bit, unlike LandtoEliminate, which also needs the yspeed test of
  // IsLand.
  if (c.ld(work, CharacterWork::status) & STATUS_AIRBORNE) return 0;
  SetActNoNext(c, work, act);
  return 1;
}

int32_t LandtoEliminate(Core& c, uint32_t work) {
  if (!IsLand(c, work)) return 0;
  c.st(work, CharacterWork::status, c.ld(work, CharacterWork::status) | STATUS_DELETE);
  return 1;
}

int32_t ParentDamagetoAction(Core& c, uint32_t work, int32_t act) {
  // The link flags are read from this work and the request goes to this same work.
  if (work == 0 || (c.ld(work, CharacterWork::linkflags) & LINK_DAMAGED) == 0) return 0;
  SetActNoNext(c, work, act);
  return 1;
}

int32_t ParentActChangetoAction(Core& c, uint32_t work, int32_t act) {
  if (work == 0 || (c.ld(work, CharacterWork::linkflags) & LINK_ACT_CHANGED) == 0) return 0;
  SetActNoNext(c, work, act);
  return 1;
}

void SetLandBreakActno(Core& c, uint32_t work, int32_t act) {
  c.st(work, CharacterWork::status, c.ld(work, CharacterWork::status) | STATUS_JUMP_CONTROL);
  // SetActNo puts landact back to -1 on the next act change.
  c.st(work, CharacterWork::landact, land_act(c, work, act));
}

// A landact of -1 stands unless land_act swaps in the own landing act of idno 9, 7 or 2.
void SetJumpControl(Core& c, uint32_t work) { SetLandBreakActno(c, work, -1); }

void SetYSpeed(Core& c, uint32_t work, int32_t speed, int32_t gravity) {
  c.st(work, CharacterWork::yspeed, speed);
  // Gravity -1 takes the play parameter gravity of the work's side.
  if (gravity == -1) {
    const uint32_t side = c.ld(work, CharacterWork::side);
    gravity = c.ld(core_addr(c, brc_sym_PlayParam), play_param(PLAY_PARAM_GRAVITY, side));
  }
  c.st(work, CharacterWork::gravity, gravity);
}

void SetNoAttack(Core& c, uint32_t work) {
  c.st(work, CharacterWork::status, c.ld(work, CharacterWork::status) | STATUS_NO_ATTACK);
}

void SetStand(Core& c, uint32_t work) {
  c.st(work, CharacterWork::status, c.ld(work, CharacterWork::status) & ~STATUS_CROUCH);
}

// The game's crouch setter clears the crouch bit as the stand setter does.
void SetSit(Core& c, uint32_t work) { SetStand(c, work); }

// Marks the win, drops the win draw bits and clears faint through FaintClear.
void SetWinActFlag(Core& c, uint32_t work) {
  c.st(work, CharacterWork::status, c.ld(work, CharacterWork::status) | STATUS_WIN);
  c.st(work, CharacterWork::drawflags, c.ld(work, CharacterWork::drawflags) & ~DRAW_WIN_BITS);
  FaintClear(c, work);
}

namespace {
// A taunt or respect act: cancellable like an entry act for its first fields, then by jumps too.
void command_act_flags(Core& c, uint32_t work, int16_t fields) {
  c.st(work, CharacterWork::status, c.ld(work, CharacterWork::status) & ~STATUS_CROUCH_TOO);
  // Example: the excite act keeps 0xC05F through acttime 59 and gets 0xC01F from 60. The respect
  // act switches at 16.
  c.st(work, CharacterWork::cancelflags, c.ld(work, CharacterWork::acttime) < fields ? kCancelEntry : 0xC01Fu);
}

void begin_bit(Core& c, uint32_t work, uint32_t bit) {
  const uint32_t flags = c.ld(work, CharacterWork::attackflags);
  // The bit is set on acttime 0 and 1 unless ATTACK_LOCKED_BEGIN is set, and cleared at any other
  // time.
  const bool begin = c.ld(work, CharacterWork::acttime) < 2 && (flags & ATTACK_LOCKED_BEGIN) == 0;
  c.st(work, CharacterWork::attackflags, begin ? flags | bit : flags & ~bit);
}
}  // namespace

void SetRespectCommnadFlag(Core& c, uint32_t work) { command_act_flags(c, work, 16); }
void SetExciteCommnadFlag(Core& c, uint32_t work) { command_act_flags(c, work, 60); }
void SetNormalBegin(Core& c, uint32_t work) { begin_bit(c, work, ATTACK_NORMAL_BEGIN); }
void SetDustBegin(Core& c, uint32_t work) { begin_bit(c, work, ATTACK_DUST_BEGIN); }

void SetInertia(Core& c, uint32_t work) {
  // Copies the current xspeed to the player as carried speed and sets inertiaflags 0x2.
  // attack_bookkeeping cuts this value on the floor.
  const player_data_addr player = c.ld(work, CharacterWork::player);
  c.st(player, PlayerData::inertia, c.ld(work, CharacterWork::xspeed));
  c.st(player, PlayerData::inertiaflags, uint8_t(c.ld(player, PlayerData::inertiaflags) | 0x2));
}

int32_t PerfectGuardOnCheck(Core& c, uint32_t work) {
  const int32_t pg = IsPG(c, work);
  const uint16_t flags = c.ld(work, CharacterWork::guardflags);
  // Guard flag 0x8 mirrors IsPG and survives SetActNo, whose mask clears only bits 10 to 12.
  c.st(work, CharacterWork::guardflags, uint16_t(pg != 0 ? flags | 0x8 : flags & ~0x8));
  return pg;
}

void SetBgObj(Core& c, uint32_t work) {
  c.st(work, CharacterWork::drawflags, c.ld(work, CharacterWork::drawflags) | DRAW_BG_OBJECT);
}

void SetObjFlag(Core& c, uint32_t work, int32_t bits) {
  // Marks the player data of the object's parent. With no parent or no player data nothing is
  // written. The bits are truncated to 8.
  const work_addr parent = c.ld(work, CharacterWork::parent);
  if (parent == 0) return;
  const player_data_addr player = c.ld(parent, CharacterWork::player);
  if (player == 0) return;
  c.st(player, PlayerData::objflags, uint8_t(c.ld(player, PlayerData::objflags) | bits));
}

void SetAnten(Core& c, uint32_t, int32_t type) {
  // The work is unused. Type 2 gives 0x100, type 1 gives 0x1, and any other type 0x10. The bit is
  // ORed into the game flag word and never cleared here.
  const uint32_t bit = type == 2 ? 0x100u : type == 1 ? 0x1u : 0x10u;
  c.st(brc_sym_g_info, GameInfo::flag_word, c.ld(brc_sym_g_info, GameInfo::flag_word) | bit);
}

void PlayerPoisonClear(Core& c, uint32_t work) { c.st(c.ld(work, CharacterWork::player), PlayerData::poison, uint8_t(0)); }

namespace {
// Places the item table bytes at brc_sym_FAItemActs, which SetActFANG reads.
const core_data kData[] = {{brc_sym_FAItemActs, kFAItemActBytes.data(), uint32_t(kFAItemActBytes.size())}};

// Each act function above is listed here and exposed through brc_fns_acts.
const core_fn_def kFunctions[] = {
    CORE_FN(SetActNo, 0),          CORE_FN(SetActNoNext, 0),          CORE_FN(SetAttackActNo, 0),
    CORE_FN(SetActFANG, 0),        CORE_FN(PreEnterActionSet, 0),     CORE_FN(EnterActionSet, 0),
    CORE_FN(SetPriority, 0),       CORE_FN(SetPriorityMain, 0),       CORE_FN(IsActEnd, 0),
    CORE_FN(IsActTimeOver, 0),     CORE_FN(IsLand, 0),                CORE_FN(IsMaxHit, 0),
    CORE_FN(IsDead, 0),            CORE_FN(EndtoStand, 0),            CORE_FN(EndtoSit, 0),
    CORE_FN(EndtoDrop, 0),         CORE_FN(EndtoAction, 0),           CORE_FN(EndtoDemo, 0),
    CORE_FN(EndtoEliminate, 0),    CORE_FN(LandtoAction, 0),          CORE_FN(LandtoEliminate, 0),
    CORE_FN(ParentDamagetoAction, 0), CORE_FN(ParentActChangetoAction, 0), CORE_FN(SetLandBreakActno, 0),
    CORE_FN(SetJumpControl, 0),    CORE_FN(SetYSpeed, 0),             CORE_FN(SetNoAttack, 0),
    CORE_FN(SetStand, 0),          CORE_FN(SetSit, 0),                CORE_FN(SetWinActFlag, 0),
    CORE_FN(SetRespectCommnadFlag, 0), CORE_FN(SetExciteCommnadFlag, 0), CORE_FN(SetNormalBegin, 0),
    CORE_FN(SetDustBegin, 0),      CORE_FN(SetInertia, 0),            CORE_FN(PerfectGuardOnCheck, 0),
    CORE_FN(SetBgObj, 0),          CORE_FN(SetObjFlag, 0),            CORE_FN(SetAnten, 0),
    CORE_FN(PlayerPoisonClear, 0),
};
}  // namespace
// Spans over the data and function tables above.
const std::span<const core_data> brc_data_acts = kData;
const std::span<const core_fn_def> brc_fns_acts = kFunctions;
