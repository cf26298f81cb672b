// Keeps every shared library loaded now from being unloaded later in the process.
//
// A GPU driver loaded behind SDL's GPU device (the Vulkan loader opens it, and it opens its compiler
// back end) keeps caches in globals for the life of the library. When the device goes and the loader
// unloads the driver, those blocks are still allocated but no longer referenced by any mapped memory,
// and LeakSanitizer reports them as leaks from "<unknown module>". Tests that create and destroy a GPU
// device call this once the device exists; the driver then stays mapped until the process ends and
// its caches count as reachable, while leaks of our own code are still found.
//
// Does nothing where the system offers no list of loaded libraries (only Linux is covered).
#pragma once

namespace brc_test {

void pin_loaded_libraries();

// Loads the software Vulkan driver the tests render on and keeps it loaded for good. SDL's GPU set-up
// first probes Vulkan with an instance it destroys, and the loader unloads the driver it opened for
// that probe before any device exists to pin it: what the driver allocated then would be reported
// from "<unknown module>", past its suppression. Every program that includes this header pins the
// driver once at start-up (below), before any probe. Does nothing where the driver is not present.
bool pin_gpu_driver();

}  // namespace brc_test

namespace brc_test_detail {
inline const bool gpu_driver_pinned = brc_test::pin_gpu_driver();
}  // namespace brc_test_detail

// What remains after pinning is lost inside system libraries, whatever the caller releases: lavapipe
// (the software Vulkan driver the tests run on) drops the machine code it compiles for a pipeline's
// first draw and a few hundred bytes a rendered frame, and libdbus (which SDL's X11 driver connects
// to) keeps a read buffer nothing frees. LeakSanitizer leaves allocations made inside them out of the
// report of every test program that includes this header; the definition is weak, so several test
// files of one program may include it.
extern "C" __attribute__((weak)) const char* __lsan_default_suppressions() {
  return "leak:libvulkan_lvp.so\nleak:libdbus-1.so\n";
}
