// The game's Core module: the two exports, the initial stack pointer, every folder's registered
// functions gathered into one table (with the functions not built yet, so that a call through a
// pointer names them), and the module-data image.
#include <vector>

#include "game/battle/acts.h"
#include "game/battle/effects.h"
#include "game/battle/anime.h"
#include "game/battle/gcl.h"
#include "game/battle/guard.h"
#include "game/battle/links.h"
#include "game/battle/movement.h"
#include "game/battle/objects.h"
#include "game/battle/player.h"
#include "game/battle/pools.h"
#include "game/battle/random.h"
#include "game/battle/round.h"
#include "game/battle/screen.h"
#include "game/draw/draw_list.h"
#include "game/draw/frame.h"
#include "game/draw/packet.h"
#include "game/draw/pxf_expand.h"
#include "game/draw/fades.h"
#include "game/draw/debug_text.h"
#include "game/draw/matrix.h"
#include "game/draw/sprite_draw.h"
#include "game/draw/staging.h"
#include "game/draw/strip_tex.h"
#include "game/draw/palettes.h"
#include "game/draw/sine.h"
#include "game/draw/strip.h"
#include "game/draw/bg_strip.h"
#include "game/draw/texture_sets.h"
#include "game/draw/textures.h"
#include "game/not_built.h"
#include "game/runtime/module.h"
#include "game/runtime/symbols.h"
#include "game/system/archive.h"
#include "game/system/boot.h"
#include "game/system/functions.h"
#include "game/system/heap.h"
#include "game/system/jobs.h"
#include "game/system/memory_card.h"
#include "game/system/meter.h"
#include "game/system/pads.h"
#include "game/system/records.h"
#include "game/system/sound_effects.h"
#include "game/draw/cells.h"
// Boxes, frames and lines, and the sprite put.
#include "game/draw/boxes.h"
#include "game/draw/sprite_put.h"
// Sprite records and screen projection.
#include "game/draw/sprite_arg.h"
// Circles, the ellipse and the textured ring.
#include "game/draw/circles.h"
#include "game/draw/sprite_drawers.h"
#include "game/system/sound_requests.h"
#include "game/system/system_save.h"
#include "game/system/build_label.h"
#include "game/system/fight.h"
// Fonts and picture-set loading.
#include "game/draw/fonts.h"
// The object drawing pass.
#include "game/draw/draw_pass.h"
// The start-up jobs, resets and block loaders.
#include "game/system/startup_jobs.h"

extern const core_addr_row brc_address_rows[];
extern const uint32_t brc_address_row_count;
extern const uint32_t brc_address_bound_count;

namespace {

std::vector<core_fn_def> gather() {
  const std::span<const core_fn_def> lists[] = {
      brc_fns_system_list(),
      brc_fns_heap,
      brc_fns_records,
      // Packets, frame set-up, PXF expansion and the load meter.
      brc_fns_packets,
      brc_fns_frame,
      brc_fns_pxf_expand,
      brc_fns_meter,
      // The memory-card layer and the system save data.
      brc_fns_memory_card,
      brc_fns_system_save,
      // The disc archive loader, the sound-driver requests and the pads.
      brc_fns_archive,
      brc_fns_sound_requests,
      brc_fns_pads,
      // The PXF texture manager, palettes and texture sets.
      brc_fns_textures,
      brc_fns_palettes,
      brc_fns_texture_sets,
      // The jobs and the game-information record.
      brc_fns_jobs,
      // The sine table.
      brc_fns_sine,
      // The screen fades.
      brc_fns_fades,
      // The battle's pools, round start, round words, random numbers, acts and objects.
      brc_fns_pools,
      brc_fns_player,
      brc_fns_round,
      brc_fns_random,
      brc_fns_acts,
      brc_fns_objects,
      // Movement and the faint.
      brc_fns_movement,
      brc_fns_guard,
      // The draw list and sprite display.
      brc_fns_draw_list,
      // The strip and fan primitives.
      brc_fns_strip,
      brc_fns_bg_strip,
      // The textured strips and the sprite drawers.
      brc_fns_strip_tex,
      brc_fns_sprite_draw,
      // The matrix, the staging and capture routines, and the debug text printer.
      brc_fns_matrix,
      brc_fns_staging,
      brc_fns_debug_text,
      // Sound effects and voices, animation cells and tables.
      brc_fns_sound_effects,
      brc_fns_cells,
      // Collision boxes and the camera's world-to-screen conversion.
      brc_fns_gcl,
      brc_fns_screen,
      // Effect creation and the pools' searches by kind, act and side.
      brc_fns_effects,
      // Animation scripts and parent links.
      brc_fns_anime,
      brc_fns_links,
      // Boxes, frames and lines, and the sprite put.
      brc_fns_boxes,
      brc_fns_sprite_put,
      // The fight jobs and the BUILD UP label.
      brc_fns_fight_jobs,
      brc_fns_build_label,
      // The start-up jobs, resets and block loaders.
      brc_fns_startup_jobs,
      // Sprite records and screen projection.
      brc_fns_sprite_arg,
      // Fonts and picture-set loading.
      brc_fns_fonts,
      // Circles, the ellipse and the textured ring.
      brc_fns_circles,
      // The general sprite drawer, gStripDrawTop and the easy drawers.
      brc_fns_sprite_drawers,
      // The object drawing pass.
      brc_fns_draw_pass,
      brc_not_built_list(),
  };
  std::vector<core_fn_def> all;
  for (std::span<const core_fn_def> list : lists) all.insert(all.end(), list.begin(), list.end());
  return all;
}

// The module-data image: every module's constant tables.
std::vector<core_data> gather_data() {
  const std::span<const core_data> lists[] = {
      // Packets and frame set-up.
      brc_data_packets,
      brc_data_frame,
      // The memory-card layer and the system save data.
      brc_data_memory_card,
      brc_data_system_save,
      // The disc archive loader, the sound-driver requests and the pads.
      brc_data_archive,
      brc_data_sound_requests,
      brc_data_pads,
      // The PXF texture manager, palettes and texture sets.
      brc_data_textures,
      brc_data_texture_sets,
      // The jobs and the game-information record.
      brc_data_jobs,
      // The battle's pools.
      brc_data_pools,
      // The draw list and sprite display.
      brc_data_draw_list,
      // The staging and capture routines, and the debug text printer.
      brc_data_staging,
      brc_data_debug_text,
      // Sound effects and voices, animation cells.
      brc_data_sound_effects,
      brc_data_cells,
      // Act control.
      brc_data_acts,
      // The boot's texts.
      brc_data_boot,
      // The fight jobs and the BUILD UP label.
      brc_data_fight_jobs,
      brc_data_build_label,
      // Fonts and picture-set loading.
      brc_data_fonts,
      // The object drawing pass's tables.
      brc_data_draw_pass,
      // The start-up jobs' block names.
      brc_data_startup_jobs,
  };
  std::vector<core_data> all;
  for (std::span<const core_data> list : lists) all.insert(all.end(), list.begin(), list.end());
  return all;
}

}  // namespace

const core_module& core_module_linked() {
  // Built once from constant lists; nothing here is game state.
  static const std::vector<core_fn_def> functions = gather();
  static const std::vector<core_data> data = gather_data();
  static const core_module module{"game",
                                  brc_core_initial_sp,
                                  functions,
                                  data,
                                  GameBoot,
                                  GameField,
                                  {brc_address_rows, brc_address_row_count},
                                  brc_address_bound_count};
  return module;
}
