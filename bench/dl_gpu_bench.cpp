// The GPU renderer: rendering a busy synthetic frame and reading the output back, at scale 1 and 4,
// beside the floor of the same job, an empty frame (display pass and read-back only). On the build
// machine the GPU is lavapipe (Vulkan on the CPU), so the figures are the software rasteriser's.
//
// The busy frame: one 640x448 surface with an initial picture, 1,200 batches of 4 textured sprites
// each (48x48 pixels) over 40 textures of 64x64 (30 direct colour, 10 palette), in three blend states,
// 4 of the batches blended in the shader (each costs a copy of the whole target), and both display
// circuits on. Textures are uploaded by the first render and drawn from their GPU copies afterwards,
// as a game frame does in its steady state.
#include <SDL3/SDL.h>
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <vector>

#include "host/gs/dl_gpu.h"
#include "testing/gpu_device.h"

namespace {

constexpr uint32_t BATCHES = 1200, SPRITES = 4, TEXTURES = 40, TEX_SIDE = 64;

struct gpu_device {
  SDL_GPUDevice* device = brc_test::gpu_device_open();
  ~gpu_device() { brc_test::gpu_device_close(device); }
};

SDL_GPUDevice* device() {
  static gpu_device d;
  return d.device;
}

struct busy_frame {
  std::unique_ptr<dl_frame> frame = std::make_unique<dl_frame>();
  std::vector<uint8_t> picture = std::vector<uint8_t>(size_t(DL_SCREEN_W) * DL_SCREEN_H * 4);
  dl_tex cache;

  explicit busy_frame(bool empty) {
    dl_tex_init(&cache);
    for (size_t i = 0; i < picture.size(); ++i) picture[i] = uint8_t(i * 7 + i / 2560);
    dl_frame& f = *frame;
    f.number = 1;
    f.surface_count = 1;
    f.surfaces[0] = {0, 10, 0, picture.data()};
    f.circuit[0] = {1, 0, 0, 0, 0, 0, 640, 448, 3, 0, 0};
    f.circuit[1] = {1, 0, 0, 0, 0, 1, 640, 448, 3, 0, 0};
    f.mmod = 1;
    f.alp = 0x80;
    if (empty) return;
    for (uint32_t r = 0; r < 4; ++r) {
      for (uint32_t i = 0; i < 256; ++i) {
        uint8_t* e = &f.clut_rows[r][i * 4];
        e[0] = uint8_t(i * (r + 1));
        e[1] = uint8_t(255 - i);
        e[2] = uint8_t(i ^ (r * 60));
        e[3] = uint8_t(i / 2);
      }
    }
    f.clut_count = 4;
    int32_t entry[TEXTURES];
    for (uint32_t t = 0; t < TEXTURES; ++t) {
      const uint8_t mode = t % 4 == 3 ? DL_TEX_PALETTE : DL_TEX_DIRECT;
      entry[t] = dl_tex_add(&cache, 0xBE7C000000000000ull + t, TEX_SIDE, TEX_SIDE, mode);
      dl_tex_entry& e = cache.entries[size_t(entry[t])];
      const size_t n = size_t(TEX_SIDE) * TEX_SIDE * (mode == DL_TEX_PALETTE ? 1 : 4);
      for (size_t i = 0; i < n; ++i) e.pixels[i] = uint8_t(i * (t + 3) + t);
      e.last_frame = 1;
    }
    static constexpr uint8_t blends[3][5] = {{1, 0, 1, 0, 1}, {1, 0, 2, 2, 1}, {0, 0, 0, 0, 0}};
    for (uint32_t b = 0; b < BATCHES; ++b) {
      const uint32_t t = (b * 7) % TEXTURES;
      const dl_tex_entry& e = cache.entries[size_t(entry[t])];
      dl_batch& batch = *f.batches.append(1);
      batch = dl_batch{};
      batch.first = f.vertices.count;
      batch.count = SPRITES * 6;
      const uint8_t* bl = blends[b % 3];
      batch.blend = bl[0];
      batch.a = bl[1];
      batch.b = bl[2];
      batch.c = bl[3];
      batch.d = bl[4];
      batch.fix = 0x40;
      batch.texture = entry[t];
      batch.clut_row = e.mode == DL_TEX_PALETTE ? int32_t(b % 4) : -1;
      batch.mode = e.mode;
      batch.tcc = 1;
      batch.tfx = uint8_t(b % 2);
      batch.tw = batch.th = 6;
      batch.tex_w = batch.tex_h = TEX_SIDE;
      batch.x1 = 639;
      batch.y1 = 447;
      batch.shader_blend = b % 300 == 150 ? 1 : 0;
      batch.copy = -1;
      dl_vertex* v = f.vertices.append(SPRITES * 6);
      for (uint32_t s = 0; s < SPRITES; ++s) {
        const float x0 = float((b * 37 + s * 101) % 592), y0 = float((b * 23 + s * 67) % 400);
        const float x1 = x0 + 48, y1 = y0 + 48;
        const float c[6][4] = {{x0, y0, 0, 0},  {x1, y0, 64, 0},  {x0, y1, 0, 64},
                               {x1, y0, 64, 0}, {x1, y1, 64, 64}, {x0, y1, 0, 64}};
        for (int k = 0; k < 6; ++k)
          v[s * 6 + k] = {c[k][0], c[k][1], c[k][2], c[k][3], 128, 128, 128, uint8_t(0x40 + s * 0x10)};
      }
    }
  }
  ~busy_frame() { dl_tex_free(&cache); }
};

void render_read(benchmark::State& state, bool empty) {
  if (!device()) {
    state.SkipWithError("no GPU device");
    return;
  }
  char why[256] = "";
  dl_gpu* g = dl_gpu_new(device(), {int32_t(state.range(0)), 1}, why, sizeof why);
  if (!g) {
    state.SkipWithError(why);
    return;
  }
  busy_frame bf(empty);
  uint32_t w = 0, h = 0;
  dl_gpu_output(g, &w, &h);
  std::vector<uint8_t> out(size_t(w) * h * 4);
  if (dl_gpu_render_read(g, bf.frame.get(), &bf.cache, out.data()) != 0) state.SkipWithError("the render failed");
  for (auto _ : state) {
    if (dl_gpu_render_read(g, bf.frame.get(), &bf.cache, out.data()) != 0) {
      state.SkipWithError("the render failed");
      break;
    }
    benchmark::DoNotOptimize(out.data());
  }
  state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
  dl_gpu_release_textures(g, &bf.cache);
  dl_gpu_free(g);
}

void BM_DlGpuBusyFrame(benchmark::State& state) { render_read(state, false); }
BENCHMARK(BM_DlGpuBusyFrame)->ArgName("scale")->Arg(1)->Arg(4)->Unit(benchmark::kMillisecond)->UseRealTime();

// The floor: the display pass and the read-back of the output, no batches.
void BM_DlGpuEmptyFrame(benchmark::State& state) { render_read(state, true); }
BENCHMARK(BM_DlGpuEmptyFrame)->ArgName("scale")->Arg(1)->Arg(4)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
