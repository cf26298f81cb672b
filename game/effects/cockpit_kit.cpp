// The cockpit kit's bodies (cockpit_kit.h).
#include "game/effects/cockpit_kit.h"

#include "game/draw/draw_kit.h"
#include "game/draw/textures.h"
#include "game/draw/rows/texture_sets.h"
#include "game/draw/rows/resident_blocks.h"
#include "game/effects/rows/cockpit.h"

namespace cockpit_kit {

namespace {
// Picture n's header sits 0x100 bytes after the previous one, and table word n points to it. The
// zero word written after the 96th entry ends the table for CockpitInit's loop.
void write_table(Core& c) {
  for (uint32_t n = 0; n < kImages; ++n) {
    const uint32_t at = kPictures + 0x100 * n;
    draw_kit::pxf_header_32(c, at, kTexels, kTexels, 8, 8);
    c.st_u32(kFile + 4 * n, at);
  }
  c.st_u32(kFile + 4 * kImages, 0);
}
}  // namespace

// The rows are placed first, so the writes that follow land in bound memory.
void place_file(brc_test::test_core& t, int32_t first_slot) {
  Core& c = t.c;
  t.place(brc_sym_pvr_min_size);
  write_table(c);
  c.st_u32(t.place(brc_sym_CockpitFile), kFile);
  c.st_u32(t.place(brc_sym_CockpitFirstSlot), uint32_t(first_slot));
}

void write_file(Core& c) {
  write_table(c);
  c.st_u32(core_addr(c, brc_sym_CockpitFile), kFile);
}

// A slot is matched by comparing its source address against the table's entries.
int32_t picture_in(Core& c, int32_t slot) {
  const uint32_t source = c.ld(pxf_slot_at(c, slot), PxfSlot::source);
  const uint32_t file = c.ld_u32(core_addr(c, brc_sym_CockpitFile));
  // An empty slot or an unset CockpitFile yields -1, as does a source found in no entry.
  if (source == 0 || file == 0) return -1;
  // The scan stops at the table's zero word or after 256 entries.
  for (uint32_t n = 0; n < 256; ++n) {
    const uint32_t entry = c.ld_u32(file + 4 * n);
    if (entry == 0) break;
    if (entry == source) return int32_t(n);
  }
  return -1;
}

std::vector<std::string> loads(Core& c, int32_t first, int32_t count) {
  std::vector<std::string> out;
  for (int32_t k = 0; k < count; ++k) {
    const int32_t n = picture_in(c, first + k);
    // Slots holding no picture of the file are left out, so the k values listed can skip numbers.
    if (n >= 0) out.push_back("load(" + std::to_string(n) + ", " + std::to_string(k) + ")");
  }
  return out;
}

}  // namespace cockpit_kit
