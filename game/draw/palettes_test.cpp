// Palettes, proved by the staging bytes, the flags and the uploads they send in packet 2.
#include "game/draw/palettes.h"

#include <gtest/gtest.h>

#include <vector>

#include "game/battle/player.h"
#include "game/records/rows/player.h"
#include "game/draw/rows/palettes.h"
#include "game/draw/texture_kit.h"
#include "game/draw/textures.h"
#include "game/system/rows/boot.h"
#include "game/system/rows/game_info.h"
#include "game/system/userinfo.h"
#include "testing/core_kit.h"

namespace palettes_test {

using brc_test::row_addr;

using words_t = std::vector<uint64_t>;

// Addresses of the staging buffers, the sub-palette staging blocks and the 32 used flags, as the
// functions reach them.
const uint32_t kStage = row_addr(brc_sym_clut_stage);
const uint32_t kSubs = row_addr(brc_sym_subpal_stage);
const uint32_t kUsed = row_addr(brc_sym_pal_used);
constexpr uint32_t kSearch = brc_sym_pal_search;
constexpr uint32_t kOverride = brc_sym_pal_override;
// Guest address where palette() builds the test images.
constexpr uint32_t kImage = 0x900000;

class Palettes : public draw_kit::texture_fixture {
 protected:
  void SetUp() override {
    texture_fixture::SetUp();
    // Drops whatever the fixture logged, so each test's log checks see only its own calls.
    t.take_log();
  }
  // A palette image: entry e is 0xA0000000 | e (32-bit) or 0x8000 | e (16-bit).
  void palette(uint16_t f, uint32_t entries) {
    // The format goes in the header's first halfword, and the entries start 16 bytes in, where
    // PXF_SendPalette copies from.
    c.st_u16(kImage, f);
    for (uint32_t e = 0; e < entries; ++e) {
      // Any bit in 8..11 means 16-bit entries, as in PXF_SendPalette.
      if (f & 0xF00)
        c.st_u16(kImage + 16 + 2 * e, uint16_t(0x8000 | e));
      else
        c.st_u32(kImage + 16 + 4 * e, 0xA0000000 | e);
    }
  }
  // The words of packet 2's last sent chain, from its start.
  words_t sent(uint32_t n) const {
    // Picks the buffer whose index is the current one XOR 1, which holds the chain just sent.
    const uint32_t b = draw_kit::buffer_of(c, 2, uint32_t(draw_kit::index_of(c, 2) ^ 1));
    // Each word is 8 bytes.
    return draw_kit::words(c, b, b + 8 * n);
  }
  int32_t ld32(uint32_t a) const { return int32_t(c.ld_u32(a)); }
};

// An image transfer of a palette: its buffer is one 64-pixel column wide.
words_t transfer(uint64_t psm, uint64_t dbp, uint64_t w, uint64_t h, uint64_t nloop, uint32_t data, uint32_t bytes) {
  return draw_kit::transfer(psm, dbp, 1, w, h, nloop, data, bytes);
}

TEST_F(Palettes, AColourImageHasNoPaletteToSend) {
  // Each format's low byte, with bit 1 cleared, is zero; 0x1002 and 0x0300 show that high bits
  // alone do not make a palette.
  for (uint16_t f : {0x0000, 0x0002, 0x1002, 0x0300}) {
    palette(f, 0);
    EXPECT_EQ(PXF_SendPalette(c, kImage, 3), 0u) << f;
  }
  EXPECT_EQ(t.take_log(), "") << "nothing sent";
}

TEST_F(Palettes, AWide32BitPaletteInSlot16FillsItsBufferAndSubPalettes) {
  // Low byte 0x13 is not the 4-bit mode, so this is a 256-entry palette, and with no bits in 8..11
  // it is 32-bit.
  palette(0x0013, 256);
  // 0x1800000 ORed with slot 16's block, 0x2320 + 32.
  EXPECT_EQ(PXF_SendPalette(c, kImage, 16), 0x1802340u);
  // Slot 16's 64-byte offset puts the whole 1 KB palette in the second buffer.
  for (uint32_t e = 0; e < 256; ++e) ASSERT_EQ(c.ld_u32(kStage + 1024 + 4 * e), 0xA0000000 | e) << e;
  // Sub-palette i: entries 1..7 of its first row and 0..7 of its second in the CSM1 arrangement.
  for (uint32_t i = 0; i < 12; ++i) {
    const uint32_t blk = kSubs + 64 * (16 + i);
    // Entry index of sub-palette i's first staging entry: the byte offset 128 * (i / 2) + 32 * (i
    // % 2) divided by 4, so sub-palette 3 starts at entry 40.
    const uint32_t first = (i / 2) * 32 + (i % 2) * 8;
    EXPECT_EQ(c.ld_u32(blk), 0u) << "entry 0 transparent, sub-palette " << i;
    for (uint32_t k = 1; k < 8; ++k) EXPECT_EQ(c.ld_u32(blk + 4 * k), 0xA0000000 | (first + k)) << i << "/" << k;
    // The second half is one 16-entry row later, 64 bytes on in staging and 32 bytes on in the
    // block.
    for (uint32_t k = 0; k < 8; ++k) EXPECT_EQ(c.ld_u32(blk + 32 + 4 * k), 0xA0000000 | (first + 16 + k)) << i << "/" << k;
  }
  // The main upload comes first, with loop count 64 for 1 KB.
  words_t want = transfer(0x00, 0x2340, 16, 16, 64, kStage + 1024, 1024);
  for (uint32_t i = 0; i < 12; ++i) {
    // Block SUB_FIRST + 2 * 16 + 2 * i, 8x2 entries of 4 bytes.
    const words_t sub = transfer(0x00, 0x2344 + 2 * i, 8, 2, 4, kSubs + 64 * (16 + i), 64);
    want.insert(want.end(), sub.begin(), sub.end());
  }
  // The chain's closing words, expected after the last transfer.
  want.insert(want.end(), {0x70000001, 0, 0x8000, 0});
  EXPECT_EQ(sent(uint32_t(want.size())), want);
}

TEST_F(Palettes, SixteenBitAndSmallPalettes) {
  // The same 256-entry layout with 16-bit entries, from bits 8..11 equal to 2.
  palette(0x0213, 256);
  EXPECT_EQ(PXF_SendPalette(c, kImage, 0), 0x1808000u | 0x2320);
  const uint32_t blk = kSubs + 64 * 3;  // sub-palette 3: first row from byte 128 + 32
  EXPECT_EQ(c.ld_u32(blk), 0u);
  // With 16-bit entries the same byte offsets hold other entries: byte 160 + 4 is entry 82.
  EXPECT_EQ(c.ld_u16(blk + 4), 0x8000 | (128 + 32 + 4) / 2);
  EXPECT_EQ(c.ld_u16(blk + 14), 0x8000 | (128 + 32 + 14) / 2);
  // The second half starts 16 bytes into the block and comes from 32 bytes further on, one 16-bit
  // row.
  EXPECT_EQ(c.ld_u16(blk + 16), 0x8000 | (128 + 32 + 32) / 2);
  EXPECT_EQ(c.ld_u16(blk + 30), 0x8000 | (128 + 32 + 46) / 2);
  // The main upload moves 512 bytes with loop count 32.
  EXPECT_EQ(sent(16), transfer(0x02, 0x2320, 16, 16, 32, kStage, 512));
  // Word 4 of the second transfer, the first sub-palette's, holds block 0x2324, width 1 and
  // storage mode 2 at bits 32, 48 and 56.
  EXPECT_EQ(sent(32)[16 + 4], uint64_t(0x2324 + 0) << 32 | uint64_t(1) << 48 | uint64_t(2) << 56);

  // Format 0x14 is the 4-bit mode: 16 entries in the slot's own 64 bytes.
  palette(0x0014, 16);
  EXPECT_EQ(PXF_SendPalette(c, kImage, 5), 0x1800000u | 0x232A);
  // Entry 15 is the slot's last word.
  EXPECT_EQ(c.ld_u32(kStage + 64 * 5 + 60), 0xA000000Fu);
  words_t want = transfer(0x00, 0x232A, 8, 2, 4, kStage + 64 * 5, 64);
  want.insert(want.end(), {0x70000001, 0, 0x8000, 0});
  EXPECT_EQ(sent(uint32_t(want.size())), want);
  palette(0x0214, 16);
  // Slot 31 is allowed for a 16-entry palette, unlike a 256-entry palette above slot 20.
  EXPECT_EQ(PXF_SendPalette(c, kImage, 31), 0x1808000u | 0x235E);
  // 32 bytes, moved in two 16-byte loops.
  EXPECT_EQ(sent(16), transfer(0x02, 0x235E, 8, 2, 2, kStage + 64 * 31, 32));
}

TEST_F(Palettes, NextPaletteSelectsAWholeClutOrASubPalette) {
  // Multiples of 16 select CLUT_BASE + 2a and other values SUB_FIRST + 2a, so 11 gives 0x2324 + 22
  // = 0x233A. As an unsigned value, 0xFFFFFFFF is above 512.
  struct row {
    uint32_t a;
    uint64_t want;
  } rows[] = {{16, uint64_t(0x2340) << 37 | 0x3000000000000000},
              {17, uint64_t(0x2346) << 37 | 0x3000000000000000},
              {0, uint64_t(0x2320) << 37 | 0x3000000000000000},
              {11, uint64_t(0x233A) << 37 | 0x3000000000000000},
              {512, uint64_t(0x2720) << 37 | 0x3000000000000000},
              {513, 0},
              {0xFFFFFFFF, 0}};
  for (const row& r : rows) {
    // Starting from 1 shows that each call overwrites the override, including with 0 for arguments
    // above 512.
    c.st_u64(kOverride, 1);
    PXF_SetNextPalette(c, r.a);
    EXPECT_EQ(c.ld_u64(kOverride), r.want) << r.a;
  }
  // The reset clears whatever the last row left.
  PXF_PalReset(c);
  EXPECT_EQ(c.ld_u64(kOverride), 0u);
}

TEST_F(Palettes, SetPaletteWritesConvertedColoursFromEntryOne) {
  // Filling with 0xEE exposes any byte written outside the expected run.
  c.fill(kStage, 0xEE, 2048);
  // Red without bit 15, blue with bit 15, then colours with green i and alpha.
  for (uint32_t i = 0; i < 15; ++i) c.st_u16(kImage + 2 * i, i == 0 ? 0x7C00 : i == 1 ? 0x801F : uint16_t(0x8000 | i << 5));
  // Palette 1 starts at byte 36, that is 4 + 64 - 32 for an odd palette.
  PXF_SetPalette(c, kImage, 1, 15);
  for (uint32_t b = 0; b < 2048; ++b)
    if (b < 36 || b >= 96) {
      ASSERT_EQ(c.ld_u8(kStage + b), 0xEE) << "byte " << b;
    }
  EXPECT_EQ(c.ld_u32(kStage + 36), 0x000000F8u) << "red without alpha";
  EXPECT_EQ(c.ld_u32(kStage + 40), 0xFFF80000u) << "blue with alpha";
  // 0x8040 has green 2, which gives 0x10 in the second byte.
  EXPECT_EQ(c.ld_u32(kStage + 44), 0xFF001000u);
  c.fill(kStage, 0xEE, 2048);
  // Zero and negative counts must write nothing.
  PXF_SetPalette(c, kImage, 2, 0);
  PXF_SetPalette(c, kImage, 2, -3);
  for (uint32_t b = 0; b < 2048; b += 4) ASSERT_EQ(c.ld_u32(kStage + b), 0xEEEEEEEEu);
  PXF_SetPalette(c, kImage, 31, 23);  // the most that fit from palette 31: up to the second buffer's end
  EXPECT_EQ(c.ld_u32(kStage + 1956), 0x000000F8u);
  // The 23rd colour lands on the buffers' last word.
  EXPECT_NE(c.ld_u32(kStage + 2044), 0xEEEEEEEEu);
}

TEST_F(Palettes, LoadersPickTheirColours) {
  // Only the low four bits of the counter count.
  c.st_u32(row_addr(brc_sym_field_counter), 0x23);  // phase 3
  for (uint32_t i = 0; i < 32; ++i) {
    c.st_u16(row_addr(brc_sym_fire_colours) + 2 * i, uint16_t(0x8000 | i));
    c.st_u16(row_addr(brc_sym_lightning_colours) + 2 * i, uint16_t(i << 10));
  }
  FirePalette_Load(c, 1);
  EXPECT_EQ(c.ld_u32(kStage + 36), pal_colour32(0x8003));
  // Entry 15, 56 bytes after entry 1, gets colour 3 + 14 = 0x11.
  EXPECT_EQ(c.ld_u32(kStage + 36 + 56), pal_colour32(0x8011));
  RaiPalette_Load(c, 2);
  // Palette 2 starts at byte 132.
  EXPECT_EQ(c.ld_u32(kStage + 132), pal_colour32(3 << 10));
  ColorPalette_Load(c, 0x83E0, 1);  // palette 17: the second buffer's sub-palette 1
  // 0x83E0 is green 31 with alpha, so each entry is 0xFF00F800; palette 17 starts at byte 1024 +
  // 36.
  for (uint32_t k = 0; k < 15; ++k) EXPECT_EQ(c.ld_u32(kStage + 1024 + 36 + 4 * k), 0xFF00F800u) << k;
}

TEST_F(Palettes, FreeSlotSearches) {
  for (int32_t p = 0; p < 32; ++p) c.st_u32(kUsed + 4 * uint32_t(p), 1);
  // Stale flags and a stale search point, so the test shows PXF_PaletteClear resets both.
  c.st_u32(kSearch, 7);
  PXF_PaletteClear(c);
  // Two runs of 16 take every slot from 0 up.
  EXPECT_EQ(PXF_GetFreePaletteNum(c, 16), 0);
  EXPECT_EQ(PXF_GetFreePaletteNum(c, 16), 16);
  for (int32_t p = 0; p < 32; ++p) EXPECT_EQ(ld32(kUsed + 4 * uint32_t(p)), 1) << p;
  // With the search point at 32 the scan never runs, and 0 comes back.
  EXPECT_EQ(PXF_GetFreePalette(c), 0) << "none free";
  EXPECT_EQ(PXF_GetFreePaletteEnd(c), 0);
  // With the search point at 32, one more slot would be slot 32.
  EXPECT_EQ(brc_test::trap_what([&] { PXF_GetFreePaletteNum(c, 1); }),
            "PXF_GetFreePaletteNum: slots 32..32 run past slot 31");
  // n of 0 passes the check and leaves the point at 32.
  EXPECT_EQ(PXF_GetFreePaletteNum(c, 0), 32) << "nothing taken";

  PXF_PaletteClear(c);
  // Slot 2 is taken and the scan starts at 1.
  c.st_u32(kUsed + 4 * 2, 1);
  c.st_u32(kSearch, 1);
  EXPECT_EQ(PXF_GetFreePalette(c), 1);
  EXPECT_EQ(PXF_GetFreePalette(c), 3) << "from the last one found, past the taken";
  EXPECT_EQ(ld32(kSearch), 3);
  // The downward scan starts at the top and leaves the search point alone.
  EXPECT_EQ(PXF_GetFreePaletteEnd(c), 31);
  EXPECT_EQ(PXF_GetFreePaletteEnd(c), 30);
  EXPECT_EQ(ld32(kSearch), 3);
}

TEST_F(Palettes, WhiteAndMainUploads) {
  PXF_WhiteSet(c);
  EXPECT_EQ(c.ld_u16(kStage), 0);
  for (uint32_t i = 1; i < 256; ++i) ASSERT_EQ(c.ld_u16(kStage + 2 * i), 0xFFFF) << i;
  // PXF_WhiteSet writes only 512 bytes.
  EXPECT_EQ(c.ld_u16(kStage + 512), 0) << "the rest of the buffer untouched";
  words_t want = transfer(0x02, 0x2360, 16, 16, 32, kStage, 512);
  // Word 4 packs block 0x2360, width 1 and 16-bit mode 2 at bits 32, 48 and 56.
  EXPECT_EQ(want[4], 0x201236000000000u);
  EXPECT_EQ(sent(16), want);

  PXF_SetPaletteMain(c);
  // The first buffer goes to slot 0's block and the second to slot 16's.
  want = transfer(0x00, 0x2320, 16, 16, 64, kStage, 1024);
  const words_t second = transfer(0x00, 0x2340, 16, 16, 64, kStage + 1024, 1024);
  want.insert(want.end(), second.begin(), second.end());
  want.insert(want.end(), {0x70000001, 0, 0x8000, 0});
  EXPECT_EQ(sent(uint32_t(want.size())), want);
}

// Both sides' character ids and colour kinds, as the character select leaves them.
void players(Core& c, int16_t id0, int16_t id1, uint8_t kind0, uint8_t kind1) {
  c.st(row_addr(brc_sym_PlayerCharacterId), PlayerCharacterId::side.at(0), id0);
  c.st(row_addr(brc_sym_PlayerCharacterId), PlayerCharacterId::side.at(1), id1);
  c.st(brc_sym_userinfo, UserInfo::character_kind.at(0), kind0);
  c.st(brc_sym_userinfo, UserInfo::character_kind.at(1), kind1);
}

const uint32_t kPalTop = row_addr(brc_sym_pal_top);
constexpr uint32_t kWork = 0x910000;
constexpr uint32_t kTable = 0x920000;

// A kind's palette table as its file holds it: offsets from the table's start, ended by -1.
void offsets_table(Core& c) {
  // Offsets that LinkAddrTb turns into addresses; -1 ends the table.
  c.st_u32(kTable, 0x40);
  c.st_u32(kTable + 4, 0x80);
  c.st_u32(kTable + 8, 0xFFFFFFFF);
}

TEST_F(Palettes, PaletteTablesGoUnderTheKindOrTheDuplicateEntry) {
  // Each row gives the entry SetPalTop should fill: 19 is the twin entry, otherwise the id itself.
  struct row {
    int32_t side, id;
    int16_t id0, id1;
    uint8_t kind0, kind1;
    uint32_t entry;
  } rows[] = {
      {1, 5, 5, 5, 0, 2, 19},    // side 1's copy of a character both play, colour kinds apart in bit 1
      {1, 5, 5, 5, 3, 1, 19},
      {1, 18, 18, 18, 2, 0, 19},
      {2, 5, 5, 5, 0, 2, 19},    // any side above 0
      {1, 3, 7, 7, 0, 2, 19},    // the id itself is not compared with the characters
      {1, 5, 5, 5, 0, 1, 5},     // kinds apart only in bit 0
      {1, 5, 5, 5, 2, 2, 5},
      {1, 5, 5, 6, 0, 2, 5},     // different characters
      {0, 5, 5, 5, 0, 2, 5},     // side 0 keeps its own entry
      {1, 19, 5, 5, 0, 2, 19},
      {1, 32, 5, 5, 0, 2, 32},   // objects keep their own entries
      {1, 143, 5, 5, 0, 2, 143},
  };
  for (const row& r : rows) {
    // Each row gets a fresh pal_top, fresh players and a fresh table, so one row's link cannot
    // carry over.
    c.fill(kPalTop, 0, 4 * 144);
    players(c, r.id0, r.id1, r.kind0, r.kind1);
    offsets_table(c);
    EXPECT_EQ(SetPalTop(c, r.side, r.id, kTable), 0) << r.side << "/" << r.id;
    for (uint32_t e = 0; e < 144; ++e)
      ASSERT_EQ(c.ld_u32(kPalTop + 4 * e), e == r.entry ? kTable : 0u) << r.side << "/" << r.id << " entry " << e;
    // The table's offsets became addresses, its end mark 0.
    EXPECT_EQ(c.ld_u32(kTable), kTable + 0x40);
    EXPECT_EQ(c.ld_u32(kTable + 4), kTable + 0x80);
    EXPECT_EQ(c.ld_u32(kTable + 8), 0u);

    // A work of that kind and side finds the same entry.
    c.fill(kWork, 0, 284);
    c.st_u16(kWork + 4, uint16_t(r.id));
    c.st_u8(kWork + 31, uint8_t(r.side));
    // Index 1 returns the table's second linked address.
    EXPECT_EQ(GetCommonPaletteAddr(c, kWork, 1), kTable + 0x80) << r.side << "/" << r.id;
    EXPECT_EQ(GetCommonPaletteAddr(c, kWork, 0), kTable + 0x40) << r.side << "/" << r.id;
  }
}

TEST_F(Palettes, EmptyAndMissingPaletteTables) {
  players(c, 5, 5, 0, 2);
  // A zero first word marks the table empty.
  c.st_u32(kTable, 0);
  c.st_u32(kTable + 4, 0x80);
  EXPECT_EQ(SetPalTop(c, 0, 5, kTable), 1) << "an empty table";
  EXPECT_EQ(c.ld_u32(kPalTop + 4 * 5), 0u) << "not registered";
  EXPECT_EQ(c.ld_u32(kTable + 4), 0x80u) << "not linked";
  EXPECT_EQ(SetPalTop(c, 0, 500, kTable), 1) << "nothing is written, so no id is out of reach";

  // No table registered for the work's kind.
  c.st_u16(kWork + 4, 5);
  c.st_u8(kWork + 31, 0);
  // A cleared pal_top entry yields 0.
  EXPECT_EQ(GetCommonPaletteAddr(c, kWork, 0), 0u);
  // Registered for side 0 only: side 1's copy looks under the duplicate entry and finds none.
  offsets_table(c);
  // Side 0 registers under entry 5, while side 1 in the same twin setup maps to entry 19, which is
  // still empty.
  EXPECT_EQ(SetPalTop(c, 0, 5, kTable), 0);
  c.st_u8(kWork + 31, 1);
  EXPECT_EQ(GetCommonPaletteAddr(c, kWork, 0), 0u);
  // A table registered again is linked once: its addresses stay.
  EXPECT_EQ(SetPalTop(c, 1, 5, kTable), 0);
  EXPECT_EQ(c.ld_u32(kTable), kTable + 0x40);
  EXPECT_EQ(GetCommonPaletteAddr(c, kWork, 0), kTable + 0x40);
}

TEST_F(Palettes, IndexesOutsideTheTablesTrap) {
  palette(0x0014, 16);
  // With a 4-bit palette, only check_slot stops slot 32.
  EXPECT_EQ(brc_test::trap_what([&] { PXF_SendPalette(c, kImage, 32); }), "PXF_SendPalette: palette slot 32 outside 0-31");
  palette(0x0013, 256);
  EXPECT_EQ(brc_test::trap_what([&] { PXF_SendPalette(c, kImage, 21); }),
            "PXF_SendPalette: a 256-entry palette in slot 21, above 20");
  EXPECT_NE(PXF_SendPalette(c, kImage, 20), 0u) << "slot 20's sub-palettes end where the resident list begins";
  // 24 colours from byte 1956 would end at byte 2052.
  EXPECT_EQ(brc_test::trap_what([&] { PXF_SetPalette(c, kImage, 31, 24); }),
            "PXF_SetPalette: 24 colours at palette 31 run past the CLUT buffers");
  // Palette -1 would start 28 bytes before the buffer.
  EXPECT_EQ(brc_test::trap_what([&] { PXF_SetPalette(c, kImage, -1, 1); }),
            "PXF_SetPalette: 1 colours at palette -1 run past the CLUT buffers");
  offsets_table(c);
  EXPECT_EQ(brc_test::trap_what([&] { SetPalTop(c, 0, 144, kTable); }), "SetPalTop: kind id 144 outside 0-143");
  EXPECT_EQ(brc_test::trap_what([&] { SetPalTop(c, 0, -1, kTable); }), "SetPalTop: kind id -1 outside 0-143");
  // SetPalTop checks the entry before linking.
  EXPECT_EQ(c.ld_u32(kTable), 0x40u) << "trapped before the table was linked";
  // Id 144 is above the fighters, so it is used as the entry whatever the side.
  c.st_u16(kWork + 4, 144);
  EXPECT_EQ(brc_test::trap_what([&] { GetCommonPaletteAddr(c, kWork, 0); }),
            "GetCommonPaletteAddr: kind id 144 outside 0-143");
}

}  // namespace palettes_test
