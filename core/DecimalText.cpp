#include "core/DecimalText.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include <locale.h>

char* FormatDecimal(char* out, size_t capacity, double value, int decimals)
{
  if (!out || capacity == 0)
    return out;
  // The largest double has 309 integer digits; with sign, point and decimals this holds it.
  char text[400];
  const int precision = std::clamp(decimals, 0, 60);
  const auto result = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed,
                                    precision);
  const size_t length = result.ec == std::errc() ? static_cast<size_t>(result.ptr - text) : 0;
  const size_t kept = std::min(length, capacity - 1);
  std::memcpy(out, text, kept);
  out[kept] = '\0';
  return out;
}

std::optional<double> ParseLeadingDecimal(const char* text)
{
  if (!text)
    return std::nullopt;
  // The "C" locale object lives for the whole process; strtod_l never consults the global one.
  static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
  char* end = nullptr;
  const double value = cLocale ? strtod_l(text, &end, cLocale) : std::strtod(text, &end);
  if (end == text)
    return std::nullopt;
  return value;
}

double NearestDecimalWithin(double value, int decimals, double tolerance)
{
  if (!std::isfinite(value) || !(tolerance > 0.0) || !std::isfinite(tolerance))
    return value;
  const double scale = std::pow(10.0, std::clamp(decimals, 0, 15));
  const double nearest = std::round(value * scale) / scale;
  return std::fabs(value - nearest) <= tolerance ? nearest : value;
}
