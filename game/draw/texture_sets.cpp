// Texture-set loading and reload requests.
#include "game/draw/texture_sets.h"

#include <string_view>

#include "game/draw/palettes.h"
#include "game/draw/rows/palettes.h"
#include "game/draw/rows/texture_sets.h"
#include "game/draw/textures.h"
#include "game/runtime/addresses.h"
#include "game/system/libc.h"
#include "game/system/module_text.h"

namespace {

// Loads texture-set entries into texture slots, attaching a pending palette when the caller names
// a palette index, and walks a set's header to find its optional block. It keeps a 16-bit minimum
// width and height that GetDCTexSize doubles up to the asked size, and a four-entry reload stack.
// AddReloadStack and AddSprtloadStack fill that stack, DigestReloadStack marks one entry done a
// call, and ReloadExecute empties it.
constexpr std::string_view kTexts[] = {"IST Load Danger\n"};
constexpr text_pool<std::size(kTexts)> kPool(kTexts);
static_assert(kPool.size <= 32, "the texts outgrow their row in game/draw/texture_sets.rows");

constexpr int32_t RELOAD_EMPTY = -1, RELOAD_DONE = -2;
constexpr uint32_t RELOAD_ENTRIES = 4;
// Flag bits of a set's first word: the first two each announce a block to skip, the third says the
// wanted block exists.
constexpr uint32_t SPH_FIRST = 1u << 16, SPH_SECOND = 1u << 17, SPH_PRESENT = 1u << 18;

uint32_t stack(Core& c) { return core_addr(c, brc_sym_reload_stack); }

// Takes the first entry whose id is RELOAD_EMPTY; when all four hold ids or RELOAD_DONE, the
// request is dropped.
void push(Core& c, int32_t id, int32_t kind) {
  auto s = c.record<ReloadStack>(stack(c));
  for (uint32_t k = 0; k < RELOAD_ENTRIES; ++k) {
    if (s.ld(ReloadStack::id.at(k)) == RELOAD_EMPTY) {
      s.st(ReloadStack::id.at(k), id);
      s.st(ReloadStack::kind.at(k), kind);
      return;
    }
  }
}

// A minimum doubled until it reaches `want`, in the game's 16 bits; a size the doubling cannot reach
// would loop for ever.
uint32_t doubled(uint32_t min, uint32_t want) {
  // A minimum of 0 starts at 8. For example, minimum 8 and want 20 go 8, 16, 32, so 32 is
  // returned.
  uint32_t v = min == 0 ? 8 : min;
  while (v < want) {
    if (v >= 0x8000) core_raise_printf(WASM_RT_TRAP_UNREACHABLE, "GetDCTexSize: doubling never reaches a size of %u", want);
    v = (v * 2) & 0xFFFF;
  }
  return v;
}

}  // namespace

int32_t IST_Load(Core& c, uint32_t entry, int32_t slot, int32_t palette) {
  if (entry == 0) {
    guest_args ap(c, {});
    clib::debugf(c, brc_sym_IstTexts + kPool.off[0], ap.addr());
    return 1;
  }
  // The pending palette is consumed by any call with a palette index, whether or not sending it
  // gave a CLUT.
  const uint32_t pending_at = core_addr(c, brc_sym_pal_pending);
  const uint32_t pending = c.ld_u32(pending_at);
  if (palette >= 0 && pending != 0) {
    const uint32_t clut = PXF_SendPalette(c, pending, palette);
    // Returns 0 only when the palette was attached to the slot. Every other path, including the
    // entry-0 message, returns 1.
    int32_t result = 1;
    if (clut != 0) {
      c.st_u32(core_addr(c, brc_sym_pal_used) + 4 * uint32_t(palette), 1);
      PXF_Entry(c, c.ld_u32(entry), slot, palette, int32_t(clut));
      result = 0;
    } else {
      PXF_Entry(c, c.ld_u32(entry), slot, -1, 0);
    }
    c.st_u32(pending_at, 0);
    return result;
  }
  PXF_Entry(c, c.ld_u32(entry), slot, -1, 0);
  return 1;
}

uint32_t GetSphByIST(Core& c, uint32_t address) {
  const uint32_t f = c.ld_u32(address);
  uint32_t p = address + 4;
  // Each skipped block's first word gives its length in its low 24 bits. For example, flags
  // 0x50000 with 0x20 at address+4 return address+0x24.
  if (f & SPH_FIRST) p += c.ld_u32(p) & 0xFFFFFF;
  if (f & SPH_SECOND) p += c.ld_u32(p) & 0xFFFFFF;
  return (f & SPH_PRESENT) ? p : 0;
}

void SetPVRMinSize(Core& c, int32_t width, int32_t height) {
  auto m = c.record<PvrMinSize>(core_addr(c, brc_sym_pvr_min_size));
  m.st(PvrMinSize::width, uint16_t(width));
  m.st(PvrMinSize::height, uint16_t(height));
}

uint32_t GetDCTexSize(Core& c, uint32_t width, uint32_t height) {
  auto m = c.record<PvrMinSize>(core_addr(c, brc_sym_pvr_min_size));
  const uint32_t w = doubled(m.ld(PvrMinSize::width), width);
  const uint32_t h = doubled(m.ld(PvrMinSize::height), height);
  // Height goes in the upper 16 bits, width in the lower.
  return h << 16 | w;
}

uint32_t Get_Decode_Size(Core& c) { return core_addr(c, brc_sym_decode_size); }

void ISTSetDualLoad(Core& c, int32_t mode) { c.st_u32(core_addr(c, brc_sym_ist_dual_load), mode == 1 ? 1u : 0u); }

int32_t IST_Load_Bt(Core&) { return 0; }
int32_t PVR_Load(Core&) { return 0; }
int32_t PVR_ReLoad(Core&) { return 0; }

void AddReloadStack(Core& c, int32_t id) { push(c, id, 0); }
void AddSprtloadStack(Core& c, int32_t id) { push(c, id, 1); }

int32_t DigestReloadStack(Core& c) {
  auto s = c.record<ReloadStack>(stack(c));
  for (uint32_t k = 0; k < RELOAD_ENTRIES; ++k) {
    // Done (-2) and empty (-1) entries are negative, so each call finds the next waiting request.
    // A done entry stays occupied, so push cannot reuse it until ReloadExecute.
    if (s.ld(ReloadStack::id.at(k)) >= 0) {
      s.st(ReloadStack::id.at(k), RELOAD_DONE);
      return 1;
    }
  }
  return 0;
}

void ReloadExecute(Core& c) {
  auto s = c.record<ReloadStack>(stack(c));
  for (uint32_t k = 0; k < RELOAD_ENTRIES; ++k)
    if (s.ld(ReloadStack::id.at(k)) >= 0) s.st(ReloadStack::id.at(k), RELOAD_DONE);
  // Every entry ends empty, whatever state it held.
  for (uint32_t k = 0; k < RELOAD_ENTRIES; ++k) s.st(ReloadStack::id.at(k), RELOAD_EMPTY);
}

namespace {
const core_fn_def kFunctions[] = {
    CORE_FN(IST_Load, 0),       CORE_FN(GetSphByIST, 0),      CORE_FN(SetPVRMinSize, 0),
    CORE_FN(GetDCTexSize, 0),   CORE_FN(Get_Decode_Size, 0),  CORE_FN(ISTSetDualLoad, 0),
    CORE_FN(IST_Load_Bt, 0),    CORE_FN(PVR_Load, 0),         CORE_FN(PVR_ReLoad, 0),
    CORE_FN(AddReloadStack, 0), CORE_FN(AddSprtloadStack, 0), CORE_FN(DigestReloadStack, 0),
    CORE_FN(ReloadExecute, 0),
};
const core_data kData[] = {kPool.data(brc_sym_IstTexts)};
}  // namespace
const std::span<const core_fn_def> brc_fns_texture_sets = kFunctions;
const std::span<const core_data> brc_data_texture_sets = kData;
