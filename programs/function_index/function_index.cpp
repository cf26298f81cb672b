#include "programs/function_index/function_index.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string_view>

#include "game/runtime/symbols.h"

namespace fs = std::filesystem;

namespace {

bool word_char(char ch) { return std::isalnum(static_cast<unsigned char>(ch)) || ch == '_'; }

std::string_view trim(std::string_view s) {
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
  return s;
}

std::vector<std::string_view> lines_of(std::string_view text) {
  std::vector<std::string_view> lines;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    lines.push_back(text.substr(0, end));
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
  return lines;
}

// The arguments of the call whose '(' is at `open`, split at its own commas (not those of a call or
// template inside it): "sym(1, f(2, 3))" read from its '(' gives "1", "f(2, 3)".
std::vector<std::string> arguments(std::string_view text, std::size_t open) {
  std::vector<std::string> args;
  int depth = 0;
  std::size_t from = open + 1;
  for (std::size_t i = open + 1; i < text.size(); ++i) {
    const char ch = text[i];
    if (ch == '(' || ch == '<') {
      ++depth;
    } else if ((ch == ')' || ch == '>') && depth > 0) {
      --depth;
    } else if (depth == 0 && (ch == ',' || ch == ')')) {
      args.emplace_back(trim(text.substr(from, i - from)));
      from = i + 1;
      if (ch == ')') break;
    }
  }
  return args;
}

std::string at(const function_place& p) { return p.file + ":" + std::to_string(p.line); }

std::string places(const std::vector<function_place>& ps) {
  std::string s;
  for (const function_place& p : ps) s += (s.empty() ? "" : ", ") + at(p);
  return s;
}

// Lines that start in the first column with one of these never begin a function.
bool not_a_function(std::string_view line) {
  for (std::string_view word : {"template", "using", "struct", "class", "enum", "union", "typedef", "extern",
                                "static_assert", "namespace", "return", "friend", "case", "default"})
    if (line.starts_with(word) && (line.size() == word.size() || !word_char(line[word.size()]))) return true;
  return false;
}

// The namespace-scope functions of a source or header that take the Core first (`Core& c` or an
// unnamed `Core&`): a definition ends its signature with '{', a declaration with ';'. Anonymous
// namespaces are followed by their opening `namespace {` and closing `}  // namespace` lines.
void read_code(const std::string& file, bool header, std::string_view text, function_sources& out) {
  const std::vector<std::string_view> lines = lines_of(text);
  std::vector<bool> anonymous;  // the open namespaces, innermost last
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const std::string_view line = lines[i];
    if (line.empty()) continue;
    if (line.starts_with("namespace") && (line.size() == 9 || !word_char(line[9]))) {
      const std::string_view rest = trim(line.substr(9));
      if (rest.starts_with("{")) {
        anonymous.push_back(true);
      } else if (rest.find('{') != std::string_view::npos && rest.find('}') == std::string_view::npos) {
        anonymous.push_back(false);
      }
      continue;
    }
    if (line.front() == '}') {
      if (line.find("// namespace") != std::string_view::npos && !anonymous.empty()) anonymous.pop_back();
      continue;
    }
    if (!(word_char(line.front()) || line.starts_with("[[")) || not_a_function(line)) continue;

    // The statement up to its first '{' or ';', over as many lines as its signature takes (most take
    // one, read in place).
    std::string joined;
    std::string_view statement = line;
    std::size_t last = i;
    std::size_t end = statement.find_first_of("{;");
    if (end == std::string_view::npos) {
      joined = line;
      while (end == std::string_view::npos && last + 1 < lines.size() && last - i < 16) {
        joined += ' ';
        joined += trim(lines[++last]);
        end = joined.find_first_of("{;");
      }
      statement = joined;
    }
    if (end == std::string_view::npos) continue;
    const std::size_t open = statement.find('(');
    if (open == std::string_view::npos || open > end) continue;
    std::size_t name_end = open;
    while (name_end > 0 && statement[name_end - 1] == ' ') --name_end;
    std::size_t name_begin = name_end;
    while (name_begin > 0 && word_char(statement[name_begin - 1])) --name_begin;
    const std::string_view before = trim(statement.substr(0, name_begin));
    if (name_begin == name_end || before.empty() || before.find_first_of("=(,") != std::string_view::npos) continue;
    const std::string_view params = trim(statement.substr(open + 1));
    const std::string_view core = params.starts_with("Core&")    ? params.substr(5)
                                  : params.starts_with("Core &") ? params.substr(6)
                                                                 : "";
    if (core.empty() || !(core.front() == ' ' || core.front() == ',' || core.front() == ')')) continue;

    const std::string name(statement.substr(name_begin, name_end - name_begin));
    const function_place place{file, int(i + 1)};
    const bool local = before.starts_with("static ") ||
                       std::find(anonymous.begin(), anonymous.end(), true) != anonymous.end();
    if (statement[end] == '{') {
      (local ? out.local : out.defined)[name].push_back(place);
    } else if (header && !local) {
      out.declared[name].push_back(place);
    }
    i = last;
  }
}

// The C++ name a registration gives its function (what its text writes before the address), as its
// definition spells it: "clib::errno_addr, 0" gives "errno_addr".
std::string defined_name(const core_fn_def& def) {
  if (!def.written) return def.name;
  const std::string text = std::string("(") + def.written + ")";
  const std::vector<std::string> args = arguments(text, 0);
  if (args.empty()) return def.name;
  const std::size_t colons = args[0].rfind("::");
  return colons == std::string::npos ? args[0] : args[0].substr(colons + 2);
}

std::string hex(uint32_t v) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "0x%X", v);
  return buf;
}

bool number(std::string_view s, uint32_t& v) {
  s = trim(s);
  while (!s.empty() && (s.back() == 'u' || s.back() == 'U')) s.remove_suffix(1);
  int base = 10;
  if (s.starts_with("0x") || s.starts_with("0X")) {
    s.remove_prefix(2);
    base = 16;
  }
  if (s.empty()) return false;
  const auto [end, error] = std::from_chars(s.data(), s.data() + s.size(), v, base);
  return error == std::errc() && end == s.data() + s.size();
}

// A registered function and where the sources define it.
struct entry {
  const core_fn_def* def;
  std::string file;
};

std::string lower(std::string s) {
  for (char& ch : s) ch = char(std::tolower(static_cast<unsigned char>(ch)));
  return s;
}

std::vector<entry> entries(const function_index_input& in, const function_sources& src) {
  std::vector<entry> out;
  for (const core_fn_def& def : in.functions) {
    const std::string name = defined_name(def);
    const auto found = src.defined.find(name);
    const auto local = src.local.find(name);
    const std::string file = found != src.defined.end() ? places(found->second)
                             : local != src.local.end() ? places(local->second)
                                                        : "no source defines it";
    out.push_back({&def, file});
  }
  std::sort(out.begin(), out.end(), [](const entry& a, const entry& b) {
    const std::string la = lower(a.def->name), lb = lower(b.def->name);
    return la != lb ? la < lb : std::string_view(a.def->name) < std::string_view(b.def->name);
  });
  return out;
}

}  // namespace

function_sources function_index_read(const std::string& root) {
  function_sources out;
  std::vector<fs::path> files;
  std::error_code ec;
  for (const fs::directory_entry& folder : fs::directory_iterator(fs::path(root) / "game", ec)) {
    if (!folder.is_directory()) continue;
    for (const fs::directory_entry& f : fs::directory_iterator(folder.path(), ec)) {
      const std::string name = f.path().filename().string();
      const bool header = name.ends_with(".h"), source = name.ends_with(".cpp");
      if (!f.is_regular_file() || !(header || source)) continue;
      if (name.ends_with("_test.cpp") || name.ends_with("_kit.h") || name.ends_with("_kit.cpp")) continue;
      files.push_back(f.path());
    }
  }
  std::sort(files.begin(), files.end());
  for (const fs::path& path : files) {
    std::ifstream in(path, std::ios::binary);
    std::string text(fs::file_size(path, ec), '\0');
    in.read(text.data(), std::streamsize(text.size()));
    text.resize(std::size_t(in.gcount()));
    const std::string file = path.lexically_relative(root).generic_string();
    read_code(file, path.extension() == ".h", text, out);
  }
  return out;
}

std::string function_index_address(const char* written, uint32_t addr, bool kr) {
  const auto shown = [](uint32_t a) { return a == 0 ? std::string("bound by name") : hex(a); };
  std::string_view text;
  if (written) {
    text = written;
    const std::size_t comma = std::string_view(written).find(", ");
    text = comma == std::string_view::npos ? std::string_view() : trim(text.substr(comma + 2));
  }
  // Registrations spell a literal (the KR address, or 0) or sym(kr, jp); anything else is read as
  // this build's release evaluated it.
  uint32_t v = 0;
  if (text.starts_with("sym(") && text.ends_with(")")) {
    const std::vector<std::string> args = arguments(text, 3);
    uint32_t k = 0, j = 0;
    if (args.size() == 2 && number(args[0], k) && number(args[1], j)) return shown(kr ? k : j);
  } else if (number(text, v)) {
    return shown(kr ? v : 0);
  }
  if (kr == BRC_KR) return shown(addr);
  return text.empty() ? "bound by name" : "as `" + std::string(text) + "` gives";
}

std::vector<std::string> function_index_faults(const function_index_input& in, const function_sources& src) {
  std::vector<std::string> faults;
  std::map<std::string, std::vector<const core_fn_def*>> by_name;
  std::set<void (*)()> registered;
  for (const core_fn_def& def : in.functions) {
    by_name[def.name].push_back(&def);
    registered.insert(def.fn);
  }

  for (const auto& [name, decls] : src.declared)
    if (!src.defined.contains(name))
      faults.push_back(at(decls[0]) + ": " + name +
                       " is declared, but no module defines it: was it removed from its module? Delete its "
                       "declaration, or give it back");
  for (const core_fn_def& def : in.functions) {
    const std::string name = defined_name(def);
    if (!src.defined.contains(name) && !src.local.contains(name))
      faults.push_back(std::string(def.name) + " is registered, but no source of game/ defines it");
  }
  for (const core_act_table& table : in.act_tables)
    for (const core_act& a : table.acts)
      if (!registered.contains(reinterpret_cast<void (*)()>(a.fn)))
        faults.push_back(std::string(table.row) + ": act " + hex(a.act) + " runs a function no module registers");
  const std::set<std::string> rows(in.rows.begin(), in.rows.end());
  for (const core_data& d : in.data) {
    if (!d.refs) continue;
    for (uint32_t i = 0; i < d.size / 4; ++i) {
      const char* name = d.refs[i];
      if (name && !by_name.contains(name) && !rows.contains(name))
        faults.push_back("the module data at " + hex(d.addr) + " names " + name +
                         ", which no module registers and no row names");
    }
  }
  return faults;
}

std::string function_index_text(const function_index_input& in, const function_sources& src) {
  const std::vector<entry> all = entries(in, src);

  std::ostringstream o;
  o << "# The game's functions\n\n"
    << "Written by brc-function-index (programs/function_index) from the game's function table and its\n"
    << "sources at every build; do not edit. " << all.size() << " functions.\n\n"
    << "A function is here when the game's table holds it: every function reachable through a pointer\n"
    << "(a module's list). Its file is where it is defined. KR and JP are the addresses its\n"
    << "registration documents; \"bound by name\" where the boot executable's symbol table gives it at\n"
    << "load.\n\n"
    << "## Functions\n\n"
    << "| function | file | C++ type | KR | JP |\n"
    << "|---|---|---|---|---|\n";
  for (const entry& e : all) {
    const core_fn_def& d = *e.def;
    o << "| " << d.name << " | " << e.file << " | " << (d.sig ? d.sig->spelled() : std::string("?")) << " | "
      << function_index_address(d.written, d.addr, true) << " | " << function_index_address(d.written, d.addr, false)
      << " |\n";
  }

  std::map<void (*)(), const entry*> by_fn;
  for (const entry& e : all) by_fn.emplace(e.def->fn, &e);
  o << "\n## Act tables\n\n"
    << "A character's act table is a row of the boot executable: act number -> the function its players\n"
    << "run (game/battle/player_main.cpp). These are the entries whose numbers the modules know\n"
    << "(core_act_table, at the foot of each character's acts module); the engine's common acts fill\n"
    << "the other low numbers. Find act 0x47 of CH: the row `| CHActionTable | 0x47 |`.\n\n"
    << "| table | act | decimal | function | file |\n"
    << "|---|---|---|---|---|\n";
  for (const core_act_table& table : in.act_tables) {
    std::vector<core_act> acts(table.acts.begin(), table.acts.end());
    std::stable_sort(acts.begin(), acts.end(), [](const core_act& a, const core_act& b) { return a.act < b.act; });
    for (const core_act& a : acts) {
      const auto e = by_fn.find(reinterpret_cast<void (*)()>(a.fn));
      o << "| " << table.row << " | " << hex(a.act) << " | " << a.act << " | "
        << (e != by_fn.end() ? e->second->def->name : "(not registered)") << " | "
        << (e != by_fn.end() ? e->second->file : "") << " |\n";
    }
  }
  return o.str();
}
