#pragma once

#include <cstddef>

// A number as "%.*f" writes it in the "C" locale, whatever locale the host process has set:
// hosts may switch LC_NUMERIC to one with a decimal comma, and the display texts and exported
// source lines must not change with it. Writes at most capacity bytes including the
// terminator, cutting a longer text as snprintf does; returns out.
char* FormatDecimal(char* out, size_t capacity, double value, int decimals);

// The number at the start of text as strtod reads it in the "C" locale (leading blanks and a
// sign allowed, the longest valid number), whatever locale the host process has set; 0 when
// the text starts with no number.
double ParseLeadingDecimal(const char* text);
