// What the fuzz programs share: one private temporary folder per process for the targets that read
// files, and writing an input into it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>

namespace brc_fuzz {

// A folder of this process under $TMPDIR (or /tmp), made on first use and removed with its files at
// exit. The process ends with a message when it cannot be made: no input could be tried.
const std::string& temp_dir();
// temp_dir() + "/" + name.
std::string temp_path(const char* name);
// Replaces the file with exactly these bytes; the process ends with a message when that fails, so a
// full disk is not mistaken for a reader's fault.
void write_file(const std::string& path, const uint8_t* data, std::size_t size);
// Bytes to put at an offset of a file.
struct piece {
  uint64_t at;
  const uint8_t* data;
  std::size_t size;
};
// Makes the file exactly `length` bytes long: the pieces at their offsets, zeros elsewhere. For files
// that are mostly megabytes of zeros: the file stays open for the process, and each call writes only
// its pieces and zeros over the last call's, so the zeros stay in the page cache between inputs.
void write_pieces(const std::string& path, std::initializer_list<piece> pieces, uint64_t length);

// Removes every file the process's folder holds (not the folder), for targets that read folders.
void clear_dir();

}  // namespace brc_fuzz
