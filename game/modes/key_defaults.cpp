// The key configuration's helpers (key_config.h): a side's buttons into its fighter, the vibration
// toggle, the defaults back, the assigned buttons' names; and the small message loader and the empty
// drawer that the game reaches through its tables.
#include "game/modes/key_config.h"

#include "game/battle/pool_bases.h"
#include "game/battle/sound_effects.h"
#include "game/draw/fonts.h"
#include "game/draw/texture_sets.h"
#include "game/draw/textures.h"
#include "game/menus/menu_common.h"
#include "game/menus/rows/key_config.h"
#include "game/modes/rows/key_defaults.h"
#include "game/modes/training.h"
#include "game/records/battle.h"
#include "game/runtime/symbols.h"
#include "game/system/archive.h"
#include "game/system/game_info.h"
#include "game/system/pads.h"
#include "game/system/rows/game_info.h"
#include "game/system/userinfo.h"

namespace {

constexpr int32_t kRowVibrate = 10;
constexpr int32_t kRowDefault = 11;
constexpr uint32_t kButtonEntries = 10;  // the entries a fighter takes (all but the vibration)
// A set bit in the game mode means the options screen is active; set_default then leaves the
// fighter alone.
constexpr uint32_t kOptionsMode = 0x1000;
constexpr uint32_t kSideways = PAD_LEFT | PAD_RIGHT;
constexpr uint32_t kDefaultKeys = BUTTON_CIRCLE | BUTTON_R2;
constexpr int32_t kMessageFile = 184;
constexpr uint32_t kMessageSets = 3;
constexpr ee_f32 kDepth2{0x40000000u};

// Guest address of the side's KeyConfig record inside userinfo.
uint32_t keys(int32_t side) { return UserInfo::keys.at(uint32_t(side)).in(brc_sym_userinfo); }

void check_side(int32_t side, const char* who) {
  // Traps for any side other than 0 or 1, before that side is used as an index into the key
  // records or the player pool.
  if (side != 0 && side != 1) core_raise_printf(WASM_RT_TRAP_OOB, "%s: side %d is neither 0 nor 1", who, side);
}

// The side's entries 0..9 into its fighter's button masks.
void to_fighter(Core& c, int32_t side) {
  // The side's fighter work is taken from the player pool; its player data holds the button masks.
  const work_addr fighter = pool_work(player_works(c), uint32_t(side));
  const player_data_addr data = c.ld(fighter, CharacterWork::player);
  // Only entries 0-9 are copied; the vibration setting stays in userinfo.
  for (uint32_t e = 0; e < kButtonEntries; ++e) c.st(data, PlayerData::keymask.at(e), c.ld(keys(side), KeyConfig::masks.at(e)));
}

}  // namespace

void set_activebtn(Core& c, int32_t side) {
  check_side(side, "set_activebtn");
  to_fighter(c, side);
}

void set_purupuru(Core& c, int32_t side, int32_t row) {
  check_side(side, "set_purupuru");
  // Nothing happens unless the row is VIBRATE; then either Left or Right flips the setting.
  if (row != kRowVibrate || (menu_pressed(c, side) & kSideways) == 0) return;
  sound_request(c, SOUND_MENU_MOVE);
  // XOR with 1 toggles the low bit, so two presses restore the original value.
  c.st(keys(side), KeyConfig::vibration, c.ld(keys(side), KeyConfig::vibration) ^ 1u);
}

void set_default(Core& c, int32_t side, int32_t row) {
  check_side(side, "set_default");
  if (row != kRowDefault || (menu_pressed(c, side) & kDefaultKeys) == 0) return;
  sound_request(c, SOUND_MENU_DECIDE);
  // Every mask entry of KeyConfig is rewritten from KEY_DEFAULTS; the vibration setting is not
  // touched.
  for (uint32_t e = 0; e < KeyConfig::masks.count; ++e) c.st(keys(side), KeyConfig::masks.at(e), KEY_DEFAULTS[e]);
  if ((c.ld(brc_sym_g_info, GameInfo::mode) & kOptionsMode) != 0) return;
  to_fighter(c, side);
}

void disp_activebtn(Core& c, int32_t side) {
  check_side(side, "disp_activebtn");
  for (uint32_t e = 0; e < kButtonEntries; ++e) {
    const uint32_t m = c.ld(keys(side), KeyConfig::masks.at(e));
    // Skips zero masks, masks with more than one bit set, and masks above 0x80, since only
    // single-bit masks 0x01..0x80 have a name.
    if (m == 0 || (m & (m - 1)) != 0 || m > 0x80) continue;
    // The trailing-zero count is the bit's index; for example, 0x08 reads by_bit[3].
    const uint32_t name = c.ld(brc_sym_KeyConfigButtons, KeyConfigButtonNames::by_bit.at(uint32_t(__builtin_ctz(m))));
    // Side 0 draws at x 256 and side 1 at x 512; entry e goes at y 138 + 24e, so entry 9 lands at
    // 354.
    FontDraw(c, name, 256 + 256 * side, 138 + 24 * int32_t(e), 255, kDepth2);
  }
}

void emess_init(Core& c) {
  const uint32_t work = core_addr(c, brc_sym_EmessWork);
  const uint32_t file = FileReadSelect(c, kMessageFile, 1);
  c.st(work, EmessWork::file, file);
  LinkAddrTb(c, file);
  // System sprites are cleared before this function allocates one for each present set.
  PXF_SysSpriteClear(c);
  for (uint32_t k = 0; k < kMessageSets; ++k) {
    const uint32_t entry = EmessFile::set.at(k).in(file);
    // A set address of 0 means no set; its sprite entry in EmessWork is not written.
    if (c.ld_u32(entry) == 0) continue;
    const int32_t sprite = PXF_GetSysSprite(c);
    c.st(work, EmessWork::sprite.at(k), int16_t(sprite));
    IST_Load(c, entry, sprite, -1);
  }
}

// Empty on purpose: it exists only as a table entry.
void kousi_disp(Core&) {}

namespace {
const core_fn_def kFunctions[] = {CORE_FN(set_activebtn, 0), CORE_FN(set_purupuru, 0), CORE_FN(set_default, 0),
                                  CORE_FN(disp_activebtn, 0), CORE_FN(emess_init, 0),   CORE_FN(kousi_disp, 0)};
}  // namespace
const std::span<const core_fn_def> brc_fns_key_defaults = kFunctions;
