// Save directories: the game's PS2 memory-card directories held in memory, their editing operations,
// the card's time stamp, and the port's save file ("BRCSAVE", one per directory) with its reader and
// writer. Memory cards, sessions, replays and the save tool all build on these records.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// The PS2 card's time stamp, always in Japan Standard Time (UTC+9). All zero means no time.
struct card_time {
  uint8_t zero;
  uint8_t second;
  uint8_t minute;
  uint8_t hour;
  uint8_t day;    // 1-31
  uint8_t month;  // 1-12
  uint16_t year;
};

inline constexpr int SAVE_MAX_FILES = 16;
inline constexpr int SAVE_MAX_STAMPS = 32;
inline constexpr uint16_t SAVE_DIR_ATTRIBUTE = 0x8427;   // a new directory
inline constexpr uint16_t SAVE_FILE_ATTRIBUTE = 0x8497;  // a file the game creates
inline constexpr uint16_t SAVE_DIR_PROTECTED = 0x0008;   // in a directory's attribute: copy-protected
inline constexpr uint32_t SAVE_EXT_COMPATIBLE = 1;       // stamp flag: the PS2 game can represent it
inline constexpr std::size_t SAVE_MAX_FILE_BYTES = 67108864;

struct save_file {
  char name[32];  // at most 31 characters
  uint16_t attribute;
  card_time created;
  card_time modified;
  std::vector<uint8_t> data;  // the file's bytes; its size is the file's size
};

// An extension stamp: an extension that was active when the directory was last saved.
struct save_ext {
  char name[64];   // 1..63 characters
  uint32_t flags;  // SAVE_EXT_COMPATIBLE
};

struct save_dir {
  int32_t release;  // 1 KR, 2 JP, 0 neither
  char name[32];
  uint16_t attribute;
  card_time created;
  card_time modified;
  int32_t file_count;  // 0..16, the first entries of files
  save_file files[SAVE_MAX_FILES];
  uint32_t stamp_count;  // 0..32
  save_ext stamps[SAVE_MAX_STAMPS];
};

// Clears the record; sets the name (empty for nullptr, cut to 31 characters), attribute 0x8427 and
// the release the name implies.
void save_dir_init(save_dir* dir, const char* name);
// 1 or 2 when the name is a KR or JP directory name (the system directory, or it followed by "RP"
// and one digit), else 0.
int save_release_of(const char* name);
// "<id> (<product>)" of the release with that value, "KR (SLPM-709.13)" say, or "unknown".
const char* save_release_name(int release);
// The release's system directory name, or nullptr.
const char* save_system_dir(int release);

// Index of the file with exactly that name, or -1.
int save_dir_find(const save_dir* dir, const char* name);
// Replaces the file of that name or appends a new one, copying the data; the times are set when
// given. -1 without any change when the name has 32 or more characters, the directory is full and
// the name new, or memory runs out.
int save_dir_put(save_dir* dir, const char* name, uint16_t attribute, const card_time* created,
                 const card_time* modified, const void* data, uint32_t size);
// Removes a file, keeping the others' order; an index out of range does nothing.
void save_dir_remove(save_dir* dir, int index);
// An existing stamp's flags become (flags AND the given ones), so a stamp once not save-compatible
// stays so; else a new stamp. -1 when 32 exist, or the name is empty or 64 characters or longer.
int save_dir_touch(save_dir* dir, const char* name, uint32_t flags);
// A deep copy; -1 on an allocation failure, leaving dst with no files.
int save_dir_copy(save_dir* dst, const save_dir* src);
// Frees every file's data and sets the file count to 0.
void save_dir_free(save_dir* dir);
// Seconds since 1970 UTC as a card time in Japan Standard Time.
void save_ps2_time(int64_t seconds, card_time* out);
// A card time's 8 bytes as save files and PS2 card directory entries hold them, and back.
void save_time_put(uint8_t* p, const card_time& t);
card_time save_time_get(const uint8_t* p);

// The save file of a directory; -1 only when memory runs out.
int save_encode(const save_dir* dir, std::vector<uint8_t>* out);
// Fills dir (cleared first) from a save file: 0; -2 when it is not a valid save file; -3 when it is one
// of another format version. version receives the file's version once the magic is recognised.
int save_decode(const uint8_t* bytes, std::size_t size, save_dir* dir, uint32_t* version, char* msg,
                std::size_t msg_size);
// Writes the save file through "<path>.tmp", renamed over the target only when complete; 0 or -1.
int save_write(const char* path, const save_dir* dir, char* msg, std::size_t msg_size);
// Reads and decodes a save file: -1 "cannot read <path>", else save_decode's result.
int save_read(const char* path, save_dir* dir, uint32_t* version, char* msg, std::size_t msg_size);
// The save folder: <data folder>/saves (the user data folder when data_dir is nullptr); -1 when the
// data folder is unknown or the result does not fit.
int save_store_dir(char* out, std::size_t room, const char* data_dir);
// "<save folder>/<name>.brcsave"; -1 when it does not fit.
int save_store_path(char* out, std::size_t room, const char* save_folder, const char* name);

// The game's checksum: length non-zero and all bytes added together modulo 256 give 1.
int save_checksum_ok(const uint8_t* bytes, std::size_t length);
// 0 when the directory has the layout the PS2 game writes, else -1 with the first problem.
int save_check_layout(const save_dir* dir, char* msg, std::size_t msg_size);
// 0 when the directory can go onto a PS2 card (right name and release, only save-compatible
// extensions, the game's layout), else -1 with the first problem.
int save_check_export(const save_dir* dir, char* msg, std::size_t msg_size);
