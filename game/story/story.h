// Story mode: the story record (at brc_sym_story), the player's progress that survives job changes
// and fights, and what a story battle's entry reads of the current scene. Fields are added by the
// first module that needs them.
#pragma once

#include <cstdint>

#include "game/runtime/core.h"
#include "game/runtime/record.h"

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
  static constexpr field<uint8_t> chapter{96};  // the current chapter, from 1
  static constexpr field<uint8_t> scene{97};    // the chapter's current scene, from 1
  static constexpr uint32_t bytes = 616;
};
BRC_RECORD(StoryProgress, side, losses, won, entry_running, list_index, script_step, last_pad, words_18, words_20,
           direction, direction_value, boss, kind, start, instant_kill, time_over_won, repeated_time, perfect, chapter,
           scene);

// A scene of a chapter's scene list (36 bytes each, from the chapter's address).
struct StoryScene : brc_record<StoryScene> {
  static constexpr field<uint8_t> kind{0};       // the scene's kind, or its opponent's character id
  static constexpr field<uint8_t> cpu_level{8};  // the computer's level in the scene's fight
  static constexpr field<uint32_t> script{16};   // a scripted battle's pad script (StoryScript entries)
  static constexpr uint32_t bytes = 36;
};
BRC_RECORD(StoryScene, kind, cpu_level, script);

// The current scene's battle-settings list: 12-byte entries {s32 kind, s32 value, s32 value2}.
struct StorySetting : brc_record<StorySetting> {
  static constexpr field<int32_t> kind{0};
  static constexpr field<int32_t> value{4};
  static constexpr field<int32_t> value2{8};
  static constexpr uint32_t bytes = 12;
};
BRC_RECORD(StorySetting, kind, value, value2);

// The scene's battle-settings list, 0 for none (not built yet).
uint32_t get_act(Core& c);
// A direction or an x position, mirrored when the story player stands on the right (not built yet).
int32_t change_dirLR(Core& c, int32_t direction);
int32_t change_posLR(Core& c, int32_t x);
// Prepares the next story fight (not built yet).
int32_t init_story_battle(Core& c);
// One field of a side's scripted fight entry over the player works; always 1 (not built yet).
int32_t EnterActionSet_story(Core& c, uint32_t works, int32_t side);
// A decided match's story calls: whether the player may retry the lost fight (nonzero yes), and the
// move to the next scene (not built yet).
int32_t is_retry(Core& c);
void next_scene(Core& c, int32_t n);
// STORY chosen on the title by the side's pad: the story record set up for a new story (not built yet).
void init_storymode(Core& c, int32_t side);
