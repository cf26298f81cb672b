// The character profile through the screens' kit: job 16 waits for the profile file and sets the
// screen up, job 17 plays its timeline (read back from the sprites and boxes it draws), lets a
// challenger in, fades out on a cancel and hands over to the arcade's next job. And the profile
// font's cells, through Profile_FontDraw on a fresh memory.
#include "game/menus/profile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "game/battle/player.h"
#include "game/records/rows/player.h"
#include "game/battle/rows/round.h"
#include "game/battle/rows/round_flow.h"
#include "game/draw/textures.h"
#include "game/effects/cockpit.h"
#include "game/effects/cockpit_kit.h"
#include "game/draw/rows/resident_blocks.h"
#include "game/menus/credit.h"
#include "game/menus/menu_kit.h"
#include "game/menus/rows/credit.h"
#include "game/menus/rows/entry.h"
#include "game/menus/rows/profile.h"
#include "game/menus/stage_select.h"
#include "game/records/rows/scenes.h"
#include "game/system/userinfo.h"
#include "game/system/game_info.h"
#include "game/modes/game_state.h"
#include "game/system/jobs.h"
#include "game/system/rows/game_info.h"
#include "game/system/rows/jobs.h"
#include "game/system/rows/sound_requests.h"
#include "host/common/le.h"
#include "testing/screen_kit.h"

namespace profile_test {

using screen_kit::field_record;
using screen_kit::held;
constexpr uint32_t kCircle = 0x20, kStart = 0x800;
constexpr int32_t kCharacter = 5;
constexpr int32_t kNameSlot = 66, kFontSlot = 52;
constexpr int8_t kVolume = 11;  // the music volume setting
// The arcade side's flags once VsCpuCtrl has asked for the stage display.
constexpr uint8_t kToStageDisplay = ENTRY_PR | ENTRY_ENEMY | ENTRY_STAGE_DISP;

// ---- The profile file -------------------------------------------------------------------------------

// A plain PXF image of 2^tw x 2^th 32-bit texels, as the screen kit's sets are made.
void put_image(brc_test::bytes& f, uint32_t at, uint16_t tw, uint16_t th) {
  const uint16_t w = uint16_t(1u << tw), h = uint16_t(1u << th);
  le_put_u16(&f[at + 2], w);
  le_put_u16(&f[at + 4], h);
  le_put_u16(&f[at + 6], uint16_t(tw << 12 | (w < 64 ? 64 : w)));
  le_put_u16(&f[at + 8], uint16_t(th << 12 | h));
}

// The file's head {picture list, names 1-18, end}, the list {21 pictures, end}, one set per name
// {picture, end}, then the images: 16 x 16 each, the font (entry 20) 256 x 256; then `texts`.
constexpr uint32_t kList = 0x100, kNames = 0x200, kImages = 0x400;
constexpr uint32_t kTexts = 0x70000;
brc_test::bytes profile_file(const std::vector<std::string>& texts) {
  brc_test::bytes f(kTexts + 0x1000, 0);
  uint32_t image = kImages;
  auto next_image = [&](uint16_t tw, uint16_t th) {
    const uint32_t at = image;
    put_image(f, at, tw, th);
    image += (16 + (1u << tw < 64 ? 64 : 1u << tw) * (1u << th) * 4 + 0xFF) & ~0xFFu;
    return at;
  };
  le_put_u32(&f[0], kList);
  for (uint32_t k = 1; k <= 18; ++k) {
    const uint32_t set = kNames + 0x10 * (k - 1);
    le_put_u32(&f[4 * k], set);
    le_put_u32(&f[set], next_image(4, 4) - set);
    le_put_u32(&f[set + 4], 0xFFFFFFFF);
  }
  le_put_u32(&f[4 * 19], 0xFFFFFFFF);
  for (uint32_t i = 0; i <= 20; ++i) le_put_u32(&f[kList + 4 * i], next_image(i == 20 ? 8 : 4, i == 20 ? 8 : 4) - kList);
  le_put_u32(&f[kList + 4 * 21], 0xFFFFFFFF);
  EXPECT_LT(image, kTexts);
  uint32_t at = kTexts;
  for (const std::string& s : texts) {
    std::copy(s.begin(), s.end(), f.begin() + at);
    at += 0x40;
  }
  return f;
}

// First block: "A1" ... ; second block: lower case, so the two read apart.
const std::vector<std::string> kLines = {"AB", "CD", "EF", "GH", "ab", "cd", "ef", "gh"};

class Profile : public screen_kit::screen_test {
 protected:

  void open() {
    name_job(16, "ProfileInit");
    name_job(17, "ProfileMain");
    add_file(PROFILE_FILE, profile_file(kLines));
    add_file(STGSEL_FILE, screen_kit::screen_file(1));  // the stage display's, which the hand-over asks for
    ASSERT_NO_FATAL_FAILURE(open_screen());
    // Side 0 plays the arcade with character 5; its profile and opponent are done, so the next step
    // is the stage display (job 18).
    c().st(brc_sym_g_info, GameInfo::mode, uint32_t(1));
    c().st(brc_sym_g_info, GameInfo::player_side, uint8_t(0));
    c().st(brc_sym_g_info, GameInfo::over.at(1), uint8_t(1));  // the computer plays side 1
    c().st(brc_sym_g_info, GameInfo::entry_side.at(0), uint8_t(ENTRY_PR | ENTRY_ENEMY));
    const uint32_t ids = core_addr(c(), brc_sym_PlayerCharacterId);
    c().st(ids, PlayerCharacterId::side.at(0), int16_t(kCharacter));
    c().st(ids, PlayerCharacterId::side.at(1), int16_t(9));
    const uint32_t credits = core_addr(c(), brc_sym_CreditState);
    c().st(CreditStates::side.at(0).in(credits), CreditState::state, CREDIT_PLAYING);
    c().st(CreditStates::side.at(1).in(credits), CreditState::state, CREDIT_WAITING);
    c().st(brc_sym_sc, SystemControl::byte_17, plant_17);
    c().st(brc_sym_userinfo, UserInfo::music_volume, int8_t(kVolume));
    c().st(brc_sym_userinfo, UserInfo::music_current, int8_t(3));
    start(16);
    ProfileLoad(c());
    watch("bar", core_addr(c(), brc_sym_ProfileBarWidth));
    watch("flow", core_addr(c(), brc_sym_EnterFightState));
    watch("flow_step", core_addr(c(), brc_sym_EnterFightStep));
    watch("joining", core_addr(c(), brc_sym_RannyuuFlag));
    const auto init = run_until([](const field_record& r) { return r.job == 17; }, 30);
    ASSERT_EQ(init.back().job, 17);
    // The texts now that the file has its place: character 5's lines in both blocks.
    const uint32_t file = c().ld_u32(core_addr(c(), brc_sym_ProfileFile));
    for (uint32_t b = 0; b < 2; ++b) {
      const uint32_t table = core_addr(c(), b == 0 ? brc_sym_ProfileTextsFirst : brc_sym_ProfileTextsSecond);
      const uint32_t lines = ProfileTexts::by_id.at(kCharacter - 1).in(table);
      for (uint32_t i = 0; i < 4; ++i) c().st(lines, ProfileLines::line.at(i), file + kTexts + 0x40 * (4 * b + i));
    }
  }
  uint8_t entry_flags() { return c().ld(brc_sym_g_info, GameInfo::entry_side.at(0)); }
  uint8_t plant_17 = 0;
  bool loaded(int32_t slot) { return c().ld(pxf_slot_at(c(), slot), PxfSlot::source) != 0; }
};

// Job 16 waits for the file, then enters the background, the frame, the shown character's portrait
// and the font from the picture list (slot 32 + entry) and its name picture into slot 66, starts
// track 24 at the set volume, clears the step and timer and goes to job 17.
TEST_F(Profile, InitEntersThePicturesOfTheShownCharacter) {
  plant_17 = 7;
  ASSERT_NO_FATAL_FAILURE(open());
  for (int32_t i = 0; i <= 20; ++i)
    EXPECT_EQ(loaded(32 + i), i == 0 || i == 1 || i == 20 || i == kCharacter + 1) << "entry " << i;
  EXPECT_TRUE(loaded(kNameSlot));
  const uint32_t name = c().ld(pxf_slot_at(c(), kNameSlot), PxfSlot::source);
  const uint32_t file = c().ld_u32(core_addr(c(), brc_sym_ProfileFile));
  EXPECT_EQ(name, c().ld_u32(c().ld(file, ProfileFileHead::name.at(kCharacter)))) << "the name picture's set linked";
  EXPECT_EQ(c().ld_s32(core_addr(c(), brc_sym_BgmTrack)), 24);
  EXPECT_EQ(c().ld(brc_sym_userinfo, UserInfo::music_current), kVolume) << "the volume setting made current";
  EXPECT_EQ(c().ld(brc_sym_sc, SystemControl::byte_17), 0);
  const uint32_t job = core_addr(c(), brc_sym_JobMode);
  EXPECT_EQ(c().ld(job, JobState::step), 0);
  EXPECT_EQ(c().ld(job, JobState::timer), 0);
}

// What a field of the profile showed.
struct shown {
  int32_t bar = -1;                    // the top-left bar's width
  float picture_y = -1;                // the name picture's bottom edge
  float text_x = -1;                   // the first block's left edge
  float first_y = -1;                  // its first line's bottom edge
  float second_x = -1, second_y = -1;  // the second block's first glyph: left and bottom edge
  float second_height = -1;            // and its height in texels
  int32_t glyphs = 0;
  float shutter = -1;                  // the top shutter's height
};

shown read(const field_record& r) {
  shown s;
  for (const draw_trace::prim& p : r.prims) {
    if (p.slot == -1 && p.v.size() == 4 && p.x0() == 0 && p.y0() == 0 && p.y1() == 20 && p.v[0].rgba == 0x80000000u)
      s.bar = int32_t(p.x1());
    if (p.slot == -1 && p.v.size() == 4 && p.x0() == 0 && p.y0() == 0 && p.x1() == 640 &&
        p.v[0].rgba == p.v[3].rgba)
      s.shutter = p.y1();
    if (p.slot == kNameSlot) s.picture_y = p.y1();
    if (p.slot != kFontSlot) continue;
    ++s.glyphs;
    float v0 = 1e9f, v1 = 0;
    for (const draw_trace::vertex& v : p.v) v0 = std::min(v0, v.v), v1 = std::max(v1, v.v);
    if (v1 <= 72 && s.text_x < 0) {  // 'A' (row 48) of the first line
      s.text_x = p.x0();
      s.first_y = p.y1();
    }
    if (v1 > 144 && s.second_x < 0) {  // 'a' (row 144) of the second block's first line
      s.second_x = p.x0();
      s.second_y = p.y1();
      s.second_height = v1 - v0;
    }
  }
  return s;
}

// The timeline of step 0 (timer t = 1 .. 280 after the set-up field) and of the shutters: the bars
// grow 16 a field to 320, the name picture rises 25 a field from 932 to 420 over 20-41, the texts
// slide 32 a field from 640 to 0 over 73-93, the second block drops 1.5 a field to 18 while its
// reveal grows a twelfth a field over 98-109, and from 241 both blocks rise 7 a field; then 18 fields
// of shutters 15 pixels a field deeper, and the arcade's next job.
TEST_F(Profile, TimelineOfBarsPicturesTextsAndShutters) {
  ASSERT_NO_FATAL_FAILURE(open());
  const field_record set_up = step();
  EXPECT_EQ(set_up.job, 17);
  EXPECT_EQ(set_up.timer, 1);
  EXPECT_TRUE(set_up.prims.empty()) << "the first field only sets up";
  for (int32_t t = 1; t <= 280; ++t) {
    const field_record r = step();
    ASSERT_TRUE(r.trap.empty()) << r.trap;
    const shown s = read(r);
    const int32_t reveals = t < 98 ? 0 : std::min(t, 109) - 97;
    const int32_t rise = t > 240 ? 7 * (t - 240) : 0;
    EXPECT_EQ(s.bar, 16 * std::min(t, 20)) << t;
    EXPECT_EQ(s.picture_y, t < 20 ? 932.0f : float(std::max(932 - 25 * (std::min(t, 41) - 19), 420))) << t;
    EXPECT_EQ(s.text_x, t < 73 ? 640.0f : float(std::max(640 - 32 * (std::min(t, 93) - 72), 0))) << t;
    EXPECT_EQ(s.first_y, float(276 + rise)) << t;
    EXPECT_EQ(s.second_x, s.text_x + 8) << t;
    EXPECT_EQ(s.second_y, float(276 + rise + (3 * std::min(reveals, 12)) / 2)) << t;
    EXPECT_NEAR(s.second_height, 2.0f * float(reveals), 1.0f / 16) << t;
    EXPECT_EQ(s.glyphs, 16) << t;
    EXPECT_EQ(r.step, t == 280 ? 1 : 0) << t;
    EXPECT_EQ(r.timer, t == 280 ? 0 : t + 1) << t;
  }
  for (int32_t k = 0; k < 18; ++k) {
    const field_record r = step();
    const shown s = read(r);
    EXPECT_EQ(s.glyphs, 0) << k;
    EXPECT_EQ(s.bar, 320) << k;
    EXPECT_EQ(s.picture_y, 420.0f) << k;
    if (k > 0) {
      EXPECT_EQ(s.shutter, float(15 * k)) << k;
    }
    EXPECT_EQ(r.job, k == 17 ? 18 : 17) << k;
  }
  EXPECT_EQ(entry_flags(), kToStageDisplay) << "the arcade's next step taken";
  EXPECT_EQ(c().ld_u32(core_addr(c(), brc_sym_ProfileFile)), 0u) << "the file let go";
}

// A second player's Start on the idle pad joins through the real IsRannyuu: from then on the round
// flow's challenger entry runs every field over the profile (its three cockpit pictures asked for,
// then its animation), the timer stops at 280 and a cancel press is refused.
TEST_F(Profile, AChallengerHoldsTheTimerAndRefusesTheCancel) {
  ASSERT_NO_FATAL_FAILURE(open());
  // The entry's timeline as an empty one (its end alone): the kit's executable has none there.
  c().st_u32(core_addr(c(), brc_sym_ChallengerTimeline), uint32_t(-1));
  // Its pictures load into the on-demand slots from the kit's cockpit file.
  cockpit_kit::write_file(c());
  run(260);
  const field_record joined = step({0, kStart});
  EXPECT_NE(joined.word("joining"), 0) << "side 1 joins";
  EXPECT_EQ(joined.word("flow"), 28) << "the challenger entry";
  int64_t flow_step = joined.word("flow_step");
  const auto later = run(40, {kCircle, 0});
  for (const field_record& r : later) {
    EXPECT_EQ(r.job, 17);
    EXPECT_EQ(r.step, 0);
    EXPECT_LE(r.timer, 280);
    EXPECT_NE(r.word("joining"), 0);
    EXPECT_GE(r.word("flow_step"), flow_step) << "the entry keeps running";
    flow_step = r.word("flow_step");
  }
  EXPECT_EQ(later.back().timer, 280);
  EXPECT_EQ(flow_step, 5) << "the entry's animation";
  EXPECT_EQ(cockpit_kit::loads(c(), c().ld_s32(core_addr(c(), brc_sym_CockpitFirstSlot)), 3),
            (std::vector<std::string>{"load(50, 0)", "load(51, 1)", "load(52, 2)"}));
  EXPECT_EQ(entry_flags(), ENTRY_PR | ENTRY_ENEMY) << "no hand-over";
}

// Circle fades the screen out: the profile runs on for 10 fields (the press's among them), and the
// next field hands over to the arcade's next job.
TEST_F(Profile, ACancelFadesOutThenHandsOver) {
  ASSERT_NO_FATAL_FAILURE(open());
  run(50);
  const field_record pressed = step({kCircle, 0});
  EXPECT_EQ(pressed.job, 17);
  EXPECT_FALSE(pressed.prims.empty());
  const auto fade = run_until([](const field_record& r) { return r.job != 17; }, 30);
  ASSERT_EQ(fade.size(), 10u) << "nine more fields of fade, then the hand-over";
  for (size_t k = 0; k + 1 < fade.size(); ++k) EXPECT_FALSE(fade[k].prims.empty()) << k;
  EXPECT_EQ(fade.back().job, 18);
  EXPECT_EQ(entry_flags(), kToStageDisplay) << "the arcade's next step taken";
  EXPECT_TRUE(fade.back().prims.empty()) << "the hand-over field draws nothing";
}

// ---- The profile font ------------------------------------------------------------------------------

constexpr uint32_t kFont = 0x1900000;
constexpr uint32_t kText = 0x1A80000;

struct font_cell {
  float x, u, v, w, h;
  bool operator==(const font_cell&) const = default;
};
std::ostream& operator<<(std::ostream& o, const font_cell& c) {
  return o << "x " << c.x << " cell " << c.u << "," << c.v << " " << c.w << "x" << c.h;
}

std::vector<font_cell> glyphs(Core& c) {
  std::vector<font_cell> out;
  for (const draw_trace::prim& p : draw_trace::sprites(c, kFontSlot)) {
    float u0 = 1e9f, v0 = 1e9f, u1 = 0, v1 = 0;
    for (const draw_trace::vertex& v : p.v)
      u0 = std::min(u0, v.u), v0 = std::min(v0, v.v), u1 = std::max(u1, v.u), v1 = std::max(v1, v.v);
    EXPECT_EQ(p.x1() - p.x0(), u1 - u0) << "drawn 1:1";
    EXPECT_EQ(p.y1() - p.y0(), v1 - v0) << "drawn 1:1";
    out.push_back({p.x0(), u0, v0, u1 - u0, v1 - v0});
  }
  return out;
}

// Each character's cell and the pen's advance: digits and signs by rows of eight 24-pixel cells;
// i and j on row 168; k, l and m cells of their own widths; n and o take the cell of the character
// before ((0, 0) at the start); p moves the pen 12 without a glyph; other codes draw the cell (0, 0).
TEST(ProfileFont, CellsAdvancesAndTheCellsCarriedOver) {
  menu_kit::menu_core m;
  draw_kit::plain_image(m.c, kFont, 8, 8);
  PXF_Entry(m.c, kFont, kFontSlot, -1, 0);
  const std::string text = "n09@Xhijkplmo~";
  for (size_t i = 0; i <= text.size(); ++i) m.c.st_u8(kText + uint32_t(i), uint8_t(text.c_str()[i]));
  Profile_FontDraw(m.c, 10, 100, kText, ee_f32{0x41300000u}, EE_F32_ONE);
  EXPECT_EQ(glyphs(m.c), (std::vector<font_cell>{
                             {10, 0, 0, 24, 24},      // n at the start: the cell (0, 0)
                             {28, 0, 0, 24, 24},      // 0
                             {46, 24, 24, 24, 24},    // 9
                             {64, 192, 24, 24, 24},   // @
                             {82, 168, 96, 24, 24},   // X
                             {100, 168, 144, 24, 24}, // h
                             {118, 0, 168, 24, 24},   // i
                             {136, 24, 168, 24, 24},  // j: advances 24
                             {160, 82, 120, 26, 24},  // k: 26 wide, advances 24
                             // p: nothing, 12 on
                             {196, 108, 120, 46, 24}, // l: 46 wide, advances 46
                             {242, 52, 120, 16, 24},  // m: 16 wide, advances 16
                             {258, 52, 120, 24, 24},  // o: m's cell, 24 wide
                             {276, 0, 0, 24, 24},     // ~: the cell (0, 0)
                         }));
  for (const draw_trace::prim& p : draw_trace::sprites(m.c, kFontSlot)) EXPECT_EQ(p.y1(), 100.0f);
}

// A reveal below 1 draws the lower part of each cell, standing on the same bottom edge.
TEST(ProfileFont, RevealShowsTheCellsLowerPart) {
  menu_kit::menu_core m;
  draw_kit::plain_image(m.c, kFont, 8, 8);
  PXF_Entry(m.c, kFont, kFontSlot, -1, 0);
  m.c.st_u8(kText, 'B');
  m.c.st_u8(kText + 1, 0);
  Profile_FontDraw(m.c, 0, 200, kText, ee_f32{0x41300000u}, ee_f32{0x3F400000u});  // 0.75
  EXPECT_EQ(glyphs(m.c), (std::vector<font_cell>{{0, 24, 54, 24, 18}}));
  EXPECT_EQ(draw_trace::sprites(m.c, kFontSlot)[0].y1(), 200.0f);
}

}  // namespace profile_test
