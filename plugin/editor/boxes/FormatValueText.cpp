/*
 * Writes a double as value-box text. NaN and infinities become words, and zero or fewer decimals
 * give a truncated 32-bit integer. Otherwise a six-decimal fixed text is cut to the requested
 * decimals (six at most), and a cut that reads as zero becomes "0." and zeros. Results are cut to
 * the caller's buffer and terminated.
 */
#include "plugin/editor/boxes/FormatValueText.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

namespace
{

size_t CopyOut(const char* text, size_t length, char* out, size_t capacity)
{
  if (!out || capacity == 0)
    return 0;
  // Keeps one byte for the terminator; the length returned leaves it out.
  const size_t n = std::min(length, capacity - 1);
  std::memcpy(out, text, n);
  out[n] = '\0';
  return n;
}

bool ReadsAsZero(const char* text, size_t length)
{
  const char* begin = text;
  const char* end = text + length;
  if (begin != end && (*begin == '-' || *begin == '+'))
    ++begin;
  double parsed = 0.0;
  const auto result = std::from_chars(begin, end, parsed);
  // A text that does not parse counts as zero as well.
  return result.ec != std::errc() || parsed == 0.0;
}

}  // namespace

size_t FormatValueText(double value, int decimals, char* out, size_t capacity)
{
  if (value == 0.0)
    value = 0.0;  // drops the sign of -0.0

  if (std::isnan(value))
    return CopyOut("nan", 3, out, capacity);
  if (std::isinf(value))
    return value < 0 ? CopyOut("-inf", 4, out, capacity) : CopyOut("inf", 3, out, capacity);

  // The largest six-decimal text of a double: sign, 309 integer digits, point, six decimals.
  char text[330];

  if (decimals <= 0)
  {
    // Cut toward zero; values beyond the 32-bit range stop at its ends instead of overflowing.
    const double cut = std::trunc(value);
    const double clamped = std::clamp(cut, static_cast<double>(std::numeric_limits<int32_t>::min()),
                                      static_cast<double>(std::numeric_limits<int32_t>::max()));
    const auto r = std::to_chars(text, text + sizeof text, static_cast<int32_t>(clamped));
    return CopyOut(text, static_cast<size_t>(r.ptr - text), out, capacity);
  }

  // Counts the characters to keep: the sign, the integer digits (one for magnitudes below 1), the
  // point and the decimals. For example, -12.345 with 2 decimals gives 1 + 2 + 1 + 2 = 6, which
  // cuts "-12.345000" to "-12.34".
  size_t keep = value < 0 ? 1 : 0;
  double magnitude = std::fabs(value);
  if (magnitude < 1.0)
  {
    keep += 1;
  }
  else
  {
    while (magnitude >= 1.0)
    {
      magnitude /= 10.0;
      ++keep;
    }
  }
  keep += 1 + static_cast<size_t>(decimals);

  const auto r = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, 6);
  const size_t length = std::min(keep, static_cast<size_t>(r.ptr - text));

  // A cut such as "-0.00" for -0.001 reads as zero and becomes the unsigned "0.00".
  if (ReadsAsZero(text, length))
  {
    char zero[8] = "0.";
    // At most six zeros fit after "0." in the eight-byte buffer.
    const int zeros = std::min(decimals, 6);
    std::memset(zero + 2, '0', static_cast<size_t>(zeros));
    return CopyOut(zero, 2 + static_cast<size_t>(zeros), out, capacity);
  }
  return CopyOut(text, length, out, capacity);
}

std::string FormatValueText(double value, int decimals)
{
  char text[340];
  const size_t n = FormatValueText(value, decimals, text, sizeof text);
  return std::string(text, n);
}
