// The function index over a folder of its own (cmake/testdata/function_index: one game folder, alpha,
// whose header still declares a function its module lost) and a table written here to match it.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "game/runtime/symbols.h"
#include "programs/function_index/function_index.h"

namespace function_index_test {

// Each function takes the Core first, as the read looks for. The index prints its C++ type, e.g.
// void(Core&, uint32_t) for Kept. The folder's alpha sources define Kept through Left, so
// Vanished, which no source defines, and Stray, which table() never registers, plant the faults
// the later tests expect.
void Kept(Core&, uint32_t) {}
void Hidden(Core&, uint32_t) {}
int32_t Wrapped(Core&, uint32_t, uint32_t, uint32_t, uint32_t, uint32_t, uint32_t) { return 0; }
void Spelled(Core&) {}
void Left(Core&) {}
void Vanished(Core&) {}
void Stray(Core&, uint32_t) {}

// The read scans every folder under kRoot/game, so paths come back relative to kRoot, as
// game/alpha/alpha.cpp.
const std::string kRoot = BRC_FUNCTION_INDEX_TESTDATA;

// The table alpha's list makes, and Left, which alpha defines for another module's list.
std::vector<core_fn_def> table() {
  // Kept gives 0x100 for this release. Left's sym(0x140C08, 0) shows 0x140C08 for KR and "bound by
  // name" for JP. CORE_FN_NAMED registers Spelled as "__spelled", the name the index row shows,
  // while its file column still finds Spelled at alpha.cpp:14.
  return {CORE_FN(Kept, 0x100), CORE_FN(Hidden, 0), CORE_FN(Wrapped, 0), CORE_FN_NAMED("__spelled", Spelled, 0),
          CORE_FN(Left, sym(0x140C08, 0))};
}

// The index lists each act as hex and decimal (0x47 as 71) in act order, so act 3 comes before
// 0x47.
constexpr core_act kActs[] = {{0x47, Kept}, {3, Hidden}};
const core_act_table kActTables[] = {{"ALActionTable", kActs}};

TEST(FunctionIndex, ReadsTheGameFoldersFunctions) {
  const function_sources src = function_index_read(kRoot);
  // Joins a name's places as file:line with spaces between them. An absent name gives "", which is
  // what the checks for "" assert.
  const auto where = [](const std::map<std::string, std::vector<function_place>>& m, const std::string& name) {
    const auto it = m.find(name);
    std::string s;
    if (it != m.end())
      for (const function_place& p : it->second) s += (s.empty() ? "" : " ") + p.file + ":" + std::to_string(p.line);
    return s;
  };
  EXPECT_EQ(where(src.defined, "Kept"), "game/alpha/alpha.cpp:4");
  EXPECT_EQ(where(src.defined, "Wrapped"), "game/alpha/alpha.cpp:6") << "a signature over two lines";
  EXPECT_EQ(where(src.defined, "Left"), "game/alpha/alpha.cpp:11") << "an unnamed Core";
  EXPECT_EQ(where(src.defined, "Spelled"), "game/alpha/alpha.cpp:14") << "in a named namespace";
  EXPECT_EQ(where(src.local, "Waiting"), "game/alpha/alpha.cpp:18") << "the helper is the module's own";
  // A helper the module keeps to itself lands only in local, never in defined.
  EXPECT_EQ(where(src.defined, "Waiting"), "");
  EXPECT_EQ(where(src.local, "Hidden"), "game/alpha/alpha.cpp:19");
  EXPECT_EQ(where(src.declared, "Gone"), "game/alpha/alpha.h:11");
  EXPECT_EQ(where(src.declared, "Member"), "") << "a member is not a game function";
  EXPECT_EQ(where(src.declared, "Left"), "game/alpha/alpha.h:12") << "declared, as a defined function may be";
}

// The planted fault, named: the function removed from its module while its header still declares
// it. Nothing else.
TEST(FunctionIndex, NamesARemovedFunction) {
  const std::vector<core_fn_def> fns = table();
  // No module data and no rows, so no reference check runs. The folder's declared-but-undefined
  // Gone is the only fault left.
  const function_index_input in{fns, kActTables, {}, {}};
  EXPECT_EQ(function_index_faults(in, function_index_read(kRoot)),
            (std::vector<std::string>{"game/alpha/alpha.h:11: Gone is declared, but no module defines it: was it "
                                      "removed from its module? Delete its declaration, or give it back"}));
}

// What only the table knows: a registration the sources no longer define, an act whose function
// nothing registers, a reference table naming neither a function nor a row.
TEST(FunctionIndex, NamesWhatTheTableHoldsAndTheSourcesLack) {
  const function_sources src = function_index_read(kRoot);
  // The list ends at nullptr. Kept is registered and SomeRow is given as a row below, so only
  // Vanished is neither.
  static const char* const kRefs[] = {"Kept", "SomeRow", "Vanished", nullptr};
  constexpr core_act kStray[] = {{0x12, Stray}};
  const core_act_table stray[] = {{"ALActionTable", kStray}};
  struct plant {
    const char* what;
    std::vector<core_fn_def> extra;
    std::span<const core_act_table> acts;
    std::vector<core_data> data;
    std::string fault;
  };
  const plant plants[] = {
      {"a registration whose function is gone", {CORE_FN(Vanished, 0)}, {}, {},
       "Vanished is registered, but no source of game/ defines it"},
      {"an act nothing registers", {}, stray, {}, "ALActionTable: act 0x12 runs a function no module registers"},
      {"a reference to a removed function", {}, {}, {core_data_refs(0x70010000, kRefs)},
       "the module data at 0x70010000 names Vanished, which no module registers and no row names"},
  };
  // Each plant extends a fresh copy of the same table. Two faults are expected: Gone from the
  // folder plus the planted one.
  for (const plant& p : plants) {
    std::vector<core_fn_def> fns = table();
    fns.insert(fns.end(), p.extra.begin(), p.extra.end());
    const function_index_input in{fns, p.acts, p.data, {"SomeRow"}};
    std::vector<std::string> faults = function_index_faults(in, src);
    const bool found = std::find(faults.begin(), faults.end(), p.fault) != faults.end();
    EXPECT_TRUE(found) << p.what;
    EXPECT_EQ(faults.size(), 2u) << p.what << ": the one planted in the folder and this one";
  }
}

TEST(FunctionIndex, ShowsBothReleasesAddresses) {
  struct written {
    const char* text;
    uint32_t addr;  // what this build's release gave
    const char* kr;
    const char* jp;
  };
  // addr is what this build's release evaluated. With sym(kr, jp) it follows BRC_KR, and with a
  // single number the JP column is "bound by name". A decimal number is shown in hex: 1280 becomes
  // 0x500.
  const written cases[] = {
      {"Kept, 0", 0, "bound by name", "bound by name"},
      {"Kept, 0x15E100", 0x15E100, "0x15E100", "bound by name"},
      {"Kept, sym(0x14A2D0, 0)", BRC_KR ? 0x14A2D0u : 0u, "0x14A2D0", "bound by name"},
      {"Kept, sym(0x14A2D0, 0x14A3F0)", BRC_KR ? 0x14A2D0u : 0x14A3F0u, "0x14A2D0", "0x14A3F0"},
      {"Kept, 1280", 1280, "0x500", "bound by name"},
  };
  for (const written& w : cases) {
    EXPECT_EQ(function_index_address(w.text, w.addr, true), w.kr) << w.text;
    EXPECT_EQ(function_index_address(w.text, w.addr, false), w.jp) << w.text;
  }
  // A named constant is read as this build's release evaluated it.
  EXPECT_EQ(function_index_address("Kept, kCode", 0x1F0000, BRC_KR), "0x1F0000");
  // The other release's value of a named constant cannot be read from the text, so its column
  // names the constant instead.
  EXPECT_EQ(function_index_address("Kept, kCode", 0x1F0000, !BRC_KR), "as `kCode` gives");
}

TEST(FunctionIndex, IndexLinesGiveFileTypeAddressesAndActs) {
  const std::vector<core_fn_def> fns = table();
  // Neither module data nor rows are given, so the text holds only the function table and the act
  // table.
  const std::string text = function_index_text({fns, kActTables, {}, {}}, function_index_read(kRoot));
  const char* const lines[] = {
      "| Kept | game/alpha/alpha.cpp:4 | void(Core&, uint32_t) | 0x100 | bound by name |\n",
      "| Wrapped | game/alpha/alpha.cpp:6 | int32_t(Core&, uint32_t, uint32_t, uint32_t, uint32_t, uint32_t, uint32_t) "
      "| bound by name | bound by name |\n",
      "| __spelled | game/alpha/alpha.cpp:14 | void(Core&) | bound by name | bound by name |\n",
      "| Left | game/alpha/alpha.cpp:11 | void(Core&) | 0x140C08 | bound by name |\n",
      "| ALActionTable | 0x3 | 3 | Hidden | game/alpha/alpha.cpp:19 |\n"
      "| ALActionTable | 0x47 | 71 | Kept | game/alpha/alpha.cpp:4 |\n",
  };
  for (const char* line : lines) EXPECT_NE(text.find(line), std::string::npos) << line << "in\n" << text;
  // Function rows are ordered by name: Hidden before Kept and Left before Wrapped, whatever order
  // table() registers them in.
  EXPECT_LT(text.find("| Hidden |"), text.find("| Kept |")) << "by name";
  EXPECT_LT(text.find("| Left |"), text.find("| Wrapped |"));
}

}  // namespace function_index_test
