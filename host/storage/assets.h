// The first run: deciding whether a disc image is one of the releases (identification), copying the
// release's files out of it into the user data folder with every SHA-256 checked (extraction), and
// the manifest that records a finished extraction.
#pragma once

#include <cstddef>
#include <cstdint>

#include "host/common/message.h"
#include "host/storage/disc_image.h"
#include "host/storage/release.h"

// The release the image is a disc of, or nullptr with one message in msg: the reason framed with
// the image path and the list of supported releases. Reads only the volume descriptor, the
// directories and the first sector of SYSTEM.CNF.
const release* assets_identify(disc_image* image, const char* image_path, char* msg, std::size_t size,
                               release_table table = release_builtin());

// Callbacks of an extraction; any can be nullptr. begin, progress and stop run on the extracting
// thread and must do their own locking.
struct assets_watch {
  void* user = nullptr;
  void (*begin)(void* user, const release* r, uint64_t total) = nullptr;
  void (*progress)(void* user, const char* name, uint64_t done, uint64_t total) = nullptr;
  int (*stop)(void* user) = nullptr;  // non-zero asks the extraction to stop
  char* error = nullptr;              // receives the failure as a message (host/common/message.h)
  std::size_t error_size = 0;
};

struct assets_result {
  const struct release* release = nullptr;  // the identified release, kept even when a later step fails
  uint32_t kept = 0;                 // items already in place and left untouched
  uint32_t extracted = 0;            // items written from the image
};

// <data folder>/assets/<release id in lower case>/ ; -1 (empty result) when it does not fit in
// room less 64 bytes, so a file name always fits after it, or when room is 64 or less.
int assets_dir(char* out, std::size_t room, const char* data_dir, const release* r);

// SHA-256 of a whole file as 64 lower-case hex digits; -1 when it cannot be opened or read.
int assets_hash_file(const char* path, char hex[65]);

// Identifies the image and extracts its release's files into the data folder's assets folder:
// 0, or -1. Progress and the failure, each a whole line with its "brc: ", go to notes (which may be
// null); the failure also goes to the watch's error buffer.
int assets_extract(const char* image_path, const char* data_dir, assets_result* result, const msg_sink* notes,
                   release_table table = release_builtin());
int assets_extract_watched(const char* image_path, const char* data_dir, assets_result* result,
                           const msg_sink* notes, const assets_watch* watch, release_table table = release_builtin());

// 0 when the release's manifest exists with a "brc-assets " header: out then holds the image path
// it records if that path still exists and fits, else is empty. -1 when there is no such manifest.
int assets_manifest_image(const char* data_dir, const release* r, char* out, std::size_t room);
