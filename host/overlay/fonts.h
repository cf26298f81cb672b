// The two TrueType faces the English text is drawn in (DejaVuSerif.ttf and NotoSans-Regular.ttf, in
// the text folder's `fonts`), rasterised without anti-aliasing into index pictures: a pixel is ink
// or keeps its value. A font number's low byte picks the face (TL_FONT_SERIF, TL_FONT_SANS); 0x100
// asks for bold, drawn by inking every pixel one column to the right as well.
#pragma once

#include <cstddef>
#include <cstdint>

struct tl_fonts;

inline constexpr uint32_t TL_FONT_BOLD = 0x100;

struct tl_metrics {
  float scale;    // pixels per font unit
  float ascent;   // pixels above the baseline
  float descent;  // pixels below it (positive)
};

// Where glyphs are plotted: an index picture (PSMT8 or PSMT4) and the ink index.
struct tl_plot_target {
  uint8_t* pixels;
  uint32_t format, width, height;
  uint8_t ink;
};
using tl_plot_fn = void (*)(tl_plot_target* target, int32_t x, int32_t y);

// Writes the ink at (x, y) when it lies in the picture: a byte of PSMT8, or for PSMT4 the low nibble
// of byte (y x width + x) / 2 for an even pixel number, the high one for an odd.
void tl_plot(tl_plot_target* target, int32_t x, int32_t y);

// Reads both faces from `folder`: nullptr with "cannot read the font <folder>/<file>", "<folder>/<file>
// is not a TrueType font" or "out of memory".
tl_fonts* tl_fonts_load(const char* folder, char* msg, std::size_t msg_size);
void tl_fonts_free(tl_fonts* fonts);  // accepts nullptr

// The metrics of a face at a size in pixels (the em height).
void tl_font_metrics(const tl_fonts* fonts, uint32_t font, float size, tl_metrics* out);
// The advance of a code point in pixels, kerned to the next one (0: none), one more for bold. A code
// point the face has no glyph for is measured, kerned and drawn as '?'.
float tl_font_advance(const tl_fonts* fonts, uint32_t font, uint32_t code, uint32_t next, float scale);
// Draws a glyph with its origin at column x (fractions count) on the baseline row: rendered 4 x 4
// oversampled, each pixel inked when its 16 samples add up to more than 1,024.
void tl_font_glyph(const tl_fonts* fonts, uint32_t font, uint32_t code, int32_t baseline, tl_plot_fn plot,
                   tl_plot_target* target, float scale, float x);
