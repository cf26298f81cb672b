/*
 * Paints the first-run pages in software into a 640 by 448 RGBA buffer and shows finished pages
 * through a GPU texture. fr_draw paints in a fixed order, each step overwriting the last:
 * background, title, heading, the lines fr_layout returns, the progress bar, then prompts. Glyphs
 * reach the buffer through tl_font_glyph calling page_plot with a page_target. fr_width and the
 * text drawer share next_code and advance, so measured widths match the pens drawn. first_run_show
 * keeps one texture and its device in file-level state until first_run_release.
 */
#include "host/overlay/first_run_page.h"

#include <SDL3/SDL_gpu.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "host/app/display.h"
#include "host/overlay/text_file.h"

namespace {

// Signed copies of the page size, so clipping can compare against negative coordinates.
constexpr int kW = int(FR_PAGE_W);
constexpr int kH = int(FR_PAGE_H);
constexpr float kBodyX = 72;
constexpr float kBodyWidth = 496;
constexpr int kFirstBaseline = 168;

struct rgb {
  uint8_t r, g, b;
};

// Decodes one code point at text[i] (of `end`), advancing i; a sequence cut short ends at the first
// byte that does not continue it.
uint32_t next_code(const char* text, std::size_t& i, std::size_t end) {
  // A lead byte below 0xC0 (ASCII, or a stray continuation byte) is returned as its own code.
  // Example: C3 A9 gives lead 0xC3, one more byte, code 3, then 3 << 6 | 0x29 = 0xE9.
  const uint8_t lead = uint8_t(text[i++]);
  int more = 0;
  uint32_t code = lead;
  if (lead >= 0xF0) {
    more = 3;
    code = lead & 0x07;
  } else if (lead >= 0xE0) {
    more = 2;
    code = lead & 0x0F;
  } else if (lead >= 0xC0) {
    more = 1;
    code = lead & 0x1F;
  }
  // Stopping at a non-continuation byte leaves i on it, so the next call decodes that byte afresh
  // instead of losing it.
  for (; more > 0 && i < end && (uint8_t(text[i]) & 0xC0) == 0x80; --more) code = code << 6 | (uint8_t(text[i++]) & 0x3F);
  return code;
}

float advance(const fr_font* s, uint32_t code, uint32_t next) {
  // The low byte of the font word picks the face; the bold flag adds one pixel to every advance.
  const uint32_t face = s->font & 0xFF;
  return tl_font_advance(s->fonts, face, code, next, s->metrics.scale) + s->spacing +
         ((s->font & TL_FONT_BOLD) ? 1.0f : 0.0f);
}

// Draws the text from pen x on the baseline; returns the pen after it.
float text(const fr_font* s, uint8_t* pixels, int baseline, const char* str, std::size_t length, rgb colour, float x,
           bool shadow) {
  if (!str) return x;
  // Two targets over the same pixels: the ink colour, and a dark red drawn first at (+2, +2) so
  // the ink covers it where they overlap.
  page_target ink{{pixels, 0, FR_PAGE_W, FR_PAGE_H, 0}, {colour.r, colour.g, colour.b}};
  page_target dark{{pixels, 0, FR_PAGE_W, FR_PAGE_H, 0}, {48, 0, 0}};
  std::size_t i = 0;
  while (i < length) {
    const uint32_t code = next_code(str, i, length);
    // The following code is decoded on a copy of the index so kerning can look ahead without
    // consuming it; 0 past the end means no pair.
    std::size_t j = i;
    const uint32_t next = j < length ? next_code(str, j, length) : 0;
    if (shadow) tl_font_glyph(s->fonts, s->font, code, baseline + 2, page_plot, &dark.base, s->metrics.scale, x + 2);
    tl_font_glyph(s->fonts, s->font, code, baseline, page_plot, &ink.base, s->metrics.scale, x);
    x += advance(s, code, next);
  }
  return x;
}

float text(const fr_font* s, uint8_t* pixels, int baseline, const char* str, rgb colour, float x, bool shadow) {
  return str ? text(s, pixels, baseline, str, std::strlen(str), colour, x, shadow) : x;
}

float width(const fr_font* s, const char* str) { return str ? fr_width(s, str, std::strlen(str)) : 0; }

// Columns are clamped to the page and rows outside it are dropped, so callers may pass boxes that
// overhang the edges.
void fill_row(uint8_t* pixels, int y, int x0, int x1, rgb c) {
  x0 = std::max(x0, 0);
  x1 = std::min(x1, kW);
  if (y < 0 || y >= kH || x0 >= x1) return;
  uint8_t* p = pixels + (std::size_t(y) * kW + std::size_t(x0)) * 4;
  for (int x = x0; x < x1; ++x, p += 4) {
    p[0] = c.r;
    p[1] = c.g;
    p[2] = c.b;
    p[3] = 255;
  }
}

void fill_box(uint8_t* pixels, int x0, int y0, int x1, int y1, rgb c) {
  for (int y = std::max(y0, 0); y < std::min(y1, kH); ++y) fill_row(pixels, y, x0, x1, c);
}

// The background gradient, its scanlines and the rules under the game's title.
void background(uint8_t* pixels) {
  for (int y = 0; y < kH; ++y) {
    // Example for the last row, 447: t = 255, so red 12 + 71 = 83, green 4 + 5 = 9, blue 6 + 7 =
    // 13. Row 0 starts at 12, 4, 6 and, being even, darkens by 7/8 to 10, 3, 5.
    const int t = 4 * y / 7;
    rgb c{uint8_t(12 + 9 * t / 32), uint8_t(4 + 3 * t / 128), uint8_t(6 + y / 56)};
    if (y % 2 == 0) c = {uint8_t(c.r * 7 / 8), uint8_t(c.g * 7 / 8), uint8_t(c.b * 7 / 8)};
    fill_row(pixels, y, 0, kW, c);
  }
  // Row 99 between the bright rules and the dark one keeps the gradient.
  for (int y = 96; y <= 98; ++y) fill_row(pixels, y, 0, kW, {192, 16, 24});
  fill_row(pixels, 100, 0, kW, {96, 8, 12});
}

void centred(const fr_font* s, uint8_t* pixels, int baseline, const char* str, rgb c, bool shadow) {
  text(s, pixels, baseline, str, c, (float(kW) - width(s, str)) / 2, shadow);
}

void progress(const fr_font& small, const fr_page& page, uint8_t* pixels) {
  const rgb frame{128, 112, 104};
  fill_box(pixels, 70, 316, 570, 318, frame);
  fill_box(pixels, 70, 330, 570, 332, frame);
  fill_box(pixels, 70, 318, 72, 330, frame);
  fill_box(pixels, 568, 318, 570, 330, frame);
  fill_box(pixels, 72, 318, 568, 330, {24, 8, 8});
  // The share is taken in double so done * 496 cannot overflow; a total of 0 draws no fill.
  // Example: 1 of 3 gives 72 + 165.3, truncated to 237, so columns 72 to 236 are filled.
  const int end = page.total ? 72 + int(double(page.done) * 496.0 / double(page.total)) : 72;
  // Requiring 73 leaves the track empty until at least one column is earned.
  if (end >= 73) {
    const int stop = std::min(end, kW);
    fill_box(pixels, 72, 318, stop, 321, {255, 128, 96});
    fill_box(pixels, 72, 321, stop, 330, {216, 40, 32});
  }
  const rgb grey{208, 200, 192};
  text(&small, pixels, 352, page.file ? page.file : "", grey, 72, false);
  char amounts[96];
  // Integer division rounds the percentage down, and the shifts by 20 round both amounts down to
  // whole MB: 1 of 3 bytes reads "0 of 0 MB  33%".
  const int percent = page.total ? int(page.done * 100 / page.total) : 0;
  std::snprintf(amounts, sizeof amounts, "%llu of %llu MB  %d%%", static_cast<unsigned long long>(page.done >> 20),
                static_cast<unsigned long long>(page.total >> 20), percent);
  // The amounts are right-aligned to end at column 568, on the same baseline as the file name.
  text(&small, pixels, 352, amounts, grey, 568 - width(&small, amounts), false);
}

// One button prompt (a key cap with its label, then what the button does); the pen for the next.
float prompt(const fr_font& s, uint8_t* pixels, const char* label, const char* action, float x) {
  // The cap spans from x to x + w + 12 with the label at x + 6; the action starts at x + w + 20,
  // and the next prompt begins 28 pixels after the action.
  const float w = width(&s, label);
  const int x0 = std::max(0, int(x));
  const int x1 = std::min(int(x + w + 12), kW);
  const int y0 = std::max(0, 421 - int(s.metrics.ascent));
  const int y1 = 427 + std::min(int(s.metrics.descent), 21);
  fill_box(pixels, x0, y0, x1, y1, {232, 224, 216});
  text(&s, pixels, 424, label, {32, 8, 8}, x + 6, false);
  text(&s, pixels, 424, action, {240, 232, 224}, x + w + 20, false);
  return x + w + 20 + width(&s, action) + 28;
}

// Only blanks, line feeds and the terminator end a word; tabs and other bytes stay inside it.
bool word_byte(char c) { return c != ' ' && c != '\n' && c != '\0'; }

}  // namespace

fr_font fr_style(const tl_fonts* fonts, int style) {
  // Indexed by the FR_STYLE_ constants, in their order.
  static const struct {
    uint32_t font;
    float size, spacing;
  } kStyles[] = {{uint32_t(TL_FONT_SERIF_BOLD), 30, 3.0f},
                 {uint32_t(TL_FONT_SANS_BOLD), 16, 1.5f},
                 {uint32_t(TL_FONT_SANS), 14, 0},
                 {uint32_t(TL_FONT_SANS), 13, 0}};
  fr_font f;
  f.fonts = fonts;
  f.font = kStyles[style].font;
  f.size = kStyles[style].size;
  f.spacing = kStyles[style].spacing;
  tl_font_metrics(fonts, f.font & 0xFF, f.size, &f.metrics);
  return f;
}

float fr_width(const fr_font* s, const char* str, std::size_t length) {
  float w = 0;
  std::size_t i = 0;
  while (i < length) {
    const uint32_t code = next_code(str, i, length);
    std::size_t j = i;
    w += advance(s, code, j < length ? next_code(str, j, length) : 0);
  }
  return w;
}

int fr_layout(const fr_font* s, const char* body, int state, fr_line out[FR_MAX_LINES]) {
  if (!body || !body[0]) return 0;
  const int limit = state == FR_EXTRACTING ? 300 : 372;
  const std::size_t size = std::strlen(body);
  int count = 0;
  std::size_t pos = 0;
  int baseline = kFirstBaseline;
  while (count < FR_MAX_LINES) {
    const std::size_t start = pos;
    std::size_t p = start;
    std::size_t brk = 0;
    bool have_break = false;
    // Word by word while the line fits.
    for (;;) {
      std::size_t q = p;
      while (word_byte(body[q])) ++q;
      const bool free_pass = q == p && p == start;
      if (!free_pass && fr_width(s, body + start, q - start) > kBodyWidth) break;
      brk = q;
      have_break = true;
      // One blank after a fitting word is stepped over; a second blank forms an empty word, which
      // is kept, so "one  \n" lays out as "one ".
      if (body[q] == ' ') ++q;
      if (body[q] == '\n' || body[q] == '\0') break;
      p = q;
    }
    std::size_t end = brk;
    // Reached when the first word alone is wider than the line. The end > start test takes at
    // least one character, so a line always advances.
    if (!have_break) {
      // No word fits (or nothing but a line feed): whole characters while they fit, at least one.
      std::size_t i = start;
      end = start;
      while (body[i] != '\n' && body[i] != '\0') {
        std::size_t j = i;
        next_code(body, j, size);
        if (end > start && fr_width(s, body + start, j - start) > kBodyWidth) break;
        end = i = j;
      }
    }
    out[count++] = {uint32_t(start), uint32_t(end - start), baseline};
    pos = end;
    while (body[pos] == ' ') ++pos;
    // Two line feeds give a 31-pixel step. In "one\n\n\ntwo" the third line feed starts an empty
    // line at 199, and "two" follows at 220.
    if (body[pos] == '\n' && body[pos + 1] == '\n') {
      pos += 2;
      baseline += 31;
    } else {
      if (body[pos] == '\n') ++pos;
      baseline += 21;
    }
    // Stops at the end of the text, or when the next baseline would pass the limit.
    if (body[pos] == '\0' || baseline > limit) break;
  }
  return count;
}

void page_plot(tl_plot_target* target, int32_t x, int32_t y) {
  if (x < 0 || x >= kW || y < 0 || y >= kH) return;
  // The cast holds because base is page_target's first member; the glyph drawer hands back the
  // pointer it was given.
  const page_target* t = reinterpret_cast<const page_target*>(target);
  uint8_t* p = t->base.pixels + (std::size_t(y) * kW + std::size_t(x)) * 4;
  p[0] = t->rgb[0];
  p[1] = t->rgb[1];
  p[2] = t->rgb[2];
  p[3] = 255;
}

void fr_draw(const tl_fonts* fonts, const fr_page* page, uint8_t* pixels) {
  // The styles and their metrics are rebuilt on every draw.
  const fr_font title = fr_style(fonts, FR_STYLE_TITLE), heading = fr_style(fonts, FR_STYLE_HEADING),
                body = fr_style(fonts, FR_STYLE_BODY), small = fr_style(fonts, FR_STYLE_SMALL);
  background(pixels);
  centred(&title, pixels, 66, "BRAMBLE CIRCUIT", {255, 248, 240}, true);
  centred(&small, pixels, 88, "NATIVE PORT", {208, 144, 128}, false);
  if (page->title) centred(&heading, pixels, 132, page->title, {255, 216, 96}, true);
  fr_line lines[FR_MAX_LINES];
  const int n = fr_layout(&body, page->body, page->state, lines);
  for (int i = 0; i < n; ++i)
    text(&body, pixels, lines[i].baseline, page->body + lines[i].start, lines[i].length, {240, 232, 224}, kBodyX,
         false);
  if (page->state == FR_EXTRACTING) progress(small, *page, pixels);
  if (page->action_a || page->action_b) {
    // The dark rule above the prompts appears only when there is at least one prompt.
    fill_row(pixels, 396, 0, kW, {96, 8, 12});
    float x = kBodyX;
    if (page->action_a) x = prompt(body, pixels, page->label_a ? page->label_a : "X", page->action_a, x);
    // Back's prompt follows confirm's pen, or starts at the body's left edge when confirm has no
    // action.
    if (page->action_b) prompt(body, pixels, page->label_b ? page->label_b : "CIRCLE", page->action_b, x);
  }
}

// ---- Showing ------------------------------------------------------------------------------------------

namespace {
// One texture for every page, kept with the device that made it so that first_run_release frees it
// on that device.
SDL_GPUTexture* g_texture = nullptr;
SDL_GPUDevice* g_device = nullptr;
}  // namespace

SDL_GPUTexture* first_run_texture() { return g_texture; }

void first_run_release() {
  if (g_texture) SDL_ReleaseGPUTexture(g_device, g_texture);
  g_texture = nullptr;
  g_device = nullptr;
}

void first_run_show(void* user, const uint8_t* pixels) {
  const display_state* ds = static_cast<const display_state*>(user);
  SDL_GPUDevice* device = ds->device;
  // A failed creation skips this page; the next call tries again.
  if (!g_texture) {
    SDL_GPUTextureCreateInfo info{};
    info.type = SDL_GPU_TEXTURETYPE_2D;
    info.format = SDL_GPU_TEXTUREFORMAT_R8G8B8A8_UNORM;
    info.usage = SDL_GPU_TEXTUREUSAGE_SAMPLER;
    info.width = FR_PAGE_W;
    info.height = FR_PAGE_H;
    info.layer_count_or_depth = 1;
    info.num_levels = 1;
    info.sample_count = SDL_GPU_SAMPLECOUNT_1;
    g_texture = SDL_CreateGPUTexture(device, &info);
    if (!g_texture) return;
    g_device = device;
  }
  SDL_GPUTransferBufferCreateInfo tinfo{};
  tinfo.usage = SDL_GPU_TRANSFERBUFFERUSAGE_UPLOAD;
  tinfo.size = uint32_t(FR_PAGE_BYTES);
  // A fresh upload buffer for each page, released after the command buffer is submitted.
  SDL_GPUTransferBuffer* buffer = SDL_CreateGPUTransferBuffer(device, &tinfo);
  if (!buffer) return;
  void* mapped = SDL_MapGPUTransferBuffer(device, buffer, false);
  if (!mapped) {
    SDL_ReleaseGPUTransferBuffer(device, buffer);
    return;
  }
  std::memcpy(mapped, pixels, FR_PAGE_BYTES);
  SDL_UnmapGPUTransferBuffer(device, buffer);
  SDL_GPUCommandBuffer* cmd = SDL_AcquireGPUCommandBuffer(device);
  if (!cmd) {
    SDL_ReleaseGPUTransferBuffer(device, buffer);
    return;
  }
  SDL_GPUCopyPass* copy = SDL_BeginGPUCopyPass(cmd);
  SDL_GPUTextureTransferInfo src{};
  src.transfer_buffer = buffer;
  SDL_GPUTextureRegion dst{};
  dst.texture = g_texture;
  dst.w = FR_PAGE_W;
  dst.h = FR_PAGE_H;
  dst.d = 1;
  SDL_UploadToGPUTexture(copy, &src, &dst, false);
  SDL_EndGPUCopyPass(copy);
  SDL_GPUTexture* swapchain = nullptr;
  uint32_t w = 0, h = 0;
  // The swapchain texture can be null, such as when the window is minimized; the command buffer is
  // still submitted so the upload lands in the page texture.
  if (ds->window && SDL_WaitAndAcquireGPUSwapchainTexture(cmd, ds->window, &swapchain, &w, &h) && swapchain) {
    present_record(cmd, swapchain, w, h, g_texture, FR_PAGE_W, FR_PAGE_H, true, ds->integer != 0, -1);
  }
  SDL_SubmitGPUCommandBuffer(cmd);
  SDL_ReleaseGPUTransferBuffer(device, buffer);
}
