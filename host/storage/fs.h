// File-system helpers: every file and folder the host touches goes through these, so paths are
// joined, folders created, files listed and files replaced one way everywhere. They report only
// through their results and never print.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <vector>

// fopen with the given mode ("rb", "wb", ...); nullptr on failure.
FILE* fs_open(const char* path, const char* mode);
// Positions at an absolute byte offset from the start; 0 or non-zero.
int fs_seek(FILE* file, uint64_t offset);
// The file's size, found by seeking to its end (the position stays there); -1 on failure.
int64_t fs_size(FILE* file);
// 0 with the size and the modification time (whole seconds) in the outputs given; -1 when the path
// does not exist or cannot be examined.
int fs_stat(const char* path, uint64_t* size, int64_t* mtime);

// ---- Reading a file the user named -----------------------------------------------------------------
// A reader of a user's file checks what the path is before it reads: a regular file (links followed)
// of at most `limit` bytes, the most its format can hold. A named pipe or a device is opened without
// waiting for a writer and refused at once; a folder is refused; a file over the limit is refused
// without reading any of it. `what` names the kind of file in the size message ("a replay").
//
// The open file at offset 0 with its size in *size, or nullptr with errno (ENOENT for a path that
// does not exist, EISDIR for a folder, ENODEV for another kind, EFBIG over the limit) and one line in
// msg: "cannot read <path>: <reason>", or "<path> is <size>, more than the <limit> <what> may be".
FILE* fs_open_input(const char* path, uint64_t limit, const char* what, uint64_t* size, char* msg, std::size_t msg_size);
// fs_open_input and the whole file read into out; 0, or -1 with errno and the line in msg.
int fs_read_input(const char* path, uint64_t limit, const char* what, std::vector<uint8_t>* out, char* msg,
                  std::size_t msg_size);
// A size as a person reads it: "512 bytes", "64 KiB", "2 GiB", "3.5 GiB" (one decimal when it is not a
// whole number of the unit). Returns out, which has room for 32 characters.
const char* fs_size_text(uint64_t bytes, char out[32]);

// Creates the folder and every missing parent (slash and backslash both separate); 0 or -1.
// Folders made before a failure stay.
int fs_mkdirs(const char* path);
// Moves a file over another (rename, with no sync: see fs_replace_synced); 0 or non-zero.
int fs_replace(const char* from, const char* to);
// Deletes a file; 0 or non-zero.
int fs_remove(const char* path);
// Deletes what a failed writer left at path when it is a regular file (never a device such as
// /dev/null the user named as the output), keeping errno as it was.
void fs_remove_unfinished(const char* path);

// ---- Writing a file whole through a temporary file ----------------------------------------------
// A writer creates "<path>.tmp" (or ".part"), writes it with fs_write, then fs_commit syncs it to
// the storage device, moves it over the file and syncs the folder: the file is always either the
// old one or the new one whole, after a killed process and after a power loss. Each step leaves
// errno saying why it failed, for the caller's message (fs_reason).

// Writes all of size bytes; 0, or -1 with errno set (EIO when the write function gave no reason).
int fs_write(FILE* file, const void* bytes, std::size_t size);
// The function fs_write goes through, fwrite's arguments and result. Tests put their own in place
// to see a full disk without filling one; nullptr stands for fwrite. Returns the one it replaces.
using fs_write_fn = std::size_t (*)(const void* bytes, std::size_t size, FILE* file);
fs_write_fn fs_set_write(fs_write_fn fn);
// Flushes the file, syncs it to the storage device (platform_sync) and closes it, in every case.
// 0, or -1 with the errno of the first step that failed.
int fs_close_synced(FILE* file);
// fs_replace, then a sync of the folder that holds `to` so that the move itself is kept. The
// folder's sync is a best effort (some file systems refuse it), as the move has happened by then.
// 0, or -1 with errno when the move failed.
int fs_replace_synced(const char* from, const char* to);
// Flushes what was written to the file and asks the system to start putting [offset, offset +
// length) on the storage device without waiting (see platform_write_soon): a writer of a large file
// calls it as it goes, so that the sync at its end has little left to wait for. No result.
void fs_write_soon(FILE* file, uint64_t offset, uint64_t length);
// Syncs the folder that holds `path`, so that moves into it made with fs_replace are kept: one sync
// for many moves. 0, or -1 with errno (some file systems refuse it; callers treat it as best effort).
int fs_sync_folder_of(const char* path);
// fs_close_synced then fs_replace_synced; on failure the temporary file is deleted. 0, or -1 with
// errno kept from the step that failed.
int fs_commit(FILE* file, const char* temp, const char* path);
// Closes and deletes an unfinished temporary file, keeping errno as it was.
void fs_discard(FILE* file, const char* temp);
// The whole write: creates temp, writes the bytes, fs_commit. 0, or -1 with errno and, when failed
// is not null, the path to name in the message: temp when it could not be created, else path.
int fs_write_through(const char* temp, const char* path, const void* bytes, std::size_t size, const char** failed);
// The system's one-line text for an error number ("No space left on device").
const char* fs_reason(int err);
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
