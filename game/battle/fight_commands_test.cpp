// The timelines' sprite commands, each on one record of a display's array: every word of the record
// before and after, the bobbing state, and the sound requests the calls queue (the queue held by the
// IOP lock so its entries stay readable).
#include "game/battle/fight_commands.h"

#include <gtest/gtest.h>

#include <bit>
#include <string>
#include <vector>

#include "game/battle/battle_kit.h"
#include "game/battle/rows/fight_commands.h"
#include "game/battle/rows/round.h"
#include "game/draw/sprite_arg.h"
#include "game/draw/textures.h"
#include "game/system/rows/sound_effects.h"
#include "game/system/rows/sound_requests.h"
#include "game/battle/sound_effects.h"
#include "game/system/sound_requests.h"

namespace fight_commands_test {

constexpr uint32_t b(float v) { return std::bit_cast<uint32_t>(v); }

constexpr uint32_t kRecords = 0x940000;
constexpr uint32_t kRect = 0x941000;
constexpr uint32_t kBlock = 0x942000;  // the bobbing records' block
constexpr uint32_t kPack = 0x944000;
constexpr uint32_t kPackA = 0x946000;  // bank A's pack: its sound 3 is bank A's sound 59
constexpr int32_t kSlot = 101;  // a 64 x 128 texture
constexpr int32_t kN = 2;       // the entries' record
constexpr uint32_t kRecord = kRecords + 2 * SpriteArg::bytes;
constexpr uint32_t kSounds = 16, kSoundBytes = 16;

// A record's words by offset.
using words = std::vector<std::pair<uint32_t, uint32_t>>;

class FightCommands : public ::testing::Test {
 protected:
  void SetUp() override {
    battle_kit::place_rows(t);
    battle_kit::place_pools(c);
    auto s = c.record<PxfSlot>(pxf_slot_at(c, kSlot));
    s.st(PxfSlot::width, uint16_t(64));
    s.st(PxfSlot::height, uint16_t(128));
    c.fill(kRecords, 0xEE, 4 * SpriteArg::bytes);  // the neighbours stay as they are
    set(kRecord, baseline());
    c.st(kRect, CmdRect::u, 8);
    c.st(kRect, CmdRect::v, 16);
    c.st(kRect, CmdRect::w, 32);
    c.st(kRect, CmdRect::h, 64);
    c.st_u32(core_addr(c, brc_sym_MyDesBlock), kBlock);
  }

  static words baseline() {
    return {{0, uint32_t(kSlot)}, {4, b(7.0f)},   {8, b(50.0f)},  {12, b(3.0f)},   {16, b(1.0f)},
            {20, b(1.0f)},        {24, b(0.25f)}, {28, b(0.125f)}, {32, b(0.75f)}, {36, b(0.5f)},
            {40, 0},              {44, b(0.5f)},  {48, 13u << 16}, {52, 0x80102030}, {56, 0x00010203}};
  }
  void set(uint32_t r, const words& w) {
    for (const auto& [off, v] : w) c.st_u32(r + off, v);
  }
  std::vector<uint8_t> all() { return battle_kit::bytes(c, kRecords, 4 * SpriteArg::bytes); }

  // One entry for record kN with the operands.
  uint32_t entry(uint32_t a, int32_t bw) {
    return battle_kit::kit_timeline(c, battle_kit::kTimelines, {{kN, 0, a, bw, kRect, 0, 1}});
  }

  // The sound queue held and a bank of kSounds small sounds in each pack.
  void sounds() {
    for (auto row : {brc_sym_SoundRequest, brc_sym_IOPLockFlag, brc_sym_SoundDriver, brc_sym_SoundQueue}) t.place(row);
    c.st_u32(core_addr(c, brc_sym_IOPLockFlag), 1);
    for (uint32_t k = 0; k <= kSounds; ++k) c.st(kPack, SePack::offset.at(k), 4 * (kSounds + 1) + kSoundBytes * k);
    for (uint32_t k = 0; k <= kSounds; ++k) c.st(kPackA, SePack::offset.at(k), 4 * (kSounds + 1) + kSoundBytes * k);
    c.st(core_addr(c, brc_sym_se_packs), SePacks::addr.at(SE_BANK_A), kPackA);
    c.st(core_addr(c, brc_sym_se_packs), SePacks::count.at(SE_BANK_A), 60);
    c.st(core_addr(c, brc_sym_se_bank_a_map), SeBankAMap::sound.at(59), uint8_t(3));
    for (int32_t kind : {SE_BANK_B, SE_PRIVATE_0, SE_PRIVATE_1}) {
      c.st(core_addr(c, brc_sym_se_packs), SePacks::addr.at(uint32_t(kind)), kPack);
      c.st(core_addr(c, brc_sym_se_packs), SePacks::count.at(uint32_t(kind)), int32_t(kSounds));
    }
    c.st(core_addr(c, brc_sym_SoundDriver), SoundDriver::last_key, -1);
    c.fill(core_addr(c, brc_sym_SoundQueue), 0, SoundQueue::bytes);
    brc_test::write_data(c, brc_data_fight_commands);
  }
  // The queued requests: bank B's sounds as "se N" (N = 64 + the sound), bank plays as "bank B I".
  std::vector<std::string> queued() {
    std::vector<std::string> out;
    const uint32_t q = core_addr(c, brc_sym_SoundQueue);
    const uint32_t base = core_addr(c, brc_sym_SoundRequest);
    for (int32_t i = c.ld(q, SoundQueue::read); i != c.ld(q, SoundQueue::write); i = (i + 1) % int32_t(SOUND_QUEUE)) {
      const uint32_t e = SoundRequestQueue::entry.at(uint32_t(i)).in(base);
      const uint32_t p = SoundRequest::payload.in(e);
      const int32_t command = c.ld(e, SoundRequest::command);
      const uint32_t addr = c.ld_u32(p + 8);
      if (command == SND_SE_TRANS && addr >= kPackA)
        out.push_back("bank A " + std::to_string((addr - kPackA - 4 * (kSounds + 1)) / kSoundBytes));
      else if (command == SND_SE_TRANS)
        out.push_back("se " + std::to_string((addr - kPack - 4 * (kSounds + 1)) / kSoundBytes + 64));
      else if (command == SND_BANK_PLAY)
        out.push_back("bank " + std::to_string(c.ld_u32(p + 4)) + " " + std::to_string(c.ld_u32(p + 8)));
    }
    return out;
  }

  brc_test::test_core t;
  Core& c = t.c;
};

// One row a command: the entry's a (bits) and b, a change to the baseline record before the call,
// and the words the call leaves changed; every other byte of the four records stays.
TEST_F(FightCommands, EachCommandChangesOnlyItsWords) {
  struct row {
    const char* what;
    void (*cmd)(Core&, uint32_t, uint32_t);
    uint32_t a;
    int32_t bw;
    words before, after;
  };
  const uint32_t inf = 0x7F800000;  // a word no EE operation leaves: the set commands copy bits
  const row rows[] = {
      {"AddX", Cmd_AddX, b(2.5f), 0, {}, {{4, b(9.5f)}}},
      {"AddY", Cmd_AddY, b(-10.0f), 0, {}, {{8, b(40.0f)}}},
      {"SetX copies bits", Cmd_SetX, inf, 0, {}, {{4, inf}}},
      {"SetY", Cmd_SetY, inf, 0, {}, {{8, inf}}},
      {"SetZ", Cmd_SetZ, inf, 0, {}, {{12, inf}}},
      {"SetXY: b as a float", Cmd_SetXY, b(100.0f), 100, {}, {{4, b(100.0f)}, {8, b(100.0f)}}},
      {"AddTrnsl", Cmd_AddTrnsl, b(0.25f), 0, {}, {{44, b(0.75f)}}},
      {"SetTrnsl", Cmd_SetTrnsl, inf, 0, {}, {{44, inf}}},
      {"SetZM", Cmd_SetZM, inf, 0, {}, {{16, inf}, {20, inf}}},
      {"SetZMX", Cmd_SetZMX, inf, 0, {}, {{16, inf}}},
      {"SetZMY", Cmd_SetZMY, inf, 0, {}, {{20, inf}}},
      {"AddZM", Cmd_AddZM, b(0.5f), 0, {}, {{16, b(1.5f)}, {20, b(1.5f)}}},
      {"AddZMX", Cmd_AddZMX, b(0.5f), 0, {}, {{16, b(1.5f)}}},
      {"AddZX", Cmd_AddZX, b(0.5f), 0, {}, {{16, b(1.5f)}}},
      {"AddZMY", Cmd_AddZMY, b(0.5f), 0, {}, {{20, b(1.5f)}}},
      {"AddZY", Cmd_AddZY, b(0.5f), 0, {}, {{20, b(1.5f)}}},
      {"SetU1: 16 of 64", Cmd_SetU1, b(16.0f), 0, {}, {{32, b(0.25f)}, {16, b(0.25f)}}},
      {"SetV1: 32 of 128", Cmd_SetV1, b(32.0f), 0, {}, {{36, b(0.25f)}, {20, b(0.25f)}}},
      {"AddU1", Cmd_AddU1, b(16.0f), 0, {}, {{32, b(1.0f)}, {16, b(1.0f)}}},
      {"AddV1", Cmd_AddV1, b(32.0f), 0, {}, {{36, b(0.75f)}, {20, b(0.75f)}}},
      {"SetU0", Cmd_SetU0, b(16.0f), 0, {}, {{24, b(0.25f)}, {16, b(0.75f)}}},
      {"SetV0", Cmd_SetV0, b(64.0f), 0, {}, {{28, b(0.5f)}, {20, b(0.5f)}}},
      {"AddU0", Cmd_AddU0, b(16.0f), 0, {}, {{24, b(0.5f)}, {16, b(0.5f)}}},
      {"AddV0", Cmd_AddV0, b(16.0f), 0, {}, {{28, b(0.25f)}, {20, b(0.75f)}}},
      {"MoveU0 before b: only x", Cmd_MoveU0, b(2.0f), 20, {}, {{4, b(9.0f)}}},
      {"MoveU0 past b: 7 texels of the right end",
       Cmd_MoveU0,
       b(20.0f),
       20,
       {},
       {{4, b(27.0f)}, {24, b(33.0f / 64)}, {32, b(0.625f)}, {28, b(0.125f)}, {36, b(0.625f)}, {16, b(7.0f / 64)},
        {20, b(0.5f)}}},
      {"MoveV0 past b: 20 texels of the bottom",
       Cmd_MoveV0,
       b(10.0f),
       40,
       {},
       {{8, b(60.0f)}, {24, b(0.125f)}, {32, b(0.625f)}, {28, b(60.0f / 128)}, {36, b(0.625f)}, {16, b(0.5f)},
        {20, b(20.0f / 128)}}},
      {"MoveV0 before b: only y", Cmd_MoveV0, b(-10.0f), 41, {}, {{8, b(40.0f)}}},
      {"MoveU1: width b - x",
       Cmd_MoveU1,
       b(3.0f),
       42,
       {},
       {{4, b(10.0f)}, {24, b(0.125f)}, {32, b(0.625f)}, {28, b(0.125f)}, {36, b(0.625f)}, {16, b(0.5f)}, {20, b(0.5f)}}},
      {"MoveU1 past b: only x", Cmd_MoveU1, b(3.0f), 9, {}, {{4, b(10.0f)}}},
      {"MoveV1: height b - y",
       Cmd_MoveV1,
       b(6.0f),
       120,
       {},
       {{8, b(56.0f)}, {24, b(0.125f)}, {32, b(0.625f)}, {28, b(0.125f)}, {36, b(0.625f)}, {16, b(0.5f)}, {20, b(0.5f)}}},
      {"SetUVZ",
       Cmd_SetUVZ,
       0,
       0,
       {},
       {{24, b(0.125f)}, {32, b(0.625f)}, {28, b(0.125f)}, {36, b(0.625f)}, {16, b(0.5f)}, {20, b(0.5f)}}},
      {"MoveDes short of b", Cmd_MoveDes, b(2.0f), 60, {}, {{8, b(52.0f)}, {16, b(0.25f)}, {36, b(0.25f)}, {20, b(0.0625f)}}},
      {"MoveDes at b", Cmd_MoveDes, b(10.0f), 60, {}, {{8, b(60.0f)}, {16, b(0.25f)}, {36, 0}, {20, 0}}},
      {"MoveDes past b: only y", Cmd_MoveDes, b(20.0f), 60, {}, {{8, b(70.0f)}}},
      {"SetB", Cmd_SetB, 0, 0x11223344, {}, {{52, 0x11223344}}},
      {"SetO", Cmd_SetO, 0, 0x11223344, {}, {{56, 0x11223344}}},
      {"AddB", Cmd_AddB, 0, 0x10, {{52, 0x00102030}}, {{52, 0x00203040}}},
      {"AddB: the 0xF8 carry spills, byte 3 kept", Cmd_AddB, 0, 0x10, {{52, 0x801020F8}}, {{52, 0x80203108}}},
      {"AddO", Cmd_AddO, 0, 0x10, {}, {{56, 0x00111213}}},
      {"AddO: byte 3 dropped, a carry spills", Cmd_AddO, 0, 0x10, {{56, 0xFF0102F0}}, {{56, 0x00111300}}},
      {"SetAttr: the low half", Cmd_SetAttr, 0, 0x12345, {}, {{48, 0x2345u << 16}}},
      {"DebugNo", Cmd_DebugNo, inf, 1, {}, {}},
      {"Trap", Cmd_Trap, inf, 1, {}, {}},
  };
  for (const row& k : rows) {
    SetUp();
    set(kRecord, k.before);
    const std::vector<uint8_t> before = all();
    const uint32_t e = entry(k.a, k.bw);
    k.cmd(c, e, kRecords);
    std::vector<uint8_t> want = before;
    for (const auto& [off, v] : k.after)
      for (uint32_t i = 0; i < 4; ++i) want[2 * SpriteArg::bytes + off + i] = uint8_t(v >> (8 * i));
    EXPECT_EQ(battle_kit::differ(all(), want), std::vector<uint32_t>{}) << k.what;
  }
}

// The bobbing state: MyDesInit draws the period from the random generator; the bob moves half a
// pixel a field and turns when the counter reaches the period; a period of 0 never turns.
TEST_F(FightCommands, BobsTurnAtTheirPeriod) {
  const uint32_t e = entry(0, 0);
  const uint32_t s = kBlock + MyDesState::bytes * kN;
  c.fill(kBlock, 0x55, MYDES_RECORDS * MyDesState::bytes);
  c.st_u32(core_addr(c, brc_sym_RandomSeed), 0);
  Cmd_MyDesInit(c, e, kRecords);
  c.st_u32(core_addr(c, brc_sym_RandomSeed), 0);
  const int32_t drawn = Random(c) & 0x1F;
  EXPECT_EQ(c.ld(s, MyDesState::period), drawn) << "one draw, masked";
  EXPECT_EQ(c.ld(s, MyDesState::counter), 0);
  EXPECT_EQ(c.ld(s, MyDesState::phase), 0);
  EXPECT_EQ(c.ld_u32(s - 4), 0x55555555u) << "the other states stay";
  EXPECT_EQ(c.ld_u32(s + MyDesState::bytes), 0x55555555u);

  // Period 2: down, down (turn to 1), up, up (turn to 2), up, up (3), down, down: phase 0 again and a
  // new period drawn.
  c.st(s, MyDesState::period, 2);
  const float ys[] = {50.5f, 51.0f, 50.5f, 50.0f, 49.5f, 49.0f, 49.5f, 50.0f};
  const int32_t phases[] = {0, 1, 1, 2, 2, 3, 3, 0};
  for (uint32_t i = 0; i < 8; ++i) {
    const uint32_t seed = c.ld_u32(core_addr(c, brc_sym_RandomSeed));
    Cmd_MyDesExe(c, e, kRecords);
    EXPECT_EQ(c.ld_u32(kRecord + 8), b(ys[i])) << i;
    EXPECT_EQ(c.ld(s, MyDesState::phase), phases[i]) << i;
    EXPECT_EQ(c.ld(s, MyDesState::counter), int32_t(i % 2 == 0 ? 1 : 0)) << i;
    EXPECT_EQ(c.ld_u32(core_addr(c, brc_sym_RandomSeed)) != seed, i == 7) << i << ": drawn only after phase 3";
  }
  c.st_u32(core_addr(c, brc_sym_RandomSeed), c.ld_u32(core_addr(c, brc_sym_RandomSeed)));

  c.st(s, MyDesState::period, 0);
  c.st(s, MyDesState::counter, 0);
  c.st(s, MyDesState::phase, 1);
  c.st_u32(kRecord + 8, b(50.0f));
  for (int32_t i = 1; i <= 40; ++i) Cmd_MyDesExe(c, e, kRecords);
  EXPECT_EQ(c.ld(s, MyDesState::phase), 1) << "period 0 never turns";
  EXPECT_EQ(c.ld(s, MyDesState::counter), 40);
  EXPECT_EQ(c.ld_u32(kRecord + 8), b(30.0f)) << "so the record keeps moving one way";
}

// A record number outside the block's twelve, or no block, would write outside it on the console.
TEST_F(FightCommands, BobsOutsideTheirBlockTrapNamingTheEntry) {
  struct row {
    int32_t n;
    uint32_t block;
    const char* line;
  };
  const uint32_t e = battle_kit::kTimelines;
  char outside[128], none[128];
  std::snprintf(outside, sizeof outside, "the entry at 0x%08x names record 12, outside the 12 bobbing records", e);
  std::snprintf(none, sizeof none, "the entry at 0x%08x runs with no bobbing block", e);
  const row rows[] = {{12, kBlock, outside}, {-1, kBlock, nullptr}, {0, 0, none}, {11, kBlock, ""}};
  for (const row& k : rows) {
    for (auto cmd : {Cmd_MyDesInit, Cmd_MyDesExe}) {
      battle_kit::kit_timeline(c, e, {{k.n, 0, 0, 0, 0, 0, 1}});
      c.st_u32(core_addr(c, brc_sym_MyDesBlock), k.block);
      const std::string got = brc_test::trap_what([&] { cmd(c, e, kRecords); });
      const std::string name = cmd == Cmd_MyDesInit ? "Cmd_MyDesInit: " : "Cmd_MyDesExe: ";
      if (k.line == nullptr)
        EXPECT_NE(got.find("record -1, outside"), std::string::npos) << got;
      else if (*k.line == 0)
        EXPECT_EQ(got, "") << "record 11 is the block's last";
      else
        EXPECT_EQ(got, name + k.line);
    }
  }
}

// Sound numbers: the entry's first word; 64 + the signed round number; the winner's name call from
// its character's entry of the table (bank 0 or 1 by the winner's side).
TEST_F(FightCommands, SoundsAndNameCalls) {
  sounds();
  const uint32_t e = battle_kit::kit_timeline(c, battle_kit::kTimelines, {{67, 0, 0, 0, 0, 0, 1}});
  Cmd_ReqSe(c, e, kRecords);
  EXPECT_EQ(queued(), std::vector<std::string>{"se 67"});

  struct round {
    uint8_t byte;
    std::vector<std::string> want;
  };
  const round rounds[] = {{0, {"se 64"}}, {2, {"se 66"}}, {15, {"se 79"}}, {0xFF, {}}, {0xFB, {"bank A 3"}}};
  for (const round& k : rounds) {
    SetUp();
    sounds();
    c.st(brc_sym_g_info, GameInfo::round, k.byte);
    Cmd_ReqSeNum(c, e, kRecords);
    EXPECT_EQ(queued(), k.want) << int(k.byte) << (k.byte == 0xFF ? ": 63 is no sound" : k.byte == 0xFB ? ": 59, bank A's last" : "");
  }

  struct name {
    uint32_t result;
    uint16_t id0, id1;
    std::vector<std::string> want;
  };
  const name names[] = {
      {0x1, 12, 4, {"bank 0 9"}},           // side 0 won: character 12's call
      {0x2, 12, 4, {"bank 1 4"}},           // bit 1: side 1's character 4
      {0x3, 5, 13, {"bank 1 7"}},           // both bits: side 1
      {0x10001, 8, 1, {"bank 0 0"}},        // character 8 has call 0
      {0x2, 2, 19, {"bank 1 0"}},           // the table's last id
  };
  for (const name& k : names) {
    SetUp();
    sounds();
    const uint32_t p0 = battle_kit::work(battle_kit::kPlayers, 0), p1 = battle_kit::work(battle_kit::kPlayers, 1);
    battle_kit::put_kind(c, p0, k.id0, 0, 0, STATUS_ALIVE);
    battle_kit::put_kind(c, p1, k.id1, 0, 1, STATUS_ALIVE);
    c.st_u32(core_addr(c, brc_sym_ResultFlag), k.result);
    Cmd_ReqName(c, e, kRecords);
    EXPECT_EQ(queued(), k.want) << std::hex << k.result << " " << std::dec << k.id0 << "/" << k.id1;
  }
}

// The timelines' commands are reached through their code addresses as FightCmdFn.
TEST_F(FightCommands, CommandsRunThroughTheirAddresses) {
  uint32_t code = battle_kit::kTimelineCode + 0x100;
  for (const core_fn_def& d : brc_fns_fight_commands) {
    t.register_fn(d, code);
    code += 8;
  }
  const uint32_t e = battle_kit::kit_timeline(c, battle_kit::kTimelines, {{kN, 0, b(2.5f), 0xF8, kRect, 0, 1}});
  call_indirect<FightCmdFn>(c, core_fn_addr(c, Cmd_AddX), e, kRecords);
  call_indirect<FightCmdFn>(c, core_fn_addr(c, Cmd_SetAttr), e, kRecords);
  EXPECT_EQ(c.ld_u32(kRecord + 4), b(9.5f));
  EXPECT_EQ(c.ld(kRecord, SpriteArg::flags), 0xF8);
}

}  // namespace fight_commands_test
