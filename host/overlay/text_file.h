// English text files: which of the game's pictures get which English words, and how the words are
// laid out there. The reader turns a "brc-lang 1" file set (a main file and its includes) into a
// tl_text; binding the entries to the disc's pictures is bind.h's work, drawing them draw_text.h's.
//
// The format, UTF-8 with an optional byte-order mark at the start of each file; lines end at LF and
// lose their leading blanks and tabs and their trailing blanks, tabs and CR; empty lines and lines
// starting with '#' are skipped:
//
//   brc-lang 1                 the first other line of every file
//   lang en                    the text is English (required somewhere in the set)
//   include other.lang         reads that file here, relative to this file's folder
//   [group]                    a group head: releases none, file unset, font default, layout block,
//                              align auto, size 0, area none
//   releases KR JP             the releases whose build keeps the entries that follow
//   file 40                    the game file of the entries that follow
//   font serif|sans|serif-bold|sans-bold
//   layout block | rows <pitch>
//   align auto|left|center
//   size <pixels>              0 = automatic; clamped to 0..256
//   area x0 y0 x1 y1           inclusive pixel rectangle the text keeps to
//   [?][fid/]000-001 English   an entry: optional flag, own file id, picture path, a blank, the words
//
// An include starts with no releases, no file and no area, and with the including file's font, layout,
// align and size; afterwards the including file's state is back as it was (a `lang` seen stays seen).
#pragma once

#include <cstddef>
#include <cstdint>

struct tl_fonts;

// Releases, as the text's release and as the bits of `releases`.
inline constexpr uint32_t TL_RELEASE_KR = 1;
inline constexpr uint32_t TL_RELEASE_JP = 2;

// Fonts of an entry; bold is drawn from the plain face.
inline constexpr int32_t TL_FONT_DEFAULT = -1;  // the text's default font
inline constexpr int32_t TL_FONT_SERIF = 0;
inline constexpr int32_t TL_FONT_SANS = 1;
inline constexpr int32_t TL_FONT_SERIF_BOLD = 256;
inline constexpr int32_t TL_FONT_SANS_BOLD = 257;

inline constexpr uint32_t TL_ALIGN_AUTO = 0;
inline constexpr uint32_t TL_ALIGN_LEFT = 1;
inline constexpr uint32_t TL_ALIGN_CENTER = 2;

inline constexpr int32_t TL_SIZE_MAX = 256;  // sizes clamp to 0..TL_SIZE_MAX
inline constexpr int TL_MAX_DEPTH = 9;       // the include depth that is refused (the main file is 0)
inline constexpr std::size_t TL_PATH_ROOM = 1100;
inline constexpr uint64_t TL_MAX_FILE = uint64_t(16) << 20;  // larger files are not read
inline constexpr std::size_t TL_PICTURE_PATH = 24;  // room of a picture path: 23 characters and the NUL

// One kept entry line, with the state that held where it stood, and its bound picture.
struct tl_entry {
  uint32_t file_id;
  char path[TL_PICTURE_PATH];  // "000" .. "000-000-000-000-000-000"
  int32_t font;                // TL_FONT_*
  int32_t layout;              // 0 block; n >= 1: rows with a pitch of n pixels
  uint32_t align;              // TL_ALIGN_*
  int32_t size;                // text size in pixels; 0 = automatic
  int32_t x0, y0, x1, y1;      // inclusive area; x1 = -1: the whole picture
  uint32_t optional;           // 1 when the line began with '?'
  char* english;               // owned
  // The bound picture: format 0 and no pixels while not bound.
  uint32_t format, width, height;
  uint8_t* pixels;  // owned: index pixels
  uint8_t* drawn;   // owned: the picture redrawn in English, made on first use
  int32_t fit;      // the last drawing: 0 at the wanted size, 1 smaller, 2 did not fit
  uint32_t palette[256];
  uint64_t key;
};

struct tl_text {
  uint32_t release;  // TL_RELEASE_KR or TL_RELEASE_JP: entries of the other release are dropped
  tl_entry* entries;
  uint32_t count, capacity;
  int32_t* index;  // open-addressed picture index by key, -1 = empty slot (bind.h)
  uint64_t* index_keys;  // the key of each slot's entry, so that a lookup's probe stays in the index
  uint32_t index_size;
  tl_fonts* fonts;  // both faces (fonts.h); nullptr when the text was read without them
  int32_t default_font;  // what TL_FONT_DEFAULT means: sans-bold for KR, serif for JP
};

// Reads the main file and its includes for `release`, loads the fonts from `fonts_folder` (none when
// it is nullptr: nothing can be drawn then) and requires a `lang`. nullptr with the reader's message
// ("<path>:<line>: ...", "cannot read <path>", "out of memory"), the fonts' message or "<main path>:
// no `lang` statement" when any of it fails; nothing of a failed set is kept.
tl_text* tl_open(uint32_t release, const char* main_path, const char* fonts_folder, char* msg, std::size_t msg_size);
// Frees every entry's English, pixels and drawn pixels, the entries, the index, the fonts and the
// text; accepts nullptr.
void tl_free(tl_text* text);
uint32_t tl_count(const tl_text* text);
// True when `path` (a NUL-terminated string) is a picture path: three digits, then up to five parts
// of '-' and three digits.
bool tl_picture_path_ok(const char* path);
