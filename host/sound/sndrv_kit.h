// Test fixture for the sound driver: a driver whose chip reports every register write and
// sound-RAM transfer with the sample it happened at, and a fake disc that serves synthetic music
// (32 KiB chunks of looping ADPCM) and files placed at given sectors, recording every read.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <map>
#include <vector>

#include "host/common/le.h"
#include "host/sound/sndrv.h"

namespace sndrv_test {

struct RegWrite {
  uint64_t clock;
  uint32_t reg;
  uint16_t value;
};
struct RamWrite {
  uint64_t clock;
  uint32_t word;  // first word address
  uint32_t count;
};

struct Recorder {
  sndrv* driver = nullptr;
  std::vector<RegWrite> regs;
  std::vector<RamWrite> rams;

  uint64_t clock() const { return driver ? sndrv_block(driver)->clock : 0; }
  static void on_reg(void* user, spu2*, uint32_t reg, uint16_t value) {
    auto* r = static_cast<Recorder*>(user);
    r->regs.push_back({r->clock(), reg, value});
  }
  static void on_ram(void* user, spu2*, uint32_t addr, const uint16_t*, uint32_t count) {
    auto* r = static_cast<Recorder*>(user);
    r->rams.push_back({r->clock(), addr, count});
  }
  static void attach(sndrv* d, void* value) {
    auto* r = static_cast<Recorder*>(value);
    r->driver = d;
    spu2* chip = sndrv_spu2(d);
    chip->reg_hook = &on_reg;
    chip->ram_hook = &on_ram;
    chip->hook_user = r;
  }
  void clear() {
    regs.clear();
    rams.clear();
  }
  // Writes of one register, in order.
  std::vector<RegWrite> to(uint32_t reg) const {
    std::vector<RegWrite> out;
    for (const RegWrite& w : regs)
      if (w.reg == reg) out.push_back(w);
    return out;
  }
};

// The disc. Sectors outside the placed files hold music: 16-byte ADPCM blocks (shift 4, filter 0,
// pseudo-random nibbles) whose last block in every 8-sector run (each 16 KiB half of a chunk
// starting at a multiple of 16) carries the end and repeat flags, so each ring loops onto its start.
struct FakeDisc {
  struct Read {
    uint64_t clock;
    uint32_t lsn, sectors;
    bool ok;
  };
  sndrv* driver = nullptr;  // for the clock of each read; may stay null
  std::vector<Read> reads;
  int fail = 0;              // this many reads fail next
  bool early_loop = false;   // the left half's 17th block loops: the voice jumps back early
  std::map<uint32_t, std::vector<uint8_t>> files;  // by first sector

  static uint8_t noise(uint32_t lsn, uint32_t at) {
    uint32_t x = lsn * 0x9E3779B1u ^ at * 0x85EBCA77u;
    x ^= x >> 15;
    x *= 0x2C1B3C6Du;
    x ^= x >> 12;
    return uint8_t(x);
  }
  void sector(uint32_t lsn, uint8_t* p) const {
    for (const auto& [first, bytes] : files) {
      const uint64_t off = (uint64_t(lsn) - first) * SNDRV_SECTOR;
      if (lsn >= first && off < bytes.size()) {
        std::memset(p, 0, SNDRV_SECTOR);
        std::memcpy(p, bytes.data() + off, std::min<uint64_t>(SNDRV_SECTOR, bytes.size() - off));
        return;
      }
    }
    for (uint32_t b = 0; b < SNDRV_SECTOR / 16; ++b) {
      uint8_t* block = p + 16 * b;
      block[0] = 0x04;
      block[1] = 0;
      if (lsn % 8 == 7 && b == SNDRV_SECTOR / 16 - 1) block[1] = 0x03;
      if (early_loop && lsn % 16 == 0 && b == 16) block[1] = 0x03;
      for (uint32_t k = 2; k < 16; ++k) block[k] = noise(lsn, 16 * b + k);
    }
  }
  static int read(void* user, uint32_t lsn, uint32_t sectors, uint8_t* dest) {
    auto* f = static_cast<FakeDisc*>(user);
    const uint64_t clock = f->driver ? sndrv_block(f->driver)->clock : 0;
    const bool ok = f->fail <= 0;
    f->reads.push_back({clock, lsn, sectors, ok});
    if (!ok) {
      --f->fail;
      return -1;
    }
    for (uint32_t i = 0; i < sectors; ++i) f->sector(lsn + i, dest + size_t(i) * SNDRV_SECTOR);
    return 0;
  }
};

inline std::vector<uint8_t> words(std::initializer_list<uint32_t> list) {
  std::vector<uint8_t> out(4 * list.size());
  size_t i = 0;
  for (uint32_t w : list) le_put_u32(out.data() + 4 * i++, w);
  return out;
}

// A driver with the recorder attached (unless asked not to) and the fake disc as its reader.
struct TestDriver {
  Recorder rec;
  FakeDisc disc;
  sndrv_ptr d;

  explicit TestDriver(bool record = true) {
    d.reset(sndrv_create_attached(&FakeDisc::read, &disc, record ? &Recorder::attach : nullptr, &rec));
    disc.driver = d.get();
  }
  TestDriver(const TestDriver&) = delete;
  TestDriver& operator=(const TestDriver&) = delete;

  sndrv_state* s() const { return sndrv_block(d.get()); }
  spu2* chip() const { return sndrv_spu2(d.get()); }
  uint64_t clock() const { return s()->clock; }
  void cmd(uint32_t id, std::initializer_list<uint32_t> args) { send(id, words(args)); }
  void send(uint32_t id, const std::vector<uint8_t>& payload) {
    sndrv_command(d.get(), id, payload.empty() ? nullptr : payload.data(), uint32_t(payload.size()));
  }
  std::vector<int16_t> render(uint32_t n) {
    std::vector<int16_t> out(2 * size_t(n));
    sndrv_render(d.get(), out.data(), n);
    return out;
  }
  // Renders until pred() holds, at most limit samples; false when it never did.
  template <class Pred>
  bool render_until(Pred pred, uint32_t limit, std::vector<int16_t>* keep = nullptr) {
    int16_t pair[2];
    for (uint32_t i = 0; i < limit; ++i) {
      if (pred()) return true;
      sndrv_render(d.get(), pair, 1);
      if (keep) keep->insert(keep->end(), pair, pair + 2);
    }
    return pred();
  }
  // A byte of sound RAM.
  uint8_t ram_byte(uint32_t byte) const {
    const uint16_t w = chip()->ram[(byte >> 1) & SPU2_RAM_MASK];
    return uint8_t(byte & 1 ? w >> 8 : w);
  }
};

// An se_trans payload: the 64-byte header {channel, data bytes, EE source} and the data, whose
// byte i is (i * 7 + seed) & 0x7F (the first byte non-negative, so the upload is accepted) except
// the blocks' flag bytes, which stay 0 so the effect plays to its end.
inline std::vector<uint8_t> trans_payload(uint32_t channel, uint32_t data_bytes, uint8_t seed = 1) {
  std::vector<uint8_t> p(64 + data_bytes);
  le_put_u32(p.data(), channel);
  le_put_u32(p.data() + 4, data_bytes);
  le_put_u32(p.data() + 8, 0x00123400);
  for (uint32_t i = 0; i < data_bytes; ++i) p[64 + i] = i % 16 == 1 ? 0 : uint8_t((i * 7 + seed) & 0x7F);
  return p;
}

}  // namespace sndrv_test
