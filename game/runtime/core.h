// What the game's code (the Core) is written against: one EE-shaped linear memory in which a guest
// address is the EE address, little-endian accessors that mark every page they store to, traps that
// unwind to the host, and the wasm integer-division rules.
//
// All Core state lives in guest memory. Core functions take the Core first (`Core& c`) and keep no
// C++ statics, globals or members of their own; that is what makes state hashes, snapshots and
// rollback exact.
#pragma once

#include <wasm-rt.h>

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>
#include <utility>

struct w2c_env;            // the host, as the Core's imports receive it
class core_functions;      // the function table (functions.h)
template <class T, bool View, class Owner>
struct field;              // a typed field of a game record (record.h)
template <class R>
class record_ref;          // one record, checked once (record.h)
template <class R>
class rec_addr;            // the address of a record of type R (record.h)
// Whether a typed address of record R takes a field owned by O: R's own fields and owner-free ones
// (O void), never another record's.
template <class R, class O>
concept record_field_of = std::is_void_v<O> || std::is_same_v<O, R>;
// What a store into a field of type T takes: T itself, so a constant converts at the call, where
// the compiler sees it (record.h: an address field takes a plain word or its own record's address).
template <class T>
struct store_arg {
  using type = T;
};
struct core_link;          // what one Core was linked with: its bound addresses (link.h)

inline constexpr uint64_t CORE_MEM_SIZE = 0x70200000u;  // 28,704 pages of 64 KB
inline constexpr uint32_t CORE_OWN_BASE = 0x70010000u;  // the Core's own data, then its stack
inline constexpr uint32_t CORE_PAGE_SHIFT = 12;          // state pages of 4 KB
inline constexpr uint32_t CORE_PAGE_SIZE = 1u << CORE_PAGE_SHIFT;
inline constexpr uint32_t CORE_PAGE_MASK = CORE_PAGE_SIZE - 1;

// One byte per 4 KB page of the 32-bit EE address space, set by every Core store (process-wide;
// the host moves the marks into its state regions after every Core call). The read map is kept for
// page reads, which this Core does not record.
//
// Why the Core's stores use types of their own: a store through a character type (`uint8_t`, or
// memcpy's `unsigned char`) may modify any object as far as the compiler knows, the Core record
// included, so after each one it would read `mem` and `mem_size` again. Stores of core_page_mark
// (the marks) and guest_byte (guest memory) cannot alias the record's fields, so a run of Core
// accesses keeps both in registers. brc_core_dirty is the marks' bytes for the host (1 dirty,
// 0 clean); guest memory is read back as plain bytes, which see every store.
enum class core_page_mark : uint8_t { clean = 0, dirty = 1 };
enum class guest_byte : uint8_t {};
extern core_page_mark brc_core_page_marks[1u << 20];
extern uint8_t (&brc_core_dirty)[1u << 20];
extern uint8_t brc_core_read[1u << 20];

// A trap: the Core stops and the host's run reports the code's text (wasm_rt_strerror) and, when the
// Core said what happened, that line too ("HeapState has no address in this release").
struct core_trap {
  wasm_rt_trap_t code;
  const char* what = nullptr;  // a string of static storage, or nullptr
};
[[noreturn]] void core_raise(wasm_rt_trap_t code);
[[noreturn]] void core_raise_what(wasm_rt_trap_t code, const char* what);
// The same with a line formatted from game values ("FileRead: ... file 12"). The text lives in a
// buffer of the calling thread until its next formatted trap, which is after the host has read it.
[[noreturn, gnu::format(printf, 2, 3)]] void core_raise_printf(wasm_rt_trap_t code, const char* fmt, ...);

// A 4-byte EE float as stored in memory; its arithmetic follows the EE rules (ee_float.h). It is made
// from its bit pattern only (constants are written as patterns: ee_f32{0x3F800000}) and never converts
// to or from a host float or double, so no host floating-point result can slip into the Core.
struct ee_f32 {
  uint32_t bits;

  ee_f32() = default;
  constexpr ee_f32(uint32_t pattern) : bits(pattern) {}
  template <class T>
    requires std::is_floating_point_v<T>
  ee_f32(T) = delete;
};

struct Core {
  w2c_env* env = nullptr;  // handed to every import
  uint32_t sp = 0;         // the guest stack pointer
  uint8_t* mem = nullptr;  // the linear memory, CORE_MEM_SIZE bytes
  uint64_t mem_size = 0;
  const core_functions* table = nullptr;

  // The span [a, a + n) must lie in the linear memory, else the Core traps.
  void check(uint32_t a, uint32_t n) const {
    if (uint64_t(a) + n > mem_size) [[unlikely]]
      out_of_bounds(a);
  }
  // The trap of an access at a outside the memory; one through a module-data word that nothing
  // bound at load (link.h) names what the word stands for.
  [[noreturn]] void out_of_bounds(uint32_t a) const;
  // Marks the pages a store of n bytes at a touches (1 <= n <= 4 KB, so at most two pages; block
  // stores mark every page themselves). Only a store that runs over the end of its page marks the
  // next one: the usual store pays one mark, and one test that the compiler drops where it can see
  // the store is aligned.
  static void mark(uint32_t a, uint32_t n) {
    brc_core_page_marks[a >> CORE_PAGE_SHIFT] = core_page_mark::dirty;
    if ((a & CORE_PAGE_MASK) > CORE_PAGE_SIZE - n) [[unlikely]]
      brc_core_page_marks[(a + n - 1) >> CORE_PAGE_SHIFT] = core_page_mark::dirty;
  }

  template <class T>
  T load(uint32_t a) const {
    check(a, sizeof(T));
    T v;
    std::memcpy(&v, mem + a, sizeof(T));
    return v;
  }
  template <class T>
  void store(uint32_t a, T v) {
    check(a, sizeof(T));
    put_bytes(reinterpret_cast<guest_byte*>(mem + a), v, std::make_index_sequence<sizeof(T)>());
    mark(a, sizeof(T));
  }

  // The span [a, a + n) read as plain bytes, checked once: for a writer that reads a whole block.
  const uint8_t* view(uint32_t a, uint32_t n) const {
    check(a, n);
    return mem + a;
  }

  uint8_t ld_u8(uint32_t a) const { return load<uint8_t>(a); }
  int8_t ld_s8(uint32_t a) const { return load<int8_t>(a); }
  uint16_t ld_u16(uint32_t a) const { return load<uint16_t>(a); }
  int16_t ld_s16(uint32_t a) const { return load<int16_t>(a); }
  uint32_t ld_u32(uint32_t a) const { return load<uint32_t>(a); }
  int32_t ld_s32(uint32_t a) const { return load<int32_t>(a); }
  uint64_t ld_u64(uint32_t a) const { return load<uint64_t>(a); }
  ee_f32 ld_f32(uint32_t a) const { return {load<uint32_t>(a)}; }

  void st_u8(uint32_t a, uint8_t v) { store(a, v); }
  void st_u16(uint32_t a, uint16_t v) { store(a, v); }
  void st_u32(uint32_t a, uint32_t v) { store(a, v); }
  void st_u64(uint32_t a, uint64_t v) { store(a, v); }
  void st_f32(uint32_t a, ee_f32 v) { store(a, v.bits); }

  // Block copy (overlapping spans allowed, as memmove) and fill; n of 0 touches nothing.
  void copy(uint32_t dst, uint32_t src, uint32_t n);
  void fill(uint32_t dst, uint8_t byte, uint32_t n);
  // Byte by byte in increasing order, as an LZ back reference copies: where the destination starts
  // less than n bytes after the source, the bytes just written repeat. The short copies of an LZ
  // token (up to COPY_UP_SHORT bytes) are done here, in a few word moves; the rest out of line.
  void copy_up(uint32_t dst, uint32_t src, uint32_t n) {
    if (n - 1 >= COPY_UP_SHORT) return copy_up_long(dst, src, n);  // also n = 0
    check(dst, n);
    check(src, n);
    copy_up_short(reinterpret_cast<guest_byte*>(mem + dst), mem + src, n, dst - src);
    mark(dst, n);
  }
  static constexpr uint32_t COPY_UP_SHORT = 32;

  // A typed field of the record at base: c.ld(work, CharacterWork::vital) (defined in record.h).
  // Any record's field, or an owner-free one, at any address.
  template <class T, bool V, class O>
  T ld(uint32_t base, field<T, V, O> f) const;
  template <class T, bool V, class O>
  void st(uint32_t base, field<T, V, O> f, typename store_arg<T>::type v);
  // The same at a typed address (rec_addr<R>, record.h): R's own fields and owner-free ones; another
  // record's field picks the deleted form, so `c.ld(work, PlayerData::jguard)` with `work` a
  // CharacterWork's address does not compile.
  template <class R, class T, bool V, class O>
    requires record_field_of<R, O>
  T ld(rec_addr<R> base, field<T, V, O> f) const;
  template <class R, class T, bool V, class O>
    requires(!record_field_of<R, O>)
  T ld(rec_addr<R> base, field<T, V, O> f) const = delete;
  template <class R, class T, bool V, class O>
    requires record_field_of<R, O>
  void st(rec_addr<R> base, field<T, V, O> f, typename store_arg<T>::type v);
  template <class R, class T, bool V, class O>
    requires(!record_field_of<R, O>)
  void st(rec_addr<R> base, field<T, V, O> f, typename store_arg<T>::type v) = delete;
  // The record of type R at base, its span checked once here (record.h). At a typed address the type
  // is the address's (`c.record(work)`); naming another does not compile.
  template <class R>
  record_ref<R> record(uint32_t base);
  template <class R = void, class Q>
    requires(std::is_void_v<R> || std::is_same_v<R, Q>)
  record_ref<Q> record(rec_addr<Q> base);
  template <class R, class Q>
    requires(!std::is_void_v<R> && !std::is_same_v<R, Q>)
  record_ref<R> record(rec_addr<Q> base) = delete;

  core_link* link = nullptr;  // the addresses bound at load; may be null

 private:
  template <class R>
  friend class record_ref;
  friend class core_span;

  void copy_up_long(uint32_t dst, uint32_t src, uint32_t n);

  // One word stored as one move. Unlike put_bytes, a store the compiler may take for one to any
  // object: its block stores would otherwise be split into bytes and put back together.
  template <class T>
  static void put_word(guest_byte* p, T v) {
    std::memcpy(p, &v, sizeof v);
  }
  // n bytes (1..32) moved with every load before the first store, so any overlap reads the old bytes.
  static void move_short(guest_byte* d, const uint8_t* s, uint32_t n) {
    auto ld8 = [](const uint8_t* p) {
      uint64_t v;
      std::memcpy(&v, p, 8);
      return v;
    };
    if (n >= 16) {
      const uint64_t a = ld8(s), b = ld8(s + 8), y = ld8(s + n - 16), z = ld8(s + n - 8);
      put_word(d, a);
      put_word(d + 8, b);
      put_word(d + n - 16, y);
      put_word(d + n - 8, z);
    } else if (n >= 8) {
      const uint64_t a = ld8(s), z = ld8(s + n - 8);
      put_word(d, a);
      put_word(d + n - 8, z);
    } else if (n >= 4) {
      uint32_t a, z;
      std::memcpy(&a, s, 4);
      std::memcpy(&z, s + n - 4, 4);
      put_word(d, a);
      put_word(d + n - 4, z);
    } else {
      const uint8_t a = s[0], m = s[n >> 1], z = s[n - 1];
      d[0] = guest_byte(a);
      d[n >> 1] = guest_byte(m);
      d[n - 1] = guest_byte(z);
    }
  }
  // copy_up of n bytes (1..32) whose destination lies `period` bytes after the source (wrapping:
  // a destination below the source gives a large period, which copies as a block; so does 0).
  static void copy_up_short(guest_byte* d, const uint8_t* s, uint32_t n, uint32_t period) {
    if (period - 1 >= n - 1) return move_short(d, s, n);
    if (period == 1) {  // a run of one byte
      const uint64_t v = s[0] * 0x0101010101010101u;
      if (n >= 16) {
        put_word(d, v);
        put_word(d + 8, v);
        put_word(d + n - 16, v);
        put_word(d + n - 8, v);
      } else if (n >= 8) {
        put_word(d, v);
        put_word(d + n - 8, v);
      } else if (n >= 4) {
        put_word(d, uint32_t(v));
        put_word(d + n - 4, uint32_t(v));
      } else {
        for (uint32_t i = 0; i < n; ++i) d[i] = guest_byte(s[0]);
      }
      return;
    }
    // In growing pieces: once `done` bytes (a multiple of the period) are written, the next piece reads
    // the period's source bytes and everything written so far, none of which it overwrites.
    for (uint32_t done = 0; done < n;) {
      const uint32_t k = n - done < done + period ? n - done : done + period;
      move_short(d + done, s, k);
      done += k;
    }
  }

  // v's bytes, little-endian; the compilers join them into one move.
  template <class T, std::size_t... I>
  static void put_bytes(guest_byte* p, T v, std::index_sequence<I...>) {
    std::make_unsigned_t<T> u = v;
#if defined(__clang__)
    // clang joins the bytes into one move only when the value is this store's alone (not when its
    // shifted pieces also feed another store, or the loop computes them from another iteration's);
    // the empty asm makes it so.
    asm("" : "+r"(u));
#endif
    ((p[I] = guest_byte(uint8_t(u >> (8 * I)))), ...);
  }
};

// A run of word stores into the span [a, a + n): the span is checked and every page of it marked once,
// when it is opened, and each store is then one move and one test against the span's end (a store
// that would leave the span traps). For writers that fill a whole block they have reserved, such as
// a draw chunk, where one check and one mark per word cost more than the words. Opening traps before
// anything is written, so give it only a span that the writer fills (or that cannot leave memory);
// pages marked but left unwritten by a trap in between are only hashed again.
class core_span {
 public:
  core_span(Core& c, uint32_t a, uint32_t n) : p_(open(c, a, n)), n_(n) {}
  void st_u32(uint32_t off, uint32_t v) { put(off, v); }
  void st_u64(uint32_t off, uint64_t v) { put(off, v); }
  // Two doublewords, low first: one quadword at off.
  void st_qword(uint32_t off, uint64_t low, uint64_t high) {
    put(off, low);
    put(off + 8, high);
  }
  // The span's bytes [off, off + n), for a kernel that fills them (their pages are marked already).
  guest_byte* bytes(uint32_t off, uint32_t n) {
    if (uint64_t(off) + n > n_) core_raise(WASM_RT_TRAP_OOB);
    return p_ + off;
  }
  // Doublewords from off on, in order, with one bounds test for all of them. Each is stored from its
  // register: words gathered in an array first would be stored, then read back in wider pieces, which
  // stalls on every chunk header.
  template <std::same_as<uint64_t>... W>
  void st_u64s(uint32_t off, W... words) {
    if (uint64_t(off) + 8 * sizeof...(W) > n_) core_raise(WASM_RT_TRAP_OOB);
    guest_byte* p = p_ + off;
    ((Core::put_word(p, words), p += 8), ...);
  }

 private:
  static guest_byte* open(Core& c, uint32_t a, uint32_t n) {
    c.check(a, n);
    if (n != 0) {
      // Most spans lie in one or two pages: those are marked without a loop (a loop here becomes a
      // call to memset).
      const uint32_t first = a >> CORE_PAGE_SHIFT, last = (a + (n - 1)) >> CORE_PAGE_SHIFT;
      brc_core_page_marks[first] = core_page_mark::dirty;
      brc_core_page_marks[last] = core_page_mark::dirty;
      for (uint32_t p = first + 1; p < last; ++p) brc_core_page_marks[p] = core_page_mark::dirty;
    }
    return reinterpret_cast<guest_byte*>(c.mem + a);
  }
  template <class T>
  void put(uint32_t off, T v) {
    if (uint64_t(off) + sizeof(T) > n_) core_raise(WASM_RT_TRAP_OOB);
    Core::put_word(p_ + off, v);
  }

  guest_byte* p_;
  uint32_t n_;
};

static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "guest memory is little-endian, as is the host");

// Integer division as wasm has it: a signed divide traps on 0 and on INT_MIN / -1, remainders trap
// on 0 only (INT_MIN % -1 is 0), unsigned ones on 0.
int32_t core_div_s32(int32_t a, int32_t b);
int32_t core_rem_s32(int32_t a, int32_t b);
uint32_t core_div_u32(uint32_t a, uint32_t b);
uint32_t core_rem_u32(uint32_t a, uint32_t b);
int64_t core_div_s64(int64_t a, int64_t b);
int64_t core_rem_s64(int64_t a, int64_t b);
uint64_t core_div_u64(uint64_t a, uint64_t b);
uint64_t core_rem_u64(uint64_t a, uint64_t b);
