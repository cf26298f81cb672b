// Raw CD sectors as a pressed disc holds them, and the CUE sheets that describe BIN files of them.
#include <algorithm>
#include <cstdio>
#include <stdexcept>

#include "testing/disc_kit.h"

namespace brc_test {

namespace {

constexpr size_t kUser = 2048;

// Table for a byte-at-a-time reflected CRC, built at compile time: each bit shifted out that is 1
// XORs in the polynomial.
struct edc_table {
  uint32_t v[256];
  constexpr edc_table() : v{} {
    for (uint32_t i = 0; i < 256; ++i) {
      uint32_t c = i;
      for (int k = 0; k < 8; ++k) c = (c >> 1) ^ (c & 1 ? 0xD8018001u : 0);
      v[i] = c;
    }
  }
};
constexpr edc_table kEdc;

// GF(2^8) with x^8 + x^4 + x^3 + x^2 + 1: mul2[i] = i * alpha; div3[i * (1 + alpha)] = i.
struct gf_tables {
  uint8_t mul2[256];
  uint8_t div3[256];
  constexpr gf_tables() : mul2{}, div3{} {
    for (uint32_t i = 0; i < 256; ++i) {
      uint32_t j = (i << 1) ^ (i & 0x80 ? 0x11D : 0);
      mul2[i] = uint8_t(j);
      div3[i ^ j] = uint8_t(i);
    }
  }
};
constexpr gf_tables kGf;

// One Reed-Solomon product code pass over the sector from its header (byte 12) on: `majors`
// codewords of `minors` bytes each, read with the interleave the format prescribes, each getting
// two parity bytes such that the bytes sum to zero and the sum weighted by powers of alpha does too.
void ecc_pass(uint8_t* sector, size_t majors, size_t minors, size_t major_mult, size_t minor_inc,
              uint8_t* parity) {
  // Offsets count from byte 12. P's 86 x 24 = 2064 bytes end at 2075, and its 172 parity bytes
  // start at 0x81C (2076). Q's 52 x 43 = 2236 bytes reach 2247, which takes in P's parity, and its
  // 104 bytes fill the rest up to 2352.
  const uint8_t* src = sector + 12;
  const size_t size = majors * minors;
  for (size_t major = 0; major < majors; ++major) {
    // Each pair of codewords takes the even and odd bytes of a word. For example, Q's major 3
    // starts at 1 * 86 + 1 = 87, steps by 88 and wraps back by 2236.
    size_t index = (major >> 1) * major_mult + (major & 1);
    // b sums the bytes by XOR; a is the sum weighted by powers of alpha, built Horner-style.
    uint8_t a = 0, b = 0;
    for (size_t minor = 0; minor < minors; ++minor) {
      uint8_t t = src[index];
      index += minor_inc;
      if (index >= size) index -= size;
      a ^= t;
      b ^= t;
      a = kGf.mul2[a];
    }
    a = kGf.div3[kGf.mul2[a] ^ b];
    parity[major] = a;
    // The second parity is the first XOR b, which makes the plain sum zero.
    parity[major + majors] = a ^ b;
  }
}

void put_le32(uint8_t* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = uint8_t(v >> (8 * i));
}

// P goes first because Q's codewords read P's parity.
void fill_ecc(uint8_t* s) {
  ecc_pass(s, 86, 24, 2, 86, s + 0x81C);   // P
  ecc_pass(s, 52, 43, 86, 88, s + 0x8C8);  // Q, over P too
}

}  // namespace

uint32_t edc(std::span<const uint8_t> data) {
  uint32_t c = 0;
  for (uint8_t b : data) c = (c >> 8) ^ kEdc.v[(c ^ b) & 0xFF];
  return c;
}

// Uses 75 frames a second and 4500 a minute, with each part as two BCD digits; for example, 150
// frames gives 0x00, 0x02, 0x00.
std::array<uint8_t, 3> bcd_msf(uint32_t frames) {
  auto bcd = [](uint32_t v) { return uint8_t((v / 10) << 4 | (v % 10)); };
  return {bcd(frames / 4500), bcd(frames / 75 % 60), bcd(frames % 75)};
}

std::string msf_text(uint32_t frames) {
  char text[16];
  std::snprintf(text, sizeof text, "%02u:%02u:%02u", frames / 4500, frames / 75 % 60, frames % 75);
  return text;
}

std::string_view cue_mode(sector_format f) {
  switch (f) {
    case sector_format::mode1_2048:
      return "MODE1/2048";
    case sector_format::mode1_2352:
      return "MODE1/2352";
    case sector_format::mode2_2352:
      return "MODE2/2352";
    case sector_format::mode2_2336:
      return "MODE2/2336";
  }
  return "";
}

bytes make_sector(sector_format format, uint32_t address, std::span<const uint8_t> user) {
  if (user.size() != kUser) throw std::invalid_argument("a sector holds 2048 user bytes");
  // Mode1/2048 is the user bytes alone, with no sync, header, EDC or parity.
  if (format == sector_format::mode1_2048) return bytes(user.begin(), user.end());

  // Bytes 0 and 11 stay zero and bytes 1 to 10 are 0xFF; the header's BCD address goes at 12 and
  // the mode at 15.
  bytes s(2352, 0);
  std::fill(s.begin() + 1, s.begin() + 11, 0xFF);
  std::array<uint8_t, 3> msf = bcd_msf(address);
  std::copy(msf.begin(), msf.end(), s.begin() + 12);
  if (format == sector_format::mode1_2352) {
    s[15] = 1;
    std::copy(user.begin(), user.end(), s.begin() + 16);
    // Mode 1's EDC covers bytes 0 to 2063, and bytes 2068 to 2075 stay zero.
    put_le32(&s[2064], edc(std::span(s).first(2064)));
    fill_ecc(s.data());
    return s;
  }
  s[15] = 2;
  for (int copy = 0; copy < 2; ++copy)
    std::copy(mode2_subheader.begin(), mode2_subheader.end(), s.begin() + 16 + 4 * copy);
  std::copy(user.begin(), user.end(), s.begin() + 24);
  // Mode 2's EDC covers only the subheader and user data, bytes 16 to 2071.
  put_le32(&s[2072], edc(std::span(s).subspan(16, 8 + kUser)));
  // The parities of a Mode 2 sector leave the header out: computed as if it were zero.
  std::array<uint8_t, 4> header;
  std::copy(s.begin() + 12, s.begin() + 16, header.begin());
  std::fill(s.begin() + 12, s.begin() + 16, 0);
  fill_ecc(s.data());
  std::copy(header.begin(), header.end(), s.begin() + 12);
  // Mode2/2336 keeps bytes 16 onward, without the sync and header.
  if (format == sector_format::mode2_2336) s.erase(s.begin(), s.begin() + 16);
  return s;
}

bytes to_raw(std::span<const uint8_t> iso, sector_format format, uint32_t pregap) {
  if (iso.size() % kUser != 0) throw std::invalid_argument("an ISO is a whole number of 2048-byte sectors");
  // Pregap sectors take addresses 150 - pregap up to 149, ahead of LBA 0 at 150; for example, a
  // pregap of 2 gives 148 and 149.
  if (pregap > 150) throw std::invalid_argument("a pregap before LBA 0 has at most 150 sectors");
  const size_t count = iso.size() / kUser;
  bytes out;
  out.reserve((pregap + count) * sector_bytes(format));
  const bytes fill(kUser, pregap_fill);
  for (uint32_t i = 0; i < pregap; ++i) {
    bytes s = make_sector(format, 150 - pregap + i, fill);
    out.insert(out.end(), s.begin(), s.end());
  }
  for (size_t lba = 0; lba < count; ++lba) {
    bytes s = make_sector(format, uint32_t(150 + lba), iso.subspan(lba * kUser, kUser));
    out.insert(out.end(), s.begin(), s.end());
  }
  return out;
}

std::string cue_sheet(const std::vector<cue_track>& tracks, const cue_options& options) {
  const std::string eol = options.crlf ? "\r\n" : "\n";
  std::string text = options.bom ? "\xEF\xBB\xBF" : "";
  for (const std::string& rem : options.rem) text += "REM " + rem + eol;
  char number[8];
  for (const cue_track& t : tracks) {
    // A track with an empty file name falls under the FILE line before it.
    if (!t.file.empty()) text += "FILE \"" + t.file + "\" BINARY" + eol;
    std::snprintf(number, sizeof number, "%02d", t.number);
    text += std::string("  TRACK ") + number + " " + t.mode + eol;
    if (t.index00) text += "    INDEX 00 " + msf_text(*t.index00) + eol;
    text += "    INDEX 01 " + msf_text(t.index01) + eol;
  }
  return text;
}

fs::path make_bin_cue(const fs::path& iso, const fs::path& bin, sector_format format, uint32_t pregap) {
  write_file(bin, to_raw(read_file(iso), format, pregap));
  // FILE names the bin by its file name only, so the sheet goes beside it.
  cue_track track{bin.filename().string(), std::string(cue_mode(format)), 1, std::nullopt, pregap};
  // For example, a pregap of 150 gives INDEX 00 00:00:00 and INDEX 01 00:02:00, which are the
  // BIN's first frame and the first ISO sector.
  if (pregap > 0) track.index00 = 0;
  fs::path cue = bin;
  cue.replace_extension(".cue");
  write_file(cue, cue_sheet({track}));
  return cue;
}

}  // namespace brc_test
