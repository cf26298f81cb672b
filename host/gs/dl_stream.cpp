// The draw layer's stream: sends, the GIF path's sink, frames and the display circuits.
#include "host/gs/dl_stream.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>
#include <utility>

#include "host/common/le.h"
#include "host/gs/dl_internal.h"

using namespace dl_detail;

namespace {

uint64_t priv64(const dl_stream& s, uint32_t offset) { return le_u64(s.priv + offset); }

// Gives the registers and the privileged block the values the GS holds after the game's set-up, so
// a primitive drawn before the game writes FRAME, SCISSOR or XYOFFSET still lands on a surface; it
// runs after every construction, because the stream's own initialisers leave these at zero.
void set_defaults(dl_stream& s) {
  gs_regs& r = s.regs;
  r.prmodecont = 1;
  r.texa = 0x8000000000;  // TA1 0x80
  r.colclamp = 1;
  r.xyoffset[0] = r.xyoffset[1] = 0x790000006C00;   // (1728, 1936)
  r.scissor[0] = r.scissor[1] = 0x1BF0000027F0000;  // 0..639, 0..447
  r.alpha[0] = r.alpha[1] = 0x44;
  r.frame[0] = r.frame[1] = 0xA008C;  // block 0x1180, width 10, PSMCT32
  r.test[0] = r.test[1] = 0x30000;    // depth test on, ALWAYS
  le_put_u64(s.priv + GS_PRIV_PMODE, 0x7F27);
  le_put_u64(s.priv + GS_PRIV_DISPFB1, 0x1400);
  le_put_u64(s.priv + GS_PRIV_DISPFB2, 0x1400);
  le_put_u64(s.priv + GS_PRIV_DISPLAY1, 0x1BF9FF0183227C);
  le_put_u64(s.priv + GS_PRIV_DISPLAY2, 0x1BF9FF0183327C);
  s.uploads[0].first = s.uploads[1].first = 1;
  // -1 marks the CLUT cache and the texture memo as empty, so the first lookup cannot match their
  // zeroed fields.
  s.clut_cache.row = -1;
  s.tex.entry = -1;
}

}  // namespace

// Returns a complete stream, or nullptr when the stream or its GS memory cannot be allocated; a
// missing texture-read scratch buffer aborts instead.
dl_stream* dl_stream_new() {
  dl_stream* s = new (std::nothrow) dl_stream();
  if (!s) return nullptr;
  // GS memory is set up separately from the object, so when it fails the half-built stream is
  // deleted before returning.
  if (gs_mem_init(&s->gs) != 0) {
    delete s;
    return nullptr;
  }
  s->scratch.reset(new (std::nothrow) uint8_t[GS_MEM_SIZE]);
  if (!s->scratch) std::abort();
  dl_tex_init(&s->textures);
  set_defaults(*s);
  return s;
}

void dl_stream_reset(dl_stream* s) {
  // Every member back to its initialiser by building the stream anew in place; only the buffers are
  // carried over (the texture reads' scratch holds nothing between reads).
  gs_local gs = std::move(s->gs);
  std::unique_ptr<uint8_t[]> scratch = std::move(s->scratch);
  // The texture cache is released here and set up again after the rebuild, so the placement new
  // starts from a released cache.
  dl_tex_free(&s->textures);
  s->~dl_stream();
  // Placement new reruns every default member initialiser, so frames, uploads, caches, counters
  // and hooks start as in dl_stream_new; the moved-out GS memory and scratch buffer are then put
  // back.
  new (s) dl_stream();
  s->gs = std::move(gs);
  s->scratch = std::move(scratch);
  dl_tex_init(&s->textures);
  set_defaults(*s);
}

void dl_stream_free(dl_stream* s) {
  if (!s) return;
  dl_tex_free(&s->textures);
  gs_mem_free(&s->gs);
  delete s;
}

// The GIF path is reset before the walk, so a packet left open by an earlier send is not continued
// here; only a chain end reported as an error is counted, and what was interpreted before it
// stays.
void dl_stream_send(dl_stream* s, const dma_view& view, uint32_t addr, int32_t tag) {
  s->tag = tag;
  ++s->stats.sends;
  if (view.priv) std::memcpy(s->priv, view.priv, DMA_PRIV_SIZE);
  gif_reset(s->gif);
  if (dma_end_is_error(walk_chain(*s, view, addr).end)) ++s->stats.dma_errors;
}

// Passes only whole quadwords that data holds, with no DMA walk and no GIF reset: for qwords 10
// and a 100-byte span, min(160, 96) gives 96 bytes, six quadwords.
void dl_stream_gif(dl_stream* s, std::span<const uint8_t> data, uint32_t qwords, int32_t tag) {
  s->tag = tag;
  ++s->stats.sends;
  const uint64_t bytes = std::min<uint64_t>(uint64_t(qwords) * DMA_QW, data.size() / DMA_QW * DMA_QW);
  walk_gif(*s, data.first(size_t(bytes)));
}

// Only the last finished frame is resolved again; the frame being built reads the registers when
// frame_end resolves it.
void dl_stream_priv(dl_stream* s, std::span<const uint8_t, DMA_PRIV_SIZE> block) {
  std::memcpy(s->priv, block.data(), DMA_PRIV_SIZE);
  if (s->have_finished) resolve_display(*s, s->frames[s->cur ^ 1]);
}

// frames[cur ^ 1] is the other of the two records, the one frame_end last finished; it is never
// the frame being built.
const dl_frame* dl_stream_frame(const dl_stream* s) {
  return s->have_finished ? &s->frames[s->cur ^ 1] : nullptr;
}

const dl_stats* dl_stream_stats(const dl_stream* s) { return &s->stats; }

dl_tex* dl_stream_textures(dl_stream* s) { return &s->textures; }

void dl_stream_set_tap(dl_stream* s, dl_tap_fn tap, void* user) {
  s->tap = tap;
  s->tap_user = user;
}

// Changing subst_gen on every install gives textures from uploads new keys, and the cleared memo
// sends the next lookup through the new hook.
void dl_stream_set_subst(dl_stream* s, dl_subst_fn subst, void* user) {
  s->subst = subst;
  s->subst_user = user;
  s->subst_gen += 0x9E3779B97F4A7C15ull;
  s->tex.entry = -1;
}

void dl_stream_set_variant(dl_stream* s, dl_variant_fn variant, void* user) {
  s->variant = variant;
  s->variant_user = user;
  // The memo is cleared so the next textured primitive consults the new variant hook instead of
  // reusing the last entry.
  s->tex.entry = -1;
}

namespace dl_detail {

// Empties the current frame by resetting counts only, so its vertex and batch storage is reused.
void frame_begin(dl_stream& s) {
  dl_frame& f = s.frames[s.cur];
  f.vertices.count = 0;
  f.batches.count = 0;
  f.clut_count = 0;
  f.copy_count = 0;
  s.begun = 1;
  // The bases of the list that was current are the only entries set: they are cleared, not the table.
  const upload_list& ending = s.uploads[s.upload_cur];
  for (uint32_t i = 0; i < ending.records.count; ++i) s.upload_at_base[ending.records.data[i].base & (GS_BLOCKS - 1)] = 0;
  uploads_recycle(s);
  // One below the stream's generation can never equal it, so the next texture lookup misses even
  // when memory has not changed.
  s.tex.mem_gen = s.mem_gen - 1;
  s.tex.entry = -1;
  s.clut_cache.row = -1;
}

void frame_end(dl_stream& s) {
  // A frame ended with nothing drawn is begun first, so it is shown empty instead of with the
  // arrays it held two frames ago.
  if (!s.begun) frame_begin(s);
  dl_frame& f = s.frames[s.cur];
  resolve_display(s, f);
  ++s.stats.frames_shown;
  if (f.circuit[0].enabled && f.circuit[1].enabled && f.slbg == 0) ++s.stats.frames_merged;
  f.number = ++s.frame_counter;
  // After the toggle, dl_stream_frame returns the frame just ended and the next drawing fills the
  // other record.
  s.cur ^= 1;
  s.begun = 0;
  s.have_finished = 1;
  ++s.stats.frames;
}

void resolve_display(dl_stream& s, dl_frame& f) {
  // Both circuits are cleared first, so one that is disabled, sizeless or without a surface reads
  // as not enabled.
  f.circuit[0] = f.circuit[1] = dl_circuit{};
  const uint64_t pmode = priv64(s, GS_PRIV_PMODE);
  f.mmod = uint8_t(bits(pmode, 5, 1));
  f.slbg = uint8_t(bits(pmode, 7, 1));
  f.alp = uint8_t(bits(pmode, 8, 8));
  f.bgcolor = uint32_t(priv64(s, GS_PRIV_BGCOLOR) & 0xFFFFFF);
  const uint8_t field = (priv64(s, GS_PRIV_SMODE2) & 3) == 3 ? 1 : 0;
  static constexpr uint32_t DISPFB[2] = {GS_PRIV_DISPFB1, GS_PRIV_DISPFB2};
  static constexpr uint32_t DISPLAY[2] = {GS_PRIV_DISPLAY1, GS_PRIV_DISPLAY2};
  for (uint32_t n = 0; n < 2; ++n) {
    const uint64_t fb = priv64(s, DISPFB[n]);
    const uint64_t disp = priv64(s, DISPLAY[n]);
    const uint32_t fbw = uint32_t(bits(fb, 9, 6));
    const uint32_t dw = uint32_t(bits(disp, 32, 12)), dh = uint32_t(bits(disp, 44, 11));
    // A circuit is skipped when its PMODE enable bit is clear or when its DISPFB width and display
    // size are all zero.
    if (!bits(pmode, n, 1) || (fbw == 0 && dw == 0 && dh == 0)) continue;
    const int32_t surface =
        surface_of(s, uint32_t(bits(fb, 0, 9)) * 32, fbw, uint32_t(bits(fb, 15, 5)), true);
    if (surface < 0) {
      ++s.stats.unsupported;
      ++s.stats.gs_unsupported;
      continue;
    }
    dl_circuit& c = f.circuit[n];
    c.enabled = 1;
    c.surface = uint8_t(surface);
    c.dbx = uint16_t(bits(fb, 32, 11));
    c.dby = uint16_t(bits(fb, 43, 11));
    c.x = int16_t(int32_t(bits(disp, 0, 12) / 4) - 159);  // the picture's left edge at DX 636
    c.y = int16_t(int32_t(bits(disp, 12, 11)) - 50);      // its top at DY 50
    // Example: DW 2559 gives (2559 + 1) / 4 = 640 pixels, and DH 447 gives a height of 448.
    c.w = uint16_t((dw + 1) / 4);
    c.h = uint16_t(dh + 1);
    c.magh = uint8_t(bits(disp, 23, 4));
    c.magv = uint8_t(bits(disp, 27, 2));
    c.field = field;
  }
  // The frame keeps its own copy of the surface table, so surfaces added by later drawing do not
  // change what this frame shows.
  std::memcpy(f.surfaces, s.surfaces, sizeof f.surfaces);
  f.surface_count = s.surface_count;
}

}  // namespace dl_detail

void dl_stream_print_stats(const dl_stream* s, FILE* out) {
  const dl_stats& t = s->stats;
  // Casting each counter to unsigned long long makes it match %llu whatever type uint64_t is.
  auto u = [](uint64_t v) { return static_cast<unsigned long long>(v); };
  std::fprintf(
      out, "draw layer: %llu sends, %llu frames, %llu prims (%llu triangles, %llu sprites) in %llu batches\n",
      u(t.sends), u(t.frames), u(t.prims), u(t.triangles), u(t.sprites), u(t.batches));
  std::fprintf(out,
               "draw layer: %llu uploads (%llu bytes); textures: %llu new (%llu texels), %llu from uploads, "
               "%llu from memory; %llu CLUT rows\n",
               u(t.uploads), u(t.upload_bytes), u(t.tex_new), u(t.tex_texels), u(t.tex_from_uploads),
               u(t.tex_from_memory), u(t.clut_rows_added));
  std::fprintf(out, "draw layer: %llu uploads with less IMAGE data than their size\n", u(t.short_uploads));
  std::fprintf(out, "draw layer: %llu prims with As over 1.0, %llu unsupported, %llu DMA errors\n",
               u(t.gs_blend), u(t.unsupported), u(t.dma_errors));
  // Only the ALPHA values that occurred are printed, one line each.
  for (uint32_t i = 0; i < 256; ++i)
    if (t.blended[i])
      std::fprintf(out, "draw layer: %llu prims blended with ALPHA 0x%02x\n", u(t.blended[i]), i);
  if (t.not_blended) std::fprintf(out, "draw layer: %llu prims not blended\n", u(t.not_blended));
  std::fprintf(out, "draw layer: %llu upload blocks written into local memory on a read\n",
               u(t.blocks_written_on_read));
  std::fprintf(
      out,
      "gs path: %llu frame clears, %llu debug text sprites, %llu lines, %llu points, %llu prims outside "
      "their scissor\n",
      u(t.frame_clears), u(t.text_prims), u(t.lines), u(t.points), u(t.outside_scissor));
  std::fprintf(
      out,
      "gs path: %llu blits between framebuffers, %llu copies within local memory; %llu frames shown, "
      "%llu with both circuits merged\n",
      u(t.blits), u(t.local_copies), u(t.frames_shown), u(t.frames_merged));
  std::fprintf(
      out,
      "gs path: %llu unsupported; %llu prims under GS state not reproduced; %llu texture reads and %llu "
      "uploads in a framebuffer's blocks\n",
      u(t.gs_unsupported), u(t.state_not_reproduced), u(t.tex_reads_in_fb), u(t.uploads_in_fb));
  for (uint32_t i = 0; i < 256; ++i)
    if (t.list2_writes[i])
      std::fprintf(out, "draw layer: list 2 wrote register 0x%02x %llu times\n", i, u(t.list2_writes[i]));
}
