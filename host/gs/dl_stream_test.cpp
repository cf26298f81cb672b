#include "host/gs/dl_stream.h"

#include <gtest/gtest.h>

#include <string>

#include "host/gs/dl_kit.h"
#include "testing/capture.h"

namespace dl_stream_test {

using namespace dl_detail;
using namespace dl_test;

packet one_sprite(uint32_t colour = uint32_t(rgba(1, 2, 3, 0x80)), int x = 0) {
  packet p;
  sprite(p, PRIM_SPRITE, colour, xy(x, 0), xy(x + 8, 8));
  return p;
}

// ---- Sends and DMA chains -----------------------------------------------------------------------

struct send_case {
  const char* name;
  void (*build)(bytes& ram, bytes& spr, const packet& sprite);
  uint32_t start;
  bool with_spr;
  uint64_t dma_errors;
  uint64_t prims;
};

void put(bytes& mem, uint32_t at, uint64_t tag, const packet* data = nullptr) {
  le_put_u64(&mem[at], tag);
  le_put_u64(&mem[at + 8], 0);
  if (data) std::memcpy(&mem[at + DMA_QW], data->b.data(), data->b.size());
}

const send_case SENDS[] = {
    {"an end tag with QWC 0 interprets nothing",
     [](bytes& r, bytes&, const packet&) { put(r, 0, dma_tag(0, DMA_END)); }, 0, true, 0, 0},
    {"a ret with an empty stack ends without an error",
     [](bytes& r, bytes&, const packet& p) {
       put(r, 0, dma_tag(p.qwc(), DMA_RET), &p);
       put(r, 0x200, dma_tag(p.qwc(), DMA_END), &p);  // after the ret: never reached
     },
     0, true, 0, 1},
    {"a third nested call is one DMA error; what came before stays",
     [](bytes& r, bytes&, const packet& p) {
       put(r, 0, dma_tag(p.qwc(), DMA_CALL, 0x400), &p);
       put(r, 0x400, dma_tag(0, DMA_CALL, 0x800));
       put(r, 0x800, dma_tag(0, DMA_CALL, 0xC00));
       put(r, 0xC00, dma_tag(p.qwc(), DMA_END), &p);
     },
     0, true, 1, 1},
    {"refs in RAM with ADDR bit 31 takes its data from the scratchpad",
     [](bytes& r, bytes& s, const packet& p) {
       put(r, 0, dma_tag(p.qwc(), DMA_REFS, DMA_SPR_BIT | 0x4040));
       put(r, 0x10, dma_tag(0, DMA_END));
       std::memcpy(&s[0x40], p.b.data(), p.b.size());
     },
     0, true, 0, 1},
    {"data past the end of RAM is a DMA error",
     [](bytes& r, bytes&, const packet& p) { put(r, 0, dma_tag(p.qwc(), DMA_REF, 0x1FFFFF0)); }, 0,
     true, 1, 0},
    {"a chain in a missing scratchpad is a DMA error",
     [](bytes&, bytes&, const packet&) {}, DMA_SPR_BIT, false, 1, 0},
};

class Send : public DlStream, public testing::WithParamInterface<send_case> {};

TEST_P(Send, CountsTheSendAndItsDmaErrors) {
  const send_case& c = GetParam();
  c.build(ram, spr, one_sprite());
  dl_stream_send(s.get(), {ram, c.with_spr ? std::span<const uint8_t>(spr) : std::span<const uint8_t>()},
                 c.start, DL_TAG_LIST);
  EXPECT_EQ(stats().sends, 1u);
  EXPECT_EQ(stats().dma_errors, c.dma_errors);
  EXPECT_EQ(stats().prims, c.prims);
  EXPECT_EQ(s->begun, c.prims ? 1u : 0u);  // nothing but a drawing begins a frame here
  EXPECT_EQ(s->tag, DL_TAG_LIST);
}

INSTANTIATE_TEST_SUITE_P(Stream, Send, testing::ValuesIn(SENDS), case_name{});

// A chain that loops on one sprite until the tag limit: the frame stops growing at its vertex limit
// and the sprites beyond it are counted, not drawn.
TEST_F(DlStream, ALoopingChainFillsTheFrameOnlyUpToItsLimit) {
  const packet p = one_sprite();
  put(ram, 0, dma_tag(p.qwc(), DMA_NEXT, 0), &p);
  dl_stream_send(s.get(), {ram, spr}, 0, DL_TAG_LIST);
  const uint64_t fitting = DL_MAX_VERTICES / 6;
  EXPECT_EQ(stats().dma_errors, 1u);
  EXPECT_EQ(building().vertices.count, fitting * 6);
  EXPECT_EQ(building().batches.count, 1u);
  EXPECT_EQ(stats().sprites, fitting);
  EXPECT_EQ(stats().unsupported, DMA_MAX_TAGS - fitting);
}

TEST_F(DlStream, TapSeesEachBlockBeforeItIsInterpreted) {
  struct seen {
    uint32_t qwc;
    uint64_t prims_before;
  };
  struct tap_log {
    dl_stream* s;
    std::vector<seen> calls;
  } log{s.get(), {}};
  dl_stream_set_tap(
      s.get(),
      [](void* user, const uint8_t*, uint32_t qwc) {
        auto* l = static_cast<tap_log*>(user);
        l->calls.push_back({qwc, l->s->stats.prims});
      },
      &log);
  const packet p = one_sprite();
  put(ram, 0, dma_tag(p.qwc(), DMA_CNT), &p);
  put(ram, DMA_QW * (1 + p.qwc()), dma_tag(0, DMA_CNT));  // no data: not tapped
  put(ram, DMA_QW * (2 + p.qwc()), dma_tag(p.qwc(), DMA_END), &p);
  dl_stream_send(s.get(), {ram, spr}, 0, DL_TAG_LIST);
  ASSERT_EQ(log.calls.size(), 2u);
  EXPECT_EQ(log.calls[0].qwc, p.qwc());
  EXPECT_EQ(log.calls[0].prims_before, 0u);
  EXPECT_EQ(log.calls[1].prims_before, 1u);

  dl_stream_gif(s.get(), p.b, p.qwc(), DL_TAG_REPLAY);  // no DMA chain, nothing to tap
  EXPECT_EQ(log.calls.size(), 2u);
  EXPECT_EQ(stats().prims, 3u);
}

TEST_F(DlStream, EverySendStartsWithAGifTagButGifDataCarriesOn) {
  // A packet announcing four A+D writes, cut after two.
  packet head;
  head.tag(4, GIF_PACKED, 1, GIF_AD).qw(PRIM_SPRITE, GS_PRIM).qw(rgba(9, 9, 9, 0x80), GS_RGBAQ);
  packet tail;
  tail.qw(xy(0, 0), GS_XYZ2).qw(xy(4, 4), GS_XYZ2);

  // Through dl_stream_gif the rest of the packet arrives in the next call.
  dl_stream_gif(s.get(), head.b, head.qwc(), DL_TAG_REPLAY);
  dl_stream_gif(s.get(), tail.b, tail.qwc(), DL_TAG_REPLAY);
  EXPECT_EQ(stats().sends, 2u);
  EXPECT_EQ(stats().sprites, 1u);
  // A quadword count beyond the data given reads only the data.
  dl_stream_gif(s.get(), one_sprite().b, 1000, DL_TAG_REPLAY);
  EXPECT_EQ(stats().sprites, 2u);

  // A DMA send starts afresh: the same tail is read as a GIF tag and data, and draws nothing.
  send(DL_TAG_LIST, head);
  send(DL_TAG_LIST, tail);
  EXPECT_EQ(stats().sprites, 2u);
  EXPECT_EQ(s->tag, DL_TAG_LIST);
}

TEST_F(DlStream, SendCopiesThePrivilegedRegistersWhenGiven) {
  uint8_t priv[DMA_PRIV_SIZE] = {};
  le_put_u64(priv + GS_PRIV_BGCOLOR, 0x00ABCDEF);
  packet p;
  copy(p, {});
  send(DL_TAG_TEXT, p);  // without a block the registers stay
  EXPECT_EQ(le_u64(s->priv + GS_PRIV_PMODE), 0x7F27u);
  send(DL_TAG_TEXT, p, priv);
  EXPECT_EQ(le_u64(s->priv + GS_PRIV_BGCOLOR), 0x00ABCDEFu);
  EXPECT_EQ(dl_stream_frame(s.get())->bgcolor, 0xABCDEFu);
}

// ---- Frames --------------------------------------------------------------------------------------

TEST_F(DlStream, FrameIsNoneUntilOneEndsThenTheLastFinished) {
  send(DL_TAG_LIST, one_sprite());
  EXPECT_EQ(dl_stream_frame(s.get()), nullptr);
  end_frame();
  const dl_frame* first = dl_stream_frame(s.get());
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->number, 1u);
  EXPECT_EQ(first->vertices.count, 6u);

  send(DL_TAG_LIST, one_sprite().append(one_sprite()));
  EXPECT_EQ(dl_stream_frame(s.get()), first);  // the frame being built is the other one
  end_frame();
  const dl_frame* second = dl_stream_frame(s.get());
  ASSERT_NE(second, nullptr);
  EXPECT_NE(second, first);
  EXPECT_EQ(second->number, 2u);
  EXPECT_EQ(second->vertices.count, 12u);
  EXPECT_EQ(stats().frames, 2u);
  EXPECT_EQ(stats().frames_shown, 2u);

  // The third frame is built in the first one's record, emptied when it begins.
  send(DL_TAG_LIST, one_sprite());
  EXPECT_EQ(&building(), first);
  EXPECT_EQ(building().vertices.count, 6u);
}

TEST_F(DlStream, AFrameEndedWithoutDrawingIsEmpty) {
  for (int i = 0; i < 2; ++i) {
    send(DL_TAG_LIST, one_sprite());
    end_frame();
  }
  packet p;
  copy(p, {.w = 0});
  send(DL_TAG_TEXT, p);  // nothing drawn, nothing copied: the third frame reuses the first's record
  const dl_frame* f = dl_stream_frame(s.get());
  EXPECT_EQ(f->number, 3u);
  EXPECT_EQ(f->vertices.count, 0u);
  EXPECT_EQ(f->batches.count, 0u);
  EXPECT_EQ(f->copy_count, 0u);
}

TEST_F(DlStream, EachSetupPrimitiveBeginsTheFrameAnew) {
  send(DL_TAG_LIST, one_sprite(uint32_t(rgba(1, 1, 1, 0x80))));
  packet p = one_sprite(uint32_t(rgba(2, 2, 2, 0x80)));
  p.append(one_sprite(uint32_t(rgba(3, 3, 3, 0x80)), 20));
  send(DL_TAG_SETUP, p);
  ASSERT_EQ(building().vertices.count, 6u);
  EXPECT_EQ(building().vertices.data[0].r, 3);
  EXPECT_EQ(building().vertices.data[0].x, 20.5f);
  ASSERT_EQ(building().batches.count, 1u);
  EXPECT_EQ(building().batches.data[0].first, 0u);
  EXPECT_EQ(stats().frame_clears, 2u);
  // After the set-up packet, drawing adds to the frame.
  send(DL_TAG_LIST, one_sprite());
  EXPECT_EQ(building().vertices.count, 12u);
  EXPECT_EQ(stats().frame_clears, 2u);
}

// Only the local-to-local copy of the text packet, or of a replay, ends a frame; it does so even when
// there is nothing to copy.
TEST_F(DlStream, FrameEndsOnlyAtTheCopyOfTheTextPacketOrAReplay) {
  const struct {
    int32_t tag;
    uint32_t rrw;
    bool ends;
  } cases[] = {{DL_TAG_TEXT, 640, true},   {DL_TAG_REPLAY, 640, true}, {DL_TAG_TEXT, 0, true},
               {DL_TAG_LIST, 640, false}, {DL_TAG_SETUP, 640, false}, {DL_TAG_UNKNOWN, 640, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "tag " << c.tag << " width " << c.rrw);
    stream_ptr fresh(dl_stream_new());
    s.swap(fresh);
    send(DL_TAG_LIST, one_sprite());
    packet p;
    copy(p, {.w = c.rrw});
    send(c.tag, p);
    EXPECT_EQ(stats().frames, c.ends ? 1u : 0u);
    EXPECT_EQ(stats().blits, c.rrw ? 1u : 0u);
    const dl_frame& f = c.ends ? *dl_stream_frame(s.get()) : building();
    EXPECT_EQ(f.copy_count, c.rrw ? 1u : 0u);
    EXPECT_EQ(f.vertices.count, 6u);
  }
}

// A GS recording has no packet numbers: the game's clear sprite (blend word 0xA8, covering the whole
// scissor of context 1) begins the frame anew; other drawing adds to it.
TEST_F(DlStream, ReplayRecognisesTheClearSprite) {
  const struct {
    const char* name;
    uint64_t alpha;
    uint64_t from, to;
    uint64_t prim;
    bool clears;
  } cases[] = {
      {"the game's clear", 0x80000000A8, xy(0, 0), xy(640, 448), 0x146, true},
      {"reaching beyond the scissor", 0x80000000A8, xy(-5, -5), xy(700, 500), 0x146, true},
      {"another blend word", 0x8000000044, xy(0, 0), xy(640, 448), 0x146, false},
      {"one pixel short on the left", 0x80000000A8, xy(1, 0), xy(640, 448), 0x146, false},
      {"one sixteenth short on the right", 0x80000000A8, xy(0, 0), xy16(639 * 16, 448 * 16), 0x146, false},
      {"ending on the last scissor row", 0x80000000A8, xy(0, 0), xy(640, 447), 0x146, false},
      {"textured", 0x80000000A8, xy(0, 0), xy(640, 448), 0x156, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    stream_ptr fresh(dl_stream_new());
    s.swap(fresh);
    dl_stream_gif(s.get(), one_sprite().b, one_sprite().qwc(), DL_TAG_REPLAY);
    packet p;
    p.ad({{GS_ALPHA_1, c.alpha}, {GS_TEX0_1, tex0_reg({.tbp0 = 0x3000})}});
    sprite(p, c.prim, rgba(0, 0, 0, 0x80), c.from, c.to);
    dl_stream_gif(s.get(), p.b, p.qwc(), DL_TAG_REPLAY);
    EXPECT_EQ(stats().frame_clears, c.clears ? 1u : 0u);
    EXPECT_EQ(building().vertices.count, c.clears ? 6u : 12u);
  }
}

// ---- Display circuits ------------------------------------------------------------------------------

struct display_case {
  const char* name;
  void (*edit)(uint8_t* priv);
  dl_circuit c1, c2;
  uint64_t merged, unsupported;
};

void set(uint8_t* priv, uint32_t reg, uint64_t v) { le_put_u64(priv + reg, v); }

// The game's display: both circuits on the displayed framebuffer (block 0, surface 1 after the
// drawn one), circuit 2 one line lower, 640x448 at MAGH 3.
constexpr dl_circuit GAME_C1 = {1, 1, 0, 0, 0, 0, 640, 448, 3, 0, 0};
constexpr dl_circuit GAME_C2 = {1, 1, 0, 0, 0, 1, 640, 448, 3, 0, 0};
constexpr dl_circuit OFF = {};

dl_circuit with(dl_circuit c, void (*f)(dl_circuit&)) {
  f(c);
  return c;
}

const display_case DISPLAYS[] = {
    {"the game's defaults", [](uint8_t*) {}, GAME_C1, GAME_C2, 1, 0},
    {"DX 632 is one pixel left", [](uint8_t* p) { set(p, GS_PRIV_DISPLAY1, 0x1BF9FF01832278); },
     with(GAME_C1, [](dl_circuit& c) { c.x = -1; }), GAME_C2, 1, 0},
    {"DX 640 is one pixel right, DY 54 four lines down",
     [](uint8_t* p) { set(p, GS_PRIV_DISPLAY1, 0x1BF9FF01836280); },
     with(GAME_C1, [](dl_circuit& c) { c.x = 1, c.y = 4; }), GAME_C2, 1, 0},
    {"DW 2527 and DH 443 narrow the picture",
     [](uint8_t* p) { set(p, GS_PRIV_DISPLAY1, 0x1BB9DF0183227C); },
     with(GAME_C1, [](dl_circuit& c) { c.w = 632, c.h = 444; }), GAME_C2, 1, 0},
    {"MAGV and the framebuffer origin",
     [](uint8_t* p) {
       set(p, GS_PRIV_DISPLAY2, 0x1BF9FF0983327C);
       set(p, GS_PRIV_DISPFB2, 0x1400 | uint64_t(5) << 32 | uint64_t(7) << 43);
     },
     GAME_C1, with(GAME_C2, [](dl_circuit& c) { c.magv = 1, c.dbx = 5, c.dby = 7; }), 1, 0},
    {"circuit 2 off", [](uint8_t* p) { set(p, GS_PRIV_PMODE, 0x7F25); }, GAME_C1, OFF, 0, 0},
    {"SLBG: circuit 2 not merged", [](uint8_t* p) { set(p, GS_PRIV_PMODE, 0x7FA7); }, GAME_C1, GAME_C2, 0, 0},
    {"interlaced field mode", [](uint8_t* p) { set(p, GS_PRIV_SMODE2, 3); },
     with(GAME_C1, [](dl_circuit& c) { c.field = 1; }), with(GAME_C2, [](dl_circuit& c) { c.field = 1; }), 1, 0},
    {"interlaced frame mode", [](uint8_t* p) { set(p, GS_PRIV_SMODE2, 1); }, GAME_C1, GAME_C2, 1, 0},
    {"a 16-bit framebuffer is not shown", [](uint8_t* p) { set(p, GS_PRIV_DISPFB1, 0x1400 | 2 << 15); }, OFF,
     GAME_C2, 0, 1},
    {"a framebuffer overlapping the drawn one is not shown",
     [](uint8_t* p) { set(p, GS_PRIV_DISPFB2, 0x1400 | 100); }, GAME_C1, OFF, 0, 1},
    {"an enabled circuit with no size is off",
     [](uint8_t* p) {
       set(p, GS_PRIV_DISPFB1, 0);
       set(p, GS_PRIV_DISPLAY1, 0x183227C);
     },
     OFF, GAME_C2, 0, 0},
};

void expect_circuit(const dl_circuit& got, const dl_circuit& want) {
  EXPECT_EQ(got.enabled, want.enabled);
  EXPECT_EQ(got.surface, want.surface);
  EXPECT_EQ(got.dbx, want.dbx);
  EXPECT_EQ(got.dby, want.dby);
  EXPECT_EQ(got.x, want.x);
  EXPECT_EQ(got.y, want.y);
  EXPECT_EQ(got.w, want.w);
  EXPECT_EQ(got.h, want.h);
  EXPECT_EQ(got.magh, want.magh);
  EXPECT_EQ(got.magv, want.magv);
  EXPECT_EQ(got.field, want.field);
}

class Display : public DlStream, public testing::WithParamInterface<display_case> {};

TEST_P(Display, CircuitsComeFromThePrivilegedRegisters) {
  const display_case& c = GetParam();
  uint8_t priv[DMA_PRIV_SIZE];
  std::memcpy(priv, s->priv, sizeof priv);
  c.edit(priv);
  send(DL_TAG_LIST, one_sprite());  // makes the drawn frame surface 0
  packet p;
  copy(p, {});
  send(DL_TAG_TEXT, p, priv);
  const dl_frame* f = dl_stream_frame(s.get());
  ASSERT_NE(f, nullptr);
  {
    SCOPED_TRACE("circuit 1");
    expect_circuit(f->circuit[0], c.c1);
  }
  {
    SCOPED_TRACE("circuit 2");
    expect_circuit(f->circuit[1], c.c2);
  }
  EXPECT_EQ(stats().frames_merged, c.merged);
  EXPECT_EQ(stats().unsupported, c.unsupported);
  EXPECT_EQ(stats().gs_unsupported, c.unsupported);
  EXPECT_EQ(f->surface_count, 2u);
}

INSTANTIATE_TEST_SUITE_P(Stream, Display, testing::ValuesIn(DISPLAYS), case_name{});

TEST_F(DlStream, DisplayWordsAndTheLastFrameFollowNewRegisters) {
  end_frame();
  const dl_frame* f = dl_stream_frame(s.get());
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(f->mmod, 1);
  EXPECT_EQ(f->slbg, 0);
  EXPECT_EQ(f->alp, 0x7F);
  EXPECT_EQ(f->bgcolor, 0u);
  // Nothing drew: the displayed framebuffer is the only surface.
  EXPECT_EQ(f->surface_count, 1u);
  EXPECT_EQ(f->circuit[0].surface, 0);

  uint8_t priv[DMA_PRIV_SIZE];
  std::memcpy(priv, s->priv, sizeof priv);
  set(priv, GS_PRIV_PMODE, 0x12A3);  // EN1, EN2, MMOD, SLBG, ALP 0x12
  set(priv, GS_PRIV_BGCOLOR, 0xFF332211);
  set(priv, GS_PRIV_DISPLAY1, 0x1BF9FF01832278);
  dl_stream_priv(s.get(), std::span<const uint8_t, DMA_PRIV_SIZE>(priv));
  EXPECT_EQ(dl_stream_frame(s.get()), f);
  EXPECT_EQ(f->alp, 0x12);
  EXPECT_EQ(f->slbg, 1);
  EXPECT_EQ(f->bgcolor, 0x332211u);
  EXPECT_EQ(f->circuit[0].x, -1);
  EXPECT_EQ(stats().frames_shown, 1u);
}

// ---- Primitives ------------------------------------------------------------------------------------

// A vertex as the tests state it: position, texture coordinate, colour word (R in the low byte).
struct vtx {
  float x, y, u, v;
  uint32_t colour;
  bool operator==(const vtx&) const = default;
};
void PrintTo(const vtx& v, std::ostream* os) {
  *os << "(" << v.x << ", " << v.y << " uv " << v.u << ", " << v.v << " c " << std::hex << v.colour << std::dec
      << ")";
}
std::vector<vtx> vertices_of(const dl_frame& f, uint32_t first = 0) {
  std::vector<vtx> out;
  for (uint32_t i = first; i < f.vertices.count; ++i) {
    const dl_vertex& v = f.vertices.data[i];
    out.push_back({v.x, v.y, v.u, v.v, uint32_t(v.r | v.g << 8 | v.b << 16 | v.a << 24)});
  }
  return out;
}

constexpr uint32_t C1 = 0x80000011, C2 = 0x80000022, C3 = 0x80000033, C4 = 0x80000044, C5 = 0x80000055;

// One vertex of a strip or fan: its colour, then its position in whole pixels.
void vert(packet& p, uint32_t colour, int x, int y, uint32_t reg = GS_XYZ2) {
  p.ad({{GS_RGBAQ, colour}, {reg, xy(x, y)}});
}

TEST_F(DlStream, StripsAndFansTakeTheirLastVerticesInQueueOrder) {
  const struct {
    const char* name;
    uint32_t prim;
    std::vector<vtx> want;
  } cases[] = {
      // Four strip vertices give two triangles, the second from vertices 2, 3, 4; flat shading
      // colours each with its last vertex.
      {"flat strip", PRIM_TRI_STRIP,
       {{0.5f, 0.5f, 0, 0, C3}, {10.5f, 0.5f, 0, 0, C3}, {0.5f, 10.5f, 0, 0, C3},
        {10.5f, 0.5f, 0, 0, C4}, {0.5f, 10.5f, 0, 0, C4}, {10.5f, 10.5f, 0, 0, C4}}},
      {"gouraud strip", PRIM_TRI_STRIP | PRIM_IIP,
       {{0.5f, 0.5f, 0, 0, C1}, {10.5f, 0.5f, 0, 0, C2}, {0.5f, 10.5f, 0, 0, C3},
        {10.5f, 0.5f, 0, 0, C2}, {0.5f, 10.5f, 0, 0, C3}, {10.5f, 10.5f, 0, 0, C4}}},
      // A fan keeps its first vertex: (1, 2, 3), (1, 3, 4).
      {"gouraud fan", PRIM_TRI_FAN | PRIM_IIP,
       {{0.5f, 0.5f, 0, 0, C1}, {10.5f, 0.5f, 0, 0, C2}, {0.5f, 10.5f, 0, 0, C3},
        {0.5f, 0.5f, 0, 0, C1}, {0.5f, 10.5f, 0, 0, C3}, {10.5f, 10.5f, 0, 0, C4}}},
      // Separate triangles: the fourth vertex waits for two more.
      {"triangles", PRIM_TRIANGLE | PRIM_IIP,
       {{0.5f, 0.5f, 0, 0, C1}, {10.5f, 0.5f, 0, 0, C2}, {0.5f, 10.5f, 0, 0, C3}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    stream_ptr fresh(dl_stream_new());
    s.swap(fresh);
    packet p;
    p.ad({{GS_PRIM, c.prim}});
    vert(p, C1, 0, 0);
    vert(p, C2, 10, 0);
    vert(p, C3, 0, 10);
    vert(p, C4, 10, 10);
    send(DL_TAG_LIST, p);
    EXPECT_EQ(vertices_of(building()), c.want);
    EXPECT_EQ(stats().triangles, c.want.size() / 3);
    EXPECT_EQ(stats().prims, c.want.size() / 3);
  }
}

TEST_F(DlStream, VerticesWithoutKickAdvanceTheQueueWithoutDrawing) {
  packet p;
  p.ad({{GS_PRIM, PRIM_TRI_STRIP | PRIM_IIP}});
  vert(p, C1, 0, 0);
  vert(p, C2, 10, 0);
  vert(p, C3, 0, 10, GS_XYZ3);  // completes a triangle, draws nothing
  // XYZ2 in PACKED form with ADC (bit 111) set is an XYZ3 as well.
  p.ad({{GS_RGBAQ, C4}});
  p.tag(1, GIF_PACKED, 1, GIF_XYZ2).qw((0x6C00 + 160) | uint64_t(0x7900 + 160) << 32, uint64_t(1) << 47);
  vert(p, C5, 20, 20);  // draws (3, 4, 5)
  send(DL_TAG_LIST, p);
  EXPECT_EQ(vertices_of(building()), (std::vector<vtx>{{0.5f, 10.5f, 0, 0, C3},
                                                        {10.5f, 10.5f, 0, 0, C4},
                                                        {20.5f, 20.5f, 0, 0, C5}}));
  EXPECT_EQ(stats().prims, 1u);
}

TEST_F(DlStream, PrimWriteAndTypeSevenEmptyTheQueue) {
  packet p;
  p.ad({{GS_PRIM, PRIM_TRI_STRIP}});
  vert(p, C1, 0, 0);
  vert(p, C2, 10, 0);
  p.ad({{GS_PRIM, PRIM_TRI_STRIP}});  // the strip starts again
  vert(p, C3, 0, 10);
  vert(p, C4, 10, 10);
  p.ad({{GS_PRIM, PRIM_NONE}});
  vert(p, C5, 5, 5);
  send(DL_TAG_LIST, p);
  EXPECT_EQ(stats().prims, 0u);
  EXPECT_EQ(s->queue_count, 0u);
  EXPECT_EQ(s->begun, 0u);
}

// A sprite from (0x6C00, 0x7900) to (0x8C00, 0x9100) covers pixels 0..511 x 0..383: its GPU corners
// lie on the pixel edges 0.5 and 512.5. Each corner takes the texture coordinate of its own axis
// values; the colour is the second vertex's.
TEST_F(DlStream, SpriteCornersLieOnPixelEdges) {
  packet p;
  p.ad({{GS_PRIM, PRIM_SPRITE},
        {GS_RGBAQ, C1},
        {GS_UV, uv16(0x10, 0x28)},
        {GS_XYZ2, 0x79006C00},
        {GS_RGBAQ, C2},
        {GS_UV, uv16(0x2008, 0x1800)},
        {GS_XYZ2, 0x91008C00}});
  send(DL_TAG_LIST, p);
  const float u0 = 1.0f, v0 = 2.5f, u1 = 512.5f, v1 = 384.0f;
  EXPECT_EQ(vertices_of(building()), (std::vector<vtx>{{0.5f, 0.5f, u0, v0, C2},
                                                        {512.5f, 0.5f, u1, v0, C2},
                                                        {0.5f, 384.5f, u0, v1, C2},
                                                        {512.5f, 0.5f, u1, v0, C2},
                                                        {512.5f, 384.5f, u1, v1, C2},
                                                        {0.5f, 384.5f, u0, v1, C2}}));
  EXPECT_EQ(stats().sprites, 1u);
}

// A point is drawn as the one pixel whose centre is nearest: x + 8 rounded down to a whole pixel.
TEST_F(DlStream, PointsRoundToTheNearestPixel) {
  const struct {
    int32_t x16;
    float left;
  } cases[] = {{7, 0.5f}, {8, 1.5f}, {0, 0.5f}, {-8, 0.5f}, {-9, -0.5f}, {23, 1.5f}, {24, 2.5f}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.x16);
    stream_ptr fresh(dl_stream_new());
    s.swap(fresh);
    packet p;
    p.ad({{GS_PRIM, PRIM_POINT}, {GS_RGBAQ, C1}, {GS_UV, uv16(0x30, 0x40)}, {GS_XYZ2, xy16(c.x16, 7)}});
    send(DL_TAG_LIST, p);
    const float r = c.left + 1, u = 3.0f, v = 4.0f;
    EXPECT_EQ(vertices_of(building()), (std::vector<vtx>{{c.left, 0.5f, u, v, C1},
                                                          {r, 0.5f, u, v, C1},
                                                          {c.left, 1.5f, u, v, C1},
                                                          {r, 0.5f, u, v, C1},
                                                          {r, 1.5f, u, v, C1},
                                                          {c.left, 1.5f, u, v, C1}}));
    EXPECT_EQ(stats().points, 1u);
  }
}

// A line is a quad one pixel wide: widened across y when it runs more along x (a 45-degree line
// counts as along x), across x otherwise.
TEST_F(DlStream, LinesAreOnePixelWideAcrossTheirMainDirection) {
  const struct {
    const char* name;
    uint32_t prim;
    int x1, y1;
    float ox, oy;
    uint32_t c0;  // colour of the vertices at the first end
  } cases[] = {
      {"mostly along x, flat", PRIM_LINE, 10, 2, 0, 0.5f, C2},
      {"mostly along y, gouraud", PRIM_LINE | PRIM_IIP, 2, 10, 0.5f, 0, C1},
      {"diagonal", PRIM_LINE | PRIM_IIP, 5, 5, 0, 0.5f, C1},
      {"strip segment", PRIM_LINE_STRIP | PRIM_IIP, -3, 9, 0.5f, 0, C1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    stream_ptr fresh(dl_stream_new());
    s.swap(fresh);
    packet p;
    p.ad({{GS_PRIM, c.prim}});
    p.ad({{GS_UV, uv16(0x10, 0)}});
    vert(p, C1, 20, 20);
    p.ad({{GS_UV, uv16(0x20, 0)}});
    vert(p, C2, 20 + c.x1, 20 + c.y1);
    send(DL_TAG_LIST, p);
    const float x0 = 20.5f, y0 = 20.5f, x1 = x0 + c.x1, y1 = y0 + c.y1;
    EXPECT_EQ(vertices_of(building()), (std::vector<vtx>{{x0 - c.ox, y0 - c.oy, 1, 0, c.c0},
                                                          {x1 - c.ox, y1 - c.oy, 2, 0, C2},
                                                          {x0 + c.ox, y0 + c.oy, 1, 0, c.c0},
                                                          {x1 - c.ox, y1 - c.oy, 2, 0, C2},
                                                          {x1 + c.ox, y1 + c.oy, 2, 0, C2},
                                                          {x0 + c.ox, y0 + c.oy, 1, 0, c.c0}}));
    EXPECT_EQ(stats().lines, 1u);
  }
  // A line strip goes on from its last vertex.
  packet p;
  vert(p, C3, 40, 20);
  send(DL_TAG_LIST, p);
  EXPECT_EQ(stats().lines, 2u);
  EXPECT_EQ(building().vertices.data[6].x, 17.5f);  // from (-3 + 20) + 0.5 on, minus the offset
}

// A primitive is outside when its bounding box lies wholly left of SCAX0 (touching it is outside),
// right of SCAX1, above SCAY0 or below SCAY1; points and lines reach a pixel further.
TEST_F(DlStream, ScissorEdges) {
  const struct {
    const char* name;
    uint32_t prim;
    int32_t x0, y0, x1, y1;  // sixteenths from the offset
    bool drawn;
  } cases[] = {
      {"sprite ending on the left edge", PRIM_SPRITE, 0, 400, 10 * 16, 500, false},
      {"sprite a sixteenth over the left edge", PRIM_SPRITE, 0, 400, 10 * 16 + 1, 500, true},
      {"sprite starting on the right edge", PRIM_SPRITE, 600 * 16, 400, 700 * 16, 500, true},
      {"sprite a sixteenth right of the right edge", PRIM_SPRITE, 600 * 16 + 1, 400, 700 * 16, 500, false},
      {"sprite ending on the top edge", PRIM_SPRITE, 200, 0, 300, 20 * 16, false},
      {"sprite starting on the bottom edge", PRIM_SPRITE, 200, 400 * 16, 300, 500 * 16, true},
      {"sprite below the bottom edge", PRIM_SPRITE, 200, 400 * 16 + 1, 300, 500 * 16, false},
      {"point a pixel left of the left edge", PRIM_POINT, 9 * 16, 400, 0, 0, false},
      {"point less than a pixel left of the left edge", PRIM_POINT, 9 * 16 + 1, 400, 0, 0, true},
      {"point a pixel right of the right edge", PRIM_POINT, 601 * 16, 400, 0, 0, true},
      {"point beyond that", PRIM_POINT, 601 * 16 + 1, 400, 0, 0, false},
      {"line a pixel above the top edge", PRIM_LINE, 200, 19 * 16, 300, 19 * 16, false},
      {"line less than a pixel above", PRIM_LINE, 200, 19 * 16 + 1, 300, 19 * 16 + 1, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    stream_ptr fresh(dl_stream_new());
    s.swap(fresh);
    packet p;
    p.ad({{GS_SCISSOR_1, scissor(10, 600, 20, 400)}, {GS_PRIM, c.prim}, {GS_XYZ2, xy16(c.x0, c.y0)}});
    if (c.prim != PRIM_POINT) p.ad({{GS_XYZ2, xy16(c.x1, c.y1)}});
    send(DL_TAG_LIST, p);
    EXPECT_EQ(stats().prims, c.drawn ? 1u : 0u);
    EXPECT_EQ(stats().outside_scissor, c.drawn ? 0u : 1u);
    // A primitive outside its scissor still begins the frame.
    EXPECT_EQ(s->begun, 1u);
  }
}

// Context 2 (PRIM.CTXT) draws with the second set of registers; with PRMODECONT 0 the attributes
// come from PRMODE.
TEST_F(DlStream, ContextAndAttributeRegisters) {
  packet p;
  p.ad({{GS_XYOFFSET_2, 0x790000006B00},  // 16 pixels further left: everything lands 16 to the right
        {GS_SCISSOR_2, scissor(1, 100, 3, 90)},
        {GS_ALPHA_2, alpha_reg(1, 0, 2, 1, 0x40)},
        {GS_FRAME_2, frame_reg(0, 10, 0)}});
  sprite(p, PRIM_SPRITE | PRIM_CTXT | PRIM_ABE, C1, xy(0, 3), xy(2, 4));
  // PRIM asks for nothing; PRMODE says context 2 and blending.
  p.ad({{GS_PRMODECONT, 0}, {GS_PRMODE, PRIM_CTXT | PRIM_ABE | PRIM_SPRITE /* type ignored */}});
  sprite(p, PRIM_SPRITE, C2, xy(0, 3), xy(2, 4));
  p.ad({{GS_PRMODECONT, 1}});
  sprite(p, PRIM_SPRITE, C3, xy(0, 3), xy(2, 4));
  send(DL_TAG_LIST, p);

  const dl_frame& f = building();
  ASSERT_EQ(f.batches.count, 2u);
  const dl_batch& b = f.batches.data[0];
  EXPECT_EQ(b.count, 12u);
  EXPECT_EQ(b.target, 0);  // block 0: the first surface made
  EXPECT_EQ(b.blend, 1);
  EXPECT_EQ(std::vector<int>({b.a, b.b, b.c, b.d, b.fix}), std::vector<int>({1, 0, 2, 1, 0x40}));
  EXPECT_EQ(std::vector<int>({b.x0, b.y0, b.x1, b.y1}), std::vector<int>({1, 3, 100, 90}));
  EXPECT_EQ(f.vertices.data[0].x, 16.5f);
  EXPECT_EQ(f.vertices.data[6].x, 16.5f);
  const dl_batch& c1 = f.batches.data[1];
  EXPECT_EQ(c1.target, 1);  // block 0x1180
  EXPECT_EQ(c1.blend, 0);
  EXPECT_EQ(f.vertices.data[12].x, 0.5f);
  EXPECT_EQ(s->surfaces[0].base, 0u);
  EXPECT_EQ(s->surfaces[1].base, 0x1180u);
}

TEST_F(DlStream, TexturedPrimitivesNeedPixelCoordinates) {
  packet p;
  p.ad({{GS_TEX0_1, tex0_reg({.tbp0 = 0x3000})}});
  sprite(p, PRIM_SPRITE | PRIM_TME, C1, xy(0, 0), xy(8, 8));  // ST coordinates: not reproduced
  send(DL_TAG_TEXT, p);
  EXPECT_EQ(stats().prims, 0u);
  EXPECT_EQ(stats().unsupported, 1u);
  EXPECT_EQ(stats().gs_unsupported, 1u);
  packet q;
  sprite(q, PRIM_SPRITE | PRIM_TME | PRIM_FST, C1, xy(0, 0), xy(8, 8));
  send(DL_TAG_LIST, q);
  EXPECT_EQ(stats().prims, 1u);
  EXPECT_EQ(stats().text_prims, 0u);
}

// ---- Batches -------------------------------------------------------------------------------------

// An 8x8 PSMCT32 texture at block 0x3000 (clear of the framebuffers) whose largest alpha is `top`.
void put_texture(dl_stream* s, uint32_t top, uint32_t base = 0x3000) {
  bytes texels(8 * 8 * 4);
  for (uint32_t i = 0; i < 64; ++i) le_put_u32(&texels[4 * i], 0x00203040u | uint32_t(i == 9 ? top : i) << 24);
  gs_write_rect(dl_stream_gs_mem(s), GS_PSMCT32, base, 1, 0, 0, 8, 8, texels);
}

constexpr uint32_t TEX_SPRITE = PRIM_SPRITE | PRIM_TME | PRIM_FST;

// Two sprites with the same state share a batch; any change of render state between them, a copy,
// or blending in the shader starts a new one.
TEST_F(DlStream, BatchesMergeUntilTheStateChanges) {
  const struct {
    const char* name;
    uint32_t prim;  // both sprites
    std::vector<std::pair<uint32_t, uint64_t>> between;
    uint32_t batches;
  } cases[] = {
      {"same state", PRIM_SPRITE, {}, 1},
      {"only the colour changes", PRIM_SPRITE, {{GS_RGBAQ, C5}}, 1},
      {"ALPHA written again unchanged", PRIM_SPRITE, {{GS_ALPHA_1, 0x44}}, 1},
      {"ALPHA changes", PRIM_SPRITE, {{GS_ALPHA_1, 0x48}}, 2},
      {"FIX changes", PRIM_SPRITE, {{GS_ALPHA_1, 0x0100000044}}, 2},
      {"scissor changes", PRIM_SPRITE, {{GS_SCISSOR_1, scissor(0, 639, 0, 446)}}, 2},
      {"target changes", PRIM_SPRITE, {{GS_FRAME_1, frame_reg(0, 10, 0)}}, 2},
      {"blending switched on", PRIM_SPRITE, {{GS_PRIM, PRIM_SPRITE | PRIM_ABE}}, 2},
      {"same texture", TEX_SPRITE, {{GS_TEX0_1, tex0_reg({.tbp0 = 0x3000})}}, 1},
      {"texture function changes", TEX_SPRITE, {{GS_TEX0_1, tex0_reg({.tbp0 = 0x3000, .tfx = 1})}}, 2},
      {"texture size changes", TEX_SPRITE, {{GS_TEX0_1, tex0_reg({.tbp0 = 0x3000, .tw = 2})}}, 2},
      {"texture colour component changes", TEX_SPRITE, {{GS_TEX0_1, tex0_reg({.tbp0 = 0x3000, .tcc = 0})}},
       2},
      {"a copy between", PRIM_SPRITE, {}, 3},
      {"alpha can exceed 1.0", PRIM_SPRITE | PRIM_ABE, {}, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    stream_ptr fresh(dl_stream_new());
    s.swap(fresh);
    put_texture(s.get(), 0x80);
    packet p;
    p.ad({{GS_TEX0_1, tex0_reg({.tbp0 = 0x3000})}});
    const uint32_t colour = c.prim & PRIM_ABE ? 0x90000011 : C1;  // As 0x90 with the default C = As
    sprite(p, c.prim, colour, xy(0, 0), xy(8, 8));
    if (!c.between.empty()) {
      p.tag(uint32_t(c.between.size()), GIF_PACKED, 1, GIF_AD);
      for (const auto& [reg, value] : c.between) p.qw(value, reg);
    }
    if (std::string(c.name) == "a copy between") copy(p, {});
    p.ad({{GS_RGBAQ, colour}, {GS_XYZ2, xy(8, 0)}, {GS_XYZ2, xy(16, 8)}});
    send(DL_TAG_LIST, p);
    const dl_frame& f = building();
    ASSERT_EQ(f.batches.count, c.batches);
    EXPECT_EQ(f.vertices.count, 12u);
    EXPECT_EQ(f.batches.data[0].first, 0u);
    EXPECT_EQ(f.batches.data[0].count, c.batches == 1 ? 12u : 6u);
    EXPECT_EQ(f.batches.data[c.batches - 1].first, c.batches == 1 ? 0u : 6u);
    EXPECT_EQ(stats().batches, c.batches == 3 ? 2u : c.batches);  // a copy marker is no draw batch
  }
}

TEST_F(DlStream, CopyMarkerSitsBetweenTheBatches) {
  packet p = one_sprite();
  copy(p, {.dbp = 0x1180});
  // A sprite whose render state is all zero, as the marker's is: it still starts a batch of its own.
  p.ad({{GS_SCISSOR_1, 0}, {GS_ALPHA_1, 0}});
  p.append(one_sprite());
  send(DL_TAG_LIST, p);
  const dl_frame& f = building();
  ASSERT_EQ(f.batches.count, 3u);
  const dl_batch& m = f.batches.data[1];
  EXPECT_EQ(m.first, 6u);
  EXPECT_EQ(m.count, 0u);
  EXPECT_EQ(m.copy, 0);
  EXPECT_EQ(m.target, 0);
  EXPECT_EQ(m.texture, -1);
  EXPECT_EQ(m.clut_row, -1);
  EXPECT_EQ(m.blend + m.shader_blend + m.mode, 0);
  EXPECT_EQ(f.batches.data[0].copy, -1);
  EXPECT_EQ(f.batches.data[2].copy, -1);
  EXPECT_EQ(f.batches.data[2].first, 6u);
}

// State the renderer cannot reproduce is counted; the primitive is drawn without it.
TEST_F(DlStream, StateNotReproducedIsCountedAndDrawnAnyway) {
  const struct {
    const char* name;
    uint32_t reg;
    uint64_t value;
    uint32_t prim;
    uint64_t counted;
  } cases[] = {
      {"the game's state", GS_TEXFLUSH, 0, PRIM_SPRITE, 0},
      {"destination alpha test", GS_TEST_1, 0x30000 | 1 << 14, PRIM_SPRITE, 1},
      {"alpha test ALWAYS", GS_TEST_1, 0x30003, PRIM_SPRITE, 0},
      {"alpha test NEVER", GS_TEST_1, 0x30001, PRIM_SPRITE, 1},
      {"alpha test GEQUAL", GS_TEST_1, 0x30000 | 5 << 1 | 1, PRIM_SPRITE, 1},
      {"depth test GEQUAL", GS_TEST_1, 0x50000, PRIM_SPRITE, 1},
      {"depth test off", GS_TEST_1, 0x00000, PRIM_SPRITE, 0},
      {"alpha blending per pixel", GS_PABE, 1, PRIM_SPRITE, 1},
      {"alpha correction", GS_FBA_1, 1, PRIM_SPRITE, 1},
      {"alpha correction of context 2", GS_FBA_2, 1, PRIM_SPRITE, 0},
      {"frame mask", GS_FRAME_1, frame_reg(140, 10, 0, 0xFF000000), PRIM_SPRITE, 1},
      {"colour wrap instead of clamp", GS_COLCLAMP, 0, PRIM_SPRITE, 1},
      {"fog", GS_TEXFLUSH, 0, PRIM_SPRITE | PRIM_FGE, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    stream_ptr fresh(dl_stream_new());
    s.swap(fresh);
    packet p;
    p.ad({{c.reg, c.value}});
    sprite(p, c.prim, C1, xy(0, 0), xy(8, 8));
    send(DL_TAG_LIST, p);
    EXPECT_EQ(stats().state_not_reproduced, c.counted);
    EXPECT_EQ(stats().prims, 1u);
  }
}

// Blending with C = As where the alpha can exceed 128 (1.0) is left to the shader; the estimate
// takes the texture's largest alpha by the texture function.
TEST_F(DlStream, ShaderBlendWhenAlphaCanExceedOne) {
  const struct {
    const char* name;
    bool textured;
    uint32_t tfx, tcc, top;  // texture function, colour component, texture's largest alpha
    uint32_t vertex_alpha;
    uint64_t alpha;
    bool blend;
    bool shader;
  } cases[] = {
      {"untextured at 1.0", false, 0, 0, 0, 0x80, 0x44, true, false},
      {"untextured over 1.0", false, 0, 0, 0, 0x81, 0x44, true, true},
      {"untextured over 1.0, C = FIX", false, 0, 0, 0, 0x90, alpha_reg(0, 1, 2, 1, 0x80), true, false},
      {"untextured over 1.0, C = Ad", false, 0, 0, 0, 0x90, alpha_reg(0, 1, 1, 1, 0), true, false},
      {"untextured over 1.0, not blended", false, 0, 0, 0, 0x90, 0x44, false, false},
      {"decal with the texture's alpha 0x90", true, 1, 1, 0x90, 0x80, 0x44, true, true},
      {"decal with the vertex alpha 0x80", true, 1, 0, 0x90, 0x80, 0x44, true, false},
      {"modulate 0x80 by 0x90", true, 0, 1, 0x90, 0x80, 0x44, true, true},
      {"modulate 0x80 by 0x80", true, 0, 1, 0x80, 0x80, 0x44, true, false},
      {"modulate 0x90 by 0x70", true, 0, 1, 0x70, 0x90, 0x44, true, false},
      {"highlight 0x40 + 0x41", true, 2, 1, 0x41, 0x40, 0x44, true, true},
      {"highlight 0x40 + 0x40", true, 2, 1, 0x40, 0x40, 0x44, true, false},
      {"highlight2 takes the texture's", true, 3, 1, 0x81, 0x00, 0x44, true, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    stream_ptr fresh(dl_stream_new());
    s.swap(fresh);
    put_texture(s.get(), c.top);
    packet p;
    p.ad({{GS_ALPHA_1, c.alpha}, {GS_TEX0_1, tex0_reg({.tbp0 = 0x3000, .tcc = c.tcc, .tfx = c.tfx})}});
    const uint32_t prim = (c.textured ? TEX_SPRITE : PRIM_SPRITE) | (c.blend ? PRIM_ABE : 0);
    sprite(p, prim, uint32_t(rgba(1, 2, 3, c.vertex_alpha)), xy(0, 0), xy(8, 8));
    send(DL_TAG_LIST, p);
    ASSERT_EQ(building().batches.count, 1u);
    const dl_batch& b = building().batches.data[0];
    EXPECT_EQ(b.shader_blend, c.shader ? 1 : 0);
    EXPECT_EQ(stats().gs_blend, c.shader ? 1u : 0u);
    EXPECT_EQ(b.blend, c.blend ? 1 : 0);
    if (c.textured) {
      EXPECT_GE(b.texture, 0);
      EXPECT_EQ(b.mode, 1);
      EXPECT_EQ(b.tfx, c.tfx);
      EXPECT_EQ(b.tcc, c.tcc);
      EXPECT_EQ(b.tex_w, 8);
      EXPECT_EQ(b.tw, 3);
    } else {
      EXPECT_EQ(b.texture, -1);
      EXPECT_EQ(b.mode, 0);
    }
  }
}

// ---- Surfaces and copies ------------------------------------------------------------------------

// A surface starts from what GS memory holds, with GS alpha (0..128) scaled to 0..255; a 24-bit
// framebuffer is opaque.
TEST_F(DlStream, SurfacesStartFromGsMemory) {
  const uint32_t alphas[] = {0x80, 0x40, 0x00, 0xFF, 0x7F, 0x01};
  const uint8_t want_ct32[] = {255, 128, 0, 255, 253, 2};
  bytes row(6 * 4);
  for (uint32_t i = 0; i < 6; ++i) le_put_u32(&row[4 * i], (0x00332211u + i) | alphas[i] << 24);
  gs_local* mem = dl_stream_gs_mem(s.get());
  gs_write_rect(mem, GS_PSMCT32, 0x1180, 10, 100, 50, 6, 1, row);
  gs_write_rect(mem, GS_PSMCT32, 280 * 32, 10, 100, 50, 6, 1, row);
  packet p = one_sprite();
  p.ad({{GS_FRAME_1, frame_reg(280, 10, GS_PSMCT24)}});
  p.append(one_sprite());
  send(DL_TAG_LIST, p);
  ASSERT_EQ(s->surface_count, 2u);
  for (uint32_t n = 0; n < 2; ++n) {
    SCOPED_TRACE(n);
    const uint8_t* px = s->surfaces[n].pixels + (50 * 640 + 100) * 4;
    for (uint32_t i = 0; i < 6; ++i) {
      EXPECT_EQ(px[4 * i], 0x11 + i);
      EXPECT_EQ(px[4 * i + 1], 0x22);
      EXPECT_EQ(px[4 * i + 2], 0x33);
      EXPECT_EQ(px[4 * i + 3], n == 0 ? want_ct32[i] : 255);
    }
  }
  EXPECT_EQ(s->surfaces[1].psm, GS_PSMCT24);
  EXPECT_EQ(s->surfaces[1].base, 280u * 32);
}

// Over GS memory that is zero but for one word, a surface shows that word wherever it lies in the
// screen's blocks (the zeroed memory is not read pixel by pixel); one just outside them leaves the
// surface zero, and opaque for a 24-bit framebuffer.
TEST_F(DlStream, OneWordInZeroedMemoryShowsWhereItLiesInASurface) {
  constexpr uint32_t base = 280 * 32;
  const struct {
    const char* what;
    uint32_t psm, x, y;  // the word's pixel in the framebuffer, or its block outside it
    int32_t outside;     // 0: the pixel; -1: the block before the screen's; 1: the one after them
  } cases[] = {
      {"first pixel", GS_PSMCT32, 0, 0, 0},       {"last pixel", GS_PSMCT32, 639, 447, 0},
      {"middle", GS_PSMCT24, 321, 200, 0},         {"block before", GS_PSMCT32, 0, 0, -1},
      {"block after", GS_PSMCT24, 0, 0, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    s.reset(dl_stream_new());
    ASSERT_NE(s, nullptr);
    gs_local* mem = dl_stream_gs_mem(s.get());
    ASSERT_TRUE(gs_blocks_zero(mem, 0, GS_BLOCKS));
    const uint32_t word = 0x40332211;
    if (c.outside == 0) {
      bytes px(4);
      le_put_u32(px.data(), word);
      ASSERT_EQ(gs_write_rect(mem, GS_PSMCT32, base, 10, c.x, c.y, 1, 1, px), 0);
    } else {
      const uint32_t block = c.outside < 0 ? base - 1 : base + DL_SURFACE_BLOCKS;
      le_put_u32(mem->bytes.get() + size_t(block) * GS_BLOCK_SIZE + GS_BLOCK_SIZE - 4, word);
    }
    EXPECT_FALSE(gs_blocks_zero(mem, 0, GS_BLOCKS));
    packet p;
    p.ad({{GS_FRAME_1, frame_reg(280, 10, c.psm)}});
    p.append(one_sprite());
    send(DL_TAG_LIST, p);
    ASSERT_EQ(s->surface_count, 1u);
    const uint8_t* pixels = s->surfaces[0].pixels;
    const uint8_t alpha = c.psm == GS_PSMCT24 ? 255 : 0;
    uint32_t other = 0;
    for (uint32_t i = 0; i < DL_SCREEN_W * DL_SCREEN_H; ++i) {
      const uint8_t* q = pixels + 4 * size_t(i);
      if (c.outside == 0 && i == c.y * DL_SCREEN_W + c.x) {
        EXPECT_EQ(le_u32(q), (word & 0xFFFFFF) | uint32_t(c.psm == GS_PSMCT24 ? 255 : 128) << 24);
        continue;
      }
      other += q[0] != 0 || q[1] != 0 || q[2] != 0 || q[3] != alpha;
    }
    EXPECT_EQ(other, 0u);
  }
}

// Up to four 640-wide 32- or 24-bit framebuffers that do not overlap become surfaces; drawing into
// any other framebuffer is not reproduced.
TEST_F(DlStream, WhichFramebuffersBecomeSurfaces) {
  const struct {
    const char* name;
    std::vector<uint64_t> frames;  // FRAME_1 values drawn into in turn
    uint64_t drawn;
  } cases[] = {
      {"four apart", {frame_reg(0, 10, 0), frame_reg(140, 10, 0), frame_reg(280, 10, 1), frame_reg(420, 10, 0)}, 4},
      {"a fifth",
       {frame_reg(0, 10, 0), frame_reg(140, 10, 0), frame_reg(280, 10, 1), frame_reg(420, 10, 0),
        frame_reg(511, 10, 0)},
       4},
      {"overlapping one", {frame_reg(140, 10, 0), frame_reg(100, 10, 0)}, 1},
      {"right after one", {frame_reg(140, 10, 0), frame_reg(280, 10, 0), frame_reg(0, 10, 0)}, 3},
      {"not 640 wide", {frame_reg(140, 8, 0)}, 0},
      {"16-bit", {frame_reg(140, 10, 2)}, 0},
      {"a surface at another width", {frame_reg(140, 10, 0), frame_reg(140, 8, 0)}, 1},
      {"a surface drawn as 16-bit", {frame_reg(140, 10, 0), frame_reg(140, 10, 2)}, 1},
      {"a surface drawn as 24-bit", {frame_reg(140, 10, 0), frame_reg(140, 10, 1)}, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    stream_ptr fresh(dl_stream_new());
    s.swap(fresh);
    packet p;
    for (uint64_t frame : c.frames) {
      p.ad({{GS_FRAME_1, frame}});
      p.append(one_sprite());
    }
    send(DL_TAG_TEXT, p);
    EXPECT_EQ(stats().prims, c.drawn);
    EXPECT_EQ(stats().unsupported, c.frames.size() - c.drawn);
    EXPECT_EQ(stats().gs_unsupported, c.frames.size() - c.drawn);
    EXPECT_LE(s->surface_count, DL_SURFACES);
  }
  // In the draw-list packet only the layer's own count rises.
  stream_ptr fresh(dl_stream_new());
  s.swap(fresh);
  packet p;
  p.ad({{GS_FRAME_1, frame_reg(140, 8, 0)}});
  p.append(one_sprite());
  send(DL_TAG_LIST, p);
  EXPECT_EQ(stats().unsupported, 1u);
  EXPECT_EQ(stats().gs_unsupported, 0u);
}

// Copies between surfaces are clipped to the 640x448 frame; what is clipped away is not recorded.
TEST_F(DlStream, CopiesBetweenSurfaces) {
  const struct {
    const char* name;
    copy_fields copy;
    bool recorded;
    dl_copy want;
    uint64_t unsupported;
  } cases[] = {
      {"the game's end-of-frame copy", {}, true, {0, 1, 0, 0, 0, 0, 640, 448}, 0},
      {"from 8 pixels in", {.sx = 8}, true, {0, 1, 8, 0, 0, 0, 632, 448}, 0},
      {"to 8, 4", {.dx = 8, .dy = 4}, true, {0, 1, 0, 0, 8, 4, 632, 444}, 0},
      {"a corner", {.sx = 600, .sy = 440, .w = 100, .h = 50}, true, {0, 1, 600, 440, 0, 0, 40, 8}, 0},
      {"a small rectangle", {.sx = 3, .sy = 5, .dx = 7, .dy = 9, .w = 10, .h = 20}, true,
       {0, 1, 3, 5, 7, 9, 10, 20}, 0},
      {"starting right of the frame", {.sx = 640}, false, {}, 0},
      {"landing below the frame", {.dy = 448}, false, {}, 0},
      {"to itself", {.dbp = 0x1180, .dx = 1}, true, {0, 0, 0, 0, 1, 0, 639, 448}, 0},
      {"to a framebuffer of another format", {.dpsm = 1}, false, {}, 1},
      {"to a framebuffer that cannot be a surface", {.dbw = 8}, false, {}, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    stream_ptr fresh(dl_stream_new());
    s.swap(fresh);
    packet p = one_sprite();
    copy(p, c.copy);
    send(DL_TAG_LIST, p);
    const dl_frame& f = building();
    EXPECT_EQ(f.copy_count, c.recorded ? 1u : 0u);
    EXPECT_EQ(stats().blits, c.recorded ? 1u : 0u);
    EXPECT_EQ(f.batches.count, c.recorded ? 2u : 1u);
    EXPECT_EQ(stats().unsupported, c.unsupported);
    if (c.recorded) {
      const dl_copy& g = f.copies[0];
      EXPECT_EQ(std::vector<int>({g.src, g.dst, g.sx, g.sy, g.dx, g.dy, g.w, g.h}),
                std::vector<int>({c.want.src, c.want.dst, c.want.sx, c.want.sy, c.want.dx, c.want.dy, c.want.w,
                                  c.want.h}));
    }
  }
}

TEST_F(DlStream, AFrameHoldsEightCopies) {
  packet p = one_sprite();
  for (int i = 0; i < 9; ++i) copy(p, {.dx = uint32_t(i)});
  send(DL_TAG_LIST, p);
  EXPECT_EQ(building().copy_count, DL_COPIES);
  EXPECT_EQ(building().copies[7].dx, 7);
  EXPECT_EQ(stats().blits, 8u);
  EXPECT_EQ(stats().unsupported, 1u);
}

// ---- TEX0 and the CLUT ------------------------------------------------------------------------------

// A TEX0 of a palette format loads the CLUT as CLD asks: always, or when the remembered CLUT base
// (one for CLD 2 and 4, one for 3 and 5) differs.
TEST_F(DlStream, Tex0LoadsTheClutAsCldAsks) {
  constexpr uint32_t A = 0x3800, B = 0x3900;
  const struct {
    const char* name;
    std::vector<std::pair<uint32_t, tex0_fields>> writes;  // register, TEX0
    std::vector<uint32_t> loads;                           // clut_loads after each write
  } cases[] = {
      {"CLD 0, 6 and 7 never load",
       {{GS_TEX0_1, {.psm = GS_PSMT4, .cbp = A, .cld = 0}},
        {GS_TEX0_1, {.psm = GS_PSMT4, .cbp = A, .cld = 6}},
        {GS_TEX0_1, {.psm = GS_PSMT4, .cbp = A, .cld = 7}}},
       {0, 0, 0}},
      {"CLD 1 always loads",
       {{GS_TEX0_1, {.psm = GS_PSMT4, .cbp = A, .cld = 1}}, {GS_TEX0_2, {.psm = GS_PSMT8, .cbp = A, .cld = 1}}},
       {1, 2}},
      {"direct-colour textures load nothing",
       {{GS_TEX0_1, {.psm = GS_PSMCT32, .cbp = A, .cld = 1}}, {GS_TEX0_1, {.psm = GS_PSMCT16, .cbp = A, .cld = 1}}},
       {0, 0}},
      {"CLD 4 after CLD 2 at the same base",
       {{GS_TEX0_1, {.psm = GS_PSMT4, .cbp = A, .cld = 2}}, {GS_TEX0_1, {.psm = GS_PSMT4, .cbp = A, .cld = 4}}},
       {1, 1}},
      {"CLD 4 at another base, then at that base",
       {{GS_TEX0_1, {.psm = GS_PSMT4, .cbp = A, .cld = 2}},
        {GS_TEX0_1, {.psm = GS_PSMT4, .cbp = B, .cld = 4}},
        {GS_TEX0_1, {.psm = GS_PSMT4, .cbp = B, .cld = 4}}},
       {1, 2, 2}},
      {"CLD 3 and 5 keep their own base",
       {{GS_TEX0_1, {.psm = GS_PSMT4, .cbp = A, .cld = 3}},
        {GS_TEX0_1, {.psm = GS_PSMT4, .cbp = A, .cld = 5}},
        {GS_TEX0_1, {.psm = GS_PSMT4, .cbp = A, .cld = 4}},
        {GS_TEX0_1, {.psm = GS_PSMT4, .cbp = A, .cld = 5}}},
       {1, 1, 2, 2}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    stream_ptr fresh(dl_stream_new());
    s.swap(fresh);
    for (size_t i = 0; i < c.writes.size(); ++i) {
      packet p;
      p.ad({{c.writes[i].first, tex0_reg(c.writes[i].second)}});
      send(DL_TAG_LIST, p);
      EXPECT_EQ(s->clut_loads, c.loads[i]) << "after write " << i;
    }
  }
}

// The load reads the palette from GS memory at CBP into the CLUT at CSA; TEX2 changes only the
// palette fields of TEX0.
TEST_F(DlStream, ClutLoadAndTex2) {
  bytes palette(16 * 4);
  for (uint32_t k = 0; k < 16; ++k) le_put_u32(&palette[4 * k], 0x80000000u | k << 16 | (0x100 + k));
  gs_write_rect(dl_stream_gs_mem(s.get()), GS_PSMCT32, 0x3800, 1, 0, 0, 8, 2, palette);
  const uint64_t before =
      tex0_reg({.tbp0 = 0x123, .tbw = 2, .psm = GS_PSMT8, .tw = 5, .th = 6, .tcc = 1, .tfx = 2});
  const uint64_t tex2 = tex0_reg({.tbp0 = 0x3FFF, .tbw = 63, .psm = GS_PSMT4, .tw = 15, .th = 15, .tcc = 0,
                                  .tfx = 3, .cbp = 0x3800, .csa = 1, .cld = 1});
  packet p;
  p.ad({{GS_TEX0_1, before}, {GS_TEX2_1, tex2}});
  send(DL_TAG_LIST, p);
  EXPECT_EQ(s->regs.tex0[0],
            tex0_reg({.tbp0 = 0x123, .tbw = 2, .psm = GS_PSMT4, .tw = 5, .th = 6, .tcc = 1, .tfx = 2, .cbp = 0x3800,
                      .csa = 1, .cld = 1}));
  EXPECT_EQ(s->clut_loads, 1u);
  for (uint32_t k = 0; k < 16; ++k) {
    EXPECT_EQ(s->clut[16 + k], 0x100 + k);
    EXPECT_EQ(s->clut[272 + k], 0x8000 + k);
  }
  EXPECT_EQ(s->clut[15], 0);
  EXPECT_EQ(s->clut[32], 0);
}

// ---- Register writes in the draw-list packet ----------------------------------------------------

TEST_F(DlStream, UnexpectedWritesInTheDrawListAreCounted) {
  packet p;
  p.ad({{GS_PRIM, PRIM_SPRITE},
        {GS_RGBAQ, C1},
        {GS_FRAME_1, 0xA008C},
        {GS_FRAME_1, 0xA008C},
        {GS_TEST_1, 0x30000},
        {GS_TEXFLUSH, 0},
        {GS_TEX0_1, 0},
        {GS_TEX0_2, 0},
        {GS_ALPHA_1, 0x44},
        {GS_XYZ2, xy(0, 0)},
        {0x7F, 1}});
  p.tag(1, GIF_PACKED, 1, GIF_XYZF2).qw(0, 0);
  send(DL_TAG_LIST, p);
  for (uint32_t r = 0; r < 256; ++r) {
    const uint64_t want = r == GS_FRAME_1 ? 2 : (r == GS_TEST_1 || r == GS_TEX0_2 || r == GS_XYZF2 || r == 0x7F) ? 1 : 0;
    EXPECT_EQ(stats().list2_writes[r], want) << "register " << r;
  }
  send(DL_TAG_TEXT, p);
  EXPECT_EQ(stats().list2_writes[GS_FRAME_1], 2u);
}

// ---- A field as the game sends it ----------------------------------------------------------------

// The set-up packet clears the drawn framebuffer, the draw list draws a flat triangle, and the text
// packet copies the drawn picture to the displayed framebuffer, which ends the frame.
class GameField : public DlStream {
 protected:
  static constexpr uint32_t BACK = 0x80402010;
  static constexpr uint32_t TRI = 0x80C0B0A0;

  void run_field() {
    send(DL_TAG_SETUP, clear_packet(BACK));
    packet list;
    // PACKED: PRIM by PRE (a flat triangle), then RGBAQ and XYZ2 for each of three vertices.
    list.tag(3, GIF_PACKED, 2, GIF_RGBAQ | GIF_XYZ2 << 4, PRIM_TRIANGLE);
    const int pts[3][2] = {{100, 50}, {300, 60}, {200, 250}};
    const uint32_t colours[3] = {0x807D7E7F, 0x10203040, TRI};  // flat: only the last one shows
    for (int i = 0; i < 3; ++i) {
      const uint32_t c = colours[i];
      list.qw((c & 0xFF) | uint64_t((c >> 8) & 0xFF) << 32, ((c >> 16) & 0xFF) | uint64_t(c >> 24) << 32);
      list.qw(uint64_t(OFX + pts[i][0] * 16) | uint64_t(OFY + pts[i][1] * 16) << 32, 0x12345);  // Z dropped
    }
    send(DL_TAG_LIST, list);
    packet text;
    copy(text, {});
    text.ad({{GS_ALPHA_1, 0x8000000064}});
    send(DL_TAG_TEXT, text);
  }
};

TEST_F(GameField, GivesTheExpectedFrame) {
  run_field();
  const dl_frame* f = dl_stream_frame(s.get());
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(f->number, 1u);

  // The clear covers the frame; the triangle keeps its last vertex's colour.
  EXPECT_EQ(vertices_of(*f), (std::vector<vtx>{{0.5f, 0.5f, 0, 0, BACK},
                                                {640.5f, 0.5f, 0, 0, BACK},
                                                {0.5f, 448.5f, 0, 0, BACK},
                                                {640.5f, 0.5f, 0, 0, BACK},
                                                {640.5f, 448.5f, 0, 0, BACK},
                                                {0.5f, 448.5f, 0, 0, BACK},
                                                {100.5f, 50.5f, 0, 0, TRI},
                                                {300.5f, 60.5f, 0, 0, TRI},
                                                {200.5f, 250.5f, 0, 0, TRI}}));

  ASSERT_EQ(f->batches.count, 3u);
  const dl_batch& clear = f->batches.data[0];
  EXPECT_EQ(std::vector<int>({int(clear.first), int(clear.count), clear.blend, clear.a, clear.b, clear.c,
                              clear.d, clear.fix, clear.target, clear.copy, clear.texture, clear.mode}),
            std::vector<int>({0, 6, 1, 0, 2, 2, 2, 0x80, 0, -1, -1, 0}));
  EXPECT_EQ(std::vector<int>({clear.x0, clear.y0, clear.x1, clear.y1}), std::vector<int>({0, 0, 639, 447}));
  const dl_batch& tri = f->batches.data[1];
  EXPECT_EQ(std::vector<int>({int(tri.first), int(tri.count), tri.blend, tri.target, tri.copy, tri.shader_blend}),
            std::vector<int>({6, 3, 0, 0, -1, 0}));
  const dl_batch& marker = f->batches.data[2];
  EXPECT_EQ(std::vector<int>({int(marker.first), int(marker.count), marker.target, marker.copy}),
            std::vector<int>({9, 0, 1, 0}));

  ASSERT_EQ(f->copy_count, 1u);
  const dl_copy& c = f->copies[0];
  EXPECT_EQ(std::vector<int>({c.src, c.dst, c.sx, c.sy, c.dx, c.dy, c.w, c.h}),
            std::vector<int>({0, 1, 0, 0, 0, 0, 640, 448}));

  // Drawn into block 0x1180, shown from block 0 by both circuits, circuit 2 a line lower.
  ASSERT_EQ(f->surface_count, 2u);
  EXPECT_EQ(f->surfaces[0].base, 0x1180u);
  EXPECT_EQ(f->surfaces[1].base, 0u);
  expect_circuit(f->circuit[0], GAME_C1);
  expect_circuit(f->circuit[1], GAME_C2);

  EXPECT_EQ(stats().frame_clears, 1u);
  EXPECT_EQ(stats().prims, 2u);
  EXPECT_EQ(stats().sprites, 1u);
  EXPECT_EQ(stats().triangles, 1u);
  EXPECT_EQ(stats().blits, 1u);
  EXPECT_EQ(stats().unsupported, 0u);
  EXPECT_EQ(stats().state_not_reproduced, 0u);
}

TEST_F(GameField, FieldsReuseTheFrameArrays) {
  run_field();
  run_field();
  const dl_vertex* second = dl_stream_frame(s.get())->vertices.data.get();
  run_field();
  const dl_frame* f = dl_stream_frame(s.get());
  EXPECT_EQ(f->number, 3u);
  EXPECT_EQ(f->vertices.count, 9u);
  EXPECT_EQ(f->batches.count, 3u);
  EXPECT_EQ(f->vertices.capacity, 1024u);
  EXPECT_NE(f->vertices.data.get(), second);  // the two frames alternate...
  run_field();
  EXPECT_EQ(dl_stream_frame(s.get())->vertices.data.get(), second);  // ...each keeping its array
  EXPECT_EQ(stats().frame_clears, 4u);
}

TEST_F(GameField, StatisticsPrintInTheirFixedForm) {
  run_field();
  packet bad;
  bad.ad({{GS_FRAME_1, frame_reg(140, 8, 0)}, {GS_ALPHA_1, 0x48}, {GS_TEST_1, 0x30000}});
  sprite(bad, PRIM_SPRITE, C1, xy(0, 0), xy(1, 1));  // into a framebuffer that is no surface
  bad.ad({{GS_FRAME_1, 0xA008C}, {GS_PRIM, PRIM_POINT | PRIM_ABE}, {GS_XYZ2, xy(0, 0)}});
  send(DL_TAG_LIST, bad);
  brc_test::captured_log log;
  dl_stream_print_stats(s.get(), log.file());
  EXPECT_EQ(log.text(),
            "draw layer: 4 sends, 1 frames, 3 prims (1 triangles, 1 sprites) in 3 batches\n"
            "draw layer: 0 uploads (0 bytes); textures: 0 new (0 texels), 0 from uploads, 0 from memory; 0 CLUT rows\n"
            "draw layer: 0 uploads with less IMAGE data than their size\n"
            "draw layer: 0 prims with As over 1.0, 1 unsupported, 0 DMA errors\n"
            "draw layer: 1 prims blended with ALPHA 0x48\n"
            "draw layer: 1 prims blended with ALPHA 0xa8\n"
            "draw layer: 1 prims not blended\n"
            "draw layer: 0 upload blocks written into local memory on a read\n"
            "gs path: 1 frame clears, 0 debug text sprites, 0 lines, 1 points, 0 prims outside their scissor\n"
            "gs path: 1 blits between framebuffers, 0 copies within local memory; 1 frames shown, 1 with both "
            "circuits merged\n"
            "gs path: 0 unsupported; 0 prims under GS state not reproduced; 0 texture reads and 0 uploads in a "
            "framebuffer's blocks\n"
            "draw layer: list 2 wrote register 0x47 1 times\n"
            "draw layer: list 2 wrote register 0x4c 2 times\n");
}

// ---- Reset -----------------------------------------------------------------------------------------

// A reset stream is a new one but for GS memory, which its caller loads: after a stream has drawn a
// textured frame with a tap, its registers and privileged registers changed and GS memory written, a
// reset leaves nothing else of it. With GS memory loaded, the same sends give exactly what they give
// a new stream (a cached texture left behind would show as no new texture, a register as other
// batches).
TEST_F(DlStream, AResetStreamIsANewOne) {
  int tapped = 0;
  dl_stream_set_tap(s.get(), [](void* user, const uint8_t*, uint32_t) { ++*static_cast<int*>(user); }, &tapped);
  put_texture(s.get(), 0x80);
  packet used;
  used.ad({{GS_TEX0_1, tex0_reg({.tbp0 = 0x3000})}, {GS_ALPHA_1, 0x8000000044}, {GS_SCISSOR_1, scissor(0, 99, 0, 99)}});
  sprite(used, TEX_SPRITE, 0x80808080, xy(0, 0), xy(8, 8));
  copy(used, {});
  uint8_t priv[DMA_PRIV_SIZE] = {};
  le_put_u64(priv + GS_PRIV_PMODE, 0x1);
  send(DL_TAG_TEXT, used, priv);
  // The same sends, on a stream that was used and reset and on a new one.
  auto play = [&](dl_stream* st) {
    put_texture(st, 0x80);  // the texels the used stream cached
    packet p;
    p.ad({{GS_TEX0_1, tex0_reg({.tbp0 = 0x3000})}});
    sprite(p, TEX_SPRITE, 0x80808080, xy(0, 0), xy(8, 8));
    sprite(p, PRIM_SPRITE, 0x80808080, xy(20, 0), xy(28, 8));
    copy(p, {});
    dl_stream_gif(st, p.b, p.qwc(), DL_TAG_TEXT);
  };
  ASSERT_EQ(stats().frames, 1u);
  ASSERT_EQ(stats().tex_new, 1u);
  dl_stream_reset(s.get());

  stream_ptr fresh(dl_stream_new());
  ASSERT_NE(fresh, nullptr);
  const uint8_t* mem = dl_stream_gs_mem(s.get())->bytes.get();
  EXPECT_NE(bytes(mem, mem + GS_MEM_SIZE), bytes(GS_MEM_SIZE, 0));  // kept
  ASSERT_EQ(gs_mem_load(dl_stream_gs_mem(s.get()), bytes(GS_MEM_SIZE, 0)), 0);
  EXPECT_EQ(std::memcmp(&s->regs, &fresh->regs, sizeof s->regs), 0);
  EXPECT_EQ(std::memcmp(s->priv, fresh->priv, DMA_PRIV_SIZE), 0);
  EXPECT_EQ(dl_stream_frame(s.get()), nullptr);
  EXPECT_EQ(s->tap, nullptr);

  play(s.get());
  play(fresh.get());
  EXPECT_EQ(std::memcmp(&s->stats, &fresh->stats, sizeof s->stats), 0);
  EXPECT_EQ(stats().tex_new, 1u);
  ASSERT_NE(dl_stream_frame(s.get()), nullptr);
  const dl_frame& a = *dl_stream_frame(s.get());
  const dl_frame& b = *dl_stream_frame(fresh.get());
  EXPECT_EQ(a.number, b.number);
  ASSERT_EQ(a.batches.count, b.batches.count);
  ASSERT_EQ(a.vertices.count, b.vertices.count);
  EXPECT_EQ(std::memcmp(a.vertices.data.get(), b.vertices.data.get(), a.vertices.count * sizeof(dl_vertex)), 0);
  EXPECT_EQ(a.batches.count, 3u);  // a textured sprite, a plain one, the copy's marker
  EXPECT_EQ(tapped, 1);  // the first stream's send only
}

}  // namespace dl_stream_test
