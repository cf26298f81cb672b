// The option screen's part of the demo disc (demo_options.h).
#include "testing/demo_disc/demo_options.h"

#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "game/menus/opening_kit.h"
#include "game/menus/options.h"
#include "game/menus/rows/options.h"
#include "game/runtime/ee_float.h"
#include "host/common/le.h"
#include "testing/core_kit.h"

namespace demo_disc {

namespace {

uint32_t f32_bits(int32_t v) { return ee_fpu_cvt_s_w(v).bits; }

// An OptionRow as the executable starts it: its label, place and number of choices (the page gives
// the choice lists itself).
void put_row(brc_test::bytes& out, uint32_t at, uint32_t text, int32_t x, int32_t y, int32_t count) {
  le_put_u32(&out[at + OptionRow::text.off], text);
  le_put_u32(&out[at + OptionRow::x.off], f32_bits(x));
  le_put_u32(&out[at + OptionRow::y.off], f32_bits(y));
  le_put_u32(&out[at + OptionRow::count.off], uint32_t(count));
}

// A page's rows as the executable starts them: label, place, number of choices.
struct row_start {
  const char* label;
  int32_t x, y, count;
};
// The option pages' rows in opt, by where each table starts.
struct page_rows {
  uint32_t at;
  std::vector<row_start> rows;
};
const std::vector<page_rows>& pages() {
  static const std::vector<page_rows> kPages = {
      {OptionMenu::settings.at(0).off,
       {{"GAME LEVEL", 64, 112, 6}, {"TIME LIMIT", 64, 112, 4}, {"ROUND", 64, 112, 3}, {"SHORT CUT", 64, 112, 2},
        {"MEDAL MODE", 64, 112, 2}, {"BCMODE", 64, 112, 5}, {"DEFAULT", 64, 112, 0}, {"EXIT", 64, 112, 0}}},
      {OptionMenu::adjust.at(0).off,
       {{"POSITION V", 64, 112, 0}, {"POSITION H", 64, 160, 0}, {"DEFAULT", 64, 208, 0}, {"EXIT", 64, 256, 0}}},
      {OptionMenu::ranking_tabs.at(0).off, {{"ARCADE", 64, 96, 0}, {"SURVIVAL", 224, 96, 0}}},
      {OptionMenu::card_rows.at(0).off,
       {{"DATA SAVE", 64, 112, 0}, {"DATA LOAD", 352, 112, 0}, {"AUTO SAVE", 64, 352, 2}, {"EXIT", 64, 400, 0},
        {"MEMORY CARD SLOT1", 64, 160, 1}, {"MEMORY CARD SLOT2", 64, 256, 1}}},
      // The sound test's header: its base place and its six rows (the page gives it its row table).
      {OptionMenu::sound_header.off, {{nullptr, 64, 112, 6}}},
      {OptionMenu::password.at(0).off, {{"INPUT", 64, 112, 0}, {"EXIT", 64, 160, 0}}},
  };
  return kPages;
}

// The sound test's music list: per entry the music's number and the caption; the titles are the
// demo's own ("NN-TRACK NN", "XX-" for the last two), their second lines empty.
constexpr struct {
  int32_t music;
  const char* caption;
} kMusic[MUSIC_ROWS] = {
    {1, "-- REN --"},          {16, "-- TO --"},           {2, "-- ZEV --"},
    {18, "-- CORVIN --"},      {3, "-- VOSK --"},          {5, "-- GRANDOLF --"},
    {17, "-- TEVIN --"},       {6, "-- DORMA --"},         {19, "-- ORMEDA --"},
    {10, "-- LIN --"},         {7, "-- BARTEL --"},        {4, "-- OBI --"},
    {8, "-- REKO --"},         {9, "-- OSTER --"},         {11, "-- LAMBRECHT --"},
    {12, "-- NERIS --"},       {13, "-- REN VS TO --"},    {15, "-- VOSK VS CORVIN --"},
    {14, "-- DOU CHARA --"},   {20, "-- OPENING --"},      {21, "-- OPTION --"},
    {22, "-- EDIT --"},        {23, "-- CHARACTER SELECT --"}, {24, "-- PROFILE --"},
    {25, "-- CONTINUE --"},    {26, "-- GAME OVER --"},    {27, "-- VS DEMO --"},
    {28, "-- WIN DEMO --"},    {29, "-- LAMBRECHT DEMO --"}, {30, "-- NERIS DEMO --"},
    {31, "-- ENDING1 --"},     {32, "-- ENDING2 --"},      {33, "-- ENDING3 --"},
    {34, "-- ENDING4 --"},     {35, "-- BORAN --"},        {36, "-- MALKORA --"},
};
constexpr int32_t kMusicNumberBase = 3;  // the list holds each music's number plus 3

void option_data(brc_test::boot_image& img) {
  brc_test::bytes texts;
  const auto text = [&texts](std::string_view t) {
    const uint32_t at = kOptionTextsAt + uint32_t(texts.size());
    texts.insert(texts.end(), t.begin(), t.end());
    texts.resize((texts.size() + 4) & ~std::size_t(3), 0);
    return at;
  };
  brc_test::bytes title(brc_test::row_named("OptionTitle").size, 0);
  const std::string_view name = "OPTION";
  std::copy(name.begin(), name.end(), title.begin());
  img.data("", brc_test::row_addr(brc_sym_OptionTitle), title);

  brc_test::bytes opt(OptionMenu::bytes, 0);
  for (const page_rows& p : pages())
    for (uint32_t k = 0; k < p.rows.size(); ++k) {
      const row_start& r = p.rows[k];
      put_row(opt, p.at + OptionRow::bytes * k, r.label ? text(r.label) : 0, r.x, r.y, r.count);
    }
  const uint32_t empty = text("");
  for (uint32_t e = 0; e < uint32_t(MUSIC_ROWS); ++e) {
    const uint32_t row = OptionMenu::music.at(e).off;
    const std::string number = e + 2 >= uint32_t(MUSIC_ROWS) ? "XX" : std::string(e < 9 ? "0" : "") + std::to_string(e + 1);
    le_put_u32(&opt[row + MusicRow::number.off], uint32_t(kMusic[e].music + kMusicNumberBase));
    le_put_u32(&opt[row + MusicRow::title1.off], text(number + "-TRACK " + number));
    le_put_u32(&opt[row + MusicRow::title2.off], empty);
    le_put_u32(&opt[row + MusicRow::caption.off], text(kMusic[e].caption));
  }
  if (kOptionTextsAt + texts.size() > kOptionTextsEnd) throw std::runtime_error("demo_disc: the option texts overrun their block");
  img.data("", kOptionTextsAt, texts);
  img.data("", brc_sym_opt, opt);
}

}  // namespace

void options(screen_kit::screen_disc& d) {
  // The opening film reads the first sets of the file; the option screen the next.
  static_assert(kOptionFile == opening_kit::kFile && kOptionBackgroundSet == opening_kit::kSets);
  d.add_file(kOptionFile, screen_kit::screen_file(kOptionBackgroundSet + 1, 4, 4, kOptionFill));
  d.extend_executable(option_data);
}

}  // namespace demo_disc
