// The attract ranking: the diagram order and ratings from synthetic versus records (through the real
// record routines), the tables and the diagram as drawn, and the screen's page time-line through the
// screens' kit from its set-up to the title.
#include "game/menus/ranking.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "game/draw/fades.h"
#include "game/draw/rows/fades.h"
#include "game/draw/textures.h"
#include "game/menus/menu_kit.h"
#include "game/menus/rows/ranking.h"
#include "game/records/rows/scenes.h"
#include "game/system/archive.h"
#include "game/system/jobs.h"
#include "game/system/records.h"
#include "game/system/rows/jobs.h"
#include "game/system/userinfo.h"
#include "testing/screen_kit.h"

namespace ranking_test {

constexpr uint32_t kNames = 0x1C40000;  // the character names' texts, clear of the kits' data
constexpr uint32_t kLabels = 0x1C41000;
const char* const kCodes[19] = {"--", "SL", "KY", "MY", "ML", "AX", "PO", "CH", "ZT", "BK",
                                "FA", "TS", "JM", "AN", "JY", "VE", "DZ", "KR", "JS"};

// The executable's name table (each character as "<code>-NAME") and row labels, planted in a Core.
void plant_texts(Core& c) {
  const uint32_t table = core_addr(c, brc_sym_CharaNameTable);
  for (uint32_t id = 0; id < 19; ++id) {
    const std::string name = std::string(kCodes[id]) + "-NAME";
    const uint32_t at = kNames + 16 * id;
    for (size_t i = 0; i <= name.size(); ++i) c.st_u8(at + uint32_t(i), uint8_t(name.c_str()[i]));
    c.st(table, CharaNameTable::name.at(id), at);
  }
  const char* const labels[5] = {"1ST", "2ND", "3RD", "4TH", "5TH"};
  for (uint32_t row = 0; row < 5; ++row) {
    const uint32_t at = kLabels + 8 * row;
    for (uint32_t i = 0; i < 4; ++i) c.st_u8(at + i, uint8_t(labels[row][i]));
    c.st(core_addr(c, brc_sym_RankLabels), RankLabels::text.at(row), at);
  }
}

uint32_t versus_area() { return UserInfo::versus.in(brc_sym_userinfo); }

struct ranking : menu_kit::menu_core {
  ranking() {
    plant_texts(c);
    Diagram_Clear(c, versus_area());  // every pair even: 64 bits, rating 5 both ways
    HighScore_Clear(c, UserInfo::high_scores.in(brc_sym_userinfo));
    status(5);
  }
  void status(int32_t s) { c.st_u32(core_addr(c, brc_sym_LimitStatus), uint32_t(s)); }
  // Versus record n (4.114's numbering) holding `bits` set bits.
  void record(uint32_t n, uint32_t bits) {
    const uint32_t at = versus_area() + VersusRecord::bytes * n;
    c.fill(at, 0, VersusRecord::bytes);
    for (uint32_t b = 0; b < bits; ++b) c.st_u8(at + b / 8, uint8_t(c.ld_u8(at + b / 8) | 1u << (b % 8)));
  }
  std::vector<int32_t> order() {
    std::vector<int32_t> out;
    for (uint32_t i = 0; i < DIAGRAM_IDS; ++i) out.push_back(c.ld(core_addr(c, brc_sym_DiagramOrder), DiagramOrder::id.at(i)));
    return out;
  }
  int32_t count() { return c.ld_s32(core_addr(c, brc_sym_DiagramCount)); }
  void set_order(const std::vector<int32_t>& ids) {
    for (uint32_t i = 0; i < DIAGRAM_IDS; ++i)
      c.st(core_addr(c, brc_sym_DiagramOrder), DiagramOrder::id.at(i), i < ids.size() ? ids[i] : 0);
    c.st_u32(core_addr(c, brc_sym_DiagramCount), uint32_t(ids.size()));
  }
  // The diagram drawn at (16, 0): each run of text as "x,y:text".
  std::vector<std::string> diagram() {
    clear_list();
    DispDiagram(c, 255, 16, 0);
    std::vector<std::string> out;
    for (const draw_trace::text& t : texts())
      out.push_back(std::to_string(int(t.x)) + "," + std::to_string(int(t.y)) + ":" + t.s);
    return out;
  }
};

std::vector<int32_t> ids(std::initializer_list<int32_t> first, int32_t zeros = 0) {
  std::vector<int32_t> v(first);
  v.insert(v.end(), size_t(zeros), 0);
  return v;
}

// A diagram row as one run of credit-font text from x 16: the name, then each column's cell two
// characters apart from 120 pixels on, then the "%3d" sum.
std::string row_text(const std::string& name, const std::vector<std::string>& cells, int sum) {
  std::string s(64, ' ');
  s.replace(0, name.size(), name);
  for (size_t k = 0; k < cells.size(); ++k) s.replace(10 + 2 * k, cells[k].size(), cells[k]);
  char b[8];
  std::snprintf(b, sizeof b, "%3d", sum);
  s.replace(10 + 2 * cells.size(), 3, b);
  return s.substr(0, s.find_last_not_of(' ') + 1);
}

// Which characters take part, by unlock status; equal totals keep the lower id first, and the order
// ends in zeros after the last taking part.
TEST(Ranking, EvenRecordsListTheTakingPartInIdOrder) {
  struct row {
    int32_t status;
    std::vector<int32_t> order;
  };
  const row rows[] = {
      {0, ids({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 12, 13, 14, 15}, 4)},
      {3, ids({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 12, 13, 14, 15}, 4)},
      {1, ids({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}, 3)},
      {2, ids({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16}, 2)},
      {4, ids({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17}, 1)},
      {5, ids({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18})},
  };
  for (const row& r : rows) {
    ranking k;
    k.status(r.status);
    k.set_order(std::vector<int32_t>(18, 7));
    DiagramMakeSortTable(k.c);
    EXPECT_EQ(k.order(), r.order) << "status " << r.status;
    EXPECT_EQ(k.count(), int32_t(std::count_if(r.order.begin(), r.order.end(), [](int32_t v) { return v != 0; })))
        << "status " << r.status;
  }
}

// One pair's record decides who leads and who trails: the pairs land on the records the system's
// versus routines number 0, 16, 17 and 152. A full record gives the lower id 9 (a total of 89) and
// the higher 1 (81), the others staying at 85.
TEST(Ranking, APairsRecordMovesItsTwoCharacters) {
  struct row {
    int32_t a, b;
    uint32_t record;
  };
  const row rows[] = {{1, 2, 0}, {1, 18, 16}, {2, 3, 17}, {17, 18, 152}};
  for (const row& r : rows) {
    ranking k;
    k.record(r.record, 128);
    DiagramMakeSortTable(k.c);
    const std::vector<int32_t> o = k.order();
    EXPECT_EQ(o.front(), r.a) << r.a << " against " << r.b;
    EXPECT_EQ(o.back(), r.b) << r.a << " against " << r.b;
    std::vector<int32_t> rest;
    for (int32_t id = 1; id <= 18; ++id)
      if (id != r.a && id != r.b) rest.push_back(id);
    EXPECT_EQ(std::vector<int32_t>(o.begin() + 1, o.end() - 1), rest) << r.a << " against " << r.b;
  }
}

// The ratings at each band's edges, drawn in the diagram of the pair (1, 2): the lower id's rating in
// row 1, column 2; the higher's (10 less it) in row 2, column 1; each row's sum after the columns.
TEST(Ranking, RatingsFollowTheBitCountBands) {
  struct row {
    uint32_t bits;
    int32_t t;
  };
  const row rows[] = {{0, 1},   {24, 1},  {25, 2},  {39, 2},  {40, 3},  {49, 3},  {50, 4},  {57, 4},  {58, 5},
                      {70, 5},  {71, 6},  {78, 6},  {79, 7},  {88, 7},  {89, 8},  {103, 8}, {104, 9}, {128, 9}};
  for (const row& r : rows) {
    ranking k;
    k.record(0, r.bits);
    k.set_order({1, 2});
    const std::string lo = std::to_string(r.t), hi = std::to_string(10 - r.t);
    const std::vector<std::string> want = {"16,16:" + row_text("SL-NAME", {"-", lo}, r.t),
                                           "16,32:" + row_text("KY-NAME", {hi, "-"}, 10 - r.t)};
    const std::vector<std::string> got = k.diagram();
    EXPECT_EQ(got, want) << r.bits << " bits";
  }
}

// The order counts ratings against all 17 others, the diagram's sums only the listed columns: at the
// first unlock status SL's win record against DZ (who takes no part) puts SL first with 89, while
// its row sums only the columns shown.
TEST(Ranking, TheDiagramSumsItsListedColumnsOnly) {
  ranking k;
  k.status(0);
  k.record(14, 128);  // SL against DZ
  k.record(152, 0);   // KR against JS: neither takes part, nothing moves
  DiagramMakeSortTable(k.c);
  EXPECT_EQ(k.order(), ids({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 12, 13, 14, 15}, 4));
  k.record(0, 128);  // now SL against KY too: SL leads anyway, KY drops to the end
  DiagramMakeSortTable(k.c);
  EXPECT_EQ(k.order(), ids({1, 3, 4, 5, 6, 7, 8, 9, 10, 12, 13, 14, 15, 2}, 4));
  const std::vector<std::string> rows = k.diagram();
  ASSERT_EQ(rows.size(), 14u);
  std::vector<std::string> sl(14, "5"), ky(14, "5"), ch(14, "5");
  sl[0] = "-", sl[13] = "9";
  ky[0] = "1", ky[13] = "-";
  ch[5] = "-";
  EXPECT_EQ(rows[0], "16,16:" + row_text("SL-NAME", sl, 69)) << "12 fives and the 9 against KY, not DZ's";
  EXPECT_EQ(rows[5], "16,96:" + row_text("CH-NAME", ch, 65));
  EXPECT_EQ(rows[13], "16,224:" + row_text("KY-NAME", ky, 61));
}

// A high-score table: its heading (TOTAL RANKING at x + 66, else the name centred on x + 144), then
// five rows of label, "%9d " score and name. The table positions follow the table order, TS's table
// shown after VE's.
TEST(Ranking, ATableDrawsItsHeadingAndFiveRows) {
  ranking k;
  const uint32_t tables = UserInfo::high_scores.in(brc_sym_userinfo);
  const uint32_t name = 0x1C42000;
  for (uint32_t i = 0; i < 4; ++i) k.c.st_u8(name + i, uint8_t("ZED"[i]));
  struct row {
    int32_t position;
    uint32_t table;
    std::string heading;
    int32_t heading_x;
  };
  const row rows[] = {{0, 0, "TOTAL RANKING", 20 + 66}, {11, 12, "JM-NAME", 20 + 144 - 42},
                      {15, 11, "TS-NAME", 20 + 144 - 42}, {16, 16, "DZ-NAME", 20 + 144 - 42}};
  for (const row& r : rows) {
    HighScore_Clear(k.c, tables);
    ASSERT_EQ(HighScore_Entry(k.c, tables, r.table, 1234567), 0);
    HighScore_EntryName(k.c, tables, r.table, 0, name);
    k.clear_list();
    RankDrawSub(k.c, r.position, 20, -8);
    std::vector<std::string> got;
    for (const draw_trace::text& t : k.texts()) got.push_back(std::to_string(int(t.x)) + "," + std::to_string(int(t.y)) + ":" + t.s);
    const std::vector<std::string> want = {
        std::to_string(r.heading_x) + ",-8:" + r.heading,
        "36,24:1ST", "140,24:1234567 ZED",  // "  1234567 ": two blanks before, one after
        "36,48:2ND", "164,48:50000 BRC",   "36,72:3RD", "164,72:40000 BRC",
        "36,96:4TH", "164,96:30000 BRC",   "36,120:5TH", "164,120:20000 BRC",
    };
    EXPECT_EQ(got, want) << "position " << r.position;
  }
}

// ---- The screen, field by field ------------------------------------------------------------------

constexpr uint32_t kBlock = 0x1C80000;  // the title's data block, as its file loaded it
constexpr uint32_t kSets = 140;

class RankingScreen : public screen_kit::screen_test {
 protected:
  void open(int32_t status) {
    name_job(9, "RankingInit");  // the title calls it; a job of its own runs it in a field here
    name_job(10, "RankingMain");
    ASSERT_NO_FATAL_FAILURE(open_screen());
    const brc_test::bytes file = screen_kit::screen_file(kSets, 2, 2);
    for (size_t i = 0; i < file.size(); ++i) c().st_u8(kBlock + uint32_t(i), file[i]);
    LinkAddrTb(c(), kBlock);
    c().st_u32(brc_sym_op_file, kBlock);
    plant_texts(c());
    c().st_u32(core_addr(c(), brc_sym_LimitStatus), uint32_t(status));
    watch("scroll", core_addr(c(), brc_sym_RankScroll));
    watch("leave", core_addr(c(), brc_sym_RankLeave));
    watch("fade", brc_sym_FadeMode);
  }
  static bool shows_total(const screen_kit::field_record& r, int32_t y) {
    for (const draw_trace::text& t : r.texts)
      if (t.s == "TOTAL RANKING" && t.x == 226 && int32_t(t.y) == y) return true;
    return false;
  }
};

// Job 10's pages, field by field: each stands 180 fields and scrolls 8 pixels a field for 60; the
// last (page 5, or 6 from unlock status 4) ends the screen once it has stood 180 fields, the diagram
// then at y 64; the fade-out's end frees slot 48 (the words the title reads) and the title's job
// follows.
TEST(Ranking, PagesRunToTheLastThenTheTitle) {
  for (int32_t status : {0, 4}) {
    SCOPED_TRACE(status);
    ranking k;
    k.status(status);
    DiagramMakeSortTable(k.c);
    const uint32_t job = core_addr(k.c, brc_sym_JobMode);
    k.c.st(job, JobState::mode, 10);
    k.c.st(job, JobState::step, 0);
    k.c.st(job, JobState::timer, 0);
    k.c.st_u32(core_addr(k.c, brc_sym_RankScroll), 0);
    k.c.st_u32(core_addr(k.c, brc_sym_RankLeave), 1);  // left over: the first field clears it
    FadeInit(k.c);
    // One field: the job, then the fade's step as the field loop makes it; what the job drew.
    struct seen {
      int32_t step, timer, scroll, leave;
    };
    std::vector<int64_t> diagram_at, total_at;
    const auto field = [&](bool draws) {
      k.clear_list();
      RankingMain(k.c);
      FadeExecute(k.c);
      if (draws) {
        int64_t d = -1000, t = -1000;
        for (const draw_trace::text& x : k.texts()) {
          if (x.x == 16 && x.s.rfind("SL-NAME   -", 0) == 0) d = int64_t(x.y) - 16;
          if (x.x == 226 && x.s == "TOTAL RANKING") t = int64_t(x.y);
        }
        diagram_at.push_back(d);
        total_at.push_back(t);
      }
      return seen{k.c.ld(job, JobState::step), k.c.ld(job, JobState::timer),
                  k.c.ld_s32(core_addr(k.c, brc_sym_RankScroll)), k.c.ld_s32(core_addr(k.c, brc_sym_RankLeave))};
    };
    const int32_t last = status == 4 ? 6 : 5;
    const size_t ends = size_t(last) * 240 + 180;
    const std::vector<size_t> looks = {0, 179, 234, 235, size_t(last - 1) * 240 + 100, size_t(last - 1) * 240 + 188, ends};
    for (size_t n = 0; n <= ends; ++n) {
      const bool look = std::find(looks.begin(), looks.end(), n) != looks.end();
      const seen r = field(look);
      const int32_t page = std::min(int32_t(n / 240), last), t = int32_t(n) - 240 * page;
      const int32_t moved = page == last ? 0 : std::max(0, t - 179);
      ASSERT_EQ(r.step, page) << n;
      ASSERT_EQ(r.timer, t + 1) << n;
      ASSERT_EQ(r.scroll, 480 * page + 8 * moved) << n;
      ASSERT_EQ(r.leave, n == ends ? 1 : 0) << n;
    }
    EXPECT_EQ(k.c.ld_s32(brc_sym_FadeMode), 2) << "the fade-out started with the leave flag";
    EXPECT_EQ(total_at, (std::vector<int64_t>{120, 120, 120 - 440, -1000, -1000, -1000, -1000}))
        << "the total table up to a scroll of 440";
    EXPECT_EQ(diagram_at, (std::vector<int64_t>{-1000, -1000, -1000, -1000, -1000, 472, 64}))
        << "the diagram coming in from 480 on the page before the last";

    const uint32_t slot = pxf_slot_at(k.c, 48);
    k.c.st(slot, PxfSlot::source, 0x123450u);
    k.c.st(slot, PxfSlot::area_offset, 8);
    int fading = 0;
    for (; k.c.ld(job, JobState::mode) == 10 && fading < 100; ++fading) {
      const seen r = field(false);
      EXPECT_EQ(r.step, last);
      EXPECT_EQ(r.scroll, 480 * last) << "no more scrolling";
    }
    EXPECT_EQ(fading, 61) << "60 fields of the fade, then the field that finds it ended";
    EXPECT_EQ(k.c.ld(job, JobState::mode), 6);
    EXPECT_EQ(k.c.ld(slot, PxfSlot::source), 0u);
    EXPECT_EQ(k.c.ld(slot, PxfSlot::area_offset), -1);
  }
}

// The title's call: the background into slot 48, a fade in, the order made, the first field drawn
// and job 10 next. Start in job 10's first field still leaves: the flag's reset comes before the
// test. Start later leaves the same way; nothing scrolls any more while the fade runs, and the
// title's job follows its end.
TEST_F(RankingScreen, StartLeavesFromAnyField) {
  ASSERT_NO_FATAL_FAILURE(open(0));
  for (int32_t wait : {0, 200}) {
    SCOPED_TRACE(wait);
    start(9);
    c().st_u32(core_addr(c(), brc_sym_DiagramCount), 99);
    const screen_kit::field_record init = step();
    ASSERT_EQ(init.job, 10) << "RankingInit hands over to job 10";
    EXPECT_EQ(init.step, 0);
    EXPECT_EQ(init.timer, 0);
    EXPECT_EQ(init.word("fade"), 1) << "a fade in";
    EXPECT_TRUE(shows_total(init, 120)) << "its first field drawn already";
    EXPECT_EQ(c().ld_s32(core_addr(c(), brc_sym_DiagramCount)), 14);
    const uint32_t slot = pxf_slot_at(c(), 48);
    EXPECT_EQ(c().ld(slot, PxfSlot::source), kBlock + screen_kit::set_offset(kSets, 139, 2, 2));
    run(uint32_t(wait));
    const screen_kit::field_record press = step({0, 0x800});
    EXPECT_EQ(press.word("leave"), 1);
    EXPECT_EQ(press.word("fade"), 2);
    const int64_t scroll = press.word("scroll");
    const std::vector<screen_kit::field_record> out =
        run_until([](const screen_kit::field_record& r) { return r.job != 10; }, 200, {0, 0x800});
    EXPECT_EQ(out.back().job, 6);
    EXPECT_TRUE(out.back().logged("job 10 -> 6 TitleInit"));
    for (size_t n = 0; n + 1 < out.size(); ++n) EXPECT_EQ(out[n].word("scroll"), scroll) << n;
    EXPECT_EQ(c().ld(slot, PxfSlot::area_offset), -1);
  }
}

}  // namespace ranking_test
