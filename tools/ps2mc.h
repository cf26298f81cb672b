// PS2 memory cards as other PS2 software keeps them: card images in the PS2 memory-card file system
// (superblock, indirect FAT, FAT, 1 KB clusters of two 512-byte pages, 512-byte directory entries, a
// Hamming code in each page's spare bytes), and folder cards (a folder per save directory, a file per
// save file). Cards are read into save_dir records and images are written from them; folder cards are
// read only. Nothing here prints: failures go into the caller's message buffer.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "host/storage/save.h"

inline constexpr uint64_t PS2MC_CARD_BYTES = 8650752;  // a formatted 8 MB card with spare bytes
inline constexpr int PS2MC_PATH_ROOM = 1024;

struct ps2mc {
  uint32_t folder;             // 1 for a folder card
  char path[PS2MC_PATH_ROOM];  // a folder card's folder
  std::vector<uint8_t> data;   // the whole image
  uint64_t length;             // image length in bytes
  uint32_t spare;              // spare bytes a page: 16 (528-byte pages) or 0 (512-byte pages)
  uint32_t pages;              // clusters x 2
  uint32_t clusters;
  uint32_t alloc_offset;  // physical cluster of allocatable cluster 0
  uint32_t alloc_end;     // number of allocatable clusters
  uint32_t root_cluster;  // allocatable cluster of the root directory
  uint32_t ifc_list[32];  // physical clusters of the indirect FAT
};

// The clock a new card's root and a directory without times take their time from, in seconds since
// 1970 UTC. Tests put their own in place so that created images are the same bytes every run;
// nullptr stands for the system clock. Returns the one it replaces.
using ps2mc_clock_fn = int64_t (*)();
ps2mc_clock_fn ps2mc_set_clock(ps2mc_clock_fn fn);
int64_t ps2mc_now();

// Opens a card: a folder is a folder card, anything else an image read whole. 0, or -1 with a message.
int ps2mc_open(ps2mc** out, const char* path, char* msg, std::size_t msg_size);
void ps2mc_close(ps2mc* card);
int ps2mc_is_folder(const ps2mc* card);
// The card's save directories: a folder card's subfolders sorted by name, an image's root
// directories in directory order; at most `capacity`, with how many more there are in *left_out
// when it is given. -1 when an image's root is damaged or a folder card cannot be listed.
int ps2mc_list(const ps2mc* card, char (*names)[32], int capacity, int* left_out = nullptr);
// Reads one save directory: 0, -1 when the card has no such directory, -2 with a message. The
// directory's attribute is its entry's mode as ps2mc_dir_mode keeps it.
int ps2mc_read_dir(const ps2mc* card, const char* name, save_dir* dir, char* msg, std::size_t msg_size);
// A save directory's mode as a card holds it: the attribute's bits a directory can carry (the file
// bit, say, cannot; copy-protect can), with exists and directory set; 0, an attribute left unset,
// gives a new directory's 0x8427. The reader keeps this of a directory's mode and the writer writes
// it, so a directory read and written back is unchanged.
uint16_t ps2mc_dir_mode(uint16_t attribute);
// Free allocatable clusters, 1 KB each.
int ps2mc_free_kb(const ps2mc* card);
// The card's Hamming code of one 128-byte chunk, 3 bytes.
void ps2mc_ecc(const uint8_t* chunk, uint8_t out[3]);

// A formatted 8 MB card (528-byte pages) in memory, its root made at ps2mc_now(). 0, or -1.
int ps2mc_create(ps2mc** out, char* msg, std::size_t msg_size);
// Writes a save directory into the image's root, replacing one of the same name when `replace` is
// set. The image is changed in memory only; after a failure it is partly changed and must not be
// saved. 0, or -1 with a message.
int ps2mc_write_dir(ps2mc* card, const save_dir* dir, int replace, char* msg, std::size_t msg_size);
// Writes the image to `path` through "<path>.tmp", synced and renamed over it. 0, or -1.
int ps2mc_save(const ps2mc* card, const char* path, char* msg, std::size_t msg_size);
