/*
 * Swaps in a write function that copies bytes only while a shared byte budget lasts, then reports
 * ENOSPC and counts each short write; the destructor puts the previous writer back.
 */
#include "testing/fs_fault.h"

#include <atomic>
#include <cerrno>
#include <cstdio>

namespace brc_test {

namespace {

std::atomic<uint64_t> g_room{0};
std::atomic<int> g_refused{0};

std::size_t write_until_full(const void* bytes, std::size_t size, FILE* file) {
  const uint64_t room = g_room.load();
  // With room 5 and size 8, five bytes are written, room drops to 0, and the call returns 5 with
  // ENOSPC.
  const std::size_t fits = size < room ? size : std::size_t(room);
  const std::size_t wrote = fits ? std::fwrite(bytes, 1, fits, file) : 0;
  g_room -= wrote;
  if (wrote == size) return size;
  ++g_refused;
  errno = ENOSPC;
  return wrote;
}

}  // namespace

full_disk::full_disk(uint64_t room) {
  g_room = room;
  g_refused = 0;
  previous_ = fs_set_write(&write_until_full);
}

full_disk::~full_disk() { fs_set_write(previous_); }

int full_disk::refused() const { return g_refused.load(); }

}  // namespace brc_test
