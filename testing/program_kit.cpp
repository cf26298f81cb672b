/*
 * Builds the files a run of the main program reads. Every item of the build's release becomes a
 * sparse file of its listed size, with CDDATA.BIN optionally filled from the start. A manifest
 * gives each item's LBA, size, modification time and digest. Boot executables laid out with
 * boot_image carry the job table, the job word and the test module's command words.
 */
#include "testing/program_kit.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

#include "game/draw/rows/packets.h"
#include "game/runtime/symbols.h"
#include "game/system/rows/game_info.h"
#include "host/gs/dl_kit.h"
#include "host/storage/assets.h"
#include "host/storage/fs.h"
#include "host/storage/release.h"
#include "testing/boot_image.h"
#include "testing/core_module/test_module.h"

namespace brc_test::program {

namespace fs = std::filesystem;

void make_extracted(const fs::path& data_dir) {
  std::string why;
  // ASSERT_EQ returns from this void function and fails the test with the reason.
  ASSERT_EQ(write_extracted(data_dir, nullptr, &why), 0) << why;
}

int write_extracted(const fs::path& data_dir, const bytes* cddata, std::string* why) {
  const release* r = release_by_id(BRC_RELEASE_ID);
  char folder[1024];
  if (assets_dir(folder, sizeof folder, data_dir.c_str(), r) != 0) {
    *why = "no assets folder for " + data_dir.string();
    return -1;
  }
  std::error_code ec;
  fs::create_directories(folder, ec);
  std::string manifest = std::string("brc-assets 1\nrelease ") + r->id + " " + r->product + " x\nimage iso x\n";
  for (uint64_t i = 0; i < r->count; ++i) {
    const release_item& item = r->items[i];
    const std::string path = std::string(folder) + item.name;
    { std::ofstream(path, std::ios::binary); }
    fs::resize_file(path, item.size, ec);
    if (!ec && cddata && std::strcmp(item.name, "CDDATA.BIN") == 0) {
      // A shorter archive leaves the rest of CDDATA.BIN as zeros.
      if (cddata->size() > item.size) {
        *why = "the archive (" + std::to_string(cddata->size()) + " bytes) is larger than CDDATA.BIN";
        return -1;
      }
      std::fstream f(path, std::ios::binary | std::ios::in | std::ios::out);
      f.write(reinterpret_cast<const char*>(cddata->data()), std::streamsize(cddata->size()));
      if (!f.flush()) ec = std::make_error_code(std::errc::io_error);
    }
    // The time is read after every write, so the manifest matches the file as it was left.
    int64_t mtime = 0;
    if (ec || fs_stat(path.c_str(), nullptr, &mtime) != 0) {
      *why = "cannot write " + path + (ec ? ": " + ec.message() : "");
      return -1;
    }
    // An item with no digest is listed with 64 zeros.
    const std::string digest = item.sha256[0] ? item.sha256 : std::string(64, '0');
    manifest += "file " + std::to_string(item.lba) + " " + std::to_string(item.size) + " " + std::to_string(mtime) +
                " " + digest + " " + item.name + "\n";
  }
  write_file(fs::path(folder) / "manifest.txt", manifest);
  return 0;
}

bytes test_elf(uint32_t command, const std::vector<uint32_t>& plan) {
  boot_image img;
  // Job i's entry and its function both sit at 0x100300 + 0x10 * i, which is 0x100330 for
  // GameMain.
  img.words("jobfunc", brc_sym_jobfunc, {0x100300, 0x100310, 0x100320, 0x100330});
  for (uint32_t i = 0; i < std::size(kJobs); ++i) img.function(kJobs[i], 0x100300 + 0x10 * i);
  img.words("JobMode", brc_sym_JobMode, {TITLE});
  const uint32_t arg = command == TM_READ_PADS ? kPads : kPlan;
  img.words("TestCommand", TM_COMMAND, {command, arg, uint32_t(plan.size())});
  bytes words;
  for (uint32_t w : plan)
    for (int b = 0; b < 4; ++b) words.push_back(uint8_t(w >> (8 * b)));
  img.data("TestPlan", kPlan, words);
  return img.elf();
}

bytes drawing_elf(uint32_t sprites) {
  using namespace dl_test;
  constexpr uint32_t kRecords = 0x100000, kBuffers = 0x300000;
  // Buffer k lies at 0x300000 + 0x100000 * k. That puts the draw list (2) at 0x500000 and the text
  // (3) at 0x600000, the two TM_GIF_SEND arguments.
  auto buffer = [](uint32_t k) { return kBuffers + 0x100000 * k; };
  boot_image img;
  img.words("jobfunc", brc_sym_jobfunc, {0x100300});
  img.function("TestTitle", 0x100300);
  img.words("JobMode", brc_sym_JobMode, {0});
  img.words("TestCommand", TM_COMMAND, {TM_GIF_SEND, buffer(2), buffer(3)});
  img.words("handle_list", brc_sym_handle_list, {kRecords, kRecords + 0x40, kRecords + 0x80, kRecords + 0xC0});
  for (uint32_t k = 0; k < 4; ++k)
    img.words("", kRecords + 0x40 * k, {buffer(k), buffer(k) + 0x80000});
  auto chain = [&](uint32_t k, const packet& p) {
    // 16 bytes of DMA tag go ahead of the packet, giving its quadword count and ending the chain.
    bytes b(16 + p.b.size());
    le_put_u64(&b[0], dma_tag(p.qwc(), DMA_END));
    std::memcpy(&b[16], p.b.data(), p.b.size());
    img.data("", buffer(k), b);
  };
  packet list = clear_packet(0x80FF4020);
  for (uint32_t i = 0; i < sprites; ++i) {
    // Sprite i's corner steps by 37 and 53, wrapped at 600 and 420. Sprite 20 sits at (140, 220),
    // with its far corner at (180, 248).
    const int32_t x = int32_t(i * 37 % 600), y = int32_t(i * 53 % 420);
    sprite(list, dl_detail::PRIM_SPRITE, rgba(i & 0xFF, (i >> 2) & 0xFF, 0x40, 0x80), xy(x, y), xy(x + 40, y + 28));
  }
  chain(2, list);
  packet text;
  copy(text, {});
  chain(3, text);
  return img.elf();
}

}  // namespace brc_test::program
