// The game's compact formatted print: vsprintf over a variadic argument block in guest memory, its
// number formatter (which leaves its digits in the scratch below the guest stack pointer, as the
// game's does, so those bytes enter the state too), and the game's sprintf wrappers.
#include "game/runtime/symbols.h"
#include "game/system/libc.h"
#include "game/system/rows/libc.h"

namespace {

// Room reserved on the guest stack for one number's digits. A 64-bit octal value needs at most 22
// digits, so they always fit.
constexpr uint32_t DIGIT_ROOM = 32;  // the formatter's scratch below the stack pointer
// Only these first 24 bytes are zeroed. The top 8 bytes of the scratch keep whatever the stack
// held before.
constexpr uint32_t DIGIT_CLEAR = 24; // the part of it cleared before each number

// Read byte by byte when %s gets a null pointer. A precision can cut it short, so %.3s gives
// "(nu".
const char kNull[] = "(null)";

// The argument cursor: words in turn, doublewords at the next multiple of 8.
struct arg_cursor {
  const Core& c;
  // Guest address of the next unread argument. It only moves forward.
  uint32_t at;
  uint32_t word() {
    const uint32_t v = c.ld_u32(at);
    at += 4;
    return v;
  }
  uint64_t dword() {
    // Rounds up to a multiple of 8. For example, 0x1004 becomes 0x1008, and 0x1008 stays as it is.
    at = (at + 7u) & ~7u;
    const uint64_t v = c.ld_u64(at);
    at += 8;
    return v;
  }
};

// A count of zero or less writes nothing, so a negative room simply means no padding.
uint32_t pad(Core& c, uint32_t out, uint8_t byte, int64_t n) {
  for (; n > 0; --n) c.st_u8(out++, byte);
  return out;
}

bool is_digit(uint8_t b) { return b >= '0' && b <= '9'; }

}  // namespace

namespace clib {

// Takes the magnitude and the sign character (0 for none). Digits go into the scratch least
// significant first, then are copied out in reverse.
uint32_t put_number(Core& c, uint32_t out, uint64_t value, uint32_t base, int32_t upper, int32_t sign,
                    int32_t width, int32_t precision, uint32_t flags) {
  // Only the bases vsprintf passes: their digits fit the scratch (22 octal digits at most).
  if (base != 8 && base != 10 && base != 16) core_raise(WASM_RT_TRAP_UNREACHABLE);
  guest_frame scratch(c, DIGIT_ROOM);
  const uint32_t digits_at = scratch.addr();
  c.fill(digits_at, 0, DIGIT_CLEAR);
  const char* set = upper ? "0123456789ABCDEF" : "0123456789abcdef";
  int64_t digits = 0;
  // A value of 0 stores no digits. Its single '0' comes from the default precision of 1 below.
  for (; value != 0; value /= base) c.st_u8(digits_at + uint32_t(digits++), uint8_t(set[value % base]));

  const bool given = precision >= 0;
  // An explicit precision of 0 with a value of 0 prints nothing but padding, as in "%5.0d".
  int64_t prec = given ? precision : 1;
  // For %#o of 8, digits are "10" and prec becomes 3, giving "010". A 0 has no digits, so prec
  // stays 1 and it prints just "0".
  if ((flags & PN_ALT) && base == 8 && prec <= digits) prec = digits + 1;  // one leading 0
  const int64_t prefix = (flags & PN_ALT) && base == 16 && digits > 0 ? 2 : 0;
  // For %010.4d of 42: 10 - (0 + 4 + 0) = 6 leading spaces. The '0' flag is ignored because a
  // precision is given.
  const int64_t room = int64_t(width) - ((sign ? 1 : 0) + (prec > digits ? prec : digits) + prefix);
  const bool left = flags & PN_LEFT;

  if (!left && (given || !(flags & PN_ZERO))) out = pad(c, out, ' ', room);
  if (sign) c.st_u8(out++, uint8_t(sign));
  if (prefix) {
    c.st_u8(out++, '0');
    c.st_u8(out++, upper ? 'X' : 'x');
  }
  // Zeros go after the sign and prefix. For %#010x of 255, room = 10 - (2 + 2) = 6, giving
  // "0x000000ff".
  if (!left && (flags & PN_ZERO) && !given) out = pad(c, out, '0', room);
  out = pad(c, out, '0', prec - digits);
  while (digits > 0) c.st_u8(out++, c.ld_u8(digits_at + uint32_t(--digits)));
  if (left) out = pad(c, out, ' ', room);
  return out;
}

// Returns the number of bytes written, not counting the closing NUL.
int32_t vsprintf(Core& c, uint32_t buf, uint32_t fmt, uint32_t ap) {
  arg_cursor args{c, ap};
  uint32_t out = buf;
  for (;;) {
    uint8_t ch = c.ld_u8(fmt++);
    if (ch == 0) break;
    if (ch != '%') {
      c.st_u8(out++, ch);
      continue;
    }

    uint32_t flags = 0;
    for (;;) {
      ch = c.ld_u8(fmt++);
      if (ch == '-') flags |= PN_LEFT;
      else if (ch == '0') flags |= PN_ZERO;
      else if (ch == '#') flags |= PN_ALT;
      else if (ch == '+') flags |= PN_PLUS;
      else if (ch == ' ') flags |= PN_SPACE;
      else break;
    }

    int32_t width = 0;
    if (ch == '*') {
      width = int32_t(args.word());
      if (width < 0) {
        flags |= PN_LEFT;
        // The negation goes through unsigned arithmetic, so INT32_MIN does not overflow.
        width = int32_t(0u - uint32_t(width));
      }
      ch = c.ld_u8(fmt++);
    } else {
      // The digits accumulate in unsigned arithmetic, so an overlong width wraps instead of
      // overflowing.
      for (; is_digit(ch); ch = c.ld_u8(fmt++)) width = int32_t(uint32_t(width) * 10u + (ch - '0'));
    }

    int32_t precision = -1;
    if (ch == '.') {
      ch = c.ld_u8(fmt++);
      if (ch == '*') {
        precision = int32_t(args.word());
        // A negative '*' precision counts as no precision at all.
        if (precision < 0) precision = -1;
        ch = c.ld_u8(fmt++);
      } else {
        // A '.' with no digits following it means a precision of 0.
        precision = 0;
        for (; is_digit(ch); ch = c.ld_u8(fmt++)) precision = int32_t(uint32_t(precision) * 10u + (ch - '0'));
      }
    }

    bool wide = false;
    // 'h' is skipped without narrowing the value. Any 'l' selects 64 bits, so "ll" acts the same
    // as "l".
    for (; ch == 'h' || ch == 'l'; ch = c.ld_u8(fmt++))
      if (ch == 'l') wide = true;

    // When both '+' and ' ' are given, '+' wins.
    const int32_t plus = (flags & PN_PLUS) ? '+' : (flags & PN_SPACE) ? ' ' : 0;
    switch (ch) {
      case 'd':
      case 'i': {
        const int64_t v = wide ? int64_t(args.dword()) : int64_t(int32_t(args.word()));
        // Negating in unsigned arithmetic gives INT64_MIN the magnitude 2^63 without overflow.
        const uint64_t magnitude = v < 0 ? 0 - uint64_t(v) : uint64_t(v);
        out = put_number(c, out, magnitude, 10, 0, v < 0 ? '-' : plus, width, precision, flags);
        break;
      }
      case 'u':
      case 'o':
      case 'x':
      case 'X': {
        const uint64_t v = wide ? args.dword() : args.word();
        const uint32_t base = ch == 'u' ? 10 : ch == 'o' ? 8 : 16;
        out = put_number(c, out, v, base, ch == 'X', 0, width, precision, flags);
        break;
      }
      case 'p':
        // PN_ALT is always set, so a non-zero pointer gets "0x" and a null pointer prints as just
        // "0".
        out = put_number(c, out, args.word(), 16, 0, 0, width, precision, flags | PN_ALT);
        break;
      case 'c': {
        // Only the low byte is printed: 0x141 prints 'A'. The '0' flag is ignored, so padding is
        // always spaces.
        const uint8_t b = uint8_t(args.word());
        if (!(flags & PN_LEFT)) out = pad(c, out, ' ', int64_t(width) - 1);
        c.st_u8(out++, b);
        if (flags & PN_LEFT) out = pad(c, out, ' ', int64_t(width) - 1);
        break;
      }
      case 's': {
        const uint32_t s = args.word();
        auto byte_at = [&](uint32_t i) { return s ? c.ld_u8(s + i) : uint8_t(kNull[i]); };
        uint32_t len = 0;
        while ((precision < 0 || len < uint32_t(precision)) && byte_at(len) != 0) ++len;
        if (!(flags & PN_LEFT)) out = pad(c, out, ' ', int64_t(width) - len);
        for (uint32_t i = 0; i < len; ++i) c.st_u8(out++, byte_at(i));
        if (flags & PN_LEFT) out = pad(c, out, ' ', int64_t(width) - len);
        break;
      }
      case '%':
        c.st_u8(out++, '%');
        break;
      // The format's NUL has already been consumed. Returning here keeps the outer loop from
      // reading past it, so "x%-5" gives "x%".
      case 0:  // a '%' at the end of the format
        c.st_u8(out++, '%');
        c.st_u8(out, 0);
        return int32_t(out - buf);
      // Flags and width are dropped, so "%q" prints "%q" unchanged.
      default:  // printed, not rejected
        c.st_u8(out++, '%');
        c.st_u8(out++, ch);
        break;
    }
  }
  c.st_u8(out, 0);
  return int32_t(out - buf);
}

int32_t sprintf(Core& c, uint32_t buf, uint32_t fmt, uint32_t ap) {
  guest_frame frame(c, 16);
  // The argument pointer is kept in the top word of the frame. vsprintf's digit scratch lies below
  // this frame.
  c.st_u32(frame.addr(12), ap);
  return vsprintf(c, buf, fmt, ap);
}

uint32_t G_sprintf(Core& c, uint32_t buf, uint32_t fmt, uint32_t ap) {
  guest_frame frame(c, 16);
  // Later conversions read the frame's next words, which hold whatever the stack had there.
  c.st_u32(frame.addr(), c.ld_u32(ap));  // only the first argument word goes on
  // With a null buf, the output goes to the shared print buffer, whose address is returned.
  const uint32_t target = buf ? buf : brc_sym_print_buf;
  sprintf(c, target, fmt, frame.addr());
  return target;
}

uint32_t G_sprintf_arg1(Core& c, uint32_t fmt, uint32_t a) {
  guest_frame frame(c, 16);
  // The arguments are laid out as consecutive words in the frame, which then serves as the
  // argument block.
  c.st_u32(frame.addr(), a);
  sprintf(c, brc_sym_print_buf, fmt, frame.addr());
  return brc_sym_print_buf;
}

uint32_t G_sprintf_arg2(Core& c, uint32_t fmt, uint32_t a, uint32_t b) {
  guest_frame frame(c, 16);
  c.st_u32(frame.addr(), a);
  c.st_u32(frame.addr(4), b);
  sprintf(c, brc_sym_print_buf, fmt, frame.addr());
  return brc_sym_print_buf;
}

uint32_t G_sprintf_arg3(Core& c, uint32_t fmt, uint32_t a, uint32_t b, uint32_t x) {
  guest_frame frame(c, 16);
  c.st_u32(frame.addr(), a);
  c.st_u32(frame.addr(4), b);
  c.st_u32(frame.addr(8), x);
  sprintf(c, brc_sym_print_buf, fmt, frame.addr());
  return brc_sym_print_buf;
}

}  // namespace clib
