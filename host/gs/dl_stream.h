// The draw layer: the host's stand-in for the GS. It receives every DMA send the game makes on the
// GIF channel, interprets the GIF packets into GS register writes, and turns the drawing into frame
// records that the GPU renderer draws: GPU-ready vertices grouped into batches that share one render
// state, the frame's palettes, the framebuffer surfaces, copies between them, and the two display
// circuits read from the GS privileged registers.
//
// One `dl_stream` lives for the whole run. Two `dl_frame` records alternate inside it: one is being
// built while the other, the last finished one, is what `dl_stream_frame` hands to the renderer. A
// frame begins at the first drawing (or at the game's full-screen clear) and ends at the copy of the
// drawn picture into the displayed framebuffer; which game packet a send came from (its tag) decides
// both.
//
// Every texture and palette the game sends by an image transfer is kept for two frames as an upload
// record with its packed pixels and their hash: textures drawn from an upload are keyed by that hash
// (and may be replaced by the substitution hook), and an upload on the block grid is written into
// the swizzled GS memory only when something reads it.
//
// The GS is reproduced as far as the game uses it; anything else is counted in `dl_stats` and, where
// it changes the picture, drawn without it. Every count and address taken from guest data is checked
// against what it lies in, and nothing a packet holds can make the layer read or write outside its
// own buffers. The vertex and batch arrays grow and are then reused: interpreting a field allocates
// nothing once the arrays have reached the field's size and its textures are in the cache.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <new>
#include <span>

#include "host/gs/dl_dma.h"
#include "host/gs/dl_tex.h"
#include "host/gs/gs_mem.h"

inline constexpr uint32_t DL_SCREEN_W = 640;
inline constexpr uint32_t DL_SCREEN_H = 448;
inline constexpr uint32_t DL_SURFACES = 4;           // framebuffers kept as GPU targets
inline constexpr uint32_t DL_COPIES = 8;             // framebuffer copies a frame holds
inline constexpr uint32_t DL_CLUT_ROWS = 512;        // palette rows a frame holds
inline constexpr uint32_t DL_CLUT_ROW_BYTES = 1024;  // 256 RGBA entries
inline constexpr uint32_t DL_SURFACE_BLOCKS = DL_SCREEN_W * DL_SCREEN_H * 4 / GS_BLOCK_SIZE;  // 4,480
inline constexpr uint32_t DL_SURFACE_WIDTH = DL_SCREEN_W / 64;  // in the GS's 64-pixel units
// Vertices a frame holds at most (84 MB). The game's draw list cannot come near it; a chain that
// would go beyond (a DMA loop, say) has its further primitives counted as unsupported instead of
// growing the array without bound.
inline constexpr uint32_t DL_MAX_VERTICES = 1u << 22;

// What one upload list holds at most. The game's uploads of a frame come to a few MiB in a few
// hundred transfers; a stream that went beyond (transfers with no frame ever beginning to recycle the
// lists) has its further transfers counted as unsupported instead of growing the lists without bound.
inline constexpr uint64_t DL_UPLOAD_DATA_MAX = uint64_t(256) << 20;  // bytes
inline constexpr uint32_t DL_UPLOADS_MAX = 1u << 20;                 // records

// Send tags: which of the game's packets a send came from.
inline constexpr int32_t DL_TAG_NONE = -1;      // before the first send
inline constexpr int32_t DL_TAG_REPLAY = -2;    // data replayed from a GS recording
inline constexpr int32_t DL_TAG_SETUP = 0;      // frame set-up and the full-screen clear
inline constexpr int32_t DL_TAG_LIST = 2;       // texture uploads and the draw list
inline constexpr int32_t DL_TAG_TEXT = 3;       // debug text and the copy that ends the frame
inline constexpr int32_t DL_TAG_UNKNOWN = 255;  // no packet record matched the address

// GS register numbers.
enum : uint32_t {
  GS_PRIM = 0x00,
  GS_RGBAQ = 0x01,
  GS_ST = 0x02,
  GS_UV = 0x03,
  GS_XYZF2 = 0x04,
  GS_XYZ2 = 0x05,
  GS_TEX0_1 = 0x06,
  GS_TEX0_2 = 0x07,
  GS_CLAMP_1 = 0x08,
  GS_CLAMP_2 = 0x09,
  GS_XYZF3 = 0x0C,
  GS_XYZ3 = 0x0D,
  GS_TEX2_1 = 0x16,
  GS_TEX2_2 = 0x17,
  GS_XYOFFSET_1 = 0x18,
  GS_XYOFFSET_2 = 0x19,
  GS_PRMODECONT = 0x1A,
  GS_PRMODE = 0x1B,
  GS_TEXA = 0x3B,
  GS_TEXFLUSH = 0x3F,
  GS_SCISSOR_1 = 0x40,
  GS_SCISSOR_2 = 0x41,
  GS_ALPHA_1 = 0x42,
  GS_ALPHA_2 = 0x43,
  GS_COLCLAMP = 0x46,
  GS_TEST_1 = 0x47,
  GS_TEST_2 = 0x48,
  GS_PABE = 0x49,
  GS_FBA_1 = 0x4A,
  GS_FBA_2 = 0x4B,
  GS_FRAME_1 = 0x4C,
  GS_FRAME_2 = 0x4D,
  GS_BITBLTBUF = 0x50,
  GS_TRXPOS = 0x51,
  GS_TRXREG = 0x52,
  GS_TRXDIR = 0x53,
};

// Byte offsets of the privileged registers in the 240-byte block (one register every 16 bytes).
enum : uint32_t {
  GS_PRIV_PMODE = 0x00,
  GS_PRIV_SMODE2 = 0x20,
  GS_PRIV_DISPFB1 = 0x70,
  GS_PRIV_DISPLAY1 = 0x80,
  GS_PRIV_DISPFB2 = 0x90,
  GS_PRIV_DISPLAY2 = 0xA0,
  GS_PRIV_BGCOLOR = 0xE0,
};

// A flat array that only grows (doubling from 1,024 elements) and is emptied by setting count to 0,
// so that a frame's arrays are reused from frame to frame. Running out of memory aborts the process.
template <class T>
struct dl_array {
  std::unique_ptr<T[]> data;
  uint32_t count = 0;
  uint32_t capacity = 0;

  std::span<const T> view() const { return {data.get(), count}; }
  // Room for n more elements (count += n); a pointer to the first of them.
  T* append(uint32_t n) {
    const uint64_t need = uint64_t(count) + n;
    if (need > capacity) grow(need);
    T* p = data.get() + count;
    count = uint32_t(need);
    return p;
  }

 private:
  void grow(uint64_t need) {
    uint64_t cap = capacity ? capacity : 1024;
    while (cap < need) cap *= 2;
    if (cap > (uint64_t(1) << 31)) std::abort();
    std::unique_ptr<T[]> bigger(new (std::nothrow) T[size_t(cap)]);
    if (!bigger) std::abort();
    for (uint32_t i = 0; i < count; ++i) bigger[i] = data[i];
    data = std::move(bigger);
    capacity = uint32_t(cap);
  }
};

// One vertex as the renderer takes it (20 bytes): position in pixels of the 640x448 target,
// texture coordinate in texels, colour with GS alpha (128 = opaque).
struct dl_vertex {
  float x, y;
  float u, v;
  uint8_t r, g, b, a;
};
static_assert(sizeof(dl_vertex) == 20);

// A run of vertices drawn with one render state; or, with copy >= 0, a marker where a framebuffer
// copy happens between the batches before and after it.
struct dl_batch {
  uint32_t first;      // first vertex in the frame's vertex array
  uint32_t count;      // vertices, a multiple of 3
  uint8_t blend;       // PRIM.ABE
  uint8_t a, b, c, d;  // ALPHA selectors
  uint8_t fix;         // ALPHA.FIX
  int32_t texture;     // texture cache entry, -1 for none
  int32_t clut_row;    // the frame's palette row, -1 for none
  uint8_t mode;        // 0 untextured, 1 direct colour, 2 palette
  uint8_t tcc;
  uint8_t tfx;
  uint8_t tw, th;           // TEX0.TW and TEX0.TH as written (0..15)
  uint16_t tex_w, tex_h;    // size of the texture entry
  uint16_t x0, y0, x1, y1;  // scissor: SCAX0, SCAY0, SCAX1, SCAY1
  uint8_t shader_blend;     // 1: alpha can exceed 1.0, the renderer blends in the shader
  uint8_t target;           // surface drawn into
  int16_t copy;             // index of a dl_copy for a copy marker, -1 otherwise
};

// A copy between framebuffer surfaces, in pixels.
struct dl_copy {
  uint8_t src, dst;  // surface indices
  uint16_t sx, sy, dx, dy, w, h;
};

// A 640x448 framebuffer in GS memory that the renderer keeps as a GPU target.
struct dl_surface {
  uint32_t base;          // block
  uint8_t width;          // in 64-pixel units (always 10)
  uint8_t psm;            // PSMCT32 or PSMCT24
  const uint8_t* pixels;  // 640x448 RGBA (R first) read from GS memory when the surface was made
};

// One display circuit, placed on a 640x448 screen.
struct dl_circuit {
  uint8_t enabled;
  uint8_t surface;
  uint16_t dbx, dby;  // origin in the framebuffer
  int16_t x, y;       // position on the screen
  uint16_t w, h;
  uint8_t magh, magv;
  uint8_t field;  // 1 in interlaced field mode (SMODE2 INT and FFMD)
};

struct dl_frame {
  dl_array<dl_vertex> vertices;
  dl_array<dl_batch> batches;
  uint8_t clut_rows[DL_CLUT_ROWS][DL_CLUT_ROW_BYTES];  // 256 RGBA entries a row
  uint64_t clut_hash[DL_CLUT_ROWS];
  uint32_t clut_count = 0;
  dl_surface surfaces[DL_SURFACES];  // the stream's surfaces when the frame ended
  uint32_t surface_count = 0;
  dl_copy copies[DL_COPIES];
  uint32_t copy_count = 0;
  dl_circuit circuit[2];
  uint8_t mmod = 0, slbg = 0, alp = 0;  // PMODE
  uint32_t bgcolor = 0;                 // R bits 0..7, G 8..15, B 16..23
  uint32_t number = 0;                  // from 1
};

struct dl_stats {
  uint64_t sends, prims, triangles, sprites, batches, frames, uploads, upload_bytes, short_uploads;
  uint64_t upload_hashes_kept;  // uploads whose bytes equalled the last upload there, hash taken from it
  uint64_t tex_new, tex_texels, tex_from_uploads, tex_from_memory, clut_rows_added;
  uint64_t gs_blend;      // primitives blended in the shader (alpha can exceed 1.0)
  uint64_t blended[256];  // by the low byte of ALPHA
  uint64_t not_blended;
  uint64_t blocks_written_on_read;
  uint64_t unsupported;
  uint64_t list2_writes[256];  // unexpected register writes in the draw-list packet, by register
  uint64_t dma_errors, frame_clears, text_prims, lines, points, outside_scissor, blits, local_copies;
  uint64_t frames_shown, frames_merged, gs_unsupported, state_not_reproduced, tex_reads_in_fb;
  uint64_t uploads_in_fb;
};

// The registers the draw layer keeps (whole 64-bit values unless noted); [n] is context n + 1.
struct gs_regs {
  uint64_t prim;        // & 0x7FF
  uint64_t rgbaq;       // R, G, B, A in bytes 0..3
  uint64_t uv;          // U bits 0..13, V bits 16..29
  uint64_t prmodecont;  // bit 0
  uint64_t prmode;      // & 0x7FF
  uint64_t texa;
  uint64_t tex0[2], clamp[2], xyoffset[2], scissor[2], alpha[2], frame[2], test[2], fba[2];
  uint64_t colclamp, pabe, bitbltbuf, trxpos, trxreg;
};

// A vertex waiting for its primitive: position in 1/16 pixel, texture coordinate in 1/16 texel.
struct dl_qvertex {
  uint16_t x, y, u, v;
  uint32_t colour;  // RGBAQ's low 32 bits
};

// The open host-to-local image transfer.
struct dl_transfer {
  uint32_t active;
  uint32_t psm, dbp, dbw, dsax, dsay, rrw, rrh;
  uint64_t size;         // bytes
  uint64_t received;     // bytes
  uint64_t data_offset;  // where its data starts in the current upload list's buffer
};

// A finished image transfer: its rectangle, its packed pixels in its list's buffer, and their hash.
struct dl_upload {
  uint32_t psm, base, width, x, y, w, h;
  uint64_t offset, size;
  uint64_t hash;
  uint32_t seq;
  uint32_t superseded;  // another upload took over one of its blocks, or memory was handed out
  uint32_t owned;       // blocks whose owner it still is
};

// The uploads of one frame; they live for that frame and the next one. The records' sequence numbers
// run from `first` without a gap; each record's data lies in `data` at its offset, padded to 16 bytes.
struct upload_list {
  dl_array<dl_upload> records;
  std::unique_ptr<uint8_t[]> data;
  uint64_t data_size = 0;
  uint64_t data_capacity = 0;
  uint32_t first = 0;  // sequence number of records[0]
};

// The memo of the last texture lookup.
struct tex_state {
  uint64_t tex0;  // TEX0 bits 0..36
  uint64_t texa_key;
  uint32_t mem_gen;
  int32_t entry;  // -1: invalid
  uint8_t mode, tw, th, max_alpha;
  uint16_t width, height;
  uint32_t variant;
  // Taken from an upload: its hash and size. The upload sent again with the same bytes (the game
  // resends its textures every field) gives the same entry, whatever else memory saw since.
  uint8_t from_upload;
  uint64_t upload_hash;
  uint32_t upload_w, upload_h;
};

// Sees every DMA data block (whole quadwords) before it is interpreted.
using dl_tap_fn = void (*)(void* user, const uint8_t* data, uint32_t qwc);
// Replacement pixels for a texture taken from an upload (the upload's packed format and width as
// row stride, at least its height in rows), or nullptr to keep the game's pixels.
using dl_subst_fn = const uint8_t* (*)(void* user, uint64_t upload_hash, uint32_t psm, uint32_t w, uint32_t h,
                                       const uint8_t* data, uint32_t variant);
// Tells apart textures of equal content that must look different: 0 for the plain texture; x and y
// are the primitive's first vertex in whole pixels.
using dl_variant_fn = uint32_t (*)(void* user, uint64_t upload_hash, int32_t x, int32_t y);

struct dl_stream {
  gs_local gs;  // the GS local memory, first
  uint16_t clut[GS_CLUT_SIZE] = {};
  dl_tex textures;
  dl_stats stats = {};
  int32_t tag = DL_TAG_NONE;
  gs_regs regs = {};
  uint8_t priv[DMA_PRIV_SIZE] = {};
  dl_surface surfaces[DL_SURFACES] = {};
  std::unique_ptr<uint8_t[]> surface_pixels[DL_SURFACES];
  uint32_t surface_count = 0;
  // The surface the last primitive of each context drew into, by the FRAME word it had and the
  // surfaces there were then (they are only ever added, so the same two give the same surface).
  struct {
    uint64_t frame;
    uint32_t surfaces;  // UINT32_MAX: none yet
    int32_t target;
  } draw_target[2] = {{0, UINT32_MAX, -1}, {0, UINT32_MAX, -1}};
  uint32_t cbp0 = 0, cbp1 = 0;  // CLUT bases remembered for CLD 4 and 5
  dl_qvertex queue[3] = {};
  uint32_t queue_count = 0;
  dl_gif gif;
  dl_transfer transfer = {};
  upload_list uploads[2];
  uint32_t upload_cur = 0;
  uint32_t upload_seq = 0;
  uint32_t mem_gen = 0;  // raised whenever GS memory could have changed
  uint32_t clut_loads = 0;
  struct {
    uint64_t key;
    int32_t row;  // -1: none
    uint8_t max_alpha;
  } clut_cache = {0, -1, 0};
  // Per 256-byte block of GS memory: the upload that last covered it, the block's place in that
  // upload, whether its data is still to be written into GS memory, and (by base block) the last
  // upload of the current list based there (1-based index, 0 for none).
  uint32_t owner[GS_BLOCKS] = {};
  uint32_t pos[GS_BLOCKS] = {};
  uint8_t pending[GS_BLOCKS] = {};
  uint32_t upload_at_base[GS_BLOCKS] = {};
  // The lowest and highest block uploads have claimed since the stream was made or reset: the only
  // blocks of GS memory the stream writes (none while written_first > written_last).
  uint32_t written_first = GS_BLOCKS, written_last = 0;
  dl_frame frames[2];
  uint32_t cur = 0;  // the frame being built
  uint32_t begun = 0;
  uint32_t have_finished = 0;
  uint32_t frame_counter = 0;
  tex_state tex = {};
  std::unique_ptr<uint8_t[]> scratch;  // 4 MiB for texture reads
  dl_tap_fn tap = nullptr;
  void* tap_user = nullptr;
  dl_subst_fn subst = nullptr;
  void* subst_user = nullptr;
  uint64_t subst_gen = 0;
  dl_variant_fn variant = nullptr;
  void* variant_user = nullptr;
};

// A new stream with GS memory zeroed and the registers as the GS has them after the game's set-up;
// nullptr when GS memory cannot be allocated.
dl_stream* dl_stream_new();
void dl_stream_free(dl_stream* s);  // null is fine
// Makes the stream again what dl_stream_new made (every register, frame, surface, cache, counter and
// hook as new) but for GS memory, which keeps its bytes: for a caller that plays many short streams
// one after the other, each loading a whole GS memory image first (a recording's, a dump's), where
// a new stream's cost would be mostly mapping and zeroing its 8 MiB of buffers.
void dl_stream_reset(dl_stream* s);

// Interprets one DMA send on the GIF channel: the chain at `addr` (bit 31: in the scratchpad), from
// the game packet `tag`. The view's privileged-register block, when given, is copied first. A
// damaged chain ends the send and counts a DMA error; what was interpreted before stays.
void dl_stream_send(dl_stream* s, const dma_view& view, uint32_t addr, int32_t tag);
// Interprets `qwords` quadwords of GIF packet data (at most what `data` holds) without a DMA chain,
// carrying on from the GIF path state; counts a send.
void dl_stream_gif(dl_stream* s, std::span<const uint8_t> data, uint32_t qwords, int32_t tag);
// Takes a new copy of the privileged registers (DMA_PRIV_SIZE bytes); the last finished frame's
// display circuits are read from it again.
void dl_stream_priv(dl_stream* s, std::span<const uint8_t, DMA_PRIV_SIZE> block);
// The last finished frame, or nullptr before the first frame ends. Valid until the next frame ends.
const dl_frame* dl_stream_frame(const dl_stream* s);
const dl_stats* dl_stream_stats(const dl_stream* s);
dl_tex* dl_stream_textures(dl_stream* s);
void dl_stream_print_stats(const dl_stream* s, FILE* out);
// GS memory made complete and safe to read or overwrite: every upload still waiting to be written
// is written, every upload stops counting as the memory's content, and the memory generation is
// raised, so nothing drawn afterwards relies on what was there before.
gs_local* dl_stream_gs_mem(dl_stream* s);
// The blocks of GS memory the stream has written or may still write since it was made or reset:
// `*blocks` blocks from block `*first` on (none when *blocks is 0). Everything else of GS memory
// holds what was loaded into it.
void dl_stream_gs_written(const dl_stream* s, uint32_t* first, uint32_t* blocks);

void dl_stream_set_tap(dl_stream* s, dl_tap_fn tap, void* user);
// Installing a substitution hook gives every texture taken from an upload a new key, so each is
// substituted afresh.
void dl_stream_set_subst(dl_stream* s, dl_subst_fn subst, void* user);
void dl_stream_set_variant(dl_stream* s, dl_variant_fn variant, void* user);
