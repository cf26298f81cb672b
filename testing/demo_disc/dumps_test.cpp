// Rendered frames of the arcade road over the demo disc: brc --offscreen, as a user runs it, dumps the
// listed fields as PNG files, and each picture shows what the Core drew that field, in the demo's
// flat colours, where it drew it. What the Core drew is read back in-process (the loop of
// host/app/run.h over the same script and fields, no rendering): its draw list, and the maker's texel
// under each texture slot.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "game/battle/round.h"
#include "game/battle/rows/round.h"
#include "game/draw/textures.h"
#include "game/menus/rows/title_menu.h"
#include "game/modes/rows/winner.h"
#include "game/modes/vs_screen.h"
#include "game/modes/winner.h"
#include "game/runtime/symbols.h"
#include "game/system/jobs.h"
#include "game/system/rows/game_info.h"
#include "game/system/rows/jobs.h"
#include "host/app/run.h"
#include "host/core/core_host.h"
#include "host/storage/release.h"
#include "testing/demo_disc/demo_ending.h"
#include "testing/demo_disc/demo_run_kit.h"
#include "testing/disc_kit.h"
#include "testing/draw_trace.h"
#include "testing/stored_png.h"

namespace demo_dumps_test {

namespace fs = std::filesystem;
using brc_test::quote;

constexpr int32_t kTitleMain = 8, kStgSelMain = 19, kVsScrMain = 23, kGameMain = 32, kWinnerMain = 42;
constexpr int32_t kMenuDecided = 2;  // the title's mode menu shown, an item taken
// The dump is the 448 lines the display shows of the game's 480: from line 16 on.
constexpr uint32_t kDumpW = 640, kDumpH = 448, kTopLine = 16;
// Fields into the stage display, for a frame with its wheels, bands and pictures all in.
constexpr uint32_t kStageFieldsIn = 140;
// The VS screen's 318th field: its plates' step at 150 fields, both portraits in, before the curtain.
constexpr int32_t kVsPlatesAt = 150;
// The VS portraits where the screen's third step puts them from its 21st field: the left one (slot 4)
// with its lower left corner at (0, 180), the right one (slot 7, mirrored) at (0, 420), each the
// maker's 4 x 4 picture, over the white bands (0, 61)-(640, 180) and (0, 301)-(640, 420), which lie
// deeper (13 against the portraits' 11).
struct portrait {
  int32_t slot;
  float x0, y0, x1, y1;
};
constexpr portrait kPortraits[2] = {{4, 0, 176, 4, 180}, {7, 0, 416, 4, 420}};
constexpr uint32_t kBandWhite = 255;
// Fields into the first round's fighting, before pad 1 walks in: both fighters stand apart.
constexpr uint32_t kFightFieldsIn = 40;
// The winner's presentation at its 200th field: the bands, the bars and the risen name all in.
constexpr int32_t kWinnerAt = 200;
// The winner state of the winner screen's job step.
constexpr int32_t kWinnerPresenting = 1;

// A frame the road dumps: its field and what the Core drew on it, each textured primitive with the
// maker's texel under its slot.
struct drawn {
  draw_trace::prim p;
  uint8_t texel = 0;  // every byte of the slot's flat set
};
struct frame {
  uint32_t field = 0;
  std::vector<drawn> prims;
  uint32_t least = 4;  // the boxes its check must find at the least
};

// The maker's flat texel under a texture slot: the first byte after its set's 16-byte head.
uint8_t slot_texel(Core& c, int32_t slot) {
  const uint32_t source = c.ld(pxf_slot_at(c, slot), PxfSlot::source);
  return source > 4 ? c.ld_u8(source + 16) : 0;
}

frame capture(Core& c, uint32_t field) {
  frame f{field, {}};
  for (const draw_trace::prim& p : draw_trace::trace(c)) f.prims.push_back({p, p.slot >= 0 ? slot_texel(c, p.slot) : uint8_t(0)});
  return f;
}

// A colour channel of a textured primitive over a channel `under` already drawn, by the GS's rules:
// the texture modulated by the vertex colour (x/128), then blended by its alpha (x/128),
// (colour - under) * alpha >> 7 + under, clamped.
uint32_t over(uint8_t texel, uint32_t vertex_channel, uint32_t vertex_alpha, uint32_t under) {
  const int32_t colour = int32_t(std::min(255u, texel * vertex_channel >> 7));
  const int32_t alpha = int32_t(std::min(255u, texel * vertex_alpha >> 7));
  return uint32_t(std::clamp(((colour - int32_t(under)) * alpha >> 7) + int32_t(under), 0, 255));
}
// The same over the black clear colour.
uint32_t over_black(uint8_t texel, uint32_t vertex_channel, uint32_t vertex_alpha) {
  return over(texel, vertex_channel, vertex_alpha, 0);
}

// The pixels around a box's centre that its check reads, and whether another primitive touches them.
constexpr float kAround = 2;
bool touches_centre(const draw_trace::prim& box, const draw_trace::prim& o) {
  const float x = (box.x0() + box.x1()) / 2, y = (box.y0() + box.y1()) / 2;
  return o.x0() < x + kAround && x - kAround < o.x1() && o.y0() < y + kAround && y - kAround < o.y1();
}
// A screen's dimming backdrop: an untextured black box over the whole screen. The draw list as the
// field leaves it has spent its depth keys, so whether a box was drawn before or after the backdrop
// is not known here: it shows either its own colour or that colour dimmed by the backdrop's alpha.
bool backdrop(const draw_trace::prim& p) {
  return p.slot < 0 && !p.v.empty() && (p.v[0].rgba & 0xFFFFFF) == 0 && p.x0() <= 0 && p.y0() <= 0 &&
         p.x1() >= float(kDumpW) && p.y1() >= float(2 * kTopLine + kDumpH);
}
// An untextured primitive of alpha 0 at every vertex, blended (Cs - Cd) * As + Cd: it leaves the
// frame as it was (the VS screen's light lines before they brighten).
constexpr uint64_t kBlendOver = 0x44;
bool leaves_no_mark(const draw_trace::prim& p) {
  if (p.slot >= 0 || (p.alpha & 0xFF) != kBlendOver) return false;
  return std::all_of(p.v.begin(), p.v.end(), [](const draw_trace::vertex& v) { return v.rgba >> 24 == 0; });
}
// An untextured box of one opaque colour: it shows that colour whatever lies under it.
bool flat_box(const draw_trace::prim& p) {
  return p.slot < 0 && p.v.size() == 4 && !backdrop(p) && p.v[0].rgba >> 24 == 0x80 &&
         std::all_of(p.v.begin(), p.v.end(), [&](const draw_trace::vertex& v) { return v.rgba == p.v[0].rgba; });
}

// The primitives whose colour the frame must show as worked out: four-vertex boxes, textured with a
// flat set of the maker's or of one opaque colour, at least 4 pixels each way, whose centre lies on the
// dump with no other primitive but a backdrop or one that leaves no mark near it.
std::vector<const drawn*> alone(const frame& f) {
  std::vector<const drawn*> out;
  for (const drawn& d : f.prims) {
    const draw_trace::prim& p = d.p;
    if (p.v.size() != 4 || (p.slot < 0 ? !flat_box(p) : d.texel == 0)) continue;
    if (p.x1() - p.x0() < 4 || p.y1() - p.y0() < 4) continue;
    const float x = (p.x0() + p.x1()) / 2, y = (p.y0() + p.y1()) / 2;
    if (x < kAround || x + kAround > float(kDumpW) || y < float(kTopLine) + kAround || y + kAround > float(kTopLine + kDumpH)) continue;
    bool touched = false;
    for (const drawn& o : f.prims)
      if (&o != &d && !backdrop(o.p) && !leaves_no_mark(o.p) && touches_centre(p, o.p)) touched = true;
    if (!touched) out.push_back(&d);
  }
  return out;
}

// A field the road dumps: what it shows, and whether the field just run is it (asked once a field, in
// the road's order; a test's own counters live in the closure).
struct wanted {
  const char* what;
  std::function<bool(Core&)> now;
  uint32_t least = 4;
};

class DemoDumps : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!BRC_KR) GTEST_SKIP() << "the roads run in the KR build; the arcade road covers JP";
    if (demo_disc::boot_digest_known())
      GTEST_SKIP() << "this build carries the genuine discs' digests and refuses the demo's boot ELF";
    const brc_test::run_result made = brc_test::run(quote(BRC_DEMO_DISC) + " " + quote(demo().string()));
    ASSERT_EQ(made.code, 0) << made.log;
    fs::create_directories(tmp_.file("home"));
    fs::create_directories(tmp_.file("shots"));
    setenv("HOME", tmp_.file("home").c_str(), 1);
  }
  fs::path demo() const { return tmp_.file("demo"); }
  std::vector<std::string> args() const {
    return {"--data-dir", (demo() / "data").string(), "--elf", (demo() / "boot.elf").string(), "--save-dir",
            (demo() / "saves").string(), "--script", BRC_ARCADE_SCRIPT};
  }

  // The road in-process (the loop of host/app/run.h, no rendering) up to the last wanted field,
  // `limit` fields at most: each wanted field's draw list with the maker's texels.
  std::vector<frame> road(std::vector<wanted> want, uint32_t limit) {
    const auto r = demo_disc::start_brc(
        demo(), {"--script", BRC_ARCADE_SCRIPT, "--fields", std::to_string(limit), "--log", tmp_.file("trace.log").string()});
    std::vector<frame> frames;
    if (!r) return frames;
    Core& c = r->host->core;
    while (frames.size() < want.size() && run_step(r.get()))
      if (want[frames.size()].now(c)) {
        frames.push_back(capture(c, r->host->field));
        frames.back().least = want[frames.size() - 1].least;
      }
    EXPECT_EQ(run_end(r.get()), 0);
    for (std::size_t n = frames.size(); n < want.size(); ++n) ADD_FAILURE() << want[n].what << " never reached";
    return frames;
  }

  // The same road as a user runs it, rendered on the build's software Vulkan, dumping the frames'
  // fields; then each picture against what the Core drew. Answers each frame's boxes checked.
  std::vector<std::vector<const drawn*>> dump_and_check(const std::vector<frame>& frames) {
    std::vector<std::vector<const drawn*>> out;
    // The GPU driver keeps caches the leak checker would report from an unloaded library, so this
    // child runs without it.
    std::string cmd = "cd " + quote(tmp_.path()) + " && ASAN_OPTIONS=detect_leaks=0 " + quote(BRC_GAME_PROGRAM) + " --offscreen";
    for (const std::string& s : args()) cmd += " " + quote(s);
    std::string fields;
    for (const frame& f : frames) fields += (fields.empty() ? "" : ",") + std::to_string(f.field);
    cmd += " --dump " + fields + " --dump-dir shots --fields " + std::to_string(frames.back().field + 1) + " --log dump.log";
    const brc_test::run_result shot = brc_test::run(cmd);
    EXPECT_EQ(shot.code, 0) << shot.log;
    EXPECT_NE(shot.log.find("brc: rendering with "), std::string::npos) << shot.log;
    if (shot.code != 0) return out;

    for (const frame& f : frames) {
      char name[32];
      std::snprintf(name, sizeof name, "%s_f%06u.png", BRC_RELEASE_ID, f.field);
      const brc_test::stored_png png = brc_test::read_stored_png(tmp_.file("shots") / name);
      out.push_back(alone(f));
      EXPECT_EQ(png.w, kDumpW) << name;
      EXPECT_EQ(png.h, kDumpH) << name;
      if (png.w != kDumpW || png.h != kDumpH) continue;
      std::set<uint32_t> colours;
      for (uint32_t i = 0; i < png.rgb.size(); i += 3)
        colours.insert(uint32_t(png.rgb[i]) << 16 | uint32_t(png.rgb[i + 1]) << 8 | png.rgb[i + 2]);
      EXPECT_GT(colours.size(), 2u) << name << ": neither black nor one colour";
      const std::vector<const drawn*>& checked = out.back();
      EXPECT_GE(checked.size(), f.least) << name << ": boxes whose colour the frame must show";
      uint32_t dim = 0;  // the alpha of a backdrop over the boxes
      for (const drawn& o : f.prims)
        if (backdrop(o.p)) dim = o.p.v[0].rgba >> 24;
      for (const drawn* d : checked) {
        const draw_trace::prim& p = d->p;
        const uint32_t x = uint32_t((p.x0() + p.x1()) / 2), y = uint32_t((p.y0() + p.y1()) / 2) - kTopLine;
        const uint32_t rgba = p.v[0].rgba;
        const uint8_t* got = png.at(x, y);
        for (uint32_t ch = 0; ch < 3; ++ch) {
          const uint32_t own = p.slot < 0 ? rgba >> (8 * ch) & 0xFF : over_black(d->texel, rgba >> (8 * ch) & 0xFF, rgba >> 24);
          const uint32_t dimmed = own - (own * dim >> 7);
          // The GPU blends in floats and rounds where the GS truncates: one step either way.
          const auto near = [&](uint32_t want) { return uint32_t(got[ch]) + 1 >= want && got[ch] <= want + 1; };
          EXPECT_TRUE(near(own) || near(dimmed))
              << name << " channel " << ch << " at " << x << "," << y << ": " << int(got[ch]) << ", not " << own
              << (dim ? " or " + std::to_string(dimmed) : std::string()) << ", for " << draw_trace::line(p)
              << " over the maker's texel " << int(d->texel);
        }
      }
    }
    return out;
  }

  brc_test::temp_dir tmp_;
};

int32_t job_word(Core& c, JobState::field<int32_t> f) { return c.ld(core_addr(c, brc_sym_JobMode), f); }

// On each dumped picture, brc --offscreen having written KR_f<field>.png (JP_ in the JP build) and
// exited 0, every box `alone` picks shows the colour the maker's texel and its vertex colour give
// over black (an untextured one its own colour), at its place, and the frame is neither black nor one
// colour.
// The title with its mode menu (the arcade under the cursor, the other items dimmed, the title's
// pictures) and the stage display (its bands, wheels and pictures).
TEST_F(DemoDumps, AnOffscreenArcadeRunDumpsTheTitleAndTheStageDisplayAsTheCoreDrewThem) {
  uint32_t menu_fields = 0, stage_fields = 0;
  const std::vector<frame> frames = road(
      {{"the title's menu on the tenth field after the arcade was taken, its items in",
        [&](Core& c) {
          return job_word(c, JobState::mode) == kTitleMain &&
                 c.ld_s32(core_addr(c, brc_sym_ModeSelectState)) == kMenuDecided &&
                 c.ld_s32(core_addr(c, brc_sym_ModeSelectCursor)) == 0 && ++menu_fields == 10;
        }},
       {"the stage display's 140th field",
        [&](Core& c) { return job_word(c, JobState::mode) == kStgSelMain && ++stage_fields == kStageFieldsIn + 1; }}},
      1100);
  ASSERT_EQ(frames.size(), 2u);
  const auto checked = dump_and_check(frames);
  ASSERT_EQ(checked.size(), 2u);
  // The menu's item under the cursor in full, the others dimmed: both among the boxes checked.
  const auto full = std::count_if(checked[0].begin(), checked[0].end(), [](const drawn* d) { return d->p.slot >= 0 && d->p.v[0].rgba >> 24 == 0x80; });
  EXPECT_GE(full, 4) << "the arcade item's glyphs";
  EXPECT_GE(std::ptrdiff_t(checked[0].size()) - full, 6) << "the dimmed items' glyphs";
}

// The VS screen's 318th field (its plates' step at 150, before its curtain), a field of the first
// round's fighting and the winner's presentation, each checked as the title is. On the demo disc the
// VS screen's emblem stands clear, and its two portraits, which lie on the white bands, show the
// maker's colour of each fighter blended over the band; the winner screen's other pictures lie on one
// another, so what stands clear there is its bars, the name and the winner's picture.
TEST_F(DemoDumps, AnOffscreenArcadeRunDumpsTheVsScreenAFightFieldAndTheWinnerAsTheCoreDrewThem) {
  uint32_t fighting = 0;
  const std::vector<frame> frames = road(
      {{"the VS screen's plates at 150",
        [](Core& c) {
          return job_word(c, JobState::mode) == kVsScrMain && job_word(c, JobState::step) == VS_STEP_PLATES &&
                 job_word(c, JobState::timer) == kVsPlatesAt;
        }},
       {"the first round's 40th fighting field",
        [&](Core& c) {
          return job_word(c, JobState::mode) == kGameMain &&
                 c.ld_s32(core_addr(c, brc_sym_RefereeState)) == REFEREE_FIGHTING && ++fighting == kFightFieldsIn;
        }},
       {"the winner's presentation at 200",
        [](Core& c) {
          return job_word(c, JobState::mode) == kWinnerMain && job_word(c, JobState::step) == kWinnerPresenting &&
                 c.ld(core_addr(c, brc_sym_WinnerWork), WinnerWork::n) == kWinnerAt;
        },
        4}},
      3600);
  ASSERT_EQ(frames.size(), 3u);
  const auto checked = dump_and_check(frames);
  ASSERT_EQ(checked.size(), 3u);
  const auto textured_in = [](const std::vector<const drawn*>& boxes, float x0, float x1, float y0, float y1) {
    return std::count_if(boxes.begin(), boxes.end(), [&](const drawn* d) {
      const float x = (d->p.x0() + d->p.x1()) / 2, y = (d->p.y0() + d->p.y1()) / 2;
      return d->p.slot >= 0 && x >= x0 && x < x1 && y >= y0 && y < y1;
    });
  };
  // The VS screen: the emblem's three sets from the common file among its boxes checked.
  std::set<uint8_t> emblem;
  for (const drawn* d : checked[0])
    if (d->p.slot >= 0) emblem.insert(d->texel);
  EXPECT_EQ(emblem, (std::set<uint8_t>{1, 2, 3})) << "the VS emblem's sets";
  // The two portraits at their places, each in the maker's colour of its character over the band, so
  // the left and right fighters show apart from the band and from each other.
  char vs_name[32];
  std::snprintf(vs_name, sizeof vs_name, "%s_f%06u.png", BRC_RELEASE_ID, frames[0].field);
  const brc_test::stored_png vs_png = brc_test::read_stored_png(tmp_.file("shots") / vs_name);
  ASSERT_EQ(vs_png.w, kDumpW);
  std::set<uint8_t> portrait_texels;
  for (const portrait& want : kPortraits) {
    const auto it = std::find_if(frames[0].prims.begin(), frames[0].prims.end(), [&](const drawn& d) { return d.p.slot == want.slot; });
    ASSERT_NE(it, frames[0].prims.end()) << "no portrait in slot " << want.slot;
    const draw_trace::prim& p = it->p;
    EXPECT_EQ(p.x0(), want.x0) << "slot " << want.slot;
    EXPECT_EQ(p.y0(), want.y0) << "slot " << want.slot;
    EXPECT_EQ(p.x1(), want.x1) << "slot " << want.slot;
    EXPECT_EQ(p.y1(), want.y1) << "slot " << want.slot;
    EXPECT_NE(it->texel, 0) << "the maker's portrait of slot " << want.slot << " is not transparent";
    portrait_texels.insert(it->texel);
    const uint32_t x = uint32_t((want.x0 + want.x1) / 2), y = uint32_t((want.y0 + want.y1) / 2) - kTopLine;
    const uint8_t* got = vs_png.at(x, y);
    const uint32_t rgba = p.v[0].rgba;
    for (uint32_t ch = 0; ch < 3; ++ch) {
      const uint32_t shown = over(it->texel, rgba >> (8 * ch) & 0xFF, rgba >> 24, kBandWhite);
      EXPECT_LT(shown, kBandWhite) << "the portrait stands out from the band";
      // The GPU blends in floats and rounds where the GS truncates: one step either way.
      EXPECT_TRUE(uint32_t(got[ch]) + 1 >= shown && got[ch] <= shown + 1)
          << vs_name << " channel " << ch << " at " << x << "," << y << ": " << int(got[ch]) << ", not " << shown
          << ", for " << draw_trace::line(p) << " over the band, the maker's texel " << int(it->texel);
    }
  }
  EXPECT_EQ(portrait_texels.size(), 2u) << "the two fighters' portraits in colours of their own";
  // The fight: a fighter on each side of the screen's middle, low on the screen, and the cockpit's
  // gauges and timer along its top.
  EXPECT_GE(textured_in(checked[1], 0, 320, 240, 480), 1) << "the left fighter";
  EXPECT_GE(textured_in(checked[1], 320, 640, 240, 480), 1) << "the right fighter";
  EXPECT_GE(textured_in(checked[1], 0, 640, 0, 100), 8) << "the cockpit";
  // The winner: the frame's two bars and the name slid in to its place.
  EXPECT_EQ(std::count_if(checked[2].begin(), checked[2].end(), [](const drawn* d) { return d->p.slot < 0; }), 2) << "the bars";
  EXPECT_EQ(textured_in(checked[2], 320, 640, 0, 480), 1) << "the name";
  // The winner's picture: the first picture of the winner's list (16 x 16 texels, drawn at full
  // size) with its top left corner where the demo's template puts it (the record's anchors: left
  // and top edge), among the boxes checked (its colour on the dump).
  const auto picture = std::find_if(checked[2].begin(), checked[2].end(),
                                    [](const drawn* d) { return d->p.slot == demo_disc::kWinnerPictureSlot; });
  ASSERT_NE(picture, checked[2].end()) << "the winner's picture";
  const draw_trace::prim& winner = (*picture)->p;
  EXPECT_EQ(winner.x0(), float(demo_disc::kWinnerPictureX));
  EXPECT_EQ(winner.y0(), float(demo_disc::kWinnerPictureY));
  EXPECT_EQ(winner.x1(), float(demo_disc::kWinnerPictureX + 16));
  EXPECT_EQ(winner.y1(), float(demo_disc::kWinnerPictureY + 16));
}

}  // namespace demo_dumps_test
