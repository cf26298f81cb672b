// GS recordings ("BRCR"): the input is a recording without its 4 MiB of GS memory: the 8-byte header,
// then the records. The GS memory (zeros) is put back between them in the file that is played, since
// no check reads it and a mutation of it only changes pixels. The records go through the draw layer
// as a replay does; at each vsync the last finished frame is looked at instead of being rendered.
#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <string>

#include "fuzz/fuzz_util.h"
#include "host/app/gs_replay.h"
#include "host/gs/dl_stream.h"

namespace {

[[noreturn]] void give_up() {
  std::fprintf(stderr, "fuzz: cannot write the recording\n");
  std::_Exit(2);
}

// Writes [header][GS memory][records]; the zeros of the GS memory are written once per process.
void write_recording(const std::string& path, const uint8_t* data, std::size_t size) {
  static const int fd = open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC, 0600);
  if (fd < 0) give_up();
  const std::size_t head = size < BRCR_HEADER ? size : BRCR_HEADER;
  if (pwrite(fd, data, head, 0) != ssize_t(head)) give_up();
  if (size < BRCR_HEADER) {
    if (ftruncate(fd, off_t(size)) != 0) give_up();
    return;
  }
  const off_t records = off_t(BRCR_HEADER) + off_t(GS_MEM_SIZE);
  // Grow the file over the GS memory as zeros, then put the records after it.
  if (ftruncate(fd, records) != 0) give_up();
  const std::size_t rest = size - BRCR_HEADER;
  if (rest && pwrite(fd, data + BRCR_HEADER, rest, records) != ssize_t(rest)) give_up();
  if (ftruncate(fd, records + off_t(rest)) != 0) give_up();
}

int look_at_frame(void*, dl_stream* stream, uint32_t) {
  const dl_frame* frame = dl_stream_frame(stream);
  volatile uint64_t sum = 0;
  if (frame) sum = sum + frame->vertices.count + frame->batches.count;
  dl_stream_stats(stream);
  return 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  static const std::string path = brc_fuzz::temp_path("recording.brcr");
  write_recording(path, data, size);
  dl_stream* stream = dl_stream_new();
  if (!stream) __builtin_trap();
  replay_records(path.c_str(), stream, look_at_frame, nullptr);
  dl_stream_free(stream);
  return 0;
}
