// The disc targets' input as the user's disc image: written to a file of the process's folder and
// opened as the program opens the image it is given.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz/fuzz_util.h"
#include "host/storage/disc_image.h"

namespace brc_fuzz {

// Where the input is written: <temp_dir>/disc.iso.
inline const std::string& disc_path() {
  static const std::string path = temp_path("disc.iso");
  return path;
}

// The input as an open image, or nullptr when disc_image_open refuses it.
inline disc_image* open_disc(const uint8_t* data, std::size_t size) {
  write_file(disc_path(), data, size);
  disc_image* image = nullptr;
  char msg[2048];
  return disc_image_open(&image, disc_path().c_str(), msg, sizeof msg) == 0 ? image : nullptr;
}

}  // namespace brc_fuzz
