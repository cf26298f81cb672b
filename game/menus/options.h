// The option menu (jobs 47 and 48): its record `opt` with the page word and the pages' row tables, the
// row and choice records every option page shares, the menu itself, and the pages it runs inside its
// job; also the game settings' defaults.
#pragma once

#include <span>

#include "game/runtime/core.h"
#include "game/runtime/ee_float.h"
#include "game/runtime/functions.h"
#include "game/runtime/module.h"
#include "game/runtime/record.h"

// One choice of a row: its text, its place from the row's, its width.
struct OptionChoice : brc_record<OptionChoice> {
  static constexpr field<uint32_t> text{0};
  static constexpr field<ee_f32> x{4};
  static constexpr field<ee_f32> y{8};
  static constexpr field<int32_t> width{12};
  static constexpr uint32_t bytes = 16;
};
BRC_RECORD(OptionChoice, text, x, y, width);

// One entry of the sound test's music list: the music's number, its title's two lines and its caption.
struct MusicRow : brc_record<MusicRow> {
  static constexpr field<int32_t> number{0};
  static constexpr field<uint32_t> title1{4};
  static constexpr field<uint32_t> title2{8};
  static constexpr field<uint32_t> caption{12};
  static constexpr uint32_t bytes = 16;
};
BRC_RECORD(MusicRow, number, title1, title2, caption);
inline constexpr int32_t MUSIC_ROWS = 36;

// One row of an option page: its text and place, the chosen choice, the number of choices (0: a plain
// item) and the address of its OptionChoice list (0: none).
struct OptionRow : brc_record<OptionRow> {
  static constexpr field<uint32_t> text{0};
  static constexpr field<ee_f32> x{4};
  static constexpr field<ee_f32> y{8};
  static constexpr field<int32_t> value{12};
  static constexpr field<int32_t> count{16};
  static constexpr field<uint32_t> choices{20};
  static constexpr uint32_t bytes = 24;
};
BRC_RECORD(OptionRow, text, x, y, value, count, choices);

// The page word's bits: the page open inside the option job (0: the menu itself; OPTION_LEAVING while
// the screen is being left).
inline constexpr int32_t OPTION_GAME_SETTINGS = 0x01;
inline constexpr int32_t OPTION_SOUND_TEST = 0x02;
inline constexpr int32_t OPTION_MEMORY_CARD = 0x04;
inline constexpr int32_t OPTION_RANKING = 0x08;
inline constexpr int32_t OPTION_DISPLAY_ADJUST = 0x10;
inline constexpr int32_t OPTION_KEY_CONFIG = 0x20;
inline constexpr int32_t OPTION_PASSWORD = 0x40;
inline constexpr int32_t OPTION_PAGES = 7;
inline constexpr int32_t OPTION_LEAVING = -1;

// opt, the option screen's record (at brc_sym_opt): the page word, then the pages' rows, which start
// from the boot executable's initial data.
struct OptionMenu : brc_record<OptionMenu> {
  static constexpr field<int32_t> page{0};
  static constexpr field<int32_t> bgm{8};  // the sound test's music entry, -1 none
  static constexpr field_array<OptionRow, 8> settings{0x18};
  static constexpr field_array<OptionRow, 4> adjust{0xD8};
  static constexpr field_array<OptionRow, 2> ranking_tabs{0x138};
  static constexpr field<int32_t> ranking_tab{0x168};
  static constexpr field<int32_t> ranking_word{0x16C};
  static constexpr field<int32_t> ranking_work{0x170};
  static constexpr field_array<OptionRow, 6> card_rows{0x178};
  static constexpr field_array<uint8_t, 36 * 16> bgm_list{0x22C};
  static constexpr view_array<MusicRow, 36> music{0x22C};  // the sound test's music list
  static constexpr field<OptionRow> sound_header{0x7E8};
  static constexpr field_array<OptionRow, 2> password{0x800};
  static constexpr uint32_t bytes = 0x830;
};
BRC_RECORD(OptionMenu, page, bgm, settings, adjust, ranking_tabs, ranking_tab, ranking_word, ranking_work, card_rows,
           bgm_list, music, sound_header, password);

inline constexpr int32_t OPTION_ITEMS = 8;

void OptionMenuInit(Core& c);  // job 47
void OptionMenuMain(Core& c);  // job 48
// The menu: the screen's title, the eight items of `items` (OptionRow records) and the "(PS2)" mark.
void OptMain_CRTdisp(Core& c, int32_t cursor, uint32_t items);

// The pages: 0 opens one, any other value runs one field of it; a page closes by clearing its bit of
// the page word (the key configuration's in key_config.h, the memory card's in card_page.h).
void Opt_GameSetting(Core& c, int32_t run);
void Opt_SoundTest(Core& c, int32_t run);
void Opt_UserRanking(Core& c, int32_t run);
void Opt_DispAdjust(Core& c, int32_t run);
void Opt_Password(Core& c, int32_t run);

// The first steps of a page's field that leave it: a cursor of -1 (set by the page's EXIT the field
// before) closes the page, with the cancel sound when Start or Cross comes in that field; otherwise
// Start or Cross close it at once with the cancel sound. True when the page closed.
bool option_page_leaves(Core& c, uint32_t cursor_at, int32_t page_bit);

// The default game settings into userinfo; with a page's rows address (not 0) into its values too.
void Setting_Default(Core& c, uint32_t page);

extern const std::span<const core_fn_def> brc_fns_options;
extern const std::span<const core_data> brc_data_options;
