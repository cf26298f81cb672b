/*
 * Opens SDL with the offscreen video driver and a GPU device for SPIR-V or Metal shaders.
 */
#include "testing/gpu_device.h"

#include <SDL3/SDL.h>

#include "testing/pin_libraries.h"

namespace brc_test {

SDL_GPUDevice* gpu_device_open() {
  SDL_SetHint(SDL_HINT_VIDEO_DRIVER, "offscreen");
  if (!SDL_Init(SDL_INIT_VIDEO)) return nullptr;
  SDL_GPUDevice* device =
      SDL_CreateGPUDevice(SDL_GPU_SHADERFORMAT_SPIRV | SDL_GPU_SHADERFORMAT_MSL, false, nullptr);
  // Runs after device creation, so libraries the device loaded are pinned, even when creation
  // failed.
  pin_loaded_libraries();
  return device;
}

void gpu_device_close(SDL_GPUDevice* device) {
  if (device) SDL_DestroyGPUDevice(device);
  SDL_Quit();
}

}  // namespace brc_test
