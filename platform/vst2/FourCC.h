#pragma once

#include <array>
#include <cstdint>

// Four-character codes are packed big-endian into an int32, 'VstP' == 0x56737450: plug-in and
// maker ids, the record's magic, and the codes of state chunks and program/bank files.
constexpr int32_t VstFourCC(char a, char b, char c, char d)
{
  return static_cast<int32_t>((static_cast<uint32_t>(static_cast<uint8_t>(a)) << 24) |
                              (static_cast<uint32_t>(static_cast<uint8_t>(b)) << 16) |
                              (static_cast<uint32_t>(static_cast<uint8_t>(c)) << 8) |
                              static_cast<uint32_t>(static_cast<uint8_t>(d)));
}

// The four characters of a code, first to last.
constexpr std::array<char, 4> VstFourCCChars(int32_t code)
{
  const auto bits = static_cast<uint32_t>(code);
  return {static_cast<char>(bits >> 24), static_cast<char>((bits >> 16) & 0xff),
          static_cast<char>((bits >> 8) & 0xff), static_cast<char>(bits & 0xff)};
}
