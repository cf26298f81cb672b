/*
 * Turns replay_data into a little-endian file image and back, and keeps the in-memory record's
 * arrays. The image holds a 128-byte header, the extension names, both cards, the marks, the
 * checks, and a length-prefixed stream of runs, each a LEB128 count followed by a 15-byte input.
 * It ends with an XXH3-64 of every byte before it. encode builds the image through a writer.
 * rp_decode checks the magic, format and hash, and read_body walks the same order with a bounded
 * reader. Recording appends through rp_push_input, rp_push_check and rp_mark; playback reads
 * through rp_input and rp_check.
 */
#include "host/play/replay_file.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#include "host/common/le.h"
#include "host/common/message.h"
#include "host/common/xxh.h"
#include "host/storage/fs.h"
#include "host/storage/save.h"

namespace {

constexpr uint8_t kMagic[8] = {'B', 'R', 'C', 'R', 'P', 'L', 'A', 'Y'};
constexpr uint32_t kHeaderSize = 128;
constexpr uint32_t kFileHasData = 0x10000;  // in a file's attribute word: its bytes follow
constexpr uint32_t kFirstCapacity = 256;
// Each of the two pads takes 7 bytes (2 for buttons, 4 for sticks, 1 for analog), and one byte
// holds the unlock bits: 2 × 7 + 1 = 15.
constexpr std::size_t kInputBytes = 15;
constexpr std::size_t kPathRoom = 1100;
constexpr const char* kMalformed = "it is cut short or malformed";

// Room for one more item in a malloc'd array that starts at 256 and doubles: 0, or -1 (unchanged).
template <typename T>
int reserve_one(T*& items, uint32_t count, uint32_t& capacity) {
  // The capacity goes 0, 256, 512 and so on, and it is capped so that it still fits a uint32_t. On
  // failure the old array and capacity stay valid.
  if (count < capacity) return 0;
  const uint64_t more = capacity ? uint64_t(capacity) * 2 : kFirstCapacity;
  if (more > 0xFFFFFFFFu) return -1;
  void* grown = std::realloc(items, std::size_t(more) * sizeof(T));
  if (!grown) return -1;
  items = static_cast<T*>(grown);
  capacity = uint32_t(more);
  return 0;
}

// A growing output buffer; once an allocation fails it stays failed.
struct writer {
  uint8_t* data = nullptr;
  std::size_t size = 0, capacity = 0;
  bool failed = false;

  // Returns the next n bytes and counts them as written. A later call may realloc, which
  // invalidates pointers from earlier calls. The buffer starts at 4096 bytes and doubles until n
  // fits; for example, size 4000 plus n 200 grows 4096 to 8192. size never exceeds capacity, so
  // capacity - size cannot wrap.
  uint8_t* room(std::size_t n) {
    if (failed) return nullptr;
    if (capacity - size < n) {
      std::size_t more = capacity ? capacity : 4096;
      while (more - size < n) {
        if (more > SIZE_MAX / 2) return fail();
        more *= 2;
      }
      void* grown = std::realloc(data, more);
      if (!grown) return fail();
      data = static_cast<uint8_t*>(grown);
      capacity = more;
    }
    uint8_t* at = data + size;
    size += n;
    return at;
  }
  // The buffer is kept so that encode can free it.
  uint8_t* fail() {
    failed = true;
    return nullptr;
  }
  void bytes(const void* p, std::size_t n) {
    if (uint8_t* at = room(n)) std::memcpy(at, p, n);
  }
  void u8(uint8_t v) { bytes(&v, 1); }
  void u32(uint32_t v) {
    if (uint8_t* at = room(4)) le_put_u32(at, v);
  }
  void u64(uint64_t v) {
    if (uint8_t* at = room(8)) le_put_u64(at, v);
  }
  void pad4() {
    while (size % 4 != 0 && !failed) u8(0);
  }
};

// Pad p starts at offset 7p: buttons as u16, the four stick bytes, then analog. Byte 14 keeps only
// the low 8 bits of unlock_bits.
void put_input(writer& w, const session_input& in) {
  uint8_t b[kInputBytes];
  for (int p = 0; p < 2; ++p) {
    uint8_t* at = b + 7 * p;
    le_put_u16(at, in.pads[p].buttons);
    std::memcpy(at + 2, in.pads[p].sticks, 4);
    at[6] = in.pads[p].analog;
  }
  b[14] = uint8_t(in.unlock_bits);
  w.bytes(b, sizeof b);
}

// The inverse of put_input. Members of session_input outside the 15 bytes stay value-initialised.
session_input get_input(const uint8_t* b) {
  session_input in{};
  for (int p = 0; p < 2; ++p) {
    const uint8_t* at = b + 7 * p;
    in.pads[p].buttons = le_u16(at);
    std::memcpy(in.pads[p].sticks, at + 2, 4);
    in.pads[p].analog = at[6];
  }
  in.unlock_bits = b[14];
  return in;
}

// The count is written 7 bits per byte, low bits first, with the high bit set on every byte but
// the last. For example, 300 = 2·128 + 44 is written as 0xAC, 0x02.
void put_run(writer& w, uint64_t count, const session_input& in) {
  do {
    const uint8_t low = uint8_t(count & 0x7F);
    count >>= 7;
    w.u8(count ? uint8_t(low | 0x80) : low);
  } while (count);
  put_input(w, in);
}

// The file image, with the check {fields, *final_hash} added unless the last check is for that field.
int encode(const replay_data* r, const uint64_t* final_hash, uint8_t** out, std::size_t* out_size) {
  // For example, with 121 fields and the last check at field 120, the image gains the check {121,
  // *final_hash}, and the header's check count includes it.
  const bool extra = final_hash && !(r->check_count && r->checks[r->check_count - 1].field == r->fields);
  writer w;
  // Offsets: magic 0, format 8, release 12, header size 16, hash version 20, boot SHA-256 24, Core
  // build 56, unlocks 64, fields 68, extension count 72, check count 76, mark count 80, interval
  // byte 84. Bytes 85 to 127 stay zero.
  if (uint8_t* h = w.room(kHeaderSize)) {
    std::memset(h, 0, kHeaderSize);
    std::memcpy(h, kMagic, sizeof kMagic);
    le_put_u32(h + 8, RP_FORMAT);
    le_put_u32(h + 12, r->build.release);
    le_put_u32(h + 16, kHeaderSize);
    le_put_u32(h + 20, r->build.state_hash_version);
    std::memcpy(h + 24, r->build.boot_sha256, 32);
    le_put_u64(h + 56, r->build.core_build);
    le_put_u32(h + 64, r->unlocks);
    le_put_u32(h + 68, r->fields);
    le_put_u32(h + 72, std::min(r->build.extension_count, RP_MAX_EXTENSIONS));
    le_put_u32(h + 76, r->check_count + (extra ? 1 : 0));
    le_put_u32(h + 80, r->mark_count);
    h[84] = RP_CHECK_INTERVAL;
  }
  for (uint32_t i = 0; i < std::min(r->build.extension_count, RP_MAX_EXTENSIONS); ++i) {
    // A name is at most 63 bytes, written without its terminator and zero-padded to 4 bytes.
    const std::size_t len = strnlen(r->build.extensions[i], 63);
    w.u32(uint32_t(len));
    w.bytes(r->build.extensions[i], len);
    w.pad4();
  }
  // Both slots are always written, an absent card as present 0 with whatever directory count it
  // holds.
  for (const replay_card& card : r->cards) {
    w.u32(card.present ? 1 : 0);
    w.u32(card.dir_count);
    for (uint32_t d = 0; d < card.dir_count; ++d) {
      const replay_dir& dir = card.dirs[d];
      w.bytes(dir.name, sizeof dir.name);
      w.u32(dir.attribute & 0xFFFF);
      w.u32(dir.file_count);
      for (uint32_t f = 0; f < dir.file_count; ++f) {
        const replay_saved_file& file = dir.files[f];
        w.bytes(file.name, sizeof file.name);
        // Only the low 16 attribute bits are kept, so bit 16 can mark that the file's bytes
        // follow.
        w.u32((file.attribute & 0xFFFF) | (file.data ? kFileHasData : 0));
        w.u32(file.size);
        if (file.data) {
          w.bytes(file.data, file.size);
          w.pad4();
        }
      }
    }
  }
  for (uint32_t i = 0; i < r->mark_count; ++i) {
    w.u32(r->marks[i].field);
    w.u32(r->marks[i].kind);
  }
  for (uint32_t i = 0; i < r->check_count; ++i) {
    w.u32(r->checks[i].field);
    w.u64(r->checks[i].hash);
  }
  if (extra) {
    w.u32(r->fields);
    w.u64(*final_hash);
  }
  // The stream length is written as zero here and patched below. Its offset is remembered instead
  // of a pointer because later writes may move the buffer.
  w.u32(0);
  const std::size_t length_at = w.size - 4;
  // Adjacent runs with equal inputs (a file may hold them) are one run, as a per-field array gives.
  for (uint32_t i = 0; i < r->run_count;) {
    uint64_t count = r->runs[i].count;
    uint32_t j = i + 1;
    // Merged counts are summed as 64-bit values, and put_run writes as many bytes as they need.
    for (; j < r->run_count && session_input_equal(r->runs[j].input, r->runs[i].input); ++j) count += r->runs[j].count;
    put_run(w, count, r->runs[i].input);
    i = j;
  }
  // The length covers only the runs, so the padding after them lies outside the stream.
  if (!w.failed) le_put_u32(w.data + length_at, uint32_t(w.size - length_at - 4));
  w.pad4();
  // The hash covers the header through the padding and becomes the last 8 bytes, which rp_decode
  // compares against bytes [0, size-8).
  if (!w.failed) w.u64(xxh3_64(w.data, w.size));
  if (w.failed) {
    std::free(w.data);
    return -1;
  }
  *out = w.data;
  *out_size = w.size;
  return 0;
}

// Reads little-endian words from the file body, every read checked against its end.
struct reader {
  const uint8_t* data;
  std::size_t pos, end;

  // Written as n <= end - pos so that a huge n cannot overflow pos + n; this needs pos <= end.
  bool has(uint64_t n) const { return n <= end - pos; }
  bool u32(uint32_t* v) {
    if (!has(4)) return false;
    *v = le_u32(data + pos);
    pos += 4;
    return true;
  }
  bool u64(uint64_t* v) {
    if (!has(8)) return false;
    *v = le_u64(data + pos);
    pos += 8;
    return true;
  }
  bool name(char out[32]) {
    if (!has(32)) return false;
    // Of the 32 bytes, only the first 31 are kept, and a terminator is forced in the last.
    std::memcpy(out, data + pos, 31);
    out[31] = 0;
    pos += 32;
    return true;
  }
  // n bytes then zeros to a multiple of 4, all inside; false otherwise.
  bool padded(uint64_t n, const uint8_t** at) {
    // Rounds up to 4, so n = 5 consumes 8 bytes and n = 0 consumes none.
    const uint64_t whole = (n + 3) & ~uint64_t(3);
    if (!has(whole)) return false;
    *at = data + pos;
    pos += std::size_t(whole);
    return true;
  }
};

// count entries of entry_size bytes each, all inside the file, into a new array of exactly that many.
template <typename T, typename Read>
bool read_array(reader& in, uint32_t count, uint32_t entry_size, T** items, uint32_t* got, uint32_t* capacity,
                Read read) {
  // The whole array is bounds-checked before allocating, so a damaged count cannot ask for more
  // memory than the file could fill. After this check, the read lambdas cannot run out of input. A
  // count of 0 leaves the array null. *got advances per item, so rp_free releases the array if a
  // later step fails.
  if (!in.has(uint64_t(count) * entry_size)) return false;
  if (count == 0) return true;
  *items = static_cast<T*>(std::malloc(sizeof(T) * count));
  if (!*items) return false;
  *capacity = count;
  for (; *got < count; ++*got) read(in, &(*items)[*got]);
  return true;
}

bool read_card(reader& in, replay_card* card) {
  uint32_t present = 0;
  // dir_count is bounded before dirs is indexed, and file_count is bounded the same way below.
  if (!in.u32(&present) || !in.u32(&card->dir_count) || card->dir_count > RP_MAX_DIRS) return false;
  card->present = present ? 1 : 0;
  for (uint32_t d = 0; d < card->dir_count; ++d) {
    replay_dir& dir = card->dirs[d];
    if (!in.name(dir.name) || !in.u32(&dir.attribute) || !in.u32(&dir.file_count) || dir.file_count > RP_MAX_FILES)
      return false;
    dir.attribute &= 0xFFFF;
    for (uint32_t f = 0; f < dir.file_count; ++f) {
      replay_saved_file& file = dir.files[f];
      uint32_t word = 0;
      if (!in.name(file.name) || !in.u32(&word) || !in.u32(&file.size)) return false;
      file.attribute = word & 0xFFFF;
      // A file without the flag, or with size 0, keeps its size and null data, just as copy_card
      // recorded it.
      if (!(word & kFileHasData) || file.size == 0) continue;
      const uint8_t* at = nullptr;
      if (!in.padded(file.size, &at)) return false;
      file.data = static_cast<uint8_t*>(std::malloc(file.size));
      if (!file.data) return false;
      std::memcpy(file.data, at, file.size);
    }
  }
  return true;
}

// Reads a LEB128 run count of at most 5 bytes; false past the end or for a sixth byte.
bool read_count(reader& in, uint64_t* count) {
  uint64_t v = 0;
  for (int i = 0; i < 5; ++i) {
    if (!in.has(1)) return false;
    const uint8_t b = in.data[in.pos++];
    v |= uint64_t(b & 0x7F) << (7 * i);
    if (!(b & 0x80)) {
      *count = v;
      return true;
    }
  }
  return false;
}

bool read_body(reader& in, uint32_t header_size, replay_data* r) {
  // The counts come from the header at the start of the data. A header_size above 128 skips the
  // bytes this build doesn't know.
  const uint8_t* h = in.data;
  uint32_t ext_count = le_u32(h + 72);
  const uint32_t check_count = le_u32(h + 76);
  const uint32_t mark_count = le_u32(h + 80);
  const uint32_t fields = le_u32(h + 68);
  if (!in.has(header_size)) return false;
  in.pos = header_size;
  if (ext_count > RP_MAX_EXTENSIONS) return false;
  r->build.extension_count = ext_count;
  for (uint32_t i = 0; i < ext_count; ++i) {
    uint32_t len = 0;
    const uint8_t* at = nullptr;
    if (!in.u32(&len) || len > 63 || !in.padded(len, &at)) return false;
    // The slot's remaining bytes stay as rp_new's calloc left them, zero.
    std::memcpy(r->build.extensions[i], at, len);
  }
  for (replay_card& card : r->cards)
    if (!read_card(in, &card)) return false;
  auto read_mark = [](reader& from, replay_mark* m) { from.u32(&m->field), from.u32(&m->kind); };
  auto read_check = [](reader& from, replay_check* c) { from.u32(&c->field), from.u64(&c->hash); };
  if (!read_array(in, mark_count, 8, &r->marks, &r->mark_count, &r->mark_capacity, read_mark)) return false;
  if (!read_array(in, check_count, 12, &r->checks, &r->check_count, &r->check_capacity, read_check)) return false;
  uint32_t stream_size = 0;
  if (!in.u32(&stream_size) || !in.has(stream_size)) return false;
  // The sub-reader ends at the stream length, so runs can never read into the bytes after it.
  reader stream{in.data, in.pos, in.pos + stream_size};
  uint64_t decoded = 0;
  while (stream.pos < stream.end) {
    uint64_t count = 0;
    // A count must be nonzero and must fit the fields left. For example, with 100 fields and 90
    // decoded, a count above 10 is refused.
    if (!read_count(stream, &count) || count == 0 || count > fields - decoded || !stream.has(kInputBytes)) return false;
    if (reserve_one(r->runs, r->run_count, r->run_capacity) != 0) return false;
    // Each run starts where the previous one ended, so the runs cover fields 0 to fields - 1
    // without gaps.
    r->runs[r->run_count++] = {uint32_t(decoded), uint32_t(count), get_input(stream.data + stream.pos)};
    stream.pos += kInputBytes;
    decoded += count;
  }
  if (decoded != fields) return false;
  r->fields = fields;
  return true;
}

}  // namespace

replay_data* rp_new() {
  // Zeroed memory gives empty arrays, null file data, and a 0 cursor, in_fight and broken.
  auto* r = static_cast<replay_data*>(std::calloc(1, sizeof(replay_data)));
  return r;
}

void rp_free(replay_data* r) {
  if (!r) return;
  // The hook is cleared only if it still points at this record.
  if (r->recorded && r->recorded->input_hook_user == r) {
    r->recorded->input_hook = nullptr;
    r->recorded->input_hook_user = nullptr;
  }
  // Every slot is freed, including unused ones, which rely on being zeroed and hold null.
  for (replay_card& card : r->cards)
    for (replay_dir& dir : card.dirs)
      for (replay_saved_file& file : dir.files) std::free(file.data);
  std::free(r->runs);
  std::free(r->checks);
  std::free(r->marks);
  std::free(r);
}

int rp_push_input(replay_data* r, const session_input& input) {
  // Input stops at the largest field count, so fields cannot wrap to 0.
  if (r->fields == 0xFFFFFFFFu) return -1;
  // Equal consecutive inputs extend the last run. For example, inputs A, A, B give the runs {0, 2,
  // A} and {2, 1, B}.
  if (r->run_count && session_input_equal(r->runs[r->run_count - 1].input, input)) {
    ++r->runs[r->run_count - 1].count;
  } else {
    if (reserve_one(r->runs, r->run_count, r->run_capacity) != 0) return -1;
    r->runs[r->run_count++] = {r->fields, 1, input};
  }
  ++r->fields;
  return 0;
}

int rp_push_check(replay_data* r, uint32_t field, uint64_t hash) {
  // rp_check's binary search needs checks in ascending field order, which the recording order
  // on_input follows gives.
  if (reserve_one(r->checks, r->check_count, r->check_capacity) != 0) return -1;
  r->checks[r->check_count++] = {field, hash};
  return 0;
}

// A failed growth marks the record broken instead of returning an error, so rp_write later refuses
// it.
void rp_mark(replay_data* r, uint32_t kind) {
  if (!r) return;
  if (reserve_one(r->marks, r->mark_count, r->mark_capacity) != 0) {
    r->broken = 1;
    return;
  }
  r->marks[r->mark_count++] = {r->fields, kind};
}

int rp_encode(const replay_data* r, uint8_t** out, std::size_t* out_size) { return encode(r, nullptr, out, out_size); }

int rp_save(const replay_data* r, const char* path, const uint64_t* final_hash, char* msg, std::size_t msg_size) {
  // The image goes to path plus ".tmp", and both paths go to fs_write_through. An image over
  // RP_MAX_FILE_BYTES is refused before anything is written.
  char temp[kPathRoom];
  if (fs_join(temp, sizeof temp, path, ".tmp", nullptr) != 0) return msg_fail(msg, msg_size, "the path is too long");
  uint8_t* image = nullptr;
  std::size_t size = 0;
  if (encode(r, final_hash, &image, &size) != 0) return msg_fail(msg, msg_size, "out of memory");
  if (size > RP_MAX_FILE_BYTES) {
    std::free(image);
    char have[32], most[32];
    return msg_fail(msg, msg_size, "cannot write %s: it would be %s, more than the %s a replay may be", path,
                    fs_size_text(size, have), fs_size_text(RP_MAX_FILE_BYTES, most));
  }
  const char* failed = path;
  const int rc = fs_write_through(temp, path, image, size, &failed);
  // errno is read before free can change it, and failed names the path that the write could not
  // complete.
  const int err = errno;
  std::free(image);
  if (rc != 0) return msg_fail(msg, msg_size, "cannot write %s: %s", failed, fs_reason(err));
  return 0;
}

replay_data* rp_decode(const uint8_t* bytes, std::size_t size, char* msg, std::size_t msg_size) {
  // The file must hold at least a header and the 8-byte hash. The format is checked before the
  // hash, so a file of another format gets the version message.
  if (size < kHeaderSize + 8 || std::memcmp(bytes, kMagic, sizeof kMagic) != 0) {
    msg_fail(msg, msg_size, "it isn't a replay file");
    return nullptr;
  }
  const uint32_t format = le_u32(bytes + 8);
  if (format != RP_FORMAT) {
    msg_fail(msg, msg_size, "it is replay format version %u, and this build reads version %u", format, RP_FORMAT);
    return nullptr;
  }
  if (xxh3_64(bytes, size - 8) != le_u64(bytes + size - 8)) {
    msg_fail(msg, msg_size, "its hash doesn't match its contents (the file is damaged)");
    return nullptr;
  }
  replay_data* r = rp_new();
  if (!r) {
    msg_fail(msg, msg_size, "out of memory");
    return nullptr;
  }
  r->build.release = le_u32(bytes + 12);
  r->build.state_hash_version = le_u32(bytes + 20);
  std::memcpy(r->build.boot_sha256, bytes + 24, 32);
  r->build.core_build = le_u64(bytes + 56);
  r->unlocks = le_u32(bytes + 64);
  const uint32_t header_size = le_u32(bytes + 16);
  // The reader's end excludes the trailing hash.
  reader in{bytes, 0, size - 8};
  if (header_size < kHeaderSize || !read_body(in, header_size, r)) {
    rp_free(r);
    msg_fail(msg, msg_size, "%s", kMalformed);
    return nullptr;
  }
  return r;
}

replay_data* rp_open(const char* path, char* msg, std::size_t msg_size) {
  uint64_t size = 0;
  FILE* f = fs_open_input(path, RP_MAX_FILE_BYTES, "a replay", &size, msg, msg_size);
  if (!f) return nullptr;
  // The magic first, so that a large file of something else is refused after eight bytes.
  uint8_t magic[sizeof kMagic] = {};
  uint8_t* bytes = nullptr;
  errno = 0;
  // A file shorter than the magic reads nothing here, and falls through to "it isn't a replay
  // file".
  bool ok = size < sizeof kMagic || std::fread(magic, 1, sizeof magic, f) == sizeof magic;
  const bool replay = ok && size >= sizeof kMagic && std::memcmp(magic, kMagic, sizeof kMagic) == 0;
  if (replay) {
    bytes = static_cast<uint8_t*>(std::malloc(std::size_t(size)));
    // Setting ENOMEM gives the message its reason, since malloc is not relied on to set errno.
    if (!bytes) errno = ENOMEM;
    ok = bytes && std::fread(bytes + sizeof kMagic, 1, std::size_t(size) - sizeof kMagic, f) == size - sizeof kMagic;
    if (bytes) std::memcpy(bytes, magic, sizeof kMagic);
  }
  // A short read may leave errno at 0, so EIO stands in for the reason. errno is read before
  // fclose.
  const int err = errno ? errno : EIO;
  std::fclose(f);
  replay_data* r = nullptr;
  if (!ok)
    msg_fail(msg, msg_size, "cannot read %s: %s", path, fs_reason(err));
  else if (!replay)
    msg_fail(msg, msg_size, "it isn't a replay file");
  else
    r = rp_decode(bytes, std::size_t(size), msg, msg_size);
  std::free(bytes);
  return r;
}

uint32_t rp_fields(const replay_data* r) { return r->fields; }

const session_input* rp_input(replay_data* r, uint32_t field) {
  if (field >= r->fields || r->run_count == 0) return nullptr;
  // Unsigned subtraction makes a field before a run's first wrap to a large value, so holds is
  // false.
  auto holds = [&](uint32_t i) { return field - r->runs[i].first < r->runs[i].count; };
  // Reading fields in order hits the cached run or the next one without searching. For example,
  // with runs {0, 2} and {2, 1} and the cursor at 0, field 2 fails holds(0), passes holds(1) and
  // moves to run 1.
  uint32_t i = r->cursor < r->run_count ? r->cursor : 0;
  if (!holds(i)) {
    if (i + 1 < r->run_count && holds(i + 1)) {
      ++i;
    } else {
      // The last run whose first field is at or before the field.
      const replay_run* end = r->runs + r->run_count;
      const replay_run* after = std::upper_bound(static_cast<const replay_run*>(r->runs), end, field, [](uint32_t f, const replay_run& run) {
        return f < run.first;
      });
      // Runs start at field 0 and field < fields, so upper_bound never returns the first run, and
      // the run before it holds the field.
      i = uint32_t(after - r->runs) - 1;
    }
  }
  r->cursor = i;
  return &r->runs[i].input;
}

uint32_t rp_marks(const replay_data* r) { return r->mark_count; }

// The index must be below rp_marks(r).
void rp_mark_at(const replay_data* r, uint32_t index, uint32_t* field, uint32_t* kind) {
  *field = r->marks[index].field;
  *kind = r->marks[index].kind;
}

const replay_build& rp_build(const replay_data* r) { return r->build; }
uint32_t rp_unlocks(const replay_data* r) { return r->unlocks; }

uint32_t rp_card(const replay_data* r, int card, uint32_t* dir_count) {
  *dir_count = r->cards[card].dir_count;
  return r->cards[card].present;
}

const replay_dir* rp_card_dir(const replay_data* r, int card, uint32_t dir, uint32_t* file_count) {
  const replay_dir* d = &r->cards[card].dirs[dir];
  *file_count = d->file_count;
  return d;
}

// The name pointers point into r and stay valid while r does.
void rp_host_config(const replay_data* r, int kinds[2], const char* names[RP_MAX_EXTENSIONS], uint32_t* count) {
  for (int i = 0; i < 2; ++i) kinds[i] = r->cards[i].present ? 1 : 0;
  *count = std::min(r->build.extension_count, RP_MAX_EXTENSIONS);
  for (uint32_t i = 0; i < *count; ++i) names[i] = r->build.extensions[i];
}

int rp_check(const replay_data* r, uint32_t field, uint64_t hash, char* msg, std::size_t msg_size) {
  const replay_check* end = r->checks + r->check_count;
  // A field with no check, or with an equal hash, passes. The message calls the last field "after
  // the last field," and any other "before" that field.
  const replay_check* c = std::lower_bound(static_cast<const replay_check*>(r->checks), end, field,
                                           [](const replay_check& k, uint32_t f) { return k.field < f; });
  if (c == end || c->field != field || c->hash == hash) return 0;
  return msg_fail(msg, msg_size, "%s field %u, the State Hash is %016llx; recorded, it was %016llx",
                  field == r->fields ? "after the last field," : "before", field, (unsigned long long)hash,
                  (unsigned long long)c->hash);
}

const char* rp_release_label(uint32_t release) {
  return release == 1 || release == 2 ? save_release_name(int(release)) : "an unknown release";
}

// Checks run in a fixed order: release, boot SHA-256, State Hash version, Core build, then
// extensions in both directions. The first mismatch sets the message. Extension order doesn't
// matter, but each name must appear in the other build.
int rp_compatible(const replay_build& recorded, const replay_build& run, char* msg, std::size_t msg_size) {
  if (recorded.release != run.release)
    return msg_fail(msg, msg_size,
                    "it was recorded on the %s release, and this build of the port runs %s: play it with a build "
                    "made with -DBRC_VERSION=%s",
                    rp_release_label(recorded.release), rp_release_label(run.release),
                    recorded.release == 1 ? "KR" : "JP");
  if (std::memcmp(recorded.boot_sha256, run.boot_sha256, 32) != 0) {
    char a[65], b[65];
    hex(recorded.boot_sha256, a);
    hex(run.boot_sha256, b);
    // The message shows the first 16 of the 64 hex digits of each hash.
    return msg_fail(msg, msg_size, "it was recorded with another boot ELF (SHA-256 %.16s...) than this disc's (%.16s...)",
                    a, b);
  }
  if (recorded.state_hash_version != run.state_hash_version)
    return msg_fail(msg, msg_size, "its checks are State Hash version %u, and this build computes version %u",
                    recorded.state_hash_version, run.state_hash_version);
  if (recorded.core_build != run.core_build)
    return msg_fail(msg, msg_size,
                    "it was recorded with another build of the port's Core (Core build %016llx; this one is %016llx), "
                    "which may compute other fields from the same inputs: a replay plays only on the Core it was "
                    "recorded with",
                    (unsigned long long)recorded.core_build, (unsigned long long)run.core_build);
  auto among = [](const char* name, const replay_build& b) {
    for (uint32_t i = 0; i < std::min(b.extension_count, RP_MAX_EXTENSIONS); ++i)
      if (std::strcmp(name, b.extensions[i]) == 0) return true;
    return false;
  };
  for (uint32_t i = 0; i < std::min(recorded.extension_count, RP_MAX_EXTENSIONS); ++i)
    if (!among(recorded.extensions[i], run))
      return msg_fail(msg, msg_size, "it was recorded with the extension \"%s\", which this run doesn't have active",
                      recorded.extensions[i]);
  for (uint32_t i = 0; i < std::min(run.extension_count, RP_MAX_EXTENSIONS); ++i)
    if (!among(run.extensions[i], recorded))
      return msg_fail(msg, msg_size, "this run has the extension \"%s\" active, and the replay was recorded without it",
                      run.extensions[i]);
  return 0;
}

// Builds a fixed record of n fields for tests. Card 0 holds one directory with two files: the
// first carries 5653 bytes where byte k is 7k mod 256, and the second has a size but no data. Pad
// 0's buttons change every 7 fields, so i = 14 gives 0x2222, and pad 1's analog flips every 100
// fields. Every interval field gets a check, and one fight mark sits at n/2.
replay_data* rp_synthetic(const replay_build& build, uint32_t n) {
  replay_data* r = rp_new();
  if (!r) return nullptr;
  r->build = build;
  replay_card& card = r->cards[0];
  card.present = 1;
  card.dir_count = 1;
  replay_dir& dir = card.dirs[0];
  std::snprintf(dir.name, sizeof dir.name, "%s", "BKSLPM-70913BRC");
  dir.attribute = SAVE_DIR_ATTRIBUTE;
  dir.file_count = 2;
  std::snprintf(dir.files[0].name, sizeof dir.files[0].name, "%s", dir.name);
  dir.files[0].attribute = SAVE_FILE_ATTRIBUTE;
  dir.files[0].size = 5653;
  dir.files[0].data = static_cast<uint8_t*>(std::malloc(5653));
  std::snprintf(dir.files[1].name, sizeof dir.files[1].name, "%s", "icon.bin");
  dir.files[1].attribute = SAVE_FILE_ATTRIBUTE;
  dir.files[1].size = 61912;
  bool ok = dir.files[0].data != nullptr;
  if (ok)
    for (uint32_t k = 0; k < 5653; ++k) dir.files[0].data[k] = uint8_t(7 * k);
  for (uint32_t i = 0; i < n && ok; ++i) {
    session_input in{};
    pad_clear(&in.pads[0]);
    pad_clear(&in.pads[1]);
    in.pads[0].buttons = uint16_t((i / 7) * 0x1111u);
    in.pads[1].analog = uint8_t((i / 100) % 2);
    ok = rp_push_input(r, in) == 0 && (i % RP_CHECK_INTERVAL != 0 || rp_push_check(r, i, i ^ 0x1234567890ABCDEFull) == 0);
  }
  // The mark is added directly, so a failed growth frees the record instead of marking it broken.
  ok = ok && reserve_one(r->marks, r->mark_count, r->mark_capacity) == 0;
  if (ok) r->marks[r->mark_count++] = {n / 2, RP_MARK_FIGHT};
  if (!ok) {
    rp_free(r);
    return nullptr;
  }
  return r;
}

// Without a data directory, the platform's preference directory is used. "replays" is joined
// directly after a trailing '/' or '\\', and "/replays" otherwise.
int rp_dir(char* out, std::size_t size, const char* data_dir) {
  char pref[1024];
  if (!data_dir) {
    if (fs_pref_dir(pref, sizeof pref) != 0) return -1;
    data_dir = pref;
  }
  const std::size_t len = std::strlen(data_dir);
  const bool ends_in_separator = len && (data_dir[len - 1] == '/' || data_dir[len - 1] == '\\');
  return fs_join(out, size, data_dir, ends_in_separator ? "replays" : "/replays", nullptr);
}

void hex(const uint8_t bytes[32], char text[65]) {
  // Each call writes two lowercase digits and a terminator, so the last terminator lands at
  // text[64].
  for (int i = 0; i < 32; ++i) std::snprintf(text + 2 * i, 3, "%02x", bytes[i]);
}
