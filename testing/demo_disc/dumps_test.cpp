// Rendered frames of the arcade road over the demo disc: brc --offscreen, as a user runs it, dumps the
// listed fields as PNG files, and each picture shows what the Core drew that field, in the demo's
// flat colours, where it drew it. What the Core drew is read back in-process (the loop of
// host/app/run.h over the same script and fields, no rendering): its draw list, and the maker's texel
// under each texture slot.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "game/draw/textures.h"
#include "game/menus/rows/title_menu.h"
#include "game/runtime/symbols.h"
#include "game/system/jobs.h"
#include "game/system/rows/game_info.h"
#include "game/system/rows/jobs.h"
#include "host/app/run.h"
#include "host/core/core_host.h"
#include "host/storage/release.h"
#include "testing/disc_kit.h"
#include "testing/draw_trace.h"
#include "testing/stored_png.h"

namespace demo_dumps_test {

namespace fs = std::filesystem;
using brc_test::quote;

constexpr int32_t kTitleMain = 8, kStgSelMain = 19;
constexpr int32_t kMenuDecided = 2;  // the title's mode menu shown, an item taken
// The dump is the 448 lines the display shows of the game's 480: from line 16 on.
constexpr uint32_t kDumpW = 640, kDumpH = 448, kTopLine = 16;
// Fields into the stage display, for a frame with its wheels, bands and pictures all in.
constexpr uint32_t kStageFieldsIn = 140;
// A limit past the dumped fields, short of the VS screen.
constexpr uint32_t kRoadFields = 1100;

// A frame the road dumps: its field and what the Core drew on it, each textured primitive with the
// maker's texel under its slot.
struct drawn {
  draw_trace::prim p;
  uint8_t texel = 0;  // every byte of the slot's flat set
};
struct frame {
  uint32_t field = 0;
  std::vector<drawn> prims;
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

// A colour channel of a textured primitive over the black clear colour, by the GS's rules: the
// texture modulated by the vertex colour (x/128), then blended by its alpha (x/128) over 0.
uint32_t over_black(uint8_t texel, uint32_t vertex_channel, uint32_t vertex_alpha) {
  const uint32_t colour = std::min(255u, texel * vertex_channel >> 7);
  const uint32_t alpha = std::min(255u, texel * vertex_alpha >> 7);
  return std::min(255u, colour * alpha >> 7);
}

bool overlaps(const draw_trace::prim& a, const draw_trace::prim& b) {
  return a.x0() < b.x1() && b.x0() < a.x1() && a.y0() < b.y1() && b.y0() < a.y1();
}
// A screen's dimming backdrop: an untextured black box over the whole screen. The draw list as the
// field leaves it has spent its depth keys, so whether a box was drawn before or after the backdrop
// is not known here: it shows either its own colour or that colour dimmed by the backdrop's alpha.
bool backdrop(const draw_trace::prim& p) {
  return p.slot < 0 && !p.v.empty() && (p.v[0].rgba & 0xFFFFFF) == 0 && p.x0() <= 0 && p.y0() <= 0 &&
         p.x1() >= float(kDumpW) && p.y1() >= float(2 * kTopLine + kDumpH);
}

// The primitives whose colour the frame must show as worked out: four-vertex textured boxes wholly on
// the dump, at least 4 pixels each way, that no other primitive but a backdrop touches.
std::vector<const drawn*> alone(const frame& f) {
  std::vector<const drawn*> out;
  for (const drawn& d : f.prims) {
    const draw_trace::prim& p = d.p;
    if (p.slot < 0 || p.v.size() != 4 || d.texel == 0) continue;
    if (p.x0() < 0 || p.x1() > float(kDumpW) || p.y0() < float(kTopLine) || p.y1() > float(kTopLine + kDumpH)) continue;
    if (p.x1() - p.x0() < 4 || p.y1() - p.y0() < 4) continue;
    bool touched = false;
    for (const drawn& o : f.prims)
      if (&o != &d && !backdrop(o.p) && overlaps(p, o.p)) touched = true;
    if (!touched) out.push_back(&d);
  }
  return out;
}

class DemoDumps : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!BRC_KR) GTEST_SKIP() << "the roads run in the KR build; the arcade road covers JP";
    const release* r = release_by_id(BRC_RELEASE_ID);
    for (uint64_t i = 0; i < r->count; ++i)
      if (std::strcmp(r->items[i].name, r->boot) == 0 && r->items[i].sha256[0])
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

  brc_test::temp_dir tmp_;
};

// The title with its mode menu (the arcade under the cursor, the other items dimmed, the title's
// pictures) and the stage display (its bands, wheels and pictures): brc --offscreen writes KR_f<field>.png
// (JP_ in the JP build) for both and exits 0; on each, every textured box that nothing else touches
// shows the colour the maker's texel and its vertex colour give over black, at its place, and the
// frame is neither black nor one colour.
// The VS screen's field (job 23's field 318, both portraits), a fight field and the winner picture
// join `frames` here, each with its own capture in the loop below, when the arcade road reaches them
// on the demo disc (its VS screen has no files of its own on the disc yet: the road stops there).
TEST_F(DemoDumps, AnOffscreenArcadeRunDumpsTheTitleAndTheStageDisplayAsTheCoreDrewThem) {
  std::vector<std::string> a = {"brc", "--no-render"};
  for (const std::string& s : args()) a.push_back(s);
  a.push_back("--fields");
  a.push_back(std::to_string(kRoadFields));
  a.push_back("--log");
  a.push_back(tmp_.file("trace.log").string());
  std::vector<char*> argv;
  for (std::string& s : a) argv.push_back(s.data());
  argv.push_back(nullptr);
  auto r = std::make_unique<run_state>();
  ASSERT_EQ(run_start(r.get(), int(a.size()), argv.data()), CLI_RUN);
  Core& c = r->host->core;
  const uint32_t job_at = core_addr(c, brc_sym_JobMode);
  std::vector<frame> frames;
  int64_t stage_from = -1;
  uint32_t menu_fields = 0;
  while (frames.size() < 2 && run_step(r.get())) {
    const int32_t job = c.ld(job_at, JobState::mode);
    const uint32_t field = r->host->field;
    // The title's menu on the tenth field after the arcade was taken, its items in.
    if (frames.empty() && job == kTitleMain && c.ld_s32(core_addr(c, brc_sym_ModeSelectState)) == kMenuDecided &&
        c.ld_s32(core_addr(c, brc_sym_ModeSelectCursor)) == 0 && ++menu_fields == 10)
      frames.push_back(capture(c, field));
    if (job == kStgSelMain && stage_from < 0) stage_from = field;
    if (stage_from >= 0 && field == stage_from + kStageFieldsIn) frames.push_back(capture(c, field));
  }
  EXPECT_EQ(run_end(r.get()), 0);
  ASSERT_EQ(frames.size(), 2u) << "the title's menu and the stage display";

  // The same road as a user runs it, rendered on the build's software Vulkan. The GPU driver keeps
  // caches the leak checker would report from an unloaded library, so this child runs without it.
  std::string cmd = "cd " + quote(tmp_.path()) + " && ASAN_OPTIONS=detect_leaks=0 " + quote(BRC_GAME_PROGRAM) + " --offscreen";
  for (const std::string& s : args()) cmd += " " + quote(s);
  cmd += " --dump " + std::to_string(frames[0].field) + "," + std::to_string(frames[1].field) +
         " --dump-dir shots --fields " + std::to_string(frames[1].field + 1) + " --log dump.log";
  const brc_test::run_result shot = brc_test::run(cmd);
  ASSERT_EQ(shot.code, 0) << shot.log;
  EXPECT_NE(shot.log.find("brc: rendering with "), std::string::npos) << shot.log;

  for (const frame& f : frames) {
    char name[32];
    std::snprintf(name, sizeof name, "%s_f%06u.png", BRC_RELEASE_ID, f.field);
    const brc_test::stored_png png = brc_test::read_stored_png(tmp_.file("shots") / name);
    ASSERT_EQ(png.w, kDumpW) << name;
    ASSERT_EQ(png.h, kDumpH) << name;
    std::set<uint32_t> colours;
    for (uint32_t i = 0; i < png.rgb.size(); i += 3)
      colours.insert(uint32_t(png.rgb[i]) << 16 | uint32_t(png.rgb[i + 1]) << 8 | png.rgb[i + 2]);
    EXPECT_GT(colours.size(), 2u) << name << ": neither black nor one colour";
    const std::vector<const drawn*> checked = alone(f);
    EXPECT_GE(checked.size(), 4u) << name << ": boxes whose colour the frame must show";
    if (&f == &frames[0]) {
      // The menu's item under the cursor in full, the others dimmed: both among the boxes checked.
      const auto full = std::count_if(checked.begin(), checked.end(), [](const drawn* d) { return d->p.v[0].rgba >> 24 == 0x80; });
      EXPECT_GE(full, 4) << name << ": the arcade item's glyphs";
      EXPECT_GE(std::ptrdiff_t(checked.size()) - full, 6) << name << ": the dimmed items' glyphs";
    }
    for (const drawn* d : checked) {
      const draw_trace::prim& p = d->p;
      const uint32_t x = uint32_t((p.x0() + p.x1()) / 2), y = uint32_t((p.y0() + p.y1()) / 2) - kTopLine;
      const uint32_t rgba = p.v[0].rgba;
      uint32_t dim = 0;  // the alpha of a backdrop over the box
      for (const drawn& o : f.prims)
        if (backdrop(o.p)) dim = o.p.v[0].rgba >> 24;
      const uint8_t* got = png.at(x, y);
      for (uint32_t ch = 0; ch < 3; ++ch) {
        const uint32_t own = over_black(d->texel, rgba >> (8 * ch) & 0xFF, rgba >> 24);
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
}

}  // namespace demo_dumps_test
