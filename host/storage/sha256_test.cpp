#include "host/storage/sha256.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

namespace sha256_test {

std::string hex_of(const uint8_t digest[32]) {
  char text[65];
  std::memset(text, '#', sizeof text);
  sha256_hex(digest, text);
  return std::string(text, 65);  // the terminator included, so a missing one shows
}

std::string digest_text(const void* bytes, size_t length) {
  uint8_t digest[32];
  sha256(bytes, length, digest);
  return hex_of(digest);
}

std::string with_nul(const char* hex) { return std::string(hex, 65); }

std::vector<uint8_t> random_bytes(size_t n, uint64_t seed) {
  std::mt19937_64 gen(seed);
  std::vector<uint8_t> v(n);
  for (auto& b : v) b = uint8_t(gen());
  return v;
}

// The digest computed independently of sha256_update and sha256_final: the message padded here
// and compressed with the portable block function alone.
std::string portable_digest(const uint8_t* bytes, size_t length) {
  std::vector<uint8_t> padded(bytes, bytes + length);
  padded.push_back(0x80);
  while (padded.size() % 64 != 56) padded.push_back(0);
  for (int shift = 56; shift >= 0; shift -= 8) padded.push_back(uint8_t(uint64_t(length) * 8 >> shift));
  uint32_t state[8] = {0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a,
                       0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19};
  sha256_blocks_portable(state, padded.data(), padded.size() / 64);
  uint8_t digest[32];
  for (int i = 0; i < 32; ++i) digest[i] = uint8_t(state[i / 4] >> (24 - 8 * (i % 4)));
  return hex_of(digest);
}

TEST(Sha256, FipsVectors) {
  struct Case {
    const char* message;
    const char* digest;
  };
  const Case cases[] = {
      {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
      {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
      // 56 bytes: the 0x80 leaves no room for the length, which takes a second block.
      {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
       "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
      {"abcdefghbcdefghicdefghijdefghijkefghijklfghijklmghijklmnhijklmnoijklmnopjklmnopqklmnopqrlmnopqrsmnopqrstnopqrstu",
       "cf5b16a778af8380036ce59e7b0492370b249b11e8f07a51afac45037afee9d1"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(digest_text(c.message, std::strlen(c.message)), with_nul(c.digest)) << '"' << c.message << '"';
}

TEST(Sha256, OneMillionA) {
  const std::string million(1'000'000, 'a');
  EXPECT_EQ(digest_text(million.data(), million.size()),
            with_nul("cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"));
}

TEST(Sha256, EmptyUpdateTakesNullBytes) {
  sha256_ctx ctx;
  sha256_init(&ctx);
  sha256_update(&ctx, nullptr, 0);
  sha256_update(&ctx, "abc", 3);
  sha256_update(&ctx, nullptr, 0);
  uint8_t digest[32];
  sha256_final(&ctx, digest);
  EXPECT_EQ(hex_of(digest), with_nul("ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"));
}

// Every way of cutting a message into pieces gives the one-call digest, whatever the block buffer
// holds when a piece arrives; the context's counters follow the bytes fed.
TEST(Sha256, PiecewiseFeedingMatchesOneCall) {
  const std::vector<uint8_t> data = random_bytes(1100, 1);
  const size_t lengths[] = {0, 1, 55, 56, 63, 64, 65, 119, 128, 1000, 1100};
  const size_t pieces[] = {1, 63, 64, 65};
  for (size_t length : lengths) {
    const std::string expected = digest_text(data.data(), length);
    for (size_t piece : pieces) {
      SCOPED_TRACE("length " + std::to_string(length) + ", pieces of " + std::to_string(piece));
      sha256_ctx ctx;
      sha256_init(&ctx);
      for (size_t at = 0; at < length; at += piece) {
        sha256_update(&ctx, data.data() + at, std::min(piece, length - at));
        const size_t fed = std::min(at + piece, length);
        ASSERT_EQ(ctx.total, fed);
        ASSERT_EQ(ctx.pending, fed % 64);
      }
      uint8_t digest[32];
      sha256_final(&ctx, digest);
      EXPECT_EQ(hex_of(digest), expected);
    }
  }
}

// Whole messages of every length up to two blocks and many longer ones, at odd alignments, against
// the digest made with the test's own padding and the portable block function: this checks the
// padding at each block boundary, and pits the CPU's SHA instructions, where present, against the
// portable code.
TEST(Sha256, MatchesPortableBlocksWithOwnPadding) {
  std::printf("block function: %s\n", sha256_blocks_name());
  const std::vector<uint8_t> data = random_bytes(8192 + 16, 2);
  std::mt19937 gen(3);
  for (int trial = 0; trial < 300; ++trial) {
    const size_t offset = gen() % 16;
    const size_t length = trial <= 130 ? size_t(trial) : gen() % 8193;
    ASSERT_EQ(digest_text(data.data() + offset, length), portable_digest(data.data() + offset, length))
        << "length " << length << " at offset " << offset;
  }
}

// Runs of blocks from arbitrary states, unaligned: the accelerated block function against the
// portable one.
TEST(Sha256, AcceleratedBlocksMatchPortable) {
  if (sha256_blocks_best() == sha256_blocks_portable) GTEST_SKIP() << "no accelerated path on this machine";
  const std::vector<uint8_t> data = random_bytes(128 * 64 + 16, 5);
  std::mt19937 gen(6);
  for (int trial = 0; trial < 200; ++trial) {
    uint32_t fast[8], slow[8];
    for (int i = 0; i < 8; ++i) fast[i] = slow[i] = uint32_t(gen());
    const size_t offset = gen() % 16;
    const size_t count = 1 + gen() % 128;
    sha256_blocks_best()(fast, data.data() + offset, count);
    sha256_blocks_portable(slow, data.data() + offset, count);
    ASSERT_EQ(std::vector<uint32_t>(fast, fast + 8), std::vector<uint32_t>(slow, slow + 8))
        << count << " blocks at offset " << offset;
  }
}

// A folder of our own under the system's temporary folder, removed with everything in it.
struct TempDir {
  std::filesystem::path path;
  TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "brc-sha256-XXXXXX").string();
    if (mkdtemp(pattern.data())) path = pattern;
  }
  ~TempDir() {
    std::error_code ec;
    if (!path.empty()) std::filesystem::remove_all(path, ec);
  }
};

TEST(Sha256, AgreesWithSha256sumProgram) {
  if (std::system("command -v sha256sum >/dev/null 2>&1") != 0) GTEST_SKIP() << "sha256sum is not installed";
  TempDir dir;
  ASSERT_FALSE(dir.path.empty());
  // An odd size, so the last block is a partial one.
  const std::vector<uint8_t> data = random_bytes(20 * 1024 * 1024 + 37, 4);
  const std::filesystem::path file = dir.path / "random.bin";
  {
    std::ofstream out(file, std::ios::binary);
    out.write(reinterpret_cast<const char*>(data.data()), std::streamsize(data.size()));
    ASSERT_TRUE(out.good());
  }

  const std::string command = "sha256sum '" + file.string() + "'";
  FILE* pipe = popen(command.c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  char line[256] = {};
  const bool got = std::fgets(line, sizeof line, pipe) != nullptr;
  ASSERT_EQ(pclose(pipe), 0);
  ASSERT_TRUE(got);
  ASSERT_GE(std::strlen(line), 64u) << line;

  EXPECT_EQ(digest_text(data.data(), data.size()), std::string(line, 64) + '\0');
}

}  // namespace sha256_test
