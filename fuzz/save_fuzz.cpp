// .brcsave files: the input is a save file whose trailing hash is set to match the rest (a mutation
// that only broke the hash would stop at the first check), decoded, checked as the export checks it,
// and encoded again: a decoded record must encode to a file that decodes to the same record, whole
// fields included (a card hashes its names' every byte), and to the same encoding.
#include <cstdint>
#include <cstring>
#include <vector>

#include "fuzz/fuzz_util.h"
#include "host/common/le.h"
#include "host/common/xxh.h"
#include "host/storage/save.h"

namespace {

bool same_time(const card_time& a, const card_time& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

bool same_record(const save_dir& a, const save_dir& b) {
  if (a.release != b.release || std::memcmp(a.name, b.name, sizeof a.name) != 0 || a.attribute != b.attribute ||
      !same_time(a.created, b.created) || !same_time(a.modified, b.modified) || a.file_count != b.file_count ||
      a.stamp_count != b.stamp_count)
    return false;
  for (uint32_t i = 0; i < a.stamp_count; ++i)
    if (std::memcmp(a.stamps[i].name, b.stamps[i].name, sizeof a.stamps[i].name) != 0 ||
        a.stamps[i].flags != b.stamps[i].flags)
      return false;
  for (int i = 0; i < a.file_count; ++i) {
    const save_file& x = a.files[i];
    const save_file& y = b.files[i];
    if (std::memcmp(x.name, y.name, sizeof x.name) != 0 || x.attribute != y.attribute ||
        !same_time(x.created, y.created) || !same_time(x.modified, y.modified) || x.data != y.data)
      return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  std::vector<uint8_t> file(data, data + size);
  if (file.size() >= 16) le_put_u64(file.data() + file.size() - 8, xxh3_64(file.data(), file.size() - 8));

  save_dir dir;
  save_dir_init(&dir, nullptr);
  uint32_t version = 0;
  char msg[256];
  if (save_decode(file.data(), file.size(), &dir, &version, msg, sizeof msg) == 0) {
    save_check_layout(&dir, msg, sizeof msg);
    save_check_export(&dir, msg, sizeof msg);
    std::vector<uint8_t> once, twice;
    if (save_encode(&dir, &once) == 0) {
      save_dir again;
      save_dir_init(&again, nullptr);
      if (save_decode(once.data(), once.size(), &again, &version, msg, sizeof msg) != 0) __builtin_trap();
      if (!same_record(dir, again)) __builtin_trap();
      if (save_encode(&again, &twice) == 0 && once != twice) __builtin_trap();
      save_dir_free(&again);
    }
  }
  save_dir_free(&dir);
  return 0;
}
