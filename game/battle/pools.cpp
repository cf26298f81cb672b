// The work pools. Every record comes from a fixed pool made once per fight scene; a record is taken
// by a first-free search and given back by clearing it, keeping the texture slots, palette and
// parameter records its pool bound to it for good.
#include "game/battle/pools.h"

#include <iterator>
#include <string_view>

#include "game/battle/acts.h"
#include "game/battle/player.h"
#include "game/battle/pool_bases.h"
#include "game/records/rows/pools.h"
#include "game/draw/palettes.h"
#include "game/draw/rows/cells.h"
#include "game/draw/rows/palettes.h"
#include "game/draw/textures.h"
#include "game/system/archive.h"
#include "game/system/heap.h"
#include "game/system/module_text.h"
#include "game/system/userinfo.h"

namespace {

// The pools in their allocation order: label, size, pointer row.
constexpr std::string_view kLabels[] = {"ObjectWork",   "EffectWork",      "BgWork",     "HitParamWork",
                                        "DamageParamWork", "PlayerWork", "CockpitWork"};
// The labels are packed into one text pool; kNames.off[p] is label p's offset, used to name each
// heap block and registered as the PoolNames data at the end.
constexpr text_pool<std::size(kLabels)> kNames(kLabels);
static_assert(kNames.size <= 128, "the PoolNames row holds them");

// The parameter pools, PARAM_RECORDS records each: the players' first, then the objects'.
constexpr field_array<HitParam, PARAM_RECORDS> kHitParams{0};
// Both arrays are laid out from base 0, so .at(i).in(base) is the address of parameter record i in
// a pool at base.
constexpr field_array<DamageParam, PARAM_RECORDS> kDamageParams{0};

// A pool's byte size and the function that gives the address of the row holding its block pointer.
struct pool_def {
  uint32_t bytes;
  uint32_t (*row)(Core&);
};
uint32_t row_object(Core& c) { return core_addr(c, brc_sym_ObjectWork_ptr); }
uint32_t row_effect(Core& c) { return core_addr(c, brc_sym_EffectWork_ptr); }
uint32_t row_bg(Core& c) { return core_addr(c, brc_sym_BgWork_ptr); }
uint32_t row_hit(Core& c) { return core_addr(c, brc_sym_HitParamWork_ptr); }
uint32_t row_damage(Core& c) { return core_addr(c, brc_sym_DamageParamWork_ptr); }
uint32_t row_player(Core& c) { return core_addr(c, brc_sym_PlayerWork_ptr); }
uint32_t row_cockpit(Core& c) { return core_addr(c, brc_sym_CockpitWork_ptr); }

// The order must match kLabels, as the static_assert checks. AllCharacterWorkRelease indexes this
// array by position: 0 objects, 1 effects, 2 background, 3 hit, 4 damage, 5 players, 6 cockpit.
constexpr pool_def kPools[] = {
    {OBJECT_WORKS * CharacterWork::bytes, row_object}, {EFFECT_WORKS * CharacterWork::bytes, row_effect},
    {BG_WORKS * BgWork::bytes, row_bg},                {PARAM_RECORDS * HitParam::bytes, row_hit},
    {PARAM_RECORDS * DamageParam::bytes, row_damage},  {PLAYER_WORKS * CharacterWork::bytes, row_player},
    {COCKPIT_WORKS * CharacterWork::bytes, row_cockpit},
};
static_assert(std::size(kPools) == std::size(kLabels));

// A record without STATUS_ALIVE counts as free.
bool alive(Core& c, uint32_t work) { return (c.ld(work, CharacterWork::status) & STATUS_ALIVE) != 0; }
// Only STATUS_DELETE is added; STATUS_ALIVE stays, so first_free keeps treating the record as
// taken.
void mark_deleted(Core& c, uint32_t work) {
  c.st(work, CharacterWork::status, c.ld(work, CharacterWork::status) | STATUS_DELETE);
}

// The lowest free record of a pool, or 0.
uint32_t first_free(Core& c, uint32_t pool, uint32_t count) {
  // The scan runs from the lowest record upward. It returns 0 when every record is alive, and
  // CharacterWork_Initial passes that 0 on.
  for (work_addr w : pool_works(pool, count))
    if (!alive(c, w)) return w;
  return 0;
}

uint32_t kind_word(Core& c, uint32_t table, uint32_t index) { return c.ld_u32(table + 4 * index); }

// A fresh pool record: cleared with nothing to release, then given its slots and parameter records.
void bind_record(Core& c, uint32_t work, int16_t slots, uint32_t hit, uint32_t damage) {
  // Zeroing the slot count and the collision entry first means the clear below frees no slots and
  // touches no entry taken from whatever the block held.
  c.st(work, CharacterWork::slotcount, int16_t(0));
  c.st(work, CharacterWork::excollision, 0u);
  CharacterWork_Clear(c, work);
  // The record takes `slots` consecutive numbers from the shared counter. With the counter at N, a
  // record asking for 2 gets slottop N and count 2, and the counter moves to N+2.
  if (slots != 0) {
    const uint32_t counter = core_addr(c, brc_sym_SlotCounter);
    const int16_t top = c.ld_s16(counter);
    c.st(work, CharacterWork::slotcount, slots);
    c.st(work, CharacterWork::slottop, top);
    c.st_u16(counter, uint16_t(top + slots));
  }
  // These are stored after the clear, which would otherwise zero them.
  c.st(work, CharacterWork::hitparam, hit);
  c.st(work, CharacterWork::damageparam, damage);
}

// Frees slot numbers slottop to slottop+count-1; a count of zero or less frees none.
void free_slots(Core& c, uint32_t work) {
  const int16_t top = c.ld(work, CharacterWork::slottop);
  const int16_t count = c.ld(work, CharacterWork::slotcount);
  for (int16_t i = 0; i < count; ++i) PXF_Free(c, top + i, 0);
}

bool object_kind(uint16_t idno) { return idno >= IDNO_FIRST_OBJECT && idno <= IDNO_LAST_OBJECT; }

// Marks every alive record of a pool that the test picks.
template <class Pick>
void eliminate(Core& c, uint32_t pool, uint32_t count, Pick pick) {
  // Records are only marked, never cleared, and their slots are not freed here.
  for (work_addr w : pool_works(pool, count))
    if (alive(c, w) && pick(w)) mark_deleted(c, w);
}

}  // namespace

void AllCharacterWorkInitial(Core& c) {
  // Blocks are allocated only while the player pointer row is 0. Later calls reuse the same blocks
  // and only rebind their records.
  if (player_works(c) == 0) {
    for (std::size_t p = 0; p < std::size(kPools); ++p) {
      const uint32_t block = smalloc(c, kPools[p].bytes, brc_sym_PoolNames + kNames.off[p]);
      // The game would build its pools at address 0 and write over the bottom of memory.
      if (block == 0)
        core_raise_printf(WASM_RT_TRAP_UNREACHABLE, "AllCharacterWorkInitial: the work areas have no room for %s",
                          kLabels[p].data());
      c.st_u32(kPools[p].row(c), block);
    }
  }
  // The counter restarts on every call, so rebinding hands out the same slot numbers in the same
  // order.
  c.st_u16(core_addr(c, brc_sym_SlotCounter), uint16_t(FIRST_WORK_SLOT));
  PXF_PaletteClear(c);

  const uint32_t hits = c.ld_u32(core_addr(c, brc_sym_HitParamWork_ptr));
  const uint32_t damages = c.ld_u32(core_addr(c, brc_sym_DamageParamWork_ptr));
  const uint32_t players = player_works(c);
  // Players take parameter records 0 and 1, and objects take theirs from 2 on. Effects get neither
  // slots nor parameter records, and the cockpit gets two slots and no parameter records.
  for (uint32_t s = 0; s < PLAYER_WORKS; ++s) {
    const work_addr w = pool_work(players, s);
    bind_record(c, w, 2, kHitParams.at(s).in(hits), kDamageParams.at(s).in(damages));
    // The palette number is narrowed to a byte.
    const int32_t palette = PXF_GetFreePaletteNum(c, 16);
    c.st(w, CharacterWork::palno, uint8_t(palette));
  }
  const uint32_t objects = object_works(c);
  for (uint32_t i = 0; i < OBJECT_WORKS; ++i)
    bind_record(c, pool_work(objects, i), 2, kHitParams.at(2 + i).in(hits), kDamageParams.at(2 + i).in(damages));
  const uint32_t effects = effect_works(c);
  for (work_addr w : pool_works(effects, EFFECT_WORKS)) bind_record(c, w, 0, 0, 0);
  const uint32_t cockpit = cockpit_works(c);
  for (work_addr w : pool_works(cockpit, COCKPIT_WORKS)) bind_record(c, w, 2, 0, 0);

  // The four address tables lie one after another; the palette-number bytes keep their values.
  c.fill(core_addr(c, brc_sym_cell_top), 0, 4 * 4 * KIND_ENTRIES);
  // The cell-base table has 2-byte entries, one per kind; the kind palette numbers are not
  // cleared.
  c.fill(core_addr(c, brc_sym_cell_base), 0, 2 * KIND_ENTRIES);
}

void AllCharacterWorkRelease(Core& c) {
  // Nothing is freed before pools exist. Each row is zeroed after its free, so the next
  // AllCharacterWorkInitial allocates again.
  if (player_works(c) == 0) return;
  // Player, object, effect and cockpit records, then the background and the parameter records.
  for (std::size_t p : {5u, 0u, 1u, 6u, 2u, 3u, 4u}) {
    const uint32_t row = kPools[p].row(c);
    dfree(c, c.ld_u32(row));
    c.st_u32(row, 0);
  }
}

// Returns a freshly set-up record of the given kind, or 0 when its pool is full or the kind is
// unknown. side stays -1 except for the player kinds.
uint32_t CharacterWork_Initial(Core& c, int32_t kind, int32_t idno) {
  uint32_t work = 0;
  int32_t side = -1;
  switch (kind) {
    case WORK_PLAYER_ANY: {
      const uint32_t players = player_works(c);
      // Takes the lowest free player work; its index becomes the side.
      for (uint32_t s = 0; s < PLAYER_WORKS && work == 0; ++s)
        if (!alive(c, pool_work(players, s))) {
          work = pool_work(players, s);
          side = int32_t(s);
        }
      break;
    }
    case WORK_PLAYER_0:
    // A fixed side gets only its own work, and nothing if that work is alive.
    case WORK_PLAYER_1: {
      side = kind - WORK_PLAYER_0;
      const work_addr w = pool_work(player_works(c), uint32_t(side));
      if (!alive(c, w)) work = w;
      break;
    }
    case WORK_OBJECT:
      work = first_free(c, object_works(c), OBJECT_WORKS);
      break;
    case WORK_EFFECT:
    case WORK_EFFECT_TOO:
      work = first_free(c, effect_works(c), EFFECT_WORKS);
      break;
    case WORK_COCKPIT:
      work = first_free(c, cockpit_works(c), COCKPIT_WORKS);
      break;
    default:
      break;
  }
  if (work != 0) CharacterWork_InitialSub(c, work, idno, side);
  return work;
}

void CharacterWork_InitialSub(Core& c, uint32_t work, int32_t idno, int32_t side) {
  auto w = c.record<CharacterWork>(work);
  w.st(CharacterWork::status, STATUS_ALIVE);
  w.st(CharacterWork::idno, uint16_t(idno));
  // The cell and GCL tables are indexed with the side argument, so a non-player record looks them
  // up with side -1.
  const uint32_t index = uint32_t(kind_table_entry(c, side, idno));
  w.st(CharacterWork::celltable, kind_word(c, core_addr(c, brc_sym_cell_top), index));
  w.st(CharacterWork::gcltable, kind_word(c, core_addr(c, brc_sym_gcl_top), index));
  // The palette goes by the record's own side byte, which the creator set before.
  const uint32_t pal_index = uint32_t(kind_table_entry(c, w.ld(CharacterWork::side), idno));
  const uint32_t block = kind_word(c, core_addr(c, brc_sym_pal_top), pal_index);
  // paltable is the first word of the kind's palette block, or 0 when the kind has no block.
  const uint32_t paltable = block != 0 ? c.ld_u32(block) : 0;
  w.st(CharacterWork::landact, -1);
  w.st(CharacterWork::nextact, -1);
  w.st(CharacterWork::paltable, paltable);
  SetPriority(c, work, 0);
  w.st(CharacterWork::loadedcell, int16_t(-1));
  w.st(CharacterWork::half_58, int16_t(-1));
  const int16_t base = c.ld_s16(core_addr(c, brc_sym_cell_base) + 2 * uint32_t(idno));
  // A nonzero cell base also brings the kind's own palette number. When it is zero, palno keeps
  // whatever the record already held.
  if (base != 0) {
    w.st(CharacterWork::cellbase, base);
    w.st(CharacterWork::palno, c.ld_u8(core_addr(c, brc_sym_kind_palno) + uint32_t(idno)));
  } else {
    w.st(CharacterWork::cellbase, int16_t(0));
  }
  w.st(CharacterWork::alpha, uint8_t(255));
  w.st(CharacterWork::slotno, int16_t(-1));
  w.st(CharacterWork::altpalno, uint8_t(0));
  w.st(CharacterWork::altpalon, uint8_t(0));
  if (idno >= IDNO_FIRST_STAGE && idno <= IDNO_LAST_STAGE) SetBgObj(c, work);
  uint8_t texsize = 3;
  // Kinds below the first object id take 9, the listed ids take their own values, and all others
  // take 3.
  if (idno < IDNO_FIRST_OBJECT) texsize = 9;
  else if (idno == 32 || idno == 55 || idno == 82) texsize = 8;
  else if (idno == 35) texsize = 152;
  else if (idno == 75 || idno == 84) texsize = 9;
  w.st(CharacterWork::texsize, texsize);
  w.st(CharacterWork::workword, 0);
  const uint32_t cells = w.ld(CharacterWork::celltable);
  // Only nonzero tables are linked.
  if (cells != 0) LinkAddrTb(c, cells);
  const uint32_t gcl = w.ld(CharacterWork::gcltable);
  if (gcl != 0) LinkAddrTb(c, gcl);
}

void CharacterWork_Clear(Core& c, uint32_t work) {
  const uint32_t entry = c.ld(work, CharacterWork::excollision);
  // The word just before the collision entry is zeroed before the record drops its pointer.
  if (entry != 0) {
    c.st_u32(entry - 4, 0);
    c.st(work, CharacterWork::excollision, 0u);
  }
  // Slots must be freed before the fill, which erases slottop and slotcount. The fill also zeroes
  // the parameter addresses, which bind_record then writes again.
  free_slots(c, work);
  c.fill(work, 0, CharacterWork::bytes);
}

// Frees the slots but leaves slottop and slotcount in the record.
void CharacterSpriteFree(Core& c, uint32_t work) { free_slots(c, work); }

// Only alive objects of the given side that carry LINK_TRANSFA are affected; their slots are freed
// and they are marked deleted. The second argument is not read.
void EliminateTransfaObject(Core& c, uint32_t, int32_t side) {
  const uint32_t objects = object_works(c);
  for (work_addr w : pool_works(objects, OBJECT_WORKS)) {
    if (!alive(c, w) || c.ld(w, CharacterWork::side) != side) continue;
    if ((c.ld(w, CharacterWork::linkflags) & LINK_TRANSFA) == 0) continue;
    free_slots(c, w);
    mark_deleted(c, w);
  }
}

void EliminateRoundEnd(Core& c) {
  // Objects and effects whose id lies in the object range are marked deleted, and the SearchProc
  // word is zeroed afterwards.
  const auto round_kind = [&](uint32_t w) { return object_kind(c.ld(w, CharacterWork::idno)); };
  eliminate(c, object_works(c), OBJECT_WORKS, round_kind);
  eliminate(c, effect_works(c), EFFECT_WORKS, round_kind);
  c.st_u32(core_addr(c, brc_sym_SearchProc), 0);
}

void EliminateChildEffect(Core& c) {
  // Picks effects of an object kind that follow a parent but have none left.
  eliminate(c, effect_works(c), EFFECT_WORKS, [&](uint32_t w) {
    return object_kind(c.ld(w, CharacterWork::idno)) && (c.ld(w, CharacterWork::linkflags) & LINK_FOLLOW) != 0 &&
           c.ld(w, CharacterWork::parent) == 0;
  });
  c.st_u32(core_addr(c, brc_sym_SearchProc), 0);
}

void AllBgWork_Clear(Core& c) {
  const uint32_t pool = c.ld_u32(core_addr(c, brc_sym_BgWork_ptr));
  // Only the four head words, the half word and the four data words of each background record are
  // zeroed; all other fields keep their values.
  for (uint32_t i = 0; i < BG_WORKS; ++i) {
    auto b = c.record<BgWork>(pool + i * BgWork::bytes);
    for (uint32_t k = 0; k < 4; ++k) b.st(BgWork::head.at(k), 0);
    b.st(BgWork::half_18, int16_t(0));
    for (uint32_t k = 0; k < 4; ++k) b.st(BgWork::words.at(k), 0);
  }
}

// Record n lies 256*n bytes past SparkTrail; n = 2, for example, gives SparkTrail + 512.
uint32_t GetWorkPointer(Core& c, int32_t n) { return core_addr(c, brc_sym_SparkTrail) + 256 * uint32_t(n); }

namespace {
// Registers the packed pool names at the PoolNames row, where the offsets in kNames point.
const core_data kData[] = {kNames.data(brc_sym_PoolNames)};
const core_fn_def kFunctions[] = {
    CORE_FN(AllCharacterWorkInitial, 0), CORE_FN(AllCharacterWorkRelease, 0), CORE_FN(CharacterWork_Initial, 0),
    CORE_FN(CharacterWork_InitialSub, 0), CORE_FN(CharacterWork_Clear, 0),    CORE_FN(CharacterSpriteFree, 0),
    CORE_FN(EliminateTransfaObject, 0),  CORE_FN(EliminateRoundEnd, 0),       CORE_FN(EliminateChildEffect, 0),
    CORE_FN(AllBgWork_Clear, 0),         CORE_FN(GetWorkPointer, 0),
};
}  // namespace
const std::span<const core_data> brc_data_pools = kData;
const std::span<const core_fn_def> brc_fns_pools = kFunctions;
