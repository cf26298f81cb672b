// The story job (jobs 49-51) and the frame its scenes run in: the StoryWork words (one row each,
// game/story/story_work.rows), the start of a story from the title, the first scene function that
// picks the opening, a talk or an ending from the current scene, the scene changes with their start
// values, the two fade steps, the wait rule, the face slots' reset, the story pictures' gallery
// numbers, and the story's own random numbers.
#pragma once

#include <cstdint>
#include <span>

#include "game/runtime/addresses.h"
#include "game/runtime/core.h"
#include "game/runtime/ee_float.h"
#include "game/runtime/functions.h"
#include "game/runtime/record.h"
#include "game/story/rows/story_work.h"

inline constexpr int32_t STORY_INIT_JOB = 49, STORY_LOAD_JOB = 50, STORY_MAIN_JOB = 51;
inline constexpr int32_t STORY_COMMON_FILE = 36, STORY_BG_FILE = 53;
// The files' texture lists: the common file's from PXF slot 80 (the faces), the story file's from 144
// (the messages, picture 143 + id).
inline constexpr int32_t STORY_COMMON_SLOTS = 80, STORY_FILE_SLOTS = 144;
inline constexpr int32_t STORY_PAGE_WAIT = 300;  // fields a page stays without Circle
inline constexpr uint32_t STORY_CIRCLE = 0x20, STORY_START = 0x800;
// fade_init's kinds.
inline constexpr int32_t FADE_IN_FAST = 0, FADE_OUT_FAST = 1, FADE_OUT_SLOW = 2, FADE_IN_SLOW = 3;
// A step's results.
inline constexpr int32_t STEP_RUNNING = 0, STEP_FADED_OUT = 1, STEP_FADED_IN = 2;

// StoryWork's arrays by box (three) and by face slot (two), over their rows' addresses.
inline constexpr field_array<int32_t, 3> kPerBox{0};
inline constexpr field_array<int32_t, 2> kPerSlot{0};
inline constexpr field_array<ee_f32, 2> kPerSlotF{0};

// A StoryWork word (s32 or u32), read and written at its row.
template <class Row>
int32_t sw(Core& c, Row row) {
  return c.ld_s32(core_addr(c, row));
}
template <class Row>
void sw_set(Core& c, Row row, int32_t v) {
  c.st_u32(core_addr(c, row), uint32_t(v));
}
// An element of a StoryWork array: sw_get(c, brc_sym_box_msg, kPerBox.at(b)).
template <class Row, class Field>
auto sw_get(Core& c, Row row, Field element) {
  return c.ld(core_addr(c, row), element);
}
template <class Row, class Field, class Value>
void sw_put(Core& c, Row row, Field element, Value v) {
  c.st(core_addr(c, row), element, v);
}

void StoryInit(Core& c);  // job 49: the three files asked for, the first scene function set
void StoryLoad(Core& c);  // job 50: waits for the loader
void StoryMain(Core& c);  // job 51: the scene function in `scene`

// STORY chosen on the title (init_storymode) is declared with the story record (story.h).
// Installs a scene function (its code address) with its start values.
void change_subjob(Core& c, uint32_t function);
// Starts a fade (FADE_*) under a draw function; a kind above 3 sets only the draw function.
void fade_init(Core& c, uint32_t draw, int32_t kind);
// The two steps: the draw function, then the black overlay; STEP_* results.
int32_t fadein(Core& c);
int32_t fadeout(Core& c);
// A file's texture list linked and loaded into PXF slots from `first`, up to its first empty entry.
void set_fileid(Core& c, uint32_t list, int32_t first);
// The wait rule: Circle on the story side's pad ends the wait (0); else the wait before this field,
// counted down.
int32_t WAIT(Core& c);
// The story's random numbers: a 64-bit seed stepped, its low 31 bits.
int32_t do_rand(Core& c, uint32_t seed);
int32_t my_rand(Core& c);
// The first scene function of job 51: the faces and boxes reset, the textures, then the opening, a
// talk or an ending by the current scene's kind.
void story_main_init(Core& c);
// A face slot back to its start: off screen at (740, 580), its after-images at {800, 800, 0, 0}.
void init_face_motion(Core& c, int32_t slot);
// Character `id`'s story header (a StoryHeader).
uint32_t story_header(Core& c, int32_t id);
// Story picture `index` of the story character as the gallery numbers it, and marked seen.
int32_t story_picture_number(Core& c, int32_t index);
void set_gallery_flag(Core& c, int32_t index);
// One picture centred on (x, y), the whole texture at the same scale both ways, from a SpriteArg in
// a frame of its own (the faces and the message boxes).
void story_sprite(Core& c, int32_t slot, ee_f32 x, ee_f32 y, ee_f32 z, ee_f32 scale, ee_f32 alpha);
// The story side's newly pressed buttons.
uint32_t story_pressed(Core& c);

extern const std::span<const core_fn_def> brc_fns_driver;
