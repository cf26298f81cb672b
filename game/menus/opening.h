// The opening film that the title shows in turn with the demo battle: job 4 loads the opening file and
// sets up the sprite records and the background areas, job 5 plays a list of scenes one after the
// other (pictures from the file animated by sprite scripts over the moving backgrounds, with white
// bars, scrolling text and flashes), each called once a field with its own frame until it reports
// that it is done. Start on either pad cuts the film short with a fade; at its end, or after the
// fade, the title (job 6) follows.
#pragma once

#include <cstdint>
#include <span>

#include "game/draw/sprite_arg.h"
#include "game/runtime/core.h"
#include "game/runtime/functions.h"
#include "game/runtime/module.h"
#include "game/runtime/record.h"

// A scene of the film: one field at the scene's frame; 1 once the scene is done.
using SceneFn = int32_t(int32_t frame);

// The film's sprite records (the word op_sprites holds their address): 20 SpriteArg records; record n
// shows the picture in slot 128 + n.
inline constexpr uint32_t OPENING_SPRITES = 20;
inline constexpr int32_t OPENING_SPRITE_SLOT = 128;

// The scene list (the module's copy of the executable's): the scene of each job step.
inline constexpr uint32_t OPENING_SCENES = 17;
inline constexpr int32_t OPENING_END_STEP = 16;
struct OpeningScenes : brc_record<OpeningScenes> {
  static constexpr field_array<uint32_t, OPENING_SCENES> scene{0};
  static constexpr uint32_t bytes = 4 * OPENING_SCENES;
};
BRC_RECORD(OpeningScenes, scene);

// The picture sequence's 14 pictures: each one's background effect (BgFxFn) and script.
inline constexpr uint32_t OPENING_PICTURES9 = 14;
struct OpeningPictureList : brc_record<OpeningPictureList> {
  static constexpr field_array<uint32_t, OPENING_PICTURES9> word{0};
  static constexpr uint32_t bytes = 4 * OPENING_PICTURES9;
};
BRC_RECORD(OpeningPictureList, word);

// One word per section of the section pictures: the first picture's entry, the pictures animated,
// the delay of the animation.
struct OpeningSectionTable : brc_record<OpeningSectionTable> {
  static constexpr field_array<int32_t, 4> section{0};
  static constexpr uint32_t bytes = 16;
};
BRC_RECORD(OpeningSectionTable, section);

// op_skip.
inline constexpr int32_t OPENING_PLAYING = 0;
inline constexpr int32_t OPENING_FADING = 1;
inline constexpr int32_t OPENING_LEAVING = 2;

// The jobs.
void OpeningInit(Core& c);
void OpeningMain(Core& c);

// The scenes, in list order, and the end that releases everything and changes to job 6.
int32_t Opening_Seen1(Core& c, int32_t frame);
int32_t Opening_Wait1(Core& c, int32_t frame);
int32_t Opening_Seen2(Core& c, int32_t frame);
int32_t Opening_Seen3(Core& c, int32_t frame);
int32_t Opening_Seen5(Core& c, int32_t frame);
int32_t Opening_Seen7(Core& c, int32_t frame);
int32_t Opening_Seen9(Core& c, int32_t frame);
int32_t Opening_Seen10_00(Core& c, int32_t frame);
int32_t Opening_Seen10_01(Core& c, int32_t frame);
int32_t Opening_Seen11(Core& c, int32_t frame);
int32_t Opening_Flash(Core& c, int32_t frame);
int32_t Opening_Seen12(Core& c, int32_t frame);
int32_t Opening_Seen13(Core& c, int32_t frame);
int32_t Opening_Seen14(Core& c, int32_t frame);
int32_t Opening_Seen15(Core& c, int32_t frame);
int32_t Opening_Seen16(Core& c, int32_t frame);
int32_t OpeningEnd(Core& c, int32_t frame);

// The second halves of Seen3 and Seen5, at their own frames.
void Opening_Seen4(Core& c, int32_t frame);
void Opening_Seen7_5(Core& c, int32_t frame);
// Seen7's section picture set up (its 15th field) and one field of its picture animation.
void Opening_Seen7Sub(Core& c, int32_t section);
void Opening_Seen7Anime(Core& c, int32_t section);

// The sprite records that are not hidden, then the screen flash.
void Opening_Draw(Core& c);
// The skip test alone: the credit line and, on Start, the fade-out.
void Opening_BlankFunc(Core& c);
// Entry e of the opening file into slot 128 + n, and record n shows it.
void RegistSpr(Core& c, int32_t entry, int32_t n);

extern const std::span<const core_fn_def> brc_fns_opening;
extern const std::span<const core_data> brc_data_opening;
