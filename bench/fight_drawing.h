// What the benchmarks that draw a fight's effects set up over a battle_kit fight: the drawing
// library's rows (colour, matrix, sine and cosine, the camera's scale), the sine table, the C
// library's data (rand, the heap) at the given record and break, the polygon effects' work, the
// hit marks' disc alphas and blade vertices, the fade value 1.0 and the camera's zoom 1.
#pragma once

#include <cstdint>

#include "game/battle/battle_kit.h"
#include "game/battle/screen.h"
#include "game/draw/colour_state.h"
#include "game/draw/sine.h"
#include "game/effects/poly_effects.h"
#include "game/system/heap.h"
#include "game/system/libc.h"
#include "game/draw/rows/fades.h"
#include "game/draw/rows/matrix.h"
#include "game/draw/rows/sprite_arg.h"
#include "game/effects/rows/effect_drawers.h"
#include "game/records/rows/poly_vertex.h"
#include "game/system/rows/heap.h"

namespace brc_bench {

inline void fight_drawing(battle_kit::fight& f, uint32_t reent, uint32_t brk) {
  Core& c = f.c;
  for (auto row : {brc_sym_ColorState, brc_sym_nl_matrix, brc_sym_nl_sin, brc_sym_nl_cos, brc_sym_PolyEffVertex,
                   brc_sym_obj_scale, brc_sym_BladeVerts})
    f.t.place(row);
  const uint32_t discs[2] = {f.t.place(brc_sym_DiscAlpha173), f.t.place(brc_sym_DiscAlpha175)};
  for (uint32_t d : discs)
    for (uint32_t i = 0; i < 16; ++i) c.st_u8(d + i, uint8_t(250 - 12 * i));
  SinMake(c);
  clib_initial_data(c, reent, brk);
  c.st(core_addr(c, brc_sym_HeapState), HeapState::scratch, SCRATCHPAD_BASE);
  PolyEffInit(c);
  Poly_Effect_Initial(c);
  gFadeValSet(c, EE_F32_ONE);
  c.st(battle_kit::fight::kScreenWork, ScreenWork::scale_y, EE_F32_ONE);
}

}  // namespace brc_bench
