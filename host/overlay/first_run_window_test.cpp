// The first-run screen in a window of a private X server: the page put on the GPU, and the flow driven
// by events the way a user drives it, with a file dialog that answers as the test says.
#include <SDL3/SDL.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "host/app/display.h"
#include "host/overlay/first_run.h"
#include "host/overlay/first_run_kit.h"
#include "host/overlay/first_run_page.h"
#include "host/storage/fs.h"
#include "testing/capture.h"
#include "testing/pin_libraries.h"
#include "testing/xvfb.h"

namespace first_run_window_test {

namespace fs = std::filesystem;
using brc_test::first_run_world;

// These are the same heading rows as in the offscreen tests, kept here as whole RGBA pixels.
constexpr uint32_t kHeadingTop = 104, kHeadingBottom = 150;

// Each test gets its own Xvfb server, with DISPLAY pointed at it and SDL forced onto the x11
// driver before SDL_Init, plus a 640 x 480 window. fr_run reports every page through show, which
// names the page and lets on_page_ answer by pushing SDL events, so a test scripts the flow page
// by page.
class FirstRunWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    server_ = std::make_unique<brc_test::xvfb_server>();
    display_env_ = std::make_unique<brc_test::scoped_env>("DISPLAY", server_->display().c_str());
    SDL_SetHint(SDL_HINT_VIDEO_DRIVER, "x11");
    ASSERT_TRUE(SDL_Init(SDL_INIT_VIDEO)) << SDL_GetError();
    window_ = SDL_CreateWindow("first run", 640, 480, 0);
    ASSERT_NE(window_, nullptr) << SDL_GetError();
    brc_test::pin_loaded_libraries();
    char msg[256] = "";
    fonts_ = tl_fonts_load(BRC_TEST_FONTS, msg, sizeof msg);
    ASSERT_NE(fonts_, nullptr) << msg;
    // The known headings are drawn once here, so name_of only compares bytes.
    for (const char* t : {"FIRST RUN", "EXTRACTING", "NO FILE DIALOG", "THIS IMAGE CAN'T BE USED", "READY"})
      headings_.push_back({t, heading(t)});
  }
  // Teardown runs in reverse order: the fonts and window go, SDL quits, and only then is DISPLAY
  // restored and the server stopped.
  void TearDown() override {
    tl_fonts_free(fonts_);
    if (window_) SDL_DestroyWindow(window_);
    SDL_Quit();
    display_env_.reset();
    server_.reset();
  }

  std::vector<uint8_t> heading(const char* title) {
    std::vector<uint8_t> page(FR_PAGE_BYTES);
    fr_page p;
    p.title = title;
    fr_draw(fonts_, &p, page.data());
    return rows(page.data());
  }
  // The vector runs from the start of the first heading row to the start of the first row after
  // it, at four bytes a pixel.
  static std::vector<uint8_t> rows(const uint8_t* page) {
    return {page + kHeadingTop * FR_PAGE_W * 4, page + kHeadingBottom * FR_PAGE_W * 4};
  }

  // The shown page's name: its heading, with "/choosing" for the intro's heading without prompts.
  std::string name_of(const uint8_t* page) const {
    // A page whose heading matches none of headings_ is named "?", and that name then shows up in
    // seen_.
    const std::vector<uint8_t> got = rows(page);
    for (const auto& [title, want] : headings_) {
      if (got != want) continue;
      // One pixel, at row 396 column 0, is compared with a fixed colour; when it differs, the
      // FIRST RUN page counts as drawn without prompts.
      const uint8_t* rule = page + std::size_t(396) * FR_PAGE_W * 4;
      const bool prompts = rule[0] == 96 && rule[1] == 8 && rule[2] == 12;
      return title + (title == "FIRST RUN" && !prompts ? "/choosing" : "");
    }
    return "?";
  }

  // seen_ collapses consecutive pages of the same name, so a redraw of one page is recorded once.
  // on_page_ is still called on every redraw, and the tests count such redraws themselves.
  static void show(void* user, const uint8_t* page) {
    auto* t = static_cast<FirstRunWindow*>(user);
    const std::string name = t->name_of(page);
    if (t->seen_.empty() || t->seen_.back() != name) t->seen_.push_back(name);
    if (t->on_page_) t->on_page_(name, page);
  }

  // The event goes through SDL's queue, so fr_run's own event loop reads it as if the key were
  // pressed.
  static void push_key(SDL_Keycode key) {
    SDL_Event e{};
    e.type = SDL_EVENT_KEY_DOWN;
    e.key.key = key;
    e.key.down = true;
    SDL_PushEvent(&e);
  }
  static void push_quit() {
    SDL_Event e{};
    e.type = SDL_EVENT_QUIT;
    SDL_PushEvent(&e);
  }
  // e.drop.data keeps the caller's pointer, so the string must live until fr_run has handled the
  // event; the test keeps its path in a local that outlives the run.
  static void push_drop(const char* path) {
    SDL_Event e{};
    e.type = SDL_EVENT_DROP_FILE;
    e.drop.data = path;
    SDL_PushEvent(&e);
  }

  // The run gets no image and no dump folder, so pages reach the test only through show. s is
  // local, so its sibling is copied out before s goes.
  int run(first_run_world& world, fr_dialog_fn dialog) {
    data_ = world.data().string();
    fr_setup s;
    s.window = window_;
    s.data_dir = data_.c_str();
    s.fonts_dir = BRC_TEST_FONTS;
    s.show = show;
    s.show_user = this;
    s.dialog = dialog;
    s.env = world.env();
    s.notes = notes_.sink();
    const int result = fr_run(&s);
    sibling_ = s.sibling;
    return result;
  }

  std::unique_ptr<brc_test::xvfb_server> server_;
  std::unique_ptr<brc_test::scoped_env> display_env_;
  SDL_Window* window_ = nullptr;
  tl_fonts* fonts_ = nullptr;
  std::vector<std::pair<std::string, std::vector<uint8_t>>> headings_;
  std::vector<std::string> seen_;
  std::function<void(const std::string&, const uint8_t*)> on_page_;
  brc_test::captured_notes notes_;
  std::string data_, sibling_;
};

// What the stub dialogs do, for the test that runs.
std::atomic<int> g_dialogs{0};
std::string g_answer;
std::thread g_later;
std::atomic<bool> g_answer_now{false};

// An empty list holding only the terminator is SDL's answer for a cancelled dialog.
void dialog_cancelled(SDL_DialogFileCallback done, void* user, SDL_Window*, const SDL_DialogFileFilter*, int,
                      const char*, bool) {
  ++g_dialogs;
  const char* none[] = {nullptr};
  done(user, none, -1);
}

void dialog_failing(SDL_DialogFileCallback done, void* user, SDL_Window*, const SDL_DialogFileFilter*, int,
                    const char*, bool) {
  // A null list with an error set is SDL's answer for a dialog that could not be shown.
  ++g_dialogs;
  SDL_SetError("no portal here");
  done(user, nullptr, -1);
}

// Answers from a thread of its own once the test lets it.
void dialog_later(SDL_DialogFileCallback done, void* user, SDL_Window*, const SDL_DialogFileFilter*, int,
                  const char*, bool) {
  // The dialog returns at once. Its thread polls every 5 ms and then calls done with g_answer from
  // outside the event loop. The thread is kept in g_later so the test can join it after the run.
  ++g_dialogs;
  g_later = std::thread([done, user] {
    while (!g_answer_now) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    const char* files[] = {g_answer.c_str(), nullptr};
    done(user, files, 0);
  });
}

// Return on the intro opens the dialog, and the cancel draws the intro again. Escape on that
// second intro ends the run with FR_QUIT. seen_ holds one name because both intros are the same
// page.
TEST_F(FirstRunWindow, ACancelledDialogGoesBackToTheIntro) {
  first_run_world world;
  g_dialogs = 0;
  int intros = 0;
  on_page_ = [&](const std::string& name, const uint8_t*) {
    if (name != "FIRST RUN") return;
    if (++intros == 1)
      push_key(SDLK_RETURN);
    else if (intros == 2)
      push_key(SDLK_ESCAPE);
  };
  EXPECT_EQ(run(world, dialog_cancelled), FR_QUIT);
  EXPECT_EQ(g_dialogs, 1);
  EXPECT_EQ(intros, 2);
  EXPECT_EQ(seen_, (std::vector<std::string>{"FIRST RUN"}));
}

// The failing dialog leads to the NO FILE DIALOG page. Only then does the test put an image in the
// data folder's disc folder, and Space makes the run look there.
TEST_F(FirstRunWindow, WithoutADialogTheDiscFolderServes) {
  first_run_world world;
  g_dialogs = 0;
  bool once[2] = {};
  on_page_ = [&](const std::string& name, const uint8_t*) {
    if (name == "FIRST RUN" && !once[0]) {
      once[0] = true;
      push_key(SDLK_RETURN);
    } else if (name == "NO FILE DIALOG" && !once[1]) {
      once[1] = true;
      fs::create_directories(world.data() / "disc");
      fs::copy_file(world.ts_iso(), world.data() / "disc" / "mine.iso");
      push_key(SDLK_SPACE);
    }
  };
  EXPECT_EQ(run(world, dialog_failing), FR_GO_ON);
  EXPECT_EQ(g_dialogs, 1) << "the second choice found the image without the dialog";
  EXPECT_EQ(seen_, (std::vector<std::string>{"FIRST RUN", "NO FILE DIALOG", "EXTRACTING", "READY"}));
  EXPECT_TRUE(fr_extracted(data_.c_str(), world.ts()));
  EXPECT_EQ(sibling_, "");
}

// Drops count only on the intro and refusal pages; the dialog's late answer starts the extraction,
// whose progress reaches the page; closing the window stops it within a chunk, leaving no manifest.
// Copies slowly, so that closing the window surely comes in the middle of the file.
std::size_t slow_write(const void* bytes, std::size_t size, FILE* file) {
  // Each write waits 40 ms, so a large file takes many slow writes.
  std::this_thread::sleep_for(std::chrono::milliseconds(40));
  return std::fwrite(bytes, 1, size, file);
}

// fs_set_write hands back the writer in use, which is put back after the run. Keypad Enter opens
// the delayed dialog, and the intro then shows as "FIRST RUN/choosing". The first choosing page
// gets a drop of the TJ image, and the next one releases the dialog's answer.
TEST_F(FirstRunWindow, LateAnswerDropsIgnoredAndQuitDuringExtraction) {
  first_run_world world(8 << 20);
  const fs_write_fn before = fs_set_write(slow_write);
  g_dialogs = 0;
  g_answer = world.ts_iso().string();
  g_answer_now = false;
  const std::string tj = world.tj_iso().string();
  bool dropped_choosing = false, dropped_extracting = false, quit = false;
  on_page_ = [&](const std::string& name, const uint8_t* page) {
    // g_dialogs stays 0 until the dialog is opened, so Enter is pushed only while no dialog has
    // been asked for.
    if (name == "FIRST RUN" && g_dialogs == 0) push_key(SDLK_KP_ENTER);
    if (name == "FIRST RUN/choosing" && !dropped_choosing) {
      dropped_choosing = true;
      push_drop(tj.c_str());
    } else if (name == "FIRST RUN/choosing") {
      g_answer_now = true;  // the drop has been handled by now
    }
    // A drop during the extraction must not change the image, so the second drop is pushed once,
    // on the first EXTRACTING page.
    if (name == "EXTRACTING") {
      if (!dropped_extracting) {
        dropped_extracting = true;
        push_drop(tj.c_str());
      }
      // The run is quit once the pixel at row 325, column 72 shows the colour 216, 40, 32, which
      // the test takes as the progress drawn on the page.
      const uint8_t* fill = page + (std::size_t(325) * FR_PAGE_W + 72) * 4;
      if (!quit && fill[0] == 216 && fill[1] == 40 && fill[2] == 32) {
        quit = true;
        push_quit();
      }
    }
  };
  const int result = run(world, dialog_later);
  fs_set_write(before);
  // A std::thread that is still joinable when destroyed ends the program, so the answering thread
  // is joined whatever the result.
  if (g_later.joinable()) g_later.join();
  EXPECT_EQ(result, FR_QUIT);
  EXPECT_TRUE(quit) << "the progress reached the page";
  EXPECT_EQ(seen_, (std::vector<std::string>{"FIRST RUN", "FIRST RUN/choosing", "EXTRACTING"}));
  EXPECT_NE(notes_.text().find("brc: the extraction was stopped"), std::string::npos) << notes_.text();
  // The stopped extraction leaves no manifest, so fr_needed still reports that the first run is
  // needed.
  EXPECT_FALSE(fs::exists(world.data() / "assets" / "ts" / "manifest.txt"));
  char out[FR_PATH_SIZE];
  EXPECT_EQ(fr_needed(data_.c_str(), out, sizeof out, world.env()), 1);
}

// The page goes to the GPU as it is: the texture read back equals the page.
TEST_F(FirstRunWindow, ShownPageReachesTheTexture) {
  // The device is for SPIR-V or MSL shaders and is claimed for the fixture's window. The
  // display_state gets only the window and the device.
  SDL_GPUDevice* device = SDL_CreateGPUDevice(SDL_GPU_SHADERFORMAT_SPIRV | SDL_GPU_SHADERFORMAT_MSL, false, nullptr);
  ASSERT_NE(device, nullptr) << SDL_GetError();
  brc_test::pin_loaded_libraries();
  ASSERT_TRUE(SDL_ClaimWindowForGPUDevice(device, window_)) << SDL_GetError();
  display_state ds;
  ds.window = window_;
  ds.device = device;
  std::vector<uint8_t> page(FR_PAGE_BYTES);
  fr_page p;
  p.state = FR_EXTRACTING;
  p.title = "EXTRACTING";
  p.body = "Test Circuit (TS) (TEST-000.01), from ts.iso.";
  p.done = 2;
  p.total = 3;
  fr_draw(fonts_, &p, page.data());
  // first_run_show uploads the page into the texture that first_run_texture returns.
  first_run_show(&ds, page.data());
  SDL_GPUTexture* texture = first_run_texture();
  ASSERT_NE(texture, nullptr);

  SDL_GPUTransferBufferCreateInfo info{};
  info.usage = SDL_GPU_TRANSFERBUFFERUSAGE_DOWNLOAD;
  info.size = uint32_t(FR_PAGE_BYTES);
  SDL_GPUTransferBuffer* buffer = SDL_CreateGPUTransferBuffer(device, &info);
  ASSERT_NE(buffer, nullptr);
  SDL_GPUCommandBuffer* cmd = SDL_AcquireGPUCommandBuffer(device);
  SDL_GPUCopyPass* copy = SDL_BeginGPUCopyPass(cmd);
  // The whole page, FR_PAGE_W by FR_PAGE_H at depth 1, is downloaded from the texture into the
  // transfer buffer at offset 0.
  SDL_GPUTextureRegion src{};
  src.texture = texture;
  src.w = FR_PAGE_W;
  src.h = FR_PAGE_H;
  src.d = 1;
  SDL_GPUTextureTransferInfo dst{};
  dst.transfer_buffer = buffer;
  SDL_DownloadFromGPUTexture(copy, &src, &dst);
  SDL_EndGPUCopyPass(copy);
  SDL_GPUFence* fence = SDL_SubmitGPUCommandBufferAndAcquireFence(cmd);
  ASSERT_NE(fence, nullptr);
  // The fence is waited on before mapping, so the buffer holds the finished download.
  SDL_WaitForGPUFences(device, true, &fence, 1);
  SDL_ReleaseGPUFence(device, fence);
  const uint8_t* got = static_cast<const uint8_t*>(SDL_MapGPUTransferBuffer(device, buffer, false));
  ASSERT_NE(got, nullptr);
  // The comparison is byte for byte over FR_PAGE_BYTES, so the texture has to keep the page's
  // pixel layout and channel order.
  EXPECT_TRUE(std::equal(page.begin(), page.end(), got)) << "the texture differs from the page";
  SDL_UnmapGPUTransferBuffer(device, buffer);
  SDL_ReleaseGPUTransferBuffer(device, buffer);
  // After first_run_release the texture accessor returns nullptr. The window is released from the
  // device before the device is destroyed.
  first_run_release();
  EXPECT_EQ(first_run_texture(), nullptr);
  SDL_ReleaseWindowFromGPUDevice(device, window_);
  SDL_DestroyGPUDevice(device);
}

}  // namespace first_run_window_test
