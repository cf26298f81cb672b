// Tests only: the menus tests' fakes of the game modes' functions not built yet (each written from
// its line among the modes' services), which the modes issues delete as they build them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "game/menus/menu_common.h"
#include "game/menus/select_input.h"
#include "game/menus/rows/select.h"
#include "game/modes/select_parts.h"
#include "game/runtime/addresses.h"
#include "game/system/game_info.h"
#include "game/system/rows/game_info.h"
#include "testing/game_fakes.h"

namespace menu_kit {

// ---- The select screens' parts --------------------------------------------------------------------

// disp_hande without its drawing: R1 newly pressed without L1 on the side's pad lowers the side's
// handicap (sel_hande, below 1 back to 8) and copies it into g_info. Each call is logged into
// `calls` as "disp_hande(side, screen)".
inline void fake_disp_hande(Core& c, std::vector<std::string>& calls) {
  brc_test::fake(c, &disp_hande, [&calls](Core& core, int32_t side, int32_t screen) {
    calls.push_back("disp_hande(" + std::to_string(side) + ", " + std::to_string(screen) + ")");
    const uint32_t pressed = menu_pressed(core, side);
    if ((pressed & BUTTON_R1) == 0 || (pressed & BUTTON_L1) != 0) return;
    const uint32_t at = SelectWords::side.at(uint32_t(side)).in(core_addr(core, brc_sym_sel_hande));
    const int32_t level = core.ld_s32(at) - 1 < 1 ? 8 : core.ld_s32(at) - 1;
    core.st_u32(at, uint32_t(level));
    core.st(brc_sym_g_info, GameInfo::handicap.at(uint32_t(side)), level);
  });
}

}  // namespace menu_kit
