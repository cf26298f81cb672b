// Uploads and image transfers: host-to-local transfers recorded as uploads, copies within GS memory,
// the deferred writing of upload blocks, and the recycling of the two upload lists at frame begin.
//
// The game uploads every texture and palette again each frame. A finished transfer is kept as an
// upload record with its packed pixels and their hash, so that a texture can be taken straight from
// it; an upload that starts on a block boundary does not touch the swizzled memory at all: its
// blocks are only marked pending, with the upload as their owner, and are written when something
// reads them, when a later upload covers them only in part, or when the list is recycled.
// Everything that reads GS memory therefore goes through `ensure` (or `dl_stream_gs_mem`) first.
#include <algorithm>
#include <cstring>

#include "host/gs/dl_internal.h"

using namespace dl_detail;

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

constexpr uint64_t DATA_START = uint64_t(8) << 20;  // first capacity of a list's data buffer

uint64_t round16(uint64_t v) { return (v + 15) & ~uint64_t(15); }

// Bytes of a w x h rectangle in the packed transfer format.
uint64_t packed_size(uint32_t psm, uint32_t w, uint32_t h) {
  return (uint64_t(w) * h * gs_psm_bits(psm) + 7) >> 3;
}

// Room for `need` bytes in the list's data buffer, keeping its data_size bytes; false when that
// would take the list past its limit (or its record count is at its limit).
bool reserve_data(upload_list& list, uint64_t need) {
  if (need > DL_UPLOAD_DATA_MAX || list.records.count >= DL_UPLOADS_MAX) return false;
  if (need <= list.data_capacity) return true;
  uint64_t cap = list.data_capacity ? list.data_capacity : DATA_START;
  while (cap < need) cap *= 2;
  std::unique_ptr<uint8_t[]> bigger(new (std::nothrow) uint8_t[size_t(cap)]);
  if (!bigger) std::abort();
  if (list.data_size) std::memcpy(bigger.get(), list.data.get(), size_t(list.data_size));
  list.data = std::move(bigger);
  list.data_capacity = cap;
  return true;
}

// Whether a rectangle's blocks, widened to whole pages as the GS pages them, overlap a framebuffer.
bool rect_in_surface(const dl_stream& s, uint32_t psm, uint32_t base, uint32_t width, uint32_t x, uint32_t y,
                     uint32_t w, uint32_t h) {
  const uint32_t first = gs_block_of(psm, base, width, x, y);
  const uint32_t last = gs_block_of(psm, base, width, x + w - 1, y + h - 1);
  return blocks_in_surface(s, first & ~31u, last | 31u);
}

// Rectangle writes and reads go through gs_mem in pieces at most 2048 pixels wide: a transfer may be
// up to 4095 pixels wide, and its coordinates wrap at 2048 as the GS's do.
void write_wide(dl_stream& s, const dl_upload& u, std::span<const uint8_t> data) {
  for (uint32_t c = 0; c < u.w; c += GS_MAX_RECT_W)
    gs_write_sub(&s.gs, u.psm, u.base, u.width, u.x + c, u.y, std::min(u.w - c, GS_MAX_RECT_W), u.h, data, u.w,
                 c, 0);
}

// Reads a w x h rectangle from GS memory and packs it in the transfer format into dst, which holds
// `size` bytes; only bytes from `from` on are written (those before are data already received). The
// spare high nibble of an odd PSMT4 picture's last byte becomes 0.
void read_packed(dl_stream& s, uint32_t psm, uint32_t base, uint32_t width, uint32_t x, uint32_t y, uint32_t w,
                 uint32_t h, uint8_t* dst, uint64_t from, uint64_t size) {
  if (from >= size || w == 0) return;
  std::memset(dst + from, 0, size_t(size - from));
  const uint32_t bits = gs_psm_bits(psm), rb = gs_read_bytes(psm);
  const uint64_t first_pixel = from * 8 / bits;
  uint8_t* row = s.scratch.get();  // a row of 4,095 words at most
  for (uint64_t r = first_pixel / w; r < h; ++r) {
    for (uint32_t c = 0; c < w; c += GS_MAX_RECT_W) {
      const uint32_t n = std::min(w - c, GS_MAX_RECT_W);
      gs_read_rect(&s.gs, psm, base, width, x + c, uint32_t(y + r), n, 1, {row + size_t(c) * rb, size_t(n) * rb});
    }
    for (uint32_t c = 0; c < w; ++c) {
      const uint64_t p = r * w + c;
      const uint8_t* px = row + size_t(c) * rb;
      if (psm == GS_PSMT4) {
        if (p / 2 >= from) dst[p / 2] |= uint8_t((px[0] & 0xF) << (4 * (p & 1)));
        continue;
      }
      const uint32_t nb = bits / 8;  // PSMCT24: the word's three low bytes
      for (uint32_t k = 0; k < nb; ++k)
        if (p * nb + k >= from) dst[p * nb + k] = px[k];
    }
  }
}

// The open transfer's data goes at the end of the current list's buffer; false when the list is full.
bool place_transfer(dl_stream& s) {
  upload_list& list = s.uploads[s.upload_cur];
  if (!reserve_data(list, list.data_size + s.transfer.size + 16)) return false;
  s.transfer.data_offset = list.data_size;
  return true;
}

// The transfer's data is all there: the list's data grows over it and the upload is recorded.
void finish(dl_stream& s) {
  dl_transfer& t = s.transfer;
  t.received = t.size;
  s.uploads[s.upload_cur].data_size = t.data_offset + round16(t.size);
  transfer_done(s);
}

// Calls f(block, x, y, column, row) for every block of the upload's rectangle in its PSM's block
// grid, from the block-aligned start: (x, y) is the block's first pixel, (column, row) its place.
template <class F>
void for_each_block(const dl_upload& u, F&& f) {
  const gs_layout* L = gs_layout_of(u.psm);
  if (!L) return;  // an upload is only ever made in a supported format
  const block_size bs = block_of_psm(u.psm);
  const uint64_t x0 = u.x / bs.w * bs.w, y0 = u.y / bs.h * bs.h;
  const uint64_t x_end = uint64_t(u.x) + u.w, y_end = uint64_t(u.y) + u.h;
  uint32_t row = 0;
  for (uint64_t by = y0; by < y_end; by += bs.h, ++row) {
    uint32_t col = 0;
    for (uint64_t bx = x0; bx < x_end; bx += bs.w, ++col)
      f(gs_block_in(*L, u.base, u.width, uint32_t(bx), uint32_t(by)), bx, by, col, row);
  }
}

// The upload with sequence number `seq` in either list, or nullptr.
dl_upload* upload_by_seq(dl_stream& s, uint32_t seq) {
  if (seq == 0) return nullptr;
  for (upload_list& list : s.uploads)
    if (seq >= list.first && seq - list.first < list.records.count) return &list.records.data[seq - list.first];
  return nullptr;
}

// The content hash of the finished transfer's bytes. The game sends most of its textures and
// palettes again every field, unchanged, to where they were: when the last upload that covered the
// transfer's first block has the same rectangle and format and its bytes equal these (a compare runs
// many times faster than the hash, which takes one serial step every 8 bytes), its hash is this one's.
uint64_t upload_hash(dl_stream& s, const dl_transfer& t, std::span<const uint8_t> data) {
  const uint32_t first = gs_block_of(t.psm, t.dbp, t.dbw, t.dsax, t.dsay);
  const uint32_t seq = first < GS_BLOCKS ? s.owner[first] : 0;
  for (const upload_list& list : s.uploads) {
    if (seq == 0 || seq < list.first || seq - list.first >= list.records.count) continue;
    const dl_upload& u = list.records.data[seq - list.first];
    if (u.psm == t.psm && u.base == t.dbp && u.width == t.dbw && u.x == t.dsax && u.y == t.dsay &&
        u.w == t.rrw && u.h == t.rrh && u.size == data.size() && u.offset + u.size <= list.data_size &&
        std::memcmp(list.data.get() + u.offset, data.data(), data.size()) == 0) {
      ++s.stats.upload_hashes_kept;
      return u.hash;
    }
  }
  return dl_hash64(data, uint64_t(t.psm) << 32 | uint64_t(t.rrw) << 16 | t.rrh);
}

}  // namespace

namespace dl_detail {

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
  const gs_layout* L = gs_layout_of(psm);
  if (!L || w == 0 || h == 0) return;
  const block_size bs = block_of_psm(psm);
  const uint64_t x_end = uint64_t(x) + w, y_end = uint64_t(y) + h;
  for (uint64_t by = y / bs.h * bs.h; by < y_end; by += bs.h)
    for (uint64_t bx = x / bs.w * bs.w; bx < x_end; bx += bs.w) {
      const uint32_t b = gs_block_in(*L, base, width, uint32_t(bx), uint32_t(by));
      if (s.pending[b]) write_pending(s, b);
    }
}

void uploads_recycle(dl_stream& s) {
  const uint32_t previous = s.upload_cur;
  s.upload_cur ^= 1;
  upload_list& list = s.uploads[s.upload_cur];
  // Its uploads are two frame begins old: what they still owe GS memory is written now. A block is
  // owned only by an upload whose rectangle covers it, so the walk goes over the list's own uploads'
  // blocks, as many as the frame uploaded, not over all of GS memory; and over those only of the
  // uploads that still own a block (the game's resent ones own none: the resend took them). Which
  // upload's walk writes a block makes no difference: the block's owner gives the bytes.
  const uint64_t lo = list.first, hi = lo + list.records.count;
  for (uint32_t i = 0; i < list.records.count; ++i) {
    if (list.records.data[i].owned == 0) continue;
    for_each_block(list.records.data[i], [&](uint32_t b, uint64_t, uint64_t, uint32_t, uint32_t) {
      if (s.pending[b] && s.owner[b] >= lo && s.owner[b] < hi) write_pending(s, b);
    });
  }
  // Emptied, and numbered on from the last upload, even when it held nothing: the records' sequence
  // numbers must run on from `first`.
  list.records.count = 0;
  list.data_size = 0;
  list.first = s.upload_seq + 1;

  // A transfer opened before the frame began (only its TRXDIR written yet) records into the list that
  // is now current, so its data moves there.
  dl_transfer& t = s.transfer;
  if (t.active) {
    const uint64_t old_offset = t.data_offset;
    if (!place_transfer(s)) {
      t.active = 0;
      count_unsupported(s);
      return;
    }
    if (t.received)
      std::memcpy(list.data.get() + t.data_offset, s.uploads[previous].data.get() + old_offset,
                  size_t(t.received));
  }
}

// ---- Image transfers ----

void xfer_open(dl_stream& s) {
  dl_transfer& t = s.transfer;
  t.active = 0;
  const uint64_t bb = s.regs.bitbltbuf, tp = s.regs.trxpos, tr = s.regs.trxreg;
  const uint32_t psm = uint32_t(bits(bb, 56, 6));
  if (!gs_psm_supported(psm)) {
    count_unsupported(s);
    return;
  }
  t.psm = psm;
  t.dbp = uint32_t(bits(bb, 32, 14));
  t.dbw = uint32_t(bits(bb, 48, 6));
  t.dsax = uint32_t(bits(tp, 32, 11));
  t.dsay = uint32_t(bits(tp, 48, 11));
  t.rrw = uint32_t(bits(tr, 0, 12));
  t.rrh = uint32_t(bits(tr, 32, 12));
  t.size = packed_size(psm, t.rrw, t.rrh);
  t.received = 0;
  if (t.size == 0) return;
  if (rect_in_surface(s, psm, t.dbp, t.dbw, t.dsax, t.dsay, t.rrw, t.rrh)) {
    ++s.stats.uploads_in_fb;
    count_unsupported(s);  // the upload goes on all the same
  }
  if (!place_transfer(s)) {
    count_unsupported(s);
    return;
  }
  t.active = 1;
}

void xfer_image(dl_stream& s, std::span<const uint8_t> data) {
  dl_transfer& t = s.transfer;
  if (!t.active) return;
  const uint64_t n = std::min<uint64_t>(data.size(), t.size - t.received);
  std::memcpy(s.uploads[s.upload_cur].data.get() + t.data_offset + t.received, data.data(), size_t(n));
  t.received += n;
  if (t.received == t.size) finish(s);
}

void xfer_complete_from_memory(dl_stream& s) {
  dl_transfer& t = s.transfer;
  if (!t.active || t.received == 0 || t.received >= t.size) return;
  ensure(s, t.psm, t.dbp, t.dbw, t.dsax, t.dsay, t.rrw, t.rrh);
  read_packed(s, t.psm, t.dbp, t.dbw, t.dsax, t.dsay, t.rrw, t.rrh,
              s.uploads[s.upload_cur].data.get() + t.data_offset, t.received, t.size);
  ++s.stats.short_uploads;
  finish(s);
}

void local_copy(dl_stream& s) {
  const uint64_t bb = s.regs.bitbltbuf, tp = s.regs.trxpos, tr = s.regs.trxreg;
  const uint32_t sbp = uint32_t(bits(bb, 0, 14)), sbw = uint32_t(bits(bb, 16, 6));
  const uint32_t spsm = uint32_t(bits(bb, 24, 6));
  const uint32_t dbp = uint32_t(bits(bb, 32, 14)), dbw = uint32_t(bits(bb, 48, 6));
  const uint32_t dpsm = uint32_t(bits(bb, 56, 6));
  const uint32_t ssax = uint32_t(bits(tp, 0, 11)), ssay = uint32_t(bits(tp, 16, 11));
  const uint32_t dsax = uint32_t(bits(tp, 32, 11)), dsay = uint32_t(bits(tp, 48, 11));
  const uint32_t rrw = uint32_t(bits(tr, 0, 12)), rrh = uint32_t(bits(tr, 32, 12));
  if (rrw == 0 || rrh == 0) return;
  dl_transfer& t = s.transfer;
  t.active = 0;
  if (spsm != dpsm || !gs_psm_supported(dpsm) || rect_in_surface(s, dpsm, dbp, dbw, dsax, dsay, rrw, rrh)) {
    count_unsupported(s);
    return;
  }
  t = {0, dpsm, dbp, dbw, dsax, dsay, rrw, rrh, packed_size(dpsm, rrw, rrh), 0, 0};
  if (!place_transfer(s)) {
    count_unsupported(s);
    return;
  }
  // The whole source is read before anything is written, so an overlapping copy reads what was there.
  ensure(s, spsm, sbp, sbw, ssax, ssay, rrw, rrh);
  read_packed(s, spsm, sbp, sbw, ssax, ssay, rrw, rrh, s.uploads[s.upload_cur].data.get() + t.data_offset, 0,
              t.size);
  ++s.stats.local_copies;
  finish(s);
}

void transfer_done(dl_stream& s) {
  dl_transfer& t = s.transfer;
  t.active = 0;
  upload_list& list = s.uploads[s.upload_cur];
  const std::span<const uint8_t> data(list.data.get() + t.data_offset, size_t(t.size));
  const uint64_t hash = upload_hash(s, t, data);
  dl_upload* u = list.records.append(1);
  *u = {t.psm,
        t.dbp,
        t.dbw,
        t.dsax,
        t.dsay,
        t.rrw,
        t.rrh,
        t.data_offset,
        t.size,
        hash,
        ++s.upload_seq,
        0,
        0};
  const block_size bs = block_of_psm(t.psm);
  const bool lazy = t.dsax % bs.w == 0 && t.dsay % bs.h == 0;
  claim_blocks(s, *u, lazy);
  if (!lazy) write_wide(s, *u, data);
  ++s.mem_gen;
  s.upload_at_base[t.dbp & (GS_BLOCKS - 1)] = list.records.count;
  ++s.stats.uploads;
  s.stats.upload_bytes += t.size;
}

void claim_blocks(dl_stream& s, dl_upload& u, bool lazy) {
  const block_size bs = block_of_psm(u.psm);
  const uint64_t x_end = uint64_t(u.x) + u.w, y_end = uint64_t(u.y) + u.h;
  // A PSMCT24 upload leaves the top byte of every word as it was, so it never covers a whole block.
  const bool can_cover = u.psm != GS_PSMCT24;
  // The blocks' earlier owner is mostly one upload (this one's rectangle sent before): found once.
  uint32_t last_old = 0;
  dl_upload* last = nullptr;
  for_each_block(u, [&](uint32_t b, uint64_t bx, uint64_t by, uint32_t col, uint32_t row) {
    s.written_first = std::min(s.written_first, b);
    s.written_last = std::max(s.written_last, b);
    const bool whole = can_cover && bx >= u.x && by >= u.y && bx + bs.w <= x_end && by + bs.h <= y_end;
    // A block covered in part keeps the rest of the old owner's data; a whole one drops it.
    if (s.pending[b] && !whole) write_pending(s, b);
    const uint32_t old = s.owner[b];
    if (old != u.seq) {
      if (old != last_old) {
        last_old = old;
        last = upload_by_seq(s, old);
      }
      if (last) {
        last->superseded = 1;
        --last->owned;
      }
      ++u.owned;
    }
    s.owner[b] = u.seq;
    s.pos[b] = col | row << 16;
    s.pending[b] = lazy ? 1 : 0;
  });
}

}  // namespace dl_detail

void dl_stream_gs_written(const dl_stream* s, uint32_t* first, uint32_t* blocks) {
  const bool any = s->written_first <= s->written_last;
  *first = any ? s->written_first : 0;
  *blocks = any ? s->written_last - s->written_first + 1 : 0;
}

gs_local* dl_stream_gs_mem(dl_stream* s) {
  for (uint32_t b = 0; b < GS_BLOCKS; ++b)
    if (s->pending[b]) write_pending(*s, b);
  for (upload_list& list : s->uploads)
    for (uint32_t i = 0; i < list.records.count; ++i) list.records.data[i].superseded = 1;
  ++s->mem_gen;
  return &s->gs;
}
