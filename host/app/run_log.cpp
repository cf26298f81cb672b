/*
 * Writes the three run logs. The hash log line is built by hand from the State Hash and a hash
 * limited to the ram and spr regions. The frame-times CSV and the pacing log are written with
 * printf. Each open call writes its header only when the file opened. Pacing frame rows go through
 * a msg_sink, so the pacer's rows and rows written to a file share one format.
 */
#include "host/app/run_log.h"

#include <cstring>

#include "host/core/core_host.h"
#include "host/core/core_state.h"
#include "host/storage/fs.h"

namespace {

using ull = unsigned long long;

// Bit id - 1 selects region id, so 0x3 means region 1 (bit 0) plus region 2 (bit 1).
constexpr uint32_t kRamAndSpr = 0x3;  // regions 1 and 2, as bits id - 1

void put_line(void* file, const char* line) { std::fputs(line, static_cast<FILE*>(file)); }

}  // namespace

std::size_t hash_log_line(char* out, uint32_t field, uint64_t all, uint64_t ram_spr) {
  // Written out by hand: the line is the run's only per-field output, and printf's parsing of the
  // format cost more than both hashes over a near-empty field.
  char* p = out;
  *p++ = 'f';
  // Ten digits hold the largest uint32, 4294967295. The longest line is 1 + 10 + 1 + 16 + 9 + 16 +
  // 1 = 54 bytes, under HASH_LOG_LINE_MAX.
  char digits[10];
  int n = 0;
  do {
    digits[n++] = char('0' + field % 10);
    field /= 10;
  } while (field != 0);
  // Zero-padded to six digits like %06u: field 7 gives "f000007", while 1000000 keeps all seven
  // digits.
  for (int pad = n; pad < 6; ++pad) *p++ = '0';
  while (n > 0) *p++ = digits[--n];
  auto hex16 = [&](uint64_t v) {
    // All sixteen nibbles, highest first, in lowercase, so leading zeros stay as with %016llx.
    for (int shift = 60; shift >= 0; shift -= 4) *p++ = "0123456789abcdef"[(v >> shift) & 15];
  };
  *p++ = ' ';
  hex16(all);
  // No terminator is written anywhere. The caller gets the length instead of a C string.
  std::memcpy(p, " ram+spr ", 9);
  p += 9;
  hex16(ram_spr);
  *p++ = '\n';
  return std::size_t(p - out);
}

int log_hashes(FILE* file, core_host* host) {
  const uint64_t all = core_hash(host);
  // core_hash has just collected the marks and refreshed the page hashes.
  const uint64_t ram_spr = host->state ? core_state_hash_refreshed(host->state, kRamAndSpr) : 0;
  char line[HASH_LOG_LINE_MAX];
  // The result is fs_write's own, 0 or -1 with errno.
  return fs_write(file, line, hash_log_line(line, host->field, all, ram_spr));
}

void frame_times_header(FILE* file) {
  std::fputs(
      "field,job,vblanks,start_us,wait_us,core_us,sound_us,render_us,present_us,tex_new,tex_texels,batches,"
      "gs_blend,start_pc,paced,frame,behind\n",
      file);
}

FILE* frame_times_open(const char* path) {
  FILE* file = fs_open(path, "wb");
  if (file) frame_times_header(file);
  return file;
}

void frame_times_write(FILE* file, const frame_times_row& r) {
  // A row with no job prints "?". Every 64-bit value is cast to unsigned long long to match %llu.
  std::fprintf(file, "%u,%s,%u,%llu,%llu,%llu,%llu,%llu,%llu,%llu,%llu,%llu,%llu,%llu,%d,%d,%u\n", r.field,
               r.job ? r.job : "?", r.vblanks, ull(r.start_us), ull(r.wait_us), ull(r.core_us), ull(r.sound_us),
               ull(r.render_us), ull(r.present_us), ull(r.tex_new), ull(r.tex_texels), ull(r.batches),
               ull(r.gs_blend), ull(r.start_pc), r.paced, r.frame, r.behind);
}

void vblank_log_header(FILE* file, uint64_t frequency) {
  std::fprintf(file, "# brc --vblank-log: the performance counter at %llu ticks a second\n", ull(frequency));
  std::fputs("# wake,<counter>: a WaitForVBlank return\n", file);
  std::fputs("# field,<field>,<now>,<grid vblank>,<grid period>,<target>,<start at>,<lead>,<late>,<paced k>\n", file);
  std::fputs("# frame,<field>,<target>,<its GPU work done>,<held before presenting>\n", file);
}

FILE* vblank_log_open(const char* path, uint64_t frequency) {
  FILE* file = fs_open(path, "wb");
  if (file) vblank_log_header(file, frequency);
  return file;
}

void vblank_log_field(FILE* file, const vblank_field_row& r) {
  std::fprintf(file, "field,%u,%llu,%llu,%llu,%llu,%llu,%llu,%d,%d\n", r.field, ull(r.now), ull(r.vblank),
               ull(r.period), ull(r.target), ull(r.start_at), ull(r.lead), r.late, r.paced);
}

void vblank_log_frame(FILE* file, uint32_t field, uint64_t target, uint64_t done, uint64_t hold) {
  // A file sink wrapped around the file lets a file row and the pacer's row come from the same
  // vblank_note_frame.
  const msg_sink sink = log_file_sink(file);
  vblank_note_frame(&sink, field, target, done, hold);
}

void vblank_note_frame(const msg_sink* sink, uint32_t field, uint64_t target, uint64_t done, uint64_t hold) {
  msg_note(sink, "frame,%u,%llu,%llu,%llu\n", field, ull(target), ull(done), ull(hold));
}

// The sink's user pointer is the FILE, which put_line casts back.
msg_sink log_file_sink(FILE* file) { return {&put_line, file}; }
