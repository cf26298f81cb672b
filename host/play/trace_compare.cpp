// Running the Core against a lockstep trace: each import call answered with the console's recorded
// result and outputs, and after each field the port's RAM and scratchpad hashed the way the recording
// side hashed the console's, page by page, with the masked bytes zeroed.
//
// Masked ranges are clamped into the 8,196 pages in 64-bit, sorted and merged before any page is
// visited, so the work grows with memory and the number of ranges, never with a range's length.
#include <algorithm>
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cinttypes>
#include <cstring>
#include <new>

#include "host/common/le.h"
#include "host/common/xxh.h"
#include "host/core/core_host.h"
#include "host/core/core_state.h"
#include "host/core/guest.h"
#include "host/play/trace.h"
#include "host/storage/fs.h"

namespace {

// Pages are 4 KiB. The comparison treats RAM and the scratchpad as one run of 8,196 such pages, so
// kLinearEnd is 8,196 × 4,096 bytes and the scratchpad occupies the run's last 16 KiB.
constexpr uint32_t kPage = 4096;
constexpr uint32_t kRamPages = 8192;
constexpr uint64_t kSprBase = 0x70000000u;
constexpr uint64_t kSprSize = 0x4000;
constexpr uint64_t kLinearEnd = uint64_t(TRACE_PAGES) * kPage;

// Maps a page index of that run back to a Core address. Page 8191 gives 0x01FFF000, page 8192
// gives 0x70000000 and page 8195 gives 0x70003000.
uint32_t page_addr(uint32_t page) {
  return page < kRamPages ? page * kPage : uint32_t(kSprBase) + (page - kRamPages) * kPage;
}

// A range's parts in RAM and the scratchpad, as spans of the pages' one run of bytes.
void clamp_into(uint32_t addr, uint32_t length, std::vector<trace_span>* out) {
  // The end is computed in 64 bits, so addr + length cannot wrap. For example, addr 0xFFFFF000
  // with length 0x2000 ends at 0x1_00001000. That range starts above RAM and its clamped
  // scratchpad part is empty, so it adds nothing instead of masking low RAM.
  const uint64_t begin = addr, end = uint64_t(addr) + length;
  const uint64_t ram_end = std::min<uint64_t>(end, uint64_t(kRamPages) * kPage);
  if (begin < ram_end) out->push_back({begin, ram_end});
  // The scratchpad part is shifted so that 0x70000000 lands at byte 0x2000000 of the run. For
  // example, 0x70000700 with length 4 becomes the span [0x2000700, 0x2000704).
  const uint64_t sb = std::max(begin, kSprBase), se = std::min(end, kSprBase + kSprSize);
  if (sb < se) out->push_back({sb - kSprBase + uint64_t(kRamPages) * kPage, se - kSprBase + uint64_t(kRamPages) * kPage});
}

// Clamped, sorted and merged; false when memory runs out (then nothing is masked).
bool merged_spans(const std::vector<trace_range>& ranges, std::vector<trace_span>* out) {
  out->clear();
  try {
    // Each range yields at most two spans. An allocation failure here or in push_back leaves the
    // list empty.
    out->reserve(ranges.size() * 2);
    for (const trace_range& r : ranges) clamp_into(r.addr, r.length, out);
  } catch (const std::bad_alloc&) {
    out->clear();
    return false;
  }
  // Sorting by begin lets one pass merge the list in place. Spans that overlap or touch (begin <=
  // the previous end) join. For example, [0,10), [5,8) and [10,20) become [0,20). Index n never
  // passes the element being read, so writing at n is sound.
  std::sort(out->begin(), out->end(), [](const trace_span& a, const trace_span& b) { return a.begin < b.begin; });
  std::size_t n = 0;
  for (const trace_span& s : *out) {
    if (n > 0 && s.begin <= (*out)[n - 1].end)
      (*out)[n - 1].end = std::max((*out)[n - 1].end, s.end);
    else
      (*out)[n++] = s;
  }
  out->resize(n);
  return true;
}

// Calls fn(page, offset in page, length) for every page part of the spans.
template <class F>
void for_page_parts(const std::vector<trace_span>& spans, F fn) {
  for (const trace_span& s : spans) {
    // Each span is cut at page boundaries. For example, [0xFF0, 0x1010) gives page 0 at offset
    // 0xFF0 with 0x10 bytes, then page 1 at offset 0 with 0x10 bytes. After merging, the work is
    // bounded by the pages the spans cover plus the number of spans.
    for (uint64_t at = s.begin; at < s.end && at < kLinearEnd;) {
      const uint32_t page = uint32_t(at / kPage), off = uint32_t(at % kPage);
      const uint32_t len = uint32_t(std::min<uint64_t>(s.end - at, kPage - off));
      fn(page, off, len);
      at += len;
    }
  }
}

void set_bits(uint8_t* bits, uint32_t off, uint32_t len) {
  // Bit i of byte i>>3 stands for page byte i. Bits are set one by one up to a byte boundary,
  // whole bytes are filled with memset, and the rest are set one by one. For example, off 3 with
  // len 20 sets bits 3–7, then byte 1 whole, then bits 16–22. The caller keeps off + len within
  // 4,096.
  uint32_t i = off, end = off + len;
  for (; i < end && (i & 7); ++i) bits[i >> 3] |= uint8_t(1u << (i & 7));
  if (i + 8 <= end) {
    std::memset(bits + (i >> 3), 0xFF, (end - i) >> 3);
    i += (end - i) & ~7u;
  }
  for (; i < end; ++i) bits[i >> 3] |= uint8_t(1u << (i & 7));
}

void zero_masked(uint8_t* page, const uint8_t* bits) {
  // A bitmap byte of 0 is skipped, and 0xFF clears eight bytes at once. Only mixed bytes are
  // cleared bit by bit.
  for (uint32_t b = 0; b < kPage / 8; ++b) {
    if (!bits[b]) continue;
    if (bits[b] == 0xFF) {
      std::memset(page + b * 8, 0, 8);
      continue;
    }
    for (uint32_t k = 0; k < 8; ++k)
      if (bits[b] & (1u << k)) page[b * 8 + k] = 0;
  }
}

// The port's page with the header's and this field's masked bytes zeroed; `spans` are this field's.
void masked_copy(lockstep_trace* t, uint32_t page, const std::vector<trace_span>& spans, uint8_t* out) {
  // The header masks come from the bitmaps built once by trace_begin. The field's spans must be
  // sorted and merged, because upper_bound on end needs ascending ends. It finds the first span
  // ending after the page's start, and spans starting before the page's end are then intersected
  // and zeroed.
  std::memcpy(out, ee_rptr(t->host, page_addr(page), kPage), kPage);
  if (t->header_mask_of[page] >= 0) zero_masked(out, &t->header_mask_bits[std::size_t(t->header_mask_of[page]) * (kPage / 8)]);
  const uint64_t pb = uint64_t(page) * kPage, pe = pb + kPage;
  auto it = std::upper_bound(spans.begin(), spans.end(), pb, [](uint64_t v, const trace_span& s) { return v < s.end; });
  for (; it != spans.end() && it->begin < pe; ++it) {
    const uint64_t b = std::max(it->begin, pb), e = std::min(it->end, pe);
    std::memset(out + (b - pb), 0, std::size_t(e - b));
  }
}

void diverge(lockstep_trace* t, const char* fmt, ...) __attribute__((format(printf, 2, 3)));
void diverge(lockstep_trace* t, const char* fmt, ...) {
  // The state becomes 1 on every call, but only the first message is kept, since later ones follow
  // from it.
  t->state = 1;
  if (t->divergence[0]) return;
  std::va_list ap;
  va_start(ap, fmt);
  std::vsnprintf(t->divergence, sizeof t->divergence, fmt, ap);
  va_end(ap);
}

bool in_core_memory(const core_host* host, uint32_t addr, uint32_t length) {
  // The end is 64-bit so the sum cannot wrap. The range must lie wholly in RAM, wholly in the
  // scratchpad, or wholly between 0x70010000 and host->own_end. A two-byte output at 0x01FFFFFF,
  // as the tests use, is refused.
  const uint64_t b = addr, e = uint64_t(addr) + length;
  return e <= EE_RAM_SIZE || (b >= kSprBase && e <= kSprBase + kSprSize) ||
         (b >= 0x70010000u && e <= host->own_end);
}

}  // namespace

// The hash takes the id, base and size, then each page hash as eight little-endian bytes. Order
// and widths must match the recording side, or no field could agree.
uint64_t region_hash(uint32_t id, uint32_t base, uint32_t size, const uint64_t* pages, uint32_t count) {
  xxh3_stream x;
  x.update_u32(id);
  x.update_u32(base);
  x.update_u32(size);
  for (uint32_t i = 0; i < count; ++i) {
    uint8_t b[8];
    le_put_u64(b, pages[i]);
    x.update(b, 8);
  }
  return x.digest();
}

void trace_begin(lockstep_trace* t, core_host* host) {
  t->host = host;
  host->trace = t;
  host->trace_answer = trace_answer;
  // zero_page is the low 32 bits of the XXH3 of a page of zeros. The console's page table starts
  // with every page at that value, because records carry their page values over from earlier
  // records.
  static const uint8_t kZeros[kPage] = {};
  t->zero_page = uint32_t(xxh3_64(kZeros, kPage));
  std::fill(std::begin(t->ps2_pages), std::end(t->ps2_pages), t->zero_page);
  std::vector<trace_span> spans;
  merged_spans(t->header_masks, &spans);
  // Header masks are turned into per-page bitmaps once, here, rather than every field. Each page
  // they touch gets 512 bytes, and header_mask_of holds the bitmap's index, taken before the
  // buffer grows.
  t->header_mask_of.assign(TRACE_PAGES, -1);
  t->header_mask_bits.clear();
  for_page_parts(spans, [&](uint32_t page, uint32_t off, uint32_t len) {
    if (t->header_mask_of[page] < 0) {
      t->header_mask_of[page] = int32_t(t->header_mask_bits.size() / (kPage / 8));
      t->header_mask_bits.resize(t->header_mask_bits.size() + kPage / 8);
    }
    set_bits(&t->header_mask_bits[std::size_t(t->header_mask_of[page]) * (kPage / 8)], off, len);
  });
  t->field_number = 0;
  t->state = 0;
}

void trace_field_begin(lockstep_trace* t, uint32_t index) {
  if (index >= t->records.size()) return;
  // The cursor runs from the record to the end of the bytes. read_field's result is not checked,
  // because trace_open has checked every record's shape.
  trace_cursor c{t->records[index], t->data.size(), 0};
  read_field(t, &c, 1);
  // Matching restarts at the field's first recorded call. This must happen before the port runs
  // the field.
  t->position = 0;
  t->repeat_counter = 0;
  t->call_number = 0;
}

uint32_t trace_answer(core_host* host, uint32_t id, uint32_t result, const uint32_t* args, uint32_t count) {
  lockstep_trace* t = host->trace;
  // After a divergence the port's own result passes through unchanged, and nothing is compared
  // until trace_resume.
  if (t->state != 0) return result;
  ++t->call_number;
  // The port has made more calls than the console made in this field.
  if (t->position >= t->calls.size()) {
    diverge(t, "call %u: the port called %s; the PS2 made no more calls in this field", t->call_number,
            trace_call_name(id));
    return result;
  }
  const trace_call& call = t->calls[t->position];
  if (call.id != id) {
    diverge(t, "call %u: the port called %s, where the PS2 called %s", t->call_number, trace_call_name(id),
            trace_call_name(call.id));
    return result;
  }
  // The arguments are kept per id, zeroed past count, so a shorter call leaves no stale arguments
  // behind for later rules.
  count = std::min<uint32_t>(count, 8);
  const uint32_t slot = id & 0xFF;
  std::fill(std::begin(t->last_args[slot]), std::end(t->last_args[slot]), 0u);
  std::copy(args, args + count, t->last_args[slot]);
  // Marks the id as answered, which a later call's rule needs before it can use this id's
  // arguments.
  t->answered[slot] = 1;
  const trace_rule& rule = t->rules[slot];
  // Each output is stored as a length byte followed by that many bytes. `at` advances before any
  // skip, so the outputs that follow stay aligned.
  uint64_t at = call.output_pos;
  for (uint32_t j = 0; j < call.outputs; ++j) {
    const uint32_t len = t->data[at];
    const uint8_t* bytes = t->data.data() + at + 1;
    at += 1 + len;
    if (len == 0 || j >= rule.count) continue;
    const uint8_t earlier = rule.earlier[j];
    // An own-argument index past what the port passed skips the output silently. A missing earlier
    // call is reported as a divergence, and the remaining outputs are still placed.
    if (earlier == 0 && rule.arg[j] >= count) continue;
    if (earlier != 0 && !t->answered[earlier]) {
      diverge(t, "call %u: %s's output refers to %s, not called yet", t->call_number, trace_call_name(id),
              trace_call_name(earlier));
      continue;
    }
    // This picks the destination argument. For example, with the rule for sceCdGetError pointing
    // output 0 at FlushCache's argument 0, a FlushCache call with 0x303000 makes bytes AA BB land
    // at 0x303000.
    const uint32_t addr = t->last_args[earlier ? earlier : slot][rule.arg[j]];
    if (in_core_memory(host, addr, len)) {
      std::memcpy(ee_ptr(host, addr, len), bytes, len);
    } else {
      char what[128];
      std::snprintf(what, sizeof what, "%s's output to 0x%08x", trace_call_name(id), addr);
      diverge(t, "call %u: %s is outside the Core's memory", t->call_number, what);
    }
  }
  // One recorded entry answers `repeat` consecutive port calls, writing its outputs each time.
  // With repeat 3, three sceCdGetError calls each receive the recorded result, and only then does
  // the position move on.
  if (++t->repeat_counter >= call.repeat) {
    ++t->position;
    t->repeat_counter = 0;
  }
  return call.result;
}

int trace_field_end(lockstep_trace* t) {
  // A field that has already diverged is not hashed.
  if (t->state != 0) return 1;
  // Recorded calls are left over. The call number named is one past the port's last call.
  if (t->position < t->calls.size()) {
    diverge(t, "call %u: the PS2 called %s; the port made no more calls in this field", t->call_number + 1,
            trace_call_name(t->calls[t->position].id));
    return 1;
  }
  core_host* host = t->host;
  std::vector<trace_span> spans;
  merged_spans(t->masks, &spans);
  // The first field hashes every page. Later fields hash only the pages whose epoch equals the
  // current one, plus the pages masked in the previous field (their stored hashes were taken with
  // bytes zeroed that are no longer masked), plus the pages masked now. Every other page keeps the
  // hash stored in port_pages.
  std::vector<uint8_t> todo(TRACE_PAGES, t->first_done ? 0 : 1);
  std::vector<uint8_t> field_masked(TRACE_PAGES, 0);
  core_state_collect(host);
  if (t->first_done) {
    uint32_t epoch = 0;
    const uint32_t* ram = core_state_page_epochs(host->state, 1, &epoch);
    const uint32_t* spr = core_state_page_epochs(host->state, 2, &epoch);
    for (uint32_t p = 0; p < kRamPages; ++p) todo[p] = ram[p] == epoch;
    for (uint32_t p = kRamPages; p < TRACE_PAGES; ++p) todo[p] = spr[p - kRamPages] == epoch;
    for_page_parts(t->prev_masks, [&](uint32_t page, uint32_t, uint32_t) { todo[page] = 1; });
  }
  for_page_parts(spans, [&](uint32_t page, uint32_t, uint32_t) { todo[page] = field_masked[page] = 1; });
  uint8_t copy[kPage];
  for (uint32_t p = 0; p < TRACE_PAGES; ++p) {
    if (!todo[p]) continue;
    // Only pages under a header mask or a field mask need a zeroed copy. Other pages are hashed in
    // place.
    if (t->header_mask_of[p] >= 0 || field_masked[p]) {
      masked_copy(t, p, spans, copy);
      t->port_pages[p] = xxh3_64(copy, kPage);
    } else {
      t->port_pages[p] = xxh3_64(ee_rptr(host, page_addr(p), kPage), kPage);
    }
  }
  t->first_done = 1;
  // The epoch advances after hashing, so the next field sees only the pages changed since this
  // point. Swapping keeps this field's spans as the next field's prev_masks.
  core_state_next_epoch(host->state);
  t->prev_masks.swap(spans);

  // RAM is region 1 over 8,192 pages and the scratchpad is region 2 over the last 4 pages.
  t->port_ram = region_hash(1, 0, EE_RAM_SIZE, t->port_pages, kRamPages);
  t->port_spr = region_hash(2, uint32_t(kSprBase), uint32_t(kSprSize), t->port_pages + kRamPages, 4);
  // The State Hash is the XXH3 of this 36-byte record. It holds the region ids and hashes at
  // offsets 12/16 and 24/28, with the unset bytes zero. The tests check it equals
  // core_hash_regions for ids 1 and 2.
  uint8_t rec[36] = {'B', 'R', 'C', 'H'};
  le_put_u32(rec + 4, 1);
  rec[8] = 2;
  le_put_u32(rec + 12, 1);
  le_put_u64(rec + 16, t->port_ram);
  le_put_u32(rec + 24, 2);
  le_put_u64(rec + 28, t->port_spr);
  t->port_state = xxh3_64(rec, sizeof rec);
  if (t->port_state == t->state_hash) return 0;

  // The survey compares the console's 32-bit page values with the low 32 bits of the port's. It
  // notes each differing page's first field, last field and count.
  if (t->keep_going) {
    for (uint32_t p = 0; p < TRACE_PAGES; ++p) {
      if (t->ps2_pages[p] == uint32_t(t->port_pages[p])) continue;
      if (t->survey_count[p]++ == 0) t->survey_first[p] = t->field_number;
      t->survey_last[p] = t->field_number;
    }
    ++t->mismatched_fields;
  }
  // Unlike diverge, this writes the text directly. The parenthesis names the region hashes that
  // differ, such as "(ram)", "(ram, spr)", or "()" when only the State Hash differs.
  t->state = 2;
  const bool ram = t->port_ram != t->ram_hash, spr = t->port_spr != t->spr_hash;
  std::snprintf(t->divergence, sizeof t->divergence, "State Hash %016" PRIx64 ", the PS2's %016" PRIx64 " (%s%s%s)",
                t->port_state, t->state_hash, ram ? "ram" : "", ram && spr ? ", " : "", spr ? "spr" : "");
  return 1;
}

// Calling this again clears the survey's counts.
void trace_keep_going(lockstep_trace* t) {
  t->keep_going = 1;
  t->survey_first.assign(TRACE_PAGES, 0);
  t->survey_last.assign(TRACE_PAGES, 0);
  t->survey_count.assign(TRACE_PAGES, 0);
}

int trace_resume(lockstep_trace* t) {
  // Only a State Hash mismatch can be resumed. A call divergence (state 1) stays stopped.
  if (t->state != 2 || !t->keep_going) return -1;
  t->state = 0;
  t->divergence[0] = 0;
  return 0;
}

uint32_t trace_field_calls(lockstep_trace* t, uint32_t index, trace_call* out, uint32_t max) {
  if (index >= t->records.size()) return 0;
  // This makes the record the current field and resets the call position, so using it in the
  // middle of a comparison changes what is being compared. The full count is returned even when it
  // exceeds max.
  trace_field_begin(t, index);
  const uint32_t n = uint32_t(t->calls.size());
  std::copy_n(t->calls.begin(), std::min(n, max), out);
  return n;
}

uint32_t trace_field_vblanks(lockstep_trace* t, uint32_t index) {
  if (index >= t->records.size()) return 0;
  // The position ends on the field number's last LEB128 byte, and vblanks is the byte after it.
  // For example, field 200 is encoded as C8 01, so vblanks is read at record + 3.
  uint64_t at = t->records[index] + 1;  // past 'F' and the field number's LEB128 (checked at open)
  while (t->data[at] & 0x80) ++at;
  return t->data[at + 1];
}

void trace_report(lockstep_trace* t, FILE* out, const char* dump_dir, const char* syms_path, const char* ps2_mem_path) {
  std::fprintf(out, "field %u: %s\n", t->field_number, t->divergence);
  // For a call divergence, the recorded calls are listed. The marker sits on the entry the port
  // was being matched against, and results are printed signed.
  if (t->state == 1) {
    std::fprintf(out, "  the PS2's calls in field %u:\n", t->field_number);
    for (uint32_t j = 0; j < t->calls.size(); ++j) {
      const trace_call& c = t->calls[j];
      std::fprintf(out, "    %s%u %s = %d", j == t->position ? "> " : "  ", j + 1, trace_call_name(c.id),
                   int32_t(c.result));
      if (c.repeat > 1)
        std::fprintf(out, " x%u\n", c.repeat);
      else
        std::fprintf(out, "\n");
    }
    return;
  }
  trace_symbols syms;
  syms_load(&syms, syms_path);
  FILE* mem = nullptr;
  if (ps2_mem_path) {
    mem = std::fopen(ps2_mem_path, "rb");
    if (!mem) std::fprintf(out, "  (cannot read %s)\n", ps2_mem_path);
  }
  uint32_t differ = 0;
  // Pages are counted as differing by their 32-bit values, the same comparison the survey uses. At
  // most 64 pages are listed.
  for (uint32_t p = 0; p < TRACE_PAGES; ++p) differ += t->ps2_pages[p] != uint32_t(t->port_pages[p]);
  std::fprintf(out, "  %u pages differ:\n", differ);
  std::vector<trace_span> spans;
  merged_spans(t->masks, &spans);
  uint32_t shown = 0;
  char sym[300];
  for (uint32_t p = 0; p < TRACE_PAGES; ++p) {
    if (t->ps2_pages[p] == uint32_t(t->port_pages[p])) continue;
    if (shown == 64) {
      std::fprintf(out, "  ... and %u more\n", differ - shown);
      break;
    }
    ++shown;
    const uint32_t addr = page_addr(p);
    std::fprintf(out, "  %s %08x  %s  port %08x  PS2 %08x\n", p < kRamPages ? "ram" : "spr", addr,
                 syms_at(syms, addr, sym), uint32_t(t->port_pages[p]), t->ps2_pages[p]);
    uint8_t copy[kPage];
    // The current field's spans are used so that the dump and the byte runs show masked bytes as
    // zero. The memory file is read at page × 4,096, RAM first.
    masked_copy(t, p, spans, copy);
    if (dump_dir) {
      char path[4096];
      std::snprintf(path, sizeof path, "%s/f%u-%08x.bin", dump_dir, t->field_number, addr);
      const std::string temp = std::string(path) + ".tmp";
      const char* failed = nullptr;
      if (fs_write_through(temp.c_str(), path, copy, kPage, &failed) != 0)
        std::fprintf(out, "  (cannot write %s: %s)\n", path, fs_reason(errno));
    }
    uint8_t ps2[kPage];
    // When there is no memory file, or a short read, the page's byte runs are skipped.
    if (!mem || fs_seek(mem, uint64_t(p) * kPage) != 0 || std::fread(ps2, 1, kPage, mem) != kPage) continue;
    uint32_t runs = 0;
    // At most 8 runs are shown per page. A run ends only at two equal bytes in a row, so a lone
    // equal byte between differences stays inside the run. For example, differences at 0x10 and
    // 0x12 with 0x11 equal give one run of length 3.
    for (uint32_t i = 0; i < kPage && runs < 8;) {
      if (copy[i] == ps2[i]) {
        ++i;
        continue;
      }
      uint32_t end = i + 1;
      while (end < kPage && !(copy[end] == ps2[end] && end + 1 < kPage && copy[end + 1] == ps2[end + 1])) ++end;
      const uint32_t len = end - i;
      std::fprintf(out, "      %08x +%u  %s  port", addr + i, len, syms_at(syms, addr + i, sym));
      for (uint32_t k = 0; k < std::min<uint32_t>(len, 16); ++k) std::fprintf(out, " %02x", copy[i + k]);
      std::fprintf(out, "%s  PS2", len > 16 ? " ..." : "");
      for (uint32_t k = 0; k < std::min<uint32_t>(len, 16); ++k) std::fprintf(out, " %02x", ps2[i + k]);
      std::fprintf(out, "%s\n", len > 16 ? " ..." : "");
      ++runs;
      i = end;
    }
  }
  if (mem) std::fclose(mem);
}

void trace_survey(lockstep_trace* t, FILE* out, const char* syms_path) {
  if (!t->keep_going) return;
  trace_symbols syms;
  syms_load(&syms, syms_path);
  uint32_t pages = 0;
  // The field count printed assumes the fields ran from 0 to the current field_number.
  for (uint32_t p = 0; p < TRACE_PAGES; ++p) pages += t->survey_count[p] != 0;
  std::fprintf(out, "survey: %u of %u fields mismatched; %u pages differed at some field:\n", t->mismatched_fields,
               t->field_number + 1, pages);
  char sym[300];
  for (uint32_t p = 0; p < TRACE_PAGES; ++p) {
    if (!t->survey_count[p]) continue;
    const uint32_t addr = page_addr(p);
    std::fprintf(out, "  %08x  %-40s  fields %u-%u, %u times\n", addr, syms_at(syms, addr, sym), t->survey_first[p],
                 t->survey_last[p], t->survey_count[p]);
  }
}
