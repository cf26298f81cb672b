// Animation cells and tables, proved by the per-id tables, animation tables, texture slots and work
// fields they leave, by the play data they hand on (the sides' chain-table words and the type byte
// the play-data loader clears), and by the loaded markers the fixed-picture loader leaves.
#include "game/draw/cells.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/battle/anime.h"
#include "game/battle/player.h"
#include "game/records/battle.h"
#include "game/records/rows/anime_commands.h"
#include "game/records/rows/player.h"
#include "game/records/rows/pools.h"
#include "game/records/rows/screen_scale.h"
#include "game/draw/draw_kit.h"
#include "game/draw/fonts.h"
#include "game/draw/packet.h"
#include "game/draw/play_param.h"
#include "game/draw/rows/cells.h"
#include "game/draw/rows/palettes.h"
#include "game/draw/rows/play_param.h"
#include "game/draw/rows/sprite_arg.h"
#include "game/draw/rows/texture_sets.h"
#include "game/draw/rows/textures.h"
#include "game/draw/texture_sets.h"
#include "game/draw/textures.h"
#include "game/system/heap.h"
#include "game/system/rows/game_info.h"
#include "game/system/rows/heap.h"
#include "game/system/userinfo.h"
#include "testing/core_kit.h"
#include "testing/host_kit.h"

namespace cells_test {

using brc_test::row_addr;

const uint32_t kCommands = row_addr(brc_sym_AfCommandTable);
// SetUp stores this as both InstTbTop and InstTbNext, so the first animation table any test builds
// starts here and next() reads kWork until one is built.
constexpr uint32_t kWork = 0x600000;     // the animation-table work
// Scratch stream for the GetInstTb and GetCellBeginAddr tests, rewritten by each case.
constexpr uint32_t kStream = 0x610000;
constexpr uint32_t kFile = 0x620000;
// ObjIdLists entry 2 points at kLists + 0x40, which holds ids 40 and 7, one per sub-file in link
// order.
constexpr uint32_t kLists = 0x630000;    // the id lists the boot executable points at
constexpr uint32_t kObj = 0x640000;      // a CharacterWork
constexpr uint32_t kCells = 0x641000;    // its cell table
constexpr uint32_t kGcls = 0x642000;     // its GCL table
constexpr uint32_t kList = 0x642100;     // the GCL list of image 2
constexpr uint32_t kImages = 0x650000;   // cell c's picture at kImages + 0x100 c
constexpr uint32_t kPalette = 0x660000;  // the work's default palette image
// Slot s's record sits at kSlots + PxfSlot::bytes * s; source() reads its source word.
const uint32_t kSlots = row_addr(brc_sym_pxf_slots);
// tables() concatenates them in this order, so entry id of table t is at index t * OBJ_IDS + id,
// the inst table being t = 3.
const uint32_t kTables[] = {row_addr(brc_sym_cell_top), row_addr(brc_sym_gcl_top), row_addr(brc_sym_pal_top),
                            row_addr(brc_sym_inst_top)};  // cell, gcl, pal, inst

// The command table's lengths: 0 a frame (8 bytes), 1 four bytes, 2 twelve (its low bits ignored), 3
// and 4 lengths that would not move a walk on.
const uint32_t kLength[] = {8, 4, 0x0E, 0, 2};

// Bytes written one after another into guest memory.
struct writer {
  // Each store advances at past what it wrote.
  Core& c;
  uint32_t at;
  void u8(uint8_t v) { c.st_u8(at++, v); }
  void u16(uint16_t v) {
    c.st_u16(at, v);
    at += 2;
  }
  void u32(uint32_t v) {
    c.st_u32(at, v);
    at += 4;
  }
  // An animation: its 8 header bytes, the commands (each padded to its length), the end command.
  uint32_t anim(std::initializer_list<uint8_t> commands) {
    // Returned so callers can compare it with the pointers GetInstTb records, which are animation
    // starts, header included.
    const uint32_t start = at;
    // Two filler header words; the walks tested below step over these 8 bytes before the first
    // command.
    u32(0x11111111);
    u32(0x22222222);
    for (uint8_t id : commands) {
      // Padding uses the table length with its low two bits cleared: id 0 takes 8 bytes, 1 takes
      // 4, 2 takes 0x0E & ~3 = 12, and 3 and 4 take 0, so they come out as the lone id byte; ids
      // of 5 and up take 4.
      const uint32_t next = at + (id < 5 ? kLength[id] & ~3u : 4);
      u8(id);
      while (at < next) u8(0xAA);
    }
    // Stored little-endian, so its first byte is 0xFF, an id past the table that GetInstSize sizes
    // as 4; an empty animation is therefore 12 bytes.
    u32(0xAAAAAAFF);
    return start;
  }
};

class Cells : public ::testing::Test {
 protected:
  void SetUp() override {
    draw_kit::prepare(c);
    draw_kit::place_textures(t);
    t.place(brc_sym_pal_top);
    t.place(brc_sym_cell_top);
    t.place(brc_sym_gcl_top);
    t.place(brc_sym_inst_top);
    t.place(brc_sym_ObjIdLists);
    t.place(brc_sym_ObjIdListDefault);
    t.place(brc_sym_LastAfCommand);
    t.place(brc_sym_InstTbTop);
    t.place(brc_sym_InstTbNext);
    t.place(brc_sym_InstTbIndex);
    t.place(brc_sym_InstTbStart);
    t.place(brc_sym_AfCommandTable);
    t.place(brc_sym_ScreenScaleFlag);
    t.place(brc_sym_PlayerCharacterId);
    t.place(brc_sym_HeapState);
    PacketInit(c);
    PacketBegin(c);
    brc_test::boot_image img;
    // (word, length) pairs for ids 0 to 4; ids 3 and 4 have lengths 0 and 2, which the trap tests
    // rely on.
    img.words("AfCommandTable", kCommands, {0x100000, kLength[0], 0x100010, kLength[1], 0x100020, kLength[2], 0,
                                            kLength[3], 0, kLength[4]});
    // Entries 0 and 1 are 0; only kind 2 has its own list.
    img.words("", row_addr(brc_sym_ObjIdLists), {0, 0, kLists + 0x40});  // kind 2's list
    // A negative kind falls back to this list; linking two sub-files with it uses ids 60 and 61.
    img.words("", row_addr(brc_sym_ObjIdListDefault), {60, 61, 62});     // the default list
    // Sub-file 0 links as id 40 and sub-file 1 as id 7.
    img.words("", kLists + 0x40, {40, 7});
    img.write(c);
    // Both pointers start at kWork, so the trap tests can check that a refused stream leaves
    // next() there.
    c.st_u32(row_addr(brc_sym_InstTbTop), kWork);
    c.st_u32(row_addr(brc_sym_InstTbNext), kWork);
    t.place(brc_sym_PlayParam);
    t.place(brc_sym_cell_base);
    t.place(brc_sym_kind_palno);
    t.place(brc_sym_SlotCounter);
    c.st_u16(row_addr(brc_sym_sprite_id_top), 400);
  }

  // Where the next GetInstTb call writes its pointers.
  uint32_t next() { return c.ld_u32(row_addr(brc_sym_InstTbNext)); }
  std::vector<uint32_t> words(uint32_t at, uint32_t n) {
    std::vector<uint32_t> out;
    for (uint32_t i = 0; i < n; ++i) out.push_back(c.ld_u32(at + 4 * i));
    return out;
  }
  std::vector<uint8_t> bytes_at(uint32_t at, uint32_t n) {
    std::vector<uint8_t> out;
    for (uint32_t i = 0; i < n; ++i) out.push_back(c.ld_u8(at + i));
    return out;
  }
  // The four per-id tables whole.
  std::vector<uint32_t> tables() {
    std::vector<uint32_t> out;
    for (uint32_t t0 : kTables) {
      const std::vector<uint32_t> w = words(t0, OBJ_IDS);
      out.insert(out.end(), w.begin(), w.end());
    }
    return out;
  }
  // Zeroes every entry of all four tables, so a test can check which entries one link sets.
  void clear_tables() {
    for (uint32_t t0 : kTables) c.fill(t0, 0, OBJ_IDS * 4);
  }
  // Both sides on one character, their colour-kind bytes as given.
  void same_character(int16_t id, uint8_t kind0, uint8_t kind1) {
    // Side 0's character id goes at the row's start, side 1's through side.at(1); the kind bytes
    // go to player_kind entries 2 and 3.
    c.st_u16(row_addr(brc_sym_PlayerCharacterId), uint16_t(id));
    c.st(row_addr(brc_sym_PlayerCharacterId), PlayerCharacterId::side.at(1), int16_t(id));
    c.st(brc_sym_userinfo, UserInfo::player_kind.at(2), kind0);
    c.st(brc_sym_userinfo, UserInfo::player_kind.at(3), kind1);
  }

  // An object file of two sub-files at kFile, as loaded (offsets): sub-file 0 with a palette table,
  // sub-file 1 without.
  struct object_file {
    // Absolute guest addresses of what make_file lays out: each sub-file, its GCL, cell and stream
    // sections, its first animation, and sub-file 0's palette table and its one palette.
    uint32_t sub[2], gcl[2], cells[2], stream[2], anim[2], palettes, palette;
  };
  object_file make_file() {
    object_file f{};
    // The file header lists the sub-files by offset from kFile, 0x100 and 0x200, then 0xFFFFFFFF;
    // linking turns the offsets into addresses and the end word into 0.
    writer w{c, kFile};
    w.u32(0x100);
    w.u32(0x200);
    w.u32(0xFFFFFFFF);
    for (uint32_t s = 0; s < 2; ++s) {
      f.sub[s] = kFile + 0x100 * (s + 1);
      w.at = f.sub[s];
      // Section offsets from the sub-file: GCL at 0x20, cells at 0x30, stream at 0x40 and, for
      // sub-file 0 only, palettes at 0x80.
      w.u32(0x20);
      w.u32(0x30);
      w.u32(0x40);
      if (s == 0) w.u32(0x80);
      w.u32(0xFFFFFFFF);
      f.gcl[s] = f.sub[s] + 0x20;
      f.cells[s] = f.sub[s] + 0x30;
      f.stream[s] = f.sub[s] + 0x40;
      c.st_u32(f.gcl[s], 0x1234);
      // The cells' picture table: one picture, near the sub-file's end.
      c.st_u32(f.cells[s], 0xC0);
      c.st_u32(f.cells[s] + 4, 0xFFFFFFFF);
      draw_kit::plain_image(c, f.cells[s] + 0xC0, 3, 3);
      // The stream opens with play data, its 128 bytes (by its type) before the animations: the marker,
      // and a type the play-data loader clears on first use.
      c.st(f.stream[s], PlayDat::marker, PLAY_DAT_MARKER);
      // play() counts a stream as read once this byte is 0, and forget_play() writes the marker
      // back.
      c.st(f.stream[s], PlayDat::type, PLAY_DAT_MARKER);
      w.at = f.stream[s] + 128;
      // One animation of commands 0 and 1, 24 bytes, right after the 128 skipped bytes.
      f.anim[s] = w.anim({0, 1});
      w.u16(INST_STREAM_END);
    }
    // Sub-file 0's palette table: one offset, 8, from the table itself, then the end word.
    f.palettes = f.sub[0] + 0x80;
    f.palette = f.palettes + 8;
    c.st_u32(f.palettes, 8);
    c.st_u32(f.palettes + 4, 0xFFFFFFFF);
    return f;
  }

  brc_test::test_host t;
  // Declared after t because it binds to t's core, and members initialise in declaration order.
  Core& c = t.h.core;
  // Where play data went: each side's stream (by its chain-table word, 0 none), and the streams whose
  // type byte the loader cleared (each one it was handed), of the two given.
  struct handed {
    std::vector<uint32_t> sides;
    std::vector<uint32_t> read;
    bool operator==(const handed&) const = default;
  };
  handed play(const object_file& f) {
    handed out;
    for (uint32_t s = 0; s < 2; ++s) {
      // The chain word points at the chain field inside the play data, so subtracting that field's
      // offset gives the stream start; 0 means nothing was handed to the side.
      const uint32_t chain = c.ld(core_addr(c, brc_sym_PlayParam), PlayParam::chain.at(s));
      out.sides.push_back(chain == 0 ? 0 : chain - PlayDat::chain.off);
    }
    for (uint32_t stream : f.stream)
      if (c.ld(stream, PlayDat::type) == 0) out.read.push_back(stream);
    return out;
  }
  void forget_play(const object_file& f) {
    // Clears both chain words and restores each type byte, so the next link is judged from a fresh
    // state.
    for (uint32_t s = 0; s < 2; ++s) c.st(core_addr(c, brc_sym_PlayParam), PlayParam::chain.at(s), 0u);
    for (uint32_t stream : f.stream) c.st(stream, PlayDat::type, PLAY_DAT_MARKER);
  }
  // The objects whose fixed pictures were loaded: their loaded markers.
  std::vector<int32_t> fixed() {
    std::vector<int32_t> out;
    // The fixed-picture loader marks an id by setting its kind_palno byte to 0xFF.
    for (uint32_t id = 0; id < OBJ_IDS; ++id)
      if (c.ld_u8(row_addr(brc_sym_kind_palno) + id) == 0xFF) out.push_back(int32_t(id));
    return out;
  }
};

TEST_F(Cells, GetInstTbListsAStreamsAnimationsPastItsPlayData) {
  // Each case writes a head and puts three animations skip bytes in: with first byte 0xE5, second
  // bytes 0x02, 0x81 and 0xE5 give 128 and 0x10, 0x03 and 0x80 give 256; a zeroed head or first
  // byte 0xE4 gives no skip.
  struct Case {
    std::vector<uint8_t> head;
    uint32_t skip;
  } cases[] = {{{}, 0},           {{0xE5, 0x02}, 128}, {{0xE5, 0x10}, 256}, {{0xE5, 0x81}, 128},
               {{0xE5, 0x03}, 256}, {{0xE5, 0x80}, 256}, {{0xE5, 0xE5}, 128}, {{0xE4, 0x10}, 0}};
  for (const Case& k : cases) {
    c.fill(kStream, 0, 0x400);
    writer w{c, kStream};
    for (uint8_t b : k.head) w.u8(b);
    w.at = kStream + k.skip;
    // a0 is 8 + 8 + 4 + 4 = 24 bytes, a1 is 8 + 12 + 8 + 8 + 4 = 40 and a2 is 16, so a1 starts at
    // a0 + 24 and a2 at a0 + 64.
    const uint32_t a0 = w.anim({0, 1});
    const uint32_t a1 = w.anim({2, 0, 0});
    const uint32_t a2 = w.anim({1});
    w.u16(INST_STREAM_END);
    const uint32_t before = next();
    EXPECT_EQ(SkipInstExtInfo(c, kStream), kStream + k.skip);
    // GetInstTb returns the old next pointer, writes one start per animation there and moves next
    // on by 4 each, here 12.
    EXPECT_EQ(GetInstTb(c, kStream), before) << k.skip;
    EXPECT_EQ(words(before, 3), (std::vector<uint32_t>{a0, a1, a2})) << k.skip;
    EXPECT_EQ(next(), before + 12);
    // a2's only sized command is 1; the end command does not leave its id here.
    EXPECT_EQ(c.ld_s32(row_addr(brc_sym_LastAfCommand)), 1) << "the last command with a length";
    // The index and start of the last animation walked, a2 being the third.
    EXPECT_EQ(c.ld_u32(row_addr(brc_sym_InstTbIndex)), 2u);
    EXPECT_EQ(c.ld_u32(row_addr(brc_sym_InstTbStart)), a2);
  }
  // A stream of no animations adds nothing.
  c.st_u32(next(), 0xDEADBEEF);
  writer w{c, kStream};
  w.u8(0xE5);
  w.u8(0x10);
  w.at = kStream + 256;
  w.u16(INST_STREAM_END);
  const uint32_t before = next();
  EXPECT_EQ(GetInstTb(c, kStream), before);
  EXPECT_EQ(next(), before);
  EXPECT_EQ(c.ld_u32(before), 0xDEADBEEFu);
}

TEST_F(Cells, GetInstTbTrapsOnALengthlessCommandTooManyAnimationsOrAFullWork) {
  // Each traps at kStream + 12, the byte after the header and command 1, and next() stays at
  // kWork.
  for (uint8_t id : {3, 4}) {
    writer w{c, kStream};
    w.anim({1, id});
    w.u16(INST_STREAM_END);
    EXPECT_EQ(brc_test::trap_what([&] { GetInstTb(c, kStream); }),
              "GetInstTb: command " + std::to_string(id) + " at " + draw_kit::hex(kStream + 12) +
                  " has a length below 4");
    EXPECT_EQ(next(), kWork);
  }

  // 512 animations fit; a 513th traps with nothing written.
  writer w{c, kStream};
  // Empty animations are 12 bytes, so 512 fill a 2048-byte table whose last pointer, at kWork +
  // 2044, is kStream + 511 * 12.
  for (int i = 0; i < 512; ++i) w.anim({});
  w.u16(INST_STREAM_END);
  EXPECT_EQ(GetInstTb(c, kStream), kWork);
  EXPECT_EQ(next(), kWork + 2048);
  EXPECT_EQ(c.ld_u32(kWork + 2044), kStream + 511 * 12);
  // Backs over the 2-byte end mark so one more animation makes 513 in the same stream.
  w.at -= 2;
  w.anim({});
  w.u16(INST_STREAM_END);
  // The second call would write from kWork + 2048; the surviving sentinel shows the count is
  // checked before any pointer is written.
  c.st_u32(next(), 0xDEADBEEF);
  EXPECT_EQ(brc_test::trap_what([&] { GetInstTb(c, kStream); }),
            "GetInstTb: the stream at " + draw_kit::hex(kStream) + " holds more than 512 animations");
  EXPECT_EQ(next(), kWork + 2048);
  EXPECT_EQ(c.ld_u32(kWork + 2048), 0xDEADBEEFu);

  // Three animations fill the work's last 12 bytes; with 8 left they trap.
  w.at = kStream;
  w.anim({});
  w.anim({});
  w.anim({});
  w.u16(INST_STREAM_END);
  // Next starts 12 bytes before the work's end, exactly room for three pointers.
  c.st_u32(row_addr(brc_sym_InstTbNext), kWork + INST_TB_WORK - 12);
  EXPECT_EQ(GetInstTb(c, kStream), kWork + INST_TB_WORK - 12);
  EXPECT_EQ(next(), kWork + INST_TB_WORK);
  // With 8 bytes left the call traps, next stays and the sentinel survives, so room for the whole
  // stream is checked first.
  c.st_u32(row_addr(brc_sym_InstTbNext), kWork + INST_TB_WORK - 8);
  c.st_u32(kWork + INST_TB_WORK - 8, 0xDEADBEEF);
  EXPECT_EQ(brc_test::trap_what([&] { GetInstTb(c, kStream); }),
            "GetInstTb: 3 animations of the stream at " + draw_kit::hex(kStream) +
                " pass the end of the 65,536-byte table work");
  EXPECT_EQ(next(), kWork + INST_TB_WORK - 8);
  EXPECT_EQ(c.ld_u32(kWork + INST_TB_WORK - 8), 0xDEADBEEFu);
}

TEST_F(Cells, GetInstSizeAndGetCellBeginAddr) {
  c.st_u32(row_addr(brc_sym_LastAfCommand), uint32_t(-7));
  // Command 3's length word is 0; it is returned and LastAfCommand keeps -7.
  EXPECT_EQ(GetInstSize(c, 3), 0);
  EXPECT_EQ(c.ld_s32(row_addr(brc_sym_LastAfCommand)), -7) << "a zero length is not recorded";
  // Ids past the five table entries size as 4.
  EXPECT_EQ(GetInstSize(c, 255), 4);
  EXPECT_EQ(GetInstSize(c, 2), 0x0E) << "the length word as it is";
  EXPECT_EQ(c.ld_s32(row_addr(brc_sym_LastAfCommand)), 2);

  writer w{c, kStream};
  // Frame 0 at 8, command 1 at 16, frame 1 at 20, command 2 (12 bytes) at 28, frame 2 at 40 and
  // the end at 48, so frame n is the n-th command 0.
  const uint32_t anim = w.anim({0, 1, 0, 2, 0});
  c.st(kObj, CharacterWork::anime, anim);
  EXPECT_EQ(GetCellBeginAddr(c, kObj, 0), anim + 8);
  EXPECT_EQ(GetCellBeginAddr(c, kObj, 1), anim + 20);
  EXPECT_EQ(GetCellBeginAddr(c, kObj, 2), anim + 40);
  // Seeking frame 3 reaches the end command at anim + 48 and traps.
  EXPECT_EQ(brc_test::trap_what([&] { GetCellBeginAddr(c, kObj, 3); }),
            "GetCellBeginAddr: the animation ends at " + draw_kit::hex(anim + 48) + " before frame 3");
  w.at = kStream;
  // Command 4's length of 2 is refused at bad + 16, on the way to frame 1.
  const uint32_t bad = w.anim({0, 4, 0});
  c.st(kObj, CharacterWork::anime, bad);
  EXPECT_EQ(brc_test::trap_what([&] { GetCellBeginAddr(c, kObj, 1); }),
            "GetCellBeginAddr: command 4 at " + draw_kit::hex(bad + 16) + " has a length below 4");
}

TEST_F(Cells, LinkingRegistersEachSubFileOnceAndTwiceChangesNothing) {
  const object_file f = make_file();
  ObjFileLink(c, kFile, 2, 0);
  // Offsets become absolute addresses and 0xFFFFFFFF end words become 0, in the file header,
  // sub-file 0's header and its palette table.
  EXPECT_EQ(words(kFile, 3), (std::vector<uint32_t>{f.sub[0], f.sub[1], 0}));
  EXPECT_EQ(words(f.sub[0], 5), (std::vector<uint32_t>{f.gcl[0], f.cells[0], f.stream[0], f.palettes, 0}));
  EXPECT_EQ(words(f.palettes, 2), (std::vector<uint32_t>{f.palette, 0}));
  // List 2 gives ids 40 and 7.
  EXPECT_EQ(c.ld_u32(kTables[0] + 4 * 40), f.cells[0]);
  EXPECT_EQ(c.ld_u32(kTables[1] + 4 * 40), f.gcl[0]);
  EXPECT_EQ(c.ld_u32(kTables[2] + 4 * 40), f.palettes);
  // The inst entry is the address of an animation table whose first word is the sub-file's first
  // animation.
  EXPECT_EQ(words(c.ld_u32(kTables[3] + 4 * 40), 1), std::vector<uint32_t>{f.anim[0]});
  EXPECT_EQ(c.ld_u32(kTables[0] + 4 * 7), f.cells[1]);
  EXPECT_EQ(c.ld_u32(kTables[2] + 4 * 7), 0u) << "no palettes";
  EXPECT_EQ(words(GetInstTbAddr(c, 0, 7), 1), std::vector<uint32_t>{f.anim[1]});
  // Side 0 ends with sub-file 1's stream, the later link overwriting sub-file 0's; both type bytes
  // were cleared; side 1 gets nothing.
  EXPECT_EQ(play(f), (handed{{f.stream[1], 0}, {f.stream[0], f.stream[1]}})) << "both to side 0, in order";
  // Of 40 and 7, only 40 lies in the fixed-picture ranges tested below.
  EXPECT_EQ(fixed(), std::vector<int32_t>{40});

  // A second link must leave the linked bytes alone, so addresses are not offset twice and 0 end
  // words stay ends.
  const std::vector<uint8_t> file = bytes_at(kFile, 0x300);
  std::vector<uint32_t> before = tables();
  ObjFileLink(c, kFile, 2, 0);
  EXPECT_EQ(bytes_at(kFile, 0x300), file);
  std::vector<uint32_t> after = tables();
  // The animation tables are built again, with the same animations.
  EXPECT_EQ(words(after[3 * OBJ_IDS + 40], 1), std::vector<uint32_t>{f.anim[0]});
  EXPECT_EQ(words(after[3 * OBJ_IDS + 7], 1), std::vector<uint32_t>{f.anim[1]});
  // Copying the two inst entries over lets the rest of all four tables be compared whole.
  before[3 * OBJ_IDS + 40] = after[3 * OBJ_IDS + 40];
  before[3 * OBJ_IDS + 7] = after[3 * OBJ_IDS + 7];
  EXPECT_EQ(after, before);

  // A negative kind takes the default list: ids 60 and 61.
  clear_tables();
  ObjFileLink(c, kFile, -1, -2);
  EXPECT_EQ(c.ld_u32(kTables[0] + 4 * 60), f.cells[0]);
  EXPECT_EQ(c.ld_u32(kTables[0] + 4 * 61), f.cells[1]);
}

TEST_F(Cells, PlayDataGoesToTheSidesTheLinkNames) {
  const object_file f = make_file();
  const uint32_t s1 = f.stream[1];
  // Side -2 hands the stream to no side and leaves it unread; -1 hands it to both; 0 and 1 each to
  // one side.
  struct Case {
    int32_t side;
    handed want;
  } cases[] = {
      {-2, {{0, 0}, {}}},
      {-1, {{s1, s1}, {s1}}},
      {0, {{s1, 0}, {s1}}},
      {1, {{0, s1}, {s1}}},
  };
  for (const Case& k : cases) {
    forget_play(f);
    ObjLinkSub(c, f.sub[1], k.side, 7);
    EXPECT_EQ(play(f), k.want) << k.side;
  }
}

TEST_F(Cells, SideOnesCopyOfACharacterGoesToEntryNineteen) {
  const object_file f = make_file();
  // Side 1 with both characters 5 and kinds 2/0 or 3/1 goes to entry 19, as does id 18 with kinds
  // 0/2; kinds 1/0, side 0 or -1, another character (6) or id 40 keep the id's own entry.
  struct Case {
    int32_t side;
    uint32_t id;
    int16_t other;  // the other side's character
    uint8_t kind0, kind1;
    uint32_t entry;
  } cases[] = {
      {1, 5, 5, 0x02, 0x00, 19}, {1, 5, 5, 0x03, 0x01, 19}, {1, 5, 5, 0x01, 0x00, 5}, {0, 5, 5, 0x02, 0x00, 5},
      {1, 5, 6, 0x02, 0x00, 5},  {1, 18, 18, 0x00, 0x02, 19}, {1, 40, 40, 0x02, 0x00, 40}, {-1, 5, 5, 0x02, 0x00, 5},
  };
  for (const Case& k : cases) {
    clear_tables();
    same_character(int16_t(k.id), k.kind0, k.kind1);
    // Overwrites the side 1 character that same_character set, so the case's other value decides.
    c.st(row_addr(brc_sym_PlayerCharacterId), PlayerCharacterId::side.at(1), int16_t(k.other));
    ObjLinkSub(c, f.sub[0], k.side, k.id);
    const std::string what = std::to_string(k.side) + "/" + std::to_string(k.id);
    // Exactly the expected entry is nonzero in each of the four tables.
    for (uint32_t table = 0; table < 4; ++table) {
      for (uint32_t i = 0; i < OBJ_IDS; ++i)
        EXPECT_EQ(c.ld_u32(kTables[table] + 4 * i) != 0, i == k.entry) << what << " table " << table << " entry " << i;
    }
    EXPECT_EQ(GetInstTbAddr(c, k.side, k.id), c.ld_u32(kTables[3] + 4 * k.entry)) << what;
  }
}

TEST_F(Cells, OnlyTheObjectsWithFixedPicturesLoadThem) {
  const object_file f = make_file();
  // Side -2 keeps play data out, so only tables and fixed-picture markers change.
  for (uint32_t id = 0; id < OBJ_IDS; ++id) ObjLinkSub(c, f.sub[1], -2, id);
  std::vector<int32_t> want;
  // Inclusive ranges of ids given the 0xFF marker; every other id stays unmarked.
  const std::pair<int32_t, int32_t> ranges[] = {{33, 34},   {36, 54},   {56, 74},   {76, 81},   {83, 83},
                                                {85, 86},   {96, 100},  {102, 111}, {126, 126}, {128, 131}};
  for (const auto& r : ranges)
    for (int32_t id = r.first; id <= r.second; ++id) want.push_back(id);
  EXPECT_EQ(fixed(), want);
}

TEST_F(Cells, AnIdPastTheTablesTrapsBeforeAnyTableChanges) {
  const object_file f = make_file();
  const std::vector<uint32_t> before = tables();
  // 144 is one past the last entry; 0x10005 shows the check is not made on the id's low 16 bits.
  for (uint32_t id : {144u, 0x10005u}) {
    EXPECT_EQ(brc_test::trap_what([&] { ObjLinkSub(c, f.sub[0], 0, id); }),
              "ObjLinkSub: id " + std::to_string(id) + " at " + draw_kit::hex(f.sub[0]) +
                  " is outside the 144 per-id entries");
    EXPECT_EQ(tables(), before);
    // Unchanged next() shows the trap comes before GetInstTb runs.
    EXPECT_EQ(next(), kWork);
  }
  EXPECT_EQ(SetCellTopAndGclTop(c, 0, 150, 1, 2), 0);
  EXPECT_EQ(tables(), before) << "skipped";
}

TEST_F(Cells, InstTbInitTakesTheWorkFromTheArena) {
  c.st(row_addr(brc_sym_HeapState), HeapState::current, uint32_t(0x800000));
  c.st(row_addr(brc_sym_HeapState), HeapState::end, uint32_t(0x830000));
  InstTbInit(c);
  EXPECT_EQ(c.ld_u32(row_addr(brc_sym_InstTbTop)), 0x800000u);
  EXPECT_EQ(next(), 0x800000u);
  // The work is 0x10000 bytes, the 65,536 the table-work trap names: current moves from 0x800000
  // to 0x810000.
  EXPECT_EQ(c.ld(row_addr(brc_sym_HeapState), HeapState::current), 0x810000u);
}

// A work with a cell table of cells 4..7, a GCL list for image 2 with its anchor at (150, 90), and a
// ring of texture slots from 40.
class CellMainTest : public Cells {
 protected:
  void SetUp() override {
    Cells::SetUp();
    // Cell c's picture: a 0 format halfword, width(c) at +2 and height 32 + c at +4.
    for (uint32_t cell = 4; cell <= 7; ++cell) {
      const uint32_t img = image(cell);
      c.st_u32(kCells + 4 * cell, img);
      c.st_u16(img, 0x0000);  // 32-bit colours
      c.st_u16(img + 2, uint16_t(width(cell)));
      c.st_u16(img + 4, uint16_t(32 + cell));
    }
    // GCL table entry 2, for imageno 2, points at the list, which starts with its entry count.
    c.st_u32(kGcls + 8, kList);
    c.st_u32(kList, 2);
    // Anchor halfwords at list + 28 and + 30, which Set_GCL reads as x 150 and y 90.
    c.st_u16(kList + 4 + 24, 150);
    c.st_u16(kList + 6 + 24, 90);
    auto w = c.record<CharacterWork>(kObj);
    w.st(CharacterWork::celltable, kCells);
    w.st(CharacterWork::gcltable, kGcls);
    w.st(CharacterWork::imageno, uint16_t(2));
    // -1 means no cell loaded, so the first show loads.
    w.st(CharacterWork::loadedcell, int16_t(-1));
    w.st(CharacterWork::slotno, int16_t(-1));
    // The ring is slots 40, 41 and 42; slotno and nextslot count from slottop.
    w.st(CharacterWork::slottop, int16_t(40));
    w.st(CharacterWork::slotcount, int16_t(3));
    w.st(CharacterWork::paltable, kPalette);
    w.st(CharacterWork::altpalon, uint8_t(1));  // no palette slot: the chosen palette stays pending
    w.st(CharacterWork::texsize, uint8_t(9));
  }
  static uint32_t image(uint32_t cell) { return kImages + 0x100 * cell; }
  // Widths whose bit 2 marks an optional data block right after the first word.
  static uint32_t width(uint32_t cell) { return cell == 5 ? 36 : 8 * cell; }
  uint32_t source(int32_t slot) { return c.ld(kSlots + PxfSlot::bytes * uint32_t(slot), PxfSlot::source); }
  // Sets the cell number and runs CellMain on the fixture's work.
  void show(int16_t cell) {
    c.st(kObj, CharacterWork::cellno, cell);
    CellMain(c, kObj);
  }
  int16_t s16(field<int16_t> f) { return c.ld(kObj, f); }
};

TEST_F(CellMainTest, EachNewCellTakesTheRingsNextSlot) {
  // Expected slot (from slottop 40), next ring position and minimum texture size: texsize 9 gives
  // 512 by 512, 2 gives 4 by 4, and 0x53 gives 8 wide (1 << 3) by 32 high (1 << 5).
  struct Step {
    int16_t cell;
    uint8_t texsize;
    int16_t slot;
    uint8_t next;
    uint16_t min_w, min_h;
  } steps[] = {{5, 9, 0, 1, 512, 512}, {6, 0x53, 1, 2, 8, 32}, {5, 0x53, 2, 0, 8, 32}, {7, 2, 0, 1, 4, 4}};
  // The third step takes position 2 and wraps nextslot to 0, slotcount being 3; the fourth takes
  // position 0 again.
  for (const Step& k : steps) {
    c.st(kObj, CharacterWork::texsize, k.texsize);
    show(k.cell);
    const uint32_t cell = uint32_t(k.cell);
    EXPECT_EQ(s16(CharacterWork::slotno), k.slot) << k.cell;
    EXPECT_EQ(c.ld(kObj, CharacterWork::nextslot), k.next) << k.cell;
    EXPECT_EQ(source(40 + k.slot), image(cell)) << k.cell;
    EXPECT_EQ(s16(CharacterWork::loadedcell), k.cell);
    EXPECT_EQ(s16(CharacterWork::cellwidth), int16_t(width(cell)));
    EXPECT_EQ(s16(CharacterWork::cellheight), int16_t(32 + cell));
    // x is 150 - 128 = 22; y adds the cell height to Set_GCL's 90 + 128 and subtracts 256, so cell
    // 5 (height 37) gives -1.
    EXPECT_EQ(s16(CharacterWork::celloffsetx), 150 - 128);
    EXPECT_EQ(s16(CharacterWork::celloffsety), int16_t(90 + 128 + 32 + cell - 256));
    EXPECT_EQ(c.ld_u32(brc_sym_pal_pending), image(cell)) << "the cell's own palette image";
    // Only cell 5's width, 36, has bit 2 set, so only it gets sphere, 4 bytes into its picture.
    EXPECT_EQ(c.ld(kObj, CharacterWork::sphere), k.cell == 5 ? int32_t(image(5) + 4) : 0);
    EXPECT_EQ(c.ld(row_addr(brc_sym_pvr_min_size), PvrMinSize::width), k.min_w) << k.cell;
    EXPECT_EQ(c.ld(row_addr(brc_sym_pvr_min_size), PvrMinSize::height), k.min_h) << k.cell;
  }
  EXPECT_EQ(source(41), image(6));
  EXPECT_EQ(source(42), image(5));

  // The same cell again loads nothing, but takes the anchor afresh.
  c.st(kObj, CharacterWork::celloffsety, int16_t(-999));
  c.st_u32(kCells + 4 * 7, image(4));
  show(7);
  EXPECT_EQ(c.ld(kObj, CharacterWork::nextslot), 1);
  EXPECT_EQ(source(40), image(7));
  EXPECT_EQ(s16(CharacterWork::celloffsety), int16_t(90 + 128 + 32 + 7 - 256));
}

TEST_F(CellMainTest, ThePaletteIsTheCellsUnlessScaledOrMissing) {
  struct Case {
    int32_t scale;
    uint32_t entry;
    uint32_t want;
  } cases[] = {{0, image(5), image(5)}, {1, image(5), kPalette}, {0, 0, kPalette}};
  // The cell rises each case so every show loads a new cell and chooses a palette.
  int16_t cell = 4;
  for (const Case& k : cases) {
    // A set ScreenScaleFlag or a zero cell-table entry makes paltable, the work's default, the
    // pending palette.
    c.st_u32(row_addr(brc_sym_ScreenScaleFlag), uint32_t(k.scale));
    c.st_u32(kCells + 4 * uint32_t(cell), k.entry);
    show(cell++);
    EXPECT_EQ(c.ld_u32(brc_sym_pal_pending), k.want) << k.scale << " " << k.entry;
  }
}

TEST_F(CellMainTest, AFixedBaseShowsTheCellFromItsSlotAndLoadsNothing) {
  c.st_u16(image(4) + 2, 64);
  PXF_Entry(c, image(4), 204, -1, 0);
  // With cellbase 200 the cell shows from slot 200 + 4 = 204, and the ring is neither filled nor
  // moved.
  c.st(kObj, CharacterWork::cellbase, int16_t(200));
  c.st(kObj, CharacterWork::drawflags, DRAW_FREE_SLOTS);
  c.st_u32(brc_sym_pal_pending, 0xFEEDu);
  show(4);
  EXPECT_EQ(s16(CharacterWork::slotno), 204);
  EXPECT_EQ(s16(CharacterWork::loadedcell), 4);
  EXPECT_EQ(s16(CharacterWork::cellwidth), 64);
  EXPECT_EQ(s16(CharacterWork::cellheight), 36);
  // 90 + 128 + 36 - 256 = -2: the anchor still applies.
  EXPECT_EQ(s16(CharacterWork::celloffsety), int16_t(90 + 128 + 36 - 256));
  EXPECT_EQ(c.ld(kObj, CharacterWork::nextslot), 0);
  for (int32_t s = 40; s < 43; ++s) EXPECT_EQ(source(s), 0u) << s;
  EXPECT_EQ(c.ld_u32(brc_sym_pal_pending), 0xFEEDu) << "no palette chosen";
  EXPECT_EQ(c.ld(kObj, CharacterWork::drawflags), DRAW_FREE_SLOTS) << "the ring is not freed";
}

TEST_F(CellMainTest, FlagBitEightFreesTheRingsOtherSlots) {
  // A ring of four, 40 to 43, positioned at 2, each slot filled beforehand.
  c.st(kObj, CharacterWork::slotcount, int16_t(4));
  c.st(kObj, CharacterWork::nextslot, uint8_t(2));
  for (int32_t s = 40; s < 44; ++s) PXF_Entry(c, image(7), s, -1, 0);
  // Lets the test see the free step reset pal_used to 0.
  c.st_u32(row_addr(brc_sym_pal_used), 1);  // palette slot 0 taken
  c.st(kObj, CharacterWork::drawflags, DRAW_FREE_SLOTS | 0x5);
  // Cell 6 takes position 2, slot 42; the other three slots lose their source and get area_offset
  // -1.
  show(6);
  EXPECT_EQ(s16(CharacterWork::slotno), 2);
  EXPECT_EQ(source(42), image(6));
  for (int32_t s : {40, 41, 43}) {
    EXPECT_EQ(source(s), 0u) << s;
    EXPECT_EQ(c.ld(kSlots + PxfSlot::bytes * uint32_t(s), PxfSlot::area_offset), -1) << s;
  }
  // Only the DRAW_FREE_SLOTS bit is cleared.
  EXPECT_EQ(c.ld(kObj, CharacterWork::drawflags), 0x5u);
  EXPECT_EQ(c.ld_u32(row_addr(brc_sym_pal_used)), 0u);
  // Without the bit the ring stays.
  PXF_Entry(c, image(7), 40, -1, 0);
  show(5);
  EXPECT_EQ(source(40), image(7));
}

TEST_F(CellMainTest, AWorkWithoutCellsIsLeftAlone) {
  // With no cell table CellMain changes nothing; only the cellno byte written by show differs.
  c.st(kObj, CharacterWork::celltable, 0u);
  const std::vector<uint8_t> before = bytes_at(kObj, CharacterWork::bytes);
  show(5);
  std::vector<uint8_t> want = before;
  want[CharacterWork::cellno.off] = 5;
  EXPECT_EQ(bytes_at(kObj, CharacterWork::bytes), want);
  EXPECT_EQ(source(40), 0u);
}

TEST_F(CellMainTest, SetGclReadsTheAnchorAndRefusesMissingTables) {
  Set_GCL(c, 0);  // nothing to do: no trap
  c.st(kObj, CharacterWork::gcltable, 0u);
  c.st(kObj, CharacterWork::celloffsetx, int16_t(7));
  // No GCL table: the offsets are left as they were.
  Set_GCL(c, kObj);
  EXPECT_EQ(s16(CharacterWork::celloffsetx), 7);
  c.st(kObj, CharacterWork::gcltable, kGcls);
  Set_GCL(c, kObj);
  // 150 - 128 = 22 and 90 + 128 = 218; the height term comes only in CellMain.
  EXPECT_EQ(s16(CharacterWork::celloffsetx), 22);
  EXPECT_EQ(s16(CharacterWork::celloffsety), 218);
}

TEST_F(CellMainTest, TheVisibleRectangleWalk) {
  // In these cases entries whose kind has low byte 3 or 6 are visited in order, kinds 1, 2, 5 and
  // 0x0300 are skipped, and -1 ends the walk.
  struct Case {
    std::vector<uint32_t> kinds;
    std::vector<int32_t> walk;  // Set_GCLVRect, then Set_GCLVRectNext until -1
  } cases[] = {
      {{1, 0x0403, 5, 0xFE06, 2}, {1, 3, -1}},
      {{3}, {0, -1}},
      {{1, 2, 5, 0x0300}, {-1}},
      {{}, {-1}},
  };
  for (const Case& k : cases) {
    c.st_u32(kList, uint32_t(k.kinds.size()));
    for (uint32_t i = 0; i < k.kinds.size(); ++i) c.st(GclList::entry.at(i).in(kList), GclEntry::kind, k.kinds[i]);
    // The first visited entry's index also goes to vrectno, as each later step's does.
    std::vector<int32_t> got{Set_GCLVRect(c, kObj)};
    EXPECT_EQ(c.ld(kObj, CharacterWork::vrectno), int8_t(got[0])) << k.kinds.size();
    // The size bound stops a walk that never returns -1.
    while (got.back() != -1 && got.size() < 10) {
      got.push_back(Set_GCLVRectNext(c, kObj));
      EXPECT_EQ(c.ld(kObj, CharacterWork::vrectno), int8_t(got.back()));
    }
    EXPECT_EQ(got, k.walk) << k.kinds.size();
    // After -1 the byte holds 255, the int8 -1.
    EXPECT_EQ(c.ld_u8(kObj + CharacterWork::vrectno.off), 255);
    // The work also gets the entry count and the first entry's address, kList + 4.
    EXPECT_EQ(c.ld(kObj, CharacterWork::gclcount), uint8_t(k.kinds.size()));
    EXPECT_EQ(c.ld(kObj, CharacterWork::vrect), kList + 4);
  }
  // Past the end the walk starts over.
  c.st_u32(kList, 2);
  c.st(GclList::entry.at(0).in(kList), GclEntry::kind, 6u);
  Set_GCLVRect(c, kObj);
  EXPECT_EQ(Set_GCLVRectNext(c, kObj), -1);
  EXPECT_EQ(Set_GCLVRectNext(c, kObj), 0);
}

}  // namespace cells_test
