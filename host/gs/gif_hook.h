// The GIF hook: how the game's drawing reaches the draw layer.
//
// The Core host calls its GIF callback for every DMA send the game makes on the GIF channel, inside
// the game's sceDmaSend. `on_gif` is that callback: it names the game packet the chain came from by
// finding its address among the buffers of the game's four packet records (listed in `handle_list`),
// lets the draw layer walk the chain over guest memory within the call, and, while a GS dump is
// written, records every frame the send finished.
#pragma once

#include <cstdint>

#include "game/draw/packet.h"
#include "host/gs/dl_stream.h"
#include "host/gs/gs_dump.h"

struct core_host;

// Guest addresses the hook reads.
inline constexpr uint32_t GIF_HOOK_PRIV = 0x12000000;  // the GS privileged registers
inline constexpr uint32_t GIF_HOOK_SPR = 0x70000000;   // the scratchpad
inline constexpr uint32_t GIF_HOOK_PACKETS = PACKET_COUNT;  // packet records in handle_list

// The user record of the host's GIF callback.
struct gif_hook {
  core_host* host = nullptr;
  dl_stream* stream = nullptr;
  gs_dump* dump = nullptr;  // none, or the dump slot (written while its file is open)
};

// The packet a chain at `tag_addr` (bit 31: in the scratchpad) came from: k when the record at
// handle_list[k] is not 0, lies with its two buffer addresses inside RAM, and holds the address
// (without bit 31) as either buffer; the lowest such k; DL_TAG_UNKNOWN when none does.
int32_t gif_packet_of(core_host* host, uint32_t tag_addr);

// The host's GIF callback (core_gif_cb); `user` is a gif_hook.
void on_gif(void* user, uint32_t tag_addr);
