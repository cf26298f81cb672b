// The PXF texture manager. Registration reads the image's header once; a field's draws count uses,
// the transfer makes the used textures ready (expanding compressed ones into the work area) and the
// draw list uploads each before its first draw.
#include "game/draw/textures.h"

#include <cstring>
#include <string_view>

#include "game/draw/packet.h"
#include "game/draw/rows/palettes.h"
#include "game/draw/rows/pxf_expand.h"
#include "game/draw/rows/textures.h"
#include "game/runtime/addresses.h"
#include "game/system/libc.h"
#include "game/system/module_text.h"

namespace {

// The low byte of a PXF format word holds these pixel modes. They go unchanged into TEX0 bits 20
// and up, and into the image transfers.
constexpr uint32_t PSM_32 = 0x00, PSM_16 = 0x02, PSM_8 = 0x13, PSM_4 = 0x14;
// Bits 8..11 of an index format select an embedded palette of 32- or 16-bit entries. Any other
// value there means the image carries no palette.
constexpr uint32_t PAL_32 = 0x000, PAL_16 = 0x200;
// A format at or above this value is compressed. It is expanded into the work area before upload,
// while other images are sent from just after their 16-byte header.
constexpr uint32_t COMPRESSED = 0x1000;
// The number of palette slots; pal_used holds one 32-bit word for each.
constexpr int32_t PAL_SLOTS = 32;
constexpr uint64_t GS_REG_TEXFLUSH = 0x3F;
// TEX0 bit 34, set on every upload this file builds.
constexpr uint64_t TEX0_TCC = 0x400000000;
constexpr uint64_t TEX0_CLUT_32 = 0x3000000000000000;  // CSA 16, CLD 1, CPSM 0
constexpr uint64_t TEX0_CLUT_16 = 0x3010000000000000;  // the same with CPSM 2

// The header's buffer words: bits 0..11 buffer size in pixels, 12..15 log2 texture size.
constexpr uint32_t HDR_BUFFER_W = 6, HDR_BUFFER_H = 8;

// The enum values index kTexts. kPool packs the texts into the PxfTexts row, and say() finds each
// text by its offset there.
enum text : uint32_t { kNoSource, kVramSort, kOverflow, kSysOverflow };
constexpr std::string_view kTexts[] = {"No Source File %d %x(%x,%d,%d)\n", "vram_sort called\n", "VRAM OVERFLOW\n",
                                       "System Sprite Area Overflow\n"};
constexpr text_pool<std::size(kTexts)> kPool(kTexts);
static_assert(kPool.size <= 128, "the texts outgrow their row in game/draw/textures.rows");

// Prints a text through debugf with an empty argument list.
void say(Core& c, text t) {
  guest_args ap(c, {});
  clib::debugf(c, brc_sym_PxfTexts + kPool.off[t], ap.addr());
}

void st_i32(Core& c, uint32_t at, int32_t v) { c.st_u32(at, uint32_t(v)); }

uint32_t area(Core& c) { return core_addr(c, brc_sym_pxf_area); }
// The resident list holds 16-bit slot numbers, 2 bytes apart.
uint32_t resident_at(Core& c, int32_t i) { return core_addr(c, brc_sym_pxf_resident) + 2 * uint32_t(i); }
int32_t resident(Core& c, int32_t i) { return c.ld_s16(resident_at(c, i)); }

// Traps on a palette slot outside 0..31. The message names PXF_Free because PXF_Free is its only
// caller here.
uint32_t pal_used_at(Core& c, int32_t p) {
  if (p < 0 || p >= PAL_SLOTS) core_raise_printf(WASM_RT_TRAP_OOB, "PXF_Free: palette slot %d outside 0-31", p);
  return core_addr(c, brc_sym_pal_used) + 4 * uint32_t(p);
}

// Frees slots from..to-1, with to excluded. Only source and area_offset are reset; the other
// fields keep stale values until the next PXF_Entry.
void clear_slots(Core& c, int32_t from, int32_t to) {
  for (int32_t s = from; s < to; ++s) {
    auto w = c.record<PxfSlot>(pxf_slot_at(c, s));
    w.st(PxfSlot::source, 0u);
    w.st(PxfSlot::area_offset, -1);
  }
}

// Where a compressed image of s units goes: the first gap of the resident list that holds it, or
// the end of the list. Returns the place and sets `pos` to its list position.
int32_t first_fit(Core& c, int32_t count, int32_t s, int32_t& pos) {
  // end is where the previous resident's data stops. The walk needs the list sorted by
  // area_offset, and PXF_Transfer keeps that order by inserting at pos. Example: residents at 0
  // (size 10) and 30 (size 4) with s = 16. The first loop moves end to 10, then the gap 30 - 10 =
  // 20 fits, so the result is 10 and pos is 1.
  int32_t end = 0;
  for (int32_t i = 0; i < count; ++i) {
    auto e = c.record<PxfSlot>(pxf_slot_at(c, resident(c, i)));
    const int32_t at = e.ld(PxfSlot::area_offset);
    if (at - end >= s) {
      pos = i;
      return end;
    }
    end = at + e.ld(PxfSlot::area_size);
  }
  pos = count;
  return end;
}

// The whole slot table, checked once, for the walks that only read each slot's use count.
const uint8_t* slot_table(Core& c) { return c.view(pxf_slot_at(c, 0), PxfSlot::bytes * uint32_t(PXF_SLOT_COUNT)); }
// memcpy reads the count from the host view without needing alignment, with the bytes taken in
// host order.
int16_t uses_in(const uint8_t* table, int32_t slot) {
  int16_t uses;
  std::memcpy(&uses, table + PxfSlot::bytes * uint32_t(slot) + PxfSlot::uses.off, sizeof uses);
  return uses;
}

}  // namespace

uint32_t pxf_slot_at(Core& c, int32_t slot) {
  if (slot < 0 || slot >= PXF_SLOT_COUNT)
    core_raise_printf(WASM_RT_TRAP_OOB, "PXF: texture slot %d outside 0-1279", slot);
  return core_addr(c, brc_sym_pxf_slots) + PxfSlot::bytes * uint32_t(slot);
}

// The GS texture allocator restarts at its first block, in generation 0.
void PXF_Init(Core& c) {
  st_i32(c, core_addr(c, brc_sym_pxf_gs_next), PXF_GS_FIRST);
  st_i32(c, core_addr(c, brc_sym_pxf_gs_gen), 0);
  // Every slot's use count to 0. The transfer left most of them 0, and storing a 0 over a 0 would
  // only mark the table's 18 pages for hashing and saving again: only the counts left are stored.
  const uint8_t* table = slot_table(c);
  for (int32_t s = 0; s < PXF_SLOT_COUNT; ++s)
    if (uses_in(table, s) != 0) c.st(pxf_slot_at(c, s), PxfSlot::uses, int16_t(0));
}

void PXF_Entry(Core& c, uint32_t source, int32_t slot, int32_t palette, int32_t clut_bits) {
  auto w = c.record<PxfSlot>(pxf_slot_at(c, slot));
  // The same image registered again returns at once, so its uses, work-area place and last tex0
  // survive.
  if (w.ld(PxfSlot::source) == source) return;
  auto h = c.record<PxfHeader>(source);
  const uint32_t f = h.ld(PxfHeader::format);
  const uint32_t wd = h.ld(PxfHeader::width);
  const uint32_t ht = h.ld(PxfHeader::height);
  // In these two words, bits 0..11 are the buffer size in pixels and bits 12..15 are the log2
  // texture size.
  const uint32_t b6 = c.ld_u16(source + HDR_BUFFER_W);
  const uint32_t b8 = c.ld_u16(source + HDR_BUFFER_H);
  w.st(PxfSlot::source, source);
  w.st(PxfSlot::tex0, uint64_t(0));
  w.st(PxfSlot::format, uint16_t(f));
  w.st(PxfSlot::width, uint16_t(wd));
  w.st(PxfSlot::height, uint16_t(ht));
  w.st(PxfSlot::th, int32_t(b8 >> 12));
  w.st(PxfSlot::tw, int32_t(b6 >> 12));
  // Bits 6..11 of the buffer width are the width / 64. Example: 0x4000 | 128 gives tbw 2 and tw 4.
  const int32_t tbw = int32_t((b6 >> 6) & 0x3F);
  w.st(PxfSlot::tbw, tbw == 0 ? 1 : tbw);

  const int32_t pixels = int32_t(wd * ht);
  const int32_t buffer = int32_t((b6 & 0xFFF) * (b8 & 0xFFF));
  const uint32_t q = f & 0xF00;
  // An unknown pixel mode keeps the slot's earlier size and block count.
  int32_t size = w.ld(PxfSlot::area_size);
  int32_t blocks = w.ld(PxfSlot::gs_blocks);
  switch (f & 0xFF) {
    case PSM_32:
      // Sizes are in 8-byte units and blocks are 256 bytes. A 16x8 image with a 128x8 buffer takes
      // 128 / 2 = 64 units and 1024 >> 6 = 16 blocks. Index formats add their embedded palette:
      // 256 entries x 4 bytes = 128 units and 4 blocks for 8-bit, or 16 x 4 bytes = 8 units and 1
      // block for 4-bit.
      size = pixels / 2;
      blocks = buffer >> 6;
      // Direct-colour images drop any external palette they were given.
      palette = -1;
      break;
    case PSM_16:
      size = pixels / 4;
      blocks = buffer >> 7;
      palette = -1;
      break;
    case PSM_8:
      size = pixels / 8 + (q == PAL_32 ? 128 : q == PAL_16 ? 64 : 0);
      blocks = (buffer >> 8) + (q == PAL_32 ? 4 : q == PAL_16 ? 2 : 0);
      break;
    case PSM_4:
      size = pixels / 16 + (q == PAL_32 ? 8 : q == PAL_16 ? 4 : 0);
      blocks = (buffer >> 9) + (q == PAL_32 || q == PAL_16 ? 1 : 0);
      break;
    default:
      break;
  }
  // Odd sizes are rounded up, so every area size is even.
  if (size & 1) size += 1;
  w.st(PxfSlot::area_size, size);
  w.st(PxfSlot::gs_blocks, blocks);
  // The slot is not ready until PXF_Transfer gives it a place, and its use count starts again.
  w.st(PxfSlot::area_offset, -1);
  w.st(PxfSlot::palette, palette);
  w.st(PxfSlot::uses, int16_t(0));
  w.st(PxfSlot::clut_bits, clut_bits);
}

// A source of 4 or less (free, reserved or any smaller value) logs its details, stores the
// placeholder TEX0 and returns all ones without counting a use. Otherwise the use is counted. A
// nonzero palette override wins; after that, an external palette's bits are placed from bit 37;
// otherwise the result is 0.
uint64_t PXF_SetTexture(Core& c, int32_t slot) {
  auto w = c.record<PxfSlot>(pxf_slot_at(c, slot));
  const uint32_t source = w.ld(PxfSlot::source);
  if (source <= PXF_SOURCE_RESERVED) {
    guest_args ap(c, {uint32_t(slot), source, w.ld(PxfSlot::format), w.ld(PxfSlot::width), w.ld(PxfSlot::height)});
    clib::debugf(c, brc_sym_PxfTexts + kPool.off[kNoSource], ap.addr());
    w.st(PxfSlot::tex0, PXF_TEX0_NO_SOURCE);
    return ~uint64_t(0);
  }
  w.st(PxfSlot::uses, int16_t(w.ld(PxfSlot::uses) + 1));
  const uint64_t override = c.ld_u64(core_addr(c, brc_sym_pal_override));
  if (override != 0) return override;
  if (w.ld(PxfSlot::palette) >= 0) return uint64_t(uint32_t(w.ld(PxfSlot::clut_bits))) << 37;
  return 0;
}

// Packs residents in list order. Data moves only when there is a gap below it, and an empty entry
// takes no room. Example: residents at 0 (size 10) and 30 (size 4); the second moves to 10 and the
// result is 14.
int32_t vram_sort(Core& c, int32_t n) {
  const uint32_t base = area(c);
  int32_t run = 0;
  for (int32_t i = 0; i < n; ++i) {
    auto e = c.record<PxfSlot>(pxf_slot_at(c, resident(c, i)));
    const int32_t at = e.ld(PxfSlot::area_offset);
    const int32_t size = e.ld(PxfSlot::area_size);
    if (at > run && size > 0) {
      // The destination lies below the source: an ascending copy reads each unit before it is overwritten.
      for (int32_t u = 0; u < size; ++u) c.st_u64(base + 8 * uint32_t(run + u), c.ld_u64(base + 8 * uint32_t(at + u)));
    }
    e.st(PxfSlot::area_offset, run);
    run += size;
  }
  return run;
}

// Runs once per field, after the draws have counted uses with PXF_SetTexture and before any
// PXF_SendTexture.
void PXF_Transfer(Core& c) {
  // The residents used in this field stay, in order; the others leave the list.
  const int32_t old = c.ld_s32(core_addr(c, brc_sym_pxf_resident_count));
  int32_t count = 0;
  for (int32_t i = 0; i < old; ++i) {
    const int32_t s = resident(c, i);
    auto e = c.record<PxfSlot>(pxf_slot_at(c, s));
    // Residents not placed or not drawn this field leave the list, and their work-area data
    // becomes free space.
    if (e.ld(PxfSlot::area_offset) < 0 || e.ld(PxfSlot::uses) == 0) continue;
    // A kept resident's count goes back to 0, so the slot walk below skips it and it keeps its
    // place. upload_gen -1 never equals a generation, so the resident uploads again.
    e.st(PxfSlot::upload_gen, -1);
    e.st(PxfSlot::uses, int16_t(0));
    c.st_u16(resident_at(c, count++), uint16_t(s));
  }

  // The table view is taken after the loop above, so the walk sees those counts as 0.
  const uint8_t* table = slot_table(c);
  for (int32_t s = 0; s < PXF_SLOT_COUNT; ++s) {
    if (uses_in(table, s) == 0) continue;
    auto w = c.record<PxfSlot>(pxf_slot_at(c, s));
    // Uncompressed images need no work-area room; an offset of 0 only marks them ready.
    if (w.ld(PxfSlot::format) < COMPRESSED) {
      w.st(PxfSlot::area_offset, 0);
    } else {
      const int32_t size = w.ld(PxfSlot::area_size);
      int32_t pos = 0;
      // First fit; if the end of the area would be passed, compact and try once more at the new
      // end. A second failure leaves the slot not ready, and continue skips resetting its count
      // and upload_gen.
      int32_t place = first_fit(c, count, size, pos);
      if (place + size > PXF_AREA_UNITS) {
        say(c, kVramSort);
        place = vram_sort(c, count);
        pos = count;
        if (place + size > PXF_AREA_UNITS) {
          say(c, kOverflow);
          w.st(PxfSlot::area_offset, -1);
          continue;
        }
      }
      const uint32_t source = w.ld(PxfSlot::source);
      if (source >= PXF_SOURCE_RESERVED) {
        PXF_Uncompress(c, area(c) + 8 * uint32_t(place), source);
        // Moves entries pos..count-1 up one place, so inserting at pos keeps the list sorted by
        // area_offset.
        for (int32_t i = count; i > pos; --i) c.st_u16(resident_at(c, i), c.ld_u16(resident_at(c, i - 1)));
        c.st_u16(resident_at(c, pos), uint16_t(s));
        ++count;
        w.st(PxfSlot::area_offset, place);
      } else {
        w.st(PxfSlot::area_offset, -1);
      }
    }
    w.st(PxfSlot::uses, int16_t(0));
    w.st(PxfSlot::upload_gen, -1);
  }
  // New generation 0 and a fresh allocator, so every ready texture uploads again before its first
  // draw.
  st_i32(c, core_addr(c, brc_sym_pxf_gs_next), PXF_GS_FIRST);
  st_i32(c, core_addr(c, brc_sym_pxf_resident_count), count);
  st_i32(c, core_addr(c, brc_sym_pxf_gs_gen), 0);
}

// Pairs each value with a register number: the destination block, buffer width and mode in one
// word, and the rectangle's width and height in another. The final tag's nloop counts 16-byte
// units. Packet 2 is reached through the packet layer's pointer, with room for the 96 bytes
// reserved before they are stored.
void pxf_image_transfer(Core& c, uint32_t psm, uint32_t dbp, uint32_t dbw, uint32_t w, uint32_t h, uint32_t nloop,
                        uint32_t data, uint32_t bytes) {
  PacketDmaTagCnt(c, 2);
  const uint32_t p = PacketRoom(c, 2, 96);
  const uint64_t words[12] = {
      0x4000000000000001, 0xEEEE,
      uint64_t(dbp) << 32 | uint64_t(dbw) << 48 | uint64_t(psm) << 56, 0x50,
      0, 0x51,
      uint64_t(h) << 32 | w, 0x52,
      0, 0x53,
      uint64_t(nloop) | 0x8000 | 0x0800000000000000, 0,
  };
  for (uint32_t i = 0; i < 12; ++i) c.st_u64(p + 8 * i, words[i]);
  PacketPointerSet(c, 2, p + 96);
  // The pixel bytes are added by reference at their EE address after the 96-byte header.
  PacketDmaTagRefs(c, 2, data, int32_t(bytes));
}

// Returns all ones unless the slot is ready, has a registered source and has a use count of 0
// again after PXF_Transfer.
uint64_t PXF_SendTexture(Core& c, int32_t slot) {
  auto w = c.record<PxfSlot>(pxf_slot_at(c, slot));
  if (w.ld(PxfSlot::area_offset) < 0 || w.ld(PxfSlot::source) <= 3 || w.ld(PxfSlot::uses) != 0) return ~uint64_t(0);
  const int32_t blocks = w.ld(PxfSlot::gs_blocks);
  // Such a texture fits no generation: its upload would run past GS memory onto the frame buffers.
  if (blocks > PXF_GS_END - PXF_GS_FIRST)
    core_raise_printf(WASM_RT_TRAP_OOB, "PXF_SendTexture: slot %d needs %d GS blocks, more than 7326", slot, blocks);
  const uint32_t next_at = core_addr(c, brc_sym_pxf_gs_next);
  const uint32_t gen_at = core_addr(c, brc_sym_pxf_gs_gen);
  int32_t g = c.ld_s32(gen_at);
  int32_t b = c.ld_s32(next_at);
  // A texture that would run past the end of GS memory starts a new generation at the first block.
  // Example: next at 0x3F00 with 0x200 blocks gives 0x4100, past 0x4000, so the generation goes up
  // and the upload starts at 0x2362.
  if (blocks + b > PXF_GS_END) {
    st_i32(c, next_at, PXF_GS_FIRST);
    g += 1;
    st_i32(c, gen_at, g);
    b = PXF_GS_FIRST;
  }
  // Already uploaded in this generation: returns the saved TEX0 with no transfer and no flush.
  if (w.ld(PxfSlot::upload_gen) == g) return w.ld(PxfSlot::tex0);
  w.st(PxfSlot::upload_gen, g);
  st_i32(c, next_at, b + blocks);

  const uint32_t f = w.ld(PxfSlot::format);
  const uint32_t src = f >= COMPRESSED ? area(c) + 8 * uint32_t(w.ld(PxfSlot::area_offset)) : w.ld(PxfSlot::source) + 16;
  const uint32_t wd = w.ld(PxfSlot::width), ht = w.ld(PxfSlot::height);
  const uint32_t tbw = uint32_t(w.ld(PxfSlot::tbw));
  // Buffer width, log2 width and log2 height at TEX0 bits 14, 26 and 30.
  const uint64_t L = uint64_t(tbw) << 14 | uint64_t(uint32_t(w.ld(PxfSlot::tw))) << 26 |
                     uint64_t(uint32_t(w.ld(PxfSlot::th))) << 30;
  const uint32_t q = f & 0xF00;
  const uint32_t px = wd * ht;
  const uint64_t bb = uint32_t(b);
  bool known = true;
  uint64_t tex0 = 0;
  switch (f & 0xFF) {
    case PSM_32:
      // 4 bytes per texel: 16x8 = 128 texels are 32 units of 16 bytes and 512 bytes.
      pxf_image_transfer(c, PSM_32, b, tbw, wd, ht, px / 4, src, px * 4);
      tex0 = bb | L | TEX0_TCC;
      break;
    case PSM_16:
      pxf_image_transfer(c, PSM_16, b, tbw, wd, ht, px / 8, src, px * 2);
      tex0 = bb | L | TEX0_TCC | uint64_t(PSM_16) << 20;
      break;
    case PSM_8:
    case PSM_4: {
      const bool eight = (f & 0xFF) == PSM_8;
      const uint64_t psm_bits = uint64_t(f & 0xFF) << 20;
      uint32_t pal_blocks = 0, pal_bytes = 0;
      uint64_t clut = 0;
      // The embedded palette goes first, at block b, as a 16x16 image for 8-bit indices or 8x2 for
      // 4-bit. The indices follow pal_blocks later in GS memory and pal_bytes later in the source.
      // Example: an 8-bit image with 32-bit entries has a 1024-byte palette, 64 units and 4
      // blocks.
      if (q == PAL_32 || q == PAL_16) {
        const uint32_t dpsm = q == PAL_16 ? PSM_16 : PSM_32;
        const uint32_t pw = eight ? 16 : 8, ph = eight ? 16 : 2;
        pal_bytes = pw * ph * (q == PAL_16 ? 2 : 4);
        pxf_image_transfer(c, dpsm, b, 1, pw, ph, pal_bytes / 16, src, pal_bytes);
        pal_blocks = eight ? (q == PAL_16 ? 2 : 4) : 1;
        // The palette's block goes at bit 37 next to the CLUT constants.
        clut = bb << 37 | (q == PAL_16 ? TEX0_CLUT_16 : TEX0_CLUT_32);
      }
      const uint32_t tb = b + pal_blocks;
      const uint32_t bytes = eight ? px : px / 2;
      // One byte per texel (px / 16 units) for 8-bit, or half a byte (px / 32 units) for 4-bit.
      pxf_image_transfer(c, f & 0xFF, tb, tbw, wd, ht, eight ? px / 16 : px / 32, src + pal_bytes, bytes);
      tex0 = uint64_t(tb) | L | clut | TEX0_TCC | psm_bits;
      break;
    }
    default:
      // Nothing is transferred and the slot's TEX0 keeps its last value.
      known = false;
      break;
  }
  if (known) w.st(PxfSlot::tex0, tex0);
  // A texture flush follows this slot's transfers in packet 2.
  PacketDmaTagCnt(c, 2);
  PacketPackRegWithTag(c, 2, GS_REG_TEXFLUSH, 0);
  return w.ld(PxfSlot::tex0);
}

void PXF_Free(Core& c, int32_t slot, int32_t palette) {
  auto w = c.record<PxfSlot>(pxf_slot_at(c, slot));
  w.st(PxfSlot::source, 0u);
  w.st(PxfSlot::area_offset, -1);
  // The palette's use flag is cleared only when a slot number of 0 or more is given.
  if (palette >= 0) st_i32(c, pal_used_at(c, palette), 0);
}

void PXF_GetSize(Core& c, int32_t slot, uint32_t width_out, uint32_t height_out) {
  auto w = c.record<PxfSlot>(pxf_slot_at(c, slot));
  st_i32(c, width_out, int32_t(w.ld(PxfSlot::width)));
  st_i32(c, height_out, int32_t(w.ld(PxfSlot::height)));
}

// Frees slots 32..1279 but clears every palette flag, including those of system sprites, and
// restarts the palette search.
void PXF_SpriteClear(Core& c) {
  clear_slots(c, PXF_SYS_SLOTS, PXF_SLOT_COUNT);
  for (int32_t p = 0; p < PAL_SLOTS; ++p) st_i32(c, core_addr(c, brc_sym_pal_used) + 4 * uint32_t(p), 0);
  st_i32(c, core_addr(c, brc_sym_pal_search), 0);
}

// Frees system slots 0..31, and it too clears every palette flag.
void PXF_SysSpriteClear(Core& c) {
  clear_slots(c, 0, PXF_SYS_SLOTS);
  for (int32_t p = 0; p < PAL_SLOTS; ++p) st_i32(c, core_addr(c, brc_sym_pal_used) + 4 * uint32_t(p), 0);
  st_i32(c, core_addr(c, brc_sym_pal_search), 0);
}

int32_t PXF_GetSysSprite(Core& c) {
  // Slot 0 is never handed out. The reserved source marks the slot taken until PXF_Entry replaces
  // it, and PXF_SetTexture reports a reserved slot as having no source.
  for (int32_t s = 1; s < PXF_SYS_SLOTS; ++s) {
    const uint32_t at = pxf_slot_at(c, s);
    if (c.ld(at, PxfSlot::source) == 0) {
      c.st(at, PxfSlot::source, PXF_SOURCE_RESERVED);
      return s;
    }
  }
  say(c, kSysOverflow);
  return -1;
}

namespace {
// Each function listed here is registered under its own name.
const core_fn_def kFunctions[] = {
    CORE_FN(PXF_Init, 0),        CORE_FN(PXF_Entry, 0),         CORE_FN(PXF_SetTexture, 0),
    CORE_FN(PXF_Transfer, 0),    CORE_FN(PXF_SendTexture, 0),   CORE_FN(PXF_Free, 0),
    CORE_FN(PXF_GetSize, 0),     CORE_FN(PXF_SpriteClear, 0),   CORE_FN(PXF_SysSpriteClear, 0),
    CORE_FN(PXF_GetSysSprite, 0), CORE_FN(vram_sort, 0),
};
// The text pool's bytes, placed at the PxfTexts row.
const core_data kData[] = {kPool.data(brc_sym_PxfTexts)};
}  // namespace
const std::span<const core_fn_def> brc_fns_textures = kFunctions;
const std::span<const core_data> brc_data_textures = kData;
