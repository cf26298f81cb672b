// The game module as a whole: its gathered function table and module data.
#include <gtest/gtest.h>

#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "game/battle/rows/fight_commands.h"
#include "game/battle/rows/intros.h"
#include "game/chars/rows/fa.h"
#include "game/runtime/module.h"
#include "testing/core_kit.h"

namespace module_test {

TEST(GameModule, FunctionNamesAndAddressesAreUnique) {
  const core_module& m = core_module_linked();
  EXPECT_STREQ(m.name, "game");
  std::set<std::string> names;
  std::set<uint32_t> addrs;
  for (const core_fn_def& def : m.functions) {
    EXPECT_TRUE(names.insert(def.name).second) << def.name << " is registered twice";
    if (def.addr) {
      EXPECT_TRUE(addrs.insert(def.addr).second) << def.name << " shares its address";
    }
  }
  std::set<void (*)()> fns;
  for (const core_fn_def& def : m.functions) EXPECT_TRUE(fns.insert(def.fn).second) << def.name << " is listed twice";
  EXPECT_GT(names.count("memcpy"), 0u) << "the system folder's list is gathered";
}

// The image writes each entry over the ones before it, so entries may share bytes (rows declared as
// views) only where they agree.
TEST(GameModule, OverlappingModuleDataCarriesEqualBytes) {
  const std::span<const core_data> gathered = core_module_linked().data;
  EXPECT_EQ(core_data_overlap_fault(gathered), "");

  // The round figures' cells begin on the name-call table's last word, which is also the last word of
  // FA's item landing table (0 in all three; the name calls are that table's last twenty words); the
  // rest of the cells' 28 bytes lie past both. A shared byte changed in the cells is the fault, named
  // against the first entry that holds the byte.
  const uint32_t last = brc_sym_NameCalls + 4 * 19;
  ASSERT_EQ(brc_sym_RoundFigureCells, last);
  ASSERT_EQ(brc_sym_FALandActs + 4 * 27, last);
  std::vector<core_data> others;
  std::vector<uint8_t> cells;
  for (const core_data& d : gathered) {
    if (d.addr == brc_sym_RoundFigureCells) {
      cells.assign(d.bytes, d.bytes + d.size);
    } else {
      others.push_back(d);
    }
  }
  ASSERT_EQ(cells.size(), 28u) << "the cells are in the module data";
  struct change {
    const char* what;
    uint32_t byte;  // in the cells; 28: none
    std::string fault;
  };
  char differ[96];
  std::snprintf(differ, sizeof differ, "the module data at 0x%08x and at 0x%08x differ at 0x%08x (0x00, 0x01)",
                brc_sym_FALandActs, last, last + 2);
  const change changes[] = {
      {"the shared word agrees", 28, ""},
      {"a byte past the table is the cells' own", 4, ""},
      {"a shared byte changed", 2, differ},
  };
  for (const change& k : changes) {
    std::vector<uint8_t> bytes = cells;
    if (k.byte < bytes.size()) bytes[k.byte] ^= 1;
    std::vector<core_data> data = others;
    data.push_back({last, bytes.data(), uint32_t(bytes.size())});
    EXPECT_EQ(core_data_overlap_fault(data), k.fault) << k.what;
  }
}

TEST(GameModule, AReferenceTableSharesNoBytes) {
  static const char* const kNames[] = {"memcpy"};
  const uint8_t zeros[8] = {};
  const core_data data[] = {{0x7001FF00, zeros, 8}, core_data_refs(0x7001FF04, kNames)};
  EXPECT_EQ(core_data_overlap_fault(data),
            "the module data at 0x7001ff00 and at 0x7001ff04 overlap and one is a reference table");
  const core_data apart[] = {{0x7001FF00, zeros, 4}, core_data_refs(0x7001FF04, kNames)};
  EXPECT_EQ(core_data_overlap_fault(apart), "");
  // Two modules giving one word (two characters claiming one idno of the act directory).
  static const char* const kOther[] = {"memset"};
  const core_data twice[] = {core_data_refs(0x7001FF04, kNames), core_data_refs(0x7001FF04, kOther)};
  EXPECT_EQ(core_data_overlap_fault(twice),
            "the module data at 0x7001ff04 and at 0x7001ff04 overlap and one is a reference table");
}

// What the reference tables name in a range of words, word by word: a table straddling the range's
// start gives its words inside, a one-word table its word, a null name and constant bytes give none,
// a table past the end nothing.
TEST(GameModule, ReferenceNamesAreReadWordByWord) {
  static const char* const kAcross[] = {"before", "first", nullptr};
  static const char* const kOne[] = {"third"};
  static const char* const kPast[] = {"past"};
  const uint8_t bytes[4] = {1, 2, 3, 4};
  const core_data data[] = {core_data_refs(0x7001FF0C, kOne), core_data_refs(0x7001FF00, kAcross),
                            {0x7001FF10, bytes, 4}, core_data_refs(0x7001FF14, kPast)};
  const std::vector<const char*> names = core_data_ref_names(data, 0x7001FF04, 4);
  ASSERT_EQ(names.size(), 4u);
  EXPECT_STREQ(names[0], "first");
  EXPECT_EQ(names[1], nullptr);
  EXPECT_STREQ(names[2], "third");
  EXPECT_EQ(names[3], nullptr);
}

}  // namespace module_test
