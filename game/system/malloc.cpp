// The game's general allocator (dlmalloc 2.6's design with 4-byte size words and 16-byte alignment),
// its break, the C error number and the random-number generator. Everything the allocator keeps is in
// the game's data at the addresses of symbols.h, so two runs place every block at the same address.
#include <cstdint>

#include "game/runtime/symbols.h"
#include "game/system/libc.h"
#include "game/system/rows/libc.h"

namespace {

constexpr uint32_t SIZE_SZ = 4;
constexpr uint32_t ALIGNMENT = 16;
constexpr uint32_t ALIGN_MASK = ALIGNMENT - 1;
constexpr uint32_t MINSIZE = MallocChunk::min_size;
constexpr uint32_t PAGE = 4096;
constexpr uint32_t PREV_INUSE = 1;
constexpr uint32_t SIZE_BITS = 3;
constexpr uint32_t NBINS = 128;
constexpr uint32_t MAX_SMALLBIN_SIZE = 512;
constexpr uint32_t SMALLBIN_WIDTH = 8;
constexpr uint32_t MAX_SMALLBIN = 63;
constexpr uint32_t BINBLOCKWIDTH = 4;
constexpr uint32_t FAILED = 0xFFFFFFFFu;  // sbrk's failure
constexpr uint64_t DEFAULT_TRIM_THRESHOLD = 128 * 1024;

// Bin i as a fake chunk: its two link words are the chunk's fd and bk.
uint32_t bin_chunk(uint32_t av, uint32_t i) {
  return MallocState::links.at(2 * i).in(av) - MallocChunk::fd.off;
}

uint32_t bin_index(uint32_t sz) {
  const uint32_t s9 = sz >> 9;
  if (s9 == 0) return sz >> 3;
  if (s9 <= 4) return 56 + (sz >> 6);
  if (s9 <= 20) return 91 + (sz >> 9);
  if (s9 <= 84) return 110 + (sz >> 12);
  if (s9 <= 340) return 119 + (sz >> 15);
  if (s9 <= 1364) return 124 + (sz >> 18);
  return 126;
}

// The allocator's view of guest memory: chunk fields, the bins (bin i is a fake chunk whose fd and bk
// are the bin's two link words), the top chunk and the last split remainder.
struct heap {
  Core& c;
  uint32_t r;  // the re-entrancy record, for sbrk's error number
  const uint32_t av = brc_sym_malloc_av;

  uint32_t bin_at(uint32_t i) const { return bin_chunk(av, i); }
  uint32_t initial_top() const { return av; }
  uint32_t last_remainder() const { return bin_at(1); }
  uint32_t top() const { return c.ld(av, MallocState::top); }
  void set_top(uint32_t p) { c.st(av, MallocState::top, p); }
  uint32_t binblocks() const { return c.ld(av, MallocState::binblocks); }
  void set_binblocks(uint32_t b) { c.st(av, MallocState::binblocks, b); }
  void mark_binblock(uint32_t idx) { set_binblocks(binblocks() | (1u << (idx / BINBLOCKWIDTH))); }

  uint32_t head(uint32_t p) const { return c.ld(p, MallocChunk::size); }
  void set_head(uint32_t p, uint32_t s) { c.st(p, MallocChunk::size, s); }
  void set_head_size(uint32_t p, uint32_t s) { set_head(p, (head(p) & PREV_INUSE) | s); }
  void set_foot(uint32_t p, uint32_t s) { c.st(p + s, MallocChunk::prev_size, s); }
  uint32_t prev_size(uint32_t p) const { return c.ld(p, MallocChunk::prev_size); }
  uint32_t chunksize(uint32_t p) const { return head(p) & ~SIZE_BITS; }
  void set_inuse_at(uint32_t p, uint32_t s) { set_head(p + s, head(p + s) | PREV_INUSE); }
  bool inuse_at(uint32_t p, uint32_t s) const { return head(p + s) & PREV_INUSE; }
  uint32_t fd(uint32_t p) const { return c.ld(p, MallocChunk::fd); }
  uint32_t bk(uint32_t p) const { return c.ld(p, MallocChunk::bk); }
  // The chunk before p in p's bin. A list reaching address 0 means the arena never got the library's
  // initial data (every empty bin points at itself); walking it would go round at 0 for ever.
  uint32_t bin_prev(uint32_t p) const {
    const uint32_t q = bk(p);
    if (q == 0) core_raise_what(WASM_RT_TRAP_UNREACHABLE, "malloc: a bin list reaches address 0 (the C library has no initial data)");
    return q;
  }
  void set_fd(uint32_t p, uint32_t v) { c.st(p, MallocChunk::fd, v); }
  void set_bk(uint32_t p, uint32_t v) { c.st(p, MallocChunk::bk, v); }

  void unlink(uint32_t p) {
    const uint32_t b = bk(p), f = fd(p);
    set_bk(f, b);
    set_fd(b, f);
  }
  void link_last_remainder(uint32_t p) {
    set_fd(last_remainder(), p);
    set_bk(last_remainder(), p);
    set_fd(p, last_remainder());
    set_bk(p, last_remainder());
  }
  void clear_last_remainder() {
    set_fd(last_remainder(), last_remainder());
    set_bk(last_remainder(), last_remainder());
  }
  // Puts a free chunk into its bin: small bins at the front, large bins kept largest first.
  void frontlink(uint32_t p, uint32_t s) {
    uint32_t b, f;
    if (s < MAX_SMALLBIN_SIZE) {
      const uint32_t idx = s >> 3;
      mark_binblock(idx);
      b = bin_at(idx);
      f = fd(b);
    } else {
      const uint32_t idx = bin_index(s);
      b = bin_at(idx);
      f = fd(b);
      if (f == b) {
        mark_binblock(idx);
      } else {
        while (f != b && s < chunksize(f)) f = fd(f);
        b = bk(f);
      }
    }
    set_bk(p, b);
    set_fd(p, f);
    set_fd(b, p);
    set_bk(f, p);
  }

  uint32_t morecore(int32_t n) { return clib::_sbrk_r(c, r, n); }
  uint32_t sbrked() const { return c.ld(brc_sym_malloc_av, MallocState::sbrked); }
  void set_sbrked(uint32_t v) { c.st(brc_sym_malloc_av, MallocState::sbrked, v); }
  uint32_t top_pad() const { return c.ld(brc_sym_malloc_av, MallocState::top_pad); }
};

// Signed difference of two sizes, as the allocator compares them.
int64_t diff(uint32_t a, uint32_t b) { return int64_t(a) - int64_t(b); }

}  // namespace

void clib_initial_data(Core& c, uint32_t record, uint32_t brk) {
  const uint32_t av = brc_sym_malloc_av;
  c.st(av, MallocState::head, 0);
  c.st(av, MallocState::binblocks, 0);  // no bin block marked
  for (uint32_t i = 0; i < NBINS; ++i) {
    c.st(bin_chunk(av, i), MallocChunk::fd, bin_chunk(av, i));
    c.st(bin_chunk(av, i), MallocChunk::bk, bin_chunk(av, i));
  }
  c.st(brc_sym_malloc_av, MallocState::trim_threshold, DEFAULT_TRIM_THRESHOLD);
  c.st(brc_sym_malloc_av, MallocState::top_pad, 0);
  c.st(brc_sym_malloc_av, MallocState::sbrk_base, FAILED);
  c.st(brc_sym_malloc_av, MallocState::max_sbrked, 0);
  c.st(brc_sym_malloc_av, MallocState::max_total, 0);
  c.st(brc_sym_malloc_av, MallocState::sbrked, 0);
  c.st_u32(brc_sym_heap_end, brk);
  c.st_u32(brc_sym_errno, 0);
  c.st_u32(brc_sym_impure_ptr, record);
  c.st(record, ReentRecord::error, 0);
  c.st(record, ReentRecord::rand_seed, 1);
}

namespace clib {

uint32_t errno_addr(Core& c) { return c.ld_u32(brc_sym_impure_ptr); }

int32_t rand(Core& c) {
  const uint32_t record = errno_addr(c);
  const uint32_t s = c.ld(record, ReentRecord::rand_seed) * 1103515245u + 12345u;
  c.st(record, ReentRecord::rand_seed, s);
  return int32_t(s & 0x7FFFFFFFu);
}

void srand(Core& c, uint32_t seed) { c.st(errno_addr(c), ReentRecord::rand_seed, seed); }

uint32_t sbrk(Core& c, int32_t incr) {
  const uint32_t old = c.ld_u32(brc_sym_heap_end);
  const int64_t next = int64_t(old) + incr;
  if (next < 0 || next > int64_t(brc_heap_limit)) {
    c.st(errno_addr(c), ReentRecord::error, CLIB_ENOMEM);
    return FAILED;
  }
  c.st_u32(brc_sym_heap_end, uint32_t(next));
  return old;
}

// The break's own error word is cleared on every call; sbrk reports into the record itself.
uint32_t _sbrk_r(Core& c, uint32_t, int32_t incr) {
  c.st_u32(brc_sym_errno, 0);
  return sbrk(c, incr);
}

void malloc_extend_top(Core& c, uint32_t r, uint32_t nb) {
  heap h{c, r};
  const uint32_t old_top = h.top();
  uint32_t old_top_size = h.chunksize(old_top);
  const uint32_t old_end = old_top + old_top_size;
  const uint32_t sbrk_base = c.ld(brc_sym_malloc_av, MallocState::sbrk_base);

  // The request, the top pad and room for a chunk header; page-rounded once the arena exists.
  uint64_t want = uint64_t(nb) + h.top_pad() + MINSIZE;
  if (sbrk_base != FAILED) want = (want + (PAGE - 1)) & ~uint64_t(PAGE - 1);
  if (want > 0x7FFFFFFFu) {
    // More than one signed sbrk amount can ask for (passed on, it would move the break down): the
    // break call fails it as it fails any growth past its ceiling.
    c.st_u32(brc_sym_errno, 0);
    c.st(errno_addr(c), ReentRecord::error, CLIB_ENOMEM);
    return;
  }
  const uint32_t sbrk_size = uint32_t(want);

  uint32_t brk = h.morecore(int32_t(sbrk_size));
  if (brk == FAILED || (brk < old_end && old_top != h.initial_top())) return;  // a foreign sbrk took our space

  h.set_sbrked(h.sbrked() + sbrk_size);

  if (brk == old_end) {  // the arena continues: the top just grows
    h.set_head(old_top, (sbrk_size + old_top_size) | PREV_INUSE);
  } else {
    if (sbrk_base == FAILED)
      c.st(brc_sym_malloc_av, MallocState::sbrk_base, brk);
    else
      h.set_sbrked(h.sbrked() + (brk - old_end));  // someone else's sbrk: count those bytes too

    // Align the first chunk's user block, then take enough to end on the next page boundary (a whole
    // page more when the end already lies on one).
    const uint32_t misalign = (brk + 2 * SIZE_SZ) & ALIGN_MASK;
    uint32_t correction = 0;
    if (misalign > 0) {
      correction = ALIGNMENT - misalign;
      brk += correction;
    }
    correction += PAGE - ((brk + sbrk_size) & (PAGE - 1));
    const uint32_t new_brk = h.morecore(int32_t(correction));
    if (new_brk == FAILED) return;

    h.set_sbrked(h.sbrked() + correction);
    h.set_top(brk);
    h.set_head(brk, (new_brk - brk + correction) | PREV_INUSE);

    if (old_top != h.initial_top()) {
      // The old top ends below someone else's memory: fence it with two in-use size words so it
      // never merges across, and free what is left of it.
      if (old_top_size < MINSIZE) {
        h.set_head(brk, PREV_INUSE);  // makes the caller's malloc fail
        return;
      }
      old_top_size = (old_top_size - 3 * SIZE_SZ) & ~ALIGN_MASK;
      h.set_head_size(old_top, old_top_size);
      h.set_head(old_top + old_top_size, SIZE_SZ | PREV_INUSE);
      h.set_head(old_top + old_top_size + SIZE_SZ, SIZE_SZ | PREV_INUSE);
      if (old_top_size >= MINSIZE) _free_r(c, r, old_top + 2 * SIZE_SZ);
    }
  }

  const uint64_t now = h.sbrked();
  if (now > c.ld(brc_sym_malloc_av, MallocState::max_sbrked)) c.st(brc_sym_malloc_av, MallocState::max_sbrked, now);
  if (now > c.ld(brc_sym_malloc_av, MallocState::max_total)) c.st(brc_sym_malloc_av, MallocState::max_total, now);
}

uint32_t _malloc_r(Core& c, uint32_t r, uint32_t bytes) {
  // A request that cannot be padded to a chunk size fails (it would otherwise wrap to a small chunk).
  const uint64_t padded = uint64_t(bytes) + SIZE_SZ + ALIGN_MASK;
  if (padded > 0x7FFFFFFFu) {
    c.st(r, ReentRecord::error, CLIB_ENOMEM);
    return 0;
  }
  const uint32_t nb = padded < MINSIZE + ALIGN_MASK ? MINSIZE : uint32_t(padded) & ~ALIGN_MASK;
  heap h{c, r};
  uint32_t idx;
  uint32_t victim;
  int64_t remainder_size;

  if (nb < MAX_SMALLBIN_SIZE - SMALLBIN_WIDTH) {
    // An exact small bin needs no size check.
    idx = nb >> 3;
    const uint32_t q = h.bin_at(idx);
    victim = h.bin_prev(q);
    if (victim != q) {
      h.unlink(victim);
      h.set_inuse_at(victim, h.chunksize(victim));
      return victim + 2 * SIZE_SZ;
    }
    idx += 2;  // with sizes in steps of 16 the odd bin after it is always empty
  } else {
    idx = bin_index(nb);
    const uint32_t bin = h.bin_at(idx);
    for (victim = h.bin_prev(bin); victim != bin; victim = h.bin_prev(victim)) {
      const uint32_t victim_size = h.chunksize(victim);
      remainder_size = diff(victim_size, nb);
      if (remainder_size >= MINSIZE) {  // too big: the search below splits the best fit
        --idx;
        break;
      }
      if (remainder_size >= 0) {  // exact fit
        h.unlink(victim);
        h.set_inuse_at(victim, victim_size);
        return victim + 2 * SIZE_SZ;
      }
    }
    ++idx;
  }

  // The last split-off remainder.
  victim = h.fd(h.last_remainder());
  if (victim != h.last_remainder()) {
    const uint32_t victim_size = h.chunksize(victim);
    remainder_size = diff(victim_size, nb);
    if (remainder_size >= MINSIZE) {  // split it again
      const uint32_t rest = victim + nb;
      h.set_head(victim, nb | PREV_INUSE);
      h.link_last_remainder(rest);
      h.set_head(rest, uint32_t(remainder_size) | PREV_INUSE);
      h.set_foot(rest, uint32_t(remainder_size));
      return victim + 2 * SIZE_SZ;
    }
    h.clear_last_remainder();
    if (remainder_size >= 0) {  // use it whole
      h.set_inuse_at(victim, victim_size);
      return victim + 2 * SIZE_SZ;
    }
    h.frontlink(victim, victim_size);  // too small: into its bin
  }

  // The best fit, scanning the bins block by block (a block of four bins has one bit in binblocks).
  uint32_t block = 1u << (idx / BINBLOCKWIDTH);
  if (idx / BINBLOCKWIDTH < 32 && block <= h.binblocks()) {
    if ((block & h.binblocks()) == 0) {
      idx = (idx & ~(BINBLOCKWIDTH - 1)) + BINBLOCKWIDTH;  // to the first marked block
      block <<= 1;
      while ((block & h.binblocks()) == 0) {
        idx += BINBLOCKWIDTH;
        block <<= 1;
      }
    }
    for (;;) {
      uint32_t startidx = idx;
      uint32_t q = h.bin_at(idx);
      uint32_t bin = q;
      do {
        for (victim = h.bin_prev(bin); victim != bin; victim = h.bin_prev(victim)) {
          const uint32_t victim_size = h.chunksize(victim);
          remainder_size = diff(victim_size, nb);
          if (remainder_size >= MINSIZE) {  // split
            const uint32_t rest = victim + nb;
            h.set_head(victim, nb | PREV_INUSE);
            h.unlink(victim);
            h.link_last_remainder(rest);
            h.set_head(rest, uint32_t(remainder_size) | PREV_INUSE);
            h.set_foot(rest, uint32_t(remainder_size));
            return victim + 2 * SIZE_SZ;
          }
          if (remainder_size >= 0) {  // take it whole
            h.unlink(victim);
            h.set_inuse_at(victim, victim_size);
            return victim + 2 * SIZE_SZ;
          }
        }
        bin += 8;
        if (idx < MAX_SMALLBIN) {  // small bins: only the even ones hold chunks
          bin += 8;
          ++idx;
        }
      } while ((++idx & (BINBLOCKWIDTH - 1)) != 0);

      // Clear the block's bit when every bin of it is empty (back-tracking over a partly scanned one).
      do {
        if ((startidx & (BINBLOCKWIDTH - 1)) == 0) {
          h.set_binblocks(h.binblocks() & ~block);
          break;
        }
        --startidx;
        q -= 8;
      } while (h.fd(q) == q);

      block <<= 1;
      if (block <= h.binblocks() && block != 0) {
        while ((block & h.binblocks()) == 0) {
          idx += BINBLOCKWIDTH;
          block <<= 1;
        }
      } else {
        break;
      }
    }
  }

  // The top chunk, grown by sbrk when it cannot keep a remainder.
  uint32_t top_size = h.chunksize(h.top());
  remainder_size = diff(top_size, nb);
  if (top_size < nb || remainder_size < MINSIZE) {
    malloc_extend_top(c, r, nb);
    top_size = h.chunksize(h.top());
    remainder_size = diff(top_size, nb);
    if (top_size < nb || remainder_size < MINSIZE) return 0;
  }
  victim = h.top();
  h.set_head(victim, nb | PREV_INUSE);
  h.set_top(victim + nb);
  h.set_head(victim + nb, uint32_t(remainder_size) | PREV_INUSE);
  return victim + 2 * SIZE_SZ;
}

void _free_r(Core& c, uint32_t r, uint32_t mem) {
  if (mem == 0) return;
  heap h{c, r};
  uint32_t p = mem - 2 * SIZE_SZ;
  const uint32_t hd = h.head(p);
  uint32_t sz = hd & ~PREV_INUSE;
  const uint32_t next = p + sz;
  const uint32_t nextsz = h.chunksize(next);

  if (next == h.top()) {  // merge into the top, and maybe give pages back
    sz += nextsz;
    if (!(hd & PREV_INUSE)) {
      const uint32_t prevsz = h.prev_size(p);
      p -= prevsz;
      sz += prevsz;
      h.unlink(p);
    }
    h.set_head(p, sz | PREV_INUSE);
    h.set_top(p);
    if (sz >= c.ld(brc_sym_malloc_av, MallocState::trim_threshold)) _malloc_trim_r(c, r, h.top_pad());
    return;
  }

  h.set_head(next, nextsz);  // the next chunk's "below in use" bit goes
  bool islr = false;
  if (!(hd & PREV_INUSE)) {  // merge with the free chunk below
    const uint32_t prevsz = h.prev_size(p);
    p -= prevsz;
    sz += prevsz;
    if (h.fd(p) == h.last_remainder())
      islr = true;  // it stays the last remainder
    else
      h.unlink(p);
  }
  if (!h.inuse_at(next, nextsz)) {  // merge with the free chunk above
    sz += nextsz;
    if (!islr && h.fd(next) == h.last_remainder()) {
      islr = true;
      h.link_last_remainder(p);
    } else {
      h.unlink(next);
    }
  }
  h.set_head(p, sz | PREV_INUSE);
  h.set_foot(p, sz);
  if (!islr) h.frontlink(p, sz);
}

int32_t _malloc_trim_r(Core& c, uint32_t r, uint32_t pad) {
  heap h{c, r};
  const uint32_t top = h.top();
  const int64_t top_size = h.chunksize(top);
  // Whole pages above the pad and a minimal chunk (division towards zero, as C's).
  const int64_t extra = ((top_size - int64_t(pad) - MINSIZE + (PAGE - 1)) / PAGE - 1) * PAGE;
  if (extra < PAGE) return 0;
  if (h.morecore(0) != top + uint32_t(top_size)) return 0;  // someone else owns the memory above
  if (h.morecore(int32_t(-extra)) == FAILED) {
    // Take stock of what is left.
    const uint32_t current = h.morecore(0);
    const int64_t left = diff(current, top);
    if (left >= MINSIZE) {
      h.set_sbrked(current - c.ld(brc_sym_malloc_av, MallocState::sbrk_base));
      h.set_head(top, uint32_t(left) | PREV_INUSE);
    }
    return 0;
  }
  h.set_head(top, uint32_t(top_size - extra) | PREV_INUSE);
  h.set_sbrked(h.sbrked() - uint32_t(extra));
  return 1;
}

uint32_t _calloc_r(Core& c, uint32_t r, uint32_t count, uint32_t size) {
  const uint64_t total = uint64_t(count) * size;
  if (total > 0xFFFFFFFFu) {  // the product does not fit: no block
    c.st(r, ReentRecord::error, CLIB_ENOMEM);
    return 0;
  }
  const uint32_t mem = _malloc_r(c, r, uint32_t(total));
  if (mem == 0) return 0;
  heap h{c, r};
  c.fill(mem, 0, h.chunksize(mem - 2 * SIZE_SZ) - SIZE_SZ);
  return mem;
}

uint32_t malloc(Core& c, uint32_t n) { return _malloc_r(c, errno_addr(c), n); }
void free(Core& c, uint32_t p) { _free_r(c, errno_addr(c), p); }

}  // namespace clib
