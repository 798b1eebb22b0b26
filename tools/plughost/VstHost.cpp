/*
 * Routes every plug-in's callback to the VstHost that owns its record, and answers it. A
 * process-wide map from record to host, under its own mutex, is filled by Attach and emptied by
 * Detach. Calls that come before Attach go to the host set as loading on the calling thread. Each
 * call is logged under the host's mutex, then offered to intercept, then answered from the host's
 * settings.
 */
#include "tools/plughost/VstHost.h"

#include <algorithm>
#include <cstring>
#include <map>

namespace
{
std::mutex gRoutesMutex;
std::map<AEffect*, VstHost*>& Routes()
{
  static std::map<AEffect*, VstHost*> routes;
  return routes;
}
thread_local VstHost* tLoadingHost = nullptr;

// Copies text into a host-answer buffer of the interface's size for that answer.
void CopyAnswer(void* ptr, const std::string& text, size_t capacity)
{
  if (!ptr || capacity == 0)
    return;
  // Truncates to leave room for the terminator: a 70-character text in a 64-byte buffer keeps 63
  // characters.
  size_t n = std::min(text.size(), capacity - 1);
  std::memcpy(ptr, text.data(), n);
  static_cast<char*>(ptr)[n] = '\0';
}
}  // namespace

VstHost::VstHost()
{
  std::memset(&mTimeInfo, 0, sizeof(mTimeInfo));
  // Copies the sampleRate member's value at construction; later changes to that member do not
  // reach mTimeInfo here.
  mTimeInfo.sampleRate = sampleRate;
  mTimeInfo.tempo = 120.0;
  mTimeInfo.timeSigNumerator = 4;
  mTimeInfo.timeSigDenominator = 4;
  mTimeInfo.flags = kVstTempoValid | kVstTimeSigValid | kVstPpqPosValid | kVstBarsValid;
}

VstHost::~VstHost()
{
  Detach();
  if (tLoadingHost == this)
    tLoadingHost = nullptr;
}

void VstHost::SetLoadingHost(VstHost* host) { tLoadingHost = host; }

void VstHost::Attach(AEffect* effect)
{
  std::lock_guard<std::mutex> lock(gRoutesMutex);
  mEffect = effect;
  if (effect)
    Routes()[effect] = this;
}

void VstHost::Detach()
{
  std::lock_guard<std::mutex> lock(gRoutesMutex);
  if (mEffect)
  {
    auto it = Routes().find(mEffect);
    // Erased only while the route still names this host, so a host that later attached the same
    // record keeps its route.
    if (it != Routes().end() && it->second == this)
      Routes().erase(it);
  }
  mEffect = nullptr;
}

intptr_t VstHost::Callback(AEffect* effect, int32_t opcode, int32_t index, intptr_t value,
                           void* ptr, float opt)
{
  VstHost* host = nullptr;
  {
    std::lock_guard<std::mutex> lock(gRoutesMutex);
    auto it = Routes().find(effect);
    if (it != Routes().end())
      host = it->second;
  }
  // The route lock is released before answering, so Answer and intercept run without holding it.
  if (!host)
    host = tLoadingHost;
  if (!host)  // a call we cannot place: answer like a minimal host
    return opcode == audioMasterVersion ? kVstVersion : 0;
  return host->Answer(Call{opcode, index, value, opt}, ptr);
}

void VstHost::AdvanceTransport(int32_t frames)
{
  std::lock_guard<std::mutex> lock(mMutex);
  mTimeInfo.samplePos += frames;
  if (mTimeInfo.sampleRate > 0)
    mTimeInfo.ppqPos += frames / mTimeInfo.sampleRate * mTimeInfo.tempo / 60.0;
}

intptr_t VstHost::Answer(const Call& call, void* ptr)
{
  {
    std::lock_guard<std::mutex> lock(mMutex);
    // Logged before intercept runs, so intercepted calls appear in Calls() too.
    mCalls.push_back(call);
  }
  if (intercept)
  {
    intptr_t answer = 0;
    if (intercept(call, ptr, &answer))
      return answer;
  }
  switch (call.opcode)
  {
  case audioMasterAutomate: return 1;
  case audioMasterVersion: return kVstVersion;
  case audioMasterGetTime:
    if (!answerTime)
      return 0;
    // Answers the address of mTimeInfo itself, so the plug-in sees later transport advances
    // through the same pointer.
    return reinterpret_cast<intptr_t>(&mTimeInfo);
  case audioMasterProcessEvents: TakeEvents(static_cast<const VstEvents*>(ptr)); return 1;
  // The rate is truncated to whole hertz, so 44100.5 answers 44100.
  case audioMasterGetSampleRate: return static_cast<intptr_t>(sampleRate);
  case audioMasterGetBlockSize: return blockSize;
  case audioMasterGetCurrentProcessLevel: return processLevel;
  case audioMasterGetAutomationState: return 1;  // automation off
  case audioMasterGetVendorString:
    CopyAnswer(ptr, vendorString, kVstMaxVendorStrLen);
    return ptr ? 1 : 0;
  case audioMasterGetProductString:
    CopyAnswer(ptr, productString, kVstMaxProductStrLen);
    return ptr ? 1 : 0;
  case audioMasterGetVendorVersion: return vendorVersion;
  case audioMasterCanDo:
  {
    static const char* const kCanDo[] = {"sendVstEvents", "sendVstMidiEvent", "sendVstTimeInfo",
                                         "receiveVstEvents", "receiveVstMidiEvent"};
    if (!ptr)
      return 0;
    for (const char* q : kCanDo)
      if (std::strncmp(static_cast<const char*>(ptr), q, 64) == 0)
        return 1;
    return 0;
  }
  case audioMasterGetLanguage: return 1;  // English
  case audioMasterUpdateDisplay:
  case audioMasterBeginEdit:
  case audioMasterEndEdit: return 1;
  default: return 0;
  }
}

void VstHost::TakeEvents(const VstEvents* events)
{
  if (!events || events->numEvents <= 0)
    return;
  VstEvent* const* list = events->events;  // the list runs past the declared two slots
  std::lock_guard<std::mutex> lock(mMutex);
  for (int32_t i = 0; i < events->numEvents; ++i)
  {
    const VstEvent* e = list[i];
    // Null entries are skipped. SysEx events are only counted, and other types are ignored.
    if (!e)
      continue;
    if (e->type == kVstMidiType)
    {
      const auto* m = reinterpret_cast<const VstMidiEvent*>(e);
      mMidi.push_back(
          ReceivedMidi{m->deltaFrames,
                       {static_cast<uint8_t>(m->midiData[0]), static_cast<uint8_t>(m->midiData[1]),
                        static_cast<uint8_t>(m->midiData[2])}});
    }
    else if (e->type == kVstSysExType)
      ++mSysEx;
  }
}

std::vector<VstHost::Call> VstHost::Calls() const
{
  std::lock_guard<std::mutex> lock(mMutex);
  // Returns a copy taken under the lock, so callers can read it while callbacks keep arriving.
  return mCalls;
}

std::vector<VstHost::Call> VstHost::CallsOf(int32_t opcode) const
{
  std::lock_guard<std::mutex> lock(mMutex);
  std::vector<Call> out;
  for (const Call& c : mCalls)
    if (c.opcode == opcode)
      out.push_back(c);
  return out;
}

std::vector<VstHost::ReceivedMidi> VstHost::MidiReceived() const
{
  std::lock_guard<std::mutex> lock(mMutex);
  return mMidi;
}

int32_t VstHost::SysExReceived() const
{
  std::lock_guard<std::mutex> lock(mMutex);
  return mSysEx;
}

void VstHost::ClearRecord()
{
  std::lock_guard<std::mutex> lock(mMutex);
  mCalls.clear();
  mMidi.clear();
  mSysEx = 0;
}
