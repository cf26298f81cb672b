#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/records/rows/player.h"
#include "game/battle/rows/round.h"
#include "game/menus/credit.h"
#include "game/menus/gallery.h"
#include "game/records/rows/info.h"
#include "game/system/game_info.h"
#include "game/system/heap.h"
#include "game/system/jobs.h"
#include "game/system/libc.h"
#include "game/system/rows/game_info.h"
#include "game/system/rows/heap.h"
#include "game/system/rows/jobs.h"
#include "game/system/rows/libc.h"
#include "game/system/userinfo.h"
#include "testing/core_kit.h"

namespace gallery_records_test {

constexpr uint32_t kRecord = 0x1A0000;  // where the tests keep the gallery record
constexpr uint32_t kArena = 0x1B0000;   // the scene's work arena, which gallery_init leaves alone
constexpr uint32_t kArenaRoom = 0x1000;
constexpr uint32_t kReent = 0x5B0000;   // the C library's re-entrancy record
constexpr uint32_t kBreak = 0x640000;   // where the C library's heap starts

struct rig {
  brc_test::test_core t;
  Core& c = t.c;
  rig() {
    brc_test::write_data(c, brc_data_jobs);  // the unlock level's table
    c.st_u32(t.place(brc_sym_gl_info), kRecord);
    for (uint32_t k = 0; k < USECOL_CHARACTERS; ++k) c.st(brc_sym_userinfo, UserInfo::usecol.at(k), uint16_t(0x1FF));
    c.st(brc_sym_userinfo, UserInfo::usecol.at(7), uint16_t(0x401));
    c.st_u32(brc_sym_LimitStatus, 77);  // recomputed by every rule
  }
  uint8_t phase() { return c.ld(brc_sym_userinfo, UserInfo::phase); }
  uint32_t limit() { return c.ld_u32(brc_sym_LimitStatus); }
  uint16_t usecol(uint32_t k) { return c.ld(brc_sym_userinfo, UserInfo::usecol.at(k)); }
  // Every character's colour word, in id order.
  std::string colours() {
    std::string s;
    for (uint32_t k = 0; k < USECOL_CHARACTERS; ++k) s += std::to_string(usecol(k)) + " ";
    return s;
  }
};

std::string colours_of(uint16_t all, uint16_t seventh) {
  std::string s;
  for (uint32_t k = 0; k < USECOL_CHARACTERS; ++k) s += std::to_string(k == 7 ? seventh : all) + " ";
  return s;
}

// Story pictures seen before the call (entries 40.. of the save's flags), the phase before, the
// picture shown, then what the rule leaves. LimitStatus follows the phase: 2 and 3 both give 2.
TEST(GalleryUnlocks, StoryPicturesRaiseThePhaseAndColoursAtTheirCounts) {
  struct Case {
    uint32_t seen;
    uint8_t phase;
    int32_t shown;
    uint8_t want_phase;
    uint32_t want_limit;
    uint16_t want_colours, want_seventh;  // the others' word, and character 7's (0x401 before)
  };
  const Case cases[] = {
      {0, 0, 0, 2, 2, 0x1FF, 0x401},    // the first picture
      {14, 0, 14, 2, 2, 0x1FF, 0x401},  // 15: still the first step
      {15, 0, 15, 3, 2, 0x1FF, 0x401},  // 16
      {30, 0, 30, 3, 2, 0x1FF, 0x401},  // 31
      {31, 0, 31, 5, 5, 0x3FF, 0x601},  // 32: the tenth colour for everyone
      {40, 0, 40, 5, 5, 0x3FF, 0x601},  // 41
      {41, 0, 41, 5, 5, 0x7FF, 0x7FF},  // 42: every colour at once
      {5, 5, 5, 5, 5, 0x1FF, 0x401},    // never lowered
      {15, 4, 15, 4, 4, 0x1FF, 0x401},  // 16 with phase 4 already
      {3, 0, 0, 2, 2, 0x1FF, 0x401},    // a picture seen before counts once
      {0, 0, 42, 0, 0, 0x1FF, 0x401},   // an ending sets its flag and counts nowhere
      {15, 0, 57, 2, 2, 0x1FF, 0x401},  // the last ending: the count stays 15
  };
  for (const Case& k : cases) {
    rig r;
    for (uint32_t i = 0; i < k.seen; ++i) r.c.st(brc_sym_userinfo, UserInfo::gcheck.at(40 + i), 1u);
    r.c.st(brc_sym_userinfo, UserInfo::phase, k.phase);
    gallery_story_set(r.c, k.shown);
    const std::string what = "seen " + std::to_string(k.seen) + " shown " + std::to_string(k.shown);
    EXPECT_EQ(r.c.ld(brc_sym_userinfo, UserInfo::gcheck.at(40 + uint32_t(k.shown))), 1u) << what;
    EXPECT_EQ(r.phase(), k.want_phase) << what;
    EXPECT_EQ(r.limit(), k.want_limit) << what;
    EXPECT_EQ(r.colours(), colours_of(k.want_colours, k.want_seventh)) << what;
  }
}

TEST(GalleryUnlocks, OnlyTheStoryPicturesAreCounted) {
  rig r;
  // Every challenge, every picture before the story ones and every ending: none is a story picture.
  for (uint32_t i = 0; i < 40; ++i) r.c.st(brc_sym_userinfo, UserInfo::gcheck.at(i), 1u);
  for (uint32_t i = 82; i < 128; ++i) r.c.st(brc_sym_userinfo, UserInfo::gcheck.at(i), 1u);
  gallery_story_set(r.c, 1);
  EXPECT_EQ(r.phase(), 2) << "one story picture";
  EXPECT_EQ(r.limit(), 2u);
  EXPECT_EQ(r.c.ld(brc_sym_userinfo, UserInfo::gcheck.at(40)), 0u) << "only picture 41 was marked";
  EXPECT_EQ(r.c.ld(kRecord, GalleryInfo::gcheck.at(41)), 0) << "the gallery record's copy is not touched";
}

// Cleared challenges in the gallery record's copy (EASY 0-7, NORMAL 8-15, HARD 16-23) raise the
// phase to 1..5 at 1, 3, 7, 12 and 18, and open every colour at 24.
TEST(GalleryUnlocks, ClearedChallengesRaiseThePhaseAtTheirCounts) {
  struct Case {
    uint32_t cleared;
    uint8_t phase;
    uint8_t want_phase;
    uint32_t want_limit;
    bool all_colours;
  };
  const Case cases[] = {
      {0, 0, 0, 0, false},   {1, 0, 1, 1, false},  {2, 0, 1, 1, false},  {3, 0, 2, 2, false},
      {6, 0, 2, 2, false},   {7, 0, 3, 2, false},  {11, 0, 3, 2, false}, {12, 0, 4, 4, false},
      {17, 0, 4, 4, false},  {18, 0, 5, 5, false}, {23, 0, 5, 5, false}, {24, 0, 5, 5, true},
      {18, 5, 5, 5, false},  {3, 4, 4, 4, false},  {1, 3, 3, 2, false},
  };
  for (const Case& k : cases) {
    rig r;
    // The cleared ones spread over the three levels: every third number first.
    std::vector<uint32_t> order;
    for (uint32_t start = 0; start < 3; ++start)
      for (uint32_t i = start; i < 24; i += 3) order.push_back(i);
    for (uint32_t n = 0; n < k.cleared; ++n) r.c.st(kRecord, GalleryInfo::gcheck.at(order[n]), int32_t(n + 1));
    r.c.st(brc_sym_userinfo, UserInfo::phase, k.phase);
    gallery_bonus_set(r.c);
    const std::string what = "cleared " + std::to_string(k.cleared) + " phase " + std::to_string(k.phase);
    EXPECT_EQ(r.phase(), k.want_phase) << what;
    EXPECT_EQ(r.limit(), k.want_limit) << what;
    EXPECT_EQ(r.colours(), k.all_colours ? colours_of(0x7FF, 0x7FF) : colours_of(0x1FF, 0x401)) << what;
  }
}

TEST(GalleryUnlocks, KestoAndTheSavesOwnFlagsAreNotCounted) {
  rig r;
  for (uint32_t i = 24; i < 128; ++i) r.c.st(kRecord, GalleryInfo::gcheck.at(i), 1);  // KESTO and the rest
  for (uint32_t i = 0; i < 24; ++i) r.c.st(brc_sym_userinfo, UserInfo::gcheck.at(i), 1u);  // not yet copied
  gallery_bonus_set(r.c);
  EXPECT_EQ(r.phase(), 0);
  EXPECT_EQ(r.limit(), 0u);
  EXPECT_EQ(r.colours(), colours_of(0x1FF, 0x401));
}

struct init_rig : rig {
  uint32_t heap = t.place(brc_sym_HeapState);
  // The C library's heap from `brk`; the scene arena with room to spare.
  explicit init_rig(uint32_t brk) {
    clib_initial_data(c, kReent, brk);
    c.st(heap, HeapState::base, kArena);
    c.st(heap, HeapState::current, kArena + 0x20);
    c.st(heap, HeapState::end, kArena + 0x20 + kArenaRoom);
    c.st_u32(core_addr(c, brc_sym_gl_info), 0);
    for (uint32_t s = 0; s < 2; ++s) c.st(brc_sym_g_info, GameInfo::score.at(s), 4321);
    c.st(brc_sym_g_info, GameInfo::half_28, int16_t(0x0304));
    c.st_u32(t.place(brc_sym_PlayerCharacterId), 0x00070005);
    c.st_u32(t.place(brc_sym_StageNumber), 9);
    c.st(brc_sym_g_info, GameInfo::mode, GAME_MODE_GALLERY | 1u);
  }
};

TEST(GalleryInit, MakesTheRecordOnceAndClearsBothSides) {
  init_rig r(kBreak);
  gallery_init(r.c);
  const uint32_t record = r.c.ld_u32(core_addr(r.c, brc_sym_gl_info));
  EXPECT_GE(record, kBreak) << "from the C library's heap";
  EXPECT_LE(record + GalleryInfo::bytes, r.c.ld_u32(brc_sym_heap_end));
  EXPECT_EQ(r.c.ld(r.heap, HeapState::current), kArena + 0x20) << "nothing from the scene arena";
  EXPECT_EQ(r.c.ld_u8(GameInfo::half_28.in(brc_sym_g_info)), 255);
  EXPECT_EQ(r.c.ld_u8(GameInfo::half_28.in(brc_sym_g_info) + 1), 255);
  EXPECT_EQ(r.c.ld_u32(core_addr(r.c, brc_sym_PlayerCharacterId)), 0u);
  EXPECT_EQ(r.c.ld_u32(core_addr(r.c, brc_sym_StageNumber)), 0u);
  for (uint32_t s = 0; s < 2; ++s) EXPECT_EQ(r.c.ld(brc_sym_g_info, GameInfo::score.at(s)), 0) << "side " << s << "'s score";
  EXPECT_EQ(r.c.ld(brc_sym_g_info, GameInfo::over_both), 0x0101) << "both sides' games over";
  EXPECT_EQ(r.c.ld(brc_sym_g_info, GameInfo::mode), GAME_MODE_GALLERY | 1u) << "the mode word stays the title's";

  // A scene change empties the arena and the next scene fills it: the record and its picture stay.
  r.c.st(record, GalleryInfo::pict, 33);
  r.c.st(r.heap, HeapState::current, kArena);
  const uint32_t scene = dmalloc(r.c, kArenaRoom, 0);
  ASSERT_EQ(scene, kArena);
  r.c.fill(scene, 0xFF, kArenaRoom);
  // A second visit keeps the record and its picture, and takes nothing more from the heap.
  const uint32_t heap_end = r.c.ld_u32(brc_sym_heap_end);
  r.c.st(brc_sym_g_info, GameInfo::half_28, int16_t(0));
  gallery_init(r.c);
  EXPECT_EQ(r.c.ld_u32(core_addr(r.c, brc_sym_gl_info)), record);
  EXPECT_EQ(r.c.ld_u32(brc_sym_heap_end), heap_end);
  EXPECT_EQ(r.c.ld(record, GalleryInfo::pict), 33);
  EXPECT_EQ(r.c.ld(brc_sym_g_info, GameInfo::half_28), -1);
  // The heap's next block lies past the record.
  EXPECT_GE(mmalloc(r.c, 16, 0), record + GalleryInfo::bytes);
}

TEST(GalleryInit, AHeapWithoutRoomStopsNamingTheRecord) {
  init_rig r(brc_heap_limit - 0x100);  // the break's ceiling leaves less than the record
  EXPECT_EQ(brc_test::trap_what([&] { gallery_init(r.c); }),
            "gallery_init: the game heap has no room for \"gl_info\"");
  EXPECT_EQ(r.c.ld_u32(core_addr(r.c, brc_sym_gl_info)), 0u);
}

}  // namespace gallery_records_test
