/*
 * Defines the header's GIF and DMA entry points by forwarding each one to its dl_dma_detail
 * counterpart.
 */
#include "host/gs/dl_dma.h"

#include "host/gs/dl_dma_walk.h"

// Assigning a default dl_gif zeroes every field, so NLOOP 0 makes the next quadword read as a GIF
// tag.
void gif_reset(dl_gif& gif) { gif = dl_gif{}; }

void gif_data(dl_gif& g, std::span<const uint8_t> data, dl_sink& sink) { dl_dma_detail::gif_data_to(g, data, sink); }

dma_result dma_walk(const dma_view& view, uint32_t addr, dl_gif& gif, dl_sink& sink) {
  return dl_dma_detail::dma_walk_to(view, addr, gif, sink);
}
