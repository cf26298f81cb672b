// The sound-driver requests, proved by the RPC calls the host's driver receives (function number and
// the bytes sent) and by the music words they leave.
#include "game/system/sound_requests.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/battle/player.h"
#include "game/records/rows/player.h"
#include "game/modes/replay.h"
#include "game/records/rows/replay.h"
#include "game/runtime/imports.h"
#include "game/runtime/symbols.h"
#include "game/system/game_info.h"
#include "game/system/loader_kit.h"
#include "game/system/rows/game_info.h"
#include "game/system/rows/sound_requests.h"
#include "game/system/userinfo.h"
#include "host/common/le.h"

namespace sound_requests_test {

using brc_test::bytes;

// Packs each value as 4 little-endian bytes in order, so words({5, 0}) is the 8 bytes 05 00 00 00
// 00 00 00 00; the tests compare each RPC's sent bytes against this layout.
bytes words(std::initializer_list<uint32_t> w) {
  bytes out(w.size() * 4);
  size_t at = 0;
  for (uint32_t v : w) {
    le_put_u32(&out[at], v);
    at += 4;
  }
  return out;
}

// Every test starts after SnDrvInit over a host whose archive holds three files of 3000, 2048 and
// 9000 bytes.
class Sound : public ::testing::Test {
 protected:
  void SetUp() override {
    SnDrvInit(c());
    // Drops the record of the init's own RPC, so each test sees only the calls its own requests
    // cause.
    h.rpc.clear();
  }
  Core& c() { return h.c(); }
  // While this word is nonzero, requests are queued and nothing is sent; the next SnDrvMain with
  // it clear sends the queue.
  uint32_t lock() { return core_addr(c(), brc_sym_IOPLockFlag); }
  uint32_t driver() { return core_addr(c(), brc_sym_SoundDriver); }
  uint32_t song() { return core_addr(c(), brc_sym_SongControl); }
  uint32_t user() { return core_addr(c(), brc_sym_userinfo); }
  // Writes the music volume setting and the current music volume as signed bytes into userinfo.
  void volumes(int8_t setting, int8_t current) {
    c().st(user(), UserInfo::music_volume, setting);
    c().st(user(), UserInfo::music_current, current);
  }
  // The calls that carry requests, without the pump's two status polls.
  std::vector<brc_test::rpc_call> requests() {
    std::vector<brc_test::rpc_call> out;
    for (const brc_test::rpc_call& k : h.rpc)
      if (k.fn != SND_BGM_STATUS && k.fn != SND_BANK_STATUS) out.push_back(k);
    // Clearing after the copy means each call returns only what arrived since the last one; the
    // dip test relies on this to split the calls by frame.
    h.rpc.clear();
    return out;
  }
  // Each call as "function/byte count ", used only in failure messages.
  static std::string show(const std::vector<brc_test::rpc_call>& calls) {
    std::string s;
    for (const brc_test::rpc_call& k : calls) s += std::to_string(k.fn) + "/" + std::to_string(k.send.size()) + " ";
    return s;
  }

  // File 2 has 9000 bytes, which is 5 sectors of 2048 bytes rounded up; the music test expects
  // that count.
  brc_test::loader_host h{{{brc_test::pattern(3000, 1), false}, {brc_test::pattern(2048, 2), false},
                           {brc_test::pattern(9000, 3), false}}};
};

// Uses a fresh host because the fixture's SetUp has already run the init. In the SIF RPC call the
// 0 mode waits, nothing is sent, and 16 bytes come back into the buffer.
TEST_F(Sound, InitBindsTheClientAndAsksOnce) {
  brc_test::test_host fresh;
  brc_test::place_loader_rows(fresh);
  brc_test::import_recorder rec(&fresh.h);
  SnDrvInit(fresh.h.core);
  const uint32_t client = core_addr(fresh.h.core, brc_sym_SnDrvClient);
  const uint32_t buf = core_addr(fresh.h.core, brc_sym_SnDrvBuffer);
  const std::vector<brc_test::import_call> want = {
      {IMPORT_sceSifInitRpc, 0, {0}},
      {IMPORT_sceSifBindRpc, 0, {client, SNDRV_SERVER, 0}},
      {IMPORT_sceSifCallRpc, 0, {client, 0, 0, buf, 0, buf, 16, 0, 0}},
  };
  EXPECT_EQ(rec.calls, want);
  EXPECT_EQ(fresh.h.core.ld(core_addr(fresh.h.core, brc_sym_SoundDriver), SoundDriver::polling), 1);
}

TEST_F(Sound, ANegativeBindTraps) {
  // The bind's result becomes 0xFFFFFFFF, negative as a signed value, and SnDrvInit turns that
  // into the trap below.
  h.script([](uint32_t id, uint32_t result) { return id == IMPORT_sceSifBindRpc ? 0xFFFFFFFFu : result; });
  EXPECT_EQ(brc_test::trap_what([&] { SnDrvInit(c()); }),
            "SnDrvInit: the sound driver's RPC server could not be bound");
}

// With the lock clear, the request goes out at once, after the pump's music status poll. SND_LAST
// is ORed into its function number because no other request follows it.
TEST_F(Sound, ARequestAloneGoesAtOnceMarkedLast) {
  SnDrvStop(c(), 5);
  ASSERT_EQ(h.rpc.size(), 2u);
  EXPECT_EQ(h.rpc[0].fn, uint32_t(SND_BGM_STATUS)) << "the pump polls the music first";
  EXPECT_EQ(h.rpc[1].fn, uint32_t(SND_STOP) | SND_LAST);
  EXPECT_EQ(h.rpc[1].send, words({5}));
}

// Queued requests keep their order, and only the last one carries SND_LAST. SnDrvBgmVol sends two
// words, the volume and 0.
TEST_F(Sound, RequestsQueuedUnderTheIopLockGoTogetherAtTheNextPump) {
  c().st_u32(lock(), 1);
  SnDrvStop(c(), 1);
  SnDrvBgmVol(c(), 5 * 1024);
  SnDrvStop(c(), 2);
  EXPECT_TRUE(h.rpc.empty()) << "nothing is sent while the loader holds the CD";
  c().st_u32(lock(), 0);
  SnDrvMain(c());
  const std::vector<brc_test::rpc_call> got = requests();
  ASSERT_EQ(got.size(), 3u) << show(got);
  EXPECT_EQ(got[0].fn, uint32_t(SND_STOP));
  EXPECT_EQ(got[0].send, words({1}));
  EXPECT_EQ(got[1].fn, uint32_t(SND_BGM_VOL));
  EXPECT_EQ(got[1].send, words({5 * 1024, 0}));
  EXPECT_EQ(got[2].fn, uint32_t(SND_STOP) | SND_LAST);
  EXPECT_EQ(got[2].send, words({2}));
}

// Sound data travels inside the request. The 12 header bytes lead the 180 sent bytes, and the 100
// data bytes sit at offsets 64 to 163.
TEST_F(Sound, SoundDataGoesAfterItsHeaderAndTooMuchIsDropped) {
  const uint32_t data = 0x300000, header = 0x310000;
  const bytes sound = brc_test::pattern(100, 7);
  for (uint32_t i = 0; i < 100; ++i) c().st_u8(data + i, sound[i]);
  const bytes head = words({3, 100, data});
  for (uint32_t i = 0; i < 12; ++i) c().st_u8(header + i, head[i]);
  brc_test::import_recorder rec(&h.t.h);
  SnDrvEntry(c(), SND_SE_TRANS, header, 12);
  std::vector<brc_test::rpc_call> got = requests();
  ASSERT_EQ(got.size(), 1u) << show(got);
  EXPECT_EQ(got[0].fn, 0x8Du);
  ASSERT_EQ(got[0].send.size(), 180u);
  EXPECT_EQ(bytes(got[0].send.begin(), got[0].send.begin() + 12), head);
  EXPECT_EQ(bytes(got[0].send.begin() + 64, got[0].send.begin() + 164), sound);
  // Mode 1 in the SIF RPC call is the no-wait mode.
  EXPECT_EQ(rec.calls.back().args[2], 1u) << "sent without waiting";

  c().st_u32(lock(), 1);
  // A second header word of 0x40001 makes SnDrvEntry drop the request without a trap, so the stop
  // queued after it is the only request sent and carries SND_LAST.
  const bytes too_much = words({3, 0x40001, data});
  for (uint32_t i = 0; i < 12; ++i) c().st_u8(header + i, too_much[i]);
  SnDrvEntry(c(), SND_SE_TRANS, header, 12);
  SnDrvStop(c(), 4);
  c().st_u32(lock(), 0);
  SnDrvMain(c());
  got = requests();
  ASSERT_EQ(got.size(), 1u) << show(got);
  EXPECT_EQ(got[0].fn, uint32_t(SND_STOP) | SND_LAST);
}

TEST_F(Sound, SnDrvEntryRefusesPayloadsItCannotHold) {
  struct Case {
    int32_t size;
    bool queued;
    std::string trap;
  };
  const Case cases[] = {
      {256, true, ""},
      {257, false, "SnDrvEntry: command 16 with a payload of 257 bytes does not fit its 256 bytes"},
      {0x20000, false, "SnDrvEntry: command 16 with a payload of 131072 bytes does not fit its 256 bytes"},
      {0x20001, false, ""},  // the game leaves it unqueued
      {-4, false, "SnDrvEntry: command 16 with a payload of -4 bytes does not fit its 256 bytes"},
  };
  // SoundQueue::write is the ring's write index; it advances by one, modulo 64, for each queued
  // entry.
  const uint32_t q = core_addr(c(), brc_sym_SoundQueue);
  for (const Case& k : cases) {
    // The lock is set in every case, so nothing is sent and a refused entry leaves the write index
    // where it was.
    c().st_u32(lock(), 1);
    const int32_t write = c().ld(q, SoundQueue::write);
    EXPECT_EQ(brc_test::trap_what([&] { SnDrvEntry(c(), SND_BANK_PC, 0x300000, k.size); }), k.trap) << k.size;
    EXPECT_EQ(c().ld(q, SoundQueue::write), k.queued ? (write + 1) % 64 : write) << k.size;
  }
}

TEST_F(Sound, BgmRequestLeavesThePlayingTrackAloneAndRestartsAStoppedOne) {
  // The setting is 5 and the current volume 2, so the test can show which of the two the request
  // sends.
  volumes(5, 2);
  c().st_u32(core_addr(c(), brc_sym_BgmTrack), 3);
  // Track 3 is already current and the driver reports status 1, so the request causes no calls.
  c().st(driver(), SoundDriver::status, 1);
  BGM_Request(c(), 3, 1);
  EXPECT_TRUE(h.rpc.empty()) << "the track plays";

  c().st(driver(), SoundDriver::status, 0);
  // With the driver stopped during a dip, the request sends four calls. Each call carries
  // SND_LAST, so each one goes out by itself. Afterwards the current volume is back at the setting
  // and the song control is idle.
  c().st(song(), SongControl::state, SONG_DIP);
  BGM_Request(c(), 3, 1);
  const std::vector<brc_test::rpc_call> got = requests();
  ASSERT_EQ(got.size(), 4u) << show(got);
  EXPECT_EQ(got[0].fn, uint32_t(SND_BGM_VOL) | SND_LAST);
  EXPECT_EQ(got[0].send, words({5 * 1024, 0})) << "the setting, not the dipped volume";
  EXPECT_EQ(got[1].fn, uint32_t(SND_BGM_CD) | SND_LAST);
  EXPECT_EQ(got[1].send, words({GetFileTop(c(), 2), 5})) << "archive file 2, its 5 sectors";
  EXPECT_EQ(got[2].fn, uint32_t(SND_BGM_VOL) | SND_LAST);
  EXPECT_EQ(got[3].fn, uint32_t(SND_BGM_START) | SND_LAST);
  EXPECT_EQ(got[3].send, words({1}));
  EXPECT_EQ(c().ld_s32(core_addr(c(), brc_sym_BgmTrack)), 3);
  EXPECT_EQ(SnDrvBgmCheck(c()), 1);
  EXPECT_EQ(c().ld(user(), UserInfo::music_current), 5);
  EXPECT_EQ(c().ld(song(), SongControl::state), SONG_IDLE);
}

TEST_F(Sound, ADipLowersHoldsAndRisesBack) {
  volumes(5, 5);
  // Asks for a dip from volume 5 to 3; the call returns SONG_IDLE.
  EXPECT_EQ(ReqSongMute(c(), 2, 1, 0, 3), SONG_IDLE);
  std::vector<int32_t> sent;
  std::vector<int16_t> states;
  for (int f = 0; f < 7; ++f) {
    SongContExe(c());
    // Volume words are the volume times 1024, so dividing the first sent word gives the step; 4 ×
    // 1024 = 4096 gives 4.
    for (const brc_test::rpc_call& k : requests()) sent.push_back(int32_t(le_u32(k.send.data())) / 1024);
    states.push_back(c().ld(song(), SongControl::state));
  }
  const std::vector<int32_t> want_sent = {5, 4, 4, 3, 4, 5};  // nothing sent while holding
  const std::vector<int16_t> want_states = {SONG_DIP, SONG_DIP, SONG_DIP, SONG_HOLD, SONG_RISE, SONG_RISE, SONG_IDLE};
  EXPECT_EQ(sent, want_sent);
  EXPECT_EQ(states, want_states);
  EXPECT_EQ(c().ld(user(), UserInfo::music_current), 5);
}

// Asks for a dip to 5 while the current volume is 5.
TEST_F(Sound, ADipToTheCurrentVolumeOrAboveChangesNothing) {
  volumes(5, 5);
  // Fills the song control with 0x5A so that any write to it shows.
  c().fill(song(), 0x5A, SongControl::bytes);
  EXPECT_EQ(ReqSongMute(c(), 2, 1, 0, 5), 0);
  EXPECT_EQ(h.guest(song(), SongControl::bytes), bytes(SongControl::bytes, 0x5A));
  EXPECT_TRUE(h.rpc.empty());
}

TEST_F(Sound, FadesEndFinished) {
  volumes(4, 4);
  // After two frames of SongContExe the current volume is 2 and the state is SONG_DONE.
  ReqSongOut(c(), 1, 2);
  SongContExe(c());
  SongContExe(c());
  EXPECT_EQ(c().ld(user(), UserInfo::music_current), 2);
  EXPECT_EQ(c().ld(song(), SongControl::state), SONG_DONE);
  // Puts a nonzero value in the down interval, so the test can show that ReqSongIn clears it.
  c().st(song(), SongControl::down, 7);
  ReqSongIn(c(), 1);
  EXPECT_EQ(c().ld(song(), SongControl::down), 0) << "the fade in clears the down interval with its state";
  SongContExe(c());
  EXPECT_EQ(c().ld(song(), SongControl::state), SONG_FADE_IN);
  SongContExe(c());
  EXPECT_EQ(c().ld(song(), SongControl::state), SONG_DONE);
  EXPECT_EQ(c().ld(user(), UserInfo::music_current), 4);
}

TEST_F(Sound, AQueuedMusicLoadKeepsABankWaitGoing) {
  // A CD music load queued under the lock keeps SnDrvSeVWait at SNDRV_WAIT until the pump has sent
  // it.
  c().st_u32(lock(), 1);
  SnDrvBgmLoadCD(c(), 100, 2);
  EXPECT_EQ(SnDrvSeVWait(c()), SNDRV_WAIT);
  c().st_u32(lock(), 0);
  SnDrvMain(c());
  EXPECT_EQ(SnDrvSeVWait(c()), SNDRV_WAIT - 1) << "sent; the pump saw the driver's bank status 0 once";
}

TEST_F(Sound, TheFightMusicFollowsThePairAndTheReplay) {
  struct Case {
    int16_t side0, side1;
    uint8_t player_side;
    uint32_t mode;
    uint8_t replay_state, recorded;
    int32_t track;
    uint8_t recorded_after;
  };
  const Case cases[] = {
      {2, 1, 0, 0, 0, 0, 13, 0},      // the pair {1, 2}
      {1, 2, 1, 0, 0, 0, 13, 0},
      {4, 8, 0, 0, 0, 0, 15, 0},      // the pair {4, 8}
      {6, 6, 0, 0, 0, 0, 14, 0},      // a mirror match
      {3, 5, 0, 0, 0, 0, 4, 0},       // the player on side 0: side 1's character 5
      {3, 5, 1, 0, 0, 0, 2, 0},       // the player on side 1: side 0's character 3
      {3, 18, 0, 0x4000, 2, 21, 21, 21},  // replay playback: the recorded track
      {3, 18, 0, 0x4000, 1, 21, 36, 36},  // replay recording: the chosen track is kept
      {3, 18, 0, 0, 2, 21, 36, 21},       // not in replay mode: the record is left alone
  };
  const uint32_t ids = core_addr(c(), brc_sym_PlayerCharacterId);
  const uint32_t replay = core_addr(c(), brc_sym_ReplayRecord);
  // Each case writes the two character ids, the player's side, the game mode, the replay state and
  // the recorded track. It then checks the track brc_bgm_start picks and what is left in the
  // replay record.
  for (const Case& k : cases) {
    c().st(ids, PlayerCharacterId::side.at(0), k.side0);
    c().st(ids, PlayerCharacterId::side.at(1), k.side1);
    c().st(brc_sym_g_info, GameInfo::player_side, k.player_side);
    c().st(brc_sym_g_info, GameInfo::mode, k.mode);
    c().st(brc_sym_sc, SystemControl::replay_state, k.replay_state);
    c().st(replay, ReplayRecord::music_track, k.recorded);
    // BgmTrack is set to -1 first, so the check sees the value brc_bgm_start writes, not one left
    // from an earlier case.
    c().st_u32(core_addr(c(), brc_sym_BgmTrack), uint32_t(-1));
    brc_bgm_start(c());
    EXPECT_EQ(c().ld_s32(core_addr(c(), brc_sym_BgmTrack)), k.track) << k.side0 << " " << k.side1;
    EXPECT_EQ(c().ld(replay, ReplayRecord::music_track), k.recorded_after) << k.side0 << " " << k.side1;
  }
  // Ids must lie in 0 to 18; 19 on side 1 traps before any track is chosen.
  c().st(ids, PlayerCharacterId::side.at(1), 19);
  EXPECT_EQ(brc_test::trap_what([&] { brc_bgm_start(c()); }), "brc_bgm_start: character id 19 outside 0-18");
}

}  // namespace sound_requests_test
