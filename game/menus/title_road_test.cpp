// The road from the boot through the title and the character select into the fight, headless:
// the real start-up jobs, the title's jobs faked around the real mode menu and hand-over, the real
// select jobs, the arcade's next step faked to the fight, and the real fight jobs.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "game/battle/boss.h"
#include "game/battle/collision.h"
#include "game/battle/hitstop.h"
#include "game/battle/key_data.h"
#include "game/battle/objects.h"
#include "game/battle/player.h"
#include "game/battle/rows/player.h"
#include "game/battle/referee.h"
#include "game/battle/result_displays.h"
#include "game/battle/round.h"
#include "game/battle/score.h"
#include "game/battle/screen.h"
#include "game/chars/js_tokoroten.h"
#include "game/draw/cells.h"
#include "game/draw/draw_pass.h"
#include "game/draw/fonts.h"
#include "game/draw/play_param.h"
#include "game/effects/after_image.h"
#include "game/effects/chase.h"
#include "game/effects/poly_effects.h"
#include "game/effects/stage_bg.h"
#include "game/menus/pause.h"
#include "game/modes/training.h"
#include "game/not_built.h"
#include "game/system/fight.h"
#include "game/system/archive.h"
#include "game/system/sound_effects.h"
#include "game/system/rows/sound_effects.h"
#include "game/effects/cockpit.h"
#include "game/menus/menu_kit.h"
#include "game/menus/select.h"
#include "game/menus/title_menu.h"
#include "game/draw/play_param.h"
#include "game/modes/arcade_flow.h"
#include "game/system/game_info.h"
#include "game/system/jobs.h"
#include "game/system/rows/game_info.h"
#include "game/system/rows/jobs.h"
#include "host/common/le.h"
#include "game/system/rows/archive.h"
#include "host/core/core_state.h"
#include "testing/game_fakes.h"
#include "testing/screen_kit.h"

namespace title_road_test {

constexpr uint32_t kStart = 0x800, kCircle = 0x20, kDown = 0x4000;
constexpr uint32_t kSelectSets = 83;  // the select file's sets: busts, names, icons, the countdown
constexpr int32_t kVoiceFiles = 253;   // + 4 id + variant - 3, and + 4 id the character's own bank

// An object file of one sub-block whose collision and cell tables are empty and whose animation
// stream ends at once: offset tables ended by the end mark, the stream's end command at 0x40.
brc_test::bytes object_file() {
  brc_test::bytes f(0x100, 0);
  const uint32_t words[][2] = {{0x00, 0x10}, {0x04, 0xFFFFFFFF}, {0x10, 0x10}, {0x14, 0x20}, {0x18, 0x30}, {0x1C, 0xFFFFFFFF}};
  for (const auto& w : words) le_put_u32(&f[w[0]], w[1]);
  le_put_u16(&f[0x40], INST_STREAM_END);
  return f;
}


// A function not built yet that the fight's jobs reach, doing nothing on this Core (answering 0); a
// function built since runs as it is.
template <class R, class... A>
void idle_on(Core& c, R (*fn)(Core&, A...)) {
  const auto key = reinterpret_cast<void (*)()>(fn);
  for (const core_fn_def& def : brc_not_built_list())
    if (def.fn == key) brc_test::fake(c, fn, [](Core&, A...) { return R(); });
}

class Road : public screen_kit::screen_test {
 protected:
  // The disc and jobs of the road, booted to the title, the title's jobs and the calls into modules
  // not built yet faked.
  void open_road() {
    name_job(7, "TitleLoad");
    name_job(8, "TitleMain");
    name_job(12, "SelectInit");
    name_job(13, "SelectLoad");
    name_job(14, "SelectMain");
    add_file(SELECT_FILE, screen_kit::screen_file(kSelectSets));
    // The fight's files for any two characters: the common effects and each character's object file
    // as one empty sub-block, its skill pictures as one texture set, its voices as plain bytes.
    add_file(FIGHT_FILE_EFFECT_COMMON, object_file());
    for (int32_t id = 1; id <= 18; ++id) {
      add_file(FIGHT_FILE_SKILL + id, screen_kit::screen_file(1));
      add_file(FIGHT_FILE_CHARACTER + 2 * id, object_file());
      add_file(FIGHT_FILE_CHARACTER + 2 * id + 1, object_file());
      for (int32_t v = 0; v < 4; ++v) add_file(kVoiceFiles + 4 * id + v - 3, title_kit::filler(2048, uint8_t(id + v)));
    }
    ASSERT_NO_FATAL_FAILURE(open_screen());
    menu_kit::fake_title_jobs(c());
    // The voice banks' buffer slots as the boot executable gives them (the kit's executable has none).
    const uint32_t pack_slots = core_addr(c(), brc_sym_se_pack_slots);
    c().st(pack_slots, SePackSlots::slot.at(SE_VOICE_0), 2);
    c().st(pack_slots, SePackSlots::slot.at(SE_VOICE_1), 3);
    menu_kit::fake_title_calls(c(), &calls);
    menu_kit::fake_select_parts(c());
    menu_kit::fake_set_bgmvol(c());
    menu_kit::fake_disp_hande(c(), calls);
    brc_test::fake(c(), &DispCreditMsg, [](Core&) {});
    // The fight's calls into modules not built yet.
    const auto idle = [this](auto fn) { idle_on(c(), fn); };
    idle(&BGObjCreate);
    idle(&BG_Execute);
    idle(&BG_Init);
    idle(&ChaseEffectExe);
    idle(&ChaseFadeOutExe);
    idle(&ChaseInit);
    idle(&CockpitExecute);
    idle(&CockpitInit);
    idle(&CockpitLoadInit);
    idle(&CollisionExecute);
    idle(&CpObjExecute);
    idle(&DrawDemoPlayandLogo);
    idle(&ExitDemo_Main);
    idle(&FlashExecute);
    idle(&ForeStellBG);
    idle(&GraphicExecuteRoot);
    idle(&HitStopTimeExeRoot);
    idle(&InitAfterImage);
    idle(&InitTempScore);
    idle(&JSTokorotenExecute);
    idle(&KakuseiBG_Draw);
    idle(&KakuseiBG_Execute);
    idle(&KakuseiFinishInit);
    idle(&ObjectExecute);
    idle(&Pause_Execute);
    idle(&PlayerExecute);
    idle(&PlayerInfoDisp);
    idle(&PlayerInit);
    idle(&RefereeExe);
    idle(&ScreenClear);
    idle(&ScreenExecute);
    idle(&Screen_Init);
    idle(&Screen_MemKeep);
    idle(&dcfont_init);
    idle(&font_entry);
    idle(&font_execute);
    idle(&set_PlayDat);
    idle(&set_activebtn);
    brc_test::fake(c(), &VsCpuCtrl, [this](Core&) {
      calls.push_back("VsCpuCtrl");
      return 30;
    });
  }

  // The fields of the road from the title: each field's job, and its State Hash.
  struct road {
    std::vector<screen_kit::field_record> fields;  // from the title's first field
    std::vector<std::string> hashes;  // "field job State-Hash" after each
    uint32_t queued = 0;               // the files the fight's set-up queued
  };
  road drive() {
    road r;
    auto take = [&](std::vector<screen_kit::field_record> part) {
      for (screen_kit::field_record& f : part) {
        char line[64];
        std::snprintf(line, sizeof line, "%u %d %016llx", f.field, f.job,
                      static_cast<unsigned long long>(core_hash(&host_)));
        r.hashes.push_back(line);
        r.fields.push_back(std::move(f));
      }
    };
    // Title: set-up, load, the prompt; Start; the menu opens with Down held (to V S); let go; Circle.
    take(run({{}, {}, {}, {kStart}, {kDown}, {}, {kCircle}}));
    // The select: to its choosing step, where both sides decide with Circle, then on to the fight.
    take(run_until([](const screen_kit::field_record& f) { return f.job == 14 && f.step == 4; }, 400));
    take(run({{kCircle, kCircle}}));
    take(run_until([](const screen_kit::field_record& f) { return f.job == 30; }, 400));
    // The fight's set-up queues its files: the loader's ring advanced by them.
    const uint32_t loader = core_addr(c(), brc_sym_FileLoader);
    const int32_t before = c().ld(loader, FileLoader::write);
    take(run(1));
    r.queued = uint32_t((c().ld(loader, FileLoader::write) - before + 10) % 10);
    take(run_until([](const screen_kit::field_record& f) { return f.job == 32; }, 400));
    return r;
  }

  std::vector<std::string> calls;
};

std::vector<std::string> job_lines(const std::vector<screen_kit::field_record>& fields, uint32_t from) {
  std::vector<std::string> out;
  for (const screen_kit::field_record& f : fields)
    for (const std::string& l : f.log)
      if (l.rfind("job ", 0) == 0) out.push_back(std::to_string(f.field - from) + " " + l);
  return out;
}

// Fields counted from the title's first (0): the title's set-up and load (0, 1), the prompt (2), Start
// (3), Down (4), Circle choosing V S (6) and the hand-over in the same field; the select's set-up
// (7), its file's read issued and found done (8, 9); job 14's step 0 in field 10, the grid's opening
// (40 fields) and its icons (45) from there, so it stands in field 95 and step 2 sees it in 96; the
// slide-in's 21 fields reach step 4 in 117; both decide in 118, the screen is done in 119; then the
// flash (11 fields), the slide-out (21), the fade of speed 20 (20) and the hand-over (1) to the job
// the arcade's next step gives (30); the fight's set-up in the field after, then two fields for each
// file it queued until its load links the fight and goes on to job 32.
TEST_F(Road, BootTitleSelectFight) {
  ASSERT_NO_FATAL_FAILURE(open_road());
  const uint32_t title = host_.field;
  const road first = drive();
  constexpr uint32_t kDecide = 10 + 40 + 45 + 1 + 21 + 1;
  constexpr uint32_t kFight = kDecide + 1 + 11 + 21 + 20 + 1;
  const std::vector<std::string> lines = {"0 job 6 -> 7 TitleLoad",
                                          "1 job 7 -> 8 TitleMain",
                                          "6 job 8 -> 12 SelectInit",
                                          "7 job 12 -> 13 SelectLoad",
                                          "9 job 13 -> 14 SelectMain",
                                          std::to_string(kFight) + " job 14 -> 30 GameInit",
                                          std::to_string(kFight + 1) + " job 30 -> 31 GameLoad"};
  std::vector<std::string> got = job_lines(first.fields, title);
  ASSERT_EQ(got.size(), lines.size() + 1) << testing::PrintToString(got);
  const std::string load = got.back();
  got.pop_back();
  EXPECT_EQ(got, lines);
  // The load links the fight once the loader has read every queued file, two fields each.
  const uint32_t loaded = uint32_t(std::stoul(load.substr(0, load.find(' '))));
  EXPECT_EQ(load.substr(load.find(' ') + 1), "job 31 -> 32 GameMain");
  EXPECT_GE(loaded, kFight + 1 + 2 * first.queued);
  EXPECT_LE(loaded, kFight + 1 + 2 * first.queued + 2);
  EXPECT_GE(first.queued, 4u) << "both characters' files and skill pictures at least";
  ASSERT_GT(first.fields.size(), kDecide + 1);
  EXPECT_EQ(first.fields[kDecide].pressed[0], kCircle) << "the choosing step began in the field counted above";
  EXPECT_EQ(first.fields[kDecide].pressed[1], kCircle);
  EXPECT_EQ(first.fields[kDecide].step, 4);
  EXPECT_EQ(first.fields[kDecide + 1].step, 5) << "both sides decided with Circle";
  EXPECT_EQ(c().ld(brc_sym_g_info, GameInfo::mode), 0x803u) << "versus, both sides playing";
  // The prompt's two fields, the versus handicap of both sides in the choosing field, the next step.
  EXPECT_EQ(calls, (std::vector<std::string>{"chk_kakusicmd(0)", "chk_kakusicmd(0)", "disp_hande(0, 0)", "disp_hande(1, 0)",
                                              "VsCpuCtrl"}));
  for (uint32_t s = 0; s < 2; ++s) {
    EXPECT_EQ(c().ld(brc_sym_g_info, GameInfo::over.at(s)), 0) << "side " << s << " is a player";
    EXPECT_NE(c().ld(core_addr(c(), brc_sym_PlayerCharacterId), PlayerCharacterId::side.at(s)), 0);
  }

  // The same road again from a fresh boot gives the same state field by field.
  core_host_close(&host_);
  calls.clear();
  ASSERT_NO_FATAL_FAILURE(open_road());
  const road second = drive();
  EXPECT_EQ(second.hashes, first.hashes);
}

}  // namespace title_road_test
