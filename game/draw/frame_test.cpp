// The frame layer, proved by its SDK calls, the packets it sends and the display registers it leaves.
#include "game/draw/frame.h"

#include <gtest/gtest.h>

#include <string>

#include "game/draw/draw_kit.h"
#include "game/draw/packet.h"
#include "game/draw/rows/frame.h"
#include "game/runtime/frame.h"
#include "game/runtime/imports.h"
#include "testing/host_kit.h"

namespace frame_test {

using draw_kit::hex;
using words_t = std::vector<uint64_t>;


// DISPLAY register fields.
constexpr uint64_t display(uint64_t dx, uint64_t dy, uint64_t dw, uint64_t dh) {
  // Packs the fields at bits 0, 12, 32 and 44 with a constant 3 at bit 23. For example,
  // display(636, 50, 2559, 447) gives 0x1BF9FF0183227C, the display word GraphInit's
  // sceGsPutDispEnv logs.
  return dx | dy << 12 | uint64_t(3) << 23 | dw << 32 | dh << 44;
}

// An A+D write with its GIF tag.
words_t ad(uint64_t reg, uint64_t value) { return {0x1000000000000001, 0xE, value, reg}; }

// Concatenates the parts in the order given, which matches the order the words leave in a packet.
words_t chain(std::initializer_list<words_t> parts) {
  words_t out;
  for (const words_t& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}
// The closing words that end every packet these tests compare.
const words_t kEnd = {0x70000001, 0, 0x8000, 0};

// The DMA environment record as sceDmaPutEnv receives it.
std::vector<uint8_t> g_put_env;
// Copies the record at the moment of the call. The record lives in stack room that later calls
// reuse, so reading it after GraphInit returns would not show what was passed.
void keep_put_env(core_host* host, uint32_t id, uint32_t, const uint32_t* args, uint32_t) {
  if (id == IMPORT_sceDmaPutEnv) g_put_env.assign(host->mem + args[0], host->mem + args[0] + 24);
}

class Frame : public ::testing::Test {
 protected:
  void SetUp() override {
    draw_kit::prepare(c);
    // Whatever the stack held before: the environment record is read into zeroed room.
    c.fill(c.sp - 64, 0xEE, 64);
    // Saved so the init test can show that GraphInit leaves the stack pointer where it found it.
    sp = c.sp;
    g_put_env.clear();
    // The observer is set only around GraphInit, so g_put_env holds only that call's record.
    t.h.observe_import = keep_put_env;
    GraphInit(c);
    t.h.observe_import = nullptr;
    // Taking the log here means each test's own take_log sees only the calls it makes itself.
    log = t.take_log();
  }
  // Gives the address of packet n's buffer i. Packets 0 and 3 are seen here with buffers 0 and 1.
  // sent() reads count u64 words, 8 bytes each, from that buffer's start.
  uint32_t buffer(uint32_t n, uint32_t i) { return draw_kit::buffer_of(c, n, i); }
  words_t sent(uint32_t n, uint32_t i, size_t count) {
    return draw_kit::words(c, buffer(n, i), buffer(n, i) + 8 * uint32_t(count));
  }

  brc_test::test_host t;
  Core& c = t.h.core;
  uint32_t sp = 0;
  std::string log;
};

TEST_F(Frame, InitMakesItsSdkCallsInOrder) {
  const std::string want =
      "f000000 sceDevVif0Reset()\n"
      "f000000 sceDevVu0Reset()\n"
      "f000000 sceGsResetPath()\n"
      "f000000 sceDmaReset(1)\n"
      "f000000 sceDevGifPutImtMode(0)\n"
      "f000000 sceDmaGetChan(2) = 0x1000a000\n"
      "f000000 sceDmaGetEnv(core) = 0\n"
      "f000000 sceDmaPutEnv(core) = 0\n"
      "f000000 sceGsResetGraph(0, 1, 2, 0)\n"
      "f000000 sceGsSetDefDispEnv(" + hex(brc_sym_graph_disp_env) + ", 0, 640, 448, 0, 0)\n"
      "f000000 sceGsSetDefDrawEnv(" + hex(brc_sym_graph_draw_env) + ", 0, 640, 224, 0, 0)\n"
      // The set-up in packet 0, no wait.
      "f000000 sceDmaSync(GIF, 0, 0) = 0\n"
      "f000000 FlushCache(0)\n"
      "f000000 sceDmaSend(GIF, " + hex(buffer(0, 0)) + ")\n"
      // GraphBegin: the clear in packet 0's other buffer, waited for.
      "f000000 sceDmaSync(GIF, 0, 0) = 0\n"
      "f000000 FlushCache(0)\n"
      "f000000 sceDmaSend(GIF, " + hex(buffer(0, 1)) + ")\n"
      "f000000 sceDmaSync(GIF, 0, 0) = 0\n"
      // GraphEnd: nothing else written; the vertical blank; the copy in packet 3.
      "f000000 sceGsSyncPath(0, 0) = 0\n"
      "f000000 sceGsSyncV(0) = 1\n"
      "f000000 sceDmaSync(GIF, 0, 0) = 0\n"
      "f000000 FlushCache(0)\n"
      "f000000 sceDmaSend(GIF, " + hex(buffer(3, 0)) + ")\n"
      "f000000 sceDmaSync(GIF, 0, 0) = 0\n"
      "f000000 sceGsSyncPath(0, 0) = 0\n"
      "f000000 FlushCache(0)\n"
      "f000000 sceGsPutDispEnv(" + hex(brc_sym_graph_disp_env) +
      ") pmode=0x66 smode2=0x1 dispfb=0x1400 display=0x1bf9ff0183227c "
      "bgcolor=0x0\n";
  // The whole log is compared, so a missing, extra or reordered SDK call fails the test.
  EXPECT_EQ(log, want);
  EXPECT_EQ(c.sp, sp);
  ASSERT_EQ(g_put_env.size(), 24u);
  // Only the first 20 bytes are checked. Byte 6 is 2 and every other one is 0, despite the 0xEE
  // fill.
  for (uint32_t i = 0; i < 20; ++i) EXPECT_EQ(g_put_env[i], i == 6 ? 2 : 0) << "byte " << i << " of the record";
}

TEST_F(Frame, InitSendsTheDrawingEnvironmentThenAClearAndACopy) {
  // The scissor covers 0..639 by 0..223, matching the 640x224 draw environment GraphInit passes to
  // sceGsSetDefDrawEnv. XYOFFSET is (0x6C00, 0x7900).
  const words_t setup = chain({{0x1000001A, 0},
                               ad(0x4C, 0xA0000),
                               ad(0x4E, 70 | uint64_t(1) << 32),
                               ad(0x18, 0x6C00 | uint64_t(0x7900) << 32),
                               ad(0x40, 639 << 16 | uint64_t(223) << 48),
                               ad(0x1A, 1),
                               ad(0x08, 0),
                               ad(0x46, 1),
                               ad(0x45, 0),
                               ad(0x47, 0x30000),
                               ad(0x42, 0x44),
                               ad(0x49, 0),
                               ad(0x3B, uint64_t(0x80) << 32),
                               ad(0x4A, 0),
                               kEnd});
  EXPECT_EQ(sent(0, 0, setup.size()), setup);
  // FRAME_1's base 0x8C is block 0x1180 / 32, and the scissor widens to 639 by 447. The sprite's
  // corners are in sixteenths of a pixel. For example, 0x9400 - 0x6C00 = 0x2800, which is 640
  // pixels, and 0x9500 - 0x7900 = 0x1C00, which is 448 lines, starting at the XYOFFSET origin.
  // Word 17 is the colour, 0 before any BackColor.
  const words_t clear = chain({{0x10000009, 0},
                               ad(0x4C, 0xA008C),
                               ad(0x40, 0x01BF0000027F0000),
                               ad(0x42, 0x80000000A8),
                               {0x4400000000000001, 0x5510, 0x146, 0, 0x79006C00, 0x95009400},
                               kEnd});
  EXPECT_EQ(sent(0, 1, clear.size()), clear);
  // BITBLTBUF carries source block 0x1180 and destination block 0, both 640 wide. TRXREG is 640 by
  // 448 and TRXDIR is 2. An ALPHA_1 write follows.
  const words_t copy = chain({{0x10000007, 0, 0x1000000000000004, 0xE},
                              {0xA0000000A1180, 0x50, 0, 0x51, uint64_t(448) << 32 | 640, 0x52, 2, 0x53},
                              ad(0x42, 0x8000000064),
                              kEnd});
  EXPECT_EQ(sent(3, 0, copy.size()), copy);
  // GraphInit ends a frame with this copy but does not count it.
  EXPECT_EQ(c.ld_s32(brc_sym_graph_frame_count), 0);
}

TEST_F(Frame, TheScreenOffsetMovesTheDisplayAndTheCopy) {
  struct Case {
    int32_t x, y;
    uint64_t display1, display2, trxpos, trxreg;
  };
  // Each pixel of x is 4 display clocks. For example, x = -8 takes 32 from dw (2559 to 2527) and
  // skips 8 source pixels, so trxpos is 8 and the width is 632. x = 8 moves dx from 636 to 668. y
  // = 4 adds 4 to dy and takes 4 from dh, while y = -5 skips 5 source lines. DISPLAY2's dy is
  // always one more than DISPLAY1's.
  const Case cases[] = {
      {0, 0, display(636, 50, 2559, 447), display(636, 51, 2559, 447), 0, uint64_t(448) << 32 | 640},
      {-8, 0, display(636, 50, 2527, 447), display(636, 51, 2527, 447), 8, uint64_t(448) << 32 | 632},
      {8, 4, display(668, 54, 2527, 443), display(668, 55, 2527, 443), 0, uint64_t(448) << 32 | 640},
      {-3, -5, display(636, 50, 2547, 442), display(636, 51, 2547, 442), 3 | 5 << 16, uint64_t(443) << 32 | 637},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(testing::Message() << k.x << ", " << k.y);
    GraphSetOffset(c, k.x, k.y);
    GS_runtime_preset(c);
    EXPECT_EQ(c.ld_u64(brc_sym_GS_priv), 0x7F27u);
    EXPECT_EQ(c.ld_u64(0x12000070), 0x1400u);
    EXPECT_EQ(c.ld_u64(0x12000090), 0x1400u);
    EXPECT_EQ(c.ld_u64(0x12000080), k.display1);
    EXPECT_EQ(c.ld_u64(0x120000A0), k.display2);
    EXPECT_EQ(c.ld_u64(0x120000D0), 0u);
    GraphBegin(c);
    // Read before GraphEnd, because sending moves packet 3 to its other buffer. After GraphInit's
    // send from buffer(3, 0), the next copy goes out from buffer(3, 1).
    const int32_t i = draw_kit::index_of(c, 3);
    GraphEnd(c);
    EXPECT_EQ(sent(3, uint32_t(i), 12), (words_t{0x10000007, 0, 0x1000000000000004, 0xE, 0xA0000000A1180, 0x50,
                                                  k.trxpos, 0x51, k.trxreg, 0x52, 2, 0x53}));
  }
}

// Packets 2 and 3 are written before GraphBegin. The test then shows that neither write reaches
// the GS.
TEST_F(Frame, GraphBeginDropsWhatWasWrittenBeforeIt) {
  PacketDmaTagCnt(c, 2);
  PacketPackReg(c, 2, 0x3F, 0);
  PacketDmaTagCnt(c, 3);
  PacketPackReg(c, 3, 0x3F, 0);
  BackColor(c, 0x80302010);
  const uint32_t i0 = uint32_t(draw_kit::index_of(c, 0));
  GraphBegin(c);
  const std::string begin = t.take_log();
  EXPECT_EQ(begin, "f000000 sceDmaSync(GIF, 0, 0) = 0\nf000000 FlushCache(0)\nf000000 sceDmaSend(GIF, " +
                       hex(buffer(0, i0)) + ")\nf000000 sceDmaSync(GIF, 0, 0) = 0\n")
      << "packet 0 alone";
  // Word 17 of the clear is the sprite colour, as laid out in the init test.
  EXPECT_EQ(sent(0, i0, 18)[17], 0x80302010u) << "the clear sprite's colour";
  GraphEnd(c);
  const std::string end = t.take_log();
  EXPECT_EQ(end.find("sceDmaSend(GIF, " + hex(buffer(2, 0))), std::string::npos);
  EXPECT_NE(end.find("sceDmaSend(GIF, " + hex(buffer(3, 1))), std::string::npos) << end;
  // The buffer starts with the copy's own tag, not the 0x3F write made before GraphBegin.
  EXPECT_EQ(sent(3, 1, 2), (words_t{0x10000007, 0})) << "the copy is all packet 3 holds";
}

TEST_F(Frame, MakeFullBufferWritesWhatGraphBeginSends) {
  BackColor(c, 0x11223344);
  const uint32_t i0 = uint32_t(draw_kit::index_of(c, 0));
  GraphBegin(c);
  const words_t begun = sent(0, i0, 24);
  EXPECT_EQ(begun[17], 0x11223344u);
  PacketBegin(c);
  MakeFullBuffer(c);
  MakeFrameBuffer(c);
  PacketSendNow(c, 0);
  // i0 ^ 1 is packet 0's other buffer, since GraphBegin's send moved the packet to it. Equal words
  // show that the two Make calls write exactly what GraphBegin sends.
  EXPECT_EQ(sent(0, i0 ^ 1, 24), begun);
}

TEST_F(Frame, TheFrameCounterCountsGraphEnd) {
  EXPECT_EQ(c.ld_s32(brc_sym_graph_frame_count), 0) << "GraphInit's own frame is not counted";
  GraphBegin(c);
  GraphEnd(c);
  GraphEnd(c);
  // Each GraphEnd counts, even a second one with no GraphBegin between them.
  EXPECT_EQ(c.ld_s32(brc_sym_graph_frame_count), 2);
}

}  // namespace frame_test
