#include "testing/pin_libraries.h"

#ifdef __linux__
#include <dlfcn.h>
#include <link.h>
#endif

#include <string>
#include <vector>

namespace brc_test {

void pin_loaded_libraries() {
#ifdef __linux__
  // Names first: dlopen is not called while the loader's list is being walked.
  std::vector<std::string> names;
  dl_iterate_phdr(
      [](dl_phdr_info* info, size_t, void* user) {
        if (info->dlpi_name && *info->dlpi_name) static_cast<std::vector<std::string>*>(user)->push_back(info->dlpi_name);
        return 0;
      },
      &names);
  // Each handle adds a reference that is never given back.
  for (const std::string& name : names) dlopen(name.c_str(), RTLD_LAZY | RTLD_NOLOAD | RTLD_NODELETE);
#endif
}

bool pin_gpu_driver() {
#ifdef __linux__
  // The handle is never given back: with RTLD_NODELETE the driver stays mapped whoever unloads it.
  return dlopen("libvulkan_lvp.so", RTLD_LAZY | RTLD_NODELETE) != nullptr;
#else
  return false;
#endif
}

}  // namespace brc_test
