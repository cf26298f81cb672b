// The recording menu through the screens' kit over the real memory-card layer and the host's
// in-memory cards: replay directories written onto a card by the test, the replay pages' tables in
// the executable (game/modes/replay_kit.h).
#include "game/menus/recording_menu.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "game/battle/player.h"
#include "game/records/rows/player.h"
#include "game/draw/rows/fades.h"
#include "game/menus/credit.h"
#include "game/menus/menu_kit.h"
#include "game/menus/rows/credit.h"
#include "game/battle/rows/round.h"
#include "game/menus/rows/recording_menu.h"
#include "game/modes/replay.h"
#include "game/modes/replay_kit.h"
#include "game/records/rows/replay.h"
#include "game/system/archive.h"
#include "game/system/game_info.h"
#include "game/system/memory_card.h"
#include "game/system/rows/archive.h"
#include "game/system/rows/game_info.h"
#include "game/system/rows/memory_card.h"
#include "host/storage/mc_card.h"
#include "host/storage/save.h"
#include "testing/screen_kit.h"

namespace recording_menu_test {

using screen_kit::field_record;
using screen_kit::held;
constexpr uint32_t kCircle = 0x20, kCross = 0x40;
constexpr uint32_t kNames = 0x1C40000;  // the replay directories' names, clear of the kits' data
constexpr uint32_t kIcon = 0x1C41000;   // the replay list icon, as the loader left it
constexpr uint32_t kIconSize = 300;
constexpr const char* kIconName = "REPLAY.ICO";

// A header the fight can be set up from: KY (colour 3, voice 1) against JS (colour 10, voice 2) on
// stage 12 with music 36, variant bytes 7 and 0, recorded on side 2, 9 frames.
std::vector<uint8_t> good_replay() {
  std::vector<uint8_t> d(ReplayRecord::bytes);
  for (size_t i = 0; i < d.size(); ++i) d[i] = uint8_t(i * 13 + 5);
  const uint8_t header[20] = {0x34, 0x12, 0, 0, 9, 0, 0, 0, 1, 0, 2, 18, 3, 10, 1, 2, 12, 36, 7, 0};
  std::copy(std::begin(header), std::end(header), d.begin());
  return d;
}

class Recording : public screen_kit::screen_test {
 protected:
  void open(int card1 = 1, int card2 = 1) {
    name_job(25, "ReplayInit");
    name_job(26, "ReplayMain");
    extend_executable(replay_kit::executable);
    ASSERT_NO_FATAL_FAILURE(open_screen(card1, card2));
    // The executable's replay directory names and icon.sys images, and the replay icon's place.
    const uint32_t table = core_addr(c(), brc_sym_replay_dir_names);
    for (uint32_t k = 0; k < MEMORY_REPLAY_SLOTS; ++k) {
      const std::string name = dir(k);
      for (size_t i = 0; i <= name.size(); ++i) c().st_u8(kNames + 32 * k + uint32_t(i), uint8_t(name.c_str()[i]));
      c().st_u32(table + 4 * k, kNames + 32 * k);
      const uint32_t sys = core_addr(c(), brc_sym_icon_sys_replay) + MEMORY_ICON_SYS_BYTES * k;
      c().fill(sys, uint8_t(0x30 + k), MEMORY_ICON_SYS_BYTES);
      c().fill(sys + MEMORY_ICON_NAME_AT, 0, 64);
      for (size_t i = 0; i < std::strlen(kIconName); ++i) c().st_u8(sys + MEMORY_ICON_NAME_AT + uint32_t(i), uint8_t(kIconName[i]));
    }
    c().fill(kIcon, 0x77, kIconSize);
    c().st(core_addr(c(), brc_sym_IconFiles), IconFiles::addr.at(1), kIcon);
    c().st(core_addr(c(), brc_sym_IconFiles), IconFiles::size.at(1), kIconSize);
    ear = std::make_unique<menu_kit::sound_ear>(c());
    watch("cursor", core_addr(c(), brc_sym_ReplayCursor));
    watch("next", core_addr(c(), brc_sym_ReplayNextJob));
    watch("memory", core_addr(c(), brc_sym_ReplayFromMemory));
    start(25);
    const field_record init = field();
    ASSERT_EQ(init.job, 26);
    run(10);  // the card layer's polling reads both slots
    ASSERT_EQ(c().ld(MemoryControl::status.at(1).in(core_addr(c(), brc_sym_MemoryControl)), MemoryPortStatus::type),
              card2 ? MEMORY_TYPE_FORMATTED : MEMORY_TYPE_NONE);
  }
  static std::string dir(uint32_t k) { return std::string(memory_system_dir_name()) + "RP" + std::to_string(k); }

  // Replay k on a port's card as the game saves it: its data file (the record and its checksum byte,
  // unless `bad_sum`), the list icon and icon.sys; its presence word set.
  void put_replay(uint32_t port, uint32_t k, std::vector<uint8_t> data, bool bad_sum = false) {
    uint32_t sum = 0;
    for (uint8_t b : data) sum += b;
    data.push_back(uint8_t(1 - sum + (bad_sum ? 1 : 0)));
    mc_card* card = host_.cards[port];
    const std::string name = dir(k);
    if (mc_card_find(card, name.c_str()) < 0) { ASSERT_EQ(mc_card_mkdir(card, name.c_str()), MC_OK); }
    const int d = mc_card_find(card, name.c_str());
    put_file(card, d, name, data);
    put_file(card, d, kIconName, std::vector<uint8_t>(kIconSize, 0x77));
    put_file(card, d, "icon.sys", std::vector<uint8_t>(MEMORY_ICON_SYS_BYTES, 0x11));
    present(port, k);
  }
  void present(uint32_t port, uint32_t k) {
    c().st(core_addr(c(), brc_sym_ReplayPresence), ReplayPresence::word.at(10 * port + k), 1);
  }
  static void put_file(mc_card* card, int d, const std::string& name, const std::vector<uint8_t>& data) {
    if (save_dir_find(mc_card_at(card, d), name.c_str()) < 0) {
      ASSERT_EQ(mc_card_create(card, d, name.c_str()), MC_OK);
    }
    const int f = save_dir_find(mc_card_at(card, d), name.c_str());
    ASSERT_EQ(mc_card_write(card, d, f, 0, data.data(), uint32_t(data.size())), MC_OK);
  }
  // The menu (job 26, step 0) with the cursor on an item.
  void at_menu(int32_t cursor) {
    start(26, 0, 0);
    c().st_u32(core_addr(c(), brc_sym_ReplayCursor), uint32_t(cursor));
  }
  // The load (step 3) or delete (step 4) of the list's row `row` on a slot.
  void at_transfer(int32_t s, uint32_t slot, int32_t row) {
    start(26, s, 0);
    c().st_u32(core_addr(c(), brc_sym_ReplaySlot), slot);
    c().st_u32(core_addr(c(), brc_sym_ReplayFileCursor), uint32_t(row));
  }
  field_record field(held h = {}) {
    field_record r = step(h);
    sounds = ear ? ear->heard() : std::vector<int32_t>{};
    return r;
  }
  uint32_t rec() { return core_addr(c(), brc_sym_ReplayRecord); }
  std::vector<uint8_t> bytes(uint32_t at, uint32_t n) {
    std::vector<uint8_t> out(n);
    for (uint32_t i = 0; i < n; ++i) out[i] = c().ld_u8(at + i);
    return out;
  }
  // Every frame of the four streams 0xFFFF.
  bool streams_cleared() {
    for (uint32_t a = ReplayRecord::held.in(rec()); a < rec() + ReplayRecord::bytes; ++a)
      if (c().ld_u8(a) != 0xFF) return false;
    return true;
  }
  // The card messages of a field, in drawing order.
  static std::vector<std::string> messages(const field_record& r) {
    std::vector<std::string> out;
    for (const draw_trace::text& t : r.texts) out.push_back(std::to_string(int(t.x)) + "," + std::to_string(int(t.y)) + ":" + t.s);
    return out;
  }
  // Fields until the list's scan of the slot's card has gone once over the ten replays.
  void list_read() {
    run_until([this](const field_record&) { return c().ld_s32(core_addr(c(), brc_sym_ReplayListLoading)) <= 0; }, 400);
  }

  std::unique_ptr<menu_kit::sound_ear> ear;
  std::vector<int32_t> sounds;
};

// RECORDING from pad 2: side 2 recorded, the mode word replay mode with side 2's bit, side 2's credit
// started, the four streams cleared and the frame count 0, recording on; the 20-field fade, then
// the character select.
TEST_F(Recording, RecordingStartsAfterTheFade) {
  ASSERT_NO_FATAL_FAILURE(open());
  at_menu(RECORDING_NEW);
  c().fill(rec(), 0x5A, ReplayRecord::bytes);
  c().st(brc_sym_sc, SystemControl::replay_valid, uint8_t(1));
  c().st_u32(core_addr(c(), brc_sym_StageNumber), 7);
  const field_record press = field({0, kCircle});
  EXPECT_EQ(press.step, 10);
  EXPECT_EQ(press.timer, 0);
  EXPECT_EQ(sounds, std::vector<int32_t>{57});
  EXPECT_EQ(c().ld_s32(core_addr(c(), brc_sym_StageNumber)), 0) << "both sides and the stage reset";
  EXPECT_EQ(c().ld(brc_sym_g_info, GameInfo::half_28), -1);
  EXPECT_EQ(c().ld(rec(), ReplayRecord::side), 1);
  EXPECT_EQ(c().ld(rec(), ReplayRecord::frame_count), 0);
  EXPECT_TRUE(streams_cleared());
  EXPECT_EQ(c().ld(brc_sym_g_info, GameInfo::mode), 0x4002u);
  EXPECT_EQ(c().ld(brc_sym_g_info, GameInfo::running), 1);
  EXPECT_EQ(c().ld(CreditStates::side.at(1).in(core_addr(c(), brc_sym_CreditState)), CreditState::state), CREDIT_PLAYING)
      << "side 2's credit started";
  EXPECT_EQ(c().ld(brc_sym_sc, SystemControl::replay_state), REPLAY_RECORDING);
  EXPECT_EQ(c().ld(brc_sym_sc, SystemControl::replay_valid), 0);
  EXPECT_EQ(press.word("next"), 12);
  const std::vector<field_record> out = run_until([](const field_record& r) { return r.job != 26; }, 40);
  EXPECT_EQ(out.size(), 21u) << "20 fields of the fade, then the field that finds it ended";
  EXPECT_EQ(out.back().job, 12);
  EXPECT_EQ(c().ld(core_addr(c(), brc_sym_MemoryControl), MemoryControl::poll), 0u) << "the card polling off";
}

// REPLAY with no card: a finished recording in memory plays at once, for the side of the pad that
// chose it; with none nothing happens but the side byte.
TEST_F(Recording, ReplayWithoutACardPlaysWhatIsInMemory) {
  ASSERT_NO_FATAL_FAILURE(open(1, 0));
  // Slot 1's card taken out as well: the layer reads no card there.
  host_.card_present[0] = 0;
  run(10);
  ASSERT_EQ(c().ld(MemoryControl::status.at(0).in(core_addr(c(), brc_sym_MemoryControl)), MemoryPortStatus::type),
            MEMORY_TYPE_NONE);
  for (const uint8_t valid : {1, 0}) {
    SCOPED_TRACE(valid);
    at_menu(RECORDING_REPLAY);
    c().st(rec(), ReplayRecord::side, int8_t(1));
    c().st(brc_sym_g_info, GameInfo::mode, 0u);
    for (size_t i = 0; i < 20; ++i) c().st_u8(rec() + uint32_t(i), good_replay()[i]);
    c().st(rec(), ReplayRecord::side, int8_t(1));
    c().st(brc_sym_sc, SystemControl::replay_valid, valid);
    c().st(brc_sym_sc, SystemControl::replay_state, uint8_t(0));
    field();  // Circle let go after the last round
    const field_record r = field({kCircle});
    EXPECT_EQ(c().ld(rec(), ReplayRecord::side), 0) << "pad 1 chose it";
    EXPECT_EQ(sounds, std::vector<int32_t>{57});
    if (valid) {
      EXPECT_EQ(c().ld(core_addr(c(), brc_sym_PlayerCharacterId), PlayerCharacterId::side.at(1)), 18)
          << "the fight set up from the header";
      EXPECT_EQ(c().ld_s32(core_addr(c(), brc_sym_StageNumber)), 12);
      EXPECT_EQ(r.step, 10);
      EXPECT_EQ(r.word("next"), 30);
      EXPECT_EQ(r.word("memory"), 1);
      EXPECT_EQ(c().ld(brc_sym_g_info, GameInfo::mode), 0x4001u);
      EXPECT_EQ(c().ld(brc_sym_sc, SystemControl::replay_state), REPLAY_PLAYBACK);
    } else {
      EXPECT_EQ(r.step, 0);
      EXPECT_EQ(c().ld(brc_sym_g_info, GameInfo::mode), 0u);
      EXPECT_EQ(c().ld(brc_sym_sc, SystemControl::replay_state), 0);
    }
  }
}

// A valid replay on slot 2 chosen through the list: the card read into the record byte for byte, the
// fight set up from it (get_replay_info) for its recorded side, the fade, then the fight's job.
TEST_F(Recording, AValidFilePlaysTheFight) {
  ASSERT_NO_FATAL_FAILURE(open());
  put_replay(1, 4, good_replay());
  at_menu(RECORDING_REPLAY);
  ASSERT_EQ(field({kCircle}).step, 1);
  list_read();
  EXPECT_TRUE(field().shows("NO DATA")) << "slot 1's card is empty";
  field({0x2000});  // Right: slot 2
  EXPECT_EQ(c().ld_s32(core_addr(c(), brc_sym_ReplaySlot)), 1);
  list_read();
  EXPECT_EQ(c().ld_s32(core_addr(c(), brc_sym_ReplayOffered)), 1);
  field();
  const field_record choose = field({kCircle});
  ASSERT_EQ(choose.step, 3);
  EXPECT_TRUE(streams_cleared());
  const std::vector<field_record> load =
      run_until([](const field_record& r) { return r.step != 3; }, 200);
  EXPECT_TRUE(std::any_of(load.begin(), load.end(), [](const field_record& r) { return r.shows("LOADING"); }));
  EXPECT_EQ(load.back().step, 10);
  std::vector<uint8_t> loaded = good_replay();
  loaded[4] = 0;  // the frame count, which the fight's set-up starts again
  EXPECT_EQ(bytes(rec(), ReplayRecord::bytes), loaded);
  EXPECT_EQ(c().ld_s32(core_addr(c(), brc_sym_StageNumber)), 12) << "the fight set up from the header";
  EXPECT_EQ(c().ld(brc_sym_g_info, GameInfo::mode), 0x4002u) << "side 2 recorded";
  EXPECT_EQ(c().ld(core_addr(c(), brc_sym_PlayerCharacterId), PlayerCharacterId::side.at(1)), 18);
  EXPECT_EQ(c().ld(brc_sym_sc, SystemControl::replay_state), REPLAY_PLAYBACK);
  const std::vector<field_record> out = run_until([](const field_record& r) { return r.job != 26; }, 40);
  EXPECT_EQ(out.back().job, 30);
}

// A load that fails: the checksum read three times wrong is -1, LOAD ERROR with DATA IS CORRUPTED;
// a directory gone from the card is another error, LOAD ERROR alone. Either stands 179 fields, then
// the list again with the card layer's error cleared and its polling on.
TEST_F(Recording, LoadErrorsShowThenTheList) {
  ASSERT_NO_FATAL_FAILURE(open());
  struct row {
    const char* what;
    bool bad_sum;
    std::vector<std::string> shown;
  };
  const row rows[] = {
      {"bad sum", true, {"384,192:MEMORY CARD SLOT 1", "416,216:LOAD ERROR", "416,240:DATA IS CORRUPTED"}},
      {"no directory", false, {"384,192:MEMORY CARD SLOT 1", "416,216:LOAD ERROR"}},
  };
  for (const row& k : rows) {
    SCOPED_TRACE(k.what);
    if (k.bad_sum)
      put_replay(0, 2, good_replay(), true);
    else
      present(0, 1);  // listed, but not on the card
    at_transfer(3, 0, 0);
    const std::vector<field_record> load =
        run_until([](const field_record& r) { return r.shows("LOAD ERROR"); }, 300);
    const int32_t r = c().ld(core_addr(c(), brc_sym_MemoryControl), MemoryControl::state);
    EXPECT_EQ(r == -1, k.bad_sum) << r;
    EXPECT_EQ(messages(load.back()), k.shown);
    EXPECT_EQ(load.back().timer, 2);
    const std::vector<field_record> rest = run(178);
    for (const field_record& f : rest) ASSERT_EQ(messages(f), k.shown) << f.timer;
    EXPECT_EQ(rest.back().timer, 180);
    const field_record back = field();
    EXPECT_EQ(back.step, 1);
    EXPECT_EQ(back.timer, 0);
    EXPECT_TRUE(messages(back).empty());
    EXPECT_EQ(c().ld(core_addr(c(), brc_sym_MemoryControl), MemoryControl::state), 0);
    EXPECT_EQ(c().ld(core_addr(c(), brc_sym_MemoryControl), MemoryControl::poll), 1u);
    c().fill(core_addr(c(), brc_sym_ReplayPresence), 0, ReplayPresence::bytes);
  }
}

// A loaded header outside the ranges is corrupted data: nothing of it reaches the game (g_info and
// the credit records stay as they were), LOAD ERROR and DATA IS CORRUPTED show. The recorded side
// must be 0 or 1 too.
TEST_F(Recording, OutOfRangeHeadersAreCorrupted) {
  ASSERT_NO_FATAL_FAILURE(open());
  struct row {
    uint32_t at;
    uint8_t value;
  };
  const row rows[] = {{0x0A, 0}, {0x0B, 19}, {0x0C, 11}, {0x0D, 11}, {0x0E, 3}, {0x0F, 3}, {0x12, 8},
                      {0x13, 8}, {0x10, 0},  {0x10, 13}, {0x11, 0},  {0x11, 37}, {0x08, 2}, {0x08, 0xFF}};
  for (const row& k : rows) {
    SCOPED_TRACE(std::to_string(k.at) + " = " + std::to_string(k.value));
    std::vector<uint8_t> data = good_replay();
    data[k.at] = k.value;
    put_replay(0, 0, data);
    at_transfer(3, 0, 0);
    const std::vector<uint8_t> g_info = bytes(brc_sym_g_info, GameInfo::bytes);
    const std::vector<uint8_t> credits = bytes(core_addr(c(), brc_sym_CreditState), 96);
    const std::vector<field_record> load =
        run_until([](const field_record& r) { return r.shows("LOAD ERROR"); }, 300);
    EXPECT_EQ(messages(load.back()),
              (std::vector<std::string>{"384,192:MEMORY CARD SLOT 1", "416,216:LOAD ERROR", "416,240:DATA IS CORRUPTED"}));
    EXPECT_EQ(bytes(rec(), ReplayRecord::bytes), data) << "the file loaded";
    EXPECT_EQ(bytes(brc_sym_g_info, GameInfo::bytes), g_info);
    EXPECT_EQ(bytes(core_addr(c(), brc_sym_CreditState), 96), credits);
    EXPECT_EQ(load.back().step, 3);
  }
  // The same file with the ranges kept plays.
  put_replay(0, 0, good_replay());
  at_transfer(3, 0, 0);
  EXPECT_EQ(run_until([](const field_record& r) { return r.step != 3; }, 300).back().step, 10);
}

// DATA DELETE: the chosen replay's directory goes from the card, DELETE COMPLETE stands 179 fields,
// then the presence table and the further replay word are cleared and the deletion list is back.
TEST_F(Recording, DeleteClearsThePresenceTable) {
  ASSERT_NO_FATAL_FAILURE(open());
  put_replay(0, 3, good_replay());
  put_replay(0, 7, good_replay());
  at_menu(RECORDING_DELETE);
  EXPECT_EQ(field({kCircle}).step, 2);
  list_read();
  field();
  field({0x4000});  // the list's cursor to its second row: replay 7
  field();
  const field_record choose = field({kCircle});
  ASSERT_EQ(choose.step, 4);
  c().st_u32(core_addr(c(), brc_sym_ReplayWord), 5);
  const std::vector<field_record> del = run_until([](const field_record& r) { return r.shows("DELETE COMPLETE"); }, 300);
  EXPECT_TRUE(std::any_of(del.begin(), del.end(), [](const field_record& r) { return r.shows("DELETING"); }));
  EXPECT_EQ(messages(del.back()), (std::vector<std::string>{"384,192:MEMORY CARD SLOT 1", "416,216:DELETE COMPLETE"}));
  EXPECT_LT(mc_card_find(host_.cards[0], dir(7).c_str()), 0) << "replay 7 deleted";
  EXPECT_GE(mc_card_find(host_.cards[0], dir(3).c_str()), 0) << "replay 3 kept";
  run(178);
  EXPECT_EQ(c().ld(core_addr(c(), brc_sym_ReplayPresence), ReplayPresence::word.at(3)), 1) << "until the message ends";
  const field_record back = field();
  EXPECT_EQ(back.step, 2);
  EXPECT_EQ(back.timer, 0);
  EXPECT_EQ(bytes(core_addr(c(), brc_sym_ReplayPresence), 80), std::vector<uint8_t>(80, 0));
  EXPECT_EQ(c().ld_u32(core_addr(c(), brc_sym_ReplayWord)), 0u);
}

}  // namespace recording_menu_test
