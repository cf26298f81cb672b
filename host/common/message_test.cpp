/*
 * Checks that failure messages are cut to the buffer, lose their prefix and final break, and
 * always return -1. It also checks that notes reach a sink whole, long ones included, and that a
 * null sink or a sink without a function is dropped quietly.
 */
#include "host/common/message.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace message_test {

// Sink function: the user pointer is the vector that collects each line.
void keep(void* user, const char* line) { static_cast<std::vector<std::string>*>(user)->push_back(line); }

TEST(Message, FailCutsToTheBufferAndReturnsFailure) {
  char buf[8];
  EXPECT_EQ(msg_fail(buf, sizeof buf, "cannot read %s", "x.iso"), -1);
  // Eight bytes hold seven characters plus the terminator.
  EXPECT_STREQ(buf, "cannot ");
  // A null buffer of size 0 is still a failure, with nothing written.
  EXPECT_EQ(msg_fail(nullptr, 0, "nothing to write %d", 1), -1);
}

TEST(Message, FailLineDropsThePrefixAndTheFinalBreak) {
  struct row {
    const char* line;
    const char* message;
  };
  const row rows[] = {
      {"brc: cannot write x\n", "cannot write x"},
      {"brc: two lines:\n  the second\n", "two lines:\n  the second"},
      {"no prefix\n", "no prefix"},
      {"brc: no break", "no break"},
      {"inner brc: kept\n\n", "inner brc: kept\n"},  // only the one final break goes
      {"", ""},
  };
  for (const row& r : rows) {
    // Prefilled, so the empty row proves that an empty message is really written.
    char buf[64] = "untouched";
    EXPECT_EQ(msg_fail_line(buf, sizeof buf, r.line), -1);
    EXPECT_STREQ(buf, r.message) << r.line;
  }
  char small[6];
  EXPECT_EQ(msg_fail_line(small, sizeof small, "brc: cannot write x\n"), -1);
  // Six bytes leave five characters once the prefix is dropped.
  EXPECT_STREQ(small, "canno");
}

TEST(Message, NoteHandsEveryLineWholeToTheSink) {
  std::vector<std::string> lines;
  msg_sink sink{&keep, &lines};
  // Longer than the 512-byte first try, so msg_vnote must format a second time into a sized
  // string.
  const std::string longer(3000, 'a');  // past the formatter's first buffer
  msg_note(&sink, "brc: %s\n", "short");
  msg_note(&sink, "%s|%d", longer.c_str(), 7);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], "brc: short\n");
  EXPECT_EQ(lines[1], longer + "|7");
}

TEST(Message, NullSinksDropTheLine) {
  msg_note(nullptr, "dropped %d", 1);
  msg_sink empty;
  msg_note(&empty, "dropped %d", 2);  // no function: nothing to call, nothing crashes
}

}  // namespace message_test
