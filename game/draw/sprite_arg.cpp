// Sprite records: their texture rectangles, copies, draw entry points, the full-screen reversal and
// the slot counters.
#include "game/draw/sprite_arg.h"

#include <utility>

#include "game/records/battle.h"
#include "game/draw/boxes.h"
#include "game/draw/colour_state.h"
#include "game/draw/draw_list.h"
#include "game/draw/rows/sprite_arg.h"
#include "game/draw/sprite_draw.h"
#include "game/draw/sprite_put.h"
#include "game/draw/textures.h"
#include "game/runtime/soft_double.h"
#include "game/runtime/symbols.h"

namespace {

constexpr ee_f32 kOne{0x3F800000u};
constexpr ee_f32 kScreenWidth{0x44200000u};   // 640
constexpr ee_f32 kScreenHeight{0x43F00000u};  // 480

// These 60 bytes run from slot to the end of colour_offset, so the last 20 bytes of each 80-byte
// element are never copied.
constexpr uint32_t kRecordCopy = 60;      // the bytes SprArgSet copies of a record
constexpr uint32_t kWhite = 0xFEFFFFFF;    // the reversal box: white, alpha 254
constexpr int32_t kBlendSubtract = 3;      // SetBlendingMode's destination-subtracted mode
constexpr int32_t kBlendNormal = 0;        // any mode outside 1..3 is the normal word
// InitSpriteIdBG resets the stage-picture counter to this slot.
constexpr int16_t kBgFirstSlot = 384;

ee_f32 f32_of(int32_t i) { return ee_fpu_cvt_s_w(i); }


}  // namespace

sprite_tex_size sprite_slot_size(Core& c, int32_t slot) {
  auto s = c.record<PxfSlot>(pxf_slot_at(c, slot));
  // Both sizes are converted from the slot's integers to singles.
  return {f32_of(s.ld(PxfSlot::width)), f32_of(s.ld(PxfSlot::height))};
}

void SetUVZ(Core& c, uint32_t arg, int32_t x, int32_t y, int32_t w, int32_t h) {
  auto r = c.record<SpriteArg>(arg);
  // The slot's size is read before the argument check. For a 64 x 128 slot with x 16 and w 32, u0
  // is 0.25, u1 is 0.75 and size_x is 0.5.
  const sprite_tex_size tex = sprite_slot_size(c, r.ld(SpriteArg::slot));
  if (x < 0 || y < 0 || w < 0 || h < 0) return;
  r.st(SpriteArg::u0, f32_of(x) / tex.w);
  r.st(SpriteArg::u1, f32_of(x + w) / tex.w);
  r.st(SpriteArg::v0, f32_of(y) / tex.h);
  r.st(SpriteArg::v1, f32_of(y + h) / tex.h);
  r.st(SpriteArg::size_x, f32_of(w) / tex.w);
  r.st(SpriteArg::size_y, f32_of(h) / tex.h);
}

void SprArgSetOne(Core& c, int32_t n, uint32_t source, uint32_t array) {
  // Element n starts at array + 80 n.
  c.copy(array + SpriteArg::bytes * uint32_t(n), source, kRecordCopy);
}

void SprArgSet(Core& c, int32_t n, uint32_t source, uint32_t target) {
  // An n of 0 or below copies nothing; both arrays step 80 bytes per element.
  for (int32_t i = 0; i < n; ++i) {
    const uint32_t at = SpriteArg::bytes * uint32_t(i);
    c.copy(target + at, source + at, kRecordCopy);
  }
}

void SpriteDraw(Core& c, uint32_t arg) {
  // Only the exact value 0xFFFF skips the draw; any other flags value draws.
  if (c.ld(arg, SpriteArg::flags) != SPRITE_HIDDEN) nlSprPut(c, arg);
}

void SpriteDrawSph(Core& c, uint32_t arg) {
  if (c.ld(arg, SpriteArg::flags) != SPRITE_HIDDEN) gSpriteDraw(c, arg);
}

void ReversDraw(Core& c, uint32_t) {
  // Subtract mode is set before the box and normal mode after it, so the blend word ends at normal
  // whatever it held before.
  SetBlendingMode(c, kBlendSubtract);
  // The box covers (0, 0) to (640, 480) at depth 1.
  polydraw_FBox(c, kWhite, EE_F32_ZERO, EE_F32_ZERO, kScreenWidth, kScreenHeight, kOne);
  SetBlendingMode(c, kBlendNormal);
}

void ReversColor(Core& c, uint32_t work) { ReversDraw(c, work); }

namespace {
int32_t take_slots(Core& c, uint32_t counter, int32_t n) {
  // This returns the old top and adds n in 16 bits, so 32767 plus 1 reads back as -32768.
  const int16_t top = c.ld_s16(counter);
  c.st_u16(counter, uint16_t(top + n));
  return top;
}
}  // namespace

int32_t GetSpriteIdTop(Core& c, int32_t n) { return take_slots(c, core_addr(c, brc_sym_sprite_id_top), n); }
int32_t GetSpriteIdTopBG(Core& c, int32_t n) { return take_slots(c, core_addr(c, brc_sym_sprite_id_top_bg), n); }
// Only the stage counter is reset; the scene counter keeps its value.
void InitSpriteIdBG(Core& c) { c.st_u16(core_addr(c, brc_sym_sprite_id_top_bg), uint16_t(kBgFirstSlot)); }

void SpriteIDInc(Core& c, uint32_t work) {
  auto w = c.record<CharacterWork>(work);
  // The current slot takes the next index, and the next index then wraps to 0 once it reaches
  // slotcount. A next index of 5 with a count of 3 gives slot 5, then 0.
  const uint8_t index = w.ld(CharacterWork::nextslot);
  w.st(CharacterWork::slotno, int16_t(index));
  const int32_t following = index + 1;
  w.st(CharacterWork::nextslot, uint8_t(following >= w.ld(CharacterWork::slotcount) ? 0 : following));
}

namespace {
// ReversDraw and ReversColor are registered as ActFn, the form a work's drawer takes.
const core_fn_def kFunctions[] = {
    CORE_FN(SetUVZ, 0),                 CORE_FN(SprArgSetOne, 0),
    CORE_FN(SprArgSet, 0),              CORE_FN(SpriteDraw, 0),
    CORE_FN(SpriteDrawSph, 0),          CORE_FN_AS(ActFn, ReversDraw, 0),
    CORE_FN_AS(ActFn, ReversColor, 0), CORE_FN(GetSpriteIdTop, 0),
    CORE_FN(GetSpriteIdTopBG, 0),       CORE_FN(InitSpriteIdBG, 0),
    CORE_FN(SpriteIDInc, 0),
};
}  // namespace
const std::span<const core_fn_def> brc_fns_sprite_arg = kFunctions;
