// Only in brc-test-core, which the tests run under the sanitizers over a software GPU driver: shared
// libraries are never unloaded (the driver's caches stay reachable when the device goes, as
// testing/pin_libraries.h explains), and what system libraries lose on their own is left out of the
// leak report: the driver's compiled code, libdbus's read buffer, and ALSA's configuration when a
// machine without a sound card turns the sound output down.
extern "C" int dlclose(void*) { return 0; }

extern "C" const char* __lsan_default_suppressions() {
  return "leak:libvulkan_lvp.so\nleak:libdbus-1.so\nleak:libasound.so\n";
}
