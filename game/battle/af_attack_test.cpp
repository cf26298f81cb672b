// The attack frame commands on a fight's works: the hit parameters and their absence, the down-flag
// table, the hit limit, the tension mark, the guard stance and the direct damage to the enemy.
#include "game/battle/af_attack.h"

#include <gtest/gtest.h>

#include "game/battle/anime.h"
#include "game/battle/af_kit.h"
#include "game/battle/battle_kit.h"
#include "game/battle/guard.h"
#include "game/battle/rows/af_attack.h"

namespace af_attack_test {

using battle_kit::fight;

// An arbitrary address where the tension tests write the animation header the work points to.
constexpr uint32_t kHeader = 0x8F8100;  // an animation header
// The address that core_fn_addr should return for CmnGuardAct once the guard test registers it
// there.
constexpr uint32_t kGuardActAt = 0x1F3000;  // where the symbol table would put the common guard act

using af_kit::loose;
using af_kit::word_at_2;

struct AfAttack : ::testing::Test {
  fight f;
  Core& c = f.c;
  const uint32_t p0 = fight::player(0);
  const uint32_t p1 = fight::player(1);
  // Writes the down-flag table into core memory; without it af_SETDOWNFLAG would OR in whatever
  // bytes sit at that symbol.
  void SetUp() override { brc_test::write_data(c, brc_data_af_attack); }
};

// Each case resets downflag to 0x8002, so a case passes only if exactly the table's bit is ORed
// in. Indices 6 and 255 must leave the word as it was.
TEST_F(AfAttack, DownFlagAddsTheTablesBitForIndicesZeroToFive) {
  const uint32_t hp = f.params(p0, 0);
  const struct {
    uint8_t i;
    uint16_t want;
  } cases[] = {{0, 0x8003}, {1, 0x8012}, {2, 0x8402}, {3, 0x8802}, {4, 0x9002}, {5, 0xC002}, {6, 0x8002}, {255, 0x8002}};
  for (const auto& k : cases) {
    c.st(hp, HitParam::downflag, uint16_t(0x8002));
    // Byte 1 of the command is the mode byte, which af_SETDOWNFLAG uses as the index.
    af_SETDOWNFLAG(c, p0, loose(c, {0, k.i, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(c.ld(hp, HitParam::downflag), k.want) << "index " << int(k.i);
  }
}

using Handler = void (*)(Core&, uint32_t, uint32_t);
struct ParamCase {
  const char* name;
  Handler fn;
  HitParam::field<int16_t> f;
};
// Each HitParam command paired with the one field it must write, so a single loop checks all
// seven.
const ParamCase kParamCases[] = {
    {"down_x", af_DOWN_X, HitParam::down_x},         {"down_y", af_DOWN_Y, HitParam::down_y},
    {"down_grav", af_DOWN_GRAV, HitParam::down_grav}, {"down_time", af_SET_DOWNTIME, HitParam::down_time},
    {"faint", af_FAINT, HitParam::faint},             {"kezuri", af_KEZURI, HitParam::kezuri},
    {"hosei", af_DAMAGEHOSEI, HitParam::hosei},
};

TEST_F(AfAttack, HitParamCommandsSetTheirOwnWordOnly) {
  const uint32_t hp = f.params(p0, 0);
  for (const ParamCase& k : kParamCases) {
    // Snapshots the whole HitParam before the command, so every byte except the target field can
    // be compared afterwards.
    const std::vector<uint8_t> before = battle_kit::bytes(c, hp, HitParam::bytes);
    // Mode byte 7 with the word -1234 at +2. The mode must not matter to these commands.
    k.fn(c, p0, loose(c, word_at_2(7, -1234)));
    EXPECT_EQ(c.ld(hp, k.f), -1234) << k.name;
    // The expected image is the old bytes with only the target field replaced. differ lists the
    // offsets where two images disagree, so an empty list means nothing else moved.
    battle_kit::image want(HitParam::bytes, 0);
    std::copy(before.begin(), before.end(), want.b.begin());
    want.put(k.f, int16_t(-1234));
    EXPECT_EQ(battle_kit::differ(battle_kit::bytes(c, hp, HitParam::bytes), want.b), std::vector<uint32_t>{}) << k.name;
  }
}

TEST_F(AfAttack, HitParamCommandsWithoutAHitParamWriteNothing) {
  c.st(p0, CharacterWork::hitparam, 0u);
  // With hitparam 0, any store through a null HitParam would land in these 64 bytes and break the
  // 0xA5 pattern.
  c.fill(0, 0xA5, 64);
  std::vector<Handler> all;
  for (const ParamCase& k : kParamCases) all.push_back(k.fn);
  all.push_back(af_SETDOWNFLAG);
  for (Handler fn : all) fn(c, p0, loose(c, word_at_2(4, 0x1357)));
  EXPECT_EQ(battle_kit::bytes(c, 0, 64), std::vector<uint8_t>(64, 0xA5)) << "nothing went through address 0";
}

TEST_F(AfAttack, RenewalLetsTheAttackHitAgainOnlyBelowItsLimit) {
  const struct {
    uint8_t count, limit;
    bool can_hit;
  } cases[] = {{0, 1, true}, {1, 2, true}, {2, 2, false}, {3, 2, false}, {0, 0, false}};
  for (const auto& k : cases) {
    c.st(p0, CharacterWork::status, STATUS_ALIVE | STATUS_NO_ATTACK);
    c.st(p0, CharacterWork::hitcount, k.count);
    c.st(p0, CharacterWork::hitlimit, k.limit);
    af_RENEWAL_COLLISION(c, p0, loose(c, {}));
    EXPECT_EQ(c.ld(p0, CharacterWork::status), k.can_hit ? STATUS_ALIVE : STATUS_ALIVE | STATUS_NO_ATTACK)
        << int(k.count) << " of " << int(k.limit);
  }
  // The last case above left hitcount 0 with STATUS_NO_ATTACK set, so raising the limit to 3
  // through the mode byte must let the renewal clear it.
  af_SETMAXHIT(c, p0, loose(c, {0, 3, 0, 0, 0, 0, 0, 0}));
  af_RENEWAL_COLLISION(c, p0, loose(c, {}));
  EXPECT_EQ(c.ld(p0, CharacterWork::status), STATUS_ALIVE) << "a limit of 3 lets an attack that has not hit yet hit again";
}

TEST_F(AfAttack, TensionArmsTheMarkOnlyForASpecialHeaderAndANonzeroGain) {
  const uint32_t pd = fight::data(0);
  const struct {
    uint32_t header;
    uint8_t g;
    bool armed;
  } cases[] = {{ANIMEFLAG_MAX_TENSION, 5, true}, {ANIMEFLAG_MAX_TENSION, 0, false}, {0, 5, false}, {~ANIMEFLAG_MAX_TENSION, 5, false}};
  for (const auto& k : cases) {
    c.st(kHeader, AnimeHeader::animeflags, k.header);
    c.st(p0, CharacterWork::anime, kHeader);
    // The work's own animeflags always carry the bit, so an arming in the unarmed cases would mean
    // the handler read the wrong word.
    c.st(p0, CharacterWork::animeflags, ANIMEFLAG_MAX_TENSION);  // the work's copy is not what counts
    // The starting flags already hold the bit (0x43) when it must end clear, and lack it (0x41)
    // when it must end set. Both the set and the clear paths are therefore exercised, and 0x41
    // must survive each time.
    c.st(pd, PlayerData::moveflags, int16_t(k.armed ? 0x41 : 0x43));
    af_TENSION(c, p0, loose(c, {0, k.g, 77, 0, 0, 0, 0, 0}));
    EXPECT_EQ(c.ld(p0, CharacterWork::tensiongain), 77);
    EXPECT_EQ(c.ld(pd, PlayerData::tensionmark), k.g);
    EXPECT_EQ(c.ld(pd, PlayerData::moveflags), 0x41 | (k.armed ? TENSION_MARK_ARMED : 0))
        << std::hex << k.header << " gain " << std::dec << int(k.g);
  }
  // An object has no PlayerData: only its gain byte.
  const uint32_t obj = f.make_object(0, 40, 0, p0);
  // An object has no PlayerData, so a store through its zero player address would show up in these
  // bytes.
  c.fill(0, 0xA5, 16);
  af_TENSION(c, obj, loose(c, {0, 9, 33, 0, 0, 0, 0, 0}));
  EXPECT_EQ(c.ld(obj, CharacterWork::tensiongain), 33);
  EXPECT_EQ(battle_kit::bytes(c, 0, 16), std::vector<uint8_t>(16, 0xA5));
}

TEST_F(AfAttack, GuardOnTakesTheCommonGuardAndOffClearsItWithTheFollowUpCheck) {
  // Registers only CmnGuardAct from the guard table, at kGuardActAt, so the callback the handler
  // installs can be compared with a known address.
  for (const core_fn_def& d : brc_fns_guard)
    if (d.fn == reinterpret_cast<void (*)()>(&CmnGuardAct)) f.t.register_fn(d, kGuardActAt);
  const uint32_t pd = fight::data(0);
  // The extra 0x11 bits must survive both taking and releasing the guard.
  c.st(p0, CharacterWork::attackflags, ATTACK_NORMAL_BEGIN | 0x11u);
  c.st(p0, CharacterWork::guardflags, uint16_t(0x8));
  // Mode 2 checks that any nonzero mode takes the guard, not only mode 1.
  af_GUARD(c, p0, loose(c, {0, 2, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(c.ld(pd, PlayerData::interruptcallback), kGuardActAt);
  // The old guardflags 0x8 are replaced, not ORed, by the stance flags.
  EXPECT_EQ(c.ld(p0, CharacterWork::guardflags), 0x201);
  EXPECT_EQ(c.ld(p0, CharacterWork::attackflags), ATTACK_GUARD_STANCE | 0x11u);

  // A nonzero ex_check before releasing shows that the release zeroes it.
  c.st(pd, PlayerData::ex_check, 0x1234u);
  af_GUARD(c, p0, loose(c, {}));
  EXPECT_EQ(c.ld(pd, PlayerData::interruptcallback), 0u);
  EXPECT_EQ(c.ld(pd, PlayerData::ex_check), 0u) << "the follow-up check goes too";
  EXPECT_EQ(c.ld(p0, CharacterWork::guardflags), 0);
  EXPECT_EQ(c.ld(p0, CharacterWork::attackflags), 0x11u) << "the normal-begin bit stays cleared";
}

TEST_F(AfAttack, EnemyDamageHitsWithAZeroedStackRecordAndHalvesLaterDamage) {
  f.plain_damage();
  c.st(p0, CharacterWork::vital, int16_t(300));
  const struct {
    uint8_t mode;
    uint32_t flags;
  } cases[] = {{0, 0}, {2, 0x4000000}, {3, 0x4}};
  for (const auto& k : cases) {
    c.st(p1, CharacterWork::vital, int16_t(fight::kFullHealth));
    c.st(p1, CharacterWork::status, STATUS_ALIVE);
    // The 64 bytes below the stack pointer are filled with 0xEE, so a record that is not zeroed,
    // or a stack pointer left moved, fails the checks that follow.
    const uint32_t sp = c.sp;
    c.fill(sp - 64, 0xEE, 64);
    af_ENEMYDAMAGE(c, p0, loose(c, {0, k.mode, 30, 0, 0, 0, 0, 0}));
    EXPECT_EQ(c.sp, sp);
    EXPECT_EQ(c.ld(p1, CharacterWork::vital), fight::kFullHealth - 30) << "mode " << int(k.mode);
    EXPECT_EQ(f.damage_taken(1), 30);
    EXPECT_EQ(c.ld(p1, CharacterWork::status), STATUS_ALIVE | STATUS_HALF_DAMAGE);
    // The record is read back at sp - 16 after the call: its flags word must match the mode's
    // slot, and the rest of the record must be zero.
    EXPECT_EQ(c.ld(sp - 16, AttackAttr::animeflags), k.flags) << "the record's flags, mode " << int(k.mode);
    EXPECT_EQ(c.ld(sp - 16, AttackAttr::animeparam), 0u) << "the rest of it zero";
  }
  // Modes 0, 2 and 3 damage only the enemy; the attacker's 300 health is unchanged.
  EXPECT_EQ(c.ld(p0, CharacterWork::vital), 300) << "the attacker untouched";
}

TEST_F(AfAttack, EnemyDamageModeOneArmsTheBounceAndModeFourCostsTheWorkDownToOne) {
  const uint32_t pd1 = fight::data(1);
  c.st(p1, CharacterWork::status, STATUS_ALIVE);
  af_ENEMYDAMAGE(c, p0, loose(c, {0, 1, 45, 0, 0, 0, 0, 0}));
  EXPECT_EQ(c.ld(pd1, PlayerData::bounddamage), 45);
  EXPECT_EQ(c.ld(p1, CharacterWork::status), STATUS_ALIVE) << "mode 1 is no hit";

  const struct {
    int16_t health;
    uint16_t d;
    int16_t left;
  } cases[] = {{100, 30, 70}, {100, 99, 1}, {100, 500, 1}, {1, 20, 1}, {100, 0, 100}};
  for (const auto& k : cases) {
    c.st(p0, CharacterWork::vital, k.health);
    c.st(p1, CharacterWork::vital, int16_t(200));
    c.st(p1, CharacterWork::status, STATUS_ALIVE);
    // The damage word is split into byte 2 (low) and byte 3 (high), the little-endian word at +2
    // that the handler reads as uvalue.
    af_ENEMYDAMAGE(c, p0, loose(c, {0, 4, uint8_t(k.d & 0xFF), uint8_t(k.d >> 8), 0, 0, 0, 0}));
    EXPECT_EQ(c.ld(p0, CharacterWork::vital), k.left) << k.health << " - " << k.d;
    EXPECT_EQ(c.ld(p1, CharacterWork::vital), 200) << "the enemy takes nothing";
    EXPECT_EQ(c.ld(p1, CharacterWork::status), STATUS_ALIVE | STATUS_HALF_DAMAGE);
  }
  c.st(p1, CharacterWork::status, STATUS_ALIVE);
  af_ENEMYDAMAGE(c, p0, loose(c, {0, 5, 45, 0, 0, 0, 0, 0}));
  EXPECT_EQ(c.ld(p1, CharacterWork::status), STATUS_ALIVE) << "mode 5 does nothing";
}

// The work's own state: each command sets or clears only its `status` bit, by its argument.
TEST_F(AfAttack, OwnStateCommandsSetOrClearTheirStatusBitOnly) {
  // Bits that none of these commands touch, so each expected value shows that only the command's
  // own bit changed.
  constexpr uint32_t kOther = STATUS_ALIVE | 0x2u;  // bits no command here touches
  const struct {
    const char* name;
    Handler fn;
    std::array<uint8_t, 8> cmd;
    uint32_t before, after;
  } cases[] = {
      {"no attack", af_DO_NOT_CHECK_ATTACK, {}, kOther, kOther | 0x40},
      {"no damage", af_DO_NOT_CHECK_DAMAGE, {}, kOther, kOther | 0x80},
      {"damage again", af_REVIVEDAMAGE, {}, kOther | 0xC0, kOther | 0x40},
      {"kind 0 on", af_ASTFLAGCONTROL, word_at_2(0, 1), kOther, kOther | 0x100000},
      {"kind 1 on by a negative word", af_ASTFLAGCONTROL, word_at_2(1, -1), kOther, kOther | 0x1000000},
      {"kind 1 off", af_ASTFLAGCONTROL, word_at_2(1, 0), kOther | 0x1100000, kOther | 0x100000},
      {"kind 0 off", af_ASTFLAGCONTROL, word_at_2(0, 0), kOther | 0x1100000, kOther | 0x1000000},
      {"kind 2 names no bit", af_ASTFLAGCONTROL, word_at_2(2, 1), kOther | 0x100000, kOther | 0x100000},
      {"throw immune by the high byte", af_NOTHROW, word_at_2(0, 0x100), kOther, kOther | 0x800000},
      {"throwable again", af_NOTHROW, word_at_2(1, 0), kOther | 0x800000, kOther},
  };
  for (const auto& k : cases) {
    c.st(p0, CharacterWork::status, k.before);
    k.fn(c, p0, loose(c, k.cmd));
    EXPECT_EQ(c.ld(p0, CharacterWork::status), k.after) << k.name;
  }
  c.st(p0, CharacterWork::status, kOther);
  // Mode 9 and byte 3 (7) are both ignored: only byte 2 (200) reaches the invincible field.
  af_MUTEKI(c, p0, loose(c, {0, 9, 200, 7, 0, 0, 0, 0}));
  EXPECT_EQ(c.ld(fight::data(0), PlayerData::invincible), 200) << "the byte at +2 only";
  EXPECT_EQ(c.ld(p0, CharacterWork::status), kOther | 0x20000);
}

// Attack data: the kind word whole or only its type bits, the level, and the marks ORed, replaced
// or masked.
TEST_F(AfAttack, AttackDataKeepsWhatItsModeKeeps) {
  // Mode 1 merges only the type bits; modes 0 and 2 both replace the whole word.
  const struct {
    uint8_t mode;
    uint32_t before, f, after;
  } types[] = {
      {1, 0x80001401u, 0x12340800u, 0x80000801u},
      {0, 0x80001401u, 0x12340800u, 0x12340800u},
      {2, 0x1C00u, 0x5u, 0x5u},
  };
  for (const auto& k : types) {
    c.st(p0, CharacterWork::animeflags, k.before);
    // Bytes 4 to 7 carry the little-endian word at +4 that the handler reads as the new flags.
    af_SET_ACTTYPE(c, p0, loose(c, {0, k.mode, 0, 0, uint8_t(k.f), uint8_t(k.f >> 8), uint8_t(k.f >> 16), uint8_t(k.f >> 24)}));
    EXPECT_EQ(c.ld(p0, CharacterWork::animeflags), k.after) << "mode " << int(k.mode);
  }

  af_SET_LEVEL(c, p0, loose(c, word_at_2(5, -2)));
  EXPECT_EQ(c.ld(p0, CharacterWork::atklevel), 0xFFFEu);

  const struct {
    Handler fn;
    uint8_t mode, m, before, after;
  } marks[] = {
      {af_SETMARK, 0, 0x12, 0x41, 0x53},
      {af_SETMARK, 1, 0x12, 0x41, 0x12},
      {af_SETMARK, 7, 0x00, 0x41, 0x00},
      {af_SETMASK, 0, 0x41, 0x53, 0x12},
      {af_SETMASK, 1, 0x0C, 0x53, 0x53},
  };
  for (const auto& k : marks) {
    c.st(p0, CharacterWork::actflags, k.before);
    // Byte 3 is set to 0xFF to show that marks and masks read only byte 2, not the whole word.
    k.fn(c, p0, loose(c, {0, k.mode, k.m, 0xFF, 0, 0, 0, 0}));
    EXPECT_EQ(c.ld(p0, CharacterWork::actflags), k.after)
        << (k.fn == af_SETMARK ? "mark" : "mask") << " mode " << int(k.mode) << " m " << int(k.m);
  }
}

// Only the byte 1 gives the work its extra box: a strip 20 pixels wide and 4 high, centred at its
// feet, of kind 1; other bytes leave the work without one.
TEST_F(AfAttack, CollisionDataOneGivesTheFootStrip) {
  // Modes 0, 2 and 255 must leave the work without an extra box. Byte 2 is set to 1 to show that
  // the handler does not take the mode from it.
  for (const uint8_t b : {uint8_t(0), uint8_t(2), uint8_t(255)}) {
    af_SETCOLLISIONDATA(c, p0, loose(c, {0, b, 1, 0, 0, 0, 0, 0}));
    EXPECT_EQ(c.ld(p0, CharacterWork::excollision), 0u) << int(b);
  }
  // Mode 1 with byte 2 zero still gives the strip, whose size and kind come from the handler's own
  // constants.
  af_SETCOLLISIONDATA(c, p0, loose(c, {0, 1, 0, 0, 0, 0, 0, 0}));
  const uint32_t box = c.ld(p0, CharacterWork::excollision);
  ASSERT_NE(box, 0u);
  EXPECT_EQ(c.ld(box, GclEntry::x), -1000);
  EXPECT_EQ(c.ld(box, GclEntry::y), -2);
  EXPECT_EQ(c.ld(box, GclEntry::width), 2000);
  EXPECT_EQ(c.ld(box, GclEntry::height), 4);
  EXPECT_EQ(c.ld(box, GclEntry::kind), 1u);
}

}  // namespace af_attack_test
