// The colour state, proved by the words it leaves: the setters' greys and channels (truncated EE
// products, spilling where nothing clamps), the one-level stack and the flash colour in the strip
// buffer.
#include "game/draw/colour_state.h"

#include <gtest/gtest.h>

#include <functional>

#include "game/draw/rows/fades.h"
#include "game/draw/strip_tex.h"
#include "game/runtime/symbols.h"
#include "game/system/rows/heap.h"
#include "testing/core_kit.h"

namespace colour_state_test {

constexpr uint32_t kOne = 0x3F800000u, kHalf = 0x3F000000u, kQuarter = 0x3E800000u, kOneAndAHalf = 0x3FC00000u;
constexpr uint32_t kMinusHalf = 0xBF000000u, kMinusOne = 0xBF800000u, kThree = 0x40400000u;
constexpr uint32_t kTwoTo31 = 0x4F000000u, kTwoTo32 = 0x4F800000u, kExp255 = 0x7F800000u;
constexpr uint32_t kCurrent = 0xDEADBEEFu, kPushed = 0x0BADF00Du, kFlag = 7;
constexpr uint32_t kVertices = 0x300000;

class ColourState : public ::testing::Test {
 protected:
  void SetUp() override {
    state = t.place(brc_sym_ColorState);
    const uint32_t ptr = t.place(brc_sym_Vertex03Work_ptr);
    c.st_u32(ptr, kVertices);
  }
  // The record before a call: the fade value given, the other words marked.
  void start(uint32_t fade) {
    c.st(state, ColorState::current, kCurrent);
    c.st(state, ColorState::pushed, kPushed);
    c.st(state, ColorState::offset_flag, int32_t(kFlag));
    c.st(state, ColorState::fade_value, ee_f32{fade});
  }
  uint32_t current() { return c.ld(state, ColorState::current); }
  uint32_t fade() { return c.ld(state, ColorState::fade_value).bits; }

  brc_test::test_core t;
  Core& c = t.c;
  uint32_t state = 0;
};

// Every setter against the fade value it finds; only gFadeValSet changes the fade value, and none
// touches the saved colour or the offset flag.
TEST_F(ColourState, SettersTable) {
  struct setter_case {
    const char* what;
    uint32_t fade;
    std::function<void(Core&)> call;
    uint32_t want;
  };
  auto fade_to = [](uint32_t v) { return [v](Core& c) { gFadeValSet(c, ee_f32{v}); }; };
  auto clear = [](Core& c) { gCurrentColorClear(c); };
  auto set = [](uint32_t k) { return [k](Core& c) { gCurrentColorSet(c, ee_f32{k}); }; };
  auto argb = [](uint32_t colour) { return [colour](Core& c) { gCurrentColorSetARBG(c, colour); }; };
  auto argb_fade = [](uint32_t colour, uint32_t k) {
    return [colour, k](Core& c) { gCurrentColorSetARBGFade(c, colour, ee_f32{k}); };
  };
  const setter_case cases[] = {
      {"fade 1.0", 0, fade_to(kOne), 0x00FFFFFF},
      {"fade 0.5: 127.5 truncates", 0, fade_to(kHalf), 0x007F7F7F},
      {"fade +0", kOne, fade_to(0), 0},
      {"fade -0", kOne, fade_to(0x80000000u), 0},
      {"fade 1.5: 382 spills into the next byte and the alpha", 0, fade_to(kOneAndAHalf), 0x017F7F7E},
      {"fade -0.5: a negative grey sets every high bit", 0, fade_to(kMinusHalf), 0xFFFFFF81},
      {"clear at 1.0", kOne, clear, 0x00FFFFFF},
      {"clear at 0.5", kHalf, clear, 0x007F7F7F},
      {"clear at -1.0", kMinusOne, clear, 0xFFFFFF01},
      {"set 0.25 at 1.0: 63.75", kOne, set(kQuarter), 0x003F3F3F},
      // (fade x k) x 255 is 168.0x; fade x (k x 255) would truncate to 167.
      {"set: the fade value times k first", 0x3F362D21, set(0x3F6D013D), 0x00A8A8A8},
      {"ARGB at 1.0: channels kept, alpha dropped", kOne, argb(0xFF102030), 0x00102030},
      {"ARGB at 0.5", kHalf, argb(0x80FF8040), 0x007F4020},
      {"ARGB at -0.5: every channel 0", kMinusHalf, argb(0xFFFFFFFF), 0},
      {"ARGB at 3.0: 765 spills into green", kThree, argb(0x000000FF), 0x000002FD},
      {"ARGB at 1.5: red spills into the alpha", kOneAndAHalf, argb(0x00FF0000), 0x017E0000},
      {"ARGB at 2^31: unsigned, not saturated", kTwoTo31, argb(0x00000001), 0x80000000},
      {"ARGB at 2^32: all ones", kTwoTo32, argb(0x00000001), 0xFFFFFFFF},
      {"ARGB at an exponent of 255: the largest float, all ones", kExp255, argb(0x00000001), 0xFFFFFFFF},
      {"ARGB of black at the largest float", kExp255, argb(0xFF000000), 0},
      // Each channel times (fade x k): red 115 gives 103 where (115 x fade) x k would give 102.
      {"ARGB fade: the product formed once", 0x3F7C97DA, argb_fade(0xFF73FF10, 0x3F686124), 0x0067E40E},
      {"ARGB fade 0.5 at 1.0", kOne, argb_fade(0x00FF8040, kHalf), 0x007F4020},
      {"ARGB fade -1.0 at 1.0", kOne, argb_fade(0x00FFFFFF, kMinusOne), 0},
  };
  for (const setter_case& k : cases) {
    start(k.fade);
    k.call(c);
    EXPECT_EQ(current(), k.want) << k.what;
    EXPECT_EQ(gCurrentColorGet(c), k.want) << k.what;
    EXPECT_EQ(c.ld(state, ColorState::pushed), kPushed) << k.what;
    EXPECT_EQ(c.ld(state, ColorState::offset_flag), int32_t(kFlag)) << k.what;
  }
  for (uint32_t v : {kOne, kHalf, 0x80000000u, kOneAndAHalf, kMinusHalf}) {
    start(0);
    gFadeValSet(c, ee_f32{v});
    EXPECT_EQ(fade(), v) << "the fade value is stored as given";
    gCurrentColorSet(c, ee_f32{kOne});
    EXPECT_EQ(fade(), v) << "and kept by the other setters";
  }
}

// One level: a second push overwrites the saved colour, a pop keeps it, so two pops give it twice.
TEST_F(ColourState, PushAndPopTwice) {
  start(kOne);
  gCurrentColorClear(c);
  gColPush(c, 0x80FF0000);
  EXPECT_EQ(gCurrentColorGet(c), 0x80FF0000u) << "any word, alpha included";
  EXPECT_EQ(c.ld(state, ColorState::pushed), 0x00FFFFFFu);
  gColPush(c, 0x12345678);
  EXPECT_EQ(gCurrentColorGet(c), 0x12345678u);
  EXPECT_EQ(c.ld(state, ColorState::pushed), 0x80FF0000u) << "the second push overwrote the first";
  gColPop(c);
  EXPECT_EQ(gCurrentColorGet(c), 0x80FF0000u);
  gColPush(c, 0);
  gColPop(c);
  gColPop(c);
  EXPECT_EQ(gCurrentColorGet(c), 0x80FF0000u) << "popped twice: the same colour twice";
  EXPECT_EQ(c.ld(state, ColorState::pushed), 0x80FF0000u);
  EXPECT_EQ(fade(), kOne);
  EXPECT_EQ(c.ld(state, ColorState::offset_flag), int32_t(kFlag));
}

// The flash colour goes into the offset word of the strip buffer's first four vertices, and nowhere
// else; the flag follows whether it is zero.
TEST_F(ColourState, OffsetColourFillsTheFourOffsetWords) {
  constexpr uint32_t kBufferBytes = VERTEX03_VERTICES * TexStripVertex::bytes;
  c.fill(kVertices - 16, 0xA5, kBufferBytes + 32);
  struct offset_case {
    uint32_t colour;
    int32_t flag;
  };
  const offset_case cases[] = {{0x80FF4020, 1}, {0x01000000, 1}, {0, 0}, {0xFFFFFFFF, 1}};
  for (const offset_case& k : cases) {
    start(kOne);
    gSetObjColorOffset(c, k.colour);
    EXPECT_EQ(c.ld(state, ColorState::offset_flag), k.flag) << std::hex << k.colour;
    EXPECT_EQ(current(), kCurrent);
    for (uint32_t a = kVertices - 16; a < kVertices + kBufferBytes + 16; a += 4) {
      const uint32_t rel = a - kVertices;
      const bool offset_word = a >= kVertices && rel < 4 * TexStripVertex::bytes &&
                               rel % TexStripVertex::bytes == TexStripVertex::offset_colour.off;
      EXPECT_EQ(c.ld_u32(a), offset_word ? k.colour : 0xA5A5A5A5u) << std::hex << k.colour << " at +" << rel;
    }
  }
}

}  // namespace colour_state_test
