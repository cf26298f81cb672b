// Uploads and image transfers: writing uploads' deferred blocks into GS memory, recycling the upload
// lists at frame begin, and the points where image transfers enter the draw layer.
//
// An upload that starts on a block boundary may leave its blocks pending: its packed pixels stay in
// its list's buffer and are written into the swizzled memory only when something reads those blocks.
// Everything that reads GS memory therefore goes through `ensure` first.
#include <algorithm>

#include "host/gs/dl_internal.h"

namespace {

struct block_size {
  uint32_t w, h;  // pixels
};

block_size block_of_psm(uint32_t psm) {
  switch (psm) {
    case GS_PSMCT16: return {16, 8};
    case GS_PSMT8: return {16, 16};
    case GS_PSMT4: return {32, 16};
    default: return {8, 8};  // PSMCT32, PSMCT24
  }
}

}  // namespace

void write_pending(dl_stream& s, uint32_t block) {
  if (block >= GS_BLOCKS) return;
  s.pending[block] = 0;
  const uint32_t seq = s.owner[block];
  for (const upload_list& list : s.uploads) {
    if (seq < list.first || seq - list.first >= list.records.count) continue;
    const dl_upload& u = list.records.data[seq - list.first];
    if (u.offset > list.data_size || u.size > list.data_size - u.offset) return;
    const block_size bs = block_of_psm(u.psm);
    const uint64_t bx = uint64_t(s.pos[block] & 0xFFFF) * bs.w, by = uint64_t(s.pos[block] >> 16) * bs.h;
    if (bx >= u.w || by >= u.h) return;
    const uint32_t w = uint32_t(std::min<uint64_t>(u.w - bx, bs.w));
    const uint32_t h = uint32_t(std::min<uint64_t>(u.h - by, bs.h));
    gs_write_sub(&s.gs, u.psm, u.base, u.width, uint32_t(u.x + bx), uint32_t(u.y + by), w, h,
                 {list.data.get() + u.offset, size_t(u.size)}, u.w, uint32_t(bx), uint32_t(by));
    ++s.stats.blocks_written_on_read;
    return;
  }
}

void ensure(dl_stream& s, uint32_t psm, uint32_t base, uint32_t width, uint32_t x, uint32_t y, uint32_t w,
            uint32_t h) {
  if (!gs_psm_supported(psm) || w == 0 || h == 0) return;
  const block_size bs = block_of_psm(psm);
  const uint64_t x_end = uint64_t(x) + w, y_end = uint64_t(y) + h;
  for (uint64_t by = y / bs.h * bs.h; by < y_end; by += bs.h)
    for (uint64_t bx = x / bs.w * bs.w; bx < x_end; bx += bs.w) {
      const uint32_t b = gs_block_of(psm, base, width, uint32_t(bx), uint32_t(by));
      if (s.pending[b]) write_pending(s, b);
    }
}

void uploads_recycle(dl_stream& s) {
  s.upload_cur ^= 1;
  upload_list& list = s.uploads[s.upload_cur];
  if (list.records.count != 0) {
    // Its uploads are two frame begins old: what they still owe GS memory is written now.
    const uint64_t lo = list.first, hi = lo + list.records.count;
    for (uint32_t b = 0; b < GS_BLOCKS; ++b)
      if (s.pending[b] && s.owner[b] >= lo && s.owner[b] < hi) write_pending(s, b);
  }
  list.records.count = 0;
  list.data_size = 0;
  list.first = s.upload_seq + 1;
}

gs_local* dl_stream_gs_mem(dl_stream* s) {
  for (uint32_t b = 0; b < GS_BLOCKS; ++b)
    if (s->pending[b]) write_pending(*s, b);
  for (upload_list& list : s->uploads)
    for (uint32_t i = 0; i < list.records.count; ++i) list.records.data[i].superseded = 1;
  ++s->mem_gen;
  return &s->gs;
}

// ---- Image transfers ----
//
// Host-to-local transfers (texture and palette uploads) and copies within GS memory are not carried
// out yet: a transfer is never opened, so the IMAGE data that follows it is dropped, and each such
// transfer or copy counts as unsupported. Textures and palettes are then read from GS memory as it
// stands. The functions below are where that work enters.

void xfer_open(dl_stream& s) {
  s.transfer.active = 0;
  count_unsupported(s);
}

void xfer_image(dl_stream& s, std::span<const uint8_t> data) {
  static_cast<void>(data);  // no transfer is ever open to take it
  s.transfer.active = 0;
}

void xfer_complete_from_memory(dl_stream& s) {
  // Only reached with a transfer that has received part of its data, which cannot happen while
  // transfers are never opened.
  s.transfer.active = 0;
}

void local_copy(dl_stream& s) { count_unsupported(s); }
