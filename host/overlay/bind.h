// Binding English entries to the disc's pictures: each entry's picture is read from its game file
// (entries of one file in a row share one read), kept with its palette and key, and an index from
// key to entry lets the substitution hook find an entry whenever the game uploads a texture.
#pragma once

#include <cstddef>
#include <cstdint>

#include "host/overlay/game_files.h"
#include "host/overlay/text_file.h"

struct msg_sink;

// The archive of the game's files on the disc.
inline constexpr const char* TL_ARCHIVE = "\\CDDATA.BIN;1";

// Binds every entry of `text` and builds the index: the number of bound entries, or -1 when the
// index cannot be allocated. Each entry left unbound is one line to `notes` ("6/000: no such file on
// this disc", "6: cannot read the file" once for a run of entries of that file, "6/000: not an
// indexed picture"). Pictures of an earlier binding are dropped first.
int tl_bind(tl_text* text, tl_sector_reader read, void* user, uint32_t archive_lsn, const tl_file_row* table,
            uint32_t file_count, const msg_sink* notes);
// The bound entry whose picture has this key, format and size, or -1.
int32_t tl_find(const tl_text* text, uint64_t key, uint32_t format, uint32_t width, uint32_t height);
