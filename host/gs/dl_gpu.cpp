// The GPU renderer: a draw-layer frame drawn with the SDL3 GPU API (see dl_gpu.h).
#include "host/gs/dl_gpu.h"

#include <SDL3/SDL_error.h>

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include "host/gs/shaders/shaders.h"

namespace {

// Stride of one vertex in the shared vertex buffer; batches address vertices by index, so byte
// offsets are index times this.
constexpr uint32_t VERTEX_BYTES = sizeof(dl_vertex);
// Palette entries per row of the palette texture; each palette row is one texture row of this many
// RGBA texels.
constexpr uint32_t CLUT_W = 256;
// One unscaled screen of RGBA, 4 bytes a pixel: the size of a surface's initial picture and of the
// overlay image.
constexpr uint32_t SCREEN_BYTES = DL_SCREEN_W * DL_SCREEN_H * 4;
// Two triangles of three vertices each, covering the screen for the overlay.
constexpr uint32_t OVERLAY_VERTICES = 6;
constexpr uint32_t OVERLAY_VERTEX_BYTES = OVERLAY_VERTICES * VERTEX_BYTES;
constexpr uint64_t MAX_GPU_BYTES = 0xFFFFFFFFu;  // SDL sizes and offsets are 32-bit

// Uniform blocks, laid out as the shaders declare them (std140 without gaps).
struct draw_vs {
  // 2 divided by the screen size, so that a position times this runs from 0 to 2 across the
  // screen, the width of clip space.
  float inv_size[2];
  float pad[2];
};
static_assert(sizeof(draw_vs) == 16);

// Per-batch fragment uniforms. The fields add up to 64 bytes (four ints, two int pairs, a float
// pair, a float, an int, four ints), which the assert holds to the shader's layout.
struct draw_ps {
  int32_t mode, tcc, tfx, clut_row;
  int32_t wrap[2];
  int32_t size[2];
  float clut_inv[2];
  float fix;
  int32_t gs_blend;
  int32_t sel[4];
};
static_assert(sizeof(draw_ps) == 64);

// Display uniforms for the two circuits, indexed by circuit; rect and src are scaled to output
// pixels, and step holds per-circuit sampling steps. Six 16-byte rows give 144 bytes.
struct display_ps {
  int32_t rect[2][4];
  int32_t src[2][4];
  float step[2][4];
  float bg[4];
  int32_t mode[4];
  int32_t fb_size[4];
};
static_assert(sizeof(display_ps) == 144);

// One vertex uniform block shared by every draw, the overlay included.
constexpr draw_vs DRAW_VS = {{2.0f / DL_SCREEN_W, 2.0f / DL_SCREEN_H}, {0.0f, 0.0f}};

// Rounds up to the next multiple of 256: 300 gives 512, 256 stays 256, 0 stays 0. A zero-byte
// piece therefore takes no space and shares its offset with the next piece.
uint64_t round256(uint64_t n) { return (n + 255) & ~uint64_t(255); }

// A cached pipeline and the blend key it was made for. Key 0 is the pipeline without
// fixed-function blending; every blended key has bit 0 set, so the two kinds never collide.
struct pipeline_slot {
  uint64_t key;
  SDL_GPUGraphicsPipeline* pipeline;
};

}  // namespace

// Renderer state. A surface, once made, is kept until dl_gpu_free: surface_count only grows, and
// index i always means the frame's surface i.
struct dl_gpu {
  SDL_GPUDevice* device = nullptr;
  const msg_sink* notes = nullptr;  // a frame's failed upload or overlay
  // Integer factor from screen pixels to output pixels, clamped at creation; out_w and out_h are
  // the screen size times it.
  uint32_t scale = 1;
  // Nonzero when the display merges circuits; when it is zero, display_uniforms may align the
  // second circuit with the first.
  uint32_t merge = 1;
  // Shader formats the device takes; make_shader picks SPIR-V first, then MSL.
  SDL_GPUShaderFormat formats = 0;
  SDL_GPUShader* draw_vert = nullptr;
  SDL_GPUShader* draw_frag = nullptr;
  SDL_GPUShader* full_vert = nullptr;
  SDL_GPUShader* display_frag = nullptr;
  // Filled in order of first use by draw_pipeline; entries [0, pipeline_count) are valid, and a
  // lookup scans them linearly.
  pipeline_slot pipelines[DL_GPU_MAX_PIPELINES] = {};
  uint32_t pipeline_count = 0;
  SDL_GPUGraphicsPipeline* display = nullptr;
  SDL_GPUTexture* surfaces[DL_SURFACES] = {};
  uint32_t surface_count = 0;
  SDL_GPUTexture* output = nullptr;
  // Palette rows, CLUT_W by DL_CLUT_ROWS RGBA texels; only the rows a frame uses are rewritten
  // each render.
  SDL_GPUTexture* clut = nullptr;
  // A 1x1 texture bound to every sampler slot that has nothing real to show, so each slot always
  // has a texture.
  SDL_GPUTexture* dummy = nullptr;
  // Output-sized scratch texture. It holds a target's contents for a batch whose blend runs in the
  // shader, or the source rectangle of a copy within one surface.
  SDL_GPUTexture* dest_copy = nullptr;
  uint32_t out_w = 0, out_h = 0;
  SDL_GPUSampler* sampler = nullptr;
  SDL_GPUBuffer* vertex_buffer = nullptr;
  // Capacity in bytes of vertex_buffer; 0 after a failed regrow, so the next render tries to make
  // it again.
  uint32_t vertex_size = 0;
  SDL_GPUTransferBuffer* upload = nullptr;
  uint32_t upload_size = 0;
  // Output-sized read-back buffer used by dl_gpu_render_read.
  SDL_GPUTransferBuffer* download = nullptr;
  bool dummy_ready = false;  // the dummy's one texel has been zeroed
  struct {
    std::unique_ptr<uint8_t[]> pixels;  // 640x448 RGBA
    // Set when new pixels arrive; cleared only after they have been uploaded, so a failed upload
    // is retried on the next frame.
    bool dirty = false;
    // Whether dl_gpu_render draws the overlay; cleared when the overlay's resources cannot be
    // made.
    bool on = false;
    SDL_GPUTexture* texture = nullptr;
    SDL_GPUBuffer* vertices = nullptr;
    SDL_GPUTransferBuffer* upload = nullptr;
  } overlay;
  // Reused from render to render: entries given a GPU texture in this render, new surfaces' pictures.
  std::vector<uint32_t> new_textures;
  // Sampler textures holding initial pictures for surfaces new in this render, in surface order;
  // null where a surface has no picture.
  std::vector<SDL_GPUTexture*> surface_pictures;
};

namespace {

// ---- Resources -------------------------------------------------------------------------------------

SDL_GPUTexture* make_texture(SDL_GPUDevice* device, SDL_GPUTextureFormat format, uint32_t w, uint32_t h,
                             SDL_GPUTextureUsageFlags usage) {
  // A single-layer, single-level, single-sample 2D texture: every texture the renderer makes has
  // this shape, and only format, size and usage vary.
  SDL_GPUTextureCreateInfo info{};
  info.type = SDL_GPU_TEXTURETYPE_2D;
  info.format = format;
  info.usage = usage;
  info.width = w;
  info.height = h;
  info.layer_count_or_depth = 1;
  info.num_levels = 1;
  info.sample_count = SDL_GPU_SAMPLECOUNT_1;
  return SDL_CreateGPUTexture(device, &info);
}

SDL_GPUTexture* make_rgba(SDL_GPUDevice* device, uint32_t w, uint32_t h, SDL_GPUTextureUsageFlags usage) {
  return make_texture(device, SDL_GPU_TEXTUREFORMAT_R8G8B8A8_UNORM, w, h, usage);
}

// Render targets are drawn into and then sampled by the display pass.
constexpr SDL_GPUTextureUsageFlags TARGET_USAGE =
    SDL_GPU_TEXTUREUSAGE_COLOR_TARGET | SDL_GPU_TEXTUREUSAGE_SAMPLER;

SDL_GPUTransferBuffer* make_transfer(SDL_GPUDevice* device, SDL_GPUTransferBufferUsage usage,
                                     uint32_t size) {
  SDL_GPUTransferBufferCreateInfo info{};
  info.usage = usage;
  info.size = size;
  return SDL_CreateGPUTransferBuffer(device, &info);
}

SDL_GPUBuffer* make_vertex_buffer(SDL_GPUDevice* device, uint32_t size) {
  SDL_GPUBufferCreateInfo info{};
  info.usage = SDL_GPU_BUFFERUSAGE_VERTEX;
  info.size = size;
  return SDL_CreateGPUBuffer(device, &info);
}

// Nulls the handle after releasing it, so repeated calls and null handles are harmless.
void release_texture(SDL_GPUDevice* device, SDL_GPUTexture*& t) {
  if (t) SDL_ReleaseGPUTexture(device, t);
  t = nullptr;
}

void release_transfer(SDL_GPUDevice* device, SDL_GPUTransferBuffer*& t) {
  if (t) SDL_ReleaseGPUTransferBuffer(device, t);
  t = nullptr;
}

void release_buffer(SDL_GPUDevice* device, SDL_GPUBuffer*& b) {
  if (b) SDL_ReleaseGPUBuffer(device, b);
  b = nullptr;
}

SDL_GPUShader* make_shader(const dl_gpu* g, const dl_shader_code& code, SDL_GPUShaderStage stage,
                           uint32_t samplers, uint32_t uniforms) {
  // On failure this returns null with the SDL error set, either by SDL_SetError below or by
  // SDL_CreateGPUShader.
  SDL_GPUShaderCreateInfo info{};
  // SPIR-V is a stream of 32-bit words, which Vulkan reads in place: give it aligned ones.
  std::vector<uint32_t> words;
  if (g->formats & SDL_GPU_SHADERFORMAT_SPIRV) {
    // Rounding up to whole words: a size of 10 gives 3 words (12 bytes). resize zero-fills, memcpy
    // copies the 10 bytes, and code_size keeps the true 10.
    words.resize((code.spirv_size + 3) / 4);
    std::memcpy(words.data(), code.spirv, code.spirv_size);
    info.code = reinterpret_cast<const Uint8*>(words.data());
    info.code_size = code.spirv_size;
    info.entrypoint = "main";
    info.format = SDL_GPU_SHADERFORMAT_SPIRV;
  } else if (g->formats & SDL_GPU_SHADERFORMAT_MSL) {
    info.code = reinterpret_cast<const Uint8*>(code.msl);
    info.code_size = code.msl_size;
    info.entrypoint = "main0";
    info.format = SDL_GPU_SHADERFORMAT_MSL;
  } else {
    SDL_SetError("the GPU takes none of the shader forms built in (SPIR-V, Metal source)");
    return nullptr;
  }
  info.stage = stage;
  // The sampler and uniform counts must match what the shader declares; dl_gpu_new passes 3 and 1
  // for the draw fragment shader and 2 and 1 for the display one.
  info.num_samplers = samplers;
  info.num_uniform_buffers = uniforms;
  return SDL_CreateGPUShader(g->device, &info);
}

SDL_GPUGraphicsPipeline* make_pipeline(dl_gpu* g, SDL_GPUShader* vert, SDL_GPUShader* frag, bool vertices,
                                       const SDL_GPUColorTargetBlendState& blend) {
  // One vertex buffer at slot 0, read per vertex with a stride of one dl_vertex.
  static constexpr SDL_GPUVertexBufferDescription buffer = {0, VERTEX_BYTES, SDL_GPU_VERTEXINPUTRATE_VERTEX, 0};
  // Locations 0 to 2 are position, texture coordinate and colour; the colour's four bytes arrive
  // normalised to 0..1.
  static constexpr SDL_GPUVertexAttribute attributes[3] = {
      {0, 0, SDL_GPU_VERTEXELEMENTFORMAT_FLOAT2, offsetof(dl_vertex, x)},
      {1, 0, SDL_GPU_VERTEXELEMENTFORMAT_FLOAT2, offsetof(dl_vertex, u)},
      {2, 0, SDL_GPU_VERTEXELEMENTFORMAT_UBYTE4_NORM, offsetof(dl_vertex, r)},
  };
  SDL_GPUColorTargetDescription target{};
  target.format = SDL_GPU_TEXTUREFORMAT_R8G8B8A8_UNORM;
  target.blend_state = blend;
  SDL_GPUGraphicsPipelineCreateInfo info{};
  info.vertex_shader = vert;
  info.fragment_shader = frag;
  // The display pipeline passes false: it has no vertex input and draws its three vertices with no
  // buffer bound.
  if (vertices) {
    info.vertex_input_state.vertex_buffer_descriptions = &buffer;
    info.vertex_input_state.num_vertex_buffers = 1;
    info.vertex_input_state.vertex_attributes = attributes;
    info.vertex_input_state.num_vertex_attributes = 3;
  }
  info.primitive_type = SDL_GPU_PRIMITIVETYPE_TRIANGLELIST;
  info.rasterizer_state.fill_mode = SDL_GPU_FILLMODE_FILL;
  // No culling, so triangles of either winding are drawn.
  info.rasterizer_state.cull_mode = SDL_GPU_CULLMODE_NONE;
  info.rasterizer_state.front_face = SDL_GPU_FRONTFACE_COUNTER_CLOCKWISE;
  info.multisample_state.sample_count = SDL_GPU_SAMPLECOUNT_1;
  info.target_info.color_target_descriptions = &target;
  info.target_info.num_color_targets = 1;
  return SDL_CreateGPUGraphicsPipeline(g->device, &info);
}

constexpr SDL_GPUColorComponentFlags RGBA =
    SDL_GPU_COLORCOMPONENT_R | SDL_GPU_COLORCOMPONENT_G | SDL_GPU_COLORCOMPONENT_B | SDL_GPU_COLORCOMPONENT_A;

// Writes all four channels with blending off: the state for the display pass and for batches that
// blend in the shader or not at all.
SDL_GPUColorTargetBlendState no_blend() {
  SDL_GPUColorTargetBlendState b{};
  b.color_write_mask = RGBA;
  b.enable_color_write_mask = true;
  return b;
}

// ---- Passes ----------------------------------------------------------------------------------------

// The render pass being recorded: which surface it draws into and the pipeline bound.
struct pass_state {
  SDL_GPURenderPass* pass = nullptr;
  // -1 when no pass is open; otherwise the surface index the open pass draws into.
  int32_t target = -1;
  SDL_GPUGraphicsPipeline* pipeline = nullptr;
};

// Resetting pipeline as well as pass makes the next batch bind its pipeline again, as a new pass
// starts with none bound.
void end_pass(pass_state& ps) {
  if (ps.pass) SDL_EndGPURenderPass(ps.pass);
  ps = {};
}

// A pass on `texture` that keeps its contents, with the frame's vertices bound.
SDL_GPURenderPass* begin_load_pass(SDL_GPUCommandBuffer* cmd, SDL_GPUTexture* texture, SDL_GPUBuffer* vertices) {
  SDL_GPUColorTargetInfo target{};
  target.texture = texture;
  // LOAD keeps what earlier batches drew into the target, since each surface collects many passes
  // over a frame.
  target.load_op = SDL_GPU_LOADOP_LOAD;
  target.store_op = SDL_GPU_STOREOP_STORE;
  SDL_GPURenderPass* pass = SDL_BeginGPURenderPass(cmd, &target, 1, nullptr);
  if (pass && vertices) {
    const SDL_GPUBufferBinding binding = {vertices, 0};
    SDL_BindGPUVertexBuffers(pass, 0, &binding, 1);
  }
  return pass;
}

// Any open pass is ended first, because a command buffer can record only one render pass at a
// time.
bool begin_target_pass(dl_gpu* g, SDL_GPUCommandBuffer* cmd, pass_state& ps, uint32_t target) {
  end_pass(ps);
  ps.pass = begin_load_pass(cmd, g->surfaces[target], g->vertex_buffer);
  if (!ps.pass) return false;
  ps.target = int32_t(target);
  return true;
}

// cycle is false: the destination keeps its contents outside the rectangle, which cycling would
// not preserve.
void copy_texture(SDL_GPUCopyPass* copy, SDL_GPUTexture* src, uint32_t sx, uint32_t sy, SDL_GPUTexture* dst,
                  uint32_t dx, uint32_t dy, uint32_t w, uint32_t h) {
  SDL_GPUTextureLocation from{};
  from.texture = src;
  from.x = sx;
  from.y = sy;
  SDL_GPUTextureLocation to{};
  to.texture = dst;
  to.x = dx;
  to.y = dy;
  SDL_CopyGPUTextureToTexture(copy, &from, &to, w, h, 1, false);
}

// ---- Uploads ---------------------------------------------------------------------------------------

// One piece of the frame's upload: `bytes` from `data` at `offset` of the upload buffer.
struct upload_piece {
  const uint8_t* data;
  uint64_t bytes;
  uint64_t offset;
};

// Undoes an upload that failed: the textures made for it are released and their entries keep their
// pixels, so the next render tries again.
void drop_new_textures(dl_gpu* g, dl_tex* cache) {
  // release_texture nulls the entry's gpu handle, so the entry again counts as needing a texture
  // on the next render.
  for (uint32_t e : g->new_textures) release_texture(g->device, cache->entries[e].gpu);
  g->new_textures.clear();
  for (SDL_GPUTexture*& t : g->surface_pictures) release_texture(g->device, t);
  g->surface_pictures.clear();
}

// Both buffers only grow. The upload buffer grows to 1.5 times the need (1000 bytes gives 1500),
// the vertex buffer to twice the need, both capped at 32 bits. A size is zeroed before remaking,
// so a failed create leaves capacity 0.
bool grow_buffers(dl_gpu* g, uint64_t total, uint64_t vertex_bytes) {
  if (total > g->upload_size) {
    const uint64_t size = std::min<uint64_t>(total + total / 2, MAX_GPU_BYTES);
    release_transfer(g->device, g->upload);
    g->upload_size = 0;
    g->upload = make_transfer(g->device, SDL_GPU_TRANSFERBUFFERUSAGE_UPLOAD, uint32_t(size));
    if (!g->upload) return false;
    g->upload_size = uint32_t(size);
  }
  if (vertex_bytes > g->vertex_size) {
    const uint64_t size = std::min<uint64_t>(vertex_bytes * 2, MAX_GPU_BYTES);
    release_buffer(g->device, g->vertex_buffer);
    g->vertex_size = 0;
    g->vertex_buffer = make_vertex_buffer(g->device, uint32_t(size));
    if (!g->vertex_buffer) return false;
    g->vertex_size = uint32_t(size);
  }
  return true;
}

// Steps before drawing: GPU textures for new cache entries, the upload of vertices, palette rows and
// those textures' texels in one copy pass, and render targets for new surfaces. False after a
// failure (SDL_GetError says which); nothing made for this render is kept then.
bool upload_frame(dl_gpu* g, SDL_GPUCommandBuffer* cmd, const dl_frame* f, dl_tex* cache) {
  // Both lists may hold entries from a render that ended early; they are started empty here.
  g->new_textures.clear();
  g->surface_pictures.clear();
  const std::span<const dl_batch> batches = f->batches.view();
  for (const dl_batch& b : batches) {
    // Copy markers, untextured batches and out-of-range texture indices need no texture upload.
    if (b.copy >= 0 || b.texture < 0 || size_t(b.texture) >= cache->entries.size()) continue;
    dl_tex_entry& e = cache->entries[size_t(b.texture)];
    // Entries that already have a GPU texture are skipped, so an entry shared by several batches
    // is pushed only once; entries with no pixels or an empty size are skipped too.
    if (!e.used || e.gpu || !e.pixels || e.width == 0 || e.height == 0) continue;
    e.gpu = make_texture(g->device,
                         e.mode == DL_TEX_PALETTE ? SDL_GPU_TEXTUREFORMAT_R8_UNORM
                                                  : SDL_GPU_TEXTUREFORMAT_R8G8B8A8_UNORM,
                         e.width, e.height, SDL_GPU_TEXTUREUSAGE_SAMPLER);
    if (!e.gpu) {
      drop_new_textures(g, cache);
      return false;
    }
    g->new_textures.push_back(uint32_t(b.texture));
  }

  // Surfaces from g->surface_count up to the frame's count, capped at DL_SURFACES, are new in this
  // render; earlier ones already have targets.
  const uint32_t new_surfaces = std::min<uint32_t>(f->surface_count, DL_SURFACES);
  for (uint32_t i = g->surface_count; i < new_surfaces; ++i) {
    SDL_GPUTexture* picture = nullptr;
    // A surface without pixels gets no picture (a null entry) and is cleared instead.
    if (f->surfaces[i].pixels) {
      picture = make_rgba(g->device, DL_SCREEN_W, DL_SCREEN_H, SDL_GPU_TEXTUREUSAGE_SAMPLER);
      if (!picture) {
        drop_new_textures(g, cache);
        return false;
      }
    }
    g->surface_pictures.push_back(picture);
  }

  // Lay the pieces out in the upload buffer, each at a multiple of 256 bytes.
  uint64_t total = 0;
  auto place = [&](const uint8_t* data, uint64_t bytes) {
    const upload_piece p{data, bytes, total};
    total += round256(bytes);
    return p;
  };
  static constexpr uint8_t zero_texel[4] = {};
  // Palette rows beyond the palette texture's height are not uploaded.
  const uint32_t clut_rows = std::min<uint32_t>(f->clut_count, DL_CLUT_ROWS);
  const uint64_t vertex_bytes = uint64_t(f->vertices.count) * VERTEX_BYTES;
  // Vertices are placed first, so their offset in the upload buffer is always 0.
  const upload_piece vertices = place(reinterpret_cast<const uint8_t*>(f->vertices.data.get()), vertex_bytes);
  const upload_piece palettes = place(&f->clut_rows[0][0], uint64_t(clut_rows) * DL_CLUT_ROW_BYTES);
  // The dummy's texel is uploaded only until one upload has gone through; after that its piece has
  // 0 bytes and takes no space.
  const upload_piece dummy = place(zero_texel, g->dummy_ready ? 0 : sizeof zero_texel);
  std::vector<upload_piece> texels;
  // texels holds the new textures' pieces first, then one piece for each non-null picture. The
  // upload loops below walk both lists in the same order with one index, `next`.
  texels.reserve(g->new_textures.size() + g->surface_pictures.size());
  for (uint32_t e : g->new_textures) {
    const dl_tex_entry& t = cache->entries[e];
    texels.push_back(place(t.pixels.get(), uint64_t(t.width) * t.height * (t.mode == DL_TEX_PALETTE ? 1 : 4)));
  }
  // g->surface_count has not moved yet, so picture i belongs to frame surface g->surface_count +
  // i.
  for (uint32_t i = 0; i < g->surface_pictures.size(); ++i)
    if (g->surface_pictures[i]) texels.push_back(place(f->surfaces[g->surface_count + i].pixels, SCREEN_BYTES));

  if (total > 0) {
    // The 32-bit limit is checked before grow_buffers, and its own error message is set only for
    // that case; otherwise grow_buffers' SDL error stands.
    if (total > MAX_GPU_BYTES || !grow_buffers(g, total, vertex_bytes)) {
      if (total > MAX_GPU_BYTES) SDL_SetError("the frame's uploads need %llu bytes", (unsigned long long)total);
      drop_new_textures(g, cache);
      return false;
    }
    // Mapping with cycle true lets SDL give fresh memory if the previous render's upload is still
    // being read by the GPU.
    auto* mapped = static_cast<uint8_t*>(SDL_MapGPUTransferBuffer(g->device, g->upload, true));
    if (!mapped) {
      drop_new_textures(g, cache);
      return false;
    }
    auto fill = [&](const upload_piece& p) {
      if (p.bytes) std::memcpy(mapped + p.offset, p.data, size_t(p.bytes));
    };
    fill(vertices);
    fill(palettes);
    fill(dummy);
    for (const upload_piece& p : texels) fill(p);
    SDL_UnmapGPUTransferBuffer(g->device, g->upload);

    SDL_GPUCopyPass* copy = SDL_BeginGPUCopyPass(cmd);
    if (!copy) {
      drop_new_textures(g, cache);
      return false;
    }
    if (vertices.bytes) {
      const SDL_GPUTransferBufferLocation from = {g->upload, uint32_t(vertices.offset)};
      const SDL_GPUBufferRegion to = {g->vertex_buffer, 0, uint32_t(vertices.bytes)};
      // The vertex buffer is cycled for the same reason: earlier renders' draws may still read it.
      SDL_UploadToGPUBuffer(copy, &from, &to, true);
    }
    auto to_texture = [&](const upload_piece& p, SDL_GPUTexture* t, uint32_t w, uint32_t h, bool cycle) {
      SDL_GPUTextureTransferInfo from{};
      from.transfer_buffer = g->upload;
      from.offset = uint32_t(p.offset);
      from.pixels_per_row = w;
      from.rows_per_layer = h;
      SDL_GPUTextureRegion to{};
      to.texture = t;
      to.w = w;
      to.h = h;
      to.d = 1;
      SDL_UploadToGPUTexture(copy, &from, &to, cycle);
    };
    // Only the used rows are written, starting at row 0. Cycling is used because the palette
    // texture is rewritten every render while earlier draws may still sample it.
    if (palettes.bytes) to_texture(palettes, g->clut, CLUT_W, clut_rows, true);
    if (dummy.bytes) to_texture(dummy, g->dummy, 1, 1, false);
    size_t next = 0;
    for (uint32_t e : g->new_textures) {
      dl_tex_entry& t = cache->entries[e];
      // The new textures were made in this render and are not yet in use, so no cycling is needed.
      to_texture(texels[next++], t.gpu, t.width, t.height, false);
    }
    for (SDL_GPUTexture* picture : g->surface_pictures)
      if (picture) to_texture(texels[next++], picture, DL_SCREEN_W, DL_SCREEN_H, false);
    SDL_EndGPUCopyPass(copy);
    // Set only after the copy is recorded; a render with nothing to upload leaves the dummy's
    // texel to a later render.
    g->dummy_ready = true;
  }
  // The texels are on their way to the GPU: the cache keeps only the GPU copy.
  for (uint32_t e : g->new_textures) cache->entries[e].pixels.reset();
  g->new_textures.clear();

  // New surfaces: their initial picture scaled up onto the whole target, or transparent black.
  for (uint32_t i = 0; i < g->surface_pictures.size(); ++i) {
    // Targets are made at output size, so each surface is the scaled screen.
    SDL_GPUTexture* target = make_rgba(g->device, g->out_w, g->out_h, TARGET_USAGE);
    if (!target) {
      // Pictures already blitted were nulled by release_texture, so this loop releases only the
      // ones still held. Surfaces made earlier in this loop stay, since surface_count has advanced
      // past them.
      for (SDL_GPUTexture*& t : g->surface_pictures) release_texture(g->device, t);
      g->surface_pictures.clear();
      return false;
    }
    if (SDL_GPUTexture* picture = g->surface_pictures[i]) {
      SDL_GPUBlitInfo blit{};
      blit.source.texture = picture;
      blit.source.w = DL_SCREEN_W;
      blit.source.h = DL_SCREEN_H;
      blit.destination.texture = target;
      blit.destination.w = g->out_w;
      blit.destination.h = g->out_h;
      // The blit covers the whole destination, so its old contents need not be loaded; nearest
      // filtering keeps whole-pixel steps when scaling up.
      blit.load_op = SDL_GPU_LOADOP_DONT_CARE;
      blit.filter = SDL_GPU_FILTER_NEAREST;
      SDL_BlitGPUTexture(cmd, &blit);
      release_texture(g->device, g->surface_pictures[i]);  // freed once the GPU is done with it
    } else {
      // An empty render pass whose load op clears the target to transparent black.
      SDL_GPUColorTargetInfo clear{};
      clear.texture = target;
      clear.load_op = SDL_GPU_LOADOP_CLEAR;
      clear.store_op = SDL_GPU_STOREOP_STORE;
      clear.clear_color = {0.0f, 0.0f, 0.0f, 0.0f};
      SDL_GPURenderPass* pass = SDL_BeginGPURenderPass(cmd, &clear, 1, nullptr);
      if (!pass) {
        SDL_ReleaseGPUTexture(g->device, target);
        for (SDL_GPUTexture*& t : g->surface_pictures) release_texture(g->device, t);
        g->surface_pictures.clear();
        return false;
      }
      SDL_EndGPURenderPass(pass);
    }
    // The target goes at index surface_count, which matches frame surface index i.
    g->surfaces[g->surface_count++] = target;
  }
  g->surface_pictures.clear();
  return true;
}

// ---- Batches ---------------------------------------------------------------------------------------

// Records one batch or copy marker; false when it was left out.
bool draw_batch(dl_gpu* g, SDL_GPUCommandBuffer* cmd, pass_state& ps, const dl_frame* f, const dl_tex* cache,
                const dl_batch& b) {
  // Copies and scissors are given in screen pixels and scaled by s into output pixels.
  const uint32_t s = g->scale;
  if (b.copy >= 0) {
    // A copy pass cannot run inside a render pass, so a copy marker always ends the open pass.
    end_pass(ps);
    // The marker must name one of the frame's copies, capped at DL_COPIES, and both of its
    // surfaces must already have targets.
    if (uint32_t(b.copy) >= std::min<uint32_t>(f->copy_count, DL_COPIES)) return false;
    const dl_copy& c = f->copies[b.copy];
    if (c.src >= g->surface_count || c.dst >= g->surface_count) return false;
    // The rectangle as it fits both surfaces (the draw layer has clipped it already).
    const uint32_t w = std::min({uint32_t(c.w), DL_SCREEN_W - std::min<uint32_t>(c.sx, DL_SCREEN_W),
                                 DL_SCREEN_W - std::min<uint32_t>(c.dx, DL_SCREEN_W)});
    const uint32_t h = std::min({uint32_t(c.h), DL_SCREEN_H - std::min<uint32_t>(c.sy, DL_SCREEN_H),
                                 DL_SCREEN_H - std::min<uint32_t>(c.dy, DL_SCREEN_H)});
    // An empty rectangle is not an error: nothing is copied and true is returned.
    if (w == 0 || h == 0) return true;
    SDL_GPUCopyPass* copy = SDL_BeginGPUCopyPass(cmd);
    if (!copy) return false;
    SDL_GPUTexture* src = g->surfaces[c.src];
    SDL_GPUTexture* dst = g->surfaces[c.dst];
    if (src == dst) {
      // A copy within one texture must not overlap itself: go through the destination copy.
      copy_texture(copy, src, c.sx * s, c.sy * s, g->dest_copy, c.sx * s, c.sy * s, w * s, h * s);
      src = g->dest_copy;
    }
    // With src == dst this reads the rectangle from dest_copy at the same coordinates it was saved
    // to there.
    copy_texture(copy, src, c.sx * s, c.sy * s, dst, c.dx * s, c.dy * s, w * s, h * s);
    SDL_EndGPUCopyPass(copy);
    return true;
  }

  // Computed in 64 bits so a large first plus count cannot wrap around and pass the check.
  if (uint64_t(b.first) + b.count > f->vertices.count) return false;
  const dl_tex_entry* tex = nullptr;
  if (b.texture >= 0) {
    // An unused entry is rejected instead of drawn with stale texels.
    if (size_t(b.texture) >= cache->entries.size() || !cache->entries[size_t(b.texture)].used) return false;
    tex = &cache->entries[size_t(b.texture)];
  }
  // blend[0] is 0 for shader blending, so such batches get the no-blend pipeline and the shader
  // combines the colours itself.
  const uint8_t blend[5] = {uint8_t(b.shader_blend ? 0 : b.blend), b.a, b.b, b.c, b.d};
  SDL_GPUGraphicsPipeline* pipeline = draw_pipeline(g, blend);
  if (!pipeline || b.target >= g->surface_count) return false;

  // The pass is always restarted after the copy, even on the same target, because the copy pass
  // needs the render pass closed.
  if (b.shader_blend) {
    // The shader reads the target as it is before this batch: take a copy of it.
    end_pass(ps);
    SDL_GPUCopyPass* copy = SDL_BeginGPUCopyPass(cmd);
    if (!copy) return false;
    copy_texture(copy, g->surfaces[b.target], 0, 0, g->dest_copy, 0, 0, g->out_w, g->out_h);
    SDL_EndGPUCopyPass(copy);
    if (!begin_target_pass(g, cmd, ps, b.target)) return false;
  } else if (!ps.pass || ps.target != int32_t(b.target)) {
    if (!begin_target_pass(g, cmd, ps, b.target)) return false;
  }
  if (ps.pipeline != pipeline) {
    SDL_BindGPUGraphicsPipeline(ps.pass, pipeline);
    ps.pipeline = pipeline;
  }
  // A C selector at or above DL_BLEND_FIX takes the blend constant: fix / 128, so fix 128 gives
  // 1.0 and fix 64 gives 0.5.
  if (blend[0] && b.c >= DL_BLEND_FIX) {
    const float k = float(b.fix) / 128.0f;
    SDL_SetGPUBlendConstants(ps.pass, SDL_FColor{k, k, k, 1.0f});
  }

  // The scissor in output pixels, cut to the output.
  const int64_t x = int64_t(s) * b.x0, y = int64_t(s) * b.y0;
  const int64_t w = std::min<int64_t>(int64_t(s) * (int64_t(b.x1) - b.x0 + 1), int64_t(g->out_w) - x);
  const int64_t h = std::min<int64_t>(int64_t(s) * (int64_t(b.y1) - b.y0 + 1), int64_t(g->out_h) - y);
  // An empty scissor or a batch with no vertices draws nothing but is not a failure; the pass and
  // pipeline may already be bound by then.
  if (w <= 0 || h <= 0 || b.count == 0) return true;
  const SDL_Rect scissor = {int(x), int(y), int(w), int(h)};
  SDL_SetGPUScissor(ps.pass, &scissor);

  draw_ps u{};
  // 0 means no texture, 1 direct colour, 2 palette indices looked up in the palette texture.
  u.mode = tex ? (b.mode == DL_TEX_PALETTE ? 2 : 1) : 0;
  u.tcc = b.tcc;
  u.tfx = b.tfx;
  u.clut_row = b.clut_row;
  // Masks from texture sizes as powers of two: tw 8 gives 255. The exponent is capped at 15, so
  // the shift stays within 32 bits.
  u.wrap[0] = int32_t((1u << std::min<uint32_t>(b.tw, 15)) - 1);
  u.wrap[1] = int32_t((1u << std::min<uint32_t>(b.th, 15)) - 1);
  // The texture size passed to the shader is never below 1.
  u.size[0] = std::max<int32_t>(b.tex_w, 1);
  u.size[1] = std::max<int32_t>(b.tex_h, 1);
  u.clut_inv[0] = 1.0f / CLUT_W;
  u.clut_inv[1] = 1.0f / DL_CLUT_ROWS;
  u.fix = float(b.fix);
  u.gs_blend = b.shader_blend ? 1 : 0;
  u.sel[0] = b.a;
  u.sel[1] = b.b;
  u.sel[2] = b.c;
  u.sel[3] = b.d;
  // Uniform pushes go on the command buffer and apply to the draws that follow, so each batch
  // pushes its own.
  SDL_PushGPUVertexUniformData(cmd, 0, &DRAW_VS, sizeof DRAW_VS);
  SDL_PushGPUFragmentUniformData(cmd, 0, &u, sizeof u);
  // Three slots, matching the 3 samplers the draw fragment shader was made with. A texture entry
  // without a GPU texture samples the dummy, and slot 2 shows dest_copy only when blending in the
  // shader.
  const SDL_GPUTextureSamplerBinding samplers[3] = {
      {tex && tex->gpu ? tex->gpu : g->dummy, g->sampler},
      {g->clut, g->sampler},
      {b.shader_blend ? g->dest_copy : g->dummy, g->sampler},
  };
  SDL_BindGPUFragmentSamplers(ps.pass, 0, samplers, 3);
  SDL_DrawGPUPrimitives(ps.pass, b.count, 1, b.first, 0);
  return true;
}

// ---- Display and overlay ---------------------------------------------------------------------------

display_ps display_uniforms(const dl_gpu* g, const dl_frame* f) {
  const int32_t s = int32_t(g->scale);
  display_ps u{};
  // Copies, so the flicker adjustment below does not change the frame.
  dl_circuit c[2] = {f->circuit[0], f->circuit[1]};
  // Without merging, a second circuit that shows the first's picture a few lines lower (the game's
  // flicker filter) shows the same lines as the first.
  if (!g->merge && c[0].enabled && c[1].enabled && c[0].surface == c[1].surface && c[0].dbx == c[1].dbx &&
      c[0].dby == c[1].dby && std::abs(int32_t(c[1].y) - int32_t(c[0].y)) <= 3)
    c[1].y = c[0].y;
  for (int i = 0; i < 2; ++i) {
    if (!c[i].enabled) continue;
    u.rect[i][0] = s * c[i].x;
    u.rect[i][1] = s * c[i].y;
    u.rect[i][2] = s * c[i].w;
    u.rect[i][3] = s * c[i].h;
    u.src[i][0] = s * c[i].dbx;
    u.src[i][1] = s * c[i].dby;
    // Worked values: magh 3 gives 1.0 and magh 1 gives 2.0. For the second step, magv 0 with field
    // set gives 1/2, and without field gives 1.
    u.step[i][0] = 4.0f / float(c[i].magh + 1);
    u.step[i][1] = 1.0f / float((c[i].magv + 1) << (c[i].field ? 1 : 0));
  }
  // bgcolor holds red in its low byte, then green and blue; alpha is always 1.
  u.bg[0] = float(f->bgcolor & 0xFF) / 255.0f;
  u.bg[1] = float((f->bgcolor >> 8) & 0xFF) / 255.0f;
  u.bg[2] = float((f->bgcolor >> 16) & 0xFF) / 255.0f;
  u.bg[3] = 1.0f;
  u.mode[0] = f->mmod;
  u.mode[1] = f->slbg;
  u.mode[2] = f->alp;
  u.fb_size[0] = int32_t(g->out_w);
  u.fb_size[1] = int32_t(g->out_h);
  return u;
}

bool draw_display(dl_gpu* g, SDL_GPUCommandBuffer* cmd, const dl_frame* f) {
  SDL_GPUColorTargetInfo target{};
  target.texture = g->output;
  // The output's earlier contents are not loaded: this draw is what the output holds next, with
  // only the overlay drawn over it.
  target.load_op = SDL_GPU_LOADOP_DONT_CARE;
  target.store_op = SDL_GPU_STOREOP_STORE;
  SDL_GPURenderPass* pass = SDL_BeginGPURenderPass(cmd, &target, 1, nullptr);
  if (!pass) return false;
  auto fb = [&](const dl_circuit& c) {
    // A disabled circuit, or one naming a surface that has no target, samples the dummy.
    return c.enabled && c.surface < g->surface_count ? g->surfaces[c.surface] : g->dummy;
  };
  const SDL_GPUTextureSamplerBinding samplers[2] = {{fb(f->circuit[0]), g->sampler},
                                                    {fb(f->circuit[1]), g->sampler}};
  const display_ps u = display_uniforms(g, f);
  SDL_BindGPUGraphicsPipeline(pass, g->display);
  SDL_BindGPUFragmentSamplers(pass, 0, samplers, 2);
  SDL_PushGPUFragmentUniformData(cmd, 0, &u, sizeof u);
  // Three vertices with no vertex buffer, drawn with the display pipeline that has no vertex
  // input.
  SDL_DrawGPUPrimitives(pass, 3, 1, 0, 0);
  SDL_EndGPURenderPass(pass);
  return true;
}

// The overlay's texture and buffers, made on first use; false after "brc: overlay: ...".
bool overlay_resources(dl_gpu* g) {
  // Each missing resource is made on its own and those already made are kept, so a partial failure
  // retries only what is still missing.
  if (g->overlay.texture && g->overlay.vertices && g->overlay.upload) return true;
  if (!g->overlay.texture) g->overlay.texture = make_rgba(g->device, DL_SCREEN_W, DL_SCREEN_H, SDL_GPU_TEXTUREUSAGE_SAMPLER);
  if (!g->overlay.vertices) g->overlay.vertices = make_vertex_buffer(g->device, OVERLAY_VERTEX_BYTES);
  if (!g->overlay.upload)
    g->overlay.upload = make_transfer(g->device, SDL_GPU_TRANSFERBUFFERUSAGE_UPLOAD, SCREEN_BYTES + 256);
  if (g->overlay.texture && g->overlay.vertices && g->overlay.upload) return true;
  msg_note(g->notes, "brc: overlay: %s\n", SDL_GetError());
  return false;
}

bool upload_overlay(dl_gpu* g, SDL_GPUCommandBuffer* cmd) {
  // Mapped with cycle, because the previous frame's overlay upload may still be in flight.
  auto* mapped = static_cast<uint8_t*>(SDL_MapGPUTransferBuffer(g->device, g->overlay.upload, true));
  if (!mapped) return false;
  std::memcpy(mapped, g->overlay.pixels.get(), SCREEN_BYTES);
  // Two triangles over the screen; texture coordinates are the positions, the colour is neutral for
  // modulation (128 is 1.0 on the GS).
  static constexpr float corners[OVERLAY_VERTICES][2] = {{0, 0},   {640, 0},   {0, 448},
                                                         {640, 0}, {640, 448}, {0, 448}};
  dl_vertex v[OVERLAY_VERTICES];
  for (uint32_t i = 0; i < OVERLAY_VERTICES; ++i)
    v[i] = {corners[i][0], corners[i][1], corners[i][0], corners[i][1], 128, 128, 128, 128};
  std::memcpy(mapped + SCREEN_BYTES, v, sizeof v);
  SDL_UnmapGPUTransferBuffer(g->device, g->overlay.upload);

  SDL_GPUCopyPass* copy = SDL_BeginGPUCopyPass(cmd);
  if (!copy) return false;
  SDL_GPUTextureTransferInfo from{};
  from.transfer_buffer = g->overlay.upload;
  from.pixels_per_row = DL_SCREEN_W;
  from.rows_per_layer = DL_SCREEN_H;
  SDL_GPUTextureRegion to{};
  to.texture = g->overlay.texture;
  to.w = DL_SCREEN_W;
  to.h = DL_SCREEN_H;
  to.d = 1;
  SDL_UploadToGPUTexture(copy, &from, &to, true);
  const SDL_GPUTransferBufferLocation vfrom = {g->overlay.upload, SCREEN_BYTES};
  const SDL_GPUBufferRegion vto = {g->overlay.vertices, 0, OVERLAY_VERTEX_BYTES};
  SDL_UploadToGPUBuffer(copy, &vfrom, &vto, true);
  SDL_EndGPUCopyPass(copy);
  return true;
}

void draw_overlay(dl_gpu* g, SDL_GPUCommandBuffer* cmd) {
  if (!overlay_resources(g)) {
    // Turning the overlay off stops a message every frame; dl_gpu_set_overlay turns it on again,
    // and the next draw retries the resources.
    g->overlay.on = false;  // one message, not one a frame; setting the overlay again retries
    return;
  }
  if (g->overlay.dirty) {
    if (!upload_overlay(g, cmd)) {
      msg_note(g->notes, "brc: overlay: %s\n", SDL_GetError());
      // dirty stays set, so the upload is tried again on the next frame.
      return;
    }
    g->overlay.dirty = false;
  }
  // (Cs - Cd) * As + Cd: the overlay's alpha mixes it over the picture.
  static constexpr uint8_t blend[5] = {1, DL_BLEND_CS, DL_BLEND_CD, DL_BLEND_AS, DL_BLEND_CD};
  // The overlay's blend goes through the same pipeline cache as the batches, so it takes one of
  // its DL_GPU_MAX_PIPELINES slots.
  SDL_GPUGraphicsPipeline* pipeline = draw_pipeline(g, blend);
  if (!pipeline) {
    msg_note(g->notes, "brc: overlay: %s\n", SDL_GetError());
    return;
  }
  // LOAD keeps the display pass's picture under the overlay.
  SDL_GPURenderPass* pass = begin_load_pass(cmd, g->output, g->overlay.vertices);
  if (!pass) {
    msg_note(g->notes, "brc: overlay: %s\n", SDL_GetError());
    return;
  }
  SDL_BindGPUGraphicsPipeline(pass, pipeline);
  const SDL_Rect scissor = {0, 0, int(g->out_w), int(g->out_h)};
  SDL_SetGPUScissor(pass, &scissor);
  draw_ps u{};
  u.mode = 1;
  u.tcc = 1;
  u.tfx = 0;
  u.clut_row = 0;
  // The same form as (1 << tw) - 1 with tw 10 and th 9: masks wide enough for the screen's 640 by
  // 448 texels.
  u.wrap[0] = 1023;
  u.wrap[1] = 511;
  u.size[0] = DL_SCREEN_W;
  u.size[1] = DL_SCREEN_H;
  u.clut_inv[0] = 1.0f / CLUT_W;
  u.clut_inv[1] = 1.0f / DL_CLUT_ROWS;
  u.sel[0] = DL_BLEND_CS;
  u.sel[1] = DL_BLEND_CD;
  u.sel[2] = DL_BLEND_AS;
  u.sel[3] = DL_BLEND_CD;
  SDL_PushGPUVertexUniformData(cmd, 0, &DRAW_VS, sizeof DRAW_VS);
  SDL_PushGPUFragmentUniformData(cmd, 0, &u, sizeof u);
  const SDL_GPUTextureSamplerBinding samplers[3] = {
      {g->overlay.texture, g->sampler}, {g->clut, g->sampler}, {g->dummy, g->sampler}};
  SDL_BindGPUFragmentSamplers(pass, 0, samplers, 3);
  SDL_DrawGPUPrimitives(pass, OVERLAY_VERTICES, 1, 0, 0);
  SDL_EndGPURenderPass(pass);
}

// Textures the cache handed back for release; SDL frees each one once the GPU no longer uses it.
void release_evicted(dl_gpu* g, dl_tex* cache) {
  for (SDL_GPUTexture* t : cache->release)
    if (t) SDL_ReleaseGPUTexture(g->device, t);
  cache->release.clear();
}

}  // namespace

// ---- Interface -------------------------------------------------------------------------------------

SDL_GPUGraphicsPipeline* draw_pipeline(dl_gpu* g, const uint8_t blend[5]) {
  // Example with A 1, B 2, C 0, D 2: (0x02000201 << 8) | 1 = 0x0200020101. Without fixed-function
  // blending the key is 0, whatever the selectors.
  const uint64_t key =
      blend[0] ? (uint64_t(blend[1]) | uint64_t(blend[2]) << 8 | uint64_t(blend[3]) << 16 |
                  uint64_t(blend[4]) << 24) << 8 | 1
               : 0;
  for (uint32_t i = 0; i < g->pipeline_count; ++i)
    if (g->pipelines[i].key == key) return g->pipelines[i].pipeline;
  // A full cache fails only for blend states not yet in it; cached ones are still returned above.
  if (g->pipeline_count == DL_GPU_MAX_PIPELINES) {
    SDL_SetError("%u blend states are in use already", DL_GPU_MAX_PIPELINES);
    return nullptr;
  }
  SDL_GPUColorTargetBlendState state = no_blend();
  if (blend[0]) {
    dl_blend_factors f;
    // Selector sets with no fixed-function mapping fail with an SDL error, and the batch is left
    // out.
    if (!dl_blend_map(blend[1], blend[2], blend[3], blend[4], &f)) {
      SDL_SetError("the blend (A %u, B %u, C %u, D %u) has no fixed-function form", blend[1], blend[2],
                   blend[3], blend[4]);
      return nullptr;
    }
    state.enable_blend = true;
    state.src_color_blendfactor = f.src;
    state.dst_color_blendfactor = f.dst;
    state.color_blend_op = f.op;
    // Alpha is written as the source's, without blending.
    state.src_alpha_blendfactor = SDL_GPU_BLENDFACTOR_ONE;
    state.dst_alpha_blendfactor = SDL_GPU_BLENDFACTOR_ZERO;
    state.alpha_blend_op = SDL_GPU_BLENDOP_ADD;
  }
  SDL_GPUGraphicsPipeline* p = make_pipeline(g, g->draw_vert, g->draw_frag, true, state);
  // A failed create is not cached, so the same key is tried again on the next use.
  if (p) g->pipelines[g->pipeline_count++] = {key, p};
  return p;
}

void dl_gpu_free(dl_gpu* g) {
  // Every release checks for null, so the half-built renderer of a failed dl_gpu_new can be passed
  // here.
  if (!g) return;
  SDL_GPUDevice* d = g->device;
  for (uint32_t i = 0; i < g->pipeline_count; ++i) SDL_ReleaseGPUGraphicsPipeline(d, g->pipelines[i].pipeline);
  if (g->display) SDL_ReleaseGPUGraphicsPipeline(d, g->display);
  for (SDL_GPUShader* sh : {g->draw_vert, g->draw_frag, g->full_vert, g->display_frag})
    if (sh) SDL_ReleaseGPUShader(d, sh);
  for (uint32_t i = 0; i < g->surface_count; ++i) release_texture(d, g->surfaces[i]);
  release_texture(d, g->output);
  release_texture(d, g->clut);
  release_texture(d, g->dummy);
  release_texture(d, g->dest_copy);
  release_texture(d, g->overlay.texture);
  if (g->sampler) SDL_ReleaseGPUSampler(d, g->sampler);
  release_buffer(d, g->vertex_buffer);
  release_buffer(d, g->overlay.vertices);
  release_transfer(d, g->upload);
  release_transfer(d, g->download);
  release_transfer(d, g->overlay.upload);
  delete g;
}

dl_gpu* dl_gpu_new(SDL_GPUDevice* device, dl_gpu_options options, char* msg, std::size_t msg_size) {
  if (!device) {
    msg_fail(msg, msg_size, "GPU resources: no GPU device");
    return nullptr;
  }
  // std::nothrow makes an allocation failure a null pointer, reported in msg, instead of an
  // exception.
  std::unique_ptr<dl_gpu> g(new (std::nothrow) dl_gpu);
  if (!g) {
    msg_fail(msg, msg_size, "GPU resources: out of memory");
    return nullptr;
  }
  g->device = device;
  g->notes = options.notes;
  // A scale of 0 or less becomes 1, and one above DL_GPU_MAX_SCALE becomes that maximum.
  g->scale = uint32_t(std::clamp<int32_t>(options.scale, 1, int32_t(DL_GPU_MAX_SCALE)));
  g->merge = options.merge ? 1 : 0;
  g->out_w = DL_SCREEN_W * g->scale;
  g->out_h = DL_SCREEN_H * g->scale;
  g->formats = SDL_GetGPUShaderFormats(device);

  // Each shader is made only if the one before it was, so checking the last one covers all four;
  // the first failure's SDL error is the one reported.
  g->draw_vert = make_shader(g.get(), dl_shader_draw_vert(), SDL_GPU_SHADERSTAGE_VERTEX, 0, 1);
  if (g->draw_vert) g->draw_frag = make_shader(g.get(), dl_shader_draw_frag(), SDL_GPU_SHADERSTAGE_FRAGMENT, 3, 1);
  if (g->draw_frag) g->full_vert = make_shader(g.get(), dl_shader_full_vert(), SDL_GPU_SHADERSTAGE_VERTEX, 0, 0);
  if (g->full_vert)
    g->display_frag = make_shader(g.get(), dl_shader_display_frag(), SDL_GPU_SHADERSTAGE_FRAGMENT, 2, 1);
  if (!g->display_frag) {
    msg_fail(msg, msg_size, "shader: %s", SDL_GetError());
    dl_gpu_free(g.release());
    return nullptr;
  }

  // Each step runs only while all earlier ones succeeded, so SDL_GetError below names the first
  // failure.
  bool ok = (g->display = make_pipeline(g.get(), g->full_vert, g->display_frag, false, no_blend())) != nullptr;
  ok = ok && (g->output = make_rgba(device, g->out_w, g->out_h, TARGET_USAGE)) != nullptr;
  ok = ok && (g->dest_copy = make_rgba(device, g->out_w, g->out_h, SDL_GPU_TEXTUREUSAGE_SAMPLER)) != nullptr;
  ok = ok && (g->clut = make_rgba(device, CLUT_W, DL_CLUT_ROWS, SDL_GPU_TEXTUREUSAGE_SAMPLER)) != nullptr;
  ok = ok && (g->dummy = make_rgba(device, 1, 1, SDL_GPU_TEXTUREUSAGE_SAMPLER)) != nullptr;
  if (ok) {
    SDL_GPUSamplerCreateInfo info{};
    info.min_filter = SDL_GPU_FILTER_NEAREST;
    info.mag_filter = SDL_GPU_FILTER_NEAREST;
    info.mipmap_mode = SDL_GPU_SAMPLERMIPMAPMODE_NEAREST;
    info.address_mode_u = SDL_GPU_SAMPLERADDRESSMODE_CLAMP_TO_EDGE;
    info.address_mode_v = SDL_GPU_SAMPLERADDRESSMODE_CLAMP_TO_EDGE;
    info.address_mode_w = SDL_GPU_SAMPLERADDRESSMODE_CLAMP_TO_EDGE;
    ok = (g->sampler = SDL_CreateGPUSampler(device, &info)) != nullptr;
  }
  // Room for one output picture, 4 bytes a pixel: at scale 2 that is out_w × out_h × 4 for twice
  // the screen size.
  ok = ok && (g->download = make_transfer(device, SDL_GPU_TRANSFERBUFFERUSAGE_DOWNLOAD, g->out_w * g->out_h * 4)) !=
                 nullptr;
  if (!ok) {
    msg_fail(msg, msg_size, "GPU resources: %s", SDL_GetError());
    dl_gpu_free(g.release());
    return nullptr;
  }
  return g.release();
}

int dl_gpu_set_overlay(dl_gpu* g, const uint8_t* rgba) {
  // Null only turns the overlay off; the pixels and GPU resources are kept for a later call.
  if (!rgba) {
    g->overlay.on = false;
    return 0;
  }
  // The pixel buffer is allocated once. On allocation failure -1 is returned and the overlay state
  // stays as it was.
  if (!g->overlay.pixels) {
    g->overlay.pixels.reset(new (std::nothrow) uint8_t[SCREEN_BYTES]);
    if (!g->overlay.pixels) return -1;
  }
  // rgba must hold SCREEN_BYTES, one unscaled screen of RGBA.
  std::memcpy(g->overlay.pixels.get(), rgba, SCREEN_BYTES);
  g->overlay.dirty = true;
  g->overlay.on = true;
  return 0;
}

SDL_GPUTexture* dl_gpu_output(const dl_gpu* g, uint32_t* width, uint32_t* height) {
  if (width) *width = g->out_w;
  if (height) *height = g->out_h;
  return g->output;
}

int dl_gpu_render(dl_gpu* g, SDL_GPUCommandBuffer* cmd, const dl_frame* f, dl_tex* cache) {
  // A failed upload stops the render before any batch is drawn, so no batch samples a texture that
  // failed to upload.
  if (!upload_frame(g, cmd, f, cache)) {
    msg_note(g->notes, "brc: GPU upload: %s\n", SDL_GetError());
    return -1;
  }
  int result = 0;
  pass_state ps;
  // A batch that fails is left out and the rest are still drawn; any failure makes the result -1.
  for (const dl_batch& b : f->batches.view())
    if (!draw_batch(g, cmd, ps, f, cache, b)) result = -1;
  end_pass(ps);
  if (!draw_display(g, cmd, f)) result = -1;
  if (g->overlay.on) draw_overlay(g, cmd);
  // Eviction runs after the batches have been recorded, and the GPU textures it frees are released
  // at once through SDL's deferred release.
  dl_tex_evict(cache, int32_t(f->number), DL_GPU_TEX_MAX_AGE);
  release_evicted(g, cache);
  return result;
}

int dl_gpu_render_submit(dl_gpu* g, const dl_frame* f, dl_tex* cache) {
  SDL_GPUCommandBuffer* cmd = SDL_AcquireGPUCommandBuffer(g->device);
  if (!cmd) return -1;
  // The buffer is submitted even when the render returned -1, so uploads recorded before a failure
  // still reach the GPU.
  const int result = dl_gpu_render(g, cmd, f, cache);
  if (!SDL_SubmitGPUCommandBuffer(cmd)) return -1;
  return result;
}

int dl_gpu_render_read(dl_gpu* g, const dl_frame* f, dl_tex* cache, uint8_t* rgba) {
  SDL_GPUCommandBuffer* cmd = SDL_AcquireGPUCommandBuffer(g->device);
  if (!cmd) return -1;
  const int result = dl_gpu_render(g, cmd, f, cache);
  SDL_GPUCopyPass* copy = SDL_BeginGPUCopyPass(cmd);
  if (!copy) {
    // The render has handed the new textures' pixels to this command buffer and freed the CPU
    // copies: submit it so they reach the GPU, and report only the missing read-back.
    SDL_SubmitGPUCommandBuffer(cmd);
    return -1;
  }
  SDL_GPUTextureRegion from{};
  from.texture = g->output;
  from.w = g->out_w;
  from.h = g->out_h;
  from.d = 1;
  SDL_GPUTextureTransferInfo to{};
  to.transfer_buffer = g->download;
  to.pixels_per_row = g->out_w;
  to.rows_per_layer = g->out_h;
  // The read-back is recorded on the same command buffer, after the render's passes.
  SDL_DownloadFromGPUTexture(copy, &from, &to);
  SDL_EndGPUCopyPass(copy);
  SDL_GPUFence* fence = SDL_SubmitGPUCommandBufferAndAcquireFence(cmd);
  if (!fence) return -1;
  // Blocks until the GPU has finished the render and the read-back, so the mapped data below is
  // complete.
  const bool done = SDL_WaitForGPUFences(g->device, true, &fence, 1);
  SDL_ReleaseGPUFence(g->device, fence);
  if (!done) return -1;
  const auto* mapped = static_cast<const uint8_t*>(SDL_MapGPUTransferBuffer(g->device, g->download, false));
  if (!mapped) return -1;
  // rgba must hold out_w × out_h × 4 bytes, the scaled output size, not one screen.
  std::memcpy(rgba, mapped, size_t(g->out_w) * g->out_h * 4);
  SDL_UnmapGPUTransferBuffer(g->device, g->download);
  return result;
}

void dl_gpu_release_textures(dl_gpu* g, dl_tex* cache) {
  // Every entry's GPU texture is released and nulled, so an entry with pixels still kept will be
  // uploaded again by a later render.
  for (dl_tex_entry& e : cache->entries) release_texture(g->device, e.gpu);
  release_evicted(g, cache);
}
