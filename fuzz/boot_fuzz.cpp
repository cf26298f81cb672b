// The boot executable as the Core host reads it from a disc: the input is a disc image (an ISO, as the
// user gives one), whose SYSTEM.CNF names the executable and whose directory record gives its size.
// It is read as the host reads it, the size held to guest RAM and to the image before anything is
// allocated, and then loaded as the host loads it (fuzz_load.h). Identification is left out: it
// would stop every input whose records differ from a release's, and it has a target of its own.
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz/fuzz_load.h"
#include "fuzz/fuzz_image.h"
#include "game/runtime/module.h"
#include "host/core/core_host.h"

// No Core runs here; the host library asks for the linked module only when a host is opened.
const core_module& core_module_linked() {
  static const core_module none{"none", 0, {}, {}, nullptr, nullptr, {}, 0};
  return none;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  disc_image* image = brc_fuzz::open_disc(data, size);
  if (!image) return 0;
  static core_host host;  // a large record; only its image is used
  host.image = image;
  std::vector<uint8_t> elf;
  std::string name;
  char msg[512] = "";
  if (core_host_read_boot(&host, &elf, &name, msg, sizeof msg) == 0) {
    if (elf.size() > EE_RAM_SIZE) __builtin_trap();
    brc_fuzz::load_into_ram(elf.data(), elf.size(), name.c_str());
  } else if (!msg[0]) {
    __builtin_trap();  // every refusal says why
  }
  host.image = nullptr;
  disc_image_close(image);
  return 0;
}
