// The texture manager, proved by the slots and work area it leaves and the uploads it writes into
// packet 2.
#include "game/draw/textures.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <vector>

#include "game/draw/rows/palettes.h"
#include "game/draw/rows/pxf_expand.h"
#include "game/draw/rows/textures.h"
#include "game/draw/texture_kit.h"
#include "game/draw/meter.h"
#include "testing/core_kit.h"

namespace textures_test {

using brc_test::row_addr;

using words_t = std::vector<uint64_t>;

// Slot s lives at kSlots + PxfSlot::bytes * s (see slot()), and work-area unit u at kArea + 8 * u
// (see holds()). Both are resolved from the core's symbols, not fixed numbers.
const uint32_t kSlots = row_addr(brc_sym_pxf_slots);
const uint32_t kArea = row_addr(brc_sym_pxf_area);
constexpr uint32_t kImages = 0x900000;  // small test images, 0x10000 apart
constexpr uint32_t kBig = 0x1000000;    // room for an image of 3 MiB

class Textures : public draw_kit::texture_fixture {
 protected:
  // MeterReset and PXF_Init run after the base fixture's set-up, so every test starts with gs_next
  // at PXF_GS_FIRST and every use count clear.
  void SetUp() override {
    texture_fixture::SetUp();
    MeterReset(c);
    PXF_Init(c);
  }
  // A PXF header at `at`; `fill` bytes of texel data after it, each its own offset plus `seed`.
  void image(uint32_t at, uint16_t f, uint16_t w, uint16_t h, uint16_t b6, uint16_t b8, uint32_t fill = 0,
             uint8_t seed = 0) {
    // Header layout: format at +0, width +2, height +4, the buffer word at +6, the height word at
    // +8. Texel data starts at +16, and bytes +10..+15 are not written here.
    c.st_u16(at, f);
    c.st_u16(at + 2, w);
    c.st_u16(at + 4, h);
    c.st_u16(at + 6, b6);
    c.st_u16(at + 8, b8);
    // seed + i wraps at 256, so the pattern repeats every 256 bytes; holds() rebuilds the same
    // formula to check a copy.
    for (uint32_t i = 0; i < fill; ++i) c.st_u8(at + 16 + i, uint8_t(seed + i));
  }
  // A compressed 32-bit image stored raw (scheme 0): `units` 8-byte units once expanded.
  uint32_t staged(int k, int32_t units, uint8_t seed) {
    // Example: units 100 gives a 200 x 1 image of 32-bit texels, 800 bytes, which is 100 units of
    // 8 bytes. The k-th image sits 0x10000 above kImages, so images up to 64 KiB do not overlap.
    const uint32_t at = kImages + 0x10000 * uint32_t(k);
    image(at, 0xC000, uint16_t(units * 2), 1, 0, 0, uint32_t(units) * 8, seed);
    return at;
  }
  int32_t ld32(uint32_t a) const { return int32_t(c.ld_u32(a)); }
  uint32_t slot(int32_t s) const { return kSlots + PxfSlot::bytes * uint32_t(s); }
  // -1 until a transfer has placed the slot in the work area.
  int32_t offset_of(int32_t s) const { return c.ld(slot(s), PxfSlot::area_offset); }
  // Does the work area at unit `at` hold the bytes of a staged image of `units` with this seed?
  bool holds(int32_t at, int32_t units, uint8_t seed) const {
    // `at` counts 8-byte units, so the byte address is kArea + 8 * at. The loop returns false at
    // the first byte that differs.
    for (uint32_t i = 0; i < uint32_t(units) * 8; ++i)
      if (c.ld_u8(kArea + 8 * uint32_t(at) + i) != uint8_t(seed + i)) return false;
    return true;
  }
  std::vector<int16_t> residents() const {
    std::vector<int16_t> out;
    // The count is read once per step from memory. The order of the list is placement order, as
    // the first-fit rows show ({40, 43, 42} when 43 lands in the gap before 42).
    for (int32_t i = 0; i < ld32(brc_sym_pxf_resident_count); ++i)
      out.push_back(c.ld_s16(row_addr(brc_sym_pxf_resident) + 2 * uint32_t(i)));
    return out;
  }
  // Every slot and the resident list as a fresh memory has them, for the next row of a table.
  void fresh() {
    // Both clears run before PXF_Init, so its pass over the use counts and GS counters sees the
    // emptied table.
    PXF_SysSpriteClear(c);
    PXF_SpriteClear(c);
    c.st_u32(brc_sym_pxf_resident_count, 0);
    PXF_Init(c);
  }
  // One field: the given slots drawn once each, then the transfer.
  void field(std::initializer_list<int32_t> drawn) {
    // PXF_SetTexture counts one use per call. The transfer then places the slots with uses in the
    // work area, and only those stay in the resident list.
    for (int32_t s : drawn) PXF_SetTexture(c, s);
    PXF_Transfer(c);
  }
  // The write position of packet 2; the difference between two readings brackets exactly what a
  // call wrote.
  uint32_t write2() const { return draw_kit::write_of(c, 2); }
};

TEST_F(Textures, EntrySizesFollowThePixelAndPaletteFormat) {
  struct row {
    uint16_t f, w, h, b6, b8;
    int32_t size, blocks, palette;  // palette 5 is passed in each time
  } rows[] = {
      {0x0000, 10, 3, 64, 32, 16, 32, -1},       // 15 units made even; a colour image has no palette slot
      {0x0002, 8, 8, 64, 8, 16, 4, -1},
      {0x0013, 16, 16, 64, 16, 160, 8, 5},       // 256-entry 32-bit palette stored
      {0x0213, 16, 16, 64, 16, 96, 6, 5},        // 16-bit palette stored
      {0x0313, 16, 16, 64, 16, 32, 4, 5},        // no palette stored
      {0x0014, 16, 16, 64, 16, 24, 3, 5},
      {0x0214, 16, 16, 64, 16, 20, 3, 5},
      {0x0814, 16, 16, 64, 16, 16, 2, 5},
      {0x0014, 10, 9, 64, 16, 14, 3, 5},         // 90/16 = 5, + 8 = 13, made even
      {0x4313, 16, 16, 128, 16, 32, 8, 5},       // compression leaves the sizes alone
  };
  int k = 0;
  // Every row reuses slot 40 with a new source 0x100 further on, so each row also shows that a new
  // source rewrites every field, including area_offset back to -1.
  for (const row& r : rows) {
    const uint32_t at = kImages + 0x100 * uint32_t(k);
    image(at, r.f, r.w, r.h, r.b6, r.b8);
    // Arguments as the checks bear them out: source, slot, palette slot, clut bits. The palette
    // stays -1 for a colour format whatever is passed.
    PXF_Entry(c, at, 40, 5, 0x1234);
    auto w = c.record<PxfSlot>(slot(40));
    EXPECT_EQ(w.ld(PxfSlot::area_size), r.size) << "row " << k;
    EXPECT_EQ(w.ld(PxfSlot::gs_blocks), r.blocks) << "row " << k;
    EXPECT_EQ(w.ld(PxfSlot::palette), r.palette) << "row " << k;
    EXPECT_EQ(w.ld(PxfSlot::clut_bits), 0x1234) << "row " << k;
    EXPECT_EQ(w.ld(PxfSlot::area_offset), -1) << "row " << k;
    EXPECT_EQ(w.ld(PxfSlot::format), r.f) << "row " << k;
    ++k;
  }
  // The buffer words: TBW from bits 6..11 (at least 1), TW and TH from the top nibbles.
  image(kImages + 0x2000, 0x0013, 1, 1, 0x5000 | 256, 0x6000 | 16);
  // 256 >> 6 = 4 gives TBW 4, and the top nibbles 5 and 6 give TW 5 and TH 6.
  PXF_Entry(c, kImages + 0x2000, 41, -1, 0);
  EXPECT_EQ(c.ld(slot(41), PxfSlot::tbw), 4);
  EXPECT_EQ(c.ld(slot(41), PxfSlot::tw), 5);
  EXPECT_EQ(c.ld(slot(41), PxfSlot::th), 6);
  image(kImages + 0x2100, 0x0013, 1, 1, 0x7000 | 32, 0);
  // 32 >> 6 = 0, raised to the minimum of 1; the height word is 0 here, so only TW is checked.
  PXF_Entry(c, kImages + 0x2100, 41, -1, 0);
  EXPECT_EQ(c.ld(slot(41), PxfSlot::tbw), 1) << "a buffer narrower than 64 pixels";
  EXPECT_EQ(c.ld(slot(41), PxfSlot::tw), 7);
}

TEST_F(Textures, AnUnknownPixelFormatKeepsTheOldSizes) {
  image(kImages, 0x0013, 16, 16, 64, 16);
  PXF_Entry(c, kImages, 40, 3, 0);
  image(kImages + 0x100, 0x0005, 100, 100, 640, 100);
  // Format 0x0005 matches no size rule: area_size 160 and gs_blocks 8 survive from the 0x0013
  // entry, while the header fields such as width are still taken.
  PXF_Entry(c, kImages + 0x100, 40, 3, 0);
  EXPECT_EQ(c.ld(slot(40), PxfSlot::area_size), 160);
  EXPECT_EQ(c.ld(slot(40), PxfSlot::gs_blocks), 8);
  EXPECT_EQ(c.ld(slot(40), PxfSlot::width), 100u);
  // Drawn, it sends only the flush and gives the unchanged tex0, yet advances the block counter.
  field({40});
  const uint32_t before = write2();
  EXPECT_EQ(PXF_SendTexture(c, 40), 0u);
  // The 8 blocks of the kept size are counted even though no transfer was written.
  EXPECT_EQ(ld32(brc_sym_pxf_gs_next), PXF_GS_FIRST + 8);
  EXPECT_EQ(c.ld(slot(40), PxfSlot::upload_gen), 0);
  // The same six flush words every upload ends with (see the upload table).
  EXPECT_EQ(draw_kit::words(c, before, write2()), (words_t{0x10000000, 0, 0x1000000000000001, 0xE, 0, 0x3F}));
}

TEST_F(Textures, TheSameSourceAgainKeepsTheSlotReadyAndUploaded) {
  image(kImages, 0x0000, 16, 16, 64, 16, 1024);
  PXF_Entry(c, kImages, 40, -1, 0);
  field({40});
  const uint64_t tex0 = PXF_SendTexture(c, 40);
  ASSERT_NE(tex0, ~uint64_t(0));
  // A raw byte copy, so the comparison below covers every field, including tex0 and the upload
  // generation.
  std::vector<uint8_t> before(PxfSlot::bytes);
  for (uint32_t i = 0; i < PxfSlot::bytes; ++i) before[i] = c.ld_u8(slot(40) + i);
  const uint32_t w = write2();
  // Same source, different palette and clut bits: the slot is left exactly as it was, so the new
  // arguments are ignored.
  PXF_Entry(c, kImages, 40, 7, 99);
  for (uint32_t i = 0; i < PxfSlot::bytes; ++i) EXPECT_EQ(c.ld_u8(slot(40) + i), before[i]) << "byte " << i;
  EXPECT_EQ(PXF_SendTexture(c, 40), tex0);
  EXPECT_EQ(write2(), w) << "nothing uploaded again";
}

TEST_F(Textures, SetTextureCountsUsesAndGivesThePalettePart) {
  image(kImages, 0x0313, 16, 16, 64, 16);
  PXF_Entry(c, kImages, 40, 2, 0x11A);
  // The clut bits come back shifted to bit 37; the upload table shows the palette's base block
  // landing at the same place in TEX0.
  EXPECT_EQ(PXF_SetTexture(c, 40), uint64_t(0x11A) << 37);
  EXPECT_EQ(PXF_SetTexture(c, 40), uint64_t(0x11A) << 37);
  EXPECT_EQ(c.ld(slot(40), PxfSlot::uses), 2);
  c.st_u64(brc_sym_pal_override, 0x3000046400000000);
  EXPECT_EQ(PXF_SetTexture(c, 40), 0x3000046400000000u) << "the palette override wins";
  // Reset, since a nonzero override would replace the palette part of every later call.
  c.st_u64(brc_sym_pal_override, 0);
  image(kImages + 0x100, 0x0000, 4, 4, 64, 4);
  PXF_Entry(c, kImages + 0x100, 41, 2, 0x11A);
  EXPECT_EQ(PXF_SetTexture(c, 41), 0u) << "a colour image has no palette";
  // A slot without an image: no use counted, the placeholder TEX0, -1.
  EXPECT_EQ(PXF_SetTexture(c, 42), ~uint64_t(0));
  EXPECT_EQ(c.ld(slot(42), PxfSlot::tex0), PXF_TEX0_NO_SOURCE);
  EXPECT_EQ(c.ld(slot(42), PxfSlot::uses), 0);
  // Slot 0 is never handed out, so the first reserved slot is 1.
  EXPECT_EQ(PXF_GetSysSprite(c), 1);
  EXPECT_EQ(PXF_SetTexture(c, 1), ~uint64_t(0)) << "a reserved slot has no image yet";
}

// A field's first step clears every slot's use count. The transfer leaves most of them clear, so
// the counts are stored only where one is left: the slot table's other pages stay unmarked, and the
// host neither hashes nor saves them again.
TEST_F(Textures, InitClearsTheUseCountsLeftAndMarksOnlyTheirPages) {
  const uint32_t first_page = slot(0) >> CORE_PAGE_SHIFT;
  // The end is rounded up by CORE_PAGE_MASK so a partial last page of the table counts.
  const uint32_t end_page = (slot(PXF_SLOT_COUNT) + CORE_PAGE_MASK) >> CORE_PAGE_SHIFT;
  auto table_pages_marked = [&] {
    std::set<uint32_t> out;
    for (uint32_t p = first_page; p < end_page; ++p)
      if (brc_core_dirty[p]) out.insert(p);
    return out;
  };
  // PXF_Init writes these counters. If either shares a page with the table, that page is marked
  // even when no use count needed clearing.
  const uint32_t counters[] = {row_addr(brc_sym_pxf_gs_next) >> CORE_PAGE_SHIFT,
                               row_addr(brc_sym_pxf_gs_gen) >> CORE_PAGE_SHIFT};
  // The first, a middle and the last slot, so pages at both ends of the table are checked.
  const int32_t left[] = {0, 700, PXF_SLOT_COUNT - 1};
  // s + 3 keeps slot 0's count nonzero.
  for (int32_t s : left) c.st(slot(s), PxfSlot::uses, int16_t(s + 3));
  c.st(slot(5), PxfSlot::area_size, 44);  // a neighbour's other words stay as they are
  // Marks cleared just before PXF_Init, so only its own writes appear.
  std::memset(brc_core_dirty, 0, sizeof brc_core_dirty);
  PXF_Init(c);
  int32_t still_counted = 0;
  for (int32_t s = 0; s < PXF_SLOT_COUNT; ++s) still_counted += c.ld(slot(s), PxfSlot::uses) != 0;
  EXPECT_EQ(still_counted, 0);
  EXPECT_EQ(c.ld(slot(5), PxfSlot::area_size), 44);
  EXPECT_EQ(ld32(brc_sym_pxf_gs_next), PXF_GS_FIRST);
  std::set<uint32_t> want;
  // Only the page holding each leftover uses field is expected, not the whole slot's span.
  for (int32_t s : left) want.insert((slot(s) + PxfSlot::uses.off) >> CORE_PAGE_SHIFT);
  for (uint32_t p : counters)
    if (p >= first_page && p < end_page) want.insert(p);
  EXPECT_EQ(table_pages_marked(), want);

  // Nothing left to clear: of the table, only a page the two counters share is marked.
  std::memset(brc_core_dirty, 0, sizeof brc_core_dirty);
  PXF_Init(c);
  want.clear();
  for (uint32_t p : counters)
    if (p >= first_page && p < end_page) want.insert(p);
  EXPECT_EQ(table_pages_marked(), want);
}

TEST_F(Textures, FirstFitPlacesANewImageInTheFirstGapThatHoldsIt) {
  struct row {
    int32_t units, at;
  } rows[] = {{150, 100}, {200, 100}, {250, 400}};
  for (const row& r : rows) {
    fresh();
    // Field 1 stages [0,100) [100,300) [300,400); field 2 drops the middle one.
    PXF_Entry(c, staged(0, 100, 1), 40, -1, 0);
    PXF_Entry(c, staged(1, 200, 2), 41, -1, 0);
    PXF_Entry(c, staged(2, 100, 3), 42, -1, 0);
    field({40, 41, 42});
    ASSERT_EQ(offset_of(42), 300);
    PXF_Entry(c, staged(3, r.units, 4), 43, -1, 0);
    field({40, 42, 43});
    EXPECT_EQ(offset_of(43), r.at) << r.units;
    EXPECT_TRUE(holds(r.at, r.units, 4)) << r.units;
    EXPECT_TRUE(holds(300, 100, 3)) << "the resident after it is untouched";
    // Dropping a slot from the resident list does not reset its area_offset.
    EXPECT_EQ(offset_of(41), 100) << "the dropped slot keeps its old place";
    const std::vector<int16_t> want = r.at == 100 ? std::vector<int16_t>{40, 43, 42} : std::vector<int16_t>{40, 42, 43};
    EXPECT_EQ(residents(), want) << r.units;
  }
}

TEST_F(Textures, ATextureNotDrawnForAFieldIsExpandedAgainAtTheFirstGap) {
  PXF_Entry(c, staged(0, 100, 1), 40, -1, 0);
  PXF_Entry(c, staged(1, 100, 2), 41, -1, 0);
  PXF_Entry(c, staged(2, 50, 3), 42, -1, 0);
  field({40, 41});
  field({41, 42});  // 40 leaves the list; 42 takes the front of its place
  EXPECT_EQ(offset_of(42), 0);
  EXPECT_EQ(residents(), (std::vector<int16_t>{42, 41}));
  field({40, 41, 42});  // [50,100) is too small: after 41
  EXPECT_EQ(offset_of(40), 200);
  EXPECT_TRUE(holds(200, 100, 1));
  EXPECT_TRUE(holds(0, 50, 3));
  EXPECT_TRUE(holds(100, 100, 2));
  EXPECT_EQ(residents(), (std::vector<int16_t>{42, 41, 40}));
  // Uses and upload generation are fresh for the new field.
  EXPECT_EQ(c.ld(slot(40), PxfSlot::uses), 0);
  // -1 marks a slot not uploaded since it was last placed.
  EXPECT_EQ(c.ld(slot(40), PxfSlot::upload_gen), -1);
}

TEST_F(Textures, CompactionMovesResidentsDownWhenFirstFitFails) {
  PXF_Entry(c, staged(0, 100, 1), 40, -1, 0);
  PXF_Entry(c, staged(1, 150, 2), 41, -1, 0);
  PXF_Entry(c, staged(2, 50, 3), 42, -1, 0);
  field({40, 41, 42});
  // Sizes 100, 150 and 50 laid end to end: 0, 100, 250.
  ASSERT_EQ(offset_of(42), 250);
  // Too big for the gap and for the end, small enough once [250,300) moves to [100,150).
  const int32_t big = PXF_AREA_UNITS - 200;
  // Each 16-pixel row of 32-bit texels is 64 bytes, 8 units, so big * 2 / 16 = big / 8 rows. Only
  // 64 bytes are written, so holds() checks just the first 8 units.
  image(kBig, 0xC000, 16, uint16_t(big * 2 / 16), 0, 0, 64, 9);
  PXF_Entry(c, kBig, 43, -1, 0);
  field({40, 42, 43});
  EXPECT_EQ(offset_of(40), 0);
  EXPECT_EQ(offset_of(42), 100);
  EXPECT_EQ(offset_of(43), 150);
  EXPECT_TRUE(holds(0, 100, 1));
  EXPECT_TRUE(holds(100, 50, 3)) << "moved down whole";
  EXPECT_TRUE(holds(150, 8, 9)) << "the new image expanded after them";
  EXPECT_EQ(residents(), (std::vector<int16_t>{40, 42, 43}));
}

TEST_F(Textures, AnImageLargerThanTheWorkAreaIsNotDrawn) {
  // 49153 rows of 8 units is 393224 units.
  image(kImages, 0xC000, 16, 49153, 0, 0);  // 0x60008 units
  PXF_Entry(c, kImages, 40, -1, 0);
  PXF_Entry(c, staged(1, 100, 2), 41, -1, 0);
  field({40, 41});
  EXPECT_EQ(offset_of(40), -1);
  EXPECT_EQ(c.ld(slot(40), PxfSlot::uses), 1) << "keeps its use, so the upload refuses it";
  EXPECT_EQ(PXF_SendTexture(c, 40), ~uint64_t(0));
  EXPECT_EQ(offset_of(41), 0) << "the other textures of the field are still placed";
  EXPECT_EQ(residents(), (std::vector<int16_t>{41}));
}

TEST_F(Textures, VramSortPacksTheFirstResidents) {
  PXF_Entry(c, staged(0, 100, 1), 40, -1, 0);
  PXF_Entry(c, staged(1, 100, 2), 41, -1, 0);
  PXF_Entry(c, staged(2, 60, 3), 42, -1, 0);
  field({40, 41, 42});
  field({42});  // only 42 stays, at 200
  // Returns 60, where 42 ends once it has moved from 200 to 0.
  EXPECT_EQ(vram_sort(c, 1), 60);
  EXPECT_EQ(offset_of(42), 0);
  EXPECT_TRUE(holds(0, 60, 3));
}

using draw_kit::transfer;

TEST_F(Textures, UploadsWriteTheTransfersAndGiveTheirTex0) {
  // 16 x 16, buffer 64 wide (TBW 1), TW 4, TH 4.
  constexpr uint64_t L = uint64_t(1) << 14 | uint64_t(4) << 26 | uint64_t(4) << 30;
  // b is the first block handed out after PXF_Init, as the wrap test also shows; D is the texel
  // data right after the 16-byte header.
  constexpr uint32_t b = 9058, D = kImages + 16;
  struct part {
    uint64_t psm, dbp, dbw, w, h, nloop;
    uint32_t data, bytes;
  };
  struct row {
    uint16_t f;
    bool palette;
    part pal, tex;
    uint64_t tex0;
  } rows[] = {
      {0x0000, false, {}, {0x00, b, 1, 16, 16, 64, D, 1024}, b | L | 0x400000000},
      {0x0002, false, {}, {0x02, b, 1, 16, 16, 32, D, 512}, b | L | 0x400200000},
      {0x0213, true, {0x02, b, 1, 16, 16, 32, D, 512}, {0x13, b + 2, 1, 16, 16, 16, D + 512, 256},
       (b + 2) | L | uint64_t(b) << 37 | 0x3010000401300000},
      {0x0013, true, {0x00, b, 1, 16, 16, 64, D, 1024}, {0x13, b + 4, 1, 16, 16, 16, D + 1024, 256},
       (b + 4) | L | uint64_t(b) << 37 | 0x3000000401300000},
      {0x0313, false, {}, {0x13, b, 1, 16, 16, 16, D, 256}, b | L | 0x401300000},
      {0x0214, true, {0x02, b, 1, 8, 2, 2, D, 32}, {0x14, b + 1, 1, 16, 16, 8, D + 32, 128},
       (b + 1) | L | uint64_t(b) << 37 | 0x3010000401400000},
      {0x0014, true, {0x00, b, 1, 8, 2, 4, D, 64}, {0x14, b + 1, 1, 16, 16, 8, D + 64, 128},
       (b + 1) | L | uint64_t(b) << 37 | 0x3000000401400000},
      {0x0F14, false, {}, {0x14, b, 1, 16, 16, 8, D, 128}, b | L | 0x401400000},
  };
  for (const row& r : rows) {
    fresh();
    // 0x4000 | 64 gives TBW 1 and TW 4, and 0x4000 | 16 gives TH 4, matching L.
    image(kImages, r.f, 16, 16, 0x4000 | 64, 0x4000 | 16);
    PXF_Entry(c, kImages, 40, -1, 0);
    field({40});
    const uint32_t from = write2();
    EXPECT_EQ(PXF_SendTexture(c, 40), r.tex0) << std::hex << r.f;
    EXPECT_EQ(c.ld(slot(40), PxfSlot::tex0), r.tex0) << std::hex << r.f;
    words_t want;
    if (r.palette) want = transfer(r.pal.psm, r.pal.dbp, r.pal.dbw, r.pal.w, r.pal.h, r.pal.nloop, r.pal.data, r.pal.bytes);
    const words_t tex = transfer(r.tex.psm, r.tex.dbp, r.tex.dbw, r.tex.w, r.tex.h, r.tex.nloop, r.tex.data, r.tex.bytes);
    want.insert(want.end(), tex.begin(), tex.end());
    const words_t flush = {0x10000000, 0, 0x1000000000000001, 0xE, 0, 0x3F};
    want.insert(want.end(), flush.begin(), flush.end());
    EXPECT_EQ(draw_kit::words(c, from, write2()), want) << std::hex << r.f;
    // The counter moves past the slot's whole gs_blocks, palette included, not just the texels.
    EXPECT_EQ(ld32(brc_sym_pxf_gs_next), int32_t(b) + c.ld(slot(40), PxfSlot::gs_blocks)) << std::hex << r.f;
  }
}

TEST_F(Textures, ACompressedImageIsUploadedFromItsPlaceInTheWorkArea) {
  PXF_Entry(c, staged(0, 100, 1), 40, -1, 0);
  PXF_Entry(c, staged(1, 32, 2), 41, -1, 0);
  field({40, 41});
  const uint32_t from = write2();
  PXF_SendTexture(c, 41);
  // 41 is placed after 40's 100 units, so its bytes start 800 into the work area. The quadword
  // read here holds the 16-quadword count (256 bytes / 16) and that source address in its high
  // half.
  EXPECT_EQ(c.ld_u64(from + 16 * 7), uint64_t(256 / 16) | 0x40000000 | uint64_t(kArea + 800) << 32);
}

TEST_F(Textures, ThreeDrawsUploadOnceAndShareTheTex0) {
  image(kImages, 0x0000, 16, 16, 64, 16, 1024);
  PXF_Entry(c, kImages, 40, -1, 0);
  // Three SetTexture calls give uses 3, yet one upload serves them all.
  field({40, 40, 40});
  const uint32_t from = write2();
  const uint64_t first = PXF_SendTexture(c, 40);
  const uint32_t after = write2();
  EXPECT_GT(after, from);
  EXPECT_EQ(PXF_SendTexture(c, 40), first);
  EXPECT_EQ(PXF_SendTexture(c, 40), first);
  EXPECT_EQ(write2(), after) << "uploaded once";
}

TEST_F(Textures, AFullTextureAreaStartsANewGenerationBeforeTheGenerationTest) {
  image(kImages, 0x0000, 16, 16, 64, 16, 1024);  // 16 blocks
  image(kImages + 0x1000, 0x0000, 64, 100, 64, 100);  // 100 blocks
  PXF_Entry(c, kImages, 40, -1, 0);
  PXF_Entry(c, kImages + 0x1000, 41, -1, 0);
  ASSERT_EQ(c.ld(slot(41), PxfSlot::gs_blocks), 100);
  field({40, 41});
  EXPECT_EQ(PXF_SendTexture(c, 40) & 0x3FFF, 9058u);
  // 16290 + 100 passes 9058 + 7326 = 16384, the top of the texture area, so 41 cannot fit above
  // the counter.
  c.st_u32(brc_sym_pxf_gs_next, 16290);
  EXPECT_EQ(PXF_SendTexture(c, 41) & 0x3FFF, 9058u) << "wrapped";
  EXPECT_EQ(ld32(brc_sym_pxf_gs_gen), 1);
  EXPECT_EQ(ld32(brc_sym_pxf_gs_next), 9158);
  // 40's upload belongs to generation 0, so after the wrap it is sent again at 9158.
  EXPECT_EQ(PXF_SendTexture(c, 40) & 0x3FFF, 9158u) << "uploaded before the wrap, so again";
  // Already in this generation, but no longer fitting above the counter: a new generation.
  c.st_u32(brc_sym_pxf_gs_next, 16290);
  const uint32_t from = write2();
  EXPECT_EQ(PXF_SendTexture(c, 41) & 0x3FFF, 9058u);
  EXPECT_EQ(ld32(brc_sym_pxf_gs_gen), 2);
  EXPECT_GT(write2(), from);
}

TEST_F(Textures, TheUnfittableTextureAndBadSlotsTrap) {
  image(kImages, 0x0000, 16, 16, 64, 16, 1024);
  PXF_Entry(c, kImages, 40, -1, 0);
  // 7327 is one more than the 7326 blocks between 9058 and 16384.
  c.st(slot(40), PxfSlot::gs_blocks, 7327);
  field({40});
  EXPECT_EQ(brc_test::trap_what([&] { PXF_SendTexture(c, 40); }),
            "PXF_SendTexture: slot 40 needs 7327 GS blocks, more than 7326");
  c.st(slot(40), PxfSlot::gs_blocks, 7326);
  EXPECT_NE(PXF_SendTexture(c, 40), ~uint64_t(0)) << "exactly the texture area fits";
  EXPECT_EQ(brc_test::trap_what([&] { PXF_SetTexture(c, 1280); }), "PXF: texture slot 1280 outside 0-1279");
  EXPECT_EQ(brc_test::trap_what([&] { PXF_Entry(c, kImages, -1, -1, 0); }), "PXF: texture slot -1 outside 0-1279");
  EXPECT_EQ(brc_test::trap_what([&] { PXF_Free(c, 40, 32); }), "PXF_Free: palette slot 32 outside 0-31");
}

TEST_F(Textures, ClearsFreeAndSystemSprites) {
  image(kImages, 0x0000, 4, 4, 64, 4);
  for (int32_t s : {0, 31, 32, 1279}) PXF_Entry(c, kImages, s, -1, 0);
  for (int32_t p = 0; p < 32; ++p) c.st_u32(row_addr(brc_sym_pal_used) + 4 * uint32_t(p), 1);
  c.st_u32(brc_sym_pal_search, 9);
  // A palette of -1 clears only the slot's source and leaves pal_used alone; palette 3 clears
  // entry 3, at byte 12.
  PXF_Free(c, 31, -1);
  EXPECT_EQ(c.ld(slot(31), PxfSlot::source), 0u);
  EXPECT_EQ(ld32(row_addr(brc_sym_pal_used) + 4 * 31), 1) << "no palette named";
  PXF_Free(c, 31, 3);
  EXPECT_EQ(ld32(row_addr(brc_sym_pal_used) + 12), 0);
  // Clears from slot 32 up, keeps the system slots 0..31, and zeroes every pal_used entry and
  // pal_search.
  PXF_SpriteClear(c);
  EXPECT_EQ(c.ld(slot(0), PxfSlot::source), kImages) << "system slots stay";
  EXPECT_EQ(c.ld(slot(32), PxfSlot::source), 0u);
  EXPECT_EQ(c.ld(slot(1279), PxfSlot::area_offset), -1);
  for (int32_t p = 0; p < 32; ++p) EXPECT_EQ(ld32(row_addr(brc_sym_pal_used) + 4 * uint32_t(p)), 0);
  EXPECT_EQ(ld32(brc_sym_pal_search), 0);
  PXF_SysSpriteClear(c);
  EXPECT_EQ(c.ld(slot(0), PxfSlot::source), 0u);

  // Slot 0 is never handed out; 1..31 in turn; then -1 with nothing changed.
  for (int32_t s = 1; s < 32; ++s) EXPECT_EQ(PXF_GetSysSprite(c), s);
  EXPECT_EQ(c.ld(slot(5), PxfSlot::source), PXF_SOURCE_RESERVED);
  EXPECT_EQ(PXF_GetSysSprite(c), -1);
  EXPECT_EQ(c.ld(slot(0), PxfSlot::source), 0u);

  image(kImages + 0x100, 0x0013, 300, 200, 64, 16);
  PXF_Entry(c, kImages + 0x100, 50, -1, 0);
  // Width and height go to the two given addresses as 32-bit words.
  PXF_GetSize(c, 50, 0x700000, 0x700004);
  EXPECT_EQ(ld32(0x700000), 300);
  EXPECT_EQ(ld32(0x700004), 200);
}

}  // namespace textures_test
