// The GIF hook, driven the way the game drives it: the game's sceDmaSend on the GIF channel of a test
// Core host, with packet records and DMA chains placed in guest memory.
#include "host/gs/gif_hook.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <functional>

#include "game/draw/rows/packets.h"
#include "game/runtime/imports.h"
#include "game/runtime/symbols.h"
#include "host/core/guest.h"
#include "host/gs/dl_kit.h"
#include "testing/disc_kit.h"
#include "testing/host_kit.h"

namespace gif_hook_test {

using namespace dl_detail;
using namespace dl_test;

constexpr uint32_t GIF_CHANNEL = 0x1000A000;
constexpr uint32_t REC = 0x100000;  // the four packet records, 0x40 bytes apart
constexpr uint32_t rec(uint32_t k) { return REC + 0x40 * k; }
constexpr uint32_t buf(uint32_t k, uint32_t i) { return 0x200000 + 0x10000 * (2 * k + i); }
// Where handle_list keeps packet k's record, and where record r keeps buffer i.
constexpr uint32_t handle(uint32_t k) { return HandleList::packet.at(k).in(brc_sym_handle_list); }
constexpr uint32_t buffer_word(uint32_t r, uint32_t i) { return PacketBuffer::buffer.at(i).in(r); }

// A test host whose GIF sends go through the hook into a fresh stream; the game's packet records in
// place, each with two buffers.
struct hooked {
  brc_test::test_host t;
  stream_ptr s{dl_stream_new()};
  gif_hook hook;

  hooked() {
    hook = {&t.h, s.get(), nullptr};
    t.h.gif_cb = on_gif;
    t.h.gif_user = &hook;
    for (uint32_t k = 0; k < 4; ++k) {
      ee_w32(&t.h, handle(k), rec(k));
      ee_w32(&t.h, buffer_word(rec(k), 0), buf(k, 0));
      ee_w32(&t.h, buffer_word(rec(k), 1), buf(k, 1));
    }
  }
  // An end tag carrying the packet, at a guest address.
  void chain(uint32_t addr, const packet& p) {
    uint8_t* m = ee_ptr(&t.h, addr, uint32_t(p.b.size() + DMA_QW));
    le_put_u64(m, dma_tag(p.qwc(), DMA_END));
    le_put_u64(m + 8, 0);
    if (!p.b.empty()) std::memcpy(m + DMA_QW, p.b.data(), p.b.size());
  }
  void send(uint32_t addr) { w2c_env_sceDmaSend(t.env(), GIF_CHANNEL, addr); }
  uint8_t* guest_priv() { return t.h.mem + GIF_HOOK_PRIV; }
};

TEST(GifHook, NamesThePacketByItsBuffer) {
  constexpr uint32_t X = 0x2C0000;  // held by no record unless a case puts it somewhere
  const struct {
    const char* name;
    std::function<void(core_host*)> edit;
    uint32_t addr;
    int32_t tag;
  } cases[] = {
      {"first buffer of packet 0", {}, buf(0, 0), 0},
      {"second buffer of the third record", {}, buf(2, 1), 2},
      {"the last record", {}, buf(3, 0), 3},
      {"bit 31 is not compared", {}, 0x80000000u | buf(1, 1), 1},
      {"an address no record holds", {}, X, DL_TAG_UNKNOWN},
      {"the first record holding it wins", [](core_host* h) { ee_w32(h, buffer_word(rec(0), 1), buf(2, 0)); }, buf(2, 0), 0},
      {"a record pointer of 0 is passed over",
       [](core_host* h) {
         ee_w32(h, handle(0), 0);
         ee_w32(h, buffer_word(0, 0), X);
       },
       X, DL_TAG_UNKNOWN},
      {"a record reaching past RAM is passed over",
       [](core_host* h) {
         ee_w32(h, handle(1), 0x1FFFFFC);
         ee_w32(h, buffer_word(0x1FFFFFC, 0), X);
       },
       X, DL_TAG_UNKNOWN},
      {"a record ending at the end of RAM is read",
       [](core_host* h) {
         ee_w32(h, handle(1), 0x1FFFFF8);
         ee_w32(h, buffer_word(0x1FFFFF8, 1), X);
       },
       X, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    hooked g;
    if (c.edit) c.edit(&g.t.h);
    EXPECT_EQ(gif_packet_of(&g.t.h, c.addr), c.tag);
    g.send(c.addr);
    EXPECT_EQ(g.s->tag, c.tag);
    EXPECT_EQ(g.s->stats.sends, 1u);
  }
}

TEST(GifHook, TheStreamWalksGuestMemoryWithTheGuestRegisters) {
  hooked g;
  packet p;
  sprite(p, PRIM_SPRITE, rgba(1, 2, 3, 0x80), xy(0, 0), xy(8, 8));
  g.chain(buf(2, 0), p);
  // The same packet from the scratchpad, as the game's DMA sees it with bit 31.
  g.chain(GIF_HOOK_SPR + 0x100, p);
  const bytes regs = brc_test::pattern(DMA_PRIV_SIZE, 3);
  std::memcpy(g.guest_priv(), regs.data(), regs.size());

  g.send(buf(2, 0));
  EXPECT_EQ(g.s->stats.prims, 1u);
  EXPECT_EQ(std::memcmp(g.s->priv, regs.data(), DMA_PRIV_SIZE), 0);
  g.send(0x80000100);
  EXPECT_EQ(g.s->stats.prims, 2u);
  EXPECT_EQ(g.s->tag, DL_TAG_UNKNOWN);
  EXPECT_EQ(g.s->stats.dma_errors, 0u);
}

// While a dump is open, every DMA block is a transfer record and every send that finished a frame is
// followed by a frame record with the guest's display registers and the alternating field bit.
TEST(GifHook, DumpRecordsBlocksAndFinishedFramesInOrder) {
  hooked g;
  gs_dump d;
  d.file = std::tmpfile();
  ASSERT_NE(d.file, nullptr);
  const bytes initial = brc_test::pattern(GSDUMP_PRIV_SIZE, 8);
  std::memcpy(d.priv, initial.data(), initial.size());
  g.hook.dump = &d;
  dl_stream_set_tap(g.s.get(), gsdump_tap, &d);

  // The game's registers: the default display with a few changes.
  uint8_t* priv = g.guest_priv();
  std::memcpy(priv, g.s->priv, DMA_PRIV_SIZE);
  le_put_u64(priv + GS_PRIV_PMODE, 0xFF25);
  le_put_u64(priv + GS_PRIV_SMODE2, 1);
  le_put_u64(priv + GS_PRIV_DISPLAY2, 0x1BF9FF0183327C + 4);
  le_put_u64(priv + GS_PRIV_BGCOLOR, 0x332211);

  packet list;
  sprite(list, PRIM_SPRITE, rgba(1, 2, 3, 0x80), xy(0, 0), xy(8, 8));
  packet text;
  copy(text, {});
  g.chain(buf(2, 0), list);
  g.chain(buf(3, 0), text);
  g.chain(buf(3, 1), text);
  g.chain(buf(0, 0), packet{});

  g.send(buf(2, 0));  // draws: a transfer, no frame
  g.send(buf(3, 0));  // ends frame 1
  g.send(buf(0, 0));  // an empty chain: nothing
  g.send(buf(3, 1));  // ends frame 2
  ASSERT_EQ(dl_stream_frame(g.s.get())->number, 2u);
  EXPECT_EQ(d.vsyncs, 2u);

  bytes want;
  auto transfer = [&](const packet& p) {
    const uint8_t head[6] = {0, 3, uint8_t(p.b.size()), uint8_t(p.b.size() >> 8), 0, 0};
    want.insert(want.end(), head, head + 6);
    want.insert(want.end(), p.b.begin(), p.b.end());
  };
  auto frame = [&](uint8_t field) {
    bytes block = initial;
    std::memcpy(&block[0], priv, 8);
    std::memcpy(&block[0x70], priv + 0x70, 0x40);
    block[0x1001] = uint8_t((block[0x1001] & ~0x20) | field << 5);
    want.push_back(3);
    want.insert(want.end(), block.begin(), block.end());
    want.push_back(1);
    want.push_back(field);
  };
  transfer(list);
  transfer(text);
  frame(0);
  transfer(text);
  frame(1);

  std::fflush(d.file);
  std::rewind(d.file);
  bytes got(want.size() + 1);
  got.resize(std::fread(got.data(), 1, got.size(), d.file));
  EXPECT_TRUE(got == want) << got.size() << " bytes where " << want.size() << " were expected";
  EXPECT_EQ(gsdump_end(&d), 0);

  // With the dump closed the hook writes nothing more.
  g.send(buf(3, 0));
  EXPECT_EQ(d.vsyncs, 2u);
}

}  // namespace gif_hook_test
