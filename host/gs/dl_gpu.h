// The GPU renderer: draws a finished draw-layer frame (`dl_frame`) with the SDL3 GPU API.
//
// Each framebuffer surface of the GS becomes one render target, kept from frame to frame as the GS
// keeps its framebuffers, at an integer scale of 1 to 8 of the 640x448 screen. A render uploads the
// frame's vertices, palette rows and new textures in one copy pass, draws the batches in order into
// their surfaces (with the framebuffer copies between them), and merges the two display circuits over
// the background colour into the output texture, with an optional 640x448 overlay on top.
//
// The GS blend (A - B) * C + D maps onto fixed-function blending for all but twelve selector
// combinations; those have no pipeline and their batches are left out. Primitives whose alpha can
// exceed 1.0 (the GS allows up to 2.0) are blended in the fragment shader against a copy of the
// target. Colour arithmetic in the shaders works on 0..255 integers, so the picture is exact.
//
// Main thread only. The device belongs to the caller and must outlive the renderer.
#pragma once

#include <SDL3/SDL_gpu.h>

#include <cstddef>
#include <cstdint>

#include "host/common/message.h"

#include "host/gs/dl_stream.h"
#include "host/gs/dl_tex.h"

struct dl_gpu;

inline constexpr uint32_t DL_GPU_MAX_SCALE = 8;
inline constexpr uint32_t DL_GPU_MAX_PIPELINES = 32;  // distinct blend states cached
inline constexpr int32_t DL_GPU_TEX_MAX_AGE = 120;    // frames a texture stays cached unused

struct dl_gpu_options {
  int32_t scale = 1;   // clamped to 1..8
  uint32_t merge = 1;  // 0: a second circuit a few lines off the first shows the first's lines
  // Where a frame's failed upload or overlay is reported ("brc: GPU upload: ...", "brc: overlay:
  // ..."); null drops the lines. Must outlive the renderer.
  const msg_sink* notes = nullptr;
};

// GS blend selectors.
enum : uint8_t {
  DL_BLEND_CS = 0,  // A, B, D: source colour
  DL_BLEND_CD = 1,  //          destination colour
  DL_BLEND_ZERO = 2,
  DL_BLEND_AS = 0,  // C: source alpha
  DL_BLEND_AD = 1,  //    destination alpha
  DL_BLEND_FIX = 2, //    ALPHA.FIX
};

// Fixed-function factors for a colour channel: result = op(source * src, destination * dst), where
// DL_BLEND_FIX is the constant colour (FIX / 128).
struct dl_blend_factors {
  SDL_GPUBlendFactor src;
  SDL_GPUBlendFactor dst;
  SDL_GPUBlendOp op;
};

// The factors reproducing (A - B) * C + D for selectors a, b, d (Cs, Cd, 0; 3 reads as 0) and c (As,
// Ad, FIX; 3 reads as FIX). False for the twelve combinations that scale a colour by 1 + C
// (A = D = Cs with B != Cs, or A = D = Cd with B != Cd): fixed-function blending cannot express them.
bool dl_blend_map(uint8_t a, uint8_t b, uint8_t c, uint8_t d, dl_blend_factors* out);

// The renderer on `device`, or nullptr with "shader: ..." or "GPU resources: ..." in msg (everything
// made so far is released).
dl_gpu* dl_gpu_new(SDL_GPUDevice* device, dl_gpu_options options, char* msg, std::size_t msg_size);
void dl_gpu_free(dl_gpu* g);  // null is fine

// Shows 640x448 RGBA pixels (copied) over the picture from the next render on, alpha as on the GS
// (128 and above cover, 0 leaves the picture); nullptr takes the overlay away. 0, or -1 when the copy
// cannot be allocated.
int dl_gpu_set_overlay(dl_gpu* g, const uint8_t* rgba);

// The output texture (RGBA8, 640 x scale by 448 x scale) with its size; valid until dl_gpu_free.
SDL_GPUTexture* dl_gpu_output(const dl_gpu* g, uint32_t* width, uint32_t* height);

// Records the rendering of `frame` into `cmd`: uploads, batches, display, overlay; afterwards ages the
// cache's textures and releases the GPU copies of evicted ones. The caller must submit `cmd` (not
// cancel it): new surfaces and textures are filled by it, and the cache no longer holds their texels. 0, or -1 when a batch was left out
// (an inexpressible blend, a target without a surface, a record out of range) or an upload failed.
int dl_gpu_render(dl_gpu* g, SDL_GPUCommandBuffer* cmd, const dl_frame* frame, dl_tex* cache);
// Renders in a command buffer of its own and submits it. The render's result, or -1 when no command
// buffer could be had or the submission failed.
int dl_gpu_render_submit(dl_gpu* g, const dl_frame* frame, dl_tex* cache);
// Renders, waits for the GPU and copies the output to `rgba` (width * height * 4 bytes, top row
// first). The render's result, or -1 when a command buffer, fence or mapping fails.
int dl_gpu_render_read(dl_gpu* g, const dl_frame* frame, dl_tex* cache, uint8_t* rgba);

// The pipeline drawing with blend state {enabled, A, B, C, D}, made on first use and cached; nullptr
// for an inexpressible blend, when 32 other states are cached, or when creation fails.
SDL_GPUGraphicsPipeline* draw_pipeline(dl_gpu* g, const uint8_t blend[5]);

// Releases the GPU copies of every cached texture, and those waiting on the release list, before the
// device goes away. Entries keep their keys but no pixels: call it when rendering ends.
void dl_gpu_release_textures(dl_gpu* g, dl_tex* cache);
