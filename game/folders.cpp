// Every game folder's registered functions and module data, gathered in folder order (each folder's
// lists come from its own sources at build time: cmake/BrcFolderLists.cmake). The module (module.cpp)
// is made of these, and the function index reads them.
#include "game/folders.h"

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
  return g;
}

}  // namespace

// Built once from constant lists; nothing here is game state.
const brc_game_lists& brc_game_lists_gathered() {
  static const brc_game_lists g = gather();
  return g;
}
