// brc-function-index: writes the index of the game's functions (function_index.h) and reports where
// the game's table and its sources disagree.
//
//   brc-function-index --root <project folder> [--out <index.md>] [--check]
//
// Each fault goes to standard error as one line naming the function; with --check any fault makes
// the exit code 1 (the CTest check), without it the index is written all the same (the build).
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>

#include "game/folders.h"
#include "programs/function_index/function_index.h"

int main(int argc, char** argv) {
  std::string root, out;
  bool check = false;
  for (int i = 1; i < argc; ++i) {
    if (!std::strcmp(argv[i], "--root") && i + 1 < argc) {
      root = argv[++i];
    } else if (!std::strcmp(argv[i], "--out") && i + 1 < argc) {
      out = argv[++i];
    } else if (!std::strcmp(argv[i], "--check")) {
      check = true;
    } else {
      std::fprintf(stderr, "usage: brc-function-index --root <project folder> [--out <index.md>] [--check]\n");
      return 2;
    }
  }
  if (root.empty()) {
    std::fprintf(stderr, "brc-function-index: --root names the project folder\n");
    return 2;
  }

  const brc_game_lists& lists = brc_game_lists_gathered();
  function_index_input in{lists.functions, lists.act_tables, lists.data, {}};
  for (const core_addr_row& row : core_module_linked().addresses) in.rows.emplace_back(row.name);
  const function_sources src = function_index_read(root);
  if (src.defined.empty()) {
    std::fprintf(stderr, "brc-function-index: no game sources under %s/game\n", root.c_str());
    return 2;
  }

  const std::vector<std::string> faults = function_index_faults(in, src);
  for (const std::string& f : faults) std::fprintf(stderr, "brc-function-index: %s\n", f.c_str());
  if (!out.empty()) {
    const std::string text = function_index_text(in, src);
    std::ofstream file(out, std::ios::binary);
    file << text;
    if (!file.flush()) {
      std::fprintf(stderr, "brc-function-index: could not write %s\n", out.c_str());
      return 1;
    }
  }
  return check && !faults.empty() ? 1 : 0;
}
