/*
 * Collects MIDI and SysEx events in separate vectors plus one list that keeps the order they were
 * added. Events() lays them out as a VstEvents block in a reusable intptr_t buffer, with pointer
 * slots in that order. The slots point into mMidi and mSysEx, so any later Add may move them.
 */
#include "tools/plughost/VstEventList.h"

#include <cstring>

void VstEventList::AddMidi(int32_t deltaFrames, uint8_t status, uint8_t data1, uint8_t data2)
{
  VstMidiEvent e;
  std::memset(&e, 0, sizeof(e));
  e.type = kVstMidiType;
  e.byteSize = sizeof(VstMidiEvent);
  e.deltaFrames = deltaFrames;
  e.midiData[0] = static_cast<char>(status);
  e.midiData[1] = static_cast<char>(data1);
  e.midiData[2] = static_cast<char>(data2);
  mOrder.push_back(Entry{Entry::Midi, mMidi.size()});
  mMidi.push_back(e);
}

void VstEventList::AddSysEx(int32_t deltaFrames, const uint8_t* bytes, int32_t size)
{
  VstMidiSysexEvent e;
  std::memset(&e, 0, sizeof(e));
  e.type = kVstSysExType;
  e.byteSize = sizeof(VstMidiSysexEvent);
  e.deltaFrames = deltaFrames;
  e.dumpBytes = size;
  // The bytes are not copied: the caller's buffer must outlive every use of the list.
  e.sysexDump = const_cast<char*>(reinterpret_cast<const char*>(bytes));
  mOrder.push_back(Entry{Entry::SysEx, mSysEx.size()});
  mSysEx.push_back(e);
}

VstEvents* VstEventList::Events()
{
  // Header (numEvents, reserved) then one pointer per event, each one intptr_t wide.
  static_assert(offsetof(VstEvents, events) == 2 * sizeof(intptr_t), "VstEvents layout");
  // The declared struct has two slots, so at least two are allocated even for zero or one event.
  // Three events take 2 + 3 words.
  size_t slots = mOrder.size() < 2 ? 2 : mOrder.size();
  mStorage.assign(2 + slots, 0);
  auto* list = reinterpret_cast<VstEvents*>(mStorage.data());
  list->numEvents = static_cast<int32_t>(mOrder.size());
  list->reserved = 0;
  VstEvent** slot = list->events;
  for (size_t i = 0; i < mOrder.size(); ++i)
  {
    const Entry& entry = mOrder[i];
    VstEvent* e = nullptr;
    if (entry.kind == Entry::Midi)
      e = reinterpret_cast<VstEvent*>(&mMidi[entry.index]);
    else if (entry.kind == Entry::SysEx)
      e = reinterpret_cast<VstEvent*>(&mSysEx[entry.index]);
    // A Null entry leaves its slot null.
    slot[i] = e;
  }
  return list;
}
