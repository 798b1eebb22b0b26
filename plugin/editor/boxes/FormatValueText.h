#pragma once

#include <cstddef>
#include <string>

// A number as text with a fixed number of decimals, cut from its six-decimal form rather
// than rounded, and never with a minus sign on a value that shows as zero.
//
// decimals = 0 gives the value truncated toward zero to an integer ("-0.7" -> "0");
// decimals >= 1 keeps the integer digits of the value and `decimals` characters after the
// point of its six-decimal text (2.345 -> "2.34"; 9.9999996 -> "10.0", because the digits
// are counted on the value but the characters come from its rounded text).
//
// The text is independent of the process locale. Non-finite values give "inf", "-inf" or
// "nan". The buffer form writes at most capacity - 1 characters and a terminator, and
// returns the number of characters written; it allocates nothing.
size_t FormatValueText(double value, int decimals, char* out, size_t capacity);
std::string FormatValueText(double value, int decimals);
