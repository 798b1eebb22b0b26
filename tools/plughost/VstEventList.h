#pragma once

#include <cstdint>
#include <vector>

#include "platform/vst2/VstInterface.h"

// A VstEvents list of any length, built the way hosts allocate it: the header followed by
// as many event pointers as there are events.
class VstEventList
{
public:
  void AddMidi(int32_t deltaFrames, uint8_t status, uint8_t data1, uint8_t data2);
  void AddSysEx(int32_t deltaFrames, const uint8_t* bytes, int32_t size);
  void AddNull() { mOrder.push_back(Entry{Entry::Null, 0}); }
  // Rebuilt on every call; valid until the next change.
  VstEvents* Events();
  int32_t Count() const { return static_cast<int32_t>(mOrder.size()); }

private:
  struct Entry
  {
    enum Kind
    {
      Midi,
      SysEx,
      Null
    } kind;
    size_t index;
  };
  std::vector<VstMidiEvent> mMidi;
  std::vector<VstMidiSysexEvent> mSysEx;
  std::vector<Entry> mOrder;
  std::vector<intptr_t> mStorage;
};
