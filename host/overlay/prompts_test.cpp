// Button prompts over a synthetic HUD font whose every pixel tells its cell and place: refusals, the
// palette remap, cleaning of letters, variants by screen position, redrawn cells and overlay text.
#include "host/overlay/prompts.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

namespace prompts_test {

uint32_t rgba(uint32_t r, uint32_t g, uint32_t b, uint32_t a) { return r | g << 8 | b << 16 | a << 24; }

// Reading a PSMT4 picture as the GS stores it: pixel n in byte n / 2, the low nibble for even n.
uint32_t at(const uint8_t* pixels, uint32_t x, uint32_t y) {
  const uint32_t n = y * PR_SIDE + x;
  return n % 2 == 0 ? pixels[n / 2] & 15u : pixels[n / 2] >> 4;
}

struct font_picture {
  std::vector<uint8_t> pixels = std::vector<uint8_t>(PR_BYTES, 0);
  indexed_picture pic{};
  // Pixel (x, y) takes value(cell, gx, gy) inside cells, 15 elsewhere.
  template <class F>
  font_picture(uint32_t format, uint32_t w, uint32_t h, F value) {
    for (uint32_t y = 0; y < PR_SIDE; ++y)
      for (uint32_t x = 0; x < PR_SIDE; ++x) {
        const uint32_t v = x < 60 ? value(5 * (y / 16) + x / 12, x % 12, y % 16) & 15u : 15u;
        const uint32_t n = y * PR_SIDE + x;
        pixels[n / 2] |= uint8_t(n % 2 == 0 ? v : v << 4);
      }
    pic.format = format;
    pic.width = w;
    pic.height = h;
    pic.pixels = pixels.data();
  }
};

struct prompts_deleter {
  void operator()(pr_prompts* p) const { pr_free(p); }
};
using prompts_ptr = std::unique_ptr<pr_prompts, prompts_deleter>;

uint32_t v067(uint32_t cell, uint32_t gx, uint32_t gy) { return cell * 3 + gy + gx / 6; }
uint32_t v068(uint32_t cell, uint32_t gx, uint32_t gy) { return cell + gx + gy / 8; }

class Prompts : public ::testing::Test {
 protected:
  void SetUp() override {
    for (uint32_t j = 0; j < 16; ++j) f068.pic.palette[j] = rgba(16 * j + 8, 255 - 16 * j, j, j == 0 ? 0 : 0x80);
    // 067's colour i is 068's colour 15 - i, so the remap turns i into 15 - i.
    for (uint32_t i = 0; i < 16; ++i) f067.pic.palette[i] = f068.pic.palette[15 - i];
    f068.pic.key = 0x1234567890ABCDEFull;
    char msg[256] = "";
    p.reset(pr_open(&f067.pic, &f068.pic, msg, sizeof msg));
    ASSERT_NE(p, nullptr) << msg;
  }
  font_picture f067{TL_PSMT4, 64, 64, v067};
  font_picture f068{TL_PSMT4, 64, 64, v068};
  prompts_ptr p;
};

TEST_F(Prompts, OpenRefusesOtherPictures) {
  font_picture psmt8(TL_PSMT8, 64, 64, v068), half(TL_PSMT4, 64, 32, v068);
  for (const indexed_picture* bad : {&psmt8.pic, &half.pic}) {
    char msg[256] = "";
    EXPECT_EQ(pr_open(&f067.pic, bad, msg, sizeof msg), nullptr);
    EXPECT_STREQ(msg, "the HUD font's pictures are not 64x64 PSMT4");
    msg[0] = 0;
    EXPECT_EQ(pr_open(bad, &f068.pic, msg, sizeof msg), nullptr);
    EXPECT_STREQ(msg, "the HUD font's pictures are not 64x64 PSMT4");
  }
}

TEST_F(Prompts, RemapTakesTheNearestColour) {
  for (uint32_t i = 0; i < 15; ++i) EXPECT_EQ(p->remap[i], 15 - i) << i;
  EXPECT_EQ(p->remap[15], 0);  // a clear colour may take a clear one
  // Ties go to the lower index; an opaque colour never takes a clear one, however near.
  f068.pic.palette[0] = rgba(100, 100, 100, 0);
  f068.pic.palette[2] = rgba(90, 100, 100, 0x80);
  f068.pic.palette[5] = rgba(110, 100, 100, 0x80);
  f067.pic.palette[0] = rgba(100, 100, 100, 0x80);
  f067.pic.palette[1] = rgba(100, 100, 100, 0);
  char msg[256];
  prompts_ptr q(pr_open(&f067.pic, &f068.pic, msg, sizeof msg));
  ASSERT_NE(q, nullptr);
  EXPECT_EQ(q->remap[0], 2);
  EXPECT_EQ(q->remap[1], 0);
}

TEST_F(Prompts, SetCleansEachCode) {
  const struct {
    uint8_t in[4];
    uint32_t word;
  } cases[] = {
      {{'A', 'B', 'X', 'Y'}, 'A' | 'B' << 8 | 'X' << 16 | uint32_t('Y') << 24},
      {{1, 2, 3, 4}, 0},                 // each position's own symbol is no change
      {{3, 1, 4, 2}, 3 | 1 << 8 | 4 << 16 | 2u << 24},  // another position's symbol stays
      {{'a', '!', 0, 5}, 0},             // no glyph
      {{'0', '9', 'K', 'Z'}, '0' | '9' << 8 | 'K' << 16 | uint32_t('Z') << 24},
  };
  for (const auto& c : cases) {
    pr_set(p.get(), 2, c.in);  // player 2 is player 0
    EXPECT_EQ(p->letters[0], c.word);
    pr_set_help(p.get(), 1, c.in);
    EXPECT_EQ(p->help[1], c.word);
  }
}

TEST_F(Prompts, HelpCodesForCrossConfirm) {
  const struct {
    uint8_t codes[4];
    int confirm;
    uint8_t help[4];
  } cases[] = {
      {{0, 0, 0, 0}, 1, {2, 1, 0, 0}},          // the Cross symbol at Circle's place, Circle's at Cross's
      {{'B', 'A', 'X', 'Y'}, 1, {'A', 'B', 'X', 'Y'}},
      {{1, 0, 'X', 0}, 1, {2, 1, 'X', 0}},
      {{'B', 'A', 'X', 'Y'}, 0, {'B', 'A', 'X', 'Y'}},
  };
  for (const auto& c : cases) {
    uint8_t out[4];
    pr_help_codes(c.codes, c.confirm, out);
    EXPECT_EQ(std::memcmp(out, c.help, 4), 0) << int(out[0]) << " " << int(out[1]);
  }
}

TEST_F(Prompts, VariantByScreenPosition) {
  p->letters[0] = 0x11;
  p->letters[1] = 0x22;
  p->help[0] = 0x33;
  p->help[1] = 0x44;
  pr_set_shared(p.get(), 3);
  const uint64_t k = f068.pic.key;
  EXPECT_EQ(pr_variant(p.get(), k, 383, 399), 0x11u);
  EXPECT_EQ(pr_variant(p.get(), k, 384, 399), 0x22u);
  EXPECT_EQ(pr_variant(p.get(), k, 0, 400), 0x44u);
  EXPECT_EQ(pr_variant(p.get(), k ^ 1, 0, 0), 0u);
  EXPECT_EQ(pr_variant(nullptr, k, 0, 0), 0u);
}

TEST_F(Prompts, SubstRedrawsTheSymbolCells) {
  const uint64_t k = f068.pic.key;
  const uint8_t* data = f068.pixels.data();
  EXPECT_EQ(pr_subst(p.get(), k, TL_PSMT4, 64, 64, data, 0), nullptr);
  EXPECT_EQ(pr_subst(p.get(), k ^ 1, TL_PSMT4, 64, 64, data, 'A'), nullptr);
  EXPECT_EQ(pr_subst(p.get(), k, TL_PSMT8, 64, 64, data, 'A'), nullptr);
  EXPECT_EQ(pr_subst(p.get(), k, TL_PSMT4, 64, 32, data, 'A'), nullptr);
  // A at Circle (067 cell 10 through the remap), X at Cross (068 cell 13), the Square symbol at
  // Square's own place is kept as it is, '!' at Triangle has no glyph.
  const uint8_t* out = pr_subst(p.get(), k, TL_PSMT4, 64, 64, data, 'A' | 'X' << 8 | 3 << 16 | '!' << 24);
  ASSERT_NE(out, nullptr);
  for (uint32_t y = 0; y < 64; ++y)
    for (uint32_t x = 0; x < 64; ++x) {
      const uint32_t cell = x < 60 ? 5 * (y / 16) + x / 12 : 99, gx = x % 12, gy = y % 16;
      uint32_t want = at(data, x, y);
      if (cell == 16) want = 15 - (v067(10, gx, gy) & 15);
      if (cell == 17) want = v068(13, gx, gy) & 15;
      ASSERT_EQ(at(out, x, y), want) << x << "," << y;
    }
  // The Square symbol at the Circle position.
  out = pr_subst(p.get(), k, TL_PSMT4, 64, 64, data, 3);
  ASSERT_NE(out, nullptr);
  EXPECT_EQ(at(out, 12 + 5, 48 + 3), v068(18, 5, 3) & 15);
  EXPECT_EQ(at(out, 24 + 5, 48 + 3), v068(17, 5, 3) & 15);
}

TEST_F(Prompts, TextIsMagnifiedAndClipped) {
  std::vector<uint8_t> image(PR_OVERLAY_W * PR_OVERLAY_H * 4, 0xAB);
  auto px = [&](int x, int y) {
    const uint8_t* q = &image[(std::size_t(y) * PR_OVERLAY_W + std::size_t(x)) * 4];
    return rgba(q[0], q[1], q[2], q[3]);
  };
  const uint32_t untouched = 0xABABABABu;
  const auto dimmed = [&](uint32_t index) {
    const uint32_t c = f068.pic.palette[index];
    return rgba((c & 255) / 2, (c >> 8 & 255) / 2, (c >> 16 & 255) / 2, 0x80);
  };
  // 'k' is 'K', 068 cell 0, whose pixel (gx, gy) has index gx + gy / 8; the glyph starts 13 columns
  // left of the picture at scale 2: its column 6 covers columns -1 and 0 and is left out whole.
  EXPECT_EQ(pr_text(p.get(), image.data(), -13, 0, "k K", 2, 128), 3);
  EXPECT_EQ(px(0, 0), untouched);
  EXPECT_EQ(px(1, 0), dimmed(7));
  EXPECT_EQ(px(2, 0), dimmed(7));
  EXPECT_EQ(px(3, 17), dimmed(8 + 1));
  // Index 0 is clear: glyph column 0, row 0 of the second 'K' (at -13 + 48) is not drawn.
  EXPECT_EQ(px(35, 0), untouched);
  EXPECT_EQ(px(37, 0), dimmed(1));
  // The right and bottom edges cut the magnified pixels.
  EXPECT_EQ(pr_text(p.get(), image.data(), 631, 445, "K", 3, 256), 1);
  EXPECT_EQ(px(639, 447), rgba(f068.pic.palette[2] & 255, f068.pic.palette[2] >> 8 & 255, 2, 0x80));
  EXPECT_EQ(px(634, 445), rgba(f068.pic.palette[1] & 255, f068.pic.palette[1] >> 8 & 255, 1, 0x80));
  // Above the picture, and a scale below 1.
  std::vector<uint8_t> before = image;
  EXPECT_EQ(pr_text(p.get(), image.data(), 0, -40, "K", 2, 256), 1);
  EXPECT_EQ(image, before);
  EXPECT_EQ(pr_text(p.get(), image.data(), 0, 0, "KK", 0, 256), 2);
  EXPECT_EQ(image, before);
}

}  // namespace prompts_test
