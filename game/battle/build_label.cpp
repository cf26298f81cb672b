// The BUILD UP label and the players' kind bit.
#include "game/battle/build_label.h"

#include <string_view>

#include "game/battle/acts.h"
#include "game/battle/random.h"
#include "game/records/battle.h"
#include "game/draw/draw_list.h"
#include "game/draw/fonts.h"
#include "game/draw/sprite_arg.h"
#include "game/object_draw/work_sprites.h"
#include "game/menus/gallery.h"
#include "game/records/rows/info.h"
#include "game/modes/replay.h"
#include "game/runtime/ee_float.h"
#include "game/runtime/frame.h"
#include "game/runtime/symbols.h"
#include "game/story/rows/story.h"
#include "game/story/story.h"
#include "game/system/game_info.h"
#include "game/system/module_text.h"
#include "game/system/rows/build_label.h"
#include "game/system/rows/game_info.h"
#include "game/system/userinfo.h"

namespace {

// The label's only string; kPool packs it into one blob and records each string's offset, which
// Print_Build adds to the BuildLabelTexts symbol to find the text.
constexpr std::string_view kTexts[] = {"BUILD UP"};
constexpr text_pool<std::size(kTexts)> kPool(kTexts);
static_assert(kPool.size <= 16, "the texts outgrow their row in game/system/build_label.rows");

constexpr ee_f32 kLabelLeft{0x42400000};  // 48: the label starts this far left of the work

// A side's new kind byte from the mode, the replay, or the player's option.
uint8_t new_kind(Core& c, uint32_t side) {
  // Replay playback is checked before the gallery and story bits, so it wins even when those bits
  // are set in the same mode word; replay recording falls through to the later checks.
  const uint32_t mode = c.ld(brc_sym_g_info, GameInfo::mode);
  if ((mode & GAME_MODE_REPLAY) != 0 && c.ld(brc_sym_sc, SystemControl::replay_state) == REPLAY_PLAYBACK)
    return uint8_t(get_bcmode(c, int32_t(side)));
  if ((mode & GAME_MODE_GALLERY) != 0) {
    // The gallery record is reached through the pointer stored at gl_info. A negative kind becomes
    // 0, and any other value keeps only its low byte, so 0x1FE gives 0xFE.
    const int32_t kind = c.ld(c.ld_u32(core_addr(c, brc_sym_gl_info)), GalleryInfo::kind.at(side));
    return uint8_t(kind < 0 ? 0 : kind);
  }
  if ((mode & GAME_MODE_STORY) != 0) return uint8_t(c.ld(brc_sym_story, StoryProgress::kind.at(side)));
  // Outside those modes the option edits only bit 0 of the existing kind. Any option of 1 or more
  // sets it, -1 takes a random bit, and 0 or any other negative value clears it.
  const uint8_t old = c.ld(brc_sym_userinfo, UserInfo::character_kind.at(side));
  const int8_t option = c.ld(brc_sym_userinfo, UserInfo::kind_option.at(side));
  if (option >= 1) return old | 1;
  // Random advances the shared seed, so each side with option -1 uses up one step.
  if (option == -1) return uint8_t(old | (Random(c) & 1));  // the new seed's bit 0
  return old & 0xFE;
}

}  // namespace

// Projects the work's world position into a temporary guest frame and sets the work's blend mode.
// It then draws the label at the truncated screen point, using the work's alpha and its priority
// converted to float as the depth. A screen point of (100.75, 200.5) gives the label (52, 200).
void Print_Build(Core& c, uint32_t work) {
  // The frame is popped when this scope ends, so the guest stack pointer is the same on return as
  // on entry.
  guest_frame screen(c, ProjectedPoint::bytes, false);
  ObjWorld2ScreenV(c, work, screen.addr());
  SetBlendingMode(c, c.ld(work, CharacterWork::blendmode));
  const ee_f32 x = c.ld(screen.addr(), ProjectedPoint::x);
  const ee_f32 y = c.ld(screen.addr(), ProjectedPoint::y);
  FontDraw(c, brc_sym_BuildLabelTexts + kPool.off[0], ee_fpu_cvt_w_s(x - kLabelLeft), ee_fpu_cvt_w_s(y),
           c.ld(work, CharacterWork::alpha), ee_fpu_cvt_s_w(c.ld(work, CharacterWork::priority)));
}

void Read_Playdat(Core& c) {
  // Side 0 is resolved and stored before side 1, which fixes the order in which random sides step
  // the seed.
  for (uint32_t side = 0; side < 2; ++side) {
    const uint8_t kind = new_kind(c, side);
    c.st(brc_sym_userinfo, UserInfo::character_kind.at(side), kind);
  }
}

namespace {
// The text pool is registered as module data at BuildLabelTexts. The spans below export it and the
// two functions.
const core_data kData[] = {kPool.data(brc_sym_BuildLabelTexts)};
const core_fn_def kFunctions[] = {
    CORE_FN_AS(ActFn, Print_Build, 0),
    CORE_FN(Read_Playdat, 0),
};
}  // namespace
const std::span<const core_data> brc_data_build_label = kData;
const std::span<const core_fn_def> brc_fns_build_label = kFunctions;
