// Story mode: the story record (at brc_sym_story), the player's progress that survives job changes
// and fights; the boot executable's story data (a chapter list and a story header per character id,
// the chapters' 36-byte scenes, their message lists and battle-settings lists); the scene-function
// types the story job calls through its work words; and the scene moves and battle set-up that the
// fight calls into (game/story/scenes.cpp).
#pragma once

#include <cstdint>

#include <span>

#include "game/runtime/core.h"
#include "game/runtime/ee_float.h"
#include "game/runtime/functions.h"
#include "game/runtime/record.h"

// The story job's work words hold code addresses of these (game/story/driver.h): a scene function
// each field, a step (a fade: 0 running, 1 faded out, 2 faded in) and a draw function under it.
using StorySceneFn = void();
using StoryStepFn = int32_t();
using StoryDrawFn = void();

// One after-image of a face slot: its offsets from the slot's base, its scale and its alpha.
struct FaceMotion : brc_record<FaceMotion> {
  static constexpr field<int32_t> x{0};
  static constexpr field<int32_t> y{4};
  static constexpr field<ee_f32> scale{8};
  static constexpr field<ee_f32> alpha{12};
  static constexpr uint32_t bytes = 16;
};
BRC_RECORD(FaceMotion, x, y, scale, alpha);
inline constexpr uint32_t FACE_TRAIL = 16;  // motion records per face slot, record 0 the newest

// A fighter's start position from the scene's settings (0 and 0 keep the default), in 1/100 pixel.
struct StoryStart : brc_record<StoryStart> {
  static constexpr field<int32_t> x{0};
  static constexpr field<int32_t> y{4};
  static constexpr uint32_t bytes = 8;
};
BRC_RECORD(StoryStart, x, y);

struct StoryProgress : brc_record<StoryProgress> {
  static constexpr field<int32_t> side{0};           // the pad side that plays the story
  static constexpr field<int32_t> losses{4};
  static constexpr field<int32_t> won{8};            // 1: the story player won the last fight
  static constexpr field<int32_t> entry_running{12};  // 1 while the scripted fight entry runs
  // Indexes into the scene's battle-settings list, then the direction words: the story side's first.
  // A scripted battle steps the same index through the scene's script two entries at a time.
  static constexpr field_array<int32_t, 2> list_index{16};
  // A scripted battle's fields into the current script entry, story side first, and each pad side's
  // last scripted pad word (by side, not story side first).
  static constexpr view_array<int32_t, 2> script_step{0x18};
  static constexpr view_array<uint32_t, 2> last_pad{0x20};
  // Two pairs of words the fight's entrance clears: the first when it ends, the second when it starts.
  static constexpr field_array<int32_t, 2> words_18{0x18};
  static constexpr field_array<int32_t, 2> words_20{0x20};
  static constexpr field_array<int32_t, 2> direction{40};
  static constexpr field_array<int32_t, 2> direction_value{48};  // by side: value2 of the direction entry
  // The same words read by the fight's boss check: nonzero, the side plays its boss version.
  static constexpr view_array<int32_t, 2> boss{48};
  static constexpr field_array<int32_t, 2> kind{56};             // by side: its character-kind value
  static constexpr field_array<StoryStart, 2> start{64};         // by side
  static constexpr field<int32_t> instant_kill{80};  // 1: the round was finished by an instant kill
  static constexpr field<int32_t> time_over_won{84};  // 1: the story side won the round at time over
  // 1: the last won fight ended with a remaining time whose last two digits are equal (11, 22, 100).
  static constexpr field<int32_t> repeated_time{88};
  static constexpr field<int32_t> perfect{92};  // 1: the last won round was perfect
  // The four words above as the scene exits' branch flags 1..4.
  static constexpr view_array<int32_t, 4> branch_flag{80};
  static constexpr field<uint8_t> chapter{96};  // the current chapter, from 1
  static constexpr field<uint8_t> scene{97};    // the chapter's current scene, from 1
  // The last jump to another chapter or scene: its exit's branch kind and alternative pair.
  static constexpr field<uint8_t> branch_kind{98};
  static constexpr field<uint8_t> alt_chapter{99};
  static constexpr field<uint8_t> alt_scene{100};
  // The face slots' after-images: slot s, record k at 16 s + k.
  static constexpr field_array<FaceMotion, 2 * FACE_TRAIL> face_motion{104};
  static constexpr uint32_t bytes = 616;
};
BRC_RECORD(StoryProgress, side, losses, won, entry_running, list_index, script_step, last_pad, words_18, words_20,
           direction, direction_value, boss, kind, start, instant_kill, time_over_won, repeated_time, perfect,
           branch_flag, chapter, scene, branch_kind, alt_chapter, alt_scene, face_motion);

// A scene's way on after its fight: the next chapter and scene ((0, 1) the next scene of the chapter,
// (0, 2) this scene again), and a branch kind 1..4 whose flag, when set, takes the alternative pair.
struct StoryExit : brc_record<StoryExit> {
  static constexpr field<uint8_t> chapter{0};
  static constexpr field<uint8_t> scene{1};
  static constexpr field<uint8_t> kind{2};
  static constexpr field<uint8_t> alt_chapter{3};
  static constexpr field<uint8_t> alt_scene{4};
  static constexpr uint32_t bytes = 5;
};
BRC_RECORD(StoryExit, chapter, scene, kind, alt_chapter, alt_scene);
inline constexpr uint32_t STORY_EXIT_WIN = 0, STORY_EXIT_LOSE = 1;

// A scene of a chapter's scene list (36 bytes each, from the chapter's address).
struct StoryScene : brc_record<StoryScene> {
  static constexpr field<uint8_t> kind{0};       // the scene's kind, or its opponent's character id
  // Bits 0-1 the opponent's look, bit 3 the opponent's colour 9 (read in the scene's first word).
  static constexpr field<uint8_t> options{1};
  static constexpr view<uint32_t> first_word{0};
  static constexpr field<int32_t> stage{4};      // a talk's fight stage; an ending's picture, from 1
  static constexpr field<uint8_t> cpu_level{8};  // the computer's level in the scene's fight
  // The same byte: an ending's music (0: track 31), the story's last talk's stage-screen music.
  static constexpr view<uint8_t> music{8};
  static constexpr field<uint32_t> messages{12};  // the talk's StoryMessage list
  static constexpr field<uint32_t> script{16};   // a scripted battle's pad script (StoryScript entries)
  static constexpr field_array<StoryExit, 2> exits{20};  // after a won fight, after a lost one
  static constexpr field<uint32_t> retry{32};   // non-zero: a lost fight offers the continue page
  static constexpr uint32_t bytes = 36;
};
BRC_RECORD(StoryScene, kind, options, first_word, stage, cpu_level, music, messages, script, exits, retry);
inline constexpr uint8_t STORY_OPENING = 254, STORY_ENDING = 255;

// An entry of a talk's message list: id 1 up a message (picture 143 + id), 0 the end with the fight
// next, below 0 the end with story picture -id - 1 next. Kind: box 0..2, or 3 at the entry's own x, y.
struct StoryMessage : brc_record<StoryMessage> {
  static constexpr field<int32_t> id{0};
  static constexpr field<int32_t> kind{4};
  static constexpr field<int32_t> x{8};
  static constexpr field<int32_t> y{12};
  static constexpr field<int32_t> type{16};  // STORY_MSG_* below; others an ordinary message
  static constexpr uint32_t bytes = 20;
};
BRC_RECORD(StoryMessage, id, kind, x, y, type);
inline constexpr int32_t STORY_MSG_FACE = 1;   // a face change, not shown
inline constexpr int32_t STORY_MSG_STOP = 2;   // a message the talk ends before; an end: the closing page
inline constexpr int32_t STORY_MSG_ENDING = 3;  // an end whose picture is an ending
inline constexpr int32_t STORY_MSG_ALONE = 4;  // a message that empties the other side's box

// A character's story: its file in the disc archive and its pictures' place in the gallery.
struct StoryHeader : brc_record<StoryHeader> {
  static constexpr field<int32_t> file{0};
  static constexpr field<int32_t> first_picture{4};
  static constexpr field<int32_t> picture_count{8};
  static constexpr uint32_t bytes = 12;
};
BRC_RECORD(StoryHeader, file, first_picture, picture_count);

// The current scene's battle-settings list: 12-byte entries {s32 kind, s32 value, s32 value2}.
struct StorySetting : brc_record<StorySetting> {
  static constexpr field<int32_t> kind{0};
  static constexpr field<int32_t> value{4};
  static constexpr field<int32_t> value2{8};
  static constexpr uint32_t bytes = 12;
};
BRC_RECORD(StorySetting, kind, value, value2);

// The current scene: the story character's chapter list, the chapter, the scene (nothing bounds them).
uint32_t current_story_scene(Core& c);
// Entry n of the current scene's message list.
uint32_t story_message(Core& c, int32_t n);
// The story character's id (the story side's fighter).
int32_t story_character(Core& c);

// The scene's battle-settings list, 0 for none.
uint32_t get_act(Core& c);
// A direction or an x position, mirrored when the story player stands on the right.
int32_t change_dirLR(Core& c, int32_t direction);
int32_t change_posLR(Core& c, int32_t x);
// An entry action of role 0 (the story character) or 1, mirrored; actions 17-20 store a facing.
int32_t change_actLR(Core& c, int32_t role, int32_t action);
// Prepares the next story fight; always 0.
int32_t init_story_battle(Core& c);
// One field of a side's scripted fight entry over the player works; always 1.
int32_t EnterActionSet_story(Core& c, uint32_t works, int32_t side);
// Whether a lost fight of the current scene offers the continue page (nonzero yes), and the move to
// the next scene after a won (1) or lost (0) fight.
int32_t is_retry(Core& c);
void next_scene(Core& c, int32_t won);
// The scene function that leads into the fight: the step, then on its fade-out the VS screen.
void go_vs(Core& c);
// STORY chosen on the title by the side's pad: the story record set up for a new story.
void init_storymode(Core& c, int32_t side);

extern const std::span<const core_fn_def> brc_fns_scenes;
