// Story mode's kit: the story's "?" rows bound at a kit block; scenes, message lists and
// battle-settings lists planted as the boot executable's story data gives them (a chapter list per
// character id, 36-byte scenes), for any folder's test on a fresh guest memory or a host
// (`plant_scene`); and `story_test`, the screens' kit (testing/screen_kit.h) with the story's files
// (36: the faces, 64 sets; 53: the stage screen, 60 sets; the story file of the story headers), a
// story begun on a chosen character and side, run from job 49.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "game/runtime/core.h"
#include "game/runtime/link.h"
#include "game/story/story.h"
#include "testing/screen_kit.h"

namespace story_kit {

// Where the kit puts the story's data and the rows no release gives (clear of the other kits').
inline constexpr uint32_t kData = 0x1C60000;      // chapter lists and scenes, 0x1000 per character id
inline constexpr uint32_t kMessages = 0x1C72000;  // message lists, 0x400 each
inline constexpr uint32_t kSettings = 0x1C7A000;  // battle-settings lists, 0x100 each
inline constexpr uint32_t kHeaders = 0x1C7C000;   // the story headers, 16 bytes per id
inline constexpr uint32_t kRows = 0x1C7D000;      // the StoryWork and backdrop rows
inline constexpr uint32_t kCode = 0x1C7E000;      // the story's functions stored as data, 16 bytes apart
inline constexpr int32_t kStoryFile = 59;         // every character's story file in the kit's disc
// Its pictures: message id n at set n - 1, story picture p at set p (slot 144 + p), its frame version
// at set p + kPicturesPerStory; character 4's pictures 40-43 and their frames are the last.
inline constexpr uint32_t kStorySets = 48;
inline constexpr uint32_t kCommonSets = 64, kBgSets = 60;
inline constexpr int32_t kPicturesPerStory = 4;   // each header's picture count; first picture 10 x id

// Binds every row of the story's sets that no release gives to the kit's block, one after another.
void bind_rows(core_link& link);
// Where the kit bound a row (by its name in the row files).
uint32_t row_at(const char* name);

struct exit_def {
  uint8_t chapter = 0, scene = 1, kind = 0, alt_chapter = 0, alt_scene = 0;
};
struct scene_def {
  uint8_t kind = 3;  // the opponent's id; 254 the opening, 255 an ending
  uint8_t options = 0;
  uint16_t word_high = 0;  // the scene's first word's upper half (bit 11 of the word: 0x8 here)
  int32_t stage = 1;
  uint8_t music = 0;
  uint32_t messages = 0, script = 0;
  exit_def win{}, lose{0, 2};
  uint32_t retry = 0;
};
// Writes the scene as character `id`'s chapter `chapter`, scene `scene` (both from 1; chapters up to
// 7, scenes up to 14) with the chapter-table word and chapter list it needs; returns its address.
uint32_t plant_scene(Core& c, int32_t id, uint32_t chapter, uint32_t scene, const scene_def& s);

struct message_def {
  int32_t id, kind = 0, x = 0, y = 0, type = 0;
};
// Message list k (its address returned), ended by the caller's own end entry.
uint32_t plant_messages(Core& c, uint32_t k, const std::vector<message_def>& list);
struct setting_def {
  int32_t kind, value = 0, count = 0;
};
uint32_t plant_settings(Core& c, uint32_t k, const std::vector<setting_def>& list);
// The story headers of ids 1-16: story file kStoryFile, first picture 10 x id, kPicturesPerStory each.
void plant_headers(Core& c);

// A probe scene and page for the work words: the scene runs the step and keeps its result at
// kProbeResult (-1 before); the page counts its calls at kProbePages and draws a green box over
// (10, 10)-(20, 20) at depth 5.
inline constexpr uint32_t kProbeResult = 0x1C7F800, kProbePages = 0x1C7F804;
inline constexpr uint32_t kProbeGreen = 0xFF00FF00;
void probe_scene(Core& c);
void probe_page(Core& c);

// The screens' kit with the story's files; `open_story` boots, binds the rows, plants the headers,
// gives the picture strips the game's sizes (80 x 80 in, 40 x 40 out), sets the fighters and begins a
// story on `side` (init_storymode) without starting a job.
class story_test : public screen_kit::screen_test {
 protected:
  void open_story(int32_t character, int32_t opponent = 3, int32_t side = 0);
  // The probes into this Core's table (their addresses: probe_at).
  void use_probes();
  uint32_t probe_at(int which) const { return screen_kit::job_at(62u + uint32_t(which)); }  // 0 scene, 1 page
  int32_t sw(const char* name) { return c().ld_s32(row_at(name)); }
  void set_sw(const char* name, int32_t v) { c().st_u32(row_at(name), uint32_t(v)); }
};

}  // namespace story_kit
