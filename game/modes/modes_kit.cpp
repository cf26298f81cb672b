// The game modes' tables and hand-overs for tests (modes_kit.h).
#include "game/modes/modes_kit.h"

#include <gtest/gtest.h>

#include <cstdio>

#include "game/battle/player.h"
#include "game/battle/pool_bases.h"
#include "game/battle/random.h"
#include "game/records/battle.h"
#include "game/battle/relations.h"
#include "game/battle/rows/input_feed.h"
#include "game/records/rows/player.h"
#include "game/battle/rows/round.h"
#include "game/draw/colour_state.h"
#include "game/draw/fades.h"
#include "game/draw/fonts.h"
#include "game/draw/rows/fades.h"
#include "game/draw/rows/fonts.h"
#include "game/draw/textures.h"
#include "game/effects/stage_bg.h"
#include "game/battle/scene_heap.h"
#include "game/folders.h"
#include "game/modes/game_state.h"
#include "game/menus/arcade.h"
#include "game/menus/card_page.h"
#include "game/menus/credit.h"
#include "game/menus/menu_common.h"
#include "game/menus/move_list.h"
#include "game/menus/options.h"
#include "game/menus/practice_marks.h"
#include "game/menus/quick_select.h"
#include "game/menus/recording_menu.h"
#include "game/menus/rows/arcade.h"
#include "game/menus/rows/card_page.h"
#include "game/menus/rows/credit.h"
#include "game/menus/rows/move_list.h"
#include "game/modes/rows/move_list_page.h"
#include "game/modes/rows/sound_test_rows.h"
#include "game/modes/sound_test_rows.h"
#include "game/menus/rows/quick_select.h"
#include "game/menus/rows/recording_menu.h"
#include "game/menus/rows/select.h"
#include "game/menus/rows/title_menu.h"
#include "game/menus/rows/training_pause.h"
#include "game/menus/select_input.h"
#include "game/menus/title_menu.h"
#include "game/menus/training_pause.h"
#include "game/modes/arcade_flow.h"
#include "game/modes/card_slots.h"
#include "game/modes/key_config.h"
#include "game/modes/move_list_page.h"
#include "game/modes/replay.h"
#include "game/records/rows/info.h"
#include "game/records/rows/replay.h"
#include "game/modes/rows/title.h"
#include "game/modes/select_parts.h"
#include "game/modes/sound_mode.h"
#include "game/modes/survival.h"
#include "game/modes/title.h"
#include "game/modes/training.h"
#include "game/modes/vs_screen.h"
#include "host/common/le.h"
#include "game/runtime/addresses.h"
#include "game/runtime/core.h"
#include "game/runtime/frame.h"
#include "game/story/rows/story.h"
#include "game/story/story.h"
#include "game/system/game_info.h"
#include "game/system/heap.h"
#include "game/system/jobs.h"
#include "game/system/memory_card.h"
#include "game/system/pads.h"
#include "game/system/rows/fight_jobs.h"
#include "game/system/rows/game_info.h"
#include "game/system/rows/heap.h"
#include "game/system/rows/jobs.h"
#include "game/system/rows/memory_card.h"
#include "game/system/rows/pads.h"
#include "game/system/rows/sound_effects.h"
#include "game/system/rows/sound_requests.h"
#include "game/battle/sound_effects.h"
#include "game/system/sound_requests.h"
#include "game/system/userinfo.h"

namespace modes_kit {

// Every one of the 19 block symbols (the 18 characters' and the hidden variant's) is placed at the
// same `moves` address, so all characters share one block until a test places one elsewhere. The
// y-base table gets one word per character id.
void move_list_blocks(brc_test::test_core& t, uint32_t moves, uint32_t bases, int32_t base_y) {
  Core& c = t.c;
  // This runs before the loop, so the loop's stores to the block table come after anything the
  // page data writes there.
  brc_test::write_data(c, brc_data_move_list_page);
  const core_bound blocks[] = {brc_sym_MoveBlock1,  brc_sym_MoveBlock2,  brc_sym_MoveBlock3,  brc_sym_MoveBlock4,
                               brc_sym_MoveBlock5,  brc_sym_MoveBlock6,  brc_sym_MoveBlock7,  brc_sym_MoveBlock8,
                               brc_sym_MoveBlock9,  brc_sym_MoveBlock10, brc_sym_MoveBlock11, brc_sym_MoveBlock12,
                               brc_sym_MoveBlock13, brc_sym_MoveBlock14, brc_sym_MoveBlock15, brc_sym_MoveBlock16,
                               brc_sym_MoveBlock17, brc_sym_MoveBlock18, brc_sym_MoveBlockTin};
  // Block k's word lies at MoveBlocks + 4k, in the order of `blocks`. For example, the hidden
  // variant's, 19th in the list, lands at MoveBlocks + 72.
  uint32_t entry = brc_sym_MoveBlocks;
  for (core_bound b : blocks) {
    t.place(b, moves);
    c.st_u32(entry, moves);  // the table's word as the host binds it
    entry += 4;
  }
  t.place(brc_sym_MoveYBase, bases);
  // The word for id k lies at bases + 4(k - 1): id 1 at `bases`, id 18 at bases + 68. This matches
  // the page's lookup by `chara - 1`.
  for (uint32_t id = 1; id <= 18; ++id) c.st_u32(bases + 4 * (id - 1), uint32_t(base_y));
}

// For each of the 36 music entries, this writes the music number and three pointers to
// NUL-terminated strings, packed one after another from `texts`. Then come the five volume steps
// as words from `tables`.
void sound_test_tables(Core& c, uint32_t texts, uint32_t tables) {
  brc_test::write_data(c, brc_data_sound_test_rows);
  static const char* const kCaptions[36] = {
      "-- REN --",       "-- TO --",           "-- ZEV --",           "-- CORVIN --",     "-- VOSK --",
      "-- GRANDOLF --",  "-- TEVIN --",        "-- DORMA --",         "-- ORMEDA --",     "-- LIN --",
      "-- BARTEL --",    "-- OBI --",          "-- REKO --",          "-- OSTER --",      "-- LAMBRECHT --",
      "-- NERIS --",     "-- REN VS TO --",    "-- VOSK VS CORVIN --", "-- DOU CHARA --", "-- OPENING --",
      "-- OPTION --",    "-- EDIT --",         "-- CHARACTER SELECT --", "-- PROFILE --", "-- CONTINUE --",
      "-- GAME OVER --", "-- VS DEMO --",      "-- WIN DEMO --",      "-- LAMBRECHT DEMO --", "-- NERIS DEMO --",
      "-- ENDING1 --",   "-- ENDING2 --",      "-- ENDING3 --",       "-- ENDING4 --",    "-- BORAN --",
      "-- MALKORA --"};
  uint32_t at = texts;
  // Copies `s` and its NUL to `at`, moves `at` past the NUL and returns where the string began.
  // "00-TRACK 00" (11 characters) takes 12 bytes, and an empty string takes 1.
  const auto put = [&](const std::string& s) {
    const uint32_t start = at;
    for (char ch : s) c.st_u8(at++, uint8_t(ch));
    c.st_u8(at++, 0);
    return start;
  };
  for (uint32_t e = 0; e < 36; ++e) {
    char title[32];
    // Entries 0 to 33 repeat their index, as in "07-TRACK 07"; entries 34 and 35 give "XX-TRACK
    // 34" and "XX-TRACK 35". None exceeds 11 characters, so `title` never truncates.
    if (e < 34)
      std::snprintf(title, sizeof title, "%02u-TRACK %02u", e, e);
    else
      std::snprintf(title, sizeof title, "XX-TRACK %02u", e);
    const uint32_t row = OptionMenu::music.at(e).in(brc_sym_opt);
    c.st(row, MusicRow::number, kSoundTestMusic[e]);
    c.st(row, MusicRow::title1, put(title));
    // Each entry gets an empty second title of its own, one NUL byte long.
    c.st(row, MusicRow::title2, put(""));
    c.st(row, MusicRow::caption, put(kCaptions[e]));
  }
  // The five words fill bytes 0 to 19 after `tables`, below the used words that `sound_test_data`
  // places at tables + 32.
  for (uint32_t i = 0; i < 5; ++i) c.st_u32(tables + 4 * i, uint32_t(kSoundTestVolumes[i]));
}

// `set_offset` with k equal to the set count gives the offset just past a list's last set, which
// is the list's length. So id 0 starts at 0x100 and id k starts after the common list and k - 1
// character lists.
uint32_t vs_list_offset(uint32_t id) {
  const uint32_t common = screen_kit::set_offset(kVsCommonSets, kVsCommonSets, 2, 2);
  const uint32_t character = screen_kit::set_offset(kVsCharacterSets, kVsCharacterSets, 2, 2);
  return id == 0 ? kVsListAt : kVsListAt + common + (id - 1) * character;
}

void vs_disc(screen_kit::screen_disc& d) {
  // The file opens with 0x100 zero bytes, whose first 80 hold the 20-word table.
  brc_test::bytes common(kVsListAt, 0);
  for (uint32_t id = 0; id <= 18; ++id) le_put_u32(&common[4 * id], vs_list_offset(id));
  // The word after the 19 offsets is set to all ones.
  le_put_u32(&common[4 * 19], 0xFFFFFFFF);
  // The lists are appended in id order so that each one starts at its `vs_list_offset`. The fill
  // byte 0x10 × (id mod 8) differs between ids unless they are 8 apart; id 9, for example, shares
  // 0x10 with id 1.
  for (uint32_t id = 0; id <= 18; ++id) {
    const brc_test::bytes list =
        screen_kit::screen_file(id == 0 ? kVsCommonSets : kVsCharacterSets, 2, 2, uint8_t(0x10 * (id % 8)));
    common.insert(common.end(), list.begin(), list.end());
  }
  d.add_file(VS_COMMON_FILE, common);
  // Files VS_COMMON_FILE + 1 to + 18 each hold a single set.
  for (int32_t id = 1; id <= 18; ++id) d.add_file(VS_COMMON_FILE + id, screen_kit::screen_file(1));
  d.add_file(VS_SOUND_FILE, title_kit::filler(2048, uint8_t(VS_SOUND_FILE)));
  // Word k of the name-offset table is `name_offset(k)` = 3k + 1; for example, id 2 gives 7.
  d.extend_executable([](brc_test::boot_image& img) {
    img.symbol("VsScreenWork", kVsWork, VsScreenWork::bytes);
    img.symbol("ChallengerFlag", kChallenger, 4);
    brc_test::bytes offsets(VsNameOffsets::bytes, 0);
    for (uint32_t id = 0; id <= 18; ++id) le_put_u32(&offsets[4 * id], uint32_t(name_offset(id)));
    img.data("VsNameOffsets", kNameOffsets, offsets);
  });
}

// The exits follow the header's order: two mode words to job 30 choosing the stage, survival,
// story to job 49 without a stage, and then the arcade. Only the arcade's stage choice is a
// parameter.
std::vector<select_exit> select_exits(int32_t survival_job, int32_t arcade_job, bool arcade_stage) {
  return {{0x101, 30, true},
          {0x4001, 30, true},
          {0x201, survival_job, true},
          {0x2001, 49, false},
          {0x1, arcade_job, arcade_stage}};
}

}  // namespace modes_kit
