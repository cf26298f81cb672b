// The drawing library's GS packets: four double-buffered packet records, found through handle_list
// by packet number (0 frame set-up and clear, 1 never written, 2 uploads and the draw list, 3 debug
// text and the final frame copy). Each packet is a DMA chain for the GIF channel: cnt, refs and end
// tags with GIF tags and A+D register writes between them. The host names a GIF send by comparing
// its chain address with the records' buffers.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "game/runtime/functions.h"
#include "game/runtime/module.h"
#include "game/runtime/record.h"

// A GS quadword as its two 64-bit halves (a GIF tag; an A+D write: the value low, the register high).
struct GsQword : brc_record<GsQword> {
  static constexpr field<uint64_t> low{0};
  static constexpr field<uint64_t> high{8};
  static constexpr uint32_t bytes = 16;
};
BRC_RECORD(GsQword, low, high);

// A register write as PacketPackRegsWithTag reads it: the register first, then its value.
struct RegPair : brc_record<RegPair> {
  static constexpr field<uint64_t> reg{0};
  static constexpr field<uint64_t> value{8};
  static constexpr uint32_t bytes = 16;
};
BRC_RECORD(RegPair, reg, value);

// One loop of a REGLIST GIF tag over PRIM, RGBAQ, XYZ2, XYZ2 (register word 0x5510): a two-vertex
// primitive in one colour (the frame clear's sprite, the load meter's bars and lines).
struct PrimTwoVertices : brc_record<PrimTwoVertices> {
  static constexpr field<uint64_t> prim{0};
  static constexpr field<uint64_t> rgbaq{8};
  static constexpr field<uint64_t> xyz_first{16};
  static constexpr field<uint64_t> xyz_second{24};
  static constexpr uint32_t bytes = 32;
  static constexpr uint64_t regs = 0x5510;  // the GIF tag's register word
};
BRC_RECORD(PrimTwoVertices, prim, rgbaq, xyz_first, xyz_second);

inline constexpr uint32_t PACKET_COUNT = 4;

// One packet record: its two buffers, written in turn from send to send.
struct PacketBuffer : brc_record<PacketBuffer> {
  static constexpr field_array<uint32_t, 2> buffer{0};  // EE addresses of the two buffers
  static constexpr field<uint32_t> write{8};            // next byte to write, a multiple of 8
  static constexpr field<uint32_t> open_tag{12};        // the cnt tag whose count is still open, or 0
  static constexpr field<int32_t> index{16};            // the buffer being written: 0 or 1
  static constexpr field<uint32_t> channel{20};         // the GIF channel's register block
  static constexpr uint32_t bytes = 24;
};
BRC_RECORD(PacketBuffer, buffer, write, open_tag, index, channel);

// handle_list: the record address of each packet; packet_records (the executable's table) has the
// same shape and is where PacketInit finds them.
struct HandleList : brc_record<HandleList> {
  static constexpr field_array<uint32_t, PACKET_COUNT> packet{0};
  static constexpr uint32_t bytes = 4 * PACKET_COUNT;
};
BRC_RECORD(HandleList, packet);

// packet_sizes (module data): the bytes of each of a packet's two buffers.
struct PacketSizes : brc_record<PacketSizes> {
  static constexpr field_array<uint32_t, PACKET_COUNT> size{0};
  static constexpr uint32_t bytes = 4 * PACKET_COUNT;
};
BRC_RECORD(PacketSizes, size);

// The DMA environment record sceDmaGetEnv fills and sceDmaPutEnv writes back.
struct DmaEnv : brc_record<DmaEnv> {
  static constexpr field<uint16_t> notify{6};  // one bit per channel
  static constexpr uint32_t bytes = 24;
};
BRC_RECORD(DmaEnv, notify);

// DMA tag and GIF tag words.
inline constexpr uint64_t DMA_ID_CNT = 0x10000000;
inline constexpr uint64_t DMA_ID_NEXT = 0x20000000;
inline constexpr uint64_t DMA_ID_REFS = 0x40000000;
inline constexpr uint64_t DMA_ID_END = 0x70000000;
inline constexpr uint64_t GIF_AD_TAG = 0x1000000000000000;  // PACKED, one register (NLOOP added)
inline constexpr uint64_t GIF_REG_AD = 0xE;
inline constexpr uint64_t GIF_EOP = 0x8000;
inline constexpr uint32_t GIF_CHANNEL_NUMBER = 2;
inline constexpr uint32_t SCRATCHPAD_BIT = 0x80000000;

// Little-endian bytes of constant words, for module-data images.
template <class T, std::size_t N>
constexpr std::array<uint8_t, sizeof(T) * N> le_bytes(const std::array<T, N>& words) {
  std::array<uint8_t, sizeof(T) * N> out{};
  for (std::size_t i = 0; i < N; ++i)
    for (std::size_t b = 0; b < sizeof(T); ++b) out[i * sizeof(T) + b] = uint8_t(uint64_t(words[i]) >> (8 * b));
  return out;
}

void PacketInit(Core& c);
void PacketBegin(Core& c);
uint32_t PacketDmaTagCnt(Core& c, int32_t n);
uint32_t PacketDmaTagRef(Core& c, int32_t n, uint32_t addr, int32_t bytes);
uint32_t PacketDmaTagRefs(Core& c, int32_t n, uint32_t addr, int32_t bytes);
uint32_t PacketDmaTagEnd(Core& c, int32_t n, int32_t bytes);
uint32_t PacketGifTag(Core& c, int32_t n, uint64_t low, uint64_t high);
uint32_t PacketPackReg(Core& c, int32_t n, uint64_t reg, uint64_t value);
uint32_t PacketPackRegWithTag(Core& c, int32_t n, uint64_t reg, uint64_t value);
uint32_t PacketPackRegsWithTag(Core& c, int32_t n, uint32_t pairs, int32_t count);
uint32_t PacketCopy(Core& c, int32_t n, uint32_t source, int32_t bytes);
uint32_t PacketPointerGet(Core& c, int32_t n);
void PacketPointerSet(Core& c, int32_t n, uint32_t pointer);
void PacketEnd(Core& c, int32_t wait);
void PacketSendNow(Core& c, int32_t n);
void PacketSendIt(Core& c, uint32_t chain);
void PacketDmaSpr(Core& c, uint32_t chain);
// Closes the open cnt tag of the packet record at `packet` (nothing when none is open).
void packetLastCheck(Core& c, uint32_t packet);

// The write pointer of packet n after checking that `bytes` more fit in its current buffer (ending
// exactly at its end is fine); traps naming the packet when they would pass it. For code that writes
// at a returned pointer directly.
uint32_t PacketRoom(Core& c, int32_t n, uint32_t bytes);

extern const std::span<const core_fn_def> brc_fns_packets;
extern const std::span<const core_data> brc_data_packets;
