/*
 * Redraws a bound entry's picture with its English. tl_analyse finds the background, the ink and
 * the bands of text rows. tl_draw then copies the pixels, clears the region to the background and
 * lays out the decoded code points in the ink, either by rows or as a block. Both layouts lower
 * the size one step at a time toward TL_MIN_SIZE and record fit: 0 as asked, 1 shrunk, 2 not fully
 * placed. The hook functions look up entries by upload key and keep each drawing in its entry.
 */
#include "host/overlay/draw_text.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "host/gs/dl_stream.h"
#include "host/overlay/bind.h"
#include "host/overlay/game_files.h"
#include "host/overlay/prompts.h"

namespace {

struct region {
  int32_t x0, y0, x1, y1;
};

// PSMT8 holds one index per byte; PSMT4 holds two per byte with the even pixel in the low nibble,
// so pixel 5 is the high nibble of byte 2.
uint32_t pixel_at(const tl_entry* e, const uint8_t* pixels, uint32_t x, uint32_t y) {
  const uint64_t n = uint64_t(y) * e->width + x;
  if (e->format == TL_PSMT8) return pixels[n];
  return n & 1 ? pixels[n / 2] >> 4 : pixels[n / 2] & 15u;
}

// UTF-8 into code points, at most TL_MAX_CODES; a sequence cut short ends at the first byte that does
// not continue it, which starts the next.
std::vector<uint32_t> decode(const char* s) {
  std::vector<uint32_t> out;
  const auto* p = reinterpret_cast<const uint8_t*>(s);
  while (*p && out.size() < std::size_t(TL_MAX_CODES)) {
    const uint8_t lead = *p++;
    // The lead byte's range gives the count of continuation bytes; a stray continuation byte (0x80
    // to 0xBF) becomes a code point by itself. Example: C3 A9 gives (0x03 << 6) | 0x29 = 0xE9.
    int more = lead < 0xC0 ? 0 : lead < 0xE0 ? 1 : lead < 0xF0 ? 2 : 3;
    uint32_t cp = more == 0 ? lead : more == 1 ? lead & 0x1Fu : more == 2 ? lead & 0x0Fu : lead & 0x07u;
    for (; more > 0 && (*p & 0xC0) == 0x80; --more) cp = cp << 6 | (*p++ & 0x3Fu);
    out.push_back(cp);
  }
  return out;
}

struct layout_ctx {
  const tl_fonts* fonts;
  uint32_t font;
  tl_plot_target target;
};

// Passes each code point with the one after it (0 after the last), exactly as draw_run advances,
// so a run lands on the width measured here.
float measure(const layout_ctx& c, const uint32_t* cps, std::size_t n, float scale) {
  float w = 0;
  for (std::size_t i = 0; i < n; ++i) w += tl_font_advance(c.fonts, c.font, cps[i], i + 1 < n ? cps[i + 1] : 0, scale);
  return w;
}

void draw_run(layout_ctx& c, const uint32_t* cps, std::size_t n, float x, int32_t baseline, float scale) {
  for (std::size_t i = 0; i < n; ++i) {
    tl_font_glyph(c.fonts, c.font, cps[i], baseline, &tl_plot, &c.target, scale, x);
    x += tl_font_advance(c.fonts, c.font, cps[i], i + 1 < n ? cps[i + 1] : 0, scale);
  }
}

void layout_rows(layout_ctx& c, tl_entry* e, const std::vector<tl_band>& bands, const std::vector<uint32_t>& cps) {
  const int32_t pitch = e->layout;
  const int32_t slots = int32_t(e->height) / pitch;
  float size;
  if (e->size) {
    size = float(e->size);
  } else {
    float total = 0;
    for (const tl_band& b : bands) total += float(b.bottom - b.top + 1);
    // Without a set size, the size is 0.9 times the mean band height plus 0.5, so bands of 10 and
    // 12 rows give 10.4. With no bands, the mean is taken as two thirds of the pitch.
    const float mean = bands.empty() ? float(int64_t(2) * pitch / 3) : total / float(bands.size());
    size = 0.9f * mean + 0.5f;
  }
  // The size is capped two rows under the pitch; a pitch of 2 leaves no size, so the cleared area
  // gets no text.
  size = std::min(size, float(int64_t(pitch) - 2));
  if (size < 1.0f) {
    e->fit = 2;
    return;
  }
  int32_t left = 6;
  if (!bands.empty()) {
    left = bands[0].left;
    for (const tl_band& b : bands) left = std::min(left, b.left);
  }
  const float avail = float(int32_t(e->width) - 6 - left);
  std::size_t start = 0;
  for (int32_t k = 0; start <= cps.size(); ++k) {
    std::size_t end = start;
    while (end < cps.size() && cps[end] != '|') ++end;
    // A part beyond the last slot is not drawn, and neither is any part after it.
    if (k >= slots) {
      e->fit = 2;
      break;
    }
    tl_metrics m;
    tl_font_metrics(c.fonts, c.font, size, &m);
    // size lives outside the loop, so shrinking one part leaves every later part at that size or
    // smaller.
    while (measure(c, &cps[start], end - start, m.scale) > avail) {
      if (size - 1.0f < TL_MIN_SIZE) {
        e->fit = 2;
        break;
      }
      size -= 1.0f;
      e->fit = std::max(e->fit, 1);
      tl_font_metrics(c.fonts, c.font, size, &m);
    }
    const int32_t slot_top = k * pitch;
    int32_t centre = slot_top + pitch / 2;
    for (const tl_band& b : bands)
      if (b.top >= slot_top && b.bottom < slot_top + pitch) centre = (b.top + b.bottom + 1) / 2;
    const int32_t baseline = centre + int32_t(std::lround((m.ascent - m.descent) / 2.0f));
    draw_run(c, &cps[start], end - start, float(left), baseline, m.scale);
    if (end == cps.size()) break;
    start = end + 1;
  }
}

struct line {
  std::size_t start, end;
};

// Greedy lines of words for a width; false when a word does not fit or more than TL_MAX_LINES lines
// are needed.
bool break_lines(const layout_ctx& c, const std::vector<uint32_t>& cps, float avail, float scale, std::vector<line>* out) {
  out->clear();
  std::size_t s = 0;
  for (;;) {
    // fit marks the end of the longest run of whole words from s that fits; SIZE_MAX means not
    // even the first word fits.
    std::size_t fit = SIZE_MAX, i = s;
    for (;;) {
      std::size_t b = i;
      while (b < cps.size() && cps[b] != ' ' && cps[b] != '|') ++b;
      if (measure(c, cps.data() + s, b - s, scale) > avail) break;
      fit = b;
      if (b == cps.size() || cps[b] == '|') break;
      i = b + 1;
    }
    if (fit == SIZE_MAX || out->size() == std::size_t(TL_MAX_LINES)) return false;
    out->push_back({s, fit});
    if (fit == cps.size()) return true;
    s = fit + 1;
  }
}

void layout_block(layout_ctx& c, tl_entry* e, const region& r, const std::vector<tl_band>& bands,
                  const std::vector<uint32_t>& cps) {
  if (bands.empty()) {
    e->fit = 2;
    return;
  }
  int32_t left = bands[0].left, right = bands[0].right;
  for (const tl_band& b : bands) {
    left = std::min(left, b.left);
    right = std::max(right, b.right);
  }
  const int32_t cx = (left + right + 1) / 2;
  const int32_t middle = (bands.front().top + bands.back().bottom + 1) / 2;
  bool centre = e->align == TL_ALIGN_CENTER;
  // With one band, the text is centred when its left and right margins in the region differ by at
  // most 8; with several bands, it is centred when any band's left edge lies more than 2 columns
  // from the first band's.
  if (e->align == TL_ALIGN_AUTO) {
    if (bands.size() == 1) {
      centre = std::abs((left - r.x0) - (r.x1 - right)) <= 8;
    } else {
      for (const tl_band& b : bands) centre = centre || std::abs(b.left - bands[0].left) > 2;
    }
  }
  // Centred text gets twice the nearer distance from cx to a region edge, less 12. Example: for
  // region 0 to 199 and bands 10 to 180, cx is 95, giving 178 centred or 184 left-aligned.
  const float avail =
      centre ? float(2 * std::min(cx - r.x0, r.x1 + 1 - cx) - 12) : float(r.x1 + 1 - 6 - left);
  const float first = std::max(e->size ? float(e->size) : 16.0f, TL_MIN_SIZE);
  float size = first;
  std::vector<line> lines;
  tl_metrics m;
  float height = 0;
  for (;;) {
    tl_font_metrics(c.fonts, c.font, size, &m);
    if (!break_lines(c, cps, avail, m.scale, &lines)) {
      if (size - 1.0f < TL_MIN_SIZE) {
        e->fit = 2;
        return;
      }
      size -= 1.0f;
      continue;
    }
    // Lines are 1.5 times the size apart, and the block's height may be at most y1 - y0 - 1.
    height = float(lines.size() - 1) * 1.5f * size + m.ascent + m.descent;
    if (height <= float(r.y1 - r.y0 - 1)) break;
    if (size - 1.0f < TL_MIN_SIZE) {
      e->fit = 2;
      break;
    }
    size -= 1.0f;
  }
  // Fit 1 marks text that was shrunk but placed whole; a fit of 2 set above is kept.
  if (e->fit == 0 && size < first) e->fit = 1;
  // The block is centred on the bands' vertical middle, moved up if it would pass the region's
  // bottom, then kept at least one row under the region's top.
  int32_t top = int32_t(std::lround(float(middle) - height / 2.0f));
  if (float(top) + height > float(r.y1 + 1)) top = int32_t(std::lround(float(r.y1 + 1) - height));
  top = std::max(top, r.y0 + 1);
  for (std::size_t k = 0; k < lines.size(); ++k) {
    const line& l = lines[k];
    const int32_t baseline = top + int32_t(std::lround(float(k) * 1.5f * size + m.ascent));
    float x = float(left);
    if (centre) x = float(std::lround(float(cx) - measure(c, cps.data() + l.start, l.end - l.start, m.scale) / 2.0f));
    draw_run(c, cps.data() + l.start, l.end - l.start, x, baseline, m.scale);
  }
}

}  // namespace

void tl_analyse(const tl_entry* e, tl_analysis* out) {
  region r{0, 0, int32_t(e->width) - 1, int32_t(e->height) - 1};
  // An x1 of -1 means the entry has no area of its own; otherwise each bound is clipped to the
  // picture's last column or row.
  if (e->x1 != -1) r = {std::min(e->x0, r.x1), std::min(e->y0, r.y1), std::min(e->x1, r.x1), std::min(e->y1, r.y1)};
  out->x0 = r.x0;
  out->y0 = r.y0;
  out->x1 = r.x1;
  out->y1 = r.y1;
  uint64_t counts[256] = {};
  for (int32_t y = r.y0; y <= r.y1; ++y)
    for (int32_t x = r.x0; x <= r.x1; ++x) ++counts[pixel_at(e, e->pixels, uint32_t(x), uint32_t(y))];
  const uint32_t colours = e->format == TL_PSMT8 ? 256 : 16;
  uint32_t bg = 0;
  // Strict comparisons leave ties with the lower index, for background and ink alike.
  for (uint32_t i = 1; i < colours; ++i)
    if (counts[i] > counts[bg]) bg = i;
  uint32_t ink = bg == 0 ? 1 : 0;
  for (uint32_t i = 0; i < colours; ++i)
    if (i != bg && counts[i] > counts[ink]) ink = i;
  out->background = bg;
  out->ink = ink;
  out->bands = 0;
  int32_t last_text_row = -2;
  for (int32_t y = r.y0; y <= r.y1; ++y) {
    int32_t first = -1, last = -1;
    for (int32_t x = r.x0; x <= r.x1; ++x)
      if (pixel_at(e, e->pixels, uint32_t(x), uint32_t(y)) != bg) {
        if (first < 0) first = x;
        last = x;
      }
    if (first < 0) continue;
    // A row right after a text row, or one empty row below the last band, joins it; a row that would
    // start a 33rd band is left out, and the rows right after it join the 32nd.
    const bool joins = out->bands > 0 && (last_text_row == y - 1 || y - out->band[out->bands - 1].bottom <= 2);
    last_text_row = y;
    if (joins) {
      tl_band& b = out->band[out->bands - 1];
      b.bottom = y;
      b.left = std::min(b.left, first);
      b.right = std::max(b.right, last);
    } else if (out->bands < TL_MAX_BANDS) {
      out->band[out->bands++] = {y, y, first, last};
    }
  }
}

uint8_t* tl_draw(const tl_fonts* fonts, tl_entry* e, uint32_t font) {
  if (!fonts || !e->pixels) return nullptr;
  tl_analysis a;
  tl_analyse(e, &a);
  const region r{a.x0, a.y0, a.x1, a.y1};
  const std::vector<tl_band> bands(a.band, a.band + a.bands);
  const uint32_t bg = a.background, ink = a.ink;
  const std::size_t bytes = e->format == TL_PSMT8 ? std::size_t(e->width) * e->height
                                                   : (std::size_t(e->width) * e->height + 1) / 2;
  auto* out = static_cast<uint8_t*>(std::malloc(bytes));
  if (!out) return nullptr;
  std::memcpy(out, e->pixels, bytes);
  layout_ctx c{fonts, font, {out, e->format, e->width, e->height, uint8_t(bg)}};
  // The target's ink is still the background here, so this clears the whole region before the
  // English goes on in the ink.
  for (int32_t y = r.y0; y <= r.y1; ++y)
    for (int32_t x = r.x0; x <= r.x1; ++x) tl_plot(&c.target, x, y);
  c.target.ink = uint8_t(ink);
  e->fit = 0;
  const std::vector<uint32_t> cps = decode(e->english);
  // A positive layout selects rows mode with that pitch; 0 or less lays out a block within the
  // bands.
  if (e->layout >= 1)
    layout_rows(c, e, bands, cps);
  else
    layout_block(c, e, r, bands, cps);
  return out;
}

namespace {
// The entry's drawing, made with its own font or the text's default on first use.
const uint8_t* drawing_of(tl_text* text, tl_entry* e) {
  // A failed drawing leaves drawn null, so the next lookup tries to draw again.
  if (!e->drawn) e->drawn = tl_draw(text->fonts, e, uint32_t(e->font == TL_FONT_DEFAULT ? text->default_font : e->font));
  return e->drawn;
}
}  // namespace

const uint8_t* tl_subst(tl_text* text, uint64_t key, uint32_t format, uint32_t width, uint32_t height) {
  const int32_t i = tl_find(text, key, format, width, height);
  if (i < 0) return nullptr;
  return drawing_of(text, &text->entries[i]);
}

int tl_picture(tl_text* text, uint32_t n, tl_picture_view* view) {
  if (!text || n >= text->count || !text->entries[n].pixels) return -1;
  tl_entry* e = &text->entries[n];
  const uint8_t* drawn = drawing_of(text, e);
  *view = {e->file_id, e->path,     e->format,   e->width, e->height, e->pixels,
           drawn,      e->palette,  e->optional, e->fit,   e->english};
  return 0;
}

const uint8_t* subst_both(void* user, uint64_t key, uint32_t psm, uint32_t width, uint32_t height,
                          const uint8_t* data, uint32_t variant) {
  auto* s = static_cast<text_subst*>(user);
  // Prompt cells take precedence; English is looked up only when the text is present and switched
  // on.
  if (const uint8_t* cells = pr_subst(s->prompts, key, psm, width, height, data, variant)) return cells;
  if (s->text && s->english) return tl_subst(s->text, key, psm, width, height);
  return nullptr;
}

namespace {
uint32_t variant_of(void* user, uint64_t key, int32_t x, int32_t y) {
  return pr_variant(static_cast<const pr_prompts*>(user), key, x, y);
}
}  // namespace

void set_subst(dl_stream* stream, text_subst* subst) {
  const bool hook = subst->prompts || (subst->text && subst->english);
  // The variant callback receives the prompts as its user pointer and is cleared when there are
  // none.
  dl_stream_set_subst(stream, hook ? &subst_both : nullptr, hook ? subst : nullptr);
  dl_stream_set_variant(stream, subst->prompts ? &variant_of : nullptr, subst->prompts);
}
