// Typed record fields: width and signedness come from the field, arrays check their index, and the
// record check finds fields outside the record or overlapping without a view.
#include "game/runtime/record.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "testing/core_kit.h"
#include "testing/disc_kit.h"

namespace record_test {

struct Sample : brc_record<Sample> {
  static constexpr field<int16_t> vital{0};
  static constexpr field<uint8_t> flags{2};
  static constexpr field<ee_f32> speed{4};
  static constexpr field_array<uint32_t, 3> slots{8};
  static constexpr view<uint8_t> slot0_low{8};  // the first slot's low byte, read on its own
  static constexpr uint32_t bytes = 20;
};
BRC_RECORD(Sample, vital, flags, speed, slots, slot0_low);

TEST(Record, FieldsCarryTheirWidthAndSign) {
  brc_test::test_core t;
  const uint32_t r = 0x2000;
  t.c.fill(r, 0xFF, Sample::bytes);
  t.c.st(r, Sample::vital, -2);
  static_assert(std::is_same_v<decltype(t.c.ld(r, Sample::vital)), int16_t>);
  EXPECT_EQ(t.c.ld(r, Sample::vital), -2);
  EXPECT_EQ(t.c.ld(r, Sample::flags), 0xFFu) << "a 16-bit store leaves the next byte";
  t.c.st(r, Sample::speed, ee_f32{0x3F800000});
  EXPECT_EQ(t.c.ld(r, Sample::speed).bits, 0x3F800000u);
  t.c.st(r, Sample::slots.at(2), 0x11223344u);
  EXPECT_EQ(t.c.ld_u32(r + 16), 0x11223344u);
  t.c.st(r, Sample::slots.at(0), 0xAABBCCDDu);
  EXPECT_EQ(t.c.ld(r, Sample::slot0_low), 0xDDu);
}

TEST(Record, AnArrayIndexPastTheEndTraps) {
  brc_test::test_core t;
  EXPECT_EQ(brc_test::trap_of([&] { t.c.st(0x2000, Sample::slots.at(3), 1u); }), WASM_RT_TRAP_OOB);
  EXPECT_EQ(brc_test::trap_what([&] { (void)Sample::slots.at(3); }), "a record's array was indexed past its end");
  EXPECT_EQ(t.c.ld_u32(0x2000 + 20), 0u) << "nothing written";
}

// A table indexed by game data: no bound of its own, so the accessor's check is what stops a bad index.
struct Jobs : brc_record<Jobs> {
  static constexpr field_table<uint32_t> job{4};
};

TEST(Record, ATableIsBoundedOnlyByGuestMemory) {
  brc_test::test_core t;
  t.c.st(0x2000, Jobs::job.at(3), 0x100300u);
  EXPECT_EQ(t.c.ld_u32(0x2000 + 4 + 12), 0x100300u);
  EXPECT_EQ(Jobs::job.at(0x40000000u).in(0x2000), 0x2004u) << "32-bit address arithmetic";
  EXPECT_EQ(brc_test::trap_of([&] { (void)t.c.ld(0x2000, Jobs::job.at(0x20000000u)); }), WASM_RT_TRAP_OOB);
}

// A record checked once: over 64 KB of host memory, so a record can sit at the memory's end.
class RecordRef : public ::testing::Test {
 protected:
  void SetUp() override {
    c.mem = mem.data();
    c.mem_size = mem.size();
    std::memset(brc_core_dirty, 0, sizeof brc_core_dirty);
  }
  std::vector<uint8_t> mem = std::vector<uint8_t>(0x10000);
  Core c;
};

TEST_F(RecordRef, FieldsReadAndWriteAsTheCheckedAccessorsDo) {
  auto w = c.record<Sample>(0x1FF0);  // crosses into page 2 at its field speed
  EXPECT_EQ(w.addr(), 0x1FF0u);
  w.st(Sample::vital, -2);
  w.st(Sample::speed, ee_f32{0x3F800000});
  w.st(Sample::slots.at(2), 0x11223344u);
  EXPECT_EQ(c.ld(0x1FF0, Sample::vital), -2);
  EXPECT_EQ(c.ld_u32(0x1FF0 + 4), 0x3F800000u);
  EXPECT_EQ(c.ld_u32(0x1FF0 + 16), 0x11223344u);
  static_assert(std::is_same_v<decltype(w.ld(Sample::vital)), int16_t>);
  EXPECT_EQ(w.ld(Sample::vital), -2);
  EXPECT_EQ(w.ld(Sample::speed).bits, 0x3F800000u);
  c.st_u32(0x1FF0 + 8, 0xAABBCCDDu);
  EXPECT_EQ(w.ld(Sample::slot0_low), 0xDDu) << "reads see the memory, not a copy";
  EXPECT_EQ(brc_core_dirty[1], 1);
  EXPECT_EQ(brc_core_dirty[2], 1) << "each store marks the page it lands in";
  EXPECT_EQ(brc_core_dirty[3], 0);
}

TEST_F(RecordRef, LoadsMarkNothingAndTheSpanIsCheckedWhole) {
  auto w = c.record<Sample>(0x3000);
  (void)w.ld(Sample::slots.at(1));
  EXPECT_EQ(brc_core_dirty[3], 0);
  EXPECT_NO_THROW((void)c.record<Sample>(0x10000 - Sample::bytes)) << "ending at the memory's end";
  EXPECT_EQ(brc_test::trap_of([&] { (void)c.record<Sample>(0x10000 - Sample::bytes + 1); }), WASM_RT_TRAP_OOB)
      << "its first field is inside, its last is not";
  EXPECT_EQ(brc_test::trap_of([&] { (void)c.record<Sample>(0xFFFFFFF0u); }), WASM_RT_TRAP_OOB);
}

// A record whose last field is a table: an entry computed from game data can still lie past the
// record's end, and that traps like an access outside the memory.
struct Queue : brc_record<Queue> {
  static constexpr field<uint32_t> count{0};
  static constexpr field_table<uint32_t> slot{4};
  static constexpr uint32_t bytes = 12;
};
BRC_RECORD(Queue, count);

TEST_F(RecordRef, ATableEntryOutsideTheRecordTraps) {
  auto w = c.record<Queue>(0x3000);
  EXPECT_EQ(brc_test::trap_of([&] { (void)w.ld(Queue::slot.at(2)); }), WASM_RT_TRAP_OOB) << "4 + 8 + 4 > 12";
  EXPECT_EQ(brc_test::trap_of([&] { w.st(Queue::slot.at(2), 1u); }), WASM_RT_TRAP_OOB);
  EXPECT_EQ(c.ld_u32(0x3000 + 12), 0u) << "nothing written";
  w.st(Queue::slot.at(1), 7u);
  EXPECT_EQ(w.ld(Queue::slot.at(1)), 7u) << "4 + 4 + 4 fits";
}

// An opened record takes its own fields only: another record's field, or an owner-free one, does
// not compile there, while the plain accessors take any field at any address.
template <class F>
concept core_takes = requires(Core& c, F f) { c.ld(0u, f); };
struct Other : brc_record<Other> {
  static constexpr field<int16_t> vital{0};  // Sample's name, offset and type, another owner
  static constexpr view_array<uint8_t, 2> pair{0};
  static constexpr uint32_t bytes = 4;
};
BRC_RECORD(Other, vital, pair);
static_assert(record_takes<Sample, decltype(Sample::vital)>);
static_assert(record_takes<Sample, decltype(Sample::slots.at(0))>);
static_assert(record_takes<Sample, decltype(Sample::slot0_low)>);
static_assert(record_takes<Queue, decltype(Queue::slot.at(0))>);
static_assert(!record_takes<Sample, decltype(Other::vital)>);
static_assert(!record_takes<Sample, decltype(Other::pair.at(0))>);
static_assert(!record_takes<Sample, decltype(Jobs::job.at(0))>);
static_assert(!record_takes<Other, decltype(Sample::vital)>);
static_assert(!record_takes<Sample, field<int16_t>>, "an owner-free field is no record's");
static_assert(core_takes<decltype(Other::vital)> && core_takes<decltype(Jobs::job.at(0))> && core_takes<field<int16_t>>);

TEST(Record, AFieldConvertsToTheOwnerFreeForm) {
  brc_test::test_core t;
  const field<int16_t> any = Other::vital;  // a helper over several records' words takes this form
  t.c.st(0x2000, Sample::vital, -5);
  EXPECT_EQ(t.c.ld(0x2000, any), -5);
  EXPECT_EQ(any.off, Other::vital.off);
}

// A typed address takes its record's own fields and owner-free ones. Another record's field does not
// compile there, in a load, a store or a field's in(); nor does opening it as another record, or
// storing it into a field that holds another record's address.
struct Holder : brc_record<Holder> {
  static constexpr field<rec_addr<Sample>> sample{0};  // a Sample's address
  static constexpr field<rec_addr<Other>> other{4};
  static constexpr field_array<Sample, 2> pair{8};     // two Samples inside
  static constexpr uint32_t bytes = 48;
};
BRC_RECORD(Holder, sample, other, pair);
template <class R, class F>
concept addr_stores = requires(Core& c, rec_addr<R> a, F f) { c.st(a, f, 0); };
template <class F, class V>
concept field_stores = requires(Core& c, F f, V v) { c.st(0u, f, v); };
template <class R, class Q>
concept opens_as = requires(Core& c, rec_addr<Q> a) { c.record<R>(a); };
template <class R, class F>
concept places_at = requires(F f, rec_addr<R> a) { f.in(a); };
static_assert(addr_takes<Sample, decltype(Sample::vital)> && addr_takes<Sample, decltype(Sample::slots.at(1))>);
static_assert(addr_takes<Sample, field<int16_t>>, "an owner-free field goes anywhere");
static_assert(!addr_takes<Sample, decltype(Other::vital)>, "Other's field at a Sample");
static_assert(!addr_takes<Other, decltype(Sample::vital)>);
static_assert(!addr_takes<Sample, decltype(Jobs::job.at(0))>);
static_assert(addr_stores<Sample, decltype(Sample::vital)> && !addr_stores<Sample, decltype(Other::vital)>);
static_assert(field_stores<decltype(Holder::sample), rec_addr<Sample>>);
static_assert(field_stores<decltype(Holder::sample), uint32_t>, "a plain word, as the game's code has it");
static_assert(!field_stores<decltype(Holder::sample), rec_addr<Other>>);
static_assert(opens_as<Sample, Sample> && !opens_as<Other, Sample>);
static_assert(places_at<Sample, decltype(Sample::speed)> && places_at<Sample, decltype(Sample::slots)>);
static_assert(!places_at<Sample, decltype(Other::vital)> && !places_at<Sample, decltype(Other::pair)>);
static_assert(!places_at<Sample, decltype(Jobs::job)>);
static_assert(!std::is_convertible_v<uint32_t, rec_addr<Sample>>, "made from a plain address only explicitly");
static_assert(std::is_convertible_v<rec_addr<Sample>, uint32_t>, "and passed on as one");
static_assert(sizeof(rec_addr<Sample>) == 4 && std::is_trivially_copyable_v<rec_addr<Sample>>);
static_assert(std::is_same_v<decltype(std::declval<Core&>().ld(0u, Holder::sample)), rec_addr<Sample>>);
static_assert(std::is_same_v<decltype(Holder::pair.at(1).in(0u)), rec_addr<Sample>>, "a nested record's is typed");
static_assert(std::is_same_v<decltype(Sample::vital.in(0u)), uint32_t>);

TEST(Record, ATypedAddressReachesTheSameBytes) {
  brc_test::test_core t;
  const rec_addr<Holder> h{0x2000};
  const rec_addr<Sample> s = Holder::pair.at(1).in(h);
  EXPECT_EQ(s.addr(), 0x2000u + 8 + 20);
  t.c.st(h, Holder::sample, s);
  EXPECT_EQ(t.c.ld_u32(0x2000), s.addr()) << "an address field holds the plain word";
  const rec_addr<Sample> back = t.c.ld(h, Holder::sample);
  EXPECT_EQ(back, s);
  t.c.st(back, Sample::vital, -3);
  EXPECT_EQ(t.c.ld(s.addr(), Sample::vital), -3);
  auto w = t.c.record(back);
  static_assert(std::is_same_v<decltype(w), record_ref<Sample>>, "opened as the address's record");
  w.st(Sample::flags, 7);
  EXPECT_EQ(t.c.ld_u8(s + 2), 7u);
  t.c.st(h, Holder::other, 0x3000u);
  EXPECT_EQ(t.c.record<Holder>(h).ld(Holder::other).addr(), 0x3000u);
}

// A computed value is cut to its field's width, as the EE's store cuts it; a constant that does not fit
// is refused at compile time (the next test).
TEST(Record, AComputedValueIsCutToItsField) {
  brc_test::test_core t;
  int32_t computed = 70000;
  t.c.fill(0x2000, 0xEE, Sample::bytes);
  t.c.st(rec_addr<Sample>{0x2000}, Sample::vital, computed);
  EXPECT_EQ(t.c.ld_u16(0x2000), 70000u & 0xFFFF);
  EXPECT_EQ(t.c.ld(0x2000, Sample::flags), 0xEEu) << "no more than the field's bytes";
  computed = -1;
  t.c.record<Sample>(0x2000).st(Sample::flags, computed);
  EXPECT_EQ(t.c.ld(0x2000, Sample::flags), 0xFFu);
}

// A constant stored into a field that cannot hold it fails to compile, in every form of store; one
// that fits, and a computed value, compile. The probes are compiled as Core code is: this build's
// compiler with the options brc_runtime gives (game/runtime/CMakeLists.txt).
TEST(Record, AConstantThatDoesNotFitItsFieldDoesNotCompile) {
  const std::string head =
      "#include \"game/runtime/record.h\"\n"
      "struct P : brc_record<P> {\n"
      "  static constexpr field<int16_t> half{0};\n"
      "  static constexpr field<uint16_t> uhalf{2};\n"
      "  static constexpr field<uint8_t> byte{4};\n"
      "  static constexpr field<int8_t> sbyte{5};\n"
      "  static constexpr uint32_t bytes = 8;\n"
      "};\n"
      "BRC_RECORD(P, half, uhalf, byte, sbyte);\n"
      "void probe(Core& c, rec_addr<P> p, int32_t x) {\n"
      "  auto r = c.record(p);\n";
  const int line = 12;  // the probe's store
  struct Case {
    const char* store;
    bool compiles;
  };
  const Case cases[] = {
      {"c.st(p, P::half, 70000);", false},  // the 16-bit field of the example: 70000 would store 4464
      {"c.st(p.addr(), P::uhalf, 70000);", false},
      {"r.st(P::byte, 256);", false},
      {"c.st(p, P::sbyte, -129);", false},
      {"c.st_u16(p, 0x12345);", false},
      {"c.st(p, P::half, x); c.st(p, P::byte, x); r.st(P::uhalf, x);", true},  // computed: cut
      {"c.st(p, P::half, -32768); c.st(p, P::uhalf, 65535); r.st(P::byte, 255); c.st(p, P::sbyte, -128);", true},
  };
  brc_test::temp_dir tmp;
  int n = 0;
  for (const Case& k : cases) {
    const brc_test::fs::path probe = tmp.path() / ("probe" + std::to_string(n++) + ".cpp");
    brc_test::write_file(probe, head + "  " + k.store + "\n  (void)r;\n}\n");
    const brc_test::run_result res = brc_test::run(std::string(BRC_CXX_COMPILER) + " -std=c++20 -fsyntax-only @" +
                                                   brc_test::quote(BRC_CORE_PROBE_FLAGS) + " " + brc_test::quote(probe));
    if (k.compiles) {
      EXPECT_EQ(res.code, 0) << k.store << ":\n" << res.log;
    } else {
      EXPECT_NE(res.code, 0) << k.store << " compiled";
      const std::string at = probe.filename().string() + ":" + std::to_string(line) + ":";
      EXPECT_NE(res.log.find(at), std::string::npos) << k.store << ": no error at its line\n" << res.log;
      EXPECT_NE(res.log.find("error"), std::string::npos) << k.store << ":\n" << res.log;
    }
  }
}

TEST(Record, TheCheckFindsOverlapsAndFieldsOutside) {
  struct Case {
    std::initializer_list<field_span> spans;
    uint32_t size;
    bool ok;
  };
  const Case cases[] = {
      {{{0, 4, false}, {4, 4, false}}, 8, true},
      {{{0, 4, false}, {3, 1, false}}, 8, false},   // overlap
      {{{0, 4, false}, {3, 1, true}}, 8, true},     // the same as a declared view
      {{{0, 4, false}, {6, 4, false}}, 8, false},   // past the size
      {{{0, 4, false}, {6, 4, true}}, 8, false},    // a view must lie inside too
      {{{0xFFFFFFFCu, 8, false}}, 8, false},        // no wrap-around
  };
  for (const Case& k : cases) EXPECT_EQ(record_fields_ok(k.size, k.spans), k.ok);
}

// ---- The records check of game code (cmake/CheckRecords.cmake) ------------------------------------

TEST(RecordsCheck, FindsUnlistedFieldsAndRawOffsets) {
  struct Case {
    const char* what;
    const char* check;
    const char* file;
    const char* text;
    const char* finding;  // nullptr: the folder passes
  };
  const char* const listed =
      "struct A : brc_record<A> {\n"
      "  static constexpr field<uint32_t> x{0};\n"
      "  static constexpr view_array<uint8_t, 4> x_bytes{0};\n"
      "  static constexpr field_table<uint32_t> rest{4};  // a table is never listed\n"
      "  struct Inner {\n"
      "    static constexpr field<uint8_t> deep{0};\n"
      "  };\n"
      "  static constexpr uint32_t bytes = 4;\n"
      "};\n"
      "BRC_RECORD(A,\n           x, x_bytes);\n"
      "uint32_t f(Core& c, uint32_t a) { return c.ld(a, A::x) + c.ld_u32(a) + c.ld_u32(a + n) + 4; }\n"
      "// c.ld_u32(a + 4) in a comment\n";
  const Case cases[] = {
      {"every field listed, no raw offset", "all", "a.h", listed, nullptr},
      {"a test file may count", "all", "a_test.cpp", "void t(Core& c) { c.st_u32(0x1000 + 12, 1); }\n", nullptr},
      {"so may a test kit", "all", "sub/b_kit.h", "void t(Core& c) { c.st_u32(0x1000 + 12, 1); }\n", nullptr},
      {"a field left out of the list", "lists", "b.h",
       "struct B : brc_record<B> {\n  static constexpr field<uint32_t> x{0};\n"
       "  static constexpr view<uint16_t> xlow{0};\n  static constexpr uint32_t bytes = 4;\n};\nBRC_RECORD(B, x);\n",
       "b.h:3: B::xlow is not in BRC_RECORD(B, ...)"},
      {"a name that only starts a listed one", "lists", "b.h",
       "struct B : brc_record<B> {\n  static constexpr field<uint32_t> pos{0};\n"
       "  static constexpr field<uint32_t> posx{4};\n  static constexpr uint32_t bytes = 8;\n};\nBRC_RECORD(B, posx);\n",
       "b.h:2: B::pos is not in BRC_RECORD(B, ...)"},
      {"another record's list does not count", "lists", "b.h",
       "struct B : brc_record<B> {\n  static constexpr field<uint32_t> x{0};\n  static constexpr uint32_t bytes = 4;\n};\n"
       "struct C : brc_record<C> {\n  static constexpr field<uint32_t> x{0};\n  static constexpr uint32_t bytes = 4;\n};\n"
       "BRC_RECORD(C, x);\n",
       "b.h:1: B has fields and no BRC_RECORD(B, ...)"},
      {"the wrong owner", "lists", "b.h",
       "struct B : brc_record<C> {\n  static constexpr field<uint32_t> x{0};\n  static constexpr uint32_t bytes = 4;\n};\n"
       "BRC_RECORD(B, x);\n",
       "b.h:1: B names another record as its owner: brc_record<C>"},
      {"a load at + N", "offsets", "sub/c.cpp", "int a;\nuint8_t k = c.ld_u8(buf + 1) & 0xF0;\n",
       "sub/c.cpp:2: an address with a raw offset: 'ld_u8(buf + 1'"},
      {"a store at + 0x hex, address from a call", "offsets", "c.cpp",
       "  c.st_u64(core_addr(c, brc_sym_X) + 0x10, v);\n", "c.cpp:1: an address with a raw offset"},
      {"a typed store at + N", "offsets", "c.cpp", "c.st(out + 4u, Point::y, 1);\n",
       "c.cpp:1: an address with a raw offset: 'st(out + 4'"},
      {"a load through a record at + N", "offsets", "c.cpp", "x = w.ld(list + GclEntry::bytes * n + 12);\n",
       "an address with a raw offset"},
  };
  brc_test::temp_dir tmp;
  int n = 0;
  for (const Case& k : cases) {
    brc_test::fs::path root = tmp.path() / std::to_string(n++);
    brc_test::write_file(root / k.file, std::string_view(k.text));
    brc_test::run_result res = brc_test::run(std::string(BRC_CMAKE_COMMAND) + " -DROOT=" + brc_test::quote(root) +
                                             " -DCHECK=" + k.check + " -P " + brc_test::quote(BRC_RECORDS_CHECK));
    if (k.finding) {
      EXPECT_NE(res.code, 0) << k.what << ":\n" << res.log;
      EXPECT_NE(res.log.find(k.finding), std::string::npos) << k.what << ":\n" << res.log;
    } else {
      EXPECT_EQ(res.code, 0) << k.what << ":\n" << res.log;
    }
  }
}

}  // namespace record_test
