// The move list's kit (move_list_kit.h).
#include "game/menus/move_list_kit.h"

#include "game/draw/draw_kit.h"
#include "game/draw/fonts.h"
#include "game/draw/rows/fonts.h"
#include "game/draw/textures.h"
#include "game/menus/move_list.h"
#include "game/menus/rows/move_list.h"
#include "game/system/rows/fight_jobs.h"

namespace menu_kit {

// Writes icon_slot into the DC font slot-table entry 3 that CommandDraw reads. The icon sheet's
// header sits at pictures, and name picture l's header sits at pictures + 0x1000 × (l + 1),
// entered into name_slots[l].
void move_list_data(Core& c, uint32_t pictures, int32_t icon_slot, const int32_t (&name_slots)[2]) {
  c.st_u32(DcFontSlots::slot_at(core_addr(c, brc_sym_DcFontSlots), 3), uint32_t(icon_slot));
  draw_kit::plain_image(c, pictures, 8, 8);
  PXF_Entry(c, pictures, icon_slot, -1, 0);
  const field_table<MoveNameSlot> lists{0};
  for (uint32_t l = 0; l < 2; ++l) {
    c.st(lists.at(l).in(core_addr(c, brc_sym_SkillSprite1)), MoveNameSlot::slot, name_slots[l]);
    draw_kit::plain_image(c, pictures + 0x1000 * (l + 1), 9, 9);
    PXF_Entry(c, pictures + 0x1000 * (l + 1), name_slots[l], -1, 0);
  }
  // Byte id - 1 gets 3 + id: id 5 has 8 moves and id 18 has 21.
  for (uint32_t id = 1; id <= 18; ++id) c.st_u8(core_addr(c, brc_sym_MoveCounts) + id - 1, uint8_t(3 + id));
}

}  // namespace menu_kit
