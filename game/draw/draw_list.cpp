// The draw list. SpriteDisplay orders the entries with one stable sort by falling key under the EE's
// comparison (the order a repeated scan for the largest remaining key gives), so only the 12-byte
// entries are touched, never the chunks.
#include "game/draw/draw_list.h"

#include <algorithm>
#include <array>
#include <string_view>
#include <vector>

#include "game/draw/frame.h"
#include "game/draw/packet.h"
#include "game/draw/rows/draw_list.h"
#include "game/draw/strip.h"
#include "game/draw/textures.h"
#include "game/runtime/addresses.h"
#include "game/system/libc.h"
#include "game/draw/meter.h"
#include "game/system/module_text.h"
#include "game/system/rows/game_info.h"
#include "game/system/userinfo.h"

namespace {

constexpr uint32_t QWORD = 16;
constexpr uint32_t METER_LIST = 0xFF0000;
constexpr uint32_t METER_SEND = 0xFFFFFF;

// SetBlendingMode's modes 1..3: additive, Cs - Cs by FIX, subtractive.
constexpr std::array<uint64_t, 3> kBlendModes = {0x8000000048, 0x8000000022, 0x8000000026};
constexpr auto kBlendModeBytes = le_bytes(kBlendModes);

enum text : uint32_t { kListFull, kBufferFull };
constexpr std::string_view kTexts[] = {"Number of Sprite Overflow\n", "Sprite Buffer Overflow\n"};
constexpr text_pool<std::size(kTexts)> kPool(kTexts);
static_assert(kPool.size <= 64, "the texts outgrow their row in game/draw/draw_list.rows");

uint32_t entry_at(int32_t i) { return brc_sym_DrawList + DrawEntry::bytes * uint32_t(i); }
uint32_t qword_at(uint32_t q) { return brc_sym_ChunkBuffer + QWORD * q; }

// The order value of a key: 0 for a key that is never drawn (not above 0.0 by the EE's comparison:
// negative, zero or denormal), else its bits with exponent 255 read as MAX. Keys of equal value are
// equal by the EE's comparison, and a larger value is a larger key.
uint32_t drawn_rank(ee_f32 key) {
  if (ee_f32_sign(key) || ee_f32_exp(key) == 0) return 0;
  return ee_fpu_normalize(key).bits;
}

}  // namespace

void draw_send_entry(Core& c, uint32_t entry) {
  auto e = c.record<DrawEntry>(entry);
  e.st(DrawEntry::key, EE_F32_ZERO);
  const uint32_t chunk = qword_at(e.ld(DrawEntry::first));
  const int32_t bytes = int32_t(QWORD * e.ld(DrawEntry::qwords));
  const int32_t slot = e.ld(DrawEntry::slot);
  if (slot >= 0) {
    const uint64_t tex0 = PXF_SendTexture(c, slot);
    if (tex0 == ~uint64_t(0)) return;
    // A TEX0 written with the palette's fields keeps them and gains the texture's place and form.
    const uint64_t own = c.ld_u64(chunk + QWORD);
    c.st_u64(chunk + QWORD, own == 0 ? tex0 : own | (tex0 & TEX0_PLACEMENT));
  }
  PacketDmaTagRefs(c, 2, chunk, bytes);
}

void SpriteInit(Core& c) {
  c.st_u32(brc_sym_ChunkUsed, 0);
  c.st_u32(brc_sym_DrawCount, 0);
  PXF_Init(c);
  const uint32_t user = core_addr(c, brc_sym_userinfo);
  const int32_t x = c.ld(user, UserInfo::picture_offset.at(0));
  const int32_t y = c.ld(user, UserInfo::picture_offset.at(1));
  GraphSetOffset(c, x, y);
  c.st_u64(brc_sym_BlendWord, BLEND_NORMAL);
}

void SpriteDisplay(Core& c) {
  const int32_t n = c.ld_s32(brc_sym_DrawCount);
  if (n == 0) return;
  if (n > DRAW_LIST_ENTRIES)
    core_raise_printf(WASM_RT_TRAP_OOB, "SpriteDisplay: a draw list of %d entries, more than 1200", n);
  const uint32_t before = MeterColorChange(c, METER_LIST);
  PXF_Transfer(c);
  MeterColorChange(c, METER_SEND);
  // Rank (falling) above list position (rising): one sort gives the scan's order.
  std::vector<uint64_t> order;
  order.reserve(n > 0 ? size_t(n) : 0);
  for (int32_t i = 0; i < n; ++i) {
    const uint32_t rank = drawn_rank(c.ld(entry_at(i), DrawEntry::key));
    if (rank != 0) order.push_back(uint64_t(EE_F32_MAX_BITS - rank) << 32 | uint32_t(i));
  }
  std::sort(order.begin(), order.end());
  for (uint64_t o : order) sprite_trans_set(c, entry_at(int32_t(uint32_t(o))));
  PacketSendNow(c, 2);
  MeterColorChange(c, before);
}

void SetBlendingMode(Core& c, int32_t mode) {
  const uint32_t k = uint16_t(mode - 1);
  c.st_u64(brc_sym_BlendWord, k < kBlendModes.size() ? c.ld_u64(brc_sym_BlendModes + 8 * k) : BLEND_NORMAL);
}

int32_t CheckSpriteBuffer(Core& c, int32_t qwords) {
  const int32_t count = c.ld_s32(brc_sym_DrawCount);
  const int64_t used = c.ld_s32(brc_sym_ChunkUsed);
  const bool list_full = count >= DRAW_LIST_ENTRIES;
  if (!list_full && used + qwords < CHUNK_QWORDS) return 0;
  guest_args ap(c, {});
  clib::debugf(c, brc_sym_DrawListTexts + kPool.off[list_full ? kListFull : kBufferFull], ap.addr());
  return 1;
}

uint32_t RGBConv(Core&, uint32_t colour) { return rgb_conv(colour); }
uint32_t RGBConv2(Core&, uint32_t colour) { return rgb_conv2(colour); }
uint32_t RGBConvG(Core&, uint32_t colour) { return rgb_conv_g(colour); }
uint32_t RGBConvOfs(Core&, uint32_t alpha_from, uint32_t colour) { return rgb_conv_ofs(alpha_from, colour); }

namespace {
const core_fn_def kFunctions[] = {
    CORE_FN(SpriteInit, 0),        CORE_FN(SpriteDisplay, 0),     CORE_FN(SetBlendingMode, 0),
    CORE_FN(CheckSpriteBuffer, 0), CORE_FN(RGBConv, 0),           CORE_FN(RGBConv2, 0),
    CORE_FN(RGBConvG, 0),          CORE_FN(RGBConvOfs, 0),
};
const core_data kData[] = {
    {brc_sym_BlendModes, kBlendModeBytes.data(), uint32_t(kBlendModeBytes.size())},
    kPool.data(brc_sym_DrawListTexts),
};
}  // namespace
const std::span<const core_fn_def> brc_fns_draw_list = kFunctions;
const std::span<const core_data> brc_data_draw_list = kData;
