// The packet writers, proved by the quadwords they leave in the buffers and the SDK calls of a send.
#include "game/draw/packet.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "game/draw/draw_kit.h"
#include "testing/core_kit.h"
#include "testing/host_kit.h"

namespace packets_test {

using draw_kit::buffer_of;
using draw_kit::index_of;
using draw_kit::write_of;
using draw_kit::hex;
using words_t = std::vector<uint64_t>;

// The channel address the host returns for sceDmaGetChan(2); PacketInit stores it in every record
// and clears a bit in the word there.
constexpr uint32_t GIF = 0x1000A000;


// The log lines of one send of the chain at `chain`, with the wait after it when asked.
std::string send_lines(uint32_t chain, bool wait) {
  // The order close_and_send uses: sync, flush, then send from the buffer's start. A wait adds one
  // more sync.
  std::string s = "f000000 sceDmaSync(GIF, 0, 0) = 0\nf000000 FlushCache(0)\nf000000 sceDmaSend(GIF, " + hex(chain) + ")\n";
  if (wait) s += "f000000 sceDmaSync(GIF, 0, 0) = 0\n";
  return s;
}

class Packets : public ::testing::Test {
 protected:
  void SetUp() override {
    draw_kit::prepare(c);
    // With every bit set, the test sees that PacketInit clears only CHCR_TTE: 0xFFFFFFFF & ~0x40 =
    // 0xFFFFFFBF.
    c.st_u32(GIF, 0xFFFFFFFF);  // the channel's control word as a reset leaves every bit
    PacketInit(c);
    PacketBegin(c);
    // Set-up calls are taken out of the log here, so each test's log holds only its own calls.
    init_log = t.take_log();
  }
  uint32_t start(uint32_t n) { return buffer_of(c, n, uint32_t(index_of(c, n))); }

  brc_test::test_host t;
  Core& c = t.h.core;
  std::string init_log;
};

TEST_F(Packets, InitTakesTheGifChannelAndTheEightBuffersInItsFixedOrder) {
  EXPECT_EQ(init_log, "f000000 sceDmaGetChan(2) = 0x1000a000\n");
  EXPECT_EQ(c.ld_u32(GIF), 0xFFFFFFBFu) << "tags are no longer passed on to the GIF";
  // Packet 0 buffer 0, 1/1, 2/1, 3/0, 0/1, 1/0, 2/0, 3/1, each right after the one before: the
  // allocator's chunks are the size plus its header, kept to 16 bytes.
  const struct {
    uint32_t n, i, size;
  } order[] = {{0, 0, 0x20000}, {1, 1, 0x10000}, {2, 1, 0x80000}, {3, 0, 0x10000},
               {0, 1, 0x20000}, {1, 0, 0x10000}, {2, 0, 0x80000}, {3, 1, 0x10000}};
  EXPECT_GE(buffer_of(c, 0, 0), draw_kit::kBreak);
  EXPECT_EQ(buffer_of(c, 0, 0) % 16, 0u);
  for (size_t k = 1; k < std::size(order); ++k) {
    const auto& a = order[k - 1];
    const auto& b = order[k];
    // Packet 0 buffer 0 at B puts packet 1 buffer 1 at B + 0x20000 + 16, and so on down the order.
    EXPECT_EQ(buffer_of(c, b.n, b.i), buffer_of(c, a.n, a.i) + a.size + 16) << "buffer " << k;
  }
  for (uint32_t n = 0; n < PACKET_COUNT; ++n) {
    EXPECT_EQ(draw_kit::record_of(c, n), draw_kit::record(n));
    EXPECT_EQ(c.ld(draw_kit::record(n), PacketBuffer::channel), GIF);
    EXPECT_EQ(index_of(c, n), 0);
    EXPECT_EQ(write_of(c, n), buffer_of(c, n, 0)) << "PacketBegin";
  }
}

// A plain test Core has no host behind its imports: readying the draw list there stops at the first
// SDK call, named, instead of the call reading a host that is not there.
TEST(PacketsWithoutAHost, ReadyingTheListTrapsNamingTheImport) {
  brc_test::test_core t;
  EXPECT_EQ(brc_test::trap_what([&] { draw_kit::ready_list(t, t.c); }),
            "sceDmaGetChan needs a host: this Core has none");
}

TEST_F(Packets, ASendClosesTheCntTagAndEndsTheChain) {
  const uint32_t b = start(2);
  // The cnt tag at b is followed by three 32-byte writes, so the write pointer is b + 112. At the
  // send the count becomes (112 - 0 - 8) >> 4 = 6, and the end tag follows at b + 112.
  PacketDmaTagCnt(c, 2);
  PacketPackRegWithTag(c, 2, 0x4C, 0xA008C);
  PacketPackRegWithTag(c, 2, 0x40, 0x11);
  EXPECT_EQ(PacketPackRegWithTag(c, 2, 0x42, 0x22), b + 16 + 3 * 32) << "the write pointer after the write";
  PacketSendNow(c, 2);
  const words_t want = {0x10000006, 0, 0x1000000000000001, 0xE, 0xA008C, 0x4C, 0x1000000000000001, 0xE, 0x11, 0x40,
                        0x1000000000000001, 0xE, 0x22, 0x42, 0x70000001, 0, 0x8000, 0};
  EXPECT_EQ(draw_kit::words(c, b, b + 8 * uint32_t(want.size())), want);
  EXPECT_EQ(t.take_log(), send_lines(b, false)) << "no wait after PacketSendNow";
  EXPECT_EQ(index_of(c, 2), 1);
  EXPECT_EQ(write_of(c, 2), buffer_of(c, 2, 1));
  EXPECT_EQ(c.ld(draw_kit::record(2), PacketBuffer::open_tag), 0u);
}

TEST_F(Packets, AHalfQuadwordCountsWholeAndTheNextTagStartsAfterIt) {
  // Copying 15 bytes copies one word, to b + 16. close_tag counts (24 - 8) >> 4 = 1, a half
  // quadword counted whole. Aligning skips b + 24, leaving its old word. The refs tag at b + 32
  // holds 0x4F / 16 = 4 quadwords and the address in its high half.
  const uint32_t b = start(0);
  c.st_u64(0x300000, 0xABCDEF);
  c.st_u64(b + 24, 0x5A5A5A5A);  // the gap the alignment leaves keeps what the buffer held
  PacketDmaTagCnt(c, 0);
  EXPECT_EQ(PacketCopy(c, 0, 0x300000, 15), b + 24) << "one word: a remainder under 8 bytes is not copied";
  EXPECT_EQ(PacketDmaTagRefs(c, 0, 0x123450, 0x4F), b + 48);
  PacketSendNow(c, 0);
  const words_t want = {0x10000001, 0, 0xABCDEF, 0x5A5A5A5A, 0x0012345040000004, 0, 0x70000001, 0, 0x8000, 0};
  EXPECT_EQ(draw_kit::words(c, b, b + 80), want);
}

TEST_F(Packets, TagWritersCloseTheOpenTagAndWriteTheirTag) {
  struct Case {
    const char* name;
    std::function<uint32_t()> write;
    uint64_t tag;  // the low word at b + 32
    bool result_is_record;
  };
  // Each tag counts its bytes / 16: 0x20 gives 2, 0x30 gives 3, 0x10 gives 1. The cnt tag at b has
  // one quadword after it when the writer closes it. Only PacketDmaTagRef returns the record, and
  // only a cnt leaves a tag open.
  const Case cases[] = {
      {"next", [&] { return PacketDmaTagRef(c, 1, 0x400000, 0x20); }, 0x0040000020000002, true},
      {"refs", [&] { return PacketDmaTagRefs(c, 1, 0x400000, 0x30); }, 0x0040000040000003, false},
      {"end", [&] { return PacketDmaTagEnd(c, 1, 0x10); }, 0x70000001, false},
      {"cnt", [&] { return PacketDmaTagCnt(c, 1); }, 0x10000000, false},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    // Resets the write pointer and open tag so each case starts from the buffer's front.
    PacketBegin(c);
    const uint32_t b = start(1);
    PacketDmaTagCnt(c, 1);
    PacketGifTag(c, 1, 0x8001, 0x5);
    const uint32_t result = k.write();
    EXPECT_EQ(result, k.result_is_record ? draw_kit::record(1) : b + 48);
    EXPECT_EQ(draw_kit::words(c, b, b + 48), (words_t{0x10000001, 0, 0x8001, 0x5, k.tag, 0}));
    EXPECT_EQ(c.ld(draw_kit::record(1), PacketBuffer::open_tag), k.name == std::string("cnt") ? b + 32 : 0u);
  }
}

TEST_F(Packets, PackRegsWithTagWritesValueBeforeRegister) {
  c.st_u64(0x300000, 0x50);
  c.st_u64(0x300008, 0xAAAA);
  c.st_u64(0x300010, 0x51);
  c.st_u64(0x300018, 0xBBBB);
  const uint32_t b = start(3);
  EXPECT_EQ(PacketPackRegsWithTag(c, 3, 0x300000, 2), b + 48);
  // PacketPackRegsWithTag reads each pair register first and writes the value low and the register
  // high, after a tag with NLOOP 2.
  EXPECT_EQ(draw_kit::words(c, b, b + 48), (words_t{0x1000000000000002, 0xE, 0xAAAA, 0x50, 0xBBBB, 0x51}));
  PacketPackReg(c, 3, 0x3F, 7);
  EXPECT_EQ(draw_kit::words(c, b + 48, b + 64), (words_t{7, 0x3F}));
}

TEST_F(Packets, EndSendsNonEmptyPacketsInOrderAndFlipsOnlyThem) {
  PacketDmaTagCnt(c, 3);
  PacketPackReg(c, 3, 1, 2);
  PacketDmaTagCnt(c, 1);
  PacketPackReg(c, 1, 1, 2);
  const uint32_t b1 = start(1), b3 = start(3);
  // Packets 0 and 2 are still at their buffer starts, so they are skipped. Packets 1 and 3 are
  // sent in order, each followed by its wait, and only they turn to buffer 1.
  PacketEnd(c, 1);
  // The wait after packet 1's send and the sync before packet 3's fold into one line with a count.
  EXPECT_EQ(t.take_log(), "f000000 sceDmaSync(GIF, 0, 0) = 0\nf000000 FlushCache(0)\nf000000 sceDmaSend(GIF, " + hex(b1) +
                              ")\nf000000 sceDmaSync(GIF, 0, 0) = 0\n  x2\nf000000 FlushCache(0)\n"
                              "f000000 sceDmaSend(GIF, " + hex(b3) + ")\nf000000 sceDmaSync(GIF, 0, 0) = 0\n");
  EXPECT_EQ(index_of(c, 0), 0);
  EXPECT_EQ(index_of(c, 1), 1);
  EXPECT_EQ(index_of(c, 2), 0);
  EXPECT_EQ(index_of(c, 3), 1);

  // A cnt tag alone moves the write pointer, so packet 3 counts as written and sends from buffer
  // 1.
  PacketDmaTagCnt(c, 3);
  PacketEnd(c, 0);
  EXPECT_EQ(t.take_log(), send_lines(buffer_of(c, 3, 1), false)) << "no wait, the other buffer";
  EXPECT_EQ(index_of(c, 3), 0);
  PacketEnd(c, 1);
  EXPECT_EQ(t.take_log(), "") << "nothing written: nothing sent";
}

TEST_F(Packets, SendNowOfAnEmptyPacketSendsNothingAndKeepsItsBuffer) {
  PacketSendNow(c, 2);
  EXPECT_EQ(t.take_log(), "");
  EXPECT_EQ(index_of(c, 2), 0);
  // Emptiness is judged only by the write pointer equalling the buffer's start.
  PacketPointerSet(c, 2, start(2) + 16);
  PacketPointerSet(c, 2, start(2));  // moved back to the start: empty again
  PacketSendNow(c, 2);
  EXPECT_EQ(index_of(c, 2), 0);
}

TEST_F(Packets, ReadyChainsAreSentAsTheyAre) {
  PacketSendIt(c, 0x400000);
  EXPECT_EQ(t.take_log(),
            "f000000 sceGsSyncPath(0, 0) = 0\nf000000 sceDmaGetChan(2) = 0x1000a000\n" + send_lines(0x400000, false) +
                "f000000 sceGsSyncPath(0, 0) = 0\n");
  // The log shows the scratchpad bit PacketDmaSpr sets as the spr: prefix.
  PacketDmaSpr(c, 0x70000100);
  EXPECT_EQ(t.take_log(), "f000000 sceDmaGetChan(2) = 0x1000a000\nf000000 sceDmaSync(GIF, 0, 0) = 0\n"
                          "f000000 FlushCache(0)\nf000000 sceDmaSend(GIF, spr:0x70000100)\n");
}

// Packet 1's 64 KiB buffer: a write may end at its end, not one byte past it.
TEST_F(Packets, AWritePastTheBufferEndTraps) {
  struct Case {
    const char* name;
    uint32_t back;  // the write pointer this many bytes before the end
    std::function<void()> write;
    bool traps;
  };
  // Buffer ends are 16-aligned. With back 24, a cnt tag aligns to end - 16 and just fits; with
  // back 8 it aligns onto the end. A close needs 32 bytes: back 40 aligns to end - 32 and fits,
  // back 24 aligns to end - 16 and passes. Copies take whole words: 23 bytes are 16.
  const Case cases[] = {
      {"a GIF tag reaching the end", 16, [&] { PacketGifTag(c, 1, 1, 2); }, false},
      {"a GIF tag 8 bytes past", 8, [&] { PacketGifTag(c, 1, 1, 2); }, true},
      {"a register with its tag", 32, [&] { PacketPackRegWithTag(c, 1, 1, 2); }, false},
      {"a register with its tag past", 24, [&] { PacketPackRegWithTag(c, 1, 1, 2); }, true},
      {"two pairs with their tag", 48, [&] { PacketPackRegsWithTag(c, 1, 0x300000, 2); }, false},
      {"two pairs past", 40, [&] { PacketPackRegsWithTag(c, 1, 0x300000, 2); }, true},
      {"a copy of 16 bytes", 16, [&] { PacketCopy(c, 1, 0x300000, 23); }, false},
      {"a copy of 24 bytes", 16, [&] { PacketCopy(c, 1, 0x300000, 24); }, true},
      {"a cnt tag after aligning", 24, [&] { PacketDmaTagCnt(c, 1); }, false},
      {"a cnt tag aligned onto the end", 8, [&] { PacketDmaTagCnt(c, 1); }, true},
      {"the close", 32, [&] { PacketSendNow(c, 1); }, false},
      {"the close after aligning", 40, [&] { PacketSendNow(c, 1); }, false},
      {"the close past", 24, [&] { PacketSendNow(c, 1); }, true},
      {"room for a direct write", 32, [&] { PacketRoom(c, 1, 32); }, false},
      {"no room for a direct write", 31, [&] { PacketRoom(c, 1, 32); }, true},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    PacketBegin(c);
    const uint32_t end = start(1) + 0x10000;
    PacketPointerSet(c, 1, end - k.back);
    // Marker words just past the end show that a trapped write stored nothing there.
    c.st_u64(end, 0x5E5E5E5E);
    c.st_u64(end + 8, 0x5E5E5E5E);
    EXPECT_EQ(brc_test::trap_what(k.write),
              k.traps ? "packet 1: a write would pass the end of its 65536-byte buffer" : "");
    EXPECT_EQ(draw_kit::words(c, end, end + 16), (words_t{0x5E5E5E5E, 0x5E5E5E5E})) << "nothing past the end";
  }
}

}  // namespace packets_test
