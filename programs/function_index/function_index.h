// The index of the game's functions (brc-function-index): for every function of the game's table,
// its game name, the file that defines it, its C++ type and its KR and JP addresses as its
// registration documents them (or "bound by name"); and for each act table a module knows, act
// number -> function. The table and act tables
// come from the linked game (game/folders.h); the files from reading the game's sources, which the
// same reading checks against the table (function_index_faults).
#pragma once

#include <map>
#include <span>
#include <string>
#include <vector>

#include "game/runtime/module.h"

// Where a name stands in the sources: a file relative to the project folder, and its line.
struct function_place {
  std::string file;
  int line = 0;
};

// What the game's sources say about functions that take the Core first, read as text from every
// game folder (game/*/), tests and kits left out. Each map is keyed by the function's name.
struct function_sources {
  std::map<std::string, std::vector<function_place>> defined;   // at namespace scope, seen by other files
  std::map<std::string, std::vector<function_place>> local;     // static, or in an anonymous namespace
  std::map<std::string, std::vector<function_place>> declared;  // declared (not defined) in a header
};

// Reads the sources of every folder of <root>/game. A function's signature may run over several
// lines; it is found when it starts in the first column, as every namespace-scope line does.
function_sources function_index_read(const std::string& root);

// The game as the index shows it.
struct function_index_input {
  std::span<const core_fn_def> functions;     // the function table
  std::span<const core_act_table> act_tables;
  std::span<const core_data> data;            // the module data, whose reference tables name functions
  std::vector<std::string> rows;              // the names of the address rows
};

// Where the table and the sources disagree, one line per fault, each naming the function:
// - a function a header declares that no module defines: it was removed from its module while its
//   declaration stayed;
// - a registered function no source defines, an act table's entry whose function no module
//   registers, a reference table's name that is neither a registered function nor a row.
std::vector<std::string> function_index_faults(const function_index_input& in, const function_sources& src);

// The index as Markdown.
std::string function_index_text(const function_index_input& in, const function_sources& src);

// A registration's documented address for one release, as the index shows it: "0x15E100", or "bound
// by name" where the registration writes none ("0", "sym(0x14A528, 0)" for JP). `addr_doc` is the
// registration's text (core_fn_def::addr_doc); `addr` what it gave this build's release.
std::string function_index_address(const char* addr_doc, uint32_t addr, bool kr);
