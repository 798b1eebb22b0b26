// The plug-in's calls to its host: automation and edit gestures, display updates, the
// process level, the transport, the host's identity and outgoing MIDI events.
#include "core/IPluginVST.h"

#include <cstring>
#include <limits>

#include "core/HostIdentification.h"
#include "core/MidiMessage.h"
#include "core/TransportInfo.h"

// Every host query goes through here; with no callback the answer is 0, so HostTime yields null,
// the transport readers return their zero defaults and event sends report false.
intptr_t IPluginVST::CallHost(int32_t opcode, int32_t index, intptr_t value, void* ptr, float opt)
{
  return hostCallback ? hostCallback(&effect, opcode, index, value, ptr, opt) : 0;
}

void IPluginVST::BeginParamEdit(int index) { CallHost(audioMasterBeginEdit, index); }

void IPluginVST::ReportParamChange(int32_t index, double normalised)
{
  // The host takes the value as a float, so the double loses precision here.
  CallHost(audioMasterAutomate, index, 0, nullptr, static_cast<float>(normalised));
}

void IPluginVST::EndParamEdit(int index) { CallHost(audioMasterEndEdit, index); }

void IPluginVST::RequestHostDisplayUpdate() { CallHost(audioMasterUpdateDisplay); }

bool IPluginVST::HostRendersOffline()
{
  return CallHost(audioMasterGetCurrentProcessLevel) == kVstProcessLevelOffline;
}

const VstTimeInfo* IPluginVST::HostTime(int32_t requestFlags)
{
  // The host answers with the address of its time record in the integer result, or 0; the flags in
  // the value argument tell it which optional fields to fill.
  return reinterpret_cast<const VstTimeInfo*>(CallHost(audioMasterGetTime, 0, requestFlags));
}

int32_t IPluginVST::TransportSamplePosition()
{
  const VstTimeInfo* time = HostTime(0);
  // The negated comparison also rejects NaN, which fails every comparison, along with negative
  // positions; both read as 0.
  if (!time || !(time->samplePos >= 0.0))
    return 0;
  // Positions past the int32 range saturate instead of wrapping.
  const double rounded = time->samplePos + 0.5;
  if (rounded >= static_cast<double>(std::numeric_limits<int32_t>::max()))
    return std::numeric_limits<int32_t>::max();
  // Adding 0.5 and then truncating rounds to nearest: 1234.6 becomes 1235.1 and then 1235.
  return static_cast<int32_t>(rounded);
}

double IPluginVST::TransportTempo()
{
  if (!hostCallback)
    return 0.0;
  const VstTimeInfo* time = HostTime(kVstTempoValid);
  if (!time || !(time->flags & kVstTempoValid) || time->tempo < 0.0)
    return 0.0;
  return time->tempo;
}

void IPluginVST::TransportTimeSignature(int32_t* numerator, int32_t* denominator)
{
  // Outputs are zeroed first so that a missing or unflagged answer leaves 0/0; unlike
  // ReadTransportInfo, zero values from the host pass through.
  if (numerator)
    *numerator = 0;
  if (denominator)
    *denominator = 0;
  const VstTimeInfo* time = HostTime(kVstTimeSigValid);
  if (time && (time->flags & kVstTimeSigValid) && time->timeSigNumerator >= 0 &&
      time->timeSigDenominator >= 0)
  {
    if (numerator)
      *numerator = time->timeSigNumerator;
    if (denominator)
      *denominator = time->timeSigDenominator;
  }
}

void IPluginVST::ReadTransportInfo(TransportInfo* info)
{
  constexpr int32_t kAsked = kVstPpqPosValid | kVstTempoValid | kVstBarsValid | kVstCyclePosValid |
                             kVstTimeSigValid;
  const VstTimeInfo* time = HostTime(kAsked);
  // Nothing is written unless the host flagged at least one requested field; after that each field
  // is overwritten only when its flag is set and its value passes the range check, so the rest
  // keep what the caller stored in info.
  if (!info || !time || !(time->flags & kAsked))
    return;
  const int32_t flags = time->flags;
  info->samplePosition = time->samplePos;
  if ((flags & kVstPpqPosValid) && time->ppqPos >= 0.0)
    info->ppqPosition = time->ppqPos;
  if ((flags & kVstTempoValid) && time->tempo > 0.0)
    info->tempo = time->tempo;
  if ((flags & kVstBarsValid) && time->barStartPos >= 0.0)
    info->lastBarPosition = time->barStartPos;
  if ((flags & kVstCyclePosValid) && time->cycleStartPos >= 0.0 && time->cycleEndPos >= 0.0)
  {
    info->cycleStart = time->cycleStartPos;
    info->cycleEnd = time->cycleEndPos;
  }
  if ((flags & kVstTimeSigValid) && time->timeSigNumerator > 0 && time->timeSigDenominator > 0)
  {
    info->numerator = time->timeSigNumerator;
    info->denominator = time->timeSigDenominator;
  }
  info->playing = (flags & kVstTransportPlaying) != 0;
  info->cycleActive = (flags & kVstTransportCycleActive) != 0;
}

int32_t IPluginVST::HostId()
{
  // The host is asked only while the kind is still unidentified; otherwise the stored kind is
  // returned directly.
  if (mHostKind == kHostNotIdentified)
  {
    // Hosts write up to kVstMaxProductStrLen bytes; the buffer is generous and terminated.
    char product[256] = "";
    CallHost(audioMasterGetProductString, 0, 0, product);
    // Forced termination covers a host that fills the whole buffer without a terminator.
    product[sizeof(product) - 1] = '\0';
    int32_t packed = 0;
    if (product[0])
    {
      const intptr_t v = CallHost(audioMasterGetVendorVersion);
      if (v > 0 && v <= std::numeric_limits<int32_t>::max())
        packed = static_cast<int32_t>((v / 10000) << 16 | ((v % 10000) / 100) << 8 | (v % 100));
    }
    SetHost(product, packed);
  }
  return mHostKind;
}

bool IPluginVST::SendMidiToHost(MidiMessage* message)
{
  if (!message)
    return false;
  VstMidiEvent event;
  // Zeroing first leaves every field not set below at 0.
  std::memset(&event, 0, sizeof(event));
  event.type = kVstMidiType;
  event.byteSize = sizeof(VstMidiEvent);
  event.deltaFrames = message->offset;
  event.midiData[0] = static_cast<char>(message->status);
  event.midiData[1] = static_cast<char>(message->data1);
  event.midiData[2] = static_cast<char>(message->data2);
  return SendVstEvent(reinterpret_cast<VstEvent*>(&event));
}

bool IPluginVST::SendSysExToHost(SysExMessage* message)
{
  if (!message)
    return false;
  VstMidiSysexEvent event;
  std::memset(&event, 0, sizeof(event));
  event.type = kVstSysExType;
  event.byteSize = sizeof(VstMidiSysexEvent);
  event.deltaFrames = message->offset;
  event.dumpBytes = message->size;
  // The dump points at the message's own bytes rather than a copy; the cast only strips const to
  // fit the record's field type.
  event.sysexDump = const_cast<char*>(reinterpret_cast<const char*>(message->data));
  return SendVstEvent(reinterpret_cast<VstEvent*>(&event));
}

bool IPluginVST::SendVstEvent(VstEvent* event)
{
  VstEvents list;
  std::memset(&list, 0, sizeof(list));
  list.numEvents = 1;
  list.events[0] = event;
  // Only an answer of exactly 1 counts as accepted; the 0 of a missing callback reads as false.
  return CallHost(audioMasterProcessEvents, 0, 0, &list) == 1;
}
