// Tests only: the memory-card layer over the host's real card imports. A test host with its two
// cards, the boot executable's icon tables and replay names, the rows this release leaves to the
// symbol table bound where the KR executable has them (moved with the control block in JP), and the
// module's texts in the own area (with the card messages' texts, which the auto-load and auto-save
// draw). One field is one MemoryMain, the log numbered by field.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "game/menus/memcard_mes.h"
#include "game/runtime/addresses.h"
#include "game/runtime/imports.h"
#include "game/system/archive.h"
#include "game/system/memcard.h"
#include "game/system/memory_card.h"
#include "game/system/rows/archive.h"
#include "game/system/rows/memory_card.h"
#include "game/system/rows/system_save.h"
#include "game/menus/system_save.h"
#include "game/system/title_kit.h"
#include "host/storage/mc_card.h"
#include "host/storage/save.h"
#include "testing/boot_image.h"
#include "testing/host_kit.h"
#include "testing/import_recorder.h"

namespace mc_rig {

constexpr uint32_t kData = 0x200000;  // a caller's data
constexpr uint32_t kDataSize = 100;
constexpr uint32_t kIcon = 0x240000;  // the system save's list icon, as the loader left it
constexpr uint32_t kIconSize = 1500;
constexpr uint32_t kReplayIcon = 0x250000;
constexpr uint32_t kReplayIconSize = 700;
constexpr uint32_t kNames = 0x260000;  // the replay directory names the table points to
constexpr const char* kIconName = "LIST.ICO";
constexpr const char* kReplayIconName = "REPLAY.ICO";
// How far this release's executable moves the control block from the KR one's; the JP one moves
// the tables around it with it (0 in KR).
inline const uint32_t kShift = brc_sym_MemoryControl - brc_test::row_named("MemoryControl").kr;

// A row this release binds at load goes where the KR executable has it, moved with the block.
inline void bind(core_link&, uint32_t) {}
inline void bind(core_link&, core_given) {}
inline void bind(core_link& link, core_bound row) { core_bind(link, row.index(), brc_test::row_addr(row) + kShift); }

inline std::string hex(uint32_t a) {
  char b[16];
  std::snprintf(b, sizeof b, "0x%08x", a);
  return b;
}

inline std::string dir_name() { return memory_system_dir_name(); }

class rig {
 public:
  explicit rig(const brc_test::test_host_options& options = {}) : t(options) {
    c().link = &t.h.link;
    title_kit::place_kr_rows(t);
    core_link& l = t.h.link;
    bind(l, brc_sym_mc_info_type);
    bind(l, brc_sym_mc_info_free);
    bind(l, brc_sym_mc_info_format);
    bind(l, brc_sym_mc_dir_table);
    bind(l, brc_sym_IconFiles);
    bind(l, brc_sym_icon_sys_system);
    bind(l, brc_sym_icon_sys_replay);
    bind(l, brc_sym_replay_dir_names);
    bind(l, brc_sym_volume_default);
    bind(l, brc_sym_JobStep);
    bind(l, brc_sym_JobTimer);
    bind(l, brc_sym_AutoLoadPort);
    bind(l, brc_sym_AutoSaveLastType);
    for (std::span<const core_data> list : {brc_data_memory_card, brc_data_system_save, brc_data_card_messages})
      for (const core_data& d : list) std::memcpy(t.h.mem + d.addr, d.bytes, d.size);
    boot().write(c());
    for (uint32_t i = 0; i < kDataSize; ++i) c().st_u8(kData + i, uint8_t(i * 7 + 3));
  }

  // The boot executable's tables the layer reads.
  brc_test::boot_image boot() const {
    brc_test::boot_image img;
    brc_test::bytes icon_sys(MEMORY_ICON_SYS_BYTES, 0x11);
    put(icon_sys, kIconName);
    img.data("icon_sys_system", addr(brc_sym_icon_sys_system), icon_sys);
    brc_test::bytes replay_sys(MEMORY_ICON_SYS_BYTES * MEMORY_REPLAY_SLOTS, 0x22);
    brc_test::bytes names(32 * MEMORY_REPLAY_SLOTS, 0);
    std::vector<uint32_t> pointers;
    for (uint32_t k = 0; k < MEMORY_REPLAY_SLOTS; ++k) {
      brc_test::bytes one(MEMORY_ICON_SYS_BYTES, uint8_t(0x30 + k));
      put(one, kReplayIconName);
      std::memcpy(replay_sys.data() + MEMORY_ICON_SYS_BYTES * k, one.data(), one.size());
      const std::string name = dir_name() + "RP" + std::to_string(k);
      std::memcpy(names.data() + 32 * k, name.c_str(), name.size());
    }
    img.data("icon_sys_replay", addr(brc_sym_icon_sys_replay), replay_sys);
    img.data("", kNames, names);
    img.words("replay_dir_names", addr(brc_sym_replay_dir_names),
              {kNames, kNames + 32, kNames + 64, kNames + 96, kNames + 128, kNames + 160, kNames + 192, kNames + 224,
               kNames + 256, kNames + 288});
    // The icon files' addresses and sizes, system then replay (the archive loader's record).
    img.words("IconFiles", IconFiles::addr.in(addr(brc_sym_IconFiles)), {kIcon, kReplayIcon});
    img.words("", IconFiles::size.in(addr(brc_sym_IconFiles)), {kIconSize, kReplayIconSize});
    return img;
  }

  Core& c() { return t.h.core; }
  template <class Row>
  uint32_t addr(Row row) const {
    return core_addr(t.h.core, row);
  }
  uint32_t block() const { return brc_sym_MemoryControl; }
  uint32_t buffer() const { return MemoryControl::buffer.in(block()); }
  int32_t state() { return c().ld(block(), MemoryControl::state); }

  // The system save over the test's small data block.
  void start(uint32_t size = kDataSize) {
    MemoryInit(c());
    MemorySetSystemDir(c(), kData, size);
    t.take_log();
  }
  // One field of the layer, logged under its own field number.
  void field() {
    MemoryMain(c());
    ++t.h.field;
  }
  void fields(int n) {
    for (int i = 0; i < n; ++i) field();
  }
  std::string log() { return t.take_log(); }

  // A save directory on a port's card as the game writes it: its data file holding `data`, the
  // list icon and icon.sys.
  void put_save(uint32_t port, const std::vector<uint8_t>& data) {
    mc_card* card = t.h.cards[port];
    const std::string name = dir_name();
    ASSERT_EQ(mc_card_mkdir(card, name.c_str()), MC_OK);
    const int dir = mc_card_find(card, name.c_str());
    put_file(card, dir, name, data);
    put_file(card, dir, kIconName, std::vector<uint8_t>(kIconSize, 0x5A));
    put_file(card, dir, "icon.sys", std::vector<uint8_t>(MEMORY_ICON_SYS_BYTES, 0x11));
  }
  // The test's data block with its checksum byte, as a good save holds it.
  std::vector<uint8_t> good_data() {
    std::vector<uint8_t> d(kDataSize + 1);
    uint32_t sum = 0;
    for (uint32_t i = 0; i < kDataSize; ++i) sum += d[i] = uint8_t(0xC0 ^ i);
    d[kDataSize] = uint8_t(1 - sum);
    return d;
  }
  // Another directory taking the card down to `free_kb`.
  void fill_to(uint32_t port, int free_kb) {
    mc_card* card = t.h.cards[port];
    ASSERT_EQ(mc_card_mkdir(card, "FILLER"), MC_OK);
    const int dir = mc_card_find(card, "FILLER");
    ASSERT_EQ(mc_card_create(card, dir, "F"), MC_OK);
    const int kb = mc_card_free_kb(card) - free_kb;  // the file's entry takes no more room than the directory had
    ASSERT_EQ(mc_card_write(card, dir, 0, 0, std::vector<uint8_t>(size_t(kb) * 1024, 1).data(), uint32_t(kb) * 1024),
              MC_OK);
    ASSERT_EQ(mc_card_free_kb(card), free_kb);
  }
  // The bytes of a file on a port's card; empty when it is not there.
  std::vector<uint8_t> file(uint32_t port, const std::string& dir_name, const std::string& file_name) {
    const int d = mc_card_find(t.h.cards[port], dir_name.c_str());
    if (d < 0) return {};
    const save_dir* dir = mc_card_at(t.h.cards[port], d);
    const int f = save_dir_find(dir, file_name.c_str());
    if (f < 0) return {};
    return dir->files[f].data;
  }

  brc_test::test_host t;

 private:
  static void put(brc_test::bytes& image, const char* icon_name) {
    std::memset(image.data() + MEMORY_ICON_NAME_AT, 0, 64);
    std::memcpy(image.data() + MEMORY_ICON_NAME_AT, icon_name, std::strlen(icon_name));
  }
  static void put_file(mc_card* card, int dir, const std::string& name, const std::vector<uint8_t>& data) {
    ASSERT_EQ(mc_card_create(card, dir, name.c_str()), MC_OK);
    const int f = save_dir_find(mc_card_at(card, dir), name.c_str());
    ASSERT_EQ(mc_card_write(card, dir, f, 0, data.data(), uint32_t(data.size())), MC_OK);
  }
};

// A card the script makes up: what get-info reports, results by command, refused calls.
struct script {
  uint32_t type = 2, format = 1, free = 8000;
  std::map<uint32_t, int32_t> results;   // by command number
  std::map<uint32_t, uint32_t> refused;  // by import id: the call's own result
  bool format_formats = false;           // an unformatted card reads formatted after sceMcFormat
  rig* r = nullptr;
  bool pending = false;
  uint32_t cmd = 0;

  static uint32_t command(uint32_t id) {
    switch (id) {
      case IMPORT_sceMcGetInfo: return MC_CMD_GET_INFO;
      case IMPORT_sceMcOpen: return MC_CMD_OPEN;
      case IMPORT_sceMcClose: return MC_CMD_CLOSE;
      case IMPORT_sceMcRead: return MC_CMD_READ;
      case IMPORT_sceMcWrite: return MC_CMD_WRITE;
      case IMPORT_sceMcMkdir: return MC_CMD_MKDIR;
      case IMPORT_sceMcChdir: return MC_CMD_CHDIR;
      case IMPORT_sceMcGetDir: return MC_CMD_GET_DIR;
      case IMPORT_sceMcDelete: return MC_CMD_DELETE;
      case IMPORT_sceMcFormat: return MC_CMD_FORMAT;
      default: return 0;
    }
  }
  uint32_t operator()(const brc_test::import_call& call) {
    Core& c = r->c();
    if (call.id == IMPORT_sceMcSync) {
      if (!pending) return uint32_t(-1);
      pending = false;
      c.st_u32(call.args[1], cmd);
      c.st_u32(call.args[2], uint32_t(results.count(cmd) ? results[cmd] : 0));
      return 1;
    }
    if (refused.count(call.id)) return refused[call.id];
    if (call.id == IMPORT_sceMcFormat && format_formats) format = 1;
    if (call.id == IMPORT_sceMcGetInfo) {
      c.st_u32(call.args[2], type);
      c.st_u32(call.args[3], free);
      c.st_u32(call.args[4], format);
    }
    cmd = command(call.id);
    pending = cmd != 0;
    return 0;
  }
};

}  // namespace mc_rig
