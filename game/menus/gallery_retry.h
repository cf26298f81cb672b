// The gallery's retry menu over a lost challenge (a state of the round flow: the fight darkens and
// RETRY, SELECT and TITLE are offered, then a fade-out into the chosen job), the in-fight restart the
// gallery pause page starts, and the small routines both share or offer: the in-place restart of the
// current fight with its start delay, the menu's cursor and drawer, the exit fade, two direct exits to
// the title reset, and the swallowing of the buttons that closed a menu. GalleryRetry_Execute and
// gallery_reset are declared in gallery.h, beside the record whose restart word gallery_reset steps.
#pragma once

#include <cstdint>
#include <span>

#include "game/runtime/core.h"
#include "game/runtime/functions.h"
#include "game/runtime/module.h"
#include "game/runtime/record.h"

// One row of the retry menu's table (module data at brc_sym_GalleryRetryItems): the text, its place
// and three words the drawer never reads.
struct GalleryRetryItem : brc_record<GalleryRetryItem> {
  static constexpr field<uint32_t> text{0};
  static constexpr field<int32_t> x{4};
  static constexpr field<int32_t> y{8};
  static constexpr field_array<uint32_t, 3> unused{12};
  static constexpr uint32_t bytes = 24;
};
BRC_RECORD(GalleryRetryItem, text, x, y, unused);

inline constexpr int32_t GALLERY_RETRY_ITEMS = 3;
struct GalleryRetryItems : brc_record<GalleryRetryItems> {
  static constexpr field_array<GalleryRetryItem, GALLERY_RETRY_ITEMS> item{0};
  static constexpr uint32_t bytes = 72;
};
BRC_RECORD(GalleryRetryItems, item);

inline constexpr int32_t GALLERY_RETRY_RETRY = 0, GALLERY_RETRY_SELECT = 1, GALLERY_RETRY_TITLE = 2;
// The jobs a restart or the retry menu leaves for: the fight's first job (the same challenge again),
// the fight's main job (the in-place restart), the gallery screen, the auto-save job, the title reset.
inline constexpr int32_t GALLERY_JOB_FIGHT = 30;
inline constexpr int32_t GALLERY_JOB_IN_PLACE = 32;
inline constexpr int32_t GALLERY_JOB_SCREEN = 27;
inline constexpr int32_t GALLERY_JOB_AUTOSAVE = 45;
inline constexpr int32_t GALLERY_JOB_TITLE_RESET = 3;

// Mode 0: the current fight restarted in place (the win marks and messages gone, the round's records
// and both players reset, the clock set) and its fade-in started; 0 comes back. Any other mode: one
// field of the start delay, 1 on the field that starts the round (music and the round's intro), else 0.
int32_t gallery_restart(Core& c, int32_t mode);
// Up and Down on either pad's held words with the menu repeat move the cursor word at `cursor` over
// the three items, wrapping.
void operate_gallery_retry(Core& c, uint32_t cursor);
// The menu: the darkening box, then the table's three rows, the one at `cursor` bright.
void disp_gallery_retry(Core& c, uint32_t table, int32_t cursor);
void Exit_GalleryRetry(Core& c);     // the exit fade started (20 fields) and the sounds stopped
void gallery_retry_select(Core& c);  // straight to the title reset at full brightness
void gallery_retry_title(Core& c);   // the same
// The buttons newly pressed this field forgotten on both pads (in training also the trainee's words),
// so that the press that closed a menu does not act in the fight.
void set_noskill(Core& c);

extern const std::span<const core_fn_def> brc_fns_gallery_retry;
extern const std::span<const core_data> brc_data_gallery_retry;
