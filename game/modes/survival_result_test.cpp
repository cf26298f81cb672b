// Survival's result: the time formatter.
#include <gtest/gtest.h>

#include <string>

#include "game/draw/debug_text.h"
#include "game/modes/survival.h"
#include "testing/core_kit.h"

namespace survival_result_test {

constexpr uint32_t kBuffer = 0x100000;  // a test's own room

TEST(TimeConvert, HoursMinutesAndSecondsAtSixtyFieldsASecond) {
  brc_test::test_core t;
  brc_test::write_data(t.c, brc_data_debug_text);
  struct time_case {
    uint32_t fields;
    int32_t flag;
    const char* text;
  };
  const time_case cases[] = {
      {0, 1, "00:00:00"},      {0, 0, "00:00:00"},       {59, 0, "00:00:00"},
      {60, 0, "00:00:01"},     {3599, 0, "00:00:59"},    {3600, 1, "00:01:00"},
      {216000, 0, "01:00:00"}, {4294967295u, 0, "19884:06:28"},
  };
  for (const time_case& k : cases) {
    t.c.fill(kBuffer, 0xAA, 32);
    time_convert(t.c, kBuffer, int32_t(k.fields), k.flag);
    std::string text;
    for (uint32_t at = kBuffer; t.c.ld_u8(at) != 0; ++at) text.push_back(char(t.c.ld_u8(at)));
    EXPECT_EQ(text, k.text) << k.fields;
    for (uint32_t i = uint32_t(text.size()); i < 16; ++i) EXPECT_EQ(t.c.ld_u8(kBuffer + i), 0) << k.fields << " byte " << i;
    EXPECT_EQ(t.c.ld_u8(kBuffer + 16), 0xAA) << "nothing past the 16 bytes";
  }
}

}  // namespace survival_result_test
