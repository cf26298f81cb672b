// GS recordings ("BRCR"): the input is a recording without its 4 MiB of GS memory: the 8-byte header,
// then the records. The GS memory (zeros) is put back between them in the file that is played, since
// no check reads it and a mutation of it only changes pixels; the stream already holds those zeros,
// so the play passes over them (replay_records_held) and only the blocks an input wrote are zeroed
// again after it. The records go through the draw layer
// as a replay does; at each vsync the last finished frame is looked at instead of being rendered.
// Inputs are at most 64 KiB (scripts/fuzz.sh): a recording's records are GIF packets of a frame or
// two, and longer ones only repeat what shorter ones reach.
#include <cstdint>
#include <cstring>
#include <string>

#include "fuzz/fuzz_util.h"
#include "host/app/gs_replay.h"
#include "host/gs/dl_stream.h"

namespace {

// Writes [header][GS memory][records].
void write_recording(const std::string& path, const uint8_t* data, std::size_t size) {
  if (size < BRCR_HEADER) return brc_fuzz::write_pieces(path, {{0, data, size}}, size);
  const uint64_t records = uint64_t(BRCR_HEADER) + GS_MEM_SIZE;
  brc_fuzz::write_pieces(path, {{0, data, BRCR_HEADER}, {records, data + BRCR_HEADER, size - BRCR_HEADER}},
                         records + (size - BRCR_HEADER));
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
  // One stream for the process, made again what a new one is after each input: making a new one maps
  // and zeroes its 8 MiB of buffers again, which costs more than most recordings' records. (Reset
  // after the input, not before, so that what the input took is given back within its run, which is
  // how libFuzzer tells a leak.)
  static dl_stream* const stream = dl_stream_new();
  if (!stream) __builtin_trap();
  replay_records_held(path.c_str(), stream, look_at_frame, nullptr);
  uint32_t first = 0, blocks = 0;
  dl_stream_gs_written(stream, &first, &blocks);
  std::memset(stream->gs.bytes.get() + size_t(first) * GS_BLOCK_SIZE, 0, size_t(blocks) * GS_BLOCK_SIZE);
  dl_stream_reset(stream);
  return 0;
}
