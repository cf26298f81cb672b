// The sound-command log ("BRCSND"): everything the game told its sound module, field by field. Fed
// into a fresh driver in the same order, each field's records before that field is rendered, it
// gives the same samples without running the game (the driver still reads effect banks and music
// from the disc).
//
// The stream, all integers u32 little-endian and unaligned:
//   header     "BRCSND\0\0", version 1, release value (1 KR, 2 JP) of the build that wrote it
//   'C' record field, command id (0x80 bit included), payload length n, n payload bytes
//   'R' record field, lsn, sectors                  a disc read of the game's own
//   'F' record field, vblanks                        closes a field, written when it is rendered
//   'E'                                              the last byte of a complete stream
// Field numbers are the Core host's field counter: the boot call's traffic carries 0.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

inline constexpr uint32_t SND_LOG_VERSION = 1;

enum : uint8_t {
  SND_REC_CMD = 'C',
  SND_REC_DISC = 'R',
  SND_REC_FIELD = 'F',
  SND_REC_END = 'E',
};

// The writer, through fs_write. A short write of any piece keeps its errno as the log's error and
// writing goes on; the failure surfaces at close.
struct snd_log {
  FILE* file = nullptr;
  int32_t error = 0;  // the errno of the first failed write, 0 while all went well
  std::string path;
};

// Opens path ("wb") and writes the header; nullptr with errno when the file cannot be opened (the
// caller reports it). A short header write only marks the log failed.
snd_log* snd_log_create(const char* path, uint32_t release);
// A command record; without data the length written is 0.
void snd_log_cmd(snd_log* log, uint32_t field, uint32_t id, const void* data, uint32_t length);
void snd_log_disc(snd_log* log, uint32_t field, uint32_t lsn, uint32_t sectors);
void snd_log_field(snd_log* log, uint32_t field, uint32_t vblanks);
// Writes the end record, closes and frees; -1 with errno when any write was short or the close
// failed, and then the unfinished file is deleted (a log without its end is of no use). Accepts
// nullptr (0).
int snd_log_close(snd_log* log);

// One record as read back. Members the kind does not carry are 0.
struct snd_record {
  uint8_t kind;
  uint32_t field;
  uint32_t id;
  uint32_t length;
  const uint8_t* payload;  // into the reader's buffer, valid until the next read; nullptr for length 0
  uint32_t lsn;
  uint32_t sectors;
  uint32_t vblanks;
};

struct snd_reader {
  FILE* file = nullptr;
  std::vector<uint8_t> buf;  // the last command's payload
  uint64_t pos = 0;          // bytes consumed so far
  int64_t size = -1;         // the file's size, -1 when it cannot be known (a pipe)
};

// Opens a stream and reads its header; the release value is stored before the version is judged.
// nullptr with one sentence in msg when the file cannot be read, is not a stream, or is another
// version.
snd_reader* snd_read_open(const char* path, uint32_t* release, char* msg, std::size_t size);
// 1 for a command, disc-read or field record; 0 for the end record; -1 for a damaged stream: the
// file ends without an end record or inside a record, an unknown kind byte, or a payload longer
// than what is left of the file (so a damaged length never allocates more than the file holds).
int snd_read_next(snd_reader* reader, snd_record* record);
// Accepts nullptr.
void snd_read_close(snd_reader* reader);

// A one-line description of a record ("field 12: se_stop voice 3 (last)") into buf as snprintf does.
int snd_record_describe(const snd_record& record, char* buf, std::size_t size);
