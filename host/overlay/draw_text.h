// Drawing the English into the game's pictures, and the draw layer's substitution hook. On the first
// upload that matches a bound entry, the entry's picture is redrawn: its background and ink indices
// are found, the rows holding the game's text gathered into bands, the area cleared to the background
// and the English drawn in the ink, fitted, broken into lines and placed the way the game's text was.
// The result is an index picture of the same format and size, kept in the entry for the run.
#pragma once

#include <cstdint>

#include "host/overlay/fonts.h"
#include "host/overlay/text_file.h"

struct dl_stream;
struct pr_prompts;

inline constexpr int TL_MAX_BANDS = 32;
inline constexpr int TL_MAX_CODES = 512;  // code points of English drawn at most
inline constexpr int TL_MAX_LINES = 32;
inline constexpr float TL_MIN_SIZE = 9.0f;

struct tl_band {
  int32_t top, bottom, left, right;  // inclusive
};

// What drawing finds in an entry's picture: the region the text keeps to (the entry's area clipped to
// the picture, or all of it), the background (the region's most frequent index) and ink (the most
// frequent other one; ties go to the lower index), and the bands of rows holding the game's text,
// top to bottom (rows one empty row apart share a band).
struct tl_analysis {
  int32_t x0, y0, x1, y1;
  uint32_t background, ink;
  int32_t bands;
  tl_band band[TL_MAX_BANDS];
};
void tl_analyse(const tl_entry* entry, tl_analysis* out);

// The hook's user record, owned by the main program.
struct text_subst {
  pr_prompts* prompts = nullptr;
  tl_text* text = nullptr;
  bool english = false;
};

// The entry's picture redrawn (newly allocated, its format and size), or nullptr without fonts or
// memory; sets the entry's fit status. `font` is a TL_FONT_* number other than TL_FONT_DEFAULT.
uint8_t* tl_draw(const tl_fonts* fonts, tl_entry* entry, uint32_t font);
// The drawn pixels of the bound entry whose picture is this upload, made on first use; nullptr for
// an upload no entry matches (or when drawing fails; the next upload tries again).
const uint8_t* tl_subst(tl_text* text, uint64_t key, uint32_t format, uint32_t width, uint32_t height);
// The draw layer's substitution hook: the prompts' cells first, then the English while it is on.
const uint8_t* subst_both(void* user, uint64_t key, uint32_t psm, uint32_t width, uint32_t height,
                          const uint8_t* data, uint32_t variant);
// A bound entry as a tool or test sees it, its drawing made now if there is none yet (`drawn` stays
// nullptr when drawing fails). Points into the entry: valid until the text is bound again or freed.
struct tl_picture_view {
  uint32_t file_id;
  const char* path;
  uint32_t format, width, height;
  const uint8_t* pixels;
  const uint8_t* drawn;
  const uint32_t* palette;  // 256 RGBA colours
  uint32_t optional;
  int32_t fit;
  const char* english;
};
// 0 with the view of entry `n`, or -1 for a number out of range or an entry that is not bound.
int tl_picture(tl_text* text, uint32_t n, tl_picture_view* view);
// Installs subst_both when there are prompts, or English text that is on (else no hook), and the
// prompts' variant callback when there are prompts. Every call makes the draw layer look each
// texture up again.
void set_subst(dl_stream* stream, text_subst* subst);
