// The window and presentation: the picture's placement and the frame tag as pure geometry; the blits
// rendered for real (Vulkan on lavapipe, offscreen) and read back; the window itself under a private
// Xvfb (made, presented into, resized, closed; the displays named and the pacing chosen for made-up
// refresh rates); settings, title and the window's events on SDL's offscreen driver.
#include "host/app/display.h"

#include <SDL3/SDL.h>
#include <gtest/gtest.h>

#include <cerrno>
#include <cmath>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "host/app/input.h"
#include "host/app/remap.h"
#include "host/app/settings.h"
#include "host/gs/dl_gpu.h"
#include "testing/capture.h"
#include "testing/disc_kit.h"
#include "testing/gpu_device.h"
#include "testing/pin_libraries.h"
#include "testing/xvfb.h"


namespace display_test {

// What `body` reported through the record's notes.
std::string noted(display_state& ds, const std::function<void()>& body) {
  brc_test::captured_notes notes;
  const msg_sink* before = ds.notes;
  ds.notes = notes.sink();
  body();
  ds.notes = before;
  return notes.text();
}

// ---- Geometry ----------------------------------------------------------------------------------------

TEST(PictureRect, FitAndIntegerScaling) {
  // Expected rectangles worked out by hand from the rules: fit is the largest 4:3 picture (divisions
  // truncate); integer takes n = H / 448, lowered while the width cannot hold n x 1792 / 3, else fit.
  struct row {
    uint32_t w, h;
    bool integer;
    display_rect want;
  };
  const row rows[] = {
      {1920, 1080, false, {240, 0, 1440, 1080}},
      {1920, 1080, true, {363, 92, 1194, 896}},   // n = 2
      {1280, 960, false, {0, 0, 1280, 960}},
      {1280, 960, true, {43, 32, 1194, 896}},     // n = 2
      {640, 400, false, {53, 0, 533, 400}},
      {640, 400, true, {53, 0, 533, 400}},        // under 448 lines: fit
      {3440, 1440, false, {760, 0, 1920, 1440}},
      {3440, 1440, true, {824, 48, 1792, 1344}},  // n = 3
      {1000, 1400, false, {0, 325, 1000, 750}},
      {1000, 1400, true, {201, 476, 597, 448}},   // n = 3, too narrow for 3 and 2: 1
      {500, 1000, true, {0, 312, 500, 375}},      // too narrow even for n = 1: fit
      {597, 448, false, {0, 0, 597, 447}},
      {597, 448, true, {0, 0, 597, 448}},         // n = 1 just fits, a line more than fit
      {0, 0, true, {0, 0, 0, 0}},
  };
  for (const row& r : rows)
    EXPECT_EQ(picture_rect(r.w, r.h, r.integer), r.want) << r.w << "x" << r.h << (r.integer ? " integer" : " fit");
}

TEST(PictureRect, DoubleClickZoneIsAQuarterOfThePictureAroundTheCentre) {
  // 1920x1080, centre (960, 540). Fit: 1440x1080, a zone of +-360 by +-270. Integer: 1194x896, +-298.5
  // by +-224.
  struct row {
    bool integer;
    float x, y;
    bool hit;
  };
  const row rows[] = {
      {false, 960, 540, true},    {false, 600, 270, true},    {false, 1320, 810, true},
      {false, 599.5f, 540, false}, {false, 960, 810.5f, false}, {false, 1260, 540, true},
      {true, 1260, 540, false},   {true, 661.5f, 764, true},  {true, 661, 540, false},
  };
  for (const row& r : rows)
    EXPECT_EQ(picture_hit(1920, 1080, r.integer, r.x, r.y), r.hit) << r.x << "," << r.y << (r.integer ? " integer" : "");
}

// The texels of the tag's boxes as a string: W white, B black.
std::string tag_pattern(int32_t tag, uint32_t w = 1920, uint32_t h = 1080) {
  tag_box boxes[FRAME_TAG_BOXES];
  const int n = frame_tag_boxes(tag, w, h, boxes);
  std::string s;
  for (int i = 0; i < n; ++i) s += boxes[i].texel == FRAME_TAG_WHITE ? 'W' : 'B';
  return s;
}

TEST(FrameTag, BoxesSpellTheFieldFromItsHighestBit) {
  EXPECT_EQ(tag_pattern(5), "WBBBBBBBBBBBBBWBWB");  // ...0101
  // 0xA5C3 = 1010 0101 1100 0011 between the white and the black end box.
  EXPECT_EQ(tag_pattern(0xA5C3), "W" "WBWB" "BWBW" "WWBB" "BBWW" "B");
  EXPECT_EQ(tag_pattern(0x1FFFF), "W" "WWWWWWWWWWWWWWWW" "B");  // only 16 bits are shown
  EXPECT_EQ(tag_pattern(-1), "");

  tag_box boxes[FRAME_TAG_BOXES];
  ASSERT_EQ(frame_tag_boxes(0, 1920, 1080, boxes), FRAME_TAG_BOXES);
  for (int i = 0; i < FRAME_TAG_BOXES; ++i)
    EXPECT_EQ(boxes[i].rect, (display_rect{16u * i, 0, 16, 16})) << "box " << i;
}

TEST(FrameTag, BoxesAreCutToASmallSwapchain) {
  tag_box boxes[FRAME_TAG_BOXES];
  ASSERT_EQ(frame_tag_boxes(5, 100, 10, boxes), 7);  // boxes at x = 0 ... 96
  for (int i = 0; i < 6; ++i) EXPECT_EQ(boxes[i].rect, (display_rect{16u * i, 0, 16, 10}));
  EXPECT_EQ(boxes[6].rect, (display_rect{96, 0, 4, 10}));
  EXPECT_EQ(frame_tag_boxes(5, 0, 10, boxes), 0);
  EXPECT_EQ(frame_tag_boxes(5, 100, 0, boxes), 0);
}

TEST(PresentMode, Names) {
  EXPECT_EQ(present_mode("immediate"), 1);
  EXPECT_EQ(present_mode("mailbox"), 2);
  for (const char* other : {"vsync", "", "Mailbox", "immediate ", "fifo"}) EXPECT_EQ(present_mode(other), 0) << other;
  EXPECT_EQ(present_mode(nullptr), 0);
}

// ---- The blits, rendered offscreen and read back -------------------------------------------------------

struct rgba {
  uint8_t r, g, b, a;
  bool operator==(const rgba&) const = default;
};
std::ostream& operator<<(std::ostream& os, const rgba& c) {
  return os << "(" << int(c.r) << "," << int(c.g) << "," << int(c.b) << "," << int(c.a) << ")";
}

SDL_GPUTexture* make_texture(SDL_GPUDevice* device, uint32_t w, uint32_t h) {
  SDL_GPUTextureCreateInfo info{};
  info.type = SDL_GPU_TEXTURETYPE_2D;
  info.format = SDL_GPU_TEXTUREFORMAT_R8G8B8A8_UNORM;
  info.usage = SDL_GPU_TEXTUREUSAGE_SAMPLER | SDL_GPU_TEXTUREUSAGE_COLOR_TARGET;
  info.width = w;
  info.height = h;
  info.layer_count_or_depth = 1;
  info.num_levels = 1;
  return SDL_CreateGPUTexture(device, &info);
}

void upload(SDL_GPUDevice* device, SDL_GPUTexture* tex, uint32_t w, uint32_t h, const std::vector<rgba>& pixels) {
  SDL_GPUTransferBufferCreateInfo info{SDL_GPU_TRANSFERBUFFERUSAGE_UPLOAD, w * h * 4, 0};
  SDL_GPUTransferBuffer* tb = SDL_CreateGPUTransferBuffer(device, &info);
  ASSERT_NE(tb, nullptr);
  std::memcpy(SDL_MapGPUTransferBuffer(device, tb, false), pixels.data(), w * h * 4);
  SDL_UnmapGPUTransferBuffer(device, tb);
  SDL_GPUCommandBuffer* cmd = SDL_AcquireGPUCommandBuffer(device);
  SDL_GPUCopyPass* pass = SDL_BeginGPUCopyPass(cmd);
  SDL_GPUTextureTransferInfo from{tb, 0, w, h};
  SDL_GPUTextureRegion to{};
  to.texture = tex;
  to.w = w;
  to.h = h;
  to.d = 1;
  SDL_UploadToGPUTexture(pass, &from, &to, false);
  SDL_EndGPUCopyPass(pass);
  ASSERT_TRUE(SDL_SubmitGPUCommandBuffer(cmd));
  SDL_ReleaseGPUTransferBuffer(device, tb);
}

// Submits `cmd` after copying `tex` out, waits, and gives the pixels, top row first.
std::vector<rgba> submit_and_read(SDL_GPUDevice* device, SDL_GPUCommandBuffer* cmd, SDL_GPUTexture* tex,
                                  uint32_t w, uint32_t h) {
  SDL_GPUTransferBufferCreateInfo info{SDL_GPU_TRANSFERBUFFERUSAGE_DOWNLOAD, w * h * 4, 0};
  SDL_GPUTransferBuffer* tb = SDL_CreateGPUTransferBuffer(device, &info);
  SDL_GPUCopyPass* pass = SDL_BeginGPUCopyPass(cmd);
  SDL_GPUTextureRegion from{};
  from.texture = tex;
  from.w = w;
  from.h = h;
  from.d = 1;
  SDL_GPUTextureTransferInfo to{tb, 0, w, h};
  SDL_DownloadFromGPUTexture(pass, &from, &to);
  SDL_EndGPUCopyPass(pass);
  SDL_GPUFence* fence = SDL_SubmitGPUCommandBufferAndAcquireFence(cmd);
  std::vector<rgba> out(size_t(w) * h);
  if (fence && SDL_WaitForGPUFences(device, true, &fence, 1)) {
    std::memcpy(out.data(), SDL_MapGPUTransferBuffer(device, tb, false), out.size() * 4);
    SDL_UnmapGPUTransferBuffer(device, tb);
  } else {
    ADD_FAILURE() << "no read-back: " << SDL_GetError();
  }
  if (fence) SDL_ReleaseGPUFence(device, fence);
  SDL_ReleaseGPUTransferBuffer(device, tb);
  return out;
}

void clear(SDL_GPUCommandBuffer* cmd, SDL_GPUTexture* tex, SDL_FColor colour) {
  SDL_GPUColorTargetInfo target{};
  target.texture = tex;
  target.clear_color = colour;
  target.load_op = SDL_GPU_LOADOP_CLEAR;
  target.store_op = SDL_GPU_STOREOP_STORE;
  SDL_EndGPURenderPass(SDL_BeginGPURenderPass(cmd, &target, 1, nullptr));
}

class PresentOffscreen : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    device_ = brc_test::gpu_device_open();
  }
  static void TearDownTestSuite() {
    tag_free();
    brc_test::gpu_device_close(device_);
    device_ = nullptr;
  }
  void SetUp() override { ASSERT_NE(device_, nullptr) << "no GPU device: " << SDL_GetError(); }
  static SDL_GPUDevice* device_;
};
SDL_GPUDevice* PresentOffscreen::device_ = nullptr;

TEST_F(PresentOffscreen, PictureOnBlackWithTheFrameTag) {
  // The source: a 640x448 frame in four coloured quadrants, so a flipped or shifted blit shows.
  constexpr uint32_t SW = 640, SH = 448, W = 1000, H = 600;
  const rgba quad[4] = {{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}, {255, 255, 0, 255}};
  std::vector<rgba> frame(SW * SH);
  for (uint32_t y = 0; y < SH; ++y)
    for (uint32_t x = 0; x < SW; ++x) frame[y * SW + x] = quad[(y >= SH / 2) * 2 + (x >= SW / 2)];
  SDL_GPUTexture* source = make_texture(device_, SW, SH);
  SDL_GPUTexture* target = make_texture(device_, W, H);
  ASSERT_TRUE(source && target);
  upload(device_, source, SW, SH, frame);
  ASSERT_EQ(tag_init(device_), 0) << SDL_GetError();

  struct scene {
    bool integer, have_frame;
    int32_t tag;
    display_rect picture;  // for 1000x600: fit 800x600 at (100, 0); integer n = 1, 597x448 at (201, 76)
  };
  const scene scenes[] = {
      {false, true, 5, {100, 0, 800, 600}},
      {true, true, 0xA5C3, {201, 76, 597, 448}},
      {false, true, -1, {100, 0, 800, 600}},
      {true, false, 5, {0, 0, 0, 0}},
  };
  const rgba black = {0, 0, 0, 255}, white = {255, 255, 255, 255};
  for (const scene& s : scenes) {
    SCOPED_TRACE(testing::Message() << "integer " << s.integer << ", frame " << s.have_frame << ", tag " << s.tag);
    SDL_GPUCommandBuffer* cmd = SDL_AcquireGPUCommandBuffer(device_);
    ASSERT_NE(cmd, nullptr);
    clear(cmd, target, {1, 0, 1, 1});  // what the swapchain held before: none of it may show
    present_record(cmd, target, W, H, source, SW, SH, s.have_frame, s.integer, s.tag);
    const std::vector<rgba> got = submit_and_read(device_, cmd, target, W, H);

    int wrong = 0, checked = 0;
    for (uint32_t y = 0; y < H && wrong < 10; ++y) {
      for (uint32_t x = 0; x < W && wrong < 10; ++x) {
        rgba want = black;
        const display_rect& p = s.picture;
        if (s.have_frame && x >= p.x && x < p.x + p.w && y >= p.y && y < p.y + p.h) {
          // Nearest filtering samples the texel under the pixel's centre; a centre right on the
          // quadrants' border could go either way.
          const double sx = (x - p.x + 0.5) * SW / p.w, sy = (y - p.y + 0.5) * SH / p.h;
          if (std::fabs(sx - SW / 2) < 0.05 || std::fabs(sy - SH / 2) < 0.05) continue;
          want = quad[(sy >= SH / 2) * 2 + (sx >= SW / 2)];
        }
        if (s.tag >= 0 && x < 18 * 16 && y < 16) {
          const int box = int(x / 16);
          const bool on = box == 0 || (box <= 16 && ((s.tag >> (16 - box)) & 1));
          want = on ? white : black;
        }
        ++checked;
        if (!(got[y * W + x] == want)) {
          ++wrong;
          ADD_FAILURE() << "pixel (" << x << ", " << y << ") is " << got[y * W + x] << ", not " << want;
        }
      }
    }
    EXPECT_GT(checked, int(W * H) * 99 / 100);
  }
  SDL_ReleaseGPUTexture(device_, source);
  SDL_ReleaseGPUTexture(device_, target);
}

// ---- The window under a private X server ----------------------------------------------------------------

class WindowTest : public ::testing::Test {
 protected:
  virtual std::vector<std::string> screens() const { return {"1280x1024x24"}; }

  void SetUp() override {
    server_ = std::make_unique<brc_test::xvfb_server>(screens());
    display_env_ = std::make_unique<brc_test::scoped_env>("DISPLAY", server_->display().c_str());
    SDL_SetHint(SDL_HINT_VIDEO_DRIVER, "x11");
    ASSERT_TRUE(SDL_Init(SDL_INIT_VIDEO)) << SDL_GetError();
    device_ = SDL_CreateGPUDevice(SDL_GPU_SHADERFORMAT_SPIRV | SDL_GPU_SHADERFORMAT_MSL, false, nullptr);
    ASSERT_NE(device_, nullptr) << "no GPU device: " << SDL_GetError();
    brc_test::pin_loaded_libraries();
  }
  void TearDown() override {
    display_close(&ds_);
    tag_free();
    if (device_) SDL_DestroyGPUDevice(device_);
    SDL_Quit();
    display_env_.reset();
    server_.reset();
  }

  // A fresh record with its window, presenting `mode`.
  void open(const char* mode = "vsync") {
    display_close(&ds_);
    ds_ = display_state{};
    ds_.device = device_;
    char msg[256] = "";
    ASSERT_EQ(display_open_window(&ds_, 0, msg, sizeof msg), 0) << msg;
    display_set_present(&ds_, mode);
  }

  std::unique_ptr<brc_test::xvfb_server> server_;
  std::unique_ptr<brc_test::scoped_env> display_env_;
  SDL_GPUDevice* device_ = nullptr;
  display_state ds_;
};

void pump() {
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
  }
}

TEST_F(WindowTest, PresentsResizesAndCloses) {
  open();
  EXPECT_STREQ(SDL_GetWindowTitle(ds_.window), "Bramble Circuit");
  const std::string said = noted(ds_, [&] { display_update(&ds_); });
  EXPECT_NE(said.find("brc: on display 1 ("), std::string::npos) << said;
  ASSERT_EQ(tag_init(device_), 0) << SDL_GetError();
  char why[256] = "";
  dl_gpu* renderer = dl_gpu_new(device_, {1, 1}, why, sizeof why);
  ASSERT_NE(renderer, nullptr) << why;

  for (int field = 0; field < 3; ++field) {
    pump();
    EXPECT_EQ(present(device_, ds_.window, renderer, true, field == 1, field, nullptr), 1) << SDL_GetError();
  }
  SDL_SetWindowSize(ds_.window, 1000, 600);
  SDL_SyncWindow(ds_.window);
  pump();
  int w = 0, h = 0;
  SDL_GetWindowSizeInPixels(ds_.window, &w, &h);
  EXPECT_EQ(w, 1000);
  EXPECT_EQ(h, 600);
  // The X server, asked by a client of its own, agrees: our window, by its title, at the new size.
  const std::string xwininfo = "DISPLAY=" + server_->display() + " xwininfo -name 'Bramble Circuit'";
  const brc_test::run_result info = brc_test::run(xwininfo);
  ASSERT_TRUE(info.ok()) << info.log;
  EXPECT_NE(info.log.find("Width: 1000"), std::string::npos) << info.log;
  EXPECT_NE(info.log.find("Height: 600"), std::string::npos) << info.log;
  // The paced path: a fence to wait for.
  SDL_GPUFence* fence = nullptr;
  EXPECT_EQ(present(device_, ds_.window, renderer, true, true, 3, &fence), 1) << SDL_GetError();
  ASSERT_NE(fence, nullptr);
  EXPECT_TRUE(SDL_WaitForGPUFences(device_, true, &fence, 1));
  SDL_ReleaseGPUFence(device_, fence);

  dl_gpu_free(renderer);
  display_close(&ds_);
  EXPECT_EQ(ds_.window, nullptr);
  SDL_PumpEvents();
  EXPECT_FALSE(brc_test::run(xwininfo).ok()) << "the window is still there";
}

TEST_F(WindowTest, PacingFollowsTheRefreshRate) {
  const std::string judder = "judders";
  struct row {
    double fake;
    bool display_pacing;
    const char* mode;
    int32_t n;
    int32_t current;
    std::vector<std::string> lines;
    bool judders;
  };
  const row rows[] = {
      {120, true, "vsync", 2, PRESENT_MAILBOX,
       {"brc: --fake-vblank: a made-up display at 120.00 Hz, not the real one\n",
        "brc: on display 1 (screen), 120.00 Hz: 2.00 refreshes a field\n",
        "brc: paced by the display: a field every 2 refreshes, presented mailbox (none queued behind another)\n"},
       false},
      {59.94, true, "vsync", 1, PRESENT_MAILBOX,
       {"brc: on display 1 (screen), 59.94 Hz: 1.00 refreshes a field\n",
        "brc: paced by the display: a field every 1 refresh, presented mailbox"},
       false},
      {75, true, "vsync", 0, PRESENT_VSYNC,
       {"brc: paced by the 59.94 Hz clock: the rate isn't a whole multiple of the field rate\n"}, true},
      {120, false, "vsync", 0, PRESENT_VSYNC,
       {"brc: paced by the 59.94 Hz clock: the default (pacing = display follows the display's vblanks, on "
        "Windows)\n"},
       false},
      {75, false, "vsync", 0, PRESENT_VSYNC, {"brc: paced by the 59.94 Hz clock: the default"}, true},
      {120, true, "immediate", 0, PRESENT_IMMEDIATE,
       {"brc: paced by the 59.94 Hz clock: the present mode doesn't wait for vblanks\n"}, false},
      // Xvfb's display gives no refresh rate.
      {0, true, "vsync", 0, PRESENT_VSYNC,
       {"brc: on display 1 (screen), 0.00 Hz: 0.00 refreshes a field\n",
        "brc: paced by the 59.94 Hz clock: the display's rate is unknown\n"},
       false},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(testing::Message() << r.fake << " Hz, pacing " << (r.display_pacing ? "display" : "clock")
                                    << ", present " << r.mode);
    open(r.mode);
    ASSERT_TRUE(SDL_WindowSupportsGPUPresentMode(device_, ds_.window, SDL_GPU_PRESENTMODE_MAILBOX));
    ds_.fake_rate = r.fake;
    ds_.display_pacing_wanted = r.display_pacing;
    const std::string said = noted(ds_, [&] { display_update(&ds_); });
    for (const std::string& line : r.lines) EXPECT_NE(said.find(line), std::string::npos) << line << "\nin:\n" << said;
    EXPECT_EQ(said.find(judder) != std::string::npos, r.judders) << said;
    EXPECT_EQ(ds_.pace.n, r.n);
    EXPECT_EQ(ds_.current_mode, r.current);
    EXPECT_EQ(ds_.vblank != nullptr, r.n != 0);
  }
}

TEST_F(WindowTest, MailboxOnlyWhileTheDisplayPaces) {
  open();
  ds_.fake_rate = 120;
  ds_.display_pacing_wanted = 1;
  display_update(&ds_);
  ASSERT_EQ(ds_.current_mode, PRESENT_MAILBOX);
  // Nothing changed: nothing is done or said.
  const vblank_source* source = ds_.vblank;
  EXPECT_EQ(noted(ds_, [&] { display_update(&ds_); }), "");
  EXPECT_EQ(ds_.vblank, source);

  // Display pacing stops (as the field clock does it): back to the requested vsync, and presenting still works.
  pace_init(&ds_.pace, SDL_GetPerformanceFrequency(), false, 120);
  vblank_close(ds_.vblank);
  ds_.vblank = nullptr;
  swapchain_mode(&ds_);
  EXPECT_EQ(ds_.current_mode, PRESENT_VSYNC);
  EXPECT_EQ(present(device_, ds_.window, nullptr, false, false, -1, nullptr), 1) << SDL_GetError();
}

class TwoScreenTest : public WindowTest {
 protected:
  std::vector<std::string> screens() const override { return {"1280x1024x24", "800x600x24"}; }
};

TEST_F(TwoScreenTest, DisplaysByNumberOrName) {
  int count = 0;
  SDL_DisplayID* ids = SDL_GetDisplays(&count);
  ASSERT_EQ(count, 2);
  const SDL_DisplayID first = ids[0], second = ids[1];
  SDL_free(ids);

  char msg[1024] = "";
  EXPECT_EQ(display_named("2", msg, sizeof msg), second);
  EXPECT_EQ(display_named("SCR", msg, sizeof msg), first);  // "screen", in other letters
  EXPECT_STREQ(msg, "");

  // No match: the list, numbered from 1, with each display's current mode, a line a display under the
  // heading, so that "brc: <message>" shows the block.
  std::string list;
  for (int i = 0; i < 2; ++i) {
    const SDL_DisplayMode* m = SDL_GetCurrentDisplayMode(i ? second : first);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->w, i ? 800 : 1280);  // SDL's order is the screens'
    char line[128];
    std::snprintf(line, sizeof line, "\nbrc:   %d  screen, %dx%d at %.2f Hz", i + 1, m->w, m->h, double(m->refresh_rate));
    list += line;
  }
  for (const char* text : {"9", "0", "monitor"}) {
    EXPECT_EQ(display_named(text, msg, sizeof msg), 0u) << text;
    EXPECT_EQ(msg, std::string("no display is \"") + text + "\"; the displays are:" + list);
  }
  EXPECT_EQ(display_named("", msg, sizeof msg), 0u);
  EXPECT_EQ(msg, "the displays are:" + list);
  // A short buffer holds what fits, terminated.
  char small[24];
  EXPECT_EQ(display_named("", small, sizeof small), 0u);
  EXPECT_EQ(small, ("the displays are:" + list).substr(0, sizeof small - 1));
}

// ---- Settings, title and events on SDL's offscreen driver ------------------------------------------------

class DisplayOffscreen : public ::testing::Test {
 protected:
  void SetUp() override {
    SDL_SetHint(SDL_HINT_VIDEO_DRIVER, "offscreen");
    ASSERT_TRUE(SDL_Init(SDL_INIT_VIDEO)) << SDL_GetError();
    cfg_ = config_load(dir_.file("brc.cfg").c_str(), nullptr);
    ASSERT_NE(cfg_, nullptr);
    ds_.config = cfg_;
    char msg[256] = "";
    ASSERT_EQ(display_open_window(&ds_, 0, msg, sizeof msg), 0) << msg;
  }
  void TearDown() override {
    display_close(&ds_);
    config_free(cfg_);
    SDL_Quit();
  }
  // The settings as a fresh load of the file sees them.
  std::string saved(const char* key) {
    config* c = config_load(dir_.file("brc.cfg").c_str(), nullptr);
    const char* v = config_get(c, key);
    std::string value = v ? v : "(none)";
    config_free(c);
    return value;
  }
  SDL_Event mouse(uint8_t button, uint8_t clicks, float x, float y) {
    SDL_Event e{};
    e.type = SDL_EVENT_MOUSE_BUTTON_DOWN;
    e.button.windowID = SDL_GetWindowID(ds_.window);
    e.button.button = button;
    e.button.clicks = clicks;
    e.button.down = true;
    e.button.x = x;
    e.button.y = y;
    return e;
  }

  brc_test::temp_dir dir_;
  config* cfg_ = nullptr;
  display_state ds_;
};

TEST_F(DisplayOffscreen, FullscreenAndScalingAreSaved) {
  ASSERT_EQ(config_set(cfg_, CONFIG_PRESENT, "mailbox"), 0);
  ds_.integer = 1;
  char msg[256] = "";
  EXPECT_EQ(set_fullscreen(&ds_, true, msg, sizeof msg), 0) << msg;
  EXPECT_TRUE(SDL_GetWindowFlags(ds_.window) & SDL_WINDOW_FULLSCREEN);
  EXPECT_EQ(saved(CONFIG_WINDOW), "fullscreen");
  EXPECT_EQ(saved(CONFIG_SCALING), "integer");
  EXPECT_EQ(saved(CONFIG_PRESENT), "mailbox");  // the rest of the store goes along

  // The window system took fullscreen away: the flag and the file follow.
  SDL_Event e{};
  e.type = SDL_EVENT_WINDOW_LEAVE_FULLSCREEN;
  EXPECT_EQ(display_event(&ds_, &e, msg, sizeof msg), 1);
  EXPECT_EQ(ds_.fullscreen, 0u);
  EXPECT_EQ(saved(CONFIG_WINDOW), "windowed");

  ds_.integer = 0;
  EXPECT_EQ(save_settings(&ds_, msg, sizeof msg), 0);
  EXPECT_EQ(saved(CONFIG_SCALING), "fit");
}

TEST_F(DisplayOffscreen, ASaveThatFailsSaysSo) {
  brc_test::write_file(dir_.file("file"), std::string_view("not a folder"));
  config* c = config_load(dir_.file("file/brc.cfg").c_str(), nullptr);
  ds_.config = c;
  const std::string cannot = "cannot save " + dir_.file("file/brc.cfg").string() + ": " + std::strerror(ENOTDIR);
  char msg[256] = "";
  EXPECT_EQ(save_settings(&ds_, msg, sizeof msg), -1);
  EXPECT_EQ(msg, cannot);
  // The settings follow the window's own fullscreen change: the event is taken, and the save's failure told.
  SDL_Event e{};
  e.type = SDL_EVENT_WINDOW_ENTER_FULLSCREEN;
  msg[0] = '\0';
  EXPECT_EQ(display_event(&ds_, &e, msg, sizeof msg), -1);
  EXPECT_EQ(ds_.fullscreen, 1u);
  EXPECT_EQ(msg, cannot);
  msg[0] = '\0';
  EXPECT_EQ(set_fullscreen(&ds_, false, msg, sizeof msg), -1);
  EXPECT_EQ(msg, cannot);
  // Without a store nothing is kept, and nothing fails but an explicit save.
  ds_.config = nullptr;
  EXPECT_EQ(set_fullscreen(&ds_, true, msg, sizeof msg), 0);
  EXPECT_EQ(save_settings(&ds_, msg, sizeof msg), -1);
  EXPECT_STREQ(msg, "there is no settings store to save");
  ds_.config = cfg_;
  config_free(c);
}

TEST_F(DisplayOffscreen, APresentModeTheWindowCannotDoFallsBackToVsync) {
  // The window here belongs to no GPU device, so it can do no present mode but the default.
  for (const char* name : {"immediate", "mailbox"}) {
    ds_.requested_mode = ds_.current_mode = -1;
    EXPECT_EQ(noted(ds_, [&] { display_set_present(&ds_, name); }),
              std::string("brc: present mode ") + name + " isn't available here: vsync\n");
    EXPECT_EQ(ds_.requested_mode, PRESENT_VSYNC);
    EXPECT_EQ(ds_.current_mode, PRESENT_VSYNC);
    EXPECT_EQ(ds_.vsync_present, 1u);
  }
  ds_.vsync_present = 0;
  EXPECT_EQ(noted(ds_, [&] { display_set_present(&ds_, "vsync"); }), "");
  EXPECT_EQ(ds_.vsync_present, 1u);
}

TEST_F(DisplayOffscreen, DoubleClickInTheMiddleTogglesFullscreen) {
  int w = 0, h = 0;
  SDL_GetWindowSize(ds_.window, &w, &h);
  const float cx = w / 2.0f, cy = h / 2.0f;

  char msg[256] = "";
  SDL_Event single = mouse(SDL_BUTTON_LEFT, 1, cx, cy), right = mouse(SDL_BUTTON_RIGHT, 2, cx, cy);
  EXPECT_EQ(display_event(&ds_, &single, msg, sizeof msg), 0);  // the controllers' business
  EXPECT_EQ(display_event(&ds_, &right, msg, sizeof msg), 0);
  SDL_Event corner = mouse(SDL_BUTTON_LEFT, 2, 1, 1);
  EXPECT_EQ(display_event(&ds_, &corner, msg, sizeof msg), 1);  // taken, but outside the zone
  EXPECT_EQ(ds_.fullscreen, 0u);

  SDL_Event middle = mouse(SDL_BUTTON_LEFT, 2, cx, cy);
  EXPECT_EQ(display_event(&ds_, &middle, msg, sizeof msg), 1) << msg;
  EXPECT_EQ(ds_.fullscreen, 1u);
  EXPECT_EQ(saved(CONFIG_WINDOW), "fullscreen");
}

TEST_F(DisplayOffscreen, TitleShowsTheRemapQuestionOrFast) {
  input* in = input_new(cfg_, nullptr);
  ASSERT_NE(in, nullptr);
  ds_.input = in;
  window_title(&ds_);
  EXPECT_STREQ(SDL_GetWindowTitle(ds_.window), "Bramble Circuit");
  ds_.fast = 1;
  window_title(&ds_);
  EXPECT_STREQ(SDL_GetWindowTitle(ds_.window), "Bramble Circuit (fast)");
  input_remap_start(in, 1);
  window_title(&ds_);
  ASSERT_NE(input_remap_prompt(in), nullptr);
  EXPECT_STREQ(SDL_GetWindowTitle(ds_.window), input_remap_prompt(in));
  ds_.input = nullptr;
  input_free(in);
}

TEST_F(DisplayOffscreen, DisplayChangeEventsUpdateOnlyOnAChange) {
  SDL_Event e{};
  e.type = SDL_EVENT_WINDOW_DISPLAY_CHANGED;
  std::string said;
  int taken = 0;
  char msg[256] = "";
  said = noted(ds_, [&] { taken = display_event(&ds_, &e, msg, sizeof msg); });
  EXPECT_EQ(taken, 1);
  EXPECT_NE(said.find("brc: on display 1 ("), std::string::npos) << said;
  EXPECT_EQ(ds_.display_id, SDL_GetDisplayForWindow(ds_.window));
  e.type = SDL_EVENT_DISPLAY_CURRENT_MODE_CHANGED;
  said = noted(ds_, [&] { taken = display_event(&ds_, &e, msg, sizeof msg); });
  EXPECT_EQ(taken, 1);
  EXPECT_EQ(said, "");  // the same display at the same rate
  e.type = SDL_EVENT_KEY_DOWN;
  EXPECT_EQ(display_event(&ds_, &e, msg, sizeof msg), 0);
}

}  // namespace display_test
