// English text files: the input is a file set, main.lang and up to three files it can include
// (1.lang, 2.lang, 3.lang), separated by NUL bytes; main.lang is read as the program reads the text
// at start-up, and every kept entry is walked.
#include <cstdint>
#include <cstring>
#include <string>

#include "fuzz/fuzz_util.h"
#include "host/overlay/text_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  static const std::string names[] = {brc_fuzz::temp_path("main.lang"), brc_fuzz::temp_path("1.lang"),
                                      brc_fuzz::temp_path("2.lang"), brc_fuzz::temp_path("3.lang")};
  std::size_t at = 0;
  for (int f = 0; f < 4; ++f) {
    const uint8_t* end = f < 3 ? static_cast<const uint8_t*>(std::memchr(data + at, 0, size - at)) : nullptr;
    const std::size_t n = end ? std::size_t(end - (data + at)) : size - at;
    brc_fuzz::write_file(names[f], data + at, n);
    at = end ? at + n + 1 : size;
  }
  char msg[2048];
  tl_text* t = tl_open(TL_RELEASE_KR, names[0].c_str(), nullptr, msg, sizeof msg);
  if (!t) return 0;
  std::size_t words = 0;
  for (uint32_t i = 0; i < tl_count(t); ++i) words += std::strlen(t->entries[i].english) + std::strlen(t->entries[i].path);
  tl_free(t);
  static volatile std::size_t kept;
  kept = words;
  return 0;
}
