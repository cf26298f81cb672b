// Lockstep traces: a recording made while the game ran on the console, field by field: the SDK calls
// the game made with their results and the bytes each call wrote into the game's memory, and hashes
// of RAM and scratchpad at the end of the field. The port runs the same game against it: every SDK
// call of the Core is answered from the recording, and after every field the port's memory is hashed
// and compared with the console's, so that the first field in which the port computes something else
// is found.
//
// The file ("BRCTRACE", format 1, ".brct", optionally zstd-compressed) is read whole by trace_open;
// trace.cpp reads it, trace_compare.cpp runs the comparison. Main thread only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

struct core_host;

inline constexpr uint32_t TRACE_FORMAT = 1;
inline constexpr uint32_t TRACE_PAGES = 8196;           // 8,192 RAM pages, then 4 scratchpad pages
inline constexpr uint32_t TRACE_HEADER_SIZE = 208;      // the smallest file: header and one masked range's room
inline constexpr uint32_t TRACE_MAX_FIELD_MASKS = 1048576;  // masked ranges a field record may add
inline constexpr uint32_t TRACE_GROUP_MAX_COUNT = 65536;     // a mask group with more adds none

struct lockstep_trace_header {
  uint32_t format = 0;
  uint32_t hash_version = 0;
  uint32_t release = 0;       // 1 KR, 2 JP
  uint32_t first_record = 0;  // file offset of the first field record
  uint8_t boot_sha256[32] = {};
  uint64_t recorder_value = 0;  // the recording side's; carried, not used
  char text1[65] = "";          // the recording side's texts; carried, not used
  char text2[65] = "";
};

// Where read_field reads: [pos, end) of the trace's bytes; failed is set by a record that is not an
// 'F' record, runs past the end or is otherwise invalid.
struct trace_cursor {
  uint64_t pos = 0;
  uint64_t end = 0;
  int failed = 0;
};

// One recorded call: it stands for `repeat` consecutive calls of the id, all answered alike.
struct trace_call {
  uint8_t id = 0;
  uint8_t outputs = 0;
  uint32_t result = 0;
  uint32_t repeat = 1;
  uint64_t output_pos = 0;  // where its first output's length byte lies in the trace's bytes
};

struct trace_range {
  uint32_t addr = 0;
  uint32_t length = 0;
};

// Where a call id's outputs go: output j to argument arg[j] of this call, or of the last call of
// `earlier[j]` when that is not 0.
struct trace_rule {
  uint8_t count = 0;
  uint8_t arg[8] = {};
  uint8_t earlier[8] = {};
};

// A masked range clamped into the 8,196 pages as one run of bytes: RAM's, then the scratchpad's.
struct trace_span {
  uint64_t begin = 0;
  uint64_t end = 0;
};

struct lockstep_trace {
  std::vector<uint8_t> data;  // the file's bytes, decompressed
  lockstep_trace_header header;
  std::vector<trace_range> header_masks;
  trace_rule rules[256];
  std::string note;  // carried, not used
  std::vector<uint64_t> records;  // offset of every field record

  // The decoded current field.
  uint32_t field_number = 0;
  uint8_t vblanks = 0;
  std::vector<trace_call> calls;
  std::vector<trace_range> masks;
  uint64_t state_hash = 0, ram_hash = 0, spr_hash = 0;
  uint32_t ps2_pages[TRACE_PAGES] = {};  // carried from record to record

  // The comparison (trace_compare.cpp).
  core_host* host = nullptr;
  uint32_t zero_page = 0;
  std::vector<int32_t> header_mask_of;  // per page, its bitmap's index in header_mask_bits or -1
  std::vector<uint8_t> header_mask_bits;  // 512 bytes (one bit a byte) per page with header masks
  uint32_t last_args[256][8] = {};
  uint8_t answered[256] = {};  // 1 once a call of the id was answered from the recording
  uint32_t position = 0, repeat_counter = 0, call_number = 0;
  int state = 0;  // 0 comparing, 1 the calls diverged, 2 the State Hash differed
  char divergence[1024] = "";
  uint64_t port_pages[TRACE_PAGES] = {};
  uint64_t port_state = 0, port_ram = 0, port_spr = 0;
  std::vector<trace_span> prev_masks;  // the previous field's, clamped and merged
  int first_done = 0;
  int keep_going = 0;
  std::vector<uint32_t> survey_first, survey_last, survey_count;
  uint32_t mismatched_fields = 0;
};

struct trace_symbol {
  uint32_t addr;
  std::string name;
};
using trace_symbols = std::vector<trace_symbol>;

// The trace read and checked (every record's shape, the end record), or null with the reason in msg.
lockstep_trace* trace_open(const char* path, char* msg, std::size_t msg_size);
void trace_free(lockstep_trace* t);  // null is fine; detaches it from its host
const lockstep_trace_header& trace_header(const lockstep_trace* t);
uint32_t trace_fields(const lockstep_trace* t);
// Reads the record at the cursor: 0 with the cursor after it, or -1 with the failed flag set. With
// decode set the record becomes the trace's current field (its pages overwrite the console's table).
int read_field(lockstep_trace* t, trace_cursor* cursor, int decode);
// Replaces the trace's bytes by their zstd decompression: 0; -1 for a damaged stream; -2 when the
// result would pass the size a trace may have.
int unzstd(lockstep_trace* t);
// The largest trace (plain, or decompressed) trace_open accepts: 2 GiB. Tests lower it; returns the
// previous value.
uint64_t trace_set_max_bytes(uint64_t bytes);

// The symbol map reports name addresses with: lines "name address x y", the address in hex. An empty
// list without a path or a readable file.
void syms_load(trace_symbols* list, const char* path);
// "name+0x%x", "spr+0x%x" for the scratchpad and above, or "%08x" without a list or below the first
// symbol; text has 300 bytes.
const char* syms_at(const trace_symbols& list, uint32_t addr, char* text);

// ---- Comparison (trace_compare.cpp) ----------------------------------------------------------------

// Attaches the trace to the host: its imports answer from the recording from now on.
void trace_begin(lockstep_trace* t, core_host* host);
// Decodes record `index` as the current field; nothing at or past the end.
void trace_field_begin(lockstep_trace* t, uint32_t index);
// The answer the Core receives for one import call (core_trace_answer); keeps the first 8 arguments.
uint32_t trace_answer(core_host* host, uint32_t id, uint32_t result, const uint32_t* args, uint32_t count);
// After the field: 0 when it agrees with the recording, nonzero otherwise (divergence holds why).
int trace_field_end(lockstep_trace* t);
// A State Hash mismatch stops the trace only until trace_resume; the survey is kept.
void trace_keep_going(lockstep_trace* t);
// 0 after clearing a State Hash mismatch with keep going set; -1 otherwise.
int trace_resume(lockstep_trace* t);
// Decodes the record like trace_field_begin and copies up to max of its calls; its number of calls.
uint32_t trace_field_calls(lockstep_trace* t, uint32_t index, trace_call* out, uint32_t max);
uint32_t trace_field_vblanks(lockstep_trace* t, uint32_t index);
// The current divergence: the calls, or the pages that differ with their byte runs against a file of
// the console's memory (RAM then scratchpad). Each differing page's masked copy goes to
// "<dump>/f<field>-<address>.bin" when a dump folder is given.
void trace_report(lockstep_trace* t, FILE* out, const char* dump_dir, const char* syms_path, const char* ps2_mem_path);
// With keep going: which pages differed, in how many fields.
void trace_survey(lockstep_trace* t, FILE* out, const char* syms_path);
// XXH3-64 of {id, base, size} and the page hashes, as core_region_hash forms a region's hash.
uint64_t region_hash(uint32_t id, uint32_t base, uint32_t size, const uint64_t* pages, uint32_t count);
// The call's name, or "?" outside 1-56.
const char* trace_call_name(uint32_t id);
