#include "host/gs/dl_tex.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <string_view>

#include "host/gs/dl_kit.h"

namespace dl_tex_test {

using namespace dl_detail;
using namespace dl_test;

std::span<const uint8_t> text_bytes(std::string_view t) {
  return {reinterpret_cast<const uint8_t*>(t.data()), t.size()};
}

// ---- Hash -----------------------------------------------------------------------------------------

// Expected values from a separate implementation of the hash (arbitrary-precision arithmetic).
TEST(DlHash, KnownValues) {
  EXPECT_EQ(dl_hash64({}, 0), 0u);
  EXPECT_EQ(dl_hash64(text_bytes("abc"), 0), 0x4BE0654E25B496BBu);                 // a tail only
  EXPECT_EQ(dl_hash64(text_bytes("abcdefgh"), 0), 0x6BF72D8723E8F955u);            // one word
  EXPECT_EQ(dl_hash64(text_bytes("abcdefghij"), 0x1234), 0x62A6FB7E9D4AA6D1u);     // word and tail
  EXPECT_EQ(dl_hash64(text_bytes("abc"), 0x434C5554), 0x1A034927245F2273u);         // the palette seed
  // A trailing zero byte changes the length and so the hash.
  EXPECT_NE(dl_hash64(text_bytes(std::string_view("abc\0", 4)), 0), dl_hash64(text_bytes("abc"), 0));
}

// ---- Cache ----------------------------------------------------------------------------------------

TEST(DlTexCache, FindsEveryEntryAcrossIndexGrowthAndEviction) {
  dl_tex c;
  dl_tex_init(&c);
  EXPECT_EQ(dl_tex_find(&c, 5), -1);
  // Keys equal in their low bits all start probing at the same slot.
  constexpr uint32_t N = 1500;
  for (uint32_t i = 0; i < N; ++i) {
    const int32_t e = dl_tex_add(&c, uint64_t(i) << 32, 4, 2, DL_TEX_DIRECT);
    ASSERT_EQ(e, int32_t(i));
    c.entries[e].last_frame = i % 2 ? 80 : 79;
  }
  EXPECT_GE(c.index.size(), 2u * N);
  for (uint32_t i = 0; i < N; ++i) ASSERT_EQ(dl_tex_find(&c, uint64_t(i) << 32), int32_t(i));
  EXPECT_EQ(dl_tex_find(&c, uint64_t(N) << 32), -1);

  auto* gpu = reinterpret_cast<SDL_GPUTexture*>(uintptr_t(0x1000));
  c.entries[2].gpu = gpu;
  // Frame 200 with a maximum age of 120: last used in frame 79 is too old, in frame 80 not.
  dl_tex_evict(&c, 200, 120);
  for (uint32_t i = 0; i < N; ++i) {
    ASSERT_EQ(dl_tex_find(&c, uint64_t(i) << 32), i % 2 ? int32_t(i) : -1) << i;
    ASSERT_EQ(c.entries[i].pixels != nullptr, i % 2 == 1) << i;
  }
  EXPECT_EQ(c.release, std::vector<SDL_GPUTexture*>{gpu});
  EXPECT_EQ(c.entries[2].gpu, nullptr);
  // A freed slot is reused, and found.
  EXPECT_EQ(dl_tex_add(&c, 77, 1, 1, DL_TEX_PALETTE), 0);
  EXPECT_EQ(dl_tex_find(&c, 77), 0);
  dl_tex_free(&c);
  EXPECT_EQ(dl_tex_find(&c, 77), -1);
}

// ---- Decoding -------------------------------------------------------------------------------------

struct decode_case {
  const char* name;
  uint32_t psm;
  bool from_upload;
  uint32_t w, h, stride;
  bytes data;
  std::vector<uint32_t> want;  // RGBA words, or palette indices
  uint8_t max_alpha;
};

constexpr uint64_t TEXA = 0x30 | uint64_t(0x70) << 32;  // TA0 0x30, TA1 0x70

const decode_case DECODES[] = {
    {"32-bit", GS_PSMCT32, true, 2, 1, 2, {1, 2, 3, 0x44, 5, 6, 7, 0x88}, {0x44030201, 0x88070605}, 0x88},
    {"24-bit upload takes TA0", GS_PSMCT24, true, 2, 1, 2, {1, 2, 3, 4, 5, 6}, {0x30030201, 0x30060504}, 0x30},
    {"24-bit from memory skips the top byte", GS_PSMCT24, false, 2, 1, 2, {1, 2, 3, 0xFF, 4, 5, 6, 0xFF},
     {0x30030201, 0x30060504}, 0x30},
    {"16-bit alpha from bit 15", GS_PSMCT16, true, 2, 1, 2, {0x1F, 0x00, 0xE0, 0xFF},
     {0x300000F8, 0x70F8F800}, 0x70},
    {"8-bit indices, rows by stride", GS_PSMT8, true, 2, 2, 3, {1, 2, 3, 4, 5, 6}, {1, 2, 4, 5}, 0},
    {"4-bit upload, low nibble first", GS_PSMT4, true, 3, 1, 3, {0x21, 0x43}, {1, 2, 3}, 0},
    {"4-bit from memory, a byte each", GS_PSMT4, false, 3, 1, 3, {7, 8, 9}, {7, 8, 9}, 0},
    {"too short", GS_PSMCT32, true, 2, 1, 2, {1, 2, 3, 4, 5, 6, 7}, {0, 0}, 0},
};

class Decode : public testing::TestWithParam<decode_case> {};

TEST_P(Decode, FillsTheEntry) {
  const decode_case& c = GetParam();
  const bool palette = c.psm == GS_PSMT8 || c.psm == GS_PSMT4;
  dl_tex cache;
  dl_tex_init(&cache);
  const int32_t e = dl_tex_add(&cache, 1, c.w, c.h, palette ? DL_TEX_PALETTE : DL_TEX_DIRECT);
  dl_tex_entry& t = cache.entries[e];
  const int r = decode(TEXA, t, c.psm, c.data, c.stride, c.from_upload);
  EXPECT_EQ(r, std::string_view(c.name) == "too short" ? -1 : 0);
  std::vector<uint32_t> got;
  for (uint32_t i = 0; i < c.w * c.h; ++i) got.push_back(palette ? t.pixels[i] : le_u32(&t.pixels[4 * i]));
  EXPECT_EQ(got, c.want);
  EXPECT_EQ(t.max_alpha, c.max_alpha);
}

INSTANTIATE_TEST_SUITE_P(DlTex, Decode, testing::ValuesIn(DECODES), case_name{});

// ---- Lookup for primitives ------------------------------------------------------------------------

constexpr uint32_t TEX_SPRITE = PRIM_SPRITE | PRIM_TME | PRIM_FST;
constexpr uint32_t TBP = 0x3000;  // clear of the framebuffers at 0 and 0x1180

class TexLookup : public DlStream {
 protected:
  // A w x h PSMCT32 texture at `base` (buffer width 1 for 64 wide or less) of one colour.
  void put_ct32(uint32_t base, uint32_t w, uint32_t h, uint32_t colour) {
    bytes texels(size_t(w) * h * 4);
    for (size_t i = 0; i < size_t(w) * h; ++i) le_put_u32(&texels[4 * i], colour);
    ASSERT_EQ(gs_write_rect(dl_stream_gs_mem(s.get()), GS_PSMCT32, base, (w + 63) / 64, 0, 0, w, h, texels), 0);
  }
  // A 16-entry 32-bit palette at block `cbp` whose entry k is `first` + k.
  void put_palette(uint32_t cbp, uint32_t first) {
    bytes p(16 * 4);
    for (uint32_t k = 0; k < 16; ++k) le_put_u32(&p[4 * k], first + k);
    ASSERT_EQ(gs_write_rect(dl_stream_gs_mem(s.get()), GS_PSMCT32, cbp, 1, 0, 0, 8, 2, p), 0);
  }
  void draw(uint64_t tex0, int x = 0) {
    packet p;
    p.ad({{GS_TEX0_1, tex0}});
    sprite(p, TEX_SPRITE, 0x80808080, xy(x, 0), xy(x + 8, 8));
    send(DL_TAG_LIST, p);
  }
  const dl_batch& last_batch() const { return building().batches.data[building().batches.count - 1]; }
};

TEST_F(TexLookup, TheMemoSkipsRepeatedLookupsUntilMemoryOrFrameChanges) {
  put_ct32(TBP, 8, 8, 0x60102030);
  const uint64_t tex0 = tex0_reg({.tbp0 = TBP});
  draw(tex0);
  draw(tex0, 20);
  EXPECT_EQ(stats().tex_from_memory, 1u);
  EXPECT_EQ(stats().tex_new, 1u);
  EXPECT_EQ(stats().tex_texels, 64u);
  const int32_t entry = last_batch().texture;
  ASSERT_GE(entry, 0);
  const dl_tex_entry& e = s->textures.entries[entry];
  EXPECT_EQ(le_u32(&e.pixels[0]), 0x60102030u);
  EXPECT_EQ(e.max_alpha, 0x60);
  EXPECT_EQ(e.last_frame, 1u);
  EXPECT_EQ(building().batches.count, 1u);

  // GS memory handed out: looked up again; the same texels give the same entry.
  dl_stream_gs_mem(s.get());
  draw(tex0, 40);
  EXPECT_EQ(stats().tex_from_memory, 2u);
  EXPECT_EQ(stats().tex_new, 1u);
  EXPECT_EQ(last_batch().texture, entry);

  // Other texels: a new entry.
  put_ct32(TBP, 8, 8, 0x70102030);
  draw(tex0, 60);
  EXPECT_EQ(stats().tex_new, 2u);
  EXPECT_NE(last_batch().texture, entry);
  EXPECT_EQ(building().batches.count, 2u);

  // A new frame forgets the memo and marks the entry with its number.
  end_frame();
  draw(tex0);
  EXPECT_EQ(stats().tex_from_memory, 4u);
  EXPECT_EQ(s->textures.entries[last_batch().texture].last_frame, 2u);
}

TEST_F(TexLookup, SizesAndAlphaKeys) {
  // TW 11 reads 1,024 texels wide, as TW 10 does.
  draw(tex0_reg({.tbp0 = TBP, .tbw = 16, .tw = 11, .th = 2}));
  EXPECT_EQ(last_batch().tex_w, 1024);
  EXPECT_EQ(last_batch().tex_h, 4);
  EXPECT_EQ(last_batch().tw, 11);
  // 16-bit textures take their alpha from TEXA, so TEXA is part of their key; 32-bit ones not.
  const uint64_t ct16 = tex0_reg({.tbp0 = TBP, .psm = GS_PSMCT16, .tw = 2, .th = 2});
  const uint64_t ct32 = tex0_reg({.tbp0 = TBP, .tw = 2, .th = 2});
  draw(ct16);
  draw(ct32);
  const uint64_t before = stats().tex_new;
  packet p;
  p.ad({{GS_TEXA, 0x40 | uint64_t(0x50) << 32}});
  send(DL_TAG_LIST, p);
  draw(ct16);
  EXPECT_EQ(stats().tex_new, before + 1);
  EXPECT_EQ(s->textures.entries[last_batch().texture].max_alpha, 0x40);  // zero texels: TA0
  draw(ct32);
  EXPECT_EQ(stats().tex_new, before + 1);
}

TEST_F(TexLookup, UnsupportedAndFramebufferTextures) {
  draw(tex0_reg({.tbp0 = TBP, .psm = 0x1B}));  // an 8-bit format with the palette index in the top bits
  EXPECT_EQ(stats().prims, 0u);
  EXPECT_EQ(stats().unsupported, 1u);
  EXPECT_EQ(stats().gs_unsupported, 0u);
  // A texture in the drawn framebuffer's blocks is counted, and drawn from memory as it stands.
  draw(tex0_reg({.tbp0 = 0x1180 + 64}));
  EXPECT_EQ(stats().prims, 1u);
  EXPECT_EQ(stats().tex_reads_in_fb, 1u);
  EXPECT_EQ(stats().unsupported, 2u);
  // The framebuffer's last page, and the page after it.
  draw(tex0_reg({.tbp0 = 0x2300 - 32, .tw = 2, .th = 2}));
  EXPECT_EQ(stats().tex_reads_in_fb, 2u);
  draw(tex0_reg({.tbp0 = 0x2300, .tw = 2, .th = 2}));
  EXPECT_EQ(stats().tex_reads_in_fb, 2u);
  draw(tex0_reg({.tbp0 = 0x1180 - 32, .tw = 2, .th = 2}));
  EXPECT_EQ(stats().tex_reads_in_fb, 2u);
}

// Palette textures draw with a row of the frame's palettes; equal palettes share a row.
TEST_F(TexLookup, PaletteRows) {
  put_palette(0x3800, 0x50000000);
  put_palette(0x3810, 0x7F000000);
  const uint64_t a = tex0_reg({.tbp0 = TBP, .psm = GS_PSMT4, .cbp = 0x3800, .cld = 1});
  const uint64_t b = tex0_reg({.tbp0 = TBP, .psm = GS_PSMT4, .cbp = 0x3810, .cld = 1});
  draw(a);
  EXPECT_EQ(last_batch().mode, DL_TEX_PALETTE);
  EXPECT_EQ(last_batch().clut_row, 0);
  draw(b);
  EXPECT_EQ(last_batch().clut_row, 1);
  draw(a);  // loaded again: the same palette, found among the rows
  EXPECT_EQ(last_batch().clut_row, 0);
  EXPECT_EQ(building().clut_count, 2u);
  EXPECT_EQ(stats().clut_rows_added, 2u);
  const uint8_t* row = building().clut_rows[1];
  EXPECT_EQ(le_u32(row + 4 * 15), 0x7F00000Fu);
  EXPECT_EQ(le_u32(row + 4 * 16), 0u);  // a 16-entry palette leaves the rest of its row empty

  // The palette's alpha drives the shader-blend estimate (decal: the texture's alpha).
  packet p;
  p.ad({{GS_TEX0_1, a | uint64_t(1) << 35}});
  sprite(p, TEX_SPRITE | PRIM_ABE, 0x80808080, xy(0, 0), xy(8, 8));
  p.ad({{GS_TEX0_1, b | uint64_t(1) << 35}});
  sprite(p, TEX_SPRITE | PRIM_ABE, 0x80808080, xy(0, 0), xy(8, 8));
  send(DL_TAG_LIST, p);
  EXPECT_EQ(stats().gs_blend, 0u);  // 0x50 and 0x7F: no alpha over 1.0
  put_palette(0x3820, 0x81000000);
  packet q;
  q.ad({{GS_TEX0_1, tex0_reg({.tbp0 = TBP, .psm = GS_PSMT4, .tfx = 1, .cbp = 0x3820, .cld = 1})}});
  sprite(q, TEX_SPRITE | PRIM_ABE, 0x80808080, xy(0, 0), xy(8, 8));
  send(DL_TAG_LIST, q);
  EXPECT_EQ(stats().gs_blend, 1u);

  // The next frame starts with no rows.
  end_frame();
  draw(b);
  EXPECT_EQ(last_batch().clut_row, 0);
  EXPECT_EQ(building().clut_count, 1u);
}

TEST_F(TexLookup, A513thPaletteDrawsWithTheLastRow) {
  for (uint32_t n = 0; n <= DL_CLUT_ROWS; ++n) {
    put_palette(0x3800, 0x80000000 + n * 16);
    draw(tex0_reg({.tbp0 = TBP, .psm = GS_PSMT4, .cbp = 0x3800, .cld = 1}));
    ASSERT_EQ(last_batch().clut_row, int32_t(std::min(n, DL_CLUT_ROWS - 1))) << n;
  }
  EXPECT_EQ(building().clut_count, DL_CLUT_ROWS);
  EXPECT_EQ(stats().clut_rows_added, DL_CLUT_ROWS);
  EXPECT_EQ(stats().unsupported, 1u);
  EXPECT_EQ(le_u32(building().clut_rows[511]), 0x80000000u + 511 * 16);
}

// Textures taken from an upload of the current frame, and the hooks that change them. Each frame
// begins as the game's do, with the set-up packet's clear, before the draw list uploads and draws.
class UploadTexture : public TexLookup {
 protected:
  void SetUp() override {
    TexLookup::SetUp();
    begin_frame();
  }
  void begin_frame() {
    packet p;
    sprite(p, PRIM_SPRITE, 0x80808080, xy(0, 0), xy(1, 1));
    send(DL_TAG_SETUP, p);
  }
  // A w x h PSMCT32 upload of one colour at (x, 0) of `base`, buffer width 1.
  void put_ct32(uint32_t base, uint32_t x, uint32_t w, uint32_t h, uint32_t colour) {
    bytes texels(size_t(w) * h * 4);
    for (size_t i = 0; i < size_t(w) * h; ++i) le_put_u32(&texels[4 * i], colour);
    send_upload({.dbp = base, .x = x, .w = w, .h = h}, texels);
  }
  // A 256-entry 32-bit palette at block `cbp` whose entry k is `first` + k.
  void put_palette256(uint32_t cbp, uint32_t first) {
    bytes p(256 * 4);
    for (uint32_t k = 0; k < 256; ++k) le_put_u32(&p[4 * k], first + k);
    send_upload({.dbp = cbp, .w = 16, .h = 16}, p);
  }
  const dl_tex_entry& entry_of(const dl_batch& b) const { return s->textures.entries[size_t(b.texture)]; }
};

TEST_F(UploadTexture, IsTakenFromTheUploadWhenItStartsAtTheCorner) {
  put_ct32(TBP, 0, 8, 4, 0x11223344);
  draw(tex0_reg({.tbp0 = TBP}));  // 8 x 8 asked, 8 x 4 uploaded: the upload's size counts
  EXPECT_EQ(stats().tex_from_uploads, 1u);
  EXPECT_EQ(stats().tex_from_memory, 0u);
  EXPECT_EQ(last_batch().tex_h, 4);
  EXPECT_EQ(entry_of(last_batch()).max_alpha, 0x11);
  EXPECT_EQ(stats().blocks_written_on_read, 0u);  // taken from the upload, GS memory not needed

  put_ct32(TBP + 64, 8, 8, 8, 0x11223344);  // starts at x = 8: read from memory instead
  draw(tex0_reg({.tbp0 = TBP + 64}));
  EXPECT_EQ(stats().tex_from_uploads, 1u);
  EXPECT_EQ(stats().tex_from_memory, 1u);

  // Partly overwritten since: read from memory, where both uploads show.
  put_ct32(TBP + 128, 0, 8, 8, 0x11223344);
  put_ct32(TBP + 128, 4, 4, 8, 0x55667788);
  draw(tex0_reg({.tbp0 = TBP + 128}));
  EXPECT_EQ(stats().tex_from_memory, 2u);
  const dl_tex_entry& e = entry_of(last_batch());
  EXPECT_EQ(le_u32(&e.pixels[4 * 3]), 0x11223344u);
  EXPECT_EQ(le_u32(&e.pixels[4 * 4]), 0x55667788u);
}

TEST_F(UploadTexture, TheSameUploadInTwoFramesReusesOneEntry) {
  const uint64_t tex0 = tex0_reg({.tbp0 = TBP, .tbw = 2, .psm = GS_PSMT8, .tw = 6, .th = 6, .cbp = 0x3800,
                                  .cld = 1});
  auto field = [&](const bytes& texels) {
    begin_frame();
    send_upload({.psm = GS_PSMT8, .dbp = TBP, .dbw = 2, .w = 64, .h = 64}, texels);
    put_palette256(0x3800, 0x80000000);
    draw(tex0);
    end_frame();
  };
  bytes texels = pattern(64 * 64, 1);
  field(texels);
  const int32_t entry = s->frames[s->cur ^ 1].batches.data[1].texture;
  field(texels);
  const dl_frame& f = *dl_stream_frame(s.get());
  EXPECT_EQ(f.batches.data[1].texture, entry);
  EXPECT_EQ(stats().tex_new, 1u);
  EXPECT_EQ(stats().tex_from_uploads, 2u);
  EXPECT_EQ(s->textures.entries[size_t(entry)].last_frame, f.number);
  const uint8_t* pixels = s->textures.entries[size_t(entry)].pixels.get();
  EXPECT_EQ(bytes(pixels, pixels + 4096), texels);
  texels[4095] ^= 1;
  field(texels);
  EXPECT_EQ(stats().tex_new, 2u);
}

TEST_F(UploadTexture, AResentUploadKeepsItsTextureOnlyWhileItsBytesAreTheSame) {
  const uint64_t tex0 = tex0_reg({.tbp0 = TBP});
  put_ct32(TBP, 0, 8, 8, 0x11223344);
  draw(tex0);
  const int32_t entry = last_batch().texture;
  put_ct32(TBP, 0, 8, 8, 0x11223344);       // sent again unchanged,
  put_ct32(TBP + 64, 0, 8, 8, 0x55667788);  // and something else elsewhere
  draw(tex0, 20);
  EXPECT_EQ(last_batch().texture, entry);
  EXPECT_EQ(stats().tex_new, 1u);
  EXPECT_EQ(stats().tex_from_uploads, 2u);

  put_ct32(TBP, 0, 8, 8, 0x99AABBCC);  // sent again with other bytes
  draw(tex0, 40);
  EXPECT_NE(last_batch().texture, entry);
  EXPECT_EQ(stats().tex_new, 2u);
  EXPECT_EQ(le_u32(&entry_of(last_batch()).pixels[0]), 0x99AABBCCu);

  put_ct32(TBP, 0, 8, 4, 0x99AABBCC);  // the same texels over fewer rows
  draw(tex0, 60);
  EXPECT_EQ(last_batch().tex_h, 4);
  EXPECT_EQ(stats().tex_from_uploads, 4u);
}

TEST_F(UploadTexture, AChangedPaletteGetsItsOwnRowUnderTheSameTexture) {
  send_upload({.psm = GS_PSMT8, .dbp = TBP, .dbw = 2, .w = 16, .h = 16}, pattern(256, 1));
  const uint64_t tex0 = tex0_reg({.tbp0 = TBP, .tbw = 2, .psm = GS_PSMT8, .tw = 4, .th = 4, .cbp = 0x3800,
                                  .cld = 1});
  std::vector<std::pair<int32_t, int32_t>> drawn;  // texture entry, palette row
  for (uint32_t first : {0x80000000u, 0x80000100u, 0x80000000u}) {
    put_palette256(0x3800, first);  // the same place each time
    draw(tex0);
    drawn.emplace_back(last_batch().texture, last_batch().clut_row);
  }
  EXPECT_EQ(drawn, (std::vector<std::pair<int32_t, int32_t>>{{drawn[0].first, 0}, {drawn[0].first, 1},
                                                                {drawn[0].first, 0}}));
  EXPECT_EQ(le_u32(building().clut_rows[1] + 4 * 255), 0x800001FFu);
  EXPECT_EQ(stats().tex_new, 1u);
}

struct hook_log {
  std::vector<std::pair<int32_t, int32_t>> variant_at;
  uint32_t subst_calls = 0;
  bytes replacement = bytes(8 * 8 * 4, 0x22);
};

TEST_F(UploadTexture, VariantAndSubstitutionHooks) {
  put_ct32(TBP, 0, 8, 8, 0x40506070);
  const uint64_t tex0 = tex0_reg({.tbp0 = TBP});
  draw(tex0, 10);
  // The key of a texture taken from an upload hashes the upload's hash with the texture's shape.
  const uint64_t plain_key = entry_of(last_batch()).key;
  uint8_t upload_hash[8];
  le_put_u64(upload_hash, s->uploads[s->upload_cur].records.data[0].hash);
  EXPECT_EQ(plain_key, dl_hash64(upload_hash, uint64_t(8) << 32 | uint64_t(GS_PSMCT32) << 48 | 8 << 16 | 1));

  hook_log log;
  dl_stream_set_variant(
      s.get(),
      [](void* user, uint64_t, int32_t x, int32_t y) -> uint32_t {
        static_cast<hook_log*>(user)->variant_at.emplace_back(x, y);
        return x < 100 ? 0 : 1;
      },
      &log);
  draw(tex0, 10);
  draw(tex0, 20);  // variant 0 again: the memo holds
  draw(tex0, 200);
  EXPECT_EQ(log.variant_at, (std::vector<std::pair<int32_t, int32_t>>{{10, 0}, {20, 0}, {200, 0}}));
  EXPECT_EQ(stats().tex_new, 2u);
  EXPECT_EQ(stats().tex_from_uploads, 3u);
  // Variant 0 is the plain texture; another variant's key differs by its multiple of the mixing word.
  const uint64_t variant_key = entry_of(last_batch()).key;
  EXPECT_EQ(variant_key ^ plain_key, 0xC2B2AE3D27D4EB4Fu);

  // Installing a substitution makes the next lookup miss and decode the replacement.
  dl_stream_set_subst(
      s.get(),
      [](void* user, uint64_t, uint32_t psm, uint32_t w, uint32_t h, const uint8_t*, uint32_t variant)
          -> const uint8_t* {
        auto* l = static_cast<hook_log*>(user);
        ++l->subst_calls;
        return psm == GS_PSMCT32 && w == 8 && h == 8 && variant == 0 ? l->replacement.data() : nullptr;
      },
      &log);
  draw(tex0, 10);
  EXPECT_EQ(stats().tex_new, 3u);
  EXPECT_EQ(log.subst_calls, 1u);
  EXPECT_EQ(le_u32(&entry_of(last_batch()).pixels[0]), 0x22222222u);
  EXPECT_EQ(entry_of(last_batch()).key ^ plain_key, 0x9E3779B97F4A7C15u);  // the substitution generation
  draw(tex0, 200);  // the hook keeps the game's pixels for variant 1
  EXPECT_EQ(log.subst_calls, 2u);
  EXPECT_EQ(le_u32(&entry_of(last_batch()).pixels[0]), 0x40506070u);
}

// Every format, decoded from an upload and from memory, gives the texels gs_mem reads back from the
// same memory. The upload is wider than the texture, so its rows are read with the upload's stride.
struct format_case {
  const char* name;
  uint32_t psm;
};

const format_case FORMATS[] = {{"ct32", GS_PSMCT32}, {"ct24", GS_PSMCT24}, {"ct16", GS_PSMCT16},
                               {"t8", GS_PSMT8},     {"t4", GS_PSMT4}};

void PrintTo(const format_case& c, std::ostream* os) { *os << c.name; }

class FormatDecode : public UploadTexture, public testing::WithParamInterface<format_case> {};

TEST_P(FormatDecode, MatchesTheMemoryReadBack) {
  const uint32_t psm = GetParam().psm;
  constexpr uint32_t TA0 = 0x30, TA1 = 0x70;
  packet p;
  p.ad({{GS_TEXA, TA0 | uint64_t(TA1) << 32}});
  send(DL_TAG_LIST, p);
  send_upload({.psm = psm, .dbp = TBP, .dbw = 2, .w = 13, .h = 10}, pattern(packed_bytes(psm, 13, 10), 7));
  const uint64_t tex0 = tex0_reg({.tbp0 = TBP, .tbw = 2, .psm = psm, .tw = 3, .th = 3});
  draw(tex0);
  ASSERT_EQ(stats().tex_from_uploads, 1u);
  const int32_t from_upload = last_batch().texture;
  dl_stream_gs_mem(s.get());  // the upload no longer counts: the texture is read from memory
  draw(tex0, 20);
  ASSERT_EQ(stats().tex_from_memory, 1u);
  const int32_t from_memory = last_batch().texture;
  ASSERT_NE(from_upload, from_memory);

  bytes back(8 * 8 * 4);
  ASSERT_EQ(gs_read_rect(&s->gs, psm, TBP, 2, 0, 0, 8, 8, back), 0);
  const bool palette = psm == GS_PSMT8 || psm == GS_PSMT4;
  std::vector<uint32_t> want;
  uint32_t top = 0;
  for (uint32_t i = 0; i < 64; ++i) {
    uint32_t v;
    if (palette) {
      v = back[i];
    } else if (psm == GS_PSMCT16) {
      const uint32_t c = le_u16(&back[2 * i]);
      v = (c & 31) << 3 | ((c >> 5) & 31) << 11 | ((c >> 10) & 31) << 19 | (c & 0x8000 ? TA1 : TA0) << 24;
    } else {
      v = le_u32(&back[4 * i]);
      if (psm == GS_PSMCT24) v = (v & 0xFFFFFF) | TA0 << 24;
    }
    want.push_back(v);
    top = std::max(top, v >> 24);
  }
  for (const int32_t e : {from_upload, from_memory}) {
    const dl_tex_entry& t = s->textures.entries[size_t(e)];
    ASSERT_EQ(t.width, 8);
    ASSERT_EQ(t.height, 8);
    std::vector<uint32_t> got;
    for (uint32_t i = 0; i < 64; ++i) got.push_back(palette ? t.pixels[i] : le_u32(&t.pixels[4 * i]));
    EXPECT_EQ(got, want) << (e == from_upload ? "from the upload" : "from memory");
    if (!palette) {
      EXPECT_EQ(t.max_alpha, top);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(DlTex, FormatDecode, testing::ValuesIn(FORMATS), case_name{});

}  // namespace dl_tex_test
