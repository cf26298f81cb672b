// The overlay through the real draw layer and renderer (a windowless GPU device): pictures and
// palettes sent to the GS emulation as the game sends them, drawn as sprites, and read back from the
// rendered frame. The English replaces the game's text where its picture is used, English off shows
// the game's own, and one HUD-font picture drawn in three places of one frame shows three sets of
// letters.
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <vector>

#include "host/gs/dl_gpu.h"
#include "host/gs/dl_kit.h"
#include "host/overlay/draw_text.h"
#include "host/overlay/picture_kit.h"
#include "host/overlay/prompts.h"
#include "testing/gpu_device.h"
#include "testing/gpu_renderer.h"

namespace overlay_gpu_test {

using dl_test::packet;
using dl_test::xy;
using overlay_test::bytes;

// GS memory of the pictures and palettes, past the two framebuffers.
constexpr uint32_t TBP8 = 0x2400, CBP8 = 0x2800, TBP4 = 0x2C00, CBP4 = 0x2D00;
constexpr uint32_t BACK = 0x80203040;  // the screen's clear colour
constexpr uint32_t W = 640;

constexpr uint32_t colour(uint32_t r, uint32_t g, uint32_t b) { return r | g << 8 | b << 16 | 0x80u << 24; }

// A palette as the GS takes it: 32-bit colours in a PSMCT32 rectangle 16 wide (8 for 16 colours).
bytes palette_bytes(const uint32_t* colours, uint32_t count) {
  bytes b;
  for (uint32_t i = 0; i < count; ++i) overlay_test::put32(b, colours[i]);
  return b;
}

// Rows v0 .. v0 + rows - 1 of an indexed picture drawn 1:1 as a decal sprite with their top-left
// corner at screen (x, y); the picture and its palette are sent first, as the game sends them.
void draw_picture(packet& p, uint32_t psm, uint32_t w, uint32_t h, const bytes& pixels, const uint32_t* palette,
                  int32_t x, int32_t y, uint32_t v0, uint32_t rows) {
  const bool t8 = psm == GS_PSMT8;
  const uint32_t tbp = t8 ? TBP8 : TBP4, cbp = t8 ? CBP8 : CBP4;
  dl_test::upload(p, {GS_PSMCT32, cbp, 1, 0, 0, t8 ? 16u : 8u, t8 ? 16u : 2u}, palette_bytes(palette, t8 ? 256 : 16));
  // Both index formats keep their pixels in pages 128 wide: a buffer of two 64-pixel widths.
  dl_test::upload(p, {psm, tbp, 2, 0, 0, w, h}, pixels);
  uint32_t tw = 0, th = 0;
  while ((1u << tw) < w) ++tw;
  while ((1u << th) < h) ++th;
  const uint64_t tex0 =
      dl_test::tex0_reg({.tbp0 = tbp, .tbw = 2, .psm = psm, .tw = tw, .th = th, .tcc = 1, .tfx = 1, .cbp = cbp, .cld = 1});
  p.ad({{GS_PRIM, 0x116},  // sprite, textured, UV coordinates
        {GS_TEX0_1, tex0},
        {GS_RGBAQ, 0x80808080},
        {GS_UV, dl_test::uv16(8, v0 * 16 + 8)},  // texel centres, as the game draws pictures 1:1
        {GS_XYZ2, xy(x, y)},
        {GS_UV, dl_test::uv16(w * 16 + 8, (v0 + rows) * 16 + 8)},
        {GS_XYZ2, xy(x + int32_t(w), y + int32_t(rows))}});
}

class OverlayGpu : public brc_test::gpu_suite<dl_test::DlStream> {
 protected:
  void SetUp() override {
    gpu_suite::SetUp();
    if (HasFatalFailure()) return;
    renderer.emplace(device_, dl_gpu_options{1, 1}, dl_stream_textures(s.get()));
    ASSERT_NE(renderer->get(), nullptr) << renderer->why();
    // Circuit 1 alone shows the displayed framebuffer.
    std::array<uint8_t, DMA_PRIV_SIZE> priv;
    std::memcpy(priv.data(), s->priv, DMA_PRIV_SIZE);
    le_put_u64(&priv[GS_PRIV_PMODE], 0xFF25);
    dl_stream_priv(s.get(), priv);
  }
  // One frame: the clear, `draws` in the draw list and the copy that ends it; rendered and read back.
  bytes frame(const packet& draws) {
    send(DL_TAG_SETUP, dl_test::clear_packet(BACK));
    send(DL_TAG_LIST, draws);
    end_frame();
    const dl_frame* f = dl_stream_frame(s.get());
    EXPECT_NE(f, nullptr);
    if (!f) return {};
    int result = -1;
    bytes out = renderer->read(*f, &result);
    EXPECT_EQ(result, 0);
    return out;
  }
  static uint32_t rgb_at(const bytes& picture, int32_t x, int32_t y) {
    const uint8_t* q = &picture[(std::size_t(y) * W + std::size_t(x)) * 4];
    return q[0] | q[1] << 8 | q[2] << 16;
  }
  // Compares the screen under rows v0 .. v0 + rows - 1 of a picture drawn at (x, y) with `want`'s
  // index pixels through `palette`: the number of pixels that differ.
  static int differing(const bytes& screen, int32_t x, int32_t y, uint32_t psm, uint32_t w, uint32_t v0,
                       uint32_t rows, const uint8_t* want, const uint32_t* palette) {
    int wrong = 0;
    for (uint32_t py = 0; py < rows; ++py)
      for (uint32_t px = 0; px < w; ++px) {
        const uint32_t n = (v0 + py) * w + px;
        const uint32_t index = psm == GS_PSMT8 ? want[n] : (n % 2 == 0 ? want[n / 2] & 15u : want[n / 2] >> 4);
        const uint32_t got = rgb_at(screen, x + int32_t(px), y + int32_t(py));
        if (got != (palette[index] & 0xFFFFFF) && wrong++ < 4)
          ADD_FAILURE() << "(" << px << ", " << py << "): " << std::hex << got << " where index " << std::dec
                        << index << " is " << std::hex << (palette[index] & 0xFFFFFF);
      }
    return wrong;
  }

  // Destroyed before the fixture's stream, whose texture cache it draws from.
  std::optional<brc_test::gpu_renderer> renderer;
};

// A 96 x 32 PSMT8 picture of the game's "text" (index 1 on index 0) under an English entry.
TEST_F(OverlayGpu, EnglishReplacesThePictureWhereTheGameDrawsIt) {
  constexpr uint32_t PW = 96, PH = 32;
  bytes pixels(PW * PH, 0);
  for (uint32_t y = 10; y < 22; ++y)
    for (uint32_t x = 12; x < 84; ++x) pixels[y * PW + x] = (x / 3 + y) % 4 == 0 ? 0 : 1;
  uint32_t palette[256];
  for (uint32_t i = 0; i < 256; ++i) palette[i] = colour(i, 255 - i, 7);
  palette[0] = colour(0, 0, 160);
  palette[1] = colour(250, 250, 250);
  overlay_test::bound_text bound("0/000 Hello\n", {overlay_test::picture(TL_PSMT8, 0x0F, PW, PH, {}, pixels)},
                                 BRC_TEST_FONTS);
  ASSERT_NE(bound.text, nullptr);
  ASSERT_NE(bound.text->entries[0].pixels, nullptr) << "the picture is bound";
  text_subst hook{nullptr, bound.text, true};
  set_subst(s.get(), &hook);
  packet draws;
  draw_picture(draws, GS_PSMT8, PW, PH, pixels, palette, 200, 100, 0, PH);
  const bytes english = frame(draws);
  ASSERT_FALSE(english.empty());

  tl_picture_view v{};
  ASSERT_EQ(tl_picture(bound.text, 0, &v), 0);
  ASSERT_NE(v.drawn, nullptr);
  EXPECT_EQ(differing(english, 200, 100, GS_PSMT8, PW, 0, PH, v.drawn, palette), 0) << "the English drawing shows";
  int ink = 0, cleared = 0;
  for (uint32_t n = 0; n < PW * PH; ++n) {
    ink += v.drawn[n] == 1;
    cleared += pixels[n] == 1 && v.drawn[n] == 0;
  }
  EXPECT_GT(ink, 30) << "English ink where the glyphs fall";
  EXPECT_GT(cleared, 100) << "background where the game's text was";
  EXPECT_EQ(rgb_at(english, 199, 99), BACK & 0xFFFFFF) << "nothing beside the sprite";

  // English off: the game's own pixels.
  hook.english = false;
  set_subst(s.get(), &hook);
  const bytes original = frame(draws);
  ASSERT_FALSE(original.empty());
  EXPECT_EQ(differing(original, 200, 100, GS_PSMT8, PW, 0, PH, pixels.data(), palette), 0) << "the game's text shows";
}

// The HUD font's picture 068 drawn where player 1's, player 2's and the help line's prompts are: each
// place shows its own letters in the symbol cells.
TEST_F(OverlayGpu, OneFontPictureShowsThreeLetterSetsInOneFrame) {
  // Every cell of both pictures differs from every other: index (cell + row / 4 + column / 3) % 15 + 1
  // in 067, and the same pattern turned around in 068.
  bytes p067(PR_BYTES, 0), p068(PR_BYTES, 0);
  for (uint32_t y = 0; y < PR_SIDE; ++y)
    for (uint32_t x = 0; x < PR_SIDE; ++x) {
      const uint32_t cell = 5 * (y / PR_CELL_H) + x / PR_CELL_W, n = y * PR_SIDE + x;
      const uint32_t a = x < 60 ? (cell + y % 16 / 4 + x % 12 / 3) % 15 + 1 : 0;
      const uint32_t b = x < 60 ? (cell * 7 + (15 - y % 16) / 4 + x % 12 / 2) % 15 + 1 : 0;
      p067[n / 2] |= uint8_t(n % 2 == 0 ? a : a << 4);
      p068[n / 2] |= uint8_t(n % 2 == 0 ? b : b << 4);
    }
  uint32_t pal067[16], pal068[16];
  for (uint32_t i = 0; i < 16; ++i) pal068[i] = colour(16 * i, 255 - 16 * i, 40 + 8 * i);
  // 067's palette is 068's shuffled: every entry of 068 is set before any is taken.
  for (uint32_t i = 0; i < 16; ++i) pal067[i] = pal068[(i * 5) % 16];
  const bytes f067 = overlay_test::picture(TL_PSMT4, 0, 64, 64, palette_bytes(pal067, 16), p067);
  const bytes f068 = overlay_test::picture(TL_PSMT4, 0, 64, 64, palette_bytes(pal068, 16), p068);
  indexed_picture i067, i068;
  ASSERT_EQ(load_picture(f067.data(), f067.size(), 0, &i067), 0);
  ASSERT_EQ(load_picture(f068.data(), f068.size(), 0, &i068), 0);
  char msg[256] = "";
  std::unique_ptr<pr_prompts, void (*)(pr_prompts*)> prompts(pr_open(&i067, &i068, msg, sizeof msg), pr_free);
  std::free(i067.pixels);
  std::free(i068.pixels);
  ASSERT_NE(prompts, nullptr) << msg;
  const uint8_t p1[4] = {'A', 'B', 'X', 'Y'}, p2[4] = {'K', '2', 0, '7'}, help[4] = {2, 1, 'Z', 0};
  pr_set(prompts.get(), 0, p1);
  pr_set(prompts.get(), 1, p2);
  pr_set_help(prompts.get(), 1, help);
  pr_set_shared(prompts.get(), 1);
  text_subst hook{prompts.get(), nullptr, false};
  set_subst(s.get(), &hook);

  const struct {
    const char* where;
    int32_t x, y;
    int player;  // 2: the help line
  } places[] = {{"player 1", 40, 40, 0}, {"player 2", 500, 40, 1}, {"help line", 200, 420, 2}};
  // The row of cells 15 to 19, which holds the four symbols, as the game draws a prompt.
  constexpr uint32_t V0 = 3 * PR_CELL_H;
  packet draws;
  for (const auto& at : places) draw_picture(draws, GS_PSMT4, 64, 64, p068, pal068, at.x, at.y, V0, PR_CELL_H);
  const bytes screen = frame(draws);
  ASSERT_FALSE(screen.empty());
  for (const auto& at : places) {
    SCOPED_TRACE(at.where);
    const uint32_t word = at.player == 2 ? prompts->help[1] : prompts->letters[at.player];
    ASSERT_NE(word, 0u);
    const uint8_t* want = pr_subst(prompts.get(), prompts->key068, GS_PSMT4, 64, 64, p068.data(), word);
    ASSERT_NE(want, nullptr);
    EXPECT_EQ(differing(screen, at.x, at.y, GS_PSMT4, 64, V0, PR_CELL_H, want, pal068), 0);
    EXPECT_NE(std::memcmp(want, p068.data(), PR_BYTES), 0) << "the letters differ from the game's symbols";
  }
}

}  // namespace overlay_gpu_test
