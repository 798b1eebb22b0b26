#pragma once

#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "platform/vst2/VstInterface.h"

// The host side of one loaded plug-in: what the host answers to the plug-in's callbacks and
// what it has been told. Callbacks may come from any thread (audio, UI); the record is
// guarded by one mutex.
class VstHost
{
public:
  struct Call
  {
    int32_t opcode;
    int32_t index;
    intptr_t value;
    float opt;
  };

  struct ReceivedMidi
  {
    int32_t deltaFrames;
    uint8_t bytes[3];
  };

  VstHost();
  ~VstHost();
  VstHost(const VstHost&) = delete;
  VstHost& operator=(const VstHost&) = delete;

  // The function every plug-in loaded through this library is given.
  static intptr_t Callback(AEffect* effect, int32_t opcode, int32_t index, intptr_t value,
                           void* ptr, float opt);

  // Routing: the entry may call back before the host knows the record, so calls with an
  // unknown record go to the host that is loading on this thread.
  void Attach(AEffect* effect);
  void Detach();
  static void SetLoadingHost(VstHost* host);

  // What the host answers (set before loading; changed later under the host's own care).
  std::string productString = "plughost";
  std::string vendorString = "Vorsint";
  int32_t vendorVersion = 10000;  // 1.0.0 in the decimal form hosts report
  int32_t processLevel = kVstProcessLevelRealtime;
  bool answerTime = true;  // false: audioMasterGetTime answers null
  double sampleRate = 44100.0;
  int32_t blockSize = 512;

  // Optional test hook run before the built-in answers; returns true when it answered.
  std::function<bool(const Call& call, void* ptr, intptr_t* answer)> intercept;

  // The transport the host keeps; handed out by audioMasterGetTime.
  VstTimeInfo& TimeInfo() { return mTimeInfo; }
  void AdvanceTransport(int32_t frames);

  // What the host has been told.
  std::vector<Call> Calls() const;
  std::vector<Call> CallsOf(int32_t opcode) const;
  std::vector<ReceivedMidi> MidiReceived() const;
  int32_t SysExReceived() const;
  void ClearRecord();

private:
  intptr_t Answer(const Call& call, void* ptr);
  void TakeEvents(const VstEvents* events);

  mutable std::mutex mMutex;
  AEffect* mEffect = nullptr;
  VstTimeInfo mTimeInfo;
  std::vector<Call> mCalls;
  std::vector<ReceivedMidi> mMidi;
  int32_t mSysEx = 0;
};
