// File-system helpers: every file and folder the host touches goes through these, so paths are
// joined, folders created, files listed and files replaced one way everywhere. They report only
// through their results and never print.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

// fopen with the given mode ("rb", "wb", ...); nullptr on failure.
FILE* fs_open(const char* path, const char* mode);
// Positions at an absolute byte offset from the start; 0 or non-zero.
int fs_seek(FILE* file, uint64_t offset);
// The file's size, found by seeking to its end (the position stays there); -1 on failure.
int64_t fs_size(FILE* file);
// 0 with the size and the modification time (whole seconds) in the outputs given; -1 when the path
// does not exist or cannot be examined.
int fs_stat(const char* path, uint64_t* size, int64_t* mtime);
// Creates the folder and every missing parent (slash and backslash both separate); 0 or -1.
// Folders made before a failure stay.
int fs_mkdirs(const char* path);
// Moves a file over another: the last step of every write through a temporary file; 0 or non-zero.
int fs_replace(const char* from, const char* to);
// Deletes a file; 0 or non-zero.
int fs_remove(const char* path);
// Concatenates the pieces given (any may be nullptr) with no separator added. 0 when the result and
// its NUL fit in room; otherwise -1 and an empty result (nothing written when room is 0).
int fs_join(char* out, std::size_t room, const char* first, const char* second, const char* third);
// The user data folder, ending in a separator. -1 when the home folder is unknown or the result
// does not fit.
int fs_pref_dir(char* out, std::size_t room);
// Calls back with each regular file of a folder (symbolic links followed), in the system's order;
// entries whose full path would exceed 4,095 characters or that cannot be examined are passed over.
// -1 when the folder cannot be opened, else 0.
int fs_list(const char* folder, void (*callback)(void* user, const char* name), void* user);
