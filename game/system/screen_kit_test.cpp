// The front-end screens' kit proved over built jobs: the auto-save job started with its request
// planted saves to the card in slot 1 and hands over to the title on the auto-save screen's timeline;
// the held words the kit feeds reach the game's pad words with the presses it derives; the soft-reset
// combination held over the auto-save (KR) brings the title back in the same field; a screen file
// built for any archive number loads through the game's own loader into texture slots; and the DC
// fonts set up from the kit's DC font file read back from the draw list.
#include "testing/screen_kit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "game/draw/draw_list.h"
#include "game/draw/fonts.h"
#include "game/draw/rows/fonts.h"
#include "game/draw/texture_sets.h"
#include "game/draw/textures.h"
#include "game/runtime/frame.h"
#include "game/system/archive.h"
#include "game/flow/boot.h"
#include "game/system/game_info.h"
#include "game/system/pads.h"
#include "game/system/rows/game_info.h"
#include "game/system/rows/jobs.h"
#include "game/system/rows/pads.h"
#include "game/system/rows/system_save.h"
#include "game/menus/system_save.h"

namespace screen_kit_test {

using screen_kit::field_record;

class ScreenKit : public screen_kit::screen_test {
 protected:
  // The auto-save job with its request planted: the auto-save flag at 255.
  void start_auto_save() {
    start(45);
    c().st(brc_sym_sc, SystemControl::autosave, uint8_t(AUTOSAVE_RUN));
    watch("state", core_addr(c(), brc_sym_AutoSaveState));
    watch("done", brc_sym_sc, SystemControl::autosave);
  }
};

// The auto-save's texts: credit font, alpha 255 (GS 0x80). Their depth 2 is spent by the field's
// send, which clears each key it sends: a hosted field's trace reads 0.
const draw_trace::text kSaving{"NOW SAVING...", 242, 236, 0x80, 0};
const draw_trace::text kDoNotRemove{"PLEASE DO NOT REMOVE THE MEMORY CARD (PS2)", 68, 272, 0x80, 0};
const draw_trace::text kCompleted{"SAVE COMPLETED", 236, 236, 0x80, 0};

bool drew(const field_record& r, const draw_trace::text& t) {
  return std::find(r.texts.begin(), r.texts.end(), t) != r.texts.end();
}

// Each field after the first as a letter: S saving (both saving texts), C the completed text, - no
// text; runs of one letter folded as "S3".
std::string phases(const std::vector<field_record>& fields) {
  std::string out;
  char last = 0;
  uint32_t n = 0;
  auto flush = [&] {
    if (n) out += std::string(1, last) + std::to_string(n) + " ";
  };
  for (size_t i = 1; i < fields.size(); ++i) {
    const field_record& r = fields[i];
    char k = r.texts.empty() ? '-' : '?';
    if (drew(r, kSaving) && drew(r, kDoNotRemove) && !drew(r, kCompleted)) k = 'S';
    if (drew(r, kCompleted) && !drew(r, kSaving)) k = 'C';
    if (k != last) {
      flush();
      last = k;
      n = 0;
    }
    ++n;
  }
  flush();
  return out;
}

// Slot 1 holds a formatted card without the save: the Init job hands over to the Main job at once;
// the watch draws nothing until the card is read, then asks for the save; the save shows its two
// texts while the card works, "SAVE COMPLETED" for 180 fields, and the 181st ends the auto-save
// (done flag 1, job 3), whose reset job brings the title in the next field. No field draws a random
// number.
TEST_F(ScreenKit, AutoSaveSavesThenHandsOverToTheTitle) {
  ASSERT_NO_FATAL_FAILURE(open_screen());
  start_auto_save();
  const std::vector<field_record> fields = run_until([](const field_record& r) { return r.job == 6; }, 400);
  ASSERT_GE(fields.size(), 185u);
  EXPECT_EQ(fields[0].job, 46);
  EXPECT_TRUE(fields[0].logged("job 45 -> 46 AutoSaveMain"));
  EXPECT_EQ(fields[0].word("done"), 0) << "the request taken";

  const std::string p = phases(fields);
  ASSERT_EQ(std::count(p.begin(), p.end(), ' '), 4) << p;
  EXPECT_EQ(p.substr(0, 1), "-") << p;
  EXPECT_EQ(p.substr(p.find(' ') + 1, 1), "S") << p;
  EXPECT_NE(p.find(" C180 -2 "), std::string::npos) << p;

  // The watch: state 0 until the card is read, 1 for the field that asks, then 3 to the end.
  size_t i = 1;
  while (fields[i].word("state") == 0) ++i;
  EXPECT_EQ(fields[i].word("state"), 1);
  EXPECT_TRUE(fields[i].texts.empty());
  EXPECT_EQ(fields[i + 1].word("state"), 3) << "the save requested";
  EXPECT_TRUE(fields[i + 2].shows(kSaving.s)) << "saving from the next field";
  // One depth for every glyph: the send takes them all, in list order (the texture uploads it
  // references between them count too).
  const field_record& saving = fields[i + 2];
  ASSERT_EQ(saving.sent.size(), saving.prims.size());
  ASSERT_FALSE(saving.sent.empty());
  EXPECT_GE(saving.sent[0], 0);
  for (size_t k = 1; k < saving.sent.size(); ++k) EXPECT_GT(saving.sent[k], saving.sent[k - 1]) << k;
  for (size_t k = i + 1; k < fields.size(); ++k) EXPECT_EQ(fields[k].word("state"), 3) << k;

  const field_record& leave = fields[fields.size() - 2];
  EXPECT_EQ(leave.job, 3);
  EXPECT_EQ(leave.word("done"), 1);
  EXPECT_TRUE(leave.logged("job 46 -> 3 Reset"));
  EXPECT_EQ(fields.back().job, 6);
  EXPECT_TRUE(fields.back().logged("job 3 -> 6 TitleInit"));
  for (const field_record& r : fields) EXPECT_EQ(r.draws, 0) << "field " << r.field;
}

// The kit's presses are the game's: each field's held words reach PadWork, and a button counts as
// newly pressed in the field it goes down, on either pad.
TEST_F(ScreenKit, HeldWordsReachThePadWordsWithTheirPresses) {
  ASSERT_NO_FATAL_FAILURE(open_screen());
  const uint32_t pads = core_addr(c(), brc_sym_PadWork);
  for (uint32_t p = 0; p < 2; ++p) {
    const uint32_t at = PadPorts::port.at(p).in(pads);
    watch("held" + std::to_string(p), at, PadWork::held);
    watch("pressed" + std::to_string(p), at, PadWork::pressed);
  }
  constexpr uint32_t kCircle = 0x20, kCross = 0x40, kStart = 0x800;
  const std::vector<screen_kit::held> script = {
      {}, {kCircle}, {kCircle}, {kCircle | kCross, kStart}, {kCross, kStart}, {}, {kCircle, kStart}};
  const uint32_t want[][2] = {{0, 0}, {kCircle, 0}, {0, 0}, {kCross, kStart}, {0, 0}, {0, 0}, {kCircle, kStart}};
  const std::vector<field_record> fields = run(script);
  ASSERT_EQ(fields.size(), script.size());
  for (size_t k = 0; k < fields.size(); ++k) {
    const field_record& r = fields[k];
    for (uint32_t p = 0; p < 2; ++p) {
      EXPECT_EQ(r.pressed[p], want[k][p]) << "field " << k << " pad " << p;
      EXPECT_EQ(r.word("held" + std::to_string(p)), r.held[p]) << "field " << k << " pad " << p;
      EXPECT_EQ(r.word("pressed" + std::to_string(p)), r.pressed[p]) << "field " << k << " pad " << p;
    }
    EXPECT_TRUE(r.job >= 6 && r.job <= 8) << "the title's set-up and load throughout, field " << k << ": job " << r.job;
  }
}

// A job the test names runs at its number (here the auto-save's Init job also at 47, sharing its code
// address with job 45, so it hands over to 48); a job the table leaves unnamed stops the field with
// the Core's trap, which its record keeps.
TEST_F(ScreenKit, NamedJobRunsAndAnUnnamedOneTrapsInItsRecord) {
  name_job(47, "AutoSaveInit");
  ASSERT_NO_FATAL_FAILURE(open_screen());
  start(47);
  c().st(brc_sym_sc, SystemControl::autosave, uint8_t(AUTOSAVE_RUN));
  const field_record init = step();
  EXPECT_TRUE(init.trap.empty()) << init.trap;
  EXPECT_EQ(init.job, 48);
  EXPECT_EQ(c().ld(brc_sym_sc, SystemControl::autosave), 0) << "the request taken";
  const field_record unnamed = step();
  EXPECT_NE(unnamed.trap.find("GameField"), std::string::npos) << unnamed.trap;
  EXPECT_TRUE(unnamed.logged("TRAP call_indirect to 0x00000000")) << ::testing::PrintToString(unnamed.log);
}

// Holding exactly the soft-reset combination on pad 1 while "SAVE COMPLETED" shows (the card layer
// idle): in the KR release the check before the job turns it into job 0, whose SoftReset runs in the
// same field and ends at the title, with the boot seed and nothing of the auto-save drawn. The JP
// release has no soft reset: the auto-save goes on.
TEST_F(ScreenKit, SoftResetComboHeldOverTheAutoSaveBringsTheTitle) {
  constexpr bool kHasReset = BRC_RELEASE_VALUE == 1;
  ASSERT_NO_FATAL_FAILURE(open_screen());
  start_auto_save();
  run_until([](const field_record& r) { return drew(r, kCompleted); }, 400);
  c().st_u32(brc_sym_RandomSeed, 5);
  const std::vector<field_record> fields = run({{0, SOFT_RESET_BUTTONS}, {}});
  ASSERT_EQ(fields.size(), 2u);
  EXPECT_EQ(fields[0].pressed[1], SOFT_RESET_BUTTONS);
  if (kHasReset) {
    EXPECT_EQ(fields[0].job, 6);
    EXPECT_TRUE(fields[0].logged("job 46 -> 6 TitleInit"));
    EXPECT_FALSE(drew(fields[0], kCompleted));
    EXPECT_EQ(fields[0].seed, RANDOM_BOOT_SEED);
    EXPECT_EQ(fields[1].job, 7) << "the title runs on from the next field";
  } else {
    EXPECT_EQ(fields[0].job, 46);
    EXPECT_TRUE(drew(fields[0], kCompleted));
    EXPECT_EQ(fields[0].seed, 5u);
    EXPECT_TRUE(drew(fields[1], kCompleted));
  }
}

// A screen file for an archive number past the title kit's files: read by FileReadMem in the fields
// that follow, its table linked into addresses (the end mark made 0), and each set entered into a
// texture slot by IST_Load with its size and texels.
TEST_F(ScreenKit, ScreenFileLoadsThroughTheGamesLoader) {
  constexpr int32_t kFile = 170;
  constexpr uint32_t kSets = 3;
  constexpr int32_t kSlot = 400;
  add_file(kFile, screen_kit::screen_file(kSets, 5, 3));
  ASSERT_NO_FATAL_FAILURE(open_screen());
  const uint32_t block = FileReadMem(c(), kFile);
  ASSERT_NE(block, 0u);
  EXPECT_EQ(FileReadCheck(c()), 0) << "the read queued";
  run_until([this](const field_record&) { return FileReadCheck(c()) == 1; }, 20);
  LinkAddrTb(c(), block);
  EXPECT_EQ(c().ld_u32(block + 4 * kSets), 0u) << "the end mark";
  for (uint32_t k = 0; k < kSets; ++k) {
    const uint32_t set = block + screen_kit::set_offset(kSets, k, 5, 3);
    EXPECT_EQ(c().ld_u32(block + 4 * k), set) << k;
    IST_Load(c(), block + 4 * k, kSlot + int32_t(k), -1);
    const uint32_t slot = pxf_slot_at(c(), kSlot + int32_t(k));
    EXPECT_EQ(c().ld(slot, PxfSlot::source), set) << k;
    EXPECT_EQ(c().ld(slot, PxfSlot::width), 32) << k;
    EXPECT_EQ(c().ld(slot, PxfSlot::height), 8) << k;
    EXPECT_EQ(c().ld_u8(set + 16), 0xA0 + k) << k;
  }
}

// The DC fonts as a screen sets them up: dcfont_init puts the kit's DC font file's five sets into the
// slot table's entries, and text of each font drawn with the kit's cells reads back as runs.
TEST_F(ScreenKit, DcFontsFromTheKitsFileReadBack) {
  ASSERT_NO_FATAL_FAILURE(open_screen());
  dc_fonts();
  const uint32_t file = c().ld_u32(core_addr(c(), brc_sym_DCFontFile));
  const uint32_t table = core_addr(c(), brc_sym_DcFontSlots);
  for (int32_t k = 0; k < DC_FONT_SLOTS; ++k) {
    const int32_t slot = c().ld_s32(DcFontSlots::slot_at(table, k));
    EXPECT_EQ(c().ld(pxf_slot_at(c(), slot), PxfSlot::source),
              file + screen_kit::set_offset(screen_kit::kDcFontSets, uint32_t(k)))
        << k;
  }
  SpriteInit(c());
  guest_frame text(c(), 16, true);
  const uint32_t kText = text.addr();
  const char* s = "LEVEL 12";
  for (uint32_t i = 0; i == 0 || s[i - 1]; ++i) c().st_u8(kText + i, uint8_t(s[i]));
  FontDrawDC(c(), kText, 1, 0, ee_f32{0x42C80000}, ee_f32{0x42200000}, ee_f32{0x40000000});  // 100, 40, depth 2
  FontDrawDC(c(), kText, 160, 2, ee_f32{0x42C80000}, ee_f32{0x42A00000}, ee_f32{0x40000000});  // 100, 80
  const std::vector<draw_trace::dc_text> want = {{"LEVEL 12", 0, 100, 40, 0x80, 2}, {"LEVEL 12", 2, 100, 80, 0x30, 2}};
  EXPECT_EQ(draw_trace::dc_texts(c()), want);
}

}  // namespace screen_kit_test
