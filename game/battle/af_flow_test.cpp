// The sound, cancel and creation frame commands on a fight's works: the sound chance and the side
// voices, the hit-sound slots, the cancel windows by the character kind, the local id, the shadow
// gauge's targets, deletions by mode, the super-move flash and the instant-kill switch, the chain
// of links, the chain kill and the attach point.
#include "game/battle/af_flow.h"

#include <gtest/gtest.h>

#include "game/battle/af_attack.h"
#include "game/battle/af_kit.h"
#include "game/battle/battle_kit.h"
#include "game/battle/effects.h"
#include "game/battle/objects.h"
#include "game/battle/pools.h"
#include "game/battle/rows/links.h"
#include "game/chars/ax_chain.h"
#include "game/chars/rows/ax.h"
#include "game/menus/gallery.h"
#include "game/records/rows/info.h"
#include "game/system/rows/game_info.h"
#include "game/system/userinfo.h"

namespace af_flow_test {

using battle_kit::fight;

constexpr uint32_t kProcAt = 0x1F3000;  // where the symbol table would put the chain-kill procedure

using af_kit::loose;
using af_kit::word_at_2;

// The fixture works on a fight's two fighters. kind() writes a side's character-kind byte, and
// effect() returns a work from the effect pool by index.
struct AfFlow : ::testing::Test {
  fight f;
  Core& c = f.c;
  const uint32_t p0 = fight::player(0);
  const uint32_t p1 = fight::player(1);
  uint32_t seed() const { return c.ld_u32(core_addr(c, brc_sym_RandomSeed)); }
  void kind(uint32_t s, uint8_t k) { c.st(brc_sym_userinfo, UserInfo::character_kind.at(s), k); }
  uint32_t effect(uint32_t i) const { return pool_work(battle_kit::kEffects, i); }
};

struct AfFlowSound : AfFlow {
  battle_kit::sound_rig rig{f.t};
  uint32_t owners() const { return core_addr(c, brc_sym_se_channel_owner); }
  // The channels stopped since the last `sent`, in order.
  std::vector<int32_t> stops() const {
    std::vector<int32_t> out;
    const uint32_t q = core_addr(c, brc_sym_SoundQueue);
    const uint32_t base = core_addr(c, brc_sym_SoundRequest);
    // Walks the sound queue from read to write, wrapping at SOUND_QUEUE. Only SND_STOP entries are
    // collected, by their channel.
    for (int32_t i = c.ld(q, SoundQueue::read); i != c.ld(q, SoundQueue::write); i = (i + 1) % int32_t(SOUND_QUEUE)) {
      const uint32_t e = SoundRequestQueue::entry.at(uint32_t(i)).in(base);
      if (c.ld(e, SoundRequest::command) == SND_STOP) out.push_back(c.ld_s32(SoundRequest::payload.in(e)));
    }
    return out;
  }
};

TEST_F(AfFlowSound, ChanceDrawsOnlyForTheChanceFlagWithANonzeroChance) {
  c.st(p0, CharacterWork::vital, int16_t(100));
  // The low byte of the next draw from a given seed.
  auto next_low = [&](uint32_t from) {
    // The seed is restored right after the draw, so the command under test draws from the same
    // seed.
    c.st_u32(core_addr(c, brc_sym_RandomSeed), from);
    const int32_t r = Random(c) & 0xFF;
    c.st_u32(core_addr(c, brc_sym_RandomSeed), from);
    return r;
  };
  const uint32_t from = 0x1234;
  const int32_t low = next_low(from);
  ASSERT_GT(low, 1) << "the seed must give a draw the chance 1 loses";
  const struct {
    const char* name;
    uint8_t f, chance;
    bool draws;
    std::vector<std::string> sent;
  } cases[] = {
      {"chance 0 plays undrawn", 0x11, 0, false, {"21"}},
      {"chance 255 draws and plays", 0x11, 255, true, {"21"}},
      {"chance 1 draws and loses", 0x11, 1, true, {}},
      {"chance equal to the draw plays", 0x11, uint8_t(low), true, {"21"}},
      {"no chance flag: undrawn", 0x01, 1, false, {"21"}},
      {"both chance bits: undrawn", 0x31, 1, false, {"21"}},
      {"a private sound", 0x02, 0, false, {"p0:21"}},
      {"a voice", 0x04, 0, false, {"v0:21"}},
      {"common before voice", 0x07, 0, false, {"21"}},
      {"no kind", 0x08, 0, false, {}},
  };
  for (const auto& k : cases) {
    c.st_u32(core_addr(c, brc_sym_RandomSeed), from);
    // Byte 1 is the sound id (21), byte 2 the flag and byte 3 the chance.
    af_RQ_SOUND(c, p0, loose(c, {0, 21, k.f, k.chance, 0, 0, 0, 0}));
    // A draw is detected by the seed having moved.
    EXPECT_EQ(seed() != from, k.draws) << k.name;
    EXPECT_EQ(rig.sent(), k.sent) << k.name;
  }
}

TEST_F(AfFlowSound, AVoiceStopsItsSidesVoiceChannelsUnlessTheSideIsDown) {
  const int32_t start[] = {SE_VOICE_0, SE_VOICE_1, 1, SE_FREE, SE_VOICE_0, 0, SE_VOICE_1, SE_VOICE_0};
  auto reset = [&] {
    for (uint32_t i = 0; i < SE_OWNERS; ++i) c.st(owners(), SeChannelOwner::owner.at(i), i < std::size(start) ? start[i] : 3);
  };
  // Side 1's object speaks for its player: channels owned by 4 go, then the voice takes the current
  // channel (10) and the next one (11) is freed for the sound after it.
  const uint32_t obj = f.make_object(0, 40, 1, p1);
  c.st(p1, CharacterWork::vital, int16_t(1));
  reset();
  c.st_u32(core_addr(c, brc_sym_se_channel), 10);
  af_RQ_SOUND(c, obj, loose(c, {0, 9, 0x04, 0, 0, 0, 0, 0}));
  // Channels 1 and 6, which started as SE_VOICE_1, are stopped, then channel 11 after the current
  // channel 10. The SE_VOICE_0 channels are left alone.
  EXPECT_EQ(stops(), (std::vector<int32_t>{1, 6, 11}));
  EXPECT_EQ(rig.sent(), std::vector<std::string>{"v1:9"});
  for (uint32_t i = 0; i < std::size(start); ++i)
    EXPECT_EQ(c.ld(owners(), SeChannelOwner::owner.at(i)), start[i] == SE_VOICE_1 ? SE_FREE : start[i]) << i;
  EXPECT_EQ(c.ld(owners(), SeChannelOwner::owner.at(10)), SE_VOICE_1);
  EXPECT_EQ(c.ld(owners(), SeChannelOwner::owner.at(11)), SE_FREE);

  reset();
  c.st(p0, CharacterWork::vital, int16_t(5));
  c.st_u32(core_addr(c, brc_sym_se_channel), 10);
  af_RQ_SOUND(c, p0, loose(c, {0, 3, 0x04, 0, 0, 0, 0, 0}));
  // Side 0's voice stops the three SE_VOICE_0 channels (0, 4, 7) and then 11.
  EXPECT_EQ(stops(), (std::vector<int32_t>{0, 4, 7, 11}));
  EXPECT_EQ(rig.sent(), std::vector<std::string>{"v0:3"});

  // Knocked out: no stop, no voice, the owners kept.
  reset();
  // A vital of 0 is below the threshold of 1, so the side counts as knocked out.
  c.st(p0, CharacterWork::vital, int16_t(0));
  af_RQ_SOUND(c, p0, loose(c, {0, 3, 0x04, 0, 0, 0, 0, 0}));
  EXPECT_EQ(stops(), std::vector<int32_t>{});
  EXPECT_EQ(rig.sent(), std::vector<std::string>{});
  for (uint32_t i = 0; i < SE_OWNERS; ++i)
    EXPECT_EQ(c.ld(owners(), SeChannelOwner::owner.at(i)), i < std::size(start) ? start[i] : 3) << i;
}

TEST_F(AfFlow, HitAndGuardSoundsFillTheSecondSlotOnceTheFirstHasAMode) {
  const uint32_t hp = f.params(p0, 0);
  for (uint32_t k = 0; k < 2; ++k) {
    c.st(hp, HitParam::hitsemode.at(k), uint8_t(0));
    c.st(hp, HitParam::guardsemode.at(k), uint8_t(0));
  }
  af_ENEMY_HIT_SE_MODE(c, p0, loose(c, {0, 11, 0, 0, 0, 0, 0, 0}));
  // The first command had mode 0, so this one still lands in slot 0 and overwrites sound 11 with
  // 12. Its mode 2 then sends the next command to slot 1.
  af_ENEMY_HIT_SE_MODE(c, p0, loose(c, {0, 12, 2, 0, 0, 0, 0, 0}));
  af_ENEMY_HIT_SE_MODE(c, p0, loose(c, {0, 13, 3, 0, 0, 0, 0, 0}));
  EXPECT_EQ(c.ld(hp, HitParam::hitse.at(0)), 12) << "a mode of 0 leaves slot 0 to be overwritten";
  EXPECT_EQ(c.ld(hp, HitParam::hitsemode.at(0)), 2);
  EXPECT_EQ(c.ld(hp, HitParam::hitse.at(1)), 13);
  EXPECT_EQ(c.ld(hp, HitParam::hitsemode.at(1)), 3);
  af_ENEMY_GUARD_SE_MODE(c, p0, loose(c, {0, 21, 5, 0, 0, 0, 0, 0}));
  af_ENEMY_GUARD_SE_MODE(c, p0, loose(c, {0, 22, 6, 0, 0, 0, 0, 0}));
  EXPECT_EQ(c.ld(hp, HitParam::guardse.at(0)), 21);
  EXPECT_EQ(c.ld(hp, HitParam::guardsemode.at(0)), 5);
  EXPECT_EQ(c.ld(hp, HitParam::guardse.at(1)), 22);
  EXPECT_EQ(c.ld(hp, HitParam::guardsemode.at(1)), 6);
  EXPECT_EQ(c.ld(hp, HitParam::hitse.at(1)), 13) << "the guard slots are their own";

  af_DAMAGE_VOICE(c, p0, loose(c, {0, 7, 0, 200, 0, 0, 0, 0}));
  af_GUARD_VOICE(c, p0, loose(c, {0, 8, 0, 100, 0, 0, 0, 0}));
  EXPECT_EQ(c.ld(hp, HitParam::dmgvoice), 7);
  EXPECT_EQ(c.ld(hp, HitParam::dmgvoice_chance), 200);
  EXPECT_EQ(c.ld(hp, HitParam::guardvoice), 8);
  EXPECT_EQ(c.ld(hp, HitParam::guardvoice_chance), 100);
}

TEST_F(AfFlow, CancelWindowsFollowTheModeAndTheKindBit) {
  using Handler = void (*)(Core&, uint32_t, uint32_t);
  // The base keeps ATTACK_CHAIN_NORMAL set so that modes 2 and 3 show it being cleared.
  const uint32_t base = 0x1000u | ATTACK_CHAIN_NORMAL;  // an unrelated bit and the normal chain
  const struct {
    const char* name;
    Handler fn;
    uint8_t mode, kind;
    uint32_t before, after;
  } cases[] = {
      {"chain 0 opens", af_CHAIN_CANCEL, 0, 0, base, base | ATTACK_CHAIN_CANCEL},
      {"chain 7 opens", af_CHAIN_CANCEL, 7, 1, base, base | ATTACK_CHAIN_CANCEL},
      {"chain 1 closes", af_CHAIN_CANCEL, 1, 0, base | ATTACK_CHAIN_CANCEL, base},
      {"chain 2 specials", af_CHAIN_CANCEL, 2, 1, base, 0x1000u | ATTACK_SPECIAL_CANCEL},
      {"chain 3 plain kind", af_CHAIN_CANCEL, 3, 2, base, 0x1000u | ATTACK_SPECIAL_CANCEL},
      {"chain 3 kind bit 0", af_CHAIN_CANCEL, 3, 1, base, base},
      {"jump 1 opens", af_JUMPCANCEL, 1, 0, base, base | ATTACK_JUMP_CANCEL},
      {"jump 2 kind bit 0", af_JUMPCANCEL, 2, 1, base, base | ATTACK_JUMP_CANCEL},
      {"jump 2 plain kind", af_JUMPCANCEL, 2, 2, base | ATTACK_JUMP_CANCEL, base | ATTACK_JUMP_CANCEL},
      {"jump 2 plain kind, closed", af_JUMPCANCEL, 2, 0, base, base},
      {"jump 0 closes", af_JUMPCANCEL, 0, 1, base | ATTACK_JUMP_CANCEL, base},
  };
  for (const auto& k : cases) {
    kind(0, k.kind);
    c.st(p0, CharacterWork::attackflags, k.before);
    k.fn(c, p0, loose(c, {0, k.mode, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(c.ld(p0, CharacterWork::attackflags), k.after) << k.name;
  }
}

TEST_F(AfFlow, BackMotionSpendsTheAttackAndReopensSpecialsForKindZero) {
  for (uint8_t k : {0, 1}) {
    c.st(p0, CharacterWork::status, STATUS_ALIVE);
    // GUARD_ALL should take 0x400 and keep 0x5; animeflags should lose 0x2000 and keep 0x1000.
    c.st(p0, CharacterWork::guardflags, uint16_t(0x405));
    c.st(p0, CharacterWork::animeflags, 0x3000u);
    c.st(p0, CharacterWork::attackflags, 0xC431u);
    af_BACK_MOTION(c, p0, loose(c, {0, k, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(c.ld(p0, CharacterWork::status), STATUS_ALIVE | STATUS_NO_ATTACK);
    EXPECT_EQ(c.ld(p0, CharacterWork::guardflags), 0x5);
    EXPECT_EQ(c.ld(p0, CharacterWork::animeflags), 0x1000u);
    // Worked traces: 0xC431 becomes 0x8C31 in both cases, then mode 0 clears 0x4430 and adds
    // 0x400, giving 0x8C01.
    EXPECT_EQ(c.ld(p0, CharacterWork::attackflags), k == 0 ? 0x8C01u : 0x8C31u) << int(k);
  }
  af_RENDACHANSEL(c, p0, loose(c, {0, 0, 0, 0, 0x01, 0x02, 0, 0x80}));
  af_RENDACHANSEL(c, p0, loose(c, {0, 0, 0, 0, 0x10, 0, 0, 0}));
  // The first word gives 0x80000201 (bytes 4 to 7 little-endian), and ORing in 0x10 gives
  // 0x80000211.
  EXPECT_EQ(uint32_t(c.ld(fight::data(0), PlayerData::chainmask2)), 0x80000211u);
}

TEST_F(AfFlow, LocalIdIsSetBySignOfTheMode) {
  const struct {
    int8_t m;
    int16_t want;
  } cases[] = {{0, 0x0100}, {-1, 0x0F30}, {-128, 0x0F30}, {1, 0x0E30}, {127, 0x0E30}};
  for (const auto& k : cases) {
    c.st(p0, CharacterWork::actwork, int16_t(0x0E30));
    // The value word is 0x0100 from bytes 2 and 3. A positive mode clears bit 0x100, which 0x0E30
    // never had, so actwork stays 0x0E30.
    af_SETLOCALID(c, p0, loose(c, {0, uint8_t(k.m), 0x00, 0x01, 0, 0, 0, 0}));
    EXPECT_EQ(c.ld(p0, CharacterWork::actwork), k.want) << int(k.m);
  }
}

TEST_F(AfFlow, CommunicateNamesTheWorkItsPlayerOrTheEnemyAndIgnoresOtherTargets) {
  // The shadow gauge of the target's side loses 6 a unit (ZTED_Time_Dec): side 0 for the object and
  // its player, side 1 for the enemy.
  const uint32_t obj = f.make_object(0, 40, 0, p0);
  const struct {
    uint8_t who, skip;
    int16_t side0, side1;
  } cases[] = {
      {0, 0, 450, 600}, {1, 0, 450, 600}, {2, 0, 600, 450}, {2, 1, 600, 600}, {3, 0, 600, 600}, {255, 0, 600, 600},
  };
  for (const auto& k : cases) {
    for (uint32_t s = 0; s < 2; ++s) c.st(fight::data(s), PlayerData::chr_word2, int16_t(600));
    // Byte 3 is 25 units: at 6 a unit the targeted side falls from 600 to 450.
    af_COMMUNICATE(c, obj, loose(c, {0, k.who, k.skip, 25, 0, 0, 0, 0}));
    EXPECT_EQ(c.ld(fight::data(0), PlayerData::chr_word2), k.side0) << "who " << int(k.who) << " skip " << int(k.skip);
    EXPECT_EQ(c.ld(fight::data(1), PlayerData::chr_word2), k.side1) << "who " << int(k.who) << " skip " << int(k.skip);
  }
}

TEST_F(AfFlow, DeleteMarksTheSidesEffectsOrObjectsByMode) {
  // Effects and objects alike: 0 kind 50 act 2, 1 kind 50 act 3, 2 kind 51 act 2, 3 side 1's kind 50 act 2.
  auto populate = [&] {
    const struct {
      uint16_t idno, act;
      uint8_t side;
    } kinds[] = {{50, 2, 0}, {50, 3, 0}, {51, 2, 0}, {50, 2, 1}};
    for (uint32_t i = 0; i < std::size(kinds); ++i) {
      battle_kit::put_kind(c, effect(i), kinds[i].idno, kinds[i].act, kinds[i].side, STATUS_ALIVE);
      battle_kit::put_kind(c, fight::object(i), kinds[i].idno, kinds[i].act, kinds[i].side, STATUS_ALIVE);
    }
  };
  auto deleted = [&](auto at) {
    std::string s;
    for (uint32_t i = 0; i < 4; ++i) s += (c.ld(at(i), CharacterWork::status) & STATUS_DELETE) ? '1' : '0';
    return s;
  };
  const struct {
    uint8_t mode;
    const char* effects;
    const char* objects;
  } cases[] = {
      {0, "1100", "0000"}, {1, "1110", "0000"}, {2, "1000", "0000"}, {3, "0000", "1100"},
      {4, "0000", "1110"}, {5, "0000", "1000"}, {6, "0000", "0000"}, {200, "0000", "0000"},
  };
  for (const auto& k : cases) {
    populate();
    // Kind 50 comes from the mode byte, the deletion mode from byte 2 and act 2 from byte 3. Entry
    // 3 belongs to side 1 and is never marked, so the search covers only the work's side.
    af_DELETECHARACTER(c, p0, loose(c, {0, 50, k.mode, 2, 0, 0, 0, 0}));
    EXPECT_EQ(deleted([&](uint32_t i) { return effect(i); }), k.effects) << "mode " << int(k.mode);
    EXPECT_EQ(deleted([&](uint32_t i) { return fight::object(i); }), k.objects) << "mode " << int(k.mode);
  }
}

TEST_F(AfFlow, KillSwitchArmsDisarmsAndIsRefusedByAGalleryWithoutIt) {
  const uint32_t pd = fight::data(0);
  const uint32_t on = GalleryInfo::switches.at(1).in(fight::kGallery);  // the gallery player is side 0
  c.st(fight::kGallery, GalleryInfo::side, 0);
  const struct {
    const char* name;
    uint8_t mode_before;
    int16_t tension;
    bool gallery, cpu;
    int32_t allowed;
    uint8_t mode_after;
    int16_t tension_after;
  } cases[] = {
      {"armed: switched off, gauge emptied", 1, 6000, false, false, 1, 0, 0},
      {"armed with a floor of 1,000", 0, 300, false, false, 1, 1, 1000},
      {"armed keeps a fuller gauge", 2, 4000, false, false, 0, 1, 4000},
      {"gallery refuses", 0, 300, true, false, 0, 0, 300},
      {"gallery allows", 0, 300, true, false, 1, 1, 1000},
      {"gallery's computer side", 0, 300, true, true, 0, 1, 1000},
      {"gallery, armed: off", 1, 300, true, false, 0, 0, 0},
  };
  for (const auto& k : cases) {
    c.st(pd, PlayerData::itigekimode, k.mode_before);
    c.st(pd, PlayerData::tension, k.tension);
    c.st(pd, PlayerData::cpu, uint8_t(k.cpu ? 1 : 0));
    c.st(brc_sym_g_info, GameInfo::mode, k.gallery ? GAME_MODE_GALLERY : fight::kMode);
    c.st(on, GallerySwitches::instant_kill, k.allowed);
    // The other switch entry is given the opposite value, so a case only passes if the right index
    // is read.
    c.st(GalleryInfo::switches.at(0).in(fight::kGallery), GallerySwitches::instant_kill, k.allowed ? 0 : 1);
    // Byte 3 of 2 selects the kill switch.
    af_KAKUSEI(c, p0, loose(c, {0, 0, 0, 2, 0, 0, 0, 0}));
    EXPECT_EQ(c.ld(pd, PlayerData::itigekimode), k.mode_after) << k.name;
    EXPECT_EQ(c.ld(pd, PlayerData::tension), k.tension_after) << k.name;
  }
  // Byte 3 of 3 stores the mode byte in the delay of side 1, the acting fighter's side, and leaves
  // side 0's delay unchanged.
  af_KAKUSEI(c, p1, loose(c, {0, 0x5A, 0, 3, 0, 0, 0, 0}));
  EXPECT_EQ(c.ld(brc_sym_g_info, GameInfo::delay.at(1)), 0x5A);
  EXPECT_EQ(c.ld(brc_sym_g_info, GameInfo::delay.at(0)), 0);
}

TEST_F(AfFlow, FlashSpendsTensionMakesItsEffectAndSounds) {
  battle_kit::sound_rig rig{f.t};
  const struct {
    const char* name;
    int16_t idno;
    uint16_t id;
    uint8_t mode;
    int16_t tension, left;
    int32_t y, actwork;
    std::string sound;
  } cases[] = {
      {"id 0 gives 0x201D", 1, 0, 0, 7000, 2000, -8000, 0x201D, "50"},
      {"its own id, mode 1", 1, 0x1234, 1, 3000, 0, -8000, 0x1234, "52"},
      {"the tall character", 18, 0x7, 4, 5000, 0, -16000, 0x7, "52"},
  };
  for (const auto& k : cases) {
    c.fill(battle_kit::kEffects, 0, EFFECT_WORKS * CharacterWork::bytes);
    c.st(p0, CharacterWork::idno, uint16_t(k.idno));
    c.st(p0, CharacterWork::posy, -1000);
    c.st(fight::data(0), PlayerData::tension, k.tension);
    c.st(p1, CharacterWork::attackflags, 0x1u);
    const uint32_t sp = c.sp;
    // Filling the stack below sp with 0xEE shows that the parameter block's untouched fields were
    // zeroed rather than left over.
    c.fill(sp - 64, 0xEE, 64);
    // The id is split over bytes 1 and 2 as word 1; byte 3 is the flash mode.
    af_KAKUSEI(c, p0, loose(c, {0, uint8_t(k.id & 0xFF), uint8_t(k.id >> 8), k.mode, 0, 0, 0, 0}));
    EXPECT_EQ(c.ld(fight::data(0), PlayerData::tension), k.left) << k.name;
    EXPECT_EQ(c.ld(p1, CharacterWork::attackflags), 0x1u | ATTACK_FLASHED) << k.name;
    EXPECT_EQ(rig.sent(), std::vector<std::string>{k.sound}) << k.name;
    // The parameter block sits 32 bytes below sp and is still readable after the call.
    const uint32_t block = sp - 32;
    EXPECT_EQ(c.ld(block, EffectCreateParam::flags), 0x22) << k.name;
    EXPECT_EQ(c.ld(block, EffectCreateParam::x), 0) << k.name;
    EXPECT_EQ(c.ld(block, EffectCreateParam::y), k.y) << k.name;
    EXPECT_EQ(c.ld(block, EffectCreateParam::actwork), int16_t(k.actwork)) << k.name;
    EXPECT_EQ(c.ld(block, EffectCreateParam::act), 0) << "the rest of the block zero: " << k.name;
    const uint32_t made = SearchCharacterExecute(c, p0, KAKUSEI_FLASH_KIND, 0, SEARCH_IDNO);
    ASSERT_NE(made, 0u) << k.name;
    EXPECT_EQ(c.ld(made, CharacterWork::actwork), int16_t(k.actwork)) << k.name;
    // The flash is placed at the fighter's height plus its y offset.
    EXPECT_EQ(c.ld(made, CharacterWork::posy), -1000 + k.y) << k.name;
  }
}

TEST_F(AfFlow, ChainHangsThirtyLinksOneFromAnotherAndTheTipFromTheLast) {
  f.t.place(brc_sym_LinkPointCounter);  // the first link hangs from the work's first point
  const uint32_t sp = c.sp;
  // Mode 1 with the value 0x45 in bytes 2 and 3 builds the chain with the tip's act 0x45.
  af_FIXEDEFFECT(c, p0, loose(c, word_at_2(1, 0x45)));
  uint32_t parent = p0;
  for (int32_t i = 0; i < CHAIN_LINKS; ++i) {
    const uint32_t link = effect(uint32_t(i));
    EXPECT_EQ(c.ld(link, CharacterWork::idno), AX_CHAIN_KIND) << i;
    EXPECT_EQ(c.ld(link, CharacterWork::actwork), i) << i;
    EXPECT_EQ(c.ld(link, CharacterWork::parent), parent) << i;
    parent = link;
  }
  // The slot after the thirtieth link is untouched, showing the loop stops at CHAIN_LINKS.
  EXPECT_EQ(c.ld(effect(CHAIN_LINKS), CharacterWork::status), 0u) << "thirty links, no more";
  const uint32_t block = sp - 32;
  // The reused block still holds the tip's values, written last: the tip flags, actwork 30 and act
  // 0x45.
  EXPECT_EQ(c.ld(block, EffectCreateParam::flags), 0x24);
  EXPECT_EQ(c.ld(block, EffectCreateParam::actwork), 30);
  EXPECT_EQ(c.ld(block, EffectCreateParam::act), 0x45);
  // The tip, made by the object pool from the last link.
  const uint32_t made = SearchCharacterExecute(c, p0, AX_CHAIN_KIND, 0, SEARCH_OBJECTS | SEARCH_IDNO);
  ASSERT_NE(made, 0u);
  EXPECT_EQ(c.ld(made, CharacterWork::parent), parent);
  EXPECT_EQ(c.ld(made, CharacterWork::actwork), 30);
}

// Cut at 3: the side's links in act 0 below it go, the one at it hangs from the fighter as the new
// first link, the one above stays; a link of another act or side, another kind and the tip are no
// links of the cut.
TEST_F(AfFlow, ChainKillRunsTheProcedureOnTheSidesLinksInActZero) {
  for (const core_fn_def& d : brc_fns_ax_chain)
    if (d.fn == reinterpret_cast<void (*)()>(&AXChainKill_Proc)) f.t.register_fn(d, kProcAt);
  f.t.place(brc_sym_AXChainKillId);
  const struct {
    uint32_t work;
    uint16_t idno, act;
    uint8_t side;
    int16_t actwork;
    bool deleted;
    int16_t actwork_after;
    uint32_t parent_after;
  } cases[] = {
      {effect(0), 77, 0, 0, 1, true, 1, effect(9)},  {effect(4), 77, 0, 0, 3, false, 0, p0},
      {effect(6), 77, 0, 0, 4, false, 4, effect(9)}, {effect(1), 77, 1, 0, 0, false, 0, effect(9)},
      {effect(2), 77, 0, 1, 0, false, 0, effect(9)}, {effect(3), 78, 0, 0, 0, false, 0, effect(9)},
      {fight::object(0), 77, 0, 0, 0, false, 0, effect(9)},
  };
  for (const auto& k : cases) {
    battle_kit::put_kind(c, k.work, k.idno, k.act, k.side, STATUS_ALIVE);
    c.st(k.work, CharacterWork::actwork, k.actwork);
    // Every work starts hanging from effect 9, so any change of parent comes from the procedure.
    c.st(k.work, CharacterWork::parent, effect(9));
  }
  af_FIXEDEFFECT(c, p0, loose(c, word_at_2(3, 3)));
  EXPECT_EQ(c.ld_s32(core_addr(c, brc_sym_AXChainKillId)), 3);
  for (const auto& k : cases) {
    EXPECT_EQ((c.ld(k.work, CharacterWork::status) & STATUS_DELETE) != 0, k.deleted) << k.work;
    EXPECT_EQ(c.ld(k.work, CharacterWork::actwork), k.actwork_after) << k.work;
    EXPECT_EQ(c.ld(k.work, CharacterWork::parent), k.parent_after) << k.work;
  }
  // The stored search procedure reads back as zero after the search.
  EXPECT_EQ(c.ld_u32(core_addr(c, brc_sym_SearchProc)), 0u) << "the search leaves no procedure behind";
}

TEST_F(AfFlow, AttachPutsTheGroundedEnemyAtTheExtraPoint) {
  // Extra points are counted among extra-point boxes only: the push box is skipped, so point 0 is
  // x −30 and point 1 is x 45.
  f.boxes(p0, {{7, 0, 0, 0, fight::kPushBox}, {-30, -50, 0, 0, fight::kExtraPoint}, {45, 0, 0, 0, fight::kExtraPoint}});
  const struct {
    const char* name;
    uint8_t dir;
    int16_t n;
    uint32_t enemy_status;
    int32_t x;
  } cases[] = {
      {"point 0 facing left", 0, 0, STATUS_ALIVE, 10000 - 3000},
      {"point 0 facing right: mirrored", 1, 0, STATUS_ALIVE, 10000 + 3000},
      {"point 1", 0, 1, STATUS_ALIVE, 10000 + 4500},
      {"no point 2", 0, 2, STATUS_ALIVE, 55555},
      {"airborne enemy", 0, 0, STATUS_ALIVE | STATUS_AIRBORNE, 55555},
  };
  for (const auto& k : cases) {
    // Both positions are reset each case, so an unchanged 55555 means the enemy was not moved.
    f.at(p0, 10000, 0);
    f.at(p1, 55555, 0);
    c.st(p0, CharacterWork::direction, k.dir);
    c.st(p1, CharacterWork::status, k.enemy_status);
    af_FIXEDEFFECT(c, p0, loose(c, word_at_2(5, k.n)));
    EXPECT_EQ(c.ld(p1, CharacterWork::posx), k.x) << k.name;
    EXPECT_EQ(c.ld(p1, CharacterWork::posy), 0) << k.name;
  }
}

TEST_F(AfFlow, SmallModesSetTheCharacterWords) {
  const uint32_t pd = fight::data(0);
  af_FIXEDEFFECT(c, p0, loose(c, word_at_2(2, -1234)));
  EXPECT_EQ(c.ld(pd, PlayerData::chr_word), -1234);
  af_FIXEDEFFECT(c, p0, loose(c, word_at_2(9, 0)));
  EXPECT_EQ(c.ld(pd, PlayerData::chr_byte), 4);
  c.st(p0, CharacterWork::attackflags, 0x1u);
  af_VEBALL(c, p0, loose(c, {0, 0x11, 0x22, 0x33, 0, 0, 0, 0}));
  EXPECT_EQ(c.ld(p0, CharacterWork::attackflags), 0x1u | ATTACK_VEBALL);
  // The mode byte and byte 3 written by VEBALL read back as the low and high bytes of chr_word,
  // 0x3311; this overwrites the −1234 set earlier.
  EXPECT_EQ(uint16_t(c.ld(pd, PlayerData::chr_word)), 0x3311);
  EXPECT_EQ(c.ld(pd, PlayerData::chr_byte), 0x22);
}

// Modes 4 and 8 act on the side's first object of their kind (the chain's tip, kind 35), not on
// the other side's nor on a kind near it; without one they do nothing.
TEST_F(AfFlow, TipAndMarkedObjectAreTheSidesFirstOfTheirKind) {
  const uint32_t other_tip = f.make_object(0, AX_CHAIN_KIND, 1);
  const uint32_t near_kind = f.make_object(1, AX_CHAIN_KIND + 1, 0);
  af_FIXEDEFFECT(c, p0, loose(c, word_at_2(4, 0x123)));
  // A tip of the other side is never picked, so with no side-0 tip mode 4 sets no next act.
  EXPECT_EQ(c.ld(other_tip, CharacterWork::nextact), -1) << "no tip of side 0 yet";
  EXPECT_EQ(c.ld(near_kind, CharacterWork::nextact), -1);
  const uint32_t tip = f.make_object(2, AX_CHAIN_KIND, 0);
  const uint32_t second = f.make_object(3, AX_CHAIN_KIND, 0);
  af_FIXEDEFFECT(c, p0, loose(c, word_at_2(4, 0x123)));
  EXPECT_EQ(c.ld(tip, CharacterWork::nextact), 0x123);
  // Only the first of two side-0 tips in the search order takes the next act.
  EXPECT_EQ(c.ld(second, CharacterWork::nextact), -1) << "the first only";
  EXPECT_EQ(c.ld(other_tip, CharacterWork::nextact), -1);

  const uint32_t other_mark = f.make_object(4, 35, 1);
  const uint32_t mark = f.make_object(5, 35, 0);
  const uint32_t second_mark = f.make_object(6, 35, 0);
  for (const uint32_t w : {other_mark, mark, second_mark}) c.st(w, CharacterWork::actwork, int16_t(0x0042));
  af_FIXEDEFFECT(c, p0, loose(c, word_at_2(8, 0)));
  // The first side-0 object of kind 35 gains 0x100 over 0x0042; the second one and side 1's are
  // untouched.
  EXPECT_EQ(c.ld(mark, CharacterWork::actwork), 0x0142);
  EXPECT_EQ(c.ld(second_mark, CharacterWork::actwork), 0x0042);
  EXPECT_EQ(c.ld(other_mark, CharacterWork::actwork), 0x0042);
}

}  // namespace af_flow_test
