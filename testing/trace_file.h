// Lockstep trace files as the recording side writes them ("BRCTRACE", format 1): a test describes
// the header, rules and field records and gets the file's bytes; corrupt ones are made by editing
// the description or the bytes. compress() runs the zstd command-line tool.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "host/common/le.h"

namespace brc_test {

// One SDK call in a field record. The recorder merges consecutive identical calls into one entry
// by raising repeat.
struct trace_file_call {
  uint8_t id = 1;
  uint32_t repeat = 1;  // written with bit 7 when not 1
  uint32_t result = 0;
  std::vector<std::vector<uint8_t>> outputs;
};

// The recorder masks count ranges of `length` bytes, starting at start + k * stride for k from 0
// to count - 1. Each of the four values is written as LEB128.
struct trace_file_group {
  uint32_t start = 0, length = 0, stride = 0, count = 0;
};

struct trace_file_field {
  uint32_t number = 0;
  uint8_t vblanks = 1;
  std::vector<trace_file_call> calls;
  std::vector<trace_file_group> groups;
  uint64_t state_hash = 0, ram_hash = 0, spr_hash = 0;
  std::vector<std::pair<uint32_t, uint32_t>> pages;  // {index, low 32 bits of its hash}, ascending
};

struct trace_file_rule {
  uint8_t id = 0;
  std::vector<std::pair<uint8_t, uint8_t>> outputs;  // {argument index, earlier call id or 0}
};

// bytes() gives the whole file: the header, padded to at least 208 bytes, then one record per
// field, then an optional 'E'.
struct trace_file {
  uint32_t format = 1, hash_version = 1, release = 1;
  uint8_t boot_sha256[32] = {};
  uint64_t recorder_value = 0;
  std::string text1 = "recorder", text2 = "console";
  std::vector<std::pair<uint32_t, uint32_t>> masks;  // {EE address, length}
  std::vector<trace_file_rule> rules;
  std::string note;
  std::vector<trace_file_field> fields;
  bool end_record = true;

  // Unsigned LEB128 holds seven bits per byte, low bits first, with bit 7 set while more bytes
  // follow. 300 is written as 0xAC 0x02, and 0 as the single byte 0x00, because of the do-while.
  static void leb(std::vector<uint8_t>& out, uint64_t v) {
    do {
      const uint8_t b = v & 0x7F;
      v >>= 7;
      out.push_back(uint8_t(b | (v ? 0x80 : 0)));
    } while (v);
  }
  static void u32(std::vector<uint8_t>& out, uint32_t v) {
    uint8_t b[4];
    le_put_u32(b, v);
    out.insert(out.end(), b, b + 4);
  }
  static void u64(std::vector<uint8_t>& out, uint64_t v) {
    uint8_t b[8];
    le_put_u64(b, v);
    out.insert(out.end(), b, b + 8);
  }

  // A field record starts with the tag 'F'. Then come the number, one vblank byte, the calls, the
  // groups, three fixed 64-bit hashes and the changed pages.
  static std::vector<uint8_t> record(const trace_file_field& f) {
    std::vector<uint8_t> out{'F'};
    leb(out, f.number);
    out.push_back(f.vblanks);
    leb(out, f.calls.size());
    for (const trace_file_call& c : f.calls) {
      // The low bits carry the call id. Bit 7 says a LEB128 repeat count follows, so a call that
      // occurs once costs no count byte.
      out.push_back(uint8_t(c.id | (c.repeat != 1 ? 0x80 : 0)));
      if (c.repeat != 1) leb(out, c.repeat);
      leb(out, c.result);
      // Both the number of outputs and each output's length take one byte.
      out.push_back(uint8_t(c.outputs.size()));
      for (const auto& o : c.outputs) {
        out.push_back(uint8_t(o.size()));
        out.insert(out.end(), o.begin(), o.end());
      }
    }
    leb(out, f.groups.size());
    for (const trace_file_group& g : f.groups) {
      leb(out, g.start);
      leb(out, g.length);
      leb(out, g.stride);
      leb(out, g.count);
    }
    u64(out, f.state_hash);
    u64(out, f.ram_hash);
    u64(out, f.spr_hash);
    leb(out, f.pages.size());
    // Page indices are delta-coded: the first as it is, then each one as its gap to the previous
    // index, minus one. Indices 3, 4, 10 are written as 3, 0, 5, which is why the list must be
    // ascending.
    uint32_t last = 0;
    for (std::size_t i = 0; i < f.pages.size(); ++i) {
      leb(out, i == 0 ? f.pages[i].first : f.pages[i].first - last - 1);
      u32(out, f.pages[i].second);
      last = f.pages[i].first;
    }
    return out;
  }

  std::vector<uint8_t> bytes() const {
    std::vector<uint8_t> out(8);
    std::memcpy(out.data(), "BRCTRACE", 8);
    u32(out, format);
    u32(out, hash_version);
    u32(out, release);
    // This placeholder is patched below with the offset at which the first field record starts.
    const std::size_t first_at = out.size();
    u32(out, 0);
    out.insert(out.end(), boot_sha256, boot_sha256 + 32);
    u64(out, recorder_value);
    u32(out, uint32_t(masks.size()));
    u32(out, 0);
    // Each text takes exactly 64 bytes: shorter text is zero-padded, and longer text is cut off
    // with no terminator.
    for (const std::string* t : {&text1, &text2}) {
      std::vector<uint8_t> text(64, 0);
      std::memcpy(text.data(), t->data(), std::min<std::size_t>(t->size(), 64));
      out.insert(out.end(), text.begin(), text.end());
    }
    for (const auto& m : masks) {
      u32(out, m.first);
      u32(out, m.second);
    }
    u32(out, uint32_t(rules.size()));
    for (const trace_file_rule& r : rules) {
      out.push_back(r.id);
      out.push_back(uint8_t(r.outputs.size()));
      for (const auto& o : r.outputs) {
        // The argument index, with bit 7 set when a byte naming an earlier call id follows.
        out.push_back(uint8_t(o.first | (o.second ? 0x80 : 0)));
        if (o.second) out.push_back(o.second);
      }
    }
    u32(out, uint32_t(note.size()));
    out.insert(out.end(), note.begin(), note.end());
    while (out.size() < 208) out.push_back(0);  // room the smallest file has
    // The first record begins right after the padding, so the offset is the header's final size,
    // 208 for a small header.
    le_put_u32(out.data() + first_at, uint32_t(out.size()));
    for (const trace_file_field& f : fields) {
      const std::vector<uint8_t> r = record(f);
      out.insert(out.end(), r.begin(), r.end());
    }
    // Clearing end_record leaves out the closing 'E', as in a file whose recording stopped early.
    if (end_record) out.push_back('E');
    return out;
  }
};

inline void write_bytes(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// A file that cannot be opened reads as an empty vector.
inline std::vector<uint8_t> read_bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// `path` compressed by the zstd tool into `out` (extra: more options, "--no-content-size" say);
// true when the tool ran.
inline bool compress(const std::string& path, const std::string& out, const std::string& extra = "") {
  // The paths are single-quoted for the shell. `extra` is left unquoted, so it can hold several
  // options.
  const std::string cmd = "zstd -q -f " + extra + " '" + path + "' -o '" + out + "'";
  return std::system(cmd.c_str()) == 0;
}

}  // namespace brc_test
