// The gallery's working record and the two unlock rules that turn gallery progress into the unlock
// level and the colour unlocks; see gallery.h.
#include "game/menus/gallery.h"

#include <array>
#include <string_view>

#include "game/records/rows/player.h"
#include "game/battle/rows/round.h"
#include "game/menus/rows/gallery_records.h"
#include "game/records/rows/info.h"
#include "game/runtime/symbols.h"
#include "game/system/game_info.h"
#include "game/system/heap.h"
#include "game/modes/game_state.h"
#include "game/system/jobs.h"
#include "game/system/module_text.h"
#include "game/system/rows/game_info.h"
#include "game/system/rows/jobs.h"
#include "game/system/userinfo.h"

namespace {

constexpr std::string_view kTexts[] = {"gl_info"};
constexpr text_pool<std::size(kTexts)> kPool(kTexts);

constexpr uint32_t kFirstStory = 40;  // story pictures 40-81, endings 82-97
constexpr uint32_t kStoryPictures = 42;
constexpr uint32_t kCountedChallenges = 24;  // EASY, NORMAL and HARD; KESTO is not counted
constexpr uint16_t kAllColours = 0x7FF;
constexpr uint16_t kTenthColour = 0x200;

void raise_phase(Core& c, uint8_t to) {
  if (c.ld(brc_sym_userinfo, UserInfo::phase) < to) c.st(brc_sym_userinfo, UserInfo::phase, to);
  SetLimitStatus(c);
}

void colours(Core& c, uint16_t set_all, uint16_t add) {
  for (uint32_t k = 0; k < USECOL_CHARACTERS; ++k) {
    const uint16_t now = c.ld(brc_sym_userinfo, UserInfo::usecol.at(k));
    c.st(brc_sym_userinfo, UserInfo::usecol.at(k), uint16_t(set_all != 0 ? set_all : now | add));
  }
}

}  // namespace

void gallery_init(Core& c) {
  const uint32_t word = core_addr(c, brc_sym_gl_info);
  if (c.ld_u32(word) == 0) {
    // From the C library's heap, not the scene arena: the record outlives every scene change, and a
    // challenge's rules written on the gallery screen must still be there when the fight reads them.
    const uint32_t record = mmalloc(c, GalleryInfo::bytes, brc_sym_GalleryRecordTexts + kPool.off[0]);
    // The game stores through the block unchecked; a heap without room stops here instead.
    if (record == 0) core_raise_what(WASM_RT_TRAP_UNREACHABLE, "gallery_init: the game heap has no room for \"gl_info\"");
    c.st_u32(word, record);
  }
  c.st(brc_sym_g_info, GameInfo::half_28, int16_t(-1));  // both sides' selection bytes 255
  c.fill(core_addr(c, brc_sym_PlayerCharacterId), 0, 4);
  InitGameinfo_ByGameOver(c, 0);
  InitGameinfo_ByGameOver(c, 1);
  c.st_u32(core_addr(c, brc_sym_StageNumber), 0);
}

void gallery_story_set(Core& c, int32_t n) {
  const uint32_t u = brc_sym_userinfo;
  c.st(u, UserInfo::gcheck.at(kFirstStory + uint32_t(n)), 1u);
  uint32_t seen = 0;
  for (uint32_t i = kFirstStory; i < kFirstStory + kStoryPictures; ++i)
    if (c.ld(u, UserInfo::gcheck.at(i)) != 0) ++seen;
  if (seen >= 1) raise_phase(c, 2);
  if (seen >= 16) raise_phase(c, 3);
  if (seen >= 32) {
    raise_phase(c, 5);
    colours(c, 0, kTenthColour);
  }
  if (seen >= kStoryPictures) {
    colours(c, kAllColours, 0);
    SetLimitStatus(c);
  }
  SetLimitStatus(c);
}

void gallery_bonus_set(Core& c) {
  const uint32_t record = c.ld_u32(core_addr(c, brc_sym_gl_info));
  uint32_t cleared = 0;
  for (uint32_t i = 0; i < kCountedChallenges; ++i)
    if (c.ld(record, GalleryInfo::gcheck.at(i)) != 0) ++cleared;
  constexpr std::array<uint32_t, 5> kSteps = {1, 3, 7, 12, 18};
  for (uint32_t k = 0; k < kSteps.size(); ++k)
    if (cleared >= kSteps[k]) raise_phase(c, uint8_t(k + 1));
  if (cleared >= kCountedChallenges) {
    colours(c, kAllColours, 0);
    SetLimitStatus(c);
  }
  SetLimitStatus(c);
}

namespace {
const core_fn_def kFunctions[] = {CORE_FN(gallery_init, 0), CORE_FN(gallery_story_set, 0), CORE_FN(gallery_bonus_set, 0)};
const core_data kData[] = {kPool.data(brc_sym_GalleryRecordTexts)};
}  // namespace
const std::span<const core_fn_def> brc_fns_gallery_records = kFunctions;
const std::span<const core_data> brc_data_gallery_records = kData;
