// PS2 memory-card images read, saved and read again: the input is a card image's beginning
// (fuzz/fuzz_card.h). Every save directory the reader accepts is written, as `brc-save export` writes
// it, into a new formatted card, which is saved to a file and opened again: the second card must
// list the same directories, in the same order, each the same as first read (name, attribute, times,
// every file's name, attribute, times and bytes). A difference stops the run.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <utility>
#include <string>
#include <vector>

#include "fuzz/fuzz_card.h"
#include "fuzz/fuzz_util.h"
#include "host/common/le.h"
#include "host/storage/save.h"
#include "tools/ps2mc.h"
#include "tools/ps2mc_internal.h"

namespace {

constexpr int kCapacity = 512;

// Stops the run with what went wrong, for whoever replays the input.
[[noreturn]] void fault(const char* what, const char* msg = "") {
  std::fprintf(stderr, "card round trip: %s %s\n", what, msg);
  __builtin_trap();
}

struct read_card {
  int listed = -1;
  std::vector<std::string> names;
  std::vector<std::vector<uint8_t>> dirs;  // each directory's save file, or empty when it did not read
};

// The card's directories as save files, which hold every field a directory read from a card has.
read_card read_all(const ps2mc* card, std::vector<save_dir>* keep) {
  static char names[kCapacity][32];
  read_card out;
  out.listed = ps2mc_list(card, names, kCapacity);
  char msg[512];
  for (int i = 0; i < out.listed; ++i) {
    out.names.emplace_back(names[i], strnlen(names[i], 32));
    save_dir dir;
    save_dir_init(&dir, nullptr);
    std::vector<uint8_t> bytes;
    if (ps2mc_read_dir(card, names[i], &dir, msg, sizeof msg) == 0 && save_encode(&dir, &bytes) != 0)
      fault("a directory read could not be encoded");
    out.dirs.push_back(std::move(bytes));
    if (keep && !out.dirs.back().empty()) keep->push_back(std::move(dir));
  }
  return out;
}

int64_t fixed_clock() { return 1700000000; }


// A new formatted card cut to the clusters these directories take (the root's too) and a few more,
// as a card of fewer clusters is formatted: the superblock's counts and the bytes of those clusters.
// Saving and reading a new 8 MB card whole for each input would cost far more than the round trip.
ps2mc* new_card_for(const ps2mc& formatted, const std::vector<save_dir>& dirs) {
  using namespace ps2mc_detail;
  uint64_t needed = ceil_div(uint64_t(dirs.size()) + 2, CLUSTER_BYTES / ENTRY_BYTES);
  for (const save_dir& d : dirs) {
    needed += ceil_div(uint64_t(d.file_count + 2) * ENTRY_BYTES, CLUSTER_BYTES);
    for (int f = 0; f < d.file_count; ++f) needed += ceil_div(d.files[f].data.size(), CLUSTER_BYTES);
  }
  ps2mc* card = new ps2mc{};
  const uint64_t clusters = formatted.alloc_offset + needed + 4;
  if (clusters >= formatted.clusters) {
    *card = formatted;
    return card;
  }
  card->data.assign(formatted.data.begin(), formatted.data.begin() + std::ptrdiff_t(clusters * 2 * 528));
  card->length = card->data.size();
  le_put_u32(card->data.data() + 0x30, uint32_t(clusters));
  le_put_u32(card->data.data() + 0x38, uint32_t(clusters - formatted.alloc_offset));
  char msg[512];
  if (parse_superblock(card, msg, sizeof msg) != 0) fault("the cut card does not read:", msg);
  return card;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  static const std::string in_path = brc_fuzz::temp_path("in.ps2");
  static const std::string out_path = brc_fuzz::temp_path("out.ps2");
  // A new card is formatted once (its 16,384 pages' codes are most of the cost) and copied per input.
  static const ps2mc* const formatted = [] {
    ps2mc_set_clock(fixed_clock);
    ps2mc* card = nullptr;
    char msg[512];
    if (ps2mc_create(&card, msg, sizeof msg) != 0) fault("no new card:", msg);
    return card;
  }();
  brc_fuzz::write_pieces(in_path, {{0, data, size}}, brc_fuzz::card_image_length(data, size));
  ps2mc* card = nullptr;
  char msg[512];
  if (ps2mc_open(&card, in_path.c_str(), msg, sizeof msg) != 0) return 0;
  std::vector<save_dir> dirs;
  const read_card first = read_all(card, &dirs);
  ps2mc_close(card);

  ps2mc* fresh = new_card_for(*formatted, dirs);
  // Two directories of one name (a damaged root lists both) are one on the new card.
  bool written = true;
  for (std::size_t i = 0; i < dirs.size() && written; ++i)
    for (std::size_t j = 0; j < i; ++j)
      if (std::strncmp(dirs[i].name, dirs[j].name, 32) == 0) written = false;
  // The new card has room for them unless they are more than a new 8 MB card holds (a larger input
  // card); then only "the card is full" is a reason to refuse them.
  for (save_dir& d : dirs) {
    if (written && ps2mc_write_dir(fresh, &d, 0, msg, sizeof msg) != 0) {
      if (fresh->clusters != formatted->clusters || std::strcmp(msg, "the card is full") != 0)
        fault("a directory that read was not written:", msg);
      written = false;
    }
    save_dir_free(&d);
  }
  if (written) {
    if (ps2mc_save(fresh, out_path.c_str(), msg, sizeof msg) != 0) fault("the new card was not saved:", msg);
    ps2mc* again = nullptr;
    if (ps2mc_open(&again, out_path.c_str(), msg, sizeof msg) != 0) fault("the saved card does not open:", msg);
    const read_card second = read_all(again, nullptr);
    ps2mc_close(again);
    // Only the directories that read are written, so the second card lists exactly those.
    std::vector<std::string> names;
    std::vector<std::vector<uint8_t>> bytes;
    for (std::size_t i = 0; i < first.dirs.size(); ++i)
      if (!first.dirs[i].empty()) {
        names.push_back(first.names[i]);
        bytes.push_back(first.dirs[i]);
      }
    if (second.names != names) fault("the saved card lists other directories");
    for (std::size_t i = 0; i < bytes.size(); ++i)
      if (second.dirs[i] != bytes[i]) fault("a directory reads back otherwise:", names[i].c_str());
  }
  delete fresh;
  return 0;
}
