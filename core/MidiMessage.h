#pragma once

#include <cstdint>

// A short MIDI event as the core carries it between host and plug-in.
struct MidiMessage
{
  // Message kinds: the upper four bits of the status byte.
  enum StatusKindValue
  {
    kNone = 0,
    kNoteOff = 8,
    kNoteOn = 9,
    kPolyAftertouch = 10,
    kControlChange = 11,
    kProgramChange = 12,
    kChannelAftertouch = 13,
    kPitchWheel = 14
  };

  int32_t offset = 0;  // sample offset within the current block
  uint8_t status = 0;  // kind in the upper four bits, channel 0 to 15 in the lower four
  uint8_t data1 = 0;
  uint8_t data2 = 0;

  // The builders first clear all fields. Channels are taken modulo 16 so that they never
  // change the kind.
  void MakeNoteOn(int32_t note, int32_t velocity, int32_t offset, int32_t channel = 0);
  void MakeNoteOff(int32_t note, int32_t offset, int32_t channel = 0);
  // value in [-1, 1]; limited to the 14-bit range.
  void MakePitchWheel(double value, int32_t channel = 0);
  // value in [0, 1]; limited to the 7-bit range.
  void MakeControlChange(int32_t controller, double value, int32_t channel = 0);
  void Clear();

  int32_t Channel() const;
  int32_t StatusKind() const;          // 8 to 14, or 0 for data and system bytes
  int32_t NoteNumber() const;          // note off, note on, poly aftertouch; else -1
  int32_t Velocity() const;            // note off, note on; else -1
  int32_t PolyAftertouch() const;      // else -1
  int32_t ChannelAftertouch() const;   // else -1
  int32_t Program() const;             // else -1
  double PitchWheel() const;           // -1 to 8191/8192; 0 for other kinds
  int32_t ControlChangeIndex() const;  // data1, whatever the kind
  double ControlChangeValue(int32_t controller) const;  // 0 to 1, or -1
};

// A system-exclusive event; the bytes belong to whoever built it.
struct SysExMessage
{
  int32_t offset = 0;
  int32_t size = 0;
  const uint8_t* data = nullptr;

  void Clear();
};

// "none", "noteoff", ... "pitchwheel"; "unknown" for every other kind.
const char* StatusKindName(int32_t kind);

// The bytes as "%02X" separated by blanks, as many as fit capacity / 3, always terminated
// (capacity >= 1). Returns out.
char* SysExHexDump(char* out, int32_t capacity, const uint8_t* data, int32_t size);
