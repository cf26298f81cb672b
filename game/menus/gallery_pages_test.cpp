// The gallery's RESULT and BONUS pages on a menu Core with the DC fonts: the result page's rows with and
// without the fourth level (its labels and every listed picture's number, bright once cleared or
// seen), and the bonus page's rows by the number of cleared challenges among the first three levels.
#include "game/menus/gallery_pages.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "game/draw/text_kit.h"
#include "game/menus/gallery.h"
#include "game/menus/menu_kit.h"
#include "game/menus/rows/gallery_records.h"
#include "game/records/rows/info.h"
#include "testing/draw_trace.h"

namespace gallery_pages_test {

constexpr uint32_t kDcPictures = 0x1880000;
constexpr int32_t kDcSlot = 350;
constexpr uint32_t kRecord = 0x1900000;   // the gallery's working record
constexpr uint32_t kNumbers = 0x1910000;  // the pictures' number texts, 4 bytes each

// A number text drawn: where and how bright (GS alpha).
struct shown {
  float x, y;
  uint32_t alpha;
};

class GalleryPages : public ::testing::Test {
 protected:
  GalleryPages() {
    m.t.place(brc_sym_DcFontSlots);
    const text_kit::dc_cells cells[DC_FONTS] = {{32, 32, 10, 8, 4, 6}, {20, 24, 7, 10, 3, 4}, {16, 16, 8, 16, 2, 3}};
    text_kit::dc_fonts(c, cells, kDcPictures, kDcSlot);
    brc_test::write_data(c, brc_data_gallery_pages);
    c.st_u32(core_addr(c, brc_sym_gl_info), kRecord);
    c.fill(kRecord, 0, GalleryInfo::bytes);
    // Picture n's number text is its two digits, n + 1 as the game numbers them.
    for (uint32_t n = 0; n < GALLERY_PICTURES; ++n) {
      char s[4];
      std::snprintf(s, sizeof s, "%02u", n + 1);
      for (uint32_t i = 0; i < 3; ++i) c.st_u8(kNumbers + 4 * n + i, uint8_t(s[i]));
      c.st(core_addr(c, brc_sym_GalleryPictures) + GalleryPicture::bytes * n, GalleryPicture::number, kNumbers + 4 * n);
    }
  }
  void gstart(uint32_t n, int32_t v) { c.st(kRecord, GalleryInfo::gstart.at(n), v); }
  void gcheck(uint32_t n, int32_t v) { c.st(kRecord, GalleryInfo::gcheck.at(n), v); }

  // The field's credit-font runs split into their numbers (each word of a run at 12 pixels a character),
  // by text.
  std::map<std::string, shown> numbers() {
    std::map<std::string, shown> out;
    for (const draw_trace::text& run : m.texts()) {
      size_t at = 0;
      while (at < run.s.size()) {
        size_t end = run.s.find(' ', at);
        if (end == std::string::npos) end = run.s.size();
        const std::string word = run.s.substr(at, end - at);
        EXPECT_EQ(out.count(word), 0u) << word << " drawn twice";
        out[word] = {run.x + 12.0f * float(at), run.y, run.alpha};
        at = end + 1;
      }
    }
    return out;
  }
  std::vector<draw_trace::dc_text> labels() { return draw_trace::dc_texts(c); }
  static std::string number(uint32_t n) {
    char s[4];
    std::snprintf(s, sizeof s, "%02u", n + 1);
    return s;
  }

  menu_kit::menu_core m;
  Core& c = m.c;
};

struct result_case {
  const char* what;
  bool kesto;
  std::vector<std::pair<std::string, float>> rows;  // the labels top to bottom, with their y
};

// The result page: the title, the labels of the chosen table (all bright, font 1), then every listed
// picture's number: the level rows 36 pixels apart from x 208 at the row's y + 8; the story pictures
// ten a line from STORY's y + 8, 22 lower each line (10, 10, 10, 10 and 2); the ending pictures 82-91
// on ENDING's first line and 92-97 22 lower. Pictures 32-39 are never listed, 24-31 only with their
// row; with nothing cleared every number is dim.
TEST_F(GalleryPages, ResultRowsWithAndWithoutTheFourthLevel) {
  const result_case cases[] = {
      {"fourth level listed", true, {{"EASY", 96}, {"NORMAL", 136}, {"HARD", 176}, {"KESTO", 216}, {"STORY", 256}, {"ENDING", 376}}},
      {"fourth level locked", false, {{"EASY", 96}, {"NORMAL", 144}, {"HARD", 192}, {"STORY", 240}, {"ENDING", 384}}},
  };
  for (const result_case& k : cases) {
    SCOPED_TRACE(k.what);
    for (uint32_t n = 0; n < 128; ++n) gstart(n, (n >= 24 && n < 32) ? (k.kesto ? 1 : 0) : 1);
    // The switch reads picture 24 alone.
    if (k.kesto) gstart(25, 0);
    m.clear_list();
    gallery_result_disp(c);
    const std::vector<draw_trace::dc_text> dc = labels();
    ASSERT_EQ(dc.size(), k.rows.size() + 1);
    EXPECT_EQ(dc[0].s, "GALLERY MODE");
    EXPECT_EQ(dc[0].font, 0);
    EXPECT_EQ(dc[0].x, 32.0f);
    EXPECT_EQ(dc[0].y, 40.0f);
    std::map<std::string, float> row_y;
    for (size_t r = 0; r < k.rows.size(); ++r) {
      EXPECT_EQ(dc[r + 1].s, k.rows[r].first);
      EXPECT_EQ(dc[r + 1].font, 1);
      EXPECT_EQ(dc[r + 1].x, 64.0f);
      EXPECT_EQ(dc[r + 1].y, k.rows[r].second);
      EXPECT_EQ(dc[r + 1].alpha, dc[0].alpha) << "every label bright";
      row_y[k.rows[r].first] = k.rows[r].second;
    }
    const std::map<std::string, shown> got = numbers();
    std::map<uint32_t, std::pair<float, float>> want;  // picture -> x, y
    const char* levels[] = {"EASY", "NORMAL", "HARD", "KESTO"};
    for (uint32_t j = 0; j < (k.kesto ? 4u : 3u); ++j)
      for (uint32_t i = 0; i < 8; ++i) want[8 * j + i] = {208.0f + 36.0f * float(i), row_y[levels[j]] + 8};
    for (uint32_t i = 0; i < 42; ++i)
      want[40 + i] = {208.0f + 36.0f * float(i % 10), row_y["STORY"] + 22.0f * float(i / 10) + 8};
    for (uint32_t i = 0; i < 16; ++i)
      want[82 + i] = {208.0f + 36.0f * float(i % 10), row_y["ENDING"] + (i < 10 ? 8.0f : 30.0f)};
    EXPECT_EQ(got.size(), want.size());
    for (const auto& [n, at] : want) {
      const auto it = got.find(number(n));
      if (it == got.end()) {
        ADD_FAILURE() << "picture " << n << " not listed";
        continue;
      }
      EXPECT_EQ(it->second.x, at.first) << "picture " << n;
      EXPECT_EQ(it->second.y, at.second) << "picture " << n;
      EXPECT_EQ(it->second.alpha, got.at(number(0)).alpha) << "picture " << n << ": nothing cleared, all dim";
    }
    for (uint32_t n = 32; n < 40; ++n) EXPECT_EQ(got.count(number(n)), 0u) << "picture " << n;
  }
}

// A number is bright exactly when its picture's gcheck copy is set: cleared challenges of every level
// (the fourth too), seen story and ending pictures; the rest stay dim.
TEST_F(GalleryPages, ClearedOrSeenNumbersBright) {
  for (uint32_t n = 0; n < 98; ++n) gstart(n, 1);
  const std::vector<uint32_t> lit = {0, 7, 13, 23, 24, 31, 40, 81, 82, 97};
  for (uint32_t n : lit) gcheck(n, 1);
  gcheck(35, 1);  // not listed whatever its flags
  gallery_result_disp(c);
  const std::map<std::string, shown> got = numbers();
  const uint32_t bright = got.at(number(0)).alpha;
  const uint32_t dim = got.at(number(1)).alpha;
  EXPECT_GT(bright, dim);
  for (uint32_t n = 0; n < 98; ++n) {
    if (n >= 32 && n < 40) continue;
    const bool on = std::find(lit.begin(), lit.end(), n) != lit.end();
    EXPECT_EQ(got.at(number(n)).alpha, on ? bright : dim) << "picture " << n;
  }
  EXPECT_EQ(got.count(number(35)), 0u);
}

struct bonus_case {
  const char* what;
  std::vector<uint32_t> cleared;
  uint32_t rows_reached;
};

// The bonus page: each count label at (64, y) bright once the cleared challenges among pictures 0-23
// reach its threshold (1, 3, 7, 12, 18, 24), with what it opens at (128, y); dim and alone below it.
// Cleared fourth-level challenges (24-31) do not count.
TEST_F(GalleryPages, BonusRowsByTheClearedCount) {
  std::vector<uint32_t> all24, eleven, kesto_only, two_plus_kesto;
  for (uint32_t n = 0; n < 24; ++n) all24.push_back(n);
  for (uint32_t n = 0; n < 11; ++n) eleven.push_back(n * 2);
  for (uint32_t n = 24; n < 32; ++n) kesto_only.push_back(n);
  two_plus_kesto = kesto_only;
  two_plus_kesto.push_back(5);
  two_plus_kesto.push_back(23);
  const bonus_case cases[] = {
      {"none", {}, 0},           {"one", {16}, 1},    {"two and the fourth level", two_plus_kesto, 1},
      {"the fourth level alone", kesto_only, 0}, {"eleven", eleven, 3}, {"all 24", all24, 6},
  };
  const char* counts[] = {"01", "03", "07", "12", "18", "24"};
  const char* opens[] = {"LAMBRECHT", "NERIS", "BC MODE", "BORAN", "MALKORA", "ALL COLOR"};
  const float ys[] = {96, 144, 192, 240, 288, 336};
  for (const bonus_case& k : cases) {
    SCOPED_TRACE(k.what);
    c.fill(GalleryInfo::gcheck.in(kRecord), 0, 4 * 128);
    for (uint32_t n : k.cleared) gcheck(n, 1);
    m.clear_list();
    gallery_bonus_disp(c);
    const std::vector<draw_trace::dc_text> dc = labels();
    ASSERT_EQ(dc.size(), 1 + 6 + k.rows_reached);
    EXPECT_EQ(dc[0].s, "GALLERY MODE");
    const uint32_t bright = dc[0].alpha;
    size_t at = 1;
    for (uint32_t r = 0; r < 6; ++r) {
      const bool reached = r < k.rows_reached;
      EXPECT_EQ(dc[at].s, counts[r]);
      EXPECT_EQ(dc[at].font, 1);
      EXPECT_EQ(dc[at].x, 64.0f);
      EXPECT_EQ(dc[at].y, ys[r]);
      if (reached)
        EXPECT_EQ(dc[at].alpha, bright) << counts[r];
      else
        EXPECT_LT(dc[at].alpha, bright) << counts[r];
      ++at;
      if (!reached) continue;
      EXPECT_EQ(dc[at].s, opens[r]);
      EXPECT_EQ(dc[at].x, 128.0f);
      EXPECT_EQ(dc[at].y, ys[r]);
      EXPECT_EQ(dc[at].alpha, bright);
      ++at;
    }
    EXPECT_TRUE(m.texts().empty()) << "no numbers on the bonus page";
  }
}

}  // namespace gallery_pages_test
