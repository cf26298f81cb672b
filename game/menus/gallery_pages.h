// The gallery's RESULT and BONUS pages (gallery_result_disp, gallery_bonus_disp, declared in gallery.h):
// their fixed texts stand in tables of the Core's own data, rows of a text's address and its place.
#pragma once

#include <span>

#include "game/runtime/core.h"
#include "game/runtime/functions.h"
#include "game/runtime/module.h"
#include "game/runtime/record.h"

// One fixed text of a gallery page: its address and its top-left corner; the last three words are 0.
struct GalleryTextRow : brc_record<GalleryTextRow> {
  static constexpr field<uint32_t> text{0};
  static constexpr field<int32_t> x{4};
  static constexpr field<int32_t> y{8};
  static constexpr field_array<uint32_t, 3> spare{12};
  static constexpr uint32_t bytes = 24;
};
BRC_RECORD(GalleryTextRow, text, x, y, spare);

inline constexpr uint32_t GALLERY_RESULT_ROWS = 6;  // with the fourth level's row; 5 without it
inline constexpr uint32_t GALLERY_BONUS_ROWS = 6;

extern const std::span<const core_fn_def> brc_fns_gallery_pages;
extern const std::span<const core_data> brc_data_gallery_pages;
