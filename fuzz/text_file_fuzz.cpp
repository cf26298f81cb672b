// English text files: the input is a file set, main.lang and up to three files it can include
// (1.lang, 2.lang, 3.lang), separated by NUL bytes; main.lang is read as the program reads the text
// at start-up, and the first kept entries are drawn, with their layouts, sizes, areas and English,
// into a picture with two lines of text (PSMT8 or PSMT4 by turns).
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "fuzz/fuzz_util.h"
#include "host/overlay/draw_text.h"
#include "host/overlay/fonts.h"
#include "host/overlay/game_files.h"
#include "host/overlay/text_file.h"

namespace {

const tl_fonts* fonts() {
  static tl_fonts* f = [] {
    char msg[512];
    tl_fonts* loaded = tl_fonts_load(BRC_FUZZ_FONTS, msg, sizeof msg);
    if (!loaded) {
      std::fprintf(stderr, "text_file_fuzz: %s\n", msg);
      std::abort();
    }
    return loaded;
  }();
  return f;
}

void draw(tl_entry* e, bool four_bits) {
  constexpr uint32_t w = 96, h = 40;
  std::vector<uint8_t> pixels(four_bits ? w * h / 2 : w * h, 0);
  tl_plot_target t{pixels.data(), four_bits ? TL_PSMT4 : TL_PSMT8, w, h, 5};
  for (int32_t y = 8; y < 14; ++y)
    for (int32_t x = 10; x < 80; ++x) tl_plot(&t, x, y);
  for (int32_t y = 24; y < 30; ++y)
    for (int32_t x = 14; x < 60; ++x) tl_plot(&t, x, y);
  e->format = t.format;
  e->width = w;
  e->height = h;
  e->pixels = pixels.data();
  std::free(tl_draw(fonts(), e, uint32_t(e->font < 0 ? TL_FONT_SANS_BOLD : e->font)));
  e->pixels = nullptr;
  e->format = 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  static const std::string names[] = {brc_fuzz::temp_path("main.lang"), brc_fuzz::temp_path("1.lang"),
                                      brc_fuzz::temp_path("2.lang"), brc_fuzz::temp_path("3.lang")};
  std::size_t at = 0;
  for (int f = 0; f < 4; ++f) {
    const uint8_t* end = f < 3 ? static_cast<const uint8_t*>(std::memchr(data + at, 0, size - at)) : nullptr;
    const std::size_t n = end ? std::size_t(end - (data + at)) : size - at;
    brc_fuzz::write_file(names[f], data + at, n);
    at = end ? at + n + 1 : size;
  }
  char msg[2048];
  tl_text* t = tl_open(TL_RELEASE_KR, names[0].c_str(), nullptr, msg, sizeof msg);
  if (!t) return 0;
  for (uint32_t i = 0; i < tl_count(t) && i < 4; ++i) draw(&t->entries[i], i % 2 == 1);
  tl_free(t);
  return 0;
}
