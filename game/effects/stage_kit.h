// The stage kit: over the stage creatures' fight (creature_kit::stage), a stage file written into
// the stage slot's buffer (FileSlot slot 2 holding file 240 + the stage, so the request finds it
// loaded): its address table with empty stage-object sections, its layer header, a layout script
// the test writes command by command, and tiny PXF texture sets of any size; the scene's arenas
// set up, the texture rows placed, and the stage's set-up run as the fight jobs run it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "game/effects/creature_kit.h"
#include "game/effects/stage_bg.h"
#include "testing/boot_image.h"

namespace stage_kit {

// A layout script, command by command (little-endian bytes).
struct script {
  std::vector<uint8_t> bytes;
  script& op(uint8_t command, std::initializer_list<int16_t> args = {});
  // The commands by name: a group (layer, z / 10, parallax, origin), a record, the group's extra record.
  script& group(int16_t layer, int16_t z10, int16_t parallax, int16_t ox = 0, int16_t oy = 0) {
    return op(2, {layer, z10, parallax, ox, oy});
  }
  script& record(int16_t tex, int16_t px, int16_t py) { return op(1, {tex, px, py}); }
  script& extra(int16_t tex, int16_t px, int16_t py) { return op(5, {tex, px, py, 0, 0, 0, 0, 0, 0}); }
  script& end() { return op(0xFF); }
};

struct texture {
  uint16_t w, h;
};

// What a stage file holds: its textures in index order, its script, how many stage-object sections
// it lists, and whether one more entry (not a section) stands before the end mark.
struct file {
  std::vector<texture> textures;
  script layout;
  uint32_t sections = 0;
  bool trailing_entry = false;
};

inline constexpr int32_t STAGE_SLOT = 2;  // the load slot of stage files

// The file's bytes as the disc holds them (offsets only; the sections' offsets in order when asked).
brc_test::bytes file_bytes(const file& f, std::vector<uint32_t>* section_offsets = nullptr);
// Writes the file at `buffer` as the loader leaves it (unlinked); the sections' addresses, in order.
std::vector<uint32_t> write_file(Core& c, uint32_t buffer, const file& f);
// The stage slot marked as holding the stage number's file (5's for 0) in `buffer`, so the request
// finds it loaded.
void hold_in_slot(Core& c, uint32_t buffer);

struct stage : creature_kit::stage {
  static constexpr uint32_t kBuffer = 0x1900000;   // the stage slot's buffer (the game's is 0x282000)
  static constexpr uint32_t kArena = 0x1C00000;    // the scene's main arena
  static constexpr uint32_t kArenaBytes = 0x40000;

  explicit stage(int32_t number);

  // Writes the file into the slot's buffer, unlinked, and marks the slot as holding the stage's file.
  void write(const file& f);
  // The fight jobs' order: the request at init, then the set-up at load.
  void set_up() {
    ForeStellBG(c);
    BG_Init(c);
  }
  // The sections' addresses in the buffer as written, in order.
  std::vector<uint32_t> sections;
  // The arena's room left (for the traps of a full arena).
  void arena_room(uint32_t bytes);
  uint32_t layer_word(uint32_t n) const;
  uint32_t record(uint32_t i) const;
};

}  // namespace stage_kit
