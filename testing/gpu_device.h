// An SDL GPU device for tests that render for real: no window (SDL's offscreen video driver), SPIR-V
// or Metal shaders, the GPU driver kept loaded (pin_libraries.h) so leak checks see only our leaks.
// On the build machine this is Mesa's software Vulkan.
#pragma once

#include <SDL3/SDL_error.h>
#include <gtest/gtest.h>

// Every program that renders needs its leak-report suppressions, so they come with the device.
#include "testing/pin_libraries.h"

struct SDL_GPUDevice;

namespace brc_test {

// Starts SDL's video subsystem and creates the device; null when there is none (SDL_GetError says
// why). One device a test program: each test runs in a process of its own under CTest.
SDL_GPUDevice* gpu_device_open();
// Destroys the device (null is fine) and quits SDL.
void gpu_device_close(SDL_GPUDevice* device);

// A test suite on one GPU device, `device_`: opened before the suite's first test and closed after its
// last. A test fails at its start when there is no device, naming SDL's reason. `Base` is the fixture
// it extends, for a suite that adds GPU tests to a fixture of its own.
template <class Base = ::testing::Test>
class gpu_suite : public Base {
 protected:
  static void SetUpTestSuite() {
    Base::SetUpTestSuite();
    device_ = gpu_device_open();
  }
  static void TearDownTestSuite() {
    gpu_device_close(device_);
    device_ = nullptr;
    Base::TearDownTestSuite();
  }
  void SetUp() override {
    Base::SetUp();
    if (this->HasFatalFailure()) return;
    ASSERT_NE(device_, nullptr) << "no GPU device: " << SDL_GetError();
  }

  static inline SDL_GPUDevice* device_ = nullptr;
};

}  // namespace brc_test
