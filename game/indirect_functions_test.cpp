// The table of the functions the game reaches through a pointer (testing/demo_disc/
// indirect_functions.txt) against the game's function table: every row registered under its name,
// with its type and, where the row gives one, the KR address its registration documents.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <map>
#include <span>
#include <sstream>
#include <string>
#include <vector>

#include "game/runtime/module.h"
#include "programs/function_index/function_index.h"

namespace indirect_functions_test {

// One line of the table: "name type address", the type as the function index spells it without its
// spaces ("void(Core&,uint32_t)"), the address "0x15E100" or "?".
struct table_row {
  std::string name, type, addr;
  int line = 0;
};

struct table {
  std::vector<table_row> rows;
  std::vector<std::string> faults;  // lines that are not rows
};

table read_table(const std::string& text) {
  table t;
  std::istringstream in(text);
  std::string line;
  for (int n = 1; std::getline(in, line); ++n) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream words(line);
    table_row r;
    std::string more;
    words >> r.name >> r.type >> r.addr;
    r.line = n;
    if (r.addr.empty() || (words >> more) || (r.addr != "?" && !r.addr.starts_with("0x"))) {
      t.faults.push_back("line " + std::to_string(n) + ": \"" + line + "\" is not \"name type address\"");
      continue;
    }
    t.rows.push_back(r);
  }
  return t;
}

std::string without_spaces(std::string s) {
  std::erase(s, ' ');
  return s;
}

// What the check found: one line per fault, each naming its function.
struct check {
  std::vector<std::string> faults;
  int bound_by_name = 0;  // rows with an address whose registration leaves it to the symbol table
};

check check_table(const table& t, std::span<const core_fn_def> functions) {
  check out;
  std::map<std::string, const core_fn_def*> by_name;
  for (const core_fn_def& def : functions) by_name.emplace(def.name, &def);
  std::map<std::string, int> seen;
  for (const table_row& r : t.rows) {
    const std::string at = "line " + std::to_string(r.line) + ": ";
    if (!seen.emplace(r.name, r.line).second) {
      out.faults.push_back(at + r.name + " stands twice (first at line " + std::to_string(seen[r.name]) + ")");
      continue;
    }
    const auto found = by_name.find(r.name);
    if (found == by_name.end()) {
      out.faults.push_back(at + r.name + " is not registered");
      continue;
    }
    const core_fn_def& def = *found->second;
    const std::string type = def.sig ? without_spaces(def.sig->spelled()) : "?";
    if (type != r.type) out.faults.push_back(at + r.name + " is registered as " + type + ", the table says " + r.type);
    if (r.addr != "?") {
      const std::string documented = function_index_address(def.written, def.addr, true);
      if (documented == "bound by name") {
        ++out.bound_by_name;
      } else if (documented != r.addr) {
        out.faults.push_back(at + r.name + " is registered at " + documented + ", the table says " + r.addr);
      }
    }
  }
  return out;
}

std::string joined(const std::vector<std::string>& lines) {
  std::string s;
  for (const std::string& l : lines) s += l + "\n";
  return s;
}

TEST(IndirectFunctions, EveryRowIsRegisteredWithItsTypeAndAddress) {
  std::ifstream file(BRC_INDIRECT_FUNCTIONS, std::ios::binary);
  ASSERT_TRUE(file) << BRC_INDIRECT_FUNCTIONS;
  std::ostringstream text;
  text << file.rdbuf();
  const table t = read_table(text.str());
  EXPECT_EQ(joined(t.faults), "");
  ASSERT_FALSE(t.rows.empty()) << "the table has rows";

  const check c = check_table(t, core_module_linked().functions);
  EXPECT_EQ(joined(c.faults), "");
  std::printf("indirect functions: %zu rows, %d with an address the symbol table gives at load\n", t.rows.size(),
              c.bound_by_name);
  RecordProperty("rows", int(t.rows.size()));
}

// A table and a function list of the test's own, each fault planted once.
void Act(Core&, uint32_t) {}
void Job(Core&) {}
int32_t Check(Core&, uint32_t) { return 0; }

TEST(IndirectFunctions, TheCheckNamesEachFaultyRow) {
  const core_fn_def functions[] = {CORE_FN(Act, 0x15E100), CORE_FN(Job, 0), CORE_FN(Check, 0x140C08)};
  struct planted {
    const char* what;
    const char* text;
    std::vector<std::string> faults;
  };
  const planted cases[] = {
      {"rows as registered", "# a comment\n\nAct void(Core&,uint32_t) 0x15E100\nJob void(Core&) ?\n", {}},
      {"a name missing", "Act void(Core&,uint32_t) ?\nActs void(Core&,uint32_t) ?\n",
       {"line 2: Acts is not registered"}},
      {"another type", "Check void(Core&,uint32_t) ?\n",
       {"line 1: Check is registered as int32_t(Core&,uint32_t), the table says void(Core&,uint32_t)"}},
      {"another address", "Check int32_t(Core&,uint32_t) 0x140C10\n",
       {"line 1: Check is registered at 0x140C08, the table says 0x140C10"}},
      {"a name twice", "Job void(Core&) ?\nJob void(Core&) ?\n", {"line 2: Job stands twice (first at line 1)"}},
  };
  for (const planted& p : cases) {
    const table t = read_table(p.text);
    EXPECT_EQ(t.faults.size(), 0u) << p.what;
    EXPECT_EQ(check_table(t, functions).faults, p.faults) << p.what;
  }

  // An address the registration leaves to the symbol table is not a fault.
  const check c = check_table(read_table("Job void(Core&) 0x100200\n"), functions);
  EXPECT_TRUE(c.faults.empty());
  EXPECT_EQ(c.bound_by_name, 1);
}

TEST(IndirectFunctions, ALineThatIsNotARowIsNamed) {
  const table t =
      read_table("Act void(Core&,uint32_t)\nJob void(Core&) ? more\nCheck int32_t(Core&,uint32_t) 15E100\n");
  EXPECT_TRUE(t.rows.empty());
  ASSERT_EQ(t.faults.size(), 3u);
  EXPECT_EQ(t.faults[0], "line 1: \"Act void(Core&,uint32_t)\" is not \"name type address\"");
  EXPECT_TRUE(t.faults[1].starts_with("line 2: ")) << t.faults[1];
  EXPECT_TRUE(t.faults[2].starts_with("line 3: ")) << t.faults[2];
}

}  // namespace indirect_functions_test
