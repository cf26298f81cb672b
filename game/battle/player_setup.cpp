// The fighters' set-up after loading, the settings page and the information display; see player.h.
#include <iterator>
#include <string_view>

#include "game/battle/acts.h"
#include "game/battle/anime.h"
#include "game/battle/player.h"
#include "game/battle/pool_bases.h"
#include "game/battle/pools.h"
#include "game/battle/screen.h"
#include "game/draw/cells.h"
#include "game/object_draw/draw_pass.h"
#include "game/draw/palettes.h"
#include "game/draw/texture_sets.h"
#include "game/modes/sound_mode.h"
#include "game/system/game_info.h"
#include "game/system/module_text.h"
#include "game/system/pads.h"
#include "game/battle/sound_effects.h"
#include "game/battle/rows/anime.h"
#include "game/records/rows/player.h"
#include "game/battle/rows/player_setup.h"
#include "game/system/rows/game_info.h"
#include "game/system/rows/pads.h"

namespace {

// The debug lines of the set-up, which go to the game's empty debug print.
constexpr std::string_view kTexts[] = {"Player 1 Init ID %d\n", "Player 2 Init ID %d\n"};
// Packs the two debug lines into one text pool, which kData exports under
// brc_sym_PlayerSetupTexts.
constexpr text_pool<std::size(kTexts)> kPool(kTexts);

// Indexed by side, so side 0 passes 17 and side 1 passes 18 to CharacterWork_Initial.
constexpr int32_t kPlayerKinds[2] = {17, 18};  // CharacterWork_Initial's kinds of the two players
constexpr uint32_t kAnyButton = 0x74;          // the buttons that act on a page
constexpr uint32_t kVoiceCut = 0x54;           // of those, the ones that cut the voice playing first
constexpr int32_t kPageCpu = 0, kPageColour = 1, kPageSound = 4, kPageVoice = 6, kPagePrivate = 7;

// The side's PlayerData record inside g_info; init_side links it to the work, and setting_side
// toggles its cpu byte.
uint32_t data_of(uint32_t side) { return GameInfo::players.at(side).in(brc_sym_g_info); }
// The side's colour byte, kept in g_info's side_state.
uint8_t colour_of(Core& c, uint32_t side) { return c.ld(brc_sym_g_info, GameInfo::side_state.at(side)); }

// Builds one side's work, then points its PlayerData's enemy at the other side's pool slot. That
// slot's address is fixed, so side 0 can link to side 1 before side 1 is built.
void init_side(Core& c, uint32_t side) {
  const int16_t id = c.ld(core_addr(c, brc_sym_PlayerCharacterId), PlayerCharacterId::side.at(side));
  const uint32_t work = CharacterWork_Initial(c, kPlayerKinds[side], id);
  c.st(work, CharacterWork::nextact, -1);
  const uint32_t palette = GetCommonPaletteAddr(c, work, colour_of(c, side));
  c.st(work, CharacterWork::paltable, palette);
  c.st(work, CharacterWork::player, data_of(side));
  const uint32_t table = GetInstTbAddr(c, int32_t(side), uint32_t(id));
  c.st(work, CharacterWork::insttb, table);
  c.st(data_of(side), PlayerData::enemy, pool_work(player_works(c), 1 - side));
  SetAnimeNo(c, work, 0);
  // Animation 0 gets ANIME_NEW_ACT before the single ExeAnime, so that one step runs it as a
  // freshly started act.
  c.st(work, CharacterWork::animestate, uint16_t(c.ld(work, CharacterWork::animestate) | ANIME_NEW_ACT));
  ExeAnime(c, work);
  // The first image is loaded at once.
  ISTSetDualLoad(c, 1);
  CellMain(c, work);
  // Dual load is set back to 0 right after this one cell pass, so only the first image is loaded
  // this way.
  ISTSetDualLoad(c, 0);
  // The side byte is written last, after every call that receives the work.
  c.st(work, CharacterWork::side, uint8_t(side));
}

// The number a page's left and right change.
PlayerSettingNumbers::field<int32_t> number_of(int32_t page, uint32_t side) {
  // Any page other than 4 or 6 falls through to the private sound number, so callers must pass
  // only pages 4, 6 or 7.
  if (page == kPageSound) return PlayerSettingNumbers::sound.at(side);
  if (page == kPageVoice) return PlayerSettingNumbers::voice.at(side);
  return PlayerSettingNumbers::private_sound.at(side);
}

void setting_side(Core& c, uint32_t side) {
  const uint32_t numbers = core_addr(c, brc_sym_PlayerSettingNumbers);
  const work_addr work = pool_work(player_works(c), side);
  // Only the newly pressed word is read, so holding a button acts once, not every field.
  const uint32_t pressed = c.ld(PadPorts::port.at(side).in(core_addr(c, brc_sym_PadWork)), PadWork::pressed);
  int32_t page = c.ld(numbers, PlayerSettingNumbers::page.at(side));
  // Buttons outside kAnyButton are ignored. For example, 0x8 does nothing, while 0x20 acts on the
  // page.
  if (pressed & kAnyButton) {
    if (page == kPageCpu) {
      const uint32_t pd = data_of(side);
      // Any nonzero cpu value becomes 0, and 0 becomes 1.
      c.st(pd, PlayerData::cpu, uint8_t(c.ld(pd, PlayerData::cpu) == 0 ? 1 : 0));
    } else if (page == kPageColour) {
      // Colours cycle modulo PLAYER_COLOURS. For example, with six colours, colour 5 wraps to 0.
      const uint8_t colour = uint8_t((colour_of(c, side) + 1) % PLAYER_COLOURS);
      c.st(brc_sym_g_info, GameInfo::side_state.at(side), colour);
      const uint32_t palette = GetCommonPaletteAddr(c, work, colour);
      c.st(work, CharacterWork::paltable, palette);
      // Only this side's work is flagged DRAW_PALETTE_CHANGED; the other side's flags are
      // untouched.
      c.st(work, CharacterWork::drawflags, c.ld(work, CharacterWork::drawflags) | DRAW_PALETTE_CHANGED);
    } else if (page == kPageSound) {
      sound_request_main(c, c.ld(numbers, PlayerSettingNumbers::sound.at(side)), 0);
    } else if (page == kPageVoice) {
      // Only the kVoiceCut buttons stop the playing voice first. The other kAnyButton buttons
      // request the new voice over it.
      if (pressed & kVoiceCut) voice_off(c, work);
      voice_request(c, work, c.ld(numbers, PlayerSettingNumbers::voice.at(side)));
    } else if (page == kPagePrivate) {
      privatese_request(c, work, c.ld(numbers, PlayerSettingNumbers::private_sound.at(side)));
    }
  }
  // Left and right change a number only on the three sound pages. The number has no clamp, so it
  // can go below 0 or grow without limit.
  if (page == kPageSound || page == kPageVoice || page == kPagePrivate) {
    const auto number = number_of(page, side);
    // Pressing left and right together leaves the number unchanged.
    if (pressed & PAD_LEFT) c.st(numbers, number, c.ld(numbers, number) - 1);
    if (pressed & PAD_RIGHT) c.st(numbers, number, c.ld(numbers, number) + 1);
  }
  // The page moves after the button actions, so a button acts on the page shown before the move.
  if (pressed & PAD_UP) --page;
  if (pressed & PAD_DOWN) ++page;
  // For example, with 8 pages, up on page 0 gives -1 & 7 = 7, and down on page 7 gives 8 & 7 = 0.
  c.st(numbers, PlayerSettingNumbers::page.at(side), page & (PLAYER_SETTING_PAGES - 1));
}

}  // namespace

// Both works are built before either entry act, so each work's enemy link and data are in place
// when PreEnterActionSet runs.
void PlayerInit(Core& c) {
  init_side(c, 0);
  init_side(c, 1);
  const uint32_t works = player_works(c);
  PreEnterActionSet(c, pool_work(works, 0));
  PreEnterActionSet(c, pool_work(works, 1));
  // Runs one camera step. It then clears both sides' 16-bit force-stop timers.
  ScreenExecute(c);
  const uint32_t timers = core_addr(c, brc_sym_ForceStopTime);
  c.st(timers, ForceStopTimers::side.at(0), uint16_t(0));
  c.st(timers, ForceStopTimers::side.at(1), uint16_t(0));
}

// Side 0 is handled before side 1, and each reads only its own pad port, page and numbers.
void PlayerSetting(Core& c) {
  setting_side(c, 0);
  setting_side(c, 1);
}

// Takes the core but does nothing.
void PlayerInfoDisp(Core&) {}

namespace {
// Registers the three entry points so the core can call them.
const core_fn_def kFunctions[] = {CORE_FN(PlayerInit, 0), CORE_FN(PlayerSetting, 0), CORE_FN(PlayerInfoDisp, 0)};
const core_data kData[] = {kPool.data(brc_sym_PlayerSetupTexts)};
}  // namespace
const std::span<const core_fn_def> brc_fns_player_setup = kFunctions;
const std::span<const core_data> brc_data_player_setup = kData;
