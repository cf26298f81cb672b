// The demo disc's story data (demo_story.h).
#include "testing/demo_disc/demo_story.h"

#include <stdexcept>
#include <string>
#include <vector>

#include "game/battle/rows/boss.h"
#include "game/story/driver.h"
#include "game/story/rows/story.h"
#include "game/story/story.h"
#include "host/common/le.h"
#include "testing/core_kit.h"

namespace demo_disc {

namespace {

// The block's parts: the one chapter list every id shares, the headers (16 bytes apart), the scenes,
// the message lists (0x80 apart) and the strips' sizes.
constexpr uint32_t kChapterList = kStoryDataAt;
constexpr uint32_t kHeadersAt = kStoryDataAt + 0x10;
constexpr uint32_t kScenesAt = kStoryDataAt + 0x200;
constexpr uint32_t kListsAt = kStoryDataAt + 0x300;
constexpr uint32_t kStripsAt = kStoryDataAt + 0x600;
constexpr int32_t kStoryIds = 16;  // the ids the story header row holds

template <class F, class V>
void put(brc_test::bytes& b, uint32_t at, F field, V v) {
  const uint32_t o = at + field.off;
  if constexpr (sizeof(V) == 1)
    b[o] = uint8_t(v);
  else
    le_put_u32(&b[o], uint32_t(v));
}

brc_test::bytes scene_bytes(const story_kit::scene_def& s) {
  brc_test::bytes b(StoryScene::bytes, 0);
  put(b, 0, StoryScene::kind, s.kind);
  put(b, 0, StoryScene::options, s.options);
  put(b, 0, StoryScene::stage, s.stage);
  put(b, 0, StoryScene::music, s.music);
  put(b, 0, StoryScene::messages, s.messages);
  put(b, 0, StoryScene::script, s.script);
  for (uint32_t k = 0; k < 2; ++k) {
    const story_kit::exit_def& e = k == 0 ? s.win : s.lose;
    const uint32_t x = StoryScene::exits.at(k).off;
    put(b, x, StoryExit::chapter, e.chapter);
    put(b, x, StoryExit::scene, e.scene);
    put(b, x, StoryExit::kind, e.kind);
    put(b, x, StoryExit::alt_chapter, e.alt_chapter);
    put(b, x, StoryExit::alt_scene, e.alt_scene);
  }
  put(b, 0, StoryScene::retry, s.retry);
  return b;
}

brc_test::bytes message_bytes(const std::vector<story_kit::message_def>& list) {
  brc_test::bytes b(StoryMessage::bytes * list.size(), 0);
  for (uint32_t k = 0; k < list.size(); ++k) {
    const uint32_t at = StoryMessage::bytes * k;
    put(b, at, StoryMessage::id, list[k].id);
    put(b, at, StoryMessage::kind, list[k].kind);
    put(b, at, StoryMessage::x, list[k].x);
    put(b, at, StoryMessage::y, list[k].y);
    put(b, at, StoryMessage::type, list[k].type);
  }
  return b;
}

void story_data(brc_test::boot_image& img) {
  for (const brc_test::row_both& row : brc_test::rows_both())
    for (const uint32_t a : {row.kr, row.jp})
      if (a != CORE_ADDR_UNBOUND && a < kStoryDataEnd && a + row.size > kStoryDataAt)
        throw std::runtime_error(std::string("demo_disc: the row ") + row.name + " lies in the story's block");
  // The message lists: the opening's caption in the middle box; the talk's two lines, the story
  // character's in box 0 and the opponent's in box 1, then the end entry of the talk's picture (an
  // ordinary type: the fight follows it); the ending's line, then the end of the story.
  const std::vector<std::vector<story_kit::message_def>> lists = {
      {{kCaption, 2}, {0}},
      {{kFirstLine, 0}, {kSecondLine, 1}, {-(kTalkPicture + 1)}},
      {{kEndingLine, 2}, {0}},
  };
  uint32_t list_at[3] = {};
  for (uint32_t k = 0; k < lists.size(); ++k) {
    list_at[k] = kListsAt + 0x80 * k;
    img.data("", list_at[k], message_bytes(lists[k]));
  }
  // Chapter 1: the opening; the talk and its fight (a loss keeps the scene, no continue page); the
  // ending. Each moves on to the next scene of the chapter after a won fight.
  const story_kit::scene_def scenes[] = {
      {.kind = STORY_OPENING, .messages = list_at[0]},
      {.kind = uint8_t(kStoryOpponent), .stage = kStoryStage, .messages = list_at[1]},
      {.kind = STORY_ENDING, .stage = kEndingPicture + 1, .messages = list_at[2]},
  };
  brc_test::bytes chapter;
  for (const story_kit::scene_def& s : scenes) {
    const brc_test::bytes b = scene_bytes(s);
    chapter.insert(chapter.end(), b.begin(), b.end());
  }
  img.data("", kScenesAt, chapter);
  img.words("", kChapterList, {kScenesAt});
  brc_test::bytes chapter_tables(brc_test::row_named("ChapterTables").size, 0);
  brc_test::bytes header_table(brc_test::row_named("StoryHeaders").size, 0);
  brc_test::bytes headers(16 * kStoryIds, 0);
  for (int32_t id = 1; id <= kStoryIds; ++id) {
    const uint32_t h = 16 * uint32_t(id - 1);
    put(headers, h, StoryHeader::file, kStoryFile);
    put(headers, h, StoryHeader::first_picture, kFirstPicture);
    put(headers, h, StoryHeader::picture_count, kPicturesPerStory);
    le_put_u32(&chapter_tables[4 * uint32_t(id)], kChapterList);
    le_put_u32(&header_table[4 * uint32_t(id - 1)], kHeadersAt + h);
  }
  img.data("", kHeadersAt, headers);
  img.data("", brc_test::row_addr(brc_sym_ChapterTables), chapter_tables);
  img.data("", brc_test::row_addr(brc_sym_StoryHeaders), header_table);
  // The strips' sizes are the game's data words the symbol table names (before the maker names the
  // rows it leaves zero).
  const char* const strips[] = {"strip_w", "strip_h", "fade_strip_w", "fade_strip_h"};
  const int32_t sizes[] = {kStripIn, kStripIn, kStripOut, kStripOut};
  for (uint32_t k = 0; k < 4; ++k) {
    brc_test::bytes w(4, 0);
    le_put_u32(w.data(), uint32_t(sizes[k]));
    img.data(strips[k], kStripsAt + 4 * k, w);
  }
}

}  // namespace

void story(screen_kit::screen_disc& d) {
  d.add_file(STORY_COMMON_FILE, screen_kit::screen_file(story_kit::kCommonSets, 4, 4, 0x10));
  d.add_file(STORY_BG_FILE, screen_kit::screen_file(story_kit::kBgSets, 4, 4, 0x60));
  d.add_file(kStoryFile, screen_kit::screen_file(story_kit::kStorySets, 4, 4, 0xB0));
  d.extend_executable(story_data);
}

}  // namespace demo_disc
