// The pads: libpad's DMA buffers at pad_read_buf, one 256-byte buffer per port, given to
// scePadPortOpen. The pad imports keep each port's request window {start vblank, end vblank} in the
// last 8 bytes of its buffer, so the window is guest state like the rest. Fields are added by the
// first module that needs them.
#pragma once

#include "game/runtime/record.h"

struct PadDmaBuffer : brc_record<PadDmaBuffer> {
  static constexpr field<uint32_t> window_start{248};
  static constexpr field<uint32_t> window_end{252};
  static constexpr uint32_t bytes = 256;
};
BRC_RECORD(PadDmaBuffer, window_start, window_end);

// pad_read_buf: the buffers of ports 0 and 1.
struct PadReadBuf : brc_record<PadReadBuf> {
  static constexpr field_array<PadDmaBuffer, 2> port{0};
  static constexpr uint32_t bytes = 512;
};
BRC_RECORD(PadReadBuf, port);
