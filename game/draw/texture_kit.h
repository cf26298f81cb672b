// The fixture of the texture, palette and texture-set tests: a test host over a fresh guest memory
// with the kit's tables, the texture rows placed and the packets begun; and the words an image
// transfer leaves in packet 2.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "game/draw/draw_kit.h"
#include "game/draw/packet.h"
#include "testing/host_kit.h"

namespace draw_kit {

class texture_fixture : public ::testing::Test {
 protected:
  void SetUp() override {
    prepare(c);
    place_textures(t);
    PacketInit(c);
    PacketBegin(c);
  }

  brc_test::test_host t;
  Core& c = t.h.core;
};

// An image transfer as packet 2 holds it: the cnt tag and its six quadwords (GIF tag, BITBLTBUF,
// TRXPOS, TRXREG, TRXDIR, the IMAGE tag), then the reference to the data.
inline std::vector<uint64_t> transfer(uint64_t psm, uint64_t dbp, uint64_t dbw, uint64_t w, uint64_t h,
                                      uint64_t nloop, uint32_t data, uint32_t bytes) {
  return {0x10000006,
          0,
          0x4000000000000001,
          0xEEEE,
          dbp << 32 | dbw << 48 | psm << 56,
          0x50,
          0,
          0x51,
          h << 32 | w,
          0x52,
          0,
          0x53,
          nloop | 0x8000 | 0x0800000000000000,
          0,
          uint64_t(bytes / 16) | 0x40000000 | uint64_t(data) << 32,
          0};
}

}  // namespace draw_kit
