// Opens the user's disc image in any supported form (plain ISO, raw CD image, BIN with its CUE sheet,
// CHD of a CD or DVD, version 5) and reads its 2,048-byte user-data sectors by LBA, whatever the storage form.
// An image is used by one thread at a time (it caches a hunk and keeps a raw-sector buffer).
#pragma once

#include <cstddef>
#include <cstdint>

struct disc_image;

// 0 and a new image in *out; -1, *out set to nullptr, and one English sentence in msg.
int disc_image_open(disc_image** out, const char* path, char* msg, std::size_t msg_size);
// Copies count user-data sectors from lba on into out. 0, or -1 when lba + count exceeds the sector
// count or a read or decompression fails; the image stays usable after a failure.
int disc_image_read(disc_image* image, uint32_t lba, uint32_t count, void* out);
// disc_image_read in the shape of the ISO 9660 reader's sector callback (handle = the image).
int disc_image_read_cb(void* image, uint32_t lba, uint32_t count, void* out);
// Number of readable 2,048-byte sectors; LBA 0 is the data track's first sector.
uint32_t disc_image_sectors(const disc_image* image);
// The form as shown to the user: "ISO", "BIN (MODE1/2352)", "CHD (CD, MODE2_RAW)", "CHD (DVD)" ...
const char* disc_image_format(const disc_image* image);
// Closes the CHD handle, then the file, and frees everything; nullptr is ignored.
void disc_image_close(disc_image* image);
