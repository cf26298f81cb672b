// The drawing library's GS packets: four double-buffered packet records, found through handle_list
// by packet number (0 frame set-up and clear, 1 never written, 2 uploads and the draw list, 3 debug
// text and the final frame copy). The host names a GIF send by comparing its chain address with the
// records' buffers. Fields are added by the first module that needs them.
#pragma once

#include "game/draw/addresses.h"
#include "game/runtime/record.h"

inline constexpr uint32_t PACKET_COUNT = 4;

// One packet record: its two buffers, written in turn from send to send.
struct PacketBuffer {
  static constexpr field_array<uint32_t, 2> buffer{0};  // EE addresses of the two buffers
  static constexpr uint32_t bytes = 24;
};
BRC_RECORD(PacketBuffer, buffer);

// handle_list: the record address of each packet.
struct HandleList {
  static constexpr field_array<uint32_t, PACKET_COUNT> packet{0};
  static constexpr uint32_t bytes = 4 * PACKET_COUNT;
};
BRC_RECORD(HandleList, packet);
