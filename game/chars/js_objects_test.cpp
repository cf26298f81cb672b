// JS's objects: the hit reaction of kind 96 (acts 6 and 7 burst), the beam's build-up and turn, the
// collision pieces along it (their place from JS's point 0 by the sine table, gone at 0x6000), and the
// thrown object that bursts on the owner's Punch only outside the owner's hit stop.
#include <gtest/gtest.h>

#include <vector>

#include "game/battle/acts.h"
#include "game/chars/js_kit.h"
#include "game/chars/object_checks.h"
#include "game/draw/sine.h"

namespace js_objects_test {

using js_kit::js_fight;

// JS at (-10,000, 0) facing `facing` with point 0 of its cell at (12, -50) pixels, and an object of
// its side in act `act`.
struct objects_fight : js_fight {
  uint32_t w;
  explicit objects_fight(uint16_t act, uint8_t facing = 1, bool sines = false) {
    if (sines) SinMake(c);
    face(0, facing);
    boxes(js(), {{12, -50, 0, 0, battle_kit::fight::kExtraPoint}});
    anime(0, int16_t(act), {{255}});
    w = object_of(0, 0, 96, act, 0, 0);
  }
  int32_t point_x() const { return -10000 + 12 * (c.ld(js(), CharacterWork::direction) == 1 ? -100 : 100); }
  uint16_t angle() const { return uint16_t(c.ld(w, CharacterWork::angle)); }
  void run_at(void (*fn)(Core&, uint32_t), int16_t t) {
    c.st(w, CharacterWork::acttime, t);
    fn(c, w);
  }
};

TEST(JSObjects, StruckInActs6And7ItBursts) {
  struct colli_case {
    uint16_t act;
    uint16_t marks;
    int32_t after;
  };
  const colli_case cases[] = {{6, 0x0100, 8}, {7, 0x0001, 8}, {6, 0, 6}, {5, 0x0101, 5}, {8, 0x0100, 8}};
  for (const colli_case& k : cases) {
    js_fight f;
    const uint32_t w = f.object_of(0, 0, 96, k.act);
    f.c.st(w, CharacterWork::collimarks, k.marks);
    JSEX_ColliCheck(f.c, w);
    EXPECT_EQ(f.c.ld(w, CharacterWork::actno), k.after) << k.act << " " << k.marks;
  }
}

// The beam: 0xA000 for its first 16 fields (growing 100 a field), then 0x400 a field to 0x4000, which
// it reaches 40 fields later, then thins, never below 1.
TEST(JSObjects, TheBeamTurnsFromBehindToStraightUp) {
  objects_fight f(3);
  std::vector<uint16_t> angles;
  std::vector<int16_t> heights;
  for (int16_t t = 0; t < 90; ++t) {
    f.run_at(JSEFAct_IRay_Beam, t);
    angles.push_back(f.angle());
    heights.push_back(f.c.ld(f.w, CharacterWork::scaley));
  }
  EXPECT_EQ(f.c.ld(f.w, CharacterWork::scalex), 12000);
  for (int t = 0; t < 16; ++t) EXPECT_EQ(angles[size_t(t)], 0xA000) << t;
  EXPECT_EQ(heights[15], 1 + 16 * 100);
  EXPECT_EQ(angles[16], 0xA400);
  EXPECT_EQ(angles[54], 0x3C00);
  EXPECT_EQ(angles[55], 0x4000) << "40 fields after the build-up";
  EXPECT_EQ(angles[89], 0x4000);
  EXPECT_EQ(heights[56], heights[55] - 100);
  EXPECT_EQ(heights[89], 1) << "never below 1";
  EXPECT_EQ(f.c.ld(f.w, CharacterWork::posx), f.point_x()) << "on point 0";
  EXPECT_EQ(f.c.ld(f.w, CharacterWork::posy), -5000);
}

// The collision pieces: piece k at 20,000 k along the beam from point 0. At 0xA000 with the owner
// facing 1 piece 1 lies at (x - 14,141, y + 14,141); piece 0 sits on the point with x scale 1,500;
// each goes when its angle comes to 0x6000.
TEST(JSObjects, TheCollisionPiecesLieAlongTheBeam) {
  for (const uint8_t facing : {1, 0}) {
    objects_fight f(4, facing, true);
    for (const int16_t k : {0, 1, 2}) {
      f.w = f.object_of(0, uint32_t(k + 1), 96, 4, 0, 0);
      f.c.st(f.w, CharacterWork::actwork, k);
      f.run_at(JSEFAct_IRay_Colli, 0);
      EXPECT_EQ(f.angle(), 0xA000);
      EXPECT_EQ(f.c.ld(f.w, CharacterWork::scalex), k == 0 ? 1500 : 1000);
      // 20,000 x (11,585 / 16,384) in single precision: 14,141.
      const int32_t off = k == 0 ? 0 : k == 1 ? 14141 : 28283;
      EXPECT_EQ(f.c.ld(f.w, CharacterWork::posx), f.point_x() + (facing == 1 ? -off : off)) << int(facing) << " " << k;
      EXPECT_EQ(f.c.ld(f.w, CharacterWork::posy), -5000 + off) << int(facing) << " " << k;
      int16_t gone = -1;
      for (int16_t t = 1; t < 80 && gone < 0; ++t) {
        f.run_at(JSEFAct_IRay_Colli, t);
        if (f.c.ld(f.w, CharacterWork::status) & STATUS_DELETE) gone = t;
      }
      EXPECT_EQ(gone, 16 + 47) << "0xA000 + 48 steps of 0x400 is 0x6000";
    }
  }
}

// At 0x4000 a piece stands straight above point 0; past it the place stays while the angle runs on.
TEST(JSObjects, PastStraightUpAPieceKeepsTheTopsPlace) {
  objects_fight f(4, 1, true);
  f.c.st(f.w, CharacterWork::actwork, int16_t(1));
  f.run_at(JSEFAct_IRay_Colli, 0);
  for (int16_t t = 16; t <= 56 + 3; ++t) {
    f.run_at(JSEFAct_IRay_Colli, t);
    if (f.angle() >= 0x4000 && f.angle() < 0x8000) {
      EXPECT_EQ(f.c.ld(f.w, CharacterWork::posx), f.point_x()) << std::hex << f.angle();
      EXPECT_EQ(f.c.ld(f.w, CharacterWork::posy), -5000 - 20000) << std::hex << f.angle();
    }
  }
}

// The riding pieces: the act variable's low four bits pick the point (bit 0x20 its neighbour: one
// down for 2 and 3, one up for 0 and 1; 4 and above point 0), 2 and 3 face away from JS; and the
// special's piece rides point 0, then 1 on act times 6 and 7, then 2.
TEST(JSObjects, RidingPiecesFollowTheirPoints) {
  struct ride_case {
    int16_t v;
    int32_t point;
    uint8_t facing;  // the piece's, JS facing 1
  };
  const ride_case cases[] = {{0, 0, 1}, {1, 1, 1}, {0x20, 1, 1}, {0x21, 2, 1}, {2, 2, 0},
                             {3, 3, 0}, {0x22, 1, 0}, {0x23, 2, 0}, {4, 0, 1}, {0x14, 0, 1}};
  for (const ride_case& k : cases) {
    js_fight f;
    f.boxes(f.js(), {{1, -10, 0, 0, battle_kit::fight::kExtraPoint},
                     {2, -20, 0, 0, battle_kit::fight::kExtraPoint},
                     {3, -30, 0, 0, battle_kit::fight::kExtraPoint},
                     {4, -40, 0, 0, battle_kit::fight::kExtraPoint}});
    const uint32_t w = f.object_of(0, 0, 96, 2);
    f.c.st(w, CharacterWork::actwork, k.v);
    JSEFAct_MoveEXColli(f.c, w);
    EXPECT_EQ(f.c.ld(w, CharacterWork::posx), -10000 - 100 * (k.point + 1)) << k.v;
    EXPECT_EQ(f.c.ld(w, CharacterWork::posy), -1000 * (k.point + 1)) << k.v;
    EXPECT_EQ(f.c.ld(w, CharacterWork::direction), k.facing) << k.v;
  }
  js_fight f;
  f.boxes(f.js(), {{1, -10, 0, 0, battle_kit::fight::kExtraPoint},
                   {2, -20, 0, 0, battle_kit::fight::kExtraPoint},
                   {3, -30, 0, 0, battle_kit::fight::kExtraPoint}});
  const uint32_t w = f.object_of(0, 0, 96, 2);
  std::vector<int32_t> ys;
  for (int16_t t = 0; t < 10; ++t) {
    f.c.st(w, CharacterWork::acttime, t);
    JSEFAct_Hissatu4_Start(f.c, w);
    ys.push_back(f.c.ld(w, CharacterWork::posy));
  }
  EXPECT_EQ(ys, (std::vector<int32_t>{-1000, -1000, -1000, -1000, -1000, -1000, -2000, -2000, -3000, -3000}));
}

// The thrown object keeps the owner's object flag set; armed by its mark it bursts on the owner's
// Punch (pressed or released), not in the owner's hit stop.
TEST(JSObjects, TheThrownObjectBurstsOnPunch) {
  struct burst_case {
    const char* what;
    uint8_t mark;
    uint32_t pressed, released;
    uint8_t owner_hitstop;
    bool bursts;
  };
  const burst_case cases[] = {
      {"armed, Punch", 1, js_kit::kPunch, 0, 0, true},
      {"armed, Punch released", 1, 0, js_kit::kPunch, 0, true},
      {"armed, Kick", 1, js_kit::kKick, 0, 0, false},
      {"not armed", 0, js_kit::kPunch, 0, 0, false},
      {"owner in hit stop", 1, js_kit::kPunch, 0, 5, false},
  };
  for (const burst_case& k : cases) {
    objects_fight f(5);
    f.run_at(JSEFAct_Hissatu5_Start, 0);  // its first field starts the animation, which clears the mark
    f.c.st(f.data(0), PlayerData::objflags, uint8_t(0));
    f.c.st(f.w, CharacterWork::actflags, k.mark);
    f.buttons(0, k.pressed, 0, k.released);
    f.c.st(f.js(), CharacterWork::hitstop, k.owner_hitstop);
    f.run_at(JSEFAct_Hissatu5_Start, 3);
    EXPECT_EQ(f.c.ld(f.w, CharacterWork::actno), k.bursts ? JS_BURST_ACT : 5) << k.what;
    EXPECT_EQ(f.c.ld(f.data(0), PlayerData::objflags) & 1, 1) << k.what;
    if (!k.bursts) {
      EXPECT_EQ(f.c.ld(f.w, CharacterWork::landact), JS_BURST_ACT) << k.what;
    }
  }
}

}  // namespace js_objects_test
