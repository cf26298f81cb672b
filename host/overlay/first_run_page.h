// The first-run screen's pages: painted in software into a 640 x 448 RGBA picture (the size of the
// game's own picture) with the English text's two faces, and shown in the window through the GPU,
// placed like the game's picture. A page is a dark red gradient with scanlines, the game's title, a
// heading, a wrapped body, a progress bar while files are copied, and button prompts.
#pragma once

#include <cstddef>
#include <cstdint>

#include "host/overlay/fonts.h"

struct SDL_GPUTexture;

inline constexpr uint32_t FR_PAGE_W = 640;
inline constexpr uint32_t FR_PAGE_H = 448;
inline constexpr std::size_t FR_PAGE_BYTES = std::size_t(FR_PAGE_W) * FR_PAGE_H * 4;

// The screen's states; a page's state decides its layout.
enum : int { FR_INTRO = 0, FR_CHOOSING = 1, FR_EXTRACTING = 2, FR_REFUSED = 3, FR_READY = 4 };

// What one page shows. Strings may be null (nothing drawn for them).
struct fr_page {
  int state = FR_INTRO;
  const char* title = nullptr;
  const char* body = nullptr;  // UTF-8 with line feeds
  const char* file = nullptr;  // the file being copied (extracting only)
  uint64_t done = 0, total = 0;
  const char* label_a = nullptr;  // confirm's button name; "X" when null
  const char* label_b = nullptr;  // back's button name; "CIRCLE" when null
  const char* action_a = nullptr;  // no prompt for a button without an action
  const char* action_b = nullptr;
};

// A text style: a face (TL_FONT_SERIF or TL_FONT_SANS, TL_FONT_BOLD added for bold) at a size, with
// extra spacing after every character.
struct fr_font {
  const tl_fonts* fonts = nullptr;
  uint32_t font = 0;
  float size = 0, spacing = 0;
  tl_metrics metrics{};
};
enum : int { FR_STYLE_TITLE = 0, FR_STYLE_HEADING = 1, FR_STYLE_BODY = 2, FR_STYLE_SMALL = 3 };
fr_font fr_style(const tl_fonts* fonts, int style);

// The pen advance of `length` bytes of UTF-8 text in the style; kerning looks only inside them.
float fr_width(const fr_font* style, const char* text, std::size_t length);

// One body line: its bytes and its baseline.
struct fr_line {
  uint32_t start = 0, length = 0;
  int32_t baseline = 0;
};
inline constexpr int FR_MAX_LINES = 10;
// Lays the body out in lines of at most 496 pixels from baseline 168, broken between words (a word
// wider than a line is cut between characters); a blank line between paragraphs adds 10 pixels. Ten
// lines at most, seven on an extracting page. Returns the number of lines.
int fr_layout(const fr_font* body_style, const char* body, int state, fr_line out[FR_MAX_LINES]);

// Paints the whole page into `pixels` (FR_PAGE_BYTES, R G B A, alpha 255 everywhere).
void fr_draw(const tl_fonts* fonts, const fr_page* page, uint8_t* pixels);

// The page writer the glyph drawer is given: `target` is a page_target, whose colour it writes with
// alpha 255 at (x, y) inside the page.
struct page_target {
  tl_plot_target base;  // base.pixels is the page
  uint8_t rgb[3];
};
void page_plot(tl_plot_target* target, int32_t x, int32_t y);

// Shows a finished page in the window of `user`, the main program's display_state: uploads it into
// the page texture (made on first use) and blits it into the picture's place on black. Any GPU failure
// skips this page quietly.
void first_run_show(void* user, const uint8_t* pixels);
// The page texture, null before the first show or after first_run_release.
SDL_GPUTexture* first_run_texture();
// Releases the page texture (nothing when there is none).
void first_run_release();
