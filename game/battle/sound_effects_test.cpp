// Sound effects and voices, proved by the requests they queue for the driver (read from the request
// queue, or from the RPC calls the host's driver receives), the channel owners and the last-sound key.
#include "game/battle/sound_effects.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/records/battle.h"
#include "game/battle/collision.h"
#include "game/battle/player.h"
#include "game/battle/relations.h"
#include "game/runtime/imports.h"
#include "game/runtime/symbols.h"
#include "game/records/rows/pools.h"
#include "game/battle/rows/round.h"
#include "game/battle/round.h"
#include "game/system/game_info.h"
#include "game/system/loader_kit.h"
#include "game/system/libc.h"
#include "game/system/sound_requests.h"
#include "game/system/userinfo.h"
#include "host/common/le.h"
#include "game/records/rows/player.h"
#include "game/system/rows/archive.h"
#include "game/system/rows/game_info.h"
#include "game/system/rows/jobs.h"
#include "game/system/rows/sound_effects.h"
#include "game/system/rows/sound_requests.h"

namespace sound_effects_test {

using brc_test::row_addr;

// Each pack gets its own 64 KiB of EE memory, far more than the largest built here: 30 voices of
// 12 bytes need 4 * 31 + 360 = 484 bytes.
constexpr uint32_t kPackA = 0x700000, kPackB = 0x710000, kVoice0 = 0x720000, kVoice1 = 0x730000;
// kWork1 lies directly after kWork0, so the two works can stand as a pool of players in order, as
// EntryVoicesByTheOpponent needs.
constexpr uint32_t kWork0 = 0x740000, kWork1 = kWork0 + CharacterWork::bytes;
constexpr uint32_t kPlayer0 = 0x741000, kPlayer1 = 0x741100;
constexpr uint32_t kDamage0 = 0x742000, kDamage1 = 0x742020;
// A table byte for a character sits at kTables + the row's offset + 24 * row + character id, so
// character 3's first damage row is at damage.off + 3.
const uint32_t kTables = row_addr(brc_sym_se_tables);

// One request as the driver is asked: the command and its payload words.
struct sent {
  int32_t command;
  std::vector<uint32_t> words;
  // Defaulted equality lets whole request lists be compared with EXPECT_EQ.
  bool operator==(const sent&) const = default;
};
// Renders requests for failure messages as command{word,word,} pairs, e.g. a stop of channel 2 as
// its command number followed by {2,}.
std::string show(const std::vector<sent>& v) {
  std::string s;
  for (const sent& k : v) {
    s += std::to_string(k.command) + "{";
    for (uint32_t w : k.words) s += std::to_string(w) + ",";
    s += "} ";
  }
  return s;
}

// The generator's step, written out here so a test can pick a seed whose next draws take the values
// a case needs (a draw is the new seed's low 16 bits).
uint32_t next_seed(uint32_t s) { return s * 5497u + 32681u; }

// The first seed below 65,536 whose next two draws pass ok; a failure if none does.
template <typename Ok>
uint32_t seed_where(Ok ok) {
  // The low 16 bits of s * 5497 + 32681 depend only on the low 16 bits of s, so trying every s
  // below 0x10000 reaches every possible pair of draws.
  for (uint32_t s = 0; s < 0x10000; ++s) {
    // first is the seed after one draw; the second draw is taken from it in turn.
    const uint32_t first = next_seed(s);
    if (ok(first & 0xFFFF, next_seed(first) & 0xFFFF)) return s;
  }
  // ADD_FAILURE marks the failure but lets the caller go on with seed 0.
  ADD_FAILURE() << "no seed gives those draws";
  return 0;
}

// The seed after n draws from s.
uint32_t seed_after(uint32_t s, size_t n) {
  // Used to check how many draws a call consumed: the seed must equal s stepped once per draw.
  for (size_t i = 0; i < n; ++i) s = next_seed(s);
  return s;
}

class SoundEffects : public ::testing::Test {
 protected:
  void SetUp() override {
    // The sound symbols are placed before sound_Init, which sets the channel and owners in them.
    h.t.place(brc_sym_se_file_counts);
    h.t.place(brc_sym_se_tables);
    h.t.place(brc_sym_se_packs);
    h.t.place(brc_sym_se_bank_a_map);
    h.t.place(brc_sym_se_pack_slots);
    h.t.place(brc_sym_se_channel_owner);
    h.t.place(brc_sym_se_common_loaded);
    h.t.place(brc_sym_se_voice);
    h.t.place(brc_sym_se_channel);
    h.t.place(brc_sym_ResultFlag);
    sound_Init(c());
    // Forgets any last-sound key, and the RPC log is cleared so requests() in each test starts
    // empty.
    SnDrvReqClear(c());
    h.rpc.clear();
    // Bank A: 60 sounds of 4 bytes; bank B: 33 sounds of 8 bytes; each side: 30 voices of 12 bytes.
    pack(kPackA, SE_BANK_A, 60, 4);
    pack(kPackB, SE_BANK_B, 33, 8);
    pack(kVoice0, SE_VOICE_0, 30, 12);
    pack(kVoice1, SE_VOICE_1, 30, 12);
    // The private banks are held by the driver, so only their counts (20 each) are set here.
    set_count(SE_PRIVATE_0, 20);
    set_count(SE_PRIVATE_1, 20);
    // Side 0 plays character 3 and side 1 character 8, each with health 100, so no damage voice
    // takes the knock-out path unless a case lowers it.
    player(kWork0, 0, kPlayer0, kDamage0, 3);
    player(kWork1, 1, kPlayer1, kDamage1, 8);
    // Each player's data names the other's work as its enemy, which the knock-out voice reads for
    // the opponent's character.
    c().st(kPlayer0, PlayerData::enemy, kWork1);
    c().st(kPlayer1, PlayerData::enemy, kWork0);
  }

  Core& c() { return h.c(); }
  uint32_t packs() { return core_addr(c(), brc_sym_se_packs); }
  void set_count(int32_t kind, int32_t n) { c().st(packs(), SePacks::count.at(uint32_t(kind)), n); }
  // A pack of n sounds of `size` bytes each, registered as its kind.
  void pack(uint32_t at, int32_t kind, uint32_t n, uint32_t size) {
    // Writes n + 1 offsets, so the header is 4 * (n + 1) bytes and offset n closes the last sound;
    // for bank B (33 sounds of 8 bytes) the header is 136 bytes and sound 1 starts at kPackB +
    // 144.
    for (uint32_t k = 0; k <= n; ++k) c().st_u32(at + 4 * k, 4 * (n + 1) + size * k);
    c().st(packs(), SePacks::addr.at(uint32_t(kind)), at);
    set_count(kind, int32_t(n));
  }
  // Where sound k of a pack of `size`-byte sounds starts.
  static uint32_t sound_at(uint32_t at, uint32_t n, uint32_t size, uint32_t k) { return at + 4 * (n + 1) + size * k; }
  void player(uint32_t work, uint8_t side, uint32_t data, uint32_t damage, uint16_t id) {
    c().st(work, CharacterWork::side, side);
    c().st(work, CharacterWork::idno, id);
    c().st(work, CharacterWork::vital, int16_t(100));
    c().st(work, CharacterWork::player, data);
    c().st(work, CharacterWork::damageparam, damage);
  }
  int32_t channel() { return c().ld_s32(core_addr(c(), brc_sym_se_channel)); }
  // Reads all 24 owner entries, though sounds only ever use channels 1..16; entry 0 and 17..23
  // stay free in every case checked.
  std::vector<int32_t> owners() {
    std::vector<int32_t> out;
    for (uint32_t n = 0; n < SE_OWNERS; ++n)
      out.push_back(c().ld(core_addr(c(), brc_sym_se_channel_owner), SeChannelOwner::owner.at(n)));
    return out;
  }
  int32_t key() { return c().ld(core_addr(c(), brc_sym_SoundDriver), SoundDriver::last_key); }
  // The requests the driver received since the last call, without the pump's status polls.
  std::vector<sent> requests() {
    std::vector<sent> out;
    for (const brc_test::rpc_call& k : h.rpc) {
      if (k.fn == SND_BGM_STATUS || k.fn == SND_BANK_STATUS) continue;
      // The SND_LAST flag is masked off, so a request compares the same whether or not it ended a
      // batch.
      sent s{int32_t(k.fn & ~SND_LAST), {}};
      // A flagged transfer is cut to its first three words, channel, size and address; other calls
      // keep every word sent.
      const size_t words = k.fn == (SND_SE_TRANS | SND_LAST) ? 3 : k.send.size() / 4;
      for (size_t i = 0; i < words; ++i) s.words.push_back(le_u32(&k.send[4 * i]));
      out.push_back(s);
    }
    // Clearing the log makes each call return only the requests since the previous one.
    h.rpc.clear();
    return out;
  }
  // The requests waiting in the queue, oldest first.
  std::vector<sent> queued() {
    std::vector<sent> out;
    const uint32_t q = core_addr(c(), brc_sym_SoundQueue);
    const uint32_t base = core_addr(c(), brc_sym_SoundRequest);
    // The queue is a 64-entry ring read from its read index up to its write index, so this lists
    // exactly what is still waiting.
    for (int32_t i = c().ld(q, SoundQueue::read); i != c().ld(q, SoundQueue::write); i = (i + 1) % 64) {
      const uint32_t e = SoundRequestQueue::entry.at(uint32_t(i)).in(base);
      sent s{c().ld(e, SoundRequest::command), {}};
      // The payload size is in bytes; each request's words are read as size / 4 u32 values.
      for (int32_t w = 0; w < c().ld(e, SoundRequest::size) / 4; ++w)
        s.words.push_back(c().ld_u32(SoundRequest::payload.in(e) + 4 * uint32_t(w)));
      out.push_back(s);
    }
    return out;
  }
  // Every channel free but channel 9, which plays a voice of side 0.
  void voice_on_nine() {
    for (uint32_t n = 0; n < SE_OWNERS; ++n)
      c().st(core_addr(c(), brc_sym_se_channel_owner), SeChannelOwner::owner.at(n), n == 9 ? SE_VOICE_0 : SE_FREE);
  }
  // A nonzero lock keeps requests in the queue instead of sending them to the driver.
  void lock(uint32_t on) { c().st_u32(core_addr(c(), brc_sym_IOPLockFlag), on); }

  // One archive file is enough here: this fixture loads nothing and sets the packs by hand.
  brc_test::loader_host h{{{brc_test::pattern(2048, 1), false}}};
};

TEST_F(SoundEffects, SeventeenSoundsTakeChannelsOneToSixteenThenOneAndStopTheNextAhead) {
  lock(1);  // everything stays in the queue
  // Ids 64..80 are bank B sounds 0..16, so the seventeenth wraps round to channel 1.
  for (int32_t i = 0; i < 17; ++i) sound_request(c(), 64 + i);
  std::vector<sent> want;
  for (uint32_t i = 0; i < 17; ++i) {
    const uint32_t ch = i % 16 + 1;
    want.push_back({SND_SE_TRANS, {ch, 8, sound_at(kPackB, 33, 8, i)}});
    // Every play is followed by a stop of the next channel; after channel 16 that is channel 1,
    // since ch % 16 + 1 wraps 16 to 1.
    want.push_back({SND_STOP, {ch % 16 + 1}});
  }
  EXPECT_EQ(queued(), want) << show(queued());
  // The seventeenth play took channel 1 and then made 2 current.
  EXPECT_EQ(channel(), 2);
  std::vector<int32_t> owner(SE_OWNERS, SE_FREE);
  for (uint32_t n = 1; n <= 16; ++n) owner[n] = SE_BANK_B;
  // Channel 1 was freed ahead of the seventeenth play and taken again by it, so only channel 2 is
  // left free.
  owner[2] = SE_FREE;  // stopped ahead of the eighteenth
  EXPECT_EQ(owners(), owner);
}

TEST_F(SoundEffects, BankASoundsGoThroughTheIdMap) {
  // The id map holds one u32 per id; id 5 is mapped to bank A sound 41, a 4-byte sound at header +
  // 164.
  c().st_u32(row_addr(brc_sym_se_bank_a_map) + 4 * 5, 41);
  sound_request(c(), 5);
  EXPECT_EQ(requests(), (std::vector<sent>{{SND_SE_TRANS, {1, 4, sound_at(kPackA, 60, 4, 41)}}, {SND_STOP, {2}}}));
  EXPECT_EQ(owners()[1], SE_BANK_A);
}

TEST_F(SoundEffects, TheSameSoundAgainIsPlayedWithoutItsData) {
  const uint32_t addr = sound_at(kPackB, 33, 8, 1);
  sound_request(c(), 65);
  sound_request(c(), 65);
  EXPECT_EQ(requests(), (std::vector<sent>{{SND_SE_TRANS, {1, 8, addr}},
                                           {SND_STOP, {2}},
                                           {SND_SE_AGAIN, {2, 0}},
                                           {SND_STOP, {3}}}));
  EXPECT_EQ(key(), int32_t(addr));
  // Forgotten before a pack load: the data goes again.
  SnDrvReqClear(c());
  sound_request(c(), 65);
  EXPECT_EQ(requests(), (std::vector<sent>{{SND_SE_TRANS, {3, 8, addr}}, {SND_STOP, {4}}}));
  // While a bank loads the driver may lose what it held: no key is kept.
  c().st(core_addr(c(), brc_sym_SoundDriver), SoundDriver::wait, 10);  // each pump counts it down
  SnDrvReqClear(c());
  sound_request(c(), 65);
  sound_request(c(), 65);
  const std::vector<sent> got = requests();
  ASSERT_EQ(got.size(), 4u) << show(got);
  EXPECT_EQ(got[0].command, SND_SE_TRANS);
  EXPECT_EQ(got[2].command, SND_SE_TRANS) << "sent again";
  EXPECT_EQ(key(), -1);
}

TEST_F(SoundEffects, IdsOutsideTheBanksPlayNothingAndKeepTheChannel) {
  // With bank B cut to 10 sounds, ids 64..73 remain playable and 74 is beyond it; the list tries
  // both ends of each range and values past them.
  set_count(SE_BANK_B, 10);
  set_count(SE_BANK_A, 50);
  for (int32_t id : {0, 50, 59, 60, 61, 62, 63, 74, 96, 97, -1, 200}) {
    sound_request(c(), id);
    EXPECT_TRUE(requests().empty()) << id;
    // A play that sends nothing does not step the channel or claim an owner.
    EXPECT_EQ(channel(), 1) << id;
  }
  EXPECT_EQ(owners(), std::vector<int32_t>(SE_OWNERS, SE_FREE));
  // Id 73 is 64 + 9, the tenth and last bank B sound left, so it gives a transfer and a stop.
  sound_request(c(), 73);  // the last of ten
  EXPECT_EQ(requests().size(), 2u);
}

TEST_F(SoundEffects, ASoundOfTheDriversLimitIsNotSentButTheChannelMovesOn) {
  struct Case {
    uint32_t size;
    bool sent;
  } cases[] = {{0x40000, false}, {0x3FFFC, true}};
  for (const Case& k : cases) {
    // A one-sound pack whose sound starts at kPackB + 8 and is exactly k.size bytes long.
    c().st_u32(kPackB, 8);
    c().st_u32(kPackB + 4, 8 + k.size);
    // The second case starts where the first left the channel, on channel 2.
    const int32_t ch = channel();
    sound_request(c(), 64);
    std::vector<sent> want;
    // At SE_SEND_MAX the data is withheld, yet the stop ahead and the owner entry still happen, as
    // for a sent sound.
    if (k.sent) want.push_back({SND_SE_TRANS, {uint32_t(ch), k.size, kPackB + 8}});
    want.push_back({SND_STOP, {uint32_t(ch + 1)}});
    EXPECT_EQ(requests(), want) << std::hex << k.size;
    EXPECT_EQ(owners()[uint32_t(ch)], SE_BANK_B);
  }
}

TEST_F(SoundEffects, VoicesAndPrivateEffectsOfBothSidesAndVoiceOff) {
  voice_request(c(), kWork0, 0);
  voice_request(c(), kWork1, 2);
  privatese_request(c(), kWork0, 7);
  // Private effects go as a bank play of channel, side and index, since their data lives in the
  // driver.
  privatese_request(c(), kWork1, 7);
  voice_request(c(), kWork1, 29);
  // Index 30 equals the voice count of 30, so it is past the pack's last sound.
  voice_request(c(), kWork1, 30);       // not in the pack: nothing
  // Index 20 equals the private bank's count of 20.
  privatese_request(c(), kWork0, 20);  // not in the bank: nothing
  EXPECT_EQ(requests(), (std::vector<sent>{
                            {SND_SE_TRANS, {1, 12, sound_at(kVoice0, 30, 12, 0)}},
                            {SND_STOP, {2}},
                            {SND_SE_TRANS, {2, 12, sound_at(kVoice1, 30, 12, 2)}},
                            {SND_STOP, {3}},
                            {SND_BANK_PLAY, {3, 0, 7}},
                            {SND_STOP, {4}},
                            {SND_BANK_PLAY, {4, 1, 7}},
                            {SND_STOP, {5}},
                            {SND_SE_TRANS, {5, 12, sound_at(kVoice1, 30, 12, 29)}},
                            {SND_STOP, {6}},
                        }));
  // The key is the address of the last voice data sent.
  EXPECT_EQ(key(), int32_t(sound_at(kVoice1, 30, 12, 29)));
  voice_off(c(), kWork1);
  // Only channels holding side 1's voices, 2 and 5, are stopped; its private effect on channel 4
  // keeps playing.
  EXPECT_EQ(requests(), (std::vector<sent>{{SND_STOP, {2}}, {SND_STOP, {5}}}));
  std::vector<int32_t> want(SE_OWNERS, SE_FREE);
  want[1] = SE_VOICE_0;
  want[3] = SE_PRIVATE_0;
  want[4] = SE_PRIVATE_1;
  // Stopped voice channels are freed, while side 0's voice and both private effects keep their
  // owners.
  EXPECT_EQ(owners(), want);
}

TEST_F(SoundEffects, ABankSoundRequestedTwiceIsPlayedAgainByItsKey) {
  privatese_request(c(), kWork1, 3);
  privatese_request(c(), kWork1, 3);
  EXPECT_EQ(requests(), (std::vector<sent>{{SND_BANK_PLAY, {1, 1, 3}},
                                           {SND_STOP, {2}},
                                           {SND_SE_AGAIN, {2, 0}},
                                           {SND_STOP, {3}}}));
  // For a bank play the key is the side plus 4 times the index: 1 + 4 * 3 = 13.
  EXPECT_EQ(key(), 1 + 4 * 3);
}

TEST_F(SoundEffects, InitPlayerVoiceAvoidsTheOtherSidesSetWhenBothPlayOneCharacter) {
  struct Case {
    int16_t other_character;
    uint8_t other_set;
    std::vector<int32_t> draws;
    int32_t want;
  } cases[] = {
      {9, 1, {4}, 1},     // different characters: the first draw stands
      {3, 0, {4}, 1},     // no collision
      {3, 1, {4, 6}, 0},  // 1 taken: an even second draw gives 0
      {3, 1, {4, 7}, 2},
      {3, 0, {3, 6}, 2},
      {3, 0, {3, 7}, 1},
      {3, 2, {5, 6}, 1},
      {3, 2, {5, 7}, 0},
  };
  const uint32_t ids = core_addr(c(), brc_sym_PlayerCharacterId);
  for (int32_t side : {0, 1}) {
    for (const Case& k : cases) {
      // This side always plays character 3; only the other side's character and voice set vary.
      c().st(ids, PlayerCharacterId::side.at(uint32_t(side)), int16_t(3));
      c().st(ids, PlayerCharacterId::side.at(uint32_t(1 - side)), k.other_character);
      // The other side's voice set lives in the game info, where InitPlayerVoice compares against
      // it.
      c().st(brc_sym_g_info, GameInfo::voice.at(uint32_t(1 - side)), k.other_set);
      // The first draw counts by its remainder of 3, the second by its parity.
      const uint32_t s = seed_where([&](uint32_t first, uint32_t second) {
        // A case with one draw puts no rule on the second.
        return int32_t(first % 3) == k.draws[0] % 3 && (k.draws.size() < 2 || int32_t(second % 2) == k.draws[1] % 2);
      });
      c().st_u32(core_addr(c(), brc_sym_RandomSeed), s);
      EXPECT_EQ(InitPlayerVoice(c(), side), k.want) << side << " " << k.draws[0];
      // One draw when the first set stands, two when it collides.
      EXPECT_EQ(c().ld_u32(core_addr(c(), brc_sym_RandomSeed)), seed_after(s, k.draws.size()))
          << side << " " << k.draws[0] << ": the number of draws";
    }
  }
}

TEST_F(SoundEffects, DamageAndKnockOutVoices) {
  // Character 3: damage voices 10, 11, 12 by kind 0, 1, other; knock-out entry n = 2, choices 20 and
  // 21, special voice 22 against character 7; guard voices 13, 14, 15.
  for (uint32_t row = 0; row < 3; ++row) {
    // Byte 3 of each row is character 3's voice, so rows 0, 1, 2 give damage voices 10, 11, 12 and
    // guard voices 13, 14, 15.
    c().st_u8(kTables + SeTables::damage.off + 24 * row + 3, uint8_t(10 + row));
    c().st_u8(kTables + SeTables::guard.off + 24 * row + 3, uint8_t(13 + row));
  }
  const uint8_t ko[] = {2, 20, 21, 22, 7};
  // Character 3's knock-out entry starts at 5 * 3 in the knock-out rows.
  for (uint32_t i = 0; i < 5; ++i) c().st_u8(kTables + SeTables::knock_out.off + 5 * 3 + i, ko[i]);
  // Byte 4 of damage row 2 is character 4's voice for kinds other than 0 and 1.
  c().st_u8(kTables + SeTables::damage.off + 24 * 2 + 4, SE_NONE);  // character 4, other kinds: none
  struct Case {
    const char* what;
    int16_t health;
    uint8_t kind, chance;
    int32_t draw;
    uint16_t enemy = 8;
    int32_t decided = 0;
    uint16_t character = 3;
    int32_t voice;  // -1: none
  } cases[] = {
      {"no chance", 100, 0, 0, 0, 8, 0, 3, -1},
      {"draw at the chance", 100, 0, 0x40, 0x1240, 8, 0, 3, 10},
      {"draw above it", 100, 0, 0x40, 0x0041, 8, 0, 3, -1},
      {"kind 1", 100, 1, 0xFF, 0xFF00, 8, 0, 3, 11},
      {"kind 5", 1, 5, 0xFF, 0, 8, 0, 3, 12},
      {"a table byte of none", 100, 5, 0xFF, 0, 8, 0, 4, -1},
      {"knocked out by the special opponent", 0, 0, 0, 3, 7, 0, 3, 22},
      {"odd draw", -5, 0, 0, 3, 8, 0, 3, 21},
      {"even draw", 0, 0, 0, 0x104, 8, 0, 3, 20},
      {"decided already", 0, 0, 0, 3, 8, 1, 3, -1},
  };
  for (const Case& k : cases) {
    c().st(kWork0, CharacterWork::vital, k.health);
    c().st(kWork0, CharacterWork::idno, k.character);
    c().st(kWork1, CharacterWork::idno, k.enemy);
    c().st(kDamage0, DamageParam::dmgvoice, k.kind);
    c().st(kDamage0, DamageParam::dmgvoice_chance, k.chance);
    // Only the draw's low byte counts.
    const uint32_t s = seed_where([&](uint32_t first, uint32_t) { return (first & 0xFF) == uint32_t(k.draw & 0xFF); });
    c().st_u32(core_addr(c(), brc_sym_RandomSeed), s);
    c().st_u32(core_addr(c(), brc_sym_ResultFlag), k.decided != 0 ? RESULT_DECIDED : 0u);
    // Each case starts with side 0's voice on channel 9, so a played voice first stops it.
    voice_on_nine();  // stopped before a new voice of the side
    const int32_t ch = channel();
    ReqCmnVoice_Damage(c(), kWork0);
    std::vector<sent> want;
    if (k.voice >= 0) {
      want = {{SND_STOP, {9}},
              {SND_SE_TRANS, {uint32_t(ch), 12, sound_at(kVoice0, 30, 12, uint32_t(k.voice))}},
              {SND_STOP, {uint32_t(ch % 16 + 1)}}};
    }
    EXPECT_EQ(requests(), want) << k.what;
    // Every case consumes exactly one draw, whether a voice plays or not.
    EXPECT_EQ(c().ld_u32(core_addr(c(), brc_sym_RandomSeed)), next_seed(s)) << k.what << ": one draw";
    // The key is forgotten between cases, so a voice equal to the previous case's is still sent
    // with its data.
    SnDrvReqClear(c());
  }

  // Guard voices: the same chance rule with the guard bytes.
  c().st(kWork0, CharacterWork::idno, uint16_t(3));
  // Guard kind 1 selects the second guard row, so character 3's guard voice is 14.
  c().st(kDamage0, DamageParam::guardvoice, uint8_t(1));
  c().st(kDamage0, DamageParam::guardvoice_chance, uint8_t(0x80));
  c().st_u32(core_addr(c(), brc_sym_RandomSeed), seed_where([](uint32_t first, uint32_t) { return (first & 0xFF) == 0x80; }));
  voice_on_nine();
  const int32_t ch = channel();
  ReqCmnVoice_Guard(c(), kWork0);
  EXPECT_EQ(requests(), (std::vector<sent>{{SND_STOP, {9}},
                                           {SND_SE_TRANS, {uint32_t(ch), 12, sound_at(kVoice0, 30, 12, 14)}},
                                           {SND_STOP, {uint32_t(ch % 16 + 1)}}}));
}

TEST_F(SoundEffects, AKnockOutEntryWithNoChoicesTraps) {
  // Only the special opponent byte is written; the entry's count n stays 0.
  c().st_u8(kTables + SeTables::knock_out.off + 5 * 3 + 4, 7);  // n = 0, special opponent 7
  c().st(kWork0, CharacterWork::vital, int16_t(0));
  c().st_u32(core_addr(c(), brc_sym_ResultFlag), 0);
  // With no special match the choice divides by n = 0 and the run traps.
  EXPECT_EQ(brc_test::trap_of([&] { ReqCmnVoice_Damage(c(), kWork0); }), WASM_RT_TRAP_DIV_BY_ZERO);
  // Against character 7 the special voice is chosen before any division.
  c().st(kWork1, CharacterWork::idno, uint16_t(7));  // the special voice needs no division
  EXPECT_EQ(brc_test::trap_of([&] { ReqCmnVoice_Damage(c(), kWork0); }), WASM_RT_TRAP_NONE);
}

TEST_F(SoundEffects, CommonEffectsByCharacter) {
  // Character 3's table bytes: jump 40, landing 41, dash 42, back step 0 (none), down landing 43.
  const uint32_t rows[] = {SeTables::jump.off, SeTables::jump_land.off, SeTables::dash.off, SeTables::back_step.off,
                           SeTables::down_land.off};
  const uint8_t ids[] = {40, 41, 42, 0, 43};
  for (uint32_t i = 0; i < 5; ++i) c().st_u8(kTables + rows[i] + 3, ids[i]);
  // The id map is set to the identity for ids 1..59, so each transfer's bank A sound equals the id
  // chosen.
  for (uint32_t id = 1; id < 60; ++id) c().st_u32(row_addr(brc_sym_se_bank_a_map) + 4 * id, id);  // bank A sound = id
  struct Case {
    void (*fn)(Core&, uint32_t);
    uint8_t jumpkind;
    std::vector<uint32_t> sounds;  // bank-A sounds in order
  } cases[] = {
      {ReqCmnSE_Jump, 0, {40}},    {ReqCmnSE_Jump, 0x04, {3}},  {ReqCmnSE_Jump, 0x20, {3}},
      {ReqCmnSE_Jump, 0x1B, {40}}, {ReqCmnSE_JumpLand, 0, {41}}, {ReqCmnSE_Dash, 0, {42}},
      {ReqCmnSE_Reduce, 0, {}},    {ReqCmnSE_DownLand, 0, {43}}, {ReqCmnSE_SkyDash, 0, {18}},
      {ReqCmnSE_Ukemi, 0, {37}},   {ReqCmnSE_Sousai, 0, {22, 33}}, {ReqCmnSE_PerfectGuard, 0, {24}},
  };
  for (const Case& k : cases) {
    c().st(kPlayer0, PlayerData::jumpkind, k.jumpkind);
    k.fn(c(), kWork0);
    std::vector<uint32_t> got;
    for (const sent& s : requests())
      if (s.command == SND_SE_TRANS) got.push_back((s.words[2] - sound_at(kPackA, 60, 4, 0)) / 4);
    EXPECT_EQ(got, k.sounds) << int(k.jumpkind);
    // Forgetting the key keeps a repeated sound, such as the jump, from going as a replay, which
    // carries no address to count.
    SnDrvReqClear(c());
  }
}

TEST_F(SoundEffects, EntryVoicesByTheOpponent) {
  // The BK entry byte is indexed by the opponent's character, 8 here.
  c().st_u8(kTables + SeTables::bk_entry.off + 8, 17);  // against character 8
  // The KY entry byte is indexed by the opponent side's voice set, set to 2 just after.
  c().st_u8(kTables + SeTables::ky_entry.off + 2, 19);  // against voice set 2
  c().st(brc_sym_g_info, GameInfo::voice.at(1), uint8_t(2));
  // The two works stand as the player pool, so each one's enemy is the other.
  c().st_u32(h.t.place(brc_sym_PlayerWork_ptr), kWork0);
  // Channel 12 holds a voice of side 0, which the first entry voice stops.
  c().st(core_addr(c(), brc_sym_se_channel_owner), SeChannelOwner::owner.at(12), SE_VOICE_0);
  ReqBKVoice_EntryC(c(), kWork0);
  ReqKYVoice_EntryC(c(), kWork0);
  // The second entry voice stops channel 1, where the first entry voice now plays as side 0's
  // voice.
  EXPECT_EQ(requests(), (std::vector<sent>{{SND_STOP, {12}},
                                           {SND_SE_TRANS, {1, 12, sound_at(kVoice0, 30, 12, 17)}},
                                           {SND_STOP, {2}},
                                           {SND_STOP, {1}},
                                           {SND_SE_TRANS, {2, 12, sound_at(kVoice0, 30, 12, 19)}},
                                           {SND_STOP, {3}}}));
}

TEST_F(SoundEffects, InitAndResetFreeEveryChannel) {
  voice_request(c(), kWork0, 0);
  voice_request(c(), kWork0, 1);
  // Locked, so the queue shows what the reset leaves behind.
  lock(1);
  sound_Request_Init(c());
  EXPECT_EQ(channel(), 1);
  EXPECT_EQ(owners(), std::vector<int32_t>(SE_OWNERS, SE_FREE));
  // The voices' pending requests are gone, and a BGM stop is the only request left.
  EXPECT_EQ(queued(), (std::vector<sent>{{SND_BGM_STOP, {}}})) << "the queue was cleared first";
  EXPECT_EQ(c().ld_s32(core_addr(c(), brc_sym_BgmTrack)), -1);
  VoiceFree(c());
  // After VoiceFree the voice and private kinds read address 0, while banks A and B keep theirs.
  for (int32_t kind = SE_BANK_A; kind <= SE_PRIVATE_1; ++kind)
    EXPECT_EQ(c().ld(packs(), SePacks::addr.at(uint32_t(kind))) == 0, kind >= SE_VOICE_0) << kind;
}

// The loaders, proved by the reads they queue (file, destination), the pack words and the key.
class SoundLoads : public ::testing::Test {
 protected:
  static std::vector<brc_test::archive_file> files() {
    std::vector<brc_test::archive_file> out;
    // 330 files so numbers up to 314 exist; n is a byte and wraps after 255, so file sizes repeat
    // from there.
    for (uint8_t n = 0; out.size() < 330; ++n) out.push_back({brc_test::pattern(16 + n, n), false});
    return out;
  }
  void SetUp() override {
    h.t.place(brc_sym_se_file_counts);
    h.t.place(brc_sym_se_packs);
    h.t.place(brc_sym_se_pack_slots);
    h.t.place(brc_sym_se_common_loaded);
    h.t.place(brc_sym_se_voice);
    // The common banks are allocated from this C library heap.
    clib_initial_data(c(), 0x5B0000, 0x640000);
    SnDrvInit(c());
    // Pack kinds 2 and 4 load into FileSlots 5 and 6; those buffers lie at 0x900000 and 0x910000.
    c().st_u32(row_addr(brc_sym_se_pack_slots) + 4 * 2, 5);
    c().st_u32(row_addr(brc_sym_se_pack_slots) + 4 * 4, 6);
    c().st(core_addr(c(), brc_sym_FileSlot), FileSlot::buffer.at(5), 0x900000u);
    c().st(core_addr(c(), brc_sym_FileSlot), FileSlot::buffer.at(6), 0x910000u);
    // Every slot is marked as holding no file, so each voice load queues a read.
    for (uint32_t i = 0; i < FILE_SLOTS; ++i) c().st(core_addr(c(), brc_sym_FileSlot), FileSlot::file.at(i), -1);
    for (uint32_t file : {259u, 261u, 290u, 294u, 314u})
      c().st_u32(row_addr(brc_sym_se_file_counts) + 4 * file, file - 250);
    // A key other than -1, so a load that forgets the key shows it.
    key(77);
  }
  Core& c() { return h.c(); }
  void key(int32_t k) { c().st(core_addr(c(), brc_sym_SoundDriver), SoundDriver::last_key, k); }
  int32_t key() { return c().ld(core_addr(c(), brc_sym_SoundDriver), SoundDriver::last_key); }
  uint32_t pack(int32_t kind) { return c().ld(row_addr(brc_sym_se_packs), SePacks::addr.at(uint32_t(kind))); }
  int32_t count(int32_t kind) { return c().ld(row_addr(brc_sym_se_packs), SePacks::count.at(uint32_t(kind))); }
  // The reads queued since the last call: (file, destination).
  std::vector<std::pair<int32_t, uint32_t>> reads() { return brc_test::take_reads(c()); }

  brc_test::loader_host h{files()};
};

TEST_F(SoundLoads, TheCommonBanksLoadOnce) {
  sound_load_Common(c());
  const uint32_t a = pack(SE_BANK_A), b = pack(SE_BANK_B);
  ASSERT_NE(a, 0u);
  // Bank B must start past bank A's whole file, so the two blocks do not overlap.
  EXPECT_GE(b, a + GetFileSize(c(), 158)) << "two blocks of the C library's heap";
  EXPECT_EQ(reads(), (std::vector<std::pair<int32_t, uint32_t>>{{158, a}, {160, b}}));
  // The counts are 60 and 33 from the constants, not from the file-count table.
  EXPECT_EQ(count(SE_BANK_A), 60);
  EXPECT_EQ(count(SE_BANK_B), 33);
  EXPECT_EQ(key(), -1);
  key(77);
  sound_load_Common(c());
  EXPECT_TRUE(reads().empty());
  EXPECT_EQ(pack(SE_BANK_A), a);
  // The second call queues nothing and leaves the key untouched.
  EXPECT_EQ(key(), 77) << "nothing done the second time";
}

TEST_F(SoundLoads, VoiceLoadTakesTheSidesVoiceFileAndPrivateBank) {
  // Side 1 plays character 2 in voice set 1: voices in file 253 + 8 + 1 - 3, private effects in 261.
  c().st(core_addr(c(), brc_sym_PlayerCharacterId), PlayerCharacterId::side.at(1), int16_t(2));
  c().st(brc_sym_g_info, GameInfo::voice.at(1), uint8_t(1));
  VoiceLoad(c(), 1);
  // The voice file goes into slot 6's buffer; the private bank's destination is 2, which is not an
  // EE address but the side's bank number.
  EXPECT_EQ(reads(), (std::vector<std::pair<int32_t, uint32_t>>{{259, 0x910000}, {261, 2}}));
  EXPECT_EQ(pack(SE_VOICE_1), 0x910000u);
  EXPECT_EQ(count(SE_VOICE_1), 9);
  EXPECT_EQ(count(SE_PRIVATE_1), 11);
  // The voice index 4 * 2 + 1 - 3 = 6 and the private base 4 * 2 = 8 are kept for the side.
  EXPECT_EQ(c().ld(core_addr(c(), brc_sym_se_voice), SeVoice::voice.at(1)), 6);
  EXPECT_EQ(c().ld(core_addr(c(), brc_sym_se_voice), SeVoice::private_base.at(1)), 8);
  EXPECT_EQ(key(), -1);
  VoiceLoad(c(), 1);
  // Slot 6 already holds file 259, so only the private bank is read again.
  EXPECT_EQ(reads(), (std::vector<std::pair<int32_t, uint32_t>>{{261, 2}})) << "the slot holds the voices";
}

TEST_F(SoundLoads, TheUnlockPhaseChoosesTheHiddenPack) {
  struct Case {
    int8_t phase;
    uint8_t hidden;
    std::vector<std::pair<int32_t, uint32_t>> reads;
    int32_t count2, count4;
  } cases[] = {
      {1, 0, {{294, 0x900000}, {314, 0x910000}}, 44, 64},
      {-1, 0, {{294, 0x900000}, {314, 0x910000}}, 44, 64},
      {2, 1, {{290, 0x900000}}, 40, 0},
  };
  for (const Case& k : cases) {
    // Slots 5 and 6 are emptied each case so every read is queued again.
    for (uint32_t i = 5; i < 7; ++i) c().st(core_addr(c(), brc_sym_FileSlot), FileSlot::file.at(i), -1);
    c().st(row_addr(brc_sym_se_packs), SePacks::count.at(4), 0);
    c().st(brc_sym_userinfo, UserInfo::phase, uint8_t(k.phase));
    // Hidden pack 7 is written first so each case shows the value being rewritten.
    c().st(brc_sym_sc, SystemControl::hidden_pack, uint8_t(7));
    kakusi_packload(c());
    EXPECT_EQ(reads(), k.reads) << int(k.phase);
    EXPECT_EQ(c().ld(brc_sym_sc, SystemControl::hidden_pack), k.hidden);
    EXPECT_EQ(count(SE_VOICE_0), k.count2);
    EXPECT_EQ(count(SE_VOICE_1), k.count4);
  }
}

TEST_F(SoundLoads, SEFileReadByKind) {
  SEFileRead(c(), 261, SE_PRIVATE_0);
  // Private kind 0 reads into destination 1 and kind 1 into destination 2.
  EXPECT_EQ(reads(), (std::vector<std::pair<int32_t, uint32_t>>{{261, 1}}));
  EXPECT_EQ(count(SE_PRIVATE_0), 11);
  EXPECT_EQ(key(), -1);
  SEFileRead(c(), 259, SE_PRIVATE_1);
  EXPECT_EQ(reads(), (std::vector<std::pair<int32_t, uint32_t>>{{259, 2}}));
  SEFileRead(c(), 290, SE_VOICE_1);
  // A voice kind reads into its slot's buffer and takes its count from the file-count table.
  EXPECT_EQ(reads(), (std::vector<std::pair<int32_t, uint32_t>>{{290, 0x910000}}));
  EXPECT_EQ(count(SE_VOICE_1), 40);
  SEFileRead(c(), 12, SE_BANK_B);
  const uint32_t b = pack(SE_BANK_B);
  EXPECT_NE(b, 0u);
  EXPECT_EQ(reads(), (std::vector<std::pair<int32_t, uint32_t>>{{12, b}}));
  // After a common-bank read the counts read 60 and 33 whatever file was read.
  EXPECT_EQ(count(SE_BANK_A), 60);
  EXPECT_EQ(count(SE_BANK_B), 33);
}

}  // namespace sound_effects_test
