// Training mode on a fight's Core (battle_kit: the fighters and the training record in place), a
// field being one TranningStat_chk with the pads as the field's read left them: the recorder's
// states, the life regain, the instant-kill watch, the statistics, the reset chord, the pause pages'
// requests, the trainee's pad record and the key conversions.
#include "game/modes/training.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/battle/battle_kit.h"
#include "game/battle/rows/input_feed.h"
#include "game/battle/rows/round.h"
#include "game/draw/draw_kit.h"
#include "game/draw/rows/fades.h"
#include "game/effects/rows/bg_routines.h"
#include "game/effects/rows/super_darken.h"
#include "game/effects/rows/super_finish.h"
#include "game/draw/rows/fonts.h"
#include "game/draw/text_kit.h"
#include "game/menus/practice_marks.h"
#include "game/modes/rows/training_marks.h"
#include "game/modes/rows/training.h"
#include "game/modes/training_marks.h"
#include "game/records/player.h"
#include "game/records/rows/info.h"
#include "game/records/rows/player.h"
#include "game/system/game_info.h"
#include "game/system/jobs.h"
#include "game/system/pads.h"
#include "game/system/rows/game_info.h"
#include "game/system/rows/jobs.h"
#include "game/system/rows/pads.h"
#include "game/system/userinfo.h"
#include "testing/draw_trace.h"

namespace training_test {

constexpr uint32_t kL1 = 0x04, kR1 = 0x08, kStart = 0x800, kRight = 0x2000, kLeft = 0x8000, kUp = 0x1000, kDown = 0x4000;
constexpr uint32_t kTr = battle_kit::fight::kTraining;
constexpr uint32_t kDcPictures = 0x1880000;
constexpr int32_t kDcSlot = 350;
constexpr uint32_t kMarkRooms = 0xA20000;  // minfo, then mdata: clear of the kit's rooms
constexpr uint32_t kItems = 0xA21000;      // the characters' practice items
constexpr uint32_t kSteps = 0xA22000;      // their one-step list

class Training : public ::testing::Test {
 protected:
  Training() {
    Core& c = f.c;
    draw_kit::module_data(c);
    f.t.place(brc_sym_BgLayers_ptr);
    f.t.place(brc_sym_BgmTrack);
    for (auto row : {brc_sym_FinishRibbons, brc_sym_FinishBuffersHeld, brc_sym_DarkenValue, brc_sym_DarkenLines_ptr,
                     brc_sym_DarkenStreaks_ptr})
      f.t.place(row);
    f.t.place(brc_sym_ColorState);
    f.t.place(brc_sym_DcFontSlots);
    f.t.place(brc_sym_PadWork);
    f.t.place(brc_sym_Pause);
    f.t.place(brc_sym_RefereeState);
    f.t.place(brc_sym_StageNumber);
    f.t.place(brc_sym_TrainingFightWord);
    f.t.place(brc_sym_prac_table);
    const text_kit::dc_cells cells[DC_FONTS] = {{32, 32, 10, 8, 4, 6}, {20, 24, 7, 10, 3, 4}, {16, 16, 8, 16, 2, 3}};
    text_kit::dc_fonts(c, cells, kDcPictures, kDcSlot);
    for (uint32_t s = 0; s < 2; ++s)
      for (uint32_t i = 0; i < 11; ++i) c.st(UserInfo::keys.at(s).in(brc_sym_userinfo), KeyConfig::masks.at(i), KEY_DEFAULTS[i]);
    for (uint32_t s = 0; s < 2; ++s)
      for (uint32_t i = 0; i < 10; ++i) c.st(battle_kit::fight::data(s), PlayerData::keymask.at(i), KEY_DEFAULTS[i]);
    c.st(brc_sym_g_info, GameInfo::mode, 0x101u);
    c.st_u32(core_addr(c, brc_sym_Pause), 0);
    c.st_u32(core_addr(c, brc_sym_RefereeState), 2);
    c.st_u32(core_addr(c, brc_sym_StageNumber), 1);
    f.t.place(brc_sym_KeyState);
    c.st_u32(f.t.place(brc_sym_minfo), kMarkRooms);
    c.st_u32(f.t.place(brc_sym_mdata), kMarkRooms + 0x40);
    f.t.place(brc_sym_mark_free);
    f.t.place(brc_sym_mark_row);
    // Both characters' practices 0..3: one step without a judge word.
    const uint32_t table = f.t.place(brc_sym_prac_table);
    for (uint32_t id = 1; id <= 2; ++id) c.st(table + PracticeRow::bytes * id, PracticeRow::list, kItems);
    for (uint32_t i = 0; i < 4; ++i) c.st(kItems + PracticeItem::bytes * i, PracticeItem::steps, kSteps);
    c.st(kSteps, PracticeStep::duration, 20);
    c.st(kSteps + PracticeStep::bytes, PracticeStep::duration, -1);
    try {
      Tranning_init(c);
    } catch (const core_trap& trap) {
      ADD_FAILURE() << "the set-up trapped: " << trap.what;
    }
    // The select's choice after the set-up (which clears both character words).
    for (uint32_t s = 0; s < 2; ++s)
      c.st(core_addr(c, brc_sym_PlayerCharacterId), PlayerCharacterId::side.at(s), int16_t(1 + s));
    c.st(kTr, TrainingInfo::side, 0);
    c.st(kTr, TrainingInfo::prac_item, 0);
    c.st(kTr, TrainingInfo::prac_count, -1);
    c.st(kTr, TrainingInfo::prac_step, -1);
    c.st(kTr, TrainingInfo::enemy_control, uint8_t(0));
  }
  Core& c() { return f.c; }
  uint32_t pad_at(uint32_t p) { return PadPorts::port.at(p).in(core_addr(c(), brc_sym_PadWork)); }
  // One field: the pads' words as the field's read leaves them (pressed: held now and not before),
  // training's own copy as the players' step leaves it, then the training step.
  void field(uint32_t held0 = 0, uint32_t held1 = 0) {
    const uint32_t held[2] = {held0, held1};
    for (uint32_t p = 0; p < 2; ++p) {
      c().st(pad_at(p), PadWork::pressed, held[p] & ~last_[p]);
      c().st(pad_at(p), PadWork::held, held[p]);
      last_[p] = held[p];
    }
    tranning_plykey_save(c(), 0);
    SpriteInit(c());
    try {
      TranningStat_chk(c());
    } catch (const core_trap& trap) {
      ADD_FAILURE() << "the field trapped: " << trap.what;
    }
  }
  uint8_t state() { return c().ld(kTr, TrainingInfo::record_state); }
  int16_t index() { return c().ld(kTr, TrainingInfo::record_frame); }
  std::vector<std::string> dc() {
    std::vector<std::string> out;
    for (const draw_trace::dc_text& t : draw_trace::dc_texts(c())) out.push_back(t.s);
    return out;
  }

  battle_kit::fight f;
  battle_kit::sound_rig ear{f.t};  // leaving frees the music through the sound driver
  uint32_t last_[2] = {};
};

// Holding the record button (L1) alone: STANDBY from the 61st field, the time left 15:00 drawn; with a
// practice chosen the hold does nothing; L1 with another button counts nothing.
TEST_F(Training, HoldingTheButtonAloneStandsBy) {
  for (int n = 0; n < 60; ++n) field(kL1);
  EXPECT_EQ(state(), 0) << "60 fields";
  field(kL1);
  EXPECT_EQ(state(), 1) << "the 61st";
  field(kL1);
  EXPECT_EQ(dc(), (std::vector<std::string>{"STANDBY", "15", ":", "00"}));
  c().st(kTr, TrainingInfo::record_state, uint8_t(0));
  c().st(kTr, TrainingInfo::prac_item, 3);
  for (int n = 0; n < 70; ++n) field(kL1);
  EXPECT_EQ(state(), 0) << "a practice chosen";
  c().st(kTr, TrainingInfo::prac_item, 0);
  for (int n = 0; n < 70; ++n) field(kL1 | kUp);
  EXPECT_EQ(state(), 0) << "not alone";
}

// From STANDBY a press records (after its release); the recording stops by itself in the field its
// index reaches 899 with the terminator there; a press in PLAYBACK stops it at once.
TEST_F(Training, RecordingEndsAt899AndPlaybackStopsOnAPress) {
  c().st(kTr, TrainingInfo::record_state, uint8_t(1));
  field();
  field(kL1);
  EXPECT_EQ(state(), 2);
  EXPECT_EQ(index(), 0);
  int fields = 0;
  while (state() == 2 && fields < 1000) {
    field();
    ++fields;
  }
  EXPECT_EQ(fields, 900) << "0 .. 899";
  EXPECT_EQ(index(), 899);
  EXPECT_EQ(c().ld(kTr, TrainingInfo::rec_held.at(899)), 0xFFFFFFFFu);
  EXPECT_EQ(c().ld(kTr, TrainingInfo::rec_prev.at(0)), 0xFFFFFFFFu) << "the feed writes the streams; none ran";
  c().st(kTr, TrainingInfo::rec_prev.at(0), 0u);
  c().st(kTr, TrainingInfo::rec_held.at(0), 0u);
  field();
  field();
  field(kL1);
  EXPECT_EQ(state(), 3) << "playback";
  field();
  field();
  EXPECT_EQ(state(), 3) << "the button waits two fields";
  field(kL1);
  EXPECT_EQ(state(), 0) << "a press stops it";
}

// An empty recording (stream 0 starting with -1) refuses playback and leaves the button wait at 0;
// with VSCPU control the record state goes back to 0 every field; a pause stops a recording.
TEST_F(Training, EmptyVsCpuAndPauseStopTheRecorder) {
  field();
  field(kL1);
  EXPECT_EQ(state(), 0);
  EXPECT_EQ(c().ld(kTr, TrainingInfo::stop_ignored), 0);
  c().st(kTr, TrainingInfo::record_state, uint8_t(2));
  c().st(kTr, TrainingInfo::enemy_control, uint8_t(1));
  field();
  EXPECT_EQ(state(), 0);
  EXPECT_EQ(c().ld(battle_kit::fight::data(1), PlayerData::cpu), 1) << "VSCPU: the dummy is the computer's";
  c().st(kTr, TrainingInfo::enemy_control, uint8_t(0));
  c().st(kTr, TrainingInfo::record_state, uint8_t(2));
  c().st_u32(core_addr(c(), brc_sym_Pause), 3);
  field();
  EXPECT_EQ(state(), 0) << "paused";
  EXPECT_EQ(c().ld(battle_kit::fight::data(1), PlayerData::cpu), 0);
}

// Life regain (both sides set): a side at 0 gets 1 even while hit; outside a hit +4 up to the full
// vital; the dummy alone with setting 2.
TEST_F(Training, LifeRegain) {
  const int32_t full = battle_kit::fight::kFullHealth;
  c().st(kTr, TrainingInfo::life_regain, uint8_t(3));
  c().st(battle_kit::fight::player(0), CharacterWork::vital, int16_t(0));
  f.status(0, STATUS_DAMAGED);
  c().st(battle_kit::fight::player(1), CharacterWork::vital, int16_t(full - 3));
  field();
  EXPECT_EQ(c().ld(battle_kit::fight::player(0), CharacterWork::vital), 1);
  EXPECT_EQ(c().ld(battle_kit::fight::player(1), CharacterWork::vital), full);
  f.status(0, 0, STATUS_DAMAGED);
  field();
  EXPECT_EQ(c().ld(battle_kit::fight::player(0), CharacterWork::vital), 5);
  c().st(kTr, TrainingInfo::life_regain, uint8_t(2));
  c().st(battle_kit::fight::player(1), CharacterWork::vital, int16_t(10));
  field();
  EXPECT_EQ(c().ld(battle_kit::fight::player(0), CharacterWork::vital), 5) << "the trainee does not regain";
  EXPECT_EQ(c().ld(battle_kit::fight::player(1), CharacterWork::vital), 14);
}

// The reset chord (R1 newly pressed with L1 held): on both pads in one field it counts once; the
// request makes the reset in the next field.
TEST_F(Training, TheChordOnBothPadsCountsOnce) {
  field(kL1, kL1);
  field(kL1 | kR1, kL1 | kR1);
  EXPECT_EQ(c().ld(kTr, TrainingInfo::request), 2);
  EXPECT_EQ(c().ld(kTr, TrainingInfo::restart), 2);
  EXPECT_EQ(c().ld(pad_at(1), PadWork::pressed), 0u);
}

// The requests: 3 leaves (settings back into userinfo, the auto-save where it is on), 1 goes back to
// the select; both return 1 and change the job.
TEST_F(Training, RequestsLeaveOrSelect) {
  struct request_case {
    int8_t request;
    uint8_t autosave;
    int32_t job;
  };
  const request_case cases[] = {{3, 1, 45}, {3, 0, 3}, {1, 0, 12}};
  for (const request_case& r : cases) {
    c().st(kTr, TrainingInfo::request, r.request);
    c().st(kTr, TrainingInfo::damage_display, uint8_t(1));
    c().st(brc_sym_userinfo, UserInfo::rules_tail.at(0), r.autosave);
    c().st(brc_sym_userinfo, UserInfo::display.at(3), uint8_t(0));
    c().st(brc_sym_JobMode, JobState::mode, 32);
    int32_t changed = 0;
    try {
      changed = Training_StatExecute(c());
    } catch (const core_trap& trap) {
      ADD_FAILURE() << "the request trapped: " << trap.what;
    }
    EXPECT_EQ(changed, 1);
    EXPECT_EQ(c().ld(brc_sym_JobMode, JobState::mode), r.job) << int(r.request);
    if (r.request == 3) {
      EXPECT_EQ(c().ld(brc_sym_userinfo, UserInfo::display.at(3)), 1) << "the settings saved";
    }
  }
}

// The demonstration's keys by facing: 0x100 is the pad's Right while the side faces left (its facing
// byte 0), Left otherwise; 0x400 Up, 0x800 Down; the buttons through the side's masks.
TEST_F(Training, DemonstrationKeysFollowTheFacing) {
  f.face(0, 0);
  EXPECT_EQ(training_execute_prac_sub(c(), 0x100 | 0x1), kRight | 0x80u);
  EXPECT_EQ(training_execute_prac_sub(c(), 0x200 | 0x800), kLeft | kDown);
  f.face(0, 1);
  EXPECT_EQ(training_execute_prac_sub(c(), 0x100 | 0x400 | 0x10), kLeft | kUp | 0x08u);
  c().st(battle_kit::fight::data(1), PlayerData::keymask.at(0), 0x02u);
  EXPECT_EQ(change_iodat_plytodeku(c(), 0, 0x02u | kUp), 0x80u | kUp) << "the dummy's Punch as the trainee's";
  EXPECT_EQ(change_iodat_plytodeku(c(), 0, 0x60u), 0x60u) << "Kick and High Slash keep their defaults";
}

}  // namespace training_test
