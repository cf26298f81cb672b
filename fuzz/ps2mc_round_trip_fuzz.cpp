// PS2 memory-card images read, saved and read again: the input is a card image's beginning
// (fuzz/fuzz_card.h). Every save directory the reader accepts is written, as `brc-save export` writes
// it, into a new formatted card, which is saved to a file and opened again: the second card must
// list the same directories, in the same order, each the same as first read (name, attribute, times,
// every file's name, attribute, times and bytes; a time the first card did not have, all zeros, may
// come back as whatever time the writer gave it). A difference stops the run.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <utility>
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
  std::vector<std::string> names;  // as listed
  std::vector<save_dir> dirs;      // those that read, in the list's order
};

read_card read_all(const ps2mc* card) {
  static char names[kCapacity][32];
  read_card out;
  const int listed = ps2mc_list(card, names, kCapacity);
  char msg[512];
  for (int i = 0; i < listed; ++i) {
    save_dir dir;
    save_dir_init(&dir, nullptr);
    if (ps2mc_read_dir(card, names[i], &dir, msg, sizeof msg) != 0) continue;
    out.names.emplace_back(names[i], strnlen(names[i], 32));
    out.dirs.push_back(std::move(dir));
  }
  return out;
}

bool no_time(const card_time& t) {
  return t.zero == 0 && t.second == 0 && t.minute == 0 && t.hour == 0 && t.day == 0 && t.month == 0 && t.year == 0;
}

// The directory as a save file, which holds every field a directory read from a card has, with the
// times it had none of taken from what it read back as.
std::vector<uint8_t> encoded(save_dir dir, const save_dir& back) {
  if (no_time(dir.created)) dir.created = back.created;
  if (no_time(dir.modified)) dir.modified = back.modified;
  for (int f = 0; f < dir.file_count && f < back.file_count; ++f) {
    if (no_time(dir.files[f].created)) dir.files[f].created = back.files[f].created;
    if (no_time(dir.files[f].modified)) dir.files[f].modified = back.files[f].modified;
  }
  std::vector<uint8_t> bytes;
  if (save_encode(&dir, &bytes) != 0) fault("a directory read could not be encoded");
  return bytes;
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
  read_card first = read_all(card);
  ps2mc_close(card);

  ps2mc* fresh = new_card_for(*formatted, first.dirs);
  // Two directories of one name (a damaged root lists both) are one on the new card.
  bool written = true;
  for (std::size_t i = 0; i < first.names.size() && written; ++i)
    for (std::size_t j = 0; j < i; ++j)
      if (first.names[i] == first.names[j]) written = false;
  // The new card has room for them unless they are more than a new 8 MB card holds (a larger input
  // card); then only "the card is full" is a reason to refuse them.
  for (std::size_t i = 0; i < first.dirs.size() && written; ++i) {
    if (ps2mc_write_dir(fresh, &first.dirs[i], 0, msg, sizeof msg) != 0) {
      if (fresh->clusters != formatted->clusters || std::strcmp(msg, "the card is full") != 0)
        fault("a directory that read was not written:", msg);
      written = false;
    }
  }
  if (written) {
    if (ps2mc_save(fresh, out_path.c_str(), msg, sizeof msg) != 0) fault("the new card was not saved:", msg);
    ps2mc* again = nullptr;
    if (ps2mc_open(&again, out_path.c_str(), msg, sizeof msg) != 0) fault("the saved card does not open:", msg);
    read_card second = read_all(again);
    ps2mc_close(again);
    // Only the directories that read were written, so the second card lists exactly those.
    if (second.names != first.names) fault("the saved card lists other directories");
    for (std::size_t i = 0; i < first.dirs.size(); ++i)
      if (encoded(first.dirs[i], second.dirs[i]) != encoded(second.dirs[i], second.dirs[i]))
        fault("a directory reads back otherwise:", first.names[i].c_str());
    for (save_dir& d : second.dirs) save_dir_free(&d);
  }
  for (save_dir& d : first.dirs) save_dir_free(&d);
  delete fresh;
  return 0;
}
