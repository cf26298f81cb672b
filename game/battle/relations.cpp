// How the players and works of a fight stand to each other, and the entry of the two fighters.
#include "game/battle/relations.h"

#include "game/battle/player.h"
#include "game/battle/pool_bases.h"
#include "game/battle/pools.h"
#include "game/battle/random.h"
#include "game/records/rows/player.h"
#include "game/battle/rows/relations.h"
#include "game/draw/staging.h"
#include "game/system/game_info.h"
#include "game/system/rows/game_info.h"

namespace {

// `status` bits of a fighter whose round has ended: it lost (0x10000 marks the winner's side of a
// decision, 0x40000 the loser), or the round was called over.
constexpr uint32_t kStatusDecided = 0x10000;
constexpr uint32_t kStatusLost = 0x40000;
constexpr uint32_t kStatusRoundOver = 0x40000000;
// `status` bits under which a fighter cannot be thrown (airborne, damaged, guarding, down and the
// rest of the states a throw may not start in).
constexpr uint32_t kStatusThrowProof = 0x808330;
constexpr uint32_t kEntryPairs = 6;
constexpr uint32_t kVariants = 3;

work_addr player_of_side(Core& c, uint32_t side) { return pool_work(player_works(c), side); }

}  // namespace

// Picks the player by the STATUS_SIDE0 bit of the work's status, not by its side field. With the
// bit set it gives side 1's player work, and without it side 0's.
work_addr other_player(Core& c, uint32_t work) {
  return player_of_side(c, (c.ld(work, CharacterWork::status) & STATUS_SIDE0) != 0 ? 1 : 0);
}

// Side 0 gets side 1's player. Any nonzero side value gets side 0's.
work_addr enemy_player(Core& c, uint32_t work) { return player_of_side(c, c.ld(work, CharacterWork::side) == 0 ? 1 : 0); }

// Side 0 gets side 0's player. Any nonzero side value gets side 1's.
work_addr friend_player(Core& c, uint32_t work) { return player_of_side(c, c.ld(work, CharacterWork::side) == 0 ? 0 : 1); }

uint32_t GetOtherPlayer(Core& c, uint32_t work) { return other_player(c, work); }
uint32_t GetEnemyPlayer(Core& c, uint32_t work) { return enemy_player(c, work); }
uint32_t GetFriendPlayer(Core& c, uint32_t work) { return friend_player(c, work); }

// Gives the absolute horizontal gap between the two player works. For example, posx 300 and -200
// give 500.
int32_t GetPlayerDist(Core& c) {
  const int32_t d = c.ld(player_of_side(c, 0), CharacterWork::posx) - c.ld(player_of_side(c, 1), CharacterWork::posx);
  return d < 0 ? -d : d;
}

int32_t GetPlayerDisty(Core& c) {
  const int32_t d = c.ld(player_of_side(c, 0), CharacterWork::posy) - c.ld(player_of_side(c, 1), CharacterWork::posy);
  return d < 0 ? -d : d;
}

// Measures from the work's own side's player, not from the work itself, so it gives a signed gap
// along the work's facing. With friend at 100 and enemy at 400, a nonzero direction gives 300 and
// direction 0 gives -300.
int32_t GetPlayerDistOff(Core& c, uint32_t work) {
  const int32_t own = c.ld(friend_player(c, work), CharacterWork::posx);
  const int32_t other = c.ld(enemy_player(c, work), CharacterWork::posx);
  return c.ld(work, CharacterWork::direction) != 0 ? other - own : own - other;
}

// Gives enemy posy minus friend posy, whatever the facing.
int32_t GetPlayerDistyOff(Core& c, uint32_t work) {
  const int32_t own = c.ld(friend_player(c, work), CharacterWork::posy);
  return c.ld(enemy_player(c, work), CharacterWork::posy) - own;
}

// Keeps v when the facing is nonzero and negates it when the facing is 0.
int32_t GetXMove(Core& c, uint32_t work, int32_t v) { return c.ld(work, CharacterWork::direction) != 0 ? v : -v; }

// Mirrors the angle only when direction is exactly 1, then wraps it to 16 bits. For example, a =
// 0x4000 with direction 1 gives 0xC000.
uint32_t GetAngle_xy(Core& c, uint32_t work, int32_t dx, int32_t dy) {
  const int32_t a = nlArcTan2(c, dx, dy);
  return uint32_t(c.ld(work, CharacterWork::direction) == 1 ? -a : a) & 0xFFFF;
}

ee_f32 G_GetDist(Core& c, ee_f32 x, ee_f32 y) { return nlSqrt(c, x * x + y * y); }

// Returns 0 for positions strictly inside ±STAGE_CENTRE_LIMIT and at either limit. Beyond a limit
// it returns the signed step back to it: x = -50000 gives 4000, and x = 50000 gives -4000.
int32_t GetCenterX(Core& c, uint32_t work) {
  const int32_t x = c.ld(work, CharacterWork::posx);
  if (x <= -STAGE_CENTRE_LIMIT) return -STAGE_CENTRE_LIMIT - x;
  if (x >= STAGE_CENTRE_LIMIT) return STAGE_CENTRE_LIMIT - x;
  return 0;
}

// The child takes the parent's x, and its y is raised by 100 units per height entry of the
// parent's idno. A height of 80 subtracts 8000 from posy.
void LinkParentCenter(Core& c, uint32_t child, uint32_t parent) {
  const uint16_t idno = c.ld(parent, CharacterWork::idno);
  const uint8_t height = c.ld(core_addr(c, brc_sym_CenterHeights), CenterHeights::height.at(idno));
  c.st(child, CharacterWork::posx, c.ld(parent, CharacterWork::posx));
  c.st(child, CharacterWork::posy, c.ld(parent, CharacterWork::posy) - 100 * int32_t(height));
}

// Returns 1 at the first player work whose PlayerData chase is positive.
int32_t IsChase(Core& c) {
  for (uint32_t s = 0; s < PLAYER_WORKS; ++s)
    if (c.ld(c.ld(player_of_side(c, s), CharacterWork::player), PlayerData::chase) > 0) return 1;
  return 0;
}

// Returns 1 only when the work has no damage flag, carries any of the three end bits, and its
// player's key_hook is 0.
int32_t IsBattleEnd(Core& c, uint32_t work) {
  auto w = c.record<CharacterWork>(work);
  if (w.ld(CharacterWork::damageflag) != 0) return 0;
  if ((w.ld(CharacterWork::status) & (kStatusDecided | kStatusLost | kStatusRoundOver)) == 0) return 0;
  return c.ld(w.ld(CharacterWork::player), PlayerData::key_hook) == 0 ? 1 : 0;
}

// Matching is ordered: (id0, id1) must equal side 0 and side 1 of one of the six pairs. The same
// two ids swapped do not match unless that pair is also listed.
int32_t GetEntryOrder(Core& c) {
  const uint32_t works = player_works(c);
  const uint16_t id0 = c.ld(pool_work(works, 0), CharacterWork::idno);
  const uint16_t id1 = c.ld(pool_work(works, 1), CharacterWork::idno);
  const uint32_t pairs = core_addr(c, brc_sym_EntryPairs);
  for (uint32_t k = 0; k < kEntryPairs; ++k) {
    const uint32_t pair = EntryPairs::pair.at(k).in(pairs);
    if (int32_t(id0) == c.ld(pair, EntryPair::side.at(0)) && int32_t(id1) == c.ld(pair, EntryPair::side.at(1)))
      return 1;
  }
  return 0;
}

// Acts only for a work with the lost bit and without the decided bit. An already queued nextact
// (anything but -1) is kept, but the table's act is still returned.
int32_t LoseActionSet(Core& c, uint32_t work) {
  auto w = c.record<CharacterWork>(work);
  const uint32_t status = w.ld(CharacterWork::status);
  if ((status & kStatusLost) == 0 || (status & kStatusDecided) != 0) return 0;
  const uint16_t act = c.ld(core_addr(c, brc_sym_LoseActs), LoseActs::act.at(w.ld(CharacterWork::idno)));
  if (w.ld(CharacterWork::nextact) == -1) w.st(CharacterWork::nextact, int32_t(act));
  return act;
}

// Returns 1 for any throw-proof status bit, or when the player's throwguard is nonzero.
int32_t EnemyThrowCheck(Core& c, uint32_t work) {
  if (c.ld(work, CharacterWork::status) & kStatusThrowProof) return 1;
  return c.ld(c.ld(work, CharacterWork::player), PlayerData::throwguard) != 0 ? 1 : 0;
}

void EnemyThrowResDisp(Core&, uint32_t) {}

// Enters side s's fighter: its character, palette and entry variant, which never equals the other
// side's when both play one character. "Player %d Palette No %d\n" goes to the empty debug print.
void EntrySelectCharacter(Core& c, int32_t side, int32_t character, int32_t palette, int32_t flag) {
  // A side other than 0 or 1 traps before anything is written.
  if (side != 0 && side != 1)
    core_raise_printf(WASM_RT_TRAP_OOB, "EntrySelectCharacter: side %d is neither 0 nor 1", side);
  const uint32_t s = uint32_t(side);
  const uint32_t g = brc_sym_g_info;
  const int8_t previous = c.ld(brc_sym_sc, SystemControl::half_06.at(s));
  // A zero earlier half_06 never sets half_0a. Only a nonzero value that differs from the new
  // character does.
  if (previous != 0 && previous != character) c.st(brc_sym_sc, SystemControl::half_0a.at(s), uint8_t(1));
  const uint32_t ids = core_addr(c, brc_sym_PlayerCharacterId);
  c.st(ids, PlayerCharacterId::side.at(s), int16_t(character));
  // A nonzero flag leaves over_mark and byte_34 as they were.
  if (flag == 0) {
    c.st(g, GameInfo::over_mark.at(s), uint8_t(character));
    c.st(g, GameInfo::byte_34.at(s), uint8_t(1));
  }
  c.st(g, GameInfo::side_state.at(s), uint8_t(palette));
  int32_t variant = Random(c) % int32_t(kVariants);
  const uint32_t other = s ^ 1;
  // Re-picks only when the other side has the same character and the same variant. For a variant
  // in 0..2, the step always lands on another value in 0..2. Variant 1 becomes 0 for an even draw
  // and 2 for an odd one, while variant 0 becomes 2 or 1.
  if (c.ld(ids, PlayerCharacterId::side.at(other)) == int16_t(character) &&
      int32_t(c.ld(g, GameInfo::voice.at(other))) == variant) {
    const int32_t r = Random(c);
    const int32_t v = variant - (r & 1);
    variant = v + 2 >= 0 && v + 2 <= 2 ? v + 2 : v - 1;
  }
  c.st(g, GameInfo::voice.at(s), uint8_t(variant));
}

namespace {
const core_fn_def kFunctions[] = {
    CORE_FN(GetOtherPlayer, 0),   CORE_FN(GetEnemyPlayer, 0),   CORE_FN(GetFriendPlayer, 0),
    CORE_FN(GetPlayerDist, 0),    CORE_FN(GetPlayerDisty, 0),   CORE_FN(GetPlayerDistOff, 0),
    CORE_FN(GetPlayerDistyOff, 0), CORE_FN(GetXMove, 0),        CORE_FN(GetAngle_xy, 0),
    CORE_FN(G_GetDist, 0),        CORE_FN(GetCenterX, 0),       CORE_FN(LinkParentCenter, 0),
    CORE_FN(IsChase, 0),          CORE_FN(IsBattleEnd, 0),      CORE_FN(GetEntryOrder, 0),
    CORE_FN(LoseActionSet, 0),    CORE_FN(EnemyThrowCheck, 0),  CORE_FN(EnemyThrowResDisp, 0),
    CORE_FN(EntrySelectCharacter, 0)};
}  // namespace
const std::span<const core_fn_def> brc_fns_relations = kFunctions;
