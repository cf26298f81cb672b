// Write failures on demand: a full disk without filling one, through the file-system helpers'
// replaceable write function (fs_set_write).
#pragma once

#include <cstdint>

#include "host/storage/fs.h"

namespace brc_test {

// While it lives, every write through fs_write finds the disk full once `room` more bytes have been
// written: the bytes that still fit are written, then the write fails with ENOSPC. One at a time.
class full_disk {
 public:
  explicit full_disk(uint64_t room = 0);
  ~full_disk();
  full_disk(const full_disk&) = delete;
  full_disk& operator=(const full_disk&) = delete;
  // How many writes failed: a test sees that the writer wrote through fs_write at all.
  int refused() const;

 private:
  fs_write_fn previous_;
};

}  // namespace brc_test
