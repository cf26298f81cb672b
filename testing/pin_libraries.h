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

}  // namespace brc_test
