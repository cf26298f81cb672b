// The gallery: its screens, challenges and picture viewer, with the picture and challenge tables of the
// boot executable (its working record, GalleryInfo, is in game/records/gallery.h).
#pragma once

#include <span>

#include "game/menus/gallery_pages.h"
#include "game/records/gallery.h"
#include "game/runtime/core.h"
#include "game/runtime/functions.h"
#include "game/runtime/module.h"
#include "game/runtime/record.h"

// One row of the picture table (boot-executable data at brc_sym_GalleryPictures, by picture number).
struct GalleryPicture : brc_record<GalleryPicture> {
  static constexpr field<uint32_t> number{0};      // the picture's number text
  static constexpr field<int32_t> challenge{4};    // -1: no challenge
  // A challenge's computer level; without a challenge, -1 marks a user-gallery picture.
  static constexpr field<int32_t> cpu_level{8};
  // A challenge's time limit; without a challenge, -1 marks an ending picture, else a story one.
  static constexpr field<int32_t> time{12};
  static constexpr field<int32_t> command{16};     // the move shown during the challenge, -1 none
  static constexpr field<uint32_t> rule{20};       // the challenge's GalleryChallenge record
  static constexpr uint32_t bytes = 24;
};
BRC_RECORD(GalleryPicture, number, challenge, cpu_level, time, command, rule);

// One challenge's rules (boot-executable data). P is the gallery player's side, E the opponent's.
struct GalleryChallenge : brc_record<GalleryChallenge> {
  // Low byte the character id; bit 12 the variant 2; bit 8 the side cannot be knocked out.
  static constexpr field<uint32_t> player{0};
  static constexpr field<uint32_t> enemy{4};
  static constexpr field<int16_t> player_life{8};   // in eighths of full health; 0 gives 1 point
  static constexpr field<int16_t> enemy_life{10};
  static constexpr field<int16_t> player_tension{12};  // in 1/128 of the full 10,000
  static constexpr field<int16_t> enemy_tension{14};
  static constexpr field<int16_t> player_guard{16};    // the guard gauge's floor
  static constexpr field<int16_t> enemy_guard{18};
  static constexpr field<uint32_t> flags{20};
  static constexpr field<int32_t> goal{24};            // bit 1 combo goal, bit 3 time-out loses, bit 4 wins
  static constexpr field<int32_t> goal_count{28};
  static constexpr field<int32_t> enemy_variant{32};   // -1 a normal colour, else the special version
  static constexpr uint32_t bytes = 36;
};
BRC_RECORD(GalleryChallenge, player, enemy, player_life, enemy_life, player_tension, enemy_tension, player_guard,
           enemy_guard, flags, goal, goal_count, enemy_variant);

// GALLERY chosen on the title: the record made once, both sides' selections and characters cleared,
// their games over, the stage 0.
void gallery_init(Core& c);
// Story picture n (0-41; 42-57 the endings) shown: its flag set, the story pictures counted into the
// unlock level and the colours.
void gallery_story_set(Core& c, int32_t n);
// Each gallery menu field: the cleared challenges (the record's copy) counted into the unlock level.
void gallery_bonus_set(Core& c);

// The gallery fight's per-field check: the sides' control, health, timers and tension kept by the
// challenge's rules, the combo goal, the goal display (unless a pause sub-page is open) and the
// in-fight restart's step.
void gallery_status_chk(Core& c);
// The challenge's goal: the combo count to reach, and the move's command as marks in the fight.
void prac_mark_disp_gallery(Core& c);
// The gallery's retry screen inside the fight, by step: the next step, 0 when done (gallery_retry.cpp).
int32_t GalleryRetry_Execute(Core& c, int32_t step);
// The in-fight restart the pause page starts (GalleryInfo::reset 1), by step: the next step, 0 when
// done (gallery_retry.cpp).
int32_t gallery_reset(Core& c, int32_t step);
// A challenge's rules for picture `pict` written into the record, P the gallery player's side and E the
// opponent's.
void gallery_game_init(Core& c, int32_t pict, int32_t player, int32_t enemy);
void gallery_result_disp(Core& c);  // the result page, one field (gallery_pages.cpp)
void gallery_bonus_disp(Core& c);   // the bonus page, one field (gallery_pages.cpp)

// ---- The gallery screen (gallery.cpp) and its picture viewer (gallery_viewer.cpp) ----
// The screen's menu table (module data at brc_sym_GalleryMenuItems): the five items' texts and places.
inline constexpr int32_t GALLERY_ITEMS = 5;
struct GalleryMenuItems : brc_record<GalleryMenuItems> {
  static constexpr field_array<GalleryTextRow, GALLERY_ITEMS> item{0};
  static constexpr uint32_t bytes = 120;
};
BRC_RECORD(GalleryMenuItems, item);

// The menu's cursor values (gallery_sel).
inline constexpr int32_t GALLERY_CHALLENGE = 0, GALLERY_VIEW = 1, GALLERY_RESULT = 2, GALLERY_BONUS = 3,
                         GALLERY_TITLE = 4;
inline constexpr int32_t GALLERY_TRAIL_COPIES = 8;  // the sliding thumbnails and the viewer's zoom-in copies

// The gallery's jobs: 27 the set-up and the menu file's request, 28 its wait, 29 the screen's steps.
void GalleryInit(Core& c);
void GalleryLoad(Core& c);
void GalleryMain(Core& c);
// A loaded texture file's offset table made into addresses (once), then its textures entered into
// the texture slots from `slot` on.
void Gallery_Main_Init(Core& c, uint32_t table, int32_t slot);
// The title and the five items of the menu table at `items`, then the cleared challenges counted.
void gallery_mode_disp(Core& c, uint32_t items, int32_t cursor);
void gal_select_mode(Core& c);             // one field of the menu's input
void put_thumbnail(Core& c);               // the current picture's sliding thumbnails and caption
void gallery_info_disp(Core& c, int32_t pict);  // the picture's information panel
void gallery_fade_bg(Core& c);             // one step of the darkening background
void gallery_mode_init(Core& c);           // the screen's display set-up alone
void gallery_mode_exit(Core& c);           // a black clear colour and a black full-screen box
// Whether picture `pict` has a challenge, and whether it can be viewed (cleared, or a user picture),
// from the picture table and the record's copy of the cleared flags.
bool gallery_has_challenge(Core& c, int32_t pict);
bool gallery_can_view(Core& c, int32_t pict);

// One field of the screen's 20-field fade-out over what `draw` draws and the darkening background:
// the first field (timer 0) starts the fade; true while it runs, false once it has ended (nothing is
// drawn in that field).
bool gallery_fading(Core& c, void (*draw)(Core&));

// The picture viewer: the screen's steps 2 to 5 (one field of `step`), and its input.
void gallery_viewer_step(Core& c, int32_t step);
void gal_fullscreen_keycheck(Core& c);

extern const std::span<const core_fn_def> brc_fns_gallery;
extern const std::span<const core_data> brc_data_gallery;
extern const std::span<const core_fn_def> brc_fns_gallery_viewer;
extern const std::span<const core_data> brc_data_gallery_viewer;

extern const std::span<const core_fn_def> brc_fns_gallery_records;
extern const std::span<const core_data> brc_data_gallery_records;
extern const std::span<const core_fn_def> brc_fns_gallery_challenge;
extern const std::span<const core_data> brc_data_gallery_challenge;
