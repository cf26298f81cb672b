// The battle's sound requests for its tests (battle_sound_kit.h).
#include "game/battle/battle_sound_kit.h"

#include "game/system/rows/sound_effects.h"
#include "game/system/rows/sound_requests.h"
#include "game/system/sound_requests.h"
#include "testing/core_kit.h"

namespace battle_kit {

// Places the request rows and the sound-effect rows, then sets IOPLockFlag and se_channel to 1 and
// the driver's last_key to -1. Each of the six pack kinds is then pointed at pack(kind) with 64
// sounds.
sound_rig::sound_rig(brc_test::test_core& t) : c(t.c) {
  for (auto row : {brc_sym_SoundRequest, brc_sym_IOPLockFlag, brc_sym_SoundDriver, brc_sym_SoundQueue}) t.place(row);
  for (auto row : {brc_sym_se_packs, brc_sym_se_bank_a_map, brc_sym_se_channel, brc_sym_se_channel_owner}) t.place(row);
  c.st_u32(core_addr(c, brc_sym_IOPLockFlag), 1);
  c.st_u32(core_addr(c, brc_sym_se_channel), 1);
  c.st(core_addr(c, brc_sym_SoundDriver), SoundDriver::last_key, -1);
  const uint32_t packs = core_addr(c, brc_sym_se_packs);
  for (int32_t kind : {SE_BANK_A, SE_BANK_B, SE_VOICE_0, SE_PRIVATE_0, SE_VOICE_1, SE_PRIVATE_1}) {
    c.st(packs, SePacks::addr.at(uint32_t(kind)), pack(kind));
    c.st(packs, SePacks::count.at(uint32_t(kind)), int32_t(kSounds));
    // Writes 65 offsets (k from 0 to 64). After a 4 * 65 = 260 byte offset header, sound k starts
    // at 260 + 16k, so sound 3 is at 308.
    for (uint32_t k = 0; k <= kSounds; ++k) c.st(pack(kind), SePack::offset.at(k), 4 * (kSounds + 1) + kSoundBytes * k);
  }
  // Bank A's map is the identity, so id 5 names sound 5.
  for (uint32_t id = 0; id < kSounds; ++id) c.st(core_addr(c, brc_sym_se_bank_a_map), SeBankAMap::sound.at(id), id);
}

std::vector<std::string> sound_rig::sent() {
  std::vector<std::string> out;
  const uint32_t q = core_addr(c, brc_sym_SoundQueue);
  const uint32_t base = core_addr(c, brc_sym_SoundRequest);
  // Walks the ring from read to write and wraps modulo SOUND_QUEUE.
  for (int32_t i = c.ld(q, SoundQueue::read); i != c.ld(q, SoundQueue::write); i = (i + 1) % int32_t(SOUND_QUEUE)) {
    const uint32_t e = SoundRequestQueue::entry.at(uint32_t(i)).in(base);
    const uint32_t words = SoundRequest::payload.in(e);
    const int32_t command = c.ld(e, SoundRequest::command);
    if (command == SND_SE_TRANS) {
      const uint32_t addr = c.ld_u32(words + 8);
      // Every pack's sounds end below 260 + 16 * 64 = 1284 bytes, inside its 0x1000 span. Masking
      // therefore finds the pack base: an address 340 past bank B's base gives k = 5 and reads as
      // "69".
      const uint32_t at = addr & ~0xFFFu;
      const uint32_t k = (addr - at - 4 * (kSounds + 1)) / kSoundBytes;
      if (at == pack(SE_BANK_A)) last = std::to_string(k);
      else if (at == pack(SE_BANK_B)) last = std::to_string(k + 64);
      else last = (at == pack(SE_VOICE_0) ? "v0:" : "v1:") + std::to_string(k);
    } else if (command == SND_BANK_PLAY) {
      last = "p" + std::to_string(c.ld_u32(words + 4)) + ":" + std::to_string(c.ld_u32(words + 8));
    } else if (command != SND_SE_AGAIN) {
      continue;
    }
    out.push_back(last);
  }
  // Moving read up to write means the next call reports only newer requests.
  c.st(q, SoundQueue::read, c.ld(q, SoundQueue::write));
  return out;
}

}  // namespace battle_kit
