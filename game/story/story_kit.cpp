// Story mode's kit (story_kit.h).
#include "game/story/story_kit.h"

#include <string_view>

#include "game/draw/boxes.h"
#include "game/records/player.h"
#include "game/records/rows/player.h"
#include "game/records/rows/replay.h"
#include "game/story/driver.h"
#include "game/story/rows/story.h"
#include "game/battle/rows/boss.h"
#include "game/system/game_info.h"
#include "game/system/rows/game_info.h"
#include "testing/core_kit.h"

namespace story_kit {

namespace {
// The story's rows no release gives, in the order the kit lays them out.
constexpr const char* kRowNames[] = {
    "bg_file", "story_file", "common_file", "rand_seed", "scene", "intro_timer", "step", "draw", "msg_index",
    "line_index", "box_msg", "box_prev_msg", "fade_level", "fade_speed", "box_anim", "wait", "active_box", "scroll",
    "both_boxes", "speaker", "dim", "face_x", "face_y", "face_next", "face_scale", "face_fade", "face_light",
    "fchange_timer", "fchange_kind", "op_shift", "picture", "ed_line", "strip_w", "strip_h", "fade_strip_w",
    "fade_strip_h", "strip_scroll", "flicker_count", "grain_frame", "grain_prev", "dim_flash",
    "spr_block", "rect_block", "film_block", "stage_index", "flip_count"};

// The story's functions stored as data (scene, step and draw words), named by the kit's executable.
constexpr const char* kFunctionNames[] = {
    "story_main_init", "fadein", "fadeout", "go_vs", "talk_scene", "draw_talk_scene", "opening_scene",
    "draw_op_message", "picture_scene", "ending_scene", "draw_ed_message", "the_end", "game_over", "fade_op_message",
    "draw_picture_scene", "fade_picture_scene", "draw_the_end", "the_end_is_the_begin", "game_over_init",
    "draw_game_over"};

// Each character id owns a 0x1000-byte block at kData: its chapter-table words first, then its
// chapter lists; id 4's block starts at kData + 0x4000.
uint32_t chapters_of(int32_t id) { return kData + 0x1000 * uint32_t(id); }
// Chapter lists begin 0x40 into the block and sit 0x200 apart, enough for 14 scenes of 36 bytes
// (504). Id 4, chapter 2 is at kData + 0x4240.
uint32_t chapter_at(int32_t id, uint32_t chapter) { return chapters_of(id) + 0x40 + 0x200 * (chapter - 1); }
}  // namespace

// Walks the names in kRowNames order, adding each row's size rounded up to 16 (a 4-byte row takes
// 16, a 20-byte one 32). bind_rows depends on this same walk. An unknown name fails the test and
// returns 0.
uint32_t row_at(const char* name) {
  uint32_t at = kRows;
  for (const char* n : kRowNames) {
    if (std::string_view(n) == name) return at;
    at += (brc_test::row_named(n).size + 15) & ~15u;
  }
  ADD_FAILURE() << "the story kit binds no row " << name;
  return 0;
}

// A row with a negative bound is not bound but still takes its space in row_at's walk, so the
// addresses of later rows do not change.
void bind_rows(core_link& link) {
  for (const char* n : kRowNames) {
    const brc_test::row_both& r = brc_test::row_named(n);
    if (r.bound >= 0) core_bind(link, uint32_t(r.bound), row_at(n));
  }
}

// Writes three links so the story can find the scene: the id's chapter-table word, the chapter's
// word in the id's list, then the scene itself at its index within the chapter.
uint32_t plant_scene(Core& c, int32_t id, uint32_t chapter, uint32_t scene, const scene_def& s) {
  c.st_u32(brc_sym_ChapterTables + 4 * uint32_t(id), chapters_of(id));
  c.st_u32(chapters_of(id) + 4 * (chapter - 1), chapter_at(id, chapter));
  const uint32_t at = chapter_at(id, chapter) + StoryScene::bytes * (scene - 1);
  // The scene is zeroed first, so any field the definition does not set reads as 0.
  c.fill(at, 0, StoryScene::bytes);
  c.st(at, StoryScene::kind, s.kind);
  c.st(at, StoryScene::options, s.options);
  // Writes the upper half of the scene's first word as a raw 16-bit store at offset 2, next to the
  // kind and options bytes.
  c.st_u16(at + 2, s.word_high);
  c.st(at, StoryScene::stage, s.stage);
  c.st(at, StoryScene::music, s.music);
  c.st(at, StoryScene::messages, s.messages);
  c.st(at, StoryScene::script, s.script);
  // Exit 0 takes the win definition and exit 1 the lose definition.
  for (uint32_t k = 0; k < 2; ++k) {
    const exit_def& e = k == 0 ? s.win : s.lose;
    const uint32_t x = StoryScene::exits.at(k).in(at);
    c.st(x, StoryExit::chapter, e.chapter);
    c.st(x, StoryExit::scene, e.scene);
    c.st(x, StoryExit::kind, e.kind);
    c.st(x, StoryExit::alt_chapter, e.alt_chapter);
    c.st(x, StoryExit::alt_scene, e.alt_scene);
  }
  c.st(at, StoryScene::retry, s.retry);
  return at;
}

uint32_t plant_messages(Core& c, uint32_t k, const std::vector<message_def>& list) {
  // Lists sit 0x400 apart from kMessages. No end entry is written here, so the caller's list must
  // carry its own.
  const uint32_t base = kMessages + 0x400 * k;
  uint32_t at = base;
  for (const message_def& m : list) {
    c.st(at, StoryMessage::id, m.id);
    c.st(at, StoryMessage::kind, m.kind);
    c.st(at, StoryMessage::x, m.x);
    c.st(at, StoryMessage::y, m.y);
    c.st(at, StoryMessage::type, m.type);
    at += StoryMessage::bytes;
  }
  return base;
}

uint32_t plant_settings(Core& c, uint32_t k, const std::vector<setting_def>& list) {
  const uint32_t base = kSettings + 0x100 * k;
  uint32_t at = base;
  for (const setting_def& s : list) {
    c.st(at, StorySetting::kind, s.kind);
    c.st(at, StorySetting::value, s.value);
    // The definition's count is stored in the setting's second value field.
    c.st(at, StorySetting::value2, s.count);
    at += StorySetting::bytes;
  }
  return base;
}

void plant_headers(Core& c) {
  for (int32_t id = 1; id <= 16; ++id) {
    const uint32_t h = kHeaders + 16 * uint32_t(id - 1);
    c.st(h, StoryHeader::file, kStoryFile);
    c.st(h, StoryHeader::first_picture, 10 * id);
    c.st(h, StoryHeader::picture_count, kPicturesPerStory);
    // Each header's address also goes into the StoryHeaders table at index id - 1. Id 4 gets first
    // picture 40.
    c.st_u32(brc_sym_StoryHeaders + 4 * uint32_t(id - 1), h);
  }
}

void probe_scene(Core& c) {
  // Runs whatever function the step word holds and stores its result as an unsigned word, so a
  // tester can tell a result of -1 from the sentinel only by the page count or the step chosen.
  const int32_t r = call_indirect<StoryStepFn>(c, c.ld_u32(core_addr(c, brc_sym_step)));
  c.st_u32(kProbeResult, uint32_t(r));
}
void probe_page(Core& c) {
  c.st_u32(kProbePages, c.ld_u32(kProbePages) + 1);
  polydraw_FBox(c, kProbeGreen, ee_fpu_cvt_s_w(10), ee_fpu_cvt_s_w(10), ee_fpu_cvt_s_w(20), ee_fpu_cvt_s_w(20),
                ee_fpu_cvt_s_w(5));
}

// Adds both probes to this host's function table at job slots 62 and 63, then resets the result
// sentinel to -1 and the page count to 0.
void story_test::use_probes() {
  static const core_fn_def kScene = CORE_FN_AS(StorySceneFn, probe_scene, 0);
  static const core_fn_def kPage = CORE_FN_AS(StoryDrawFn, probe_page, 0);
  host_.functions.add(probe_at(0), &kScene);
  host_.functions.add(probe_at(1), &kPage);
  c().st_u32(kProbeResult, 0xFFFFFFFF);
  c().st_u32(kProbePages, 0);
}

void story_test::open_story(int32_t character, int32_t opponent, int32_t side) {
  // Places each stored function 16 bytes apart from kCode, in kFunctionNames order, so scene, step
  // and draw words can be compared against those addresses.
  extend_executable([](brc_test::boot_image& img) {
    uint32_t at = kCode;
    for (const char* n : kFunctionNames) {
      img.function(n, at);
      at += 16;
    }
  });
  // The files must be added before open_screen boots the disc that contains them.
  add_file(STORY_COMMON_FILE, screen_kit::screen_file(kCommonSets, 4, 4, 0x10));
  add_file(STORY_BG_FILE, screen_kit::screen_file(kBgSets, 4, 4, 0x60));
  add_file(kStoryFile, screen_kit::screen_file(kStorySets, 4, 4, 0xB0));
  ASSERT_NO_FATAL_FAILURE(open_screen());
  // Rows are bound and headers planted only after boot, because they need the booted Core.
  bind_rows(host_.link);
  plant_headers(c());
  c().st_u32(row_at("strip_w"), 80);
  c().st_u32(row_at("strip_h"), 80);
  c().st_u32(row_at("fade_strip_w"), 40);
  c().st_u32(row_at("fade_strip_h"), 40);
  const uint32_t ids = core_addr(c(), brc_sym_PlayerCharacterId);
  c().st(ids, PlayerCharacterId::side.at(uint32_t(side)), int16_t(character));
  // The opponent goes on the other side (side ^ 1). The mode word becomes 0x2001 for side 0 and
  // 0x2002 for side 1.
  c().st(ids, PlayerCharacterId::side.at(uint32_t(side ^ 1)), int16_t(opponent));
  c().st(brc_sym_g_info, GameInfo::mode, uint32_t(0x2001 + side));
  init_storymode(c(), side);
}

}  // namespace story_kit
