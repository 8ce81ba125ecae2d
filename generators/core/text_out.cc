#include "text_out.h"

namespace {

// The decimal digits of a magnitude, most significant first; returns how many. An unsigned
// magnitude covers the most negative int too.
int DecimalDigits(unsigned magnitude, char* digits) {
  char reversed[16];
  int n = 0;
  do {
    reversed[n++] = static_cast<char>('0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude != 0);
  for (int i = 0; i < n; ++i) digits[i] = reversed[n - 1 - i];
  return n;
}

// As printf writes %0<width>d: the sign first, then zeros up to the width, then the digits.
void PutSignedPadded(TextOut& out, int value, int width) {
  char text[32];
  int length = 0;
  const unsigned magnitude =
      value < 0 ? 0u - static_cast<unsigned>(value) : static_cast<unsigned>(value);
  if (value < 0) text[length++] = '-';
  char digits[16];
  const int count = DecimalDigits(magnitude, digits);
  for (int pad = length + count; pad < width; ++pad) text[length++] = '0';
  for (int i = 0; i < count; ++i) text[length++] = digits[i];
  PutText(out, text, static_cast<std::size_t>(length));
}

}  // namespace

void StartText(TextOut& out, std::FILE* file) {
  out.file = file;
  out.used = 0;
}

void FlushText(TextOut& out) {
  if (out.used != 0) std::fwrite(out.block, 1, out.used, out.file);
  out.used = 0;
}

void PutDecimal(TextOut& out, int value) { PutSignedPadded(out, value, 0); }

void PutZeroPadded(TextOut& out, int value, int width) { PutSignedPadded(out, value, width); }

void PutHex4(TextOut& out, unsigned value) {
  static const char kHexDigits[] = "0123456789abcdef";
  // Every label number of the built-in heights has four digits; larger ones print in full.
  if (value <= 0xffff) {
    const char text[4] = {kHexDigits[value >> 12], kHexDigits[(value >> 8) & 0xf],
                          kHexDigits[(value >> 4) & 0xf], kHexDigits[value & 0xf]};
    PutText(out, text, 4);
    return;
  }
  char reversed[8];
  int n = 0;
  for (; value != 0; value >>= 4) reversed[n++] = kHexDigits[value & 0xf];
  char text[8];
  for (int i = 0; i < n; ++i) text[i] = reversed[n - 1 - i];
  PutText(out, text, static_cast<std::size_t>(n));
}
