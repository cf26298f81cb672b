/*
 * Builds save-directory fixtures for tests. perfect_save creates a save_dir and adds icon.sys, the
 * icon and the data file through put_file, in that order, then adds the "widescreen" stamp. Each
 * put_file call fails the test if the directory rejects the file. The data file passes through
 * with_checksum, and icon_sys names the icon.
 */
#include "testing/save_kit.h"

#include <algorithm>
#include <cstring>

namespace brc_test {

bytes with_checksum(bytes data) {
  uint8_t sum = 0;
  for (std::size_t i = 0; i + 1 < data.size(); ++i) sum = uint8_t(sum + data[i]);
  // For example, if the bytes before it sum to 0x05, the last byte becomes 0xFC, for a total of
  // 0x101, which is 1 modulo 256.
  data.back() = uint8_t(1 - sum);
  return data;
}

bytes icon_sys(const std::string& icon_name) {
  bytes b = pattern(964, 7);
  std::memcpy(b.data(), "PS2D", 4);
  std::memset(b.data() + 260, 0, 64);
  std::memcpy(b.data() + 260, icon_name.data(), std::min<std::size_t>(icon_name.size(), 64));
  return b;
}

void put_file(save_dir* dir, const std::string& name, const bytes& data) {
  EXPECT_EQ(
      save_dir_put(dir, name.c_str(), SAVE_FILE_ATTRIBUTE, nullptr, nullptr, data.data(), uint32_t(data.size())), 0)
      << name;
}

std::unique_ptr<save_dir> perfect_save(const std::string& name, uint32_t seed) {
  auto dir = std::make_unique<save_dir>();
  save_dir_init(dir.get(), name.c_str());
  const bool replay = name.size() > 15;  // the system directory's name and "RP" with a digit
  put_file(dir.get(), "icon.sys", icon_sys(kSaveIcon));
  put_file(dir.get(), kSaveIcon, pattern(61912, 8 + seed));
  put_file(dir.get(), name, with_checksum(pattern(replay ? 28821 : 5653, 9 + seed)));
  EXPECT_EQ(save_dir_touch(dir.get(), "widescreen", SAVE_EXT_COMPATIBLE), 0);
  return dir;
}

}  // namespace brc_test
