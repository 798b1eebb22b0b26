/*
 * Tests the append-and-read byte buffer. Values added with the Put calls come back from the Get
 * calls at a running position. Each Put returns the new size, and each Get returns the next
 * position, or -1 when the read would leave the data, with the output left unchanged. A string is
 * stored as a 32-bit length followed by its bytes. An append with a negative length or null data
 * adds nothing, and capacity grows in whole 4096-byte pages with a reserve.
 */
#include "core/StateChunk.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <string>

TEST(StateChunk, ValuesRoundTripInNativeLittleEndianOrder)
{
  StateChunk c;
  EXPECT_EQ(c.Size(), 0);
  EXPECT_EQ(c.Data(), nullptr);
  // The sizes add up: a 4-byte int (4), an 8-byte double (12), one byte (13), then the string as a
  // 4-byte length plus five characters (22).
  EXPECT_EQ(c.PutInt32(0x70666674), 4);
  EXPECT_EQ(c.PutDouble(-6.25), 12);
  EXPECT_EQ(c.PutByte(0xAB), 13);
  EXPECT_EQ(c.PutString("Empty"), 22);
  // The int's bytes, lowest first, as the value lies in memory on a little-endian processor.
  const uint8_t code[4] = {0x74, 0x66, 0x66, 0x70};
  EXPECT_EQ(std::memcmp(c.Data(), code, 4), 0);

  int32_t i = 0;
  double d = 0;
  uint8_t b = 0;
  std::string s;
  // Each Get returns the position after what it read, so the calls chain, and ending at 22 shows
  // no byte was skipped or read twice.
  int32_t pos = c.GetInt32(0, &i);
  pos = c.GetDouble(pos, &d);
  pos = c.GetByte(pos, &b);
  pos = c.GetString(pos, &s);
  EXPECT_EQ(pos, 22);
  EXPECT_EQ(i, 0x70666674);
  EXPECT_EQ(d, -6.25);
  EXPECT_EQ(b, 0xAB);
  EXPECT_EQ(s, "Empty");

  StateChunk copy;
  copy.PutByte(1);
  // The other chunk's 22 bytes go after the one byte already there: 1 + 22 = 23.
  EXPECT_EQ(copy.PutChunk(c), 23);
  EXPECT_EQ(std::memcmp(copy.Data() + 1, c.Data(), 22), 0);
  // The source is the destination, so the 22 bytes present before the call must be what gets
  // appended.
  EXPECT_EQ(c.PutChunk(c), 44);  // appending to itself doubles it
  EXPECT_EQ(std::memcmp(c.Data() + 22, c.Data(), 22), 0);

  // After Clear the chunk is as empty as a fresh one, down to having no data pointer.
  c.Clear();
  EXPECT_EQ(c.Size(), 0);
  EXPECT_EQ(c.Data(), nullptr);
}

TEST(StateChunk, ReadsOutsideTheDataFailAndLeaveTheValue)
{
  StateChunk c;
  c.PutInt32(7);
  c.PutByte(9);  // 5 bytes
  // With 5 bytes, a 4-byte int fits only at positions 0 and 1, since position 2 would need bytes 2
  // to 5. For max - 1, position + 4 overflows int32, and min is negative.
  struct Case
  {
    int32_t position;
    bool ok;
  } cases[] = {
      {-1, false},
      {0, true},
      {1, true},
      {2, false},
      {5, false},
      {std::numeric_limits<int32_t>::max() - 1, false},
      {std::numeric_limits<int32_t>::min(), false},
  };
  for (const Case& k : cases)
  {
    int32_t v = 1234;
    const int32_t next = c.GetInt32(k.position, &v);
    // Success returns position + 4, and every failure returns -1.
    EXPECT_EQ(next, k.ok ? k.position + 4 : -1) << k.position;
    if (!k.ok)
    {
      EXPECT_EQ(v, 1234) << "value touched at " << k.position;
    }
  }
  double d = 5.0;
  EXPECT_EQ(c.GetDouble(0, &d), -1);  // 8 bytes do not fit into 5
  EXPECT_EQ(d, 5.0);
  uint8_t b = 0;
  EXPECT_EQ(c.GetByte(4, &b), 5);
  EXPECT_EQ(b, 9);
  EXPECT_EQ(c.GetByte(5, &b), -1);
  EXPECT_EQ(c.GetByte(-1, &b), -1);
}

TEST(StateChunk, StringReading)
{
  // The zero-byte case ends the text at the zero byte, yet the position still passes all five
  // stored bytes (4 + 5 = 9). Lengths past the data, negative lengths, or lengths so large that
  // position + length overflows return -1 and leave the string as it was.
  struct Case
  {
    const char* what;
    int32_t length;
    std::string bytes;
    int32_t next;
    std::string text;
  } cases[] = {
      {"empty", 0, "", 4, ""},
      {"plain", 3, "abc", 7, "abc"},
      {"cut at zero byte", 5, std::string("ab\0cd", 5), 9, "ab"},
      {"length beyond data", 10, "abc", -1, "unchanged"},
      {"negative length", -3, "abc", -1, "unchanged"},
      {"huge length", std::numeric_limits<int32_t>::max(), "abc", -1, "unchanged"},
  };
  for (const Case& k : cases)
  {
    StateChunk c;
    c.PutInt32(k.length);
    c.PutBytes(k.bytes.data(), static_cast<int32_t>(k.bytes.size()));
    std::string text = "unchanged";
    EXPECT_EQ(c.GetString(0, &text), k.next) << k.what;
    EXPECT_EQ(text, k.text) << k.what;
  }
  // One byte cannot hold the 4-byte length prefix.
  StateChunk shortChunk;
  shortChunk.PutByte(1);
  std::string text;
  EXPECT_EQ(shortChunk.GetString(0, &text), -1);
}

TEST(StateChunk, RejectsNegativeOrNullAppends)
{
  StateChunk c;
  const uint8_t bytes[3] = {1, 2, 3};
  EXPECT_EQ(c.PutBytes(bytes, -1), 0);
  EXPECT_EQ(c.PutBytes(nullptr, 3), 0);
  // A null string is written as a zero length, which grows the chunk by 4.
  EXPECT_EQ(c.PutString(nullptr), 4);  // the empty text: a zero length
  int32_t length = -1;
  c.GetInt32(0, &length);
  EXPECT_EQ(length, 0);
}

TEST(StateChunk, GrowsInWholePagesWithAReserve)
{
  StateChunk c;
  c.PutByte(0);
  // 1 byte plus a 4096-byte reserve is 4097, and rounding up to whole 4096-byte pages gives 8192.
  EXPECT_EQ(c.Capacity(), 8192);  // 1 byte + at least 4096 reserve, rounded to pages
  const int32_t before = c.Capacity();
  for (int i = 1; i < 8192; ++i)
    c.PutByte(0);
  EXPECT_EQ(c.Capacity(), before);  // no reallocation until it is full
  // The 8193rd byte no longer fits, so the new capacity is again whole pages, holding at least the
  // reserve beyond the size.
  c.PutByte(0);
  EXPECT_EQ(c.Capacity() % 4096, 0);
  EXPECT_GE(c.Capacity(), 8193 + 4096);
}
