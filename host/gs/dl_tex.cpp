// The texture cache, texture lookup for primitives, decoding and the frame's palette rows.
#include "host/gs/dl_tex.h"

#include <algorithm>
#include <cstring>

#include "host/common/le.h"
#include "host/gs/dl_internal.h"

using namespace dl_detail;

namespace {

constexpr uint64_t K1 = 0x9E3779B97F4A7C15ull;
constexpr uint64_t K2 = 0xBF58476D1CE4E5B9ull;
constexpr uint64_t K3 = 0x94D049BB133111EBull;
constexpr uint64_t VARIANT_MIX = 0xC2B2AE3D27D4EB4Full;
constexpr uint64_t CLUT_SEED = 0x434C5554;  // "CLUT"

void index_insert(std::vector<uint32_t>& index, uint64_t key, uint32_t entry) {
  const size_t mask = index.size() - 1;
  size_t i = size_t(key) & mask;
  while (index[i] != DL_TEX_EMPTY) i = (i + 1) & mask;
  index[i] = entry;
}

void index_rebuild(dl_tex& c, size_t size) {
  c.index.assign(size, DL_TEX_EMPTY);
  for (uint32_t e = 0; e < c.entries.size(); ++e)
    if (c.entries[e].used) index_insert(c.index, c.entries[e].key, e);
}

// Bytes the picture of a texture occupies up to texel `last` (row-major index), by format and source.
uint64_t bytes_through(uint32_t psm, uint64_t last, bool from_upload) {
  switch (psm) {
    case GS_PSMCT32: return (last + 1) * 4;
    case GS_PSMCT24: return (last + 1) * (from_upload ? 3 : 4);
    case GS_PSMCT16: return (last + 1) * 2;
    case GS_PSMT8: return last + 1;
    case GS_PSMT4: return from_upload ? last / 2 + 1 : last + 1;
    default: return UINT64_MAX;
  }
}

// The last upload of the current list based at block `tbp0`, or none.
const dl_upload* upload_for(const dl_stream& s, uint32_t tbp0) {
  const upload_list& list = s.uploads[s.upload_cur];
  const uint32_t at = s.upload_at_base[tbp0 % GS_BLOCKS];
  if (at == 0 || at > list.records.count) return nullptr;
  return &list.records.data[at - 1];
}

// Whether a texture can be taken from that upload: it holds the texture's format and buffer width
// from the texture's corner, nothing has overwritten any of its blocks since, and its data lies in
// its list's buffer.
bool upload_usable(const dl_stream& s, const dl_upload& u, uint32_t tbw, uint32_t psm) {
  const upload_list& list = s.uploads[s.upload_cur];
  return u.psm == psm && u.width == tbw && u.x == 0 && u.y == 0 && !u.superseded &&
         u.offset <= list.data_size && u.size <= list.data_size - u.offset;
}

uint64_t mix_word(uint64_t h, uint64_t w) { return ((w * K2) ^ h) * K3; }

uint64_t finish_hash(uint64_t h) {
  h ^= h >> 29;
  h *= K2;
  return h ^ (h >> 32);
}

// dl_hash64 of one word as 8 little-endian bytes: how a texture key hashes its upload's hash.
uint64_t hash_word(uint64_t w, uint64_t seed) {
  const uint64_t h = mix_word(seed ^ (8 * K1), w);
  return finish_hash(h ^ (h >> 31));
}

// Whether the pages of a w x h texture at (0, 0) of `tbp0` overlap a framebuffer surface. Pixel
// (0, 0) starts the base block in every layout, so the block of the last pixel is only needed when a
// surface ends above the first page (the game keeps its textures above its framebuffers).
bool in_surface(const dl_stream& s, uint32_t psm, uint32_t tbp0, uint32_t tbw, uint32_t w, uint32_t h) {
  const uint32_t first = tbp0 & ~31u;
  for (uint32_t i = 0; i < s.surface_count; ++i)
    if (s.surfaces[i].base + uint64_t(s.surfaces[i].width) * DL_SCREEN_H > first)
      return blocks_in_surface(s, first, gs_block_of(psm, tbp0, tbw, w - 1, h - 1) | 31u);
  return false;
}

}  // namespace

uint64_t dl_hash64(std::span<const uint8_t> data, uint64_t seed) {
  const uint64_t n = data.size();
  uint64_t h = seed ^ (n * K1);
  const uint8_t* p = data.data();
  uint64_t i = 0;
  for (; i + 8 <= n; i += 8) {
    h = mix_word(h, le_u64(p + i));
    h ^= h >> 31;
  }
  if (i < n) {
    uint64_t w = 0;
    for (uint64_t k = 0; i + k < n; ++k) w |= uint64_t(p[i + k]) << (8 * k);
    h = mix_word(h, w);
  }
  return finish_hash(h);
}

void dl_tex_init(dl_tex* c) {
  dl_tex_free(c);
  c->entries.reserve(256);
  c->release.reserve(64);
}

void dl_tex_free(dl_tex* c) {
  c->entries = std::vector<dl_tex_entry>();
  c->index = std::vector<uint32_t>();
  c->release = std::vector<SDL_GPUTexture*>();
  c->used_count = 0;
}

int32_t dl_tex_find(const dl_tex* c, uint64_t key) {
  if (c->index.empty()) return -1;
  const size_t mask = c->index.size() - 1;
  for (size_t i = size_t(key) & mask;; i = (i + 1) & mask) {
    const uint32_t e = c->index[i];
    if (e == DL_TEX_EMPTY) return -1;
    if (c->entries[e].key == key) return int32_t(e);
  }
}

int32_t dl_tex_add(dl_tex* c, uint64_t key, uint32_t width, uint32_t height, uint8_t mode) {
  uint32_t e = 0;
  while (e < c->entries.size() && c->entries[e].used) ++e;
  if (e == c->entries.size()) c->entries.emplace_back();
  dl_tex_entry& t = c->entries[e];
  const size_t bytes = size_t(width) * height * (mode == DL_TEX_PALETTE ? 1 : 4);
  t.pixels.reset(new (std::nothrow) uint8_t[bytes ? bytes : 1]);
  if (!t.pixels) std::abort();
  t.key = key;
  t.width = uint16_t(width);
  t.height = uint16_t(height);
  t.mode = mode;
  t.max_alpha = 0;
  t.gpu = nullptr;
  t.last_frame = 0;
  t.used = 1;
  ++c->used_count;
  if (!c->index.empty() && c->index.size() >= 2 * size_t(c->used_count))
    index_insert(c->index, key, e);
  else
    index_rebuild(*c, c->index.empty() ? 1024 : c->index.size() * 2);
  return int32_t(e);
}

void dl_tex_evict(dl_tex* c, int32_t now, int32_t max_age) {
  bool freed = false;
  for (dl_tex_entry& t : c->entries) {
    if (!t.used || int64_t(now) - int64_t(t.last_frame) <= max_age) continue;
    if (t.gpu) c->release.push_back(t.gpu);
    t.gpu = nullptr;
    t.pixels.reset();
    t.used = 0;
    --c->used_count;
    freed = true;
  }
  if (freed) index_rebuild(*c, c->index.size());
}

int decode(uint64_t texa, dl_tex_entry& t, uint32_t psm, std::span<const uint8_t> data, uint32_t stride,
           bool from_upload) {
  const uint32_t w = t.width, h = t.height;
  const bool direct = t.mode != DL_TEX_PALETTE;
  t.max_alpha = 0;
  if (w == 0 || h == 0) return 0;
  const size_t out_bytes = size_t(w) * h * (direct ? 4 : 1);
  const bool palette_psm = psm == GS_PSMT8 || psm == GS_PSMT4;
  const uint64_t last = uint64_t(h - 1) * stride + (w - 1);
  if (direct == palette_psm || bytes_through(psm, last, from_upload) > data.size()) {
    std::memset(t.pixels.get(), 0, out_bytes);
    return -1;
  }
  const uint8_t ta0 = uint8_t(texa), ta1 = uint8_t(texa >> 32);
  uint8_t max_alpha = 0;
  // One loop per format, a row at a time: a texture is decoded once, but a big one has a million
  // texels.
  for (uint32_t r = 0; r < h; ++r) {
    const uint8_t* src = data.data();
    const uint64_t row = uint64_t(r) * stride;
    uint8_t* out = t.pixels.get() + size_t(r) * w * (direct ? 4 : 1);
    switch (psm) {
      case GS_PSMCT32:
        std::memcpy(out, src + 4 * row, size_t(w) * 4);
        for (uint32_t c = 0; c < w; ++c) max_alpha = std::max(max_alpha, out[4 * c + 3]);
        break;
      case GS_PSMCT24: {
        const uint32_t step = from_upload ? 3 : 4;
        const uint8_t* in = src + step * row;
        for (uint32_t c = 0; c < w; ++c) {
          std::memcpy(out + 4 * c, in + size_t(step) * c, 3);
          out[4 * c + 3] = ta0;
        }
        max_alpha = ta0;
        break;
      }
      case GS_PSMCT16:
        for (uint32_t c = 0; c < w; ++c) {
          const uint32_t rgba = gs_ct16_rgba(le_u16(src + 2 * (row + c)), ta0, ta1);
          le_put_u32(out + 4 * c, rgba);
          max_alpha = std::max(max_alpha, uint8_t(rgba >> 24));
        }
        break;
      case GS_PSMT8: std::memcpy(out, src + row, w); break;
      default:  // PSMT4: uploads pack two texels a byte (the first in the low nibble), reads give one a byte
        if (!from_upload) {
          std::memcpy(out, src + row, w);
        } else {
          for (uint32_t c = 0; c < w; ++c) {
            const uint64_t i = row + c;
            out[c] = uint8_t((src[i / 2] >> (4 * (i & 1))) & 0xF);
          }
        }
        break;
    }
  }
  t.max_alpha = max_alpha;
  return 0;
}

namespace {

// The palette read from the CLUT, found among the frame's rows or added; remembered under `key`.
[[gnu::noinline]] int32_t clut_row_read(dl_stream& s, uint64_t tex0, uint64_t key, uint8_t& max_alpha) {
  const uint32_t psm = uint32_t(bits(tex0, 20, 6));
  uint32_t entries[256] = {};
  gs_clut_read(s.clut, psm, uint32_t(bits(tex0, 51, 4)), uint32_t(bits(tex0, 56, 5)), s.regs.texa, entries);
  uint8_t row[DL_CLUT_ROW_BYTES];
  for (uint32_t k = 0; k < 256; ++k) le_put_u32(row + 4 * k, entries[k]);
  const uint64_t hash = dl_hash64(row, CLUT_SEED);
  const uint32_t count = psm == GS_PSMT8 ? 256 : 16;
  uint8_t top = 0;
  for (uint32_t k = 0; k < count; ++k) top = std::max(top, uint8_t(entries[k] >> 24));

  dl_frame& f = s.frames[s.cur];
  int32_t found = -1;
  for (uint32_t i = f.clut_count; i-- > 0;)
    if (f.clut_hash[i] == hash) {
      found = int32_t(i);
      break;
    }
  if (found < 0) {
    if (f.clut_count == DL_CLUT_ROWS) {
      found = DL_CLUT_ROWS - 1;  // the frame is full: the last row stands in
      ++s.stats.unsupported;
    } else {
      found = int32_t(f.clut_count++);
      std::memcpy(f.clut_rows[found], row, DL_CLUT_ROW_BYTES);
      f.clut_hash[found] = hash;
      ++s.stats.clut_rows_added;
    }
  }
  s.clut_cache.key = key;
  s.clut_cache.row = found;
  s.clut_cache.max_alpha = top;
  max_alpha = top;
  return found;
}

}  // namespace

namespace dl_detail {

int32_t clut_row(dl_stream& s, uint64_t tex0, uint8_t& max_alpha) {
  const uint32_t psm = uint32_t(bits(tex0, 20, 6));
  const uint64_t key = (uint64_t(s.clut_loads) << 32 | uint64_t(psm) << 13 | tex0 >> 51) ^ (s.regs.texa * 31);
  if (s.clut_cache.row >= 0 && s.clut_cache.key == key) {
    max_alpha = s.clut_cache.max_alpha;
    return s.clut_cache.row;
  }
  return clut_row_read(s, tex0, key, max_alpha);
}

bool tex_lookup(dl_stream& s, uint32_t ctx, uint32_t x, uint32_t y, tex_ref& out) {
  const uint64_t tex0 = s.regs.tex0[ctx];
  const uint32_t tbp0 = uint32_t(bits(tex0, 0, 14)), tbw = uint32_t(bits(tex0, 14, 6));
  const uint32_t psm = uint32_t(bits(tex0, 20, 6));
  const uint32_t tw = uint32_t(bits(tex0, 26, 4)), th = uint32_t(bits(tex0, 30, 4));
  const uint64_t memo_tex0 = bits(tex0, 0, 37);

  const dl_upload* u = upload_for(s, tbp0);
  const uint64_t texa_key = psm == GS_PSMCT24 || psm == GS_PSMCT16 ? s.regs.texa : 0;
  uint32_t variant = 0;
  if (u && s.variant) {
    const int32_t ofx = int32_t(bits(s.regs.xyoffset[ctx], 0, 16));
    const int32_t ofy = int32_t(bits(s.regs.xyoffset[ctx], 32, 16));
    variant = s.variant(s.variant_user, u->hash, (int32_t(x) - ofx) >> 4, (int32_t(y) - ofy) >> 4);
  }

  tex_state& m = s.tex;
  const bool same = m.entry >= 0 && m.tex0 == memo_tex0 && m.texa_key == texa_key && m.variant == variant;
  if (same && m.mem_gen != s.mem_gen && m.from_upload && u && u->hash == m.upload_hash && u->w == m.upload_w &&
      u->h == m.upload_h && upload_usable(s, *u, tbw, psm)) {
    // The texture's upload again, or another with its bytes and size: the key the lookup below would
    // make is the memo's, and so is its entry. What the lookup counts is counted all the same.
    if (in_surface(s, psm, tbp0, tbw, 1u << std::min(tw, 10u), 1u << std::min(th, 10u))) {
      ++s.stats.tex_reads_in_fb;
      count_unsupported(s);
    }
    ++s.stats.tex_from_uploads;
    s.textures.entries[m.entry].last_frame = s.frame_counter + 1;
    m.mem_gen = s.mem_gen;
  }
  if (!(same && m.mem_gen == s.mem_gen)) {
    if (!gs_psm_supported(psm)) {
      count_unsupported(s);
      return false;
    }
    uint32_t w = 1u << std::min(tw, 10u), h = 1u << std::min(th, 10u);
    if (in_surface(s, psm, tbp0, tbw, w, h)) {
      ++s.stats.tex_reads_in_fb;
      count_unsupported(s);
    }
    const uint8_t mode = psm == GS_PSMT8 || psm == GS_PSMT4 ? DL_TEX_PALETTE : DL_TEX_DIRECT;
    int32_t entry;
    const bool from_upload = u && upload_usable(s, *u, tbw, psm);
    if (from_upload) {
      w = std::min(u->w, w);
      h = std::min(u->h, h);
      const uint64_t key = hash_word(u->hash, uint64_t(w) << 32 | uint64_t(psm) << 48 | uint64_t(h) << 16 | tbw) ^
                           s.subst_gen ^ (uint64_t(variant) * VARIANT_MIX) ^ texa_key;
      entry = dl_tex_find(&s.textures, key);
      if (entry < 0) {
        const uint8_t* data = s.uploads[s.upload_cur].data.get() + u->offset;
        if (s.subst) {
          const uint8_t* repl = s.subst(s.subst_user, u->hash, psm, u->w, u->h, data, variant);
          if (repl) data = repl;
        }
        entry = dl_tex_add(&s.textures, key, w, h, mode);
        decode(s.regs.texa, s.textures.entries[entry], psm, {data, size_t(u->size)}, u->w, true);
        ++s.stats.tex_new;
        s.stats.tex_texels += uint64_t(w) * h;
      }
      ++s.stats.tex_from_uploads;
    } else {
      ensure(s, psm, tbp0, tbw, 0, 0, w, h);
      const std::span<uint8_t> scratch(s.scratch.get(), GS_MEM_SIZE);
      gs_read_rect(&s.gs, psm, tbp0, tbw, 0, 0, w, h, scratch);
      const uint64_t key = dl_hash64(scratch.first(size_t(w) * h * gs_read_bytes(psm)),
                                     uint64_t(psm) << 48 | uint64_t(w) << 32 | uint64_t(h) << 16 | 0xFFFF) ^
                           texa_key;
      entry = dl_tex_find(&s.textures, key);
      if (entry < 0) {
        entry = dl_tex_add(&s.textures, key, w, h, mode);
        decode(s.regs.texa, s.textures.entries[entry], psm, scratch, w, false);
        ++s.stats.tex_new;
        s.stats.tex_texels += uint64_t(w) * h;
      }
      ++s.stats.tex_from_memory;
    }
    dl_tex_entry& e = s.textures.entries[entry];
    e.last_frame = s.frame_counter + 1;
    m = {memo_tex0,   texa_key,    s.mem_gen,   entry,       mode,   uint8_t(tw),
         uint8_t(th), e.max_alpha, uint16_t(w), uint16_t(h), variant, 0, 0, 0, 0};
    if (from_upload) {
      m.from_upload = 1;
      m.upload_hash = u->hash;
      m.upload_w = u->w;
      m.upload_h = u->h;
    }
  }

  out = {m.entry, m.mode, m.width, m.height, m.max_alpha, -1};
  if (m.mode == DL_TEX_PALETTE) out.clut_row = clut_row(s, tex0, out.max_alpha);
  return true;
}

}  // namespace dl_detail
