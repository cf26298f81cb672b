// SHA-256 (FIPS 180-4): how the host checks that a disc's files are the genuine ones. Streaming
// through a context, or in one call; the block work uses the CPU's SHA instructions where it has them.
#pragma once

#include <cstddef>
#include <cstdint>

struct sha256_ctx {
  uint32_t h[8];       // chaining state
  uint8_t block[64];   // a partly filled block
  uint64_t pending;    // bytes waiting in block, 0..63
  uint64_t total;      // bytes fed so far
};

void sha256_init(sha256_ctx* ctx);
// Feeds length bytes (bytes may be null when length is 0).
void sha256_update(sha256_ctx* ctx, const void* bytes, size_t length);
// Pads, writes the 32-byte digest and leaves the context spent: init it again before reuse.
void sha256_final(sha256_ctx* ctx, uint8_t out[32]);
void sha256(const void* bytes, size_t length, uint8_t out[32]);
// 64 lower-case hexadecimal digits, most significant nibble first, then a NUL.
void sha256_hex(const uint8_t digest[32], char text[65]);

// The block compression behind sha256_update: folds count whole 64-byte blocks (any alignment) into
// the state. sha256_update uses sha256_blocks_best(), picked once for this machine; the portable form
// is the fallback everywhere and what tests and benchmarks compare the accelerated ones against.
using sha256_blocks_fn = void (*)(uint32_t state[8], const uint8_t* blocks, size_t count);
void sha256_blocks_portable(uint32_t state[8], const uint8_t* blocks, size_t count);
sha256_blocks_fn sha256_blocks_best();
// "x86-sha", "armv8-sha2" or "portable": which form sha256_blocks_best() is.
const char* sha256_blocks_name();
