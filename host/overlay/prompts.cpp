/*
 * Swaps letters into the button-prompt cells of the HUD font's picture 068, and draws the same
 * glyphs as text. pr_open copies both square 4-bit font pictures and maps each colour of 067's
 * palette to the nearest colour of 068's, so glyphs from either picture can be written into 068's
 * pixels. pr_set, pr_set_help and pr_set_shared store four-code words for each player. pr_variant
 * picks a word from where an upload of 068 is drawn, and pr_subst rewrites cells 16 to 19 of a
 * copy of the uploaded pixels with that word's glyphs. pr_text paints the glyphs into an RGBA
 * overlay in 068's colours.
 */
#include "host/overlay/prompts.h"

#include <cstdlib>
#include <cstring>
#include <initializer_list>

#include "host/common/message.h"

namespace {

// Pixels pack two to a byte, row by row, PR_SIDE wide: an even pixel sits in the low four bits and
// an odd one in the high four, so pixel (3, 0) is the high nibble of byte 1.
uint32_t nibble(const uint8_t* pixels, uint32_t x, uint32_t y) {
  const uint32_t n = y * PR_SIDE + x;
  return n & 1 ? pixels[n / 2] >> 4 : pixels[n / 2] & 15u;
}

// The other nibble of the byte is kept; v must be below 16, or its spare bits spill into the
// neighbouring pixel.
void set_nibble(uint8_t* pixels, uint32_t x, uint32_t y, uint32_t v) {
  const uint32_t n = y * PR_SIDE + x;
  uint8_t& b = pixels[n / 2];
  b = n & 1 ? uint8_t((b & 0x0F) | v << 4) : uint8_t((b & 0xF0) | v);
}

// Where a code's glyph lies: the picture (067 or 068) and the cell; false without a glyph.
bool glyph_cell(uint8_t code, bool* from067, uint32_t* cell) {
  // Codes 1 to 4 are the game's own symbols in 068's cells 16 to 19. Digits are 067's cells 0 to
  // 9, A to J are its cells 10 to 19, and K to Z are 068's cells 0 to 15, so 'M' is cell 2 of 068.
  // Lower case and 0 have no glyph.
  if (code >= 1 && code <= 4) {
    *from067 = false;
    *cell = 15u + code;
  } else if (code >= '0' && code <= '9') {
    *from067 = true;
    *cell = uint32_t(code - '0');
  } else if (code >= 'A' && code <= 'J') {
    *from067 = true;
    *cell = 10u + uint32_t(code - 'A');
  } else if (code >= 'K' && code <= 'Z') {
    *from067 = false;
    *cell = uint32_t(code - 'K');
  } else {
    return false;
  }
  return true;
}

// Cells run five to a row, so cell 16 is column 1 of row 3.
uint32_t cell_x(uint32_t cell) { return PR_CELL_W * (cell % 5); }
uint32_t cell_y(uint32_t cell) { return PR_CELL_H * (cell / 5); }

// Pixel (gx, gy) of a glyph as a palette index of 068.
uint32_t glyph_pixel(const pr_prompts* p, bool from067, uint32_t cell, uint32_t gx, uint32_t gy) {
  const uint32_t x = cell_x(cell) + gx, y = cell_y(cell) + gy;
  // 067's indices go through remap, so every glyph comes out as an index of 068's palette, which
  // is the palette the substituted upload is drawn with.
  return from067 ? p->remap[nibble(p->font067, x, y)] : nibble(p->font068, x, y);
}

// Squared differences are summed over all four bytes, alpha included, so colours that match in RGB
// but not in alpha still differ.
uint32_t distance(uint32_t a, uint32_t b) {
  uint32_t sum = 0;
  for (int k = 0; k < 32; k += 8) {
    const int32_t d = int32_t(a >> k & 255u) - int32_t(b >> k & 255u);
    sum += uint32_t(d * d);
  }
  return sum;
}

// Scales a channel by brightness / 256 and clamps it: 200 at brightness 128 gives 100, and at 512
// gives 400, which becomes 255.
uint8_t dim(uint32_t channel, uint32_t brightness) {
  const uint64_t v = uint64_t(channel & 255u) * brightness / 256;
  return uint8_t(v < 255 ? v : 255);
}

uint32_t clean(const uint8_t codes[4]) {
  uint32_t word = 0;
  for (uint32_t i = 0; i < 4; ++i) {
    const uint8_t c = codes[i];
    // Byte i of the word is code i. A code equal to i + 1 is the symbol already in cell 16 + i and
    // is left out, as is a code with no glyph, so a zero word changes nothing. For {2, 1, 'Z', 0},
    // 2, 1 and 'Z' are kept and the 0 is dropped.
    if (c != i + 1 && pr_has_letter(c)) word |= uint32_t(c) << (8 * i);
  }
  return word;
}

}  // namespace

pr_prompts* pr_open(const indexed_picture* p067, const indexed_picture* p068, char* msg, std::size_t msg_size) {
  for (const indexed_picture* pic : {p067, p068}) {
    // PR_BYTES are copied from each picture below, so both must pass this check first.
    if (pic->format != TL_PSMT4 || pic->width != PR_SIDE || pic->height != PR_SIDE || !pic->pixels) {
      msg_fail(msg, msg_size, "the HUD font's pictures are not 64x64 PSMT4");
      return nullptr;
    }
  }
  // calloc leaves every letter and help word at 0 and shared at player 0 until they are set.
  auto* p = static_cast<pr_prompts*>(std::calloc(1, sizeof(pr_prompts)));
  if (!p) {
    msg_fail(msg, msg_size, "out of memory");
    return nullptr;
  }
  std::memcpy(p->font067, p067->pixels, PR_BYTES);
  std::memcpy(p->font068, p068->pixels, PR_BYTES);
  std::memcpy(p->palette068, p068->palette, sizeof p->palette068);
  p->key068 = p068->key;
  for (uint32_t i = 0; i < 16; ++i) {
    const uint32_t c = p067->palette[i];
    // An opaque colour (alpha not 0) is matched only to opaque entries of 068. Ties go to the
    // lower index, and when 068 has no opaque entry the match stays at 0.
    const bool opaque = (c >> 24) != 0;
    uint32_t best = 0, best_d = UINT32_MAX;
    for (uint32_t j = 0; j < 16; ++j) {
      if (opaque && (p->palette068[j] >> 24) == 0) continue;
      const uint32_t d = distance(c, p->palette068[j]);
      if (d < best_d) {
        best = j;
        best_d = d;
      }
    }
    p->remap[i] = uint8_t(best);
  }
  return p;
}

void pr_free(pr_prompts* p) { std::free(p); }

bool pr_has_letter(uint8_t code) {
  bool from067;
  uint32_t cell;
  return glyph_cell(code, &from067, &cell);
}

// player & 1 keeps the slot at 0 or 1, so player 2 writes slot 0 and player 3 writes slot 1.
void pr_set(pr_prompts* p, int player, const uint8_t codes[4]) { p->letters[player & 1] = clean(codes); }
void pr_set_help(pr_prompts* p, int player, const uint8_t codes[4]) { p->help[player & 1] = clean(codes); }
void pr_set_shared(pr_prompts* p, int player) { p->shared = uint32_t(player & 1); }

void pr_help_codes(const uint8_t codes[4], int confirm, uint8_t out[4]) {
  std::memcpy(out, codes, 4);
  // With confirm 1 the first two codes trade places, falling back to the game's symbols 2 and 1:
  // {1, 2} gives {2, 1}, {'A', 'B'} gives {'B', 'A'} and {0, 0} gives {2, 1}.
  if (confirm != 1) return;
  out[0] = codes[1] ? codes[1] : 2;
  out[1] = codes[0] && codes[0] != 1 ? codes[0] : 1;
}

uint32_t pr_variant(const pr_prompts* p, uint64_t upload_key, int32_t x, int32_t y) {
  if (!p || upload_key != p->key068) return 0;
  // Uploads of any other picture get 0, which means no substitution. A draw at y 400 or below
  // takes the shared player's help word; other draws take player 0's word when x is 383 or less,
  // and player 1's word beyond that. For example, (500, 40) picks player 1 and (200, 420) picks
  // the help line.
  if (y > 399) return p->help[p->shared];
  return x <= 383 ? p->letters[0] : p->letters[1];
}

const uint8_t* pr_subst(pr_prompts* p, uint64_t upload_key, uint32_t psm, uint32_t width, uint32_t height,
                        const uint8_t* data, uint32_t variant) {
  if (!p || psm != TL_PSMT4 || width != PR_SIDE || height != PR_SIDE || variant == 0 || upload_key != p->key068)
    return nullptr;
  // The game's pixels are copied first, so cells other than 16 to 19, and the cells whose byte has
  // no glyph, stay as uploaded. The output lives in p and is overwritten by the next call.
  std::memcpy(p->output, data, PR_BYTES);
  for (uint32_t i = 0; i < 4; ++i) {
    bool from067;
    uint32_t cell;
    if (!glyph_cell(uint8_t(variant >> (8 * i)), &from067, &cell)) continue;
    // Byte i goes to cell 16 + i, the cell of symbol i + 1.
    const uint32_t to = 16 + i;
    for (uint32_t gy = 0; gy < PR_CELL_H; ++gy)
      for (uint32_t gx = 0; gx < PR_CELL_W; ++gx)
        set_nibble(p->output, cell_x(to) + gx, cell_y(to) + gy, glyph_pixel(p, from067, cell, gx, gy));
  }
  return p->output;
}

int pr_text(const pr_prompts* p, uint8_t* rgba, int32_t x, int32_t y, const char* text, int32_t scale,
            uint32_t brightness) {
  const int length = int(std::strlen(text));
  // The length, counted in cells, is returned whatever is drawn: a scale below 1 draws nothing,
  // and a character without a glyph, such as a space, leaves its cell blank.
  if (scale < 1) return length;
  for (int k = 0; k < length; ++k) {
    uint8_t c = uint8_t(text[k]);
    if (c >= 'a' && c <= 'z') c = uint8_t(c - 'a' + 'A');
    bool from067;
    uint32_t cell;
    // Each character takes a cell PR_CELL_W * scale pixels wide, and the 64-bit sums keep a
    // far-off position from overflowing.
    const int64_t left = int64_t(x) + int64_t(k) * PR_CELL_W * scale;
    if (!glyph_cell(c, &from067, &cell)) continue;
    for (uint32_t gy = 0; gy < PR_CELL_H; ++gy) {
      const int64_t top = int64_t(y) + int64_t(gy) * scale;
      // A block that starts above 0 or left of 0 is skipped whole, while blocks that run past the
      // overlay's right or bottom edge are cut there.
      if (top < 0) continue;
      for (uint32_t gx = 0; gx < PR_CELL_W; ++gx) {
        const int64_t x0 = left + int64_t(gx) * scale;
        if (x0 < 0) continue;
        const uint32_t colour = p->palette068[glyph_pixel(p, from067, cell, gx, gy)];
        // A colour with alpha 0 in 068's palette leaves the overlay's pixel as it was; every drawn
        // pixel gets alpha 0x80.
        if ((colour >> 24) == 0) continue;
        const uint8_t px[4] = {dim(colour, brightness), dim(colour >> 8, brightness), dim(colour >> 16, brightness), 0x80};
        for (int64_t yy = top; yy < top + scale && yy < int64_t(PR_OVERLAY_H); ++yy)
          for (int64_t xx = x0; xx < x0 + scale && xx < int64_t(PR_OVERLAY_W); ++xx)
            std::memcpy(rgba + (uint64_t(yy) * PR_OVERLAY_W + uint64_t(xx)) * 4, px, 4);
      }
    }
  }
  return length;
}
