// Reading lockstep traces: the file whole (decompressed when it is a zstd stream), the header, the
// output rules, and each field record, checked once at open and decoded when its field runs.
//
// Every count read from the file is held against the bytes left before anything is sized from it, so
// a small file cannot make a large allocation.
#include "host/play/trace.h"

#include <zstd.h>

#include <algorithm>
#include <cstring>
#include <new>

#include "game/runtime/imports.h"
#include "host/common/le.h"
#include "host/common/message.h"
#include "host/core/core_host.h"
#include "host/storage/fs.h"

namespace {

constexpr uint64_t kTwoGiB = uint64_t(2) << 30;
uint64_t g_max_bytes = kTwoGiB;

// Reads from [pos, end) of the data; any read past the end sets `bad` and gives 0.
struct reader {
  const uint8_t* data;
  uint64_t pos;
  uint64_t end;
  bool bad = false;

  uint64_t left() const { return pos < end ? end - pos : 0; }
  bool take(uint64_t n) {
    if (bad || left() < n) {
      bad = true;
      return false;
    }
    pos += n;
    return true;
  }
  uint8_t u8() { return take(1) ? data[pos - 1] : 0; }
  uint32_t u32() { return take(4) ? le_u32(data + pos - 4) : 0; }
  uint64_t u64() { return take(8) ? le_u64(data + pos - 8) : 0; }
  // An unsigned LEB128 of at most 10 bytes; its low 32 bits.
  uint32_t leb() {
    uint64_t v = 0;
    for (int i = 0; i < 10; ++i) {
      const uint8_t b = u8();
      if (bad) return 0;
      v |= uint64_t(b & 0x7F) << (i * 7);
      if (!(b & 0x80)) return uint32_t(v);
    }
    bad = true;
    return 0;
  }
};

void keep_text(char* out, const uint8_t* bytes, std::size_t size) {
  std::memcpy(out, bytes, size);
  out[size] = 0;
}

// The header from offset 0: 0, or -1 when it runs past the end, the note does not fit or the first
// record lies beyond the data.
int read_header(lockstep_trace* t) {
  reader r{t->data.data(), 8, t->data.size()};
  lockstep_trace_header& h = t->header;
  h.format = r.u32();
  h.hash_version = r.u32();
  h.release = r.u32();
  h.first_record = r.u32();
  if (r.take(32)) std::memcpy(h.boot_sha256, r.data + r.pos - 32, 32);
  h.recorder_value = r.u64();
  const uint32_t ranges = r.u32();
  r.u32();
  if (r.take(64)) keep_text(h.text1, r.data + r.pos - 64, 64);
  if (r.take(64)) keep_text(h.text2, r.data + r.pos - 64, 64);
  if (r.bad || ranges > r.left() / 8) return -1;
  t->header_masks.resize(ranges);
  for (trace_range& m : t->header_masks) {
    m.addr = r.u32();
    m.length = r.u32();
  }
  const uint32_t rules = r.u32();
  if (r.bad || rules > r.left() / 2) return -1;
  for (uint32_t i = 0; i < rules && !r.bad; ++i) {
    trace_rule rule;
    const uint8_t id = r.u8();
    const uint8_t outputs = r.u8();
    for (uint32_t j = 0; j < outputs && !r.bad; ++j) {
      const uint8_t b = r.u8();
      const uint8_t earlier = (b & 0x80) ? r.u8() : 0;
      if (rule.count < 8) {
        rule.arg[rule.count] = b & 7;
        rule.earlier[rule.count] = earlier;
        ++rule.count;
      }
    }
    t->rules[id] = rule;
  }
  const uint32_t note = r.u32();
  if (r.bad || note > r.left()) return -1;
  t->note.assign(reinterpret_cast<const char*>(r.data + r.pos), note);
  r.take(note);
  return h.first_record < t->data.size() ? 0 : -1;
}

}  // namespace

uint64_t trace_set_max_bytes(uint64_t bytes) {
  const uint64_t old = g_max_bytes;
  g_max_bytes = bytes;
  return old;
}

int unzstd(lockstep_trace* t) {
  const std::vector<uint8_t>& in = t->data;
  const unsigned long long content = ZSTD_getFrameContentSize(in.data(), in.size());
  if (content == ZSTD_CONTENTSIZE_ERROR) return -1;
  // The output starts at the size the frame claims, but never above what the input could hold (a
  // zstd block gives at most 128 KiB and takes at least 3 bytes of header, so a few bytes claiming
  // gigabytes get a few hundred KiB and fail as soon as the stream runs out) nor above 64 MiB. Beyond
  // that it doubles only as the stream really produces bytes.
  const uint64_t most = std::min((uint64_t(in.size()) / 3 + 1) * (uint64_t(128) << 10), uint64_t(64) << 20);
  uint64_t room = 4 * uint64_t(in.size()) + (1u << 20);
  if (content != ZSTD_CONTENTSIZE_UNKNOWN) {
    if (content > g_max_bytes) return -2;
    room = content + 1;  // one byte more shows a stream that holds more than its frame said
  }
  room = std::min({room, most, g_max_bytes + 1});
  ZSTD_DStream* z = ZSTD_createDStream();
  if (!z) return -1;
  std::vector<uint8_t> out;
  int rc = 0;
  try {
    out.resize(std::size_t(room));
    ZSTD_inBuffer src{in.data(), in.size(), 0};
    ZSTD_outBuffer dst{out.data(), out.size(), 0};
    std::size_t ret = 1;
    while (true) {
      ret = ZSTD_decompressStream(z, &dst, &src);
      if (ZSTD_isError(ret)) {
        rc = -1;
        break;
      }
      if (dst.pos > g_max_bytes) {
        rc = -2;
        break;
      }
      if (src.pos == src.size && dst.pos < dst.size) break;  // everything read and flushed
      if (dst.pos == dst.size) {
        uint64_t grown = std::min<uint64_t>(uint64_t(out.size()) * 2, g_max_bytes + 1);
        if (content != ZSTD_CONTENTSIZE_UNKNOWN) {
          if (out.size() > content) {  // more than its frame said
            rc = -1;
            break;
          }
          grown = std::min<uint64_t>(grown, content + 1);  // towards the claim, never past it
        }
        if (grown <= out.size()) {
          rc = -2;
          break;
        }
        out.resize(std::size_t(grown));
        dst.dst = out.data();
        dst.size = out.size();
      }
    }
    if (rc == 0 && ret != 0) rc = -1;  // the stream stops inside a frame
    if (rc == 0) {
      out.resize(dst.pos);
      out.shrink_to_fit();
    }
  } catch (const std::bad_alloc&) {
    rc = -1;
  }
  ZSTD_freeDStream(z);
  if (rc == 0) t->data.swap(out);
  return rc;
}

int read_field(lockstep_trace* t, trace_cursor* c, int decode) {
  reader r{t->data.data(), c->pos, std::min<uint64_t>(c->end, t->data.size())};
  auto fail = [&] {
    c->failed = 1;
    return -1;
  };
  if (r.u8() != 'F' || r.bad) return fail();
  const uint32_t field_number = r.leb();
  const uint8_t vblanks = r.u8();
  const uint32_t calls = r.leb();
  if (r.bad || calls > r.left() / 3) return fail();  // a call takes at least 3 bytes
  try {
    if (decode) {
      t->calls.clear();
      t->calls.reserve(std::size_t(calls) + 64);
    }
    for (uint32_t i = 0; i < calls; ++i) {
      trace_call call;
      const uint8_t b = r.u8();
      call.id = b & 0x7F;
      call.repeat = (b & 0x80) ? r.leb() : 1;
      call.result = r.leb();
      call.outputs = r.u8();
      call.output_pos = r.pos;
      for (uint32_t j = 0; j < call.outputs && !r.bad; ++j) r.take(r.u8());
      if (r.bad) return fail();
      if (decode) t->calls.push_back(call);
    }
    const uint32_t groups = r.leb();
    if (r.bad || groups > r.left() / 4) return fail();  // a group takes at least 4 bytes
    uint64_t ranges = 0;
    if (decode) t->masks.clear();
    for (uint32_t g = 0; g < groups; ++g) {
      const uint32_t start = r.leb(), length = r.leb(), stride = r.leb(), count = r.leb();
      if (r.bad) return fail();
      if (count > TRACE_GROUP_MAX_COUNT) continue;
      ranges += count;
      if (ranges > TRACE_MAX_FIELD_MASKS) return fail();
      if (decode) {
        t->masks.reserve(std::size_t(ranges) + 8);
        for (uint32_t k = 0; k < count; ++k) t->masks.push_back({start + k * stride, length});
      }
    }
    const uint64_t state_hash = r.u64(), ram_hash = r.u64(), spr_hash = r.u64();
    const uint32_t pages = r.leb();
    if (r.bad || pages > r.left() / 5) return fail();  // an entry takes at least 5 bytes
    uint64_t index = 0;
    for (uint32_t i = 0; i < pages; ++i) {
      const uint32_t gap = r.leb();
      const uint32_t hash = r.u32();
      index = i == 0 ? gap : index + gap + 1;
      if (r.bad || index >= TRACE_PAGES) return fail();
      if (decode) t->ps2_pages[index] = hash;
    }
    if (decode) {
      t->field_number = field_number;
      t->vblanks = vblanks;
      t->state_hash = state_hash;
      t->ram_hash = ram_hash;
      t->spr_hash = spr_hash;
    }
  } catch (const std::bad_alloc&) {
    return fail();
  }
  c->pos = r.pos;
  return 0;
}

lockstep_trace* trace_open(const char* path, char* msg, std::size_t msg_size) {
  lockstep_trace* t = new (std::nothrow) lockstep_trace;
  if (!t) {
    msg_fail(msg, msg_size, "cannot read %s", path);
    return nullptr;
  }
  auto fail = [&](auto... args) -> lockstep_trace* {
    msg_fail(msg, msg_size, args...);
    trace_free(t);
    return nullptr;
  };
  if (fs_read_input(path, g_max_bytes, "a trace", &t->data, msg, msg_size) != 0) {
    trace_free(t);
    return nullptr;
  }
  static const uint8_t kZstdMagic[4] = {0x28, 0xB5, 0x2F, 0xFD};
  if (t->data.size() >= 4 && std::memcmp(t->data.data(), kZstdMagic, 4) == 0) {
    const int rc = unzstd(t);
    char most[32];
    if (rc == -2) return fail("%s holds more than the %s a trace may be", path, fs_size_text(g_max_bytes, most));
    if (rc != 0) return fail("%s: damaged zstd stream", path);
  }
  if (t->data.size() < TRACE_HEADER_SIZE || std::memcmp(t->data.data(), "BRCTRACE", 8) != 0)
    return fail("%s is not a Lockstep Trace", path);
  const uint32_t format = le_u32(t->data.data() + 8), hash_version = le_u32(t->data.data() + 12);
  if (format != TRACE_FORMAT || hash_version != 1)
    return fail("%s is trace format %u, State Hash %u; this build reads format %u, State Hash 1", path, format,
                hash_version, TRACE_FORMAT);
  if (read_header(t) != 0) return fail("%s: damaged header", path);

  trace_cursor c{t->header.first_record, t->data.size(), 0};
  try {
    t->records.reserve(1024);
    while (c.pos < c.end && t->data[c.pos] == 'F') {
      const uint64_t at = c.pos;
      if (read_field(t, &c, 0) != 0) break;
      t->records.push_back(at);
    }
  } catch (const std::bad_alloc&) {
    c.failed = 1;
  }
  if (c.failed || c.pos >= c.end || t->data[c.pos] != 'E')
    return fail("%s: no end record after %u fields (the recording was cut short)", path,
                uint32_t(t->records.size()));
  return t;
}

void trace_free(lockstep_trace* t) {
  if (!t) return;
  if (t->host && t->host->trace == t) {
    t->host->trace = nullptr;
    t->host->trace_answer = nullptr;
  }
  delete t;
}

const lockstep_trace_header& trace_header(const lockstep_trace* t) { return t->header; }

uint32_t trace_fields(const lockstep_trace* t) { return uint32_t(t->records.size()); }

const char* trace_call_name(uint32_t id) { return id >= 1 && id <= 56 ? brc_imports[id - 1].name : "?"; }

void syms_load(trace_symbols* list, const char* path) {
  list->clear();
  if (!path) return;
  FILE* f = fs_open(path, "r");
  if (!f) return;
  char line[512];
  while (std::fgets(line, sizeof line, f)) {
    const std::size_t len = std::strlen(line);
    if (len == sizeof line - 1 && line[len - 1] != '\n') {  // a longer line is no symbol: skipped whole
      int ch;
      while ((ch = std::fgetc(f)) != EOF && ch != '\n') {
      }
      continue;
    }
    if (line[0] == '#') continue;
    char name[256], addr[32], a[8], b[8];
    if (std::sscanf(line, "%255s %31s %7s %7s", name, addr, a, b) != 4 || addr[0] == '-') continue;
    const std::size_t n = std::strlen(name);
    bool marker = false;
    for (const char* end : {"_START", "_END", "_SIZE", "_VRAM"})
      if (n > 6 && n >= std::strlen(end) && std::strcmp(name + n - std::strlen(end), end) == 0) marker = true;
    if (marker) continue;
    if (list->empty()) list->reserve(4096);
    list->push_back({uint32_t(std::strtoull(addr, nullptr, 16)), name});
  }
  std::fclose(f);
}

const char* syms_at(const trace_symbols& list, uint32_t addr, char* text) {
  if (!list.empty() && addr >= 0x70000000u) {
    std::snprintf(text, 300, "spr+0x%x", addr - 0x70000000u);
    return text;
  }
  auto after = std::upper_bound(list.begin(), list.end(), addr,
                                [](uint32_t a, const trace_symbol& s) { return a < s.addr; });
  if (after == list.begin()) {
    std::snprintf(text, 300, "%08x", addr);
    return text;
  }
  const trace_symbol& s = *(after - 1);
  std::snprintf(text, 300, "%s+0x%x", s.name.c_str(), addr - s.addr);
  return text;
}
