// The first-run pages painted in software: background, rules, body layout, progress bar and prompts.
#include "host/overlay/first_run_page.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/app/display.h"

namespace first_run_page_test {

struct rgb {
  int r, g, b;
  bool operator==(const rgb&) const = default;
};

std::ostream& operator<<(std::ostream& os, const rgb& c) { return os << "(" << c.r << "," << c.g << "," << c.b << ")"; }

class FirstRunPage : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    char msg[256] = "";
    fonts_ = tl_fonts_load(BRC_TEST_FONTS, msg, sizeof msg);
    ASSERT_NE(fonts_, nullptr) << msg;
  }
  static void TearDownTestSuite() { tl_fonts_free(fonts_); }

  void draw(const fr_page& page) { fr_draw(fonts_, &page, pixels_.data()); }
  rgb at(int x, int y) const {
    const uint8_t* p = &pixels_[(std::size_t(y) * FR_PAGE_W + x) * 4];
    return {p[0], p[1], p[2]};
  }
  uint8_t alpha(int x, int y) const { return pixels_[(std::size_t(y) * FR_PAGE_W + x) * 4 + 3]; }
  // Columns of row y that have this colour, as [first, last]; {-1, -1} when none.
  std::pair<int, int> span(int y, rgb c) const {
    int first = -1, last = -1;
    for (int x = 0; x < int(FR_PAGE_W); ++x)
      if (at(x, y) == c) {
        if (first < 0) first = x;
        last = x;
      }
    return {first, last};
  }

  static inline tl_fonts* fonts_ = nullptr;
  std::vector<uint8_t> pixels_ = std::vector<uint8_t>(FR_PAGE_BYTES, 0xEE);
};

const rgb kRule{192, 16, 24}, kDarkRule{96, 8, 12}, kCap{232, 224, 216}, kTrack{24, 8, 8};
const rgb kFillTop{255, 128, 96}, kFill{216, 40, 32}, kFrame{128, 112, 104};

// The background ends in known colours, scanlines darken even rows, the rules sit under the title, and
// row 396 stays background without prompts. Column 2 is left of every text.
TEST_F(FirstRunPage, BackgroundRulesAndScanlines) {
  draw({});
  const struct {
    int y;
    rgb want;
  } rows[] = {{0, {10, 3, 5}},  {1, {12, 4, 6}},     {447, {83, 9, 13}}, {446, {72, 7, 11}},
              {96, kRule},      {97, kRule},         {98, kRule},        {99, {27, 5, 7}},
              {100, kDarkRule}, {396, {65, 7, 11}}};
  for (const auto& row : rows) EXPECT_EQ(at(2, row.y), row.want) << "row " << row.y;
  for (int y = 0; y < int(FR_PAGE_H); ++y) ASSERT_EQ(alpha(300, y), 255) << y;
  // The game's title and "NATIVE PORT" are drawn above the rules; nothing is drawn below them.
  EXPECT_NE(span(60, {255, 248, 240}).first, -1);
  for (int y = 101; y < int(FR_PAGE_H); ++y) ASSERT_EQ(at(320, y), at(2, y)) << y;
}

std::string lines_text(const std::string& body, const fr_line* lines, int n) {
  std::string all;
  for (int i = 0; i < n; ++i) all += body.substr(lines[i].start, lines[i].length) + "|";
  return all;
}

TEST_F(FirstRunPage, BodyLayoutLimitsGapsAndWraps) {
  const fr_font body = fr_style(fonts_, FR_STYLE_BODY);
  std::string twenty;
  for (int i = 0; i < 20; ++i) twenty += "line " + std::to_string(i) + "\n";
  const struct {
    std::string text;
    int state;
    std::vector<int> baselines;
    std::string lines;
  } cases[] = {
      {twenty, FR_INTRO, {168, 189, 210, 231, 252, 273, 294, 315, 336, 357},
       "line 0|line 1|line 2|line 3|line 4|line 5|line 6|line 7|line 8|line 9|"},
      {twenty, FR_EXTRACTING, {168, 189, 210, 231, 252, 273, 294}, "line 0|line 1|line 2|line 3|line 4|line 5|line 6|"},
      {"one\n\ntwo", FR_INTRO, {168, 199}, "one|two|"},
      {"one\n\n\ntwo", FR_INTRO, {168, 199, 220}, "one||two|"},
      {"one  \n  two", FR_INTRO, {168, 189}, "one |  two|"},  // a blank word keeps its blank
      {"", FR_INTRO, {}, ""},
  };
  for (const auto& c : cases) {
    fr_line lines[FR_MAX_LINES];
    const int n = fr_layout(&body, c.text.c_str(), c.state, lines);
    std::vector<int> got;
    for (int i = 0; i < n; ++i) got.push_back(lines[i].baseline);
    EXPECT_EQ(got, c.baselines) << c.text;
    EXPECT_EQ(lines_text(c.text, lines, n), c.lines) << c.text;
  }
}

// Long text breaks between words where the next word would pass 496 pixels, and a path without blanks
// is cut between characters at the same limit; nothing is lost or doubled.
TEST_F(FirstRunPage, LongLinesBreakAtTheWidth) {
  const fr_font body = fr_style(fonts_, FR_STYLE_BODY);
  std::string path = "/home/someone/";
  while (path.size() < 200) path += "abcdefghij/";
  path.resize(200);
  std::string words;
  for (int i = 0; i < 40; ++i) words += "word" + std::to_string(i) + " ";
  for (const std::string& text : {path, words}) {
    fr_line lines[FR_MAX_LINES];
    const int n = fr_layout(&body, text.c_str(), FR_INTRO, lines);
    ASSERT_GE(n, 2) << text;
    std::string joined;
    for (int i = 0; i < n; ++i) {
      const char* s = text.c_str() + lines[i].start;
      EXPECT_LE(fr_width(&body, s, lines[i].length), 496.0f) << i;
      if (i + 1 < n && text == path) {
        EXPECT_GT(fr_width(&body, s, lines[i].length + 1), 496.0f) << "line " << i << " could take one more";
      }
      if (i + 1 < n && text == words) {
        // The next line's first word would not have fitted.
        const std::string next = text.substr(lines[i + 1].start);
        const std::size_t word = next.find(' ');
        EXPECT_GT(fr_width(&body, s, lines[i + 1].start - lines[i].start + word), 496.0f) << i;
      }
      joined += std::string(s, lines[i].length) + (text == words ? " " : "");
    }
    EXPECT_EQ(joined, text);
  }
}

TEST_F(FirstRunPage, ProgressBarFillsItsShare) {
  const struct {
    uint64_t done, total;
    int last_filled;  // -1: none
  } cases[] = {{1, 3, 236}, {0, 0, -1}, {0, 100, -1}, {3, 3, 567}, {1, 496, 72}};
  for (const auto& c : cases) {
    fr_page page;
    page.state = FR_EXTRACTING;
    page.file = "DATA.BIN";
    page.done = c.done;
    page.total = c.total;
    draw(page);
    const auto top = span(319, kFillTop), bottom = span(325, kFill);
    if (c.last_filled < 0) {
      EXPECT_EQ(top.first, -1) << c.done << "/" << c.total;
      EXPECT_EQ(at(72, 325), kTrack);
    } else {
      EXPECT_EQ(top, std::make_pair(72, c.last_filled)) << c.done << "/" << c.total;
      EXPECT_EQ(bottom, std::make_pair(72, c.last_filled));
    }
    if (c.last_filled < 567) {
      EXPECT_EQ(at(567, 325), kTrack);
    }
    EXPECT_EQ(at(70, 325), kFrame);
    EXPECT_EQ(at(569, 316), kFrame);
    EXPECT_EQ(at(71, 331), kFrame);
    // The amounts end at column 568; the file name starts at 72.
    const auto amounts = span(349, {208, 200, 192});
    ASSERT_NE(amounts.first, -1);
    EXPECT_LE(amounts.second, 568);
    EXPECT_GE(amounts.second, 550);
  }
}

// "done 1 of 3" rounds both amounts down to whole MB and the share down to 33 per cent: the text equals
// the one drawn for 0 of 0 MB at 33 per cent from any sizes that give the same figures.
TEST_F(FirstRunPage, AmountsRoundDown) {
  auto amounts = [&](uint64_t done, uint64_t total) {
    fr_page page;
    page.state = FR_EXTRACTING;
    page.done = done;
    page.total = total;
    draw(page);
    std::vector<rgb> strip;
    for (int y = 336; y < 358; ++y)
      for (int x = 300; x < 570; ++x) strip.push_back(at(x, y));
    return strip;
  };
  EXPECT_EQ(amounts(1, 3), amounts(333, 1000)) << "0 of 0 MB  33%";
  EXPECT_NE(amounts(1, 3), amounts(34, 100)) << "34% differs";
  EXPECT_NE(amounts(1, 3), amounts(uint64_t(1) << 20, uint64_t(3) << 20)) << "1 of 3 MB differs";
  EXPECT_EQ(amounts(0, 0), amounts(0, 100)) << "0 of 0 MB  0%";
}

TEST_F(FirstRunPage, PromptsSitOnTheirRow) {
  const fr_font body = fr_style(fonts_, FR_STYLE_BODY);
  const int cap_bottom = 426;
  fr_page only_b;
  only_b.state = FR_REFUSED;
  only_b.action_b = "QUIT";
  draw(only_b);
  EXPECT_EQ(span(396, kDarkRule), std::make_pair(0, 639));
  const int circle_end = int(72 + fr_width(&body, "CIRCLE", 6) + 12) - 1;
  EXPECT_EQ(at(71, cap_bottom), at(2, cap_bottom)) << "nothing left of the cap";
  EXPECT_EQ(at(72, cap_bottom), kCap);
  EXPECT_EQ(at(circle_end, cap_bottom), kCap);
  EXPECT_NE(at(circle_end + 1, cap_bottom), kCap);

  fr_page both = only_b;
  both.action_a = "CHOOSE ANOTHER";
  both.label_a = "ENTER";
  both.label_b = "ESC";
  draw(both);
  const int enter_end = int(72 + fr_width(&body, "ENTER", 5) + 12) - 1;
  EXPECT_EQ(at(enter_end, cap_bottom), kCap);
  EXPECT_NE(at(enter_end + 1, cap_bottom), kCap);
  const float second = 72 + fr_width(&body, "ENTER", 5) + 20 + fr_width(&body, "CHOOSE ANOTHER", 14) + 28;
  EXPECT_EQ(at(int(second), cap_bottom), kCap);
  EXPECT_NE(at(int(second) - 1, cap_bottom), kCap);
}

TEST(PictureRect, FitAndIntegerPlacement) {
  const struct {
    uint32_t w, h;
    bool integer;
    display_rect want;
  } cases[] = {{1280, 960, false, {0, 0, 1280, 960}},
               {1280, 960, true, {43, 32, 1194, 896}},
               {2000, 900, true, {403, 2, 1194, 896}}};
  for (const auto& c : cases) EXPECT_EQ(picture_rect(c.w, c.h, c.integer), c.want) << c.w << "x" << c.h;
}

}  // namespace first_run_page_test
