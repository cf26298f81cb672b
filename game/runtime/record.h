// Game records as typed fields: each field carries its offset and its type together, so a read or a
// store has the field's width and signedness and nobody writes a numeric offset.
//
//   struct HighScoreTable : brc_record<HighScoreTable> {  // the owner of the fields below
//     static constexpr field_array<HighScoreRow, 5> rows{0};  // a nested record, 5 of them
//     static constexpr uint32_t bytes = 40;
//   };
//   struct HighScoreRow : brc_record<HighScoreRow> {
//     static constexpr field_array<uint8_t, 4> name{0};
//     static constexpr field<uint32_t> score{4};
//     static constexpr uint32_t bytes = 8;
//   };
//   BRC_RECORD(HighScoreRow, name, score);  // fields inside the size, none overlapping
//
//   uint32_t s = c.ld(row, HighScoreRow::score);  // u32, because the field says so
//   c.st(table, HighScoreTable::rows.at(i), ...)  // only for a scalar element
//
// Fields of one record may overlap only where one is declared a view (view<T>, view_array<T, N>):
// the game reads some words whole in one place and as bytes in another.
//
// Where code knows which record an address holds, the address carries the record's type:
// `rec_addr<HighScoreRow> row{a}` takes HighScoreRow's fields and owner-free ones only, so
// `c.ld(row, HighScoreTable::rows.at(0))` does not compile. A field may hold such an address
// (`field<rec_addr<HighScoreRow>>`): its load gives the typed address.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <type_traits>

#include "game/runtime/core.h"

// The address of a record of type R: made from a plain address only explicitly, read back with
// addr() or as a plain address wherever one is taken (a function of the game's signature, address
// arithmetic), so typing an address changes no call that passes it on. What it adds is at the
// accessors: c.ld, c.st, c.record and a field's in() take R's own fields and owner-free ones at it,
// and another record's field does not compile. It costs nothing at run time (one word, all inline).
template <class R>
class rec_addr {
 public:
  rec_addr() = default;
  constexpr explicit rec_addr(uint32_t a) : a_(a) {}
  constexpr uint32_t addr() const { return a_; }
  constexpr operator uint32_t() const { return a_; }
  friend constexpr bool operator==(rec_addr, rec_addr) = default;

 private:
  uint32_t a_ = 0;
};

template <class T>
inline constexpr bool is_rec_addr = false;
template <class R>
inline constexpr bool is_rec_addr<rec_addr<R>> = true;

// What a store into a field holding R's address takes: a plain word, as the game's code has it, or
// R's own typed address; another record's typed address does not convert.
template <class R>
struct addr_arg {
  uint32_t word;
  constexpr addr_arg(uint32_t a) : word(a) {}
  constexpr addr_arg(rec_addr<R> a) : word(a.addr()) {}
  template <class Q>
  addr_arg(rec_addr<Q>) = delete;
};
template <class R>
struct store_arg<rec_addr<R>> {
  using type = addr_arg<R>;
};

// How a field's value lies in memory: a scalar as itself, an ee_f32 and a typed address as their
// word (get makes the value from the word, put the word from what a store takes).
template <class T>
struct field_word {
  using type = T;
  static constexpr T get(T w) { return w; }
  static constexpr T put(T v) { return v; }
};
template <>
struct field_word<ee_f32> {
  using type = uint32_t;
  static constexpr ee_f32 get(uint32_t w) { return ee_f32{w}; }
  static constexpr uint32_t put(ee_f32 v) { return v.bits; }
};
template <class R>
struct field_word<rec_addr<R>> {
  using type = uint32_t;
  static constexpr rec_addr<R> get(uint32_t w) { return rec_addr<R>{w}; }
  static constexpr uint32_t put(addr_arg<R> v) { return v.word; }
};

// A field's type is a scalar (one word loaded and stored whole) or a nested record.
template <class T>
inline constexpr bool is_scalar_field = std::is_arithmetic_v<T> || std::is_same_v<T, ee_f32> || is_rec_addr<T>;

// The bytes a field's type takes in guest memory: a scalar's size, or a nested record's `bytes`.
template <class T>
constexpr uint32_t field_bytes() {
  if constexpr (is_scalar_field<T>)
    return uint32_t(sizeof(typename field_word<T>::type));
  else
    return T::bytes;
}

// The address of a field of type T at a: a nested record's is typed.
template <class T>
constexpr auto field_address(uint32_t a) {
  if constexpr (is_scalar_field<T>)
    return a;
  else
    return rec_addr<T>{a};
}

// Where a field lies in its record, for the record checks.
struct field_span {
  uint32_t off;
  uint32_t size;
  bool view;
};

// A field belongs to the record that declares it (Owner); a record declares its owner once, by
// deriving from brc_record<Self>, and its field declarations pick the owner up from there. Owner is
// void for an owner-free field (a local table, a test's probe): Core::ld/st take any field, while a
// record opened with c.record<R>() takes only R's own (record_ref below).
template <class T, bool View = false, class Owner = void>
struct field {
  uint32_t off;
  constexpr field_span span() const { return {off, field_bytes<T>(), View}; }
  // The address of this field in the record at base (for copies, fills and nested records: a nested
  // record's address is a rec_addr<T>).
  constexpr auto in(uint32_t base) const { return field_address<T>(base + off); }
  template <class R>
    requires record_field_of<R, Owner>
  constexpr auto in(rec_addr<R> base) const {
    return field_address<T>(base.addr() + off);
  }
  template <class R>
    requires(!record_field_of<R, Owner>)
  auto in(rec_addr<R> base) const = delete;
  // Any record's field may stand where an owner-free one is taken (a helper over several records'
  // words of one type).
  constexpr operator field<T, View, void>() const
    requires(!std::is_void_v<Owner>)
  {
    return {off};
  }
};
template <class T, class Owner = void>
using view = field<T, true, Owner>;

// Where an array or a table of fields starts in the record at base, a plain address (its elements'
// at() give theirs); at a typed address only an own or owner-free one.
template <class Owner>
struct field_start {
  uint32_t off;
  constexpr uint32_t in(uint32_t base) const { return base + off; }
  template <class R>
    requires record_field_of<R, Owner>
  constexpr uint32_t in(rec_addr<R> base) const {
    return base.addr() + off;
  }
  template <class R>
    requires(!record_field_of<R, Owner>)
  uint32_t in(rec_addr<R> base) const = delete;
};

template <class T, uint32_t N, bool View = false, class Owner = void>
struct field_array : field_start<Owner> {
  static constexpr uint32_t count = N;
  static constexpr uint32_t stride = field_bytes<T>();
  static constexpr uint32_t bytes = N * stride;
  constexpr field_span span() const { return {this->off, bytes, View}; }
  // Element i; an index past the array is a fault in game data and traps.
  constexpr field<T, View, Owner> at(uint32_t i) const {
    if (i >= N) core_raise_what(WASM_RT_TRAP_OOB, "a record's array was indexed past its end");
    return {this->off + i * stride};
  }
};
template <class T, uint32_t N, class Owner = void>
using view_array = field_array<T, N, true, Owner>;

// A table the game indexes by a value from its data with no bound of its own (the job table by the
// job number): entry i lies at off + i * stride in 32-bit address arithmetic, and the access through
// it is checked like any other. It has no size, so it is the last field of its record and not listed
// in BRC_RECORD.
template <class T, class Owner = void>
struct field_table : field_start<Owner> {
  static constexpr uint32_t stride = field_bytes<T>();
  constexpr field<T, false, Owner> at(uint32_t i) const { return {this->off + i * stride}; }
};

// The base of every record: `struct HeapState : brc_record<HeapState> {` makes the field
// declarations inside it (`static constexpr field<uint32_t> base{0};`) HeapState's fields.
template <class R>
struct brc_record {
  template <class T>
  using field = ::field<T, false, R>;
  template <class T>
  using view = ::field<T, true, R>;
  template <class T, uint32_t N>
  using field_array = ::field_array<T, N, false, R>;
  template <class T, uint32_t N>
  using view_array = ::field_array<T, N, true, R>;
  template <class T>
  using field_table = ::field_table<T, R>;
};

// A record's fields lie inside its size, and two of them overlap only when one is a view.
constexpr bool record_fields_ok(uint32_t size, std::initializer_list<field_span> spans) {
  for (const field_span& a : spans) {
    if (uint64_t(a.off) + a.size > size) return false;
    for (const field_span& b : spans) {
      if (&a == &b || a.view || b.view) continue;
      if (a.off < b.off + b.size && b.off < a.off + a.size) return false;
    }
  }
  return true;
}

#define BRC_RECORD(type, ...)                                                                     \
  static_assert(                                                                                 \
      [] {                                                                                       \
        using record_type = type;                                                                \
        return record_fields_ok(type::bytes, {BRC_RECORD_SPANS(__VA_ARGS__)});                   \
      }(),                                                                                       \
      #type ": a field lies outside the record or overlaps another without being a view")

// The field list as spans (up to 128 fields; extend with the pattern below).
#define BRC_RS_N(_1, _2, _3, _4, _5, _6, _7, _8, _9, _10, _11, _12, _13, _14, _15, _16, _17, _18, _19, _20, \
                 _21, _22, _23, _24, _25, _26, _27, _28, _29, _30, _31, _32, _33, _34, _35, _36, _37, _38, \
                 _39, _40, _41, _42, _43, _44, _45, _46, _47, _48, _49, _50, _51, _52, _53, _54, _55, _56, \
                 _57, _58, _59, _60, _61, _62, _63, _64, _65, _66, _67, _68, _69, _70, _71, _72, _73, _74, \
                 _75, _76, _77, _78, _79, _80, _81, _82, _83, _84, _85, _86, _87, _88, _89, _90, _91, _92, \
                 _93, _94, _95, _96, _97, _98, _99, _100, _101, _102, _103, _104, _105, _106, _107, _108, \
                 _109, _110, _111, _112, _113, _114, _115, _116, _117, _118, _119, _120, _121, _122, _123, \
                 _124, _125, _126, _127, _128, n, ...) n
#define BRC_RECORD_SPANS(...)                                \
  BRC_RS_CAT(BRC_RS_, BRC_RS_N(__VA_ARGS__, \
                               128, 127, 126, 125, 124, 123, 122, 121, 120, 119, 118, 117, 116, 115, 114, \
                               113, 112, 111, 110, 109, 108, 107, 106, 105, 104, 103, 102, 101, 100, 99, \
                               98, 97, 96, 95, 94, 93, 92, 91, 90, 89, 88, 87, 86, 85, 84, 83, 82, 81, 80, \
                               79, 78, 77, 76, 75, 74, 73, 72, 71, 70, 69, 68, 67, 66, 65, 64, 63, 62, 61, \
                               60, 59, 58, 57, 56, 55, 54, 53, 52, 51, 50, 49, 48, 47, 46, 45, 44, 43, 42, \
                               41, 40, 39, 38, 37, 36, 35, 34, 33, 32, 31, 30, 29, 28, 27, 26, 25, 24, 23, \
                               22, 21, 20, 19, 18, 17, 16, 15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, \
                               1))(__VA_ARGS__)
#define BRC_RS_CAT(a, b) BRC_RS_CAT_(a, b)
#define BRC_RS_CAT_(a, b) a##b
#define BRC_RS_1(f) record_type::f.span()
#define BRC_RS_2(f, ...) record_type::f.span(), BRC_RS_1(__VA_ARGS__)
#define BRC_RS_3(f, ...) record_type::f.span(), BRC_RS_2(__VA_ARGS__)
#define BRC_RS_4(f, ...) record_type::f.span(), BRC_RS_3(__VA_ARGS__)
#define BRC_RS_5(f, ...) record_type::f.span(), BRC_RS_4(__VA_ARGS__)
#define BRC_RS_6(f, ...) record_type::f.span(), BRC_RS_5(__VA_ARGS__)
#define BRC_RS_7(f, ...) record_type::f.span(), BRC_RS_6(__VA_ARGS__)
#define BRC_RS_8(f, ...) record_type::f.span(), BRC_RS_7(__VA_ARGS__)
#define BRC_RS_9(f, ...) record_type::f.span(), BRC_RS_8(__VA_ARGS__)
#define BRC_RS_10(f, ...) record_type::f.span(), BRC_RS_9(__VA_ARGS__)
#define BRC_RS_11(f, ...) record_type::f.span(), BRC_RS_10(__VA_ARGS__)
#define BRC_RS_12(f, ...) record_type::f.span(), BRC_RS_11(__VA_ARGS__)
#define BRC_RS_13(f, ...) record_type::f.span(), BRC_RS_12(__VA_ARGS__)
#define BRC_RS_14(f, ...) record_type::f.span(), BRC_RS_13(__VA_ARGS__)
#define BRC_RS_15(f, ...) record_type::f.span(), BRC_RS_14(__VA_ARGS__)
#define BRC_RS_16(f, ...) record_type::f.span(), BRC_RS_15(__VA_ARGS__)
#define BRC_RS_17(f, ...) record_type::f.span(), BRC_RS_16(__VA_ARGS__)
#define BRC_RS_18(f, ...) record_type::f.span(), BRC_RS_17(__VA_ARGS__)
#define BRC_RS_19(f, ...) record_type::f.span(), BRC_RS_18(__VA_ARGS__)
#define BRC_RS_20(f, ...) record_type::f.span(), BRC_RS_19(__VA_ARGS__)
#define BRC_RS_21(f, ...) record_type::f.span(), BRC_RS_20(__VA_ARGS__)
#define BRC_RS_22(f, ...) record_type::f.span(), BRC_RS_21(__VA_ARGS__)
#define BRC_RS_23(f, ...) record_type::f.span(), BRC_RS_22(__VA_ARGS__)
#define BRC_RS_24(f, ...) record_type::f.span(), BRC_RS_23(__VA_ARGS__)
#define BRC_RS_25(f, ...) record_type::f.span(), BRC_RS_24(__VA_ARGS__)
#define BRC_RS_26(f, ...) record_type::f.span(), BRC_RS_25(__VA_ARGS__)
#define BRC_RS_27(f, ...) record_type::f.span(), BRC_RS_26(__VA_ARGS__)
#define BRC_RS_28(f, ...) record_type::f.span(), BRC_RS_27(__VA_ARGS__)
#define BRC_RS_29(f, ...) record_type::f.span(), BRC_RS_28(__VA_ARGS__)
#define BRC_RS_30(f, ...) record_type::f.span(), BRC_RS_29(__VA_ARGS__)
#define BRC_RS_31(f, ...) record_type::f.span(), BRC_RS_30(__VA_ARGS__)
#define BRC_RS_32(f, ...) record_type::f.span(), BRC_RS_31(__VA_ARGS__)
#define BRC_RS_33(f, ...) record_type::f.span(), BRC_RS_32(__VA_ARGS__)
#define BRC_RS_34(f, ...) record_type::f.span(), BRC_RS_33(__VA_ARGS__)
#define BRC_RS_35(f, ...) record_type::f.span(), BRC_RS_34(__VA_ARGS__)
#define BRC_RS_36(f, ...) record_type::f.span(), BRC_RS_35(__VA_ARGS__)
#define BRC_RS_37(f, ...) record_type::f.span(), BRC_RS_36(__VA_ARGS__)
#define BRC_RS_38(f, ...) record_type::f.span(), BRC_RS_37(__VA_ARGS__)
#define BRC_RS_39(f, ...) record_type::f.span(), BRC_RS_38(__VA_ARGS__)
#define BRC_RS_40(f, ...) record_type::f.span(), BRC_RS_39(__VA_ARGS__)
#define BRC_RS_41(f, ...) record_type::f.span(), BRC_RS_40(__VA_ARGS__)
#define BRC_RS_42(f, ...) record_type::f.span(), BRC_RS_41(__VA_ARGS__)
#define BRC_RS_43(f, ...) record_type::f.span(), BRC_RS_42(__VA_ARGS__)
#define BRC_RS_44(f, ...) record_type::f.span(), BRC_RS_43(__VA_ARGS__)
#define BRC_RS_45(f, ...) record_type::f.span(), BRC_RS_44(__VA_ARGS__)
#define BRC_RS_46(f, ...) record_type::f.span(), BRC_RS_45(__VA_ARGS__)
#define BRC_RS_47(f, ...) record_type::f.span(), BRC_RS_46(__VA_ARGS__)
#define BRC_RS_48(f, ...) record_type::f.span(), BRC_RS_47(__VA_ARGS__)
#define BRC_RS_49(f, ...) record_type::f.span(), BRC_RS_48(__VA_ARGS__)
#define BRC_RS_50(f, ...) record_type::f.span(), BRC_RS_49(__VA_ARGS__)
#define BRC_RS_51(f, ...) record_type::f.span(), BRC_RS_50(__VA_ARGS__)
#define BRC_RS_52(f, ...) record_type::f.span(), BRC_RS_51(__VA_ARGS__)
#define BRC_RS_53(f, ...) record_type::f.span(), BRC_RS_52(__VA_ARGS__)
#define BRC_RS_54(f, ...) record_type::f.span(), BRC_RS_53(__VA_ARGS__)
#define BRC_RS_55(f, ...) record_type::f.span(), BRC_RS_54(__VA_ARGS__)
#define BRC_RS_56(f, ...) record_type::f.span(), BRC_RS_55(__VA_ARGS__)
#define BRC_RS_57(f, ...) record_type::f.span(), BRC_RS_56(__VA_ARGS__)
#define BRC_RS_58(f, ...) record_type::f.span(), BRC_RS_57(__VA_ARGS__)
#define BRC_RS_59(f, ...) record_type::f.span(), BRC_RS_58(__VA_ARGS__)
#define BRC_RS_60(f, ...) record_type::f.span(), BRC_RS_59(__VA_ARGS__)
#define BRC_RS_61(f, ...) record_type::f.span(), BRC_RS_60(__VA_ARGS__)
#define BRC_RS_62(f, ...) record_type::f.span(), BRC_RS_61(__VA_ARGS__)
#define BRC_RS_63(f, ...) record_type::f.span(), BRC_RS_62(__VA_ARGS__)
#define BRC_RS_64(f, ...) record_type::f.span(), BRC_RS_63(__VA_ARGS__)
#define BRC_RS_65(f, ...) record_type::f.span(), BRC_RS_64(__VA_ARGS__)
#define BRC_RS_66(f, ...) record_type::f.span(), BRC_RS_65(__VA_ARGS__)
#define BRC_RS_67(f, ...) record_type::f.span(), BRC_RS_66(__VA_ARGS__)
#define BRC_RS_68(f, ...) record_type::f.span(), BRC_RS_67(__VA_ARGS__)
#define BRC_RS_69(f, ...) record_type::f.span(), BRC_RS_68(__VA_ARGS__)
#define BRC_RS_70(f, ...) record_type::f.span(), BRC_RS_69(__VA_ARGS__)
#define BRC_RS_71(f, ...) record_type::f.span(), BRC_RS_70(__VA_ARGS__)
#define BRC_RS_72(f, ...) record_type::f.span(), BRC_RS_71(__VA_ARGS__)
#define BRC_RS_73(f, ...) record_type::f.span(), BRC_RS_72(__VA_ARGS__)
#define BRC_RS_74(f, ...) record_type::f.span(), BRC_RS_73(__VA_ARGS__)
#define BRC_RS_75(f, ...) record_type::f.span(), BRC_RS_74(__VA_ARGS__)
#define BRC_RS_76(f, ...) record_type::f.span(), BRC_RS_75(__VA_ARGS__)
#define BRC_RS_77(f, ...) record_type::f.span(), BRC_RS_76(__VA_ARGS__)
#define BRC_RS_78(f, ...) record_type::f.span(), BRC_RS_77(__VA_ARGS__)
#define BRC_RS_79(f, ...) record_type::f.span(), BRC_RS_78(__VA_ARGS__)
#define BRC_RS_80(f, ...) record_type::f.span(), BRC_RS_79(__VA_ARGS__)
#define BRC_RS_81(f, ...) record_type::f.span(), BRC_RS_80(__VA_ARGS__)
#define BRC_RS_82(f, ...) record_type::f.span(), BRC_RS_81(__VA_ARGS__)
#define BRC_RS_83(f, ...) record_type::f.span(), BRC_RS_82(__VA_ARGS__)
#define BRC_RS_84(f, ...) record_type::f.span(), BRC_RS_83(__VA_ARGS__)
#define BRC_RS_85(f, ...) record_type::f.span(), BRC_RS_84(__VA_ARGS__)
#define BRC_RS_86(f, ...) record_type::f.span(), BRC_RS_85(__VA_ARGS__)
#define BRC_RS_87(f, ...) record_type::f.span(), BRC_RS_86(__VA_ARGS__)
#define BRC_RS_88(f, ...) record_type::f.span(), BRC_RS_87(__VA_ARGS__)
#define BRC_RS_89(f, ...) record_type::f.span(), BRC_RS_88(__VA_ARGS__)
#define BRC_RS_90(f, ...) record_type::f.span(), BRC_RS_89(__VA_ARGS__)
#define BRC_RS_91(f, ...) record_type::f.span(), BRC_RS_90(__VA_ARGS__)
#define BRC_RS_92(f, ...) record_type::f.span(), BRC_RS_91(__VA_ARGS__)
#define BRC_RS_93(f, ...) record_type::f.span(), BRC_RS_92(__VA_ARGS__)
#define BRC_RS_94(f, ...) record_type::f.span(), BRC_RS_93(__VA_ARGS__)
#define BRC_RS_95(f, ...) record_type::f.span(), BRC_RS_94(__VA_ARGS__)
#define BRC_RS_96(f, ...) record_type::f.span(), BRC_RS_95(__VA_ARGS__)
#define BRC_RS_97(f, ...) record_type::f.span(), BRC_RS_96(__VA_ARGS__)
#define BRC_RS_98(f, ...) record_type::f.span(), BRC_RS_97(__VA_ARGS__)
#define BRC_RS_99(f, ...) record_type::f.span(), BRC_RS_98(__VA_ARGS__)
#define BRC_RS_100(f, ...) record_type::f.span(), BRC_RS_99(__VA_ARGS__)
#define BRC_RS_101(f, ...) record_type::f.span(), BRC_RS_100(__VA_ARGS__)
#define BRC_RS_102(f, ...) record_type::f.span(), BRC_RS_101(__VA_ARGS__)
#define BRC_RS_103(f, ...) record_type::f.span(), BRC_RS_102(__VA_ARGS__)
#define BRC_RS_104(f, ...) record_type::f.span(), BRC_RS_103(__VA_ARGS__)
#define BRC_RS_105(f, ...) record_type::f.span(), BRC_RS_104(__VA_ARGS__)
#define BRC_RS_106(f, ...) record_type::f.span(), BRC_RS_105(__VA_ARGS__)
#define BRC_RS_107(f, ...) record_type::f.span(), BRC_RS_106(__VA_ARGS__)
#define BRC_RS_108(f, ...) record_type::f.span(), BRC_RS_107(__VA_ARGS__)
#define BRC_RS_109(f, ...) record_type::f.span(), BRC_RS_108(__VA_ARGS__)
#define BRC_RS_110(f, ...) record_type::f.span(), BRC_RS_109(__VA_ARGS__)
#define BRC_RS_111(f, ...) record_type::f.span(), BRC_RS_110(__VA_ARGS__)
#define BRC_RS_112(f, ...) record_type::f.span(), BRC_RS_111(__VA_ARGS__)
#define BRC_RS_113(f, ...) record_type::f.span(), BRC_RS_112(__VA_ARGS__)
#define BRC_RS_114(f, ...) record_type::f.span(), BRC_RS_113(__VA_ARGS__)
#define BRC_RS_115(f, ...) record_type::f.span(), BRC_RS_114(__VA_ARGS__)
#define BRC_RS_116(f, ...) record_type::f.span(), BRC_RS_115(__VA_ARGS__)
#define BRC_RS_117(f, ...) record_type::f.span(), BRC_RS_116(__VA_ARGS__)
#define BRC_RS_118(f, ...) record_type::f.span(), BRC_RS_117(__VA_ARGS__)
#define BRC_RS_119(f, ...) record_type::f.span(), BRC_RS_118(__VA_ARGS__)
#define BRC_RS_120(f, ...) record_type::f.span(), BRC_RS_119(__VA_ARGS__)
#define BRC_RS_121(f, ...) record_type::f.span(), BRC_RS_120(__VA_ARGS__)
#define BRC_RS_122(f, ...) record_type::f.span(), BRC_RS_121(__VA_ARGS__)
#define BRC_RS_123(f, ...) record_type::f.span(), BRC_RS_122(__VA_ARGS__)
#define BRC_RS_124(f, ...) record_type::f.span(), BRC_RS_123(__VA_ARGS__)
#define BRC_RS_125(f, ...) record_type::f.span(), BRC_RS_124(__VA_ARGS__)
#define BRC_RS_126(f, ...) record_type::f.span(), BRC_RS_125(__VA_ARGS__)
#define BRC_RS_127(f, ...) record_type::f.span(), BRC_RS_126(__VA_ARGS__)
#define BRC_RS_128(f, ...) record_type::f.span(), BRC_RS_127(__VA_ARGS__)

// Typed loads and stores of a field of the record at base (Core::ld, Core::st). The value of a store
// converts to the field's type at the call, so a constant the field cannot hold (70000 into 16 bits)
// is the compiler's constant-conversion diagnostic, an error in the Core's code
// (game/runtime/CMakeLists.txt); a computed value is cut to the field's width, as the EE's store is.
template <class T, bool V, class O>
T Core::ld(uint32_t base, field<T, V, O> f) const {
  return field_word<T>::get(load<typename field_word<T>::type>(base + f.off));
}
template <class T, bool V, class O>
void Core::st(uint32_t base, field<T, V, O> f, typename store_arg<T>::type v) {
  store<typename field_word<T>::type>(base + f.off, field_word<T>::put(v));
}
template <class R, class T, bool V, class O>
  requires record_field_of<R, O>
T Core::ld(rec_addr<R> base, field<T, V, O> f) const {
  return ld(base.addr(), f);
}
template <class R, class T, bool V, class O>
  requires record_field_of<R, O>
void Core::st(rec_addr<R> base, field<T, V, O> f, typename store_arg<T>::type v) {
  st(base.addr(), f, v);
}

// One record, its whole span checked once: `auto w = c.record<Mover>(r);` traps unless
// [r, r + Mover::bytes) lies in the linear memory, and then `w.ld(Mover::timer)` and
// `w.st(Mover::timer, t - 1)` reach their fields with no check of their own (a store still marks its
// page). Only R's own fields compile here: another record's field, or an owner-free one, is no
// candidate (record_takes<R, F> below tells). An R field that still lies outside R (an element of
// R's field_table) traps like an access outside the memory. This is how a function that works
// through a record field by field pays one check instead of one per access.
template <class R>
class record_ref {
 public:
  record_ref(Core& c, uint32_t base) : base_(base) {
    c.check(base, R::bytes);
    p_ = c.mem + base;
  }
  uint32_t addr() const { return base_; }

  template <class T, bool V, class O>
    requires std::is_same_v<O, R>
  T ld(field<T, V, O> f) const {
    inside<T>(f);
    typename field_word<T>::type w;
    std::memcpy(&w, p_ + f.off, sizeof w);
    return field_word<T>::get(w);
  }
  template <class T, bool V, class O>
    requires std::is_same_v<O, R>
  void st(field<T, V, O> f, typename store_arg<T>::type v) {
    inside<T>(f);
    auto* at = reinterpret_cast<guest_byte*>(p_ + f.off);
    using word = typename field_word<T>::type;
    Core::put_bytes(at, word(field_word<T>::put(v)), std::make_index_sequence<sizeof(word)>());
    Core::mark(base_ + f.off, field_bytes<T>());
  }

 private:
  // Known at compile time for a named field, so it costs nothing there.
  template <class T, bool V, class O>
  static void inside(field<T, V, O> f) {
    if (uint64_t(f.off) + field_bytes<T>() > R::bytes) core_raise(WASM_RT_TRAP_OOB);
  }

  uint32_t base_;
  uint8_t* p_;
};

template <class R>
record_ref<R> Core::record(uint32_t base) {
  return record_ref<R>(*this, base);
}
template <class R, class Q>
  requires(std::is_void_v<R> || std::is_same_v<R, Q>)
record_ref<Q> Core::record(rec_addr<Q> base) {
  return record_ref<Q>(*this, base.addr());
}

// Whether a record opened as R takes field F, and whether a typed address of R does (for the checks
// that another record's field does not compile there).
template <class R, class F>
concept record_takes = requires(record_ref<R> r, F f) { r.ld(f); };
template <class R, class F>
concept addr_takes = requires(Core& c, rec_addr<R> a, F f) { c.ld(a, f); };
