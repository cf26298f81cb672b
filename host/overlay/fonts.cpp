/*
 * Loads two TrueType faces from a folder and draws their glyphs as single-colour pixels into index
 * pictures through a plot callback. tl_fonts_load reads each face's file into a heap buffer and
 * sets up stb_truetype over it. The buffers stay in tl_fonts until tl_fonts_free, because the font
 * info reads from them. Every measuring and drawing call picks its face from the font number,
 * looks the code point up with a '?' fallback, and scales font units by the scale tl_font_metrics
 * gives.
 */
#include "host/overlay/fonts.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#define STBTT_STATIC
#define STB_TRUETYPE_IMPLEMENTATION
#include <stb/stb_truetype.h>

#include "host/common/message.h"
#include "host/overlay/game_files.h"
#include "host/storage/fs.h"

// data[k] is the file that info[k] was built over, and tl_fonts_free frees it.
struct tl_fonts {
  unsigned char* data[2];
  stbtt_fontinfo info[2];
};

namespace {

const char* const kFaces[2] = {"DejaVuSerif.ttf", "NotoSans-Regular.ttf"};

// A low byte of 0 picks kFaces[0] and any other value picks kFaces[1]. The bold bit sits above the
// low byte and does not change the face.
const stbtt_fontinfo* face(const tl_fonts* fonts, uint32_t font) { return &fonts->info[(font & 0xFF) ? 1 : 0]; }

int glyph_of(const stbtt_fontinfo* info, uint32_t code) {
  const int g = stbtt_FindGlyphIndex(info, int(code));
  // When the face lacks '?' as well, stb_truetype's answer of 0 is used.
  return g ? g : stbtt_FindGlyphIndex(info, '?');
}

// Reads a face's file whole: 0, or -1 with the message.
int load_face(tl_fonts* fonts, int k, const char* folder, char* msg, std::size_t msg_size) {
  char path[1100];
  const int n = std::snprintf(path, sizeof path, "%s/%s", folder, kFaces[k]);
  // A path that would not fit the 1,100 bytes is treated like a file that cannot be opened.
  FILE* f = n >= 0 && std::size_t(n) < sizeof path ? fs_open(path, "rb") : nullptr;
  if (!f) return msg_fail(msg, msg_size, "cannot read the font %s/%s", folder, kFaces[k]);
  const int64_t size = fs_size(f);
  // Files that are empty or over 64 MiB are rejected before any allocation.
  bool ok = size > 0 && size <= (int64_t(64) << 20) && fs_seek(f, 0) == 0;
  if (ok) {
    // A buffer allocated here stays in fonts->data[k] even when a later check fails, and
    // tl_fonts_free releases it.
    fonts->data[k] = static_cast<unsigned char*>(std::malloc(std::size_t(size)));
    ok = fonts->data[k] && std::fread(fonts->data[k], 1, std::size_t(size), f) == std::size_t(size);
  }
  std::fclose(f);
  if (ok) {
    // Only the first font of a collection file is used.
    const int offset = stbtt_GetFontOffsetForIndex(fonts->data[k], 0);
    ok = offset >= 0 && stbtt_InitFont(&fonts->info[k], fonts->data[k], offset) != 0;
  }
  if (!ok) return msg_fail(msg, msg_size, "%s/%s is not a TrueType font", folder, kFaces[k]);
  return 0;
}

}  // namespace

void tl_plot(tl_plot_target* t, int32_t x, int32_t y) {
  // Points outside the picture are dropped, so a glyph may overhang the edges. The index is
  // 64-bit, so y x width cannot overflow.
  if (x < 0 || y < 0 || uint32_t(x) >= t->width || uint32_t(y) >= t->height) return;
  const uint64_t n = uint64_t(y) * t->width + uint32_t(x);
  if (t->format == TL_PSMT8) {
    t->pixels[n] = t->ink;
  } else {
    uint8_t& b = t->pixels[n / 2];
    b = n & 1 ? uint8_t((b & 0x0F) | (t->ink & 15) << 4) : uint8_t((b & 0xF0) | (t->ink & 15));
  }
}

tl_fonts* tl_fonts_load(const char* folder, char* msg, std::size_t msg_size) {
  // calloc leaves both data pointers null, so when the first face fails, the free of the second
  // face's buffer does nothing.
  auto* fonts = static_cast<tl_fonts*>(std::calloc(1, sizeof(tl_fonts)));
  if (!fonts) {
    msg_fail(msg, msg_size, "out of memory");
    return nullptr;
  }
  for (int k = 0; k < 2; ++k) {
    if (load_face(fonts, k, folder, msg, msg_size) != 0) {
      tl_fonts_free(fonts);
      return nullptr;
    }
  }
  return fonts;
}

void tl_fonts_free(tl_fonts* fonts) {
  if (!fonts) return;
  std::free(fonts->data[0]);
  std::free(fonts->data[1]);
  std::free(fonts);
}

void tl_font_metrics(const tl_fonts* fonts, uint32_t font, float size, tl_metrics* out) {
  const stbtt_fontinfo* info = face(fonts, font);
  int ascent = 0, descent = 0, gap = 0;
  stbtt_GetFontVMetrics(info, &ascent, &descent, &gap);
  out->scale = stbtt_ScaleForMappingEmToPixels(info, size);
  out->ascent = float(ascent) * out->scale;
  // stb_truetype gives descent as a negative number of font units; negating it makes out->descent
  // the positive depth below the baseline.
  out->descent = -float(descent) * out->scale;
}

float tl_font_advance(const tl_fonts* fonts, uint32_t font, uint32_t code, uint32_t next, float scale) {
  const stbtt_fontinfo* info = face(fonts, font);
  const int g = glyph_of(info, code);
  int advance = 0, bearing = 0;
  stbtt_GetGlyphHMetrics(info, g, &advance, &bearing);
  if (next) advance += stbtt_GetGlyphKernAdvance(info, g, glyph_of(info, next));
  // The extra pixel for bold matches the extra column that tl_font_glyph inks.
  return float(advance) * scale + ((font & TL_FONT_BOLD) ? 1.0f : 0.0f);
}

void tl_font_glyph(const tl_fonts* fonts, uint32_t font, uint32_t code, int32_t baseline, tl_plot_fn plot,
                   tl_plot_target* target, float scale, float x) {
  const stbtt_fontinfo* info = face(fonts, font);
  const int g = glyph_of(info, code);
  const float whole = std::floor(x);
  // shift is the fraction of x counted in samples: x = 10.5 draws from column 10 with a shift of 2
  // samples.
  const float shift = 4.0f * (x - whole);
  const float s4 = scale * 4.0f;
  int ix0 = 0, iy0 = 0, ix1 = 0, iy1 = 0;
  stbtt_GetGlyphBitmapBoxSubpixel(info, g, s4, s4, shift, 0.0f, &ix0, &iy0, &ix1, &iy1);
  const int w = ix1 - ix0, h = iy1 - iy0;
  if (w <= 0 || h <= 0) return;
  std::vector<unsigned char> bitmap(std::size_t(w) * std::size_t(h));
  stbtt_MakeGlyphBitmapSubpixel(info, bitmap.data(), w, h, w, s4, s4, shift, 0.0f, g);
  // Blocks of 4 x 4 samples, aligned to the glyph origin (floor division for negative positions).
  const auto block = [](int v) { return v >= 0 ? v / 4 : -((-v + 3) / 4); };
  // Block indices are relative to the glyph origin; samples from -3 to 5 give blocks -1 to 1.
  const int bx0 = block(ix0), by0 = block(iy0), bx1 = block(ix1 - 1), by1 = block(iy1 - 1);
  const int bw = bx1 - bx0 + 1;
  std::vector<int> sums(std::size_t(bw) * std::size_t(by1 - by0 + 1), 0);
  for (int j = 0; j < h; ++j)
    for (int i = 0; i < w; ++i)
      sums[std::size_t(block(iy0 + j) - by0) * std::size_t(bw) + std::size_t(block(ix0 + i) - bx0)] +=
          bitmap[std::size_t(j) * std::size_t(w) + std::size_t(i)];
  const bool bold = (font & TL_FONT_BOLD) != 0;
  for (int by = by0; by <= by1; ++by)
    for (int bx = bx0; bx <= bx1; ++bx) {
      // A pixel's sum is at most 16 x 255 = 4,080, so the 1,024 limit inks a pixel once its summed
      // coverage passes about a quarter of the maximum.
      if (sums[std::size_t(by - by0) * std::size_t(bw) + std::size_t(bx - bx0)] <= 1024) continue;
      // by is negative above the baseline, since stb_truetype's y grows downward.
      const int32_t px = int32_t(whole) + bx, py = baseline + by;
      plot(target, px, py);
      if (bold) plot(target, px + 1, py);
    }
}
