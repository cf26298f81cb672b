// The extracted-file store: after the first run, serves the game's disc reads from the files in the
// release's assets folder, exactly as the disc would give them. Used from one thread at a time.
#pragma once

#include <cstddef>
#include <cstdint>

#include "host/common/message.h"
#include "host/storage/release.h"

struct asset_store;

// 0 and a new store when the manifest and every extracted file match the release; -1 and nullptr
// otherwise, with a line to notes (which may be null) saying why: the assets missing or damaged, a
// release with more files than the store serves, a folder path too long, or memory running out.
int asset_store_open(asset_store** out, const char* data_dir, const release* r, const msg_sink* notes);
// The release table's LBA and size of the file the disc path names; -1 when the release has none.
int asset_store_find(asset_store* store, const char* path, uint32_t* lba, uint32_t* size);
// count sectors of 2,048 bytes from disc sector lba; a file's last sector ends in zeros. -1 when a
// sector lies outside every file of the release or a file cannot be read.
int asset_store_read(asset_store* store, uint32_t lba, uint32_t count, void* out);
void asset_store_close(asset_store* store);
