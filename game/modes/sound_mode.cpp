// The sound mode and music volume settings as the driver gets them, and one sound of any pack kind
// played straight on the sound layer's rotating channels (the sound test, the title's hidden
// sequences, the players' set-up and the talk scenes' backdrop ask for sounds this way).
#include "game/modes/sound_mode.h"

#include "game/battle/sound_effects.h"
#include "game/runtime/symbols.h"
#include "game/system/sound_requests.h"
#include "game/system/userinfo.h"
#include "game/system/rows/game_info.h"
#include "game/system/rows/sound_effects.h"

int32_t get_soundmode(Core& c) {
  const int32_t mode = SnDrvGetBgmMode(c);
  c.st(brc_sym_userinfo, UserInfo::sound_mode, uint8_t(mode));
  return mode;
}

void set_soundmode(Core& c, int32_t mode) {
  SnDrvBgmMode(c, mode);
  c.st(brc_sym_userinfo, UserInfo::sound_mode, uint8_t(mode));
}

void set_bgmvol(Core& c) {
  const int8_t volume = c.ld(brc_sym_userinfo, UserInfo::music_volume);
  c.st(brc_sym_userinfo, UserInfo::music_current, volume);
  SnDrvBgmVol(c, int32_t(volume) << 10);
}

void sound_rec_clear(Core& c) { SnDrvReqClear(c); }

void sound_request_main(Core& c, int32_t n, int32_t kind) {
  const uint32_t packs = core_addr(c, brc_sym_se_packs);
  if (n >= c.ld(packs, SePacks::count.at(uint32_t(kind)))) return;
  const int32_t channel = c.ld_s32(core_addr(c, brc_sym_se_channel));
  c.st(core_addr(c, brc_sym_se_channel_owner), SeChannelOwner::owner.at(uint32_t(channel)), kind);
  if (kind == SE_PRIVATE_1 || kind == SE_PRIVATE_0) {
    SnDrvSeVReq(c, channel, kind == SE_PRIVATE_1 ? 1 : 0, n);
  } else {
    int32_t sound = n;
    if (kind == SE_BANK_A) sound = int32_t(c.ld(core_addr(c, brc_sym_se_bank_a_map), SeBankAMap::sound.at(uint32_t(n))));
    se_send(c, c.ld(packs, SePacks::addr.at(uint32_t(kind))), sound);
  }
  se_channel_step(c);
}

namespace {
const core_fn_def kFunctions[] = {CORE_FN(get_soundmode, 0), CORE_FN(set_soundmode, 0), CORE_FN(set_bgmvol, 0),
                                  CORE_FN(sound_rec_clear, 0), CORE_FN(sound_request_main, 0)};
}  // namespace
const std::span<const core_fn_def> brc_fns_sound_mode = kFunctions;
