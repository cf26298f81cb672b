// The polygon effects' tests' kit: a fight (battle_kit) ready for draw routines: the drawing library's
// module data, the colour state at full brightness, the matrix and sine rows with the sine table, the
// camera's zoom 1.0, the shared vertex list made by the real PolyEffInit, an effect work at a fixed
// world point with its screen point, and a draw routine of a module's list registered at a code address
// the kit picks, called through the function table as the drawing pass calls it; what was drawn is the
// draw list read back (draw_trace, whose `in_pixel` checks a traced position against a worked one).
#pragma once

#include <gtest/gtest.h>

#include <span>
#include <vector>

#include "game/battle/battle_kit.h"
#include "game/records/battle.h"
#include "game/draw/colour_state.h"
#include "game/draw/draw_kit.h"
#include "game/draw/draw_list.h"
#include "game/draw/sine.h"
#include "game/draw/sprite_arg.h"
#include "game/object_draw/work_sprites.h"
#include "game/effects/poly_effects.h"
#include "game/system/heap.h"
#include "game/draw/rows/draw_list.h"
#include "game/draw/rows/fades.h"
#include "game/draw/rows/matrix.h"
#include "game/records/rows/poly_vertex.h"
#include "game/system/rows/heap.h"
#include "testing/draw_trace.h"

namespace poly_kit {

struct effect_draw : battle_kit::fight {
  static constexpr uint32_t kDrawCode = 0x1FC000;  // where the kit places the draw routine
  static constexpr int32_t kX = 5000, kY = -3000;
  static constexpr int16_t kPriority = 100;
  uint32_t w = battle_kit::work(battle_kit::kEffects, 4);
  uint32_t list = 0;  // the shared vertex list
  ee_f32 sx{0}, sy{0};  // the work's screen point
  // `fn` from the module list `fns`.
  template <class Fn>
  effect_draw(std::span<const core_fn_def> fns, Fn* fn) {
    draw_kit::module_data(c);
    t.place(brc_sym_ColorState);
    t.place(brc_sym_nl_matrix);
    t.place(brc_sym_nl_sin);
    t.place(brc_sym_nl_cos);
    t.place(brc_sym_PolyEffVertex);
    SinMake(c);
    for (const core_fn_def& def : fns)
      if (def.fn == reinterpret_cast<void (*)()>(fn)) t.register_fn(def, kDrawCode);
    c.st(core_addr(c, brc_sym_HeapState), HeapState::scratch, SCRATCHPAD_BASE);
    list = PolyEffInit(c);
    gFadeValSet(c, EE_F32_ONE);
    c.st(kScreenWork, ScreenWork::scale_y, EE_F32_ONE);  // the camera's zoom 1.0
    battle_kit::put_kind(c, w, 115, 0, 0, STATUS_ALIVE);
    at(w, kX, kY);
    c.st(w, CharacterWork::priority, kPriority);
    sx = ObjWorld2ScreenX(c, ee_fpu_cvt_s_w(kX));
    sy = ObjWorld2ScreenY(c, ee_fpu_cvt_s_w(kY));
  }
  // The camera's zoom (the bits of a single), and the work's screen point under it.
  void zoom(uint32_t bits) {
    c.st(kScreenWork, ScreenWork::scale_y, ee_f32{bits});
    sx = ObjWorld2ScreenX(c, ee_fpu_cvt_s_w(kX));
    sy = ObjWorld2ScreenY(c, ee_fpu_cvt_s_w(kY));
  }
  // One field's drawing of the work by the registered routine, from an empty draw list and a blend
  // word of 0.
  std::vector<draw_trace::prim> draw() {
    SpriteInit(c);
    c.st_u64(brc_sym_BlendWord, 0);
    call_indirect<ActFn>(c, kDrawCode, w);
    return draw_trace::trace(c);
  }
};

}  // namespace poly_kit
