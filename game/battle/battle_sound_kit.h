// The battle's sound requests for its tests: sound packs a fight's requests can name, and the driver's
// queue read back as the sounds asked for.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "game/runtime/core.h"
#include "game/battle/sound_effects.h"

namespace brc_test {
class test_core;
}  // namespace brc_test

namespace battle_kit {

// The sound requests of a fight made readable: common banks A and B with one 16-byte sound per id
// (bank A's id map the identity), voice packs and private banks of 64 sounds for both sides, and
// the driver's queue read back as what was asked for: "93" a common sound, "v1:12" voice 12 of
// side 1, "p0:7" private sound 7 of side 0 (a repeat of the last sound reads as that sound again;
// channel stops are left out).
struct sound_rig {
  static constexpr uint32_t kPacks = 0x8E0000;  // bank A, bank B, voices 0, voices 1, 0x1000 apart
  static constexpr uint32_t kSounds = 64, kSoundBytes = 16;
  static constexpr uint32_t pack(int32_t kind) {
    return kind == SE_BANK_A ? kPacks : kind == SE_BANK_B ? kPacks + 0x1000 : kind == SE_VOICE_0 ? kPacks + 0x2000 : kPacks + 0x3000;
  }
  Core& c;
  std::string last;
  explicit sound_rig(brc_test::test_core& t);
  // What the queue holds since the last call, oldest first.
  std::vector<std::string> sent();
};

}  // namespace battle_kit
