// The stage kit's bodies (stage_kit.h).
#include "game/effects/stage_kit.h"

#include <algorithm>

#include "game/draw/cells.h"
#include "host/common/le.h"
#include "game/draw/draw_kit.h"
#include "game/draw/rows/cells.h"
#include "game/effects/bg_layers.h"
#include "game/effects/bg_routines.h"
#include "game/effects/stage_bg.h"
#include "game/system/archive.h"
#include "game/system/heap.h"
#include "game/effects/rows/bg_layers.h"
#include "game/effects/rows/bg_routines.h"
#include "game/effects/rows/stage_bg.h"
#include "game/effects/rows/stage_props.h"
#include "game/system/rows/archive.h"
#include "game/system/rows/heap.h"
#include "game/draw/rows/sprite_arg.h"

namespace stage_kit {

namespace {
constexpr uint32_t kEnd = 0xFFFFFFFFu;
// hold_in_slot records file kFirstStageFile plus the stage number, with stage 0 taking stage 5's
// file: stage 8 gives 248 and stage 0 gives 245.
constexpr int32_t kFirstStageFile = 240;
// Bytes of one stub section; its last write, the stream end at +0x40, falls inside it.
constexpr uint32_t kSectionBytes = 0x50;

// Rounds up to a multiple of 16: 17 gives 32, while 0 and 32 stay as they are.
uint32_t align16(uint32_t a) { return (a + 15u) & ~15u; }
// The smallest n with 2^n at least v: 8 gives 3, 9 gives 4, and 0 or 1 give 0.
uint16_t log2_up(uint16_t v) {
  uint16_t n = 0;
  while ((1u << n) < v) ++n;
  return n;
}
}  // namespace

// Each command is its byte, a zero byte, then each argument as two little-endian bytes (-1 becomes
// FF FF), zero-padded to a multiple of 4: end() gives FF 00 00 00, and record(3, -1, 2) gives
// eight bytes with no padding.
script& script::op(uint8_t command, std::initializer_list<int16_t> args) {
  bytes.push_back(command);
  bytes.push_back(0);
  for (int16_t a : args) {
    bytes.push_back(uint8_t(uint16_t(a)));
    bytes.push_back(uint8_t(uint16_t(a) >> 8));
  }
  while (bytes.size() % 4 != 0) bytes.push_back(0);
  return *this;
}

stage::stage(int32_t number) : creature_kit::stage(number) {
  draw_kit::module_data(c);  // the home stages, stage 7's places
  draw_kit::place_textures(t);
  t.place(brc_sym_sprite_id_top_bg);
  t.place(brc_sym_FileSlot);
  for (auto row : {brc_sym_BgView_ptr, brc_sym_BgLayers_ptr, brc_sym_BgOffsetY}) t.place(row);
  for (auto row : {brc_sym_BgIsVQ_ptr, brc_sym_BgHeights_ptr, brc_sym_BgSizes_ptr, brc_sym_BgTexWord,
                   brc_sym_BgFirstSprite, brc_sym_BgTexIndex, brc_sym_BgTexCursor, brc_sym_BgFileLinked,
                   brc_sym_BgLastRowY, brc_sym_BgRowHidden, brc_sym_BgRowStart, brc_sym_BgBrightness,
                   brc_sym_LayerAnimSlots})
    t.place(row);
  for (auto row : {brc_sym_StageFile, brc_sym_RainBuffer_ptr, brc_sym_StageRequested, brc_sym_BgScript,
                   brc_sym_BgRecordTotal, brc_sym_BgSections})
    t.place(row);
  for (auto row : {brc_sym_mybg_ptr, brc_sym_CrowdState, brc_sym_CrowdLayers, brc_sym_CrowdDurations,
                   brc_sym_ShipPartLayers})
    t.place(row);
  arena_room(kArenaBytes);
  c.st_u32(t.place(brc_sym_InstTbNext), anime_table(0));  // linking a section keeps the creatures' table
  // Zeroes all BG_WORKS records, found through BgWork_ptr, so every record starts from zero bytes.
  c.fill(record(0), 0, BgWork::bytes * BG_WORKS);
}

// Points the heap state's base and current at kArena and its end `bytes` past it, so allocation
// starts empty with that much room; calling it again also moves current back to the base.
void stage::arena_room(uint32_t bytes) {
  const uint32_t heap = core_addr(c, brc_sym_HeapState);
  c.st(heap, HeapState::base, kArena);
  c.st(heap, HeapState::current, kArena);
  c.st(heap, HeapState::end, kArena + bytes);
  c.st(heap, HeapState::scratch, SCRATCHPAD_BASE);
}

// Lays out the address table, the layer header, the script, one stub section per entry past the
// first, then 16 bytes per texture. Two sections, one texture and an 8-byte script give a header
// at 16, the script at 32, sections at 48 and 128, the texture at 208, and 224 bytes in all.
brc_test::bytes file_bytes(const file& f, std::vector<uint32_t>* section_offsets) {
  const uint32_t entries = 1 + f.sections + (f.trailing_entry ? 1 : 0);
  const uint32_t header = align16(4 * (entries + 1));
  const uint32_t header_words = 1 + uint32_t(f.textures.size()) + 1;
  const uint32_t script_at = align16(header + 4 * header_words);
  uint32_t at = align16(script_at + uint32_t(f.layout.bytes.size()));
  const uint32_t size = at + kSectionBytes * (entries - 1) + 16 * uint32_t(f.textures.size());
  brc_test::bytes out(size, 0);
  auto put = [&](uint32_t off, uint32_t w) { le_put_u32(&out[off], w); };
  // The head: the layer header, the sections, the trailing entry, the end mark.
  put(0, header);
  // Every entry past the first gets a stub, the trailing entry too, but only the first f.sections
  // offsets are reported.
  for (uint32_t k = 0; k + 1 < entries; ++k) {
    put(4 * (k + 1), at);
    if (section_offsets && k < f.sections) section_offsets->push_back(at);
    // A bare object file of offsets only: an empty GCL table (its end mark reads as linked), a
    // picture table of one 8 x 8 texture set, an animation stream that ends at once, no palettes.
    put(at, 0x10);
    put(at + 4, 0x18);
    put(at + 8, 0x40);
    put(at + 12, kEnd);
    put(at + 0x10, kEnd);
    put(at + 0x18, 0x10);
    put(at + 0x1C, kEnd);
    // The same five halfwords the texture loop below gives an 8 x 8 texture: log2_up(8) is 3, and
    // the width field is raised to 64.
    const uint16_t pxf[5] = {0, 8, 8, uint16_t(3u << 12 | 64), uint16_t(3u << 12 | 8)};
    for (uint32_t i = 0; i < 5; ++i) le_put_u16(&out[at + 0x28 + 2 * i], pxf[i]);
    le_put_u16(&out[at + 0x40], INST_STREAM_END);
    at += kSectionBytes;
  }
  put(4 * entries, kEnd);
  // The layer header, relative to itself: the script, the textures, the end mark.
  put(header, script_at - header);
  for (uint32_t k = 0; k < f.textures.size(); ++k) {
    put(header + 4 * (k + 1), at - header);
    const texture& x = f.textures[k];
    const uint16_t tw = log2_up(x.w), th = log2_up(x.h);
    // A 100 x 30 texture gives 7 << 12 | 100 and 5 << 12 | 30; a width under 64 is written as 64
    // beside its own shift, so a 16-wide texture gives 4 << 12 | 64.
    const uint16_t pxf[5] = {0, x.w, x.h, uint16_t(tw << 12 | (x.w < 64 ? 64 : x.w)), uint16_t(th << 12 | x.h)};
    for (uint32_t i = 0; i < 5; ++i) le_put_u16(&out[at + 2 * i], pxf[i]);
    // Only ten of the 16 bytes are written; the rest stay zero.
    at += 16;
  }
  put(header + 4 * (header_words - 1), kEnd);
  std::copy(f.layout.bytes.begin(), f.layout.bytes.end(), out.begin() + script_at);
  return out;
}

// Stores the bytes one at a time and turns each section offset into a core address; the offsets
// inside the file are left unlinked.
std::vector<uint32_t> write_file(Core& c, uint32_t buffer, const file& f) {
  std::vector<uint32_t> offsets;
  const brc_test::bytes b = file_bytes(f, &offsets);
  for (uint32_t i = 0; i < b.size(); ++i) c.st_u8(buffer + i, b[i]);
  std::vector<uint32_t> sections;
  for (uint32_t o : offsets) sections.push_back(buffer + o);
  return sections;
}

// The stage number comes from core memory (StageNumber), not from the kit.
void hold_in_slot(Core& c, uint32_t buffer) {
  const uint32_t slots = core_addr(c, brc_sym_FileSlot);
  const int32_t number = c.ld_s32(core_addr(c, brc_sym_StageNumber));
  c.st(slots, FileSlot::file.at(STAGE_SLOT), kFirstStageFile + (number == 0 ? 5 : number));
  c.st(slots, FileSlot::buffer.at(STAGE_SLOT), buffer);
}

void stage::write(const file& f) {
  sections = write_file(c, kBuffer, f);
  hold_in_slot(c, kBuffer);
}

uint32_t stage::layer_word(uint32_t n) const {
  return c.ld(c.ld_u32(core_addr(c, brc_sym_BgLayers_ptr)), BgLayerWords::word.at(n));
}

// Records lie BgWork::bytes apart, starting at the address held in BgWork_ptr.
uint32_t stage::record(uint32_t i) const { return c.ld_u32(core_addr(c, brc_sym_BgWork_ptr)) + BgWork::bytes * i; }

}  // namespace stage_kit
