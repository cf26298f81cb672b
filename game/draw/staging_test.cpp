// The staging, capture and small routines, proved by the memory they leave and the SDK calls they
// make; the square root and angle by values worked out from their definitions.
#include "game/draw/staging.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/draw/draw_kit.h"
#include "game/draw/packet.h"
#include "game/draw/rows/pxf_expand.h"
#include "game/draw/rows/textures.h"
#include "game/draw/textures.h"
#include "game/runtime/imports.h"
#include "testing/host_kit.h"

namespace staging_test {

using brc_test::row_addr;

const uint32_t kSlots = row_addr(brc_sym_pxf_slots), kArea = row_addr(brc_sym_pxf_area),
               kResident = row_addr(brc_sym_pxf_resident);
constexpr uint32_t kChcr1 = 0x10009000;  // channel 1's register block

// The DMA environment record as sceDmaPutEnv receives it.
std::vector<uint8_t> g_put_env;
void keep_put_env(core_host* host, uint32_t id, uint32_t, const uint32_t* args, uint32_t) {
  if (id == IMPORT_sceDmaPutEnv) g_put_env.assign(host->mem + args[0], host->mem + args[0] + DmaEnv::bytes);
}

class Staging : public ::testing::Test {
 protected:
  void SetUp() override {
    draw_kit::prepare(c);
    draw_kit::place_textures(t);
    g_put_env.clear();
    t.h.observe_import = keep_put_env;
  }
  void TearDown() override { t.h.observe_import = nullptr; }

  brc_test::test_host t;
  Core& c = t.h.core;
};

// Three residents at 0 (100 units), 150 (50) and 400 (10): packed to 0, 100 and 150.
TEST_F(Staging, VramSortPacksTheResidentsInListOrder) {
  struct Tex {
    int16_t slot;
    int32_t at, size;
    uint8_t seed;
  };
  const Tex tex[] = {{40, 0, 100, 1}, {41, 150, 50, 2}, {42, 400, 10, 3}, {43, 500, 0, 4}};
  for (uint32_t i = 0; i < 4; ++i) {
    const uint32_t s = kSlots + PxfSlot::bytes * uint32_t(tex[i].slot);
    c.st(s, PxfSlot::area_offset, tex[i].at);
    c.st(s, PxfSlot::area_size, tex[i].size);
    c.st_u16(kResident + 2 * i, uint16_t(tex[i].slot));
    for (uint32_t b = 0; b < 8 * uint32_t(tex[i].size); ++b) c.st_u8(kArea + 8 * uint32_t(tex[i].at) + b, uint8_t(tex[i].seed + b));
  }
  c.st_u64(kArea + 8 * 500, 0x4444444444444444);

  EXPECT_EQ(vram_sort(c, 4), 160);
  const int32_t want_at[] = {0, 100, 150, 160};
  for (uint32_t i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    const uint32_t s = kSlots + PxfSlot::bytes * uint32_t(tex[i].slot);
    EXPECT_EQ(c.ld(s, PxfSlot::area_offset), want_at[i]);
    for (uint32_t b = 0; b < 8 * uint32_t(tex[i].size); ++b)
      ASSERT_EQ(c.ld_u8(kArea + 8 * uint32_t(want_at[i]) + b), uint8_t(tex[i].seed + b)) << "byte " << b;
  }
  EXPECT_EQ(c.ld_u64(kArea + 8 * 500), 0x4444444444444444u) << "an empty texture copies nothing";
  EXPECT_EQ(c.ld_u8(kArea + 8 * 160), 2 + 80) << "behind the packed ones the old bytes stay";
}

TEST_F(Staging, PaletteCopiesTakeWholeWords) {
  constexpr uint32_t kSrc = 0x100000, kDest = 0x100100;
  struct Case {
    const char* name;
    uint32_t (*copy)(Core&, uint32_t, uint32_t, int32_t);
    int32_t n;
    uint32_t words;
  };
  const Case cases[] = {
      {"16-bit, five entries: two words", read_clut16, 5, 2},
      {"16-bit, one entry: nothing", read_clut16, 1, 0},
      {"16-bit, a negative count", read_clut16, -4, 0},
      {"32-bit, three", read_clut32, 3, 3},
      {"32-bit, none", read_clut32, 0, 0},
      {"32-bit, a negative count", read_clut32, -1, 0},
  };
  for (uint32_t i = 0; i < 8; ++i) c.st_u32(kSrc + 4 * i, 0x11111111 * (i + 1));
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    c.fill(kDest, 0xEE, 32);
    EXPECT_EQ(k.copy(c, kDest, kSrc, k.n), kDest + 4 * k.words);
    for (uint32_t i = 0; i < 8; ++i)
      EXPECT_EQ(c.ld_u32(kDest + 4 * i), i < k.words ? 0x11111111 * (i + 1) : 0xEEEEEEEE) << "word " << i;
  }
}

// The store-image calls of one band.
std::string band(uint32_t sbp, int32_t lines, uint32_t dest) {
  return "f000000 sceGsSetDefStoreImage(core, " + std::to_string(sbp) + ", 10, 0, 0, 0, 640, " +
         std::to_string(lines) + ")\nf000000 FlushCache(0)\nf000000 sceGsExecStoreImage(core, " + draw_kit::hex(dest) +
         ") = 0\n";
}
const std::string kDmaSettings =
    "f000000 sceDmaGetEnv(core) = 0\n"
    "f000000 sceDmaPutEnv(core) = 0\n"
    "f000000 sceDmaGetChan(1) = 0x10009000\n";

// 448 lines are seven bands of 64, each a base address 64 lines further on; the file calls fail on
// this host, so nothing is written anywhere, and every capture names the same file.
TEST_F(Staging, FrameSaveStoresSevenBandsAndOpensTheSameFileTwice) {
  c.st_u64(CAPTURE_BUFFER, 0x5E5E5E5E5E5E5E5E);
  const uint32_t sp = c.sp;
  std::string want;
  for (uint32_t i = 0; i < 7; ++i) want += band(640 * i, 64, CAPTURE_BUFFER + 640 * 256 * i);
  want += kDmaSettings;
  want +=
      "f000000 sceOpen(\"host0:test00000000.raw\", 0x202) = -1\n"
      "f000000 sceWrite(-1, 0x03000000, 1146880) = -1\n"
      "f000000 sceClose(-1) = -1\n";
  for (uint32_t parity : {1, 0}) {
    SCOPED_TRACE(parity);
    dbg_frame_save(c);
    EXPECT_EQ(t.take_log(), "f000000 sceGsSyncPath(0, 0) = 0\nf000000 sceGsSyncV(0) = " + std::to_string(parity) +
                                "\n" + want);
    EXPECT_EQ(c.sp, sp);
  }
  EXPECT_EQ(c.ld_u64(CAPTURE_BUFFER), 0x5E5E5E5E5E5E5E5Eu) << "the host makes no transfer";
}

TEST_F(Staging, StoreImageBandsAndItsDmaSettings) {
  c.st_u32(kChcr1, 0x105);
  grp_except_store_image(c, 0x100000, 2, 0x2000, 128, 4, 8, 32, 100);
  EXPECT_EQ(t.take_log(),
            "f000000 sceGsSetDefStoreImage(core, 32, 2, 2, 4, 8, 32, 64)\nf000000 FlushCache(0)\n"
            "f000000 sceGsExecStoreImage(core, 0x00100000) = 0\n"
            "f000000 sceGsSetDefStoreImage(core, 160, 2, 2, 4, 8, 32, 36)\nf000000 FlushCache(0)\n"
            "f000000 sceGsExecStoreImage(core, 0x00102000) = 0\n" +
                kDmaSettings);
  EXPECT_EQ(c.ld_u32(kChcr1), 0x145u) << "tag transfer on for channel 1";
  ASSERT_EQ(g_put_env.size(), DmaEnv::bytes);
  EXPECT_EQ(g_put_env[6] | g_put_env[7] << 8, 2) << "notify: channel 1";

  grp_except_store_image(c, 0x100000, 0, 0, 640, 0, 0, 640, 0);
  EXPECT_EQ(t.take_log(), kDmaSettings) << "no lines, no bands";
}

TEST_F(Staging, ChcrTagTransferBit) {
  struct Case {
    uint32_t before;
    int32_t on;
    uint32_t after;
  };
  const Case cases[] = {{0x105, 1, 0x145}, {0x145, 1, 0x145}, {0x145, 0, 0x105}, {0x145, 2, 0x105}, {0x145, -1, 0x105}};
  for (const Case& k : cases) {
    c.st_u32(kChcr1, k.before);
    dma_chcr_tte_set(c, 1, k.on);
    EXPECT_EQ(c.ld_u32(kChcr1), k.after) << std::hex << k.before << " on " << k.on;
  }
  EXPECT_EQ(t.take_log(), "f000000 sceDmaGetChan(1) = 0x10009000\n  x5\n") << "the log folds repeated lines";
}

TEST_F(Staging, NotifyChannelWritesAZeroedRecordBack) {
  // Whatever the stack held before: the record is zeroed before sceDmaGetEnv (which leaves it).
  c.fill(c.sp - 64, 0xEE, 64);
  const uint32_t sp = c.sp;
  dma_notify_channel_set(c, 5);
  EXPECT_EQ(c.sp, sp);
  std::vector<uint8_t> want(DmaEnv::bytes, 0);
  want[6] = 0x20;
  EXPECT_EQ(g_put_env, want);
}

// packet 3 with an open cnt tag, two quadwords and a half written after it.
TEST_F(Staging, LastCheckClosesTheOpenTag) {
  PacketInit(c);
  PacketBegin(c);
  const uint32_t rec = draw_kit::record_of(c, 3);
  const uint32_t tag = draw_kit::write_of(c, 3);
  PacketDmaTagCnt(c, 3);
  PacketPackRegWithTag(c, 3, 0x42, 0x44);
  c.st_u64(tag + 48, 0x77);
  PacketPointerSet(c, 3, tag + 56);

  packetLastCheck(c, rec);
  EXPECT_EQ(c.ld_u64(tag), 0x10000003u) << "two quadwords and a half count three";
  EXPECT_EQ(c.ld(rec, PacketBuffer::open_tag), 0u);
  EXPECT_EQ(draw_kit::write_of(c, 3), tag + 56) << "the write pointer stays";

  packetLastCheck(c, rec);
  EXPECT_EQ(c.ld_u64(tag), 0x10000003u) << "no open tag: nothing changes";
}

// Single-precision square roots: the game library's double root rounded back to the nearest single.
TEST_F(Staging, SquareRoots) {
  struct Case {
    uint32_t x, root;
  };
  const Case cases[] = {
      {0x40800000, 0x40000000},  // 4 -> 2
      {0x40000000, 0x3FB504F3},  // 2 -> 1.41421354 (nearest, not truncated: 0x3FB504F3)
      {0x3E800000, 0x3F000000},  // 0.25 -> 0.5
      {0x41200000, 0x404A62C2},  // 10
      {0x40400000, 0x3FDDB3D7},  // 3
      {0x38D1B717, 0x3C23D70A},  // 0.0001 -> 0.01
      {0x7149F2CA, 0x58635FA9},  // 1e30 -> 1e15
      {0x00000000, 0x00000000},
      {0x80000000, 0x80000000},  // -0 stays -0
      {0x00000001, 0x00000000},  // a denormal reads as zero
  };
  for (const Case& k : cases) EXPECT_EQ(nlSqrt(c, ee_f32{k.x}).bits, k.root) << std::hex << k.x;
}

TEST_F(Staging, ArcTangentsInSixtyFiveThousandthsOfATurn) {
  struct Case {
    int32_t a, b, angle;
  };
  const Case cases[] = {
      {1, 0, 16384},   {0, -1, 32768},   {-1, 0, -16384}, {0, 1, 0},       {0, 0, 0},
      {1, 1, 8192},    {1, 2, 4836},     {-1, 2, -4836},  {3, -4, 26056},  {7, 100, 728},
      // atan2(2^31 - 128, 1) lies just below a quarter turn: truncated, not rounded.
      {0x7FFFFFFF, 1, 16383},
      // Both integers truncated to 24-bit singles first: 6918.0002 (6917.9998 from the integers).
      {896009497, 1146769401, 6918},
  };
  for (const Case& k : cases) EXPECT_EQ(nlArcTan2(c, k.a, k.b), k.angle) << k.a << ", " << k.b;
}

}  // namespace staging_test
