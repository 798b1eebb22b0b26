/*
 * Builds and reads short MIDI messages whose status byte packs the kind in the upper nibble and
 * the channel in the lower one. Each builder clears the message before setting fields. Each reader
 * checks the kind and answers -1, or 0 for pitch, when the kind differs. The file also names kinds
 * and renders system-exclusive bytes as hex text.
 */
#include "core/MidiMessage.h"

#include <cmath>
#include <cstdio>

namespace
{

uint8_t StatusByte(int32_t kindNibble, int32_t channel)
{
  // Kind 9 on channel 2 gives 0x92; channel 18 masks to 2, so a channel cannot change the kind.
  return static_cast<uint8_t>((kindNibble << 4) | (channel & 0x0F));
}

}  // namespace

void MidiMessage::Clear()
{
  offset = 0;
  status = data1 = data2 = 0;
}

void MidiMessage::MakeNoteOn(int32_t note, int32_t velocity, int32_t sampleOffset, int32_t channel)
{
  Clear();
  status = StatusByte(kNoteOn, channel);
  data1 = static_cast<uint8_t>(note);
  data2 = static_cast<uint8_t>(velocity);
  offset = sampleOffset;
}

void MidiMessage::MakeNoteOff(int32_t note, int32_t sampleOffset, int32_t channel)
{
  Clear();
  status = StatusByte(kNoteOff, channel);
  data1 = static_cast<uint8_t>(note);
  offset = sampleOffset;
}

void MidiMessage::MakePitchWheel(double value, int32_t channel)
{
  Clear();
  status = StatusByte(kPitchWheel, channel);
  // Limit before converting: a double far outside the int range (or NaN) must not reach the
  // integer conversion.
  double scaled = std::isnan(value) ? 0.0 : value * 8192.0;
  if (scaled < -8193.0)
    scaled = -8193.0;
  if (scaled > 16384.0)
    scaled = 16384.0;
  // The first limits keep the conversion within int range; the second pin u to 14 bits. Value 0.5
  // gives 4096, u 12288, data1 0 and data2 96; value 1.0 gives 16384, which is pinned to 16383.
  int32_t u = static_cast<int32_t>(scaled) + 8192;
  if (u < 0)
    u = 0;
  if (u > 16383)
    u = 16383;
  data1 = static_cast<uint8_t>(u & 0x7F);
  data2 = static_cast<uint8_t>(u >> 7);
}

void MidiMessage::MakeControlChange(int32_t controller, double value, int32_t channel)
{
  Clear();
  status = StatusByte(kControlChange, channel);
  data1 = static_cast<uint8_t>(controller);
  // A data byte has seven bits; out-of-range values would otherwise wrap or overflow.
  double scaled = std::isnan(value) ? 0.0 : value * 127.0;
  if (scaled < 0.0)
    scaled = 0.0;
  if (scaled > 127.0)
    scaled = 127.0;
  // Conversion truncates: value 0.5 scales to 63.5 and becomes 63.
  data2 = static_cast<uint8_t>(scaled);
}

int32_t MidiMessage::Channel() const { return status & 0x0F; }

int32_t MidiMessage::StatusKind() const
{
  // Bytes without the high bit are data, and 0xF0 upward are system messages; both read as kNone.
  if ((status & 0x80) && status < 0xF0)
    return status >> 4;
  return kNone;
}

int32_t MidiMessage::NoteNumber() const
{
  const int32_t kind = StatusKind();
  return (kind == kNoteOff || kind == kNoteOn || kind == kPolyAftertouch) ? data1 : -1;
}

int32_t MidiMessage::Velocity() const
{
  const int32_t kind = StatusKind();
  return (kind == kNoteOff || kind == kNoteOn) ? data2 : -1;
}

int32_t MidiMessage::PolyAftertouch() const { return (status & 0xF0) == 0xA0 ? data2 : -1; }

int32_t MidiMessage::ChannelAftertouch() const { return (status & 0xF0) == 0xD0 ? data1 : -1; }

int32_t MidiMessage::Program() const { return (status & 0xF0) == 0xC0 ? data1 : -1; }

double MidiMessage::PitchWheel() const
{
  if ((status & 0xF0) != 0xE0)
    return 0.0;
  // This is the inverse of MakePitchWheel: data2 96 and data1 0 give 12288, and so 0.5.
  const int32_t u = ((data2 & 0x7F) << 7) + data1;
  return (u - 8192) / 8192.0;
}

int32_t MidiMessage::ControlChangeIndex() const { return data1; }

double MidiMessage::ControlChangeValue(int32_t controller) const
{
  if ((status & 0xF0) == 0xB0 && data1 == controller)
    return data2 / 127.0;
  return -1.0;
}

void SysExMessage::Clear()
{
  offset = 0;
  size = 0;
  data = nullptr;
}

const char* StatusKindName(int32_t kind)
{
  static const char* const kNames[] = {
      "none",       "unknown",       "unknown",       "unknown",           "unknown",
      "unknown",    "unknown",       "unknown",       "noteoff",           "noteon",
      "aftertouch", "controlchange", "programchange", "channelaftertouch", "pitchwheel",
  };
  // The table is indexed by the kind itself, and kinds 1 to 7 name no channel message.
  if (kind < 0 || kind > 14)
    return "unknown";
  return kNames[kind];
}

char* SysExHexDump(char* out, int32_t capacity, const uint8_t* data, int32_t size)
{
  if (!out || capacity < 1)
    return out;
  out[0] = '\0';
  if (!data || size <= 0)
    return out;
  // Each byte takes three characters; with capacity 10 and five bytes only three fit, and the
  // terminator lands at index 8.
  const int32_t count = capacity / 3 < size ? capacity / 3 : size;
  static const char kHex[] = "0123456789ABCDEF";
  for (int32_t i = 0; i < count; ++i)
  {
    out[3 * i] = kHex[data[i] >> 4];
    out[3 * i + 1] = kHex[data[i] & 0x0F];
    out[3 * i + 2] = ' ';
  }
  // The terminator takes the place of the last blank.
  if (count > 0)
    out[3 * count - 1] = '\0';
  return out;
}
