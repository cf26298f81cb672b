// The drawing library tests' kit: what the boot executable and the module data give the packets on a
// fresh guest memory (the packet-record table with room for the four records, the C library's
// initial data, the buffer sizes and the copy template).
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "game/records/rows/player.h"
#include "game/draw/draw_list.h"
#include "game/draw/packet.h"
#include "game/draw/rows/packets.h"
#include "game/draw/rows/palettes.h"
#include "game/draw/rows/pxf_expand.h"
#include "game/draw/rows/texture_sets.h"
#include "game/draw/rows/textures.h"
#include "game/draw/textures.h"
#include "game/runtime/module.h"
#include "game/runtime/symbols.h"
#include "game/system/libc.h"
#include "game/draw/meter.h"
#include "game/system/rows/boot.h"
#include "game/system/rows/meter.h"
#include "testing/boot_image.h"

namespace draw_kit {

// The texture manager's, palettes' and texture sets' rows at their KR addresses, bound where this
// release leaves them to the symbol table (the tests write those addresses directly).
template <class Fixture>
void place_textures(Fixture& t) {
  t.place(brc_sym_pxf_slots);
  t.place(brc_sym_pxf_resident);
  t.place(brc_sym_pxf_area);
  t.place(brc_sym_pal_used);
  t.place(brc_sym_clut_stage);
  t.place(brc_sym_subpal_stage);
  t.place(brc_sym_fire_colours);
  t.place(brc_sym_lightning_colours);
  t.place(brc_sym_field_counter);
  t.place(brc_sym_pvr_min_size);
  t.place(brc_sym_reload_stack);
  t.place(brc_sym_decode_size);
  t.place(brc_sym_ist_dual_load);
  t.place(brc_sym_meter_marks);
  t.place(brc_sym_pal_top);
  t.place(brc_sym_PlayerCharacterId);
}

inline constexpr uint32_t kRecords = 0x5C0000;  // the four packet records, 0x20 apart (clear of the draw list)
inline constexpr uint32_t kReent = 0x5B0000;    // the C library's re-entrancy record
inline constexpr uint32_t kBreak = 0x640000;    // where its heap starts

constexpr uint32_t record(uint32_t k) { return kRecords + 0x20 * k; }

inline brc_test::boot_image executable() {
  brc_test::boot_image img;
  img.words("packet_records", brc_sym_packet_records, {record(0), record(1), record(2), record(3)});
  img.data("", kRecords, brc_test::bytes(0x20 * PACKET_COUNT, 0));
  return img;
}

// The module's constant tables, as the host writes them at instantiation (its tables of references
// need the executable's function table: brc_test::write_data binds them through a test's own).
inline void module_data(Core& c) {
  for (const core_data& d : core_module_linked().data)
    if (d.bytes)
      for (uint32_t i = 0; i < d.size; ++i) c.st_u8(d.addr + i, d.bytes[i]);
}

inline void prepare(Core& c) {
  clib_initial_data(c, kReent, kBreak);
  module_data(c);
  executable().write(c);
}

// The header of a PXF image of w x h 32-bit texels stored plain at `at` (tw, th: log2 of the texture
// size the GS is told; the buffer at least 64 texels wide).
inline void pxf_header_32(Core& c, uint32_t at, uint32_t w, uint32_t h, uint32_t tw, uint32_t th) {
  c.st_u16(at, 0x0000);
  c.st_u16(at + 2, uint16_t(w));
  c.st_u16(at + 4, uint16_t(h));
  c.st_u16(at + 6, uint16_t(tw << 12 | (w < 64 ? 64 : w)));
  c.st_u16(at + 8, uint16_t(th << 12 | h));
}

// A fresh guest memory ready for draw calls: the kit's data, the texture rows, the meter, the packets
// begun and an empty draw list.
template <class Fixture>
void ready_list(Fixture& t, Core& c) {
  prepare(c);
  place_textures(t);
  MeterReset(c);
  PacketInit(c);
  PacketBegin(c);
  SpriteInit(c);
}

// A PXF image of 2^tw x 2^th 32-bit texels stored plain, in a buffer 64 texels wide (tw at most 6);
// its texels (4 bytes each) are left as they are.
inline void plain_image(Core& c, uint32_t at, uint16_t tw, uint16_t th) {
  pxf_header_32(c, at, 1u << tw, 1u << th, tw, th);
}

// The u64 words of guest memory in [from, to).
inline std::vector<uint64_t> words(const Core& c, uint32_t from, uint32_t to) {
  std::vector<uint64_t> out;
  for (uint32_t a = from; a < to; a += 8) out.push_back(c.ld_u64(a));
  return out;
}

// An address as the Core log writes it.
inline std::string hex(uint32_t a) {
  char b[16];
  std::snprintf(b, sizeof b, "0x%08x", a);
  return b;
}

inline uint32_t record_of(const Core& c, uint32_t n) { return c.ld(brc_sym_handle_list, HandleList::packet.at(n)); }
inline uint32_t buffer_of(const Core& c, uint32_t n, uint32_t i) {
  return c.ld(record_of(c, n), PacketBuffer::buffer.at(i));
}
inline int32_t index_of(const Core& c, uint32_t n) { return c.ld(record_of(c, n), PacketBuffer::index); }
inline uint32_t write_of(const Core& c, uint32_t n) { return c.ld(record_of(c, n), PacketBuffer::write); }

}  // namespace draw_kit
