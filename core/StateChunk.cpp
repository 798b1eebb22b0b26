/*
 * Implements the StateChunk buffer. Every append goes through PutBytes, which asks Grow for room
 * under the int32 size limit before inserting. Every read goes through GetBytes, which checks the
 * range with Fits and returns the next position or -1. Strings are a length word followed by raw
 * bytes, and GetString checks the stored length against the data before copying anything.
 */
#include "core/StateChunk.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace
{

constexpr size_t kPage = 4096;
constexpr size_t kMinReserve = 4096;
constexpr size_t kMaxReserve = 4u << 20;
// Capping the size at INT32_MAX keeps Size() and every returned position representable as an
// int32.
constexpr size_t kMaxSize = static_cast<size_t>(std::numeric_limits<int32_t>::max());

// Whether n bytes starting at position lie inside size bytes (overflow-safe).
bool Fits(int32_t position, int32_t n, int32_t size)
{
  // Summing in 64 bits keeps position + n from wrapping: position 2147483640 with n 16 gives
  // 2147483656, which exceeds any size instead of turning negative.
  return position >= 0 && n >= 0 && static_cast<int64_t>(position) + n <= size;
}

}  // namespace

void StateChunk::Clear() { mBytes.clear(); }

bool StateChunk::Grow(int32_t n)
{
  const size_t newSize = mBytes.size() + static_cast<size_t>(n);
  if (newSize > kMaxSize)
    return false;
  if (newSize > mBytes.capacity())
  {
    // Reallocate seldom: keep a reserve of about half the new size, in whole pages.
    const size_t reserve = std::clamp(newSize / 2, kMinReserve, kMaxReserve);
    size_t capacity = (newSize + reserve + kPage - 1) / kPage * kPage;
    capacity = std::min(capacity, kMaxSize);
    mBytes.reserve(capacity);
  }
  return true;
}

int32_t StateChunk::PutBytes(const void* bytes, int32_t n)
{
  // A refused append returns the unchanged size, so a caller detects it only by comparing sizes.
  if (!bytes || n <= 0 || !Grow(n))
    return Size();
  const uint8_t* p = static_cast<const uint8_t*>(bytes);
  mBytes.insert(mBytes.end(), p, p + n);
  return Size();
}

int32_t StateChunk::PutInt32(int32_t value) { return PutBytes(&value, sizeof value); }

int32_t StateChunk::PutDouble(double value) { return PutBytes(&value, sizeof value); }

int32_t StateChunk::PutByte(uint8_t value) { return PutBytes(&value, 1); }

int32_t StateChunk::PutChunk(const StateChunk& other)
{
  if (&other == this)
  {
    // Appending to itself: copy first, the insert may reallocate.
    const std::vector<uint8_t> copy(mBytes);
    return PutBytes(copy.data(), static_cast<int32_t>(copy.size()));
  }
  return PutBytes(other.Data(), other.Size());
}

int32_t StateChunk::PutString(const char* text)
{
  const size_t length = text ? std::strlen(text) : 0;
  // Length and length word are checked together before either is written, so a refused text leaves
  // no stray length word behind.
  if (length > kMaxSize - sizeof(int32_t) - mBytes.size())
    return Size();
  PutInt32(static_cast<int32_t>(length));
  return PutBytes(text, static_cast<int32_t>(length));
}

int32_t StateChunk::GetBytes(int32_t position, void* out, int32_t n) const
{
  if (!Fits(position, n, Size()))
    return -1;
  // Skipping the copy for zero bytes lets an empty read pass a null destination.
  if (n > 0)
    std::memcpy(out, mBytes.data() + position, static_cast<size_t>(n));
  return position + n;
}

int32_t StateChunk::GetInt32(int32_t position, int32_t* value) const
{
  return GetBytes(position, value, sizeof *value);
}

int32_t StateChunk::GetDouble(int32_t position, double* value) const
{
  return GetBytes(position, value, sizeof *value);
}

int32_t StateChunk::GetByte(int32_t position, uint8_t* value) const
{
  return GetBytes(position, value, 1);
}

int32_t StateChunk::GetString(int32_t position, std::string* text) const
{
  int32_t length = 0;
  const int32_t start = GetInt32(position, &length);
  if (start < 0 || length < 0 || !Fits(start, length, Size()))
    return -1;
  const char* p = reinterpret_cast<const char*>(mBytes.data()) + start;
  // A zero length reads the empty text without touching the buffer. A cut text still returns the
  // position after the full stored length, so the following reads stay aligned.
  const void* zero = length > 0 ? std::memchr(p, 0, static_cast<size_t>(length)) : nullptr;
  const size_t kept = zero ? static_cast<size_t>(static_cast<const char*>(zero) - p)
                           : static_cast<size_t>(length);
  text->assign(p, kept);
  return start + length;
}
