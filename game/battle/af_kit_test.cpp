// The frame-command kit: an animation built from commands runs through the real interpreter, which
// steps over each command by the kit table's length and calls the real handler the id names.
#include "game/battle/af_kit.h"

#include <gtest/gtest.h>

namespace af_kit_test {

using af_kit::command;
using battle_kit::fight;

constexpr uint8_t kSpeedX = 7, kSpeedY = 60, kPriority = 131, kDamage = 2, kSound = 90;

// Animations and so their commands may start at any byte: the run is the same at every skew.
TEST(AfKit, FramesRunTheirCommandsThroughTheTable) {
  for (const uint32_t skew : {0u, 1u, 2u, 3u}) {
    SCOPED_TRACE("skew " + std::to_string(skew));
    fight f;
    battle_kit::sound_rig rig{f.t};
    af_kit::frames k(f);
    k.skew = skew;
    k.name(kSpeedX, af_SETXSPEED);
    k.name(kSpeedY, af_SETYSPEED);
    k.name(kPriority, af_SET_PRIORITY, 8 | 3);  // the low bits of a length are not part of it
    k.name(kDamage, af_SET_DAMAGE);
    k.name(kSound, af_RQ_SOUND);
    const uint32_t w = fight::player(0);
    f.face(0, 0);
    f.place(0, 1000, 0);
    const uint32_t at = k.animation(
        w, 3,
        {{command(kSpeedX, 0, 300), command(kPriority, 0, 252, {0xAA, 0xAA, 0xAA, 0xAA}), command(kSpeedY, 0, -500),
          command(kDamage, 0, 37), command(kSound, 21, 0x0001)},
         {command(kSpeedX, 2, 100), command(kSound, 22, 0x0001)}});
    EXPECT_EQ(at % 16, skew);
    k.run(w, 3);
    EXPECT_EQ(f.c.ld(w, CharacterWork::xspeed), -300) << "forward is -x when facing 0";
    EXPECT_EQ(f.c.ld(w, CharacterWork::yspeed), -500) << "the command after the 8-byte one ran";
    EXPECT_EQ(f.c.ld(w, CharacterWork::priority), 170) << "a fighter's base 180, code 252";
    EXPECT_EQ(f.c.ld(w, CharacterWork::shadowpriority), 168);
    EXPECT_EQ(f.c.ld(w, CharacterWork::frameduration), af_kit::kFrameDuration);
    EXPECT_EQ(f.c.ld(w, CharacterWork::damage), 37) << "the header's damage replaced by the frame's";
    EXPECT_EQ(rig.sent(), std::vector<std::string>{"21"}) << "the first frame's sound only";
    EXPECT_EQ(f.c.ld_s32(core_addr(f.c, brc_sym_LastAfCommand)), kSound) << "the last command stepped over";
    EXPECT_EQ(f.c.ld(w, CharacterWork::posx), 1000) << "the second frame waits for its field";
    for (int field = 1; field < af_kit::kFrameDuration; ++field) ExeAnime(f.c, w);
    EXPECT_EQ(f.c.ld(w, CharacterWork::posx), 1000);
    ExeAnime(f.c, w);
    EXPECT_EQ(f.c.ld(w, CharacterWork::posx), 900) << "the second frame moved it 100 forward";
    EXPECT_EQ(rig.sent(), std::vector<std::string>{"22"});
  }
}

}  // namespace af_kit_test
