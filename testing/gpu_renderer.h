// The draw layer's GPU renderer as a test holds it: made on the test's device (gpu_device.h) and,
// when the test ends, freed after the GPU copies of its cache's textures, so that nothing outlives
// the device. For test programs that link the draw layer (host/gs).
#pragma once

#include <cstdint>
#include <vector>

#include "host/gs/dl_gpu.h"
#include "host/gs/dl_tex.h"

namespace brc_test {

class gpu_renderer {
 public:
  // `cache` is the texture cache its frames draw from (a stream's, say), which must outlive the
  // renderer; without one it keeps a cache of its own.
  gpu_renderer(SDL_GPUDevice* device, dl_gpu_options options, dl_tex* cache = nullptr)
      : cache_(cache ? cache : &own_), gpu_(dl_gpu_new(device, options, why_, sizeof why_)) {
    dl_tex_init(&own_);
  }
  ~gpu_renderer() {
    if (gpu_) {
      dl_gpu_release_textures(gpu_, cache_);
      dl_gpu_free(gpu_);
    }
    dl_tex_free(&own_);
  }
  gpu_renderer(const gpu_renderer&) = delete;
  gpu_renderer& operator=(const gpu_renderer&) = delete;

  // Null when dl_gpu_new failed, and then why().
  dl_gpu* get() const { return gpu_; }
  const char* why() const { return why_; }
  dl_tex& cache() const { return *cache_; }

  // Room for one output picture: RGBA, width x height of dl_gpu_output.
  std::vector<uint8_t> picture() const {
    uint32_t w = 0, h = 0;
    dl_gpu_output(gpu_, &w, &h);
    return std::vector<uint8_t>(size_t(w) * h * 4);
  }
  // Renders `frame`, waits for the GPU and reads the output back; the render's result in `result`.
  std::vector<uint8_t> read(const dl_frame& frame, int* result) {
    std::vector<uint8_t> out = picture();
    *result = dl_gpu_render_read(gpu_, &frame, cache_, out.data());
    return out;
  }

 private:
  char why_[256] = "";
  dl_tex own_;
  dl_tex* cache_;
  dl_gpu* gpu_;
};

}  // namespace brc_test
