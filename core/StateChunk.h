#pragma once

#include <cstdint>
#include <string>
#include <vector>

// A growable byte buffer that holds every saved form of the plug-in's state. Values are
// appended in native (little-endian) order and read back with a moving position: each read
// returns the next position, or -1 when the value does not lie wholly inside the data. A
// position of -1 makes every following read fail, so a run of reads is checked once at its end.
class StateChunk
{
public:
  void Clear();
  int32_t Size() const { return static_cast<int32_t>(mBytes.size()); }
  // Null while the chunk is empty.
  const uint8_t* Data() const { return mBytes.empty() ? nullptr : mBytes.data(); }
  uint8_t* Data() { return mBytes.empty() ? nullptr : mBytes.data(); }

  // Appends return the new size. An append that would pass the int32 size limit, or a
  // negative or null byte run, adds nothing.
  int32_t PutInt32(int32_t value);
  int32_t PutDouble(double value);
  int32_t PutByte(uint8_t value);
  int32_t PutBytes(const void* bytes, int32_t n);
  int32_t PutChunk(const StateChunk& other);
  // int32 length without terminator, then the text's bytes. Null is the empty text.
  int32_t PutString(const char* text);

  int32_t GetInt32(int32_t position, int32_t* value) const;
  int32_t GetDouble(int32_t position, double* value) const;
  int32_t GetByte(int32_t position, uint8_t* value) const;
  // Copies n bytes out; fails as a whole when they do not all lie inside the data.
  int32_t GetBytes(int32_t position, void* out, int32_t n) const;
  // Reads a PutString text; it is cut at its first zero byte. A negative stored length is a
  // failed read.
  int32_t GetString(int32_t position, std::string* text) const;

  // Bytes the buffer can hold before it must reallocate.
  int32_t Capacity() const { return static_cast<int32_t>(mBytes.capacity()); }

private:
  // Makes room for n more bytes; false when the size would pass the int32 limit.
  bool Grow(int32_t n);

  std::vector<uint8_t> mBytes;
};
