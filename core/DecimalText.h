#pragma once

#include <cstddef>
#include <optional>

// A number as "%.*f" writes it in the "C" locale, whatever locale the host process has set:
// hosts may switch LC_NUMERIC to one with a decimal comma, and the display texts and exported
// source lines must not change with it. Writes at most capacity bytes including the
// terminator, cutting a longer text as snprintf does; returns out.
char* FormatDecimal(char* out, size_t capacity, double value, int decimals);

// The number at the start of text as strtod reads it in the "C" locale (leading blanks and a
// sign allowed, the longest valid number), whatever locale the host process has set; nothing
// when the text starts with no number. "inf", "nan" and numbers beyond a double's range read
// as strtod reads them: the caller decides whether they are values.
std::optional<double> ParseLeadingDecimal(const char* text);

// The multiple of 10^-decimals nearest to value when value lies within tolerance of it, else
// value itself. Texts that cut a value rather than round it use this first, so that a whole
// value that came back from a host as 1.9999999 (its normalised position stored as a 32-bit
// float) reads 2, not 1, while 1.99 still reads 1.
double NearestDecimalWithin(double value, int decimals, double tolerance);

// The largest error a value picks up when its normalised position in a range `span` wide
// travels as a 32-bit float and back (half a float step below 1 is 2^-25), with room to
// spare for the double arithmetic around it.
constexpr double FloatPositionNoise(double span) { return span * (1.0 / 8388608.0); }  // 2^-23
