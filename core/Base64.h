#pragma once

#include <cstdint>
#include <string>

// Standard base64 (RFC 4648 alphabet, "=" padding), as used by the preset text export.
std::string Base64Encode(const uint8_t* data, int32_t size);

// Decodes text into out, which the caller has zero-filled. Decoding stops at the first
// character outside the alphabet ("=" and the terminator included) or when capacity bytes
// are out; returns the number of bytes decoded.
int32_t Base64Decode(const char* text, uint8_t* out, int32_t capacity);
