// Texture-set loading and the reload requests, proved by the slots, flags and stack they leave.
#include "game/draw/texture_sets.h"

#include <gtest/gtest.h>

#include <vector>

#include "game/draw/palettes.h"
#include "game/draw/rows/palettes.h"
#include "game/draw/rows/texture_sets.h"
#include "game/draw/rows/textures.h"
#include "game/draw/texture_kit.h"
#include "game/draw/textures.h"
#include "testing/core_kit.h"

namespace texture_sets_test {

using brc_test::row_addr;

// Addresses of the rows the tests read and write: the slot table, the pending-palette word, the
// palette-slot use flags (one 32-bit word per slot) and the reload stack. kPending is a symbol
// used directly as an address; the others go through row_addr.
const uint32_t kSlots = row_addr(brc_sym_pxf_slots);
constexpr uint32_t kPending = brc_sym_pal_pending;
const uint32_t kUsed = row_addr(brc_sym_pal_used);
const uint32_t kStack = row_addr(brc_sym_reload_stack);
constexpr uint32_t kEntry = 0x900000;  // the entry word
constexpr uint32_t kImage = 0x900100;  // its image
// A palette header of its own; each test writes its format halfword here before making it the
// pending palette.
constexpr uint32_t kPalette = 0x900800;

// Each test starts from the texture fixture with an entry word at kEntry that points to a 16x16
// image header at kImage.
class TextureSets : public draw_kit::texture_fixture {
 protected:
  void SetUp() override {
    texture_fixture::SetUp();
    c.st_u32(kEntry, kImage);
    c.st_u16(kImage, 0x0314);  // 4-bit indices, palette from a slot
    // Width and height follow the format halfword, at offsets 2 and 4.
    c.st_u16(kImage + 2, 16);
    c.st_u16(kImage + 4, 16);
  }
  // The address of slot s's 56-byte record, the same sum pxf_slot_at makes but without its range
  // check.
  uint32_t slot(int32_t s) const { return kSlots + PxfSlot::bytes * uint32_t(s); }
  std::vector<int32_t> ids() const {
    std::vector<int32_t> out;
    // The ids are read back as signed values, so -1 (empty) and -2 (handled) compare directly.
    for (uint32_t k = 0; k < 4; ++k) out.push_back(int32_t(c.ld_u32(kStack + 4 * k)));
    return out;
  }
  // Writes as many ids as it is given, from index 0 up. The kind words at offset 16 keep whatever
  // they held.
  void set_ids(std::initializer_list<int32_t> v) {
    uint32_t k = 0;
    for (int32_t x : v) c.st_u32(kStack + 4 * k++, uint32_t(x));
  }
};

// With no palette slot (-1), IST_Load returns 1 and leaves the pending palette alone. Given slot
// 3, it returns 0, clears the pending word, sets use flag 3 (offset 12 = 3 x 4) and stores the
// palette's CLUT bits in the texture slot.
TEST_F(TextureSets, APendingPaletteIsUploadedAndTiedToTheSlot) {
  c.st_u16(kPalette, 0x0014);  // a 16-entry 32-bit palette
  SetCurrentPalette(c, kPalette);
  EXPECT_EQ(IST_Load(c, kEntry, 40, -1), 1) << "no palette slot given";
  EXPECT_EQ(c.ld_u32(kPending), kPalette) << "still pending";
  EXPECT_EQ(c.ld(slot(40), PxfSlot::source), kImage);
  EXPECT_EQ(c.ld(slot(40), PxfSlot::palette), -1);

  EXPECT_EQ(IST_Load(c, kEntry, 41, 3), 0);
  EXPECT_EQ(c.ld_u32(kPending), 0u);
  EXPECT_EQ(c.ld_u32(kUsed + 12), 1u);
  EXPECT_EQ(c.ld(slot(41), PxfSlot::palette), 3);
  EXPECT_EQ(c.ld(slot(41), PxfSlot::clut_bits), int32_t(0x1800000 | 0x2326));
  // No override is set and the slot's palette is 3, which is not negative, so PXF_SetTexture
  // returns clut_bits moved up to bit 37.
  EXPECT_EQ(PXF_SetTexture(c, 41), uint64_t(0x1800000 | 0x2326) << 37);
}

// A pending palette whose format word is 0 is still consumed. The slot keeps palette -1, no use
// flag is set and no DMA send reaches the log.
TEST_F(TextureSets, APendingColourImageRegistersWithoutAPalette) {
  c.st_u16(kPalette, 0x0000);
  SetCurrentPalette(c, kPalette);
  EXPECT_EQ(IST_Load(c, kEntry, 40, 3), 1);
  EXPECT_EQ(c.ld_u32(kPending), 0u) << "consumed all the same";
  EXPECT_EQ(c.ld_u32(kUsed + 12), 0u);
  EXPECT_EQ(c.ld(slot(40), PxfSlot::palette), -1);
  EXPECT_EQ(c.ld(slot(40), PxfSlot::source), kImage);
  EXPECT_EQ(t.take_log().find("sceDmaSend"), std::string::npos) << "nothing uploaded";
  // No pending image: a plain registration.
  EXPECT_EQ(IST_Load(c, kEntry, 42, 3), 1);
  EXPECT_EQ(c.ld(slot(42), PxfSlot::palette), -1);
  // A null entry registers nothing.
  EXPECT_EQ(IST_Load(c, 0, 43, 3), 1);
  EXPECT_EQ(c.ld(slot(43), PxfSlot::source), 0u);
}

// want holds the height in its upper 16 bits and the width in its lower 16. With minimum 3, a
// width of 7 goes 3, 6, 12, giving 0xC, and a height of 5 stays 5. With minimum 0 the rows start
// at 8, so 1 becomes 8 and 100 becomes 128 (0x80). A minimum of 64 lifts 10 to 64.
TEST_F(TextureSets, DoubledTextureSizes) {
  struct row {
    int32_t min_w, min_h;
    uint32_t w, h, want;
  } rows[] = {
      {0, 0, 100, 20, 0x200080},
      {0, 0, 8, 1, 0x80008},
      {0, 0, 9, 9, 0x100010},
      {3, 5, 7, 5, 0x5000C},
      {64, 64, 10, 10, 0x400040},
      {0, 0, 32768, 32768, 0x80008000},
  };
  for (const row& r : rows) {
    SetPVRMinSize(c, r.min_w, r.min_h);
    EXPECT_EQ(GetDCTexSize(c, r.w, r.h), r.want) << r.w << "x" << r.h;
  }
  SetPVRMinSize(c, 0, 0);
  // 32768 is the largest size the doubling reaches, so one more traps instead of returning a
  // value.
  EXPECT_EQ(brc_test::trap_what([&] { GetDCTexSize(c, 32769, 1); }),
            "GetDCTexSize: doubling never reaches a size of 32769");
  SetPVRMinSize(c, 0x10005, 3);  // kept in 16 bits: 5
  // The width is the first halfword of the minimum-size row.
  EXPECT_EQ(c.ld_u16(row_addr(brc_sym_pvr_min_size)), 5);
}

// Each DigestReloadStack call handles one pending id, at the lowest index first, marking it -2 and
// returning 1. With none left it returns 0.
TEST_F(TextureSets, TheReloadStack) {
  set_ids({-1, 5, 7, -1});
  EXPECT_EQ(DigestReloadStack(c), 1);
  EXPECT_EQ(ids(), (std::vector<int32_t>{-1, -2, 7, -1}));
  EXPECT_EQ(DigestReloadStack(c), 1);
  EXPECT_EQ(ids(), (std::vector<int32_t>{-1, -2, -2, -1}));
  EXPECT_EQ(DigestReloadStack(c), 0);

  // After digestion only indices 0 and 3 still hold -1. The sprite load takes index 0 and the
  // reload takes index 3, and their kinds land at 16 + 4 x index (16 and 28).
  AddSprtloadStack(c, 9);
  AddReloadStack(c, 0);
  EXPECT_EQ(ids(), (std::vector<int32_t>{9, -2, -2, 0}));
  EXPECT_EQ(c.ld_u32(kStack + 16), 1u) << "sprite load";
  EXPECT_EQ(c.ld_u32(kStack + 28), 0u) << "reload";
  AddReloadStack(c, 4);
  EXPECT_EQ(ids(), (std::vector<int32_t>{9, -2, -2, 0})) << "full";
  set_ids({-2, -2, -2, -2});
  AddReloadStack(c, 4);
  EXPECT_EQ(ids(), (std::vector<int32_t>{-2, -2, -2, -2})) << "only -1 is empty";
  // ReloadExecute leaves every entry -1, whether it was pending, handled or already empty.
  set_ids({3, -2, 1, -1});
  ReloadExecute(c);
  EXPECT_EQ(ids(), (std::vector<int32_t>{-1, -1, -1, -1}));
}

// Bit 18 of the word at the address decides whether a block exists: without it (0x30000) the
// result is 0. With it, the block starts 4 bytes in. When bit 16 or 17 is set, it also skips the
// amount in the word at +4, where the high byte of 0xFF000010 does not count. With both bits set,
// it also skips the word at +0x14.
TEST_F(TextureSets, OptionalBlockBehindAnImage) {
  struct row {
    uint32_t f, first, second, want;  // want as an offset from the address, 0 for none
  } rows[] = {
      {0x00000000, 0x10, 0x20, 0},
      {0x00040000, 0x10, 0x20, 4},
      {0x00050000, 0xFF000010, 0x20, 4 + 0x10},
      {0x00060000, 0x10, 0x20, 4 + 0x10},       // bit 17 alone adds the word at p
      {0x00070000, 0x10, 0x20, 4 + 0x10 + 0x20},
      {0x00030000, 0x10, 0x20, 0},
  };
  for (const row& r : rows) {
    c.st_u32(0x910000, r.f);
    c.st_u32(0x910004, r.first);
    c.st_u32(0x910014, r.second);
    const uint32_t got = GetSphByIST(c, 0x910000);
    EXPECT_EQ(got, r.want == 0 ? 0u : 0x910000 + r.want) << std::hex << r.f;
  }
}

TEST_F(TextureSets, SmallOperations) {
  // Get_Decode_Size hands back the address of the decode-size row, not a value stored in it.
  EXPECT_EQ(Get_Decode_Size(c), row_addr(brc_sym_decode_size));
  for (int32_t m : {1, 2, 0, -1}) {
    // A 7 is stored first, so every mode, including 0 and -1, is shown to overwrite the flag.
    c.st_u32(row_addr(brc_sym_ist_dual_load), 7);
    ISTSetDualLoad(c, m);
    EXPECT_EQ(c.ld_u32(row_addr(brc_sym_ist_dual_load)), m == 1 ? 1u : 0u) << m;
  }
  // The three loaders are checked only for returning 0.
  EXPECT_EQ(IST_Load_Bt(c) | PVR_Load(c) | PVR_ReLoad(c), 0);
}

}  // namespace texture_sets_test
