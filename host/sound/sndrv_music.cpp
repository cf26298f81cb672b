// The CD model and the music stream of the sound driver.
//
// Music plays from 32 KiB chunks (16 disc sectors, or a copy from the data area), interleaved as
// 16 KiB for the left channel then 16 KiB for the right, through two 16 KiB rings in sound RAM:
// left at byte 0x5000 (voices 18 and 20), right at 0x9000 (voices 19 and 21). While the voices play
// one half of a ring the other half is refilled from the staged next chunk; a voice whose position
// moves backwards before its half was refilled is an underrun, and the stream restarts.
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "host/sound/sndrv.h"
#include "host/sound/sndrv_internal.h"

namespace sndrv_detail {

namespace {

constexpr uint32_t RING_LEFT = 0x5000, RING_RIGHT = 0x9000;  // byte addresses
constexpr uint32_t HALF = 0x2000;
constexpr uint32_t CHUNK_SECTORS = 16;
constexpr uint32_t MEMORY_CHUNK_TIME = 912;  // samples a chunk copy from the data area takes
constexpr uint32_t MUSIC_PERIOD = 32;        // the stream runs on every 32nd sample

// The music voices' bits in KON and KOFF.
constexpr uint32_t MUSIC_MASK = [] {
  uint32_t mask = 0;
  for (uint32_t v : MUSIC_VOICES) mask |= uint32_t(1) << v;
  return mask;
}();
// The voices whose positions pace the refills, one a ring.
constexpr uint32_t LEFT_VOICE = MUSIC_VOICES[0], RIGHT_VOICE = MUSIC_VOICES[1];
static_assert(music_left(LEFT_VOICE) && !music_left(RIGHT_VOICE));

int32_t add32(int32_t a, int32_t b) { return int32_t(uint32_t(a) + uint32_t(b)); }

void key_off(sndrv_state* s) {
  wr(s, SPU2_KOFF_LO, MUSIC_MASK & 0xFFFF);
  wr(s, SPU2_KOFF_HI, MUSIC_MASK >> 16);
}
void key_on(sndrv_state* s) {
  wr(s, SPU2_KON_LO, MUSIC_MASK & 0xFFFF);
  wr(s, SPU2_KON_HI, MUSIC_MASK >> 16);
}

void silence(sndrv_state* s) {
  for (uint32_t v : MUSIC_VOICES) {
    wr(s, spu2_voice_reg(0, v, SPU2_VOLL), 0);
    wr(s, spu2_voice_reg(0, v, SPU2_VOLR), 0);
  }
}

// Stereo: each side's voices on their side only. Mono: all four at half volume on both sides.
void voice_volumes(sndrv_state* s) {
  const int32_t v = s->music.volume;
  for (uint32_t voice : MUSIC_VOICES) {
    uint32_t l, r;
    if (s->music.mono) {
      l = r = uint32_t(v / 2);
    } else {
      l = music_left(voice) ? uint32_t(v) : 0;
      r = music_left(voice) ? 0 : uint32_t(v);
    }
    wr(s, spu2_voice_reg(0, voice, SPU2_VOLL), l & 0xFFFF);
    wr(s, spu2_voice_reg(0, voice, SPU2_VOLR), r & 0xFFFF);
  }
}

void ring_addresses(sndrv_state* s, uint32_t hi_reg, uint32_t lo_reg) {
  for (uint32_t v : MUSIC_VOICES) {
    const uint32_t byte = music_left(v) ? RING_LEFT : RING_RIGHT;
    wr(s, spu2_addr_reg(0, v, hi_reg), addr_hi(byte));
    wr(s, spu2_addr_reg(0, v, lo_reg), addr_lo(byte));
  }
}

// A voice's play position as a sound-RAM byte address.
int32_t position(const sndrv_state* s, uint32_t v) {
  const uint32_t hi = rd(s, spu2_addr_reg(0, v, SPU2_NAX_HI)), lo = rd(s, spu2_addr_reg(0, v, SPU2_NAX_LO));
  return int32_t(hi << 17 | lo << 1);
}

// Marks at the end of each ring's copy of the staged chunk: 3 inside the track, 1 at its end. They
// sit in the last data byte of the final block, never in a flag byte.
void marks(sndrv_state* s, uint8_t value) {
  s->staging[0x3FFF] = value;
  s->staging[0x7FFF] = value;
}

void stop(sndrv_state* s) {
  silence(s);
  key_off(s);
  s->music.step = 0;
  s->music.source = 0;
}

void begin_playing(sndrv_state* s) {
  sndrv_music& m = s->music;
  m.start_request = 0;
  m.play_state = 1;
  ring_addresses(s, SPU2_LSAX_HI, SPU2_LSAX_LO);
  m.refill = 0;
  m.last_left = m.last_right = 0;
}

// A voice moved backwards before its half was refilled: upload the staged chunk again and restart.
void bgm_miss(sndrv_state* s) {
  sndrv_music& m = s->music;
  m.source = m.req_source;
  m.length = m.req_length;
  ring_addresses(s, SPU2_LSAX_HI, SPU2_LSAX_LO);
  key_off(s);
  m.step = 3;
  m.start_request = 1;
}

bool past_end(const sndrv_music& m) {
  if (m.source == 1) return int64_t(m.read_pos) >= int64_t(m.start) + m.length;
  return m.read_pos >= m.length;
}

// Fetches the next chunk into the staging buffer. A looping track never reads past its end: a read
// position there starts over at the track's start (a track of one or two chunks gets there before
// any end-of-chunk decision has run).
bool fetch(sndrv* d) {
  sndrv_state* s = d->s.get();
  sndrv_music& m = s->music;
  if (m.source == 2) {
    if (m.loop && past_end(m)) m.read_pos = 0;
    // The copy wraps at the end of the data area rather than reading past it.
    const uint32_t from = uint32_t(m.read_pos) & (SNDRV_DATA - 1);
    const uint32_t first = std::min(SNDRV_STAGING, SNDRV_DATA - from);
    std::memcpy(s->staging, s->data + from, first);
    std::memcpy(s->staging + first, s->data, SNDRV_STAGING - first);
    m.read_pos = add32(m.read_pos, int32_t(SNDRV_STAGING));
    m.next_time = s->clock + MEMORY_CHUNK_TIME;
    return true;
  }
  if (m.source == 1) {
    if (m.read_pos < 0) return false;
    if (m.loop && past_end(m)) m.read_pos = m.start;
    if (m.read_pos < 0 || !d->reader || d->reader(d->user, uint32_t(m.read_pos), CHUNK_SECTORS, s->staging) != 0)
      return false;
    cd_own_read(s, uint32_t(m.read_pos), CHUNK_SECTORS);
    m.next_time = s->cd_busy;
    return true;
  }
  return false;
}

// Moves one half of a ring's staged data into sound RAM through core 1.
void upload_half(sndrv_state* s, uint32_t staging_off, uint32_t target) {
  transfer_setup(s, 1, target);
  spu2_write_ram(&s->chip, target, s->staging + staging_off, HALF);
  s->transfer_end[1] = s->core1_pending_end = s->clock + HALF / 64;
  s->core1_pending = 1;
}

// A core 1 transfer completed: the right ring's halves follow the left's.
void refill_done(sndrv_state* s) {
  sndrv_music& m = s->music;
  const int32_t r = position(s, RIGHT_VOICE);
  switch (m.refill) {
    case 1:
      if (r > 0xB000 && r < 0xC000) {
        upload_half(s, 0x4000, RING_RIGHT);
        m.refill = 2;
      } else {
        m.refill = 3;
      }
      break;
    case 2: m.refill = 3; break;
    case 4:
      if (r < 0xA000) {
        upload_half(s, 0x6000, RING_RIGHT + HALF);
        m.refill = 5;
      } else {
        m.refill = 6;
      }
      break;
    case 5: m.refill = 6; break;
    default: break;
  }
}

void check_right(sndrv_state* s, int32_t r) {
  sndrv_music& m = s->music;
  if (r < m.last_right)
    bgm_miss(s);
  else
    m.last_right = r;
}

void check_both(sndrv_state* s, int32_t l, int32_t r) {
  sndrv_music& m = s->music;
  if (l < m.last_left)
    bgm_miss(s);
  else
    m.last_left = l;
  check_right(s, r);
}

// The next chunk after the refills of the current one; at the end of the track, loop or stop.
void fetch_next(sndrv* d) {
  sndrv_state* s = d->s.get();
  sndrv_music& m = s->music;
  if (m.source == 1) {
    if (fetch(d)) {
      m.read_pos = add32(m.read_pos, int32_t(CHUNK_SECTORS));
      m.pending_read = 3;
      m.read_ok = 1;
      m.next_time = s->cd_busy;
    } else {
      // Stall with the voices off; the read is tried again on the next pass.
      m.read_ok = 0;
      m.play_state = 2;
      key_off(s);
    }
  } else if (m.source == 2) {
    fetch(d);
    m.pending_read = 0;
    if (m.read_pos >= m.length) {
      if (m.loop) {
        m.read_pos = 0;
      } else {
        marks(s, 1);
        m.play_state = 0;
      }
    }
    m.refill = 0;
  } else {
    m.refill = 0;
  }
}

// A disc chunk's read time has passed: resume a stalled stream, then decide where the next chunk is.
void chunk_end(sndrv_state* s) {
  sndrv_music& m = s->music;
  m.pending_read = 0;
  if (m.play_state == 2) {
    m.play_state = 1;
    key_on(s);
  }
  if (int64_t(m.read_pos) < int64_t(m.start) + m.length) {
    marks(s, 3);
  } else if (m.loop) {
    m.read_pos = m.start;
  } else {
    marks(s, 1);
    m.play_state = 0;
  }
  m.refill = 0;
}

// Playing: refill each half of the left ring once its voice has left it, the right ring's halves
// after them, and fetch the next chunk when all four are done.
void refill(sndrv* d) {
  sndrv_state* s = d->s.get();
  sndrv_music& m = s->music;
  const int32_t l = position(s, LEFT_VOICE), r = position(s, RIGHT_VOICE);
  switch (m.refill) {
    case 0:
      if (l > 0x7000) {
        upload_half(s, 0x0000, RING_LEFT);
        m.refill = 1;
      } else {
        check_both(s, l, r);
      }
      break;
    case 1:
    case 2:
      if (l >= 0x7000) {
        check_both(s, l, r);
      } else {
        m.refill = 3;
        check_right(s, r);
      }
      break;
    case 3:
      if (l >= 0x7000) {
        check_both(s, l, r);
      } else {
        upload_half(s, 0x2000, RING_LEFT + HALF);
        m.refill = 4;
        m.last_left = m.last_right = 0;
      }
      break;
    case 4:
    case 5:
      if (l > 0x7000) {
        m.refill = 6;
        check_right(s, r);
      } else {
        check_both(s, l, r);
      }
      break;
    default:
      if (m.refill >= 6) fetch_next(d);
      break;
  }
}

void run_step(sndrv* d) {
  sndrv_state* s = d->s.get();
  sndrv_music& m = s->music;
  switch (m.step) {
    case 0:
      key_off(s);
      silence(s);
      if (m.requested) {
        m.source = m.req_source;
        m.start = m.req_start;
        m.length = m.req_length;
        m.step = 1;
        m.requested = 0;
      }
      break;
    case 1:
      voice_volumes(s);
      for (uint32_t v : MUSIC_VOICES) wr(s, spu2_voice_reg(0, v, SPU2_PITCH), 0x0EB3);  // 44,100 Hz played at 48,000 Hz
      for (uint32_t v : MUSIC_VOICES) {
        wr(s, spu2_voice_reg(0, v, SPU2_ADSR1), 0x000F);
        wr(s, spu2_voice_reg(0, v, SPU2_ADSR2), 0x1FC0);
      }
      key_off(s);
      ring_addresses(s, SPU2_SSA_HI, SPU2_SSA_LO);
      if (m.source == 1) {
        m.read_pos = m.start;
        m.step = 2;
      } else if (m.source == 2) {
        m.read_pos = 0;
        if (s->load_state <= 0) m.step = 2;  // an effect bank load goes first
      }
      // Music from the game's memory is not supported: it stays here.
      break;
    case 2:
      key_off(s);
      if (m.source == 1) {
        const bool ok = fetch(d);
        m.pending_read = 1;
        m.read_ok = ok ? 1 : 0;
        m.next_time = ok ? s->cd_busy : s->clock;
      } else if (m.source == 2) {
        fetch(d);
        m.step = 3;
        m.pending_read = 0;
      }
      break;
    case 3:
      key_off(s);
      m.refill = -1;
      m.transfer_seen = 0;
      transfer_setup(s, 1, RING_LEFT);
      spu2_write_ram(&s->chip, RING_LEFT, s->staging, SNDRV_STAGING);
      s->transfer_end[1] = s->core1_pending_end = s->clock + SNDRV_STAGING / 64;
      s->core1_pending = 1;
      m.pending_read = 4;
      break;
    case 4:
      if (m.start_request) {
        key_on(s);
        ring_addresses(s, SPU2_SSA_HI, SPU2_SSA_LO);
        if (m.source == 2) {
          fetch(d);
          begin_playing(s);
          m.step = 5;
          m.pending_read = 0;
        } else if (m.source == 1) {
          if (m.read_pos >= 0 && fetch(d)) {
            m.read_pos = add32(m.read_pos, int32_t(CHUNK_SECTORS));
            m.pending_read = 2;
          }
        } else {
          begin_playing(s);
          m.step = 5;
        }
      } else if (m.play_state == 0) {
        stop(s);
      }
      break;
    case 5:
      if (m.play_state == 0) {
        stop(s);
      } else {
        voice_volumes(s);
        refill(d);
      }
      break;
    default: break;
  }
}

uint64_t seek_cost(uint32_t head, uint32_t lsn) {
  const int64_t distance = std::abs(int64_t(lsn) - int64_t(head));
  return distance < 8 ? 0 : distance < 4371 ? 1440 : 4800;
}

}  // namespace

void cd_game_read(sndrv_state* s, uint32_t lsn, uint32_t sectors) {
  s->cd_busy = std::max(s->clock, s->cd_busy) + seek_cost(s->cd_head, lsn) + 39 * uint64_t(sectors) + 293;
  s->cd_head = lsn + sectors;
  s->cd_own = 0;
}

// The driver's read after one of the game's pays for the drive changing hands as well.
void cd_own_read(sndrv_state* s, uint32_t lsn, uint32_t sectors) {
  const uint64_t handover = s->cd_own ? 0 : uint64_t(lsn) * 2227 / 100000 + 12874;
  s->cd_busy = std::max(s->cd_busy, s->clock) + seek_cost(s->cd_head, lsn) + handover + 39 * uint64_t(sectors) + 293;
  s->cd_own = 1;
  s->cd_head = lsn + sectors;
}

void music_command(sndrv* d, uint32_t cmd) {
  sndrv_state* s = d->s.get();
  sndrv_music& m = s->music;
  const uint32_t d0 = arg(s, 0), d1 = arg(s, 1);
  switch (cmd) {
    case SND_BGM_LOAD_CD:
      m.req_source = 1;
      m.req_start = int32_t(d0);
      m.req_length = int32_t(d1);
      m.requested = 1;
      break;
    case SND_BGM_LOAD_PC:
      m.req_source = 0;
      m.requested = 1;
      break;
    case SND_BGM_START:
      m.start_request = 1;
      m.loop = int32_t(d0);
      break;
    case SND_BGM_STOP:
      m.requested = 0;
      m.start_request = 0;
      m.play_state = 0;
      break;
    case SND_BGM_VOLUME:
      m.volume = int32_t(d0);
      m.mono = int32_t(d1);
      voice_volumes(s);
      break;
    case SND_BGM_KEEP:
      m.loop = int32_t(d0);
      m.req_source = 2;
      m.req_length = int32_t(d1);
      m.requested = 1;
      m.start_request = 1;
      m.read_pos = 0;
      break;
    case SND_BGM_STATUS:
      // Only music from the disc keeps the drive busy; music from memory never blocks the game.
      s->status = (m.requested >= 1 || m.step >= 1) && m.source <= 1 ? 1 : 0;
      break;
    default: break;
  }
}

void music_step(sndrv* d) {
  sndrv_state* s = d->s.get();
  sndrv_music& m = s->music;
  if (s->clock % MUSIC_PERIOD != 0) return;
  if (s->core1_pending && s->clock >= s->core1_pending_end) {
    s->core1_pending = 0;
    refill_done(s);
    m.transfer_seen = 1;
  }
  if (s->clock < m.next_time) return;
  switch (m.pending_read) {
    case 1:
      m.pending_read = 0;
      if (m.read_ok) {
        m.read_pos = add32(m.read_pos, int32_t(CHUNK_SECTORS));
        m.step += 1;
      }
      break;
    case 2:
      m.pending_read = 0;
      begin_playing(s);
      m.step += 1;
      break;
    case 3: chunk_end(s); break;
    case 4:
      if (m.transfer_seen) {
        m.pending_read = 0;
        m.refill = 0;
        m.step += 1;
      }
      break;
    case 0: run_step(d); break;
    default: break;
  }
}

}  // namespace sndrv_detail
