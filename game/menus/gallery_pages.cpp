// The gallery's RESULT and BONUS pages; see gallery_pages.h.
#include "game/menus/gallery_pages.h"

#include <array>
#include <iterator>
#include <string_view>

#include "game/draw/fonts.h"
#include "game/menus/gallery.h"
#include "game/menus/menu_common.h"
#include "game/menus/rows/gallery_pages.h"
#include "game/menus/rows/gallery_records.h"
#include "game/records/rows/info.h"
#include "game/system/module_text.h"

namespace {

// Six level words come first, then the bonus counts "01" to "24" and then the six texts the bonus
// rows reveal; the text enum below relies on this order, so inserting a string shifts every later
// index.
constexpr std::string_view kTexts[] = {
    "GALLERY MODE", "EASY",  "NORMAL", "HARD",    "KESTO", "STORY",   "ENDING", "01",       "03",      "07",
    "12",           "18",    "24",     "LAMBRECHT", "NERIS", "BC MODE", "BORAN",  "MALKORA", "ALL COLOR",
};
// Packs all the strings into one block and keeps each one's offset; text_at adds that offset to
// the block's symbol to get a text's address.
constexpr text_pool<std::size(kTexts)> kPool(kTexts);
static_assert(kPool.size <= 128, "the texts outgrow their row in game/menus/gallery_pages.rows");
constexpr uint32_t text_at(uint32_t t) { return brc_sym_GalleryPageTexts + kPool.off[t]; }
// kCount01 is 7 and kOpens01 is 13, so count text i is kCount01 + i and its reveal text is
// kOpens01 + i for i from 0 to 5.
enum text : uint32_t { kTitle, kEasy, kNormal, kHard, kKesto, kStory, kEnding, kCount01, kOpens01 = kCount01 + 6 };

struct place {
  uint32_t text;
  int32_t x, y;
};

template <std::size_t N>
constexpr std::array<uint8_t, N * GalleryTextRow::bytes> rows(const place (&p)[N]) {
  std::array<uint8_t, N * GalleryTextRow::bytes> out{};
  for (std::size_t i = 0; i < N; ++i) {
    const uint32_t words[3] = {text_at(p[i].text), uint32_t(p[i].x), uint32_t(p[i].y)};
    for (uint32_t w = 0; w < 3; ++w)
      for (uint32_t b = 0; b < 4; ++b) out[GalleryTextRow::bytes * i + 4 * w + b] = uint8_t(words[w] >> (8 * b));
  }
  return out;
}

constexpr int32_t kLabelX = 64;
// Rows sit 40 apart and ENDING drops to 376 because the 42 story numbers under STORY at 256 take
// five lines, at 264 to 352.
constexpr place kKestoPlaces[GALLERY_RESULT_ROWS] = {{kEasy, kLabelX, 96},  {kNormal, kLabelX, 136},
                                                     {kHard, kLabelX, 176}, {kKesto, kLabelX, 216},
                                                     {kStory, kLabelX, 256}, {kEnding, kLabelX, 376}};
// Without KESTO the rows are 48 apart; STORY at 240 puts its five number lines at 248 to 336,
// above ENDING at 384.
constexpr place kShortPlaces[GALLERY_RESULT_ROWS - 1] = {{kEasy, kLabelX, 96},   {kNormal, kLabelX, 144},
                                                         {kHard, kLabelX, 192},  {kStory, kLabelX, 240},
                                                         {kEnding, kLabelX, 384}};
constexpr int32_t kBonusY[GALLERY_BONUS_ROWS] = {96, 144, 192, 240, 288, 336};
constexpr place kCountPlaces[GALLERY_BONUS_ROWS] = {
    {kCount01 + 0, kLabelX, kBonusY[0]}, {kCount01 + 1, kLabelX, kBonusY[1]}, {kCount01 + 2, kLabelX, kBonusY[2]},
    {kCount01 + 3, kLabelX, kBonusY[3]}, {kCount01 + 4, kLabelX, kBonusY[4]}, {kCount01 + 5, kLabelX, kBonusY[5]}};
constexpr int32_t kOpensX = 128;
constexpr place kOpensPlaces[GALLERY_BONUS_ROWS] = {
    {kOpens01 + 0, kOpensX, kBonusY[0]}, {kOpens01 + 1, kOpensX, kBonusY[1]}, {kOpens01 + 2, kOpensX, kBonusY[2]},
    {kOpens01 + 3, kOpensX, kBonusY[3]}, {kOpens01 + 4, kOpensX, kBonusY[4]}, {kOpens01 + 5, kOpensX, kBonusY[5]}};

constexpr auto kKestoRows = rows(kKestoPlaces);
constexpr auto kShortRows = rows(kShortPlaces);
constexpr auto kCountRows = rows(kCountPlaces);
constexpr auto kOpensRows = rows(kOpensPlaces);

// The cleared-challenge counts each bonus row asks for (the challenge unlock rule's steps).
constexpr int32_t kThresholds[GALLERY_BONUS_ROWS] = {1, 3, 7, 12, 18, 24};

constexpr uint32_t kLevelPictures = 8;      // a level row's pictures: 8j to 8j + 7
constexpr uint32_t kKestoPicture = 24;      // listed (and its row shown) once this one is on the list
constexpr uint32_t kCountedChallenges = 24;  // EASY, NORMAL and HARD
constexpr uint32_t kFirstStory = 40, kStoryPictures = 42;
constexpr uint32_t kFirstEnding = 82, kEndingPictures = 16;
constexpr uint32_t kPerLine = 10;
constexpr int32_t kNumberX = 208, kNumberStep = 36, kNumberDrop = 8, kLineStep = 22;
constexpr int32_t kLabelFont = 1;
constexpr ee_f32 kDepth{0x40800000u};   // 4.0
constexpr ee_f32 kTitleX{0x42000000u};  // 32.0
constexpr ee_f32 kTitleY{0x42200000u};  // 40.0

// The gallery record's address, read from the pointer stored at gl_info.
uint32_t record(Core& c) { return c.ld_u32(core_addr(c, brc_sym_gl_info)); }

// A page's fixed text in the DC font at its row's place.
void label(Core& c, uint32_t row, int32_t shade) {
  const ee_f32 x = ee_fpu_cvt_s_w(c.ld(row, GalleryTextRow::x));
  const ee_f32 y = ee_fpu_cvt_s_w(c.ld(row, GalleryTextRow::y));
  FontDrawDC(c, c.ld(row, GalleryTextRow::text), shade, kLabelFont, x, y, kDepth);
}

void title(Core& c) { FontDrawDC(c, text_at(kTitle), MENU_SHADE_CURSOR, 0, kTitleX, kTitleY, kDepth); }

// Picture n's number text, bright once it is cleared or seen.
void number(Core& c, uint32_t gallery, uint32_t n, int32_t x, int32_t y) {
  const uint32_t picture = core_addr(c, brc_sym_GalleryPictures) + GalleryPicture::bytes * n;
  // The number is bright only when the record's gcheck entry for n is nonzero.
  const int32_t alpha = c.ld(gallery, GalleryInfo::gcheck.at(n)) != 0 ? MENU_CHOICE_ON : MENU_CHOICE_OTHER;
  FontDraw(c, c.ld(picture, GalleryPicture::number), x, y, alpha, kDepth);
}

// `count` pictures from `first`, ten a line from the row's y + 8, each line 22 lower.
void number_lines(Core& c, uint32_t gallery, uint32_t row, uint32_t first, uint32_t count) {
  const int32_t y = c.ld(row, GalleryTextRow::y);
  for (uint32_t k = 0; k < count; ++k) {
    // Wraps at ten; for k = 13 the column is 3 and the line is 1, so x = 208 + 36 * 3 = 316 and y
    // = row y + 22 + 8.
    const int32_t column = int32_t(k % kPerLine), line = int32_t(k / kPerLine);
    number(c, gallery, first + k, kNumberX + kNumberStep * column, y + kLineStep * line + kNumberDrop);
  }
}

}  // namespace

void gallery_result_disp(Core& c) {
  const uint32_t gallery = record(c);
  title(c);
  // The KESTO row, and its pictures 24 to 31, appear only when the record's gstart entry for
  // picture 24 is nonzero.
  const bool kesto = c.ld(gallery, GalleryInfo::gstart.at(kKestoPicture)) != 0;
  const uint32_t table = kesto ? brc_sym_GalleryResultKesto : brc_sym_GalleryResultShort;
  const uint32_t count = kesto ? GALLERY_RESULT_ROWS : GALLERY_RESULT_ROWS - 1;
  // The last two rows are STORY and ENDING, so there are four level rows (pictures 0 to 31) with
  // KESTO and three (0 to 23) without it.
  const uint32_t levels = count - 2;
  const auto row = [table](uint32_t i) { return table + GalleryTextRow::bytes * i; };
  for (uint32_t i = 0; i < count; ++i) label(c, row(i), MENU_SHADE_CURSOR);
  for (uint32_t j = 0; j < levels; ++j) number_lines(c, gallery, row(j), kLevelPictures * j, kLevelPictures);
  number_lines(c, gallery, row(levels), kFirstStory, kStoryPictures);
  number_lines(c, gallery, row(levels + 1), kFirstEnding, kEndingPictures);
}

void gallery_bonus_disp(Core& c) {
  const uint32_t gallery = record(c);
  title(c);
  // Counts only pictures 0 to 23, so clears of the KESTO pictures never raise a bonus row.
  int32_t cleared = 0;
  for (uint32_t n = 0; n < kCountedChallenges; ++n)
    if (c.ld(gallery, GalleryInfo::gcheck.at(n)) != 0) ++cleared;
  for (uint32_t i = 0; i < GALLERY_BONUS_ROWS; ++i) {
    // With 7 cleared, rows 0 to 2 (1, 3, 7) are reached and the rest stay dim.
    const bool reached = cleared >= kThresholds[i];
    label(c, brc_sym_GalleryBonusLabels + GalleryTextRow::bytes * i, reached ? MENU_SHADE_CURSOR : MENU_SHADE_OTHER);
    // A reveal text is drawn only once its threshold is met; unreached rows show just their dim
    // count.
    if (reached) label(c, brc_sym_GalleryBonusTexts + GalleryTextRow::bytes * i, MENU_SHADE_CURSOR);
  }
}

namespace {
const core_fn_def kFunctions[] = {CORE_FN(gallery_result_disp, 0), CORE_FN(gallery_bonus_disp, 0)};
// Writes the packed text block and the four row tables at their symbols, so each row's first word
// already holds its text's address.
const core_data kData[] = {kPool.data(brc_sym_GalleryPageTexts), {brc_sym_GalleryResultKesto, kKestoRows.data(), uint32_t(kKestoRows.size())}, {brc_sym_GalleryResultShort, kShortRows.data(), uint32_t(kShortRows.size())}, {brc_sym_GalleryBonusLabels, kCountRows.data(), uint32_t(kCountRows.size())}, {brc_sym_GalleryBonusTexts, kOpensRows.data(), uint32_t(kOpensRows.size())}};
}  // namespace
const std::span<const core_fn_def> brc_fns_gallery_pages = kFunctions;
const std::span<const core_data> brc_data_gallery_pages = kData;
