// Palettes. Every upload is an image transfer in packet 2, sent at once.
#include "game/draw/palettes.h"

#include "game/draw/packet.h"
#include "game/draw/pxf_expand.h"
#include "game/draw/textures.h"
#include "game/records/player.h"
#include "game/runtime/addresses.h"
#include "game/runtime/frame.h"
#include "game/system/archive.h"
#include "game/system/userinfo.h"
#include "game/records/rows/player.h"
#include "game/draw/rows/palettes.h"
#include "game/system/rows/boot.h"
#include "game/system/rows/game_info.h"

namespace {

// GS pixel storage modes: PSM_32 and PSM_16 are the 32-bit and 16-bit colour modes used for CLUT
// entries. PSM_4 is the 4-bit indexed mode, whose palettes hold 16 entries.
constexpr uint32_t PSM_32 = 0x00, PSM_16 = 0x02, PSM_4 = 0x14;
// Bytes in each of the two staging buffers, 16 slots of 64 bytes, so slot 16 starts the second
// buffer.
constexpr uint32_t CLUT_BUFFER = 1024;
constexpr uint32_t SUB_FIRST = 0x2324;  // GS block of sub-palette 0 of palette slot 0
// Sub-palettes cut from each 256-entry palette. Each one goes to staging block slot + i and to GS
// block SUB_FIRST + 2 * (slot + i).
constexpr int32_t SUB_COUNT = 12;
// With slot 20, the last sub-palette index is 20 + 11 = 31, the highest slot number.
constexpr int32_t WIDE_SLOT_LAST = 20;  // a 256-entry palette's sub-palette blocks stay below the resident list
constexpr uint64_t CLUT_SELECT = 0x3000000000000000;  // CSA 16, CLD 1, CPSM 0
// Highest argument PXF_SetNextPalette turns into an override; any larger value, taken as unsigned,
// stores 0.
constexpr uint32_t OVERRIDE_LAST = 512;

void st_i32(Core& c, uint32_t at, int32_t v) { c.st_u32(at, uint32_t(v)); }
// Address of slot p's used flag: one 4-byte word per slot, and nonzero means taken.
uint32_t used_at(Core& c, int32_t p) { return core_addr(c, brc_sym_pal_used) + 4 * uint32_t(p); }
// Address of the slot number where PXF_GetFreePalette resumes its upward scan and
// PXF_GetFreePaletteNum takes its run.
uint32_t search_at(Core& c) { return core_addr(c, brc_sym_pal_search); }

// Traps on any slot outside 0..31 before the slot is turned into staging or GS addresses.
void check_slot(int32_t slot, const char* who) {
  if (slot < 0 || slot >= PAL_SLOT_COUNT) core_raise_printf(WASM_RT_TRAP_OOB, "%s: palette slot %d outside 0-31", who, slot);
}

}  // namespace

// Shifts each 5-bit channel to the top of its byte, leaving the low three bits zero, with red
// lowest and blue in bits 16..23. Alpha is full only when bit 15 is set: 0x7C00 becomes 0x000000F8
// and 0x801F becomes 0xFFF80000.
uint32_t pal_colour32(uint32_t c16) {
  const uint32_t r = ((c16 >> 10) & 0x1F) << 3, g = ((c16 >> 5) & 0x1F) << 3, b = (c16 & 0x1F) << 3;
  return r | g << 8 | b << 16 | ((c16 & 0x8000) ? 0xFF000000u : 0);
}

// Marks every slot free and restarts the upward scan from slot 0.
void PXF_PaletteClear(Core& c) {
  for (int32_t p = 0; p < PAL_SLOT_COUNT; ++p) st_i32(c, used_at(c, p), 0);
  st_i32(c, search_at(c), 0);
}

// Scans upward from the stored search point, claims the first free slot and stores it as the new
// search point, so slots below it are not looked at again until the point is reset. When no slot
// is free, it returns 0 and changes nothing.
int32_t PXF_GetFreePalette(Core& c) {
  for (int32_t p = int32_t(c.ld_u32(search_at(c))); p < PAL_SLOT_COUNT; ++p) {
    // A negative search point skips the numbers below 0 instead of indexing before the flags.
    if (p < 0) continue;
    if (c.ld_u32(used_at(c, p)) == 0) {
      st_i32(c, used_at(c, p), 1);
      st_i32(c, search_at(c), p);
      return p;
    }
  }
  return 0;
}

// Takes n consecutive slots from the search point without reading their flags, marks them taken
// and moves the search point past them. With the point at 32, n of 0 returns 32 and changes
// nothing, while n of 1 traps.
int32_t PXF_GetFreePaletteNum(Core& c, int32_t n) {
  const int32_t r = int32_t(c.ld_u32(search_at(c)));
  // Past slot 31 the flags would run into the work area.
  if (n > 0 && (r < 0 || r + n > PAL_SLOT_COUNT))
    core_raise_printf(WASM_RT_TRAP_OOB, "PXF_GetFreePaletteNum: slots %d..%d run past slot 31", r, r + n - 1);
  // The flags are set whether the slots were free or not.
  for (int32_t i = 0; i < n; ++i) st_i32(c, used_at(c, r + i), 1);
  st_i32(c, search_at(c), r + n);
  return r;
}

// Scans down from slot 31 and claims the highest free slot. It neither reads nor moves the search
// point, so the two ends are handed out independently. It returns 0 when every slot is taken.
int32_t PXF_GetFreePaletteEnd(Core& c) {
  for (int32_t p = PAL_SLOT_COUNT - 1; p >= 0; --p) {
    if (c.ld_u32(used_at(c, p)) == 0) {
      st_i32(c, used_at(c, p), 1);
      return p;
    }
  }
  return 0;
}

// Uploads the palette that follows an image header into the given slot. It returns the slot's GS
// block B ORed with a constant that differs for 16-bit entries; slot 16 with 32-bit entries gives
// 0x1802340.
uint32_t PXF_SendPalette(Core& c, uint32_t image, int32_t slot) {
  const uint32_t f = c.ld(image, PxfHeader::format);
  // Formats whose low byte, with bit 1 ignored, is zero (the 32-bit and 16-bit direct modes) carry
  // no palette, so nothing is checked, staged or sent, and 0 is returned.
  if ((f & 0xFD) == 0) return 0;
  check_slot(slot, "PXF_SendPalette");
  // Every palette format other than the 4-bit one is handled as 256 entries.
  const bool wide = (f & 0xFF) != PSM_4;
  // This is checked before any staging, so a rejected call writes nothing.
  if (wide && slot > WIDE_SLOT_LAST)
    core_raise_printf(WASM_RT_TRAP_OOB, "PXF_SendPalette: a 256-entry palette in slot %d, above 20", slot);
  // Any bit in 8..11 of the format selects 16-bit entries.
  const bool half = (f & 0xF00) != 0;
  // Each slot owns 64 bytes of staging, so a 32-bit 256-entry palette covers the areas of 16
  // slots; slot 16 fills the whole second buffer.
  const uint32_t o = core_addr(c, brc_sym_clut_stage) + 64 * uint32_t(slot);
  const uint32_t subs = core_addr(c, brc_sym_subpal_stage);
  // Two GS blocks per slot: slot 5 is 0x232A and slot 16 is 0x2340.
  const uint32_t B = CLUT_BASE + 2 * uint32_t(slot);
  const uint32_t psm = half ? PSM_16 : PSM_32;
  const uint32_t unit = half ? 2 : 4;  // bytes per entry
  if (wide) {
    c.copy(o, image + PxfHeader::bytes, 256 * unit);
    // One 16x16 block of entries. The loop count is the size in 16-byte units: 64 for 32-bit
    // entries and 32 for 16-bit.
    pxf_image_transfer(c, psm, B, 1, 16, 16, 256 * unit / 16, o, 256 * unit);
    for (int32_t i = 0; i < SUB_COUNT; ++i) {
      // Staging start of sub-palette i: each pair of sub-palettes shares a 128-byte band, and the
      // odd one starts 32 bytes further in, so sub-palette 3 starts at byte 160.
      const uint32_t J = o + 128 * uint32_t(i / 2) + 32 * uint32_t(i % 2);
      // Slot 16's twelve sub-palettes use staging blocks 16..27.
      const uint32_t blk = subs + 64 * uint32_t(slot + i);
      // Entry 0 of every sub-palette is transparent black.
      c.st_u32(blk, 0);
      // The rest of the first half comes from the same byte position in the source.
      c.copy(blk + 4, J + 4, 8 * unit - 4);
      // The second eight entries come from one 16-entry staging row later, 16 * unit bytes on.
      c.copy(blk + 8 * unit, J + (half ? 32 : 64), 8 * unit);
      // Each sub-palette is its own 8x2 upload, in the same storage mode as the whole palette.
      pxf_image_transfer(c, psm, SUB_FIRST + 2 * uint32_t(slot) + 2 * uint32_t(i), 1, 8, 2, unit, blk, 16 * unit);
    }
  } else {
    // A 4-bit image's 16 entries fill just this slot's 64 bytes (32 for 16-bit entries) and go up
    // as one 8x2 block.
    c.copy(o, image + PxfHeader::bytes, 16 * unit);
    pxf_image_transfer(c, psm, B, 1, 8, 2, unit, o, 16 * unit);
  }
  // All transfers of one call are queued first and flushed together.
  PacketSendNow(c, 2);
  return (half ? 0x1808000u : 0x1800000u) | B;
}

// Uploads both staging buffers whole, as 32-bit 16x16 blocks: the first to slot 0's block and the
// second to slot 16's. Entries that PXF_SetPalette edits in staging reach the GS only through a
// call like this.
void PXF_SetPaletteMain(Core& c) {
  const uint32_t stage = core_addr(c, brc_sym_clut_stage);
  pxf_image_transfer(c, PSM_32, CLUT_BASE, 1, 16, 16, 64, stage, CLUT_BUFFER);
  pxf_image_transfer(c, PSM_32, CLUT_BASE + 32, 1, 16, 16, 64, stage + CLUT_BUFFER, CLUT_BUFFER);
  PacketSendNow(c, 2);
}

// For a up to 512, a multiple of 16 selects the whole CLUT at CLUT_BASE + 2a, and any other value
// selects the sub-palette block SUB_FIRST + 2a. The block goes at bit 37 beside the fixed
// CLUT_SELECT bits; 16 gives 0x2340, and 17 gives 0x2346, slot 16's sub-palette 1.
void PXF_SetNextPalette(Core& c, uint32_t a) {
  uint64_t v = 0;
  if (a <= OVERRIDE_LAST) v = uint64_t(((a & 0xF) != 0 ? SUB_FIRST : CLUT_BASE) + 2 * a) << 37 | CLUT_SELECT;
  c.st_u64(core_addr(c, brc_sym_pal_override), v);
}

// Stores 0, the value PXF_SetNextPalette writes for arguments above 512.
void PXF_PalReset(Core& c) { c.st_u64(core_addr(c, brc_sym_pal_override), 0); }

// Converts n 16-bit colours into staging from entry 1 of palette a, where an odd palette starts 32
// bytes into its 64-byte area. Palette 1 starts at byte 36, palette 2 at 132 and palette 17 at
// 1060. Nothing reaches the GS until the buffers are uploaded.
void PXF_SetPalette(Core& c, uint32_t colours, int32_t a, int32_t n) {
  // Zero or negative counts write nothing and skip the bounds check.
  if (n <= 0) return;
  const uint32_t stage = core_addr(c, brc_sym_clut_stage);
  // Computed in 64 bits so that a negative palette or a large count cannot wrap before the check.
  const int64_t dest = int64_t(stage) + 4 + 64 * int64_t(a) - 32 * (a & 1);
  // The whole run must stay within the two 1 KB buffers: palette 31 starts at byte 1956, so 23
  // colours end exactly at 2048 and 24 trap.
  if (dest < int64_t(stage) || dest + 4 * int64_t(n) > int64_t(stage) + 2 * CLUT_BUFFER)
    core_raise_printf(WASM_RT_TRAP_OOB, "PXF_SetPalette: %d colours at palette %d run past the CLUT buffers", n, a);
  for (int32_t i = 0; i < n; ++i)
    c.st_u32(uint32_t(dest) + 4 * uint32_t(i), pal_colour32(c.ld_u16(colours + 2 * uint32_t(i))));
}

void SetCurrentPalette(Core& c, uint32_t image) { c.st_u32(core_addr(c, brc_sym_pal_pending), image); }

void CurrentPaletteLoad(Core& c, int32_t slot, uint32_t image) { PXF_SendPalette(c, image, slot); }

// Writes the colour's low 16 bits 15 times into a 32-byte guest_frame area, then converts them
// from entry 1 of palette 16k + 1; k of 1 fills bytes 1060..1119 of staging.
void ColorPalette_Load(Core& c, uint32_t colour, int32_t k) {
  guest_frame copies(c, 32, false);
  for (uint32_t i = 0; i < 15; ++i) c.st_u16(copies.addr() + 2 * i, uint16_t(colour));
  PXF_SetPalette(c, copies.addr(), 16 * k + 1, 15);
}

// Takes 15 colours from the fire table, starting at the field counter's low four bits, so the
// start steps along as the counter advances and entries up to 29 are read. A counter of 0x23
// starts at colour 3.
void FirePalette_Load(Core& c, int32_t a) {
  const uint32_t phase = c.ld_u32(core_addr(c, brc_sym_field_counter)) & 15;
  PXF_SetPalette(c, core_addr(c, brc_sym_fire_colours) + 2 * phase, a, 15);
}

// Same as FirePalette_Load, with the lightning table.
void RaiPalette_Load(Core& c, int32_t a) {
  const uint32_t phase = c.ld_u32(core_addr(c, brc_sym_field_counter)) & 15;
  PXF_SetPalette(c, core_addr(c, brc_sym_lightning_colours) + 2 * phase, a, 15);
}

void SetPaltbNo(Core&) {}

// Builds a 16-bit palette in the first 512 bytes of staging, with entry 0 zero and the other 255
// entries 0xFFFF, and uploads it to CLUT_WHITE. Those bytes stay overwritten, so a later
// PXF_SetPaletteMain uploads them as they now are.
void PXF_WhiteSet(Core& c) {
  const uint32_t stage = core_addr(c, brc_sym_clut_stage);
  c.st_u16(stage, 0);
  for (uint32_t i = 1; i < 256; ++i) c.st_u16(stage + 2 * i, 0xFFFF);
  pxf_image_transfer(c, PSM_16, CLUT_WHITE, 1, 16, 16, 32, stage, 512);
  PacketSendNow(c, 2);
}

int32_t kind_table_entry(Core& c, int32_t side, int32_t id) {
  if (side <= 0 || id > KIND_LAST_FIGHTER) return id;
  const uint32_t ids = core_addr(c, brc_sym_PlayerCharacterId);
  // When the two sides hold different characters, no separate entry is needed.
  if (c.ld(ids, PlayerCharacterId::side.at(0)) != c.ld(ids, PlayerCharacterId::side.at(1))) return id;
  // XOR keeps only the bits where the two colour kinds differ; kinds 3 and 1 give 2.
  const uint32_t kinds = c.ld(brc_sym_userinfo, UserInfo::character_kind.at(0)) ^
                         c.ld(brc_sym_userinfo, UserInfo::character_kind.at(1));
  return (kinds & 2) != 0 ? int32_t(KIND_TWIN_ENTRY) : id;
}

namespace {
// The address of a kind's pal_top entry; an id past the table would reach the animation tables after it.
uint32_t pal_top_at(Core& c, int32_t entry, const char* who) {
  if (entry < 0 || entry >= int32_t(KIND_ENTRIES))
    core_raise_printf(WASM_RT_TRAP_OOB, "%s: kind id %d outside 0-143", who, entry);
  return PalTop::table.at(uint32_t(entry)).in(core_addr(c, brc_sym_pal_top));
}
}  // namespace

// Reads the work's side and idno and maps them through kind_table_entry. It returns word i of the
// registered table, or 0 when that entry has no table.
uint32_t GetCommonPaletteAddr(Core& c, uint32_t work, int32_t i) {
  auto w = c.record<CharacterWork>(work);
  const int32_t entry = kind_table_entry(c, w.ld(CharacterWork::side), w.ld(CharacterWork::idno));
  const uint32_t table = c.ld_u32(pal_top_at(c, entry, "GetCommonPaletteAddr"));
  if (table == 0) return 0;
  return c.ld_u32(table + 4 * uint32_t(i));
}

// An empty table (first word 0) returns 1 before the entry is computed, so its id is never
// checked. Otherwise the entry is checked before LinkAddrTb runs, so a trapping id leaves the
// table unlinked; on success the call returns 0.
int32_t SetPalTop(Core& c, int32_t side, int32_t id, uint32_t table) {
  if (c.ld_u32(table) == 0) return 1;
  const uint32_t at = pal_top_at(c, kind_table_entry(c, side, id), "SetPalTop");
  LinkAddrTb(c, table);
  c.st_u32(at, table);
  return 0;
}

namespace {
// The functions of this file, exposed through brc_fns_palettes.
const core_fn_def kFunctions[] = {
    CORE_FN(PXF_PaletteClear, 0),   CORE_FN(PXF_GetFreePalette, 0), CORE_FN(PXF_GetFreePaletteNum, 0),
    CORE_FN(PXF_GetFreePaletteEnd, 0), CORE_FN(PXF_SendPalette, 0),  CORE_FN(PXF_SetPaletteMain, 0),
    CORE_FN(PXF_SetNextPalette, 0), CORE_FN(PXF_PalReset, 0),       CORE_FN(PXF_SetPalette, 0),
    CORE_FN(SetCurrentPalette, 0),  CORE_FN(CurrentPaletteLoad, 0), CORE_FN(ColorPalette_Load, 0),
    CORE_FN(FirePalette_Load, 0),   CORE_FN(RaiPalette_Load, 0),    CORE_FN(SetPaltbNo, 0),
    CORE_FN(PXF_WhiteSet, 0),       CORE_FN(GetCommonPaletteAddr, 0), CORE_FN(SetPalTop, 0),
};
}  // namespace
const std::span<const core_fn_def> brc_fns_palettes = kFunctions;
