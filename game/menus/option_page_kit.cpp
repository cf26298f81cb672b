// The option pages' kit (option_page_kit.h).
#include "game/menus/option_page_kit.h"

#include "game/draw/fonts.h"
#include "game/draw/rows/fonts.h"
#include "game/draw/text_kit.h"
#include "game/draw/textures.h"
#include "game/menus/options.h"
#include "game/system/rows/game_info.h"
#include "game/system/rows/sound_requests.h"
#include "game/system/sound_requests.h"

namespace menu_kit {

// Prepares the Core for one option page, in order: the DC font slots and their pictures, the sound
// rows, the queue held by the lock flag, a sound_ear over that queue, and finally the page word
// set to page_bit so the page counts as open.
option_page::option_page(int32_t page_bit) {
  t.place(brc_sym_DcFontSlots);
  // One cell layout per DC font, DC_FONTS of them in slot order.
  const text_kit::dc_cells cells[DC_FONTS] = {{32, 32, 10, 8, 4, 6}, {20, 24, 7, 10, 3, 4}, {16, 16, 8, 16, 2, 3}};
  text_kit::dc_fonts(c, cells, kDcPictures, kDcSlot);
  for (auto row : {brc_sym_SoundDriver, brc_sym_SoundQueue, brc_sym_SoundRequest, brc_sym_IOPLockFlag}) t.place(row);
  c.st_u32(core_addr(c, brc_sym_IOPLockFlag), 1);  // the queue is kept, not sent
  ear = std::make_unique<sound_ear>(c);
  // Set last, the way the menu's Circle sets a page's bit before the page is called.
  c.st(brc_sym_opt, OptionMenu::page, page_bit);
}

// Labels go one after another from labels_next, which keeps advancing, so a later call never
// overwrites earlier labels; e.g. {"POSITION V", "POSITION H"} with y0 112 and dy 48 gives rows at
// y 112 and 160, with labels at kLabels and kLabels + 11.
void option_page::rows(uint32_t at, const std::vector<std::string>& labels, int32_t x, int32_t y0, int32_t dy) {
  for (size_t r = 0; r < labels.size(); ++r) {
    const uint32_t row = at + OptionRow::bytes * uint32_t(r);
    c.st(row, OptionRow::text, labels_next);
    c.st(row, OptionRow::x, ee_fpu_cvt_s_w(x));
    c.st(row, OptionRow::y, ee_fpu_cvt_s_w(y0 + dy * int32_t(r)));
    // The <= bound also copies the terminating NUL from c_str().
    for (size_t i = 0; i <= labels[r].size(); ++i) c.st_u8(labels_next++, uint8_t(labels[r].c_str()[i]));
  }
}

std::vector<int32_t> option_page::field(void (*page)(Core&, int32_t), uint32_t held0, uint32_t pressed0,
                                        uint32_t held1, uint32_t pressed1) {
  // Pressed bits are ORed into the held word, so a newly pressed button also counts as held in
  // that field.
  set_pads(c, held0 | pressed0, pressed0, held1 | pressed1, pressed1);
  SpriteInit(c);
  // A run value of 1 runs one field of the page; 0 would open it.
  page(c, 1);
  // Only what this field queued, since the queue is kept rather than sent.
  return ear->heard();
}

// Stays true until the page clears its own bit on closing.
bool option_page::open(int32_t page_bit) { return (c.ld(brc_sym_opt, OptionMenu::page) & page_bit) != 0; }

// The first run whose text matches wins; a default-constructed run means none matched.
draw_trace::dc_text option_page::dc(const std::string& s) {
  for (const draw_trace::dc_text& run : draw_trace::dc_texts(c))
    if (run.s == s) return run;
  return {};
}

}  // namespace menu_kit
