// PXF expansion. The decoders trust the header and the data as the console's do, and write what the
// console writes (the bitmap schemes in whole groups of 8 texels, a run-length image's last run
// whole), but never past the end of the texture work area, where the palette staging begins.
#include "game/draw/pxf_expand.h"

#include "game/draw/rows/pxf_expand.h"
#include "game/runtime/addresses.h"
#include "game/draw/meter.h"

namespace {

constexpr uint32_t PSM_32 = 0x00, PSM_16 = 0x02, PSM_8 = 0x13, PSM_4 = 0x14;
constexpr uint32_t RLE_BIT = 0x4000;
constexpr uint32_t MARK_COLOUR = 0x00FF00;

// Stores into the work area, each checked against its end.
class stage_writer {
 public:
  stage_writer(Core& c, const char* what) : c_(c), end_(core_addr(c, brc_sym_pxf_area) + PXF_AREA_BYTES), what_(what) {}
  void u8(uint32_t at, uint8_t v) {
    room(at, 1);
    c_.st_u8(at, v);
  }
  void u16(uint32_t at, uint16_t v) {
    room(at, 2);
    c_.st_u16(at, v);
  }
  void u32(uint32_t at, uint32_t v) {
    room(at, 4);
    c_.st_u32(at, v);
  }
  // n bytes copied from src to at.
  void copy(uint32_t at, uint32_t src, uint32_t n) {
    room(at, n);
    c_.copy(at, src, n);
  }

 private:
  void room(uint32_t at, uint32_t n) const {
    if (uint64_t(at) + n > end_) core_raise_what(WASM_RT_TRAP_OOB, what_);
  }
  Core& c_;
  uint64_t end_;
  const char* what_;
};

constexpr const char* kUncompressPast = "PXF_Uncompress: an image would be written past the texture work area";
constexpr const char* kReadPix8Past = "read_pix8: index bytes would be written past the texture work area";

// A palette colour of the 24-bit formats: three bytes, red first.
struct Rgb24 : brc_record<Rgb24> {
  static constexpr field<uint8_t> red{0};
  static constexpr field<uint8_t> green{1};
  static constexpr field<uint8_t> blue{2};
  static constexpr uint32_t bytes = 3;
};
BRC_RECORD(Rgb24, red, green, blue);

uint32_t rgb24(const Core& c, uint32_t p) {
  return uint32_t(c.ld(p, Rgb24::red)) | uint32_t(c.ld(p, Rgb24::green)) << 8 | uint32_t(c.ld(p, Rgb24::blue)) << 16;
}

// The index bytes: run-length coded or whole words.
uint32_t index_bytes(Core& c, stage_writer& out, uint32_t dest, uint32_t src, uint32_t format, int32_t count) {
  if ((format & RLE_BIT) == 0) {
    if (count <= 3) return dest;
    const uint32_t bytes = uint32_t(count / 4) * 4;
    out.copy(dest, src, bytes);
    return dest + bytes;
  }
  uint8_t last = 0;
  while (count > 0) {
    const uint8_t k = c.ld_u8(src++);
    if (k < 0x40) {
      for (uint32_t i = 0; i <= k; ++i) {
        last = c.ld_u8(src++);
        out.u8(dest++, last);
      }
      count -= k + 1;
    } else {
      for (uint32_t i = 0; i < uint32_t(k - 61); ++i) out.u8(dest++, last);
      count -= k - 61;
    }
  }
  return dest;
}

// One bit per texel, bit 7 first, in whole groups of 8; a set bit takes the next colour.
template <uint32_t Size>
void bitmap(Core& c, stage_writer& out, uint32_t d, uint32_t p, int32_t n, uint32_t set) {
  uint32_t colours = p + uint32_t(n / 8);
  for (int32_t i = 0; i < n; i += 8) {
    const uint8_t bits = c.ld_u8(p + uint32_t(i / 8));
    for (uint32_t b = 0; b < 8; ++b) {
      uint32_t texel = 0;
      if (bits & (0x80 >> b)) {
        texel = (Size == 4 ? rgb24(c, colours) : c.ld_u16(colours)) | set;
        colours += Size == 4 ? Rgb24::bytes : 2;
      }
      if (Size == 4)
        out.u32(d, texel);
      else
        out.u16(d, uint16_t(texel));
      d += Size;
    }
  }
}

void expand(Core& c, uint32_t d, uint32_t source) {
  stage_writer out(c, kUncompressPast);
  const uint32_t f = c.ld(source, PxfHeader::format);
  const int32_t n = int32_t(c.ld(source, PxfHeader::width)) * int32_t(c.ld(source, PxfHeader::height));
  if (n == 0) return;
  uint32_t p = source + PxfHeader::bytes;
  const uint32_t scheme = (f >> 12) & 3;
  switch (f & 0xFF) {
    case PSM_32:
      if (scheme == 0) {
        out.copy(d, p, uint32_t(n) * 4);
      } else if (scheme == 1) {
        for (int32_t i = 0; i < n; ++i, p += Rgb24::bytes, d += 4) out.u32(d, rgb24(c, p) | 0x80000000u);
      } else if (scheme == 2) {
        bitmap<4>(c, out, d, p, n, 0x80000000u);
      } else {
        uint32_t colours = p + uint32_t(n);
        for (int32_t i = 0; i < n; ++i, d += 4) {
          const uint32_t alpha = c.ld_u8(p + uint32_t(i));
          uint32_t texel = 0;
          if (alpha != 0) {
            texel = rgb24(c, colours) | alpha << 24;
            colours += Rgb24::bytes;
          }
          out.u32(d, texel);
        }
      }
      return;
    case PSM_16:
      if (scheme == 0 || scheme == 3) {
        out.copy(d, p, uint32_t(n) * 2);
      } else if (scheme == 1) {
        for (int32_t i = 0; i < n; ++i, p += 2, d += 2) out.u16(d, uint16_t(c.ld_u16(p) | 0x0080));
      } else {
        bitmap<2>(c, out, d, p, n, 0x8000);
      }
      return;
    case PSM_8:
    case PSM_4: {
      const bool eight = (f & 0xFF) == PSM_8;
      const uint32_t palette = f & 0xF00;
      const uint32_t bytes = palette == 0 ? (eight ? 1024 : 64) : palette == 0x200 ? (eight ? 512 : 32) : 0;
      out.copy(d, p, bytes);
      read_pix8(c, d + bytes, p + bytes, f, eight ? n : n / 2);
      return;
    }
    default:
      return;
  }
}

}  // namespace

void PXF_Uncompress(Core& c, uint32_t destination, uint32_t source) {
  const uint32_t before = MeterColorChange(c, MARK_COLOUR);
  expand(c, destination, source);
  MeterColorChange(c, before);
}

uint32_t read_pix8(Core& c, uint32_t dest, uint32_t src, uint32_t format, int32_t count) {
  stage_writer out(c, kReadPix8Past);
  return index_bytes(c, out, dest, src, format, count);
}

namespace {
const core_fn_def kFunctions[] = {
    CORE_FN(PXF_Uncompress, 0),
    CORE_FN(read_pix8, 0),
};
}  // namespace
const std::span<const core_fn_def> brc_fns_pxf_expand = kFunctions;
