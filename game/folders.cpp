// Every game folder's registered functions and module data, gathered in folder order (each folder's
// lists come from its own sources at build time: cmake/BrcFolderLists.cmake), and among them the
// functions not built yet. The module (module.cpp) is made of these; a program that links the game's
// code with another module (the benchmarks') still has the game's not-built listing for its fakes.
#include "game/folders.h"

#include "game/not_built.h"

// One per game folder (generated: build/.../generated/game/<folder>/folder_lists.cpp).
using brc_folder_lists = void(brc_game_lists&);
brc_folder_lists brc_folder_records, brc_folder_system, brc_folder_draw, brc_folder_battle, brc_folder_chars,
    brc_folder_effects, brc_folder_menus, brc_folder_modes, brc_folder_story, brc_folder_object_draw, brc_folder_flow;

namespace {

brc_game_lists gather() {
  brc_game_lists g;
  for (brc_folder_lists* folder :
       {brc_folder_records, brc_folder_system, brc_folder_draw, brc_folder_battle, brc_folder_chars, brc_folder_effects,
        brc_folder_menus, brc_folder_modes, brc_folder_story, brc_folder_object_draw, brc_folder_flow})
    folder(g);
  for (const core_fn_def& def : g.functions)
    if (def.not_built) g.not_built.push_back(def);
  return g;
}

}  // namespace

// Built once from constant lists; nothing here is game state.
const brc_game_lists& brc_game_lists_gathered() {
  static const brc_game_lists g = gather();
  return g;
}

std::span<const core_fn_def> brc_not_built_list() { return brc_game_lists_gathered().not_built; }
