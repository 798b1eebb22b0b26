#pragma once

#include <cstddef>

// Length of the well-formed UTF-8 character at s, of which at most n bytes may be read, or
// 0 for a malformed, overlong or truncated sequence, a surrogate or a value past U+10FFFF.
// A terminating zero byte ends a sequence early like any other non-continuation byte. When
// codePoint is given it receives the character's value.
std::size_t Utf8CharLength(const unsigned char* s, std::size_t n,
                           unsigned int* codePoint = nullptr);
