// The packet writers. A packet is written front to back; a cnt tag stays open until the next tag or
// the send closes it with the number of quadwords written after it. Every write is checked against
// the end of the buffer it goes into, so a packet that outgrows its buffer stops the Core instead of
// overwriting the heap behind it.
#include "game/draw/packet.h"

#include "game/draw/rows/packets.h"
#include "game/runtime/imports.h"
#include "game/runtime/symbols.h"
#include "game/system/libc.h"

namespace {

constexpr std::array<uint32_t, PACKET_COUNT> kSizes = {0x20000, 0x10000, 0x80000, 0x10000};
constexpr auto kSizeBytes = le_bytes(kSizes);

const char* const kOverflow[PACKET_COUNT] = {
    "packet 0: a write would pass the end of its 131072-byte buffer",
    "packet 1: a write would pass the end of its 65536-byte buffer",
    "packet 2: a write would pass the end of its 524288-byte buffer",
    "packet 3: a write would pass the end of its 65536-byte buffer",
};

constexpr uint32_t CHCR_TTE = 0x40;  // the channel passes DMA tags on to the GIF

uint32_t record_of(Core& c, int32_t n) { return c.ld(brc_sym_handle_list, HandleList::packet.at(uint32_t(n))); }

uint32_t current_buffer(Core& c, uint32_t rec) {
  return c.ld(rec, PacketBuffer::buffer.at(uint32_t(c.ld(rec, PacketBuffer::index))));
}

// Traps when `bytes` written at `at` would pass the end of packet n's current buffer.
void check_room(Core& c, int32_t n, uint32_t rec, uint32_t at, uint32_t bytes) {
  const uint32_t end = current_buffer(c, rec) + c.ld(brc_sym_packet_sizes, PacketSizes::size.at(uint32_t(n)));
  if (uint64_t(at) + bytes > end) core_raise_what(WASM_RT_TRAP_OOB, kOverflow[n]);
}

// Appends u64 words at the write pointer; the new write pointer.
uint32_t put(Core& c, int32_t n, uint32_t rec, std::initializer_list<uint64_t> words) {
  const uint32_t w = c.ld(rec, PacketBuffer::write);
  check_room(c, n, rec, w, uint32_t(8 * words.size()));
  uint32_t at = w;
  for (uint64_t word : words) {
    c.st_u64(at, word);
    at += 8;
  }
  c.st(rec, PacketBuffer::write, at);
  return at;
}

// Adds the quadwords written after the open tag to its count (a trailing half quadword counts).
void close_tag(Core& c, uint32_t rec) {
  const uint32_t tag = c.ld(rec, PacketBuffer::open_tag);
  if (tag == 0) return;
  const uint32_t qwords = (c.ld(rec, PacketBuffer::write) - tag - 8) >> 4;
  c.st_u64(tag, c.ld_u64(tag) + qwords);
  c.st(rec, PacketBuffer::open_tag, 0);
}

// DMA tags start on a quadword.
void align(Core& c, uint32_t rec) {
  const uint32_t w = c.ld(rec, PacketBuffer::write);
  if (w & 15) c.st(rec, PacketBuffer::write, w + 8);
}

uint32_t dma_tag(Core& c, int32_t n, uint64_t low) {
  const uint32_t rec = record_of(c, n);
  close_tag(c, rec);
  align(c, rec);
  return put(c, n, rec, {low, 0});
}

uint64_t qwords_of(int32_t bytes) { return uint64_t(int64_t(bytes / 16)); }

// Closes packet n and sends it when anything was written since its last send, then turns to its
// other buffer.
void close_and_send(Core& c, int32_t n, bool wait) {
  const uint32_t rec = record_of(c, n);
  const uint32_t start = current_buffer(c, rec);
  if (c.ld(rec, PacketBuffer::write) == start) return;
  close_tag(c, rec);
  align(c, rec);
  put(c, n, rec, {DMA_ID_END | 1, 0, GIF_EOP, 0});
  const uint32_t channel = c.ld(rec, PacketBuffer::channel);
  w2c_env_sceDmaSync(c.env, channel, 0, 0);
  w2c_env_FlushCache(c.env, 0);
  w2c_env_sceDmaSend(c.env, channel, start);
  if (wait) w2c_env_sceDmaSync(c.env, channel, 0, 0);
  const int32_t index = c.ld(rec, PacketBuffer::index) ^ 1;
  c.st(rec, PacketBuffer::index, index);
  c.st(rec, PacketBuffer::open_tag, 0);
  c.st(rec, PacketBuffer::write, c.ld(rec, PacketBuffer::buffer.at(uint32_t(index))));
}

}  // namespace

void PacketInit(Core& c) {
  const uint32_t channel = w2c_env_sceDmaGetChan(c.env, GIF_CHANNEL_NUMBER);
  c.st_u32(channel, c.ld_u32(channel) & ~CHCR_TTE);
  uint32_t rec[PACKET_COUNT];
  for (uint32_t k = 0; k < PACKET_COUNT; ++k) {
    rec[k] = c.ld(brc_sym_packet_records, HandleList::packet.at(k));
    c.st(rec[k], PacketBuffer::channel, channel);
  }
  // The order fixes where each buffer lands in the heap.
  static constexpr struct {
    uint32_t packet, buffer;
  } kOrder[] = {{0, 0}, {1, 1}, {2, 1}, {3, 0}, {0, 1}, {1, 0}, {2, 0}, {3, 1}};
  for (const auto& o : kOrder) {
    const uint32_t a = clib::malloc(c, c.ld(brc_sym_packet_sizes, PacketSizes::size.at(o.packet)));
    // The game would go on writing its packets at address 0; the port stops instead.
    if (a == 0) core_raise_what(WASM_RT_TRAP_UNREACHABLE, "PacketInit: the C library has no room for a packet buffer");
    c.st(rec[o.packet], PacketBuffer::buffer.at(o.buffer), a);
  }
  for (uint32_t k = 0; k < 3; ++k) c.st(rec[k], PacketBuffer::index, 0);
  for (uint32_t k = 0; k < PACKET_COUNT; ++k) c.st(brc_sym_handle_list, HandleList::packet.at(k), rec[k]);
  c.st(rec[3], PacketBuffer::index, 0);
}

void PacketBegin(Core& c) {
  for (uint32_t k = 0; k < PACKET_COUNT; ++k) {
    const uint32_t rec = record_of(c, int32_t(k));
    c.st(rec, PacketBuffer::write, current_buffer(c, rec));
    c.st(rec, PacketBuffer::open_tag, 0);
  }
}

uint32_t PacketDmaTagCnt(Core& c, int32_t n) {
  const uint32_t rec = record_of(c, n);
  close_tag(c, rec);
  align(c, rec);
  const uint32_t tag = c.ld(rec, PacketBuffer::write);
  const uint32_t after = put(c, n, rec, {DMA_ID_CNT, 0});
  c.st(rec, PacketBuffer::open_tag, tag);
  return after;
}

uint32_t PacketDmaTagRef(Core& c, int32_t n, uint32_t addr, int32_t bytes) {
  dma_tag(c, n, qwords_of(bytes) | DMA_ID_NEXT | uint64_t(addr) << 32);
  return record_of(c, n);
}

uint32_t PacketDmaTagRefs(Core& c, int32_t n, uint32_t addr, int32_t bytes) {
  return dma_tag(c, n, qwords_of(bytes) | DMA_ID_REFS | uint64_t(addr) << 32);
}

uint32_t PacketDmaTagEnd(Core& c, int32_t n, int32_t bytes) { return dma_tag(c, n, qwords_of(bytes) | DMA_ID_END); }

uint32_t PacketGifTag(Core& c, int32_t n, uint64_t low, uint64_t high) { return put(c, n, record_of(c, n), {low, high}); }

uint32_t PacketPackReg(Core& c, int32_t n, uint64_t reg, uint64_t value) {
  return put(c, n, record_of(c, n), {value, reg});
}

uint32_t PacketPackRegWithTag(Core& c, int32_t n, uint64_t reg, uint64_t value) {
  return put(c, n, record_of(c, n), {GIF_AD_TAG | 1, GIF_REG_AD, value, reg});
}

uint32_t PacketPackRegsWithTag(Core& c, int32_t n, uint32_t pairs, int32_t count) {
  const uint32_t rec = record_of(c, n);
  const uint32_t w = c.ld(rec, PacketBuffer::write);
  check_room(c, n, rec, w, 16 + 16 * uint32_t(count > 0 ? count : 0));
  put(c, n, rec, {GIF_AD_TAG | uint64_t(int64_t(count)), GIF_REG_AD});
  uint32_t at = w + 16;
  for (int32_t i = 0; i < count; ++i) {
    const uint32_t pair = pairs + RegPair::bytes * uint32_t(i);
    c.st(at, GsQword::low, c.ld(pair, RegPair::value));
    c.st(at, GsQword::high, c.ld(pair, RegPair::reg));
    at += GsQword::bytes;
  }
  c.st(rec, PacketBuffer::write, at);
  return at;
}

uint32_t PacketCopy(Core& c, int32_t n, uint32_t source, int32_t bytes) {
  const uint32_t rec = record_of(c, n);
  uint32_t at = c.ld(rec, PacketBuffer::write);
  if (bytes < 8) return at;
  const uint32_t words = uint32_t(bytes) / 8;
  check_room(c, n, rec, at, words * 8);
  for (uint32_t i = 0; i < words; ++i) {
    c.st_u64(at, c.ld_u64(source + 8 * i));
    at += 8;
  }
  c.st(rec, PacketBuffer::write, at);
  return at;
}

uint32_t PacketPointerGet(Core& c, int32_t n) { return c.ld(record_of(c, n), PacketBuffer::write); }

void PacketPointerSet(Core& c, int32_t n, uint32_t pointer) { c.st(record_of(c, n), PacketBuffer::write, pointer); }

void packetLastCheck(Core& c, uint32_t packet) { close_tag(c, packet); }

uint32_t PacketRoom(Core& c, int32_t n, uint32_t bytes) {
  const uint32_t rec = record_of(c, n);
  const uint32_t w = c.ld(rec, PacketBuffer::write);
  check_room(c, n, rec, w, bytes);
  return w;
}

void PacketEnd(Core& c, int32_t wait) {
  for (uint32_t k = 0; k < PACKET_COUNT; ++k) close_and_send(c, int32_t(k), wait != 0);
}

void PacketSendNow(Core& c, int32_t n) { close_and_send(c, n, false); }

void PacketSendIt(Core& c, uint32_t chain) {
  w2c_env_sceGsSyncPath(c.env, 0, 0);
  const uint32_t channel = w2c_env_sceDmaGetChan(c.env, GIF_CHANNEL_NUMBER);
  w2c_env_sceDmaSync(c.env, channel, 0, 0);
  w2c_env_FlushCache(c.env, 0);
  w2c_env_sceDmaSend(c.env, channel, chain);
  w2c_env_sceGsSyncPath(c.env, 0, 0);
}

void PacketDmaSpr(Core& c, uint32_t chain) {
  const uint32_t channel = w2c_env_sceDmaGetChan(c.env, GIF_CHANNEL_NUMBER);
  w2c_env_sceDmaSync(c.env, channel, 0, 0);
  w2c_env_FlushCache(c.env, 0);
  w2c_env_sceDmaSend(c.env, channel, chain | SCRATCHPAD_BIT);
}

namespace {
const core_fn_def kFunctions[] = {
    CORE_FN(PacketInit, 0),           CORE_FN(PacketBegin, 0),          CORE_FN(PacketDmaTagCnt, 0),
    CORE_FN(PacketDmaTagRef, 0),      CORE_FN(PacketDmaTagRefs, 0),     CORE_FN(PacketDmaTagEnd, 0),
    CORE_FN(PacketGifTag, 0),         CORE_FN(PacketPackReg, 0),        CORE_FN(PacketPackRegWithTag, 0),
    CORE_FN(PacketPackRegsWithTag, 0), CORE_FN(PacketCopy, 0),          CORE_FN(PacketPointerGet, 0),
    CORE_FN(PacketPointerSet, 0),     CORE_FN(PacketEnd, 0),            CORE_FN(PacketSendNow, 0),
    CORE_FN(PacketSendIt, 0),         CORE_FN(PacketDmaSpr, 0),
    // The debug routine that closes a packet's open tag.
    CORE_FN(packetLastCheck, 0),
};
const core_data kData[] = {{brc_sym_packet_sizes, kSizeBytes.data(), uint32_t(kSizeBytes.size())}};
}  // namespace
const std::span<const core_fn_def> brc_fns_packets = kFunctions;
const std::span<const core_data> brc_data_packets = kData;
