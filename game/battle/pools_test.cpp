// The work pools, proved by what they leave in guest memory: the pool pointers and records, the
// texture slots and palettes they bind and free, the per-kind tables.
#include "game/battle/pools.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "game/battle/battle_kit.h"
#include "game/battle/objects.h"
#include "game/battle/player.h"
#include "game/battle/rows/gcl.h"
#include "game/records/rows/player.h"
#include "game/records/rows/pools.h"
#include "game/draw/rows/cells.h"
#include "game/draw/rows/palettes.h"
#include "game/draw/textures.h"
#include "game/runtime/module.h"
#include "game/system/heap.h"
#include "game/system/rows/game_info.h"
#include "game/system/rows/heap.h"
#include "game/system/userinfo.h"

namespace pools_test {

using battle_kit::image;
using battle_kit::work;

// Guest address where these tests start the heap arena. With the default scratchpad, the first
// initial puts the effects pool exactly here. The background pool follows at +0xB180, since 160
// records of 284 bytes are 0xB180. The damage parameters follow at +0x14780, since 640 background
// records of 60 bytes are 0x9600.
constexpr uint32_t kArena = 0x900000;

// Places the battle rows and prepares drawing before each test. Each test then chooses how much
// arena and scratchpad the pools may take by calling arena().
class Pools : public ::testing::Test {
 protected:
  void SetUp() override {
    battle_kit::place_rows(t);
    draw_kit::prepare(c);
  }
  // Points the heap's base and current position at kArena, its end at kArena + size, and its
  // scratchpad cursor at scratch. The default cursor leaves the whole scratchpad free. Passing
  // SCRATCHPAD_BASE + SCRATCHPAD_SIZE leaves no scratchpad room at all, so every pool must come
  // from the arena.
  void arena(uint32_t size, uint32_t scratch = SCRATCHPAD_BASE) {
    const uint32_t state = core_addr(c, brc_sym_HeapState);
    c.st(state, HeapState::base, kArena);
    c.st(state, HeapState::current, kArena);
    c.st(state, HeapState::end, kArena + size);
    c.st(state, HeapState::scratch, scratch);
  }
  template <class Row>
  uint32_t ptr(Row row) const {
    // A pool pointer is a 32-bit word stored at the row's own address, so a released pool reads as
    // 0.
    return c.ld_u32(core_addr(c, row));
  }
  // The seven pool pointers in allocation order: objects, effects, background, hit and damage
  // parameters, players, cockpit.
  std::vector<uint32_t> pointers() const {
    // Index 0 is the object pool, which later tests use as first[0].
    return {ptr(brc_sym_ObjectWork_ptr), ptr(brc_sym_EffectWork_ptr),     ptr(brc_sym_BgWork_ptr),
            ptr(brc_sym_HitParamWork_ptr), ptr(brc_sym_DamageParamWork_ptr), ptr(brc_sym_PlayerWork_ptr),
            ptr(brc_sym_CockpitWork_ptr)};
  }
  // Signed 16-bit next free texture slot. After a fresh initial it is 164: from 32, two slots each
  // for 2 players, 48 objects and 16 cockpit marks, 32 + 2 × 66 = 164. Effects take none.
  int16_t counter() const { return c.ld_s16(core_addr(c, brc_sym_SlotCounter)); }
  // A texture slot in use, and whether it still is.
  void take_slot(int32_t slot) {
    // A slot counts as taken only while both words hold these values, so freeing either word makes
    // slot_taken() false.
    c.st(pxf_slot_at(c, slot), PxfSlot::source, 0x123u);
    c.st(pxf_slot_at(c, slot), PxfSlot::area_offset, 5);
  }
  bool slot_taken(int32_t slot) {
    return c.ld(pxf_slot_at(c, slot), PxfSlot::source) != 0 && c.ld(pxf_slot_at(c, slot), PxfSlot::area_offset) == 5;
  }
  // One 32-bit use word per palette number, 4 bytes apart in the pal_used table.
  uint32_t pal_used(uint32_t p) const { return c.ld_u32(core_addr(c, brc_sym_pal_used) + 4 * p); }

  brc_test::test_core t;
  Core& c = t.c;
};

TEST_F(Pools, AFreshArenaGetsThePoolsInAllocationOrder) {
  arena(0x30000);
  // Both regions are filled with 0xA5 so the byte comparisons below prove every record was zeroed
  // apart from its bound fields. 0x16000 covers the arena up to the cockpit pool's end at
  // +0x15F80.
  c.fill(kArena, 0xA5, 0x16000);
  c.fill(SCRATCHPAD_BASE, 0xA5, SCRATCHPAD_SIZE);
  AllCharacterWorkInitial(c);
  // The scratchpad takes what still fits: objects (0x3540), hit parameters (0x640), players (0x240).
  EXPECT_EQ(pointers(), (std::vector<uint32_t>{0x70000000, kArena, kArena + 0xB180, 0x70003540, kArena + 0x14780,
                                               0x70003B80, kArena + 0x14DC0}));

  // Hit parameters went to the scratchpad but damage parameters went to the arena, because the
  // damage block no longer fitted there.
  const uint32_t hits = 0x70003540, damages = kArena + 0x14780;
  struct Bound {
    uint32_t work;
    int16_t slottop, slotcount;
    uint32_t hit, damage;
    uint8_t palno;
  };
  const uint32_t players = 0x70003B80, objects = 0x70000000, effects = kArena, cockpit = kArena + 0x14DC0;
  // Slot tops advance by 2 per record in the order players, objects, cockpit, so object 47 starts
  // at 36 + 2 × 47 = 130. The 32-byte hit and damage parameters are handed out in the order
  // players then objects: object 47 is the 50th, at +32 × 49. Effects and cockpit marks get no
  // parameters. Side 1's fighter starts at palette 16.
  const Bound bound[] = {
      {work(players, 0), 32, 2, hits, damages, 0},
      {work(players, 1), 34, 2, hits + 32, damages + 32, 16},
      {work(objects, 0), 36, 2, hits + 64, damages + 64, 0},
      {work(objects, 47), 130, 2, hits + 32 * 49, damages + 32 * 49, 0},
      {work(effects, 0), 0, 0, 0, 0, 0},
      {work(effects, 159), 0, 0, 0, 0, 0},
      {work(cockpit, 0), 132, 2, 0, 0, 0},
      {work(cockpit, 15), 162, 2, 0, 0, 0},
  };
  for (const Bound& b : bound) {
    image want(CharacterWork::bytes, 0);
    want.put(CharacterWork::slottop, b.slottop).put(CharacterWork::slotcount, b.slotcount);
    want.put(CharacterWork::hitparam, b.hit).put(CharacterWork::damageparam, b.damage);
    want.put(CharacterWork::palno, b.palno);
    EXPECT_EQ(battle_kit::bytes(c, b.work, CharacterWork::bytes), want.b) << std::hex << b.work;
  }
  EXPECT_EQ(counter(), 164);
  // Palettes 0 to 31 are marked used: side 0's fighter holds 0 to 15 and side 1's holds 16 to 31.
  for (uint32_t p = 0; p < 32; ++p) EXPECT_EQ(pal_used(p), 1u) << "the fighters' 16 palettes each: " << p;
}

TEST_F(Pools, TheKindTablesAreClearedButThePaletteNumbersKept) {
  arena(0x30000);
  const uint32_t tables = core_addr(c, brc_sym_cell_top);
  // The fill starts one word before cell_top so that an untouched guard word proves clearing
  // begins exactly at the tables. 0x900 is four tables of 144 four-byte entries. The 288 bytes
  // after them are 144 two-byte cell bases.
  c.fill(tables - 4, 0xA5, 0x900 + 288 + 4);
  // The 144 per-kind palette numbers are filled with a different byte to show the initial keeps
  // them.
  c.fill(core_addr(c, brc_sym_kind_palno), 0x5A, 144);
  AllCharacterWorkInitial(c);
  EXPECT_EQ(battle_kit::bytes(c, tables, 0x900 + 288), std::vector<uint8_t>(0x900 + 288, 0))
      << "cell, GCL, palette and animation tables, then the cell bases";
  EXPECT_EQ(c.ld_u32(tables - 4), 0xA5A5A5A5u);
  EXPECT_EQ(battle_kit::bytes(c, core_addr(c, brc_sym_kind_palno), 144), std::vector<uint8_t>(144, 0x5A));
}

TEST_F(Pools, ASecondInitialReusesTheBlocksAndOneAfterTheReleaseDoesNot) {
  arena(0x30000);
  AllCharacterWorkInitial(c);
  const std::vector<uint32_t> first = pointers();
  // Object record 5, made live and moved, so the second initial must clear it again.
  const uint32_t object = work(first[0], 5);
  c.st(object, CharacterWork::status, STATUS_ALIVE);
  c.st(object, CharacterWork::posx, 77);
  const uint32_t current = c.ld(core_addr(c, brc_sym_HeapState), HeapState::current);
  AllCharacterWorkInitial(c);
  EXPECT_EQ(pointers(), first);
  EXPECT_EQ(c.ld(core_addr(c, brc_sym_HeapState), HeapState::current), current) << "nothing allocated";
  EXPECT_EQ(c.ld(object, CharacterWork::status), 0u);
  EXPECT_EQ(c.ld(object, CharacterWork::posx), 0);
  // 46 = 36 + 2 × 5: players took slots 32 to 35 again, showing the counter was reset to 32 rather
  // than continuing from 164.
  EXPECT_EQ(c.ld(object, CharacterWork::slottop), 46) << "the counter began at 32 again";

  // Release zeroes all seven pointers but does not rewind the heap. The next initial therefore
  // allocates after the first round's blocks: objects start at +0x15F80, where the old cockpit
  // pool ended.
  AllCharacterWorkRelease(c);
  EXPECT_EQ(pointers(), std::vector<uint32_t>(7, 0));
  AllCharacterWorkInitial(c);
  // After the first round the scratchpad has 0x240 bytes left: only the players fit there.
  EXPECT_EQ(pointers(), (std::vector<uint32_t>{kArena + 0x15F80, kArena + 0x194C0, kArena + 0x24640, kArena + 0x2DC40,
                                               kArena + 0x2E280, 0x70003DC0, kArena + 0x2E8C0}));
}

TEST_F(Pools, ReleaseWithoutPlayersLeavesEveryPointer) {
  // The player pool pointer is never set here. With it unset, release returns without touching the
  // other pointers.
  c.st_u32(core_addr(c, brc_sym_ObjectWork_ptr), 0x1234);
  c.st_u32(core_addr(c, brc_sym_BgWork_ptr), 0x5678);
  AllCharacterWorkRelease(c);
  EXPECT_EQ(ptr(brc_sym_ObjectWork_ptr), 0x1234u);
  EXPECT_EQ(ptr(brc_sym_BgWork_ptr), 0x5678u);
}

TEST_F(Pools, APoolWithoutRoomTrapsNamingIt) {
  // Room for the objects only: the scratchpad cursor sits at its end and the arena holds exactly
  // the 0x3540-byte object pool. The effects allocation then traps. The object pointer is already
  // stored while effects stay 0, so allocation runs in order and stops at the first pool that
  // fails.
  arena(0x3540, SCRATCHPAD_BASE + SCRATCHPAD_SIZE);  // room for the objects only
  EXPECT_EQ(brc_test::trap_what([&] { AllCharacterWorkInitial(c); }),
            "AllCharacterWorkInitial: the work areas have no room for EffectWork");
  EXPECT_EQ(ptr(brc_sym_ObjectWork_ptr), kArena);
  EXPECT_EQ(ptr(brc_sym_EffectWork_ptr), 0u);
}

class Records : public Pools {
 protected:
  // Also places every pool at battle_kit's fixed addresses, so records can be addressed without an
  // initial.
  void SetUp() override {
    Pools::SetUp();
    battle_kit::place_pools(c);
  }
  // A record counts as taken once its status is nonzero.
  void take(uint32_t w) { c.st(w, CharacterWork::status, STATUS_ALIVE); }
};

TEST_F(Records, EachKindTakesTheLowestFreeRecordOfItsPool) {
  using battle_kit::kCockpit;
  using battle_kit::kEffects;
  using battle_kit::kObjects;
  using battle_kit::kPlayers;
  struct Case {
    const char* what;
    int32_t kind;
    std::vector<uint32_t> taken;
    uint32_t got;
  };
  // Kind 16 takes whichever player record is free first. Kind 17 takes only side 0 and kind 18
  // only side 1. Object and effect kinds take the lowest free record, skipping taken ones, and
  // kinds 48 and 49 share the effect pool. A kind with no pool returns 0.
  const Case cases[] = {
      {"16, both free", 16, {}, work(kPlayers, 0)},
      {"16, side 0 taken", 16, {work(kPlayers, 0)}, work(kPlayers, 1)},
      {"16, both taken", 16, {work(kPlayers, 0), work(kPlayers, 1)}, 0},
      {"17, only side 1 free", 17, {work(kPlayers, 0)}, 0},
      {"17, only side 0 free", 17, {work(kPlayers, 1)}, work(kPlayers, 0)},
      {"18", 18, {work(kPlayers, 0)}, work(kPlayers, 1)},
      {"18, taken", 18, {work(kPlayers, 1)}, 0},
      {"32", 32, {work(kObjects, 0), work(kObjects, 1), work(kObjects, 3)}, work(kObjects, 2)},
      {"48", 48, {work(kEffects, 0)}, work(kEffects, 1)},
      {"49", 49, {work(kEffects, 0), work(kEffects, 1)}, work(kEffects, 2)},
      {"64", 64, {}, work(kCockpit, 0)},
      {"20, no such pool", 20, {}, 0},
  };
  for (const Case& k : cases) {
    // Each case starts with empty pools so records taken by earlier cases do not carry over.
    for (uint32_t pool : {kPlayers, kObjects, kEffects, kCockpit}) c.fill(pool, 0, 0x2000);
    for (uint32_t w : k.taken) take(w);
    // A snapshot of both player records shows that a refused request writes nothing to them.
    const std::vector<uint8_t> players = battle_kit::bytes(c, kPlayers, 2 * CharacterWork::bytes);
    const uint32_t got = CharacterWork_Initial(c, k.kind, 40);
    EXPECT_EQ(got, k.got) << k.what;
    if (got != 0) {
      EXPECT_EQ(c.ld(got, CharacterWork::status), STATUS_ALIVE) << k.what;
      EXPECT_EQ(c.ld(got, CharacterWork::idno), 40) << k.what;
    } else {
      EXPECT_EQ(battle_kit::bytes(c, kPlayers, 2 * CharacterWork::bytes), players) << k.what << ": nothing written";
    }
  }
}

TEST_F(Records, TheHundredAndSixtyFirstEffectIsRefusedWritingNothing) {
  const uint32_t pool = battle_kit::kEffects;
  for (uint32_t i = 0; i < EFFECT_WORKS; ++i) {
    EXPECT_EQ(CharacterWork_Initial(c, WORK_EFFECT, 50), work(pool, i)) << i;
  }
  // A scan that ran past the 160th record would find this record free and return it, so the
  // expected 0 proves the search stops at the pool's end.
  c.st(work(pool, EFFECT_WORKS), CharacterWork::status, 0u);  // the word past the pool is free
  const std::vector<uint8_t> before = battle_kit::bytes(c, pool, (EFFECT_WORKS + 1) * CharacterWork::bytes);
  EXPECT_EQ(CharacterWork_Initial(c, WORK_EFFECT, 50), 0u);
  EXPECT_EQ(battle_kit::bytes(c, pool, (EFFECT_WORKS + 1) * CharacterWork::bytes), before);
}

// Character 5 on both sides; the kind tables' entry 5 and twin entry 19 point at tables of their own.
class KindTables : public Records {
 protected:
  // These tables sit in the arena region, which these tests never initialise. Each kind's tables
  // get their own 256-byte block.
  static constexpr uint32_t kCells5 = 0x900000, kCells19 = 0x900100, kGcl5 = 0x900200, kGcl19 = 0x900300;
  static constexpr uint32_t kPal5 = 0x900400, kPal19 = 0x900500;
  void SetUp() override {
    Records::SetUp();
    table(brc_sym_cell_top, kCells5, kCells19);
    table(brc_sym_gcl_top, kGcl5, kGcl19);
    table(brc_sym_pal_top, kPal5, kPal19);
    // Distinct first words show which palette block a record took: paltable receives this word,
    // not the block's address.
    c.st_u32(kPal5, 0xAAAA0005);
    c.st_u32(kPal19, 0xAAAA0019);
    // Both sides use character 5, with kinds 0 and 2.
    fighters(5, 5, 0, 2);
    for (uint32_t table : {kCells5, kCells19, kGcl5, kGcl19}) {  // one offset each, relocated on first use
      // One offset of 4 followed by the 0xFFFFFFFF end marker, so each table relocates to a single
      // pointer.
      c.st_u32(table, 4);
      c.st_u32(table + 4, 0xFFFFFFFF);
    }
  }
  template <class Row>
  void table(Row row, uint32_t own, uint32_t twin) {
    // Entries are 4 bytes each, indexed by kind: 5 for the character and 19 for its twin.
    c.st_u32(core_addr(c, row) + 4 * 5, own);
    c.st_u32(core_addr(c, row) + 4 * 19, twin);
  }
  void fighters(int16_t id0, int16_t id1, uint8_t kind0, uint8_t kind1) {
    // The two sides' character ids are consecutive 16-bit words.
    c.st_u16(core_addr(c, brc_sym_PlayerCharacterId), uint16_t(id0));
    c.st_u16(core_addr(c, brc_sym_PlayerCharacterId) + 2, uint16_t(id1));
    c.st(brc_sym_userinfo, UserInfo::character_kind.at(0), kind0);
    c.st(brc_sym_userinfo, UserInfo::character_kind.at(1), kind1);
  }
};

TEST_F(KindTables, SideOneOfTwinFightersTakesTheTwinEntries) {
  struct Case {
    const char* what;
    int16_t id1;
    uint8_t kind1;
    int32_t kind;   // of CharacterWork_Initial: 17 gives side argument 0, 18 gives 1
    uint8_t side;   // the record's side byte beforehand
    uint32_t cells, gcl, pal;
  };
  // Cell and GCL tables follow the side argument, while the palette follows the side byte already
  // in the record. In these cases twin entries are taken only when both sides use the same
  // character and their kinds differ in bit 1: kinds 0 and 2, or 0 and 3, but not 0 and 1.
  const Case cases[] = {
      {"side argument 1, side byte 0", 5, 2, 18, 0, kCells19, kGcl19, 0xAAAA0005},
      {"side argument 0, side byte 1", 5, 2, 17, 1, kCells5, kGcl5, 0xAAAA0019},
      {"both 1", 5, 2, 18, 1, kCells19, kGcl19, 0xAAAA0019},
      {"kinds differ only in bit 0", 5, 1, 18, 1, kCells5, kGcl5, 0xAAAA0005},
      {"kinds differ in bits 0 and 1", 5, 3, 18, 1, kCells19, kGcl19, 0xAAAA0019},
      {"other characters", 6, 2, 18, 1, kCells5, kGcl5, 0xAAAA0005},
  };
  for (const Case& k : cases) {
    fighters(5, k.id1, 0, k.kind1);
    c.fill(battle_kit::kPlayers, 0, 2 * CharacterWork::bytes);
    // Kind 17 maps to player record 0 and kind 18 to record 1.
    const uint32_t w = work(battle_kit::kPlayers, uint32_t(k.kind - WORK_PLAYER_0));
    c.st(w, CharacterWork::side, k.side);
    ASSERT_EQ(CharacterWork_Initial(c, k.kind, 5), w) << k.what;
    EXPECT_EQ(c.ld(w, CharacterWork::celltable), k.cells) << k.what;
    EXPECT_EQ(c.ld(w, CharacterWork::gcltable), k.gcl) << k.what;
    EXPECT_EQ(c.ld(w, CharacterWork::paltable), k.pal) << k.what;
  }
}

TEST_F(KindTables, AnObjectIsInitialisedFieldByFieldAndTheRestLeftAlone) {
  const uint32_t w = work(battle_kit::kObjects, 2);
  // Kind 40 gets a cell table, no GCL table, palette block kPal19, cell base 0x300 and palette
  // number 12.
  c.st_u32(core_addr(c, brc_sym_cell_top) + 4 * 40, kCells5);
  c.st_u32(core_addr(c, brc_sym_gcl_top) + 4 * 40, 0);
  c.st_u32(core_addr(c, brc_sym_pal_top) + 4 * 40, kPal19);
  c.st_u16(core_addr(c, brc_sym_cell_base) + 2 * 40, 0x0300);
  c.st_u8(core_addr(c, brc_sym_kind_palno) + 40, 12);
  c.st(w, CharacterWork::slottop, int16_t(40));
  c.st(w, CharacterWork::slotcount, int16_t(2));
  c.st(w, CharacterWork::hitparam, 0x5000u);
  CharacterWork_InitialSub(c, w, 40, -1);

  // Every field not put here must read zero afterwards, because the record started zeroed. The
  // pool's bindings (slot top, slot count, hit parameters) come through unchanged.
  image want(CharacterWork::bytes, 0);
  want.put(CharacterWork::status, STATUS_ALIVE).put(CharacterWork::idno, uint16_t(40));
  want.put(CharacterWork::celltable, kCells5).put(CharacterWork::paltable, 0xAAAA0019u);
  want.put(CharacterWork::landact, -1).put(CharacterWork::nextact, -1);
  want.put(CharacterWork::priority, int16_t(160)).put(CharacterWork::shadowpriority, int16_t(158));
  want.put(CharacterWork::loadedcell, int16_t(-1)).put(CharacterWork::half_58, int16_t(-1));
  want.put(CharacterWork::cellbase, int16_t(0x300)).put(CharacterWork::palno, uint8_t(12));
  want.put(CharacterWork::alpha, uint8_t(255)).put(CharacterWork::slotno, int16_t(-1));
  want.put(CharacterWork::texsize, uint8_t(3));
  want.put(CharacterWork::slottop, int16_t(40)).put(CharacterWork::slotcount, int16_t(2));
  want.put(CharacterWork::hitparam, 0x5000u);
  const std::vector<uint8_t> got = battle_kit::bytes(c, w, CharacterWork::bytes);
  EXPECT_EQ(got, want.b) << ::testing::PrintToString(battle_kit::differ(got, want.b));
}

TEST_F(KindTables, WithoutACellBaseThePaletteNumberStaysAndNoPaletteBlockGivesZero) {
  const uint32_t w = work(battle_kit::kObjects, 0);
  // Every byte is 0xA5, so any field the call leaves alone shows up as 0xA5A5….
  c.fill(w, 0xA5, CharacterWork::bytes);
  c.st(w, CharacterWork::palno, uint8_t(7));
  c.st(w, CharacterWork::excollision, 0u);
  // Kind 41 has a palette number but no cell base or tables. Its 12 is not taken, and the record
  // keeps its own 7.
  c.st_u8(core_addr(c, brc_sym_kind_palno) + 41, 12);
  CharacterWork_InitialSub(c, w, 41, -1);
  EXPECT_EQ(c.ld(w, CharacterWork::cellbase), 0);
  EXPECT_EQ(c.ld(w, CharacterWork::palno), 7);
  EXPECT_EQ(c.ld(w, CharacterWork::paltable), 0u);
  EXPECT_EQ(c.ld(w, CharacterWork::celltable), 0u);
  EXPECT_EQ(c.ld(w, CharacterWork::altpalno), 0);
  EXPECT_EQ(c.ld(w, CharacterWork::altpalon), 0);
  EXPECT_EQ(c.ld(w, CharacterWork::workword), 0);
  EXPECT_EQ(c.ld(w, CharacterWork::posx), int32_t(0xA5A5A5A5)) << "the creator's fields are left alone";
}

TEST_F(KindTables, TheTextureSizeGoesByKindAndStageObjectsAreMarked) {
  struct Case {
    int32_t idno;
    uint8_t texsize;
    uint32_t drawflags;
  };
  // The texture size depends on the kind alone. Ids 128 to 135, the stage range, also get draw
  // flag 0x800, while 127 and 136 just outside it do not. 130 checks the middle of the range.
  const Case cases[] = {{1, 9, 0},   {31, 9, 0},  {32, 8, 0},    {33, 3, 0},       {35, 152, 0},
                        {55, 8, 0},  {75, 9, 0},  {82, 8, 0},    {84, 9, 0},       {125, 3, 0},
                        {127, 3, 0}, {128, 3, 0x800}, {135, 3, 0x800}, {136, 3, 0}, {130, 3, 0x800}};
  const uint32_t w = work(battle_kit::kObjects, 4);
  for (const Case& k : cases) {
    c.fill(w, 0, CharacterWork::bytes);
    CharacterWork_InitialSub(c, w, k.idno, -1);
    EXPECT_EQ(c.ld(w, CharacterWork::texsize), k.texsize) << k.idno;
    EXPECT_EQ(c.ld(w, CharacterWork::drawflags), k.drawflags) << k.idno;
  }
}

TEST_F(KindTables, TheCellAndGclTablesAreRelocatedOnce) {
  const uint32_t cells[] = {8, 0x10, 0xFFFFFFFF};
  for (uint32_t i = 0; i < 3; ++i) c.st_u32(kCells5 + 4 * i, cells[i]);
  c.st_u32(kGcl5, 4);
  c.st_u32(kGcl5 + 4, 0xFFFFFFFF);
  // Both records use character 5's own tables: side 1's character differs, so no twin entries
  // apply. The same tables are therefore initialised twice.
  fighters(5, 6, 0, 0);
  CharacterWork_Initial(c, WORK_PLAYER_0, 5);
  CharacterWork_Initial(c, WORK_PLAYER_1, 5);
  // Offsets became absolute (8 becomes kCells5 + 8) and the end marker became 0. A second
  // relocation would have added kCells5 again.
  EXPECT_EQ(c.ld_u32(kCells5), kCells5 + 8);
  EXPECT_EQ(c.ld_u32(kCells5 + 4), kCells5 + 0x10);
  EXPECT_EQ(c.ld_u32(kCells5 + 8), 0u);
  EXPECT_EQ(c.ld_u32(kGcl5), kGcl5 + 4);
  EXPECT_EQ(c.ld_u32(kGcl5 + 4), 0u);
}

TEST_F(Records, ObjectKillKeepsThePoolsBindingsAndFreesTheRest) {
  const uint32_t w = work(battle_kit::kObjects, 7);
  // An extra collision entry; its used mark before it.
  const uint32_t box = brc_test::row_addr(brc_sym_ExCollisionWork) + 16 + 4;
  // A nonzero word just before the entry marks it used. The kill must clear that word.
  c.st_u32(box - 4, 1);
  c.fill(w, 0xA5, CharacterWork::bytes);
  c.st(w, CharacterWork::excollision, box);
  c.st(w, CharacterWork::slottop, int16_t(50));
  c.st(w, CharacterWork::slotcount, int16_t(2));
  c.st(w, CharacterWork::hitparam, 0x5000u);
  c.st(w, CharacterWork::damageparam, 0x6000u);
  c.st(w, CharacterWork::palno, uint8_t(9));
  // Slots 49 and 52 border the record's slots 50 and 51, so only the record's own slot range may
  // be freed.
  for (int32_t s : {49, 50, 51, 52}) take_slot(s);
  // Palettes 0 and 1 are marked used so the test can see which one the freeing releases.
  c.st_u32(core_addr(c, brc_sym_pal_used), 1);
  c.st_u32(core_addr(c, brc_sym_pal_used) + 4, 1);
  ObjectKill(c, w);

  // Only the pool's bindings survive the kill: slot top and count, hit and damage parameters, and
  // palette number. Everything else is zeroed.
  image want(CharacterWork::bytes, 0);
  want.put(CharacterWork::slottop, int16_t(50)).put(CharacterWork::slotcount, int16_t(2));
  want.put(CharacterWork::hitparam, 0x5000u).put(CharacterWork::damageparam, 0x6000u);
  want.put(CharacterWork::palno, uint8_t(9));
  EXPECT_EQ(battle_kit::bytes(c, w, CharacterWork::bytes), want.b);
  EXPECT_EQ(c.ld_u32(box - 4), 0u) << "the extra box's entry is free";
  EXPECT_TRUE(slot_taken(49));
  EXPECT_FALSE(slot_taken(50));
  EXPECT_FALSE(slot_taken(51));
  EXPECT_TRUE(slot_taken(52));
  EXPECT_EQ(pal_used(0), 0u) << "the slots are freed with palette 0";
  EXPECT_EQ(pal_used(1), 1u);
}

TEST_F(Records, EliminationsMarkTheirRecordsForDeletion) {
  using battle_kit::kEffects;
  using battle_kit::kObjects;
  enum Which { kRoundEnd, kChildEffect, kTransfa };
  struct Case {
    const char* what;
    Which which;
    uint32_t w;
    uint32_t status;
    uint16_t idno;
    uint8_t side;
    uint16_t linkflags;
    uint32_t parent;
    bool deleted;
  };
  // Round end marks live objects and effects whose idno lies in 32 to 125, leaving cockpit kinds,
  // stage objects and fighter kinds. The child pass looks only at effects: it marks live followers
  // (linkflags 0x80) without a parent, except stage effects. The transfer pass looks only at
  // objects: it marks live records of the given side that have linkflag 4. Marking ORs
  // STATUS_DELETE into the existing status.
  const Case cases[] = {
      {"round end: an object", kRoundEnd, work(kObjects, 0), 1, 40, 0, 0, 0, true},
      {"round end: the last object kind", kRoundEnd, work(kObjects, 1), 0x41, 125, 1, 0, 0, true},
      {"round end: a cockpit kind", kRoundEnd, work(kObjects, 2), 1, 126, 0, 0, 0, false},
      {"round end: a stage object", kRoundEnd, work(kObjects, 3), 1, 130, 0, 0, 0, false},
      {"round end: a free record", kRoundEnd, work(kObjects, 4), 0, 40, 0, 0, 0, false},
      {"round end: an effect", kRoundEnd, work(kEffects, 159), 9, 32, 0, 0, 0, true},
      {"round end: a fighter's kind", kRoundEnd, work(kEffects, 0), 1, 31, 0, 0, 0, false},
      {"child: orphan follower", kChildEffect, work(kEffects, 3), 1, 50, 0, 0x80, 0, true},
      {"child: with a parent", kChildEffect, work(kEffects, 4), 1, 50, 0, 0x80, 0x800000, false},
      {"child: not a follower", kChildEffect, work(kEffects, 5), 1, 50, 0, 0x7F, 0, false},
      {"child: a stage effect", kChildEffect, work(kEffects, 6), 1, 128, 0, 0x80, 0, false},
      {"child: objects are not looked at", kChildEffect, work(kObjects, 5), 1, 50, 0, 0x80, 0, false},
      {"transfa: side 1, flag 4", kTransfa, work(kObjects, 6), 1, 40, 1, 0x4, 0, true},
      {"transfa: side 0", kTransfa, work(kObjects, 7), 1, 40, 0, 0x4, 0, false},
      {"transfa: no flag", kTransfa, work(kObjects, 8), 1, 40, 1, 0x80, 0, false},
      {"transfa: free", kTransfa, work(kObjects, 9), 0, 40, 1, 0x4, 0, false},
      {"transfa: effects are not looked at", kTransfa, work(kEffects, 7), 1, 40, 1, 0x4, 0, false},
  };
  for (Which which : {kRoundEnd, kChildEffect, kTransfa}) {
    // Both pools are cleared before each pass, so only that pass's cases are live.
    c.fill(kObjects, 0, OBJECT_WORKS * CharacterWork::bytes);
    c.fill(kEffects, 0, EFFECT_WORKS * CharacterWork::bytes);
    for (const Case& k : cases) {
      if (k.which != which) continue;
      c.st(k.w, CharacterWork::status, k.status);
      c.st(k.w, CharacterWork::idno, k.idno);
      c.st(k.w, CharacterWork::side, k.side);
      c.st(k.w, CharacterWork::linkflags, k.linkflags);
      c.st(k.w, CharacterWork::parent, k.parent);
      c.st(k.w, CharacterWork::slottop, int16_t(60));
      // Every case record owns slot 60 alone, so a pass that frees any of its records' slots frees
      // slot 60.
      c.st(k.w, CharacterWork::slotcount, int16_t(1));
    }
    take_slot(60);
    // SearchProc is set nonzero to see whether the pass clears it: the two scene-wide passes do
    // and the transfer does not.
    c.st_u32(core_addr(c, brc_sym_SearchProc), 0x123450);
    if (which == kRoundEnd) EliminateRoundEnd(c);
    if (which == kChildEffect) EliminateChildEffect(c);
    if (which == kTransfa) EliminateTransfaObject(c, work(battle_kit::kPlayers, 0), 1);
    for (const Case& k : cases) {
      if (k.which != which) continue;
      EXPECT_EQ(c.ld(k.w, CharacterWork::status), k.deleted ? k.status | STATUS_DELETE : k.status) << k.what;
    }
    EXPECT_EQ(c.ld_u32(core_addr(c, brc_sym_SearchProc)), which == kTransfa ? 0x123450u : 0u) << which;
    EXPECT_EQ(slot_taken(60), which != kTransfa) << "only the transfer frees its objects' slots: " << which;
  }
}

TEST_F(Records, BackgroundClearLeavesTheStageCodesBytes) {
  const uint32_t pool = battle_kit::kBg;
  // Filling 4 bytes past the 640 records checks that the clear does not overrun the pool.
  c.fill(pool, 0xA5, BG_WORKS * BgWork::bytes + 4);
  AllBgWork_Clear(c);
  std::vector<uint8_t> want(BgWork::bytes, 0);
  // Bytes 16 and 17 (the object id) and 36 to 59 are kept. The clear zeroes bytes 0 to 15 and 18
  // to 35.
  want[16] = want[17] = 0xA5;
  for (uint32_t o = 36; o < 60; ++o) want[o] = 0xA5;
  for (uint32_t i = 0; i < BG_WORKS; ++i)
    ASSERT_EQ(battle_kit::bytes(c, pool + i * BgWork::bytes, BgWork::bytes), want) << i;
  EXPECT_EQ(c.ld_u32(pool + BG_WORKS * BgWork::bytes), 0xA5A5A5A5u);
}

TEST_F(Records, TheSparkTrailsAre256BytesApart) {
  // Record n lies 256 × n bytes after SparkTrail, so n = 3 puts SparkTrail at 0x570F80 − 0x300 =
  // 0x570C80.
  EXPECT_EQ(GetWorkPointer(c, 0), brc_test::row_addr(brc_sym_SparkTrail));
  EXPECT_EQ(GetWorkPointer(c, 3), 0x570F80u);
}

TEST(BattleModule, EveryBuiltFunctionIsRegistered) {
  std::set<std::string> names;
  // Every name must appear exactly once among the linked module's functions, so a missing or
  // doubled registration fails.
  for (const core_fn_def& def : core_module_linked().functions) names.insert(def.name);
  for (const char* name :
       {"AllCharacterWorkInitial", "AllCharacterWorkRelease", "CharacterWork_Initial", "CharacterWork_InitialSub",
        "CharacterWork_Clear", "CharacterSpriteFree", "EliminateTransfaObject", "EliminateRoundEnd",
        "EliminateChildEffect", "AllBgWork_Clear", "GetWorkPointer", "PlayerParaInit", "IsDemoBattle",
        "SetBattleTimeStopFlag", "GetBattleTimeStopFlag", "GetScreenRect", "SetScreenFlag", "IsScaleSettle",
        "Random", "RandMove", "SetPriority", "SetBgObj", "ObjectKill"})
    EXPECT_EQ(names.count(name), 1u) << name;
}

}  // namespace pools_test
