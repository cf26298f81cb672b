// The loader's and the sound requests' tests run on the host's real imports: a test host over an ISO
// whose CDDATA.BIN the test describes, the loader's and the driver's rows placed where the KR
// executable has them, every RPC call the sound driver receives kept with its bytes, and optional
// scripted answers for SDK calls (a CD error, a busy drive, a failed bind).
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "game/records/rows/player.h"
#include "game/records/rows/pools.h"
#include "game/records/rows/scenes.h"
#include "game/records/rows/replay.h"
#include "game/runtime/imports.h"
#include "game/runtime/symbols.h"
#include "game/system/archive.h"
#include "game/system/rows/archive.h"
#include "game/system/rows/pads.h"
#include "game/system/rows/sound_requests.h"
#include "game/system/sound_requests.h"
#include "host/storage/disc_image.h"
#include "testing/core_kit.h"
#include "testing/disc_kit.h"
#include "testing/game_archive.h"
#include "testing/host_kit.h"
#include "testing/import_recorder.h"

namespace brc_test {

// One RPC call as the sound driver receives it.
struct rpc_call {
  uint32_t fn;
  bytes send;
};

// Every row of the loader and the sound driver, at the KR executable's addresses (a no-op in KR).
template <class T>
void place_loader_rows(T& t) {
  t.place(brc_sym_FileRequest);
  t.place(brc_sym_FileSlot);
  t.place(brc_sym_SoundRequest);
  t.place(brc_sym_LoadTmp);
  t.place(brc_sym_IrxPrefix);
  t.place(brc_sym_BgmTrack);
  t.place(brc_sym_IOPLockFlag);
  t.place(brc_sym_SoundDriver);
  t.place(brc_sym_SoundQueue);
  t.place(brc_sym_IconFiles);
  t.place(brc_sym_SongControl);
  t.place(brc_sym_SnDrvClient);
  t.place(brc_sym_SnDrvBuffer);
  t.place(brc_sym_ReplayRecord);
  t.place(brc_sym_PlayerCharacterId);
  t.place(brc_sym_PadWork);
  t.place(brc_sym_PadAll);
  t.place(brc_sym_PlayerWork_ptr);
  // The block words FileHeapClear forgets.
  t.place(brc_sym_CachedBlockPair);
  t.place(brc_sym_CachedBlock);
  t.place(brc_sym_Player1Block);
  t.place(brc_sym_Player2Block);
  t.place(brc_sym_ProfileFile);
  t.place(brc_sym_WinnerFile);
  t.place(brc_sym_WinnerCommonBlock);
  t.place(brc_sym_EndingPictureBlock);
  t.place(brc_sym_EndingFontBlock);
}

class loader_host {
 public:
  explicit loader_host(const std::vector<archive_file>& files) : archive(files) {
    // Every test of a fixture describes the same archive: its disc is made once (shared_iso).
    const fs::path iso = shared_iso({{"CDDATA.BIN", archive.cddata}});
    char msg[256] = "";
    if (disc_image_open(&t.h.image, iso.c_str(), msg, sizeof msg) != 0) ADD_FAILURE() << msg;
    place_loader_rows(t);
    boot_image img;
    archive.tables(img);
    img.write(t.h.core);
    write_data(t.h.core, brc_data_archive);
    write_data(t.h.core, brc_data_sound_requests);
    t.h.snd_user = this;
    t.h.rpc_cb = [](void* user, uint32_t, uint32_t fn, const uint8_t* send, uint32_t size) {
      static_cast<loader_host*>(user)->rpc.push_back({fn, send ? bytes(send, send + size) : bytes()});
    };
    script_ = [](uint32_t, uint32_t result) { return result; };
  }
  ~loader_host() {
    disc_image_close(t.h.image);
    t.h.image = nullptr;
    hosts().erase(&t.h);
  }

  Core& c() { return t.h.core; }
  uint32_t loader() { return core_addr(c(), brc_sym_FileLoader); }
  int32_t word(field<int32_t> f) { return c().ld(loader(), f); }

  // The answer of every SDK call from now on: script(call id, the host's result).
  void script(std::function<uint32_t(uint32_t, uint32_t)> answer) {
    script_ = std::move(answer);
    hosts()[&t.h] = this;
    t.h.trace = reinterpret_cast<lockstep_trace*>(this);  // any non-null value routes the answers
    t.h.trace_answer = [](core_host* h, uint32_t id, uint32_t result, const uint32_t*, uint32_t) {
      return hosts().at(h)->script_(id, result);
    };
  }

  // One field as the game runs the two: the sound pump, then the loader.
  void field() {
    SnDrvMain(c());
    FileReadMain(c());
    ++t.h.field;
  }
  // Fields until everything queued is loaded; false when that takes more than `most`.
  bool load_all(int most = 100) {
    for (int i = 0; i < most; ++i) {
      field();
      if (FileReadCheck(c()) == 1) return true;
    }
    return false;
  }
  bytes guest(uint32_t addr, uint32_t n) {
    bytes out(n);
    for (uint32_t i = 0; i < n; ++i) out[i] = c().ld_u8(addr + i);
    return out;
  }
  // The sectors of file n as the archive holds them.
  bytes sectors_of(size_t n) {
    return bytes(archive.cddata.begin() + ptrdiff_t(archive.sector[n]) * 2048,
                 archive.cddata.begin() + ptrdiff_t(archive.sector[n + 1]) * 2048);
  }
  // The CD calls among the recorded ones, by id.
  static std::vector<uint32_t> cd_ids(const std::vector<import_call>& calls) {
    std::vector<uint32_t> ids;
    for (const import_call& k : calls)
      if (k.id >= IMPORT_sceCdSync && k.id <= IMPORT_sceCdStop) ids.push_back(k.id);
    return ids;
  }

  game_archive archive;
  test_host t;
  std::vector<rpc_call> rpc;

 private:
  static std::map<core_host*, loader_host*>& hosts() {
    static std::map<core_host*, loader_host*> map;
    return map;
  }
  std::function<uint32_t(uint32_t, uint32_t)> script_;
};

// The reads queued and not yet taken, (file, destination), taken: the loader's ring read up to its
// write position, so the loader stands idle afterwards.
inline std::vector<std::pair<int32_t, uint32_t>> take_reads(Core& c) {
  std::vector<std::pair<int32_t, uint32_t>> out;
  const uint32_t l = core_addr(c, brc_sym_FileLoader);
  const uint32_t ring = core_addr(c, brc_sym_FileRequest);
  for (int32_t i = c.ld(l, FileLoader::read); i != c.ld(l, FileLoader::write); i = (i + 1) % int32_t(FILE_RING)) {
    const uint32_t e = FileRequestRing::entry.at(uint32_t(i)).in(ring);
    out.push_back({c.ld(e, FileRequest::file), c.ld(e, FileRequest::dest)});
  }
  c.st(l, FileLoader::read, c.ld(l, FileLoader::write));
  return out;
}

}  // namespace brc_test
