// An SDL GPU device for tests that render for real: no window (SDL's offscreen video driver), SPIR-V
// or Metal shaders, the GPU driver kept loaded (pin_libraries.h) so leak checks see only our leaks.
// On the build machine this is Mesa's software Vulkan.
#pragma once

struct SDL_GPUDevice;

namespace brc_test {

// Starts SDL's video subsystem and creates the device; null when there is none (SDL_GetError says
// why). One device a test program: each test runs in a process of its own under CTest.
SDL_GPUDevice* gpu_device_open();
// Destroys the device (null is fine) and quits SDL.
void gpu_device_close(SDL_GPUDevice* device);

}  // namespace brc_test
