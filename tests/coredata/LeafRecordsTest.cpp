/*
 * Checks the small stand-alone record helpers through case tables: host identification from a name
 * string, host display names, MIDI and SysEx message records, and Base64 encoding and decoding.
 * The cases include null, empty, negative and out-of-range inputs, and each one checks the exact
 * output. The tables that write into buffers also place guard bytes, or check neighbouring bytes,
 * to prove that nothing is written past the given capacity.
 */
#include "core/Base64.h"
#include "core/HostIdentification.h"
#include "core/MidiMessage.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

// Matching ignores case and looks for substrings. When a text contains two host names, the fixed
// order of the checks decides the result, not the position in the text: "Cubase with reaper
// inside" gives 3, not 1. "Studio One" alone gives 0 while "PreSonus Studio One" gives 26. Null
// and empty text give 0.
TEST(HostIdentification, OrderedCaseInsensitiveSubstrings)
{
  struct Case
  {
    const char* text;
    int32_t kind;
  } cases[] = {
      {"REAPER", 1},
      {"Cubase with reaper inside", 3},
      {"Logic Pro and Ableton Live", 9},  // "live" is tested before "logic"
      {"Logic Pro X", 21},
      {"Digital Performer 11", 23},
      {"digital cubase", 3},
      {"Studio One", 0},
      {"PreSonus Studio One", 26},
      {"VST3PluginTestHost", 27},
      {"Ardour", 28},
      {"WaveLab", 31},
      {"Bitwig Studio", 0},
      {"", 0},
      {nullptr, 0},
  };
  for (const Case& k : cases)
    EXPECT_EQ(IdentifyHost(k.text), k.kind) << (k.text ? k.text : "(null)");
}

TEST(HostIdentification, LooksOnlyAtTheFirst255Bytes)
{
  // Exactly 255 filler bytes push "reaper" wholly outside the inspected prefix, so the result is
  // 0.
  std::string text(255, 'x');
  EXPECT_EQ(IdentifyHost((text + "reaper").c_str()), 0);
  // Writing "reaper" at 249 covers bytes 249 to 254, so its last letter is the 255th byte and the
  // name is found.
  text.replace(249, 6, "reaper");
  EXPECT_EQ(IdentifyHost(text.c_str()), 1);
}

// Kinds with no name give "Unknown" whether they fall inside the range (12, 19) or outside it (-1,
// 32). The pointer-returning form and the buffer-filling form must agree.
TEST(HostIdentification, DisplayNames)
{
  struct Case
  {
    int32_t kind;
    const char* name;
  } cases[] = {
      {0, "Unknown"},
      {-1, "Unknown"},
      {32, "Unknown"},
      {12, "Unknown"},
      {19, "Unknown"},
      {1, "Reaper"},
      {6, "Vegas"},
      {13, "VSTScanner"},
      {23, "DigitalPerformer"},
      {27, "VST3PluginTestHost"},
      {31, "WaveLab"},
  };
  for (const Case& k : cases)
  {
    EXPECT_STREQ(HostDisplayName(k.kind), k.name) << k.kind;
    char out[kHostDisplayNameSize];
    // out has the kHostDisplayNameSize bytes that the later loop checks every name against,
    // leaving room for the terminator.
    HostDisplayName(k.kind, out);
    EXPECT_STREQ(out, k.name) << k.kind;
  }
  // Every identifiable host has a name that fits the output field.
  for (int32_t kind = -2; kind < 40; ++kind)
    EXPECT_LT(std::strlen(HostDisplayName(kind)), static_cast<size_t>(kHostDisplayNameSize));
}

// Note-on puts kind 9 in the high nibble of status and the channel in the low nibble, so channel 1
// gives 0x91. Inspectors that belong to other kinds, such as Program and ControlChangeValue,
// return -1 here.
TEST(MidiMessage, NoteOnAndInspectors)
{
  MidiMessage m;
  m.MakeNoteOn(60, 100, 12, 1);
  EXPECT_EQ(m.status, 0x91);
  EXPECT_EQ(m.data1, 60);
  EXPECT_EQ(m.data2, 100);
  EXPECT_EQ(m.offset, 12);
  EXPECT_EQ(m.StatusKind(), 9);
  EXPECT_EQ(m.Channel(), 1);
  EXPECT_EQ(m.NoteNumber(), 60);
  EXPECT_EQ(m.Velocity(), 100);
  EXPECT_EQ(m.Program(), -1);
  EXPECT_EQ(m.ControlChangeValue(60), -1.0);
  EXPECT_STREQ(StatusKindName(m.StatusKind()), "noteon");

  // Channel 15 gives status 0x8F, and data2 is 0 after the call.
  m.MakeNoteOff(61, 3, 15);
  EXPECT_EQ(m.status, 0x8F);
  EXPECT_EQ(m.data2, 0);
  EXPECT_EQ(m.Velocity(), 0);

  // A channel outside 0..15 must not change the kind.
  m.MakeNoteOn(60, 1, 0, 17);
  // Channel 17 leaves the kind at 9 and reads back as 1, which is its low four bits (17 & 15 = 1).
  EXPECT_EQ(m.StatusKind(), 9);
  EXPECT_EQ(m.Channel(), 1);

  m.Clear();
  EXPECT_EQ(m.status, 0);
  EXPECT_EQ(m.offset, 0);
}

// Each kind-specific accessor answers only for its own kind and returns -1 otherwise. A status
// below 0x80 (a data byte) and statuses from 0xF0 up both give kind 0. ControlChangeIndex returns
// data1 for every status, and PitchWheel returns 0.0 when the status is not a pitch wheel.
TEST(MidiMessage, KindSpecificAccessors)
{
  struct Case
  {
    uint8_t status, data1, data2;
    int32_t kind, note, velocity, poly, channelAt, program;
  } cases[] = {
      {0xA2, 64, 33, 10, 64, -1, 33, -1, -1},
      {0xD0, 70, 0, 13, -1, -1, -1, 70, -1},
      {0xC5, 12, 0, 12, -1, -1, -1, -1, 12},
      {0x40, 1, 2, 0, -1, -1, -1, -1, -1},  // running-status data byte
      {0xF8, 1, 2, 0, -1, -1, -1, -1, -1},  // system real-time
      {0xF0, 1, 2, 0, -1, -1, -1, -1, -1},
  };
  for (const Case& k : cases)
  {
    MidiMessage m;
    m.status = k.status;
    m.data1 = k.data1;
    m.data2 = k.data2;
    EXPECT_EQ(m.StatusKind(), k.kind) << int(k.status);
    EXPECT_EQ(m.NoteNumber(), k.note) << int(k.status);
    EXPECT_EQ(m.Velocity(), k.velocity) << int(k.status);
    EXPECT_EQ(m.PolyAftertouch(), k.poly) << int(k.status);
    EXPECT_EQ(m.ChannelAftertouch(), k.channelAt) << int(k.status);
    EXPECT_EQ(m.Program(), k.program) << int(k.status);
    EXPECT_EQ(m.ControlChangeIndex(), k.data1);
    EXPECT_EQ(m.PitchWheel(), 0.0);
  }
}

// Values are clamped to -1..1 and mapped onto 14 bits, with 0 at 8192 (data1 0, data2 64). For
// example, 0.5 gives 8192 + 4096 = 12288, which is data1 0 and data2 96. Infinite-looking inputs
// such as 1e300 clamp the same way.
TEST(MidiMessage, PitchWheelLimits)
{
  struct Case
  {
    double value;
    uint8_t d1, d2;
  } cases[] = {
      {0.0, 0, 64}, {1.0, 127, 127}, {-1.0, 0, 0},      {2.0, 127, 127},
      {-2.0, 0, 0}, {0.5, 0, 96},    {1e300, 127, 127}, {-1e300, 0, 0},
  };
  for (const Case& k : cases)
  {
    MidiMessage m;
    m.MakePitchWheel(k.value, 3);
    EXPECT_EQ(m.status, 0xE3) << k.value;
    EXPECT_EQ(m.data1, k.d1) << k.value;
    EXPECT_EQ(m.data2, k.d2) << k.value;
    EXPECT_EQ(m.offset, 0);
  }
  MidiMessage m;
  m.status = 0xE0;
  m.data1 = 0;
  m.data2 = 64;
  EXPECT_EQ(m.PitchWheel(), 0.0);
  m.data1 = m.data2 = 127;
  // The top value 16383 decodes to 8191/8192, not 1.0, because 0 sits at 8192 and not at the
  // midpoint of the range.
  EXPECT_EQ(m.PitchWheel(), 8191.0 / 8192.0);
  m.data1 = m.data2 = 0;
  EXPECT_EQ(m.PitchWheel(), -1.0);
}

// 0.5 * 127 = 63.5 is stored as 63, so the fraction is dropped rather than rounded up.
// ControlChangeValue returns data2 / 127 only when asked about the stored controller, and -1 for
// any other.
TEST(MidiMessage, ControlChange)
{
  MidiMessage m;
  m.MakeControlChange(7, 0.5, 0);
  EXPECT_EQ(m.status, 0xB0);
  EXPECT_EQ(m.data1, 7);
  EXPECT_EQ(m.data2, 63);
  EXPECT_DOUBLE_EQ(m.ControlChangeValue(7), 63.0 / 127.0);
  EXPECT_EQ(m.ControlChangeValue(8), -1.0);
  m.MakeControlChange(7, 1.0, 0);
  EXPECT_EQ(m.data2, 127);
  // Out of range values stay valid 7-bit data bytes.
  m.MakeControlChange(7, 3.0, 0);
  EXPECT_EQ(m.data2, 127);
  m.MakeControlChange(7, -1e300, 0);
  EXPECT_EQ(m.data2, 0);
}

// Only kinds 8 to 14 have their own names. Kind 0 is "none", and every other kind, negative or
// large, is "unknown".
TEST(MidiMessage, StatusKindNames)
{
  const char* expected[] = {
      "none",       "unknown",       "unknown",       "unknown",           "unknown",
      "unknown",    "unknown",       "unknown",       "noteoff",           "noteon",
      "aftertouch", "controlchange", "programchange", "channelaftertouch", "pitchwheel"};
  for (int kind = 0; kind < 15; ++kind)
    EXPECT_STREQ(StatusKindName(kind), expected[kind]) << kind;
  EXPECT_STREQ(StatusKindName(-1), "unknown");
  EXPECT_STREQ(StatusKindName(15), "unknown");
  EXPECT_STREQ(StatusKindName(1 << 30), "unknown");
}

// The capacities show that n bytes need 3n characters: two hex digits each, a blank between bytes
// and the terminator at the end. So capacity 9 holds all three bytes, 8 and 6 hold two, 3 holds
// one, and 2 or less holds none. Null data or a size of zero or below gives "".
TEST(SysExMessage, ClearAndHexDumpCapacities)
{
  SysExMessage s;
  const uint8_t bytes[] = {0xF0, 0x7E, 0x7F};
  s.offset = 4;
  s.size = 3;
  s.data = bytes;
  s.Clear();
  EXPECT_EQ(s.offset, 0);
  EXPECT_EQ(s.size, 0);
  EXPECT_EQ(s.data, nullptr);

  struct Case
  {
    int32_t capacity;
    const uint8_t* data;
    int32_t size;
    const char* text;
  } cases[] = {
      {64, bytes, 3, "F0 7E 7F"}, {9, bytes, 3, "F0 7E 7F"}, {8, bytes, 3, "F0 7E"},
      {6, bytes, 3, "F0 7E"},     {3, bytes, 3, "F0"},       {2, bytes, 3, ""},
      {1, bytes, 3, ""},          {64, nullptr, 3, ""},      {64, bytes, 0, ""},
      {64, bytes, -5, ""},
  };
  for (const Case& k : cases)
  {
    // Guard bytes behind the capacity show any write past it.
    char out[80];
    std::memset(out, '#', sizeof out);
    // The dump returns its output pointer so that callers can use it inline.
    EXPECT_EQ(SysExHexDump(out, k.capacity, k.data, k.size), out);
    EXPECT_STREQ(out, k.text) << k.capacity;
    for (size_t i = static_cast<size_t>(k.capacity); i < sizeof out; ++i)
      ASSERT_EQ(out[i], '#') << "write past capacity " << k.capacity;
  }
  // Capacity 0 writes nothing at all, not even a terminator.
  char untouched = '#';
  SysExHexDump(&untouched, 0, bytes, 3);
  EXPECT_EQ(untouched, '#');
}

// Standard padded Base64. The last case holds a zero byte, so the length is passed separately from
// the text.
TEST(Base64, EncodesWithPaddingAndDecodesBack)
{
  struct Case
  {
    std::string bytes;
    const char* text;
  } cases[] = {
      {"", ""},
      {"f", "Zg=="},
      {"fo", "Zm8="},
      {"foo", "Zm9v"},
      {"foob", "Zm9vYg=="},
      {"fooba", "Zm9vYmE="},
      {"foobar", "Zm9vYmFy"},
      {std::string("\xff\xfe\0\x01", 4), "//4AAQ=="},
  };
  for (const Case& k : cases)
  {
    const auto* data = reinterpret_cast<const uint8_t*>(k.bytes.data());
    EXPECT_EQ(Base64Encode(data, static_cast<int32_t>(k.bytes.size())), k.text);
    uint8_t out[16] = {};
    EXPECT_EQ(Base64Decode(k.text, out, sizeof out), static_cast<int32_t>(k.bytes.size()));
    EXPECT_EQ(std::memcmp(out, k.bytes.data(), k.bytes.size()), 0) << k.text;
  }
}

TEST(Base64, DecodingStopsAtForeignCharacterOrCapacity)
{
  uint8_t out[8] = {};
  // "Zm" carries 12 bits, enough for the one whole byte 'f'. The "=" then ends decoding, and the
  // next output byte stays 0.
  EXPECT_EQ(Base64Decode("Zm=9v", out, sizeof out), 1);  // only "f" completes before "="
  EXPECT_EQ(out[0], 'f');
  EXPECT_EQ(out[1], 0);
  uint8_t two[3] = {0, 0, 0xEE};
  // Decoding stops at the capacity of 2, so the third byte keeps its guard value 0xEE.
  EXPECT_EQ(Base64Decode("Zm9vYmFy", two, 2), 2);
  EXPECT_EQ(two[2], 0xEE);
  // Null text or zero capacity decodes nothing and returns 0.
  EXPECT_EQ(Base64Decode(nullptr, out, 8), 0);
  EXPECT_EQ(Base64Decode("Zm9v", out, 0), 0);
}
