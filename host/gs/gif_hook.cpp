/*
 * Hands each GIF send to the draw stream with views of guest RAM, the scratchpad and the GS
 * privileged registers, tagged with the packet index from gif_packet_of. It compares the stream's
 * frame number before and after the send to decide whether to append a frame record to an open
 * dump.
 */
#include "host/gs/gif_hook.h"

#include "game/draw/rows/packets.h"
#include "game/runtime/symbols.h"
#include "host/core/core_host.h"
#include "host/core/guest.h"

namespace {

uint32_t last_frame(const dl_stream* s) {
  const dl_frame* f = dl_stream_frame(s);
  return f ? f->number : 0;
}

}  // namespace

int32_t gif_packet_of(core_host* host, uint32_t tag_addr) {
  // Bit 31 only marks a scratchpad chain, so 0x80000100 is compared as 0x100.
  const uint32_t addr = tag_addr & 0x7FFFFFFFu;
  for (uint32_t k = 0; k < GIF_HOOK_PACKETS; ++k) {
    const uint32_t p = ee_r32(host, HandleList::packet.at(k).in(brc_sym_handle_list));
    // The record's two buffer addresses must lie in RAM; the game alternates between them.
    if (p == 0 || uint64_t(PacketBuffer::buffer.in(p)) + PacketBuffer::buffer.bytes > DMA_RAM_SIZE) continue;
    if (ee_r32(host, PacketBuffer::buffer.at(0).in(p)) == addr || ee_r32(host, PacketBuffer::buffer.at(1).in(p)) == addr)
      return int32_t(k);
  }
  return DL_TAG_UNKNOWN;
}

void on_gif(void* user, uint32_t tag_addr) {
  gif_hook* hook = static_cast<gif_hook*>(user);
  core_host* host = hook->host;
  // If this number changes during the send, the send finished a frame; it is 0 while the stream
  // has no frame.
  const uint32_t before = last_frame(hook->stream);

  // Null when host memory does not reach the whole register block; the stream then gets no
  // register view and no frame record is written.
  const uint8_t* priv = host->mem_size >= uint64_t(GIF_HOOK_PRIV) + GSDUMP_PRIV_SIZE ? host->mem + GIF_HOOK_PRIV
                                                                                     : nullptr;
  dma_view view;
  view.ram = {ee_rptr(host, 0, uint32_t(DMA_RAM_SIZE)), size_t(DMA_RAM_SIZE)};
  view.spr = {ee_rptr(host, GIF_HOOK_SPR, uint32_t(DMA_SPR_SIZE)), size_t(DMA_SPR_SIZE)};
  view.priv = priv;
  dl_stream_send(hook->stream, view, tag_addr, gif_packet_of(host, tag_addr));

  // A frame record needs an open file and the guest registers.
  if (hook->dump && hook->dump->file && priv && last_frame(hook->stream) != before)
    gsdump_frame(hook->dump, priv);
}
