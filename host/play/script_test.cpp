/*
 * Checks the input-script parser and player against its header's rules. Each accepted or refused
 * line is parsed on its own and its first frame compared. Multi-line scripts are stepped frame by
 * frame, checking buttons, state and bcs_line. Further tests cover the stick word's rotation into
 * pad 1, bcs_play_to's stopping points, the per-call shot list and its 512-byte room, and bcs_load
 * on missing, malformed, large and oversized files.
 */
#include "host/play/script.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "host/core/pad.h"
#include "testing/disc_kit.h"

namespace script_test {

// The expected pad_state button bits, in the values the script player writes; every expectation
// below is built from them.
constexpr uint16_t L2 = 0x01, R1 = 0x08, TRI = 0x10, CIRCLE = 0x20, CROSS = 0x40, SQUARE = 0x80;
constexpr uint16_t SELECT = 0x100, START = 0x800, UP = 0x1000, RIGHT = 0x2000, DOWN = 0x4000, LEFT = 0x8000;

// Lets unique_ptr free a script on every exit, including the early return of a failed ASSERT.
struct script_free {
  void operator()(bcs_script* s) const { bcs_free(s); }
};
using script_ptr = std::unique_ptr<bcs_script, script_free>;

// Uses the byte-length entry so that cases holding NUL bytes reach the parser whole; "t.bcs" is
// why every expected message starts with "t.bcs:". The buffer starts empty and is copied out
// either way, to serve as an assertion's diagnostic.
script_ptr parse(const std::string& text, std::string* msg) {
  char buf[256] = "";
  script_ptr s(bcs_parse_bytes(text.data(), text.size(), "t.bcs", buf, sizeof buf));
  *msg = buf;
  return s;
}

// n copies of piece joined with nothing between; zero or a negative n gives "".
std::string repeat(const std::string& piece, int n) {
  std::string s;
  for (int i = 0; i < n; ++i) s += piece;
  return s;
}

// ---- Lines ---------------------------------------------------------------------------------------

struct line_case {
  std::string text;
  // Accepted: the first frame's buttons. Refused: the exact message.
  uint16_t p1 = 0, p2 = 0;
  // Null means the text must parse, and p1/p2 are then checked against the first frame.
  const char* fails = nullptr;
};

std::vector<line_case> line_cases() {
  // "Up" is 2 characters, each "+Up" 3 (41 of them make 123) and "+x" 2, so 127. "+L1" adds one
  // more for 128, which the cases show is one past the longest accepted name.
  const std::string names127 = "Up" + repeat("+Up", 41) + "+x";   // 127 characters
  const std::string names128 = "Up" + repeat("+Up", 41) + "+L1";  // 128
  // From these cases the default letters are P Square, K Cross, S Triangle, H Circle and D R1, and
  // the numpad digits map as 2 Down, 8 Up, 4 Left, 6 Right, corners combining two and 5 none. A
  // line may hold 511 characters ("1 6 #" plus 506 is 511; 507 fails), even when blank. A count
  // may reach 4294967295.
  return {
      {"60 6P", RIGHT | SQUARE},
      {"1 2K 8S", DOWN | CROSS, UP | TRI},
      {"1 1H 3D", DOWN | LEFT | CIRCLE, DOWN | RIGHT | R1},
      {"1 7 9", UP | LEFT, UP | RIGHT},
      {"1 5 5", 0, 0},
      {"4294967295 6", RIGHT},
      {"007 6", RIGHT},
      {"1 Up+Start", UP | START},
      {"1 X+x+cross select", CROSS, SELECT},
      {"1 Cross", CROSS},
      {"1 " + names127, UP | CROSS},
      {"\t1\t6\r", RIGHT},
      {"# a comment\n\n  \t\r\n1 6# after the buttons", RIGHT},
      // Directions follow the facing; any word but "left" faces right again.
      {"face left\n1 1 1", DOWN | RIGHT, DOWN | LEFT},
      {"face2 left\n1 4 4", LEFT, RIGHT},
      {"face left\nface sideways\n1 6", RIGHT},
      {"map P=Circle\n1 P", CIRCLE},
      {"map\n1 P", SQUARE},
      {"map K=x D=l2 H=Select\n1 KDH", CROSS | L2 | SELECT},
      // Eight tokens at most, the eighth taking the rest of the line (trailing separators dropped).
      {"map P=L1 K=L2 S=R1 H=R2 D=Up P=Down K=Left  \t\n1 PK", DOWN | LEFT},
      {"turbo on 1 2 3 4 5 6 7 8 9\nrec\nsave a b\nlog\n1 6", RIGHT},
      {"wait 0\n1 6", RIGHT},
      {"shot ...\n1 6", RIGHT},
      {"1 6 #" + std::string(506, 'x'), RIGHT},  // 511 characters
      {"1 6 #" + std::string(507, 'x'), 0, 0, "t.bcs:1: line too long"},
      {"wait 1\n" + std::string(600, ' ') + "\n1 6", 0, 0, "t.bcs:2: line too long"},
      {"wait -1", 0, 0, "t.bcs:1: not understood"},
      {"wait +1", 0, 0, "t.bcs:1: not understood"},
      {"wait 4294967296", 0, 0, "t.bcs:1: not understood"},
      {"4294967296 6", 0, 0, "t.bcs:1: not understood"},
      {"wait 1x", 0, 0, "t.bcs:1: not understood"},
      {"wait", 0, 0, "t.bcs:1: not understood"},
      {"wait 1 2", 0, 0, "t.bcs:1: not understood"},
      {"stick 0 0 0 255\nstick 0 0 0 256", 0, 0, "t.bcs:2: not understood"},
      {"stick 0 0 0", 0, 0, "t.bcs:1: not understood"},
      {"stick 0 0 0 0 0", 0, 0, "t.bcs:1: not understood"},
      {"1 6\n\n1 Up++Start", 0, 0, "t.bcs:3: not understood"},
      {"1 +Up", 0, 0, "t.bcs:1: not understood"},
      {"1 Up+", 0, 0, "t.bcs:1: not understood"},
      {"1 " + names128, 0, 0, "t.bcs:1: not understood"},
      {"1 Up+Upp", 0, 0, "t.bcs:1: not understood"},
      {"1 6p", 0, 0, "t.bcs:1: not understood"},
      {"1 60", 0, 0, "t.bcs:1: not understood"},
      // A one-character name is numpad text, where X is no button.
      {"1 X", 0, 0, "t.bcs:1: not understood"},
      {"1", 0, 0, "t.bcs:1: not understood"},
      {"1 6 6 6", 0, 0, "t.bcs:1: not understood"},
      {"-1 6", 0, 0, "t.bcs:1: not understood"},
      {"quit now", 0, 0, "t.bcs:1: not understood"},
      {"map p=Circle", 0, 0, "t.bcs:1: not understood"},
      {"map P=Circl", 0, 0, "t.bcs:1: not understood"},
      {"map P:Circle", 0, 0, "t.bcs:1: not understood"},
      {"map P=", 0, 0, "t.bcs:1: not understood"},
      {"map P=L1 K=L2 S=R1 H=R2 D=Up P=Down K=Left S=Start", 0, 0, "t.bcs:1: not understood"},
      {"face", 0, 0, "t.bcs:1: not understood"},
      {"face left right", 0, 0, "t.bcs:1: not understood"},
      {"Quit", 0, 0, "t.bcs:1: not understood"},
      {"shot", 0, 0, "t.bcs:1: not understood"},
      {"shot a b", 0, 0, "t.bcs:1: not understood"},
      {"shot a/b.png", 0, 0, "t.bcs:1: a shot name must be a plain file name"},
      {"shot a\\b.png", 0, 0, "t.bcs:1: a shot name must be a plain file name"},
      {"shot .", 0, 0, "t.bcs:1: a shot name must be a plain file name"},
      {"shot ..", 0, 0, "t.bcs:1: a shot name must be a plain file name"},
      {std::string("1 Up\0x", 6), 0, 0, "t.bcs:1: not understood"},
      {std::string("1 6 #\0", 6), RIGHT},
  };
}

// Only the first frame of each accepted case is played, and it must report BCS_PLAYING.
TEST(Script, Lines) {
  for (const line_case& c : line_cases()) {
    SCOPED_TRACE(c.text);
    std::string msg;
    script_ptr s = parse(c.text, &msg);
    if (c.fails) {
      EXPECT_EQ(s, nullptr);
      EXPECT_EQ(msg, c.fails);
      continue;
    }
    // A wrongly refused case stops the whole test and shows the parser's message.
    ASSERT_NE(s, nullptr) << msg;
    // Preset to all bits, so a frame that leaves a pad unwritten cannot pass as the expected
    // value.
    uint16_t p1 = 0xFFFF, p2 = 0xFFFF;
    uint32_t stick = 0;
    EXPECT_EQ(bcs_frame(s.get(), &p1, &p2, &stick), BCS_PLAYING);
    EXPECT_EQ(p1, c.p1);
    EXPECT_EQ(p2, c.p2);
  }
}

TEST(Script, ParseNulTerminatedAndNamesThePath) {
  char msg[64] = "";
  EXPECT_EQ(bcs_parse("1 6\nbad line", "my.bcs", msg, sizeof msg), nullptr);
  EXPECT_STREQ(msg, "my.bcs:2: not understood");
  script_ptr s(bcs_parse("1 6\n", "my.bcs", msg, sizeof msg));
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(bcs_line(s.get()), 0u);
}

// ---- Frames --------------------------------------------------------------------------------------

// `frames` frames in a row giving the same buttons and state.
struct run {
  // Frames in this run, each checked against the fields below.
  int frames;
  uint16_t p1, p2;
  int state;
  uint32_t line;  // bcs_line after them
};

// A named script and the runs its frames must give, in order.
struct frame_case {
  const char* name;
  const char* text;
  std::vector<run> runs;
};

TEST(Script, Frames) {
  const std::vector<frame_case> cases = {
      {"hold then quit", "60 6P\nquit\n1 4", {{60, RIGHT | SQUARE, 0, BCS_PLAYING, 1}, {3, 0, 0, BCS_QUIT, 2}}},
      {"zero-frame hold",
       "0 6\n5 4 2\n1 2",
       {{5, LEFT, DOWN, BCS_PLAYING, 2}, {1, DOWN, 0, BCS_PLAYING, 3}, {2, 0, 0, BCS_ENDED, 3}}},
      {"facing left",
       "face left\n1 1\n1 4\n1 6 6",
       {{1, DOWN | RIGHT, 0, 0, 2}, {1, RIGHT, 0, 0, 3}, {1, LEFT, RIGHT, 0, 4}}},
      {"P as Circle",
       "1 P\nmap P=Circle\n2 P P",
       {{1, SQUARE, 0, 0, 1}, {2, CIRCLE, CIRCLE, 0, 3}, {1, 0, 0, BCS_ENDED, 3}}},
      {"wait", "\n\nwait 2\n1 6 4", {{2, 0, 0, 0, 3}, {1, RIGHT, LEFT, 0, 4}, {1, 0, 0, BCS_ENDED, 4}}},
      {"empty", "", {{2, 0, 0, BCS_ENDED, 0}}},
      {"ends released", "3 6 6", {{3, RIGHT, RIGHT, 0, 1}, {2, 0, 0, BCS_ENDED, 1}}},
  };
  // Runs are played back to back on one script, so the frame numbers in failure messages count
  // from the script's start.
  for (const frame_case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string msg;
    script_ptr s = parse(c.text, &msg);
    ASSERT_NE(s, nullptr) << msg;
    uint64_t played = 0;
    for (const run& r : c.runs) {
      // Each frame is checked on its own; ASSERT stops this case at its first mismatch.
      for (int i = 0; i < r.frames; ++i) {
        uint16_t p1, p2;
        uint32_t stick;
        const int state = bcs_frame(s.get(), &p1, &p2, &stick);
        ++played;
        ASSERT_EQ(state, r.state) << "frame " << played;
        ASSERT_EQ(p1, r.p1) << "frame " << played;
        ASSERT_EQ(p2, r.p2) << "frame " << played;
        // No case here holds a "stick" line, so every frame gives the neutral word.
        EXPECT_EQ(stick, 0x7F7F7F7Fu);
      }
      // Checked once per run, after its last frame.
      EXPECT_EQ(bcs_line(s.get()), r.line) << "frame " << played;
    }
    // Frames after the end or a quit still count: "empty" reports 2.
    EXPECT_EQ(bcs_frames(s.get()), played);
  }
}

// The stick line sits between the two holds, so frame 1 must still see the neutral values and
// frame 2 the new ones.
TEST(Script, SticksReachPadOneRotated) {
  std::string msg;
  script_ptr s = parse("1 6\nstick 0 255 16 32\n1 4 2", &msg);
  ASSERT_NE(s, nullptr) << msg;
  pad_state pad1{}, pad2{};
  pad1.analog = 1;
  // Every field of pad 2 is set to a recognisable value, so any write bcs_play_to makes to it
  // beyond the buttons would show.
  pad2 = {0xFFFF, {1, 2, 3, 4}, 1, 9};
  EXPECT_EQ(bcs_play_to(s.get(), 1, &pad1, &pad2), BCS_PLAYING);
  EXPECT_EQ(pad1.buttons, RIGHT);
  EXPECT_EQ(pad2.buttons, 0);
  for (uint8_t b : pad1.sticks) EXPECT_EQ(b, 0x7F);
  // Values 0 255 16 32 reach pad 1 as 16 32 0 255, the stick word rotated by two bytes.
  EXPECT_EQ(bcs_play_to(s.get(), 2, &pad1, &pad2), BCS_PLAYING);
  EXPECT_EQ(pad1.buttons, LEFT);
  EXPECT_EQ(pad2.buttons, DOWN);
  const uint8_t want[4] = {16, 32, 0, 255};
  EXPECT_EQ(std::memcmp(pad1.sticks, want, 4), 0);
  const uint8_t untouched[4] = {1, 2, 3, 4};
  EXPECT_EQ(std::memcmp(pad2.sticks, untouched, 4), 0);
  EXPECT_EQ(pad1.analog, 1);
  EXPECT_EQ(pad2.analog, 1);
  EXPECT_EQ(pad2.spare, 9);
  // The word bcs_frame gives holds the values in line order from its low byte.
  uint16_t p1, p2;
  uint32_t stick;
  EXPECT_EQ(bcs_frame(s.get(), &p1, &p2, &stick), BCS_ENDED);
  // 0 in the low byte, then 255 (0xFF), 16 (0x10), 32 (0x20).
  EXPECT_EQ(stick, 0x2010FF00u);
}

// bcs_play_to plays up to frame `frame`, counting from the script's start, so a target already
// reached plays nothing.
TEST(Script, PlayToStopsAtQuitAndKeepsStateWhenNothingToPlay) {
  std::string msg;
  script_ptr s = parse("2 6\nquit", &msg);
  ASSERT_NE(s, nullptr) << msg;
  pad_state pad1{}, pad2{};
  // No frame is due, so the untouched initial state is returned.
  EXPECT_EQ(bcs_play_to(s.get(), 0, &pad1, &pad2), BCS_PLAYING);
  EXPECT_EQ(bcs_frames(s.get()), 0u);
  // Two frames of 6 and the quit frame make 3; play stops there, well short of 1000.
  EXPECT_EQ(bcs_play_to(s.get(), 1000, &pad1, &pad2), BCS_QUIT);
  EXPECT_EQ(bcs_frames(s.get()), 3u);
  EXPECT_EQ(pad1.buttons, 0);
  // A quit script plays nothing more, whatever the target.
  EXPECT_EQ(bcs_play_to(s.get(), 2000, &pad1, &pad2), BCS_QUIT);
  EXPECT_EQ(bcs_frames(s.get()), 3u);
}

// The shot list as names.
std::vector<std::string> shots(const bcs_script* s) {
  std::vector<std::string> names;
  for (const char* p = bcs_shots(s); *p; p += std::strlen(p) + 1) names.emplace_back(p);
  return names;
}

// Shot lines before a hold belong to the frame that hold starts. A later call with nothing to play
// still empties the list.
TEST(Script, ShotsOfTheFramesJustPlayed) {
  std::string msg;
  script_ptr s = parse("shot a.png\nshot b.png\n1 6\nshot c.png\n2 6\nshot d.png", &msg);
  ASSERT_NE(s, nullptr) << msg;
  pad_state pad1{}, pad2{};
  bcs_play_to(s.get(), 1, &pad1, &pad2);
  EXPECT_EQ(shots(s.get()), (std::vector<std::string>{"a.png", "b.png"}));
  bcs_play_to(s.get(), 1, &pad1, &pad2);
  EXPECT_EQ(shots(s.get()), std::vector<std::string>{});
  EXPECT_STREQ(bcs_shots(s.get()), "");
  bcs_play_to(s.get(), 4, &pad1, &pad2);  // frames 2 to 4: c on 2, d on 4 as the script ends
  EXPECT_EQ(shots(s.get()), (std::vector<std::string>{"c.png", "d.png"}));
}

TEST(Script, AFullShotListDropsWhatDoesNotFit) {
  // Names, each with its NUL, and the list's final NUL fill 512 bytes at most.
  const std::string a(300, 'a'), fits(209, 'b'), too_long(210, 'c');
  struct shot_case {
    std::string second;
    std::vector<std::string> want;
  };
  // With `fits`, 301 + 210 + the final NUL make exactly 512, so "y" (2 more bytes) is dropped.
  // With `too_long`, 301 + 211 + 1 is 513, so that name is dropped, and "y" then fits in 304.
  for (const shot_case& c : {shot_case{fits, {a, fits}}, shot_case{too_long, {a, "y"}}}) {
    SCOPED_TRACE(c.second.size());
    std::string msg;
    script_ptr s = parse("shot " + a + "\nshot " + c.second + "\nshot y\n1 6", &msg);
    ASSERT_NE(s, nullptr) << msg;
    pad_state pad1{}, pad2{};
    bcs_play_to(s.get(), 1, &pad1, &pad2);
    EXPECT_EQ(shots(s.get()), c.want);
  }
}

// ---- Files ---------------------------------------------------------------------------------------

TEST(Script, LoadReadsFilesAndRefusesWhatItCannotRead) {
  // A fresh directory removed with the test, so file names cannot collide between runs.
  brc_test::temp_dir dir;
  char msg[512] = "";
  const std::string missing = dir.file("missing.bcs").string();
  EXPECT_EQ(bcs_load(missing.c_str(), msg, sizeof msg), nullptr);
  EXPECT_EQ(std::string(msg), "cannot read " + missing);

  const std::string folder = dir.path().string();
  // A directory opens on some systems but cannot be read as a file; either way the same message is
  // expected.
  EXPECT_EQ(bcs_load(folder.c_str(), msg, sizeof msg), nullptr);
  EXPECT_EQ(std::string(msg), "cannot read " + folder);

  const std::string bad = dir.file("bad.bcs").string();
  brc_test::write_file(bad, std::string_view("1 6\n1 Up++Start\n"));
  EXPECT_EQ(bcs_load(bad.c_str(), msg, sizeof msg), nullptr);
  // The loader passes the file's own path to the parser, so messages name it.
  EXPECT_EQ(std::string(msg), bad + ":2: not understood");

  // Longer than the first read's buffer, so that the file is read in several pieces.
  const std::string good = dir.file("good.bcs").string();
  brc_test::write_file(good, repeat("# padding padding padding padding padding padding\n", 3000) + "2 6\nquit\n");
  script_ptr s(bcs_load(good.c_str(), msg, sizeof msg));
  ASSERT_NE(s, nullptr) << msg;
  pad_state pad1{}, pad2{};
  EXPECT_EQ(bcs_play_to(s.get(), 1, &pad1, &pad2), BCS_PLAYING);
  EXPECT_EQ(pad1.buttons, RIGHT);
  // Frame 1 is already played, so frames 2 and 3 remain: the second hold frame, then the quit.
  EXPECT_EQ(bcs_play_to(s.get(), 9, &pad1, &pad2), BCS_QUIT);
  EXPECT_EQ(bcs_line(s.get()), 3002u);

  // Past the bound: refused whatever it holds (a sparse file of zeros).
  const std::string big = dir.file("big.bcs").string();
  brc_test::write_file(big, std::string_view(""));
  // The size check must reject a file of BCS_MAX_FILE + 1 bytes before reading any of it.
  brc_test::fs::resize_file(big, BCS_MAX_FILE + 1);
  EXPECT_EQ(bcs_load(big.c_str(), msg, sizeof msg), nullptr);
  EXPECT_EQ(std::string(msg), big + " is larger than 64 MB: too large for an input script");
}

}  // namespace script_test
