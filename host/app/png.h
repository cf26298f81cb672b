// PNG files of frames (dumps, script shots, GS recordings): 8-bit RGB, the image data in stored
// (uncompressed) deflate blocks. Writing costs little more than copying the pixels, and any PNG
// reader decodes the result.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

// Writes width x height RGBA pixels (rows of width x 4 bytes, top row first, alpha dropped) as an RGB
// PNG file. The file is written as "<path>.tmp" and moved over path when complete, so a failure never
// leaves a partial picture under the name. 0, or -1 when memory runs out, the sizes are 0 or too big
// for one IDAT chunk (2^31 - 1 bytes), the file cannot be opened, or a write or the close fails; errno
// then says why (the first failure's).
int png_write_rgba(const char* path, const uint8_t* rgba, uint32_t width, uint32_t height);

// One chunk: length, four-letter type, data, CRC-32 of type and data. 0, or -1 when a write fails.
int png_chunk(FILE* file, const char type[4], const uint8_t* data, uint32_t length);

// The running checksums of the format, both continued from a previous result: crc starts at 0
// (CRC-32, reflected polynomial 0xEDB88320), adler at 1 (Adler-32).
uint32_t png_crc32(uint32_t crc, const uint8_t* data, std::size_t length);
uint32_t png_adler32(uint32_t adler, const uint8_t* data, std::size_t length);
